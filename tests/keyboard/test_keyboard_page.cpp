// The keyboard page's components: pads pressed by mouse events, their velocity sliders, the
// velocity latch's timer and the end of held notes when the page leaves its window.
#include "KeyboardTestSupport.h"

#include "perform/Keyboard.h"
#include "TestSupport.h"
#include "core/Layout.h"

#include <gtest/gtest.h>

using qvr_gui::Keyboard;
using qvr_gui::KeyboardModel;
using qvr_gui::MySlider;

namespace
{
// Drives the real keyboard page with hand-made mouse events, list choices and button toggles, then
// checks the recorded output calls, the stored properties, and which components show and where.
// Events go straight to a component's handlers, so its place on a screen doesn't matter. An
// event's height on a pad decides the velocity, which is why this helper takes only y. The input
// travels from component to model to recorder, and model changes come back as visibility, texts
// and bounds. Starting values are sent later through the message queue, so the test for them lets
// the queue run first.
juce::MouseEvent event_on(juce::Component& c, float y)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> at{4.0f, y};
    return juce::MouseEvent(source, at, juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                            juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c, now, at,
                            now, 1, false);
}

// Takes both coordinates, for sliders whose value depends on where along their length they are
// pressed.
juce::MouseEvent event_at(juce::Component& c, juce::Point<float> at)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(source, at, juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                            juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c, now, at,
                            now, 1, false);
}

// A note-pad page with one channel in the "Iso" view, scale "Major", octave cell 5, so pad 56
// plays note 60. The recorder and the store are declared before the page because it receives
// pointers to them: members are built in this order and destroyed in reverse.
struct Page
{
    Page() : page(KeyboardModel::note_pads, &out, &state)
    {
        page.setBounds(0, 0, 800, 400); // pads 100 x 50
        page.model().restore_keyboard_state(tq_keys::one_channel());
        page.model().view_mode_changed(1);
        page.model().scale_changed(1);
        page.model().octave_chosen(5);
        // Drops the calls made by the set-up, so a test sees only its own.
        out.calls.clear();
    }
    // y counts from the pad's top edge, where the velocity is highest.
    void press(int pad, float y)
    {
        auto& p = page.get_pad(pad);
        p.mouseDown(event_on(p, y));
    }
    void release(int pad)
    {
        auto& p = page.get_pad(pad);
        p.mouseUp(event_on(p, 1.0f));
    }
    tq_keys::Recorder out;
    tq_keys::Memory_State state;
    Keyboard page;
};
} // namespace

TEST(KeyboardPage, PadsTakeTheirVelocityFromWhereTheyArePressed)
{
    Page p;
    EXPECT_EQ(p.page.get_pad(56).getButtonText(), "C\n3");
    EXPECT_TRUE(p.page.get_pad(56).isVisible());
    EXPECT_GT(p.page.get_pad(56).getWidth(), 40);
    EXPECT_EQ(p.page.get_pad(56).getHeight(), 50);
    p.page.model().vel_sens_clicked(true);
    p.out.take();
    // 25 px down a 50 px pad is position 50, which gives velocity 63.
    p.press(56, (float)p.page.get_pad(56).getHeight() / 2.0f); // the middle of the pad
    EXPECT_TRUE(p.page.get_pad(56).getToggleState());
    p.release(56);
    EXPECT_EQ(p.out.take(), (juce::StringArray{"on 1 60 63", "off 1 60"}));
}

