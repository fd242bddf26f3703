/*
 * Draws an envelope as a filled curve with square handles and turns drags on those handles into
 * values from 0 to 127. Choosing a type builds the list of stages; the layout step then converts
 * the stored values into pixel coordinates, which painting, hit testing and dragging all read, so
 * it has to run before them. A drag does not write the stored values here: it calls the listener,
 * and the curve follows once those values have been changed. A small desktop bubble, owned by the
 * display, shows the text for the handle under the mouse and is deleted either when the mouse
 * moves off the handles or by its own timer.
 */
#include "pages/EnvelopeDisplay.h"
#include "platform/Border.h"

#include "controls/UIControl.h"
#include "core/AppState.h"
#include "core/Interfaces.h"
#include "params/Parameter.h"
#include "params/Parameters.h"

#include <algorithm>
#include <cmath>

namespace qvr_gui
{
namespace
{

/** The stages of each type in drawing order, and the number of slots. */
struct Type_Row
{
    // The order matters twice: the curve is drawn through the stages in sequence, and a press on
    // overlapping handles takes the earliest.
    std::vector<int> kinds;
    // Divides the drawing width, so it must never be 0; the empty row uses 1 for that reason.
    int slots;
};

// Rows are indexed directly by the type number, so their order has to follow the type constants. A
// type outside 1 to 8 gets row 0, which has no stages.
const Type_Row& type_row(int type)
{
    using D = EnvelopeDisplay;
    static const Type_Row rows[] = {
        {{}, 1},
        {{D::Attack, D::Decay, D::Sustain, D::Release}, 4},
        {{D::Attack, D::Hold, D::Decay}, 3},
        {{D::Attack, D::Hold, D::Decay, D::Sustain, D::Release}, 5},
        {{D::Attack, D::AttackDecay, D::Decay, D::Sustain, D::Release}, 5},
        {{D::Attack, D::Decay}, 2},
        {{D::Delay, D::Attack, D::Hold, D::Decay, D::Sustain, D::Release}, 6},
        {{D::Delay, D::Attack, D::Decay, D::Sustain, D::Release}, 5},
        {{D::Attack, D::Release}, 2},
    };
    return rows[type >= 1 && type <= 8 ? type : 0];
}

} // namespace

// Sustain uses the middle of its plateau (mode 2) because its ends belong to its neighbours and
// only its height is adjustable. The other stages use their end point, the point that moves when
// their time changes.
juce::Point<int> EnvelopeDisplay::Stage::handle() const
{
    switch (handle_mode)
    {
    case 1: return {x0, y0};
    case 2: return {x0 + (x1 - x0) / 2, y0};
    default: return {x1, y1};
    }
}

EnvelopeDisplay::EnvelopeDisplay(qvr_midi::Parameters* parameters)
    : UIComponent_Base("EnvelopeDisplay"), table(parameters)
{
    setInterceptsMouseClicks(true, false);
}

EnvelopeDisplay::~EnvelopeDisplay() = default;

// Rebuilds the stages without coordinates; layout_stages fills those in. An out-of-range type is
// kept as given and leaves the list empty, so paint draws only the background and frame.
void EnvelopeDisplay::set_type(int new_type)
{
    type = new_type;
    stages.clear();
    if (type < 1 || type > 8)
        return;
    for (int kind : type_row(type).kinds)
    {
        Stage s;
        s.kind = kind;
        s.handle_mode = kind == Sustain ? 2 : 3;
        stages.push_back(s);
    }
}

juce::String EnvelopeDisplay::stage_label(int kind, bool level)
{
    switch (kind)
    {
    case Delay: return "Delay";
    case Attack: return level ? "Attack Level" : "Attack";
    case AttackDecay: return level ? "Attack Decay Level" : "Attack Decay";
    case Hold: return "Hold";
    case Decay: return "Decay";
    case Sustain: return "Sustain";
    case Release: return "Release";
    default: return "Unknown";
    }
}

juce::String EnvelopeDisplay::stage_suffix(int kind)
{
    switch (kind)
    {
    case Delay: return "/delay";
    case Attack: return "/attack";
    case AttackDecay: return "/adtime";
    case Hold: return "/hold";
    case Decay: return "/decay";
    case Sustain: return "/sustain";
    case Release: return "/release";
    default: return "Unknown";
    }
}

// Returns a reference, so a caller can also store through it. `level` matters only for Attack and
// AttackDecay, which have both a time and a level. An unknown kind gets a shared dummy that is
// zeroed on each such call, so nothing written to it is kept.
double& EnvelopeDisplay::value_of(int kind, bool level)
{
    static double none;
    switch (kind)
    {
    case Delay: return delay;
    case Attack: return level ? attack_level : attack;
    case AttackDecay: return level ? ad_level : ad_time;
    case Hold: return hold;
    case Decay: return decay;
    case Sustain: return sustain;
    case Release: return release;
    default: none = 0; return none;
    }
}

// Looked up anew on each call, so a changed setting takes effect at the next paint or mouse event.
// Without any settings object the answer is false.
bool EnvelopeDisplay::setting(const char* key)
{
    auto* state = settings;
    if (state == nullptr)
        if (auto* app = get_app())
            state = app->get_app_state();
    return state != nullptr && (bool)state->get_property_or(key, false);
}

qvr_midi::Parameter* EnvelopeDisplay::stage_parameter(int kind)
{
    return table != nullptr ? table->find(prefix + stage_suffix(kind)) : nullptr;
}

// The stored value doubles as an index into the parameter's value names; a value without a name is
// shown as a plain number. With names for 0 to 19, for example, 5 gives the sixth name and 40
// gives "40".
juce::String EnvelopeDisplay::value_text(int kind, bool level)
{
    const double value = value_of(kind, level);
    qvr_midi::Parameter* p = nullptr;
    if (table != nullptr)
    {
        // While synced, the variant whose path ends in "sync" is tried first, since its names
        // describe the synced steps. Stages without such a variant fall back to the ordinary
        // parameter below.
        if (listener != nullptr && listener->is_sync())
            p = table->find(prefix + stage_suffix(kind) + "sync");
        if (p == nullptr)
            p = table->find(prefix + stage_suffix(kind));
    }
    const juce::String number((int)value);
    if (p != nullptr && (int)value >= 0 && (int)value < p->extras().value_names.size())
        return p->extras().value_names[(int)value];
    return number;
}

// Each time stage may use at most one slot, its value 127 filling it, and starts where the
// previous one ends. With a width of 404 and four slots, a slot is 100 pixels: attack 127 ends at
// 100, decay 64 ends at 150, sustain runs from 150 to 300 and release starts at 300.
void EnvelopeDisplay::layout_stages()
{
    // The 4 pixels taken off leave room for a 4 by 4 handle at the far right or bottom edge.
    draw_w = getWidth() - 4;
    draw_h = getHeight() - 4;
    const int n = type_row(type).slots;
    const int a = draw_w / n;
    slot_width = a;
    const double h = draw_h;
    auto width = [a](double t) { return t / 127.0 * a; };
    // Pixel rows count downwards, so level 127 is row 0 and level 0 is the bottom row.
    auto level_y = [h](double l) { return h - l / 127.0 * h; };
    const int bottom = draw_h;
    const int ys = std::max(0, (int)level_y(sustain));
    const bool delayed = type == DAHDSR || type == DADSR;
    const int x_dl = delayed ? (int)width(delay) : 0;
    const int x_a = (int)(width(attack) + x_dl);
    const int x_h = (int)(width(hold) + x_a);
    const int x_ad = (int)(width(ad_time) + x_a);
    const int y_al = (int)level_y(attack_level);
    const int y_adl = (int)level_y(ad_level);

    // Decay starts where the stage before it ends: after hold, after the second attack segment, or
    // directly after attack. Only AADDSR starts it below the top, at the level that segment
    // reached.
    int decay_start = x_a, decay_y0 = 0;
    if (type == AHD || type == AHDSR || type == DAHDSR)
        decay_start = x_h;
    if (type == AADDSR)
    {
        decay_start = x_ad;
        decay_y0 = y_adl;
    }
    const int x_d = (int)(width(decay) + decay_start);
    // Release is pinned to the start of the last slot, so changing earlier times alters the
    // sustain plateau and not the release position. AR has no plateau, so its release follows the
    // attack directly.
    const int release_start = type == AR ? x_a : (n - 1) * a;
    const int x_r = (int)(width(release) + release_start);
    const bool to_sustain = type == ADSR || type == AHDSR || type == AADDSR || type == DAHDSR || type == DADSR;

    for (auto& s : stages)
    {
        s.curve = 0.0f;
        switch (s.kind)
        {
        case Delay: s.x0 = 0; s.y0 = bottom; s.x1 = x_dl; s.y1 = bottom; break;
        case Attack:
            s.x0 = x_dl; s.y0 = bottom; s.x1 = x_a; s.y1 = type == AADDSR ? y_al : 0;
            if (type == DAHDSR) s.curve = (float)attack_curve;
            break;
        case AttackDecay: s.x0 = x_a; s.y0 = y_al; s.x1 = x_ad; s.y1 = y_adl; break;
        case Hold: s.x0 = x_a; s.y0 = 0; s.x1 = x_h; s.y1 = 0; break;
        case Decay:
            s.x0 = decay_start; s.y0 = decay_y0; s.x1 = x_d; s.y1 = to_sustain ? ys : bottom;
            if (type == DAHDSR) s.curve = (float)decay_curve;
            break;
        case Sustain: s.x0 = x_d; s.y0 = ys; s.x1 = (n - 1) * a; s.y1 = ys; break;
        case Release:
            s.x0 = release_start; s.y0 = type == AR ? 0 : ys; s.x1 = x_r; s.y1 = bottom;
            if (type == DAHDSR) s.curve = (float)release_curve;
            break;
        default: break;
        }
    }
}

// Red marks a parameter that can be a macro or modulation destination but has no route, green one
// that has at least one. White means the map is off, the stage controls are shown, or the
// parameter is missing or no destination.
juce::Colour EnvelopeDisplay::handle_colour(const Stage& stage)
{
    const juce::Colour white(0xffffffff);
    if (!setting("show_macro_mod_map") || setting("show_env_controls"))
        return white;
    auto* p = stage_parameter(stage.kind);
    if (p == nullptr || (p->macro_dest_index == -1 && p->mod_dest_index == -1))
        return white;
    // `table` cannot be null here, because stage_parameter returns null without a table.
    if (table->count_macro_routes(*p) || table->count_mod_routes(*p))
        return juce::Colour(0xff008000);
    return juce::Colour(0xffff0000);
}

void EnvelopeDisplay::paint(juce::Graphics& g)
{
    g.fillAll(background);
    const juce::Colour c = isEnabled() ? curve_colour : juce::Colour(0xff808080);
    g.setColour(c);
    g.drawRect(getLocalBounds(), 1);
    layout_stages();
    if (stages.empty())
        return;

    juce::Path path;
    // The curve is shifted by 2 pixels while the handles are drawn unshifted, so each 4 pixel
    // handle is centred on its point of the curve.
    path.startNewSubPath((float)stages.front().x0 + 2.0f, (float)stages.front().y0 + 2.0f);
    for (const auto& s : stages)
    {
        const int dx = s.x1 - s.x0, dy = s.y1 - s.y0;
        // A curve of 0 is a straight line, and a stage without width or height needs no bending.
        // Catching dx == 0 here also keeps the division by dx below valid.
        if (s.curve == 0.0f || dx == 0 || dy == 0)
        {
            path.lineTo((float)s.x1 + 2.0f, (float)s.y1 + 2.0f);
            continue;
        }
        if (dx < 0)
            continue;
        // The exponent is 1 at curve 0, above 1 for positive curves and below 1 for negative ones.
        // With curve 0.5 it is 4, so halfway along the stage 1 - 0.5^4 = 0.94 of the height change
        // is done; with -0.5 it is only about 0.16. The last step always lands on the stage's end.
        const float p = std::pow(2.0f, 4.0f * s.curve);
        for (int i = 0; i <= dx; ++i)
        {
            const float y = (float)s.y0 + (1.0f - std::pow(1.0f - (float)i / (float)dx, p)) * (float)dy;
            path.lineTo((float)(s.x0 + i) + 2.0f, y + 2.0f);
        }
    }
    // The first stage starts and the last one ends on the bottom row, so closing the path runs
    // along the baseline and gives the fill its flat lower edge.
    path.closeSubPath();
    const auto dark = juce::Colour((juce::uint8)(int)(c.getRed() * 0.33333334f),
                                   (juce::uint8)(int)(c.getGreen() * 0.33333334f),
                                   (juce::uint8)(int)(c.getBlue() * 0.33333334f), c.getAlpha());
    g.setGradientFill(juce::ColourGradient(c, (float)getWidth() / 2.0f, 0.0f, dark, (float)getWidth() / 2.0f,
                                           (float)getHeight(), false));
    g.fillPath(path);
    g.setColour(c);
    g.strokePath(path, juce::PathStrokeType(1.0f));

    for (const auto& s : stages)
    {
        if (s.handle_mode == 0)
            continue;
        const auto h = s.handle();
        g.setColour(handle_colour(s));
        g.fillRect(h.x, h.y, 4, 4);
    }
}

// Reverses the width calculation of layout_stages for one stage and cuts the result to 0 to
// `maximum`. With x0 = 100, width = 100 and maximum = 127, position 150 gives 63.5, returned as
// 63. `width` must not be 0.
int EnvelopeDisplay::value_from_position(const Stage& stage, double position, double width, double maximum)
{
    if (position <= 0.0)
        return 0;
    const double v = (position - (double)stage.x0) / width * maximum;
    if (v < 0.0)
        return 0;
    return v > maximum ? (int)maximum : (int)v;
}

// The hit area is 16 pixels square, larger than the drawn handle: a handle at x = 100 takes 96 to
// 111.
bool EnvelopeDisplay::hits(const Stage& stage, juce::Point<float> p) const
{
    if (stage.handle_mode == 0)
        return false;
    const auto h = stage.handle();
    const int mx = (int)p.x, my = (int)p.y;
    return h.x - 4 <= mx && mx < h.x + 12 && h.y - 4 <= my && my < h.y + 12;
}

// Lists every handle under the mouse in drawing order, the same order hit_stage uses, so the text
// tells which one a press will take.
void EnvelopeDisplay::mouseMove(const juce::MouseEvent& e)
{
    juce::String text;
    int entries = 0;
    for (const auto& s : stages)
    {
        if (!hits(s, e.position))
            continue;
        if (text.isNotEmpty())
            text << "; ";
        text << stage_label(s.kind, false) << ": " << value_text(s.kind, false);
        // Only the second entry gets the hint, because SHIFT skips exactly one handle. show_popup
        // searches for this wording, so the two must change together.
        if (++entries == 2)
            text << " (SHIFT to drag)";
        if (type == AADDSR && (s.kind == Attack || s.kind == AttackDecay))
            text << "; " << stage_label(s.kind, true) << ": " << value_text(s.kind, true) << " (VERTICAL drag)";
    }
    if (text.isNotEmpty())
        show_popup(text);
    else
        popup.reset();
}

// Returns the index of the first handle hit, or the second when `second` is set, and -1 when there
// is none. Counting first lets SHIFT on a single handle still select it. If hold is 0, the attack
// and hold handles coincide: a plain press takes attack, SHIFT takes hold.
int EnvelopeDisplay::hit_stage(juce::Point<float> p, bool second) const
{
    int hit_count = 0;
    for (const auto& s : stages)
        hit_count += hits(s, p) ? 1 : 0;
    bool skip = second && hit_count > 1;
    for (size_t i = 0; i < stages.size(); ++i)
    {
        if (!hits(stages[i], p))
            continue;
        if (skip)
        {
            skip = false;
            continue;
        }
        return (int)i;
    }
    return -1;
}

void EnvelopeDisplay::mouseDown(const juce::MouseEvent& e)
{
    dragging = false;
    drag_kind = 0;
    // The handles sit where the values put them now, also before the first paint.
    layout_stages();
    const int hit = hit_stage(e.position, e.mods.isShiftDown());
    if (hit == -1)
        return;
    const Stage* chosen = &stages[(size_t)hit];
    if (e.mods.isLeftButtonDown())
    {
        dragging = true;
        drag_kind = chosen->kind;
        drag_phase = 0;
    }
    else if (e.mods.isRightButtonDown() && !setting("show_env_controls"))
    {
        auto* p = stage_parameter(chosen->kind);
        if (auto* control = p != nullptr ? dynamic_cast<UIControl*>(p->get_control()) : nullptr)
            control->show_map_rhm();
    }
}

// The first drag event only records the start point, and the second fixes the direction until the
// button is released. From (50, 40), a move to (53, 40) selects phase 2, horizontal; a move to
// (53, 41) selects phase 3, vertical.
void EnvelopeDisplay::mouseDrag(const juce::MouseEvent& e)
{
    // A disabled display (compare mode) takes no drags.
    if (listener == nullptr || !dragging || drag_kind == 0 || !isEnabled())
        return;
    const float x = e.position.x, y = e.position.y;
    const bool x_outside = !(x > 0.0f && x < (float)getWidth());
    const bool y_outside = !(y > 0.0f && y < (float)getHeight());
    // Leaving by one side only is accepted, and the value is then limited to its range; positions
    // beyond a corner are ignored.
    if (x_outside && y_outside)
        return;
    if (drag_phase == 0)
    {
        drag_start = e.position;
        drag_phase = 1;
        return;
    }
    if (drag_phase == 1)
        drag_phase = y == drag_start.y ? 2 : 3;

    Stage dragged;
    for (const auto& s : stages)
        if (s.kind == drag_kind)
        {
            dragged = s;
            break;
        }
    // A display too small for its slots still gives values in range.
    const int time = value_from_position(dragged, x, std::max(1, slot_width), 127.0);
    const int h = std::max(1, draw_h);
    // The height above the bottom row as a share of 127: with h = 100, y = 25 gives 95. Positions
    // above the top are limited to 127.
    const int level = y >= (float)h ? 0 : juce::jlimit(0, 127, (int)std::floor(((float)h - y) / (float)h * 127.0f));

    bool level_taken = false;
    switch (drag_kind)
    {
    case Delay: listener->delay_changed(time); break;
    case Attack:
        // A vertical drag tries the level first. If the listener answers false, the horizontal
        // position sets the time instead, so envelopes without a level can still be dragged in any
        // direction.
        level_taken = drag_phase == 3 && listener->attack_level_changed(level);
        if (!level_taken)
            listener->attack_changed(time);
        break;
    case AttackDecay:
        level_taken = drag_phase == 3 && listener->ad_level_changed(level);
        if (!level_taken)
            listener->ad_time_changed(time);
        break;
    case Hold: listener->hold_changed(time); break;
    case Decay: listener->decay_changed(time); break;
    case Sustain: listener->sustain_changed(level); break;
    case Release: listener->release_changed(time); break;
    default: break;
    }
    // Runs after the listener call because the text is built from the stored value, not from
    // `time` or `level`.
    update_popup(drag_kind, level_taken);
}

void EnvelopeDisplay::mouseUp(const juce::MouseEvent&)
{
    dragging = false;
    drag_kind = 0;
    drag_phase = 0;
}

void EnvelopeDisplay::mouseExit(const juce::MouseEvent&)
{
    // The bubble stays for half a second after the mouse leaves; a further drag step stops this
    // timer and so keeps it.
    if (popup != nullptr)
        popup->startTimer(500);
}

void EnvelopeDisplay::show_popup(const juce::String& text)
{
    // An existing bubble is left as it is; only update_popup changes its text. When the stage
    // controls are visible, a new bubble appears only for overlapping handles, where the SHIFT
    // hint is needed.
    if ((setting("show_env_controls") && !text.contains("(SHIFT")) || popup != nullptr)
        return;
    // The bubble is a desktop window: without a display it cannot exist.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty() || !isShowing())
        return;
    popup = std::make_unique<PopupDisplayComponent>(*this);
    // A desktop window does not inherit the scale or look of the component it belongs to, so both
    // are copied over.
    popup->setTransform(juce::AffineTransform::scale(juce::Component::getApproximateScaleFactorForComponent(this)));
    popup->setAlwaysOnTop(true);
    popup->setAllowedPlacement(juce::BubbleComponent::above);
    popup->setLookAndFeel(&getLookAndFeel());
    popup->addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresMouseClicks
                        | juce::ComponentPeer::windowIgnoresKeyPresses);
    popup->stopTimer();
    popup->set_text(text);
    popup->setVisible(true);
}

