// The presets bar: construction, attachment to a store, command messages and alerts.
#include "browser/Presets_UI.h"

#include "browser/PresetViewer.h"

#include "core/AppState.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "midi/MIDIProcessor.h"
#include "presets/Presets.h"
#include "window/MainGUI_Base.h"

namespace qvr_gui
{
namespace
{
constexpr juce::uint32 alert_on_colour = 0xff8b0000, alert_off_colour = 0xff555555;
constexpr juce::uint32 button_on_colour = 0xfff0f8ff;
} // namespace

Presets_UI::Presets_UI(qvr_midi::Presets* store) : UIComponent_Base("Presets")
{
    // The buttons must exist before setup() runs, because it dereferences them and walks the
    // `buttons` list.
    build_buttons();
    if (store != nullptr)
        setup(store->size(), store->get_num_banks(), store->get_num_user_banks());
    else
        setup(-1, -1, -1);
}

Presets_UI::Presets_UI(int count, int banks) : UIComponent_Base("Presets")
{
    build_buttons();
    setup(count, banks, 1);
}

// The patch record, the parameter table and the SysEx processor each hold a pointer to this bar as
// a listener, so it has to leave all three before it goes.
Presets_UI::~Presets_UI()
{
    if (followed_patch != nullptr)
        followed_patch->remove_listener(this);
    if (auto* t = table())
        t->remove_listener(this);
    if (midi != nullptr)
        if (auto* sysex = midi->get_sysex_processor())
            sysex->remove_listener(this);
    preset_buttons.clear();
}

// The slot owns the button, while `buttons` keeps a plain pointer for loops over all of them. The
// returned reference lets the caller adjust the text or tooltip in the same statement.
MyTextButton& Presets_UI::add_button(std::unique_ptr<MyTextButton>& slot, const juce::String& name,
                                     const juce::String& tip)
{
    slot = std::make_unique<MyTextButton>(name);
    slot->setTooltip(tip);
    buttons.add(slot.get());
    return *slot;
}

void Presets_UI::build_buttons()
{
    const bool is_touch = qvr_audio_app::is_mobile_layout();
    add_button(store_button, "Store", "Store/rename current patch");
    add_button(store_to_button, "Store To", "Store/rename current patch");
    // Only the shown text is shortened on touch layouts. The component name stays "Load Bank",
    // which is what find_child() compares.
    add_button(load_bank_button, "Load Bank", "Load bank").setButtonText(is_touch ? "Load" : "Load Bank");
    add_button(save_bank_button, "Save Bank", "Save bank").setButtonText(is_touch ? "Save" : "Save Bank");
    add_button(load_sysex_patch_button, "Load Sysex Patch", "Load sysex patch");
    add_button(save_sysex_patch_button, "Save Sysex Patch", "Save sysex patch");
    add_button(load_button, "Load", "Load patch");
    add_button(save_button, "Save", "Save patch");
    add_button(init_button, "Init", "Init patches");
    add_button(fetch_button, "Fetch", "Fetch patches");
    add_button(extract_sounds_button, "Extract Sounds", "Extract sounds from patch");
    add_button(extract_pattern_button, "Extract Pattern", "Extract pattern from patch");
    add_button(plus_button, "+", {});
    add_button(minus_button, "-", {});
    add_button(upload_button, "Upload", "Upload patches");
    add_button(send_button, "Send", "Send current path to synth").setTooltip("Send patch to synth");
    add_button(load_sysex_bank_button, "Load Sysex Bank", "Load sysex bank");
    add_button(save_sysex_bank_button, "Save Sysex Bank", "Save sysex bank");
    add_button(audition_button, "Audition", {});
    add_button(upload_all_button, "Upload All", "Upload all patches to synth");
    add_button(fetch_all_button, "Fetch All", "Fetch all patches from synth");
    add_button(init_all_button, "Init All", "Initialise patch");
    add_button(tablet_button, "Tablet", {});
    add_button(reload_button, "Reload", {});
    add_button(backup_button, "Backup", {});
    add_button(restore_button, "Restore", {});
}

void Presets_UI::setup(int count, int banks, int writable)
{
    num_banks = banks;
    writable_banks = writable;
    banks_enabled = true;
    has_banks = banks >= 2;
    // No banks gives 0 per bank, and the -1 of a bar without a store is divided by 1 rather than
    // by a negative count. 128 presets in 2 banks give 64.
    presets_per_bank = banks == 0 ? 0 : count / juce::jmax(1, banks);

    addAndMakeVisible(names_combo);
    names_combo.addListener(this);
    // The current preset is renamed by typing into the combo; the editor starts with its name.
    names_combo.set_editable(true, max_name_length(), [this] { return get_current_name(); });
    for (auto* b : buttons)
    {
        addAndMakeVisible(b);
        b->addListener(this);
    }
    addChildComponent(patch_num_label);
    // The viewer exists where it can be shown: on phone and tablet layouts.
    if (touch())
    {
        preset_viewer = std::make_unique<PresetViewer>(this, count);
        addChildComponent(*preset_viewer);
    }
    store_to_button->setColour(juce::TextButton::buttonOnColourId, juce::Colour(button_on_colour));
    store_to_button->setClickingTogglesState(true); // on: Store To mode
    store_button->setColour(juce::TextButton::buttonOnColourId, juce::Colour(button_on_colour));
    set_has_banks(has_banks);
    // The flag comes from the process-wide state because the application link is not set while the
    // constructor runs.
    if (auto* s = qvr_audio_app::ProcessWide::get_app_state(); s != nullptr && s->get_flag("presets_xml_folder"))
    {
        load_bank_button->set_lpo_text("Load Folder");
        save_bank_button->set_lpo_text("Save Folder");
        load_bank_button->setTooltip("Load bank (CTRL for load folder");
        save_bank_button->setTooltip("Save bank (CTRL for save folder");
    }
    extract_sounds_button->set_lpo_text2("Extract All Sounds");
    save_bank_button->setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    save_sysex_bank_button->setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    addAndMakeVisible(upload_preset_combo);
    addChildComponent(upload_bank_combo);
    if (touch())
    {
        store_to_button->setVisible(false);
        // Store To is hidden on touch layouts, and Store takes a long press there.
        store_button->enable_long_press(this);
        if (qvr_audio_app::Layout::phone.load())
            upload_all_button->setButtonText("Upld All");
        if (has_banks)
            for (auto* b : {init_all_button.get(), fetch_all_button.get(), upload_all_button.get()})
                b->enable_long_press(this);
    }
    if (has_banks)
    {
        addAndMakeVisible(banks_combo);
        banks_combo.addListener(this);
    }
}

void Presets_UI::set_links(qvr_app::AudioApp_Interface* application, qvr_midi::MIDIProcessor* engine)
{
    app = application;
    midi = engine;
}

// The links have to be in place before set_presets(), which uses them to register with the SysEx
// processor and the parameter table. Links already given through set_links() are kept.
void Presets_UI::init(MainGUI_Base* window, qvr_midi::Presets* store, const Options& opts, Gate hook)
{
    window_link = window;
    if (window != nullptr && app == nullptr)
        set_links(window->get_app(), window->get_app() != nullptr ? window->get_app()->get_midi_processor() : nullptr);
    options = opts;
    change_hook = std::move(hook);
    init_store = store;
    set_has_banks(has_banks);
    tablet_button->setVisible(false);
    tablet_button->setClickingTogglesState(true);
    set_presets(window, store, opts, {});
}

// Attaches a store and rebuilds everything derived from it. The options are taken over in every
// case, but a null store leaves the old one attached, and the store already attached only has
// `store_part` reset, so its names and popups are not rebuilt.
void Presets_UI::set_presets(qvr_app::Preset_Interface::Listener* listener, qvr_midi::Presets* store,
                             const Options& opts, const juce::String& dirty_filter)
{
    options = opts;
    // Options without a change hook leave the one from init() in force.
    if (options.on_change)
        change_hook = options.on_change;
    if (store == nullptr)
        return;
    if (store == presets)
    {
        store_part = 0;
        return;
    }
    num_banks = store->get_num_banks();
    writable_banks = store->get_num_user_banks();
    presets_per_bank = num_banks == 0 ? 0 : store->get_capacity() / num_banks;
    has_banks = banks_enabled && num_banks > 1;

    const int n = has_banks ? presets_per_bank : store->size();
    SelectionComponent::Options grid;
    grid.cell_width = 50;
    grid.auto_width = false;
    grid.first_number = options.slot_number_offset;
    grid.notify_on_build = false;
    // The row count is rounded up for 8 columns and capped at 16: 20 presets give (20 + 7) / 8 = 3
    // rows, 128 give 16.
    upload_preset_combo.set_popup_numbered(window_link, juce::jmin((n + 7) / 8, 16), 8, grid, n);

    juce::StringArray bank_labels;
    for (int b = 0; b < num_banks; ++b)
        bank_labels.add(store->get_bank_name(b));
    SelectionComponent::Options bank_grid;
    bank_grid.notify_on_build = false;
    banks_combo.set_popup(window_link, juce::jmax(1, num_banks), 1, bank_labels, bank_grid);
    upload_bank_combo.set_popup(window_link, juce::jmax(1, num_banks), 1, bank_labels, bank_grid);
    tablet_button->setButtonText("Patches");

    if (midi != nullptr)
    {
        // A store that already has a MIDI processor keeps it.
        if (store->get_midi_processor() == nullptr)
            store->set_midi_processor(midi);
        if (auto* sysex = midi->get_sysex_processor())
        {
            // Removing first keeps the bar registered once, however many stores are attached in
            // turn. The table below is treated the same way.
            sysex->remove_listener(this);
            sysex->add_listener(this);
        }
    }
    if (auto* t = table(); t != nullptr && !options.tables)
    {
        t->remove_listener(this);
        t->add_listener(this);
        // The patch bar names the current patch and shows its edited state: both are the
        // table's record, which the status bar and the auto-save read as well.
        if (followed_patch != &t->get_current_patch())
        {
            if (followed_patch != nullptr)
                followed_patch->remove_listener(this);
            followed_patch = &t->get_current_patch();
            followed_patch->add_listener(this);
            // A name set before there was a record to follow is carried over, but only into a
            // record that has none.
            if (own_name.isNotEmpty() && followed_patch->get_name().isEmpty())
                followed_patch->set_name(own_name);
            // The listener reports later changes only, so the present edited state is read here.
            set_store_alert(followed_patch->is_edited());
        }
    }

    preset_listener = listener;
    presets = store;
    // The store's current slot is the bar's: the bar keeps no copy of it.
    const int current = current_slot();
    // With 64 presets per bank, slot 70 lies in bank 70 / 64 = 1. Without a valid current slot the
    // bar starts in bank 0.
    current_bank = has_banks && presets_per_bank > 0 && current >= 0 ? current / presets_per_bank : 0;
    part = store->get_kind();
    store_part = 0;
    if (has_banks)
    {
        // Set silently, so that showing the bank is not handled as a choice by the user.
        banks_combo.setSelectedItemIndex(current_bank, juce::dontSendNotification);
        upload_bank_combo.setSelectedItemIndex(current_bank, juce::dontSendNotification);
    }
    set_view_mode(-1);
    update_preset_names(true);
    if (store->size() == 0)
        return;
    if (auto* p = preset_at(current_slot()))
    {
        // Slots count from 0 and the label from 1, so slot 0 shows as 1.
        patch_num_label.setText(juce::String(current_slot() + 1), juce::dontSendNotification);
        set_current_name(p->get_name());
    }
    if (dirty_filter.isNotEmpty())
        refresh_alert(dirty_filter);
    if (options.num_preset_buttons > 0)
    {
        // The list is rebuilt for each newly attached store: numbered buttons first, then "A", "S"
        // and "X". With 5 preset buttons, "X" is at index 7. Only "X" gets the bar as listener
        // here.
        preset_buttons.clear();
        for (int i = 0; i < options.num_preset_buttons; ++i)
            addChildComponent(preset_buttons.add(new juce::TextButton(juce::String(i + 1))));
        addChildComponent(preset_buttons.add(new juce::TextButton("A")));
        addChildComponent(preset_buttons.add(new juce::TextButton("S")));
        auto* close = preset_buttons.add(new juce::TextButton("X"));
        close->addListener(this);
        addChildComponent(close);
    }
}

// `on` is a permission: `has_banks` becomes true only if there is also more than one bank. The
// permission is kept in `banks_enabled`, which set_presets() applies again to each new store.
void Presets_UI::set_has_banks(bool on)
{
    banks_enabled = on;
    has_banks = on && num_banks > 1;
    init_button->setTooltip("Init patches");
    fetch_button->setTooltip("Fetch patches");
    upload_button->setTooltip("Upload patches");
}

void Presets_UI::set_expanded(bool on)
{
    expanded = on;
    set_view_mode(-1);
    // Sent with notification, so that the button's listeners hear that Load Bank was switched off
    // by folding the bar.
    if (touch() && !on)
        load_bank_button->setToggleState(false, juce::sendNotification);
}

void Presets_UI::set_wide(bool on, bool relayout)
{
    if (on == wide)
        return;
    wide = on;
    if (relayout)
        resized();
}

// Works on the message thread only; a call from another thread is dropped, not posted. The flag is
// compared first, so repeated calls with the same state cost no repaint.
void Presets_UI::set_alert(bool on)
{
    const auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (on == send_alert || mm == nullptr || !mm->isThisTheMessageThread())
        return;
    send_alert = on;
    send_button->getProperties().set("alert", on);
    send_button->setColour(juce::TextButton::buttonColourId, juce::Colour(on ? alert_on_colour : alert_off_colour));
    send_button->repaint();
}

// Counts the changed parameters that match the filter and passes the result to the table. The
// buttons follow through a posted command, and only if the shown state differs.
void Presets_UI::refresh_alert(const juce::String& filter)
{
    auto* t = table();
    if (filter.isEmpty() || t == nullptr)
        return;
    const bool dirty = t->get_num_dirty(-1, filter) > 0;
    t->update_dirty_state(dirty, nullptr);
    if (dirty != alert_shown)
        postCommandMessage(dirty ? 3 : 4);
}

// Colours both store buttons and records the state in `alert_shown`, which the other methods
// compare against before they post or repaint.
void Presets_UI::set_store_alert(bool on)
{
    for (auto* b : {store_button.get(), store_to_button.get()})
    {
        b->getProperties().set("alert", on);
        b->setColour(juce::TextButton::buttonColourId, juce::Colour(on ? alert_on_colour : alert_off_colour));
    }
    alert_shown = on;
}

// Carries out work posted with postCommandMessage(), so it runs later on the message thread.
// Command 0 selects again, 1 rewrites the names, 2 applies a waiting combo index, 3 and 4 switch
// the store alert on and off, and 5 opens the preset buttons.
void Presets_UI::handleCommandMessage(int command_id)
{
    switch (command_id)
    {
    case 0:
        select_preset(-1, true, false, false);
        break;
    case 1:
        update_preset_names(numbered_names);
        break;
    case 2:
        // -1 means that nothing is waiting; the index is cleared after use so that a second
        // message does not apply it again.
        if (pending_combo_index != -1)
        {
            set_preset_combo(pending_combo_index);
            pending_combo_index = -1;
        }
        break;
    case 3:
    case 4:
        set_store_alert(command_id == 3);
        break;
    case 5:
        preset_buttons_open = true;
        resized();
        break;
    default:
        break;
    }
}

void Presets_UI::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff000000));
}