TEST(KeyboardPage, PadSlidersSendTheArpeggiatorsVelocities)
{
    Page p;
    auto& m = p.page.model();
    m.set_arp_mode(true);
    m.vel_sens_clicked(true);
    m.set_hold(true);
    p.out.take();
    // The top edge is position 100 and so velocity 127, which the pad's slider then shows.
    p.press(56, 0.0f);
    // "Latch" is on, so the release changes nothing: the pad stays lit and its slider stays in
    // view.
    p.release(56);
    auto& slider = p.page.get_pad_slider(56);
    EXPECT_TRUE(slider.isVisible());
    EXPECT_EQ(slider.getName(), "PadSlider56");
    EXPECT_EQ((int)slider.getValue(), 127);
    const auto pad = p.page.get_pad(56).getBounds();
    // The slider lies over the right part of its pad: on a pad 100 wide it starts at 70 and is 30
    // wide.
    EXPECT_EQ(slider.getBounds(),
              juce::Rectangle<int>(pad.getX() + (int)(0.7 * pad.getWidth()), pad.getY(), (int)(0.3 * pad.getWidth()),
                                   pad.getHeight()));
    // Moving the slider sends velocities only; the empty first list leaves the arpeggiator's notes
    // as they are.
    slider.setValue(40, juce::sendNotificationSync);
    EXPECT_EQ(p.out.take(), (juce::StringArray{"arp 1 [60] [127]", "arp 1 [] [40]"}));
    // Without "Latch" the pad goes out, and a pad that is not lit has no slider.
    m.set_hold(false);
    EXPECT_FALSE(slider.isVisible());
}

TEST(KeyboardPage, LeavingTheWindowEndsHeldNotesOnce)
{
    Page p;
    juce::Component editor, window;
    // The page sits two levels down, so it has to notice that its parent was taken away, not only
    // that it was removed itself.
    editor.addChildComponent(window);
    window.addChildComponent(p.page);
    p.page.model().select_chord_slot(0);
    p.press(56, 10.0f);
    // A piano key held through the key state gets the chord too: 40, 44 and 47 beside the pad's
    // 60, 64 and 67. Both sources must be released.
    p.page.get_piano_state().noteOn(1, 40, 0.5f);
    p.out.take();
    editor.removeChildComponent(&window);
    auto calls = p.out.take();
    // Sorted because the order in which pads and piano keys are released is not part of the check.
    calls.sort(false);
    EXPECT_EQ(calls, (juce::StringArray{"off 1 40", "off 1 44", "off 1 47", "off 1 60", "off 1 64", "off 1 67"}));
    EXPECT_FALSE(p.page.get_pad(56).getToggleState());
    // A page shown again and taken away with nothing held sends nothing.
    editor.addChildComponent(window);
    editor.removeChildComponent(&window);
    EXPECT_TRUE(p.out.take().isEmpty());
    window.removeChildComponent(&p.page);
}

namespace
{
void press_cell(juce::Component& cell)
{
    // JUCE also keeps the pressed buttons in this static, which an event made by hand doesn't
    // update. It is set first, so a cell that asks there sees the button down.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::leftButtonModifier;
    cell.mouseDown(event_on(cell, 3.0f));
}
void release_cell(juce::Component& cell)
{
    // Cleared before the event, since a real button is already up when the release arrives; this
    // also leaves nothing pressed for later tests.
    juce::ModifierKeys::currentModifiers = {};
    cell.mouseUp(event_on(cell, 3.0f));
}
} // namespace

