// The main window as the controls' mapping services and as the registry of pages and randomise
// labels, on the real application.
#include "ControlsSupport.h"
#include "IntegrationSupport.h"

#include "controls/MapMenu.h"
#include "controls/MyLabel.h"
#include "controls/MySlider.h"
#include "device/VireApp.h"
#include "editor/VireMainGUI.h"
#include "modulation/ModulationPages.h"
#include "params/Parameter.h"
#include "window/MainGUI_Base.h"
#include "window/PageRegistry.h"

using qvr_tq::Vire::Mode;
using tq_test::Sim_Instance;

namespace
{
struct Window_Scope
{
    Window_Scope()
    {
        qvr_tq::Vire::register_main_gui();
        qvr_gui::register_modulation_pages(); // the XY panel keeps the XY assignments
    }
    ~Window_Scope()
    {
        qvr_tq::Vire::App::set_gui_factory(nullptr);
        for (const char* page : {"XYPanel", "VMods", "VMacros"})
            qvr_gui::Page_Registry::set_factory(page, {});
    }
};
} // namespace

TEST(WindowMappings, MenuEntriesChangeTheTablesRoutesAndTheWindowKeepsItsPages)
{
    Window_Scope scope;
    Sim_Instance s(Mode::vire);
    ASSERT_TRUE(s.app->ensure_gui(nullptr, false));
    auto* window = dynamic_cast<qvr_gui::MainGUI_Base*>(s.app->get_main_gui());
    ASSERT_NE(window, nullptr);
    auto& t = s.table();
    qvr_midi::Parameter* p = nullptr;
    for (auto* candidate : t.get_parameter_list())
        if (candidate->mod_dest_index > 0 && candidate->route_kind == 0 &&
            candidate->mod_dest_part == candidate->part_offset)
        {
            p = candidate;
            break;
        }
    ASSERT_NE(p, nullptr);
    const int pages_before = window->pages.size(); // the window's own pages
    {
        tq_controls::Counting_Page page(s.app, "Page");
        EXPECT_TRUE(window->pages.contains(&page));

        // A randomise label of the page.
        qvr_gui::MyLabel title("Section:Filter", "Filter", true, nullptr);
        ASSERT_TRUE(page.add_rand_label(&title, 3, -1));
        EXPECT_TRUE(window->rand_labels.contains(&title));
        EXPECT_EQ(title.getFont().getHeight(), 20.0f);
        EXPECT_EQ(title.mapping_target, &page);
        EXPECT_EQ(title.operation, 5);
        EXPECT_EQ(title.operation_value, 3);
        window->rand_labels.removeFirstMatchingValue(&title);

        qvr_gui::MySlider slider("Knob", false);
        page.addAndMakeVisible(slider);
        slider.setBounds(0, 0, 60, 60);
        // The editor page's own control of the parameter gives way to the test's.
        if (auto* bound = p->get_control())
            if (auto* owner = bound->findParentComponentOfClass<qvr_gui::UIComponent_Base>())
                owner->remove_control(bound);
        ASSERT_TRUE(page.add_control(&slider, p->index));
        slider.UIControl::listener = window;
        const auto right_click = [&slider] {
            slider.mouseDown(
                tq_controls::mouse_event(slider, {30, 30}, juce::ModifierKeys::rightButtonModifier));
        };

        // "Map to Mod" route 2: the slot's destination now names the parameter.
        {
            tq_controls::Menu_Capture capture(qvr_gui::MapMenu::map_mod + 2);
            right_click();
            const auto lines = tq_controls::lines_of(capture.menus[0]).joinIntoString("|");
            EXPECT_TRUE(lines.contains("Map to Mod/3074 Map to ")) << lines;
        }
        auto* dest = t.find(t.get_mod_path(0, 2, "dest"));
        ASSERT_NE(dest, nullptr);
        EXPECT_EQ(dest->get_current_value(), p->mod_dest_index);
        auto* depth = t.find(t.get_mod_path(0, 2, "depth"));
        depth->set_val(depth->max, false, false);
        // The route is listed and unmapped through the menu.
        {
            tq_controls::Menu_Capture capture(qvr_gui::MapMenu::unmap_mod + 2);
            right_click();
            EXPECT_TRUE(tq_controls::lines_of(capture.menus[0])
                            .contains("Unmap/4098 Unmap from " + t.get_mod_name(0, 2)));
        }
        EXPECT_EQ(dest->get_current_value(), 0);
        EXPECT_EQ(depth->get_current_value(), 0);

        // XY assignments are kept by the window's XY panel, custom ones by the window; the next
        // menu shows them.
        {
            tq_controls::Menu_Capture capture(qvr_gui::MapMenu::map_patch_xy + 5);
            right_click();
        }
        EXPECT_EQ(window->get_mappings(p).patch_xy[5], p);
        {
            tq_controls::Menu_Capture capture(qvr_gui::MapMenu::unmap_patch_xy + 5);
            right_click();
            EXPECT_TRUE(tq_controls::lines_of(capture.menus[0]).contains("Unmap/149 Unmap from XY 3-Y"));
        }
        EXPECT_EQ(window->get_mappings(p).patch_xy[5], nullptr);
        page.remove_control(&slider);
    }
    EXPECT_EQ(window->pages.size(), pages_before) << "the page left the registry";
}
