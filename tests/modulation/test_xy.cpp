// The XY pads and their panel on the instrument's parameter table, with the main window and the
// simulated instrument: assignments, drags that drive the parameters through their controls, the
// dot following values from the instrument, the right-hand menu, mapping by touch, copy and
// paste, and the global set in the window state.
#include "MenuCapture.h"
#include "ControlsSupport.h"
#include "DisplayFrame.h"
#include "SectionSupport.h"
#include "TestSupport.h"

#include "controls/UIControl.h"
#include "core/ProcessWide.h"
#include "midi/MIDIProcessor.h"
#include "midi/osc/OSCLink.h"
#include "modulation/ModulationPages.h"
#include "modulation/XYPanel.h"
#include "params/Parameter.h"
#include "pages/UIComponent_Section.h"
#include "params/Parameters.h"
#include "window/PageRegistry.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <juce_osc/juce_osc.h>

using qvr_gui::XYPad;
using qvr_gui::XYPanel;

namespace
{

/** A section over the amplifier envelope's attack (controller 86) and sustain (controller 88)
    with their own controls, and an XY panel whose pads are 148 pixels square (E = 141). */
struct XY_Rig
{
    explicit XY_Rig(tq_sections::Window_Instance& w_in) : w(w_in)
    {
        for (const char* path : {"/env1/attack", "/env1/sustain", "/env1/decay"})
        {
            auto& p = w.s->param(path);
            routed.push_back(p.host_routed);
            // Without a host nothing echoes host-routed values: these go straight to the instrument.
            p.host_routed = false;
            list.push_back(&p);
        }
        section = std::make_unique<qvr_gui::UIComponent_Section>(w.s->app, "/env1", "Env1", list[0]->group,
                                                                 qvr_gui::UIComponent_Section::Options{});
        section->setBounds(0, 0, 600, 300);
        section->create_controls(list, false, false);
        auto& t = w.s->table();
        t.build_name_list();
        panel = std::make_unique<XYPanel>();
        panel->set_names(t.picker_names);
        panel->set_processor(&w.window(), w.s->app->get_midi_processor());
        // Four units of 148 × 148 beside the margins (2 + 2 + 2 + 2).
        panel->setBounds(0, 0, 600, 148);
    }
    ~XY_Rig()
    {
        juce::ModifierKeys::currentModifiers = {};
        panel.reset();
        section.reset();
        for (size_t i = 0; i < list.size(); ++i)
            list[i]->host_routed = routed[i];
    }
    qvr_midi::Parameter& attack() { return *list[0]; }
    qvr_midi::Parameter& sustain() { return *list[1]; }
    qvr_midi::Parameter& decay() { return *list[2]; }
    XYPad& pad(int k = 0) { return panel->get_unit(k).get_pad(); }
    /** Assigns attack to X and sustain to Y of pad 0 in the patch set. */
    void assign_both()
    {
        ASSERT_TRUE(panel->assign(false, 0, 0, attack().long_display_name));
        ASSERT_TRUE(panel->assign(false, 0, 1, sustain().long_display_name));
    }
    /** The controller messages the instrument received, as "cc=value". */
    juce::StringArray ccs()
    {
        juce::StringArray out;
        for (const auto& line : w.received())
        {
            juce::StringArray bytes;
            bytes.addTokens(line, " ", "");
            if (bytes.size() == 3 && bytes[0] == "B0")
                out.add(juce::String(bytes[1].getHexValue32()) + "=" + juce::String(bytes[2].getHexValue32()));
        }
        return out;
    }

    tq_sections::Window_Instance& w;
    std::vector<qvr_midi::Parameter*> list;
    std::vector<bool> routed;
    std::unique_ptr<qvr_gui::UIComponent_Section> section;
    std::unique_ptr<XYPanel> panel;
};

/** The remote-control application on 127.0.0.1: collects the XY messages it receives as texts. */
class XY_Remote : private juce::OSCReceiver::Listener<juce::OSCReceiver::MessageLoopCallback>
{
public:
    XY_Remote()
    {
        socket.bindToPort(0, "127.0.0.1");
        receiver.connectToSocket(socket);
        receiver.addListener(this);
    }
    ~XY_Remote() override
    {
        receiver.removeListener(this);
        receiver.disconnect();
    }
    int port() const { return socket.getBoundPort(); }
    juce::StringArray xy;

private:
    void oscMessageReceived(const juce::OSCMessage& m) override
    {
        if (!m.getAddressPattern().toString().endsWith("/xy"))
            return;
        juce::String text = m.getAddressPattern().toString();
        for (const auto& a : m)
            text << " " << (a.isInt32()     ? juce::String(a.getInt32())
                            : a.isString()  ? a.getString()
                            : a.isFloat32() ? juce::String(a.getFloat32(), 3)
                                            : juce::String("?"));
        xy.add(text);
    }
    void oscBundleReceived(const juce::OSCBundle&) override {}

    juce::DatagramSocket socket{false};
    juce::OSCReceiver receiver;
};

/** Moves the host-side XY parameter of a pad axis as a host would. */
void pad_host_value(tq_sections::Window_Instance& w, int axis, float normalised)
{
    const juce::String tail(axis == 0 ? "xy1/x" : "xy1/y");
    auto* p = w.s->table().find("perf/" + tail);
    if (p == nullptr)
        p = w.s->table().find("/" + tail);
    ASSERT_NE(p, nullptr);
    p->set_val((double)normalised, false, true);
}

/** What the processor tells its listeners about host parameters: the host's view. */
struct Host_Told : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        values.push_back({index, value});
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    /** How often the host was told about the host parameter at `index`. */
    int count(int index) const
    {
        return (int)std::count_if(values.begin(), values.end(),
                                  [index](const auto& v) { return v.first == index; });
    }
    std::vector<std::pair<int, float>> values;
};

