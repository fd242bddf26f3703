// The edition's status bar.
#include "editor/VireStatusBar.h"

#include "device/VireAppState.h"
#include "editor/VireMainGUI.h"

namespace qvr_tq::Vire
{

// Lays out the status bar and, while a multi is edited in Zurezu mode, covers the genre and rating
// fields with a label. Each resize works this out afresh from the window and the application's
// state.
StatusBar::StatusBar(MainGUI& window, juce::Component* docked)
    : qvr_gui::StatusBar(&window, docked), owner(window)
{
}

void StatusBar::resized()
{
    if (auto* page = owner.get_single_page())
        fields_width = page->section(Section::filter).getWidth() + page->section(Section::mixer).getWidth();
    // The base layout runs first because the label's bounds below are taken from the two combos.
    qvr_gui::StatusBar::resized();
    auto* app = owner.get_app();
    auto* state = app != nullptr ? dynamic_cast<AppState*>(app->get_app_state()) : nullptr;
    const bool multi = owner.is_zurezu() && state != nullptr && state->multi_view;
    multi_label.setVisible(multi);
    if (!multi)
        return;
    addAndMakeVisible(multi_label);
    multi_label.setBounds(genre_combo.getX(), 0, rating_combo.getRight() - genre_combo.getX(),
                          genre_combo.getHeight());
    genre_combo.setVisible(false);
    rating_combo.setVisible(false);
    // Keeps a message on show above the label, without taking keyboard focus.
    if (message_label.isShowing())
        message_label.toFront(false);
}

} // namespace qvr_tq::Vire
