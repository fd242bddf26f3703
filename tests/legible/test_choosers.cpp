// The file choosers the presets bar opens, as JUCE shows them behind the dialog layer: every row
// of the file list draws its name so that it can be read, and the chooser opens where the user
// expects it: a save in the folder of the last save (the Documents folder at first), a load in the
// folder the user last chose something in.
#include "Legibility.h"

#include "platform/Folders.h"

#include <gtest/gtest.h>

using namespace tq_legible;

namespace
{
#define NEEDS_DISPLAY()                                                                                      \
    if (std::getenv("DISPLAY") == nullptr)                                                                   \
    GTEST_SKIP() << "needs a display"

/** The chooser window on the screen and the parts of it a user reads. */
struct Shown_Chooser
{
    juce::FileChooserDialogBox* box = nullptr;
    juce::FileBrowserComponent* browser = nullptr;

    /** Waits for the chooser a click opened. */
    static Shown_Chooser wait()
    {
        Shown_Chooser shown;
        tq_test::pump_messages_until([] { return desktop_window<juce::FileChooserDialogBox>() != nullptr; },
                                     10000);
        shown.box = desktop_window<juce::FileChooserDialogBox>();
        if (shown.box != nullptr)
        {
            const auto found =
                tq_product::find_all(*shown.box, [](juce::Component& c)
                                     { return dynamic_cast<juce::FileBrowserComponent*>(&c) != nullptr; });
            if (!found.isEmpty())
                shown.browser = dynamic_cast<juce::FileBrowserComponent*>(found.getFirst());
        }
        return shown;
    }

    /** The folder the chooser's path box shows. */
    juce::String folder_shown() const
    {
        for (auto* c : tq_product::find_all(*browser, [](juce::Component& c)
                                            { return dynamic_cast<juce::ComboBox*>(&c) != nullptr; }))
            if (c->isShowing())
                return dynamic_cast<juce::ComboBox*>(c)->getText();
        return {};
    }

    /** The file name box. */
    juce::TextEditor* name_box() const
    {
        const auto found =
            tq_product::find_all(*browser, [](juce::Component& c)
                                 { return dynamic_cast<juce::TextEditor*>(&c) != nullptr && c.isShowing(); });
        return found.isEmpty() ? nullptr : dynamic_cast<juce::TextEditor*>(found.getFirst());
    }

    /** The row of the file list that shows `name` (once the folder has been read), or null. */
    juce::Component* row(const juce::String& name) const
    {
        auto* list = dynamic_cast<juce::Component*>(browser->getDisplayComponent());
        juce::Component* found = nullptr;
        tq_test::pump_messages_until(
            [&]
            {
                for (auto* c : tq_product::find_all(*list, [](juce::Component& c) { return c.isShowing(); }))
                    if (auto* handler = c->getAccessibilityHandler();
                        handler != nullptr && handler->getRole() == juce::AccessibilityRole::listItem &&
                        handler->getTitle() == name)
                        found = c;
                return found != nullptr;
            },
            10000);
        return found;
    }

    /** Where a row draws its name: right of the icon, left of the size and date columns (which a
        row wider than 450 pixels shows for a file). */
    static juce::Rectangle<int> name_area(juce::Component& row, bool is_file)
    {
        const int right =
            is_file && row.getWidth() > 450 ? juce::roundToInt(row.getWidth() * 0.7f) : row.getWidth();
        return juce::Rectangle<int>(32, 0, right - 32, row.getHeight());
    }

    /** The chooser's button with that text. */
    juce::Button* button(const juce::String& text) const
    {
        for (auto* c : tq_product::find_all(*box, [](juce::Component& c)
                                            { return dynamic_cast<juce::Button*>(&c) != nullptr; }))
            if (c->isShowing() && dynamic_cast<juce::Button*>(c)->getButtonText() == text)
                return dynamic_cast<juce::Button*>(c);
        return nullptr;
    }
};

/** Checks that the row of `name` draws its name readably on the screen. */
void expect_legible_row(const Shown_Chooser& chooser, const juce::String& name, bool is_file)
{
    SCOPED_TRACE(("row " + name).toStdString());
    auto* row = chooser.row(name);
    ASSERT_NE(row, nullptr) << "the list shows no row " << name;
    tq_product::drain();
    const auto pixels = tq_product::screen_pixels(*row);
    ASSERT_TRUE(pixels.isValid());
    const auto ink = ink_in(pixels, Shown_Chooser::name_area(*row, is_file));
    EXPECT_TRUE(ink.readable()) << "the name " << name << " cannot be read: " << ink.describe();
    EXPECT_GE(ink.strongest, 3.0) << ink.describe();
}
} // namespace

