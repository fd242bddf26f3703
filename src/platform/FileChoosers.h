#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qvr_platform
{

/** The file and folder choosers behind the dialog layer. Where the desktop offers a chooser of its
    own it is shown; otherwise JUCE's chooser window, whose file list draws every row's name in a
    colour that stands out from the list's background. A chooser opens where a desktop's chooser
    would: in the start it is given (its nearest existing folder when that folder is missing), and
    without one in the folder of the last item chosen in any chooser of this process, at first in
    the user's Documents folder. Message thread only. */
namespace file_choosers
{

/** The chosen files and folders, in the chooser's order; none when the user cancelled. */
using Chosen = std::function<void(const juce::Array<juce::File>& chosen)>;

/** Shows a chooser titled `title` for the wildcard `pattern`, with JUCE's FileBrowserComponent
    `flags` (open or save mode, files or folders, several items, overwrite warning); `on_chosen`
    runs later on the message thread, once. */
void launch(const juce::String& title, const juce::File& start, const juce::String& pattern, int flags,
            Chosen on_chosen);

/** Colours `browser`'s file list so that each row's name contrasts with the list's background
    (and a selected row's name with the highlight). */
void make_rows_legible(juce::FileBrowserComponent& browser);

} // namespace file_choosers
} // namespace qvr_platform
