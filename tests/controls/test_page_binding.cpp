// Pages binding controls to parameters of the real table, and the common control path through
// the real MIDI engine to the simulated instrument.
#include "ControlsSupport.h"
#include "IntegrationSupport.h"

#include "controls/MySlider.h"
#include "midi/MIDIPort.h"
#include "params/Parameter.h"
#include "core/AppState.h"

using qvr_tq::Vire::Mode;
using tq_controls::Counting_Page;
using tq_test::Sim_Instance;


TEST(PageBinding, ASliderTakesTheRangeAndSendsTruncatedValuesWithoutItsOwnEcho)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    Counting_Page page(s.app, "Page");
    qvr_gui::MySlider slider("Resonance", false);
    page.addAndMakeVisible(slider);
    auto& p = s.param("/filter/res");
    ASSERT_TRUE(page.add_control_by_path(&slider, "/filter/res"));
    EXPECT_EQ(page.index_of_control(&slider), p.index);
    EXPECT_EQ(slider.getMinimum(), p.min);
    EXPECT_EQ(slider.getMaximum(), p.max);
    EXPECT_EQ(slider.getInterval(), 1.0);
    EXPECT_EQ(slider.parameter, &p);
    EXPECT_EQ(p.get_control(), &slider);

    s.sim->clear_received();
    slider.setRange(p.min, p.max, 0); // a free slider: the control path truncates
    slider.setValue(63.7, juce::sendNotificationSync);
    EXPECT_EQ(tq_test::received_hex(s), "B0 4F 3F");
    EXPECT_EQ(p.get_value(), 63);
    ASSERT_EQ(page.changes.size(), 1u);
    EXPECT_EQ(page.changes[0], std::make_pair(p.index, 63));

    // The synthesizer turns the knob: the slider follows at the next refresh and sends nothing.
    s.sim->turn_controller(1, 79, 90);
    ASSERT_TRUE(s.settle_until([&] { return p.get_value() == 90; }));
    s.table().refresh_controls(true);
    EXPECT_EQ((int)slider.getValue(), 90);
    EXPECT_EQ(tq_test::received_hex(s), "");

    // A report equal to the value the parameter pushed into the control is its own echo.
    p.expected_echo = 91;
    slider.setValue(91, juce::sendNotificationSync);
    EXPECT_EQ(tq_test::received_hex(s), "");
    EXPECT_EQ(p.expected_echo, 91);
    page.remove_control(&slider);
}

TEST(PageBinding, BindingRefusalsLeaveTheEntryInTheMap)
{
    Sim_Instance s(Mode::vire);
    Counting_Page page(s.app, "Page");
    juce::Slider a, b, c;
    auto& p = s.param("/filter/res");
    EXPECT_TRUE(page.add_control(&a, p.index));
    EXPECT_FALSE(page.add_control(&a, p.index)); // the same control again
    // A second control for a parameter that already has one: the engine refuses.
    EXPECT_FALSE(page.add_control(&b, p.index));
    EXPECT_EQ(page.index_of_control(&b), p.index);
    EXPECT_EQ(p.get_control(), &a);
    // An index beyond the table.
    const int beyond = (int)s.table().get_parameter_list().size() + 5;
    EXPECT_FALSE(page.add_control(&c, beyond));
    EXPECT_EQ(page.index_of_control(&c), beyond);
    EXPECT_FALSE(page.control_moved(beyond, 3, false));
    // Unknown paths bind nothing.
    juce::Slider d;
    EXPECT_FALSE(page.add_control_by_path(&d, "/no/such"));
    EXPECT_EQ(page.index_of_control(&d), -1);
}

TEST(PageBinding, ControlMovedSendsOnlyChangesAndAlwaysTellsThePage)
{
    Sim_Instance s(Mode::vire);
    Counting_Page page(s.app, "Page");
    auto& p = s.param("/filter/res");
    auto* state = s.app->get_app_state();

    // Not connected: nothing goes out, the model and the page still follow (the dirty display
    // must not miss edits made while the synthesizer is away).
    p.set_val(10, false, false);
    state->set_int_setting("select_control_all", 1);
    EXPECT_FALSE(page.control_moved(p.index, 20, false));
    EXPECT_EQ(p.get_value(), 20);
    EXPECT_EQ(page.changes.size(), 1u);
    EXPECT_EQ(page.updates, std::vector<int>{20});

    // The value it already has: no send, no page hook.
    EXPECT_FALSE(page.control_moved(p.index, 20, false));
    EXPECT_EQ(page.changes.size(), 1u);
    EXPECT_EQ(page.updates.size(), 1u);
    state->set_int_setting("select_control_all", 0);

    // A parameter of the current part (-2) takes the page's current part (0 while unset); the
    // port's channel table has no entry for -2.
    const int part = p.part;
    p.part = -2;
    EXPECT_EQ(page.get_channel(p), s.midi().get_port(0)->get_part_channel(0));
    EXPECT_NE(page.get_channel(p), -1);
    p.part = part;

    s.connect();
    s.sim->clear_received();
    // A parameter never received nor sent goes out even at its default value.
    p.value = qvr_midi::unset_value;
    EXPECT_TRUE(page.control_moved(p.index, p.default_value, false));
    EXPECT_EQ(tq_test::received_hex(s),
              "B0 4F " + juce::String::toHexString(p.default_value).paddedLeft('0', 2).toUpperCase());
}

