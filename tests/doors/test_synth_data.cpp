// The user's patch data between the standalone window, the simulated synthesizer and the files the
// product writes: what a file holds for a slot is what the synthesizer gets for it, and what the
// user left in the edit buffer comes back at the next start, whether the synthesizer answers or
// not. Files are read back by the test's own readers; the synthesizer's side is what the simulated
// instrument received.
#include "PatchFiles.h"
#include "StartedProduct.h"

#include "SynthSimulator.h"
#include "doubles/InMemoryMidiDevices.h"

#include "modulation/VMacros.h"
#include "pages/LabeledControl.h"
#include "pages/UIComponent_Section.h"
#include "sequencer/gui/Motion.h"
#include "sequencer/gui/SequencerPages.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "platform/Dialogs.h"
#include "presets/Presets.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace synth_data
{
/** Patch dumps in a file: 16 header bytes, the 510-byte patch, F7. */
constexpr int dump_header = 16;
constexpr int patch_bytes = 510;
constexpr int dump_bytes = dump_header + patch_bytes + 1;

/** The patch bytes of the `n`-th dump of a SysEx bank file (empty when the file holds fewer). */
std::vector<juce::uint8> patch_in_bank_file(const juce::File& file, int n)
{
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes) || (int)bytes.getSize() < (n + 1) * dump_bytes)
        return {};
    const auto* dump = static_cast<const juce::uint8*>(bytes.getData()) + n * dump_bytes;
    if (dump[0] != 0xF0 || dump[dump_bytes - 1] != 0xF7)
        return {};
    return {dump + dump_header, dump + dump_header + patch_bytes};
}

/** The product started in a data folder of the test's own, with a simulated Vire on its MIDI
    port (replies delivered by the devices' own thread, as a real port's arrive). */
class ProductSynthData : public tq_product::Started_Product
{
public:
    ~ProductSynthData() override
    {
        // The program goes before the synthesizer it talks to.
        quit();
        sim.reset();
        scoped.reset();
        devices.reset();
    }

    std::unique_ptr<qvr_platform::InMemoryMidiDevices> devices =
        std::make_unique<qvr_platform::InMemoryMidiDevices>(
            qvr_platform::InMemoryMidiDevices::Delivery::threaded);
    std::unique_ptr<qvr_platform::ScopedMidiDeviceService> scoped =
        std::make_unique<qvr_platform::ScopedMidiDeviceService>(*devices);
    std::unique_ptr<tq_sim::Synth_Simulator> sim =
        std::make_unique<tq_sim::Synth_Simulator>(*devices, "Vire");

protected:
    void SetUp() override
    {
        Started_Product::SetUp();
        sim->start_release_thread();
    }
};

/** A user of the standalone program: the window (started anew) and what the user does in it. */
struct Data_User
{
    tq_product::Started_Product& started;
    tq_product::Product_Window& product;

    /** Starts the program with the settings `switches` (empty: as the settings file has them). */
    Data_User(tq_product::Started_Product& test, const juce::StringPairArray& switches)
        : started(test), product(test.launch(switches))
    {
        started.close_help();
    }

    /** Starts the program with the plug-in state `state` kept by the run before (none: empty). */
    explicit Data_User(tq_product::Started_Product& test, const juce::MemoryBlock& state = {})
        : started(test), product(test.launch({}, state))
    {
        started.close_help();
    }

    qvr_midi::Parameters& table() const { return *product.window().get_app()->get_parameters(); }

    /** Clicks the view selector's button of the motion page until it shows the motion page. */
    qvr_gui::Motion* show_motion_page()
    {
        auto* selector = product.window().get_main_selector();
        for (int attempt = 0; selector != nullptr && attempt < 4; ++attempt)
        {
            if (auto* page = dynamic_cast<qvr_gui::Motion*>(product.window().get_place_page("Motion"));
                page != nullptr && page->isShowing())
                return page;
            for (auto* c : tq_product::find_all(*selector, [](juce::Component& c) { return c.isShowing(); }))
                if (auto* b = dynamic_cast<juce::TextButton*>(c); b != nullptr && c->getName() == "Motion")
                {
                    product.click(*b);
                    break;
                }
        }
        auto* page = dynamic_cast<qvr_gui::Motion*>(product.window().get_place_page("Motion"));
        return page != nullptr && page->isShowing() ? page : nullptr;
    }

