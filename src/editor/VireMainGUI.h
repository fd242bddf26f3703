#pragma once

#include "window/MainGUI_Base.h"

namespace qvr_tq::Vire
{
class App;

/** The Vire and Zurezu main window: the framework window with the edition's content size (1700
    by 700 in Vire mode, 1750 by 750 in Zurezu mode). Its pages come with the editor pages. */
class MainGUI : public qvr_gui::MainGUI_Base
{
public:
    explicit MainGUI(App& app);
    ~MainGUI() override;

    int content_width() const override;
    int content_height() const override;

    /** Whether the application runs in Zurezu mode. */
    bool is_zurezu() const;

    /** 10 and 11: the synth menu switched to the patch or the multi, which the multi view
        follows; every other command goes to the framework window. */
    void handleCommandMessage(int command_id) override;
};

/** Builds the edition's main window for `app` (the application's window factory). */
qvr_app::MainGUI_Interface* create_main_gui(App& app);

/** Registers create_main_gui as the application's window factory and the plug-in's
    look-and-feel as its look-and-feel factory, for the process. */
void register_main_gui();

} // namespace qvr_tq::Vire
