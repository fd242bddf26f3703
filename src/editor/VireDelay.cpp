// The delay section: the switch between free and synchronised time, and its hand-built columns.
#include "editor/VireDelay.h"

#include "editor/VireSectionItems.h"

namespace qvr_tq::Vire
{

using section_items::control_of;
using section_items::item_of;

Delay::Delay(qvr_gui::SynthMain_Interface& page)
    : UIComponent_Section(page, "/fx/delay", "Delay", 20, default_options())
{
    set_colour_index(section_items::effects_colour, 0.1f);
    // The two extra controls are "/type" and "/output", which resized() places only under the same
    // condition.
    add_section_controls(has_os_2_1 ? 13 : 11);
    listen_to(
        "/sync",
        [this](int v)
        {
            // The two tests are opposites, so one time control shows and the other hides: 1 shows
            // "/synctime", any other value "/time". Both are looked up on each call, and a missing
            // one is skipped.
            if (auto* synced = control_of(*this, "/synctime"))
                synced->setVisible(v == 1);
            if (auto* free = control_of(*this, "/time"))
                free->setVisible(v != 1);
        },
        true);
}

Delay::~Delay() = default;

void Delay::resized()
{
    const auto body = layout_header();
    if (body.isEmpty())
        return;
    juce::FlexBox outer, left, right, first, second, narrow;
    left.flexDirection = right.flexDirection = narrow.flexDirection = juce::FlexBox::Direction::column;
    if (has_os_2_1)
    {
        for (const char* relative : {"/timemode", "/type", "/ratio"})
            left.items.add(item_of(*this, relative, 1.0f));
        narrow.items.add(item_of(*this, "/sync", 1.0f));
        narrow.items.add(item_of(*this, "/output", 1.0f));
        // "/sync" and "/output" stand one above the other at the start of the first row, with 0.8
        // of its total weight of 3.8. The left column is taken by "/timemode", "/type" and
        // "/ratio" in this case.
        first.items.add(juce::FlexItem(narrow).withFlex(0.8f));
    }
    else
    {
        left.items.add(item_of(*this, "/sync", 0.75f));
        left.items.add(item_of(*this, "/timemode", 1.0f));
        left.items.add(item_of(*this, "/ratio", 1.0f));
    }
    for (const char* relative : {"/time", "/width", "/feedback"})
        first.items.add(item_of(*this, relative, 1.0f));
    for (const char* relative : {"/lopass", "/hipass", "/slew", "/level"})
        second.items.add(item_of(*this, relative, 1.0f));
    right.items.add(juce::FlexItem(first).withFlex(1.0f));
    right.items.add(juce::FlexItem(second).withFlex(1.0f));
    // Both sides have equal weight, but the left stops at 60 pixels and the right takes the rest:
    // a body 400 wide gives 60, a gap of 5, and 335.
    outer.items.add(juce::FlexItem(left).withFlex(1.0f).withMaxWidth(60.0f).withMargin({0, 5, 0, 0}));
    outer.items.add(juce::FlexItem(right).withFlex(1.0f));
    outer.performLayout(body);

    // The synchronised time shares the free time's place; "/sync" shows one of them.
    auto* synced = control_of(*this, "/synctime");
    // "/synctime" is in none of the flex boxes, so it has to copy these bounds after performLayout
    // has set them.
    auto* free = control_of(*this, "/time");
    if (synced != nullptr && free != nullptr)
        synced->setBounds(free->getBounds());
}

} // namespace qvr_tq::Vire