TEST(KeyboardPage, ChordGridChoosesSlotsTypesAndInversions)
{
    Page p;
    auto& m = p.page.model();
    m.set_chords(true);
    p.page.restore_keyboard_state(tq_keys::one_channel());
    auto& chords = p.page.get_chord_grid();
    ASSERT_TRUE(chords.isVisible());
    // Slots start with the chord type of their own number, so cell 7 shows type 7.
    ASSERT_EQ(chords.get_cell(7)->getText(), "Minor 6");

    // Without "Latch" a chord lasts while its cell is held.
    press_cell(*chords.get_cell(1));
    EXPECT_EQ(m.get_current_chord_slot(), 1);
    EXPECT_TRUE(p.page.get_chord_inversions().isVisible());
    release_cell(*chords.get_cell(1));
    // -1 means that no chord is chosen, which also hides the inversions.
    EXPECT_EQ(m.get_current_chord_slot(), -1);
    EXPECT_FALSE(p.page.get_chord_inversions().isVisible());

    // With "Latch" it stays; the inversion row offers "III" only for four notes.
    p.page.set_chord_latch(true);
    press_cell(*chords.get_cell(0));
    release_cell(*chords.get_cell(0));
    EXPECT_EQ(m.get_current_chord_slot(), 0);
    auto& inversions = p.page.get_chord_inversions();
    // A chord of three notes has two inversions, so the row ends at "II".
    EXPECT_EQ(inversions.items, (juce::StringArray{"None", "I", "II"}));
    // The inversions take the octave grid's place while a chord is chosen.
    EXPECT_EQ(inversions.getBounds(), p.page.get_octave_grid().getBounds());
    press_cell(*inversions.get_cell(1));
    release_cell(*inversions.get_cell(1));
    EXPECT_EQ(m.get_chord_slot(0).voiced, (std::vector<int>{12, 4, 7}));
    EXPECT_EQ((int)p.state.get_property("chord_0_inversion"), 1);

    // "Conf": the slot's chord types open over the pads; a type replaces the slot's chord.
    p.page.set_chord_conf(true);
    // Entering "Conf" gives up the latched chord, so slot 0 is no longer current.
    EXPECT_EQ(m.get_current_chord_slot(), -1);
    // The cell stays pressed until the end of the test: the types are open only while it is held,
    // and a type chosen meanwhile goes to slot 3.
    press_cell(*chords.get_cell(3));
    auto& types = p.page.get_chord_config();
    EXPECT_TRUE(types.isVisible());
    // The types cover the pads' full width, from the first column to the eighth.
    EXPECT_EQ(types.getX(), p.page.get_pad(0).getX());
    EXPECT_EQ(types.getRight(), p.page.get_pad(7).getRight());
    press_cell(*types.get_cell(17));
    release_cell(*types.get_cell(17));
    EXPECT_EQ(m.get_chord_slot(3).type, 17);
    EXPECT_EQ((int)p.state.get_property("chord_3_index"), 17);
    EXPECT_EQ(chords.get_cell(3)->getText(), "Dom 7");
    release_cell(*chords.get_cell(3));
    EXPECT_FALSE(types.isVisible());
}

TEST(KeyboardPage, OctaveGridFollowsTheViewAndItsCount)
{
    Page p;
    p.page.restore_keyboard_state(tq_keys::one_channel());
    auto& octaves = p.page.get_octave_grid();
    EXPECT_TRUE(octaves.isVisible());
    EXPECT_EQ(octaves.get_cell_count(), 9); // "Iso": 9 cells, 3 x 3
    // A cell's label is its index less 2, which fits 60 being labelled as C of octave 3.
    EXPECT_EQ(octaves.get_cell(0)->getText(), "-2");
    // The second argument is the selected cell. 7 is past the end of four cells, so the last one,
    // 3, is selected.
    p.page.set_octave_count(4, 7);
    EXPECT_EQ(octaves.get_cell_count(), 4);
    EXPECT_EQ(octaves.get_cell(3)->getText(), "1");
    EXPECT_EQ(octaves.selected, 3);
    p.page.set_octave_count(10, 2);
    // Ten octaves get a grid of 12 cells, so the cell count can exceed the octave count.
    EXPECT_EQ(octaves.get_cell_count(), 12);
    EXPECT_EQ(octaves.selected, 2);
    press_cell(*octaves.get_cell(4));
    release_cell(*octaves.get_cell(4));
    EXPECT_EQ(p.page.model().get_channel(0).octave, 4);
    EXPECT_EQ((int)p.state.get_property("keyboard_oct_0"), 4);
}