    /** The menu item whose text begins with `start`, once a menu shows it; clicked. */
    void choose_starting(const juce::String& start)
    {
        auto match = [&](const juce::String& t) { return t.startsWith(start); };
        ASSERT_TRUE(tq_test::pump_messages_until(
            [&] { return tq_product::Started_Product::menu_item_where(match) != nullptr; }, 3000))
            << "no menu item " << start;
        product.click(*tq_product::Started_Product::menu_item_where(match));
        tq_product::wait_for([] { return tq_product::menu_windows().isEmpty(); }, "the menus to close", 3000);
        tq_product::drain();
    }

    /** What the presets bar's preset combo shows. */
    juce::String combo() const
    {
        auto* c = dynamic_cast<juce::ComboBox*>(product.find_named("PresetNames"));
        return c != nullptr ? c->getText() : juce::String("<no combo>");
    }
};

/** The text of a patch name in an image. */
juce::String name_of(const std::vector<juce::uint8>& image)
{
    return image.size() >= 16 ? juce::String(reinterpret_cast<const char*>(image.data()), 16).trimEnd()
                              : juce::String();
}
} // namespace synth_data

using synth_data::Data_User;
using synth_data::ProductSynthData;

// A slot never stored is saved in a SysEx bank as the synthesizer gets it when the user picks it:
// LFO 3 and 4 at their rate 64 and sync rate 17, as in every other byte.
TEST_F(ProductSynthData, ASysexBankHoldsANeverStoredSlotAsTheSynthesizerGetsIt)
{
    auto& files = install_dialogs<tq_product::Chosen_Files>();
    Data_User user{*this};
    // The start took the synthesizer's own patch into the edit buffer: the user lets it go.
    click_bar("+");
    answer_prompt("Discard Changes - Patch", "Ok");
    ASSERT_TRUE(tq_product::eventually([&] { return user.combo() == "A001: Init P2"; })) << user.combo();
    ASSERT_TRUE(
        tq_product::eventually([&] { return synth_data::name_of(sim->edit_patch()) == "Init P2"; }, 5000))
        << "the synthesizer gets the picked patch";
    const auto sent = sim->edit_patch();

    const auto bank_file = data_root().getChildFile("bank a.syx");
    files.queue(bank_file);
    click_bar("Save");
    choose_in_menu({"Save Sysex Bank...", "Bank A"});
    answer_prompt("Save Sysex Bank", "OK");
    const auto saved = synth_data::patch_in_bank_file(bank_file, 1);
    ASSERT_EQ(saved.size(), (size_t)synth_data::patch_bytes) << "the bank file holds A001";
    EXPECT_EQ(synth_data::name_of(saved), "Init P2");

    // LFO 3 and 4: rate, sync rate.
    const struct
    {
        int byte;
        int value;
    } defaults[] = {{347, 64}, {348, 17}, {350, 64}, {351, 17}};
    for (const auto& d : defaults)
    {
        EXPECT_EQ(saved[(size_t)d.byte], d.value) << "byte " << d.byte << " in the file";
        EXPECT_EQ(sent[(size_t)d.byte], d.value) << "byte " << d.byte << " the synthesizer got";
    }
}

// A bank loaded applies the bar's slot again as the store now holds it, and the synthesizer gets
// that patch too: it holds what the pages show, not the patch a file brought in before.
TEST_F(ProductSynthData, ABankLoadedSendsTheBarsPatchToTheSynthesizer)
{
    auto& files = install_dialogs<tq_product::Chosen_Files>();
    Data_User user{*this};
    click_bar("+");
    answer_prompt("Discard Changes - Patch", "Ok");
    ASSERT_TRUE(tq_product::eventually([&] { return user.combo() == "A001: Init P2"; })) << user.combo();

    // A patch file from elsewhere with Amp Env's hold at 108 (byte 150).
    constexpr size_t hold = 150;
    auto held = tq_sim::vire_init_patch();
    held[hold] = 108;
    const auto patch_file = data_root().getChildFile("held.xml");
    ASSERT_TRUE(tq_sim::write_xml_patch_file(patch_file, {{"Held Pad", held}}, false));
    files.queue(patch_file);
    click_bar("Load");
    choose_in_menu({"Load Patch"});
    answer_prompt("Load Patch", "OK");
    ASSERT_TRUE(tq_product::eventually([&] { return sim->edit_patch()[hold] == 108; }, 5000))
        << "the synthesizer gets the file's patch";

    // A bank of init patches into bank D: the bar stays on A001, which the pages show again.
    const auto bank_file = data_root().getChildFile("bank d.xml");
    std::vector<tq_sim::Written_Patch> bank;
    for (int i = 0; i < 128; ++i)
        bank.push_back({"Bank D " + juce::String(i), tq_sim::vire_init_patch()});
    ASSERT_TRUE(tq_sim::write_xml_patch_file(bank_file, bank, true));
    files.queue(bank_file);
    click_bar("Load");
    choose_in_menu({"Load Bank", "Bank D"});
    answer_prompt("Load Bank", "Ok");
    answer_prompt("Load Bank", "OK");
    EXPECT_TRUE(tq_product::eventually([&] { return synth_data::name_of(sim->edit_patch()) == "Init P2"; }, 5000))
        << synth_data::name_of(sim->edit_patch());
    EXPECT_EQ(sim->edit_patch()[hold], 0) << "A001's hold";
}