/** The host automates a host parameter as the plug-in wrappers hand it over: the value is set,
    then the processor's listeners hear it. */
void host_automates(qvr_midi::Parameter& p, float normalised)
{
    ASSERT_NE(p.host_parameter, nullptr) << p.get_name();
    p.host_parameter->setValue(normalised);
    p.host_parameter->sendValueChangedMessageToListeners(normalised);
}

/** The pad as it draws itself. */
juce::Image drawn(juce::Component& c)
{
    return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
}

void drag(XYPad& pad, std::initializer_list<juce::Point<float>> points)
{
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    const auto first = *points.begin();
    pad.mouseDown(tq_controls::mouse_event(pad, first, left, first));
    for (auto p : points)
        pad.mouseDrag(tq_controls::mouse_event(pad, p, left, first, true));
    pad.mouseUp(tq_controls::mouse_event(pad, *(points.end() - 1), {}, first, true));
}

} // namespace

TEST(XYPad, ValuesFromPositionsAndPositionsFromValues)
{
    juce::ScopedJuceInitialiser_GUI gui;
    tq_sections::Window_Instance w;
    XY_Rig rig(w);
    rig.assign_both();
    auto& pad = rig.pad();
    ASSERT_EQ(pad.get_extent(), 141);
    EXPECT_EQ(pad.get_label(0), rig.attack().long_display_name);

    struct Case
    {
        int min, max;
        bool invert;
        int x, value;
    };
    // round(127 × 70/141) = 63; inverted round(127 × 71/141) = 64; range 20..80: left edge
    // round(25.4) = 25, right edge round(101.6) = 102.
    const Case cases[] = {{0, 100, false, 70, 63}, {0, 100, true, 70, 64}, {20, 80, false, 0, 25},
                          {20, 80, false, 141, 102}};
    for (const auto& c : cases)
    {
        rig.panel->set_range_x(0, c.min, c.max);
        pad.set_range_x(c.min, c.max);
        pad.set_invert_x(c.invert);
        // Start away from the target so that the move is a change.
        pad.move_to(c.x == 70 ? 10 : 70, pad.get_position().y);
        rig.ccs();
        pad.move_to(c.x, pad.get_position().y);
        EXPECT_EQ(rig.attack().get_value(), c.value) << c.min << " " << c.max << " " << c.invert << " " << c.x;
        EXPECT_EQ(rig.ccs().joinIntoString(" "), "86=" + juce::String(c.value));
        EXPECT_EQ(pad.get_position().x, c.x) << "the dot stays where it was put";
    }

    // A value from the instrument below the range's lower end puts the dot at the left edge.
    w.s->sim->turn_controller(1, 86, 10);
    ASSERT_TRUE(w.s->settle_until([&] { return rig.attack().get_value() == 10; }));
    w.s->settle_until([&] { return pad.get_position().x == 0; }, 1000);
    EXPECT_EQ(pad.get_position().x, 0);
    // Inside the range the dot follows: (64 - 25) / (101 - 25) of E.
    w.s->sim->turn_controller(1, 86, 64);
    ASSERT_TRUE(w.s->settle_until([&] { return rig.attack().get_value() == 64; }));
    tq_test::settle();
    EXPECT_EQ(pad.get_position().x, (int)(141 * (64.0 - 25.0) / (101.0 - 25.0)));

    // Inverting twice puts the dot back where it was.
    const auto before = pad.get_position();
    pad.set_invert_y(true);
    EXPECT_EQ(pad.get_position().y, 141 - before.y);
    pad.set_invert_y(false);
    EXPECT_EQ(pad.get_position(), before);
}

TEST(XYPad, ADragSendsBothParametersAndModifiersLockAnAxis)
{
    juce::ScopedJuceInitialiser_GUI gui;
    tq_sections::Window_Instance w;
    XY_Rig rig(w);
    auto& pad = rig.pad();
    // One axis assigned: a drag does nothing.
    ASSERT_TRUE(rig.panel->assign(false, 0, 0, rig.attack().long_display_name));
    rig.ccs();
    drag(pad, {{20, 20}, {100, 30}});
    EXPECT_TRUE(rig.ccs().isEmpty());

    ASSERT_TRUE(rig.panel->assign(false, 0, 1, rig.sustain().long_display_name));
    rig.ccs();
    // Top right: attack round(127 × 141/141) = 127, sustain (top) 127; then the middle.
    drag(pad, {{141, 0}, {70, 70}});
    const auto sent = rig.ccs().joinIntoString(" ");
    EXPECT_EQ(sent, "86=127 88=127 86=63 88=64");
    EXPECT_EQ(rig.attack().get_value(), 63);
    EXPECT_EQ(rig.sustain().get_value(), 64);

    // Ctrl alone moves only Y; Shift alone only X.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::ctrlModifier);
    pad.move_to(0, 141);
    EXPECT_EQ(rig.ccs().joinIntoString(" "), "88=0");
    EXPECT_EQ(pad.get_position(), juce::Point<int>(70, 141));
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    pad.move_to(0, 0);
    EXPECT_EQ(rig.ccs().joinIntoString(" "), "86=0");
    EXPECT_EQ(pad.get_position(), juce::Point<int>(0, 141));

    // Shift+Ctrl with auto-return records home; the mouse-up returns there. By default the dot
    // returns to the bottom-left corner.
    pad.auto_return = true;
    juce::ModifierKeys::currentModifiers =
        juce::ModifierKeys(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier);
    pad.move_to(40, 50);
    EXPECT_EQ(juce::Point<int>(pad.home_x, pad.home_y), juce::Point<int>(40, 50));
    juce::ModifierKeys::currentModifiers = {};
    drag(pad, {{100, 100}});
    EXPECT_EQ(pad.get_position(), juce::Point<int>(40, 50));
    pad.home_x = pad.home_y = -1;
    drag(pad, {{100, 100}});
    EXPECT_EQ(pad.get_position(), juce::Point<int>(0, 141));
}

