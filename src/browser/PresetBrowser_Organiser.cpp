// The preset browser's organiser parts (its user bank store, which cells drag, what a drop
// writes) and its folder list.
#include "browser/PresetBrowser.h"

#include "browser/Organiser.h"
#include "browser/PathList.h"
#include "browser/Presets_UI.h"
#include "core/Interfaces.h"
#include "platform/Dialogs.h"
#include "platform/Modifiers.h"
#include "presets/BrowserDB.h"
#include "presets/Presets.h"
#include "shell/AudioApp_Base.h"
#include "window/MainGUI_Base.h"

namespace qvr_gui
{

namespace
{
/** The browser's folder list: what the user asks goes to the browser, and the rows are filled
    from the database whenever the list is shown. */
class Browser_Path_List : public PathList, private PathList::Listener
{
public:
    // The list listens to itself: requests raised by the PathList base arrive at the private
    // overrides below, which pass them to the browser. The browser is held by reference and has to
    // outlive this component.
    explicit Browser_Path_List(PresetBrowser& b) : browser(b) { add_listener(this); }
    ~Browser_Path_List() override { remove_listener(this); }

    void visibilityChanged() override
    {
        if (isVisible())
            browser.refresh_path_list();
    }

private:
    void scan_paths() override { browser.scan_paths(); }
    void add_path(const juce::String& folder) override { browser.add_path(folder); }
    void remove_path(int row) override { browser.remove_path(row); }

