// The motion and step-sequencer pages as pages of the main window.
#include "sequencer/gui/SequencerPages.h"

#include "core/AppState.h"
#include "core/Interfaces.h"
#include "midi/MIDIProcessor.h"
#include "presets/Preset.h"
#include "presets/Presets.h"
#include "window/MainGUI_Base.h"
#include "window/PageRegistry.h"

namespace qvr_gui
{

// A null app leaves the store null and so the preset null. The single test below therefore also
// covers the app, which is used without a check after it.
bool send_current_preset(UIComponent_Base& page)
{
    auto* app = page.get_app();
    auto* processor = page.get_midi_processor();
    auto* store = app != nullptr ? app->get_current_presets() : nullptr;
    auto* preset = store != nullptr ? store->get_work_preset(0) : nullptr;
    if (preset == nullptr || processor == nullptr)
        return false;
    // The live values and the page data have to be in the preset before send_current reads it;
    // what is stored later would not be part of this send.
    preset->capture_live_values(processor->get_current_part());
    // The window stores its pages together. Without one, the page stores just its own data, and a
    // page that is no Window_Page sends the preset as it stands.
    if (auto* window = app->get_main_gui())
        window->store_gui_data(preset);
    else if (auto* own = dynamic_cast<Window_Page*>(&page))
        own->store_into(*preset);
    return processor->send_current(preset, -1, -1);
}

// The page registers itself as a listener, so what the base passes on to its listeners comes back
// to this object's own overrides.
Window_Motion::Window_Motion(qvr_app::AudioApp_Interface* app, const qvr_midi::MotionConfig& c) : Motion(app)
{
    add_listener(this);
    configure(c);
    ui_post_create();
}

Window_Motion::~Window_Motion()
{
    // The base keeps bare listener pointers. This body runs before the base is destroyed, so its
    // list still exists here.
    remove_listener(this);
}

namespace
{
/** Whether `preset` is an entry of the application's current store (not a working copy): the
    patch a page's data are stored into by "Store", so that they are no edit any more. */
bool is_stored_patch(qvr_app::AudioApp_Interface* app, const qvr_midi::Preset& preset)
{
    auto* store = app != nullptr ? app->get_current_presets() : nullptr;
    // Ownership alone is not enough, because a working copy can have an owner too; the
    // working-copy mark rules it out.
    return store != nullptr && !preset.is_working_copy() && preset.get_owner() == store;
}
} // namespace

// Replaces the page's data but leaves the reference alone, so the page can count as edited
// afterwards. That is what sets it apart from show_preset.
void Window_Motion::load_from_preset(qvr_midi::Preset& preset)
{
    if (auto* data = preset.get_motion())
        copy_from(*data);
}

void Window_Motion::show_preset(qvr_midi::Preset& preset)
{
    if (auto* data = preset.get_motion())
    {
        copy_from(*data);
        take_reference(*data);
        // Recounts last because the answer depends on both sides: done before take_reference, it
        // would compare the new data with the previous patch.
        recount_edits();
    }
}

// Shows the reference first so that it becomes the basis of the comparison, then lays the edit
// over it. With A in the reference and B in the edit, the page ends up showing B, compared with A.
// The other order would leave A on the page. An edit without motion data leaves the reference
// showing.
void Window_Motion::show_edit(qvr_midi::Preset& edit, qvr_midi::Preset& reference)
{
    show_preset(reference);
    load_from_preset(edit);
    recount_edits();
}

void Window_Motion::store_into(qvr_midi::Preset& preset)
{
    if (auto* data = preset.get_motion())
    {
        copy_to(*data);
        // Storing into some other preset, such as a working copy, hands over the data but keeps
        // the old reference, so the edits still count as unstored.
        if (is_stored_patch(get_app(), preset))
        {
            // Reads the reference back from the preset, so copy_to has to come first.
            take_reference(*data);
            recount_edits();
        }
    }
}

Window_SynthSeq::Window_SynthSeq(qvr_app::AudioApp_Interface* app, const qvr_midi::SynthSeqConfig& c)
    : SynthSeq(app)
{
    add_listener(this);
    configure(c);
}

Window_SynthSeq::~Window_SynthSeq()
{
    remove_listener(this);
}

void Window_SynthSeq::load_from_preset(qvr_midi::Preset& preset)
{
    if (auto* data = preset.get_synth_seq())
        copy_from(*data);
}

void Window_SynthSeq::show_preset(qvr_midi::Preset& preset)
{
    if (auto* data = preset.get_synth_seq())
    {
        copy_from(*data);
        // Takes no argument, unlike the motion page: it copies the working sequence, which
        // copy_from must have filled by now.
        take_reference();
        recount_edits();
    }
}

void Window_SynthSeq::show_edit(qvr_midi::Preset& edit, qvr_midi::Preset& reference)
{
    show_preset(reference);
    load_from_preset(edit);
    recount_edits();
}

void Window_SynthSeq::store_into(qvr_midi::Preset& preset)
{
    if (auto* data = preset.get_synth_seq())
    {
        copy_to(*data);
        if (is_stored_patch(get_app(), preset))
        {
            // After copy_to the working sequence equals what the preset holds, so taking the
            // reference from it gives the stored state.
            take_reference();
            recount_edits();
        }
    }
}

namespace
{
bool feature_on(qvr_app::AudioApp_Interface* app, const char* flag)
{
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    // Includes the settings record in the answer because the page factories dereference it right
    // after this test.
    return state != nullptr && state->get_flag(flag) && app->get_settings_record() != nullptr;
}

/** Shows the current preset in a page just built (through the window, which knows what the
    preset is an edit of). */
template <typename Page> std::unique_ptr<juce::Component> showing_current(std::unique_ptr<Page> page)
{
    auto* app = page->get_app();
    // A null app and a window of another type both give null here and lead to the fallback, where
    // the preset itself becomes the reference.
    if (auto* window = dynamic_cast<MainGUI_Base*>(app != nullptr ? app->get_main_gui() : nullptr))
        window->show_current_preset(*page);
    else if (auto* preset = page->current_preset())
        page->show_preset(*preset);
    return page;
}
} // namespace

// The factories capture nothing and take the app from the window they are given, so no pointer is
// held between registration and the building of a page.
void register_sequencer_pages()
{
    Page_Registry::set_factory("Motion",
                               [](MainGUI_Base& window) -> std::unique_ptr<juce::Component>
                               {
                                   auto* app = window.get_app();
                                   if (!feature_on(app, "has_motion"))
                                       return nullptr;
                                   const auto config =
                                       qvr_midi::MotionConfig::from_record(*app->get_settings_record());
                                   // Either count at zero is enough to refuse the page: steps
                                   // without a slot give no page, nor do slots without steps.
                                   if (config.steps == 0 || config.slots == 0)
                                       return nullptr;
                                   return showing_current(std::make_unique<Window_Motion>(app, config));
                               });
    Page_Registry::set_factory("SynthSeq",
                               [](MainGUI_Base& window) -> std::unique_ptr<juce::Component>
                               {
                                   auto* app = window.get_app();
                                   if (!feature_on(app, "has_synth_seq"))
                                       return nullptr;
                                   const auto config =
                                       qvr_midi::SynthSeqConfig::from_record(*app->get_settings_record());
                                   if (config.tracks == 0)
                                       return nullptr;
                                   return showing_current(std::make_unique<Window_SynthSeq>(app, config));
                               });
}

} // namespace qvr_gui
