#pragma once

#include "platform/Dialogs.h"

#include <functional>

namespace qvr_app
{

/** Shows a non-modal notice with `icon` (no icon 0, question 1, warning 2, information 3),
    `title`, `message` and one button (JUCE's default button when `button_text` is empty), through
    the process's dialog layer. Returns at once; `callback`, when given, runs on the message thread
    once the box has closed. */
void show_message_box(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                      const juce::String& button_text = {}, std::function<void()> callback = {});

} // namespace qvr_app
