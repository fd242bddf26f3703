// Journeys of a user's patch through the standalone window as the product composes it: prompts
// answered as a user answers them (a click, Escape, closing the window), patches picked, edited,
// stored, saved and loaded through the presets bar and the audition window. After each step the
// test reads what the user sees: the preset combo, the status bar's name and its edited mark, the
// Store menu's text, the files written.
#include "StartedProduct.h"

#include "browser/Audition.h"
#include "browser/PresetBrowserSelectionComponent.h"
#include "controls/MultiCombo.h"
#include "core/PropertyStore.h"
#include "pages/UIComponent_Section.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "presets/Presets.h"
#include "window/MainGUI_Base.h"
#include "window/StatusBar.h"

#include <gtest/gtest.h>

#include <functional>

using tq_product::Product_Window;

namespace
{
/** The product started in a data folder of the test's own. */
class ProductPatchJourneys : public tq_product::Started_Product
{
};

/** The product started in a data folder of the test's own. */
class ProductCurrentPatch : public tq_product::Started_Product
{
};

/** A user of the standalone program: the window (started anew, in the test's data folder) and
    what the user reads and does in it. */
struct User
{
    tq_product::Started_Product& started;
    Product_Window& product;

    explicit User(tq_product::Started_Product& test) : started(test), product(test.launch())
    {
        dismiss_help();
    }

    void dismiss_help()
    {
        if (auto* help = bar_button("Help"); help != nullptr && help->getToggleState())
            product.click(*help);
    }

    qvr_midi::Parameters& table() const { return *product.window().get_app()->get_parameters(); }

    /** The showing text button `caption` of the presets bar (the status bar's row), or null. */
    juce::Button* bar_button(const juce::String& caption) const
    {
        return tq_product::bar_button(product, caption);
    }

    /** What the presets bar's preset combo shows. */
    juce::String combo() const
    {
        auto* c = dynamic_cast<juce::ComboBox*>(product.find_named("PresetNames"));
        return c != nullptr ? c->getText() : juce::String("<no combo>");
    }

    /** What the status bar's name field shows (the name and its edited mark " *"). */
    juce::String status_name() const { return tq_product::status_name(product); }

    /** Drags `from` onto `to` with the display's pointer, as a user does. */
    void drag(juce::Component& from, juce::Component& to)
    {
        ASSERT_TRUE(tq_product::drag_on_display(from, to, 20))
            << "the display takes no pointer input (XTest)";
    }

    /** The showing item `text` of an open pop-up menu, or null. */
    static juce::Component* menu_item(const juce::String& text) { return tq_product::menu_item(text); }

    /** The items of every open pop-up menu. */
    static juce::StringArray menu_items() { return tq_product::Started_Product::menu_items(); }

    /** Closes the open menus with Escape. */
    void close_menus()
    {
        for (int n = 0; n < 4 && !menu_items().isEmpty(); ++n)
            if (auto* any = menu_item(menu_items()[0]))
                if (auto* peer = any->getPeer())
                {
                    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
                    tq_product::drain();
                }
    }

    /** The Store menu's first entry, read from the menu "Store" opens (which is then closed). */
    juce::String store_offer()
    {
        started.click_bar("Store");
        tq_test::pump_messages_until([] { return !menu_items().isEmpty(); }, 3000);
        const auto items = menu_items();
        close_menus();
        return items.isEmpty() ? juce::String("<no menu>") : items[0];
    }

    /** The prompt the program shows now (after waiting for it), or null. */
    static juce::AlertWindow* prompt()
    {
        tq_test::pump_messages_until([] { return tq_test::modal_alert() != nullptr; }, 3000);
        return tq_test::modal_alert();
    }

    /** A key pressed while `window` has the keyboard. */
    void key(juce::Component& window, const juce::KeyPress& k)
    {
        ASSERT_NE(window.getPeer(), nullptr);
        window.getPeer()->handleKeyPress(k);
        tq_product::drain();
    }

    /** Types `text` into the prompt's focused field, key by key, over what the field holds: the
        caret waits after the offered name, so the user selects it all (Ctrl+A) first. */
    void type(juce::AlertWindow& window, const juce::String& text)
    {
        // The keys go where the keyboard focus is: the prompt's field, once it has taken it.
        tq_product::wait_for(
            [&]
            {
                auto* focused = juce::Component::getCurrentlyFocusedComponent();
                return dynamic_cast<juce::TextEditor*>(focused) != nullptr && window.isParentOf(focused);
            },
            "the prompt's field to take the keyboard", 3000);
        key(window, juce::KeyPress('a', juce::ModifierKeys::commandModifier, 0));
        for (auto c : text)
            key(window, juce::KeyPress((int)c, {}, c));
    }

    /** Clicks the prompt's button `caption`. */
    void answer(juce::AlertWindow& window, const juce::String& caption)
    {
        const auto found =
            tq_product::find_all(window,
                                 [&](juce::Component& c)
                                 {
                                     auto* b = dynamic_cast<juce::Button*>(&c);
                                     return b != nullptr && c.isShowing() && b->getButtonText() == caption;
                                 });
        ASSERT_EQ(found.size(), 1) << caption;
        product.click(*found.getFirst());
        tq_product::wait_for([&] { return tq_test::modal_alert() != &window; }, "the prompt to close", 3000);
        tq_product::drain();
    }
};

/** The button texts of `window`, from the left. */
juce::StringArray buttons_of(juce::AlertWindow& window)
{
    juce::StringArray texts;
    for (auto* c : tq_product::find_all(window, [](juce::Component& c)
                                        { return dynamic_cast<juce::Button*>(&c) != nullptr; }))
        texts.add(dynamic_cast<juce::Button*>(c)->getButtonText());
    return texts;
}

/** What the settings file on the disk holds under `key` (empty when it holds nothing). */
juce::String saved_setting(const juce::String& key)
{
    qvr_app::PropertyStore store;
    auto options = store.get_options();
    options.applicationName = "Tonquill-Vire";
    options.filenameSuffix = ".properties";
    store.set_options(options);
    juce::String value;
    if (auto* file = store.get_user_settings())
        value = file->getValue(key);
    store.close_files();
    return value;
}
} // namespace

