#pragma once
// The browser database tests: the preset test application with its patch store filled, a
// database over the store's first working preset, and helpers that write preset files.

#include "PresetFixture.h"

#include "presets/BrowserDB.h"

#include <juce_cryptography/juce_cryptography.h>

namespace tq_test
{

struct BrowserFixture : public PresetFixture
{
    using Entry = qvr_audio_app::BrowserDB::Entry;

    BrowserFixture()
    {
        filled_store().set_cache_folder({});
        folder.createDirectory();
    }

    /** A database of the test application (a fresh object: it reads what the last one saved). */
    std::unique_ptr<qvr_audio_app::BrowserDB> make_db(bool keeps_categories = false,
                                                      bool keeps_genres = false, bool load = true)
    {
        auto db = std::make_unique<qvr_audio_app::BrowserDB>(
            app.get(), app->get_presets()->get_work_preset(0), "browserdb", "db");
        db->set_keeps_attributes(keeps_categories, keeps_genres);
        if (load)
            db->load();
        return db;
    }

    /** A sound: its name, category and one value that tells sounds apart. */
    std::unique_ptr<qvr_midi::Preset> sound(const juce::String& name, int category = 3, int drift = 10)
    {
        auto p = loose_preset(0, name);
        p->set_owner(app->get_presets());
        p->init(name, false, false, false, -1, -1);
        p->set_value("/patch/category", category, false);
        p->set_value("/osc0/drift", drift, false);
        p->write_sysex(false, false);
        return p;
    }

    /** The complete 527-byte dump of a sound. */
    std::vector<juce::uint8> dump_of(const qvr_midi::Preset& p)
    {
        return app->get_vire_sysex().build_dump(p.get_sysex().get_data(), -1, 1).bytes;
    }

    /** The id a sound must get: SHA-256 of its 510 data bytes, computed here on its own. */
    static juce::String id_of(const std::vector<juce::uint8>& dump)
    {
        return juce::SHA256(dump.data() + 16, 510).toHexString();
    }

    /** Writes bytes to a file of the scanned folder (or of `in`). */
    juce::File write(const juce::String& file_name, const std::vector<juce::uint8>& bytes, juce::File in = {})
    {
        const auto dir = in == juce::File() ? folder : in;
        dir.createDirectory();
        const auto file = dir.getChildFile(file_name);
        file.replaceWithData(bytes.data(), bytes.size());
        return file;
    }

    /** Concatenated dumps. */
    static std::vector<juce::uint8> join(std::initializer_list<std::vector<juce::uint8>> parts)
    {
        std::vector<juce::uint8> out;
        for (const auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    }

    /** Every entry of a database, "pack/name@offset". */
    static juce::StringArray listing(const qvr_audio_app::BrowserDB& db)
    {
        juce::StringArray out;
        for (const auto& [pack, entries] : db.get_packs())
            for (const auto& [id, e] : entries)
                out.add(pack + "/" + e.name + "@" + juce::String(e.offset));
        out.sort(false);
        return out;
    }

    juce::File folder = data_root.root().getChildFile("Sounds").getChildFile("Factory");
};

} // namespace tq_test