TEST(KeyboardPage, ListsAndSlidersReachTheModel)
{
    Page p;
    p.page.restore_keyboard_state(tq_keys::one_channel());
    // The lists already hold their starting choices after a restore, before anything is picked.
    EXPECT_EQ(p.page.get_list("ArpRate").getSelectedItemIndex(), 7);
    EXPECT_EQ(p.page.get_list("ArpRate").getNumItems(), 13);
    EXPECT_EQ(p.page.get_list("Scale").getNumItems(), 20);
    EXPECT_EQ(p.page.get_list("ArpShift").getNumItems(), 6); // "Major"
    auto& tempo = p.page.get_slider("Tempo");
    EXPECT_EQ((int)tempo.getValue(), 120);
    EXPECT_EQ((int)p.page.get_slider("Gate").getMinimum(), 10);
    EXPECT_EQ((int)p.page.get_slider("Bend").getMinimum(), -8192);

    // The synchronous notification runs the list's handler before the next line, so the store can
    // be checked right away.
    p.page.get_list("Root").setSelectedItemIndex(7, juce::sendNotificationSync);
    EXPECT_EQ((int)p.state.get_property("keyboard_root_0"), 7);
    p.page.get_list("Scale").setSelectedItemIndex(17, juce::sendNotificationSync);
    // The shift list is filled anew for a scale of five degrees: one entry fewer than degrees.
    EXPECT_EQ(p.page.get_list("ArpShift").getNumItems(), 4);
    p.page.get_list("ArpType").setSelectedItemIndex(2, juce::sendNotificationSync);
    p.page.get_list("ArpReset").setSelectedItemIndex(8, juce::sendNotificationSync);

    // A tempo from outside moves "Tempo" and sends nothing; the end of a drag sends it.
    p.out.take();
    // Called directly instead of being posted, so the message needs no running message loop.
    p.page.handleCommandMessage(140);
    EXPECT_EQ((int)tempo.getValue(), 140);
    EXPECT_TRUE(p.out.take().isEmpty());
    auto drag = [](MySlider& slider, juce::Point<float> at)
    {
        // The press moves the slider to the point and the release ends the drag. Both are needed,
        // as "Tempo" sends only at the end.
        slider.mouseDown(event_at(slider, at));
        slider.mouseUp(event_at(slider, at));
    };
    // A known size puts the press on the track. The resulting value depends on JUCE's slider
    // geometry, so the test reads it back instead of fixing a number.
    tempo.setBounds(0, 0, 220, 20);
    drag(tempo, {150.0f, 10.0f});
    const int dragged_tempo = (int)tempo.getValue();
    // Makes sure that the drag moved the slider at all.
    EXPECT_NE(dragged_tempo, 140);
    auto& bend = p.page.get_slider("Bend");
    bend.setBounds(0, 0, 20, 200);
    drag(bend, {10.0f, 20.0f});
    const int dragged_bend = (int)bend.getValue();
    EXPECT_EQ(dragged_bend, 0); // "Auto" brought it back
    auto& at = p.page.get_slider("AT");
    at.setBounds(0, 0, 20, 200);
    drag(at, {10.0f, 20.0f});
    // The after-touch slider falls back to 0 on release, just as "Bend" returns to its middle.
    EXPECT_EQ((int)at.getValue(), 0);
    const auto calls = p.out.take();
    ASSERT_GE(calls.size(), 5);
    EXPECT_EQ(calls[0], "tempo " + juce::String(dragged_tempo));
    // A value other than 8192 shows that the bend really went out before the release sent the
    // middle.
    EXPECT_TRUE(calls[1].startsWith("bend 1 ") && calls[1] != "bend 1 8192");
    EXPECT_EQ(calls[2], "bend 1 8192");
    EXPECT_TRUE(calls[3].startsWith("at 1 ") && calls[3] != "at 1 0");
    EXPECT_EQ(calls[4], "at 1 0");
}

