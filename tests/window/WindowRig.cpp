/*
 * Puts in place what a plug-in instance reads as it starts (data folder, settings, devices,
 * wrapper type), makes the processor, and then drives window and simulated instrument by hand from
 * the test. MIDI from the instrument moves when the simulator is drained, so the waits drain it
 * while they pump the message loop. The usual path is constructor, `base_window`, `connect`, then
 * edits followed by `settle`. Layout flags, page factories, the GUI factory and the wrapper type
 * are process-wide, so the destructors put them back for the next test. The free functions click,
 * paint and read the window's components.
 */
#include "WindowRig.h"

#include <gtest/gtest.h>

#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "midi/MIDIPort.h"
#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "platform/Folders.h"
#include "shell/gui/AudioProcessorEditor_Base.h"
#include "plugin/PageComposition.h"
#include "window/MainGUI_Base.h"
#include "window/PageRegistry.h"
#include "window/PresetsBarSeam.h"

namespace tq_window
{

Layout_Scope::Layout_Scope(bool tablet, bool phone, bool phone_mode)
{
    qvr_audio_app::Layout::tablet = tablet;
    qvr_audio_app::Layout::phone = phone;
    qvr_audio_app::Layout::phone_mode = phone_mode;
}

// Sets the three flags to false, not to the values found at construction, so a scope that ends
// inside another one clears the outer one's flags too.
Layout_Scope::~Layout_Scope()
{
    qvr_audio_app::Layout::tablet = false;
    qvr_audio_app::Layout::phone = false;
    qvr_audio_app::Layout::phone_mode = false;
}

Product_Pages::Product_Pages()
{
    qvr_gui::register_plugin_pages();
}

// The presets bar factory is set apart from the page registry, so clearing the registry alone
// would leave it in place. Declare this object before a `Window_Rig`, so that the window goes
// first.
Product_Pages::~Product_Pages()
{
    qvr_gui::set_presets_bar_factory({});
    qvr_gui::Page_Registry::clear();
}

// The order of the steps matters: files and settings are written before the processor is made, and
// devices are added before `post_create`. `data_root` is the first member, so it exists before the
// body runs and outlives the instance; `scoped` refers to `*devices` and is destroyed before it.
Window_Rig::Window_Rig(bool zurezu, juce::StringPairArray settings, const juce::File& earlier_session,
                       juce::AudioProcessor::WrapperType type, bool plugged_first,
                       const std::function<void(qvr_platform::InMemoryMidiDevices&)>& more_devices)
    : devices(std::make_unique<qvr_platform::InMemoryMidiDevices>(
          qvr_platform::InMemoryMidiDevices::Delivery::manual)),
      scoped(std::make_unique<qvr_platform::ScopedMidiDeviceService>(*devices))
{
    if (earlier_session.isDirectory())
    {
        EXPECT_TRUE(earlier_session.copyDirectoryTo(data_root.root())) << earlier_session.getFullPathName();
    }
    qvr_tq::Vire::register_main_gui();
    if (more_devices)
        more_devices(*devices);
    // Written after the earlier session is copied, so the requested mode replaces a startup file
    // that came with the copy.
    if (zurezu)
    {
        const auto file =
            qvr_platform::Folders::app_data().getChildFile("Tonquill-Vire").getChildFile("Tonquill-Vire.startup");
        file.getParentDirectory().createDirectory();
        file.replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                             "  <VALUE name=\"startup\" val=\"zurezu\"/>\n</PROPERTIES>\n");
    }
    // The monitor is on for the tests that read its lines; a restart keeps what the earlier
    // session left.
    if (!settings.containsKey("show_midi_monitor") && !earlier_session.isDirectory())
        settings.set("show_midi_monitor", "1");
    tq_test::preset_user_properties(settings, zurezu ? "Tonquill-Zurezu" : "Tonquill-Vire");

    // JUCE's `AudioProcessor` constructor reads this type, so it is set just before the processor
    // is made and put back to undefined after it; otherwise a processor made later could take it
    // over.
    juce::AudioProcessor::setTypeOfNextNewPlugin(type);
    // The editor a host opens is the plug-in's own.
    processor = std::make_unique<qvr_tq::Vire::AudioProcessor>(&qvr_audio_app::create_editor_for);
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    app = processor->get_app();
    const auto sim_mode = zurezu ? tq_sim::Mode::zurezu : tq_sim::Mode::vire;
    // Made before `post_create`, the instrument is among the devices that start-up finds. Made
    // after it, the instance starts without the instrument, and `connect` has to refresh the
    // device list to see it.
    if (plugged_first)
        sim = std::make_unique<tq_sim::Synth_Simulator>(*devices, "Vire", sim_mode);
    processor->post_create();
    if (sim == nullptr)
        sim = std::make_unique<tq_sim::Synth_Simulator>(*devices, "Vire", sim_mode);
}

