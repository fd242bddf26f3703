// The main window's part services: the MIDI channel of a part and the question which part of a
// multi an initialisation applies to.
#include "window/MainGUI_Base.h"

#include "midi/MIDIPort.h"
#include "midi/MIDIProcessor.h"
#include "platform/Dialogs.h"

namespace qvr_gui
{

std::function<void(std::function<void(int)>)> MainGUI_Base::make_part_question(const juce::String& part_a,
                                                                                const juce::String& part_b)
{
    return [part_a, part_b](std::function<void(int)> continuation)
    {
        // Only a chosen button initialises: "All" the whole multi, "Cancel" or closing the box
        // nothing (both parts of the multi would otherwise be lost by a stray Escape).
        qvr_platform::dialogs().ask_choice(juce::MessageBoxIconType::WarningIcon, "Initialise",
                                           "Do you wish to initialise a part or all of the multi?",
                                           {part_a, part_b, "All", "Cancel"},
                                           [continuation](int button)
                                           {
                                               if (!continuation || button < 0 || button > 2)
                                                   return;
                                               continuation(button == 2 ? -1 : button);
                                           });
    };
}

} // namespace qvr_gui