TEST(XYPad, TheHostSideParametersTakeTheAssignmentAndDriveThePad)
{
    juce::ScopedJuceInitialiser_GUI gui;
    tq_sections::Window_Instance w;
    XY_Rig rig(w);
    rig.assign_both();
    auto& pad = rig.pad();
    auto* host_x = pad.get_auto_parameter(0);
    ASSERT_NE(host_x, nullptr);
    EXPECT_EQ(host_x->host_index, 16);
    EXPECT_EQ(host_x->long_name, "[" + rig.attack().long_display_name + "]");
    EXPECT_EQ(host_x->max, rig.attack().max);
    EXPECT_EQ(host_x->get_value(), rig.attack().get_current_value());
    EXPECT_TRUE(rig.panel->get_unit(0).edited) << "a user assignment in the patch set";

    // The host moves "perf/xy1/x": the attack control and the instrument follow, and the dot.
    rig.ccs();
    host_x->set_val(100, false, true);
    tq_test::settle();
    EXPECT_EQ(rig.attack().get_value(), 100);
    EXPECT_EQ(rig.ccs().joinIntoString(" "), "86=100");
    EXPECT_EQ(pad.get_position().x, (int)(141 * 100.0 / 127.0));

    // Clearing the axis unbinds the control and renames the host side.
    rig.panel->clear_assignment(0, 0);
    EXPECT_EQ(pad.get_source(0), nullptr);
    EXPECT_EQ(rig.panel->patch_set.ids[0], -1);
    EXPECT_EQ(rig.panel->get_unit(0).x_id, -1);
    rig.ccs();
    drag(pad, {{10, 10}, {120, 20}});
    EXPECT_TRUE(rig.ccs().isEmpty());
}