// Escape, or closing the window, in "Discard Changes" means Cancel: the edit stays, the patch
// stays, and the question is asked again next time. Only the third button turns it off.
TEST_F(ProductPatchJourneys, EscapeOrClosingTheDiscardPromptKeepsTheEditAndTheQuestion)
{
    {
        User user{*this};
        ASSERT_EQ(user.combo(), "A000: Init P1");
        ASSERT_EQ(user.status_name(), "Init P1");
        auto* knob = knob_at("/filter/key_track");
        ASSERT_NE(knob, nullptr);
        const double before = knob->getValue();
        turn_knob("/filter/key_track", -40);
        const double edited = knob->getValue();
        ASSERT_NE(edited, before) << "the drag turned the knob";
        ASSERT_EQ(user.status_name(), "Init P1 *") << "the edit shows";

        // "+" asks first; the user leaves the question each way but by a button.
        for (const char* how : {"Escape", "closing the window", "Escape again"})
        {
            SCOPED_TRACE(how);
            click_bar("+");
            auto* prompt = User::prompt();
            ASSERT_NE(prompt, nullptr) << "the discard question is asked";
            EXPECT_EQ(prompt->getName(), "Discard Changes - Patch");
            EXPECT_EQ(buttons_of(*prompt).joinIntoString("|"), "Ok|Cancel|Don't show this again");
            if (juce::String(how) == "closing the window")
            {
                // What the window manager's close asks of the window.
                ASSERT_NE(prompt->getPeer(), nullptr);
                prompt->getPeer()->handleUserClosingWindow();
                tq_product::wait_for([] { return tq_test::modal_alert() == nullptr; }, "the prompt to close");
                tq_product::drain();
            }
            else
                user.key(*prompt, juce::KeyPress(juce::KeyPress::escapeKey));
            EXPECT_EQ(tq_test::modal_alert(), nullptr) << "the prompt went";
            EXPECT_EQ(user.combo(), "A000: Init P1") << "the patch stays";
            EXPECT_EQ(user.status_name(), "Init P1 *") << "the edit stays, marked";
            EXPECT_EQ(knob->getValue(), edited);
            EXPECT_EQ(saved_setting("ignore_discard_changes"), "") << "the question stays on";
        }

        // "Cancel" changes nothing either; "Ok" goes on and drops the edit.
        click_bar("+");
        auto* prompt = User::prompt();
        ASSERT_NE(prompt, nullptr) << "still asked after Escape and closing";
        user.answer(*prompt, "Cancel");
        EXPECT_EQ(user.combo(), "A000: Init P1");
        EXPECT_EQ(user.status_name(), "Init P1 *");
        click_bar("+");
        prompt = User::prompt();
        ASSERT_NE(prompt, nullptr);
        user.answer(*prompt, "Ok");
        EXPECT_EQ(user.combo(), "A001: Init P2");
        EXPECT_EQ(user.status_name(), "Init P2");
    }
    EXPECT_EQ(saved_setting("ignore_discard_changes"), "")
        << "nothing turned the question off on the way out";
}

namespace
{
/** The alert the program shows now must be `title`; the user clicks `caption` in it. */
void expect_alert_and_answer(User& user, const juce::String& title, const juce::String& caption)
{
    auto* alert = User::prompt();
    ASSERT_NE(alert, nullptr) << "no \"" << title << "\" shows";
    EXPECT_EQ(alert->getName(), title);
    user.answer(*alert, caption);
}

/** The Store menu's slot `slot` of bank A is chosen, and the name prompt answered with `name`
    typed over the offered one. */
void store_into(User& user, const juce::String& slot_entry, const juce::String& title,
                const juce::String& name)
{
    user.started.click_bar("Store");
    user.started.choose_in_menu({"Bank A", slot_entry});
    auto* prompt = User::prompt();
    ASSERT_NE(prompt, nullptr) << "the store asks for a name";
    EXPECT_EQ(prompt->getName(), title);
    user.type(*prompt, name);
    EXPECT_EQ(prompt->getTextEditorContents("Patchname"), name) << "the typed name replaces the offered one";
    user.answer(*prompt, "Ok");
}
} // namespace

