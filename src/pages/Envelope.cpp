/*
 * Feeds an envelope drawing from the stage parameters of a table and lays it out over the controls
 * that edit them. set_type picks the bindings for an envelope type, finds their parameters by path
 * and adds a listener to each one found; a new value then passes through update_env into a field
 * of the display. Painting rereads the bound parameters through sync_values, so the fields also
 * follow a switch between free and synced times when no listener fires. update_env reposts itself
 * to the message thread when called elsewhere.
 */
#include "pages/Envelope.h"

#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/MessageThread.h"
#include "controls/MySlider.h"
#include "controls/UIControl.h"
#include "pages/LabeledControl.h"
#include "params/Parameter.h"
#include "params/Parameters.h"

#include <initializer_list>

namespace qvr_gui
{
namespace
{

/** A stage parameter: its suffix, the types that bind it, and what a new value does. Every
    parameter is bound only when it exists. */
struct Stage_Binding
{
    const char* suffix;
    std::initializer_list<int> types;
    int sync;   ///< -1 only unless synced, 1 only when synced, 0 always
    bool curve; ///< value × 1/64 into a curve kind
    int kind;   ///< ValueKind or CurveKind
};

// The free and the synced row of a stage share one kind, and is_sync() decides which of the two
// may write the field, so such a pair needs -1 and 1. The row number is kept in bound and in the
// listeners as the key to this table. Type 5, for example, takes six rows: attack and decay, each
// as free, synced and curve.
const Stage_Binding bindings[] = {
    {"/delay", {6, 7}, -1, false, Envelope::delay_time},
    {"/delaysync", {6, 7}, 1, false, Envelope::delay_time},
    {"/attack", {1, 2, 3, 4, 5, 6, 7, 8}, -1, false, Envelope::attack_time},
    {"/attacksync", {1, 2, 3, 4, 5, 6, 7, 8}, 1, false, Envelope::attack_time},
    {"/attackcurve", {1, 2, 3, 4, 5, 6, 7, 8}, 0, true, Envelope::attack_curve},
    {"/attacklevel", {4}, 0, false, Envelope::attack_level},
    {"/adtime", {4}, 0, false, Envelope::ad_time},
    {"/adlevel", {4}, 0, false, Envelope::ad_level},
    {"/hold", {2, 3, 6}, -1, false, Envelope::hold_time},
    {"/holdsync", {2, 3, 6}, 1, false, Envelope::hold_time},
    {"/decay", {1, 2, 3, 4, 5, 6, 7}, -1, false, Envelope::decay_time},
    {"/decaysync", {1, 2, 3, 4, 5, 6, 7}, 1, false, Envelope::decay_time},
    {"/decaycurve", {1, 2, 3, 4, 5, 6, 7}, 0, true, Envelope::decay_curve},
    {"/sustain", {1, 3, 4, 6, 7}, 0, false, Envelope::sustain_level},
    {"/release", {1, 3, 4, 6, 7, 8}, -1, false, Envelope::release_time},
    {"/releasesync", {1, 3, 4, 6, 7, 8}, 1, false, Envelope::release_time},
    {"/relcurve", {1, 3, 4, 6, 7, 8}, 0, true, Envelope::release_curve},
};

// Gives null for a kind without a plain value, which the callers take as nothing to write.
double* value_field(EnvelopeDisplay& d, int kind)
{
    switch (kind)
    {
    case Envelope::attack_time: return &d.attack;
    case Envelope::hold_time: return &d.hold;
    case Envelope::decay_time: return &d.decay;
    case Envelope::sustain_level: return &d.sustain;
    case Envelope::release_time: return &d.release;
    case Envelope::attack_level: return &d.attack_level;
    case Envelope::ad_level: return &d.ad_level;
    case Envelope::ad_time: return &d.ad_time;
    case Envelope::delay_time: return &d.delay;
    default: return nullptr;
    }
}

double* curve_field(EnvelopeDisplay& d, int kind)
{
    switch (kind)
    {
    case Envelope::attack_curve: return &d.attack_curve;
    case Envelope::decay_curve: return &d.decay_curve;
    case Envelope::release_curve: return &d.release_curve;
    default: return nullptr;
    }
}

} // namespace

Envelope::Envelope(qvr_midi::Parameters* parameters, qvr_app::AppState* settings)
    : UIComponent_Base("Envelope"), table(parameters), state(settings), display(parameters)
{
    display.listener = this;
    display.settings = settings;
}

Envelope::~Envelope()
{
    // The display is a member and is destroyed after this body, so its pointer back is cleared
    // first.
    display.listener = nullptr;
}

juce::String Envelope::get_path(const juce::String& suffix) const
{
    // With prefix "env" and suffix "/attack", index 2 gives "env/attack2" and index -1 gives
    // "env/attack".
    return index != -1 ? prefix + suffix + juce::String(index) : prefix + suffix;
}

// Null when the row does not drive the drawing at present: with sync on, the "/attack" row gives
// null and the "/attacksync" row gives the attack field.
double* Envelope::field_of(int row)
{
    const auto& b = bindings[row];
    if (b.curve)
        return curve_field(display, b.kind);
    if (b.sync != 0 && (b.sync == 1) != is_sync())
        return nullptr;
    return value_field(display, b.kind);
}

double Envelope::display_value(int row, int v)
{
    // A curve value of 32 becomes 32 / 64 = 0.5; times and levels pass unscaled.
    return bindings[row].curve ? v * 0.015625 : (double)v;
}

void Envelope::set_type(int type, const juce::String& new_prefix, int new_index)
{
    prefix = new_prefix;
    index = new_index;
    display.prefix = new_prefix;
    display.set_type(type);
    display.setVisible(true);
    addAndMakeVisible(display);
    if (table == nullptr)
        return;
    std::weak_ptr<int> token = alive;
    for (int row = 0; row < (int)std::size(bindings); ++row)
    {
        const auto& b = bindings[row];
        if (std::find(b.types.begin(), b.types.end(), type) == b.types.end())
            continue;
        auto* p = table->find(get_path(b.suffix));
        if (p == nullptr)
            continue;
        // sync_values reads through this raw pointer at each paint, so the parameter must live as
        // long as the envelope is shown.
        bound.emplace_back(p, row);
        p->add_value_listener(
            [this, token, row, p](int v) {
                // The lambda holds a plain this, so the token is tested before any member is
                // touched.
                if (token.expired())
                    return true;
                if (v == qvr_midi::unset_value) // nothing received yet: the default is shown
                    v = p->get_current_value();
                const auto& binding = bindings[row];
                // The argument's type picks the overload: the product is a double and goes to the
                // curve fields, the plain int goes to the value fields.
                if (binding.curve)
                    update_env(binding.kind, v * 0.015625);
                else if (binding.sync == 0 || (binding.sync == 1) == is_sync())
                    update_env(binding.kind, v);
                return true;
            },
            true);
    }
}

void Envelope::update_env(int kind, int value)
{
    // The posted call carries the value as it is now. If the envelope is deleted before the
    // message runs, the SafePointer is null and the update is dropped.
    if (!qvr_app::on_message_thread())
    {
        juce::Component::SafePointer<Envelope> self(this);
        juce::MessageManager::callAsync([self, kind, value] {
            if (auto* e = self.getComponent())
                e->update_env(kind, value);
        });
        return;
    }
    if (auto* field = value_field(display, kind))
    {
        *field = (double)value;
        display.repaint();
    }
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
    if (auto* field = curve_field(display, kind))
    {
        *field = value;
        display.repaint();
    }
}

// Copies the current parameter values into the display and tells whether a field differed. Rows
// without a field are passed over, so the inactive half of a free and synced pair cannot overwrite
// the active one.
bool Envelope::sync_values()
{
    bool changed = false;
    for (const auto& [p, row] : bound)
        if (auto* field = field_of(row))
        {
            const double v = display_value(row, p->get_current_value());
            changed = changed || *field != v;
            *field = v;
        }
    return changed;
}

void Envelope::handleCommandMessage(int id)
{
    // The id packs kind × 1024 + value: 3172 is kind 3 with value 100. Both parts are ints, so
    // this reaches the value fields only, and a value must lie between 0 and 1023.
    update_env(id / 1024, id % 1024);
}

void Envelope::paint(juce::Graphics& g)
{
    // A parent paints before its children, so the display draws the values fetched here in the
    // same pass.
    sync_values();
    g.fillAll(juce::Colour(0x40D08080));
}

void Envelope::resized()
{
    display.setBounds(0, 0, getWidth(), getHeight());
    if (table == nullptr)
        return;
    // The time and level suffixes, without the curves, are tried whatever the type; a path without
    // a parameter or a control of another class is skipped.
    for (const char* suffix : {"/delay", "/delaysync", "/attack", "/attacksync", "/attacklevel", "/hold", "/holdsync",
                               "/decay", "/decaysync", "/adtime", "/adlevel", "/sustain", "/release", "/releasesync"})
    {
        auto* p = table->find(get_path(suffix));
        auto* control = p != nullptr ? p->get_control() : nullptr;
        if (auto* slider = dynamic_cast<MySlider*>(control))
            slider->set_text_height(text_height);
        else if (auto* labelled = dynamic_cast<LabelSlider*>(control))
            labelled->slider.set_text_height(text_height);
    }
}

bool Envelope::set_control(const juce::String& path, int v)
{
    auto* p = table != nullptr ? table->find(path) : nullptr;
    if (p == nullptr)
        return false;
    // The synchronous notification runs the slider's listeners before this returns. Without a
    // slider nothing moves, yet the result is true, since it only tells that the path exists.
    if (auto* slider = get_slider(p->get_control()))
        slider->setValue(v, juce::sendNotificationSync);
    return true;
}

void Envelope::set_stage_control(const juce::String& suffix, int v)
{
    // A stage without a synced parameter falls back to its plain one even while sync is on.
    if (is_sync() && table != nullptr && table->find(get_path(suffix + "sync")) != nullptr)
        set_control(get_path(suffix + "sync"), v);
    else
        set_control(get_path(suffix), v);
}

bool Envelope::setting(const char* key)
{
    // The settings given at construction come first, then the application's; with neither, the
    // setting counts as off.
    auto* settings = state;
    if (settings == nullptr)
        if (auto* application = get_app())
            settings = application->get_app_state();
    return settings != nullptr && (bool)settings->get_property_or(key, false);
}

void Envelope::layout_envelope(const std::vector<std::unique_ptr<UIControl>>& controls, int count, int gap,
                               const std::vector<int>& positions, Planned_Bounds* planned)
{
    juce::Array<juce::Component*> list;
    // Null entries are kept so that the numbers in positions still index the same controls.
    for (const auto& c : controls)
        list.add(c != nullptr ? c->as_component() : nullptr);
    layout_envelope(list, count, gap, juce::Array<int>(positions.data(), (int)positions.size()), planned);
}

// Takes its area from the first control, which must have its full height on entry: a control
// already cut to 40 by an earlier call would give an envelope of height 0.
void Envelope::layout_envelope(const juce::Array<juce::Component*>& controls, int count, int gap,
                               const juce::Array<int>& positions, Planned_Bounds* planned)
{
    const bool show_env = setting("show_env");
    const bool show_controls = setting("show_env_controls");

    // A control's place: its planned one, else where it is.
    auto place_of = [planned](juce::Component& c) -> juce::Rectangle<int>*
    {
        if (planned != nullptr)
            for (auto& entry : *planned)
                if (entry.first == &c)
                    return &entry.second;
        return nullptr;
    };
    auto bounds_of = [&](juce::Component& c)
    {
        auto* place = place_of(c);
        return place != nullptr ? *place : c.getBounds();
    };
    auto move_all_planned = [planned]
    {
        if (planned != nullptr)
            for (const auto& [component, bounds] : *planned)
                component->setBounds(bounds);
    };

    // A listed position past the list, or a missing control, is skipped.
    auto control_at = [&](int i) -> juce::Component* {
        // Without positions the controls are taken in order. With positions {2, 0}, i = 0 gives
        // control 2 and i = 2 gives none; a JUCE array also returns null for a position past its
        // end.
        const int position = positions.isEmpty() ? i : (i < positions.size() ? positions[i] : -1);
        return position >= 0 ? controls[position] : nullptr;
    };
    auto* first = control_at(0);
    if (first == nullptr || bounds_of(*first).getHeight() == 0)
    {
        // The plan is applied on this way out too, or its components would stay at their old
        // bounds.
        move_all_planned();
        return;
    }
    // A copy, since the loop below changes the first control's own place.
    const auto area = bounds_of(*first);
    for (int i = 0; i < count; ++i)
    {
        auto* control = control_at(i);
        if (control == nullptr || !(show_env && show_controls))
            continue;
        const auto from = bounds_of(*control);
        // An area from y 10 with height 200 ends at 210, so the control becomes a strip from 170
        // to 210.
        const juce::Rectangle<int> to(from.getX(), area.getBottom() - 40, from.getWidth(), 40);
        if (auto* place = place_of(*control))
            *place = to;
        else if (planned != nullptr)
            planned->emplace_back(control, to);
        else
            control->setBounds(to);
    }
    move_all_planned();
    for (int i = 0; i < count; ++i)
    {
        auto* control = control_at(i);
        if (control == nullptr)
            continue;
        // A new style repaints the slider and lays it out again: only a change sets it.
        const auto style = show_env ? juce::Slider::LinearHorizontal : juce::Slider::LinearVertical;
        if (auto* slider = get_slider(control); slider != nullptr && slider->getSliderStyle() != style)
            slider->setSliderStyle(style);
        // Controls are hidden only when the envelope is shown and its controls are switched off.
        control->setVisible(show_controls || !show_env);
    }
    setVisible(show_env);
    // Two gaps are counted between neighbours: four controls of width 50 with gap 5 give 200 + 6 ×
    // 5 = 230. An area height of 200 leaves 158 above the strips, which ends 2 short of them.
    setBounds(area.getX(), area.getY(), count * area.getWidth() + (2 * count - 2) * gap,
              juce::jmax(0, show_controls ? area.getHeight() - 42 : area.getHeight() - 2));
    // Clicks pass through the envelope itself but still reach its child, the display.
    setInterceptsMouseClicks(false, true);
}

} // namespace qvr_gui
