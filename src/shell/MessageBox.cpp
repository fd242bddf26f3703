/*
 * Passes the request straight to the process's dialog layer, moving the callback along instead of
 * copying what it captured.
 */
#include "shell/MessageBox.h"

#include "platform/Dialogs.h"

namespace qvr_app
{

void show_message_box(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                      const juce::String& button_text, std::function<void()> callback)
{
    qvr_platform::dialogs().show_message(icon, title, message, button_text, std::move(callback));
}

} // namespace qvr_app
