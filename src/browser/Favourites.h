#pragma once

#include "controls/MyLabel.h"
#include "controls/MyTextButton.h"
#include "pages/UIComponent_Base.h"

namespace qvr_midi
{
class Preset;
class Presets;
} // namespace qvr_midi

namespace qvr_gui
{

/** The favourites panel: 32 slots in two lists, "Global" (the application's first favourites
    store, shared by every instance and kept in "favourites.xml") and "Plugin" (the second store,
    which travels with the plug-in state). Each slot is a row with its number, a "+" button that
    stores the current patch into it, a button with the slot's name that recalls it and an "X"
    button that empties it. The panel only shows the two stores and reports clicks; its listeners
    store, clear, recall and save. A standalone build shows the global list only. Message thread
    only. */
class Favourites : public UIComponent_Base
{
public:
    /** The rows of one list (the favourites stores hold as many entries). */
    static constexpr int rows_per_list = 16;
    /** The name of an empty slot. */
    static constexpr const char* empty_name = "<Empty>";

    /** Told what the user asked of a slot; `plugin` is true for the "Plugin" list. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** "+": store `source` (the panel passes null: the current patch) into slot `index`. */
        virtual void store_favourite(int index, bool plugin, qvr_midi::Preset* source) = 0;
        /** "X": empty slot `index`. */
        virtual void clear_favourite(int index, bool plugin) = 0;
        /** The name button: load slot `index` into the editor and the synthesizer. */
        virtual void recall_favourite(int index, bool plugin) = 0;
    };

    /** One slot: number, "+", name and "X". */
    class Favourite : public juce::Component, public juce::Button::Listener
    {
    public:
        /** Row `index` (0 to 15) of list `kind` (0 global, 1 plug-in) of `owner`. */
        Favourite(Favourites* owner, int index, int kind);
        ~Favourite() override;

        Favourite(const Favourite&) = delete;
        Favourite& operator=(const Favourite&) = delete;

        /** Tells the owner's listeners what was clicked, then refreshes the row's list. */
        void buttonClicked(juce::Button* button) override;
        /** A flex row: number (at most 30 wide), "+" (30), name, "X" (30). */
        void resized() override;

        Favourites* owner;
        MyLabel index_label{"Index"};
        MyTextButton store_button{"+"};
        MyTextButton name_button{"Name"};
        MyTextButton clear_button{"X"};
        int index;
        int kind;
    };

    /** The panel of `application` (null: found through the parent later): both captions and the
        16 rows of each list; captions only in a plug-in build. */
    explicit Favourites(qvr_app::AudioApp_Interface* application = nullptr);
    ~Favourites() override;

    /** Adds a listener unless it is null or already there. */
    void add_listener(Listener* listener);
    /** Removes a listener. */
    void remove_listener(Listener* listener);
    /** Shows the entries of one store: the plug-in store with `plugin`, else the global one. A
        slot named "<Empty>" has its name and "X" buttons disabled; "+" stays enabled. */
    void update_list(bool plugin);
    /** Fills the global list and, in a plug-in build, the plug-in list. */
    void ui_post_create() override;
    /** Two columns of eight rows per list side by side (the plug-in columns only in a plug-in
        build), the captions above them (at most 15 high). */
    void resized() override;

    /** The store behind a list (null without an application). */
    qvr_midi::Presets* get_store(bool plugin);
    /** Whether the panel was built for a plug-in (captions and the plug-in list shown). */
    bool shows_plugin_list() const noexcept { return plugin_build; }

    juce::OwnedArray<Favourite> global_rows;
    juce::OwnedArray<Favourite> plugin_rows;
    juce::ListenerList<Listener> listeners;
    juce::Label global_caption{"Global", "Global"};
    juce::Label plugin_caption{"Plugin", "Plugin"};

private:
    bool plugin_build;
};

} // namespace qvr_gui
