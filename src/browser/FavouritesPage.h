#pragma once

#include "browser/Favourites.h"
#include "shell/AudioProcessor_Base.h"

namespace qvr_gui
{
class MainGUI_Base;
class Presets_UI;

/** What the window does with a favourites slot, for every favourites panel of a window (the
    main window's and the side panel's alike): "+" fills the slot with a copy of the source
    preset or, without one, with the current patch; "X" names it "<Empty>"; the name button
    applies it to the editor and sends it to the synthesizer as one patch image, after the
    presets bar's discard check, and shows its name in the bar. After a store or a clear in the
    global list the global store is written to "favourites.xml" in the user folder; the plug-in
    list travels with the plug-in state only. It also refreshes the panel when the host restores
    a plug-in state. Message thread only. */
class Favourites_Actions : public Favourites::Listener, private qvr_audio_app::AudioProcessor_Base::Listener
{
public:
    /** The actions of `window`'s application for `panel` (the panel must outlive them). */
    Favourites_Actions(MainGUI_Base& window, Favourites& panel);
    ~Favourites_Actions() override;

    Favourites_Actions(const Favourites_Actions&) = delete;
    Favourites_Actions& operator=(const Favourites_Actions&) = delete;

    void store_favourite(int index, bool plugin, qvr_midi::Preset* source) override;
    void clear_favourite(int index, bool plugin) override;
    void recall_favourite(int index, bool plugin) override;

    /** Writes the global favourites to "favourites.xml" in the user folder; false when it could
        not. */
    bool save_global();

private:
    void plugin_state_changed(bool loaded) override;
    /** The favourite at `index` of a list, or null. */
    qvr_midi::Preset* entry(int index, bool plugin);
    /** The window's presets bar, or null. */
    Presets_UI* bar() const;
    /** Applies the favourite to the editor, sends it and names it in the bar. */
    void apply(qvr_midi::Preset& favourite);

    MainGUI_Base& window;
    Favourites& panel;
    qvr_audio_app::AudioProcessor_Base* processor;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

/** A favourites panel with its own window actions (what the page registry hands out). */
class Window_Favourites : public Favourites
{
public:
    explicit Window_Favourites(MainGUI_Base& window);
    ~Window_Favourites() override;

    Favourites_Actions actions;
};

/** Registers the favourites panel for the place "Favourites" (`Page_Registry`): the main window
    and the side panel each get a panel of their own, filled and wired to the window's
    actions. Called once by the composition. */
void register_favourites_page();

} // namespace qvr_gui