void Presets_UI::resized()
{
    perform_layout();
}

void Presets_UI::sysex_received(const juce::String& name)
{
    // The name of an applied dump: posted, because the SysEx processor may call from any thread.
    if (options.tables)
        return;
    // The pointer made on the message thread at construction is only copied here.
    auto safe = self;
    // The name is captured by value because the caller's reference may be gone when the message
    // runs. An empty name leaves the current one, and so does a bar deleted in the meantime.
    juce::MessageManager::callAsync(
        [safe, name]
        {
            if (safe != nullptr && name.isNotEmpty())
                safe->set_current_name(name);
        });
}

// The counterpart of sysex_received(): only a bar with the `tables` option reacts. The messages
// run in the order posted, so the selection is made again before the alert goes on.
void Presets_UI::tuning_received(int)
{
    if (!options.tables)
        return;
    postCommandMessage(0);
    if (!alert_shown)
        postCommandMessage(3);
}

void Presets_UI::dirty_state_changed(bool dirty, qvr_app::Parameter_Interface*)
{
    // The patch bar follows the current patch's record instead (current_patch_changed).
    if (followed_patch == nullptr)
        post_dirty_state(dirty);
}

void Presets_UI::current_patch_changed(const qvr_midi::Current_Patch& patch)
{
    // The record also reports changes that leave the edited state alone; those end here without a
    // repaint.
    if (patch.is_edited() == alert_shown)
        return;
    set_store_alert(patch.is_edited());
    store_button->repaint();
    store_to_button->repaint();
}

