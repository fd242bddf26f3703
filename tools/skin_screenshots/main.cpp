// Shows a sample section in each of the seven skins in a real window and writes one picture per
// skin: tq_skin_screenshots <asset root> <output folder>. The section is the framework's own,
// built by the section control factory from the edition's parameter table: its header, knobs
// (unipolar and bipolar), two faders, toggle buttons, a combo and a radio row. Needs an X display
// (the screenshot script runs it under Xvfb).
#include "controls/ControlUpdates_Widgets.h"
#include "controls/TonquillLookAndFeel.h"
#include "controls/skins/Image_Skin.h"
#include "core/Layout.h"
#include "device/VireAudioProcessor.h"
#include "pages/Radio.h"
#include "pages/UIComponent_Section.h"
#include "params/Parameters.h"
#include "platform/net/HttpClient.h"
#include "shell/AudioApp_Base.h"
#include "shell/gui/AudioProcessorEditor_Base.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
const char* const skin_names[] = {"Orig", "Tablet", "Real1", "Real2", "Image", "Slate", "Carbon"};

/** The sample's parameters: knobs (unipolar, then bipolar), two faders, a radio row, a combo and
    two toggle buttons. */
const char* const sample_paths[] = {"/filter/frequency", "/filter/res",       "/filter/overdrive",
                                    "/osc1/shape_amount", "/filter/amp > filt", "/filter/mod1 > filt",
                                    "/env1/attack",       "/env1/sustain",      "/osc1/range",
                                    "/voice/mode",        "/voice/glide_on",    "/arp/on"};

/** A section of the sample's parameters in two rows under its header. */
class Sample_Section : public qvr_gui::UIComponent_Section
{
public:
    explicit Sample_Section(qvr_app::AudioApp_Interface* app)
        : UIComponent_Section(app, "/sample", "Sample Section", 11, Options{})
    {
        std::vector<qvr_midi::Parameter*> list;
        if (auto* table = app != nullptr ? get_table() : nullptr)
            for (const char* path : sample_paths)
                list.push_back(table->find(path));
        create_controls(list, false, false);
        set_colour_index(1, 0.1f);
        // The four oscillator ranges in two rows of two, as the oscillator section shows them.
        for (auto& control : controls)
            if (auto* radio = control != nullptr ? dynamic_cast<qvr_gui::Radio*>(control->as_component()) : nullptr)
                radio->set_values(0, {{1.0f, 1.0f}, {1.0f, 1.0f}}, {});
        // Values away from the defaults show the knobs' and faders' travel.
        const int values[] = {180, 90, 40, 30, -40, 0, 70, 100, 2, 1, 1, 0};
        for (size_t i = 0; i < controls.size() && i < std::size(values); ++i)
            if (auto* p = list[i])
                if (auto* control = controls[i].get())
                    if (auto* component = control->as_component())
                    {
                        p->set_val(values[i], false, true);
                        if (auto* slider = qvr_gui::get_slider(component))
                            slider->setValue(values[i], juce::dontSendNotification);
                        else if (auto* combo = qvr_gui::get_combo(component))
                            combo->setSelectedItemIndex(values[i], juce::dontSendNotification);
                        else if (auto* button = dynamic_cast<juce::Button*>(component))
                            button->setToggleState(values[i] != 0, juce::dontSendNotification);
                    }
    }

    void resized() override
    {
        layout_rows(0, {std::vector<float>(6, 1.0f), {1.0f, 1.0f, 1.5f, 1.5f, 1.0f, 1.0f}});
    }
};

/** The window's content: the skin's background, the skin's name and the section. */
class Sample_Panel : public juce::Component
{
public:
    explicit Sample_Panel(qvr_app::AudioApp_Interface* app) : section(app)
    {
        addAndMakeVisible(section);
        setSize(560, 300);
    }

    void set_skin(const qvr_app::Skin& chosen, const juce::String& title)
    {
        skin = chosen;
        name = title;
        section.sendLookAndFeelChange();
        section.resized();
        repaint();
    }

    void resized() override { section.setBounds(getLocalBounds().reduced(8).withTrimmedTop(26)); }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xff1e1f22));
        if (skin.renderer != nullptr)
            skin.renderer->paint_background(g, getLocalBounds(), getLocalBounds(), true);
        g.setColour(juce::Colour(0xffd0d4da));
        g.setFont(juce::Font(15.0f, juce::Font::bold));
        g.drawText(name, 12, 4, 400, 22, juce::Justification::centredLeft);
    }

    Sample_Section section;

private:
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
    qvr_platform::ScopedHttpClient offline(std::make_shared<qvr_platform::OfflineHttpClient>());
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    qvr_gui::Image_Skin::set_asset_root(cwd.getChildFile(argv[1]));
    const auto out = cwd.getChildFile(argv[2]);
    out.createDirectory();

    // The edition's application with its parameter table, in a data folder of its own.
    const auto root = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("tq_skin_shots");
    root.deleteRecursively();
    root.createDirectory();
    setenv("TONQUILL_DATA_ROOT", root.getFullPathName().toRawUTF8(), 1);
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
    auto processor = std::make_unique<qvr_tq::Vire::AudioProcessor>(&qvr_audio_app::create_editor_for);
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    processor->post_create();
    pump(50);

    qvr_app::register_skin_builder();
    qvr_gui::register_control_updates();
    juce::Array<qvr_app::Skin> skins;
    qvr_app::build_skin_list(skins, false, 0);

    qvr_gui::TonquillLookAndFeel laf;
    juce::LookAndFeel::setDefaultLookAndFeel(&laf);
    int status = 0;
    {
        juce::DocumentWindow window("Skins", juce::Colours::black, 0);
        auto* panel = new Sample_Panel(processor->get_app());
        if (panel->section.controls.size() != std::size(sample_paths))
        {
            std::fprintf(stderr, "the factory built %d of %d controls\n", (int)panel->section.controls.size(),
                         (int)std::size(sample_paths));
            status = 1;
        }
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
            // The image skin must draw its knobs from the strips (unipolar and bipolar), not
            // through the fallback.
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
    processor.reset();
    root.deleteRecursively();
    return status;
}