// What the user left in the edit buffer comes back at the next start whether the synthesizer
// answered while it was made or was silent (unplugged: no reply to anything, so the program never
// met it and sent it nothing), and whether it answers at the next start or not. A synthesizer
// that answers again gets the edit instead of handing the program its own older patch.
TEST_F(ProductSynthData, AnEditComesBackAfterARestartWithTheSynthesizerAnsweringOrSilent)
{
    install_dialogs<qvr_platform::JuceDialogs>();
    constexpr size_t key_track_byte = 127; // sent as it is (0..127)
    const struct
    {
        bool silent_while_edited;
        bool silent_at_restart;
    } runs[] = {{false, false}, {true, false}, {true, true}, {false, true}};
    juce::MemoryBlock kept_state;
    for (const auto& run : runs)
    {
        SCOPED_TRACE(juce::String("edited ") + (run.silent_while_edited ? "silent" : "answering") +
                     ", restarted " + (run.silent_at_restart ? "silent" : "answering"));
        sim->set_silent(run.silent_while_edited);
        int edited = 0;
        {
            Data_User user{*this, kept_state};
            const int before = user.table().find("/filter/key_track")->get_current_value();
            turn_knob("/filter/key_track", before > 64 ? -30 : 30);
            edited = user.table().find("/filter/key_track")->get_current_value();
            ASSERT_NE(edited, before) << "the drag edited the knob";
            // Unplugged, the synthesizer keeps a patch of its own meanwhile.
            if (run.silent_while_edited)
            {
                auto own = sim->edit_patch();
                own[key_track_byte] = (juce::uint8)(edited > 64 ? 10 : 120);
                sim->set_edit_patch(own);
            }
            kept_state = user.product.kept_state();
        }
        sim->set_silent(run.silent_at_restart);
        Data_User user{*this, kept_state};
        EXPECT_EQ(user.table().find("/filter/key_track")->get_current_value(), edited);
        EXPECT_EQ(knob_at("/filter/key_track")->getValue(), (double)edited);
        if (!run.silent_at_restart)
        {
            EXPECT_TRUE(tq_product::eventually([&] { return sim->edit_patch()[key_track_byte] == edited; }))
                << "the synthesizer holds " << (int)sim->edit_patch()[key_track_byte];
        }
        kept_state = user.product.kept_state();
        quit();
    }
}

// The motion page's data are kept with the patch, not in its SysEx dump: after the user edits them
// and stores the patch, loading a SysEx patch file (which carries none) leaves the pages showing
// the data just stored, not those the edit buffer held before the edit.
TEST_F(ProductSynthData, ASysexPatchLoadAfterAStoreShowsTheStoredMotionData)
{
    auto& files = install_dialogs<tq_product::Chosen_Files>();
    juce::StringPairArray switches;
    switches.set("has_motion", "1");
    switches.set("has_synth_seq", "1");
    Data_User user{*this, switches};
    const auto dump_file = data_root().getChildFile("one.syx");
    files.queue(dump_file);
    click_bar("Save");
    choose_in_menu({"Save Sysex Patch..."});
    answer_prompt("Save Single Sysex", "OK");
    ASSERT_TRUE(dump_file.existsAsFile());

    auto* page = user.show_motion_page();
    ASSERT_NE(page, nullptr) << "the motion page shows";
    auto& panel = page->bank.lane.panel;
    ASSERT_GT(panel.bar_left.size(), 1u);
    const auto before = page->bank.lane.values;
    // The user draws the first bar full and the second empty.
    const auto bar = [&](int i, int y)
    { return juce::Point<int>((panel.bar_left[(size_t)i] + panel.bar_right[(size_t)i]) / 2, y); };
    ASSERT_TRUE(tq_product::user_click(panel, {}, bar(0, 2)));
    ASSERT_TRUE(tq_product::user_click(panel, {}, bar(1, panel.getHeight() - 2)));
    const auto drawn = page->bank.lane.values;
    ASSERT_NE(drawn, before) << "the clicks edited the lane";

    click_bar("Store");
    user.choose_starting("Store: ");
    ASSERT_EQ(page->bank.lane.values, drawn);

    files.queue(dump_file);
    click_bar("Load");
    choose_in_menu({"Load Sysex Patch"});
    answer_prompt("Load Single Sysex", "OK");
    EXPECT_EQ(page->bank.lane.values, drawn) << "the motion page shows the data stored";
}

