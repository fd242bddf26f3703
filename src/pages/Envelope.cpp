// The graphical envelope: stage layout, painting and dragging, and the envelope component that
// binds it to the stage parameters of a section.
#include "pages/Envelope.h"

#include "controls/UIControl.h"
#include "core/AppState.h"
#include "core/MessageThread.h"
#include "pages/UIComponent_Base.h"
#include "params/Parameter.h"
#include "params/Parameters.h"

#include <cmath>

namespace qvr_gui
{

//==================================================================================================
// Display

namespace
{
int slots_of(int type)
{
    static const int n[] = {0, 4, 3, 5, 5, 2, 6, 5, 2};
    return type >= 1 && type <= 8 ? n[type] : 0;
}

std::vector<int> kinds_of(int type)
{
    using D = EnvelopeDisplay;
    switch (type)
    {
    case D::ADSR: return {D::attack_stage, D::decay_stage, D::sustain_stage, D::release_stage};
    case D::AHD: return {D::attack_stage, D::hold_stage, D::decay_stage};
    case D::AHDSR: return {D::attack_stage, D::hold_stage, D::decay_stage, D::sustain_stage, D::release_stage};
    case D::AADDSR: return {D::attack_stage, D::ad_stage, D::decay_stage, D::sustain_stage, D::release_stage};
    case D::AD: return {D::attack_stage, D::decay_stage};
    case D::DAHDSR:
        return {D::delay_stage, D::attack_stage, D::hold_stage, D::decay_stage, D::sustain_stage, D::release_stage};
    case D::DADSR: return {D::delay_stage, D::attack_stage, D::decay_stage, D::sustain_stage, D::release_stage};
    case D::AR: return {D::attack_stage, D::release_stage};
    default: return {};
    }
}
} // namespace

EnvelopeDisplay::EnvelopeDisplay() : juce::Component("EnvelopeDisplay")
{
    setInterceptsMouseClicks(true, false);
}

EnvelopeDisplay::~EnvelopeDisplay() = default;

void EnvelopeDisplay::set_type(int t)
{
    type = slots_of(t) > 0 ? t : none;
    stages.clear();
    for (int kind : kinds_of(type))
    {
        Stage s;
        s.kind = kind;
        s.handle = kind == sustain_stage ? 2 : 3;
        stages.push_back(s);
    }
}

void EnvelopeDisplay::layout_stages()
{
    w = getWidth() - 4;
    h = getHeight() - 4;
    const int n = slots_of(type);
    if (n == 0)
        return;
    const int a = slot_width = w / n;
    auto width_of = [a](double t) { return t / 127.0 * a; };
    auto level_y = [this](double l) { return (int)(h - l / 127.0 * h); };
    const int bottom = h;
    const int ys = juce::jmax(0, level_y(sustain));
    const bool delayed = type == DAHDSR || type == DADSR;
    const int x_dl = delayed ? (int)width_of(delay) : 0;
    const int x_a = (int)(width_of(attack) + x_dl);
    const int x_h = (int)(width_of(hold) + x_a);
    const int x_ad = (int)(width_of(ad_time) + x_a);
    auto set = [this](int kind, int x0, int y0, int x1, int y1)
    {
        for (auto& s : stages)
            if (s.kind == kind)
            {
                s.x0 = x0, s.y0 = y0, s.x1 = x1, s.y1 = y1;
                s.curve = 0.0f;
            }
    };
    auto decay_end = [&](int start) { return (int)(width_of(decay) + start); };
    auto release = [&](int start, int y0) { set(release_stage, start, y0, (int)(width_of(this->release) + start), bottom); };
    switch (type)
    {
    case ADSR:
        set(attack_stage, 0, bottom, x_a, 0);
        set(decay_stage, x_a, 0, decay_end(x_a), ys);
        set(sustain_stage, decay_end(x_a), ys, 3 * a, ys);
        release(3 * a, ys);
        break;
    case AHD:
        set(attack_stage, 0, bottom, x_a, 0);
        set(hold_stage, x_a, 0, x_h, 0);
        set(decay_stage, x_h, 0, decay_end(x_h), bottom);
        break;
    case AHDSR:
        set(attack_stage, 0, bottom, x_a, 0);
        set(hold_stage, x_a, 0, x_h, 0);
        set(decay_stage, x_h, 0, decay_end(x_h), ys);
        set(sustain_stage, decay_end(x_h), ys, 4 * a, ys);
        release(4 * a, ys);
        break;
    case AADDSR:
    {
        const int y_al = level_y(attack_level), y_adl = level_y(ad_level);
        set(attack_stage, 0, bottom, x_a, y_al);
        set(ad_stage, x_a, y_al, x_ad, y_adl);
        set(decay_stage, x_ad, y_adl, decay_end(x_ad), ys);
        set(sustain_stage, decay_end(x_ad), ys, 4 * a, ys);
        release(4 * a, ys);
        break;
    }
    case AD:
        set(attack_stage, 0, bottom, x_a, 0);
        set(decay_stage, x_a, 0, decay_end(x_a), bottom);
        break;
    case DAHDSR:
        set(delay_stage, 0, bottom, x_dl, bottom);
        set(attack_stage, x_dl, bottom, x_a, 0);
        set(hold_stage, x_a, 0, x_h, 0);
        set(decay_stage, x_h, 0, decay_end(x_h), ys);
        set(sustain_stage, decay_end(x_h), ys, 5 * a, ys);
        release(5 * a, ys);
        for (auto& s : stages)
            s.curve = s.kind == attack_stage ? (float)attack_curve
                      : s.kind == decay_stage ? (float)decay_curve
                      : s.kind == release_stage ? (float)release_curve
                                                : 0.0f;
        break;
    case DADSR:
        set(delay_stage, 0, bottom, x_dl, bottom);
        set(attack_stage, x_dl, bottom, x_a, 0);
        set(decay_stage, x_a, 0, decay_end(x_a), ys);
        set(sustain_stage, decay_end(x_a), ys, 4 * a, ys);
        release(4 * a, ys);
        break;
    case AR:
        set(attack_stage, 0, bottom, x_a, 0);
        release(x_a, 0);
        break;
    default: break;
    }
}

void EnvelopeDisplay::paint(juce::Graphics& g)
{
    g.fillAll(background);
    const auto c = isEnabled() ? curve_colour : juce::Colour(0xff808080);
    g.setColour(c);
    g.drawRect(getLocalBounds(), 1);
    layout_stages();
    if (stages.empty())
        return;
    juce::Path path;
    path.startNewSubPath((float)stages.front().x0 + 2.0f, (float)stages.front().y0 + 2.0f);
    for (const auto& s : stages)
    {
        const int dx = s.x1 - s.x0, dy = s.y1 - s.y0;
        if (s.curve == 0.0f || dx == 0 || dy == 0)
            path.lineTo((float)s.x1 + 2.0f, (float)s.y1 + 2.0f);
        else if (dx > 0)
        {
            const float p = std::pow(2.0f, 4.0f * s.curve);
            for (int i = 0; i <= dx; ++i)
                path.lineTo((float)(s.x0 + i) + 2.0f,
                            (float)s.y0 + (1.0f - std::pow(1.0f - (float)i / (float)dx, p)) * (float)dy + 2.0f);
        }
    }
    path.closeSubPath();
    const auto dark = juce::Colour::fromRGBA((juce::uint8)(c.getRed() * 0.33333334f), (juce::uint8)(c.getGreen() * 0.33333334f),
                                             (juce::uint8)(c.getBlue() * 0.33333334f), c.getAlpha());
    g.setGradientFill(juce::ColourGradient(c, (float)getWidth() / 2.0f, 0.0f, dark, (float)getWidth() / 2.0f,
                                           (float)getHeight(), false));
    g.fillPath(path);
    g.setColour(c);
    g.strokePath(path, juce::PathStrokeType(1.0f));
    g.setColour(juce::Colours::white);
    for (const auto& s : stages)
        if (s.handle != 0)
        {
            const auto p = s.handle_point();
            g.fillRect(p.x, p.y, 4, 4);
        }
}

int EnvelopeDisplay::hit_stage(juce::Point<int> p, bool second) const
{
    bool skipped = false;
    for (size_t i = 0; i < stages.size(); ++i)
    {
        if (stages[i].handle == 0)
            continue;
        const auto hp = stages[i].handle_point();
        if (hp.x - 4 <= p.x && p.x < hp.x + 12 && hp.y - 4 <= p.y && p.y < hp.y + 12)
        {
            if (second && !skipped)
            {
                skipped = true;
                continue;
            }
            return (int)i;
        }
    }
    return second && skipped ? hit_stage(p, false) : -1;
}

void EnvelopeDisplay::mouseDown(const juce::MouseEvent& e)
{
    dragging = false;
    dragged_kind = 0;
    layout_stages();
    const int hit = hit_stage(e.getPosition(), e.mods.isShiftDown());
    if (hit == -1 || !e.mods.isLeftButtonDown())
        return;
    dragging = true;
    dragged_stage = hit;
    dragged_kind = stages[(size_t)hit].kind;
    drag_phase = 0;
}

void EnvelopeDisplay::mouseDrag(const juce::MouseEvent& e)
{
    if (listener == nullptr || !dragging || dragged_kind == 0 || !isEnabled())
        return;
    const auto pos = e.position;
    if ((pos.x <= 0 || pos.x >= (float)getWidth()) && (pos.y <= 0 || pos.y >= (float)getHeight()))
        return;
    if (drag_phase == 0)
    {
        drag_start = pos;
        drag_phase = 1;
        return;
    }
    if (drag_phase == 1)
        drag_phase = pos.y == drag_start.y ? 2 : 3;
    const auto& s = stages[(size_t)dragged_stage];
    const int time = pos.x <= 0 || slot_width <= 0
                         ? 0
                         : juce::jlimit(0, 127, (int)std::floor((pos.x - (float)s.x0) / (float)slot_width * 127.0f));
    const int level = pos.y >= (float)h || h <= 0
                          ? 0
                          : juce::jlimit(0, 127, (int)std::floor(((float)h - pos.y) / (float)h * 127.0f));
    switch (dragged_kind)
    {
    case delay_stage: listener->delay_changed(time); break;
    case attack_stage:
        if (!(drag_phase == 3 && listener->attack_level_changed(level)))
            listener->attack_changed(time);
        break;
    case ad_stage:
        if (!(drag_phase == 3 && listener->ad_level_changed(level)))
            listener->ad_time_changed(time);
        break;
    case hold_stage: listener->hold_changed(time); break;
    case decay_stage: listener->decay_changed(time); break;
    case sustain_stage: listener->sustain_changed(level); break;
    case release_stage: listener->release_changed(time); break;
    default: break;
    }
}

void EnvelopeDisplay::mouseUp(const juce::MouseEvent&)
{
    dragging = false;
    dragged_kind = 0;
    drag_phase = 0;
}

//==================================================================================================
// Envelope

namespace
{
/** A stage parameter: its suffix, the types that bind it and the display value it drives
    (update_env kind; curves 100 + curve kind). */
struct Binding
{
    const char* suffix;
    std::vector<int> types;
    int kind;
};

const std::vector<Binding>& bindings()
{
    static const std::vector<Binding> list = {
        {"/delay", {6, 7}, 8},
        {"/attack", {1, 2, 3, 4, 5, 6, 7, 8}, 0},
        {"/attackcurve", {1, 2, 3, 4, 5, 6, 7, 8}, 100},
        {"/attacklevel", {4}, 5},
        {"/adtime", {4}, 7},
        {"/adlevel", {4}, 6},
        {"/hold", {2, 3, 6}, 1},
        {"/decay", {1, 2, 3, 4, 5, 6, 7}, 2},
        {"/decaycurve", {1, 2, 3, 4, 5, 6, 7}, 101},
        {"/sustain", {1, 3, 4, 6, 7}, 3},
        {"/release", {1, 3, 4, 6, 7, 8}, 4},
        {"/relcurve", {1, 3, 4, 6, 7, 8}, 102},
    };
    return list;
}
} // namespace

Envelope::Envelope(qvr_midi::Parameters* parameters, qvr_app::AppState* settings)
    : juce::Component("Envelope"), table(parameters), state(settings)
{
    display.listener = this;
}

Envelope::~Envelope()
{
    display.listener = nullptr;
}

juce::String Envelope::get_path(const juce::String& suffix) const
{
    return prefix + suffix + (index != -1 ? juce::String(index) : juce::String());
}

void Envelope::set_type(int type, const juce::String& new_prefix, int new_index)
{
    prefix = new_prefix;
    index = new_index;
    display.set_type(type);
    addAndMakeVisible(display);
    if (table == nullptr)
        return;
    std::weak_ptr<int> token = alive;
    for (const auto& b : bindings())
    {
        if (std::find(b.types.begin(), b.types.end(), type) == b.types.end())
            continue;
        auto* p = table->find(get_path(b.suffix));
        if (p == nullptr)
            continue;
        const int kind = b.kind;
        bound.emplace_back(p, kind);
        p->add_value_listener(
            [this, token, kind, p](int v)
            {
                if (token.expired())
                    return true;
                if (v == qvr_midi::unset_value) // nothing received yet: the default is shown
                    v = p->get_current_value();
                if (kind >= 100)
                    update_env(kind - 100, v * 0.015625);
                else
                    update_env(kind, v);
                return true;
            },
            true);
    }
}

void Envelope::update_env(int kind, int value)
{
    if (!qvr_app::on_message_thread())
    {
        juce::Component::SafePointer<Envelope> self(this);
        juce::MessageManager::callAsync([self, kind, value] { if (self != nullptr) self->update_env(kind, value); });
        return;
    }
    double* fields[] = {&display.attack, &display.hold,     &display.decay,   &display.sustain, &display.release,
                        &display.attack_level, &display.ad_level, &display.ad_time, &display.delay};
    if (kind < 0 || kind > 8)
        return;
    *fields[kind] = (double)value;
    display.repaint();
}

bool Envelope::sync_values()
{
    double* fields[] = {&display.attack, &display.hold,     &display.decay,   &display.sustain, &display.release,
                        &display.attack_level, &display.ad_level, &display.ad_time, &display.delay};
    double* curves[] = {&display.attack_curve, &display.decay_curve, &display.release_curve};
    bool changed = false;
    for (const auto& [p, kind] : bound)
    {
        const int v = p->get_current_value();
        double& field = kind >= 100 ? *curves[kind - 100] : *fields[kind];
        const double value = kind >= 100 ? v * 0.015625 : (double)v;
        changed = changed || field != value;
        field = value;
    }
    return changed;
}

void Envelope::paint(juce::Graphics& g)
{
    sync_values();
    g.fillAll(juce::Colour(0x40D08080));
}

void Envelope::update_env(int kind, double value)
{
    if (!qvr_app::on_message_thread())
    {
        juce::Component::SafePointer<Envelope> self(this);
        juce::MessageManager::callAsync([self, kind, value] { if (self != nullptr) self->update_env(kind, value); });
        return;
    }
    double* fields[] = {&display.attack_curve, &display.decay_curve, &display.release_curve};
    if (kind < 0 || kind > 2)
        return;
    *fields[kind] = value;
    display.repaint();
}

void Envelope::set_stage_control(const juce::String& suffix, int v)
{
    set_control(get_path(suffix), v);
}

bool Envelope::set_control(const juce::String& path, int v)
{
    auto* p = table != nullptr ? table->find(path) : nullptr;
    if (p == nullptr)
        return false;
    if (auto* slider = get_slider(p->get_control()))
        slider->setValue(v, juce::sendNotificationSync);
    return true;
}

bool Envelope::show_env() const
{
    return state != nullptr && (bool)state->get_property_or("show_env", false);
}

bool Envelope::show_env_controls() const
{
    return state != nullptr && (bool)state->get_property_or("show_env_controls", false);
}

void Envelope::resized()
{
    display.setBounds(getLocalBounds());
}

void Envelope::layout_envelope(const std::vector<std::unique_ptr<UIControl>>& controls, int count, int margin,
                               const std::vector<int>& order)
{
    const bool env = show_env(), with_controls = show_env_controls();
    auto at = [&](int i) -> juce::Component*
    {
        const int position = order.empty() ? i : (i < (int)order.size() ? order[(size_t)i] : -1);
        if (position < 0 || position >= (int)controls.size() || controls[(size_t)position] == nullptr)
            return nullptr;
        return controls[(size_t)position]->as_component();
    };
    auto* first = at(0);
    if (first == nullptr || first->getHeight() == 0)
        return;
    const auto area = first->getBounds();
    for (int i = 0; i < count; ++i)
    {
        auto* c = at(i);
        if (c == nullptr)
            continue;
        if (env && with_controls)
            c->setBounds(c->getX(), area.getBottom() - 40, c->getWidth(), 40);
        if (auto* slider = get_slider(c))
            slider->setSliderStyle(env ? juce::Slider::LinearHorizontal : juce::Slider::LinearVertical);
        c->setVisible(with_controls || !env);
    }
    setVisible(env);
    setInterceptsMouseClicks(false, true);
    setBounds(area.getX(), area.getY(), count * area.getWidth() + (2 * count - 2) * margin,
              juce::jmax(0, area.getHeight() - (with_controls ? 42 : 2)));
}

} // namespace qvr_gui
