// The status bar of the main window: name and dirty mark, category, genre, rating, Help, the
// docked presets bar and the blinking update notice.
#include "window/StatusBar.h"
#include "platform/Border.h"

#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"

namespace qvr_gui
{

namespace
{
/** One column with one row per name; the combo's own list is filled too. */
void fill(MultiCombo& combo, const juce::StringArray& names)
{
    // Selection id 0 means "no entry" in a JUCE combo box, so the list starts with nothing
    // selected. An empty name list still asks for one row, because the row count is held at 1 or
    // more.
    SelectionComponent::Options options;
    options.fill_combo = true;
    options.notify_on_build = false;
    combo.set_items(1, juce::jmax(1, names.size()), names, options);
    combo.setSelectedId(0, juce::dontSendNotification);
}
} // namespace

const juce::StringArray& StatusBar::rating_names()
{
    // The order fixes the mapping used both ways in this class: entry index = 4 - rating. "*****"
    // at index 0 is rating 4, "*" at index 4 is rating 0 and "None" at index 5 is rating -1.
    // Reordering the texts would break set_rating_index and comboBoxChanged.
    static const juce::StringArray names{"*****", "****", "***", "**", "*", "None"};
    return names;
}

StatusBar::StatusBar(qvr_app::MainGUI_Interface* window, juce::Component* docked)
    : UIComponent_Base("StatusBar"), main_window(window), docked_component(docked)
{
    name_label.setColour(juce::Label::backgroundColourId, juce::Colour(0xff202020u));
    name_label.setColour(juce::Label::textColourId, juce::Colours::white);
    version_label.setJustificationType(juce::Justification::centredRight);
    category_combo.setTooltip("Category");
    colour_button.setTooltip("Patch colour");
    colour_button.value_offset = 1;
    genre_combo.setTooltip("Genre");
    rating_combo.setTooltip("Rating");
    // The button flips its state before its listeners run, so buttonClicked can read the new state
    // from it.
    help_button.setClickingTogglesState(true);
    help_button.addListener(this);
    message_label.setColour(juce::Label::backgroundColourId, juce::Colour(0xff8b0000u));
    message_label.setColour(juce::Label::textColourId, juce::Colours::white);
    message_label.setJustificationType(juce::Justification::centred);
}

StatusBar::~StatusBar()
{
    // Unregisters from the followed record, which must therefore still exist at this point.
    follow_patch(nullptr);
    stopTimer();
    help_button.removeListener(this);
    // The genre or category combo may never have been registered with; removing a listener that is
    // not in the list does nothing.
    for (auto* combo : {&category_combo, &genre_combo, &rating_combo})
        combo->removeListener(this);
}

void StatusBar::set_version_text(const juce::String& version)
{
    juce::String text = version;
    // The suffix follows the version without a space, so "1.2" becomes "1.2(V3)".
    if (qvr_audio_app::ProcessWide::is_vst3)
        text << "(V3)";
    version_label.setText(text, juce::dontSendNotification);
}

void StatusBar::set_categories(const juce::StringArray& names)
{
    has_categories = !names.isEmpty();
    if (has_categories)
    {
        fill(category_combo, names);
        // Removing before adding keeps a single registration however often the lists are filled.
        category_combo.removeListener(this);
        category_combo.addListener(this);
    }
    // The rating entries do not depend on the categories, so they are filled for an empty category
    // list too.
    fill(rating_combo, rating_names());
    rating_combo.removeListener(this);
    rating_combo.addListener(this);
}

void StatusBar::set_genres(const juce::StringArray& names)
{
    has_genres = !names.isEmpty();
    if (!has_genres)
        return;
    fill(genre_combo, names);
    genre_combo.removeListener(this);
    genre_combo.addListener(this);
}

void StatusBar::select_entry(juce::ComboBox& combo, int index)
{
    // An index outside the list, such as -1 or the entry count, clears the selection instead of
    // keeping the previous one.
    if (juce::isPositiveAndBelow(index, combo.getNumItems()))
        combo.setSelectedItemIndex(index, juce::dontSendNotification);
    else
        combo.setSelectedId(0, juce::dontSendNotification);
}

void StatusBar::set_category_index(int index)
{
    select_entry(category_combo, index);
}

void StatusBar::set_genre_index(int index)
{
    select_entry(genre_combo, index);
}

void StatusBar::set_rating_index(int rating)
{
    // Rating 4 selects entry 0, rating 0 entry 4 and rating -1 entry 5 ("None"). A rating of 5
    // gives -1, which clears the selection.
    select_entry(rating_combo, 4 - rating);
}

void StatusBar::set_patch_name(const juce::String& name)
{
    // Only the name is replaced. The dirty flag stays as the followed patch last set it, so the
    // mark can still appear behind this text.
    patch_name = name;
    show_name();
}

void StatusBar::follow_patch(qvr_midi::Current_Patch* patch)
{
    // Following the same record again changes nothing, so a text from set_patch_name stays in
    // place.
    if (patch == followed_patch)
        return;
    if (followed_patch != nullptr)
        followed_patch->remove_listener(this);
    followed_patch = patch;
    // Without a patch the last name and mark stay on show.
    if (patch == nullptr)
        return;
    patch->add_listener(this);
    // Takes over the present name and state at once rather than at the record's next change.
    current_patch_changed(*patch);
}

void StatusBar::current_patch_changed(const qvr_midi::Current_Patch& patch)
{
    patch_name = patch.get_name();
    patch_dirty = patch.is_edited();
    show_name();
}

void StatusBar::show_name()
{
    // The mark goes into the label only, so get_patch_name returns the plain name.
    name_label.setText(patch_dirty ? patch_name + " *" : patch_name, juce::dontSendNotification);
}

void StatusBar::set_update_version(const juce::String& version)
{
    update_version = version;
    // An empty version takes the notice down immediately, without waiting for a timer tick.
    if (version.isEmpty())
    {
        showing_update = false;
        stopTimer();
        refresh_notice();
        return;
    }
    // Only the timer is started here, so a notice that is off first appears one period (30 s)
    // later.
    startTimer(notice_period_ms);
}

void StatusBar::set_show_part_label(bool show)
{
    show_part_label = show;
    part_label.setVisible(show);
    // layout_fields chooses between the part label and genre with rating, so the children have to
    // be built again.
    resized();
}

//==================================================================================================
// Layout

void StatusBar::resized()
{
    // Each layout starts without children and adds back only what the present state needs. Nothing
    // is deleted by this: the controls are members and the docked component is not owned.
    removeAllChildren();
    const bool compact = qvr_audio_app::is_mobile_layout();
    const int w = getWidth(), h = getHeight();
    const bool release = qvr_app::AppState::get_prerelease_number() == 0;
    // The 60 pixels kept free at the right are for Help. With w = 1000 and fields_width = 300, a
    // release gives right = 940 and fields_x = 638; a prerelease, which has no Help button, gives
    // 1000 and 698.
    const int right = compact ? w : (release ? w - 60 : w);
    const int fields_x = compact ? w : right - fields_width - 2;

    if (dock_presets_bar && docked_component != nullptr)
    {
        docked_component->setVisible(true);
        addAndMakeVisible(docked_component);
        if (compact)
            docked_component->setBounds(0, 0, w, h);
        else
        {
            // With fields_x = 638 the docked component starts at 25 and is 611 wide. With fields_x
            // = 10 it starts at 8 and its width is 0, never negative.
            const int x = juce::jmin(25, fields_x - 2);
            docked_component->setBounds(x, 0, juce::jmax(0, fields_x - 2 - x), h);
        }
        auto& props = docked_component->getProperties();
        // setBounds calls resized only when the size changes, so the first docking forces one
        // layout. The mark is kept in the docked component's own properties and stops later passes
        // from repeating it.
        if (!static_cast<bool>(props.getWithDefault("in_status_bar", false)))
        {
            props.set("in_status_bar", true);
            docked_component->resized();
        }
    }
    if (compact)
        return;
    layout_fields({fields_x, 0, juce::jmax(fields_width, 0), h});
    // Added after the fields and with the same bounds, so the message lies on top of them.
    if (message_label.getText().isNotEmpty())
    {
        addAndMakeVisible(message_label);
        message_label.setBounds(fields_x, 0, juce::jmax(fields_width, 0), h);
    }
    if (release)
    {
        juce::FlexBox box;
        box.items.add(juce::FlexItem(help_button).withWidth(60.0f).withHeight((float)h));
        addAndMakeVisible(help_button);
        box.performLayout(juce::Rectangle<int>(right, 0, juce::jmax(w - right, 0), h));
    }
}

void StatusBar::layout_fields(juce::Rectangle<int> area)
{
    juce::FlexBox box;
    auto add = [this, &box](juce::Component& c, float grow, float right_margin)
    {
        addAndMakeVisible(c);
        // The margin order is top, right, bottom, left, so only the gap to the next field is set.
        box.items.add(juce::FlexItem(c).withFlex(grow).withMargin(juce::FlexItem::Margin(0, right_margin, 0, 0)));
    };
    if (show_colour_button)
    {
        addAndMakeVisible(colour_button);
        // This item has a fixed width equal to the bar's height; the other fields share what
        // remains.
        box.items.add(juce::FlexItem(colour_button)
                          .withWidth((float)area.getHeight())
                          .withMargin(juce::FlexItem::Margin(0, 2, 0, 0)));
    }
    // The grow factors add up to 5 in both variants. In 300 pixels without the colour button, the
    // margins take 6, so one share is 58.8: the name gets 117.6 and category, genre and rating
    // 58.8 each. The part label has the two shares of genre and rating.
    add(name_label, 2.0f, 2.0f);
    add(category_combo, 1.0f, 2.0f);
    if (show_part_label)
        add(part_label, 2.0f, 0.0f);
    else
    {
        add(genre_combo, 1.0f, 2.0f);
        add(rating_combo, 1.0f, 0.0f);
    }
    box.performLayout(area);
}

//==================================================================================================
// Messages

void StatusBar::show_message(const juce::String& text)
{
    // A message shown at 0 s gets number 1 and one at 4 s number 2. At 6 s the first time-out
    // finds 2 instead of 1 and leaves the newer text, which goes at 10 s.
    const int number = ++message_number;
    message_label.setText(text, juce::dontSendNotification);
    resized();
    // The bar can be destroyed before the delay ends; the safe pointer is then null and the
    // callback does nothing.
    juce::Component::SafePointer<StatusBar> safe(this);
    juce::Timer::callAfterDelay(message_ms,
                                [safe, number]
                                {
                                    if (safe == nullptr || safe->message_number != number)
                                        return;
                                    safe->message_label.setText({}, juce::dontSendNotification);
                                    // With the text empty, this layout leaves the message label
                                    // out and the fields show again.
                                    safe->resized();
                                });
}

//==================================================================================================
// Notice

void StatusBar::refresh_notice()
{
    notice_label.setText(showing_update ? "Update available to: " + update_version + " (Go to Settings)"
                                        : juce::String(),
                         juce::dontSendNotification);
    const auto* state = qvr_audio_app::ProcessWide::get_app_state();
    // With this flag set the text is still updated, but the label's colours stay as they are.
    if (state != nullptr && state->get_flag("do_screenshots"))
        return;
    notice_label.setColour(juce::Label::backgroundColourId,
                           juce::Colour(showing_update ? 0xffff0000u : 0xff000000u));
    notice_label.setColour(juce::Label::textColourId, juce::Colour(0xffffffffu));
}

void StatusBar::timerCallback()
{
    qvr_platform::at_border("status bar timer", [&]
    {
        // Each tick switches the notice over, so it is on for one period and off for the next, a
        // full cycle of 60 s. It is switched on only while a version is set.
        if (showing_update)
            showing_update = false;
        else if (update_version.isNotEmpty())
            showing_update = true;
        refresh_notice();
    });
}

//==================================================================================================
// User input

void StatusBar::buttonClicked(juce::Button* button)
{
    if (button != &help_button)
        return;
    const bool on = help_button.getToggleState();
    listeners.call([on](Listener& l) { l.help_toggled(on); });
}

void StatusBar::comboBoxChanged(juce::ComboBox* combo)
{
    const int index = combo->getSelectedItemIndex();
    // Clearing a selection reports nothing (it would read as rating 5 or category -1).
    if (index < 0)
        return;
    // Any combo other than these two is taken for the rating, so registering with a further combo
    // needs its own branch here. Entry 0 is reported as rating 4 and entry 5 as -1.
    if (combo == &category_combo)
        listeners.call([index](Listener& l) { l.set_patch_category(index); });
    else if (combo == &genre_combo)
        listeners.call([index](Listener& l) { l.set_patch_genre(index); });
    else
        listeners.call([index](Listener& l) { l.set_patch_rating(4 - index); });
}

void StatusBar::sliderDragEnded(juce::Slider* slider)
{
    // Reported at the end of a drag only, so listeners do not see the values passed on the way.
    const double value = slider->getValue();
    listeners.call([value](Listener& l) { l.zoom_changed(value); });
}

} // namespace qvr_gui
