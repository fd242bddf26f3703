// The LFO section: its controls, the switch between free and synced rate, the header button
// that swaps or steps the LFOs, and the layouts of the full and the short LFOs.
#include "editor/VireLFO.h"

#include "core/Layout.h"
#include "editor/VireSectionItems.h"

namespace qvr_tq::Vire
{

using section_items::control_of;
using section_items::item_of;

LFO::LFO(qvr_gui::SynthMain_Interface& page, int lfo_index, int colour_index)
    : UIComponent_Section(page, "/lfo", "LFO", 7, default_options(lfo_index)), index(lfo_index)
{
    set_colour_index(colour_index, 0.1f);
    const bool full = index < 2;
    // The layouts place these controls by name: a full LFO has 11 in its flex boxes plus the sync
    // rate. A short one has 7 on the Zurezu, where both rates share one place, and 6 on the Vire,
    // where each rate has its own.
    add_section_controls(full ? 12 : (is_zurezu ? 7 : 6));
    slot_kind = full ? 7 : 9;
    // The lookups need the controls created above. Either may come back null, so each later use
    // tests for that.
    sync_rate_control = control_of(*this, "/syncrate");
    rate_control = control_of(*this, "/rate");

    // Which rate shows (or counts) follows the switch parameter from now on.
    auto show = [this](juce::Component* c, bool on)
    {
        if (c != nullptr)
            c->setVisible(on);
    };
    if (full)
    {
        show(sync_rate_control, false);
        listen_to(
            "/range",
            [this, show](int v)
            {
                // Range value 2 shows the synced rate instead of the free one. Both sit on the
                // same bounds, so they must not be visible together.
                show(sync_rate_control, v == 2);
                show(rate_control, v != 2);
            },
            true);
    }
    else if (is_zurezu)
        listen_to(
            "/sync",
            [this, show](int v)
            {
                show(sync_rate_control, v == 1);
                show(rate_control, v == 0);
            },
            true);
    else
        listen_to(
            "/syncrate",
            [this](int v)
            {
                // Here both rates stay visible: a sync rate of 0 leaves the free rate usable, and
                // other values disable it.
                if (rate_control != nullptr)
                    rate_control->setEnabled(v == 0);
            },
            true);
    build_pages(true);
}

LFO::~LFO() = default;

bool LFO::one_place() const
{
    using qvr_audio_app::Layout;
    // The desktop and the tablet's sub-page 4 have two places; a tablet section without an owner
    // counts as having one.
    return Layout::phone || (Layout::tablet && (owner == nullptr || owner->get_tablet_page() != 4));
}

juce::String LFO::page_text() const
{
    if (one_place())
        return "1->4";
    return index % 2 == 1 ? "2/4" : "1/3";
}

void LFO::build_pages(bool flag)
{
    set_pages({page_text()}, flag, {}, true, false, -1);
}

void LFO::notify_owner(int, bool)
{
    if (owner == nullptr)
        return;
    if (one_place())
        owner->cycle_section(2); // the next LFO, 1 to 4
    else
        owner->cycle_section(index % 2 == 1 ? 4 : 3); // swap 2 with 4, or 1 with 3
}

// Comparing the text first means the button is rebuilt only when it would read differently, not on
// each resize.
void LFO::resized()
{
    // The tablet's sub-page decides between one and two LFO places; the button follows it.
    if (page_names.size() != 1 || page_names[0] != page_text())
        build_pages(false);
    if (index < 2)
        layout_full();
    else
        layout_short();
}

void LFO::layout_full()
{
    const auto body = layout_header();
    if (body.isEmpty())
        return;
    const float m = 2.0f;
    const juce::FlexItem::Margin sides(0, m, 0, m);

    // A flex item made from a box keeps a pointer to that box, so the inner boxes must live until
    // performLayout() has run on the outer column.
    juce::FlexBox first, second, switches, column;
    // The wave takes 1.5 of the row's 4.5 shares, about a third of the width.
    for (const auto& [relative, grow] : {std::pair<const char*, float>{"/wave", 1.5f},
                                         {"/range", 1.0f},
                                         {"/rate", 1.0f},
                                         {"/repeats", 1.0f}})
        first.items.add(item_of(*this, relative, grow).withMargin(sides));
    for (const auto& [relative, grow] : {std::pair<const char*, float>{"/fadetype", 1.2f},
                                         {"/fadetime", 1.0f},
                                         {"/phase", 1.0f},
                                         {"/slew", 1.0f}})
        second.items.add(item_of(*this, relative, grow).withMargin(sides));

    // The three switches, each a 20-pixel strip; "/common" keeps 5 pixels above it.
    switches.flexDirection = juce::FlexBox::Direction::column;
    // Strips and margins add up to 71 pixels: 5 + 20 + 2 for this one and 22 for each of the two
    // below.
    switches.items.add(
        item_of(*this, "/common", 1.0f).withMinHeight(20).withMaxHeight(20).withMargin({5, 0, 2, 0}));
    for (const char* relative : {"/trigger", "/fade"})
        switches.items.add(
            item_of(*this, relative, 1.0f).withMinHeight(20).withMaxHeight(20).withMargin({0, 0, 2, 0}));
    second.items.add(juce::FlexItem(switches).withFlex(1.0f).withMargin(sides));

    column.flexDirection = juce::FlexBox::Direction::column;
    column.items.add(juce::FlexItem(first).withFlex(1.0f));
    column.items.add(juce::FlexItem(second).withFlex(1.0f));
    column.performLayout(body);

    // The sync rate is not in the boxes; it copies the bounds the free rate has just received, so
    // this step must follow performLayout().
    if (sync_rate_control != nullptr && rate_control != nullptr)
        sync_rate_control->setBounds(rate_control->getBounds());
}

void LFO::layout_short()
{
    if (is_zurezu)
    {
        layout_rows(
            2, {{1.0f, -0.5f}, {1.0f}, {1.0f}, {1.0f}, {1.0f}}, {1.4f, 1.0f, 1.0f, 1.0f},
            section_items::order_of(*this, {"/wave", "/sync", "/syncrate", "/fadetime", "/phase", "/slew"}));
        // Here it is the other way round: the sync rate is laid out and the free rate takes over
        // its bounds.
        if (sync_rate_control != nullptr && rate_control != nullptr)
            rate_control->setBounds(sync_rate_control->getBounds());
    }
    else
        layout_rows(
            2, {{1.0f, 1.0f}, {1.0f}, {1.0f}, {1.0f}, {1.0f}}, {1.4f, 1.0f, 1.0f, 1.0f},
            section_items::order_of(*this, {"/wave", "/syncrate", "/rate", "/fadetime", "/phase", "/slew"}));
}

} // namespace qvr_tq::Vire
