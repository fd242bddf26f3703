// The V-Mod page: software LFO, envelope and route panels over the MIDI processor's modulation.
#include "modulation/VMods.h"

#include "core/AppState.h"
#include "core/Interfaces.h"
#include "midi/MIDIProcessor.h"
#include "midi/ModulationSources.h"
#include "midi/VMod.h"
#include "modulation/ModulationListen.h"
#include "pages/Envelope.h"
#include "pages/LabeledControl.h"
#include "params/Parameters.h"

namespace qvr_gui
{

namespace
{
using modulation::listen;

/** Options of the numbered panels: instance `index`, numbers from 1. */
UIComponent_Section::Options numbered(int index)
{
    // The index stays zero-based in the code and the offset moves the shown number, so index 0 is
    // the panel numbered 1 and index 3 the one numbered 4.
    UIComponent_Section::Options o;
    o.instance = index;
    o.instance_offset = 1;
    return o;
}

qvr_midi::ModulationSources* sources_of(UIComponent_Base& c)
{
    // The result is null while there is no MIDI processor; callers test it before they attach or
    // call anything.
    auto* midi = c.get_midi_processor();
    return midi != nullptr ? &midi->get_modulation() : nullptr;
}

/** Four panels in one row, equal widths, 5 pixels between them. */
template <typename Panel>
void lay_out_row(juce::Component& row, std::vector<std::unique_ptr<Panel>>& panels)
{
    // The margin is taken off the row before the flex shares are dealt out, and the last panel has
    // none. Four panels in a row 815 pixels wide lose 3 x 5 pixels and get 200 each.
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    for (size_t i = 0; i < panels.size(); ++i)
        box.items.add(juce::FlexItem(*panels[i]).withFlex(1.0f).withMargin(
            juce::FlexItem::Margin(0, i + 1 < panels.size() ? 5.0f : 0.0f, 0, 0)));
    box.performLayout(row.getLocalBounds());
}
} // namespace

//==================================================================================================
// LFO panel

LFO::LFO(qvr_app::AudioApp_Interface* app, LFOs& owner, int lfo_index)
    : UIComponent_Section(app, "/vlfo", "LFO", 0, numbered(lfo_index)), index(lfo_index), row(owner)
{
    add_section_controls(4);
    auto* sources = sources_of(*this);
    // Without a MIDI processor the panel keeps its controls, but nothing listens to them.
    if (sources == nullptr)
        return;
    // The listeners capture the bare pointer to the modulation sources, so the MIDI processor has
    // to outlive their last call.
    listen(get_param("/type"), this, [sources, this](int v) { sources->set_lfo_shape(index, v); }, true);
    // The rate parameter counts in tenths: a value of 25 sets the LFO to 2.5. The cast comes
    // before the division, which would otherwise drop the fraction.
    listen(get_param("/rate"), this, [sources, this](int v) { sources->set_lfo_rate(index, (float)v / 10.0f); },
           true);
    listen(get_param("/offset"), this, [sources, this](int v) { sources->set_lfo_offset(index, v); }, true);
    listen(get_param("/delay"), this, [](int) {}, true); // kept for the software LFO's delay
}

LFO::~LFO() = default;

void LFO::resized()
{
    // The colour is looked up again at each layout, so a changed table entry shows after the next
    // resized().
    apply_colour(colour_table_entry(row.colour_index));
    // Shape above rate in the first column, then offset and delay.
    layout_rows(2, {{-1.0f, -1.0f}, {1.0f}, {1.0f}});
}

//==================================================================================================
// Envelope panel

Env::Env(qvr_app::AudioApp_Interface* app, Envs& owner, int env_index)
    : UIComponent_Section(app, "/venv", "Env", 0, numbered(env_index)), index(env_index), row(owner)
{
    // The envelope is made before the controls are added, because resized() uses it without a null
    // test.
    envelope = std::make_unique<Envelope>(get_table(), app != nullptr ? app->get_app_state() : nullptr);
    add_section_controls(4);
    addAndMakeVisible(*envelope);
    envelope->set_type(EnvelopeDisplay::ADSR, path, -1);
}

// Defined here, where Envelope is a complete type: the header only declares it, and the unique_ptr
// needs the full type to delete it.
Env::~Env() = default;

// Lays the four stage sliders out at full height, then, while the envelope is shown, gives it the
// top 35 percent of their area and pushes the sliders into the remaining 65. Hidden, the sliders
// keep the full height.
void Env::resized()
{
    const auto c = colour_table_entry(row.colour_index);
    apply_colour(c);
    envelope->get_display().curve_colour = c;
    envelope->repaint();
    layout_rows(2, {{1.0f}, {1.0f}, {1.0f}, {1.0f}});

    const bool shown = envelope->show_env();
    envelope->setVisible(shown);
    auto* first = get_section_slider(0);
    if (first == nullptr)
        return;
    // The slider's bounds are relative to its own parent and are converted to this panel's
    // coordinates for the envelope. They are read before the loop below moves slider 0; afterwards
    // the envelope would start too low.
    const auto s = getLocalArea(first->getParentComponent(), first->getBounds());
    envelope->setBounds(s.getX(), s.getY(), 4 * s.getWidth(), (int)std::floor(s.getHeight() * 0.35));
    for (int i = 0; i < 4; ++i)
    {
        auto* slider = get_section_slider(i);
        if (slider == nullptr)
            continue;
        if (shown)
        {
            // A slider at y 20 with height 100 moves to y 55 and keeps 65 pixels, below an
            // envelope 35 pixels high. These bounds stay in the slider's own parent, so no
            // conversion is needed here.
            const auto b = slider->getBounds();
            slider->setBounds(b.getX(), (int)std::floor(b.getY() + b.getHeight() * 0.35), b.getWidth(),
                              juce::jmax(0, (int)std::floor(b.getHeight() * 0.65)));
        }
        // The shortened sliders turn into rotary knobs and go back to vertical faders when the
        // envelope is hidden. The style is set only on a change, so an ordinary resize leaves it
        // alone.
        const auto style = shown ? juce::Slider::RotaryVerticalDrag : juce::Slider::LinearVertical;
        if (slider->getSliderStyle() != style)
        {
            slider->setSliderStyle(style);
            slider->repaint();
        }
    }
}

//==================================================================================================
// Route panel

VMod::VMod(qvr_app::AudioApp_Interface* app, VMods& owner, int route_index, const juce::StringArray& dest_names,
           const std::vector<qvr_midi::Parameter*>& destinations)
    : UIComponent_Section(app, "/vmod", "V-Mod", 1025, numbered(route_index)), index(route_index), page(owner),
      dest_params(destinations)
{
    // Route parameters are lettered where the titles are numbered: index 0 gives "/vmoda" and
    // index 7 "/vmodh". The path is replaced before the controls are added and before the
    // parameter lookups below.
    path = "/vmod" + juce::String::charToString((juce::juce_wchar)('a' + route_index));
    add_section_controls(5);

    if (auto* dest = get_param("/dest"))
    {
        // The destination's range follows the list built at run time: "None" and 20 destinations
        // give 0 to 20. The value is a position in that list, so the order of the list decides
        // what a stored value means.
        dest->set_range(0, juce::jmax(0, dest_names.size() - 1), 1.0);
        dest->bipolar = false;
        if (auto* combo = dynamic_cast<LabelMultiCombo*>(control_component(2)))
        {
            SelectionComponent::Options options;
            options.fill_combo = true;
            combo->combo.set_items(4, 10, dest_names, options);
            // The selection is set without a notification, so filling the list does not count as a
            // choice. The limit needs at least one name, which "None" provides.
            combo->combo.setSelectedItemIndex(juce::jlimit(0, dest_names.size() - 1, dest->get_current_value()),
                                              juce::dontSendNotification);
        }
    }

    // Both sources act alike: the route follows whichever changed last (0: attached to nothing).
    auto on_source = [this](int v)
    {
        if (auto* r = route())
            r->set_source(v, -1);
        update_clock();
    };
    listen(get_param("/source1"), this, on_source, true);
    listen(get_param("/source2"), this, on_source, true);
    // Applying a destination enables and disables controls, which belongs on the message thread,
    // so the value goes through on_message_thread instead of being applied in the listener.
    listen(get_param("/dest"), this,
           [this](int d) { modulation::on_message_thread(*this, d, [this](int v) { handleCommandMessage(v); }); },
           true);
    listen(get_param("/depth"), this,
           [this](int v)
           {
               if (auto* r = route())
                   r->depth = v;
           },
           true);
    // A bypassed route is only paused: target, source and depth stay in the record, and switching
    // bypass off resumes with them. The clock is updated because it depends on which routes use
    // it.
    listen(get_param("/bypass"), this,
           [this](int v)
           {
               if (auto* r = route())
                   r->paused = v == 1;
               update_clock();
           },
           true);
}

VMod::~VMod() = default;

qvr_midi::VMod* VMod::route()
{
    // The route is looked up at each use and not kept, so callers must be ready for null.
    auto* midi = get_midi_processor();
    return midi != nullptr ? midi->get_vmod(index) : nullptr;
}

void VMod::update_clock()
{
    if (auto* sources = sources_of(*this))
        sources->update_clock();
}

void VMod::handleCommandMessage(int d)
{
    if (d < 0)
    {
        UIComponent_Section::handleCommandMessage(d);
        return;
    }
    // With "None" chosen, both sources and the depth are disabled; the destination (2) and bypass
    // (4) are left as they are. This comes before the comparison below, so a repeated destination
    // still refreshes the controls.
    for (int i : {0, 1, 3})
        if (auto* c = control_component(i))
            c->setEnabled(d != 0);
    if (d == current_dest)
        return;
    // Recorded before the route is looked up, so get_destination() reports the choice even without
    // a MIDI processor.
    current_dest = d;
    auto* r = route();
    if (r == nullptr)
        return;
    if (d == 0)
    {
        // "None": the route stops modulating the target it had.
        r->target = nullptr;
        update_clock();
        return;
    }
    // An index past the list, or one without a parameter, leaves the route's target and range as
    // they were.
    if (d >= (int)dest_params.size() || dest_params[(size_t)d] == nullptr)
        return;
    auto* p = dest_params[(size_t)d];
    // The target's own range is copied first and the target set last, so the route does not name
    // the new target before its range is in place.
    r->target_min = p->min;
    r->target_max = p->max;
    r->target = p;
    update_clock();
}

void VMod::resized()
{
    apply_colour(colour_table_entry(page.colour_index));
    // Sources and destination stacked in the first column, depth above bypass (4 : 1).
    layout_rows(2, {{-1.0f, -1.0f, -1.0f}, {4.0f, 1.0f}});
}

//==================================================================================================
// Rows and page

LFOs::LFOs(qvr_app::AudioApp_Interface* app, int colour) : UIComponent_Base(app, "LFOs"), colour_index(colour)
{
    for (int i = 0; i < 4; ++i)
    {
        panels.push_back(std::make_unique<LFO>(app, *this, i));
        addAndMakeVisible(*panels.back());
    }
}

LFOs::~LFOs() = default;

void LFOs::resized()
{
    lay_out_row(*this, panels);
}

// The argument is ignored: each panel is asked for its full state, and the first dirty one ends
// the search.
bool LFOs::any_dirty(bool)
{
    for (auto& p : panels)
        if (p->is_dirty(true))
            return true;
    return false;
}

Envs::Envs(qvr_app::AudioApp_Interface* app, int colour) : UIComponent_Base(app, "Envs"), colour_index(colour)
{
    for (int i = 0; i < 4; ++i)
    {
        panels.push_back(std::make_unique<Env>(app, *this, i));
        addAndMakeVisible(*panels.back());
    }
}

Envs::~Envs() = default;

void Envs::resized()
{
    lay_out_row(*this, panels);
}

bool Envs::any_dirty(bool)
{
    for (auto& p : panels)
        if (p->is_dirty(true))
            return true;
    return false;
}

VMods::VMods(qvr_app::AudioApp_Interface* app, qvr_midi::Parameters& table, int colour)
    : UIComponent_Base(app, "VMods"), colour_index(colour)
{
    // The two lists run in parallel: entry d of one names the parameter at d of the other, with
    // "None" and null at 0. Null candidates are left out of both, so three candidates with one
    // null give indices 0 to 2.
    dest_names.add("None");
    dest_params.push_back(nullptr);
    for (auto* p : table.get_mod_candidates())
        if (p != nullptr)
        {
            dest_names.add(modulation::display_name(*p, {}));
            dest_params.push_back(p);
        }
    lfos = std::make_unique<LFOs>(app, colour);
    envs = std::make_unique<Envs>(app, colour);
    addAndMakeVisible(*lfos);
    addAndMakeVisible(*envs);
    for (int i = 0; i < 8; ++i)
    {
        // The lists must be complete by now: a route takes its range and menu from the names once,
        // in its constructor, and keeps a reference to the parameter list.
        routes.push_back(std::make_unique<VMod>(app, *this, i, dest_names, dest_params));
        addAndMakeVisible(*routes.back());
    }
}

VMods::~VMods()
{
    routes.clear();
    if (auto* midi = get_midi_processor())
    {
        // The routes keep what the page gave them; the clock still follows them.
        midi->get_modulation().update_clock();
    }
}

bool VMods::any_dirty(bool full)
{
    for (auto& r : routes)
        if (r->is_dirty(true))
            return true;
    return lfos->any_dirty(full) || envs->any_dirty(full);
}

void VMods::paint(juce::Graphics& g)
{
    UIComponent_Base::paint(g);
}

void VMods::resized()
{
    // Builds the flex row for four routes from index `first`. The gaps are 5 pixels to the right
    // of the first three panels, and 5 below the upper row only.
    auto route_row = [this](int first)
    {
        juce::FlexBox row;
        row.flexDirection = juce::FlexBox::Direction::row;
        for (int i = first; i < first + 4; ++i)
            row.items.add(juce::FlexItem(*routes[(size_t)i])
                              .withFlex(1.0f)
                              .withMargin(juce::FlexItem::Margin(0, i < first + 3 ? 5.0f : 0.0f,
                                                                 first == 0 ? 5.0f : 0.0f, 0)));
        return row;
    };
    // The rows are named locals because a FlexItem refers to its nested FlexBox without copying
    // it; both must live until performLayout has run.
    auto top = route_row(0), second = route_row(4);
    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.items.add(juce::FlexItem(top).withFlex(1.0f));
    column.items.add(juce::FlexItem(second).withFlex(1.0f));
    // The shares are 1, 1, 0.75 and 0.75, together 3.5: a page 700 pixels high gives 200 to each
    // route row and 150 to each of the LFO and envelope rows.
    column.items.add(juce::FlexItem(*lfos).withFlex(0.75f));
    column.items.add(juce::FlexItem(*envs).withFlex(0.75f));
    column.performLayout(getLocalBounds());
}

} // namespace qvr_gui
