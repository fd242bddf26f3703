// The motion and step-sequencer pages in the edition's main window, switched on, against the
// simulated instrument: the window builds them into their places, a motion slot and a sixteen-step
// sequence drawn with the mouse go into the current preset on "Send" while the instrument receives
// the patch, the pages follow the current preset, and their files come back through the window.
#include "StepSupport.h"
#include "WindowRig.h"

#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "doubles/ScriptedDialogs.h"
#include "presets/Preset.h"
#include "presets/Presets.h"
#include "sequencer/gui/SequencerPages.h"
#include "window/MainGUI_Base.h"
#include "window/PageRegistry.h"

#include <gtest/gtest.h>

using qvr_gui::Window_Motion;
using qvr_gui::Window_SynthSeq;
using tq_window::Window_Rig;

namespace
{
/** Only the sequencer pages registered, for one test. */
struct Registry_Scope
{
    Registry_Scope()
    {
        qvr_gui::Page_Registry::clear();
        qvr_gui::register_sequencer_pages();
    }
    ~Registry_Scope() { qvr_gui::Page_Registry::clear(); }
};

juce::StringPairArray sequencer_switched_on()
{
    juce::StringPairArray settings;
    settings.set("has_motion", "1");
    settings.set("has_synth_seq", "1");
    return settings;
}

/** A one-byte value of the patch image (the coded wave pair left out). */
bool is_plain_patch_value(const qvr_midi::Parameter& p)
{
    return p.index != -1 && p.sysex_kind == 1 && p.sysex_offset >= 0 && p.type == 1 && p.min < p.max &&
           !p.get_name().endsWith("/wave") && !p.get_name().endsWith("/wavemore");
}

/** How many one-byte values of the instrument's edit buffer differ from the editor's. */
int differing_values(Window_Rig& rig)
{
    const auto image = rig.sim->edit_patch();
    int differing = 0;
    for (auto* p : rig.app->get_parameters()->get_parameter_list())
        if (p != nullptr && is_plain_patch_value(*p))
            differing += (int)image[(size_t)p->sysex_offset] != p->get_midi_val(p->get_value()) ? 1 : 0;
    return differing;
}

struct Sequencer_Window
{
    Sequencer_Window()
    {
        w.setSize(1200, 800);
        rig.connect();
        motion = dynamic_cast<Window_Motion*>(w.get_place_page("Motion"));
        seq = dynamic_cast<Window_SynthSeq*>(w.get_place_page("SynthSeq"));
        for (auto* name : {"Motion", "SynthSeq"})
            if (auto* place = w.find_place(name))
            {
                place->setBounds(0, 0, 1100, 500);
                place->setVisible(true);
            }
    }

    qvr_midi::Preset& current() { return *rig.app->get_current_presets()->get_work_preset(0); }
    qvr_gui::MultiSlider& seq_lane(int i)
    {
        return dynamic_cast<qvr_gui::MultiSlider&>(*seq->bank.editor.lane_controls[(size_t)i]);
    }
    qvr_gui::SelectionComponent& trig_lane()
    {
        return dynamic_cast<qvr_gui::SelectionComponent&>(*seq->bank.editor.lane_controls[3]);
    }
    static juce::uint32 colour(juce::Button& b) { return b.findColour(juce::TextButton::buttonColourId).getARGB(); }

    Registry_Scope registry;
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped_dialogs{dialogs};
    Window_Rig rig{false, sequencer_switched_on()};
    qvr_gui::MainGUI_Base& w = rig.base_window();
    Window_Motion* motion = nullptr;
    Window_SynthSeq* seq = nullptr;
};
} // namespace

TEST(SequencerWindow, SwitchedOffTheWindowBuildsNoPages)
{
    Registry_Scope registry;
    Window_Rig rig;
    auto& w = rig.base_window();
    EXPECT_EQ(w.get_place_page("Motion"), nullptr);
    EXPECT_EQ(w.get_place_page("SynthSeq"), nullptr);
}

