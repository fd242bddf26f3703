// The framework's synth editor page: page buttons, the patch-name editor, the section list, the
// two modulation panels and the answers of SynthMain_Interface.
#include "window/SynthMain_Base.h"

#include "core/AppState.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "window/MainGUI_Base.h"

namespace qvr_gui
{

SynthMain_Base::SynthMain_Base(qvr_app::AudioApp_Interface* application, qvr_app::MainGUI_Interface* window,
                               int index)
    : UIComponent_Base(application, "SynthMain"), main_window(window), page_index(index)
{
    patch_name_editor.setPasswordCharacter(0);
    addAndMakeVisible(patch_name_editor);
    patch_name_editor.setColour(juce::TextEditor::textColourId, juce::Colours::white);
    patch_name_editor.setColour(juce::TextEditor::backgroundColourId, juce::Colour(0xff202020));
    patch_name_editor.setColour(juce::CaretComponent::caretColourId, juce::Colours::white);
    patch_name_editor.setWantsKeyboardFocus(false);
}

SynthMain_Base::~SynthMain_Base()
{
    // The panels and page buttons are owned and deleted here, while clearing the sections only
    // drops pointers to components owned elsewhere.
    mod_panel.reset();
    extra_panel.reset();
    sections.clear();
    page_buttons.clear();
}

MainGUI_Base* SynthMain_Base::get_window() const
{
    // Gives null when there is no window or it is not a MainGUI_Base; the callers here test for
    // that and fall back to defaults.
    return dynamic_cast<MainGUI_Base*>(main_window);
}

void SynthMain_Base::get_part_colour(juce::uint32& colour)
{
    // The result stays 0 when there is no application or state, or when the page has no entry in
    // the colour list.
    colour = 0;
    auto* application = get_app();
    auto* state = application != nullptr ? application->get_app_state() : nullptr;
    if (state != nullptr && page_index >= 0 && page_index < state->get_colours().size())
        colour = state->get_colours()[page_index];
}

void SynthMain_Base::update_dirty(bool update)
{
    // The shallow check looks at the sections only, so unsaved edits in the modulation panels do
    // not set this flag.
    dirty = any_section_dirty(false);
    juce::ignoreUnused(update); // the window's dirty indicator comes with the presets bar
}

int SynthMain_Base::get_part_index(bool for_mode)
{
    // In part mode 1 a caller asking for the mode gets -1 whatever the page is.
    if (for_mode && get_part_mode() == 1)
        return -1;
    auto* window = get_window();
    const int first = window != nullptr ? window->get_options().first_part : 0;
    // Pages before the first part have no part. With first_part = 1, page 0 gives -1 and page 3
    // gives part 2. Without a window the page number itself is the part.
    return page_index < first ? -1 : page_index - first;
}

int SynthMain_Base::get_part_mode()
{
    auto* window = get_window();
    // Without a window the mode counts as 1, so get_part_index(true) then returns -1.
    return window != nullptr ? window->get_options().part_mode : 1;
}

bool SynthMain_Base::is_full_screen()
{
    auto* window = get_window();
    return window != nullptr && window->full_screen;
}

void SynthMain_Base::set_extra_view(bool on)
{
    extra_view = on;
    // The view flag alone keeps the panel visible, so the separate "shown" state is cleared.
    // show_extra ends with update_visibility, which is why only the other branch calls it
    // directly.
    if (on)
        show_extra(false, -1, -1);
    else
        update_visibility();
}

void SynthMain_Base::set_mod_view(bool on)
{
    mod_view = on;
    if (on)
        show_mods(false, 0, -1);
    else
        update_visibility();
}

void SynthMain_Base::show_extra(bool show, int page, int item)
{
    juce::ignoreUnused(page, item);
    // The two panels exclude each other: showing one clears the other's flag before anything is
    // laid out.
    if (show)
        mod_shown = false;
    extra_shown = show;
    if (extra_panel != nullptr)
    {
        layout_extra(extra_shown);
        // Called without a test for mod_panel, so an override of layout_mods must cope with that
        // panel being null.
        layout_mods(mod_shown);
        extra_panel->set_single(show);
    }
    update_visibility();
}

void SynthMain_Base::show_mods(bool show, int, int slot)
{
    if (show)
        extra_shown = false;
    mod_shown = show;
    if (mod_panel != nullptr)
    {
        layout_mods(mod_shown);
        mod_panel->set_single(show);
        // Slot -1 keeps the cell selected before. For another slot set_single runs a second time,
        // after selected_cell has changed, so that an override can act on the new cell.
        if (show && slot != -1)
        {
            mod_panel->selected_cell = slot;
            mod_panel->set_single(true);
        }
    }
    update_visibility();
}

void SynthMain_Base::update_visibility()
{
    bool hidden = false;
    if (extra_panel != nullptr)
    {
        // The children are hidden first and the panel's own visibility is set afterwards; the
        // other order would hide the panel again if it is a child of the page. This method only
        // hides the other children and does not show them again when a view is switched off.
        if (extra_view)
        {
            hide_all_children();
            hidden = true;
        }
        extra_panel->setVisible(!mod_view && (extra_view || extra_shown));
    }
    if (mod_panel != nullptr)
    {
        // The flag avoids hiding the children twice, which would also undo the visibility just
        // given to the first panel.
        if (mod_view && !hidden)
            hide_all_children();
        mod_panel->setVisible(!extra_view && (mod_view || mod_shown));
    }
}

void SynthMain_Base::hide_all_children()
{
    for (auto* child : getChildren())
        child->setVisible(false);
}

void SynthMain_Base::update_sections_dirty(bool flag)
{
    for (auto* section : sections)
        if (section != nullptr)
            section->update_dirty_state(flag, false);
    // Runs after the loop because the page's flag is worked out from the sections' updated states.
    update_dirty(false);
}

bool SynthMain_Base::any_section_dirty(bool deep)
{
    for (auto* section : sections)
        if (section != nullptr && section->is_dirty(deep))
            return true;
    // The panels are asked only in a deep check, and only when no section was dirty.
    if (!deep)
        return false;
    return (extra_panel != nullptr && extra_panel->any_dirty(true)) ||
           (mod_panel != nullptr && mod_panel->any_dirty(true));
}

void SynthMain_Base::relayout_sections()
{
    // A section without the property counts as unmarked and is skipped.
    for (auto* section : sections)
        if (section != nullptr && (bool)section->getProperties().getWithDefault("relayout_on_settings", false))
            section->resized();
}

//==================================================================================================
// Pages

void SynthMain_Base::set_num_pages(int count)
{
    // Deletes the old buttons, so pointers obtained from get_page_button are invalid after this
    // call.
    page_buttons.clear();
    for (int n = 0; n < count; ++n)
    {
        auto* b = page_buttons.add(new juce::TextButton(juce::String(n + 1)));
        b->setClickingTogglesState(true);
        // Buttons of one radio group under the same parent switch each other off, so one page is
        // marked at a time.
        b->setRadioGroupId(0x5a11);
        b->addListener(this);
        // The buttons are added hidden and become visible in layout_page_buttons.
        addChildComponent(b);
    }
    current_page = 0;
    // The array returns null for an index it does not have, which covers a count of 0.
    if (auto* first = page_buttons[0])
        first->setToggleState(true, juce::dontSendNotification);
}

void SynthMain_Base::show_page(int page)
{
    if (page < 0 || page >= page_buttons.size())
        return;
    current_page = page;
    // Sets the mark without a notification, so a page change made by code does not come back
    // through buttonClicked.
    page_buttons[page]->setToggleState(true, juce::dontSendNotification);
    update_visibility();
}

void SynthMain_Base::layout_page_buttons(juce::Rectangle<int> area)
{
    juce::FlexBox row;
    for (auto* b : page_buttons)
    {
        b->setVisible(true);
        // Equal shares with one pixel at each side: five buttons in 100 pixels are 18 wide each,
        // with 2 pixels between neighbours.
        row.items.add(juce::FlexItem(*b).withFlex(1.0f).withMargin({0, 1, 0, 1}));
    }
    row.performLayout(area);
}

void SynthMain_Base::buttonClicked(juce::Button* button)
{
    // The cast serves only to compare pointers. A button that is not a page button gives -1 and is
    // ignored, so a derived page can pass its own buttons through here.
    const int n = page_buttons.indexOf(static_cast<juce::TextButton*>(button));
    if (n != -1)
        show_page(n);
}

//==================================================================================================
// Component

void SynthMain_Base::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
}