TEST(KeyboardPage, LayoutOfTheNotePadsPage)
{
    Page p;
    p.page.model().set_chords(true);
    p.page.setBounds(0, 0, 1200, 300);
    auto& view = p.page.get_list("ViewMode");
    EXPECT_EQ(p.page.get_place("Hold").getX(), 0);
    EXPECT_EQ(p.page.get_place("Hold").getWidth(), 180);
    EXPECT_EQ(view.getX(), 0);
    EXPECT_LE(view.getHeight(), 30);
    auto& chords = p.page.get_chord_grid();
    EXPECT_TRUE(chords.isVisible());
    // The controls are 180 wide and a gap of 5 follows: 185.
    EXPECT_EQ(chords.getX(), 185);
    EXPECT_LE(chords.getWidth(), 70);
    EXPECT_EQ(p.page.get_pad(0).getX(), chords.getRight() + 5);
    EXPECT_EQ(p.page.get_pad(63).getRight(), 1175); // a 25-px strip at the right
    EXPECT_EQ(p.page.get_pad(63).getBottom(), 300);

    // A pad 100 wide at x = 0 would carry its slider at 70, 30 wide; a 3-px pad none.
    const auto pad = p.page.get_pad(8).getBounds();
    EXPECT_EQ(p.page.get_pad_slider(8).getX(), pad.getX() + (int)(0.7 * pad.getWidth()));

    // Chords off: no chord column.
    p.page.model().set_chords(false);
    EXPECT_FALSE(chords.isVisible());
    // The pads move left into the space of the chord column.
    EXPECT_EQ(p.page.get_pad(0).getX(), 185);

    // "Vel Sens" leaves 5 rows in "Iso", 4 in "Piano".
    p.page.model().vel_sens_clicked(true);
    // Five of eight rows leave out the top three, pads 0 to 23, so pad 24 begins the first visible
    // row. Four rows leave out 32 pads.
    EXPECT_FALSE(p.page.get_pad(23).isVisible());
    EXPECT_TRUE(p.page.get_pad(24).isVisible());
    EXPECT_EQ(p.page.get_pad(24).getY(), 0);
    p.page.model().view_mode_changed(2);
    EXPECT_FALSE(p.page.get_pad(31).isVisible());
    EXPECT_TRUE(p.page.get_pad(32).isVisible());
    // Pad 39 is the eighth of its row, so the column count hides it although its row is shown.
    EXPECT_FALSE(p.page.get_pad(39).isVisible()); // 7 columns in "Piano"
}

TEST(KeyboardPage, LayoutOnATabletLeftHandedAndWithChannels)
{
    {
        // This setting is shared by all pages. It is set before the page is built and put back
        // afterwards, so later tests get the usual layout.
        qvr_audio_app::Layout::tablet = true;
        Page p;
        p.page.setBounds(0, 0, 1200, 300);
        // The strip at the right is absent on a tablet, so the pads reach the edge.
        EXPECT_EQ(p.page.get_pad(63).getRight(), 1200);
        EXPECT_LE(p.page.get_list("ViewMode").getHeight(), 30);
        qvr_audio_app::Layout::tablet = false;
    }
    {
        Page p;
        // Stored before setBounds, whose layout has to take it into account.
        p.state.set_property("left_hand", true);
        p.page.setBounds(0, 0, 1200, 300);
        EXPECT_EQ(p.page.get_pad(56).getX(), 0);
        // The sides are swapped but the 25 px strip stays at the right, so the controls start at
        // 995.
        EXPECT_EQ(p.page.get_list("ViewMode").getX(), 1175 - 180);
    }
    {
        Page p;
        auto two = tq_keys::one_channel();
        two.channels = {1, 2};
        two.names = {"A", "B"};
        two.colour_indices = {0, 1};
        p.page.restore_keyboard_state(two);
        p.page.setBounds(0, 0, 1200, 300);
        auto& channels = p.page.get_channels_grid();
        EXPECT_TRUE(channels.isVisible());
        EXPECT_EQ(channels.getHeight(), 30);
        // The channel row, 30 high and followed by a gap of 5, pushes the pads down to 35.
        EXPECT_EQ(p.page.get_pad(0).getY(), 35);
        // Piano keys below the channels.
        p.page.model().view_mode_changed(0);
        EXPECT_TRUE(p.page.get_piano().isVisible());
        EXPECT_EQ(p.page.get_piano().getY(), 35);
        EXPECT_EQ(p.page.get_place("Hold").getWidth(), 180);
    }
}

