// The wavetable view on the real application, main window and wavetable store with the
// simulated instrument: the slot list, single-file load and save, use counts, sending drawn
// wavetables (and reading them back), "Upload All", "Auto Upload" and the bank files.
#include "WaveGuiSupport.h"

#include "device/VireApp.h"
#include "device/VireSysexProcessor.h"
#include "device/VireWavetables.h"
#include "editor/VireMainGUI.h"
#include "editor/VireWaveView.h"
#include "midi/MIDIProcessor.h"
#include "presets/Preset.h"
#include "presets/Presets.h"

using qvr_tq::Vire::Section;
using qvr_tq::Vire::WaveView;
using tq_window::Window_Rig;

namespace
{
WaveView& view_of(Window_Rig& rig)
{
    auto& view = dynamic_cast<WaveView&>(tq_wave::page(rig).section(Section::wave));
    view.setBounds(0, 0, 616, 657);
    // setBounds lays the view out only when its size changes, so this call makes sure the layout
    // is done even if the view already had these bounds.
    view.resized();
    return view;
}

qvr_tq::Vire::Wavetables& store_of(Window_Rig& rig)
{
    return dynamic_cast<qvr_tq::Vire::Wavetables&>(*dynamic_cast<qvr_tq::Vire::App&>(*rig.app).get_wavetables());
}

/** A wavetable file named `name` whose waves are sines of harmonic `harmonic`. */
juce::MemoryBlock wave_file(const juce::String& name, int harmonic)
{
    std::vector<juce::uint8> image;
    qvr_tq::Vire::init_wavetable_image(image, name);
    qvr_tq::Vire::Wave_Harmonics wave;
    // The index is zero-based: harmonics[0] is the fundamental, so passing 2 sets the third
    // harmonic. A purely imaginary value is phase zero in the editor's terms, and 6000 stays below
    // the full level of 8191.
    wave.harmonics[(size_t)harmonic] = {0.0f, 6000.0f};
    for (int w = 0; w < 5; ++w)
        qvr_tq::Vire::write_wave(image, w, wave);
    return qvr_tq::Vire::make_wavetable_file(image);
}

juce::File write_temp(const juce::String& name, const juce::MemoryBlock& bytes)
{
    const auto file = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(name);
    // Replaces whatever an earlier round or run left under this name, so a test can reuse one
    // fixed file name.
    file.replaceWithData(bytes.getData(), bytes.getSize());
    return file;
}

/** The SysEx the instrument received since the last clear. */
std::vector<std::vector<juce::uint8>> sysex_received(Window_Rig& rig)
{
    rig.settle();
    std::vector<std::vector<juce::uint8>> out;
    // The size test guards the read of byte 8. Messages with another value there are dropped, so
    // an empty result does not mean that the instrument received nothing at all.
    for (auto& m : rig.sim->received_sysex())
        if (m.size() > 8 && (m[8] == 0x06 || m[8] == 0x07))
            out.push_back(m);
    return out;
}

/** Draws a stroke in the view's editor on its current slot. */
void draw(WaveView& view)
{
    const auto r = view.editor.wave_area;
    tq_wave::stroke(view.editor, {(float)r.getX() + 20.0f, (float)r.getCentreY() - 10.0f},
                    {{(float)r.getX() + 60.0f, (float)r.getCentreY() + 10.0f}});
}

bool unsent(WaveView& view, int slot)
{
    // Needs both signs, the enabled send button and the green name background, so a false result
    // means that at least one is missing.
    auto& e = *view.entries[(size_t)slot];
    return e.send_button.isEnabled() &&
           e.name_label.findColour(juce::Label::backgroundColourId) == juce::Colour(0x80006400);
}
} // namespace