TEST(PageBinding, DeletedControlsLeaveNoBindingBehindAndCanBeReplaced)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    auto& p = s.param("/filter/res");
    auto* port0 = s.midi().get_port(0);
    {
        Counting_Page page(s.app, "Page");
        auto slider = std::make_unique<qvr_gui::MySlider>("Res", false);
        ASSERT_TRUE(page.add_control(slider.get(), p.index));
        const int key = port0->get_control_key(slider.get());
        ASSERT_NE(key, -1);
        page.remove_control(slider.get());
        EXPECT_EQ(p.get_control(), nullptr);
        EXPECT_EQ(port0->get_control(key), nullptr);
        EXPECT_EQ(page.index_of_control(slider.get()), -1);
        ASSERT_TRUE(page.add_control(slider.get(), p.index));
    } // the page goes before its control: it unbinds what it bound
    EXPECT_EQ(p.get_control(), nullptr);
    Counting_Page again(s.app, "Page");
    qvr_gui::MySlider replacement("Res", false);
    EXPECT_TRUE(again.add_control(&replacement, p.index));
    s.sim->turn_controller(1, 79, 33);
    ASSERT_TRUE(s.settle_until([&] { return p.get_value() == 33; }));
    s.table().refresh_controls(true);
    EXPECT_EQ((int)replacement.getValue(), 33);
}

TEST(PageBinding, RowsLayoutAndBackground)
{
    Counting_Page page("Page");
    auto* third = page.add_row(2);
    EXPECT_EQ(page.rows.size(), 3u);
    EXPECT_EQ(third, page.rows[2].get());
    auto* fourth = page.add_row(-1);
    ASSERT_EQ(page.rows.size(), 4u);
    EXPECT_EQ(fourth, page.rows[3].get());
    EXPECT_EQ(page.add_row(-2), nullptr);

    juce::Component child;
    page.addAndMakeVisible(child);
    page.layout.items.add(juce::FlexItem(child).withFlex(1.0f));
    page.setSize(200, 100);
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(0, 4, 200, 92));
    page.clear_layout();
    EXPECT_TRUE(page.layout.items.isEmpty());
    EXPECT_TRUE(page.rows.empty());

    // Without a skin: a gradient dark at the left, lighter at the right, inside a 1-pixel inset.
    juce::Image image(juce::Image::ARGB, 200, 100, true);
    {
        juce::Graphics g(image);
        page.paint(g);
    }
    using tq_controls::near;
    EXPECT_TRUE(near(tq_controls::argb(image, 1, 50), 0xff101010u))
        << juce::String::toHexString((int)tq_controls::argb(image, 1, 50));
    EXPECT_TRUE(near(tq_controls::argb(image, 198, 50), 0xff282828u));
    EXPECT_EQ(tq_controls::argb(image, 0, 50), 0u);
    EXPECT_EQ(tq_controls::argb(image, 100, 0), 0u);
    EXPECT_EQ(tq_controls::argb(image, 199, 99), 0u);
}

TEST(PageBinding, LinksAreFoundThroughTheParentPage)
{
    Sim_Instance s(Mode::vire);
    Counting_Page outer(s.app, "Outer");
    Counting_Page inner("Inner");
    EXPECT_EQ(inner.get_app(), nullptr); // no parent yet: looked up again later
    outer.addAndMakeVisible(inner);
    EXPECT_EQ(inner.get_app(), s.app);
    EXPECT_EQ(inner.get_midi_processor(), s.app->get_midi_processor());

    qvr_gui::MySlider slider("S", false);
    inner.addAndMakeVisible(slider);
    EXPECT_EQ(slider.get_app(), s.app);
    qvr_gui::MySlider orphan("O", false);
    EXPECT_EQ(orphan.get_app(), nullptr);
    EXPECT_EQ(orphan.get_min(), 0);
}

TEST(PageBinding, AnEditedLabelWritesOnlyPrintableTextOfTheNameLength)
{
    Sim_Instance s(Mode::vire);
    Counting_Page page(s.app, "Page");
    qvr_midi::Parameter* name = nullptr;
    for (auto* p : s.table().get_parameter_list())
        if (p->type == 19 && p->text_length > 0)
        {
            name = p;
            break;
        }
    ASSERT_NE(name, nullptr);
    juce::Label label;
    page.add_control(&label, name->index);
    ASSERT_EQ(page.index_of_control(&label), name->index);
    const juce::String tail = juce::String::repeatedString("ABCDEFGHIJ", 20);
    label.setText(juce::String::fromUTF8("Bass\x01 L\xc3\xa9"
                                         "ad ") +
                      tail,
                  juce::dontSendNotification);
    page.label_text_changed(&label);
    ASSERT_LT(name->text_length, 200);
    EXPECT_EQ(name->get_text(), ("Bass Lad " + tail).substring(0, name->text_length));
    page.remove_control(&label);
}
