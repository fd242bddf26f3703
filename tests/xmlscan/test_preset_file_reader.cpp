// The light reader of single preset files against the full reader, over a table of files in the
// forms users have (written by the product, edited by hand, damaged, foreign, banks), and the
// browser scan that uses it.
#include "../presets/BrowserFixture.h"

#include "presets/FileIO.h"
#include "presets/PresetFileReader.h"

#include <juce_cryptography/juce_cryptography.h>

using tq_test::BrowserFixture;

namespace
{
struct PresetFileReader : public BrowserFixture
{
    PresetFileReader() { filled_store(); }

    /** A fresh preset of the patch store, in a known state that differs from every file's. */
    std::unique_ptr<qvr_midi::Preset> blank()
    {
        auto p = loose_preset(0, "Untouched");
        p->set_owner(app->get_presets());
        p->init("Untouched", false, false, false, -1, -1);
        p->set_value("/voice/mode", 1, false);
        return p;
    }

    /** What a reader left in a preset: name, every value, the XY slots, macro names, the image. */
    static juce::String state_of(qvr_midi::Preset& p)
    {
        p.write_sysex(false, false);
        const auto values = p.get_values();
        juce::String out = "name=" + p.get_name();
        for (const auto& [path, v] : values.ints)
            out << ";" << path << "=" << v;
        for (const auto& [path, t] : values.texts)
            out << ";" << path << "='" << t << "'";
        for (const auto& slot : values.xy)
            out << ";xy=" << slot.id << "/" << slot.min << "/" << slot.max << "/" << (int)slot.inv;
        for (int i = 0; i < 8; ++i)
            out << ";macro=" << p.get_vmacro_names()[i];
        const auto& image = p.get_sysex();
        out << ";image=" << juce::String::toHexString(image.get_data(), image.length, 0);
        return out;
    }

    /** The text the product writes for a sound, with `edit` applied to it. */
    juce::String written(const juce::String& name, int category, int drift)
    {
        auto s = sound(name, category, drift);
        s->set_value("/chorus/feedback", -20, false);
        s->set_text_value("/patch/comment", "Warm", false);
        return qvr_midi::FileIO::document_text(*qvr_midi::FileIO::single_document(*s));
    }
};

/** One file of the table: its bytes made from the text the product writes. */
struct Case
{
    const char* label;
    std::function<std::string(std::string plain)> bytes;
    bool light; // the light reader takes the file
    bool full;  // the full reader takes it
};

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
} // namespace

TEST_F(PresetFileReader, ReadsWhatTheFullReaderReadsAndLeavesTheRestToIt)
{
    const auto plain = written("Deep Bass", 2, 20).toStdString();
    ASSERT_NE(plain.find("<Parameters "), std::string::npos) << plain;
    ASSERT_NE(plain.find("name=\"Deep Bass\""), std::string::npos) << plain;
    const auto feedback = param("/chorus/feedback").joined_name.toStdString();
    ASSERT_NE(plain.find(feedback + "=\"-20\""), std::string::npos) << plain;

    const std::vector<Case> cases{
        {"as written", [](auto t) { return t; }, true, true},
        {"no declaration, CR LF, single quotes, spaces around =",
         [](auto t)
         {
             t = replaced(t.substr(t.find("?>") + 2), "\n", "\r\n");
             return replaced(t, "name=\"Deep Bass\"", "name = 'Deep Bass'");
         },
         true, true},
        {"named entities in texts",
         [](auto t) { return replaced(t, "Deep Bass", "B &amp; L &LT;1&gt; &quot;x&apos;"); }, true, true},
        {"UTF-8 name and a byte-order mark",
         [](auto t) { return "\xef\xbb\xbf" + replaced(t, "Deep Bass", "Gr\xc3\xb6\xc3\x9f" "e"); }, true, true},
        {"tags in other case, item suffix on the root",
         [](auto t)
         {
             t = replaced(t, "Tonquill-VirePatches>", "tonquill-virepatches-patch>");
             return replaced(replaced(t, "<Patch ", "<PATCH "), "</Patch>", "</PATCH>");
         },
         true, true},
        {"extra elements: unknown nested, XY slots, macro names, a second Parameters",
         [](auto t)
         {
             return replaced(t, "</Patch>",
                             "<Extra a=\"1\"><Deep b=\"2\"/></Extra>\n"
                             "<XY id_0=\"3\" min_0=\"10\" max_0=\"90\" inv_0=\"1\"/>"
                             "<VMacros name_2=\"Wob &amp; ble\"/>"
                             "<Parameters Patch_category=\"9\"/></Patch>");
         },
         true, true},
        {"unknown and odd parameter names",
         [](auto t) { return replaced(t, "<Parameters ", "<Parameters nothing=\"5\" _x.y:z=\"1\" "); }, true, true},
        {"a repeated parameter: both are read, in order",
         [feedback](auto t)
         { return replaced(t, feedback + "=\"-20\"", feedback + "=\"7\" " + feedback + "=\"-9\""); },
         true, true},
        {"no Parameters element", [](auto t) { return replaced(t, "<Parameters ", "<Ignored "); }, true, true},
        {"empty preset element",
         [](auto) { return std::string("<Tonquill-VirePatches><Patch name=\"Bare\"/></Tonquill-VirePatches>"); },
         true, true},
        // Left to the full reader, which takes them.
        {"a comment", [](auto t) { return replaced(t, "<Parameters ", "<!-- note --><Parameters "); }, false, true},
        {"a numeric entity", [](auto t) { return replaced(t, "Deep Bass", "Deep &#66;ass"); }, false, true},
        {"a repeated attribute of the preset element",
         [](auto t) { return replaced(t, "<Patch ", "<Patch name=\"Other\" "); }, false, true},
        {"Windows-1252 text", [](auto t) { return replaced(t, "Deep Bass", "Deep B\xe4ss"); }, false, true},
        {"an end tag of another name", [](auto t) { return replaced(t, "</Patch>", "</Patchx>"); }, false, true},
        // Damaged and foreign files: neither reader takes them.
        {"cut in the middle", [](auto t) { return t.substr(0, t.size() / 2); }, false, false},
        {"missing final '>'", [](auto t) { return t.substr(0, t.find_last_of('>')); }, false, false},
        {"text after the root", [](auto t) { return t + "junk"; }, false, false},
        {"unterminated attribute", [](auto t) { return replaced(t, "name=\"Deep Bass\"", "name=\"Deep Bass"); }, false, false},
        {"a bank of two presets",
         [](auto t)
         {
             const auto from = t.find("<Patch "), to = t.find("</Patch>") + 8;
             return t.insert(to, t.substr(from, to - from));
         },
         false, false},
        {"another store's root", [](auto t) { return replaced(t, "Tonquill-VirePatches", "Tonquill-Multis"); }, false, false},
        {"empty file", [](auto) { return std::string(); }, false, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        const auto bytes = c.bytes(plain);
        const auto file = folder.getChildFile("case.xml");
        ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));

        auto full = blank();
        EXPECT_EQ(qvr_midi::FileIO::read_single_xml(file, *full, false), c.full);

        auto light = blank();
        const auto before = state_of(*light);
        qvr_midi::Preset_File_Reader reader;
        EXPECT_EQ(reader.read(file, *light), c.light);
        if (c.light)
            EXPECT_EQ(state_of(*light), state_of(*full));
        else
            EXPECT_EQ(state_of(*light), before); // left alone for the full reader
    }
}