// After `close_and_keep_data` the processor is already null and the first reset does nothing. The
// GUI factory is removed only once no instance is left to use it.
Window_Rig::~Window_Rig()
{
    processor.reset(); // the window, then the ports, before the devices go
    sim.reset();
    qvr_tq::Vire::App::set_gui_factory(nullptr);
    // The wrapper type's flags belong to the process: the next instance is a plug-in.
    qvr_audio_app::ProcessWide::is_standalone = false;
}

// The processor goes first, so that what it writes on closing is in the data folder before the
// copy. `folder` is emptied beforehand, so nothing of an older session mixes in. `app` belonged to
// the closed instance and is nulled; `base_window`, `state` and `connect` must not be called
// afterwards.
void Window_Rig::close_and_keep_data(const juce::File& folder)
{
    processor.reset();
    app = nullptr;
    folder.deleteRecursively();
    EXPECT_TRUE(data_root.root().copyDirectoryTo(folder)) << folder.getFullPathName();
}

// Later calls return the window already made, without waiting or laying it out again. Start-up is
// waited for before the reattach command is posted, and the marker posted behind that command
// shows when it has been handled.
qvr_gui::MainGUI_Base& Window_Rig::base_window()
{
    if (app->get_main_gui() == nullptr)
    {
        app->ensure_gui(nullptr, false);
        auto* w = dynamic_cast<qvr_gui::MainGUI_Base*>(app->get_main_gui());
        tq_test::pump_messages_until([this, w] { return w != nullptr && has_started(*w); });
        // Made here without an editor, the window sizes and lays itself out as it does when an
        // editor attaches it again.
        if (w != nullptr)
        {
            w->postCommandMessage(qvr_gui::MainGUI_Base::command_reattach);
            tq_test::pump_messages_until(message_marker());
        }
    }
    return dynamic_cast<qvr_gui::MainGUI_Base&>(*app->get_main_gui());
}

bool Window_Rig::has_started(qvr_gui::MainGUI_Base& w) const
{
    auto* mp = app != nullptr ? app->get_midi_processor() : nullptr;
    return w.isVisible() && mp != nullptr && mp->is_started();
}

qvr_tq::Vire::AppState& Window_Rig::state() const
{
    return dynamic_cast<qvr_tq::Vire::AppState&>(*app->get_app_state());
}

// Drains before each check of `done`, so the condition is judged after the latest delivery. The
// result tells whether it came true within `timeout_ms`.
bool Window_Rig::settle_until(const std::function<bool()>& done, int timeout_ms)
{
    return tq_test::pump_messages_until(
        [&]
        {
            sim->drain();
            return done();
        },
        timeout_ms);
}

// Works in up to three steps: let the exchange go quiet, wait for the window's tick to take over
// the changed values, then let the exchange go quiet again, since that tick may cause new traffic.
bool Window_Rig::settle()
{
    if (!tq_test::settle_exchange([this] { sim->drain(); }))
        return false;
    // Values the instrument or the host changed reach the controls at the window's next tick.
    auto* mp = app != nullptr ? app->get_midi_processor() : nullptr;
    auto* w = app != nullptr ? dynamic_cast<qvr_gui::MainGUI_Base*>(app->get_main_gui()) : nullptr;
    // With no window, a stopped timer or refresh switched off, no tick would clear the flag and
    // the wait below could not end well. With the flag already clear there is nothing to wait for.
    if (mp == nullptr || w == nullptr || !w->isTimerRunning() || !mp->refresh_enabled.load() ||
        !mp->get_controller_applied())
        return true;
    if (!tq_test::wait_until([mp] { return !mp->get_controller_applied(); },
                             "the window's tick bringing the changed values to the controls"))
        return false;
    return tq_test::settle_exchange([this] { sim->drain(); });
}