TEST(KeyboardPage, DrumPadLayout)
{
    tq_keys::Recorder out;
    tq_keys::Memory_State state;
    Keyboard page(KeyboardModel::drum_pads, &out, &state);
    KeyboardModel::Drumpad_Options o;
    // Six notes make a grid of 3 x 2. Drum pads are numbered through without hidden columns, so
    // pad 3 already begins the second row.
    o.notes = {36, 37, 38, 39, 40, 41};
    page.model().restore_drumpad_state(o);
    page.setBounds(0, 0, 1000, 300);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(page.get_pad(i).isVisible()) << i;
    EXPECT_FALSE(page.get_pad(6).isVisible());
    EXPECT_EQ(page.get_pad(0).getY(), page.get_pad(2).getY());
    EXPECT_GT(page.get_pad(3).getY(), page.get_pad(0).getY());
    EXPECT_EQ(page.get_place("Fixed").getHeight(), 40);
    EXPECT_FALSE(page.get_chord_grid().isVisible());
}

TEST(KeyboardPage, StartingValuesArriveOnceAfterConstruction)
{
    tq_keys::Recorder out;
    tq_keys::Memory_State state;
    Keyboard drums(KeyboardModel::drum_pads, &out, &state);
    KeyboardModel::Drumpad_Options o;
    o.notes = {36, 38};
    drums.model().restore_drumpad_state(o);
    // The starting values are sent by a message after construction; this lets it arrive.
    tq_test::settle();
    // Drum pads send velocity and gate for pad 0, the current one.
    EXPECT_EQ(out.take(), (juce::StringArray{"rvel 0 100", "rgate 0 80"}));

    Page keys;
    tq_test::settle();
    // Page's constructor clears the recorder before the message has run, so the gate is still seen
    // here. The velocity is not sent for note pads but kept in the channel.
    EXPECT_EQ(keys.out.take(), (juce::StringArray{"gate 1 80"}));
    EXPECT_EQ(keys.page.model().get_channel(0).fixed_velocity, 100);
}

TEST(KeyboardPage, ArpeggiatorLayoutWithPianoKeys)
{
    Page p;
    // Set before arpeggiator mode and before the layout, so that both find the flag in place.
    p.state.set_flag("has_arp", true);
    p.page.model().view_mode_changed(0);
    p.page.model().set_arp_mode(true);
    p.page.setBounds(0, 0, 1200, 400);
    EXPECT_TRUE(p.page.get_list("ArpType").isVisible());
    EXPECT_TRUE(p.page.get_slider("Tempo").isVisible());
    EXPECT_EQ(p.page.get_slider("Vel").getSliderStyle(), juce::Slider::LinearHorizontal);
    // "Send Off" is hidden in arpeggiator mode but keeps its half of the bottom share.
    EXPECT_EQ(p.page.get_place("Send Off").getHeight(), p.page.get_place("Hold").getHeight());
    EXPECT_GT(p.page.get_place("Hold").getHeight(), 0);
    EXPECT_EQ(p.page.get_place("Skip Rhythm Notes").getHeight(), 20);
    EXPECT_TRUE(p.page.get_piano().isVisible());
    // Piano keys end 5 px before the edge, without the 25 px strip that the pads leave.
    EXPECT_EQ(p.page.get_piano().getRight(), 1195);
}