TEST(SequencerWindow, TheWindowShowsBothPagesInTheirPlaces)
{
    Sequencer_Window f;
    ASSERT_NE(f.motion, nullptr);
    ASSERT_NE(f.seq, nullptr);
    for (juce::Component* page : {(juce::Component*)f.motion, (juce::Component*)f.seq})
    {
        EXPECT_EQ(page->getBounds(), juce::Rectangle<int>(0, 0, 1100, 500));
        EXPECT_TRUE(page->isVisible());
        EXPECT_EQ(page->getParentComponent()->getParentComponent(), &f.w);
    }
    EXPECT_EQ(f.motion->bank.slots.size(), 4u);
    EXPECT_EQ(f.motion->bank.param_list.size(), 7u);
    EXPECT_EQ(f.motion->bank.param_list[0].name, "None");
    // Every other listed parameter is one of the synthesizer's, shown by its long name with its
    // range.
    const auto paths = f.motion->config.param_paths;
    for (int i = 1; i < paths.size(); ++i)
    {
        const auto* p = f.rig.app->get_parameters()->find(paths[i]);
        ASSERT_NE(p, nullptr) << paths[i];
        EXPECT_EQ(f.motion->bank.param_list[(size_t)i].name, p->long_display_name) << paths[i];
        EXPECT_EQ(f.motion->bank.param_list[(size_t)i].max, p->max) << paths[i];
    }
    EXPECT_EQ(f.seq->bank.track_buttons.items.size(), 4);
    EXPECT_EQ(f.seq->bank.editor.note_sliders.size(), 16u);
    EXPECT_EQ(f.seq->bank.data, &f.seq->working);
}

TEST(SequencerWindow, EditedPagesGoIntoTheCurrentPresetAndThePatchToTheInstrument)
{
    Sequencer_Window f;
    ASSERT_NE(f.motion, nullptr);
    ASSERT_NE(f.seq, nullptr);

    // Motion: slot 1 bound to the filter frequency, its four first steps drawn.
    auto& bank = f.motion->bank;
    tq_combos::click(*bank.slot_grid.get_cell(1));
    tq_combos::click(*tq_combos::cell_with_text(bank.chooser, bank.param_list[1].name));
    ASSERT_EQ(bank.slots[1].param, 1);
    const float h = (float)bank.lane.panel.height;
    for (int s = 0; s < 4; ++s)
        tq_seqgui::click_bar(bank.lane, s, h * (float)s / 4.0f);
    const auto drawn = bank.slots[1].values;
    EXPECT_EQ(f.colour(f.motion->send_button), qvr_gui::Motion::unsent_colour);

    // Step sequence: all sixteen steps of track 2 drawn: a velocity ramp, gates, every other
    // trigger, and one note stepped up.
    tq_combos::click(*f.seq->bank.track_buttons.get_cell(1));
    auto& vel = f.seq_lane(1);
    auto& gate = f.seq_lane(2);
    for (int s = 0; s < 16; ++s)
    {
        tq_seqgui::click_bar(vel, s, (float)vel.panel.height * (float)(16 - s) / 16.0f);
        tq_seqgui::click_bar(gate, s, (float)gate.panel.height * 0.5f);
        if (s % 2 == 0)
            tq_combos::click(*f.trig_lane().get_cell(s));
    }
    tq_buttons::click(*tq_seqgui::inc_dec_button(*f.seq->bank.editor.note_sliders[5], true));
    const auto edited_track = f.seq->working.tracks[1].steps;
    EXPECT_EQ(edited_track[5].note, 1) << "one up from the shown note 0";
    EXPECT_TRUE(edited_track[14].trig);
    EXPECT_FALSE(edited_track[15].trig);
    EXPECT_GT(edited_track[15].velocity, edited_track[0].velocity);

    // The instrument's edit buffer is changed behind the editor's back; "Send" puts the editor's
    // patch back and keeps both pages' data in the preset.
    f.rig.sim->set_edit_patch(tq_sim::Synth_Simulator::make_patch("Elsewhere", 3));
    ASSERT_GT(differing_values(f.rig), 0);
    f.rig.sim->clear_received();
    tq_buttons::click(f.seq->send_button);
    ASSERT_TRUE(f.rig.settle_until([&] { return f.rig.sim->count_received(0x00) > 0; }));
    EXPECT_EQ(differing_values(f.rig), 0);
    EXPECT_EQ(f.colour(f.seq->send_button), qvr_gui::SynthSeq::sent_colour);

    auto& preset = f.current();
    EXPECT_EQ(preset.get_synth_seq()->tracks[1].steps, edited_track);
    EXPECT_EQ(preset.get_motion()->slots[1].param, 1);
    EXPECT_EQ(preset.get_motion()->slots[1].values, drawn);

    // Another preset becomes current: the pages show its data, an empty sequence and motion.
    qvr_midi::Preset other(f.rig.app->get_midi_processor(), 0, "Other", "Patch");
    f.current().copy_from(other, false);
    if (auto* data = f.current().get_synth_seq())
        *data = qvr_midi::SynthSeqData();
    if (auto* data = f.current().get_motion())
        data->reset();
    f.w.preset_changed(1, -1, "Other", false, false);
    EXPECT_EQ(f.seq->working.tracks[1].steps[0].velocity, 0);
    EXPECT_EQ(f.motion->bank.slots[1].param, 0);
    EXPECT_EQ(f.colour(f.motion->send_button), qvr_gui::Motion::sent_colour);
}

