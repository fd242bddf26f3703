/*
 * Checks how the plug-in editor hosts a main window, sizes itself from it and scales it. A fake
 * window reports a natural size and stores the scale it is given, so the tests resize the editor
 * and read the result from the fake. The window is set first and then attached, which makes it a
 * child of the editor and tells it that it is shown. The editor only borrows the window, so the
 * fake is declared first and outlives it.
 */
#include "TestSupport.h"

#include "device/VireAudioProcessor.h"
#include "core/Interfaces.h"
#include "shell/gui/AudioProcessorEditor_Base.h"

#include <gtest/gtest.h>

namespace
{

/** A main window stand-in with a natural size and a scale. */
class FakeMainGui : public qvr_app::MainGUI_Interface
{
public:
    FakeMainGui(int w, int h) : natural_w(w), natural_h(h) { component.setVisible(true); }

    juce::Component* get_component() override { return &component; }
    void set_scale(float s, bool, bool, bool) override { scale = s; }
    float get_scale() const override { return scale; }
    void get_natural_size(int& w, int& h) const override
    {
        w = natural_w;
        h = natural_h;
    }
    void shown() override { ++shown_count; }
    void load_xml(const juce::XmlElement&) override {}
    void save_xml(juce::XmlElement&) override {}

    juce::Component component;
    int natural_w, natural_h;
    float scale = 1.0f;
    int shown_count = 0;
};

} // namespace

TEST(Editor, NaturalSizeSetsLimitsAspectAndScaleFollowsWidth)
{
    tq_test::TempDataRoot root;
    qvr_tq::Vire::AudioProcessor processor;
    FakeMainGui gui(1000, 600);

    auto editor = std::make_unique<qvr_audio_app::AudioProcessorEditor_Base>(processor);
    EXPECT_EQ(editor->getName(), "TQMain");
    editor->set_main_gui(&gui);
    editor->setConstrainer(&editor->get_constrainer());
    editor->attach_main_gui(true);
    EXPECT_EQ(gui.shown_count, 1);
    EXPECT_EQ(gui.component.getParentComponent(), editor.get());

    auto& c = editor->get_constrainer();
    // The limits are 0.4 and 2 times the natural size: 1000 by 600 gives 400 by 240 and 2000 by
    // 1200.
    EXPECT_EQ(c.getMinimumWidth(), 400);
    EXPECT_EQ(c.getMinimumHeight(), 240);
    EXPECT_EQ(c.getMaximumWidth(), 2000);
    EXPECT_EQ(c.getMaximumHeight(), 1200);
    EXPECT_DOUBLE_EQ(c.getFixedAspectRatio(), 1000.0 / 600.0);
    EXPECT_EQ(editor->getWidth(), 1000);

    editor->setSize(500, 300);
    // The scale is the editor's width over the natural width, here 500 / 1000.
    EXPECT_FLOAT_EQ(gui.scale, 0.5f);

    editor->setBounds(0, 0, 100, 60); // below the limits: the scale stays at its minimum
    // The width alone would give 100 / 1000 = 0.1, but the scale stops at the minimum width's 400
    // / 1000.
    EXPECT_FLOAT_EQ(gui.scale, 0.4f);

    editor.reset();
    EXPECT_EQ(gui.component.getParentComponent(), nullptr) << "the main window survives its editor";

    auto next = std::make_unique<qvr_audio_app::AudioProcessorEditor_Base>(processor);
    next->set_main_gui(&gui);
    next->attach_main_gui(true);
    EXPECT_EQ(gui.component.getParentComponent(), next.get());
    next.reset();
}

TEST(Editor, ZeroNaturalSizeNeverRescales)
{
    tq_test::TempDataRoot root;
    qvr_tq::Vire::AudioProcessor processor;
    FakeMainGui gui(0, 0);
    qvr_audio_app::AudioProcessorEditor_Base editor(processor);
    editor.set_main_gui(&gui);
    editor.attach_main_gui(true);
    // JUCE reads a ratio of 0 as no fixed ratio, and a 0 by 0 window has none to offer.
    EXPECT_EQ(editor.get_constrainer().getFixedAspectRatio(), 0.0);
    // An arbitrary marker: a rescale would overwrite it, and with a natural width of 0 there is
    // nothing to divide by.
    gui.scale = 0.77f;
    editor.setSize(300, 200);
    EXPECT_FLOAT_EQ(gui.scale, 0.77f);
}

TEST(Editor, WithoutAMainWindowTheEditorIsATinyHiddenFrame)
{
    tq_test::TempDataRoot root;
    // This processor gets the editor factory as an argument, so createEditor() can be called as a
    // host would.
    qvr_tq::Vire::AudioProcessor processor(&qvr_audio_app::create_editor_for);
    processor.post_create();
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getWidth(), 1);
    EXPECT_EQ(editor->getHeight(), 1);
    // JUCE expects this call while the editor still exists, so it comes before the unique_ptr lets
    // go.
    processor.editorBeingDeleted(editor.get());
}
