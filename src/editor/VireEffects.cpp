// The effects sections: chorus, delay, reverb, distortion and effects routing, their header
// settings, the delay's time switch and their layouts.
#include "editor/VireChorus.h"
#include "editor/VireDelay.h"
#include "editor/VireDist.h"
#include "editor/VireFX.h"
#include "editor/VireReverb.h"

#include "core/Layout.h"
#include "editor/VireSectionItems.h"

namespace qvr_tq::Vire
{

using section_items::control_of;
using section_items::item_of;
using section_items::order_of;

namespace
{
/** The effects colour of the colour table. */
constexpr int effects_colour = 11;

// Changes a copy of the default options, so everything but copy and paste and load and save
// follows the defaults.
qvr_gui::UIComponent_Section::Options plain_options()
{
    auto o = UIComponent_Section::default_options();
    o.has_copy_paste = false;
    o.has_load_save = false;
    return o;
}

/** No options button in the header. */
void hide_options_button(qvr_gui::UIComponent_Section& s)
{
    // Clears the header's flag as well as hiding the button. The button object stays alive, which
    // lets Dist still set its colour afterwards.
    s.header_menu_button = false;
    s.opt_button->setVisible(false);
}
} // namespace

//==================================================================================================
// Chorus

Chorus::Chorus(qvr_gui::SynthMain_Interface& page)
    : UIComponent_Section(page, "/fx/chorus", "Chorus", 19, default_options())
{
    set_colour_index(effects_colour, 0.1f);
    add_section_controls(8);
    if (qvr_audio_app::is_mobile_layout())
        set_compact_buttons(true);
}

Chorus::~Chorus() = default;

void Chorus::resized()
{
    // Four pairs of weights take the eight paths in order, two at a time. Adding a control means
    // extending both lists and the count given to add_section_controls().
    layout_rows(2, {{1.0f, 1.25f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}}, {},
                order_of(*this, {"/type", "/mode", "/rate", "/lp", "/moddepth", "/hp", "/feedback", "/level"}));
}

//==================================================================================================
// Delay

Delay::Delay(qvr_gui::SynthMain_Interface& page) : UIComponent_Section(page, "/fx/delay", "Delay", 20, default_options())
{
    set_colour_index(effects_colour, 0.1f);
    // Eleven controls are the ten placed by the older layout plus "/synctime"; "/type" and
    // "/output" make thirteen.
    add_section_controls(has_os_2_1 ? 13 : 11);
    listen_to("/sync",
              [this](int v)
              {
                  // Only visibility changes here. The two controls have the same bounds from
                  // resized(), so switching "/sync" needs no new layout.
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
    // With no room left under the header there is nothing to divide, and the controls keep their
    // earlier bounds.
    if (body.isEmpty())
        return;
    juce::FlexBox outer, left, right, first, second, narrow;
    left.flexDirection = right.flexDirection = narrow.flexDirection = juce::FlexBox::Direction::column;
    if (has_os_2_1)
    {
        for (const char* relative : {"/timemode", "/type", "/ratio"})
            left.items.add(item_of(*this, relative, 1.0f));
        // With "/type" in the left column, "/sync" moves into a narrow stack beside the time
        // control and shares it with "/output".
        narrow.items.add(item_of(*this, "/sync", 1.0f));
        narrow.items.add(item_of(*this, "/output", 1.0f));
        first.items.add(juce::FlexItem(narrow).withFlex(0.8f));
    }
    else
    {
        // Without the additional parameters "/sync" heads the left column, at three quarters of
        // the weight of the two controls below it.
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
    // The cap of 60 pixels keeps the left column narrow in a wide section; the width it gives up
    // goes to the right side.
    outer.items.add(juce::FlexItem(left).withFlex(1.0f).withMaxWidth(60.0f).withMargin({0, 5, 0, 0}));
    outer.items.add(juce::FlexItem(right).withFlex(1.0f));
    outer.performLayout(body);

    // The synchronised time shares the free time's place; "/sync" shows one of them.
    auto* synced = control_of(*this, "/synctime");
    auto* free = control_of(*this, "/time");
    // Has to come after performLayout, since "/time" has its new bounds only then. Copying earlier
    // would leave "/synctime" at the previous place after a resize.
    if (synced != nullptr && free != nullptr)
        synced->setBounds(free->getBounds());
}

//==================================================================================================
// Reverb

Reverb::Reverb(qvr_gui::SynthMain_Interface& page)
    : UIComponent_Section(page, "/fx/reverb", "Reverb", 21, default_options())
{
    set_colour_index(effects_colour, 0.1f);
    add_section_controls(11);
}

Reverb::~Reverb() = default;

void Reverb::resized()
{
    // The parentheses matter: they make five and six weights of 1, whereas braces would make a
    // two-element list. The first group takes "/type" to "/size", the second "/damplf" to
    // "/level", which uses up the eleven controls.
    layout_rows(0, {std::vector<float>(5, 1.0f), std::vector<float>(6, 1.0f)}, {},
                order_of(*this, {"/type", "/time", "/mod", "/modrate", "/size", "/damplf", "/damphf", "/lopass",
                                 "/hipass", "/predelay", "/level"}));
}

//==================================================================================================
// Dist

Dist::Dist(qvr_gui::SynthMain_Interface& page) : UIComponent_Section(page, "/fx/dist", "Dist", 22, plain_options())
{
    set_colour_index(effects_colour, 0.1f);
    add_section_controls(1);
    title_left = true;
    // Runs after the base class constructor, which must have created the options button, as the
    // helper uses it without a null test.
    hide_options_button(*this);
    if (qvr_audio_app::is_mobile_layout())
    {
        for (auto* b : {ab_button.get(), opt_button.get()})
            b->setColour(juce::TextButton::buttonColourId, juce::Colour(0xff808080));
        perform_layout = 2;
        // The lookup depends on add_section_controls() having built the knob; if no slider is
        // found, the style is left alone.
        if (auto* level = section_items::slider_of(*this, "/level"))
            level->setSliderStyle(juce::Slider::LinearVertical);
    }
}

Dist::~Dist() = default;

void Dist::resized()
{
    // A single weight for the only control, so no order of paths is needed.
    layout_rows(0, {{1.0f}});
}

//==================================================================================================
// FX

FX::FX(qvr_gui::SynthMain_Interface& page) : UIComponent_Section(page, "/fx/efx", "FX", 23, plain_options())
{
    set_colour_index(effects_colour, 0.1f);
    // The two controls are "/bypass" and "/routing", placed in that order by resized().
    add_section_controls(2);
    perform_layout = 2;
    title_left = true;
    hide_options_button(*this);
}

FX::~FX() = default;

void FX::resized()
{
    layout_rows(2, {{-1.0f, -1.0f}}, {}, order_of(*this, {"/bypass", "/routing"}));
}

} // namespace qvr_tq::Vire
