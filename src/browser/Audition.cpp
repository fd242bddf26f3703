// The audition window: a bank of slots beside a file browser that plays patch files on the
// synthesizer through the edit buffer.
#include "browser/Audition.h"

#include "browser/Presets_UI.h"
#include "core/AppState.h"
#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "platform/Modifiers.h"
#include "presets/FileIO.h"
#include "presets/Presets.h"
#include "window/MainGUI_Base.h"
#include "window/PageRegistry.h"

namespace qvr_gui
{
namespace
{
constexpr juce::uint32 slot_colour = 0xff555555, highlight_colour = 0xff909090;
// Tag that relabel() hands to each label through set_operation() and that control_selected()
// compares with. A control reporting another mode is left unhandled there, so both places must use
// the same value.
constexpr int select_mode = 8;
// Used by both column_count() and resized(). A label's position is column * 16 + row, so position
// 19 sits in column 1, row 3.
constexpr int slots_per_column = 16;

} // namespace

//==================================================================================================
// The file browser

/** Told by the browser once it has taken a new selection or shown another folder. */
struct PreviewFileBrowserComponent::Selection_Listener : juce::FileBrowserListener
{
    explicit Selection_Listener(PreviewFileBrowserComponent& b) : browser(b) {}
    void selectionChanged() override { browser.selection_changed(); }
    void fileClicked(const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked(const juce::File&) override {}
    void browserRootChanged(const juce::File& root) override { browser.root_changed(root); }
    PreviewFileBrowserComponent& browser;
};

// The filter sits in a base class listed before juce::FileBrowserComponent, so it exists before
// its address is passed on here and outlives the browser that uses it. Swapping the two bases
// would break that.
PreviewFileBrowserComponent::PreviewFileBrowserComponent(qvr_midi::MIDIProcessor* processor, Audition* o)
    : juce::FileBrowserComponent(openMode | canSelectFiles | useTreeView | filenameBoxIsReadOnly,
                                 qvr_platform::Folders::documents(), &patch_files, nullptr),
      midi(processor), owner(o)
{
    // The saved folder is restored before the listener is added below, so this setRoot() does not
    // write the same path back to the setting through root_changed().
    if (auto* state = (midi != nullptr ? midi->get_app_state() : nullptr))
    {
        const auto path = state->get_property_or("audition_path", juce::String()).toString();
        // Only an absolute folder that exists becomes the root.
        if (path.isNotEmpty() && juce::File::isAbsolutePath(path) && juce::File(path).isDirectory())
            setRoot(juce::File(path));
    }
    setFileName({});
    selection_listener = std::make_unique<Selection_Listener>(*this);
    addListener(selection_listener.get());
    setColour(currentPathBoxTextColourId, juce::Colour(0xffffffff));
    setColour(currentPathBoxBackgroundColourId, juce::Colour(0xff000000));
    setColour(filenameBoxBackgroundColourId, juce::Colours::transparentBlack);
    setColour(filenameBoxTextColourId, juce::Colour(0xffffffff));
    refresh();
}

PreviewFileBrowserComponent::~PreviewFileBrowserComponent()
{
    // The listener is a member and is destroyed before the juce::FileBrowserComponent base, which
    // would otherwise still hold a pointer to it during its own destruction.
    removeListener(selection_listener.get());
}

// Only the filter's expectations change here. Audition::fill() calls refresh() after both setters
// so that the list is read again with the new rules.
void PreviewFileBrowserComponent::set_presets(qvr_midi::Presets* s)
{
    store = s;
    refilter();
}

void PreviewFileBrowserComponent::set_root_suffix(const juce::String& suffix)
{
    root_suffix = suffix;
    refilter();
}

// Works out what a patch file must look like. The size stays -1 and the header empty when there is
// no store, no working preset or an empty image, and preview() then refuses every file that is not
// XML. With a store, the suffix "Lead" and a folder name "Keys" admit the roots "Tonquill-Lead"
// and "Tonquill-Keys"; an empty suffix leaves the list of roots empty.
void PreviewFileBrowserComponent::refilter()
{
    int size = -1;
    std::vector<juce::uint8> header;
    juce::StringArray roots;
    if (store != nullptr)
    {
        // The store's own image carries its format: no lookup that could fail for another kind.
        if (auto* edit = store->get_work_preset(0))
        {
            const auto& image = edit->get_sysex();
            if (image.length > 0)
            {
                size = image.message_length();
                header = image.match_header;
            }
        }
        // XML files only when admitted: the program's own preset files carry "Tonquill-" + the
        // store's folder name, or the given suffix.
        if (root_suffix.isNotEmpty())
            roots = {"Tonquill-" + root_suffix, "Tonquill-" + store->get_folder_name()};
    }
    else if (root_suffix.isNotEmpty())
    {
        roots = {"Tonquill-" + root_suffix};
    }
    patch_files.expect(size, std::move(header), roots);
}

// Reached both from the listener and from selection_changed(). The constructor reads the same
// property back, so the full path is stored: a relative one would be turned down there.
void PreviewFileBrowserComponent::root_changed(const juce::File& root)
{
    if (auto* state = (midi != nullptr ? midi->get_app_state() : nullptr))
        state->set_property("audition_path", root.getFullPathName(), true);
}

void PreviewFileBrowserComponent::selection_changed()
{
    // The view's own selection: folders are not among the browser's chosen files.
    auto* view = getDisplayComponent();
    const auto file = view != nullptr && view->getNumSelectedFiles() > 0 ? view->getSelectedFile(0) : juce::File();
    // Nothing selected gives an empty path. That case and a folder both end here, before the edit
    // buffer is touched.
    if (file.getFullPathName().isEmpty() || file.isDirectory())
    {
        // The folder shown is remembered (a selection that names none keeps the browser's root).
        root_changed(file.isDirectory() ? file : getRoot());
        return;
    }
    auto* bar = owner != nullptr ? owner->get_bar() : nullptr;
    if (bar == nullptr)
    {
        // Without a bar nobody can ask about unsaved edits, so the file plays at once.
        preview(file);
        return;
    }
    // Playing a file replaces the edit buffer: unsaved edits are asked about first.
    juce::Component::SafePointer<juce::Component> safe(this);
    // The answer may come after this browser is gone, so the callback holds a SafePointer and its
    // own copy of the file instead of `this`.
    bar->can_change_preset(
        [safe, file](bool ok)
        {
            // The pointer was made from `this`, so casting it down to the browser's type is valid
            // once it is known not to be null.
            if (ok && safe != nullptr)
                static_cast<PreviewFileBrowserComponent*>(safe.getComponent())->preview(file);
        });
}

// Runs a file through checks, edit buffer, pages and synthesizer in that order, and stops with
// false at the first step that fails. It depends on set_presets() having been called, since both
// the working preset and the expected size come from the store.
bool PreviewFileBrowserComponent::preview(const juce::File& file)
{
    const int size = get_expected_size();
    auto* edit = store != nullptr ? store->get_work_preset(0) : nullptr;
    if (edit == nullptr || midi == nullptr)
        return false;
    if (file.getFileExtension().toLowerCase() != ".xml")
    {
        // One complete dump of this synthesizer, every message byte checked, before anything goes.
        juce::MemoryBlock block;
        // The size must match exactly, and it is compared before the file is loaded. If one dump
        // has 200 bytes, a file of 400 holding two dumps is refused without being read into
        // memory.
        if (size <= 0 || file.getSize() != size || !file.loadFileAsData(block))
            return false;
        const auto* bytes = static_cast<const juce::uint8*>(block.getData());
        const auto checked = qvr_midi::FileIO::split_sysex_messages(bytes, block.getSize(), midi->get_sysex_processor());
        // The order of the conditions matters: read_single_sysex(), the first call that is given
        // the edit buffer, runs only when the split found no error and exactly one message.
        if (checked.error.isNotEmpty() || checked.messages.size() != 1 ||
            !qvr_midi::FileIO::read_single_sysex(file, *edit))
            return false;
        // Only the dump branch decodes; an XML file goes straight on to load_gui() below.
        edit->decode_sysex(true, false, -1);
    }
    else
    {
        if (!qvr_midi::FileIO::read_single_xml(file, *edit, true))
            return false;
    }
    qvr_midi::Preset::LoadOptions load;
    load.reset_preset_val = true;
    // The window's status bar and pages show the patch played, as after any load into the edit
    // buffer.
    auto* bar = owner != nullptr ? owner->get_bar() : nullptr;
    edit->load_gui(0, bar != nullptr ? bar->get_preset_listener() : nullptr, load);
    if (bar != nullptr)
        bar->set_current_name(edit->get_name()); // the edit buffer is named after the file played
    // The preset is encoded after it has gone through load_gui() and before it is sent, so the
    // dump is built from the state that the load left behind.
    edit->encode_sysex(0, false);
    midi->send_preset(edit, store->get_kind(), 0);
    if (auto* app = midi->get_app())
        if (auto* table = app->get_parameters())
            table->update_dirty_state(true, nullptr);
    // True means that the file was accepted and handed to the MIDI processor. No reply from the
    // synthesizer is awaited here.
    return true;
}

//==================================================================================================
// The window

Audition::Audition(int count) : juce::Component("AuditionWindow"), slot_count(juce::jmax(0, count))
{
    // The labels are created once, for the whole life of the window. Changing the bank only gives
    // them other texts and operations, so a label's place in this array is its slot position. A
    // negative count was already turned into 0, which makes a window without slots.
    for (int i = 0; i < slot_count; ++i)
    {
        auto* label = slot_labels.add(new MyLabel("Label"));
        label->setText("Label " + juce::String(i + 1), juce::dontSendNotification);
        label->base_colour = juce::Colour(slot_colour);
        set_label_colours(label, juce::Colour(slot_colour));
        // The same text is what isInterestedInDragSource() looks for; a label with another
        // description could not be dropped on this window.
        label->drag_description = "Audition";
        addAndMakeVisible(label);
    }
    for (auto* b : {&close_button, &keep_button})
    {
        addAndMakeVisible(*b);
        b->addListener(this);
    }
    keep_button.setTooltip("Keep the patch played last in the highlighted slot");
    addAndMakeVisible(hint);
    addAndMakeVisible(title);
    // Added hidden: set_source() shows the combo only when there is more than one bank to choose
    // from.
    addChildComponent(bank_combo);
    bank_combo.addListener(this);
    // Without keyboard focus the Escape key would not reach keyPressed().
    setWantsKeyboardFocus(true);
}

Audition::~Audition()
{
    bank_combo.removeListener(this);
    // Ending the modal state here lets the callback of open_audition() hide the place. That
    // callback holds only a safe pointer to the place and nothing of this window, so it can still
    // run after the window is gone.
    if (isCurrentlyModal(false))
        exitModalState(0);
}

// Must come before the first fill(), which passes the processor to the file browser it creates and
// lists `num_banks` entries in the combo. At least one bank is assumed.
void Audition::set_source(qvr_midi::MIDIProcessor* processor, int banks)
{
    midi = processor;
    num_banks = juce::jmax(1, banks);
    bank_combo.setVisible(num_banks > 1);
}

void Audition::fill(qvr_midi::Presets* s, Presets_UI* b, int index, int first, const juce::String& name)
{
    store = s;
    bar = b;
    first_index = juce::jmax(0, first);
    // With 64 slots, a first index of 128 gives bank 2. The test avoids a division by zero in a
    // window without slots.
    bank = slot_count > 0 ? first_index / slot_count : 0;
    bank_combo.clear(juce::dontSendNotification);
    // Item ids start at 1 because JUCE reserves 0 for "nothing selected".
    for (int n = 0; store != nullptr && n < num_banks; ++n)
        bank_combo.addItem(store->get_bank_name(n), n + 1);
    // Set silently: a notification would run comboBoxChanged(), which moves the highlight to the
    // bank's first slot and makes the bar select that preset.
    bank_combo.setSelectedItemIndex(bank, juce::dontSendNotification);
    // The browser is made at the first fill() and reused by later ones, which only give it the new
    // suffix and store.
    if (file_browser == nullptr)
    {
        file_browser = std::make_unique<PreviewFileBrowserComponent>(midi, this);
        addAndMakeVisible(*file_browser, 1);
        resized();
    }
    file_browser->set_root_suffix(name);
    file_browser->set_presets(store);
    // The folder is read with what the filter admits now: the browser's first reading started
    // before it knew the store, and files may have come since the last opening.
    file_browser->refresh();
    if (store != nullptr)
        title.setText("Audition " + store->get_list_name(), juce::dontSendNotification);
    refresh_slots();
    // Has to follow refresh_slots(), which paints the slots in the plain colour and would wipe the
    // highlight.
    select_slot(index);
    // The number of columns depends on the store's size, so the grid is laid out again even when
    // the window's bounds stay the same.
    resized();
}

void Audition::open_audition(qvr_midi::Presets* s, Presets_UI* b, int index, int first, const juce::String& name)
{
    fill(s, b, index, first, name);
    auto* place = getParentComponent();
    if (place != nullptr)
    {
        place->setVisible(true);
        place->toFront(false);
        // The bounds are taken from the place at each opening, so the page covers it even if it
        // was resized in between.
        setBounds(place->getLocalBounds());
    }
    setVisible(true);
    toFront(true);
    if (isCurrentlyModal(false))
        return; // already open: it shows the new contents
    // Whatever ends the modal state hides the place again; the page itself is kept.
    juce::Component::SafePointer<juce::Component> shown(place);
    enterModalState(true, juce::ModalCallbackFunction::create(
                              [shown](int)
                              {
                                  if (shown != nullptr)
                                      shown->setVisible(false);
                              }),
                    false);
}

void Audition::close()
{
    // The completion callback of open_audition hides the place when the modal state ends.
    if (isCurrentlyModal(false))
        exitModalState(0);
    else if (auto* place = getParentComponent())
        place->setVisible(false);
}

// Takes a store index, not a slot position. Gives an empty text when there is no store or no
// preset at that index.
juce::String Audition::slot_text(int index) const
{
    auto* p = store != nullptr ? store->get_preset(index, false, true, true) : nullptr;
    return p != nullptr ? p->get_name(true) : juce::String();
}

// Takes a slot position: with first_index 32, position 5 shows preset 37. The range check also
// serves rename(), whose dialog may be answered after another bank was chosen; the position then
// falls outside the grid and no label is changed.
void Audition::relabel(int position)
{
    if (position < 0 || position >= slot_count || store == nullptr)
        return;
    const int index = first_index + position;
    if (store->get_preset(index, false, true, true) == nullptr)
        return;
    auto* label = slot_labels[position];
    label->setText(slot_text(index), juce::dontSendNotification);
    label->set_operation(this, select_mode, position, 0, 0, juce::Colour(slot_colour));
    label->getProperties().set("store_index", index);
}

// Leaves the slots without a highlight, so fill() and comboBoxChanged() both call select_slot()
// afterwards.
void Audition::refresh_slots()
{
    for (int i = 0; store != nullptr && i < slot_count && i < store->size(); ++i)
    {
        relabel(i);
        slot_labels[i]->base_colour = juce::Colour(slot_colour);
        set_label_colours(slot_labels[i], juce::Colour(slot_colour));
    }
}

// Takes a store index and repaints the slots in one pass, which also clears the earlier highlight.
// With first_index 32 and 64 slots, index 35 highlights position 3, while index 10 gives -22 and
// so leaves selected_slot at -1.
void Audition::select_slot(int index)
{
    for (int i = 0; store != nullptr && i < slot_count && i < store->size(); ++i)
    {
        const auto colour = juce::Colour(i == index - first_index ? highlight_colour : slot_colour);
        slot_labels[i]->base_colour = colour;
        set_label_colours(slot_labels[i], colour);
    }
    // A highlight outside the shown bank selects nothing: ">>" then has no slot to keep into.
    const int position = index - first_index;
    selected_slot = position >= 0 && position < slot_count ? position : -1;
}

bool Audition::control_selected(juce::Component* control, int mode, int, int)
{
    if (mode != select_mode)
        return false;
    // A control that is not a label casts to null, which is not in the array, so it ends in the
    // same -1 as an unknown label.
    const int p = slot_labels.indexOf(dynamic_cast<MyLabel*>(control));
    if (p < 0)
        return false;
    const int index = p + first_index;
    // Tested before the selection, so a Shift-click neither moves the highlight nor makes the bar
    // select another preset.
    if (qvr_platform::modifiers().shift_down())
    {
        rename(index);
        return true;
    }
    select_slot(index);
    if (bar != nullptr)
        bar->select_preset(index, true, false, true); // the bar's combos show it, in its bank
    return true;
}

void Audition::rename(int index)
{
    auto* p = store != nullptr ? store->get_preset(index, false, true, true) : nullptr;
    if (p == nullptr)
        return;
    // The dialog's answer arrives through a callback, and this copy turns null if the window is
    // deleted first. The preset is likewise looked up again by its index there, instead of keeping
    // the pointer `p`.
    auto safe = self;
    const auto item = store->get_item_name();
    // A name the synthesizer can keep: printable ASCII, at most its name field's length; the
    // field takes no more while the user types.
    const int limit = bar != nullptr ? bar->max_name_length() : 16;
    qvr_platform::dialogs().ask_name(
        "Rename " + item, "Please enter new name", "Patchname", p->get_name(), limit, "Ok", "Cancel",
        [safe, index, limit](int result, juce::String text)
        {
            if (safe == nullptr || result != 1 || safe->store == nullptr)
                return;
            auto* preset = safe->store->get_preset(index, false, true, true);
            const auto name = Presets_UI::legal_name(text, limit);
            // A text of which legal_name() leaves nothing keeps the old name.
            if (preset == nullptr || name.isEmpty())
                return;
            // The name is changed first, because the store's name lists, the label, the saved copy
            // and the bar are all brought up to date from it afterwards.
            preset->set_name(name, true);
            safe->store->names_changed(false);
            safe->relabel(index - safe->first_index);
            if (auto* app = safe->midi != nullptr ? safe->midi->get_app() : nullptr)
                app->auto_save_presets(index, false, false, false);
            if (safe->bar != nullptr)
                safe->bar->slot_renamed(index);
        });
}

// Does nothing when no slot is highlighted, for instance when select_slot() was given an index
// outside the shown bank.
void Audition::store_to_slot()
{
    if (store == nullptr || selected_slot < 0 || selected_slot >= slot_count)
        return;
    const int index = first_index + selected_slot;
    auto* target = store->get_preset(index, false, true, true);
    // The edit buffer as the pages show it: the working copy alone may still hold whatever was
    // last loaded or stored through it.
    auto* edit = bar != nullptr ? bar->prepared_edit_buffer(false) : store->get_work_preset(0);
    if (target == nullptr || edit == nullptr)
        return;
    target->copy_from(*edit, true);
    target->copy_editor_data(*edit);
    // Set after the two copies and before the encoding, so the dump is built with the slot's own
    // index whatever the copies brought along.
    target->set_index(index);
    target->encode_sysex(0, false);
    store->names_changed(false);
    slot_labels[selected_slot]->setText(target->get_name(true), juce::dontSendNotification);
    if (bar != nullptr)
    {
        bar->show_store_names(); // the combo's entry names the patch kept
        bar->select_preset(index, true, false, true);
    }
    if (auto* app = midi != nullptr ? midi->get_app() : nullptr)
        app->auto_save_presets(index, false, false, false);
}

// Takes slot positions and adds first_index to reach the store: with first_index 32, positions 1
// and 4 swap presets 33 and 36. A slot dropped on itself is ignored, and nothing is changed unless
// both presets exist.
void Audition::swap_slots(int from, int to)
{
    if (store == nullptr || from == to || from < 0 || to < 0 || from >= slot_count || to >= slot_count)
        return;
    auto* a = store->get_preset(first_index + from, false, true, true);
    auto* b = store->get_preset(first_index + to, false, true, true);
    if (a == nullptr || b == nullptr)
        return;
    a->swap_with(*b);
    // Both entries changed: they are saved, or the swap would be lost on the next start.
    if (auto* app = midi != nullptr ? midi->get_app() : nullptr)
    {
        app->auto_save_presets(first_index + from, false, false, false);
        app->auto_save_presets(first_index + to, false, false, false);
    }
    store->names_changed(false);
    relabel(from);
    relabel(to);
    // The patch being played moved with its slot: the bar follows it.
    if (bar != nullptr)
        bar->slots_swapped(first_index + from, first_index + to);
    // The highlight goes to the drop position, so it stays with the patch that was dragged.
    select_slot(first_index + to);
}

void Audition::buttonClicked(juce::Button* button)
{
    if (button == &close_button)
        close();
    else if (button == &keep_button)
        store_to_slot();
}

void Audition::comboBoxChanged(juce::ComboBox* box)
{
    // An index of -1 means that the combo has no selection; it would otherwise lead to a negative
    // first_index.
    if (box != &bank_combo || bank_combo.getSelectedItemIndex() < 0)
        return;
    bank = bank_combo.getSelectedItemIndex();
    selected_slot = 0;
    // Bank 2 with 64 slots starts at store index 128. This must be set before the two calls below,
    // which both count from it.
    first_index = bank * slot_count;
    refresh_slots();
    select_slot(first_index);
    if (bar != nullptr)
        bar->select_preset(first_index, true, false, true);
}

bool Audition::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        close();
        return true;
    }
    // Other keys are reported as unused, so JUCE can offer them to the parent components.
    return false;
}