TEST(SequencerWindow, PageFilesComeBackThroughTheWindowAndFailedLoadsChangeNothing)
{
    Sequencer_Window f;
    ASSERT_NE(f.seq, nullptr);
    const auto folder = f.rig.data_root.root().getChildFile("chosen");
    folder.createDirectory();
    for (int s = 0; s < 16; ++s)
        tq_seqgui::click_bar(f.seq_lane(1), s, (float)s);
    const auto saved = f.seq->working.tracks[0].steps;

    const auto file = folder.getChildFile("seq.xml");
    f.dialogs.queue_file(file);
    tq_buttons::click(f.seq->save_button);
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return file.existsAsFile(); }));
    EXPECT_EQ(f.current().get_synth_seq()->tracks[0].steps, saved);

    for (int s = 0; s < 16; ++s)
        tq_seqgui::click_bar(f.seq_lane(1), s, (float)f.seq_lane(1).panel.height);
    f.dialogs.queue_file(file);
    tq_buttons::click(f.seq->load_button);
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return f.seq->working.tracks[0].steps == saved; }));
    EXPECT_EQ(f.seq_lane(1).values[3], saved[3].velocity);

    const auto bad = folder.getChildFile("bad.xml");
    bad.replaceWithText("<Tonquill-Other-Seq><Seq bpm=\"99\"/></Tonquill-Other-Seq>");
    tq_seqgui::click_bar(f.seq_lane(1), 0, (float)f.seq_lane(1).panel.height);
    const auto before = f.seq->working.tracks[0].steps;
    f.dialogs.queue_file(bad);
    tq_buttons::click(f.seq->load_button);
    ASSERT_TRUE(tq_test::drain_messages());
    EXPECT_EQ(f.seq->working.tracks[0].steps, before);
    EXPECT_EQ(f.current().get_synth_seq()->tracks[0].steps, saved);
    EXPECT_NE(f.current().get_synth_seq()->bpm, 99.0f);
}

// A Fetch of the synthesizer's patch: once it is done, every page of the window that keeps data
// of the patch shows what the fetched edit buffer holds, its unsent edits gone.
TEST(SequencerWindow, AfterAFetchThePagesShowTheCurrentPresetAgain)
{
    Sequencer_Window f;
    ASSERT_NE(f.seq, nullptr);
    ASSERT_NE(f.motion, nullptr);
    auto& preset_seq = *f.current().get_synth_seq();
    preset_seq.tracks[0].steps[2].velocity = 99;
    preset_seq.bpm = 133.0f;
    auto& preset_motion = *f.current().get_motion();
    preset_motion.slots[2].param = 3;
    preset_motion.slots[2].values[5] = 77;
    tq_seqgui::click_bar(f.seq_lane(1), 2, 0.0f); // an unsent edit on each page
    ASSERT_EQ(f.seq->working.tracks[0].steps[2].velocity, 127);
    auto& bank = f.motion->bank;
    tq_combos::click(*bank.slot_grid.get_cell(1));
    tq_seqgui::click_bar(bank.lane, 0, 0.0f);
    ASSERT_EQ(f.colour(f.motion->send_button), qvr_gui::Motion::unsent_colour);

    f.rig.sim->set_edit_patch(tq_sim::Synth_Simulator::make_patch("Fetched", 21));
    f.rig.app->get_midi_processor()->fetch_current(false);
    ASSERT_TRUE(f.rig.settle_until([&] { return f.seq->working.tracks[0].steps[2].velocity == 99; }));
    EXPECT_EQ(f.current().get_name(), "Fetched");
    EXPECT_EQ(f.seq->working.bpm, 133.0f);
    EXPECT_EQ(f.seq->bank.bpm_slider.slider.getValue(), 133.0);
    EXPECT_EQ(f.seq_lane(1).values[2], 99);
    EXPECT_EQ(f.colour(f.seq->send_button), qvr_gui::SynthSeq::sent_colour);
    EXPECT_EQ(bank.slots[2].param, 3);
    EXPECT_EQ(bank.slots[2].values[5], 77);
    EXPECT_EQ(bank.slots[1].values, preset_motion.slots[1].values) << "the motion page's edit is gone";
    EXPECT_EQ(f.colour(f.motion->send_button), qvr_gui::Motion::sent_colour);
}
