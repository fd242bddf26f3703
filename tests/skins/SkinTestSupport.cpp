/*
 * Paints components into off-screen images for the tests to compare by pixel, and gives them
 * scratch folders and a log to read back. An image from `paint` goes to `argb` for single pixels,
 * whose values `near` compares within a tolerance. The folder and log helpers do their work in
 * constructor and destructor, so their scope decides how long the setup lasts.
 */
#include "SkinTestSupport.h"

#include "TestSupport.h"

#include "core/LogFile.h"

namespace tq_skin_test
{

namespace
{
/** The plug-in's look-and-feel with the framework's slider layout: the painters here see the
    slider's whole bounds as the knob or fader area (the look-and-feel's own insets and label
    room are tested with the look-and-feel). */
struct Whole_Area_Look_And_Feel : qvr_gui::TonquillLookAndFeel
{
    juce::Slider::SliderLayout getSliderLayout(juce::Slider& slider) override
    {
        return juce::LookAndFeel_V2::getSliderLayout(slider);
    }
};
} // namespace

qvr_gui::TonquillLookAndFeel& look_and_feel()
{
    static Whole_Area_Look_And_Feel laf;
    return laf;
}

juce::Image paint(juce::Component& component, int w, int h, float scale, bool opaque_background)
{
    component.setLookAndFeel(&look_and_feel());
    component.setBounds(0, 0, w, h);
    juce::Image image(juce::Image::ARGB, juce::roundToInt((float)w * scale), juce::roundToInt((float)h * scale), true);
    juce::Graphics g(image);
    if (opaque_background)
        g.fillAll(juce::Colours::white);
    // Added after the background fill; a 60 px component at scale 1.5 lands on a 90 px image.
    g.addTransform(juce::AffineTransform::scale(scale));
    component.paintEntireComponent(g, true);
    // The component drops its pointer to the shared look-and-feel, so nothing stays attached after
    // painting.
    component.setLookAndFeel(nullptr);
    return image;
}

juce::uint32 argb(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getARGB();
}

bool near(juce::uint32 a, juce::uint32 b, int tolerance)
{
    // Shifts 0, 8, 16 and 24 take blue, green, red and alpha, so a differing opacity fails too.
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs((int)((a >> shift) & 0xff) - (int)((b >> shift) & 0xff)) > tolerance)
            return false;
    return true;
}

Temp_Folder::Temp_Folder()
    : folder(tq_test::unique_temp_folder("tq_skins_"))
{
    folder.createDirectory();
}

Temp_Folder::~Temp_Folder()
{
    folder.deleteRecursively();
}

Log_Capture::Log_Capture() : previous(juce::Logger::getCurrentLogger())
{
    qvr_app::LogFile::file().getParentDirectory().createDirectory();
    juce::Logger::setCurrentLogger(this);
}

juce::StringArray Log_Capture::lines() const
{
    juce::StringArray result;
    result.addLines(qvr_app::LogFile::file().loadFileAsString());
    result.removeEmptyStrings();
    // Keeps what follows the first space; a line without one becomes empty but still counts.
    for (auto& line : result)
        line = line.fromFirstOccurrenceOf(" ", false, false);
    return result;
}

void Log_Capture::clear()
{
    qvr_app::LogFile::file().deleteFile();
}

Log_Capture::~Log_Capture()
{
    juce::Logger::setCurrentLogger(previous);
}

} // namespace tq_skin_test