// The presets bar and the store keep one current slot: after a store into another slot, an XML
// bank load applies that slot, everything the user reads names it, and the next Store writes
// what the screen shows into it.
TEST_F(ProductPatchJourneys, AfterAStoreIntoAnotherSlotALoadedBankAppliesThatSlot)
{
    auto& files = install_dialogs<tq_product::Chosen_Files>();
    const auto bank_file = data_root().getChildFile("bank a.xml");
    User user{*this};
    click_bar("+");
    ASSERT_EQ(user.combo(), "A001: Init P2");
    turn_knob("/filter/key_track", -40);
    const int kept = user.table().find("/filter/key_track")->get_current_value();
    ASSERT_LT(kept, 127);
    ASSERT_EQ(user.status_name(), "Init P2 *");

    // The edited patch goes into A005 under a new name; A005 is then the current slot.
    store_into(user, "A005: Init P6", "Store Patch A005", "Night Bells Over");
    EXPECT_EQ(user.combo(), "A005: Night Bells Over");
    EXPECT_EQ(user.status_name(), "Night Bells Over");
    EXPECT_EQ(user.store_offer(), "Store: A005: Night Bells Over");

    // Bank A goes into a file, and comes back from it.
    files.queue(bank_file);
    click_bar("Save");
    choose_in_menu({"Save Bank...", "Bank A"});
    expect_alert_and_answer(user, "Save Bank", "OK");
    ASSERT_TRUE(bank_file.existsAsFile());
    files.queue(bank_file);
    click_bar("Load");
    choose_in_menu({"Load Bank", "Bank A"});
    expect_alert_and_answer(user, "Load Bank", "Ok");
    expect_alert_and_answer(user, "Load Bank", "OK"); // "Loaded bank a.xml successfully"
    EXPECT_EQ(files.unanswered, 0);

    // What the bank applied is A005, the patch the combo names.
    EXPECT_EQ(user.combo(), "A005: Night Bells Over");
    EXPECT_EQ(user.status_name(), "Night Bells Over");
    EXPECT_EQ(user.table().find("/filter/key_track")->get_current_value(), kept);
    EXPECT_EQ(knob_at("/filter/key_track")->getValue(), (double)kept);
    EXPECT_EQ(user.store_offer(), "Store: A005: Night Bells Over");

    // The next Store keeps A005 as it is, and the next bank saved says so.
    click_bar("Store");
    choose_in_menu({"Store: A005: Night Bells Over"});
    EXPECT_EQ(user.status_name(), "Night Bells Over");
    files.queue(bank_file);
    click_bar("Save");
    choose_in_menu({"Save Bank...", "Bank A"});
    expect_alert_and_answer(user, "Save Bank", "OK");
    const auto saved = juce::parseXML(bank_file);
    ASSERT_NE(saved, nullptr);
    juce::StringArray names;
    for (auto* preset : saved->getChildIterator())
        names.add(preset->getStringAttribute("name"));
    EXPECT_EQ(names[1], "Init P2") << "A001 was never stored into";
    EXPECT_EQ(names[5], "Night Bells Over") << names.joinIntoString(", ");
}

namespace
{
/** The name the file of store entry `index` keeps on the disk (the per-patch auto-save). */
juce::String stored_name(int index)
{
    const auto file = qvr_platform::Folders::documents()
                          .getChildFile("Quorlane/Tonquill-Vire/patches")
                          .getChildFile("Patch_" + juce::String(index) + ".xml");
    const auto root = juce::parseXML(file);
    auto* patch = root != nullptr ? root->getChildByName("Patch") : nullptr;
    return patch != nullptr ? patch->getStringAttribute("name") : "<no file " + file.getFullPathName() + ">";
}

/** A notice `title` shows, and the user clicks its one button. */
void acknowledge(User& user, const juce::String& title)
{
    auto* alert = User::prompt();
    ASSERT_NE(alert, nullptr) << "no \"" << title << "\" shows";
    EXPECT_EQ(alert->getName(), title);
    const auto texts = buttons_of(*alert);
    ASSERT_EQ(texts.size(), 1) << texts.joinIntoString("|");
    user.answer(*alert, texts[0]);
}

/** The audition window, shown. */
qvr_gui::Audition* audition(User& user)
{
    tq_test::pump_messages_until([&] { return user.product.find_named("AuditionWindow") != nullptr; }, 3000);
    return dynamic_cast<qvr_gui::Audition*>(user.product.find_named("AuditionWindow"));
}

/** The audition's slot reading `text` at the start ("A002: ..."), or null. */
juce::Label* slot_reading(qvr_gui::Audition& window, const juce::String& start)
{
    const auto found = tq_product::find_all(window,
                                            [&](juce::Component& c)
                                            {
                                                auto* label = dynamic_cast<juce::Label*>(&c);
                                                return label != nullptr && c.isShowing() &&
                                                       c.getName() == "Label" &&
                                                       label->getText().startsWith(start);
                                            });
    return found.isEmpty() ? nullptr : dynamic_cast<juce::Label*>(found.getFirst());
}

/** The file list of the audition's browser: the names of its rows. */
juce::StringArray listed_files(qvr_gui::Audition& window)
{
    juce::StringArray names;
    auto* browser = window.get_file_browser();
    auto* tree = browser != nullptr ? dynamic_cast<juce::TreeView*>(browser->getDisplayComponent()) : nullptr;
    for (int row = 0; tree != nullptr && row < tree->getNumRowsInTree(); ++row)
        names.add(juce::File(tree->getItemOnRow(row)->getUniqueName()).getFileName());
    return names;
}

/** Clicks the row of `file_name` in the audition's file list. */
void click_file(User& user, qvr_gui::Audition& window, const juce::String& file_name)
{
    auto* tree = dynamic_cast<juce::TreeView*>(window.get_file_browser()->getDisplayComponent());
    ASSERT_NE(tree, nullptr);
    for (int row = 0; row < tree->getNumRowsInTree(); ++row)
        if (auto* item = tree->getItemOnRow(row);
            juce::File(item->getUniqueName()).getFileName() == file_name)
        {
            const auto area = item->getItemPosition(true);
            user.product.click(*tree, area.getCentre());
            return;
        }
    FAIL() << file_name << " is not listed";
}
} // namespace

