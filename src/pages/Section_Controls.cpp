// The controls of the control kinds, as the section factory builds them.
#include "pages/Section_Widgets.h"

#include "controls/MyLabel.h"
#include "controls/MySlider.h"
#include "pages/UIComponent_Section.h"
#include "params/Parameter.h"

namespace qvr_gui::section_widgets
{

std::unique_ptr<UIControl> build_control(UIComponent_Section& section, int kind, qvr_midi::Parameter* p,
                                         const juce::String& caption, int, int, bool, bool, int)
{
    switch (kind)
    {
    case 0:
        // Bound but not placed: the section that asks for it places it itself.
        return std::make_unique<MySlider>(caption, p->bipolar);
    case 9:
    {
        auto label = std::make_unique<MyLabel>(caption, caption, false, nullptr);
        label->setEditable(true, false, false);
        label->addListener(&section);
        section.addAndMakeVisible(*label);
        return label;
    }
    default:
        return nullptr;
    }
}

} // namespace qvr_gui::section_widgets