bool Audition::isInterestedInDragSource(const SourceDetails& details)
{
    return details.description.toString() == "Audition";
}

void Audition::itemDropped(const SourceDetails& details)
{
    // JUCE holds the drag source weakly, so it may be null by now; the lookup then gives -1 and
    // the drop is ignored.
    auto* label = dynamic_cast<MyLabel*>(details.sourceComponent.get());
    const int from = slot_labels.indexOf(label);
    if (from < 0)
        return;
    // The labels are direct children, so their bounds and localPosition share one coordinate
    // system. Hidden labels are skipped because they may still have bounds from an earlier layout,
    // and a drop into the gap between two slots changes nothing.
    for (int i = 0; i < slot_labels.size(); ++i)
        if (slot_labels[i]->isVisible() && slot_labels[i]->getBounds().contains(details.localPosition))
        {
            swap_slots(from, i);
            return;
        }
}

void Audition::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff383838));
}

// Both divisions round up, and the smaller result wins. A store of 40 presets needs (40 + 15) / 16
// = 3 columns and 128 slots would allow 8, so 3 are shown. Without a store the result is 0.
int Audition::column_count() const
{
    const int count = store != nullptr ? store->size() : 0;
    return juce::jmin((count + slots_per_column - 1) / slots_per_column,
                      (slot_count + slots_per_column - 1) / slots_per_column);
}

