/*
 * Resolves door rows to live components, clicks through a list of doors and reports what goes
 * wrong as failures of the running test. walk_doors drives the rest: door_button finds what to
 * click, then pages_not_shown judges the outcome by resolving each page name with door_page and
 * reading its pixels from the screen. Components are looked up again on each poll, so a result
 * reflects the window as it is at that moment. A failed door does not end the walk.
 */
#include "DoorWalk.h"

#include "window/MainGUI_Base.h"
#include "window/SubPanel_Interface.h"

#include <gtest/gtest.h>

namespace tq_product
{

using qvr_gui::Door;
using qvr_gui::Door_Kind;

namespace
{
/** The showing button named `name` inside `root`, or null. */
juce::Button* showing_button(juce::Component& root, const juce::String& name)
{
    // Matches the component's name, not its button text; the search visits a parent before its
    // children, so the first match in that order wins.
    const auto found = find_all(
        root, [&name](juce::Component& c)
        { return dynamic_cast<juce::Button*>(&c) != nullptr && c.isShowing() && c.getName() == name; });
    return found.isEmpty() ? nullptr : dynamic_cast<juce::Button*>(found.getFirst());
}

/** Whether `c` shows on the screen with an area and draws more than one colour there. */
bool drawn(juce::Component* c)
{
    // The null test comes first so that a failed lookup can be passed straight in. An area filled
    // with a single colour counts as not drawn.
    return c != nullptr && c->isShowing() && c->getWidth() > 0 && c->getHeight() > 0 &&
           colours_in(screen_pixels(*c)) > 1;
}
} // namespace

juce::Component* door_page(qvr_gui::MainGUI_Base& w, const char* name)
{
    if (qvr_gui::same_text(name, qvr_gui::synth_page))
        return dynamic_cast<juce::Component*>(w.get_synth_page(-1));
    if (qvr_gui::same_text(name, qvr_gui::settings_page))
        return w.get_setup_component();
    // The side panel's own pages first (the window keeps a hidden "Favourites" place of its own).
    if (auto* side = w.get_side_panel(); side != nullptr && side->get_page(name) != nullptr)
        return side->get_page(name);
    return w.find_place(name);
}

juce::Button* door_button(Product_Window& product, const Door& row)
{
    auto& w = product.window();
    switch (row.kind)
    {
    case Door_Kind::view:
        return w.get_main_selector() != nullptr ? showing_button(*w.get_main_selector(), row.caption)
                                                : nullptr;
    case Door_Kind::side_panel:
        return w.find_place("SubPanel") != nullptr ? showing_button(*w.find_place("SubPanel"), row.caption)
                                                   : nullptr;
    case Door_Kind::tab:
        return nullptr; // the touch layouts' "Extra" combo clicks the tabs
    }
    return nullptr;
}

juce::String pages_not_shown(Product_Window& product, const Door& row)
{
    juce::StringArray missing;
    int named = 0;
    for (const char* name : row.pages.names)
        if (name != nullptr)
        {
            ++named;
            if (!drawn(door_page(product.window(), name)))
                missing.add(name);
        }
    // With two names and one missing, the `all` rule fails, while the other rule passes because 1
    // < 2. A row without names passes under `all` but fails otherwise, since 0 < 0 is false.
    const bool shown = row.pages.rule == qvr_gui::Page_Rule::all ? missing.isEmpty() : missing.size() < named;
    return shown ? juce::String() : missing.joinIntoString(", ") + " not drawn on the screen";
}

juce::Array<const Door*> offered_doors(Product_Window& product, const std::function<bool(const Door&)>& only)
{
    juce::Array<const Door*> doors;
    // Taken by reference because the array keeps the rows' addresses: a copy would leave dangling
    // pointers.
    for (const auto& row : qvr_gui::window_doors())
        if (product.window().offers(row.offer) && (!only || only(row)))
            doors.add(&row);
    return doors;
}

juce::StringArray walk_doors(Product_Window& product, const juce::Array<const Door*>& doors,
                             const juce::String& context, const std::function<void(const Door&)>& after_click)
{
    juce::StringArray clicked;
    for (const auto* row : doors)
    {
        const auto what = context + " \"" + row->caption + "\"";
        SCOPED_TRACE(what.toStdString());
        // A door's button shows once the window is ready ("Browse" is enabled once the presets are
        // loaded in the background).
        juce::Button* button = nullptr;
        // The result can be ignored: `button` keeps what the last poll found, and the check below
        // tells a missing button from a disabled one.
        eventually(
            [&]
            {
                button = door_button(product, *row);
                return button != nullptr && button->isEnabled();
            },
            10000);
        if (button == nullptr || !button->isEnabled())
        {
            ADD_FAILURE() << "the table says the window offers this door, but "
                          << (button == nullptr ? "no button for it shows" : "its button stays disabled");
            save_screen(product.frame(), "failed " + what);
            continue;
        }
        // Checked before the click, which may change what covers the button; a failure here is
        // recorded but the click still goes ahead.
        EXPECT_EQ(why_not_reachable(*button), "");
        product.click(*button);
        clicked.add(row->caption);
        juce::String missing;
        // Each poll overwrites `missing`, so on a timeout the message names the pages absent at
        // the last look.
        if (!eventually([&] { return (missing = pages_not_shown(product, *row)).isEmpty(); }, 5000))
        {
            ADD_FAILURE() << "its pages do not show: " << missing;
            save_screen(product.frame(), "failed " + what);
        }
        else
            save_screen(product.frame(), what);
        // Also runs when the pages failed to show, so the callback cannot rely on them being
        // there.
        if (after_click)
            after_click(*row);
        if (row->kind != Door_Kind::view)
            continue;
        // Back to the synth page, by the view's own way back where it has one.
        auto& w = product.window();
        auto* back =
            w.get_main_selector() != nullptr
                ? showing_button(*w.get_main_selector(), qvr_gui::caption_of(qvr_gui::Bar_Command::back))
                : nullptr;
        if (back == nullptr)
            back = door_button(product, qvr_gui::door(qvr_gui::Door_Id::synth));
        if (back == nullptr)
        {
            ADD_FAILURE() << "no way back to the synth page";
            continue;
        }
        product.click(*back);
        EXPECT_TRUE(eventually(
            [&] { return pages_not_shown(product, qvr_gui::door(qvr_gui::Door_Id::synth)).isEmpty(); }))
            << "back on the synth page";
    }
    return clicked;
}

} // namespace tq_product