TEST(LegibleChoosers, TheSaveAndLoadChoosersListNamesReadablyAndOpenWhereTheUserLooks)
{
    NEEDS_DISPLAY();
    Started_Product started;
    auto& product = started.product();
    // A user's files: a patch beside the program's own folder in Documents, and a folder elsewhere.
    const auto documents = qvr_platform::Folders::documents();
    ASSERT_TRUE(documents.isDirectory()) << "the first start makes the Documents folder (its log folder)";
    ASSERT_TRUE(documents.getChildFile("Lead.xml").replaceWithText("<Lead/>"));
    const auto elsewhere = documents.getParentDirectory().getChildFile("My Patches");
    ASSERT_TRUE(elsewhere.createDirectory());

    // Save: the first save chooser opens in the Documents folder with the patch's name.
    auto* save = started.bar_button("Save");
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(choose_from_menu(product, *save, "Save Patch..."));
    auto saving = Shown_Chooser::wait();
    ASSERT_NE(saving.browser, nullptr) << "no file chooser shows";
    EXPECT_EQ(saving.folder_shown(), documents.getFullPathName());
    ASSERT_NE(saving.name_box(), nullptr);
    EXPECT_TRUE(saving.name_box()->getText().contains("Init P1")) << saving.name_box()->getText();
    expect_legible_row(saving, "Lead.xml", true);
    expect_legible_row(saving, qvr_platform::Folders::maker_name, false);

    // The user names a file in another folder and saves.
    auto& name_box = *saving.name_box();
    // A new window is made the active one by the window manager (here by the test, which may run
    // without one); a click on the name box then gives it the keyboard (once the window has
    // settled where the display put it: a click before that is tried again, as a user would).
    saving.box->toFront(true);
    tq_test::pump_messages_until([&] { return saving.box->isActiveWindow(); }, 3000);
    for (int attempt = 0; attempt < 5 && !name_box.hasKeyboardFocus(true); ++attempt)
    {
        product.click(name_box);
        tq_test::pump_messages_until([&] { return name_box.hasKeyboardFocus(true); }, 1000);
    }
    ASSERT_TRUE(name_box.hasKeyboardFocus(true)) << "a click on the name box gives it the keyboard";
    press_key(name_box, juce::KeyPress('a', juce::ModifierKeys::ctrlModifier, 0));
    const auto target = elsewhere.getChildFile("Bass.xml");
    type_text(name_box, target.getFullPathName());
    ASSERT_TRUE(
        tq_test::pump_messages_until([&] { return name_box.getText() == target.getFullPathName(); }, 5000))
        << "the name box reads \"" << name_box.getText() << "\"";
    auto* save_button = saving.button("Save");
    ASSERT_NE(save_button, nullptr);
    product.click(*save_button);
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return target.existsAsFile(); }, 10000))
        << "nothing was saved; the name box reads \"" << saving.name_box()->getText() << "\", the chooser "
        << (desktop_window<juce::FileChooserDialogBox>() != nullptr ? "shows" : "has gone");
    tq_test::pump_messages_until([] { return tq_test::modal_alert() != nullptr; }, 5000);
    close_alert(product); // "Saved ... successfully"
    EXPECT_EQ(desktop_window<juce::FileChooserDialogBox>(), nullptr);

    // Load: the chooser opens in the folder the user last chose a file in.
    auto* load = started.bar_button("Load");
    ASSERT_NE(load, nullptr);
    ASSERT_TRUE(choose_from_menu(product, *load, "Load Patch"));
    auto loading = Shown_Chooser::wait();
    ASSERT_NE(loading.browser, nullptr) << "no file chooser shows";
    EXPECT_EQ(loading.folder_shown(), elsewhere.getFullPathName());
    expect_legible_row(loading, "Bass.xml", true);
    auto* cancel = loading.button("Cancel");
    ASSERT_NE(cancel, nullptr);
    product.click(*cancel);
    tq_test::pump_messages_until([] { return desktop_window<juce::FileChooserDialogBox>() == nullptr; },
                                 5000);
    EXPECT_EQ(desktop_window<juce::FileChooserDialogBox>(), nullptr);
}
