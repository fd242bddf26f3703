#pragma once
// The product's standalone window in this process: the processor composed as the program's entry
// point composes it, its editor inside a desktop frame as JUCE's standalone program holds it, on a
// real display. Clicks go through the frame's peer, so they take the path a user's click takes
// (hit testing, modal components, what covers what).

#include "TestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace qvr_gui
{
class MainGUI_Base;
}

namespace tq_grid
{

class Product_Frame
{
public:
    /** Starts the product in the current data root and shows its editor in a desktop frame;
        returns once the window has started and connected its controls. */
    Product_Frame();
    ~Product_Frame();

    Product_Frame(const Product_Frame&) = delete;
    Product_Frame& operator=(const Product_Frame&) = delete;

    juce::DocumentWindow& frame() const;
    qvr_gui::MainGUI_Base& window() const;
    juce::AudioProcessor& processor() const { return *plugin; }

    /** A left press and release at `local` inside `c`, sent through the frame's peer; false when
        `c` is not on the desktop. Nothing is pumped afterwards. */
    static bool click_at(juce::Component& c, juce::Point<int> local);
    /** The first showing button with that text in the frame, or null. */
    juce::Button* find_button(const juce::String& text) const;

private:
    class Frame;
    std::unique_ptr<juce::AudioProcessor> plugin;
    std::unique_ptr<Frame> holder;
    juce::AudioProcessorEditor* editor = nullptr;
};

/** Every descendant of `root` (depth first) for which `match` answers true. */
juce::Array<juce::Component*> find_all(juce::Component& root,
                                       const std::function<bool(juce::Component&)>& match);

/** Why a user cannot reach the point `local` of `c`: outside the top-level window, cut off by an
    ancestor's bounds, or covered there by a component that is not `c` or inside it; empty when a
    click there lands on `c`. */
juce::String why_not_reachable(juce::Component& c, juce::Point<int> local);

} // namespace tq_grid
