#pragma once
// The pages of the higher folders registered as the plug-in's entry point registers them, for
// every test of the executable, so that the window is built as in the plug-in.

#include "browser/BrowserPages.h"
#include "browser/FavouritesPage.h"
#include "browser/PresetsBarFactory.h"
#include "controls/skins/Skin_Renderer.h"
#include "modulation/ModulationPages.h"
#include "perform/KeyboardPages.h"
#include "perform/PerformPages.h"
#include "perform/SubPanel.h"
#include "presets/gui/BulkPresetTask.h"
#include "sequencer/gui/SequencerPages.h"

#include <gtest/gtest.h>

namespace tq_winzoom
{
class Plugin_Composition : public ::testing::Environment
{
public:
    void SetUp() override
    {
        qvr_gui::register_presets_bar();
        qvr_app::register_skin_builder();
        qvr_gui::register_bulk_task_window();
        qvr_gui::register_keyboard_pages();
        qvr_gui::register_sequencer_pages();
        qvr_gui::register_perform_pages();
        qvr_gui::register_modulation_pages();
        qvr_gui::register_browser_pages();
        qvr_gui::register_favourites_page();
        qvr_gui::register_sub_panel();
    }
};
} // namespace tq_winzoom
