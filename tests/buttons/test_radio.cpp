// Radio rows: building, layout, colours, mapping, and the binding both ways with the simulated
// instrument.
#include "ButtonsSupport.h"
#include "IntegrationSupport.h"

#include "pages/Radio.h"
#include "params/Parameters.h"

#include <gtest/gtest.h>

using qvr_gui::MyTextButton;
using qvr_gui::Radio;
using tq_buttons::click;

namespace
{
// Drives a radio row directly and through a simulated instrument. Buttons are added in index
// order, and that index is the value shared by the selection, the hidden slider and a bound
// parameter. Layout comes from rows of weights, so a row without weights places nothing. In the
// bound case a click travels from button to slider, parameter and MIDI output, while a controller
// turned on the instrument comes back through the parameter table and must not be echoed. Rows
// that were bound are unregistered before they go out of scope.
void add_buttons(Radio& radio, const juce::StringArray& names)
{
    for (const auto& n : names)
        radio.add_button(new MyTextButton(n));
}

/** A menu parameter of the instrument sent as one plain controller. */
qvr_midi::Parameter& controller_menu(tq_test::Sim_Instance& s)
{
    // The maximum of 3 means four values, 0 to 3, which matches the four equal weights used by the
    // bound row. Parameters with an NRPN number are passed over, so a change goes out as a single
    // control change message.
    for (auto* p : s.table().get_parameter_list())
        if (p->control_kind == 7 && p->cc != -1 && p->nrpn_msb == -1 && p->max == 3)
            return *p;
    // The function returns a reference and has no null to give back; the exception makes the
    // calling test fail at once.
    throw std::runtime_error("no menu parameter on one controller");
}

} // namespace

TEST(Radio, ButtonsLightTheFirstWidenTheHiddenRangeAndTakeContrastingColours)
{
    Radio radio("Range");
    EXPECT_EQ(radio.hidden_slider.getName(), "Radio_Hidden");
    EXPECT_FALSE(radio.hidden_slider.isVisible());
    EXPECT_EQ(radio.radio_toggle->getName(), "RadioToggle");
    add_buttons(radio, {"Lo", "Mid", "Hi"});
    EXPECT_EQ(radio.get_selected(), 0);
    // The range ends at the number of buttons, 3, although the button indices only run from 0 to
    // 2.
    EXPECT_EQ(radio.hidden_slider.getMaximum(), 3.0);
    EXPECT_EQ(radio.hidden_slider.getInterval(), 1.0);
    EXPECT_EQ(radio.buttons[1]->getRadioGroupId(), 1);
    EXPECT_TRUE(radio.buttons[1]->getClickingTogglesState());

    // Each pair is a face colour and the text colour expected on it: white on red, black on the
    // brighter green.
    const std::pair<juce::uint32, juce::uint32> cases[] = {{0xffff0000u, 0xffffffffu},
                                                           {0xff00ff00u, 0xff000000u}};
    for (const auto& [colour, text] : cases)
    {
        radio.set_button_colour(juce::Colour(colour));
        EXPECT_EQ(radio.buttons[2]->findColour(juce::TextButton::buttonOnColourId).getARGB(), colour);
        EXPECT_EQ(radio.buttons[2]->findColour(juce::TextButton::textColourOnId).getARGB(), text);
    }

    // Out-of-range indices light nothing new.
    radio.set_value(7, false);
    radio.set_selected(-1, 0, true);
    // 3 is a legal slider value here but has no button. The synchronous notification runs the
    // listeners before the next line, so the selection is checked after they have reacted.
    radio.hidden_slider.setValue(3, juce::sendNotificationSync);
    EXPECT_EQ(radio.get_selected(), 0);
    radio.set_value(2, false);
    EXPECT_EQ(radio.get_selected(), 2);

    radio.set_label(16);
    EXPECT_TRUE(radio.show_label);
    EXPECT_EQ(radio.caption_size, 14);
    EXPECT_EQ(radio.label.getText(), "Range");
}