namespace synth_data
{
/** A click near the top of bar `bar` of a lane: the bar goes to its highest value. */
bool draw_bar(qvr_gui::MultiSliderPanel& panel, int bar)
{
    if ((size_t)bar >= panel.bar_left.size())
        return false;
    const int x = (panel.bar_left[(size_t)bar] + panel.bar_right[(size_t)bar]) / 2;
    return tq_product::user_click(panel, {}, juce::Point<int>(x, 2));
}
} // namespace synth_data

// A SysEx patch file loaded over edits on the motion page, the step page or a D-Ozara: the dump
// holds none of their data, and the user let the edits go when the load asked. The patch loaded is
// unedited (no mark in the status bar, Store without its alert, the pages without edits), and the
// pages and the D-Ozara show the slot's data as they were before the edit, which the next pick of
// the slot would show too.
TEST_F(ProductSynthData, ASysexPatchLoadedOverPageEditsIsUnedited)
{
    auto& files = install_dialogs<tq_product::Chosen_Files>();
    juce::StringPairArray switches;
    switches.set("has_motion", "1");
    switches.set("has_synth_seq", "1");
    Data_User user{*this, switches};
    // The start took the synthesizer's own patch into the edit buffer: the user lets it go.
    click_bar("+");
    answer_prompt("Discard Changes - Patch", "Ok");
    ASSERT_TRUE(tq_product::eventually([&] { return user.combo() == "A001: Init P2"; })) << user.combo();
    ASSERT_TRUE(tq_product::eventually([&] { return tq_product::status_name(user.product) == "Init P2"; }))
        << tq_product::status_name(user.product);
    const auto dump_file = data_root().getChildFile("p2.syx");
    files.queue(dump_file);
    click_bar("Save");
    choose_in_menu({"Save Sysex Patch..."});
    answer_prompt("Save Single Sysex", "OK");
    ASSERT_TRUE(dump_file.existsAsFile());

    auto& window = user.product.window();
    auto* door = user.product.find_button("Motion");
    ASSERT_NE(door, nullptr);
    auto* motion = dynamic_cast<qvr_gui::Window_Motion*>(window.get_place_page("Motion"));
    auto* steps = dynamic_cast<qvr_gui::Window_SynthSeq*>(window.get_place_page("SynthSeq"));
    ASSERT_NE(motion, nullptr);
    ASSERT_NE(steps, nullptr);
    auto* velocity = dynamic_cast<qvr_gui::MultiSlider*>(steps->bank.editor.lane_controls[1].get());
    ASSERT_NE(velocity, nullptr);
    auto* table = window.get_app()->get_parameters();
    auto* position = table->find("/vm1/pos");
    ASSERT_NE(position, nullptr);
    const auto motion_before = motion->bank.lane.values;
    const auto velocity_before = velocity->values;
    const int position_before = position->get_current_value();

    struct Case
    {
        const char* what;
        std::function<void()> edit;
        std::function<bool()> shows_slot; ///< the page shows the slot's data again
        std::function<bool()> page_edited;
    };
    const Case cases[] = {
        {"a bar drawn on the motion page",
         [&]
         {
             while (!motion->isShowing() && door->isShowing())
                 user.product.click(*door);
             ASSERT_TRUE(synth_data::draw_bar(motion->bank.lane.panel, 3));
         },
         [&] { return motion->bank.lane.values == motion_before; }, [&] { return motion->has_unstored_edits(); }},
        {"a step's velocity drawn on the step page",
         [&]
         {
             for (int i = 0; i < 3 && !steps->isShowing(); ++i)
                 user.product.click(*door);
             ASSERT_TRUE(steps->isShowing());
             ASSERT_TRUE(synth_data::draw_bar(velocity->panel, 3));
         },
         [&] { return velocity->values == velocity_before; }, [&] { return steps->has_unstored_edits(); }},
        {"D-Ozara 1's position moved",
         [&]
         {
             auto* dozara = user.product.find_button("D-Ozara");
             ASSERT_NE(dozara, nullptr);
             user.product.click(*dozara);
             auto* panel = dynamic_cast<qvr_gui::VMacros*>(window.get_place_page("VMacros"));
             ASSERT_NE(panel, nullptr);
             ASSERT_TRUE(tq_product::eventually([&] { return panel->isShowing(); }));
             auto& slider = dynamic_cast<qvr_gui::LabelSlider&>(*panel->macro(0).controls[0]->as_component()).slider;
             const auto track = slider.getLocalBounds();
             ASSERT_TRUE(tq_product::user_click(
                 slider, {}, juce::Point<int>(track.getX() + track.getWidth() * 3 / 4, track.getCentreY())));
             ASSERT_NE(position->get_current_value(), position_before);
         },
         [&] { return position->get_current_value() == position_before; }, [&] { return position->is_dirty(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.edit();
        ASSERT_TRUE(tq_product::eventually([&] { return tq_product::status_name(user.product) == "Init P2 *"; }))
            << "the edit marks the patch: " << tq_product::status_name(user.product);

        files.queue(dump_file);
        click_bar("Load");
        choose_in_menu({"Load Sysex Patch"});
        // The question before the load, and the load's notice right after it.
        ASSERT_TRUE(tq_test::pump_messages_until([] { return tq_test::modal_alert() != nullptr; }, 3000));
        ASSERT_EQ(tq_test::modal_alert()->getName(), "Discard Changes - Patch");
        ASSERT_NE(tq_product::alert_button("Ok"), nullptr);
        user.product.click(*tq_product::alert_button("Ok"));
        ASSERT_TRUE(tq_test::pump_messages_until(
            [] { return tq_test::modal_alert() != nullptr && tq_test::modal_alert()->getName() == "Load Single Sysex"; },
            3000));
        answer_prompt("Load Single Sysex", "OK");
        tq_product::drain();
        EXPECT_TRUE(tq_product::eventually([&] { return tq_product::status_name(user.product) == "Init P2"; }))
            << "the patch loaded is unedited: " << tq_product::status_name(user.product);
        EXPECT_FALSE(c.page_edited());
        EXPECT_TRUE(c.shows_slot()) << "the slot's data as before the edit";
        auto* store = tq_product::bar_button(user.product, "Store");
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(tq_product::eventually([&] { return tq_product::alert_red_pixels(*store) <= 20; }))
            << "Store shows no alert";
    }
}

// Bipolar parameters (a range centred on 0) keep the values the user turned them to through
// restarts, whether the synthesizer was silent while they were turned and answers at the next
// start, or the other way round: the synthesizer's own older patch does not take their place.
TEST_F(ProductSynthData, BipolarValuesComeBackThroughRestarts)
{
    install_dialogs<qvr_platform::JuceDialogs>();
    const juce::StringArray paths{"/filter/amp > filt", "/filter/mod1 > filt", "/voice/pan",
                                  "/osc1/shape_amount", "/fx/chorus/feedback"};
    // The knobs are turned at the starts 0 and 2.
    const bool silent_at[] = {true, false, false, true};
    juce::MemoryBlock kept_state;
    std::map<juce::String, int> expected;
    int round = 0;
    for (const bool silent : silent_at)
    {
        SCOPED_TRACE("start " + juce::String(round) + (silent ? " silent" : " answering"));
        sim->set_silent(silent);
        Data_User user{*this, kept_state};
        for (const auto& [path, value] : expected)
        {
            EXPECT_EQ(user.table().find(path)->get_current_value(), value) << path;
        }
        // Every other start the user turns the knobs again, up and down by turns.
        if (round % 2 == 0)
            for (int i = 0; i < paths.size(); ++i)
            {
                auto* p = user.table().find(paths[i]);
                if (p == nullptr || knob_at(paths[i]) == nullptr ||
                    !tq_product::why_not_reachable(*knob_at(paths[i])).isEmpty())
                    continue;
                turn_knob(paths[i], ((i + round) % 2 == 0 ? 1 : -1) * (10 + 7 * i));
                expected[paths[i]] = p->get_current_value();
            }
        kept_state = user.product.kept_state();
        quit();
        ++round;
    }
    EXPECT_GE(expected.size(), 3u) << "bipolar knobs the user could turn";
}