void EnvelopeDisplay::update_popup(int kind, bool level)
{
    if (popup == nullptr)
        return;
    popup->stopTimer();
    popup->set_text(stage_label(kind, level) + ": " + value_text(kind, level));
}

//==================================================================================================

EnvelopeDisplay::PopupDisplayComponent::PopupDisplayComponent(EnvelopeDisplay& owner) : display(owner) {}

// The bubble base class asks for this size while positioning itself, so `text` must be set before
// that. The additions are margins around the single line.
void EnvelopeDisplay::PopupDisplayComponent::getContentSize(int& width, int& height)
{
    width = (int)std::ceil(font.getStringWidthFloat(text)) + 18;
    height = (int)(font.getHeight() * 1.6f);
}

void EnvelopeDisplay::PopupDisplayComponent::paintContent(juce::Graphics& g, int width, int height)
{
    g.setFont(font);
    g.setColour(juce::Colours::white);
    g.drawFittedText(text, 0, 0, width, height, juce::Justification::centred, 1, 1.0f);
}

void EnvelopeDisplay::PopupDisplayComponent::timerCallback()
{
    qvr_platform::at_border("envelope bubble timer", [&]
    {
        // The timer would otherwise repeat; the bubble needs it to fire only once.
        stopTimer();
        // Resetting the owner's pointer deletes this bubble: nothing may follow.
        display.popup.reset();
    });
}

void EnvelopeDisplay::PopupDisplayComponent::set_text(const juce::String& new_text)
{
    text = new_text;
    // Positioning again also recalculates the size, so the bubble fits the new text and keeps
    // pointing at the display.
    setPosition(&display);
    repaint();
}

} // namespace qvr_gui
