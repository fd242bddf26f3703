// The editor's combo box: configuring and attaching its grid, the three ways of choosing,
// nudging and the parameter side.
#include "controls/MultiCombo.h"

#include "core/Layout.h"
#include "params/Parameters.h"

namespace qvr_gui
{

// A plain pointer that owns nothing; null while no combo is recorded as having its grid open.
MultiCombo* MultiCombo::open_popup_combo = nullptr;

MultiCombo* MultiCombo::get_open_popup_combo()
{
    return open_popup_combo;
}

MultiCombo::MultiCombo(const juce::String& name) : MyCombo(name), popup(name)
{
    // The combo listens to itself, so that a notified change of selection reaches
    // comboBoxChanged() and is passed on to the grid.
    addListener(this);
}

MultiCombo::~MultiCombo()
{
    // The process-wide record must not outlive its combo.
    if (open_popup_combo == this)
        open_popup_combo = nullptr;
    // The grid leaves its modal state while the combo is still whole. Its listener pointer and the
    // callbacks are cleared afterwards, so nothing can call back into a half-destroyed object.
    hide_grid();
    popup.listener = nullptr;
    removeListener(this);
    on_select = nullptr;
    popup_request = nullptr;
    menu_builder = nullptr;
    menu_result_to_index = nullptr;
    colour_provider = nullptr;
}

//==================================================================================================
// Configuring the grid

SelectionComponent::Options MultiCombo::adjusted(const SelectionComponent::Options& given)
{
    // Works on a copy, leaving the caller's options as they were. On a phone, cells shrink to four
    // fifths, cut to whole pixels: a width of 42 becomes 33. The result must not be passed in
    // again as new options, or it would shrink twice, from 100 to 80 to 64.
    auto copy = given;
    if (qvr_audio_app::Layout::phone.load())
    {
        copy.cell_width = (int)(0.8 * copy.cell_width);
        if (copy.cell_width != -1)
            copy.auto_width = false;
        copy.cell_height = (int)(0.8 * copy.cell_height);
        if (copy.cell_height != -1)
            copy.auto_height = false;
        copy.font_height = 13;
    }
    // The grid takes its width from a component, and that component is this combo.
    if (copy.width_from_owner)
        copy.owner = this;
    return copy;
}

// Replaces the list with the grid's items, at once or postponed. Item ids are the index plus one,
// because id 0 means "nothing selected" to juce::ComboBox. An empty grid takes the direct path, as
// there is no first item to show.
void MultiCombo::fill_from_grid()
{
    juce::ComboBox::clear(juce::dontSendNotification);
    pending = false;
    if (fill_on_demand && !popup.items.isEmpty())
    {
        // The list stays empty until something needs it; the text shows the first item, as the
        // filled list's selection would.
        pending = true;
        pending_index = 0;
        // The base class's setText() is named on purpose: this class's own version calls
        // fill_pending() and would fill the list that has just been postponed.
        juce::ComboBox::setText(popup.items[0], juce::dontSendNotification);
        return;
    }
    juce::ComboBox::addItemList(popup.items, 1);
    juce::ComboBox::setSelectedItemIndex(0, juce::dontSendNotification);
}

// Carries out a postponed fill. It is const because the const getters depend on it; to the caller
// nothing changes, since the list already counted as filled.
void MultiCombo::fill_pending() const
{
    if (!pending)
        return;
    // Cleared before the list is filled, so that a forwarding method reached meanwhile passes
    // straight through instead of filling it a second time.
    pending = false;
    auto& self = const_cast<MultiCombo&>(*this);
    self.juce::ComboBox::addItemList(popup.items, 1);
    // Selects the item whose text is already showing, without notifying, so listeners do not take
    // a late fill for a choice by the user.
    self.juce::ComboBox::setSelectedId(pending_index + 1, juce::dontSendNotification);
}

//==================================================================================================
// The item list and selection

int MultiCombo::getNumItems() const
{
    // As in the other getters here, the fill comes first: juce::ComboBox knows nothing of
    // postponed items and would report an empty list.
    fill_pending();
    return juce::ComboBox::getNumItems();
}

juce::String MultiCombo::getItemText(int index) const
{
    fill_pending();
    return juce::ComboBox::getItemText(index);
}

int MultiCombo::getItemId(int index) const
{
    fill_pending();
    return juce::ComboBox::getItemId(index);
}

int MultiCombo::indexOfItemId(int item_id) const
{
    fill_pending();
    return juce::ComboBox::indexOfItemId(item_id);
}

bool MultiCombo::isItemEnabled(int item_id) const
{
    fill_pending();
    return juce::ComboBox::isItemEnabled(item_id);
}

int MultiCombo::getSelectedItemIndex() const
{
    fill_pending();
    return juce::ComboBox::getSelectedItemIndex();
}

int MultiCombo::getSelectedId() const
{
    fill_pending();
    return juce::ComboBox::getSelectedId();
}

void MultiCombo::setSelectedItemIndex(int index, juce::NotificationType notification)
{
    // While the fill is postponed, the id is worked out from the grid's items, so that
    // setSelectedId() can still decide to leave the list empty. Index 3 gives id 4; an index
    // outside the items gives 0, which selects nothing. A filled list is asked instead, because
    // items added by addItem() may carry other ids.
    setSelectedId(pending ? (juce::isPositiveAndBelow(index, popup.items.size()) ? index + 1 : 0) : getItemId(index),
                  notification);
}

void MultiCombo::setSelectedId(int item_id, juce::NotificationType notification)
{
    // The filled list would neither change nor notify on its selected item shown as selected.
    if (pending && item_id == pending_index + 1 && getText() == popup.items[pending_index])
        return;
    // Any other choice needs real items. With the first item pending, id 1 returns above, while id
    // 4 fills the list and then selects the fourth item.
    fill_pending();
    juce::ComboBox::setSelectedId(item_id, notification);
}

void MultiCombo::setText(const juce::String& text, juce::NotificationType notification)
{
    // Filling after the text was set would select the pending item and overwrite that text. The
    // base class also looks for an item with this text, so the items have to be there.
    fill_pending();
    juce::ComboBox::setText(text, notification);
}

void MultiCombo::addItem(const juce::String& text, int item_id)
{
    // The grid's items must be in place before others are added; a later fill would append them
    // behind the new ones.
    fill_pending();
    juce::ComboBox::addItem(text, item_id);
}

void MultiCombo::addItemList(const juce::StringArray& items, int first_id)
{
    fill_pending();
    juce::ComboBox::addItemList(items, first_id);
}

void MultiCombo::addSeparator()
{
    fill_pending();
    juce::ComboBox::addSeparator();
}

void MultiCombo::setItemEnabled(int item_id, bool enabled)
{
    // The item is found by its id, so it has to exist before its state can be changed.
    fill_pending();
    juce::ComboBox::setItemEnabled(item_id, enabled);
}

void MultiCombo::changeItemText(int item_id, const juce::String& text)
{
    fill_pending();
    juce::ComboBox::changeItemText(item_id, text);
}

// Drops a postponed fill instead of carrying it out; otherwise the next getter would bring the
// cleared items back.
void MultiCombo::clear(juce::NotificationType notification)
{
    // The label then shows no item, as after clearing the filled list.
    pending = false;
    juce::ComboBox::clear(notification);
}

juce::PopupMenu* MultiCombo::getRootMenu()
{
    // The caller receives the menu itself and can read it without passing through this class
    // again, so it must be complete now.
    fill_pending();
    return juce::ComboBox::getRootMenu();
}

bool MultiCombo::keyPressed(const juce::KeyPress& key)
{
    // The arrow keys of juce::ComboBox step through its stored list, which must therefore be
    // filled first.
    fill_pending();
    return MyCombo::keyPressed(key);
}

void MultiCombo::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    fill_pending();
    MyCombo::mouseWheelMove(e, wheel);
}

