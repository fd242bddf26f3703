// The voice section: header buttons by layout and mode, and its two layouts.
#include "editor/VireVoice.h"

#include "core/Layout.h"
#include "editor/VireSectionItems.h"

namespace qvr_tq::Vire
{

using section_items::item_of;

Voice::Voice(qvr_gui::SynthMain_Interface& page)
    : UIComponent_Section(page, "/voice", "Voice", 12, default_options())
{
    // The count must match the controls placed in resized: ten in the plain layout, and an
    // eleventh, "/audioinput", in the Zurezu one.
    add_section_controls(is_zurezu ? 11 : 10);
    using qvr_audio_app::Layout;
    const bool touch = Layout::phone || Layout::tablet;
    if (touch)
        set_compact_buttons(true);
    // A phone gets no header buttons at all, so notify_owner has no names to send there.
    if (Layout::phone)
        return;
    juce::StringArray names{"Mod"};
    if (!Layout::tablet)
        names.add("FM");
    // "Multi" belongs to the first part alone; the single patch has part index -1 and fails this
    // test.
    if (is_zurezu && page.get_part_index(false) == 0)
        names.add("Multi");
    set_pages(names, false, {1.0f}, true, false, -1);
}

Voice::~Voice() = default;

void Voice::notify_owner(int page, bool)
{
    // By name: the tablet has no "FM" button, so "Multi" is not always the third.
    static const juce::StringArray views{"Mod", "FM", "Multi"};
    // On a tablet the names can be "Mod" and "Multi": page 1 is then "Multi" and gives action 2,
    // not 1. A name missing from the list gives -1 and nothing is sent.
    const int action = views.indexOf(page_names[page]);
    if (owner != nullptr && action != -1)
        owner->page_selected(path, action, true);
}

void Voice::resized()
{
    if (!is_zurezu)
    {
        // The groups of 4, 2, 2 and 2 entries add up to the ten paths below, so a control added to
        // one has to be added to the other.
        layout_rows(2, {{-1.0f, -1.0f, -1.0f, -0.75f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}},
                    {1.5f, 1.0f, 1.0f, 1.0f},
                    section_items::order_of(*this, {"/mode", "/unison", "/spreadmode", "/glideon", "/octave",
                                                    "/pan", "/detune", "/preglide", "/spread", "/glide"}));
        return;
    }
    const auto body = layout_header();
    // With no room left under the header the controls keep their old bounds.
    if (body.isEmpty())
        return;
    juce::FlexBox outer, left, right, first, second;
    left.flexDirection = right.flexDirection = juce::FlexBox::Direction::column;
    for (const char* relative : {"/mode", "/unison", "/spreadmode", "/audioinput"})
        left.items.add(item_of(*this, relative, 1.0f));
    const juce::FlexItem::Margin gap(0, 2, 0, 0);
    first.items.add(item_of(*this, "/octave", 1.0f).withMargin(gap));
    first.items.add(item_of(*this, "/detune", 1.0f).withMargin(gap));
    first.items.add(item_of(*this, "/spread", 1.0f));
    second.items.add(item_of(*this, "/pan", 1.0f).withMargin(gap));
    second.items.add(item_of(*this, "/preglide", 1.0f).withMargin(gap));
    second.items.add(item_of(*this, "/glide", 1.0f));
    right.items.add(juce::FlexItem(first).withFlex(1.0f));
    right.items.add(juce::FlexItem(second).withFlex(1.0f));
    // The glide switch is capped at 20 pixels in height, which leaves the rest of the column to
    // the two rows above.
    right.items.add(item_of(*this, "/glideon", 1.0f).withMaxHeight(20));
    outer.items.add(juce::FlexItem(left).withFlex(1.0f));
    // The selectors on the left get a quarter of the width: 100 of 400, with 300 for the right
    // side.
    outer.items.add(juce::FlexItem(right).withFlex(3.0f));
    outer.performLayout(body);
}

} // namespace qvr_tq::Vire
