// Shows a sample of knobs and sliders in each of the seven skins in a real window and writes one
// picture per skin: tq_skin_screenshots <asset root> <output folder>. Needs an X display (the
// screenshot script runs it under Xvfb).
#include "controls/TonquillLookAndFeel.h"
#include "controls/skins/Image_Skin.h"
#include "controls/skins/Skinned_Slider.h"

#include <X11/Xlib.h>

#include <cstdio>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
const char* const skin_names[] = {"Orig", "Tablet", "Real1", "Real2", "Image", "Slate", "Carbon"};

class Sample_Slider : public juce::Slider, public qvr_gui::Skinned_Slider
{
public:
    Sample_Slider(SliderStyle style, double minimum, double maximum, double value, bool bipolar_flag, bool vu_flag)
        : juce::Slider(style, NoTextBox), bipolar(bipolar_flag), vu(vu_flag)
    {
        setRange(minimum, maximum, 1);
        setValue(value, juce::dontSendNotification);
        setColour(rotarySliderFillColourId, juce::Colour(0xff9cdcf4));
        setColour(thumbColourId, juce::Colour(0xff9cdcf4));
        setColour(trackColourId, juce::Colour(0xff3a3d42));
    }
    bool is_bipolar() const override { return bipolar; }
    bool shows_vu_scale() const override { return vu; }
    bool bipolar, vu;
};

/** Four knobs (two unipolar, two bipolar), a horizontal slider and a vertical fader. */
class Sample_Panel : public juce::Component
{
public:
    Sample_Panel()
    {
        add(juce::Slider::RotaryHorizontalVerticalDrag, 0, 127, 32, false, false, {16, 40, 64, 82});
        add(juce::Slider::RotaryHorizontalVerticalDrag, 0, 127, 104, false, false, {96, 40, 64, 82});
        add(juce::Slider::RotaryHorizontalVerticalDrag, -64, 63, 0, true, false, {176, 40, 64, 82});
        add(juce::Slider::RotaryHorizontalVerticalDrag, -64, 63, -40, true, false, {256, 40, 64, 82});
        add(juce::Slider::LinearHorizontal, 0, 127, 80, false, false, {16, 140, 304, 24});
        add(juce::Slider::LinearVertical, 0, 127, 90, false, true, {344, 30, 40, 140});
        setSize(400, 184);
    }

    void set_skin(const qvr_app::Skin& chosen, const juce::String& title)
    {
        skin = chosen;
        name = title;
        repaint();
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xff1e1f22));
        if (skin.renderer != nullptr)
            skin.renderer->paint_background(g, getLocalBounds(), getLocalBounds(), true);
        g.setColour(juce::Colour(0xffd0d4da));
        g.setFont(juce::Font(15.0f, juce::Font::bold));
        g.drawText(name, 16, 6, 360, 22, juce::Justification::centredLeft);
    }

private:
    void add(juce::Slider::SliderStyle style, double minimum, double maximum, double value, bool bipolar, bool vu,
             juce::Rectangle<int> bounds)
    {
        auto* slider = sliders.add(new Sample_Slider(style, minimum, maximum, value, bipolar, vu));
        slider->setBounds(bounds);
        addAndMakeVisible(slider);
    }

    juce::OwnedArray<Sample_Slider> sliders;
    qvr_app::Skin skin;
    juce::String name;
};

int ignore_x_errors(Display*, XErrorEvent*)
{
    return 0;
}

void pump(int messages)
{
    for (int i = 0; i < messages; ++i)
        juce::dispatchNextMessageOnSystemQueue(true);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: tq_skin_screenshots <asset root> <output folder>\n");
        return 2;
    }
    // A bare X server without a window manager can answer some of JUCE's requests with errors.
    XSetErrorHandler(ignore_x_errors);
    juce::ScopedJuceInitialiser_GUI juce_init;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    qvr_gui::Image_Skin::set_asset_root(cwd.getChildFile(argv[1]));
    const auto out = cwd.getChildFile(argv[2]);
    out.createDirectory();

    qvr_app::register_skin_builder();
    juce::Array<qvr_app::Skin> skins;
    qvr_app::build_skin_list(skins, false, 0);

    qvr_gui::TonquillLookAndFeel laf;
    juce::LookAndFeel::setDefaultLookAndFeel(&laf);
    int status = 0;
    {
        juce::DocumentWindow window("Skins", juce::Colours::black, 0);
        auto* panel = new Sample_Panel();
        window.setContentOwned(panel, true);
        window.setUsingNativeTitleBar(false);
        window.setTitleBarHeight(0);
        window.setVisible(true);
        pump(50);

        for (const auto& skin : skins)
        {
            qvr_app::set_current_skin(skin);
            panel->set_skin(skin, juce::String(skin.index) + "  " + skin_names[skin.index]);
            pump(20);
            const auto shot = panel->createComponentSnapshot(panel->getLocalBounds(), true, 2.0f);
            const auto file = out.getChildFile("skin_" + juce::String(skin.index) + "_" +
                                               juce::String(skin_names[skin.index]).toLowerCase() + ".png");
            file.deleteFile();
            juce::FileOutputStream stream(file);
            if (!stream.openedOk() || !juce::PNGImageFormat().writeImageToStream(shot, stream))
            {
                std::fprintf(stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
                status = 1;
            }
            // The image skin must draw from its strips, not through the fallback.
            if (auto* image_skin = dynamic_cast<qvr_gui::Image_Skin*>(skin.renderer.get()))
                if (image_skin->get_cached_keys(false).empty() || image_skin->get_cached_keys(true).empty())
                {
                    std::fprintf(stderr, "the image skin did not draw its knobs from the strips\n");
                    status = 1;
                }
        }
        qvr_app::set_current_skin({});
        window.setVisible(false);
    }
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    return status;
}
