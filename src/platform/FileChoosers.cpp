// The dialog layer's file and folder choosers: where they open and how their file list draws.
#include "platform/FileChoosers.h"

#include "platform/Folders.h"

#include <memory>

namespace qvr_platform::file_choosers
{
namespace
{
/** The folder of the item last chosen in any chooser; empty until the first choice. */
juce::File& last_folder()
{
    static juce::File folder;
    return folder;
}

/** Black or white, whichever reads on `background` (the look-and-feel's text-contrast rule). */
juce::Colour text_on(juce::Colour background)
{
    const float luminance = 0.299f * background.getFloatRed() + 0.587f * background.getFloatGreen() +
                            0.114f * background.getFloatBlue();
    return luminance <= 0.5f ? juce::Colours::white : juce::Colours::black;
}

/** The folder itself when it exists, else its nearest existing ancestor (empty when none). */
juce::File existing_folder(juce::File folder)
{
    while (folder != juce::File() && !folder.isDirectory())
    {
        const auto parent = folder.getParentDirectory();
        if (parent == folder)
            return {};
        folder = parent;
    }
    return folder;
}

/** Where a chooser asked to start at `start` opens: a folder, or a file named in an existing
    folder (the name then stands in the chooser's file box). */
juce::File start_for(const juce::File& start)
{
    if (start == juce::File())
    {
        for (const auto& folder : {last_folder(), Folders::documents(),
                                   juce::File::getSpecialLocation(juce::File::userHomeDirectory)})
            if (folder.isDirectory())
                return folder;
        return existing_folder(Folders::documents());
    }
    if (start.isDirectory())
        return start;
    const auto folder = existing_folder(start.getParentDirectory());
    if (folder == juce::File())
        return {};
    return folder == start.getParentDirectory() ? start : folder.getChildFile(start.getFileName());
}

/** Notes where the user found what was chosen, for the next chooser without a start. */
void remember(const juce::Array<juce::File>& chosen)
{
    if (chosen.isEmpty())
        return;
    const auto folder = chosen.getFirst().getParentDirectory();
    if (folder.isDirectory())
        last_folder() = folder;
}

/** JUCE's chooser window with a legible file list; it deletes itself once it has reported. */
class Chooser_Window
{
public:
    Chooser_Window(const juce::String& title, const juce::File& start, const juce::String& pattern, int flags,
                   Chosen chosen)
        : on_chosen(std::move(chosen)),
          filter((flags & juce::FileBrowserComponent::canSelectFiles) == 0 ? juce::String()
                 : pattern.containsNonWhitespaceChars()                    ? pattern
                                                                           : juce::String("*"),
                 (flags & juce::FileBrowserComponent::canSelectDirectories) != 0 ? "*" : juce::String(), {}),
          browser(flags, start, &filter, nullptr),
          box(title, {}, browser, (flags & juce::FileBrowserComponent::warnAboutOverwriting) != 0,
              browser.findColour(juce::AlertWindow::backgroundColourId), nullptr)
    {
        make_rows_legible(browser);
    }

    void launch()
    {
        box.centreWithDefaultSize(nullptr);
        box.enterModalState(
            true, juce::ModalCallbackFunction::create([this](int result) { finished(result); }), false);
    }

private:
    void finished(int result)
    {
        juce::Array<juce::File> chosen;
        if (result != 0)
            for (int i = 0; i < browser.getNumSelectedFiles(); ++i)
                chosen.add(browser.getSelectedFile(i));
        box.setVisible(false);
        // The window is still on the call stack: it goes afterwards.
        juce::MessageManager::callAsync([this] { delete this; });
        remember(chosen);
        if (on_chosen)
            on_chosen(chosen);
    }

    Chosen on_chosen;
    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    juce::FileChooserDialogBox box;
};
} // namespace

void make_rows_legible(juce::FileBrowserComponent& browser)
{
    auto* list = dynamic_cast<juce::Component*>(browser.getDisplayComponent());
    if (list == nullptr)
        return;
    const auto background = dynamic_cast<juce::TreeView*>(list) != nullptr
                                ? list->findColour(juce::TreeView::backgroundColourId)
                                : list->findColour(juce::ListBox::backgroundColourId);
    const auto highlight =
        background.overlaidWith(list->findColour(juce::DirectoryContentsDisplayComponent::highlightColourId));
    list->setColour(juce::DirectoryContentsDisplayComponent::textColourId, text_on(background));
    list->setColour(juce::DirectoryContentsDisplayComponent::highlightedTextColourId, text_on(highlight));
}

void launch(const juce::String& title, const juce::File& start, const juce::String& pattern, int flags,
            Chosen on_chosen)
{
    const auto where = start_for(start);
    if (juce::FileChooser::isPlatformDialogAvailable())
    {
        auto* chooser = new juce::FileChooser(title, where, pattern, true);
        chooser->launchAsync(flags,
                             [chooser, on_chosen = std::move(on_chosen)](const juce::FileChooser& done)
                             {
                                 const auto results = done.getResults();
                                 // The chooser is still on the call stack: delete it afterwards.
                                 juce::MessageManager::callAsync([chooser] { delete chooser; });
                                 remember(results);
                                 if (on_chosen)
                                     on_chosen(results);
                             });
        return;
    }
    (new Chooser_Window(title, where, pattern, flags, std::move(on_chosen)))->launch();
}

} // namespace qvr_platform::file_choosers
