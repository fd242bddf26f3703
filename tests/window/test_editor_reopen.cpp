// A host closes the plug-in's editor and opens it again on the same instance: the main window,
// which outlives its editors, comes back drawn exactly as a full repaint draws it, showing what
// changed while no editor was open.
#include "WindowRig.h"

#include "core/Skins.h"
#include "device/VireApp.h"
#include "pages/UIComponent_Base.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "plugin/PageComposition.h"
#include "presets/PresetLoaderTask.h"

#include <gtest/gtest.h>

using tq_window::Window_Rig;

namespace
{
/** True when `c` and every parent below `top` are visible (the editor here has no window). */
bool shown_in(juce::Component& c, juce::Component& top)
{
    for (auto* at = &c; at != nullptr; at = at->getParentComponent())
    {
        if (at == &top)
            return true;
        if (!at->isVisible())
            return false;
    }
    return false;
}

/** Pixels of `a` and `b` that differ by more than the rounding of an antialiased edge, which
    depends on the region painted (all of them when the sizes differ). */
int differing_pixels(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight();
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly), db(b, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = da.getPixelColour(x, y), q = db.getPixelColour(x, y);
            const int most = juce::jmax(std::abs(p.getRed() - q.getRed()), std::abs(p.getGreen() - q.getGreen()),
                                        std::abs(p.getBlue() - q.getBlue()));
            count += most > 2 ? 1 : 0;
        }
    return count;
}
} // namespace

TEST(EditorReopen, TheWindowComesBackDrawnWithWhatChangedWhileTheEditorWasClosed)
{
    qvr_gui::register_plugin_pages(); // the window as the product composes it
    Window_Rig rig;
    rig.connect();
    std::unique_ptr<juce::AudioProcessorEditor> editor(rig.processor->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    auto& window = rig.base_window();
    ASSERT_EQ(window.getParentComponent(), editor.get());
    // The patch loader the window started has read (on a first start: written) the store, whose
    // end the window shows: it is no change made while the editor is closed.
    auto* loader = dynamic_cast<qvr_tq::Vire::App&>(*rig.app).get_patch_loader();
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(tq_test::wait_until([&] { return !loader->isThreadRunning(); }, "the patch loader done", 30000));
    rig.settle();
    // A knob of the page that one controller of the instrument moves (wider ranges take a pair).
    qvr_midi::Parameter* turned = nullptr;
    juce::Slider* knob = nullptr;
    for (auto* p : rig.app->get_parameters()->get_parameter_list())
        if (p != nullptr && p->cc >= 0 && p->nrpn_msb < 0 && p->max - p->min >= 10 &&
            p->max - p->min < 128)
            if (auto* slider = qvr_gui::get_slider(p->get_control()); slider != nullptr && shown_in(*slider, *editor))
            {
                turned = p;
                knob = slider;
                break;
            }
    ASSERT_NE(turned, nullptr);

    // Closed, changed (or not), opened again: the first frame is a full repaint's frame, and it
    // differs from the frame before closing exactly when something changed.
    auto reopen = [&](const char* what, bool changes, const std::function<void()>& while_closed)
    {
        rig.settle();
        const auto before = tq_window::snapshot(*editor);
        editor.reset();
        ASSERT_EQ(window.getParentComponent(), nullptr) << what;
        while_closed();
        rig.settle();
        editor.reset(rig.processor->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr) << what;
        rig.settle();
        const auto reopened = tq_window::snapshot(*editor);
        window.repaint();
        const auto repainted = tq_window::snapshot(*editor);
        EXPECT_EQ(differing_pixels(reopened, repainted), 0) << what;
        if (changes)
            EXPECT_GT(differing_pixels(before, reopened), 0) << what << ": the change shows";
        else
            EXPECT_EQ(differing_pixels(before, reopened), 0) << what;
    };

    reopen("nothing changed", false, [] {});
    reopen("the instrument turned a knob", true, [&]
    {
        const int was = turned->get_current_value();
        rig.sim->turn_controller(1, turned->cc, was > (turned->min + turned->max) / 2 ? 0 : 127);
        EXPECT_TRUE(rig.settle_until(
            [&] { return turned->get_current_value() != was && (int)knob->getValue() == turned->get_current_value(); }))
            << turned->get_name();
    });
    reopen("another instance chose another skin", true, [&]
    {
        const auto other = qvr_app::find_skin(qvr_app::get_current_skin().index == 2 ? 3 : 2);
        ASSERT_NE(other.renderer, nullptr);
        qvr_app::set_current_skin(other);
    });
    editor.reset();
}
