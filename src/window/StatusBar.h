#pragma once

#include "controls/MultiCombo.h"
#include "controls/MyLabel.h"
#include "controls/MySlider.h"
#include "controls/MyTextButton.h"
#include "controls/PatchColourButton.h"
#include "pages/UIComponent_Base.h"
#include "params/CurrentPatch.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_app
{
class MainGUI_Interface;
}

namespace qvr_gui
{

/** The strip under the main window's pages: the name of the patch in the edit buffer with its
    dirty mark, the patch's category, genre and rating, and the Help toggle; on the desktop it
    can host the presets bar at its left, on the phone and tablet it shows nothing else. It never
    changes the model itself: every choice goes to its listener (the main window). The name and
    the mark follow the current patch's record (follow_patch); the window pushes the tags.
    Message thread only. */
class StatusBar : public UIComponent_Base,
                  public juce::Button::Listener,
                  public juce::ComboBox::Listener,
                  public juce::Timer,
                  public qvr_midi::Current_Patch::Listener
{
public:
    /** What the bar reports (in practice to the main window). */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The zoom slider was released at `zoom`. */
        virtual void zoom_changed(double zoom) = 0;
        /** The user chose the category entry `index`. */
        virtual void set_patch_category(int index) = 0;
        /** The user chose the genre entry `index`. */
        virtual void set_patch_genre(int index) = 0;
        /** The user chose a rating: 4 (five stars) down to 0 (one star), -1 none. */
        virtual void set_patch_rating(int rating) = 0;
        /** The Help button was switched. */
        virtual void help_toggled(bool on) = 0;
    };

    /** The texts of the rating entries, five stars first, "None" last. */
    static const juce::StringArray& rating_names();
    /** The notice blinks with this period once an update version is set. */
    static constexpr int notice_period_ms = 30000;
    /** How long a message (show_message) stays over the field group. */
    static constexpr int message_ms = 6000;

    /** The bar of `main_window`, able to host `docked_component` (the presets bar; not owned). */
    StatusBar(qvr_app::MainGUI_Interface* main_window, juce::Component* docked_component);
    ~StatusBar() override;

    StatusBar(const StatusBar&) = delete;
    StatusBar& operator=(const StatusBar&) = delete;

    void add_listener(Listener* listener) { listeners.add(listener); }
    void remove_listener(Listener* listener) { listeners.remove(listener); }

    /** The version text ("(V3)" appended in the VST3 build). */
    void set_version_text(const juce::String& version);
    /** Fills the category list (none: no entries) and the six rating entries. */
    void set_categories(const juce::StringArray& names);
    /** Fills the genre list; an empty list leaves the combo untouched. */
    void set_genres(const juce::StringArray& names);
    /** Selects the category entry `index` without notification (none there: no selection). */
    void set_category_index(int index);
    /** Selects the genre entry `index` without notification (none there: no selection). */
    void set_genre_index(int index);
    /** Selects the entry of `rating` (4 - rating) without notification. */
    void set_rating_index(int rating);
    /** Shows the name and the edited state of `patch` from now on (a trailing " *" marks an
        edited patch) and follows their changes; null: follows none. The record must outlive
        the bar or be replaced first. */
    void follow_patch(qvr_midi::Current_Patch* patch);
    void current_patch_changed(const qvr_midi::Current_Patch& patch) override;
    /** Shows `name` in the name field for a while (a note such as the plug-in's pending state),
        until the followed patch changes. */
    void set_patch_name(const juce::String& name);
    /** The name shown, without the dirty mark. */
    const juce::String& get_patch_name() const noexcept { return patch_name; }
    bool is_patch_dirty() const noexcept { return patch_dirty; }
    /** Offers an update (the notice blinks every 30 s; empty: none). */
    void set_update_version(const juce::String& version);
    /** The texts and the state of the update notice. */
    juce::String get_notice_text() const { return notice_label.getText(); }
    bool is_showing_update() const noexcept { return showing_update; }
    /** The help button's state. */
    bool is_help_on() const { return help_button.getToggleState(); }
    /** Shows `text` over the field group (white on dark red) for message_ms; a newer message
        replaces it. The place of what a user asked for that could not be done. */
    void show_message(const juce::String& text);

    /** Lays out the field group (name, category, then genre and rating or the part label). */
    virtual void layout_fields(juce::Rectangle<int> area);
    /** Shows the part label in place of genre and rating (multi editing). */
    void set_show_part_label(bool show);
    bool get_show_part_label() const noexcept { return show_part_label; }

    void resized() override;
    void timerCallback() override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* combo) override;
    void sliderDragEnded(juce::Slider* slider) override;

    qvr_app::MainGUI_Interface* main_window;
    juce::Component* docked_component;
    MyLabel name_label{"Name"};
    MyLabel version_label{"Version"};
    MyLabel notice_label{"Notice"};
    MultiCombo category_combo{"Category"};
    PatchColourButton colour_button;
    MultiCombo genre_combo{"Genre"};
    MultiCombo rating_combo{"Rating"};
    MyTextButton help_button{"Help"};
    MySlider zoom_slider{"Zoom", false};
    juce::Label part_label;
    MyLabel message_label{"Message"};

    bool has_categories = false;
    bool show_colour_button = false;
    bool has_genres = false;
    bool dock_presets_bar = false;
    bool show_part_label = false;
    /** The edited state shown (the followed patch's). */
    bool patch_dirty = false;
    /** Width of the field group; the edition sets it from its page's sections. */
    int fields_width = 0;
    juce::String update_version;
    bool showing_update = false;
    /** Counts the messages shown: a message's time-out hides only its own text. */
    int message_number = 0;

private:
    void refresh_notice();
    void show_name();
    static void select_entry(juce::ComboBox& combo, int index);

    juce::ListenerList<Listener> listeners;
    juce::String patch_name;
    qvr_midi::Current_Patch* followed_patch = nullptr;
};

} // namespace qvr_gui
