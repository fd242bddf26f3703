/*
 * Connects the parameters of one envelope's stages to a drawn envelope, and lays that drawing out
 * over the sliders it stands in for. set_type chooses table rows for the envelope type and puts a
 * listener on each parameter found; later values pass a sync check and reach update_env, which
 * changes the display on the message thread. In the other direction, set_stage_control and
 * set_control push a value into a parameter's slider. Both directions build paths from the prefix
 * and index stored by set_type, so it has to run first. With a null parameter table, binding and
 * control changes do nothing.
 */
#include "modulation/Envelope.h"

#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/MessageThread.h"
#include "controls/MySlider.h"
#include "pages/LabeledControl.h"
#include "params/Parameter.h"
#include "params/Parameters.h"

#include <initializer_list>

namespace qvr_gui
{
namespace
{

/** A stage parameter: its suffix, the types that bind it, and what a new value does. */
struct Stage_Binding
{
    const char* suffix;
    std::initializer_list<int> types;
    bool optional;  ///< bound only when it exists (every binding is, in effect)
    int sync;       ///< -1 only unless synced, 1 only when synced, 0 always
    bool curve;     ///< value × 1/64 into a curve kind
    int kind;       ///< ValueKind or CurveKind
};

// A time stage has a plain row and a sync row that write the same display field; their -1 and 1
// flags let just one through at a time. Type 5, for example, matches only the attack and decay
// rows, with their sync and curve variants.
const Stage_Binding bindings[] = {
    {"/delay", {6, 7}, false, -1, false, Envelope::delay_time},
    {"/delaysync", {6, 7}, true, 1, false, Envelope::delay_time},
    {"/attack", {1, 2, 3, 4, 5, 6, 7, 8}, false, -1, false, Envelope::attack_time},
    {"/attacksync", {1, 2, 3, 4, 5, 6, 7, 8}, true, 1, false, Envelope::attack_time},
    {"/attackcurve", {1, 2, 3, 4, 5, 6, 7, 8}, true, 0, true, Envelope::attack_curve},
    {"/attacklevel", {4}, false, 0, false, Envelope::attack_level},
    {"/adtime", {4}, false, 0, false, Envelope::ad_time},
    {"/adlevel", {4}, false, 0, false, Envelope::ad_level},
    {"/hold", {2, 3, 6}, false, -1, false, Envelope::hold_time},
    {"/holdsync", {2, 3, 6}, true, 1, false, Envelope::hold_time},
    {"/decay", {1, 2, 3, 4, 5, 6, 7}, false, -1, false, Envelope::decay_time},
    {"/decaysync", {1, 2, 3, 4, 5, 6, 7}, true, 1, false, Envelope::decay_time},
    {"/decaycurve", {1, 2, 3, 4, 5, 6, 7}, true, 0, true, Envelope::decay_curve},
    {"/sustain", {1, 3, 4, 6, 7}, false, 0, false, Envelope::sustain_level},
    {"/release", {1, 3, 4, 6, 7, 8}, false, -1, false, Envelope::release_time},
    {"/releasesync", {1, 3, 4, 6, 7, 8}, true, 1, false, Envelope::release_time},
    {"/relcurve", {1, 3, 4, 6, 7, 8}, true, 0, true, Envelope::release_curve},
};

} // namespace

Envelope::Envelope(qvr_midi::Parameters* parameters)
    : UIComponent_Base("Envelope"), table(parameters), display(parameters)
{
    display.listener = this;
}

Envelope::~Envelope() = default;

// An index of -1 means the path has no number. Prefix "p", suffix "/attack" and index 2 give
// "p/attack2"; index -1 gives "p/attack".
juce::String Envelope::get_path(const juce::String& suffix) const
{
    return index != -1 ? prefix + suffix + juce::String(index) : prefix + suffix;
}

void Envelope::set_type(EnvelopeDisplay::Type type, const juce::String& new_prefix, int new_index)
{
    // Stored before the loop below because bind looks parameters up through get_path.
    prefix = new_prefix;
    index = new_index;
    display.prefix = new_prefix;
    display.set_type(type);
    display.setVisible(true);
    addAndMakeVisible(display);
    for (const auto& b : bindings)
    {
        bool bound = false;
        for (int t : b.types)
            bound = bound || t == (int)type;
        if (!bound)
            continue;
        const int sync = b.sync, kind = b.kind;
        const bool curve = b.curve;
        bind(b.suffix, [sync, kind, curve](Envelope& e, int v) {
            if (curve)
            {
                // The product is a double, so this picks the update_env overload that handles
                // curve kinds; the int one would not store them. A value of 32 becomes 0.5.
                e.update_env(kind, v * 0.015625);
                return;
            }
            // Tested when a value arrives, not when it is bound, so switching sync needs no new
            // binding. While synced, a -1 row gives false != true and is dropped, while a 1 row
            // gives true != true and passes.
            if (sync != 0 && (sync == 1) != e.is_sync())
                return;
            e.update_env(kind, v);
        });
    }
}

void Envelope::bind(const juce::String& suffix, std::function<void(Envelope&, int)> action)
{
    auto* p = table != nullptr ? table->find(get_path(suffix)) : nullptr;
    // A missing parameter is simply skipped, so table rows may name parameters that do not exist.
    if (p == nullptr)
        return;
    // Parameters outlive envelopes and keep their listeners: each one checks that its envelope
    // still exists before it touches it.
    juce::Component::SafePointer<Envelope> self(this);
    p->add_value_listener(
        [self, action](int v) {
            if (auto* e = self.getComponent())
                action(*e, v);
            return true;
        },
        true);
}

// Stores whole-number stage values. Off the message thread it posts itself with the same arguments
// and returns, so the display changes later, or not at all if the envelope has gone by then.
void Envelope::update_env(int kind, int value)
{
    if (!qvr_app::on_message_thread())
    {
        juce::Component::SafePointer<Envelope> self(this);
        juce::MessageManager::callAsync([self, kind, value] {
            if (auto* e = self.getComponent())
                e->update_env(kind, value);
        });
        return;
    }
    auto& d = display;
    const double v = value;
    switch (kind)
    {
    case attack_time: d.attack = v; break;
    case hold_time: d.hold = v; break;
    case decay_time: d.decay = v; break;
    case sustain_level: d.sustain = v; break;
    case release_time: d.release = v; break;
    case attack_level: d.attack_level = v; break;
    case ad_level: d.ad_level = v; break;
    case ad_time: d.ad_time = v; break;
    case delay_time: d.delay = v; break;
    // An unhandled kind returns before the repaint, leaving the display as it was.
    default: return;
    }
    d.repaint();
}

void Envelope::update_env(int kind, double value)
{
    if (!qvr_app::on_message_thread())
    {
        juce::Component::SafePointer<Envelope> self(this);
        juce::MessageManager::callAsync([self, kind, value] {
            if (auto* e = self.getComponent())
                e->update_env(kind, value);
        });
        return;
    }
    switch (kind)
    {
    case attack_curve: display.attack_curve = value; break;
    case decay_curve: display.decay_curve = value; break;
    case release_curve: display.release_curve = value; break;
    default: return;
    }
    display.repaint();
}

void Envelope::handleCommandMessage(int id)
{
    // The id packs kind * 1024 + value, so values must stay within 0 to 1023. An id of 2053 yields
    // 2 and 5. Both are ints, so curve kinds cannot be sent this way.
    update_env(id / 1024, id % 1024);
}

void Envelope::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0x40D08080));
}

