// The built plug-ins' editors created and destroyed again and again without a display, the way
// hosts do when they only ask for the editor's size or build it before showing it.
#include "HostSupport.h"
#include "Vst2Loader.h"

TEST(Vst3EditorHeadless, CreatedAndDestroyedRepeatedly)
{
    tq_host::ScopedPluginDataRoot data;
    auto instance = tq_host::load_vst3();
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->hasEditor());
    instance->prepareToPlay(44100.0, 512);
    juce::Random random(61);

    for (int round = 0; round < 10; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr) << round;
        EXPECT_EQ(instance->getActiveEditor(), editor.get());
        EXPECT_GE(editor->getWidth(), 0);
        EXPECT_GE(editor->getHeight(), 0);
        ASSERT_TRUE(tq_host::process_noise_block<float>(*instance, 512, random)) << round;
        juce::MemoryBlock state;
        instance->getStateInformation(state); // saving with the editor open
        if (round % 2 == 0)
            // The plug-in runs its own message thread, which the host cannot watch: a pace.
            tq_test::pump_messages(10);
        editor.reset();
        EXPECT_EQ(instance->getActiveEditor(), nullptr);
        ASSERT_TRUE(tq_host::process_noise_block<float>(*instance, 512, random)) << round;
    }
    instance->releaseResources();
    // The plug-in runs its own message thread, which the host cannot watch: a pace.
    tq_test::pump_messages(20);
}

TEST(Vst3EditorHeadless, InstanceDeletedRightAfterItsEditor)
{
    tq_host::ScopedPluginDataRoot data;
    for (int round = 0; round < 5; ++round)
    {
        auto instance = tq_host::load_vst3();
        ASSERT_NE(instance, nullptr);
        std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        editor.reset();
        instance.reset(); // no message loop turn in between
    }
    tq_test::pump_messages(20); // nothing of it may run once it is gone: a bounded wait
}

TEST(Vst2EditorHeadless, SizeAskedAndEditorClosedRepeatedly)
{
    tq_host::ScopedPluginDataRoot data;
    tq_test::Vst2Loader plugin(tq_host::vst2_library());
    ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
    ASSERT_NE(plugin.effect()->flags & effFlagsHasEditor, 0);
    plugin.start(44100.0, 512);
    juce::Random random(62);

    for (int round = 0; round < 10; ++round)
    {
        // effEditGetRect builds the editor; effEditClose deletes it; effEditIdle turns the
        // plug-in's message loop.
        ERect* rect = nullptr;
        plugin.dispatch(effEditGetRect, 0, 0, &rect);
        ASSERT_NE(rect, nullptr) << round;
        EXPECT_GE(rect->right - rect->left, 0);
        EXPECT_GE(rect->bottom - rect->top, 0);
        plugin.dispatch(effEditIdle);

        auto outputs = tq_host::noise_channels<float>(plugin.effect()->numOutputs, 512, random);
        plugin.process(outputs, 512);
        ASSERT_TRUE(tq_host::is_silent(outputs, 512)) << round;
        (void) plugin.get_chunk();

        plugin.dispatch(effEditClose);
        plugin.dispatch(effEditIdle);
        if (round % 3 == 0)
            plugin.dispatch(effEditClose); // closing twice is harmless
    }
    plugin.stop();
}