TEST(Radio, WeightedRowsAndTheOnePerLineColumn)
{
    Radio radio("Rows");
    add_buttons(radio, {"A", "B", "C"});
    radio.setBounds(0, 0, 301, 40);
    EXPECT_TRUE(radio.buttons[0]->getBounds().isEmpty()); // no rows: nothing is laid out

    radio.set_values(0, {{1.0f, 2.0f}, {1.0f}}, {});
    // The bounds are the same as before, so JUCE would send no resize; the explicit call lays the
    // buttons out with the new rows.
    radio.resized();
    const auto a = radio.buttons[0]->getBounds(), b = radio.buttons[1]->getBounds(),
               c = radio.buttons[2]->getBounds();
    EXPECT_EQ(a.getY(), b.getY());
    // The margin leaves 300 of 301 pixels, shared 1 to 2 as about 100 and 200. The tolerance
    // allows for whole-pixel rounding.
    EXPECT_NEAR(b.getWidth(), 2 * a.getWidth(), 2);
    EXPECT_EQ(a.getHeight(), 20);
    EXPECT_EQ(c.getY(), 20);
    EXPECT_EQ(c.getWidth(), 300); // one button, right margin 1

    // Column with a single row: one line per button, whatever its weights say.
    radio.set_values(2, {{1.0f}}, {});
    // Three lines share 93 pixels, 31 each, which puts the tops at 0, 31 and 62. The width is 100
    // less the right margin of 1.
    radio.setBounds(0, 0, 100, 93);
    EXPECT_EQ(radio.buttons[0]->getY(), 0);
    EXPECT_EQ(radio.buttons[1]->getY(), 31);
    EXPECT_EQ(radio.buttons[2]->getY(), 62);
    EXPECT_EQ(radio.buttons[2]->getWidth(), 99);

    // More than eight rows are laid out too.
    Radio many("Many");
    std::vector<std::vector<float>> rows;
    for (int i = 0; i < 10; ++i)
    {
        many.add_button(new MyTextButton(juce::String(i)));
        rows.push_back({1.0f});
    }
    many.set_values(0, rows, {});
    // Ten rows in 100 pixels are 10 high each, so the last one starts at 90.
    many.setBounds(0, 0, 50, 100);
    EXPECT_EQ(many.buttons[9]->getY(), 90);

    // A font size fixes the height; the caption takes 14 pixels on top.
    for (auto& button : radio.buttons)
        button->font_size = 12;
    // Goes back from the column to one row of three; otherwise the buttons would still be stacked.
    radio.set_values(0, {{1.0f, 1.0f, 1.0f}}, {});
    radio.set_label();
    // Below the caption 40 pixels remain for the single row. A button height of 14 instead of 40
    // shows that the font size decides.
    radio.setBounds(0, 0, 90, 54);
    EXPECT_EQ(radio.label.getBounds(), juce::Rectangle<int>(0, 0, 90, 14));
    EXPECT_EQ(radio.buttons[0]->getHeight(), 14);
    EXPECT_EQ(radio.buttons[0]->getY(), 14);
}

