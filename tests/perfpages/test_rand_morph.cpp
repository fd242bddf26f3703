// The randomise and morph panels on a running instance: their settings reach the parameter
// table's randomise and morph, whose values reach the simulated instrument.
#include "IntegrationSupport.h"

#include "core/AppState.h"
#include "core/Layout.h"
#include "params/Parameter.h"
#include "perform/MorphControls.h"
#include "perform/RandControls.h"
#include "presets/Preset.h"
#include "presets/Presets.h"

#include <gtest/gtest.h>

#include <set>

using qvr_tq::Vire::Mode;
using tq_test::Sim_Instance;

namespace
{

// Snapshot of the table's current values, keyed by name. The map is a copy, so it stays as it was
// while the table changes, and two snapshots can be compared whole with ==. Null entries and those
// with index -1 are skipped; loops that look a name up in a snapshot must skip the same ones.
std::map<juce::String, int> values_of(Sim_Instance& s)
{
    std::map<juce::String, int> out;
    for (auto* p : s.table().get_parameter_list())
        if (p != nullptr && p->index != -1)
            out[p->get_name()] = p->get_value();
    return out;
}

/** Every integer record of the patch in `preset` set by `pick`. */
void fill(qvr_midi::Preset& preset, Sim_Instance& s, const std::function<int(const qvr_midi::Parameter&)>& pick)
{
    // `pick` sees the whole record and answers in the parameter's own units, so a test can fill
    // one preset with each minimum and another with each maximum. The values go into `preset`, not
    // into the table's current values.
    for (auto* p : s.table().get_parameter_list())
        if (p != nullptr && p->index != -1 && p->sysex_kind == 1 && p->type != 6 && p->type != 19)
            preset.set_value(p->get_name(), pick(*p), false);
}

/** A one-byte value of the patch image (the coded oscillator waves left out). */
bool is_plain_patch_value(const qvr_midi::Parameter& p)
{
    // The offset test matters to callers, which use sysex_offset as an index into the patch image.
    // min < max drops records with a single possible value, which could never count as changed.
    return p.index != -1 && p.sysex_kind == 1 && p.sysex_offset >= 0 && p.type == 1 && p.min < p.max &&
           !p.get_name().endsWith("/wave") && !p.get_name().endsWith("/wavemore");
}

qvr_audio_app::AppState& audio_state(Sim_Instance& s)
{
    return *dynamic_cast<qvr_audio_app::AppState*>(s.app->get_app_state());
}

bool is_oscillator(const qvr_midi::Parameter& p) { return p.get_name().startsWith("/osc"); }

// `s` is declared before the panels so that it is built first and destroyed last: both panels are
// handed its MIDI processor.
struct Panels : public ::testing::Test
{
    Panels()
    {
        s.connect();
        store = s.app->get_current_presets();
        rand.set_processor(nullptr, &s.midi());
        morph.set_processor(nullptr, &s.midi());
        rand.setBounds(0, 0, 700, 60);
        morph.setBounds(0, 0, 700, 60);
        morph.ui_post_create();
    }

    Sim_Instance s{Mode::vire};
    qvr_midi::Presets* store = nullptr;
    qvr_gui::RandControls rand;
    qvr_gui::MorphControls morph;
};

// Keeps the notifications in order of arrival, so one instance added to both panels shows how
// their calls follow each other.
struct Recording_Listener : qvr_gui::Preset_Pair_Panel::Listener
{
    void exclude_changed(bool on) override { calls.add(on ? "on" : "off"); }
    juce::StringArray calls;
};

} // namespace