void Envelope::resized()
{
    display.setBounds(0, 0, getWidth(), getHeight());
    if (table == nullptr)
        return;
    for (const char* suffix : {"/delay", "/delaysync", "/attack", "/attacksync", "/attacklevel", "/hold", "/holdsync",
                               "/decay", "/decaysync", "/adtime", "/adlevel", "/sustain", "/release", "/releasesync"})
    {
        auto* p = table->find(get_path(suffix));
        auto* control = p != nullptr ? p->get_control() : nullptr;
        // A control is either a slider itself or a label wrapping one. Both casts give null for a
        // missing control, which is then skipped.
        if (auto* slider = dynamic_cast<MySlider*>(control))
            slider->set_text_height(text_height);
        else if (auto* labelled = dynamic_cast<LabelSlider*>(control))
            labelled->slider.set_text_height(text_height);
    }
}

// Returns whether the parameter exists, not whether a slider moved: true also comes back when its
// control is not a LabelSlider. The notification is synchronous, so slider listeners have run
// before this returns.
bool Envelope::set_control(const juce::String& path, int v)
{
    auto* p = table != nullptr ? table->find(path) : nullptr;
    if (p == nullptr)
        return false;
    if (auto* labelled = dynamic_cast<LabelSlider*>(p->get_control()))
        labelled->slider.setValue(v, juce::sendNotificationSync);
    return true;
}

// Takes the plain suffix, such as "/attack". When synced it targets "/attacksync", falling back to
// "/attack" if that parameter does not exist.
void Envelope::set_stage_control(const juce::String& suffix, int v)
{
    if (is_sync() && table != nullptr && table->find(get_path(suffix + "sync")) != nullptr)
        set_control(get_path(suffix + "sync"), v);
    else
        set_control(get_path(suffix), v);
}

// Callers must give the controls their full-height bounds before each call, because the first
// one's bounds define the whole area and this method may shrink them.
void Envelope::layout_envelope(const juce::Array<juce::Component*>& controls, int count, int gap,
                               const juce::Array<int>& positions)
{
    auto* app = get_app();
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    const bool show_env = state != nullptr && (bool)state->get_property_or("show_env", false);
    const bool show_controls = state != nullptr && (bool)state->get_property_or("show_env_controls", false);

    // Maps a stage number to an index in controls; an empty positions array means they are in
    // order already.
    auto position = [&positions](int i) { return positions.isEmpty() ? i : positions[i]; };
    auto* first = controls[position(0)];
    if (first == nullptr || first->getHeight() == 0)
        return;
    // A copy taken before the loop, which may cut this same control down to a 40-pixel strip.
    const auto area = first->getBounds();
    for (int i = 0; i < count; ++i)
    {
        auto* control = controls[position(i)];
        if (control == nullptr)
            continue;
        if (show_env && show_controls)
            control->setBounds(control->getX(), area.getBottom() - 40, control->getWidth(), 40);
        juce::Slider* slider = dynamic_cast<juce::Slider*>(control);
        if (auto* labelled = dynamic_cast<LabelSlider*>(control))
            slider = &labelled->slider;
        if (slider != nullptr)
            slider->setSliderStyle(show_env ? juce::Slider::LinearHorizontal : juce::Slider::LinearVertical);
        // Controls are hidden only when the envelope is shown without them.
        control->setVisible(show_controls || !show_env);
    }
    setVisible(show_env);
    // Four controls 50 wide with a gap of 5 give 200 + 6 * 5 = 230. With an area 200 high, the
    // envelope takes 158, ending 2 pixels above the strip that starts at 160.
    setBounds(area.getX(), area.getY(), count * area.getWidth() + (2 * count - 2) * gap,
              show_controls ? area.getHeight() - 42 : area.getHeight() - 2);
    // Clicks pass through the envelope itself but still reach its child display.
    setInterceptsMouseClicks(false, true);
}

} // namespace qvr_gui