    PresetBrowser& browser;
};

/** What a dropped database entry carries besides its patch. */
struct Entry_Attributes
{
    // Stays false for rows that come from a store or a file, and the attributes are then not
    // written to the placed preset.
    bool from_database = false;
    int category = -1, genre = -1, rating = -1;
};
} // namespace

std::unique_ptr<juce::Component> PresetBrowser::create_path_list()
{
    return std::make_unique<Browser_Path_List>(*this);
}

// Does nothing while the component is absent or not a PathList, so update_filters can call it at
// any time. Without a database the rows are emptied rather than left with old folders.
void PresetBrowser::refresh_path_list()
{
    auto* list = dynamic_cast<PathList*>(path_list.get());
    if (list == nullptr)
        return;
    if (auto* db = get_db())
        list->set_paths(db->get_folders(), db->get_folder_counts());
    else
        list->set_paths({}, {});
}

void PresetBrowser::update_drag()
{
    if (!organiser || left_list == nullptr || right_list == nullptr)
        return;
    left_list->set_drag_enabled(true);
    const auto& f = left_list->filter;
    const int source = left_list->get_source();
    // Both conditions look at the left list: the right one may drag only while the left has no
    // category, genre, rating or pack filter and shows Internal or User. The values tested are the
    // ones update_filters writes for no filter, so this must run again after the record changes.
    right_list->set_drag_enabled(f.category == -1 && f.genre == -1 && f.rating == -3 && f.pack == -1 &&
                                 (source == List::source_internal || source == List::source_user));
}

// The first call only creates the user store and hands it to both lists; entries plays no part in
// it. Later calls empty the given entries in the existing store. The browser keeps ownership, and
// the lists get a plain pointer.
void PresetBrowser::init_user_entries(const std::vector<int>& entries)
{
    if (user_store != nullptr)
    {
        organiser::empty_entries(*user_store, entries);
        return;
    }
    user_store = organiser::create_user_store(get_app());
    for (auto* list : {left_list.get(), right_list.get()})
        if (list != nullptr)
            list->set_user_store(user_store.get());
}

// These two descriptions are also how itemDropped tells the lists apart: "PresetBrowser" is a drag
// from the left list, "PresetOrganiser" one from the right.
bool PresetBrowser::isInterestedInDragSource(const SourceDetails& details)
{
    const auto description = details.description.toString();
    return organiser && (description == "PresetBrowser" || description == "PresetOrganiser");
}

// Works in stages: find the target list, row and store entry, copy the dragged presets, describe
// the drop, then write it at once or after a question. Each check returns before a store is
// changed, so a rejected drop leaves the stores as they were.
void PresetBrowser::itemDropped(const SourceDetails& details)
{
    if (!organiser || left_list == nullptr || right_list == nullptr)
        return;
    auto* application = get_app();
    auto* current = get_current_store();
    if (application == nullptr || current == nullptr)
        return;

    // The target list, and whether the drag started on it.
    const auto description = details.description.toString();
    const auto p = details.localPosition;
    List* target = left_list->getBounds().contains(p)    ? left_list.get()
                   : right_list->getBounds().contains(p) ? right_list.get()
                                                         : nullptr;
    if (target == nullptr)
        return;
    const bool same_list = (target == left_list.get() && description == "PresetBrowser") ||
                           (target == right_list.get() && description == "PresetOrganiser");

    // The target row: the grid starts 30 pixels below the list's top.
    const juce::Point<int> in_grid(p.x - target->getX(), p.y - target->getY() - 30);
    // For a list at (200, 40), a drop at (250, 100) is (50, 30) in the grid. A negative y means
    // the drop fell on the strip above the grid.
    if (in_grid.x < 0 || in_grid.y < 0)
        return;
    const int row = target->get_grid().item_at(in_grid);
    if (row < 0)
        return;

    // Only the patch memory (Internal) and the user bank (User) take drops; the target row must
    // stand for an entry of that store.
    const int target_source = target->get_source();
    if (target_source != List::source_internal && target_source != List::source_user)
        return;
    qvr_midi::Presets* store = target_source == List::source_internal ? current : user_store.get();
    const int first = target->store_index_of(row);
    // The user store is null until init_user_entries has created it, so a drop on the User source
    // before then ends here.
    if (store == nullptr || first < 0 || first >= store->get_capacity())
        return;

    // The dragged rows.
    List* source = description == "PresetOrganiser" ? right_list.get() : left_list.get();
    const auto rows = source->get_grid().get_selected();
    if (rows.empty())
        return;
    // A single row dropped on itself would change nothing.
    if (same_list && rows.size() == 1 && rows.front() == row)
        return;

    // A copy of each dragged preset; a database entry that cannot be read is left out (and
    //    reported) rather than copying whatever the scratch preset held before.
    clipboard.clear();
    auto* base = dynamic_cast<qvr_audio_app::AudioApp_Base*>(application);
    auto* db = get_db();
    std::vector<Entry_Attributes> attributes;
    // attributes and from grow together with the clipboard, one element for each copied preset, so
    // skipped rows leave no gaps. Rows that do not come from a store carry index -1.
    std::vector<int> from;
    juce::StringArray unread;
    const int source_kind = source->get_source();
    for (int r : rows)
    {
        const qvr_midi::Preset* preset = nullptr;
        Entry_Attributes carried;
        int index = -1;
        if (source_kind == List::source_internal || source_kind == List::source_user)
        {
            index = source->store_index_of(r);
            if (auto* s = source->get_store(); s != nullptr && index >= 0)
                preset = s->get_preset(index, false, true, true);
        }
        else if (source_kind == List::source_external)
        {
            const auto& paths = source->get_external_paths();
            const auto* entry =
                db != nullptr && r < paths.size() ? db->find_entry(source->filter.pack + 1, paths[r]) : nullptr;
            if (entry != nullptr && db->load_entry(entry, false).isNotEmpty())
            {
                // The scratch preset is filled anew by each load, so it has to be copied before
                // the next row is read.
                preset = db->get_scratch_preset();
                carried.from_database = true;
                carried.category = db->keeps_categories() ? entry->category : -1;
                carried.genre = db->keeps_genres() ? entry->genre : -1;
                carried.rating = entry->rating;
            }
            else
            {
                unread.add(r < paths.size() ? paths[r] : juce::String(r));
                continue;
            }
        }
        else if (auto* files = application->get_browser_presets())
        {
            preset = files->get_work_preset(0);
        }
        // Without an AudioApp_Base there is nothing to create copies with, so the clipboard stays
        // empty and the drop ends after the loop.
        if (preset == nullptr || base == nullptr)
            continue;
        auto* copy = base->create_preset(clipboard.size(), preset->get_name(), false);
        copy->copy_from(*preset, true);
        copy->copy_editor_data(*preset);
        clipboard.add(copy);
        attributes.push_back(carried);
        from.push_back(index);
    }
    // Unreadable entries are reported, but the drop goes on with the rest.
    if (!unread.isEmpty())
        qvr_platform::dialogs().show_message(juce::MessageBoxIconType::WarningIcon, "Organiser",
                                             "Could not read:\n" + unread.joinIntoString("\n"), {}, {});
    if (clipboard.isEmpty())
        return;

    // Offsets and the operation.
    const int per_bank = current->get_per_bank();
    const bool same_source = source_kind == target_source;
    organiser::Drop drop;
    drop.target = store;
    drop.first = first;
    // The drop works on copies of its own: the clipboard may change before a question is answered.
    auto held = std::make_shared<juce::OwnedArray<qvr_midi::Preset>>();
    // base cannot be null here, because the clipboard is filled only through it. held owns these
    // copies while drop.dragged has plain pointers to them, so the two must stay together; run
    // captures both.
    for (auto* c : clipboard)
    {
        auto* copy = base->create_preset(c->get_index(), c->get_name(), false);
        copy->copy_from(*c, true);
        copy->copy_editor_data(*c);
        drop.dragged.push_back(held->add(copy));
    }
    // The dragged entries belong to the target store when they come from the same source.
    const bool within = (same_list || same_source) && source->get_store() == store &&
                        std::find(from.begin(), from.end(), -1) == from.end() &&
                        (int)from.size() == clipboard.size();
    // The indices are passed on only when each dragged preset has a known place in the target
    // store itself. In other cases from stays empty.
    if (within)
        drop.from = from;
    // Ctrl inserts whatever the source. Otherwise a drag between different sources copies, for
    // example Internal to User. Within one source the entries are swapped, unless Shift asks for a
    // copy.
    if (qvr_platform::modifiers().ctrl_down())
        drop.operation = organiser::Operation::insert;
    else if (!same_source && !same_list)
        drop.operation = organiser::Operation::copy;
    else
        drop.operation =
            qvr_platform::modifiers().shift_down() ? organiser::Operation::copy : organiser::Operation::swap;
    const int target_bank = target_source == List::source_internal ? target->filter.bank : -1;
    // An insert may shift entries only up to this index, which is not itself included. With bank 2
    // shown and 128 presets per bank it is 384, so later banks stay untouched. With no single bank
    // shown, or for the user bank, it is the store's end.
    drop.insert_end = target_bank >= 0 ? per_bank * (target_bank + 1) : store->get_capacity();

    // Write, auto-save, rebuild.
    juce::Component::SafePointer<PresetBrowser> safe(this);
    const bool internal = target_source == List::source_internal;
    // Captures by value, as it may run after this function has returned. target is one of the
    // browser's own lists and is used only once safe has shown that the browser still exists.
    auto run = [safe, drop, held, internal, attributes, target, row]
    {
        if (safe == nullptr)
            return;
        auto* app = safe->get_app();
        const auto done = organiser::apply(drop,
                                           [app, internal](int index)
                                           {
                                               // Only changes to the patch memory are auto-saved
                                               // here; a changed user bank is not written to its
                                               // file by a drop.
                                               if (internal && app != nullptr)
                                                   app->auto_save_presets(index, false, true, false);
                                           });
        // A database entry keeps its category, genre and rating in its new place.
        for (size_t i = 0; i < attributes.size(); ++i)
        {
            // Dragged preset i lies at drop.first + i, so with first 10 the third one is at 12. A
            // negative category or genre means none was carried and is skipped, but a rating of -1
            // is written, because it stands for unrated.
            const auto& a = attributes[i];
            auto* placed = a.from_database ? drop.target->get_preset(drop.first + (int)i) : nullptr;
            if (placed == nullptr)
                continue;
            if (a.category >= 0)
                placed->set_category(a.category, false, false, false);
            if (a.genre >= 0)
                placed->set_genre(a.genre, false, false, false);
            placed->set_rating(a.rating, false, true);
        }
        safe->left_list->refresh_list();
        safe->right_list->refresh_list();
        target->get_grid().set_selected(row, false);
        if (auto* window = dynamic_cast<MainGUI_Base*>(safe->get_main_gui()))
            if (auto* bar = dynamic_cast<Presets_UI*>(&window->get_presets_bar()))
                bar->update_preset_names(true);
        juce::ignoreUnused(done);
    };

    // Worked out before anything is written, so a refused drop or a declined question leaves the
    // store unchanged.
    const auto plan = organiser::plan(drop);
    if (plan.refused)
        return;
    if (plan.pushed_off.isEmpty())
    {
        run();
        return;
    }
    // An insert from elsewhere pushes the last entries of the range out: only when agreed.
    qvr_platform::dialogs().ask_ok_cancel(
        juce::MessageBoxIconType::QuestionIcon, "Insert",
        "Inserting will remove from the end of the bank:\n" + plan.pushed_off.joinIntoString("\n") +
            "\nDo you wish to continue?",
        "Ok", "Cancel",
        [run](bool ok)
        {
            // The callback has its own copy of run, and with it the held presets, so they live
            // until the question is answered.
            if (ok)
                run();
        });
}

} // namespace qvr_gui
