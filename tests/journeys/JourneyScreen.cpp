/*
 * Turns what the program's window draws into plain text that two readings can be compared by.
 * Screen finds the components through the rig and fills a Shown, whose methods cut slot, name and
 * edited mark out of the drawn strings. Control values come from one recursive walk over the synth
 * page and the pages of page_places(), into a map keyed by component path, which differences()
 * compares. Lookups a step depends on throw Journey_Failure with the step's name, while optional
 * ones answer null or an empty list. No component found is kept between calls, so a later call
 * searches the window as it is then.
 */
#include "JourneyScreen.h"

#include "controls/MultiCombo.h"
#include "controls/MyLabel.h"
#include "controls/SelectionComponent.h"
#include "pages/Radio.h"
#include "window/MainGUI_Base.h"
#include "window/StatusBar.h"

namespace tq_journey
{

// Without a colon the whole text comes back trimmed, whereas combo_name() is empty then.
juce::String Shown::slot() const
{
    return combo.upToFirstOccurrenceOf(":", false, false).trim();
}

juce::String Shown::combo_name() const
{
    // Splits at the first ": " only, so a name with a colon of its own stays whole.
    return combo.fromFirstOccurrenceOf(": ", false, false);
}

juce::String Shown::status_name() const
{
    // The mark is two characters, a space and a star: "Init P2 *" gives "Init P2".
    return marked() ? status.dropLastCharacters(2) : status;
}

bool Shown::marked() const
{
    return status.endsWith(" *");
}

juce::String Shown::store_slot() const
{
    // The prefix must go first, since its own colon would otherwise end the slot: "Store: A005:
    // Init P2" becomes "A005: Init P2", then "A005". An item without the prefix gives an empty
    // slot.
    return store_item.fromFirstOccurrenceOf("Store: ", false, false)
        .upToFirstOccurrenceOf(":", false, false)
        .trim();
}

juce::String Shown::store_name() const
{
    return store_item.fromFirstOccurrenceOf("Store: ", false, false)
        .fromFirstOccurrenceOf(": ", false, false);
}

// Both loops share one count: the first finds changed and vanished keys, the second the new ones,
// so vanished and changed keys use up the limit first.
juce::String differences(const Controls& before, const Controls& after, int limit)
{
    juce::StringArray out;
    int count = 0;
    for (const auto& [key, value] : before)
    {
        const auto it = after.find(key);
        const auto now = it != after.end() ? it->second : juce::String("(gone)");
        // The count rises only for a real difference, and goes on past the limit so that the rest
        // can be told: 8 differences with limit 6 list six and end in "... 2 more".
        if (now != value && count++ < limit)
            out.add(key + ": " + value + " -> " + now);
    }
    for (const auto& [key, value] : after)
        if (before.find(key) == before.end() && count++ < limit)
            out.add(key + ": (new) " + value);
    if (count > limit)
        out.add("... " + juce::String(count - limit) + " more");
    return out.joinIntoString("; ");
}

// Needs a showing patch combo and Store button even without the menu, because the button's colour
// is read too; either one missing fails the step. With the menu left out, store_item stays empty,
// and so do store_slot() and store_name().
Shown Screen::read(bool with_store_menu)
{
    Shown s;
    s.combo = names_combo().getText();
    if (auto* bar = rig.main().get_status_bar())
        s.status = bar->name_label.getText();
    // The alert colour the presets bar paints Store in while the patch is edited.
    s.store_red =
        bar_button("Store").findColour(juce::TextButton::buttonColourId) == juce::Colour(0xff8b0000u);
    if (with_store_menu)
    {
        // The block ends this scope before the one for the controls begins, so the two do not
        // overlap.
        const Times::Scope timed(rig.own_times(), "screen: Store menu read");
        const auto items = rig.read_menu(bar_button("Store"));
        s.store_item = items.isEmpty() ? juce::String() : items[0];
    }
    const Times::Scope timed(rig.own_times(), "screen: controls read");
    s.controls = controls();
    return s;
}

namespace
{
/** The key of `c` below `root`: the names of its ancestors and its own, a position among siblings
    of the same name where there are several. */
juce::String key_of(juce::Component& c, juce::Component& root)
{
    // Built from the component upwards, each name put in front; the root is left out, so the
    // root's own key is empty.
    juce::StringArray parts;
    for (auto* at = &c; at != nullptr && at != &root; at = at->getParentComponent())
    {
        auto name = at->getName();
        if (auto* parent = at->getParentComponent())
        {
            int same = 0, index = 0;
            for (auto* sibling : parent->getChildren())
            {
                // Taken before this sibling is counted itself, so positions start at 0: the second
                // of three siblings named "Osc" becomes "Osc#1". Hidden siblings count as well.
                if (sibling == at)
                    index = same;
                if (sibling->getName() == name)
                    ++same;
            }
            if (same > 1)
                name << "#" << index;
        }
        parts.insert(0, name);
    }
    return parts.joinIntoString("/");
}

// The first matching type records one value and returns, so the inner parts of a control are not
// recorded separately. Anything else is only a container, and the walk goes on into its children.
void collect(juce::Component& c, juce::Component& root, Controls& out)
{
    if (auto* slider = dynamic_cast<juce::Slider*>(&c))
    {
        // The text the knob would display, so a change too small to alter that text is no
        // difference.
        out[key_of(c, root)] = slider->getTextFromValue(slider->getValue());
        return;
    }
    if (auto* combo = dynamic_cast<qvr_gui::MultiCombo*>(&c))
    {
        out[key_of(c, root)] = combo->getText();
        return;
    }
    // The motion page's step values and slot targets are labels ("Val3", "Bank 2"), and so are
    // the D-Ozaras' names, which a patch keeps.
    if (auto* label = dynamic_cast<qvr_gui::MyLabel*>(&c);
        label != nullptr && (c.getName().startsWith("Val") || c.getName().startsWith("Bank ") ||
                             c.getName() == "MacroName"))
    {
        out[key_of(c, root)] = label->getText();
        return;
    }
    if (dynamic_cast<qvr_gui::Radio*>(&c) != nullptr)
    {
        // Several lit buttons are joined, as "A+B"; with none lit the key is still recorded, with
        // an empty value.
        juce::String on;
        for (auto* child : c.getChildren())
            if (auto* b = dynamic_cast<juce::Button*>(child);
                b != nullptr && b->isVisible() && b->getToggleState())
                on << (on.isEmpty() ? "" : "+") << b->getButtonText();
        out[key_of(c, root)] = on;
        return;
    }
    for (auto* child : c.getChildren())
        collect(*child, root, out);
}
} // namespace

// These strings are the places asked of the window and also the key prefixes in controls(), which
// tests for "Motion" and "VMacros" by name.
const juce::StringArray& Screen::page_places()
{
    static const juce::StringArray places{"Motion", "SynthSeq", "VMacros"};
    return places;
}

Controls Screen::controls()
{
    // Every page of the patch, shown or not: a page not shown keeps the patch's data for when
    // it is shown again.
    Controls out;
    // Without a synth page its controls are simply absent, which differences() reports as "(gone)"
    // against an earlier full reading.
    if (auto* page = dynamic_cast<juce::Component*>(rig.main().get_synth_page(-1)))
        collect(*page, *page, out);
    for (const auto& place : page_places())
        if (auto* page = rig.main().get_place_page(place))
        {
            // A map of its own lets the filters below match bare paths and leave the entries of
            // other pages alone.
            Controls of_page;
            collect(*page, *page, of_page);
            // A motion slot without a parameter is no part of the patch (files leave it out):
            // the bars of the slot shown count only when it moves a parameter.
            if (auto* slots = place == "Motion" ? motion_slots(*page) : nullptr;
                slots != nullptr && slots->items[slots->selected] == "None")
                for (auto it = of_page.begin(); it != of_page.end();)
                    it = it->first.contains("MultiSlider/Val") ? of_page.erase(it) : std::next(it);
            // A D-Ozara's header selector (the D-Ozara shown alone) chooses what the page shows,
            // no value of the patch.
            if (place == "VMacros")
                for (auto it = of_page.begin(); it != of_page.end();)
                    it = it->first.fromLastOccurrenceOf("/", false, false).upToFirstOccurrenceOf("#", false, false) ==
                                 "Combo"
                             ? of_page.erase(it)
                             : std::next(it);
            // The prefix keeps equal paths on different pages apart; keys of the synth page carry
            // none.
            for (const auto& [key, value] : of_page)
                out[place + ":" + key] = value;
        }
    return out;
}

// Clicks until the button is on and its text names the view, and throws when that is not reached.
void Screen::show_view(const juce::String& caption)
{
    auto* selector = rig.main().get_main_selector();
    if (selector == nullptr)
        throw Journey_Failure(
            ("in step \"" + rig.current_step() + "\" the window has no view selector").toStdString());
    // The motion views share one button, which steps through them on each click; the D-Ozara
    // view's button names the form it shows the view in ("D-Ozara" or "D-Ozara Tabs"), and a
    // click on it while the view shows steps to the other form.
    const bool motion = caption == "Motion" || caption == "Seq";
    const bool dozara = caption == "D-Ozara";
    const auto names = [&](juce::Button& b)
    { return b.getButtonText() == caption || (dozara && b.getButtonText() == caption + " Tabs"); };
    // The button is looked up anew each time, within a limit of four clicks. The motion button is
    // found by component name because its text changes: with "Seq" wanted and "Motion" showing, it
    // is clicked until it reads "Seq".
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        juce::Button* button = nullptr;
        for (auto* c : tq_product::find_all(*selector, [](juce::Component& c) { return c.isShowing(); }))
            if (auto* b = dynamic_cast<juce::TextButton*>(c);
                b != nullptr && (motion ? c->getName() == "Motion" : names(*b)))
                button = b;
        if (button == nullptr)
            throw Journey_Failure(
                ("in step \"" + rig.current_step() + "\" the selector offers no \"" + caption + "\"")
                    .toStdString());
        // Checked before clicking, since a click on a view already shown would step away from it.
        if (button->getToggleState() && names(*button))
            return;
        rig.click(*button);
        // Checked again here so that success on the fourth click does not end in the failure
        // below.
        if (button->getToggleState() && names(*button))
            return;
    }
    throw Journey_Failure(
        ("in step \"" + rig.current_step() + "\" the selector does not show \"" + caption + "\"")
            .toStdString());
}

