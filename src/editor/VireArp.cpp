// The arpeggiator section: desktop header buttons and its hand-built layout.
#include "editor/VireArp.h"

#include "core/Layout.h"
#include "editor/VireSectionItems.h"

namespace qvr_tq::Vire
{

using section_items::item_of;

Arp::Arp(qvr_gui::SynthMain_Interface& page) : UIComponent_Section(page, "/arp", "Arp", 14, default_options())
{
    // Ten controls get a place in resized() and the clock is the eleventh. The Zurezu adds
    // velocity as the twelfth.
    add_section_controls(is_zurezu ? 12 : 11);
    if (!qvr_audio_app::is_mobile_layout())
        set_pages({"Wave", "Animate"}, false, {1.0f, 1.5f}, true, false, -1);
}

Arp::~Arp() = default;

void Arp::resized()
{
    const auto body = layout_header();
    if (body.isEmpty())
        return;
    // The clock is built with the others but has no place.
    juce::FlexBox outer, rows, first, second, buttons;
    // Half the weight of its three neighbours: "/on" gets 0.5 of 3.5, a seventh of the row.
    first.items.add(item_of(*this, "/on", 0.5f));
    for (const char* relative : {"/gate", "/type", "/syncrate"})
        first.items.add(item_of(*this, relative, 1.0f));
    for (const char* relative : {"/swing", "/rhythm", "/octave", "/chance"})
        second.items.add(item_of(*this, relative, 1.0f));
    // Only these two boxes stack their items; the others keep the row direction that FlexBox
    // starts with.
    rows.flexDirection = buttons.flexDirection = juce::FlexBox::Direction::column;
    rows.items.add(juce::FlexItem(first).withFlex(1.0f));
    rows.items.add(juce::FlexItem(second).withFlex(1.0f));
    buttons.items.add(item_of(*this, "/keylatch", 1.0f));
    buttons.items.add(item_of(*this, "/keysync", 1.0f));
    if (is_zurezu)
        buttons.items.add(item_of(*this, "/velocity", 1.0f));
    // The nested boxes are held by reference, so they must stay in scope until performLayout has
    // run. The margin leaves 5 pixels between the rows and the buttons.
    outer.items.add(juce::FlexItem(rows).withFlex(3.0f).withMargin({0, 5, 0, 0}));
    outer.items.add(juce::FlexItem(buttons).withFlex(0.7f));
    outer.performLayout(body);
}

} // namespace qvr_tq::Vire