void MultiCombo::set_items(int cols, int rows, const juce::StringArray& items,
                           const SelectionComponent::Options& given)
{
    options = adjusted(given);
    // The grid is set up before the combo's list, because fill_from_grid() reads popup.items.
    // Without fill_combo, the combo keeps whatever list it has.
    popup.set_options(cols, rows, items, options);
    if (options.fill_combo)
        fill_from_grid();
}

void MultiCombo::set_numbered_items(int cols, int rows, const SelectionComponent::Options& given, int count)
{
    options = adjusted(given);
    popup.set_numbered_items(cols, rows, options, count);
    if (options.fill_combo)
        fill_from_grid();
}

// Makes the grid a child of the options' container, or of new_container when they name none.
// Parents do not own it, as it is a member of the combo. With neither given, holder is null and
// the combo opens its ordinary list.
void MultiCombo::attach_grid(juce::Component* new_container, const SelectionComponent::Options& grid_options)
{
    // Adding a child to the parent it already has changes nothing in JUCE; taking it out first
    // lets the call below put it in front of its siblings.
    if (grid_options.container != nullptr && popup.getParentComponent() == grid_options.container)
        grid_options.container->removeChildComponent(&popup);
    container = new_container;
    holder = grid_options.container != nullptr ? grid_options.container : new_container;
    // addChildComponent() does not make the child visible, so the grid stays hidden until it is
    // opened.
    if (holder != nullptr)
        holder->addChildComponent(popup);
}