void SynthMain_Base::paintOverChildren(juce::Graphics& g)
{
    // Black at 60 % over the drawn page gives what the page at an opacity of 0.4 over black gives,
    // without drawing the page into a layer of its own first.
    if (dimmed)
        g.fillAll(juce::Colours::black.withAlpha(0.6f));
}

void SynthMain_Base::set_dimmed(bool dim)
{
    if (dimmed == dim)
        return;
    dimmed = dim;
    repaint();
}

void SynthMain_Base::resized()
{
    if (getWidth() == 0 || getHeight() == 0)
        return;
    // The panels are laid out on every resize with a real size, whether or not the flag tested
    // below is set.
    if (extra_panel != nullptr)
        layout_extra(extra_shown);
    if (mod_panel != nullptr)
        layout_mods(mod_shown);
    auto* application = get_app();
    const auto* own = application != nullptr ? application->get_app_state() : nullptr;
    const auto* process = qvr_audio_app::ProcessWide::get_app_state();
    // The flag may be set process-wide or in this application's state; either is enough. Without
    // it the page's layout methods are not called from here.
    const bool flag = (process != nullptr && process->get_flag("new_synthmain_resize")) ||
                      (own != nullptr && own->get_flag("new_synthmain_resize"));
    if (!flag)
        return;
    const auto area = getLocalBounds();
    // Tablet is tested first and wins if both layouts are set. The phone layout gets page -1, not
    // a particular page number.
    if (qvr_audio_app::Layout::tablet)
        layout_tablet(area);
    else if (qvr_audio_app::Layout::phone)
        layout_phone_page(area, -1);
    else
        layout_desktop(area);
}

void SynthMain_Base::preset_changed(int, int, const juce::String& name, bool, bool)
{
    // Only the name is used. It is set without a notification, so the editor's listeners do not
    // take it for typing by the user.
    patch_name_editor.setText(name, juce::dontSendNotification);
}

void SynthMain_Base::preset_renamed(qvr_app::Preset_Interface* preset)
{
    // A null preset leaves the name on show unchanged.
    if (preset != nullptr)
        patch_name_editor.setText(preset->get_name(false), juce::dontSendNotification);
}

} // namespace qvr_gui