// The host automates the pad's "perf/xy1/x" and "perf/xy1/y" (attack and sustain assigned): each
// value reaches the synthesizer once as the parameter's controller, the knobs and the dot draw the
// parameters' values, and the host hears nothing back about the pad's host-side parameters.
TEST(XYPad, HostAutomationMovesTheParametersAndTheirDrawingsWithoutEchoingToTheHost)
{
    juce::ScopedJuceInitialiser_GUI gui;
    tq_sections::Window_Instance w;
    XY_Rig rig(w);
    rig.assign_both();
    auto& pad = rig.pad();
    ASSERT_EQ(pad.get_extent(), 141);
    auto* host_x = pad.get_auto_parameter(0);
    auto* host_y = pad.get_auto_parameter(1);
    ASSERT_NE(host_x, nullptr);
    ASSERT_NE(host_y, nullptr);
    ASSERT_NE(host_x->host_parameter, nullptr);
    ASSERT_NE(host_y->host_parameter, nullptr);
    Host_Told host;
    w.s->processor->addListener(&host);

    struct Case
    {
        qvr_midi::Parameter* host_side;
        qvr_midi::Parameter& target;
        int value, cc;
        juce::Point<int> dot; // from the pad's formula: X = (int)(141 n), Y = 141 - (int)(141 n)
    };
    const Case cases[] = {
        {host_x, rig.attack(), 100, 86, {(int)(141 * 100 / 127.0), -1}},
        {host_y, rig.sustain(), 30, 88, {(int)(141 * 100 / 127.0), 141 - (int)(141 * 30 / 127.0)}},
        {host_x, rig.attack(), 5, 86, {(int)(141 * 5 / 127.0), 141 - (int)(141 * 30 / 127.0)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target.get_name() + " " + juce::String(c.value));
        auto* knob = qvr_gui::get_labelled_slider(c.target.get_control());
        ASSERT_NE(knob, nullptr);
        if (knob->getLocalBounds().isEmpty())
            knob->setSize(64, 64); // the section was sized before its controls existed
        const auto knob_before = drawn(*knob);
        rig.ccs();
        host.values.clear();
        host_automates(*c.host_side, (float)c.value / 127.0f);
        tq_test::settle();

        EXPECT_EQ(c.target.get_value(), c.value);
        EXPECT_TRUE(c.target.is_dirty()) << "the host's move is an edit of the patch";
        EXPECT_EQ(rig.ccs().joinIntoString(" "), juce::String(c.cc) + "=" + juce::String(c.value))
            << "the synthesizer receives the value once";
        EXPECT_EQ(host.count(host_x->host_parameter->getParameterIndex()) +
                      host.count(host_y->host_parameter->getParameterIndex()),
                  1)
            << "only the host's own change: nothing goes back to it";
        EXPECT_EQ((int)knob->getValue(), c.value);
        EXPECT_FALSE(tq_test::same_pixels(knob_before, drawn(*knob))) << "the knob draws the new value";
        const auto dot = tq_test::square_in(drawn(pad), pad.dot_colour, 7);
        EXPECT_EQ(dot.x, c.dot.x);
        if (c.dot.y != -1)
        {
            EXPECT_EQ(dot.y, c.dot.y);
        }
    }
    w.s->processor->removeListener(&host);
}

// A list whose range reaches past its names (a row whose range is wider than its value names
// builds one): the pad's host-side X gets values that name an entry and values that name none.
// The list takes no value its names do not hold (its control has no such item), so such a move
// leaves it, sends nothing and leaves the dot on the list's value.
TEST(XYPad, HostAutomationOfAListTakesOnlyValuesThatNameAnEntry)
{
    juce::ScopedJuceInitialiser_GUI gui;
    tq_sections::Window_Instance w;
    XY_Rig rig(w);
    auto& unison = w.s->param("/voice/unison");
    ASSERT_EQ(unison.control_kind, 3);
    ASSERT_EQ(unison.extras().value_names.size(), 5);
    const juce::ScopedValueSetter<bool> direct(unison.host_routed, false);
    std::vector<qvr_midi::Parameter*> own{&unison};
    qvr_gui::UIComponent_Section voice(w.s->app, "/voice", "Voice", unison.group,
                                       qvr_gui::UIComponent_Section::Options{});
    voice.setBounds(0, 0, 200, 100);
    voice.create_controls(own, false, false);
    w.s->table().build_name_list();
    rig.panel->set_names(w.s->table().picker_names);
    const juce::ScopedValueSetter<int> wider(unison.max, 7);
    ASSERT_TRUE(rig.panel->assign(false, 0, 0, unison.long_display_name));
    ASSERT_TRUE(rig.panel->assign(false, 0, 1, rig.sustain().long_display_name));
    auto& pad = rig.pad();
    auto* host_x = pad.get_auto_parameter(0);
    ASSERT_NE(host_x, nullptr);
    ASSERT_EQ(host_x->max, 7) << "the host side takes the list's range";

    struct Case
    {
        int value;
        int kept;         // the list's value afterwards
        const char* sent; // what the synthesizer receives: NRPN 0:3, the value in its data byte
    };
    // Within the names the list takes the value; 6 and 7 name no entry: nothing changes or goes out.
    const Case cases[] = {{2, 2, "B0 63 00, B0 62 03, B0 06 02"},
                          {6, 2, ""},
                          {0, 0, "B0 63 00, B0 62 03, B0 06 00"},
                          {7, 0, ""}};
    w.received();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        // The value the host bridge and the remote application give the host-side parameter.
        host_x->set_val(c.value, false, true);
        tq_test::settle();
        EXPECT_EQ(unison.get_value(), c.kept);
        EXPECT_EQ(w.received().joinIntoString(", "), c.sent);
        // The dot draws the list's value: (int)(141 × kept / 7).
        EXPECT_EQ(tq_test::square_in(drawn(pad), pad.dot_colour, 7).x, (int)(141 * c.kept / 7.0));
    }
}

// The same list on the pad's X, moved by the host as a plug-in host moves it: the host parameter's
// value is set and the plug-in hears of it through its own host parameter. A value that names an
// entry reaches the synthesizer once as the list's NRPN; one that names none changes nothing and
// nothing goes out, whichever part of the plug-in hears of it first.
TEST(XYPad, TheHostsMoveOfAListToAValueNamingNoEntryReachesNothing)
{
    juce::ScopedJuceInitialiser_GUI gui;
    tq_sections::Window_Instance w;
    XY_Rig rig(w);
    auto& unison = w.s->param("/voice/unison");
    ASSERT_EQ(unison.control_kind, 3);
    ASSERT_EQ(unison.extras().value_names.size(), 5);
    std::vector<qvr_midi::Parameter*> own{&unison};
    qvr_gui::UIComponent_Section voice(w.s->app, "/voice", "Voice", unison.group,
                                       qvr_gui::UIComponent_Section::Options{});
    voice.setBounds(0, 0, 200, 100);
    voice.create_controls(own, false, false);
    w.s->table().build_name_list();
    rig.panel->set_names(w.s->table().picker_names);
    const juce::ScopedValueSetter<int> wider(unison.max, 7);
    ASSERT_TRUE(rig.panel->assign(false, 0, 0, unison.long_display_name));
    auto* host_x = rig.pad().get_auto_parameter(0);
    ASSERT_NE(host_x, nullptr);
    ASSERT_EQ(host_x->max, 7) << "the host side takes the list's range";
    ASSERT_NE(host_x->host_parameter, nullptr);

    struct Case
    {
        int value;
        int kept;         // the list's value afterwards
        const char* sent; // what the synthesizer receives: NRPN 0:3, the value in its data byte
    };
    const Case cases[] = {{2, 2, "B0 63 00, B0 62 03, B0 06 02"}, {6, 2, ""},
                          {4, 4, "B0 63 00, B0 62 03, B0 06 04"}, {7, 4, ""},
                          {0, 0, "B0 63 00, B0 62 03, B0 06 00"}, {5, 0, ""}};
    w.received();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        host_automates(*host_x, (float)c.value / 7.0f);
        tq_test::settle();
        EXPECT_EQ(unison.get_value(), c.kept);
        EXPECT_EQ(w.received().joinIntoString(", "), c.sent);
    }
}

