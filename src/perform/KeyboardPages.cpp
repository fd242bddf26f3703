// The keyboard and drum-pad pages as pages of the main window.
#include "perform/KeyboardPages.h"

#include "core/AppState.h"
#include "perform/Keyboard.h"
#include "window/PageRegistry.h"

namespace qvr_gui
{

KeyboardModel::Keyboard_Options keyboard_options_of(const MainGUI_Base::KeyboardOptions& options)
{
    // The colours are copied as they are, without the text parsing that the drum-pad options need.
    KeyboardModel::Keyboard_Options o;
    o.channels = options.channels;
    o.names = options.names;
    o.colour_indices = options.values;
    o.colours = options.colours;
    // The flags are told apart by position alone, so this order has to match the one in which the
    // window fills them.
    o.show_mod = options.flags[0];
    o.show_bend = options.flags[1];
    o.show_at = options.flags[2];
    o.after_touch = options.flags[3];
    return o;
}

KeyboardModel::Drumpad_Options drumpad_options_of(const MainGUI_Base::DrumpadOptions& options)
{
    // Channels and colour indices are not filled here. When they are empty, `layout_drum_pads`
    // gives each pad channel -1 and takes its colour from `colours`.
    KeyboardModel::Drumpad_Options o;
    o.notes = options.notes;
    o.names = options.names;
    o.display_names = options.names;
    // The text is read as one hexadecimal number with alpha in the top byte: "ff00ff00" is opaque
    // green, while six digits would give alpha 0.
    for (const auto& colour : options.colours)
        o.colours.add(juce::Colour::fromString(colour).getARGB());
    o.flags = (int)options.value;
    return o;
}

namespace
{
std::unique_ptr<Keyboard> make_page(MainGUI_Base& window, KeyboardModel::Mode mode)
{
    // A window may have no application; the page then gets null settings and is not marked
    // external.
    auto* app = window.get_app();
    auto page = std::make_unique<Keyboard>(mode, window.get_keyboard_listener(),
                                           app != nullptr ? app->get_app_state() : nullptr);
    page->set_external(app != nullptr && app->is_external());
    return page;
}
} // namespace

void register_keyboard_pages()
{
    // Registering builds no page. The factories capture nothing and read the options from the
    // window they are handed, at the moment the page is made.
    Page_Registry::set_factory("Keyboard",
                               [](MainGUI_Base& window) -> std::unique_ptr<juce::Component>
                               {
                                   auto page = make_page(window, KeyboardModel::note_pads);
                                   page->restore_keyboard_state(keyboard_options_of(window.get_options().keyboard));
                                   return page;
                               });
    Page_Registry::set_factory("Drumpad",
                               [](MainGUI_Base& window) -> std::unique_ptr<juce::Component>
                               {
                                   auto page = make_page(window, KeyboardModel::drum_pads);
                                   page->restore_drumpad_state(drumpad_options_of(window.get_options().drumpad));
                                   return page;
                               });
}

} // namespace qvr_gui