TEST(WaveView, SlotsHeaderAndEditorAtStart)
{
    Window_Rig rig(false, tq_wave::no_help());
    auto& view = view_of(rig);
    EXPECT_EQ(view.title, "Wave");
    EXPECT_TRUE(view.title_right);
    EXPECT_FALSE(view.ab_button != nullptr && view.ab_button->isVisible());
    EXPECT_FALSE(view.opt_button->isVisible());
    EXPECT_EQ(view.page_names, juce::StringArray({"Voice/Arp", "Load Bank", "Save Bank", "Upload All", "Auto Upload"}));
    EXPECT_TRUE(view.find_page_button("Load Bank")->isEnabled());
    EXPECT_FALSE(view.find_page_button("Save Bank")->isEnabled());
    ASSERT_EQ(view.entries.size(), 10u);
    for (int i = 0; i < 10; ++i)
    {
        auto& e = *view.entries[(size_t)i];
        EXPECT_EQ(e.index_label.getText(), juce::String(i + 1) + ".");
        EXPECT_EQ(e.name_label.getText(), "Unknown");
        EXPECT_EQ(e.in_use_label.getText(), "0");
        EXPECT_FALSE(e.save_button.isEnabled());
        EXPECT_FALSE(e.send_button.isEnabled());
        // Slots 1-5 in the left column, 6-10 in the right, row by row.
        auto& partner = *view.entries[(size_t)(i % 5)];
        // Entries 5 to 9 share a row with the entry five places earlier: for i = 7 the partner is
        // entry 2. getRight() is exclusive, so x > right - 1 allows columns that touch but not
        // ones that overlap.
        if (i >= 5)
        {
            EXPECT_GT(e.getX(), partner.getRight() - 1);
            EXPECT_EQ(e.getY(), partner.getY());
        }
        else if (i > 0)
        {
            EXPECT_GT(e.getY(), view.entries[(size_t)i - 1]->getY());
        }
    }
    // The editor sits under the list, a quarter of the view down.
    EXPECT_TRUE(view.editor.isVisible());
    // Integer division: 657 / 4 is 164, so the editor starts at y = 170, six pixels below the
    // limit the fifth entry must keep to.
    EXPECT_EQ(view.editor.getY(), 657 / 4 + 6);
    EXPECT_LE(view.entries[4]->getBottom(), 657 / 4);
    EXPECT_EQ(view.editor.slot, 0);
    EXPECT_GT(tq_window::lit_pixels(tq_window::snapshot(view)), 1000);
}

TEST(WaveView, TouchLayoutsShowTheListAlone)
{
    // Declared before the rig so that the tablet layout is in force while the view is built and
    // until the rig is destroyed.
    tq_window::Layout_Scope tablet(true, false);
    Window_Rig rig(false, tq_wave::no_help());
    auto& view = view_of(rig);
    EXPECT_EQ(view.page_names[0], "Osc");
    EXPECT_FALSE(view.editor.isVisible());
    tq_window::click(*view.entries[7]);
    EXPECT_EQ(view.editor.slot, 7) << "a click still selects the slot";
}