TEST(XYPad, TheRightHandMenuAssignsClearsAndInverts)
{
    juce::ScopedJuceInitialiser_GUI gui;
    tq_sections::Window_Instance w;
    XY_Rig rig(w);
    auto& pad = rig.pad();
    auto& t = w.s->table();
    juce::StringArray top;
    int answer = 0;
    bool assign_x_has_decay = false;
    tq_test::Menu_Capture menus;
    menus.pick = [&](const juce::PopupMenu& menu)
    {
        top.clear();
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            auto& item = it.getItem();
            top.add(item.isSeparator ? "-" : item.text + (item.isTicked ? "*" : ""));
            if (item.text == "Assign X" && item.subMenu != nullptr)
                for (juce::PopupMenu::MenuItemIterator sub(*item.subMenu, true); sub.next();)
                    assign_x_has_decay = assign_x_has_decay || sub.getItem().itemID == 1000 + rig.decay().index;
        }
        return answer;
    };
    answer = 1000 + rig.decay().index;
    pad.show_rhm();
    EXPECT_EQ(top.joinIntoString("|"), "Clear X|Clear Y|Clear X & Y|-|Assign X|Assign Y|-|Invert X|Invert Y");
    EXPECT_TRUE(assign_x_has_decay);
    EXPECT_EQ(pad.get_parameter(0), &rig.decay());
    EXPECT_EQ(rig.panel->patch_set.ids[0], t.picker_names.indexOf(rig.decay().long_display_name));

    answer = 10000 + rig.sustain().index;
    pad.show_rhm();
    EXPECT_EQ(pad.get_parameter(1), &rig.sustain());

    answer = 4;
    pad.show_rhm();
    EXPECT_TRUE(pad.is_inverted(0));
    EXPECT_TRUE(rig.panel->patch_set.inv[0]);
    answer = 0;
    pad.show_rhm();
    EXPECT_EQ(top[7], "Invert X*");

    answer = 3;
    pad.show_rhm();
    EXPECT_EQ(pad.get_parameter(0), nullptr);
    EXPECT_EQ(pad.get_parameter(1), nullptr);
}

namespace
{
/** A picker menu as text: "text#id" items (ids less `id_offset`), "text>[...]" submenus. */
juce::String describe_menu(const juce::PopupMenu& menu, int id_offset = 0)
{
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            items.add("---");
        else if (item.subMenu != nullptr)
            items.add(item.text + ">[" + describe_menu(*item.subMenu, id_offset) + "]");
        else
            items.add(item.text + "#" + juce::String(item.itemID - id_offset));
    }
    return items.joinIntoString(", ");
}

} // namespace

// The pad's "Assign X" and "Assign Y" list the Vire's parameters that have controls by section as
// its grouping tables say: "Mod Env 1" and "Mod Env 2" gathered under "Env", "FX Mod" under "Mod",
// the groups the tables name present even when empty, all in natural order; each section's
// parameters in table order; Y answers 10000 + index where X answers 1000 + index.
TEST(XYPad, TheAssignMenusGroupTheVireParametersBySection)
{
    juce::ScopedJuceInitialiser_GUI gui;
    tq_sections::Window_Instance w;
    XY_Rig rig(w);
    auto& t = w.s->table();
    // Controls for two members of the second envelope and one of the third.
    std::vector<std::unique_ptr<qvr_gui::UIComponent_Section>> more;
    for (const auto& [prefix, members] : {std::pair<const char*, juce::StringArray>{"/env2", {"attack", "decay"}},
                                          std::pair<const char*, juce::StringArray>{"/env3", {"attack"}}})
    {
        std::vector<qvr_midi::Parameter*> list;
        for (const auto& member : members)
            list.push_back(&w.s->param(juce::String(prefix) + "/" + member));
        more.push_back(std::make_unique<qvr_gui::UIComponent_Section>(w.s->app, prefix, prefix, list[0]->group,
                                                                      qvr_gui::UIComponent_Section::Options{}));
        more.back()->create_controls(list, false, false);
    }
    t.build_name_list();

    juce::PopupMenu assign_x, assign_y;
    tq_test::Menu_Capture menus;
    menus.pick = [&](const juce::PopupMenu& menu)
    {
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (auto& item = it.getItem(); item.subMenu != nullptr)
                (item.text == "Assign X" ? assign_x : assign_y) = *item.subMenu;
        return 0;
    };
    rig.pad().show_rhm();

    const auto id = [&](const char* path) { return "#" + juce::String(1000 + w.s->param(path).index); };
    const auto expected = "Amp Env>[Attack" + id("/env1/attack") + ", Decay" + id("/env1/decay") + ", Sustain" +
                          id("/env1/sustain") + "], Env>[Mod Env 1>[Attack" + id("/env2/attack") + ", Decay" +
                          id("/env2/decay") + "], Mod Env 2>[Attack" + id("/env3/attack") +
                          "]]"; // the groups whose sections none of these parameters are in show no title
    EXPECT_EQ(describe_menu(assign_x), expected);
    EXPECT_EQ(describe_menu(assign_y, 9000), expected) << "the same menu in the second id range";
}