void MultiCombo::set_popup(juce::Component* new_container, int cols, int rows, const juce::StringArray& items,
                           const SelectionComponent::Options& given)
{
    // The options can be passed on unadjusted, since only their container is read here and
    // adjusted() does not alter it.
    attach_grid(new_container, given);
    set_items(cols, rows, items, given);
}

void MultiCombo::set_popup_numbered(juce::Component* new_container, int cols, int rows,
                                    const SelectionComponent::Options& given, int count)
{
    attach_grid(new_container, given);
    set_numbered_items(cols, rows, given, count);
}

// Changes only where the grid lives; its items and options stay. With both arguments null, the
// grid keeps its parent, but the combo falls back to the ordinary list.
void MultiCombo::move_popup(juce::Component* new_container, juce::Component* new_holder)
{
    if (new_holder != nullptr && popup.getParentComponent() == new_holder)
        new_holder->removeChildComponent(&popup);
    container = new_container;
    holder = new_holder != nullptr ? new_holder : new_container;
    if (holder != nullptr)
        holder->addChildComponent(popup);
}

// Leaves the choice of parent until the moment of opening. If there is no finder, or it returns
// null, the grid stays where it was. open(true) is called in each case, because showPopup() has
// handed control over and continues only with that answer.
void MultiCombo::open_grid_over(std::function<juce::Component*()> find_holder)
{
    set_popup_request(
        [this, find = std::move(find_holder)](std::function<void(bool)> open)
        {
            if (auto* over = find ? find() : nullptr)
                move_popup(over, over);
            open(true);
        });
}

void MultiCombo::set_colour_provider(Colour_Provider provider)
{
    // Copied here and moved on the next line; in the other order, the combo would be left with an
    // emptied provider.
    colour_provider = provider;
    popup.set_colour_provider(std::move(provider));
}

// A builder takes precedence over every other way of opening in showPopup(). Without
// result_to_index, the menu still opens, but its results choose nothing.
void MultiCombo::set_menu_callbacks(std::function<void(juce::PopupMenu&)> builder,
                                    std::function<int(int)> result_to_index)
{
    menu_builder = std::move(builder);
    menu_result_to_index = std::move(result_to_index);
}

//==================================================================================================
// Choosing

void MultiCombo::nudge(int step)
{
    // Moves the selection by `step`, passing over disabled items by the same step and stopping at
    // either end without wrapping. From item 2 with step 1, a disabled item 3 leads to item 4.
    // With nothing selected the index is -1, so step 1 starts at item 0 and step -1 does nothing.
    // A step of 0 is refused because the loop would never leave a disabled item.
    if (step == 0)
        return;
    int index = getSelectedItemIndex() + step;
    while (index >= 0)
    {
        if (index >= getNumItems())
            return;
        if (isItemEnabled(getItemId(index)))
        {
            setSelectedItemIndex(index, juce::sendNotificationSync);
            return;
        }
        index += step;
    }
}

//==================================================================================================
// Editable mode

juce::Label* MultiCombo::get_text_label() const
{
    // juce::ComboBox keeps its text label private, so it is found among the children, leaving out
    // the caption, which may be a label too.
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child); label != nullptr && label != caption.get())
            return label;
    return nullptr;
}

void MultiCombo::set_editable(bool on, int max_length, std::function<juce::String()> initial_text)
{
    fill_pending(); // typed text is matched against the items
    // The settings are stored as well as applied, since lookAndFeelChanged() has to apply them
    // again.
    editable = on;
    edit_max_length = max_length;
    edit_initial_text = std::move(initial_text);
    apply_editing();
}