void Audition::resized()
{
    // Before the first fill() there is nothing to lay out; fill() calls this method itself once
    // the store is set.
    if (store == nullptr)
        return;
    using Item = juce::FlexItem;
    // A flex item only points to the box or component it was made from. The boxes can therefore be
    // filled after they were added to another one, but all of them must live until performLayout()
    // at the end, which is where the components get their bounds.
    juce::FlexBox header, body, left, buttons, right, grid;
    header.flexDirection = juce::FlexBox::Direction::row;
    header.items.add(Item(title).withFlex(1));
    header.items.add(Item(bank_combo).withFlex(1).withMaxWidth(75));

    buttons.flexDirection = juce::FlexBox::Direction::row;
    buttons.items.add(Item().withFlex(2));
    buttons.items.add(Item(close_button).withFlex(2));
    buttons.items.add(Item().withFlex(1));
    buttons.items.add(Item(keep_button).withFlex(1));

    left.flexDirection = juce::FlexBox::Direction::column;
    if (file_browser != nullptr)
        left.items.add(Item(*file_browser).withFlex(1).withMargin({0, 0, 0, 20}));
    left.items.add(Item(buttons).withFlex(1).withMaxHeight(25));

    const int columns = column_count();
    // Keeps the column boxes alive past the loop, since the grid's items only point to them. Each
    // box is allocated separately, so its address stays the same when the vector grows.
    std::vector<std::unique_ptr<juce::FlexBox>> column_boxes;
    grid.flexDirection = juce::FlexBox::Direction::row;
    for (int c = 0; c < columns; ++c)
    {
        auto column = std::make_unique<juce::FlexBox>();
        column->flexDirection = juce::FlexBox::Direction::column;
        for (int r = 0; r < slots_per_column; ++r)
        {
            const int i = c * slots_per_column + r;
            // The last column may be short: with 20 slots the second one holds 4 labels, and these
            // share its full height because each has the same flex.
            if (i >= slot_count)
                break;
            const float bottom = r + 1 < slots_per_column ? 5.0f : 0.0f;
            const float right_gap = c + 1 < columns ? 5.0f : 0.0f;
            // Margins are given as top, right, bottom, left. Neighbouring slots are 5 pixels
            // apart, while the last row and the last column have no gap on their outer side.
            column->items.add(Item(*slot_labels[i]).withFlex(1).withMargin({0, right_gap, bottom, 0}));
        }
        grid.items.add(Item(*column).withFlex(1));
        column_boxes.push_back(std::move(column));
    }
    right.flexDirection = juce::FlexBox::Direction::column;
    right.items.add(Item(grid).withFlex(1));
    right.items.add(Item(hint).withFlex(1).withMaxHeight(25).withMargin({5, 0, 5, 0}));

    body.flexDirection = juce::FlexBox::Direction::row;
    body.items.add(Item(left).withFlex(1).withMaxWidth(400));
    body.items.add(Item(right).withFlex(1).withMargin({0, 20, 0, 10}));

    juce::FlexBox whole;
    whole.flexDirection = juce::FlexBox::Direction::column;
    whole.items.add(Item(header).withFlex(1).withMaxHeight(20));
    whole.items.add(Item(body).withFlex(1));
    whole.performLayout(getLocalBounds());
    // Labels beyond the laid-out columns got no new bounds. With 3 columns, those from position 48
    // on are hidden, which also keeps itemDropped() from choosing them.
    for (int i = columns * slots_per_column; i < slot_labels.size(); ++i)
        slot_labels[i]->setVisible(false);
    // Done after the layout, when the first slot's position is known: the combo lines up with the
    // grid's left edge and keeps the height the header gave it.
    if (!slot_labels.isEmpty())
        bank_combo.setTopLeftPosition(slot_labels[0]->getX(), bank_combo.getY());
}

