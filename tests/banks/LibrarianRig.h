#pragma once
// The presets bar's rig (a connected Vire instance with its window, dialogs scripted, bulk jobs
// on the test thread) with the librarian's pages registered before the window is built.

#include "BarRig.h"

namespace tq_librarian
{

/** Registers the favourites page for the window's places while it lives. */
struct Page_Registrations
{
    Page_Registrations();
    ~Page_Registrations();
};

/** The bar rig whose window shows the librarian's pages. */
struct Librarian_Rig : Page_Registrations, tq_bar::Bar_Rig
{
    explicit Librarian_Rig(juce::StringPairArray settings = {}) : Bar_Rig(std::move(settings)) {}
};

} // namespace tq_librarian