void MultiCombo::apply_editing()
{
    setEditableText(editable);
    auto* label = get_text_label();
    if (label == nullptr)
        return;
    if (!editable)
    {
        label->onEditorShow = nullptr;
        return;
    }
    // Runs each time the text field opens, as the label makes a new editor every time. Capturing
    // the label is sound because the closure is stored in that very label and cannot outlive it.
    label->onEditorShow = [this, label]
    {
        auto* editor = label->getCurrentTextEditor();
        if (editor == nullptr)
            return;
        if (edit_initial_text)
            editor->setText(edit_initial_text(), false);
        // A negative length leaves typing unrestricted. Otherwise the 95 characters from space to
        // tilde are accepted, up to that length.
        if (edit_max_length >= 0)
        {
            // What is typed may end up in a 7-bit SysEx name field of fixed length.
            juce::String printable;
            for (juce::juce_wchar c = 0x20; c <= 0x7e; ++c)
                printable += juce::String::charToString(c);
            editor->setInputRestrictions(edit_max_length, printable);
        }
        // With everything selected, the first key typed replaces the old text.
        editor->selectAll();
    };
}

// juce::ComboBox makes a new text label when the look changes, and the editor hook goes with the
// old one, so it has to be installed again.
void MultiCombo::lookAndFeelChanged()
{
    MyCombo::lookAndFeelChanged();
    if (editable)
        apply_editing();
}

// Tries the ways of opening in a fixed order: the owner's menu builder, the parameter's value
// list, the owner's popup request, and last the grid or ordinary list. The first one available
// wins. Results come through callbacks that may run after the combo is gone, so they hold a
// SafePointer.
void MultiCombo::showPopup()
{
    fill_pending();
    juce::Component::SafePointer<MultiCombo> safe(this);
    if (menu_builder)
    {
        juce::PopupMenu menu;
        menu_builder(menu);
        present_menu(menu,
                     [safe](int result)
                     {
                         if (safe == nullptr)
                             return;
                         if (result != 0)
                         {
                             const int index =
                                 safe->menu_result_to_index ? safe->menu_result_to_index(result) : -1;
                             if (index != -1)
                                 safe->choose(index, safe->getItemText(index));
                         }
                         // Tested a second time because choose() runs code of the owner and of
                         // listeners, which may have deleted the combo.
                         if (safe != nullptr)
                             safe->close_popup();
                     });
        return;
    }
    if (!value_list.entries.empty())
    {
        present_menu(build_value_menu(),
                     [safe](int result)
                     {
                         if (safe == nullptr)
                             return;
                         if (result != 0)
                         {
                             // Results in this menu are the entry's value plus one, keeping 0 for
                             // a dismissed menu. A result of 6 means value 5, and the loop finds
                             // its position in the list, which can differ from the value; the
                             // first match counts.
                             int index = -1;
                             const auto& entries = safe->value_list.entries;
                             for (size_t i = 0; i < entries.size(); ++i)
                                 if (entries[i].value + 1 == result)
                                 {
                                     index = (int)i;
                                     break;
                                 }
                             if (index != -1)
                                 safe->setSelectedId(safe->getItemId(index), juce::dontSendNotification);
                         }
                         safe->close_popup();
                     });
        return;
    }
    // The owner is asked first, also before its grid is attached: it may attach it only now.
    if (popup_request)
    {
        popup_request(
            [safe](bool open)
            {
                if (safe == nullptr)
                    return;
                if (open)
                    safe->show_grid_or_list();
                else
                    safe->close_popup();
            });
        return;
    }
    show_grid_or_list();
}

// The grid needs both its parent and its container; if either is missing, the ordinary JUCE list
// opens.
void MultiCombo::show_grid_or_list()
{
    if (holder != nullptr && container != nullptr)
        show_grid_popup();
    else
        juce::ComboBox::showPopup();
}

// With on_select set, the owner hears of each choice, even of the item already selected; without
// it, choosing that item again does nothing. on_select must leave the combo alive, because the
// selection is set after it returns.
void MultiCombo::choose(int index, const juce::String& text)
{
    if (on_select)
    {
        // The answer decides only whether the combo notifies: pages that watch the selected
        // id follow the choice either way.
        const bool answer = on_select(index, text);
        setSelectedItemIndex(index, answer ? juce::sendNotificationSync : juce::dontSendNotification);
    }
    else if (index != getSelectedItemIndex())
        setSelectedItemIndex(index, juce::sendNotificationSync);
}

