// The live patch the editor's start-up leaves: the store's first patch, unsent, when no
// synthesizer is there; the synthesizer's own patch once it answers.
#include "WindowRig.h"

#include "browser/Presets_UI.h"
#include "params/Parameters.h"
#include "plugin/PageComposition.h"
#include "presets/Presets.h"

#include <gtest/gtest.h>

using tq_window::Window_Rig;

namespace
{
/** The patch parameters whose live value differs from the preset's (a preset keeps no value for
    a parameter at its default). */
int differing_values(qvr_audio_app::AudioApp_Base& app, qvr_midi::Preset& preset)
{
    int differing = 0;
    for (auto* p : app.get_parameters()->get_parameter_list())
    {
        if (p == nullptr || p->type == 19 || p->sysex_kind != 1 || p->sysex_part != 0)
            continue;
        const int stored = preset.get_value(p->path);
        if ((stored != qvr_midi::unset_value ? stored : p->get_default_midi_val()) != p->get_value())
            ++differing;
    }
    return differing;
}
} // namespace

TEST(StartUpPatch, WithoutASynthesizerTheStoresFirstPatchIsLiveUnsentAndClean)
{
    qvr_gui::register_plugin_pages(); // the window as the product composes it
    Window_Rig rig;
    auto& w = rig.window();
    rig.settle();

    auto* store = rig.app->get_presets();
    ASSERT_NE(store, nullptr);
    auto* first = store->get_preset(0, false, false, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->get_name(), "Init P1");
    EXPECT_EQ(differing_values(*rig.app, *first), 0) << "the live patch is the store's first one";
    EXPECT_FALSE(rig.app->get_parameters()->is_edited()) << "nothing is marked edited";
    auto* bar = dynamic_cast<qvr_gui::Presets_UI*>(&w.get_presets_bar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->get_current_index(), 0);
    EXPECT_EQ(w.get_vire_status_bar().get_patch_name(), "Init P1");
    EXPECT_TRUE(rig.sim->received_sysex().empty()) << "nothing goes to a synthesizer nobody opened";
    EXPECT_TRUE(rig.sim->received_midi().empty());
}