void Window_Rig::connect()
{
    // The window exists and has run its start-up before the instrument answers.
    base_window();
    auto& mp = *app->get_midi_processor();
    mp.get_port(0)->refresh_devices(true, false);
    mp.get_port(0)->open_input_by_name("Vire", true);
    mp.get_port(0)->open_output_by_name("Vire", true);
    // The count is taken before the handshake is awaited. Zero outstanding requests also holds
    // before the first request is sent, so the second wait asks for both: a higher count and none
    // outstanding.
    const int fetches_before = sim->count_received(0x40) + sim->count_received(0x42);
    if (!settle_until([&] { return mp.is_connected(); }))
        ADD_FAILURE() << "the window's engine did not connect to the simulated Vire";
    if (!settle_until(
            [&]
            {
                return sim->count_received(0x40) + sim->count_received(0x42) > fetches_before &&
                       mp.get_sysex_processor()->outstanding_requests() == 0;
            }))
        ADD_FAILURE() << "the connection's fetch of the patch did not end";
    mp.start();
    settle();
}

// The message is posted when this function is called, not when the predicate is first asked, so
// call it after posting the command to wait for. The flag is shared, so it stays valid if a wait
// gives up before the message arrives.
std::function<bool()> message_marker()
{
    auto arrived = std::make_shared<bool>(false);
    juce::MessageManager::callAsync([arrived] { *arrived = true; });
    return [arrived] { return *arrived; };
}

// Calls the component's handlers directly, so neither the real pointer nor another component lying
// on top plays a part. Work the click posts is still pending on return.
void click(juce::Component& c)
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent down(source, centre, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, &c, &c, now, centre, now, 1, false);
    const juce::MouseEvent up(source, centre, juce::ModifierKeys(), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                              centre, now, 1, false);
    c.mouseDown(down);
    c.mouseUp(up);
}

juce::Image snapshot(juce::Component& c)
{
    // At least 1 by 1, so a component without an area still gives a valid image. It starts cleared
    // to black, which makes unpainted pixels count as unlit.
    juce::Image image(juce::Image::RGB, juce::jmax(1, c.getWidth()), juce::jmax(1, c.getHeight()), true);
    juce::Graphics g(image);
    c.paintEntireComponent(g, true);
    return image;
}

int lit_pixels(const juce::Image& image)
{
    int lit = 0;
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    // Brightness is the largest channel over 255, so with the limit of 0.05 a channel of 13
    // (0.051) is lit and one of 12 (0.047) is not.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (data.getPixelColour(x, y).getBrightness() > 0.05f)
                ++lit;
    return lit;
}

// Looks only at the window's direct children and returns 0 when there is no logo or it has no
// area.
double logo_redness(qvr_gui::MainGUI_Base& w)
{
    juce::Component* logo = nullptr;
    for (auto* c : w.getChildren())
        if (c->getName() == "Logo")
            logo = c;
    if (logo == nullptr || logo->getWidth() <= 0 || logo->getHeight() <= 0)
        return 0.0;
    const auto image = snapshot(*logo);
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    // Over the pixels the logo draws (the button's background is black).
    double sum = 0.0;
    int drawn = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = data.getPixelColour(x, y);
            if (c.getBrightness() <= 0.05f)
                continue;
            // A pixel of red 200, green 40, blue 60 adds 200 - 50 = 150; a grey one adds 0, and a
            // bluish one lowers the sum.
            sum += c.getRed() - (c.getGreen() + c.getBlue()) / 2.0;
            ++drawn;
        }
    return drawn > 0 ? sum / drawn : 0.0;
}

juce::StringArray selector_captions(qvr_gui::MainGUI_Base& w)
{
    juce::StringArray out;
    auto* selector = w.get_main_selector();
    EXPECT_NE(selector, nullptr);
    if (selector != nullptr)
        selector->for_each_component(
            [&](juce::Component* c)
            {
                if (auto* b = dynamic_cast<juce::TextButton*>(c))
                    out.add(b->getButtonText());
                // False keeps the walk going, so all buttons are collected; `selector_button`
                // returns true at its first match to end it.
                return false;
            });
    return out;
}

// The window must have a main selector here; unlike `selector_captions`, this does not check for
// null.
juce::TextButton* selector_button(qvr_gui::MainGUI_Base& w, const juce::String& text)
{
    juce::TextButton* found = nullptr;
    w.get_main_selector()->for_each_component(
        [&](juce::Component* c)
        {
            auto* b = dynamic_cast<juce::TextButton*>(c);
            if (b != nullptr && b->getButtonText() == text)
                found = b;
            return found != nullptr;
        });
    return found;
}

juce::StringArray items_of(const juce::ComboBox& combo)
{
    juce::StringArray items;
    for (int i = 0; i < combo.getNumItems(); ++i)
        items.add(combo.getItemText(i));
    return items;
}

} // namespace tq_window
