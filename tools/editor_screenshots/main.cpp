// Opens the plug-in's editor in a real window, as a host does, in nine set-ups (desktop in Vire and
// Zurezu mode, the phone and the tablet layout, the desktop with the settings panel open, and the
// desktop's FM, modulation, LFO 3/4 and wavetable views) and writes one picture of each:
// tq_editor_screenshots <asset root> <output folder>. Needs an X display (the screenshot script
// runs it under Xvfb). Each set-up gets a data folder of its own with the help suppressed.
#include "controls/ControlUpdates_Widgets.h"
#include "controls/skins/Image_Skin.h"
#include "controls/skins/Skin_Renderer.h"
#include "core/Layout.h"
#include "core/PropertyStore.h"
#include "platform/Folders.h"
#include "device/VireAudioProcessor.h"
#include "editor/VireMainGUI.h"
#include "shell/gui/AudioProcessorEditor_Base.h"
#include "platform/net/HttpClient.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
int ignore_x_errors(Display*, XErrorEvent*)
{
    return 0;
}

void pump(int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)ms;
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(2);
}

struct Setup
{
    const char* file;
    bool zurezu, phone, tablet;
    int width, height; ///< the simulated screen of the touch layouts
    bool settings = false; ///< the sub panel with the settings panel is open
    enum class View
    {
        page,       ///< the editor page as it opens
        fm,         ///< the voice section's "FM": the three FM sections in its place
        modulation, ///< the "Mod" view: the modulation matrix and the effects modulation
        lfo_swap,   ///< LFO 3 and LFO 4 in the places of LFO 1 and LFO 2
        wavetables  ///< the arpeggiator's "Wave": the wavetable view and its editor
    } view = View::page;
};

/** Shows the set-up's view on the editor's main window. */
void show_view(const Setup& s, juce::Component& editor)
{
    qvr_tq::Vire::MainGUI* window = nullptr;
    for (auto* child : editor.getChildren())
        if (auto* w = dynamic_cast<qvr_tq::Vire::MainGUI*>(child))
            window = w;
    auto* page = window != nullptr ? window->get_single_page() : nullptr;
    if (page == nullptr)
        return;
    switch (s.view)
    {
    case Setup::View::page:
        break;
    case Setup::View::fm:
        page->section_action("/voice", 1);
        break;
    case Setup::View::modulation:
        window->get_mod_button().setToggleState(true, juce::dontSendNotification);
        window->selector_selected(&window->get_mod_button());
        break;
    case Setup::View::lfo_swap:
        page->cycle_section(3);
        page->cycle_section(4);
        break;
    case Setup::View::wavetables:
        page->section_action("/arp", 0);
        break;
    }
}

void write_settings(const Setup& s)
{
    const auto startup = qvr_platform::Folders::app_data().getChildFile("Tonquill-Vire").getChildFile(
        "Tonquill-Vire.startup");
    startup.getParentDirectory().createDirectory();
    startup.replaceWithText(juce::String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                         "  <VALUE name=\"startup\" val=\"") +
                            (s.zurezu ? "zurezu" : "vire") + "\"/>\n</PROPERTIES>\n");
    qvr_app::PropertyStore store;
    auto options = store.get_options();
    options.applicationName = s.zurezu ? "Tonquill-Zurezu" : "Tonquill-Vire";
    options.filenameSuffix = ".properties";
    store.set_options(options);
    if (auto* file = store.get_user_settings())
    {
        file->setValue("skip_help_at_startup", true);
        file->setValue("last_version_run", "2.1.0");
        if (s.settings)
            file->setValue("show_sub_panel", true);
        file->saveIfNeeded();
    }
    store.close_files();
}

bool shoot(const Setup& s, const juce::File& out)
{
    const auto root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getChildFile("tq_editor_shots_" + juce::String(s.file));
    root.deleteRecursively();
    root.createDirectory();
    setenv("TONQUILL_DATA_ROOT", root.getFullPathName().toRawUTF8(), 1);
    write_settings(s);

    qvr_audio_app::Layout::phone = s.phone;
    qvr_audio_app::Layout::tablet = s.tablet;
    if (s.phone || s.tablet)
        qvr_audio_app::Layout::set_screen_area({0, 0, s.width, s.height});

    bool ok = true;
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
        auto processor = std::make_unique<qvr_tq::Vire::AudioProcessor>(&qvr_audio_app::create_editor_for);
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        processor->post_create();
        qvr_audio_app::Layout::phone = s.phone; // the start-up keeps the layout of the set-up
        qvr_audio_app::Layout::tablet = s.tablet;
        pump(200);
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditorIfNeeded());
        if (editor == nullptr)
            return false;
        juce::DocumentWindow window("Editor", juce::Colours::black, 0);
        window.setUsingNativeTitleBar(false);
        window.setTitleBarHeight(0);
        window.setContentNonOwned(editor.get(), true);
        window.setVisible(true);
        pump(800);
        if (s.view != Setup::View::page)
        {
            show_view(s, *editor);
            pump(300);
        }
        const auto shot = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
        const auto file = out.getChildFile(s.file);
        file.deleteFile();
        juce::FileOutputStream stream(file);
        ok = stream.openedOk() && juce::PNGImageFormat().writeImageToStream(shot, stream);
        if (!ok)
            std::fprintf(stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
        window.setVisible(false);
        window.clearContentComponent();
        editor.reset();
        processor.reset();
    }
    qvr_audio_app::Layout::phone = false;
    qvr_audio_app::Layout::tablet = false;
    root.deleteRecursively();
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: tq_editor_screenshots <asset root> <output folder>\n");
        return 2;
    }
    // A bare X server without a window manager can answer some of JUCE's requests with errors.
    XSetErrorHandler(ignore_x_errors);
    juce::ScopedJuceInitialiser_GUI juce_init;
    // The editor's start-up asks for updates: the pictures never wait for the network.
    qvr_platform::ScopedHttpClient offline(std::make_shared<qvr_platform::OfflineHttpClient>());
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    qvr_gui::Image_Skin::set_asset_root(cwd.getChildFile(argv[1]));
    const auto out = cwd.getChildFile(argv[2]);
    out.createDirectory();

    qvr_tq::Vire::register_main_gui();
    qvr_app::register_skin_builder();
    qvr_gui::register_control_updates();
    const Setup setups[] = {
        {"editor_vire.png", false, false, false, 0, 0},
        {"editor_zurezu.png", true, false, false, 0, 0},
        {"editor_phone.png", false, true, false, 568, 320},
        {"editor_tablet.png", false, false, true, 1024, 768},
        {"editor_settings.png", false, false, false, 0, 0, true},
        {"editor_fm.png", false, false, false, 0, 0, false, Setup::View::fm},
        {"editor_modulation.png", false, false, false, 0, 0, false, Setup::View::modulation},
        {"editor_lfo34.png", false, false, false, 0, 0, false, Setup::View::lfo_swap},
        {"editor_wavetables.png", false, false, false, 0, 0, false, Setup::View::wavetables},
    };
    int status = 0;
    for (const auto& s : setups)
        if (!shoot(s, out))
            status = 1;
    return status;
}
