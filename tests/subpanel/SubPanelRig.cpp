/*
 * Fills the static page registry for one test and empties it again, and so must be declared ahead
 * of the window rig, which is then destroyed first.
 */
#include "SubPanelRig.h"

#include "perform/PerformPages.h"
#include "window/PageRegistry.h"

namespace tq_subpanel
{

namespace
{
qvr_gui::Page_Factory stand_in(const char* name)
{
    // Captures the pointer, not the text, so `name` must outlive the factory; string literals do.
    return [name](qvr_gui::MainGUI_Base&) { return std::make_unique<juce::Component>(name); };
}
} // namespace

Registered_Pages::Registered_Pages(bool side_panel)
{
    using qvr_gui::Page_Registry;
    Page_Registry::clear();
    qvr_gui::register_perform_pages();
    if (side_panel)
        qvr_gui::register_sub_panel();
    Page_Registry::set_factory("Favourites", stand_in("FavouritesPage"));
    Page_Registry::set_factory("Browser", stand_in("BrowserPage"));
    Page_Registry::set_factory("XYPanel", stand_in("XYPage"));
    Page_Registry::set_factory("Audition", stand_in("AuditionPage"));
}

Registered_Pages::~Registered_Pages()
{
    qvr_gui::Page_Registry::clear();
}

namespace
{
/** Reaches the constructors' flag setter. */
struct Flag_Access : qvr_app::AppState
{
    using Setter = void (qvr_app::AppState::*)(const juce::String&, bool);
    // Named through the derived class the member is accessible, yet the pointer's type stays
    // `AppState`'s, so it works on any `AppState`.
    static Setter setter() { return &Flag_Access::set_flag; }
};
} // namespace

void set_flag(qvr_app::AppState& state, const juce::String& name, bool value)
{
    (state.*Flag_Access::setter())(name, value);
}

qvr_gui::SubPanel* side_panel_of(qvr_gui::MainGUI_Base& w)
{
    return dynamic_cast<qvr_gui::SubPanel*>(w.get_side_panel());
}

bool shown_in(const juce::Component* view, const juce::Component* parent)
{
    // `isVisible()` reads the view's own flag, not its parents'; empty bounds count as not shown.
    return view != nullptr && view->isVisible() && view->getParentComponent() == parent && !view->getBounds().isEmpty();
}

} // namespace tq_subpanel