TEST(XYPanel, TheGlobalSetInTheWindowState)
{
    juce::ScopedJuceInitialiser_GUI gui;
    XYPanel panel;
    auto& g = panel.global_set;
    g.ids[1] = 0, g.min[1] = 10, g.max[1] = 90, g.inv[1] = true; // pad 1 Y
    g.ids[2] = 4, g.min[2] = 0, g.max[2] = 100;                  // a full range writes max only
    g.ids[3] = 5, g.min[3] = 0, g.max[3] = 0;                    // 0 .. 0 writes neither
    juce::XmlElement state("xy_global");
    panel.save_xml(state);
    auto* e = state.getChildByName("GlobalXY");
    ASSERT_NE(e, nullptr);
    const struct
    {
        const char* name;
        const char* value; // null: absent
    } expected[] = {{"id_1", "1"},  {"min_1", "10"}, {"max_1", "90"}, {"inv_1", "1"}, {"id_2", "5"},
                    {"min_2", nullptr}, {"max_2", "100"}, {"id_3", "6"}, {"min_3", nullptr},
                    {"max_3", nullptr}, {"id_0", nullptr}, {"inv_2", nullptr}};
    for (const auto& x : expected)
        EXPECT_EQ(e->hasAttribute(x.name) ? e->getStringAttribute(x.name) : juce::String("absent"),
                  x.value != nullptr ? juce::String(x.value) : juce::String("absent"))
            << x.name;

    XYPanel other;
    other.load_xml(state);
    EXPECT_EQ(other.global_set.ids, g.ids);
    EXPECT_EQ(other.global_set.min, g.min);
    EXPECT_EQ(other.global_set.max, g.max);
    EXPECT_EQ(other.global_set.inv, g.inv);

    // An empty element leaves every axis; a bare id gives range 0 .. 0; ids of 0 or below and
    // ranges out of bounds or reversed are taken in their safe form.
    juce::XmlElement bare("xy_global");
    auto* b = bare.createNewChildElement("GlobalXY");
    other.load_xml(bare);
    EXPECT_EQ(other.global_set.ids, g.ids);
    b->setAttribute("id_3", 1);
    b->setAttribute("id_4", 0);
    b->setAttribute("min_4", 150);
    b->setAttribute("max_4", -3);
    b->setAttribute("id_5", 2);
    b->setAttribute("min_5", 80);
    b->setAttribute("max_5", 20);
    other.load_xml(bare);
    EXPECT_EQ(other.global_set.ids[3], 0);
    EXPECT_EQ(other.global_set.min[3], 0);
    EXPECT_EQ(other.global_set.max[3], 0);
    EXPECT_EQ(other.global_set.ids[4], -1);
    EXPECT_EQ(other.global_set.min[4], 0);
    EXPECT_EQ(other.global_set.max[4], 100);
    EXPECT_EQ(other.global_set.min[5], 20);
    EXPECT_EQ(other.global_set.max[5], 80);
}

TEST(XYPanel, SetsCopyPasteAndAssignmentsToTheHiddenSet)
{
    juce::ScopedJuceInitialiser_GUI gui;
    tq_sections::Window_Instance w;
    XY_Rig rig(w);
    auto& panel = *rig.panel;
    rig.assign_both();
    const int attack_id = panel.patch_set.ids[0];
    ASSERT_GE(attack_id, 0);

    // Assigning to the hidden global set changes only that set; the pads keep the patch set.
    EXPECT_TRUE(panel.assign(true, 1, 0, rig.decay().long_display_name));
    EXPECT_FALSE(panel.is_global_shown());
    EXPECT_EQ(panel.global_set.ids[2], panel.get_names().indexOf(rig.decay().long_display_name));
    EXPECT_EQ(panel.patch_set.ids[2], -1);
    EXPECT_EQ(rig.pad(1).get_parameter(0), nullptr);
    EXPECT_EQ(rig.pad(0).get_parameter(0), &rig.attack());
    EXPECT_FALSE(panel.assign(true, 1, 0, "No Such Parameter"));

    // Showing the global set rebinds every axis and its ranges and inverts.
    panel.global_set.inv[2] = true;
    panel.global_set.min[2] = 10;
    panel.load_assignments(true, false);
    EXPECT_EQ(rig.pad(0).get_parameter(0), nullptr);
    EXPECT_EQ(rig.pad(1).get_parameter(0), &rig.decay());
    EXPECT_TRUE(rig.pad(1).is_inverted(0));
    EXPECT_EQ(panel.get_unit(1).get_range_slider(0).getMinValue(), 10.0);
    auto found = panel.get_assigned_parameters(true);
    EXPECT_EQ(found[2], &rig.decay());
    EXPECT_EQ(found[0], nullptr);

    // Copy in the patch set, paste into the global set: only the ids travel.
    panel.load_assignments(false, false);
    panel.get_copy_button().setToggleState(true, juce::sendNotificationSync);
    EXPECT_TRUE(panel.get_paste_button().isVisible());
    panel.load_assignments(true, false);
    panel.get_paste_button().triggerClick();
    tq_test::settle();
    EXPECT_EQ(panel.global_set.ids[0], attack_id);
    EXPECT_EQ(panel.global_set.ids[2], -1);
    EXPECT_TRUE(panel.global_set.inv[2]);
    EXPECT_EQ(panel.global_set.min[2], 10);
    EXPECT_FALSE(panel.get_copy_button().getToggleState());
    EXPECT_FALSE(panel.get_paste_button().isVisible());
    EXPECT_EQ(rig.pad(0).get_parameter(0), &rig.attack());
}

