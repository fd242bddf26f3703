/*
 * Keeps the patch's name and edited state and passes only real changes to the listeners.
 */
#include "params/CurrentPatch.h"

#include "core/MessageThread.h"

namespace qvr_midi
{

Current_Patch::~Current_Patch()
{
    // A change posted from another thread may still be waiting; it must not reach a deleted
    // object.
    cancelPendingUpdate();
}

void Current_Patch::set_name(const juce::String& new_name)
{
    if (new_name == name)
        return;
    name = new_name;
    tell_listeners();
}

void Current_Patch::set_edited(bool now_edited)
{
    // The exchange returns the former state, so of several threads setting the same state only one
    // tells.
    if (edited.exchange(now_edited) == now_edited)
        return;
    if (qvr_app::on_message_thread())
        tell_listeners();
    else
        triggerAsyncUpdate();
}

void Current_Patch::handleAsyncUpdate()
{
    tell_listeners();
}

void Current_Patch::tell_listeners()
{
    listeners.call([this](Listener& l) { l.current_patch_changed(*this); });
}

} // namespace qvr_midi