TEST_F(Panels, AFreshRandomisePanelShowsAbsWithItsDefaults)
{
    EXPECT_EQ(rand.type_box.getText(), "Abs");
    EXPECT_EQ(rand.amount_slider.getValue(), 100.0);
    EXPECT_EQ(rand.affinity_slider.getValue(), 0.0);
    EXPECT_TRUE(rand.clip_toggle.getToggleState());
    EXPECT_TRUE(rand.dials_only_toggle.getToggleState());
    EXPECT_EQ(rand.direction_box.getText(), "Up/Down");
    EXPECT_EQ(rand.direction_box.getSelectedItemIndex(), 2);
    EXPECT_EQ(rand.source_box.getSelectedItemIndex(), -1);
    EXPECT_FALSE(rand.undo_button.isEnabled());
    EXPECT_EQ(rand.movement_slider.getMinimum(), 5.0);
    EXPECT_EQ(rand.movement_slider.getMaximum(), 50.0);

    // Each type shows only its own settings (the visibility table).
    struct Case
    {
        int type;
        bool amount, movement, affinity, noise, direction, clip, presets, source, max_preset;
    };
    // The columns follow the order of the fields above. Row 1, for example, expects movement,
    // noise, direction and clip to be visible and the other settings hidden.
    const Case cases[] = {{0, true, false, true, false, false, true, false, false, false},
                          {1, false, true, false, true, true, true, false, false, false},
                          {2, false, false, true, true, false, false, true, false, false},
                          {3, true, false, false, true, false, false, false, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        // The synchronous notification runs the panel's change handler before setSelectedItemIndex
        // returns, so the visibility can be read on the next line.
        rand.type_box.setSelectedItemIndex(c.type, juce::sendNotificationSync);
        EXPECT_EQ(rand.amount_slider.isVisible(), c.amount);
        EXPECT_EQ(rand.movement_slider.isVisible(), c.movement);
        EXPECT_EQ(rand.affinity_slider.isVisible(), c.affinity);
        EXPECT_EQ(rand.noise_slider.isVisible(), c.noise);
        EXPECT_EQ(rand.direction_box.isVisible(), c.direction);
        EXPECT_EQ(rand.clip_toggle.isVisible(), c.clip);
        EXPECT_EQ(rand.preset_1_box.isVisible(), c.presets);
        EXPECT_EQ(rand.preset_2_box.isVisible(), c.presets);
        EXPECT_EQ(rand.source_box.isVisible(), c.source);
        EXPECT_EQ(rand.max_preset_slider.isVisible(), c.max_preset);
    }
}

TEST_F(Panels, RandWithTheOscillatorSectionsExcludedChangesAndSendsNoOscillatorValue)
{
    auto& table = s.table();
    // "Exclude Rand" on, the oscillator sections' titles clicked (each click flips the section's
    // bit of the randomise mask), "Exclude Rand" off again.
    rand.exclude_button.setToggleState(true, juce::sendNotificationSync);
    EXPECT_TRUE(audio_state(s).exclude_rand_mode);
    // Many parameters share a section, and the set keeps each section once. The remainder by 100
    // gives the section's index: groups 3 and 103 would both name section 3. Negative groups
    // belong to no section.
    std::set<int> oscillator_sections;
    for (auto* p : table.get_parameter_list())
        if (p != nullptr && p->index != -1 && is_oscillator(*p) && p->group >= 0)
            oscillator_sections.insert(p->group % 100);
    ASSERT_FALSE(oscillator_sections.empty());
    // The flags are written straight into the table in place of clicks on the titles; false takes
    // the section out of randomising.
    for (int section : oscillator_sections)
        table.randomise_sections[(size_t)section] = false;
    table.save_section_exclusions(true);
    rand.exclude_button.setToggleState(false, juce::sendNotificationSync);
    EXPECT_FALSE(audio_state(s).exclude_rand_mode);

    // The instrument starts from the table's own patch image.
    s.sim->clear_received();
    table.send_patch_image(true);
    ASSERT_TRUE(s.settle_until([&] { return s.sim->count_received(0x00) > 0; }));
    // Both snapshots are taken after the instrument has received the image, so table and
    // instrument start from the same patch and a later difference comes from the randomisation.
    const auto before = values_of(s);
    const auto image_before = s.sim->edit_patch();
    // With "dials only" left on, its default, the randomisation would be limited; the last check
    // needs many moved values.
    rand.dials_only_toggle.setToggleState(false, juce::dontSendNotification);
    // Without this second clear the image sent above would already satisfy the wait below.
    s.sim->clear_received();
    rand.buttonClicked(&rand.rand_button);
    ASSERT_TRUE(s.settle_until([&] { return s.sim->count_received(0x00) > 0; }));
    EXPECT_TRUE(rand.undo_button.isEnabled());

    const auto image = s.sim->edit_patch();
    int changed = 0;
    for (auto* p : table.get_parameter_list())
    {
        if (p == nullptr || p->index == -1)
            continue;
        // at() throws on an unknown name, but `before` was made with the same null and index test
        // as this loop, so each name that gets here is in it.
        const bool moved = p->get_value() != before.at(p->get_name());
        if (is_oscillator(*p))
        {
            // An excluded parameter is checked on both sides: its value in the table must stay,
            // and its byte in the instrument's image must be the one from before.
            EXPECT_FALSE(moved) << p->get_name();
            if (is_plain_patch_value(*p))
            {
                EXPECT_EQ(image[(size_t)p->sysex_offset], image_before[(size_t)p->sysex_offset]) << p->get_name();
            }
        }
        else if (is_plain_patch_value(*p))
        {
            changed += moved ? 1 : 0;
            // This holds for unmoved parameters too: the instrument's byte must be the table's
            // value after conversion by get_midi_val().
            EXPECT_EQ((int)image[(size_t)p->sysex_offset], p->get_midi_val(p->get_value())) << p->get_name();
        }
    }
    // A random draw may hit the old value again, so the test asks for a good number of changes and
    // not for a change in each parameter.
    EXPECT_GT(changed, 30) << "the other sections were randomised";
}

TEST_F(Panels, TwoRandomisationsAndTwoUndosRestoreTheFirstValues)
{
    const auto before = values_of(s);
    int refreshed = 0;
    // Only the first hook is given, as a counter; the second stays empty. The four clicks below
    // must add up to two calls of it.
    rand.set_window_hooks({[&] { ++refreshed; }, {}});
    rand.buttonClicked(&rand.rand_button);
    rand.buttonClicked(&rand.rand_button);
    rand.buttonClicked(&rand.undo_button);
    // One of the two stored steps is left after the first undo, so the button stays enabled; the
    // second undo uses up the last one and disables it.
    EXPECT_TRUE(rand.undo_button.isEnabled());
    rand.buttonClicked(&rand.undo_button);
    EXPECT_FALSE(rand.undo_button.isEnabled());
    EXPECT_EQ(refreshed, 2);
    for (const auto& [path, value] : values_of(s))
        EXPECT_EQ(value, before.at(path)) << path;
}

TEST_F(Panels, PresetRandomisationWithoutChosenPresetsChangesNothing)
{
    // Index 2 is the type that shows the two preset boxes. Clearing both leaves it with no preset
    // to draw from.
    rand.type_box.setSelectedItemIndex(2, juce::sendNotificationSync);
    rand.preset_1_box.clear(juce::dontSendNotification);
    rand.preset_2_box.clear(juce::dontSendNotification);
    const auto before = values_of(s);
    rand.buttonClicked(&rand.rand_button);
    EXPECT_EQ(values_of(s), before);
    // A click that changed nothing must not leave an undo step behind either.
    EXPECT_FALSE(rand.undo_button.isEnabled());
}

TEST_F(Panels, ExcludeButtonsMarkTheControlsAndTellTheOwner)
{
    Recording_Listener owner;
    rand.add_listener(&owner);
    morph.add_listener(&owner);
    qvr_gui::MySlider control("cutoff", false);
    auto& cutoff = s.param("/filter/frequency");
    // The link is made in both directions: the parameter knows its control and the control its
    // parameter. The table reaches the control through the first, and the local control has to be
    // unlinked again at the end.
    cutoff.set_control(&control);
    control.set_parameter(&cutoff);

    rand.exclude_button.setToggleState(true, juce::sendNotificationSync);
    // Mode 1 marks a control for the randomise choice, mode 2, expected further down, for the
    // morph choice.
    EXPECT_EQ(control.mapping_mode, 1);
    // A click on the marked control excludes its parameter through the table.
    ASSERT_NE(control.mapping_target, nullptr);
    control.mapping_target->set_mappable(&control, 1, 0);
    EXPECT_FALSE(cutoff.randomise_included);
    rand.exclude_button.setToggleState(false, juce::sendNotificationSync);
    EXPECT_FALSE(cutoff.randomise_included) << "the choice outlives the mode";
    EXPECT_EQ(control.mapping_target, nullptr);

    morph.exclude_button.setToggleState(true, juce::sendNotificationSync);
    EXPECT_EQ(control.mapping_mode, 2);
    EXPECT_TRUE(audio_state(s).exclude_morph_mode);
    morph.exclude_button.setToggleState(false, juce::sendNotificationSync);
    // The first "on", "off" pair comes from the randomise panel, the second from the morph panel.
    EXPECT_EQ(owner.calls, juce::StringArray({"on", "off", "on", "off"}));
    // `control` and `owner` are locals and die before the fixture's table and panels, so the
    // pointers to them are taken back here.
    cutoff.set_control(nullptr);
    rand.remove_listener(&owner);
    morph.remove_listener(&owner);
}

TEST_F(Panels, MorphSliderSendsHalfwayValuesAndReachesTheSecondPresetAtTheEnd)
{
    // get() hands out references into the store, so filling `low` and `high` changes the very
    // presets the panel morphs between.
    auto& low = store->get(0, false, true, false);
    auto& high = store->get(1, false, true, false);
    fill(low, s, [](const qvr_midi::Parameter& p) { return p.min; });
    fill(high, s, [](const qvr_midi::Parameter& p) { return p.max; });
    // Setting the names also selects the first two entries, which makes store preset 0 the start
    // of the morph and preset 1 its end.
    morph.set_preset_names(store->get_names(0, false));
    ASSERT_EQ(morph.preset_1_box.getSelectedItemIndex(), 0);
    ASSERT_EQ(morph.preset_2_box.getSelectedItemIndex(), 1);
    morph.dials_only_toggle.setToggleState(false, juce::dontSendNotification);
    s.sim->clear_received();

    // Position 64: a + trunc(64 / 127 x (b - a)) in the parameter's own units.
    morph.morph_slider.setValue(64.0, juce::sendNotificationSync);
    s.deliver();
    auto image = s.sim->edit_patch();
    // With a = 0 and b = 127 the formula gives 64 / 127 x 127 = 64, the slider's own position.
    EXPECT_EQ(s.param("/osc0/drift").get_value(), 64);
    EXPECT_EQ(image[42], 64) << "/osc0/drift 0..127 on NRPN 0:10";
    // 64 / 127 x 255 is about 128.5 and is cut, not rounded, to 128.
    EXPECT_EQ(s.param("/mixer/osc2").get_value(), 128) << "trunc(64 / 127 x 255)";
    // A value up to 255 does not fit one 7-bit controller, so it is split: 128 / 2 = 64 goes here
    // and the remainder 0 into the next byte.
    EXPECT_EQ(image[111], 64) << "/mixer/osc2 128: CC 24 carries 64";
    EXPECT_EQ(image[112], 0) << "... and CC 56 its low bit";
    EXPECT_FALSE(s.sim->received_midi().empty());

    morph.morph_slider.setValue(127.0, juce::sendNotificationSync);
    s.deliver();
    // The image is a copy and has to be fetched again after the second delivery.
    image = s.sim->edit_patch();
    EXPECT_EQ(s.param("/osc0/drift").get_value(), 127);
    EXPECT_EQ(image[42], 127);
    EXPECT_EQ(s.param("/mixer/osc2").get_value(), 255);
    EXPECT_EQ(image[111], 127);
    // 255 = 2 x 127 + 1: the upper part is 127, and the low bit, now set, is carried as 64 and not
    // as 1.
    EXPECT_EQ(image[112], 64);
}

TEST_F(Panels, TheMorphPositionIsTheRemoteParameterMorph)
{
    ASSERT_NE(morph.morph_parameter, nullptr);
    EXPECT_EQ(morph.morph_parameter->get_control(), &morph.morph_slider);
    auto& low = store->get(0, false, true, false);
    auto& high = store->get(1, false, true, false);
    fill(low, s, [](const qvr_midi::Parameter& p) { return p.min; });
    fill(high, s, [](const qvr_midi::Parameter& p) { return p.max; });
    morph.set_preset_names(store->get_names(0, false));
    morph.dials_only_toggle.setToggleState(false, juce::dontSendNotification);

    // The host (or a learned controller) sets the parameter: the slider follows and the sound
    // morphs once.
    morph.morph_parameter->set_val(127, true, true);
    // Lets pending work finish before the slider and the morphed value are read.
    tq_test::settle();
    EXPECT_EQ(morph.morph_slider.getValue(), 127.0);
    // Position 127 is the end of the way, so the value is the maximum that `high` was filled with.
    EXPECT_EQ(s.param("/osc0/drift").get_value(), 127);
}

namespace
{
// Writes each call as one text, "name position force", so that a whole sequence can be compared
// with a list of strings.
struct Recording_Callback : qvr_gui::Morph_Callback
{
    bool morph(const juce::String& name, int position, int force) override
    {
        calls.add(name + " " + juce::String(position) + " " + juce::String(force));
        return true;
    }
    void set_exclude_mode(bool on) override { calls.add(on ? "exclude on" : "exclude off"); }
    juce::StringArray calls;
};
} // namespace

TEST_F(Panels, InCallbackModeTheChoosersAreSnapshotSlotsAndNothingIsSent)
{
    Recording_Callback view;
    Recording_Listener owner;
    morph.add_listener(&owner);
    morph.set_callback(&view, "Perform");
    morph.setBounds(0, 0, 55, 535);
    // The slots are numbered from 1 while the items count from 0: item 15 reads "16". No names are
    // set by the test; switching to callback mode fills the boxes.
    EXPECT_EQ(morph.preset_1_box.getNumItems(), 16);
    EXPECT_EQ(morph.preset_1_box.getItemText(0), "1");
    EXPECT_EQ(morph.preset_2_box.getItemText(15), "16");
    EXPECT_EQ(morph.preset_2_box.getText(), "2");
    EXPECT_FALSE(morph.noise_slider.isVisible());
    EXPECT_FALSE(morph.dials_only_toggle.isVisible());
    EXPECT_EQ(morph.preset_1_box.getBounds(), juce::Rectangle<int>(0, 0, 50, 20));
    // The button sits at the bottom of the 535-high panel: 513 + 22 = 535.
    EXPECT_EQ(morph.exclude_button.getBounds(), juce::Rectangle<int>(0, 513, 50, 22));

    s.sim->clear_received();
    morph.preset_2_box.setSelectedItemIndex(4, juce::sendNotificationSync);
    s.deliver();
    // In preset mode the same choice sends the preset, as ChoosingAPresetModeEntrySendsThatPreset
    // checks.
    EXPECT_EQ(s.sim->count_received(0x00), 0) << "a snapshot slot is not a preset of the store";

    morph.morph_slider.setValue(100.0, juce::sendNotificationSync);
    morph.exclude_button.setToggleState(true, juce::sendNotificationSync);
    // The slider's position arrives under the name given to set_callback(), with force 0.
    EXPECT_EQ(view.calls, juce::StringArray({"Perform 100 0", "exclude on"})) << view.calls.joinIntoString("|");
    EXPECT_TRUE(owner.calls.isEmpty()) << "the exclude button only drives the callback";
    morph.remove_listener(&owner);
}

TEST_F(Panels, ChoosingAPresetModeEntrySendsThatPreset)
{
    morph.set_preset_names(store->get_names(0, false));
    // Cleared after the names are set, so the wait below is met only by what arrives from here on.
    s.sim->clear_received();
    morph.preset_2_box.setSelectedItemIndex(3, juce::sendNotificationSync);
    ASSERT_TRUE(s.settle_until([&] { return s.sim->count_received(0x00) > 0; }));
}

TEST(PanelsGrid, FewerThanEightNamesStillGetARowOfCells)
{
    // No instance runs here: the panel takes names and fills its boxes without a processor.
    qvr_gui::MorphControls morph;
    morph.set_preset_names({"a", "b", "c"});
    EXPECT_EQ(morph.preset_1_box.getNumItems(), 3);
    EXPECT_EQ(morph.preset_2_box.getText(), "b");
    // The count is that of the names given, not of the cells in a full row.
    EXPECT_EQ(morph.entry_count, 3);
}

TEST(PanelsPhone, OnThePhoneTheTextsAreShortAndUndoHasNoPlace)
{
    // Set before the panels are built, since their texts are read without any further layout
    // change. The inner block destroys them before the layout is reset.
    qvr_audio_app::Layout::phone = true;
    {
        qvr_gui::RandControls rand;
        rand.setBounds(0, 0, 400, 120);
        EXPECT_EQ(rand.exclude_button.getButtonText(), "Excl");
        EXPECT_EQ(rand.dials_only_toggle.getButtonText(), "Dials");
        EXPECT_FALSE(rand.undo_button.isVisible());
        EXPECT_GT(rand.rand_button.getWidth(), 0);
        qvr_gui::MorphControls morph;
        EXPECT_EQ(morph.exclude_button.getButtonText(), "Excl");
    }
    // The flag is static, so without the reset later tests in the same process would still run in
    // the phone layout.
    qvr_audio_app::Layout::reset();
}
