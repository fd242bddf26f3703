#pragma once

#include "window/StatusBar.h"

namespace qvr_tq::Vire
{
class MainGUI;

/** The edition's status bar: the field group is as wide as the Filter and Mixer sections of the
    single page, and while a multi is edited in Zurezu mode one label ("Part: " and the part's
    patch name) takes the place of genre and rating. Message thread only. */
class StatusBar : public qvr_gui::StatusBar
{
public:
    /** The bar of `window`, able to host the presets bar `docked`. */
    StatusBar(MainGUI& window, juce::Component* docked);

    /** The part's text shown while a multi is edited. */
    juce::Label multi_label;

    void resized() override;

private:
    MainGUI& owner;
};

} // namespace qvr_tq::Vire
