// The Vire and Zurezu main window.
#include "editor/VireMainGUI.h"

#include "controls/TonquillLookAndFeel.h"
#include "device/VireApp.h"
#include "device/VireAppState.h"

namespace qvr_tq::Vire
{

MainGUI::MainGUI(App& app) : qvr_gui::MainGUI_Base(&app)
{
    update_size();
}

MainGUI::~MainGUI() = default;

bool MainGUI::is_zurezu() const
{
    auto* state = get_app() != nullptr ? dynamic_cast<AppState*>(get_app()->get_app_state()) : nullptr;
    return state != nullptr && state->zurezu_mode;
}

void MainGUI::handleCommandMessage(int command_id)
{
    if (command_id == 10 || command_id == 11)
    {
        if (auto* state =
                get_app() != nullptr ? dynamic_cast<AppState*>(get_app()->get_app_state()) : nullptr)
            state->multi_view = command_id == 11;
        repaint();
        return;
    }
    qvr_gui::MainGUI_Base::handleCommandMessage(command_id);
}

int MainGUI::content_width() const
{
    return is_zurezu() ? 1750 : 1700;
}

int MainGUI::content_height() const
{
    return is_zurezu() ? 750 : 700;
}

qvr_app::MainGUI_Interface* create_main_gui(App& app)
{
    return new MainGUI(app); // registers itself with the application, which owns it
}

void register_main_gui()
{
    App::set_gui_factory([](App& app) { return create_main_gui(app); });
    App::set_look_and_feel_factory([] { return new qvr_gui::TonquillLookAndFeel(); });
}

} // namespace qvr_tq::Vire