// The name has one home at a time: the followed record if there is one, otherwise `own_name`,
// which set_presets() may later hand to a record.
void Presets_UI::set_current_name(const juce::String& name)
{
    if (followed_patch != nullptr)
        followed_patch->set_name(name);
    else
        own_name = name;
}

void Presets_UI::post_dirty_state(bool dirty)
{
    // `alert_shown` changes only when the message is handled, so calls made before that may post
    // the same command twice; the second just sets the same state.
    if (dirty != alert_shown)
        postCommandMessage(dirty ? 3 : 4);
}

// Looks at direct children only and returns the first match, or null if there is none.
juce::Component* Presets_UI::find_child(const juce::String& name) const
{
    for (auto* c : getChildren())
        if (c->getName() == name)
            return c;
    return nullptr;
}

// --- Links -------------------------------------------------------------------------------------

int Presets_UI::current_slot() const
{
    if (presets == nullptr)
        return -1;
    const int index = presets->get_current_index();
    // An index outside the store, for example 64 in a store of 64, counts as no current slot, so
    // callers need to test only for -1.
    return index >= 0 && index < presets->size() ? index : -1;
}

void Presets_UI::set_current_slot(int index)
{
    if (presets != nullptr)
        presets->set_current_index(index);
}

qvr_midi::Preset* Presets_UI::preset_at(int index) const
{
    // Bounds are checked here, so callers can pass the -1 of current_slot() and get null.
    if (presets == nullptr || index < 0 || index >= presets->size())
        return nullptr;
    return presets->get_preset(index, false, true, false);
}