TEST_F(PresetFileReader, OneReaderReadsFileAfterFileAsFreshOnesDo)
{
    // Names and buffers kept from file to file must not leak into the next result.
    qvr_midi::Preset_File_Reader reader;
    const juce::String texts[] = {written("Long Name Of A Pad With Many Words", 8, 99),
                                  "<Tonquill-VirePatches><Patch name=\"B\"/></Tonquill-VirePatches>",
                                  written("C", 0, 0)};
    for (const auto& text : texts)
    {
        auto kept = blank(), fresh = blank();
        ASSERT_TRUE(reader.read(text.toRawUTF8(), text.getNumBytesAsUTF8(), *kept));
        qvr_midi::Preset_File_Reader once;
        ASSERT_TRUE(once.read(text.toRawUTF8(), text.getNumBytesAsUTF8(), *fresh));
        EXPECT_EQ(state_of(*kept), state_of(*fresh));
    }
}

TEST_F(PresetFileReader, TheScanIndexesEveryFileAsTheFullReaderReadsIt)
{
    // Plain files, one with extra elements, one the light reader leaves to the full one, a damaged
    // one (reported) and a foreign one (passed over).
    const juce::String files[][2] = {
        {"a.xml", written("Pad", 8, 40)},
        {"b.xml", written("Pad", 9, 41).replace("</Patch>", "<Extra><X y=\"1\"/></Extra><XY id_1=\"2\"/></Patch>")},
        {"c.xml", written("Keys", 5, 42).replace("<Parameters ", "<!-- hand edited --><Parameters ")},
        {"d.xml", written("Lead", 7, 43).dropLastCharacters(20)},
        {"e.xml", "<Other><Patch name=\"x\"/></Other>"},
    };
    std::map<juce::String, juce::String> expected; // id -> name, from the full reader
    for (const auto& [name, text] : files)
    {
        const auto file = folder.getChildFile(name);
        ASSERT_TRUE(file.replaceWithText(text, false, false, nullptr));
        auto p = blank();
        if (!qvr_midi::FileIO::read_single_xml(file, *p, false))
            continue;
        p->write_sysex(false, false);
        const auto& image = p->get_sysex();
        expected[juce::SHA256(image.get_data(), (size_t)image.length).toHexString()] = p->get_name();
    }
    ASSERT_EQ(expected.size(), 3u);

    auto db = make_db();
    db->add_folder(folder.getFullPathName());
    db->scan_folders();
    std::map<juce::String, juce::String> got;
    for (const auto& [pack, entries] : db->get_packs())
        for (const auto& [id, e] : entries)
            got[id] = e.name;
    // The second "Pad" is a different sound in the same pack: its name is made unique.
    for (auto& [id, name] : expected)
        if (name == "Pad" && got[id] == "Pad(1)")
            name = "Pad(1)";
    EXPECT_EQ(got, expected);
    ASSERT_EQ(dialogs.get_records().size(), 1u);
    EXPECT_TRUE(dialogs.get_records()[0].message.endsWith("d.xml"));
}