void MultiCombo::selection_clicked(juce::Component* grid, int index, const juce::String& text, int)
{
    if (grid != &popup)
        return;
    juce::Component::SafePointer<MultiCombo> safe(this);
    // Cleared before the choice is carried out, so that code reached from it no longer finds this
    // combo recorded as open.
    if (open_popup_combo == this)
        open_popup_combo = nullptr;
    // An index of -1 means the grid closed without a choice; the clean-up below still runs.
    if (index != -1)
        choose(index, text);
    if (safe == nullptr)
        return;
    close_popup();
    hide_grid();
}

// juce::ComboBox marks itself as active when it opens and ignores further requests until
// hidePopup() clears the mark. Every way of closing, including a refused request, has to get here
// or the combo would not open again.
void MultiCombo::close_popup()
{
    if (isPopupActive())
        hidePopup();
}

void MultiCombo::hide_grid()
{
    // The argument false asks whether the grid is modal at all, even beneath another modal
    // component. The modal state is ended before the grid is hidden, so that no invisible
    // component goes on blocking input.
    if (popup.isCurrentlyModal(false))
        popup.exitModalState(0);
    popup.setVisible(false);
}

// Carries the combo's selection over to the grid. It runs only for changes that notify; a
// selection made with dontSendNotification does not come through here.
void MultiCombo::comboBoxChanged(juce::ComboBox* combo)
{
    if (combo == this)
        popup.set_selected(getSelectedItemIndex(), false);
}

void MultiCombo::mouseDown(const juce::MouseEvent& e)
{
    // A left click with Ctrl held selects the grid's first item directly; returning here keeps the
    // click from MyCombo.
    if (e.mods.isLeftButtonDown() && e.mods.isCtrlDown())
    {
        popup.set_selected(0, true);
        return;
    }
    MyCombo::mouseDown(e);
}

void MultiCombo::resized()
{
    MyCombo::resized();
    // Called by hand because the grid's own bounds have not changed, yet its width may follow this
    // combo's.
    popup.resized();
}

//==================================================================================================
// Labelled parent and parameter side

Labelled_Owner_Interface* MultiCombo::labelled_parent() const
{
    // Looked up on each call, so it follows a move to another parent. The result is null without a
    // parent, or with one that does not label its controls.
    return dynamic_cast<Labelled_Owner_Interface*>(getParentComponent());
}

// A parent that labels its controls takes the caption over: the combo then reports none of its
// own, at the left or visible, and get_caption_height() returns the parent's label size.
bool MultiCombo::caption_at_left()
{
    return labelled_parent() != nullptr ? false : MyCombo::caption_at_left();
}

int MultiCombo::get_caption_height()
{
    if (auto* owner = labelled_parent())
        return owner->get_label_size();
    return MyCombo::get_caption_height();
}

bool MultiCombo::has_visible_caption()
{
    return labelled_parent() != nullptr ? false : MyCombo::has_visible_caption();
}

void MultiCombo::set_parameter(qvr_midi::Parameter* p)
{
    UIControl::set_parameter(p);
    // Takes a copy, so later changes to the parameter's list do not show until the parameter is
    // set again. A null parameter empties it, and showPopup() then passes over the value menu.
    value_list = p != nullptr ? p->extras().value_list : qvr_midi::ValueList{};
}

void MultiCombo::set_value(int index, bool notify)
{
    const auto notification = notify ? juce::sendNotificationSync : juce::dontSendNotification;
    // An index outside the list clears the selection through id 0. Asking for the number of items
    // also carries out a postponed fill.
    if (index >= 0 && index < getNumItems())
        setSelectedItemIndex(index, notification);
    else
        setSelectedId(0, notification);
}

void MultiCombo::xy_update(Control_Interface* source, int value)
{
    // Updates from a source that is no XY source, or from null, are ignored.
    if (auto* xy = dynamic_cast<XYSource_Interface*>(source))
        follow_xy(*xy, value);
}

// The number serves only as a yes or no; the mapping object itself comes from the parameter's
// owner. The static_cast makes no check at run time, so the owner must really be a
// Mapping_Interface. A zero target or a missing parameter passes null on.
void MultiCombo::set_mapping(juce::int64 target, int mode, bool state)
{
    set_mapping(target != 0 && parameter != nullptr
                    ? static_cast<qvr_app::Mapping_Interface*>(parameter->owner)
                    : nullptr,
                mode, state);
}

} // namespace qvr_gui