bool Presets_UI::is_multi(const qvr_midi::Preset* p)
{
    return p != nullptr && p->part_flag != 0;
}

void Presets_UI::refresh_edited_marks()
{
    if (options.tables)
        return;
    // The table's dirty state and every mark that shows it: the window's status bar, its section
    // titles and Store's alert.
    if (window_link != nullptr)
        window_link->update_all(true, true);
    else if (auto* t = table())
        t->update_dirty_state(true, nullptr);
}

qvr_midi::Parameters* Presets_UI::table() const
{
    return app != nullptr ? app->get_parameters() : nullptr;
}

qvr_app::AppState* Presets_UI::state() const
{
    return app != nullptr ? app->get_app_state() : nullptr;
}

juce::String Presets_UI::synth_name() const
{
    auto* s = state();
    // The fixed name stands in when there is no application state or its name is empty.
    return s != nullptr && s->get_synth_name().isNotEmpty() ? s->get_synth_name() : juce::String("Vire");
}

bool Presets_UI::setting(const juce::String& key) const
{
    // A setting stored as a property wins over a feature flag of the same name.
    auto* s = state();
    if (s == nullptr)
        return false;
    // A property that is missing or holds only spaces falls through to the flag. Any other text
    // decides by itself, so "0" gives false even if the flag is set.
    const auto text = s->get_property(key).toString().trim();
    if (text.isEmpty())
        return s->get_flag(key);
    return text == "1" || text.equalsIgnoreCase("true");
}

MainGUI_Base* Presets_UI::window() const
{
    return window_link;
}

bool Presets_UI::touch() const
{
    return qvr_audio_app::is_mobile_layout();
}

bool Presets_UI::perform_mode() const
{
    auto* process = qvr_audio_app::ProcessWide::get_app_state();
    // Both are required: the flag of the process-wide state and this application's own setting.
    return process != nullptr && process->get_flag("tablet_perform") && setting("has_performance_mode");
}

} // namespace qvr_gui
