/*
 * Drives a tuning page the way a user would and collects what reaches the simulated instrument.
 * The constructor puts the counting listener between page and engine, then drops the dumps and
 * counts that building the page caused, so a test starts from zero. Store, menu_of_button and
 * choose share open_menu, which clicks a button of the bar and pumps messages until the capture
 * has taken a menu.
 */
#include "TuningGuiSupport.h"
#include "TableBarParts.h"

#include "MenuCapture.h"

namespace tq_tuninggui
{

Page_Rig::Page_Rig() : s(qvr_tq::Vire::Mode::vire)
{
    s.connect();
    counting.engine = &s.midi();
    page = std::make_unique<qvr_gui::Tuning>(s.midi(), &counting);
    page->setSize(1200, 900);
    page->ui_post_create();
    tq_test::settle();
    take_dumps();
    counting.notes.clear();
}

Page_Rig::~Page_Rig()
{
    // The page goes first, while the listener and the engine it was given still exist.
    page.reset();
}

std::vector<std::vector<juce::uint8>> Page_Rig::take_dumps()
{
    s.deliver();
    std::vector<std::vector<juce::uint8>> dumps;
    // Other sysex is left out of the result but cleared with the rest below, so a test that wants
    // it must read it before this call.
    for (const auto& m : s.sim->received_sysex())
        if (m.size() == 408 && m[1] == 0x7E && m[3] == 0x08 && m[4] == 0x01)
            dumps.push_back(m);
    s.sim->clear_received();
    return dumps;
}

namespace
{
/** Clicks the bar's button `caption` while `capture` takes the menus; false when none opened. */
bool open_menu(Page_Rig& rig, const juce::String& caption, tq_test::Menu_Capture& capture)
{
    auto* button = dynamic_cast<juce::Button*>(tq_test::presets_bar_of(rig.bar()).find_child(caption));
    EXPECT_NE(button, nullptr) << "the bar has no " << caption << " button";
    if (button == nullptr)
        return false;
    // Comparing with the earlier count makes the wait need a new menu. The click is posted, so the
    // menu opens only while messages are pumped.
    const auto shown = capture.menus.size();
    button->triggerClick();
    const bool opened = tq_test::pump_messages_until([&] { return capture.menus.size() > shown; }, 5000);
    EXPECT_TRUE(opened) << caption << " opened no menu";
    return opened;
}
} // namespace

void Page_Rig::store()
{
    tq_test::Menu_Capture capture(1);
    ASSERT_TRUE(open_menu(*this, "Store", capture));
    ASSERT_TRUE(capture.menus[0].getNumItems() > 0);
    juce::PopupMenu::MenuItemIterator first(capture.menus[0]);
    ASSERT_TRUE(first.next());
    EXPECT_EQ(first.getItem().itemID, 1);
    EXPECT_TRUE(first.getItem().text.startsWith("Store: ")) << first.getItem().text;
}

juce::StringArray Page_Rig::menu_of_button(const juce::String& caption)
{
    tq_test::Menu_Capture capture(0);
    juce::StringArray texts;
    if (!open_menu(*this, caption, capture))
        return texts;
    for (juce::PopupMenu::MenuItemIterator it(capture.menus.back()); it.next();)
        texts.add(it.getItem().isSeparator ? juce::String("-") : it.getItem().text);
    return texts;
}

void Page_Rig::choose(const juce::String& caption, const juce::String& item)
{
    tq_test::Menu_Capture capture;
    capture.pick = [&](const juce::PopupMenu& menu)
    {
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (!it.getItem().isSeparator && it.getItem().text == item)
                return it.getItem().itemID;
        // An id of 0 is JUCE's result for a dismissed menu.
        ADD_FAILURE() << caption << "'s menu has no item " << item;
        return 0;
    };
    open_menu(*this, caption, capture);
}

} // namespace tq_tuninggui