TEST(WaveView, LoadingAFileIntoASlotMarksItUnsentAndADamagedOneIsRefused)
{
    Window_Rig rig(false, tq_wave::no_help());
    auto& w = rig.window();
    rig.connect();
    auto& view = view_of(rig);
    tq_wave::Chooser_Dialogs dialogs;
    // Declared after dialogs so that it is destroyed first and the dialogs object outlives the
    // scope that uses it.
    qvr_platform::ScopedDialogs scoped(dialogs);

    auto good = wave_file("Loaded ", 2);
    dialogs.answer = write_temp("tq_wave_good.syx", good);
    tq_window::click(view.entries[3]->load_button);
    auto& e = *view.entries[3];
    EXPECT_EQ(e.name_label.getText(), "Loaded");
    EXPECT_TRUE(e.save_button.isEnabled());
    EXPECT_TRUE(unsent(view, 3));
    EXPECT_TRUE(view.find_page_button("Save Bank")->isEnabled());
    const auto* bytes = static_cast<const juce::uint8*>(good.getData());
    // The file is a 23-byte header message plus five blocks of 531 bytes, 2678 in all. The stored
    // image leaves out the first 8 bytes and the last one, which gives 2669.
    EXPECT_EQ(store_of(rig).get_wavetable(3)->get_image(), std::vector<juce::uint8>(bytes + 8, bytes + 2677));

    // A file one byte short, and one with a damaged block: refused with a message, nothing sent,
    // and the slot keeps what the synthesizer's read-back gave it.
    const bool had_data = store_of(rig).get_wavetable(5)->has_data.load();
    const auto image_before = store_of(rig).get_wavetable(5)->get_image();
    // Both damaged files are copies, so good stays intact. The first is cut to 2677 bytes; the
    // second still has all 2678 and is spoiled inside the loop.
    for (auto damaged : {juce::MemoryBlock(good.getData(), 2677), good})
    {
        // Offset 23 + 531 * 2 + 15 = 1100 is byte 15 of the third block. With only five blocks, 7
        // can be no valid number, while the file length stays right, so only a check of the
        // content can refuse this one.
        if (damaged.getSize() == 2678)
            static_cast<juce::uint8*>(damaged.getData())[23 + 531 * 2 + 15] = 7; // block number
        // Cleared in each round, so the checks below see only what this load sent and asked.
        rig.sim->clear_received();
        dialogs.asked.clear();
        dialogs.answer = write_temp("tq_wave_bad.syx", damaged);
        tq_window::click(view.entries[5]->load_button);
        EXPECT_EQ(view.entries[5]->name_label.getText(), "Unknown");
        EXPECT_FALSE(view.entries[5]->send_button.isEnabled());
        EXPECT_EQ(store_of(rig).get_wavetable(5)->has_data.load(), had_data);
        EXPECT_EQ(store_of(rig).get_wavetable(5)->get_image(), image_before);
        EXPECT_TRUE(dialogs.asked.joinIntoString("|").contains("is not a wavetable file")) << dialogs.asked.joinIntoString("|");
        EXPECT_TRUE(sysex_received(rig).empty());
    }
    juce::ignoreUnused(w);
}

TEST(WaveView, UseCountsComeFromTheStoredPatches)
{
    Window_Rig rig(false, tq_wave::no_help());
    auto& view = view_of(rig);
    auto* patches = dynamic_cast<qvr_midi::Presets*>(rig.app->get_presets());
    ASSERT_NE(patches, nullptr);
    auto* patch = patches->get_preset(0);
    ASSERT_NE(patch, nullptr);
    // Wave values from 64 address the user slots: 64 is slot 0 and 73 is slot 9. Each oscillator
    // counts on its own, so one patch using 64 twice gives slot 0 a count of 2.
    patch->set_value("/osc1/wave", 64, false);
    patch->set_value("/osc2/wave", 64, false);
    patch->set_value("/osc3/wave", 73, false);
    view.refresh_entries();
    EXPECT_EQ(view.entries[0]->in_use_label.getText(), "2");
    EXPECT_EQ(view.entries[9]->in_use_label.getText(), "1");
    EXPECT_EQ(view.entries[0]->name_label.getText(), "User 1");
}

TEST(WaveView, ADrawnWavetableUploadedToSlotThreeReachesTheInstrumentWholeAndReadsBackEqual)
{
    Window_Rig rig(false, tq_wave::no_help());
    auto& w = rig.window();
    rig.connect();
    auto& view = view_of(rig);
    tq_window::click(*view.entries[3]);
    ASSERT_EQ(view.editor.slot, 3);
    draw(view);
    ASSERT_TRUE(unsent(view, 3));
    EXPECT_TRUE(view.find_page_button("Save Bank")->isEnabled());
    // Taken before the send and used twice below: for the bytes on the wire and for the image read
    // back.
    const auto image = store_of(rig).get_wavetable(3)->get_image();

    rig.sim->clear_received();
    tq_window::click(view.entries[3]->send_button);
    const auto sent = sysex_received(rig);
    ASSERT_EQ(sent.size(), 6u);
    std::vector<juce::uint8> file;
    for (size_t i = 0; i < sent.size(); ++i)
    {
        EXPECT_EQ(sent[i].size(), i == 0 ? 23u : 531u);
        EXPECT_EQ(sent[i][14], 3) << "slot byte";
        // A file carries 0 in the slot byte while a sent message carries the real slot, so a copy
        // is zeroed there before the comparison.
        auto m = sent[i];
        m[14] = 0;
        file.insert(file.end(), m.begin(), m.end());
    }
    ASSERT_EQ(file.size(), 2678u);
    const auto expected = qvr_tq::Vire::make_wavetable_file(image);
    EXPECT_EQ(file, std::vector<juce::uint8>((const juce::uint8*)expected.getData(),
                                             (const juce::uint8*)expected.getData() + expected.getSize()));
    EXPECT_FALSE(unsent(view, 3));

    // Read back from the instrument into a cleared store: the same image.
    auto* table = store_of(rig).get_wavetable(3);
    std::vector<juce::uint8> other;
    qvr_tq::Vire::init_wavetable_image(other, "Other");
    // Overwrites the slot with a different image, so the equality at the end can only come from
    // the data read back.
    ASSERT_TRUE(table->set_image(other.data(), (int)other.size()));
    auto& sysex = dynamic_cast<qvr_tq::Vire::Sysex_Processor&>(*rig.app->get_midi_processor()->get_sysex_processor());
    bool done = false;
    // done takes the completeness flag, so a read-back that ends incomplete leaves it false and
    // the wait below fails at its limit instead of passing.
    sysex.on_wave_readback_end = [&](bool complete) { done = complete; };
    ASSERT_TRUE(sysex.start_wave_readback());
    ASSERT_TRUE(rig.settle_until([&] { return done; }, 5000));
    EXPECT_EQ(table->get_image(), image);
    juce::ignoreUnused(w);
}

