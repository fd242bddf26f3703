// The Vire editor page: its sections, the view state, the sections' requests and which sections
// are visible.
#include "editor/VireSynthMain.h"

#include "core/Layout.h"
#include "device/VireAppState.h"
#include "editor/VireMainGUI.h"
#include "editor/VireSectionTypes.h"
#include "editor/VireOsc.h"
#include "editor/VireWaveView.h"

namespace qvr_tq::Vire
{

namespace
{
enum class Mode
{
    desktop,
    tablet,
    phone
};

// Tests the phone flag first, so a device with both flags set counts as a phone; with neither set
// it is a desktop. Layout::resized uses the same order, which keeps placement and visibility in
// step.
Mode layout_mode()
{
    if (qvr_audio_app::Layout::phone)
        return Mode::phone;
    return qvr_audio_app::Layout::tablet ? Mode::tablet : Mode::desktop;
}
} // namespace

// Builds all sections in enum order, then both modulation panels, and calls update_visibility last
// because that method dereferences both panels without a null check. The section constructors run
// while this one is still busy, so whatever they ask of the page must not depend on the panels.
SynthMain::SynthMain(qvr_app::AudioApp_Interface* application, qvr_app::MainGUI_Interface* window, int part)
    : qvr_gui::SynthMain_Base(application, window, part)
{
    for (int i = 0; i < num_sections; ++i)
        sections_owned[(size_t)i] = make_section(*this, (Section)i);
    set_num_pages(5);
    // sections_owned keeps the ownership; the inherited list and the component tree get the bare
    // pointers, in the same order, so an index in the list equals the value of the Section enum.
    for (auto& s : sections_owned)
    {
        sections.add(s.get());
        addAndMakeVisible(*s);
    }
    if (qvr_audio_app::Layout::tablet)
        for (auto s : {Section::osc2, Section::osc3, Section::env_mod1, Section::env_mod2, Section::lfo2})
            c(s).setVisible(false);
    c(Section::lfo3).setVisible(false);
    c(Section::lfo4).setVisible(false);

    mod_panel = make_mods(*this, false);
    fx_mod_panel = make_mods(*this, true);
    update_visibility();
}

// Empties the list of bare pointers before the sections they point to are destroyed, so nothing
// can walk over dead entries. The sections then go in reverse order of their creation.
SynthMain::~SynthMain()
{
    fx_mod_panel.reset();
    sections.clear();
    for (auto it = sections_owned.rbegin(); it != sections_owned.rend(); ++it)
        it->reset();
}

bool SynthMain::is_zurezu() const
{
    // get_app is not const, hence the cast. Without an application, or with an app state of
    // another type, the answer is false.
    auto* application = const_cast<SynthMain*>(this)->get_app();
    auto* state = application != nullptr ? dynamic_cast<AppState*>(application->get_app_state()) : nullptr;
    return state != nullptr && state->zurezu_mode;
}

bool SynthMain::window_mod_view() const
{
    auto* window = dynamic_cast<MainGUI*>(main_window);
    return window != nullptr && window->mod_shown;
}

void SynthMain::set_osc_listener(Osc_Listener* listener)
{
    for (auto s : {Section::osc1, Section::osc2, Section::osc3})
        if (auto* osc = dynamic_cast<Osc*>(&section(s)))
            osc->listener = listener;
}

//==================================================================================================
// Requests of the sections

int SynthMain::get_part_index(bool)
{
    // The Voice section asks for this while the page constructor builds it, so page_index has to
    // be set by the base class. A page_index of 1 gives part 0, and 0 (the single patch) gives -1.
    return page_index - 1;
}

void SynthMain::section_action(const juce::String& section_path, int action)
{
    // The sections of a part's page carry the part's prefix ("/t1/voice"); the views go by the
    // section's own path.
    const auto path = section_path.matchesWildcard("/t?/*", false) ? section_path.substring(3) : section_path;
    // The pattern takes exactly one character after "/t": "/t1/voice" becomes "/voice", while a
    // path such as "/t12/voice" stays whole and matches no branch below.
    const bool desktop = layout_mode() == Mode::desktop;
    // The wavetable and Animate views.
    if (desktop && (path == "/arp" || path == "/osc1" || path == "/osc2" || path == "/osc3"))
    {
        // On the desktop action 1 opens Animate and any other action opens the wavetable view; the
        // touch branch below has the two the other way round.
        if (action == 1)
            animate_shown = true;
        else
        {
            // The wavetable view covers the places of the voice, arpeggiator and oscillators, so
            // the views that share this space are switched off first, and the modulation panels
            // are closed with them.
            fm_shown = multi_shown = animate_shown = false;
            wavetable_shown = true;
            show_mods(false, 0, -1);
            refresh_wave_view();
        }
        update_visibility();
    }
    else if (!desktop && (path == "/osc1" || path == "/osc2" || path == "/osc3"))
    {
        if (action == 1)
        {
            wavetable_shown = true;
            show_mods(false, 0, -1);
            refresh_wave_view();
        }
        else
            animate_shown = true;
        update_visibility();
    }

    // The wavetable view's own buttons.
    if (path == "/wave")
    {
        if (action == 0)
        {
            wavetable_shown = false;
            update_visibility();
        }
        return;
    }
    // The voice section's buttons.
    if (path == "/voice")
    {
        // The numbers are those sent by Voice::notify_owner: 0 "Mod", 1 "FM", 2 "Multi". The
        // conditional below yields the member itself, so the assignment sets fm_shown or
        // multi_shown directly.
        if (action == 0)
            show_mods(true, 0, -1);
        else if (action == 1 || action == 2)
        {
            (action == 1 ? fm_shown : multi_shown) = true;
            update_visibility();
        }
        return;
    }
    // The modulation slots.
    if (path.startsWith("/fxmod") && path.substring(6).containsOnly("0123456789") && path.length() > 6)
    {
        // The length test is needed because containsOnly is true for an empty string, so a bare
        // "/fxmod" would pass as a slot. For "/fxmod3" the digits start at index 6. The action
        // value plays no part here: a slot of this panel closes both panels.
        show_mods(false, 0, -1);
        return;
    }
    if (path.startsWith("/mod") && path.substring(4).containsOnly("0123456789") && path.length() > 4)
    {
        // The same test with the digits at index 4. A slot of the mod matrix brings up the
        // effects-modulation panel in its place.
        show_mods(true, 1, -1);
        return;
    }
    // Back from the FM, Multi and Animate views.
    if (path == "/fm1" || path == "/multi" || path == "/animate")
    {
        (path == "/fm1" ? fm_shown : path == "/multi" ? multi_shown : animate_shown) = false;
        update_visibility();
    }
}

void SynthMain::cycle_section(int what)
{
    // The cycling counters matter on the tablet overview (0) and on sub-page 4. Other sub-pages
    // skip the switch but still refresh the visibility, as does a value without a case:
    // layout_tablet passes -1 for just that.
    if (tablet_page == 0 || tablet_page == 4)
        switch (what)
        {
        case 0: osc_index = (osc_index + 1) % 3; break;
        case 1: env_index = (env_index + 1) % 3; break;
        // The LFO counter wraps at four and the other two at three, so LFO index 3 goes back to 0.
        // The swaps toggle between 0 and 1.
        case 2: lfo_index = (lfo_index + 1) % 4; break;
        case 3: lfo_swap_a ^= 1; break;
        case 4: lfo_swap_b ^= 1; break;
        default: break;
        }
    update_visibility();
}

// Shows the panel chosen by `which` (1 the effects modulation, anything else the mod matrix) or
// closes both. Both flags are cleared first, so at most one is set afterwards. The flags must be
// final before update_visibility runs, because it reads them to decide which panel appears.
void SynthMain::show_mods(bool show, int which, int slot)
{
    mod_matrix_shown = fx_mod_shown = false;
    if (show)
    {
        (which == 1 ? fx_mod_shown : mod_matrix_shown) = true;
        extra_shown = false;
    }
    mod_shown = show;
    // Single-slot mode goes to the panel chosen, and off on the other.
    auto* chosen = which == 1 ? fx_mod_panel.get() : mod_panel.get();
    auto* other = which == 1 ? mod_panel.get() : fx_mod_panel.get();
    // On showing, both panels move over the voice section; on closing, they return to the shared
    // row.
    layout_mods(show);
    if (other != nullptr)
        other->set_single(false);
    if (chosen != nullptr)
    {
        chosen->set_single(show);
        // A slot of -1 means no particular one and leaves the panel's selected cell as it was.
        // show_mods(true, 1, 3) selects cell 3 of the effects panel.
        if (show && slot != -1)
        {
            chosen->selected_cell = slot;
            chosen->set_single(true);
        }
    }
    update_visibility();
}

void SynthMain::wavetables_changed()
{
    for (auto s : {Section::osc1, Section::osc2, Section::osc3})
        if (auto* osc = dynamic_cast<Osc*>(&section(s)))
            osc->update_wave_names();
    // A hidden view can wait: section_action refreshes the entries whenever it opens the wavetable
    // view.
    if (c(Section::wave).isVisible())
        refresh_wave_view();
}

void SynthMain::refresh_wave_view()
{
    if (auto* view = dynamic_cast<WaveView*>(&c(Section::wave)))
        view->refresh_entries();
}

void SynthMain::set_tablet_page(int page)
{
    tablet_page = page;
    resized();
}

void SynthMain::show_page(int page)
{
    qvr_gui::SynthMain_Base::show_page(page);
}

void SynthMain::set_fx_row(bool on)
{
    show_fx_row = on;
    // The layout comes first, so the sections of the new row have their bounds before they are
    // made visible.
    resized();
    update_visibility();
}

void SynthMain::set_fm_row(bool on)
{
    show_fm_row = on;
    resized();
    update_visibility();
}

void SynthMain::set_fm_shown(bool on)
{
    // No new layout is needed on the desktop, since layout_desktop places the FM sections over the
    // voice row whether they are shown or not.
    fm_shown = on;
    update_visibility();
}

void SynthMain::set_multi_shown(bool on)
{
    multi_shown = on;
    update_visibility();
}

void SynthMain::set_animate_shown(bool on)
{
    animate_shown = on;
    update_visibility();
}

bool SynthMain::any_section_dirty(bool include_panels)
{
    // Stops at the first changed section; the panels are asked only when include_panels is set and
    // no section has changed.
    for (auto* s : sections)
        if (s != nullptr && s->is_dirty(include_panels))
            return true;
    if (!include_panels)
        return false;
    return (extra_panel != nullptr && extra_panel->any_dirty(true)) ||
           (mod_panel != nullptr && mod_panel->any_dirty(true));
}

//==================================================================================================
// Visibility

void SynthMain::update_visibility()
{
    // The window's own modulation view replaces the whole page: all sections are hidden whatever
    // the view flags say, and the phone has room for the matrix alone.
    if (window_mod_view())
    {
        for (auto& s : sections_owned)
            s->setVisible(false);
        mod_panel->setVisible(true);
        fx_mod_panel->setVisible(layout_mode() != Mode::phone);
        return;
    }
    const auto mode = layout_mode();
    const bool D = mode == Mode::desktop, P = mode == Mode::phone, T = mode == Mode::tablet;
    // `page` counts for the phone and `sub` for the tablet; the desktop terms use neither. Each
    // rule below joins one term per layout mode, so a new view has to be considered in all three.
    const int page = get_current_page(), sub = tablet_page;
    const bool sub0 = T && sub == 0;
    auto show = [this](Section s, bool on) { c(s).setVisible(on); };

    // Phone page 0 and the tablet overview show one oscillator at a time, picked by osc_index,
    // because all three share the same bounds there. Tablet sub-page 1 and the desktop show them
    // side by side.
    show(Section::osc1, (D && !wavetable_shown) || (P && page == 0 && osc_index == 0) ||
                            (sub0 && osc_index == 0 && !wavetable_shown && !animate_shown) || (T && sub == 1));
    for (int i : {1, 2})
        show(i == 1 ? Section::osc2 : Section::osc3,
             (D && !wavetable_shown) || (P && page == 0 && osc_index == i) ||
                 (sub0 && osc_index == i && !wavetable_shown) || (T && sub == 1));
    show(Section::osc_common, D || (P && page == 4) || (sub0 && show_fx_row) || (T && sub == 4));
    for (int n = 0; n < 3; ++n)
        show((Section)((int)Section::env_amp + n),
             D || (P && page == 0 && env_index == n) || (sub0 && env_index == n) || (T && sub == 2));
    const bool swap[2] = {lfo_swap_a != 0, lfo_swap_b != 0};
    for (int n = 0; n < 4; ++n)
    {
        // LFO 1 and 3 share a place governed by lfo_swap_a, LFO 2 and 4 one governed by
        // lfo_swap_b. With lfo_swap_a at 1, n = 0 gets own = false and n = 2 gets own = true, so
        // LFO 3 stands where LFO 1 was.
        const bool swapped = swap[n % 2];
        const bool own = n < 2 ? !swapped : swapped;
        show((Section)((int)Section::lfo1 + n),
             (D && own) || (P && page == 1 && lfo_index == n) || (sub0 && lfo_index == n) || (T && sub == 4 && own));
    }
    // The desktop hides the voice section under each view laid over it. The FM view spans the
    // arpeggiator too, while Multi covers the voice alone, so the next rule leaves multi_shown
    // out.
    show(Section::voice, (D && !fm_shown && !multi_shown && !wavetable_shown) || (P && page == 4) || sub0);
    show(Section::arp, (D && !fm_shown && !wavetable_shown && !animate_shown) || (P && page == 4) ||
                           (sub0 && show_fx_row) || (T && sub == 4));
    for (auto s : {Section::chorus, Section::delay, Section::reverb})
        show(s, D || (P && page == 3) || (sub0 && !show_fx_row && !show_fm_row) || (T && sub == 3));
    show(Section::dist, D || (P && page == 3) || (sub0 && !show_fx_row) || (T && sub == 3));
    show(Section::filter, D || (P && page == 2) || (T && sub >= 0 && sub <= 3));
    show(Section::mixer, D || (P && page == 1) || (T && sub >= 0 && sub <= 4));
    show(Section::fx, D || (P && page == 4) || (sub0 && show_fx_row) || (T && sub == 3));
    for (auto s : {Section::fm1, Section::fm2, Section::fm3})
        show(s, (D && fm_shown) || (sub0 && show_fm_row) || (T && sub == 1));
    show(Section::multi, (D && multi_shown) || (sub0 && show_fm_row) || (T && sub == 1));
    // There is no phone term here or for Animate, so neither view appears on a phone, whatever its
    // flag says.
    show(Section::wave, (D && wavetable_shown) || (T && (sub == 0 || sub == 4) && wavetable_shown));
    show(Section::animate, (D && animate_shown) || (T && (sub == 0 || sub == 4) && animate_shown));
    mod_panel->setVisible(mod_matrix_shown);
    fx_mod_panel->setVisible(!P && fx_mod_shown);
}

} // namespace qvr_tq::Vire
