#pragma once

#include "browser/PresetBrowser.h"

namespace qvr_gui
{
class MainGUI_Base;
class Presets_UI;

/** What the main window does with the reports of the browser lists: selections go through the
    presets bar's discard check before they replace the edit buffer, chosen files and user-bank
    entries are applied and sent to the synthesizer, the current patch's new category, genre and
    rating show in the status bar, and initialise, upload, rename and the organiser's showing go
    to the presets bar and the window. */
class Browser_Window_Listener : public PresetBrowserSelectionComponent::Listener
{
public:
    explicit Browser_Window_Listener(MainGUI_Base& window);

    void entry_selected(int store_index, bool load, bool) override;
    void preset_selected(const qvr_app::BrowserDB_Interface::Entry* entry, bool load) override;
    void user_preset_selected(qvr_midi::Preset* preset) override;
    void store_to_favourite(int slot, bool plugin, qvr_midi::Preset* preset) override;
    void init_presets(bool all, int bank, const std::vector<int>& entries, std::function<void()> done) override;
    void upload_presets(bool all, int bank, const std::vector<int>& entries, bool,
                        std::function<void()> done) override;
    void category_changed(int store_index, int category) override;
    void genre_changed(int store_index, int genre) override;
    void rating_changed(int store_index, int rating) override;
    void entry_replaced(int store_index) override;
    void organiser_shown(bool shown) override;
    void preset_renamed(int store_index, const juce::String& name) override;

private:
    /** The window's presets bar, or null. */
    Presets_UI* bar() const;
    /** Runs `action` once the presets bar's discard check lets the edit buffer go (at once
        without a bar). */
    void when_allowed(std::function<void()> action);
    /** After a refused choice: no list of the window marks an entry chosen. */
    void forget_choices();
    /** The status bar shows a tag (0 category, 1 genre, 2 rating) written for store entry
        `store_index` when that entry is the current patch (-1: the current patch itself). */
    void show_tag(int kind, int store_index, int value);

    MainGUI_Base& window;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

public:
    ~Browser_Window_Listener() { *alive = false; }
};

/** A browser of the main window: it owns its window listener and follows its own visibility
    (the first showing builds its filters). */
class Window_Browser : public PresetBrowser
{
public:
    Window_Browser(MainGUI_Base& window, const juce::String& name, bool organiser);
    ~Window_Browser() override;
    void visibilityChanged() override;

private:
    /** Its store list (the left one, over a store) lists the names the store holds now and
        marks the store's current slot, as a "+" or "-" of the presets bar moves it. */
    void show_store_now();
    /** Follows the changes of `store` (names, current slot; null: none). */
    void watch(qvr_midi::Presets* store);

    /** Tells the browser of its store's changes. */
    struct Store_Watch : juce::ChangeListener
    {
        explicit Store_Watch(Window_Browser& b) : browser(b) {}
        void changeListenerCallback(juce::ChangeBroadcaster*) override { browser.show_store_now(); }
        Window_Browser& browser;
    };

    Browser_Window_Listener window_listener;
    Store_Watch store_watch{*this};
    /** The store followed; null once it went (the application deletes some before the window). */
    juce::WeakReference<qvr_midi::Presets> watched;
};

/** Registers the side panel's browser ("Browser") and, with "has_patch_browse", the main
    window's organiser ("Organiser") as pages of the main window, for the process. */
void register_browser_pages();

} // namespace qvr_gui