TEST(XYPanel, MappingByTouchAndAtRandom)
{
    juce::ScopedJuceInitialiser_GUI gui;
    tq_sections::Window_Instance w;
    XY_Rig rig(w);
    auto& panel = *rig.panel;
    panel.set_display_mode(true);
    auto& unit = panel.get_unit(2);
    auto& map_y = unit.get_map_button(1);

    // A plain click on Map Y of pad 3 turns every mappable control into a pick for the panel.
    map_y.triggerClick();
    tq_test::settle();
    ASSERT_TRUE(map_y.getToggleState());
    EXPECT_EQ(panel.mapping_pad, 2);
    auto* control = dynamic_cast<qvr_gui::UIControl*>(rig.decay().get_control());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->mapping_target, &panel);
    // Touching the decay control assigns it and ends the mapping.
    EXPECT_TRUE(control->mapping_target->control_selected(rig.decay().get_control(), -1, 0, 0));
    EXPECT_EQ(unit.get_pad().get_parameter(1), &rig.decay());
    EXPECT_EQ(control->mapping_target, nullptr);
    EXPECT_FALSE(map_y.getToggleState());
    EXPECT_EQ(panel.mapping_pad, -1);

    // Shift+Ctrl with two names always draws the second; with one name nothing is drawn.
    panel.set_names({"Nothing", rig.sustain().long_display_name});
    panel.start_mapping(3, 0, true);
    EXPECT_EQ(rig.pad(3).get_parameter(0), &rig.sustain());
    panel.set_names({rig.attack().long_display_name});
    panel.start_mapping(3, 1, true);
    EXPECT_EQ(rig.pad(3).get_parameter(1), nullptr);

    // The long press on a Map button unmaps the axis at once.
    EXPECT_TRUE(panel.get_unit(3).long_press_clicked(&panel.get_unit(3).get_map_button(0)));
    EXPECT_EQ(rig.pad(3).get_parameter(0), nullptr);
    EXPECT_EQ(panel.patch_set.ids[6], -1);
}

TEST(XYPanel, AStoredAssignmentThatNoLongerFitsLeavesTheAxisUnbound)
{
    juce::ScopedJuceInitialiser_GUI gui;
    tq_sections::Window_Instance w;
    XY_Rig rig(w);
    auto& panel = *rig.panel;
    rig.assign_both();
    // The next patch names a position past the list: the pad must not keep driving the attack.
    panel.patch_set.ids[0] = panel.get_names().size() + 5;
    panel.load_assignments(false, false);
    EXPECT_EQ(rig.pad(0).get_parameter(0), nullptr);
    EXPECT_EQ(panel.patch_set.ids[0], panel.get_names().size() + 5) << "the stored id is kept";
    rig.ccs();
    drag(rig.pad(0), {{10, 10}, {120, 20}});
    EXPECT_FALSE(rig.ccs().joinIntoString(" ").contains("86="));

    // The parameters outlive the panel and keep its pads' listeners: they must do nothing now.
    rig.panel.reset();
    rig.sustain().set_val(rig.sustain().get_value() == 5 ? 6 : 5, true, true);
    pad_host_value(w, 0, 0.25f);
    tq_test::settle();
    SUCCEED();
}

TEST(XYPanel, TheWindowFindsThePanelInItsPlace)
{
    juce::ScopedJuceInitialiser_GUI gui;
    qvr_gui::register_modulation_pages();
    tq_sections::Window_Instance w;
    XY_Rig rig(w);
    auto* place = w.window().find_place("XYPanel");
    ASSERT_NE(place, nullptr);
    auto* panel = dynamic_cast<XYPanel*>(place->get_page());
    ASSERT_NE(panel, nullptr);
    // The window builds its pages after its places: the panel takes the names when it shows.
    place->setVisible(true);
    panel->setVisible(false);
    panel->setVisible(true);
    EXPECT_TRUE(panel->get_names().contains(rig.attack().long_display_name));
    EXPECT_EQ(panel->get_unit(0).get_pad().get_auto_parameter(1)->host_index, 17);

    // Its pads offer random assignments from the application's sections.
    juce::StringArray random;
    int answer = 0;
    tq_test::Menu_Capture menus;
    menus.pick = [&](const juce::PopupMenu& menu)
    {
        random.clear();
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (it.getItem().text == "Random" && it.getItem().subMenu != nullptr)
                for (juce::PopupMenu::MenuItemIterator sub(*it.getItem().subMenu, true); sub.next();)
                    if (sub.getItem().subMenu == nullptr)
                        random.add(sub.getItem().text + "#" + juce::String(sub.getItem().itemID));
        return answer;
    };
    auto& pad = panel->get_unit(1).get_pad();
    answer = 21; // "Mod Matrix" for X: that section offers nothing
    pad.show_rhm();
    EXPECT_EQ(random.joinIntoString(" "), "Synth#20 Mod Matrix#21 FX#22 Any#6 Synth#50 Mod Matrix#51 FX#52 Any#7 "
                                          "Synth#80 Mod Matrix#81 FX#82 Any#8");
    EXPECT_EQ(pad.get_parameter(0), nullptr);
    answer = 6; // "Any" for X: one of the assignable parameters, and only X
    pad.show_rhm();
    EXPECT_NE(pad.get_parameter(0), nullptr);
    EXPECT_EQ(pad.get_parameter(1), nullptr);
    qvr_gui::Page_Registry::set_factory("XYPanel", {});
}

