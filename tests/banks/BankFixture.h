#pragma once
// The preset test application with a filled patch store, scripted choosers and boxes, and a
// counting completion, for the bank and file tests.
#include "PresetFixture.h"

#include "presets/FileIO.h"

namespace tq_test
{

struct BankFixture : public PresetFixture
{
    BankFixture()
    {
        auto& store = filled_store();
        store.set_cache_folder({}); // no cache files behind the tests' backs
        folder.createDirectory();
    }

    qvr_midi::Presets& store() { return *app->get_presets(); }
    qvr_midi::Preset& slot(int i) { return store().get(i, false, true, false); }

    /** Names a slot and gives it a value of its own, so that slots can be told apart. */
    void mark(int i, const juce::String& name)
    {
        auto& p = slot(i);
        p.init(name, false, false, false, -1, -1);
        p.set_value("/voice/mode", i % 5, false);
        p.set_value("/osc0/drift", i % 128, false);
    }

    /** Runs `start` and pumps until `done` holds, then a little more for late calls. */
    void run(const std::function<void()>& start, const std::function<bool()>& done)
    {
        start();
        pump_messages_until(done);
        pump_messages(30);
    }

    /** The notices shown, "title|message" each. */
    juce::StringArray notices() const
    {
        juce::StringArray out;
        for (const auto& r : dialogs.get_records())
            if (r.kind == qvr_platform::ScriptedDialogs::Kind::message)
                out.add(r.title + "|" + r.message);
        return out;
    }

    /** The questions asked, "title|message" each. */
    juce::StringArray questions() const
    {
        juce::StringArray out;
        for (const auto& r : dialogs.get_records())
            if (r.kind == qvr_platform::ScriptedDialogs::Kind::question)
                out.add(r.title + "|" + r.message);
        return out;
    }

    juce::File folder = data_root.root().getChildFile("chosen");
    int completions = 0;
    int last_result = -1;
    qvr_midi::FileIO::Completion completion = [this](bool ok)
    {
        ++completions;
        last_result = ok ? 1 : 0;
    };
    qvr_midi::FileIO::Int_Completion int_completion = [this](int result)
    {
        ++completions;
        last_result = result;
    };
};

} // namespace tq_test