TEST(WaveView, ASendThatCannotGoOutKeepsTheSlotUnsent)
{
    Window_Rig rig(false, tq_wave::no_help()); // never connected: the handshake has not run
    auto& view = view_of(rig);
    tq_window::click(*view.entries[2]);
    draw(view);
    ASSERT_TRUE(unsent(view, 2));
    tq_window::click(view.entries[2]->send_button);
    EXPECT_TRUE(unsent(view, 2));
    // Looks at the raw list and not at the filtered helper, so a message of any kind would fail
    // the test.
    EXPECT_TRUE(rig.sim->received_sysex().empty());
}

TEST(WaveView, UploadAllAndAutoUpload)
{
    Window_Rig rig(false, tq_wave::no_help());
    auto& w = rig.window();
    rig.connect();
    auto& view = view_of(rig);

    rig.sim->clear_received();
    // The number is the index in page_names: 1 Load Bank, 2 Save Bank, 3 Upload All, 4 Auto
    // Upload.
    view.notify_owner(3, false); // "Upload All" with nothing changed
    EXPECT_TRUE(sysex_received(rig).empty());

    tq_window::click(*view.entries[1]);
    draw(view);
    tq_window::click(*view.entries[6]);
    draw(view);
    rig.sim->clear_received();
    view.notify_owner(3, false);
    auto sent = sysex_received(rig);
    // Two changed slots at six messages each. The slots go out in ascending order, so sent[0] and
    // sent[6] open the transfers of slots 1 and 6.
    ASSERT_EQ(sent.size(), 12u);
    EXPECT_EQ(sent[0][14], 1);
    EXPECT_EQ(sent[6][14], 6);
    EXPECT_FALSE(unsent(view, 1));
    EXPECT_FALSE(unsent(view, 6));

    // Auto Upload: switched on while the edited slot has no changes sends nothing; an edit then
    // goes out at its end; switched on with unsent changes sends them at once.
    rig.sim->clear_received();
    view.notify_owner(4, false);
    EXPECT_TRUE(view.auto_upload);
    EXPECT_TRUE(view.find_page_button("Auto Upload")->getToggleState());
    EXPECT_TRUE(sysex_received(rig).empty());
    draw(view);
    // The stroke reports more than one change, but six messages are a single transfer, so only the
    // final change may trigger the upload.
    EXPECT_EQ(sysex_received(rig).size(), 6u);
    EXPECT_FALSE(unsent(view, 6));
    view.notify_owner(4, false);
    EXPECT_FALSE(view.auto_upload);
    draw(view);
    ASSERT_TRUE(unsent(view, 6));
    rig.sim->clear_received();
    view.notify_owner(4, false);
    EXPECT_EQ(sysex_received(rig).size(), 6u);
    EXPECT_FALSE(unsent(view, 6));
    juce::ignoreUnused(w);
}