//==================================================================================================
// Registration

namespace
{
/** Opens the audition window from the main window's own "Audition" button. */
struct Window_Button_Link : juce::Button::Listener
{
    explicit Window_Button_Link(MainGUI_Base& w) : window(w) {}
    void buttonClicked(juce::Button*) override
    {
        // A window whose presets bar is of another type gives null here, and the click does
        // nothing.
        if (auto* bar = dynamic_cast<Presets_UI*>(&window.get_presets_bar()))
            bar->show_audition();
    }
    MainGUI_Base& window;
};

/** The page the window's "Audition" place holds: the window plus the link to the window's
    button (removed with the page). */
class Audition_Page : public Audition
{
public:
    Audition_Page(MainGUI_Base& window, int slots) : Audition(slots), link(window)
    {
        // The window may have no such button; the page then works without the link.
        button = window.command_button(Bar_Command::audition);
        if (button != nullptr)
            button->addListener(&link);
    }
    ~Audition_Page() override
    {
        // The safe pointer is null when the window's button was destroyed before the page.
        // Otherwise the link must be removed here, because it is a member and dies right after
        // this body.
        if (button != nullptr)
            button->removeListener(&link);
    }

private:
    Window_Button_Link link;
    juce::Component::SafePointer<juce::Button> button;
};
} // namespace

void Audition::register_page()
{
    // The factory captures nothing and looks up the application and its store each time a page is
    // built. Without a store it returns no page.
    Page_Registry::set_factory("Audition",
                               [](MainGUI_Base& window) -> std::unique_ptr<juce::Component>
                               {
                                   auto* app = window.get_app();
                                   auto* store = app != nullptr ? app->get_presets() : nullptr;
                                   if (store == nullptr)
                                       return nullptr;
                                   // The grid gets one slot per preset of a bank, which is why
                                   // `bank * slot_count` in comboBoxChanged() is the first store
                                   // index of a bank.
                                   auto page = std::make_unique<Audition_Page>(window, store->get_per_bank());
                                   page->set_source(app->get_midi_processor(), store->get_num_banks());
                                   return page;
                               });
}

} // namespace qvr_gui
