// The Vire editor page's layout: the desktop tree with its overlays, the five tablet sub-pages,
// the five phone pages and the place of the modulation panels.
#include "editor/VireSynthMain.h"

#include "core/Layout.h"
#include "device/VireAppState.h"
#include "window/MainGUI_Base.h"

namespace qvr_tq::Vire
{

namespace
{
using Item = juce::FlexItem;

/** A flex item of a component: grow `g`, basis 0, margins (left, right, top, bottom). */
Item item(juce::Component& component, float g, int left = 0, int right = 0, int top = 0, int bottom = 0)
{
    // With a basis of 0 the space left after margins is shared by the grow factors alone. JUCE's
    // Margin takes top, right, bottom, left, hence the reordering: item(x, 1.0f, 0, 2) leaves two
    // pixels on the right.
    return Item(component).withFlex(g, 1.0f, 0.0f).withMargin(
        juce::FlexItem::Margin((float)top, (float)right, (float)bottom, (float)left));
}

/** A flex item of a nested box. */
Item item(juce::FlexBox& box, float g, int left = 0, int right = 0, int top = 0, int bottom = 0)
{
    // The FlexItem refers to the box and does not copy it, so a nested box must stay alive until
    // the outermost performLayout has run. It may still be filled after this call.
    return Item(box).withFlex(g, 1.0f, 0.0f).withMargin(
        juce::FlexItem::Margin((float)top, (float)right, (float)bottom, (float)left));
}

juce::FlexBox row()
{
    juce::FlexBox b;
    b.flexDirection = juce::FlexBox::Direction::row;
    return b;
}

juce::FlexBox column()
{
    juce::FlexBox b;
    b.flexDirection = juce::FlexBox::Direction::column;
    return b;
}
} // namespace

void SynthMain::resized()
{
    using qvr_audio_app::Layout;
    // The phone is tested first and returns early, because its panels fill the page below the top
    // strip instead of sharing a row.
    if (Layout::phone)
    {
        auto* window = dynamic_cast<qvr_gui::MainGUI_Base*>(main_window);
        // 20 is the strip height when the window is not a MainGUI_Base. The height is doubled in
        // phone mode and then clamped to the page height, so the area below can't become negative.
        int s = window != nullptr ? window->get_status_bar_height() : 20;
        if (Layout::phone_mode)
            s *= 2;
        s = juce::jlimit(0, getHeight(), s);
        const int w = getWidth();
        // The strip is split 30 to 70 with a gap in the middle. At a width of 400 the category box
        // ends at 118 and the page buttons run from 122 to 400. The jmax calls keep the widths
        // from going negative on a very narrow page.
        layout_page_buttons({(int)(0.3 * w + 2), 0, juce::jmax(0, (int)(0.7 * w - 2)), juce::jmax(s, 0)});
        if (category_box != nullptr)
            category_box->setBounds(0, 0, juce::jmax(0, (int)(0.3 * w - 2)), s);
        const auto below = getLocalBounds().withTrimmedTop(s);
        // Lays out every page, not just the current one, so a change of page needs no more than a
        // change of visibility.
        for (int page = 0; page < get_num_pages(); ++page)
            layout_phone_page(below, page);
        mod_panel->setBounds(below);
        fx_mod_panel->setBounds(below);
        return;
    }
    if (Layout::tablet)
        layout_tablet(getLocalBounds());
    else
        layout_desktop(getLocalBounds());
    // The panels shown in single-slot mode keep the place layout_mods gave them.
    const bool single = (mod_panel->single && mod_matrix_shown) || (fx_mod_panel->single && fx_mod_shown);
    // Laying out the row during a resize would pull a panel in single-slot mode away from its
    // place over the voice section.
    if (!single)
        layout_mod_row(getLocalBounds());
}

// Splits the width 4 to 1 with a gap of 5: an area 1005 wide gives the matrix 800 and the effects
// panel 200.
void SynthMain::layout_mod_row(juce::Rectangle<int> area)
{
    auto box = row();
    box.items.add(item(*mod_panel, 4.0f, 0, 5));
    box.items.add(item(*fx_mod_panel, 1.0f));
    box.performLayout(area);
}

// Builds four columns from the inside out and lays them out in one go at the end, then copies the
// finished bounds to the sections that share a place. The boxes are locals of this method because
// the items refer to them until performLayout is done.
void SynthMain::layout_desktop(juce::Rectangle<int> area)
{
    auto voice_arp = row();
    voice_arp.items.add(item(c(Section::voice), 1.0f, 0, 2));
    voice_arp.items.add(item(c(Section::arp), 1.0f));
    auto oscs = column();
    oscs.items.add(item(c(Section::osc1), 1.0f, 0, 0, 0, 2));
    oscs.items.add(item(c(Section::osc2), 1.0f, 0, 0, 0, 2));
    oscs.items.add(item(c(Section::osc3), 1.0f));
    auto col1 = column();
    col1.items.add(item(voice_arp, 1.0f, 0, 0, 0, 2));
    // One part for the voice row against three for the oscillators, so each oscillator comes out
    // about as high as that row.
    col1.items.add(item(oscs, 3.0f));

    auto filter_common = column();
    filter_common.items.add(item(c(Section::filter), 3.0f, 0, 0, 0, 4));
    filter_common.items.add(item(c(Section::osc_common), 1.0f));
    auto mixer_row = row();
    mixer_row.items.add(item(c(Section::mixer), 1.0f, 0, 2));
    mixer_row.items.add(item(filter_common, 1.5f));
    auto col2 = column();
    col2.items.add(item(mixer_row, 1.0f));

    auto col3 = column();
    col3.items.add(item(c(Section::lfo1), 1.0f, 0, 0, 0, 3));
    col3.items.add(item(c(Section::env_amp), 1.0f, 0, 0, 0, 2));
    col3.items.add(item(c(Section::env_mod1), 1.0f, 0, 0, 0, 2));
    col3.items.add(item(c(Section::env_mod2), 1.0f));

    auto dist_chorus = row();
    dist_chorus.items.add(item(c(Section::dist), 1.0f, 0, 2));
    dist_chorus.items.add(item(c(Section::chorus), 3.0f));
    auto fx_delay = row();
    fx_delay.items.add(item(c(Section::fx), 1.0f, 0, 2));
    fx_delay.items.add(item(c(Section::delay), 3.0f));
    auto col4 = column();
    col4.items.add(item(c(Section::lfo2), 1.0f, 0, 0, 0, 3));
    col4.items.add(item(dist_chorus, 1.0f, 0, 0, 0, 2));
    col4.items.add(item(fx_delay, 1.0f, 0, 0, 0, 2));
    col4.items.add(item(c(Section::reverb), 1.0f));

    auto tree = row();
    // The columns share the width as 3 : 1.75 : 1.75 : 1.75 after three gaps of 2. An area 831
    // wide leaves 825, which gives 300, 175, 175 and 175.
    tree.items.add(item(col1, 3.0f, 0, 2));
    tree.items.add(item(col2, 1.75f, 0, 2));
    tree.items.add(item(col3, 1.75f, 0, 2));
    tree.items.add(item(col4, 1.75f));
    tree.performLayout(area);

    // Overlays: sections that take another's place.
    c(Section::lfo3).setBounds(c(Section::lfo1).getBounds());
    // These copies read bounds set by performLayout and must follow it; placed earlier they would
    // take over the bounds of the previous size.
    c(Section::lfo4).setBounds(c(Section::lfo2).getBounds());
    const auto voice = c(Section::voice).getBounds();
    auto fm = row();
    fm.items.add(item(c(Section::fm1), 1.0f));
    fm.items.add(item(c(Section::fm2), 1.0f, 2, 2));
    fm.items.add(item(c(Section::fm3), 1.0f));
    // The FM row spans the voice, the gap of 2 and the arpeggiator. In a first column of 300 these
    // are 149 + 2 + 149, so the row is again 300 wide.
    fm.performLayout(juce::Rectangle<int>(voice.getX(), voice.getY(),
                                          voice.getWidth() + 2 + c(Section::arp).getWidth(), voice.getHeight()));
    // The third oscillator is the lowest of the column, so the union with it stretches over the
    // first two as well and the view covers the whole first column.
    c(Section::wave).setBounds(voice.getUnion(c(Section::arp).getBounds()).getUnion(c(Section::osc3).getBounds()));
    c(Section::multi).setBounds(voice);
    c(Section::animate).setBounds(c(Section::arp).getBounds());
}

// Lays out the current sub-page alone; sections that are not part of it keep the bounds they had,
// so set_tablet_page runs the layout again on each change.
void SynthMain::layout_tablet(juce::Rectangle<int> area)
{
    const bool zurezu = is_zurezu();
    auto box = column();
    // Declared before the switch because the items hold references to these boxes: a box local to
    // an inner scope could be gone before performLayout uses it.
    juce::FlexBox r1 = row(), r2 = row(), r3 = row(), inner = column(), inner2 = column();
    switch (tablet_page)
    {
    case 0:
    {
        r1.items.add(item(c(Section::osc1), 2.2f, 0, 2));
        r1.items.add(item(c(Section::voice), 1.0f));
        inner.items.add(item(c(Section::env_amp), 1.0f, 0, 0, 0, 2));
        inner.items.add(item(c(Section::lfo1), 1.0f));
        r2.items.add(item(inner, 2.0f, 0, 2));
        r2.items.add(item(c(Section::mixer), 0.8f, 0, 2));
        r2.items.add(item(c(Section::filter), 1.0f));
        // The bottom row has three possible contents. The FX choice is tested first, so it decides
        // the layout when both row flags are set.
        if (show_fx_row)
        {
            r3.items.add(item(c(Section::osc_common), 1.5f, 0, 2));
            r3.items.add(item(c(Section::arp), 2.0f, 0, 2));
            r3.items.add(item(c(Section::fx), 1.0f));
        }
        else if (show_fm_row)
        {
            r3.items.add(item(c(Section::fm1), 1.0f, 0, 2));
            r3.items.add(item(c(Section::fm2), 1.0f, 0, 2));
            r3.items.add(item(c(Section::fm3), 1.0f));
        }
        else
        {
            r3.items.add(item(c(Section::chorus), 0.8f, 0, 2));
            r3.items.add(item(c(Section::delay), 1.0f, 0, 2));
            r3.items.add(item(c(Section::reverb), 1.0f, 0, 2));
            r3.items.add(item(c(Section::dist), 0.2f));
        }
        // The rows share the height 1 : 2 : 1 after two gaps of 2: a height of 404 gives 100, 200
        // and 100.
        box.items.add(item(r1, 1.0f, 0, 0, 0, 2));
        box.items.add(item(r2, 2.0f, 0, 0, 0, 2));
        box.items.add(item(r3, 1.0f));
        box.performLayout(area);
        // The overview has one place each for oscillators, envelopes and LFOs. The hidden
        // alternatives get the same bounds, so cycling swaps them without a new layout.
        for (auto s : {Section::osc2, Section::osc3})
            c(s).setBounds(c(Section::osc1).getBounds());
        for (auto s : {Section::env_mod1, Section::env_mod2})
            c(s).setBounds(c(Section::env_amp).getBounds());
        for (auto s : {Section::lfo2, Section::lfo3, Section::lfo4})
            c(s).setBounds(c(Section::lfo1).getBounds());
        // -1 matches no case in cycle_section, so no index moves and the call just brings the
        // visibility up to date.
        cycle_section(-1);
        break;
    }
    case 1:
    {
        inner.items.add(item(c(Section::osc1), 1.0f, 0, 0, 0, 2));
        inner.items.add(item(c(Section::osc2), 1.0f, 0, 0, 0, 2));
        inner.items.add(item(c(Section::osc3), 1.0f));
        if (zurezu)
        {
            r2.items.add(item(c(Section::fm1), 1.0f, 0, 2));
            r2.items.add(item(c(Section::fm2), 1.0f, 0, 2));
            r2.items.add(item(c(Section::fm3), 1.0f));
            // The FM row gets its gap as a top margin, since the third oscillator above has no
            // bottom margin. At a height of 366 three gaps of 2 leave 360, so each oscillator gets
            // 100 and the FM row 60.
            inner.items.add(item(r2, 0.6f, 0, 0, 2));
        }
        inner2.items.add(item(c(Section::filter), zurezu ? 1.2f : 1.0f, 0, 0, 0, 2));
        inner2.items.add(item(c(Section::mixer), 1.0f));
        r1.items.add(item(inner, 2.0f, 0, 2));
        r1.items.add(item(inner2, 1.0f));
        box.items.add(item(r1, 5.0f, 0, 2));
        box.performLayout(area);
        break;
    }
    case 2:
    {
        inner.items.add(item(c(Section::env_amp), 1.0f, 0, 0, 0, 2));
        inner.items.add(item(c(Section::env_mod1), 1.0f, 0, 0, 0, 2));
        inner.items.add(item(c(Section::env_mod2), 1.0f));
        inner2.items.add(item(c(Section::filter), 1.0f, 0, 0, 0, 2));
        inner2.items.add(item(c(Section::mixer), 1.0f));
        r1.items.add(item(inner, 2.0f, 0, 2));
        r1.items.add(item(inner2, 1.0f));
        r1.performLayout(area);
        break;
    }
    case 3:
    {
        r1.items.add(item(c(Section::chorus), 1.0f, 0, 2));
        r1.items.add(item(c(Section::delay), 1.0f));
        r2.items.add(item(c(Section::reverb), 3.0f, 0, 2));
        r2.items.add(item(c(Section::dist), 1.0f, 0, 2));
        r2.items.add(item(c(Section::fx), 1.0f));
        // The two effect rows and the mixer share the height 2 : 2 : 1.5, so a height of 554 gives
        // 200, 200 and 150.
        box.items.add(item(r1, 2.0f, 0, 0, 0, 2));
        box.items.add(item(r2, 2.0f, 0, 0, 0, 2));
        box.items.add(item(c(Section::mixer), 1.5f));
        box.performLayout(area);
        break;
    }
    // Takes sub-page 4 and any number without a case of its own.
    default:
    {
        r1.items.add(item(c(Section::lfo1), 1.0f, 0, 2));
        r1.items.add(item(c(Section::lfo2), 1.0f));
        r2.items.add(item(c(Section::osc_common), 1.5f, 0, 2));
        r2.items.add(item(c(Section::arp), 2.0f, 0, 2));
        box.items.add(item(r1, 2.0f, 0, 0, 0, 2));
        box.items.add(item(r2, 2.0f, 0, 0, 0, 2));
        box.items.add(item(c(Section::mixer), 1.5f));
        box.performLayout(area);
        // LFO 3 and 4 lie exactly over 1 and 2; the swap flags read by update_visibility decide
        // which of each pair is seen.
        c(Section::lfo3).setBounds(c(Section::lfo1).getBounds());
        c(Section::lfo4).setBounds(c(Section::lfo2).getBounds());
        break;
    }
    }
    // Both views take the first oscillator's place, so this has to come after the switch, which
    // may have moved it.
    c(Section::wave).setBounds(c(Section::osc1).getBounds());
    c(Section::animate).setBounds(c(Section::osc1).getBounds());
}

void SynthMain::layout_phone_page(juce::Rectangle<int> area, int page)
{
    // -1 stands for the page now shown; resized passes explicit numbers to go through them all.
    if (page == -1)
        page = get_current_page();
    juce::FlexBox box = column(), r1 = row(), r2 = row();
    switch (page)
    {
    case 0:
        box.items.add(item(c(Section::osc1), 1.0f, 0, 0, 0, 2));
        box.items.add(item(c(Section::env_amp), 1.0f));
        break;
    case 1:
        box.items.add(item(c(Section::lfo1), 1.0f, 0, 2));
        box.items.add(item(c(Section::mixer), 1.0f));
        break;
    case 2:
        // Replaces the column prepared above with a row; the lone filter fills the area either
        // way.
        box = row();
        box.items.add(item(c(Section::filter), 1.0f));
        break;
    case 3:
        r1.items.add(item(c(Section::chorus), 2.0f, 0, 2));
        r1.items.add(item(c(Section::delay), 3.0f));
        r2.items.add(item(c(Section::dist), 1.0f, 0, 2));
        r2.items.add(item(c(Section::reverb), 3.0f));
        box.items.add(item(r1, 1.0f, 0, 0, 0, 3));
        box.items.add(item(r2, 1.0f));
        break;
    // Takes page 4 and any page without a case. As on page 3, two rows of equal height are
    // separated by 3 pixels.
    default:
        r1.items.add(item(c(Section::voice), 3.0f, 0, 2));
        r1.items.add(item(c(Section::osc_common), 2.5f));
        r2.items.add(item(c(Section::arp), 3.0f, 0, 2));
        r2.items.add(item(c(Section::fx), 1.0f));
        box.items.add(item(r1, 1.0f, 0, 0, 0, 3));
        box.items.add(item(r2, 1.0f));
        break;
    }
    box.performLayout(area);
    // Runs for each page, even one that didn't place the sections copied from. After resized has
    // gone through all pages, the copies match the final bounds of the first oscillator, the amp
    // envelope and the first LFO.
    for (auto s : {Section::osc2, Section::osc3})
        c(s).setBounds(c(Section::osc1).getBounds());
    for (auto s : {Section::env_mod1, Section::env_mod2})
        c(s).setBounds(c(Section::env_amp).getBounds());
    for (auto s : {Section::lfo2, Section::lfo3, Section::lfo4})
        c(s).setBounds(c(Section::lfo1).getBounds());
}

void SynthMain::layout_mods(bool over_voice)
{
    // Calls that come before the constructor has made both panels are ignored.
    if (mod_panel == nullptr || fx_mod_panel == nullptr)
        return;
    if (over_voice)
    {
        // Uses the voice section's bounds from the last layout, which are valid even while that
        // section is hidden. Both panels get the same place, as show_mods makes at most one of
        // them visible.
        mod_panel->setBounds(c(Section::voice).getBounds());
        fx_mod_panel->setBounds(c(Section::voice).getBounds());
    }
    else
        layout_mod_row(getLocalBounds());
}

} // namespace qvr_tq::Vire