// Hidden combos of the same name are passed over; the first showing one is taken.
juce::ComboBox& Screen::names_combo()
{
    auto* bar = rig.main().get_status_bar();
    if (bar != nullptr)
        for (auto* c :
             tq_product::find_all(*bar, [](juce::Component& c) { return c.getName() == "PresetNames"; }))
            if (auto* combo = dynamic_cast<juce::ComboBox*>(c); combo != nullptr && combo->isShowing())
                return *combo;
    throw Journey_Failure(
        ("in step \"" + rig.current_step() + "\" the presets bar shows no patch combo").toStdString());
}

juce::Button& Screen::bar_button(const juce::String& caption)
{
    if (auto* bar = rig.main().get_status_bar())
        for (auto* c : tq_product::find_all(*bar, [&](juce::Component& c) { return c.isShowing(); }))
            if (auto* b = dynamic_cast<juce::TextButton*>(c); b != nullptr && b->getButtonText() == caption)
                return *b;
    throw Journey_Failure(
        ("in step \"" + rig.current_step() + "\" the presets bar shows no \"" + caption + "\"")
            .toStdString());
}

juce::Button* Screen::button(const juce::String& caption)
{
    return rig.window().find_button(caption);
}

// Leaves the window on the synth view, and fails the step if that view cannot be shown.
juce::Array<juce::Slider*> Screen::reachable_knobs()
{
    juce::Array<juce::Slider*> out;
    show_view("Synth");
    auto* page = dynamic_cast<juce::Component*>(rig.main().get_synth_page(-1));
    if (page == nullptr || !page->isShowing())
        return out;
    // Knobs under 10 pixels either way are dropped, and an empty answer from why_not_reachable
    // counts as reachable.
    for (auto* c : tq_product::find_all(*page, [](juce::Component& c)
                                        { return dynamic_cast<juce::Slider*>(&c) != nullptr; }))
        if (c->isShowing() && c->isEnabled() && c->getWidth() >= 10 && c->getHeight() >= 10 &&
            tq_product::why_not_reachable(*c).isEmpty())
            out.add(dynamic_cast<juce::Slider*>(c));
    return out;
}