TEST(XYPad, AssignmentsAndMovesGoToTheRemoteApplication)
{
    juce::ScopedJuceInitialiser_GUI gui;
    tq_sections::Window_Instance w;
    XY_Remote remote;
    auto owned = std::make_unique<qvr_midi::OSCLink>(w.s->app);
    auto* link = owned.get();
    link->set_host("127.0.0.1");
    link->set_out_port(remote.port());
    link->set_enabled(true);
    w.s->midi().set_osc_link(std::move(owned));
    link->open_osc(true);
    ASSERT_TRUE(link->is_open());
    const juce::String prefix("/zoduduv");

    XY_Rig rig(w);
    rig.assign_both();
    auto& pad = rig.pad(0);
    pad.move_to(0, 141);
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return remote.xy.size() >= 3; }));
    tq_test::wait_until(
        [&] { return remote.xy.contains(prefix + "/xy 0 y name " + rig.sustain().long_display_name); },
        "the Y axis's name reaching the remote");
    EXPECT_EQ(remote.xy[0], prefix + "/xy 0 x name " + rig.attack().long_display_name);
    EXPECT_TRUE(remote.xy.contains(prefix + "/xy 0 y name " + rig.sustain().long_display_name))
        << remote.xy.joinIntoString(" | ");

    // A move: the value fraction of each axis (Y counts upwards).
    remote.xy.clear();
    pad.move_to(35, 47);
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return remote.xy.size() >= 2; }));
    tq_test::wait_until(
        [&]
        {
            return remote.xy.contains(prefix + "/xy 0 x val " + juce::String(35.0f / 141.0f, 3)) &&
                   remote.xy.contains(prefix + "/xy 0 y val " + juce::String(1.0f - 47.0f / 141.0f, 3));
        },
        "both axes' values reaching the remote");
    EXPECT_TRUE(remote.xy.contains(prefix + "/xy 0 x val " + juce::String(35.0f / 141.0f, 3)))
        << remote.xy.joinIntoString(" | ");
    EXPECT_TRUE(remote.xy.contains(prefix + "/xy 0 y val " + juce::String(1.0f - 47.0f / 141.0f, 3)))
        << remote.xy.joinIntoString(" | ");

    // Ctrl moves only Y: nothing about X goes out.
    remote.xy.clear();
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::ctrlModifier);
    pad.move_to(100, 100);
    juce::ModifierKeys::currentModifiers = {};
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return remote.xy.size() >= 1; }));
    tq_test::pump_messages(50); // a bounded wait: nothing about X may follow
    for (const auto& m : remote.xy)
        EXPECT_FALSE(m.contains(" x ")) << m;
    rig.panel.reset();
    w.s->midi().set_osc_link(nullptr);
}

TEST(XYPad, TheHostsEchoOfAMoveIsSkippedOnceAndOtherValuesAreShown)
{
    juce::ScopedJuceInitialiser_GUI gui;
    tq_sections::Window_Instance w;
    ASSERT_TRUE(qvr_audio_app::ProcessWide::is_plugin()) << "the echo belongs to plug-in builds";
    XY_Rig rig(w);
    rig.assign_both();
    auto& pad = rig.pad();
    pad.move_to(10, pad.get_position().y);
    pad.move_to(70, pad.get_position().y);
    ASSERT_EQ(rig.attack().get_value(), 63);
    // The host hands the value back: the dot stays where the user put it.
    pad.follow_value(&rig.attack(), 63, XYPad::x_axis);
    EXPECT_EQ(pad.get_position().x, 70);
    // A different value right after a move is a change of its own.
    pad.move_to(100, pad.get_position().y);
    pad.follow_value(&rig.attack(), 0, XYPad::x_axis);
    EXPECT_EQ(pad.get_position().x, 0);
}

TEST(XYPanel, UnitsInOneRowOrTwoWithCentredSquarePads)
{
    juce::ScopedJuceInitialiser_GUI gui;
    XYPanel panel;
    panel.setBounds(0, 0, 600, 148);
    // Margins (left, right): (0, 2), (1, 1), (1, 1), (2, 0).
    const int xs[] = {0, 151, 301, 452};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(panel.get_unit(k).getX(), xs[k]) << k;
        EXPECT_EQ(panel.get_unit(k).getWidth(), 148) << k;
        EXPECT_EQ(panel.get_unit(k).get_pad().get_extent(), 141);
    }
    panel.set_columns(2);
    EXPECT_EQ(panel.get_unit(2).getY(), 74);
    EXPECT_EQ(panel.get_unit(1).getY(), 0);
    // A wide unit centres its square pad: side = min(width, height) = 74.
    auto& unit = panel.get_unit(0);
    EXPECT_EQ(unit.get_pad().getBounds(), juce::Rectangle<int>((unit.getWidth() - 74) / 2, 0, 74, 74));
    EXPECT_EQ(unit.get_pad().get_extent(), 67);

    // Edit mode: the pad over the Map buttons (without the controls' own mapping menus).
    panel.set_columns(4);
    panel.set_display_mode(true);
    EXPECT_TRUE(unit.get_map_button(0).isVisible());
    EXPECT_EQ(unit.get_pad().getHeight(), (int)(148 * 0.8f));
    EXPECT_FALSE(panel.get_copy_button().isVisible());
    // Range sliders show only for assigned axes.
    unit.x_id = 3;
    panel.show_ranges(true);
    EXPECT_TRUE(unit.get_range_slider(0).isVisible());
    EXPECT_FALSE(unit.get_range_slider(1).isVisible());

    // A pad that has no size yet has no extent: a move does nothing (and divides by nothing).
    XYPad lone({}, {});
    lone.move_to(10, 10);
    EXPECT_EQ(lone.get_position(), juce::Point<int>(0, 0));
}