TEST(KeyboardPage, ButtonsAndTogglesDriveThePage)
{
    Page p;
    p.state.set_flag("has_arp", true);
    p.page.setBounds(0, 0, 1200, 400);
    auto* chords = p.page.get_button("Chords");
    ASSERT_NE(chords, nullptr);
    EXPECT_TRUE(chords->isVisible());
    chords->setToggleState(true, juce::sendNotificationSync);
    EXPECT_TRUE(p.page.get_chord_grid().isVisible());
    EXPECT_TRUE(p.page.get_button("Latch")->isVisible());
    EXPECT_EQ(p.page.get_button("Latch")->getBounds(), p.page.get_place("Latch"));
    EXPECT_EQ((int)p.state.get_property("keyboard_chords"), 1);

    // "Hold" reports press and release: released pads keep sounding until "Send Off".
    auto& hold = *p.page.get_button("Hold");
    // JUCE's Button declares its mouse handlers protected, while Component's are public, so the
    // call goes through the base class.
    auto& hold_component = static_cast<juce::Component&>(hold);
    hold_component.mouseDown(event_on(hold, 3.0f));
    p.press(56, 1.0f);
    p.release(56);
    hold_component.mouseUp(event_on(hold, 3.0f));
    // "Hold" was down when the pad was released, so no note-off was sent, and letting go of "Hold"
    // adds none. "Vel Sens" is off, so the velocity is the "Vel" value 100, whatever the press
    // height.
    EXPECT_EQ(p.out.take(), (juce::StringArray{"on 1 60 100"}));
    p.page.get_button("Send Off")->setToggleState(true, juce::sendNotificationSync);
    EXPECT_EQ(p.out.take(), (juce::StringArray{"off 1 60"}));

    // "Arp": chords off, "Hold" becomes the toggle "Latch", the arpeggiator controls show.
    p.page.get_button("Arp")->setToggleState(true, juce::sendNotificationSync);
    EXPECT_FALSE(chords->getToggleState());
    EXPECT_EQ(hold.getButtonText(), "Latch");
    // As "Hold" the button acts while pressed; as "Latch" it has to stay down by itself.
    EXPECT_TRUE(hold.getClickingTogglesState());
    EXPECT_TRUE(p.page.get_button("+12")->isVisible());
    EXPECT_FALSE(p.page.get_button("Send Off")->isVisible());
    EXPECT_TRUE(p.page.get_step(15).isVisible());
    auto& boundary = *p.page.get_button("Include Boundary Notes");
    // The boundary button belongs to particular arpeggio types: it shows for index 2 and goes for
    // index 0.
    p.page.get_list("ArpType").setSelectedItemIndex(2, juce::sendNotificationSync);
    EXPECT_TRUE(boundary.isVisible());
    p.page.get_list("ArpType").setSelectedItemIndex(0, juce::sendNotificationSync);
    EXPECT_FALSE(boundary.isVisible());
    p.out.take();
    p.page.get_step(2).setToggleState(false, juce::sendNotificationSync);
    // Step 2 is the third character of the sixteen.
    EXPECT_EQ(p.out.take(), (juce::StringArray{"rhythm 1 1101111111111111"}));
    p.page.get_button("Arp")->setToggleState(false, juce::sendNotificationSync);
    EXPECT_EQ(hold.getButtonText(), "Hold");
}

TEST(KeyboardPage, AfterTouchTakesThePlaceOfSendOff)
{
    Page p;
    auto options = tq_keys::one_channel();
    // The option only makes "After Touch" available. The button appears once "Vel Sens" is on and
    // a pad sounds.
    options.after_touch = true;
    p.page.restore_keyboard_state(options);
    p.page.get_button("Vel Sens")->setToggleState(true, juce::sendNotificationSync);
    p.page.setBounds(0, 0, 1200, 400);
    auto& send_off = *p.page.get_button("Send Off");
    auto& after_touch = *p.page.get_button("After Touch");
    EXPECT_TRUE(send_off.isVisible());
    EXPECT_FALSE(after_touch.isVisible());
    p.press(40, 10.0f);
    EXPECT_TRUE(after_touch.isVisible());
    EXPECT_FALSE(send_off.isVisible());
    EXPECT_EQ(after_touch.getBounds(), send_off.getBounds());
    // "After Touch" itself was not switched on, so the release ends the note and "Send Off" comes
    // back.
    p.release(40);
    EXPECT_TRUE(send_off.isVisible());

    Keyboard drums(KeyboardModel::drum_pads, &p.out, &p.state);
    KeyboardModel::Drumpad_Options o;
    o.notes = {36, 38};
    drums.restore_drumpad_state(o);
    // The lookup name stays "Fixed" on the drum page; only the text shown differs.
    EXPECT_EQ(drums.get_button("Fixed")->getButtonText(), "Fixed Vel");
}