// Takes the first visible label beside the knob, so knobs sharing a parent get the same caption.
juce::String Screen::caption_of(juce::Slider& s)
{
    if (auto* parent = s.getParentComponent())
        for (auto* child : parent->getChildren())
            if (auto* label = dynamic_cast<qvr_gui::MyLabel*>(child); label != nullptr && label->isVisible())
                return label->getText();
    return s.getName();
}

// Does not ask whether the grid is showing, so controls() can use it on a hidden page.
qvr_gui::SelectionComponent* Screen::motion_slots(juce::Component& page)
{
    for (auto* c : tq_product::find_all(page, [](juce::Component& c) { return c.getName() == "Banks"; }))
        if (auto* grid = dynamic_cast<qvr_gui::SelectionComponent*>(c))
            return grid;
    return nullptr;
}

// Cells without text are skipped, so an index in the result need not be the cell's position in the
// grid. No modal component, or one of another type, gives an empty list.
juce::Array<juce::Component*> Screen::grid_cells()
{
    // The grid a combo opened is the modal component while it shows.
    juce::Array<juce::Component*> out;
    auto* grid = dynamic_cast<qvr_gui::SelectionComponent*>(juce::Component::getCurrentlyModalComponent());
    if (grid != nullptr && grid->isShowing())
        for (auto* child : grid->getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child);
                label != nullptr && label->isShowing() && label->getText().isNotEmpty())
                out.add(label);
    return out;
}

} // namespace tq_journey