TEST(WaveView, BankFilesAndSingleSaves)
{
    Window_Rig rig(false, tq_wave::no_help());
    auto& view = view_of(rig);
    tq_wave::Chooser_Dialogs dialogs;
    qvr_platform::ScopedDialogs scoped(dialogs);
    auto& store = store_of(rig);

    // Slot 2 drawn and saved as a single file under a legal name; then the bank is saved.
    tq_window::click(*view.entries[2]);
    draw(view);
    // A slash or colon is not allowed in file names on some platforms; the chooser is expected to
    // suggest the name with each of them replaced by an underscore.
    store.get_wavetable(2)->set_name("a/b:c", false);
    const auto drawn = store.get_wavetable(2)->get_image();
    const auto single = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("tq_wave_single.syx");
    dialogs.answer = single;
    tq_window::click(view.entries[2]->save_button);
    EXPECT_TRUE(dialogs.asked.joinIntoString("|").contains("Save Wavetable as a_b_c")) << dialogs.asked.joinIntoString("|");
    juce::MemoryBlock saved;
    ASSERT_TRUE(single.loadFileAsData(saved));
    EXPECT_EQ(saved, qvr_tq::Vire::make_wavetable_file(drawn));
    const auto bank = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("tq_wave_bank.xml");
    // Removes a bank left by an earlier run, so that finding the file afterwards shows that this
    // save wrote it.
    bank.deleteFile();
    dialogs.answer = bank;
    view.notify_owner(2, false);
    ASSERT_TRUE(bank.existsAsFile());

    // Another edit, then the bank comes back: slot 2 holds the saved image and is marked unsent.
    draw(view);
    view.notify_owner(1, false);
    EXPECT_EQ(store.get_wavetable(2)->get_image(), drawn);
    EXPECT_TRUE(unsent(view, 2));
    EXPECT_FALSE(unsent(view, 4)) << "an empty slot";

    // Foreign banks: an image stored with its header in front (2669 bytes from F0) is moved
    // down; a whole file is taken whole; an image of another length leaves the slot empty.
    auto xml = juce::parseXML(bank);
    ASSERT_NE(xml, nullptr);
    const auto file = wave_file("Whole", 4);
    std::vector<juce::XmlElement*> waves;
    for (auto* e : xml->getChildIterator())
        if (auto* wave = e->getChildByName("Wave"))
            waves.push_back(wave);
    ASSERT_FALSE(waves.empty());
    auto* target = waves.front(); // slot 2: the only one with data
    for (int kind = 0; kind < 3; ++kind)
    {
        // Kind 0 keeps the 8 leading bytes plus the first 2661 image bytes, 2669 in all, so its
        // length equals that of a proper image and only the content tells them apart. Kind 1 has
        // 2678 bytes, kind 2 only 1000.
        juce::MemoryBlock data = kind == 0 ? juce::MemoryBlock(file.getData(), 2669)
                                 : kind == 1 ? file
                                             : juce::MemoryBlock(file.getData(), 1000);
        target->setAttribute("data", data.toBase64Encoding());
        xml->writeTo(bank);
        view.notify_owner(1, false);
        auto* table = store.get_wavetable(2);
        const auto* bytes = static_cast<const juce::uint8*>(file.getData());
        if (kind == 2)
        {
            // The round before left data in this slot, so this shows that a rejected image also
            // clears what was there.
            EXPECT_FALSE(table->has_data.load());
            continue;
        }
        ASSERT_TRUE(table->has_data.load()) << kind;
        const auto image = table->get_image();
        EXPECT_EQ(image[0], 0x07) << kind;
        if (kind == 0)
        {
            // Moving 2669 bytes down by 8 leaves 2661 of real data; the 8 bytes freed at the end
            // must be zero.
            EXPECT_TRUE(std::equal(image.begin(), image.end() - 8, bytes + 8)) << "moved down";
            EXPECT_EQ(std::vector<juce::uint8>(image.end() - 8, image.end()), std::vector<juce::uint8>(8, 0));
        }
        else
            EXPECT_EQ(image, std::vector<juce::uint8>(bytes + 8, bytes + 2677)) << "taken whole";
    }
}