TEST(Radio, MappingDisablesTheButtonsAndFillsTheRow)
{
    Radio radio("Map");
    add_buttons(radio, {"A", "B"});
    radio.set_values(0, {{1.0f, 1.0f}}, {});
    radio.setBounds(0, 0, 100, 30);
    tq_buttons::Recording_Target target;
    radio.set_mapping(&target, 1, false);
    EXPECT_FALSE(radio.buttons[0]->isEnabled());
    EXPECT_EQ(radio.buttons[1]->mapping_target, &target);
    EXPECT_TRUE(radio.radio_toggle->isVisible());
    // The image starts out transparent and paint() is called without the children, so the pixel
    // read below holds only what the row itself draws. The comparison is approximate because
    // translucent colours are stored premultiplied and lose a little precision.
    juce::Image image(juce::Image::ARGB, 100, 30, true);
    {
        juce::Graphics g(image);
        radio.paint(g);
    }
    EXPECT_TRUE(tq_controls::near(tq_controls::argb(image, 50, 15), 0xb0404040u));

    // A press on the row itself selects it in the mapping.
    radio.mouseDown(tq_controls::mouse_event(radio, {50, 15}, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE(radio.map_state);
    EXPECT_EQ(target.calls.joinIntoString(";"), "Map,1,1,0");

    // The target is declared after the row and is destroyed first, so the mapping is ended while
    // both still exist.
    radio.set_mapping(nullptr, 0, false);
    EXPECT_TRUE(radio.buttons[0]->isEnabled());
    EXPECT_FALSE(radio.radio_toggle->isVisible());
}

TEST(Radio, BoundRowSendsClicksAndFollowsTheInstrument)
{
    tq_test::Sim_Instance s(qvr_tq::Vire::Mode::vire);
    s.connect();
    tq_controls::Counting_Page page(s.app, "Page");
    auto& p = controller_menu(s);
    auto* radio = new Radio("Osc Range");
    std::unique_ptr<Radio> owned(radio);
    radio->set_values(0, {{1.0f, 1.0f, 1.0f, 1.0f}}, {});
    // The parameter's own value names are used where it has them; the fallback supplies one button
    // for each of the four values.
    add_buttons(*radio, p.extras().value_names.isEmpty() ? juce::StringArray{"1", "2", "3", "4"} : p.extras().value_names);
    page.addAndMakeVisible(*radio);
    radio->setBounds(0, 0, 200, 24);

    EXPECT_FALSE(radio->bind_parameter("/no/such/path", true, -1));
    // Binding succeeds after the failed attempt above, so an unknown path must not spoil the row.
    // The rest of the test depends on this binding, hence the assertion that stops it.
    ASSERT_TRUE(radio->bind_parameter(p.path, true, -1));
    EXPECT_EQ(radio->param_index, p.index);
    EXPECT_EQ(p.get_control(), radio);

    // A click on the third button sends the parameter's controller.
    s.sim->clear_received();
    click(*radio->buttons[2]);
    const auto sent = tq_test::received_hex(s);
    // B0 is a control change on channel 1, followed by the controller number as two upper-case hex
    // digits: controller 74 would give "B0 4A". The value byte is not compared.
    EXPECT_TRUE(sent.startsWith("B0 " + juce::String::toHexString(p.cc).toUpperCase().paddedLeft('0', 2)))
        << sent;
    EXPECT_EQ(p.get_value(), 2);
    EXPECT_EQ(radio->get_selected(), 2);
    EXPECT_EQ((int)radio->hidden_slider.getValue(), 2);
    ASSERT_FALSE(page.changes.empty());
    EXPECT_EQ(page.changes.back(), std::make_pair(p.index, 2));

    // Clicking the lit button keeps it lit (and reports the same value, which sends nothing new).
    click(*radio->buttons[2]);
    EXPECT_EQ(radio->get_selected(), 2);

    // The instrument turns the controller: the row follows, and nothing goes back.
    const int wire = (p.midi_min != -1 ? p.midi_min : 0) + 1;
    s.sim->turn_controller(1, p.cc, wire);
    // The controller message arrives asynchronously, so the parameter is awaited first; only then
    // can the refresh pass the new value to the row.
    ASSERT_TRUE(s.settle_until([&] { return p.get_value() == 1; }));
    s.table().refresh_controls(true);
    EXPECT_EQ(radio->get_selected(), 1);
    // Nothing was cleared since the first click was read, so this also covers the second click on
    // the lit button.
    EXPECT_EQ(tq_test::received_hex(s), "");

    // The row is taken off the page and out of its binding while both still exist. The unique_ptr,
    // declared later than the page and the instrument, then deletes it first.
    page.remove_control(radio);
    radio->remove_control(radio);
}

TEST(Radio, ARightPressOpensTheMappingMenuOnlyWithTheFlag)
{
    tq_test::Sim_Instance s(qvr_tq::Vire::Mode::vire);
    tq_controls::Counting_Page page(s.app, "Page");
    Radio radio("Range");
    add_buttons(radio, {"A", "B"});
    page.addAndMakeVisible(radio);
    radio.bind_parameter(controller_menu(s).path, true, -1);
    tq_controls::Recording_Listener services;
    radio.listener = &services;
    tq_controls::Menu_Capture menus(0);
    const auto right = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
    // The same press is made with the flag off and then on, so the flag alone accounts for the
    // menu.
    tq_buttons::set_flag(*s.app->get_app_state(), "has_control_rhm", false);
    radio.mouseDown(tq_controls::mouse_event(radio, {1, 1}, right));
    EXPECT_TRUE(menus.menus.empty());
    tq_buttons::set_flag(*s.app->get_app_state(), "has_control_rhm", true);
    radio.mouseDown(tq_controls::mouse_event(radio, {1, 1}, right));
    EXPECT_EQ(menus.menus.size(), 1u);
    radio.remove_control(&radio);
}
