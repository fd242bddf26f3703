/*
 * Creates the main window's presets bar on request and connects the two. Registration stores a
 * factory; run for a window, it takes the application's patch store, builds the bar and passes
 * window, store and options to init(). From then on the window drives the bar through an interface
 * whose methods mostly forward to Presets_UI. The bar keeps a reference to its window, so the
 * window must outlive it.
 */
#include "browser/PresetsBarFactory.h"

#include "browser/Audition.h"

#include "window/MainGUI_Base.h"
#include "window/PresetsBarSeam.h"

namespace qvr_gui
{

namespace
{
/** The main window's presets bar with the part the window asks of it. */
class Window_Presets_Bar : public Presets_UI, public Presets_Bar_Interface
{
public:
    Window_Presets_Bar(MainGUI_Base& w, qvr_midi::Presets* store) : Presets_UI(store), window(w) {}

    // Swaps the store but keeps the bar's current options. A null store changes nothing, and the
    // window's names are sent only after the new store is in place.
    void attach_store(qvr_midi::Presets* store) override
    {
        if (store == nullptr)
            return;
        set_presets(&window, store, get_options(), {});
        window.send_preset_names();
    }
    qvr_midi::Presets* get_attached_store() const override { return get_presets(); }
    void set_part_question(std::function<void(std::function<void(int)>)> question) override
    {
        set_init_hook(std::move(question));
    }
    void set_send_alert(bool on) override { set_alert(on); }
    void take_current_name(const juce::String& name) override { set_current_name(name); }
    bool offers_send() const override { return get_options().has_send; }
    // The class name in these forwarding calls is needed: an unqualified call would find this
    // override again and recurse without end.
    void inc_preset(bool bank) override { Presets_UI::inc_preset(bank); }
    void dec_preset(bool bank) override { Presets_UI::dec_preset(bank); }
    void select_preset(int index, bool send, bool value, bool show) override
    {
        Presets_UI::select_preset(index, send, value, show);
    }
    void set_selected_preset(int index, bool send, bool refresh) override
    {
        Presets_UI::set_selected_preset(index, send, refresh);
    }
    void show_preset_index(int index) override { Presets_UI::show_preset_index(index); }
    void set_preset_combo(int index) override { Presets_UI::set_preset_combo(index); }
    void set_reload_text(const juce::String& text) override { Presets_UI::set_reload_text(text); }

private:
    MainGUI_Base& window;
};
} // namespace

Presets_UI::Options main_bar_options()
{
    Presets_UI::Options options;
    options.has_load_save = true;
    options.audition_xml = true;
    options.slot_number_offset = 0;
    // This edition offers no Backup, Restore or Extract: those options keep their default, off.
    return options;
}

void register_presets_bar()
{
    // The audition window the bar opens lives in the main window's "Audition" place.
    Audition::register_page();
    set_presets_bar_factory(
        [](MainGUI_Base& window) -> std::unique_ptr<juce::Component>
        {
            auto* app = window.get_app();
            // Without an application the store is null; the bar is still built, but with no
            // presets attached.
            auto* store = app != nullptr ? app->get_presets() : nullptr;
            auto bar = std::make_unique<Window_Presets_Bar>(window, store);
            // Set before init() and without a relayout of its own.
            bar->set_wide(true, false);
            bar->init(&window, store, main_bar_options(), {});
            return bar;
        });
}

} // namespace qvr_gui
