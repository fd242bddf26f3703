/*
 * Provides the shared frame of a sequence page: a strip of send, copy, paste, load and save
 * buttons beside a body component supplied through set_body. The buttons drive the page's
 * clipboard and file methods, while listeners do the sending and move data to and from the preset.
 * Two states are tracked apart: the Send button's colour tells whether edits were sent, and
 * unstored tells whether the data differ from a reference. recount_edits refreshes the latter and
 * carries it to the parameter table and the main window's edit mark.
 */
#include "sequencer/gui/SequencePage_Base.h"

#include "core/Interfaces.h"
#include "core/Layout.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameters.h"
#include "presets/Preset.h"
#include "presets/Presets.h"
#include "window/MainGUI_Base.h"

#include <algorithm>

namespace qvr_gui
{

SequencePage_Base::SequencePage_Base(qvr_app::AudioApp_Interface* application, const juce::String& name)
    : UIComponent_Base(application, name)
{
    for (auto* button : {&send_button, &copy_button, &paste_button, &load_button, &save_button})
    {
        addAndMakeVisible(*button);
        button->addListener(this);
    }
    // Paste stays disabled until Copy has been pressed on this page.
    paste_button.setEnabled(false);
    // The probe reads unstored when it is called, so a recount needs no new registration. It
    // captures this page, so calling it requires the page to exist.
    edit_probe = std::make_shared<std::function<bool()>>([this] { return unstored; });
    if (auto* table = application != nullptr ? application->get_parameters() : nullptr)
        table->add_edit_probe(edit_probe);
}

SequencePage_Base::~SequencePage_Base()
{
    for (auto* button : {&send_button, &copy_button, &paste_button, &load_button, &save_button})
        button->removeListener(this);
}

void SequencePage_Base::set_body(juce::Component& page_body)
{
    // Only the address is kept and the page does not own the body, which therefore has to outlive
    // its use in resized.
    body = &page_body;
    addAndMakeVisible(page_body);
}

void SequencePage_Base::add_listener(Listener* l)
{
    if (std::find(page_listeners.begin(), page_listeners.end(), l) == page_listeners.end())
        page_listeners.push_back(l);
}

void SequencePage_Base::remove_listener(Listener* l)
{
    page_listeners.erase(std::remove(page_listeners.begin(), page_listeners.end(), l), page_listeners.end());
}

// Gives null without an application or preset store, so callers check the result before using it.
qvr_midi::Preset* SequencePage_Base::current_preset()
{
    auto* application = get_app();
    auto* store = application != nullptr ? application->get_current_presets() : nullptr;
    return store != nullptr ? store->get_work_preset(0) : nullptr;
}

void SequencePage_Base::set_send_colour(juce::uint32 colour)
{
    send_button.setColour(juce::TextButton::buttonColourId, juce::Colour(colour));
    // The skins paint a button's face from their own colours: the alert is what they light red.
    send_button.getProperties().set("alert", colour == unsent_colour);
    send_button.repaint();
}

// For changes to the page's data: they are now both unsent and possibly unstored. Loading a file
// calls only recount_edits, leaving the Send colour as it was.
void SequencePage_Base::edited()
{
    set_send_colour(unsent_colour);
    recount_edits();
}

void SequencePage_Base::recount_edits()
{
    // Set before the table updates its state, because the probe registered with that table returns
    // this value.
    unstored = differs_from_reference();
    auto* application = get_app();
    auto* table = application != nullptr ? application->get_parameters() : nullptr;
    // Past this check the application is known to exist too, since the table came from it. The
    // window is then posted to only if its mark differs from the new state.
    if (table == nullptr)
        return;
    const bool patch_edited = table->update_dirty_state(true, nullptr);
    // The status bar's mark and the presets bar's Store button show it.
    if (auto* window = dynamic_cast<MainGUI_Base*>(application->get_main_gui()))
        if (window->dirty_indicator_shown() != patch_edited)
            window->post_dirty_indicator(patch_edited ? 3 : 4);
}

void SequencePage_Base::buttonClicked(juce::Button* button)
{
    if (button == &send_button)
    {
        // The colour changes after all listeners have been called. Sending does not touch
        // unstored, so a sent sequence can still count as an edit.
        for (auto* l : std::vector<Listener*>(page_listeners))
            l->send();
        set_send_colour(sent_colour);
    }
    else if (button == &copy_button)
    {
        copy_to_clipboard();
        paste_button.setEnabled(true);
    }
    else if (button == &paste_button)
    {
        paste_from_clipboard();
        edited();
    }
    else if (button == &load_button)
    {
        auto* preset = current_preset();
        if (preset == nullptr || !has_data(*preset))
            return;
        // The callback may run after the page is gone; the safe pointer then reads as null and the
        // result is dropped.
        juce::Component::SafePointer<SequencePage_Base> self(this);
        load_file(*preset,
                  [self, preset](bool success)
                  {
                      if (!success || self == nullptr)
                          return;
                      // The page handles the loaded file first, then the listeners take the
                      // preset's data. The recount comes last so that it compares what they have
                      // loaded.
                      self->file_loaded();
                      for (auto* l : std::vector<Listener*>(self->page_listeners))
                          l->load_from_preset(*preset);
                      // The file's data are an edit of the patch until it is stored.
                      self->recount_edits();
                  });
    }
    else if (button == &save_button)
    {
        auto* preset = current_preset();
        if (preset == nullptr || !has_data(*preset))
            return;
        // The edit buffer takes the patch as the user has it (its name names the file).
        if (auto* processor = get_midi_processor())
            preset->capture_live_values(processor->get_current_part());
        // Runs after the live values are captured, so what the listeners write is not overwritten
        // by them, and before the file is saved, so that it is included.
        for (auto* l : std::vector<Listener*>(page_listeners))
            l->store_to_preset(*preset);
        save_file(*preset);
    }
}

void SequencePage_Base::resized()
{
    // The button strip is capped and the body takes the rest. On desktop an 800 pixel wide page
    // gives 75 to the buttons, 5 to the margin and 720 to the body; on mobile the strip lies on
    // top, 25 high with 5 below.
    const bool mobile = qvr_audio_app::is_mobile_layout();
    juce::FlexBox box, buttons;
    box.flexDirection = mobile ? juce::FlexBox::Direction::column : juce::FlexBox::Direction::row;
    buttons.flexDirection = mobile ? juce::FlexBox::Direction::row : juce::FlexBox::Direction::column;
    for (auto* button : {&send_button, &copy_button, &paste_button, &load_button, &save_button})
        buttons.items.add(juce::FlexItem(*button).withFlex(1.0f));
    if (mobile)
        box.items.add(juce::FlexItem(buttons).withFlex(1.0f).withMaxHeight(25.0f).withMargin({0, 0, 5, 0}));
    else
        box.items.add(juce::FlexItem(buttons).withFlex(1.0f).withMaxWidth(75.0f).withMargin({0, 5, 0, 0}));
    // Until set_body is called, the buttons are laid out alone.
    if (body != nullptr)
        box.items.add(juce::FlexItem(*body).withFlex(1.0f));
    box.performLayout(getLocalBounds());
}

} // namespace qvr_gui