// The audition window changes slots of the store the presets bar shows: after a swap, a kept file
// and a rename the combo, the status bar, the Store menu and the files on the disk name the same
// patch; the list shows the folder's patch files whenever it opens, and a name longer than a
// patch keeps cannot be typed.
TEST_F(ProductPatchJourneys, TheAuditionWindowKeepsTheBarTheStoreAndTheFilesInStep)
{
    auto& files = install_dialogs<tq_product::Chosen_Files>();
    User user{*this};
    const auto documents = qvr_platform::Folders::documents();

    // An edited patch kept in A007 as "Glass Harp" goes into a SysEx file.
    turn_knob("/filter/key_track", -40);
    const int kept = user.table().find("/filter/key_track")->get_current_value();
    ASSERT_LT(kept, 127);
    store_into(user, "A007: Init P8", "Store Patch A007", "Glass Harp");
    files.queue(documents.getChildFile("glass harp.syx"));
    click_bar("Save");
    choose_in_menu({"Save Sysex Patch..."});
    acknowledge(user, "Save Single Sysex");
    ASSERT_TRUE(documents.getChildFile("glass harp.syx").existsAsFile());

    // The window opens over bank A with the file listed.
    click_bar("Audition");
    auto* window = audition(user);
    ASSERT_NE(window, nullptr);
    tq_test::pump_messages_until([&] { return listed_files(*window).contains("glass harp.syx"); }, 3000);
    EXPECT_TRUE(listed_files(*window).contains("glass harp.syx"))
        << listed_files(*window).joinIntoString(", ");

    // A click on A000 plays it.
    ASSERT_NE(slot_reading(*window, "A000: Init P1"), nullptr);
    user.product.click(*slot_reading(*window, "A000: Init P1"));
    EXPECT_EQ(user.combo(), "A000: Init P1");
    EXPECT_EQ(user.status_name(), "Init P1");

    // A000 dragged onto A002: the two swap, and the patch played is A002's now.
    ASSERT_NE(slot_reading(*window, "A002: Init P3"), nullptr);
    user.drag(*slot_reading(*window, "A000: Init P1"), *slot_reading(*window, "A002: Init P3"));
    EXPECT_NE(slot_reading(*window, "A000: Init P3"), nullptr);
    EXPECT_NE(slot_reading(*window, "A002: Init P1"), nullptr);
    EXPECT_EQ(stored_name(0), "Init P3");
    EXPECT_EQ(stored_name(2), "Init P1");
    EXPECT_EQ(user.combo(), "A002: Init P1");
    EXPECT_EQ(user.status_name(), "Init P1");

    // The file played, then kept in the highlighted slot (A002) by ">>".
    click_file(user, *window, "glass harp.syx");
    EXPECT_EQ(user.status_name(), "Glass Harp");
    EXPECT_EQ(user.table().find("/filter/key_track")->get_current_value(), kept);
    auto* keep = user.product.find_button(">>");
    ASSERT_NE(keep, nullptr);
    user.product.click(*keep);
    EXPECT_NE(slot_reading(*window, "A002: Glass Harp"), nullptr);
    EXPECT_EQ(stored_name(2), "Glass Harp");
    EXPECT_EQ(user.combo(), "A002: Glass Harp");
    EXPECT_EQ(user.status_name(), "Glass Harp");

    // Closed, the window leaves A002 current: the Store offers it, and a patch file saved now is
    // listed when the window opens again.
    user.product.click(*user.product.find_button("Close"));
    EXPECT_EQ(user.product.find_named("AuditionWindow"), nullptr) << "Close ends the window";
    EXPECT_EQ(user.store_offer(), "Store: A002: Glass Harp");
    files.queue(documents.getChildFile("glass harp.xml"));
    click_bar("Save");
    choose_in_menu({"Save Patch..."});
    acknowledge(user, "Save Patch");
    ASSERT_TRUE(documents.getChildFile("glass harp.xml").existsAsFile());
    click_bar("Audition");
    window = audition(user);
    ASSERT_NE(window, nullptr);
    tq_test::pump_messages_until([&] { return listed_files(*window).contains("glass harp.xml"); }, 3000);
    EXPECT_TRUE(listed_files(*window).contains("glass harp.xml"))
        << listed_files(*window).joinIntoString(", ");
    EXPECT_TRUE(listed_files(*window).contains("glass harp.syx"))
        << listed_files(*window).joinIntoString(", ");

    // A Shift-click renames A002; the field takes no more than a patch name's 16 characters.
    ASSERT_NE(slot_reading(*window, "A002: Glass Harp"), nullptr);
    user.product.click(*slot_reading(*window, "A002: Glass Harp"), {}, juce::ModifierKeys::shiftModifier);
    auto* prompt = User::prompt();
    ASSERT_NE(prompt, nullptr) << "Shift-click asks for a name";
    EXPECT_EQ(prompt->getName(), "Rename Patch");
    user.type(*prompt, "Glass Harp Over The Lake");
    EXPECT_EQ(prompt->getTextEditorContents("Patchname"), "Glass Harp Over ")
        << "what the field shows while typing";
    user.answer(*prompt, "Ok");
    EXPECT_NE(slot_reading(*window, "A002: Glass Harp Over"), nullptr);
    EXPECT_EQ(stored_name(2), "Glass Harp Over");
    EXPECT_EQ(user.combo(), "A002: Glass Harp Over");
    EXPECT_EQ(user.status_name(), "Glass Harp Over");

    // The Store writes the patch the screen shows into A002.
    user.key(*window, juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_EQ(user.product.find_named("AuditionWindow"), nullptr) << "Escape ends the window";
    EXPECT_EQ(user.store_offer(), "Store: A002: Glass Harp Over");
    click_bar("Store");
    choose_in_menu({"Store: A002: Glass Harp Over"});
    EXPECT_EQ(stored_name(2), "Glass Harp Over");
    EXPECT_EQ(stored_name(0), "Init P3");
    EXPECT_EQ(user.status_name(), "Glass Harp Over");
    EXPECT_EQ(user.table().find("/filter/key_track")->get_current_value(), kept);
}

namespace
{
/** The section titles the window shows with the edited mark ("*Filter"). */
juce::StringArray marked_titles(User& user)
{
    juce::StringArray titles;
    for (auto* c : tq_product::find_all(user.product.window(),
                                        [](juce::Component& c)
                                        {
                                            auto* label = dynamic_cast<juce::Label*>(&c);
                                            return label != nullptr && c.isShowing() &&
                                                   label->getText().startsWith("*");
                                        }))
        titles.add(dynamic_cast<juce::Label*>(c)->getText());
    return titles;
}
} // namespace

// The edited mark says whether the patch differs from its slot's stored entry: a Store clears
// every mark, and a store into the user bank leaves them, since the slot's entry stays as it was.
TEST_F(ProductPatchJourneys, AStoreClearsEveryEditedMarkAndAStoreIntoTheUserBankLeavesThem)
{
    install_dialogs<qvr_platform::JuceDialogs>();
    User user{*this};
    auto* store = user.bar_button("Store");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(tq_product::alert_red_pixels(*store), 0) << "a fresh patch is not edited";
    turn_knob("/filter/key_track", -40);
    EXPECT_EQ(user.status_name(), "Init P1 *");
    EXPECT_TRUE(marked_titles(user).contains("*Filter")) << marked_titles(user).joinIntoString(", ");
    EXPECT_GT(tq_product::alert_red_pixels(*store), 20) << "Store shows the alert";

    // "Store" keeps the edit in A000: nothing is marked any more.
    click_bar("Store");
    choose_in_menu({"Store: A000: Init P1"});
    EXPECT_EQ(user.status_name(), "Init P1");
    EXPECT_EQ(marked_titles(user).joinIntoString(", "), "");
    EXPECT_EQ(tq_product::alert_red_pixels(*store), 0);

    // Edited again and stored into the user bank: A000 still differs from the patch.
    turn_knob("/filter/key_track", -20);
    EXPECT_EQ(user.status_name(), "Init P1 *");
    click_bar("Store");
    choose_in_menu({"User", "A000: [Empty]"});
    auto* prompt = User::prompt();
    ASSERT_NE(prompt, nullptr) << "the store into the user bank asks for a name";
    user.answer(*prompt, "Ok");
    EXPECT_EQ(user.status_name(), "Init P1 *") << "A000 still differs from the patch";
    EXPECT_TRUE(marked_titles(user).contains("*Filter")) << marked_titles(user).joinIntoString(", ");
    EXPECT_GT(tq_product::alert_red_pixels(*store), 20) << "Store still shows the alert";

    // So the next pick asks before it drops the edit.
    click_bar("+");
    prompt = User::prompt();
    ASSERT_NE(prompt, nullptr) << "the edit is asked about";
    EXPECT_EQ(prompt->getName(), "Discard Changes - Patch");
    user.answer(*prompt, "Cancel");
    EXPECT_EQ(user.combo(), "A000: Init P1");
    EXPECT_EQ(user.status_name(), "Init P1 *");
}

// A restart brings back the slot the patch belongs to, the edit and its mark, so that the next
// pick asks before it drops the edit; a patch left as stored comes back unmarked.
TEST_F(ProductPatchJourneys, ARestartBringsBackTheSlotTheEditAndItsMark)
{
    install_dialogs<qvr_platform::JuceDialogs>();
    int edited = 0;
    {
        User user{*this};
        click_bar("+");
        ASSERT_EQ(user.combo(), "A001: Init P2");
        turn_knob("/filter/key_track", -30);
        edited = user.table().find("/filter/key_track")->get_current_value();
        ASSERT_LT(edited, 127);
        ASSERT_EQ(user.status_name(), "Init P2 *");
        // The session lasts until its edit buffer has been saved once.
        ASSERT_TRUE(tq_test::pump_messages_until(
            [&] {
                return !data_root()
                            .findChildFiles(juce::File::findFiles, true, "preset_auto_save.xml")
                            .isEmpty();
            },
            10000));
    }

    {
        User user{*this};
        EXPECT_EQ(user.combo(), "A001: Init P2");
        EXPECT_EQ(user.status_name(), "Init P2 *");
        EXPECT_EQ(knob_at("/filter/key_track")->getValue(), (double)edited);
        EXPECT_TRUE(marked_titles(user).contains("*Filter")) << marked_titles(user).joinIntoString(", ");
        auto* store = user.bar_button("Store");
        ASSERT_NE(store, nullptr);
        EXPECT_GT(tq_product::alert_red_pixels(*store), 20);
        EXPECT_EQ(user.store_offer(), "Store: A001: Init P2");

        // The next pick asks first; "Cancel" keeps it all.
        click_bar("+");
        auto* prompt = User::prompt();
        ASSERT_NE(prompt, nullptr) << "the restored edit is asked about";
        EXPECT_EQ(prompt->getName(), "Discard Changes - Patch");
        user.answer(*prompt, "Cancel");
        EXPECT_EQ(user.combo(), "A001: Init P2");
        EXPECT_EQ(user.status_name(), "Init P2 *");
        EXPECT_EQ(knob_at("/filter/key_track")->getValue(), (double)edited);

        // Stored now, the patch is its slot's entry.
        click_bar("Store");
        choose_in_menu({"Store: A001: Init P2"});
        EXPECT_EQ(user.status_name(), "Init P2");
    }

    User user{*this};
    EXPECT_EQ(user.combo(), "A001: Init P2");
    EXPECT_EQ(user.status_name(), "Init P2");
    EXPECT_EQ(knob_at("/filter/key_track")->getValue(), (double)edited);
    EXPECT_EQ(marked_titles(user).joinIntoString(", "), "");
    click_bar("+");
    EXPECT_EQ(tq_test::modal_alert(), nullptr) << "nothing to ask about";
    EXPECT_EQ(user.combo(), "A002: Init P3");
    EXPECT_EQ(user.status_name(), "Init P3");
}

//==================================================================================================
// One current patch: its name and its edited mark are what every view shows (the presets bar's
// combo, the status bar, the Store menu, Store's alert, the side panel's choosers, the controls),
// across renames, stores, morphs, randomising and restarts with no synthesizer answering.

namespace
{
/** The showing component named `name` inside `root` for which `match` holds, or null. */
juce::Component* showing_named(juce::Component& root, const juce::String& name,
                               const std::function<bool(juce::Component&)>& match = {})
{
    const auto found =
        tq_product::find_all(root, [&](juce::Component& c)
                             { return c.isShowing() && c.getName() == name && (!match || match(c)); });
    return found.isEmpty() ? nullptr : found.getFirst();
}

/** The side panel's randomise and morph panels, opened by their door as a user opens them. */
struct Side_Panels
{
    User& user;
    juce::Component* morph_panel = nullptr;
    juce::Component* rand_panel = nullptr;

    explicit Side_Panels(User& u) : user(u)
    {
        auto* door = user.product.find_button("Randomise / Morph");
        if (door == nullptr)
        {
            ADD_FAILURE() << "the side panel shows no \"Randomise / Morph\" door";
            return;
        }
        user.product.click(*door);
        tq_product::wait_for([&] { return slider("morph") != nullptr; }, "the morph panel to show");
        morph_panel = user.product.find_named("MorphControls");
        rand_panel = user.product.find_named("RandControls");
    }

    juce::Slider* slider(const juce::String& name) const
    {
        return dynamic_cast<juce::Slider*>(
            showing_named(user.product.frame(), name,
                          [](juce::Component& c) { return dynamic_cast<juce::Slider*>(&c) != nullptr; }));
    }

    /** The chooser `name` ("Preset 1", "Preset 2") of `panel`. */
    static qvr_gui::MultiCombo* chooser(juce::Component* panel, const juce::String& name)
    {
        // The randomise panel shows its choosers for the types that use them only.
        const auto found =
            panel == nullptr
                ? juce::Array<juce::Component*>()
                : tq_product::find_all(
                      *panel, [&](juce::Component& c)
                      { return c.getName() == name && dynamic_cast<qvr_gui::MultiCombo*>(&c) != nullptr; });
        return found.isEmpty() ? nullptr : dynamic_cast<qvr_gui::MultiCombo*>(found.getFirst());
    }

    /** The entries of a chooser. */
    static juce::StringArray entries(qvr_gui::MultiCombo* box)
    {
        juce::StringArray texts;
        if (box != nullptr)
            for (int i = 0; i < box->getNumItems(); ++i)
                texts.add(box->getItemText(i));
        return texts;
    }

    /** Drags the morph slider from its start to its end, as a user does. */
    void morph_all_the_way()
    {
        auto* s = slider("morph");
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(tq_product::why_not_reachable(*s), "");
        const auto area = s->getLocalBounds();
        const bool vertical = s->isVertical();
        const auto from = vertical ? juce::Point<int>(area.getCentreX(), area.getBottom() - 2)
                                   : juce::Point<int>(area.getX() + 2, area.getCentreY());
        const auto to = vertical ? juce::Point<int>(area.getCentreX(), area.getY() - 20)
                                 : juce::Point<int>(area.getRight() + 20, area.getCentreY());
        user.started.drag(*s, from, to, 20);
    }
};

/** The parameters whose knob shows another value than the patch holds ("path: shown / held"),
    once the window's tick has had the time to bring the values there. */
juce::StringArray knobs_not_showing_the_patch(User& user);

juce::StringArray knobs_differing(User& user)
{
    juce::StringArray wrong;
    for (auto* p : user.table().get_parameter_list())
    {
        if (p == nullptr)
            continue;
        auto* knob = qvr_gui::get_labelled_slider(p->get_control());
        if (knob == nullptr || !knob->isShowing())
            continue;
        if (knob->getValue() != (double)p->get_current_value())
            wrong.add(p->path + ": " + juce::String(knob->getValue()) + " / " +
                      juce::String(p->get_current_value()));
    }
    return wrong;
}

juce::StringArray knobs_not_showing_the_patch(User& user)
{
    tq_product::eventually([&] { return knobs_differing(user).isEmpty(); }, 1500);
    return knobs_differing(user);
}

/** Whether the status bar's mark and Store's alert tell the same: both on or both off. */
juce::String mark_and_alert(User& user)
{
    auto* store = user.bar_button("Store");
    const bool marked = user.status_name().endsWith(" *");
    const bool red = store != nullptr && tq_product::alert_red_pixels(*store) > 20;
    return juce::String(marked ? "marked" : "unmarked") + ", Store " + (red ? "red" : "grey");
}
} // namespace

// A rename, or a store under a new name into another slot, names the current patch: the combo,
// the status bar and the Store menu say the new name, also after a restart with no synthesizer.
TEST_F(ProductCurrentPatch, ARenameOrAStoreUnderANewNameIsTheNameShownAfterARestart)
{
    install_dialogs<qvr_platform::JuceDialogs>();
    {
        User user{*this};
        click_bar("Store");
        choose_in_menu({"Rename"});
        auto* prompt = User::prompt();
        ASSERT_NE(prompt, nullptr) << "Rename asks for the name";
        user.type(*prompt, "Night Bells");
        user.answer(*prompt, "Ok");
        EXPECT_EQ(user.combo(), "A000: Night Bells");
        EXPECT_EQ(user.status_name(), "Night Bells");
        EXPECT_EQ(user.store_offer(), "Store: A000: Night Bells");
    }
    {
        User user{*this};
        EXPECT_EQ(user.combo(), "A000: Night Bells");
        EXPECT_EQ(user.status_name(), "Night Bells") << "the restart names the patch as the bar does";
        EXPECT_EQ(user.store_offer(), "Store: A000: Night Bells");

        // Edited and stored into A005 under a name of its own: that slot and name are current.
        turn_knob("/filter/key_track", -30);
        ASSERT_EQ(user.status_name(), "Night Bells *");
        click_bar("Store");
        choose_in_menu({"Bank A", "A005: Init P6"});
        auto* prompt = User::prompt();
        ASSERT_NE(prompt, nullptr) << "the store asks for a name";
        user.type(*prompt, "Renamed Patch Na");
        user.answer(*prompt, "Ok");
        EXPECT_EQ(user.combo(), "A005: Renamed Patch Na");
        EXPECT_EQ(user.status_name(), "Renamed Patch Na");
    }
    User user{*this};
    EXPECT_EQ(user.combo(), "A005: Renamed Patch Na");
    EXPECT_EQ(user.status_name(), "Renamed Patch Na") << "the restart names the patch as the bar does";
    EXPECT_EQ(user.store_offer(), "Store: A005: Renamed Patch Na");
}

// The status bar's mark and Store's red tell one edited state: after a morph, after "Rand", after
// a store. Without a synthesizer a morph moves the controls with the values (Store saves what
// they show).
TEST_F(ProductCurrentPatch, AMorphAndARandomiseMarkThePatchAndMoveItsControls)
{
    install_dialogs<qvr_platform::JuceDialogs>();
    User user{*this};
    EXPECT_EQ(knobs_not_showing_the_patch(user).joinIntoString(", "), "") << "at the start";
    Side_Panels panels(user);
    ASSERT_NE(panels.morph_panel, nullptr);
    auto* rand = user.product.find_button("Rand");
    ASSERT_NE(rand, nullptr);

    // A001 randomised and stored: it differs from A000 (its oscillator waves among the rest).
    click_bar("+");
    ASSERT_EQ(user.combo(), "A001: Init P2");
    const int wave_before = user.table().find("/osc1/wave")->get_current_value();
    for (int tries = 0; tries < 5 && user.table().find("/osc1/wave")->get_current_value() == wave_before;
         ++tries)
        user.product.click(*rand);
    const int wave_stored = user.table().find("/osc1/wave")->get_current_value();
    ASSERT_NE(wave_stored, wave_before) << "\"Rand\" gave oscillator 1 another wave";
    EXPECT_EQ(user.status_name(), "Init P2 *");
    EXPECT_EQ(mark_and_alert(user), "marked, Store red");
    EXPECT_EQ(knobs_not_showing_the_patch(user).joinIntoString(", "), "");
    click_bar("Store");
    choose_in_menu({"Store: A001: Init P2"});
    EXPECT_EQ(mark_and_alert(user), "unmarked, Store grey");
    click_bar("-");
    ASSERT_EQ(user.combo(), "A000: Init P1");
    EXPECT_EQ(mark_and_alert(user), "unmarked, Store grey");

    // Morphed from A000 all the way to A001: the pages show A001's values, edited against A000.
    EXPECT_EQ(Side_Panels::chooser(panels.morph_panel, "Preset 1")->getText(), "Init P1");
    EXPECT_EQ(Side_Panels::chooser(panels.morph_panel, "Preset 2")->getText(), "Init P2");
    panels.morph_all_the_way();
    EXPECT_EQ(panels.slider("morph")->getValue(), 127.0) << "the slider stays where it was let go";
    EXPECT_EQ(user.table().find("/osc1/wave")->get_current_value(), wave_stored)
        << "the morph reached A001's wave";
    EXPECT_EQ(knobs_not_showing_the_patch(user).joinIntoString(", "), "") << "every control shows the patch";
    EXPECT_EQ(user.status_name(), "Init P1 *");
    EXPECT_EQ(mark_and_alert(user), "marked, Store red");

    // Stored, the patch is A000's entry again.
    click_bar("Store");
    choose_in_menu({"Store: A000: Init P1"});
    EXPECT_EQ(mark_and_alert(user), "unmarked, Store grey");
}

// The morph and randomise panels choose among every slot of the store by the names it holds now:
// a rename and a store under a new name show in their choosers at once, which keep their choice.
TEST_F(ProductCurrentPatch, TheChoosersListEverySlotByItsNameNow)
{
    install_dialogs<qvr_platform::JuceDialogs>();
    User user{*this};
    Side_Panels panels(user);
    ASSERT_NE(panels.morph_panel, nullptr);
    ASSERT_NE(panels.rand_panel, nullptr);
    ASSERT_FALSE(panels.rand_panel->isParentOf(panels.morph_panel));
    auto* store = user.product.window().get_app()->get_presets();
    ASSERT_NE(store, nullptr);
    juce::StringArray slot_names;
    for (int i = 0; i < store->size(); ++i)
        slot_names.add(store->get_preset(i)->get_name());
    ASSERT_GT(slot_names.size(), store->get_per_bank()) << "the store has more than one bank";
    for (auto* panel : {panels.morph_panel, panels.rand_panel})
        for (auto* name : {"Preset 1", "Preset 2"})
            EXPECT_EQ(Side_Panels::entries(Side_Panels::chooser(panel, name)), slot_names) << name;

    // The second preset chosen, then A000 renamed and the edit stored into A003 under a new name.
    auto* second = Side_Panels::chooser(panels.morph_panel, "Preset 2");
    second->setSelectedItemIndex(2, juce::sendNotificationSync);
    click_bar("Store");
    choose_in_menu({"Rename"});
    auto* prompt = User::prompt();
    ASSERT_NE(prompt, nullptr);
    user.type(*prompt, "Night Bells");
    user.answer(*prompt, "Ok");
    turn_knob("/filter/key_track", -30);
    click_bar("Store");
    choose_in_menu({"Bank A", "A003: Init P4"});
    prompt = User::prompt();
    ASSERT_NE(prompt, nullptr);
    user.type(*prompt, "Pad Two");
    user.answer(*prompt, "Ok");
    tq_product::drain();
    for (auto* panel : {panels.morph_panel, panels.rand_panel})
        for (auto* name : {"Preset 1", "Preset 2"})
        {
            const auto entries = Side_Panels::entries(Side_Panels::chooser(panel, name));
            EXPECT_EQ(entries[0], "Night Bells") << name;
            EXPECT_EQ(entries[3], "Pad Two") << name;
        }
    EXPECT_EQ(Side_Panels::chooser(panels.morph_panel, "Preset 1")->getText(), "Night Bells");
    EXPECT_EQ(second->getText(), "Init P3") << "the choice made stays";
}

namespace
{
/** The side panel's browser, opened by its door ("Browse") as a user opens it. */
struct Side_Browser
{
    User& user;

    explicit Side_Browser(User& u) : user(u) { open(); }

    void open()
    {
        auto* door = user.product.find_button("Browse");
        ASSERT_NE(door, nullptr) << "the side panel shows no \"Browse\" door";
        tq_product::wait_for([&] { return door->isEnabled(); }, "\"Browse\" to be enabled", 10000);
        user.product.click(*door);
        tq_product::wait_for([&] { return !cells().isEmpty(); }, "the browser to list the patches");
    }

    void close()
    {
        auto* hide = user.product.find_button("Hide");
        ASSERT_NE(hide, nullptr);
        user.product.click(*hide);
        tq_product::wait_for([&] { return cells().isEmpty(); }, "the browser to close");
    }

    /** The texts of the showing cells of the store's list ("A002: Pad Two"). */
    juce::StringArray cells() const
    {
        juce::StringArray texts;
        for (auto* c : tq_product::find_all(user.product.window(),
                                            [](juce::Component& c)
                                            {
                                                return c.isShowing() &&
                                                       dynamic_cast<juce::Label*>(&c) != nullptr &&
                                                       c.getParentComponent() != nullptr &&
                                                       c.getParentComponent()->getName() == "Presets";
                                            }))
            if (const auto text = dynamic_cast<juce::Label*>(c)->getText(); text.containsChar(':'))
                texts.add(text);
        return texts;
    }

    /** The store slots of the cells the showing store list marks chosen. */
    juce::Array<int> marked_slots() const
    {
        juce::Array<int> slots;
        for (auto* c : tq_product::find_all(
                 user.product.window(),
                 [](juce::Component& c) {
                     return c.isShowing() &&
                            dynamic_cast<qvr_gui::PresetBrowserSelectionComponent*>(&c) != nullptr;
                 }))
        {
            auto* list = dynamic_cast<qvr_gui::PresetBrowserSelectionComponent*>(c);
            if (list->get_source() != qvr_gui::PresetBrowserSelectionComponent::source_internal)
                continue;
            for (const int row : list->get_grid().get_selected())
                slots.add(list->store_index_of(row));
        }
        return slots;
    }
};
} // namespace

// The side panel's browser lists the store as it is now: a store under a new name shows in it at
// once and after it is opened again, and the cell it marks follows the presets bar's "+" and "-".
TEST_F(ProductCurrentPatch, TheBrowserListsTheStoreAsItIsNow)
{
    install_dialogs<qvr_platform::JuceDialogs>();
    User user{*this};
    Side_Browser browser(user);
    ASSERT_TRUE(browser.cells().contains("A002: Init P3")) << browser.cells().joinIntoString(" | ");

    turn_knob("/filter/key_track", -30);
    click_bar("Store");
    choose_in_menu({"Bank A", "A002: Init P3"});
    auto* prompt = User::prompt();
    ASSERT_NE(prompt, nullptr);
    user.type(*prompt, "Pad Two");
    user.answer(*prompt, "Ok");
    ASSERT_EQ(user.combo(), "A002: Pad Two");
    EXPECT_TRUE(tq_product::eventually([&] { return browser.cells().contains("A002: Pad Two"); }))
        << browser.cells().joinIntoString(" | ");
    EXPECT_EQ(browser.marked_slots(), juce::Array<int>({2}));

    browser.close();
    browser.open();
    EXPECT_TRUE(browser.cells().contains("A002: Pad Two")) << browser.cells().joinIntoString(" | ");

    click_bar("+");
    ASSERT_EQ(user.combo(), "A003: Init P4");
    EXPECT_TRUE(tq_product::eventually([&] { return browser.marked_slots() == juce::Array<int>({3}); }))
        << "the browser marks the bar's slot";
    click_bar("-");
    click_bar("-");
    ASSERT_EQ(user.combo(), "A001: Init P2");
    EXPECT_TRUE(tq_product::eventually([&] { return browser.marked_slots() == juce::Array<int>({1}); }))
        << "the browser marks the bar's slot";
}
