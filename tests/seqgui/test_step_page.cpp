// The step-sequencer page: the five buttons, the colour of "Send", and the page's data in the
// current preset and in sequence files, through a listener that does what the main window does.
#include "SeqDataFixture.h"
#include "StepSupport.h"

#include "sequencer/gui/SynthSeq.h"

using qvr_gui::SynthSeq;
using qvr_midi::SynthSeqData;

namespace
{
/** Does for the page what the main window does: "Send" and "Save" store the page's sequence into
    the current preset, a load shows the preset's sequence. */
struct Step_Window_Stand_In : SynthSeq::Listener
{
    explicit Step_Window_Stand_In(SynthSeq& p) : page(p) {}
    void send() override
    {
        calls.add("send");
        if (auto* preset = page.current_preset())
            page.copy_to(*preset->get_synth_seq());
    }
    void load_from_preset(qvr_midi::Preset& preset) override
    {
        calls.add("load");
        page.copy_from(*preset.get_synth_seq());
    }
    void store_to_preset(qvr_midi::Preset& preset) override
    {
        calls.add("store");
        page.copy_to(*preset.get_synth_seq());
    }
    SynthSeq& page;
    juce::StringArray calls;
};

struct StepPage : tq_test::SeqDataFixture
{
    StepPage()
    {
        if (app->get_current_presets() == nullptr)
            app->set_current_presets(&filled_store());
        page.add_listener(&stand_in);
        page.configure(tq_seqgui::full_seq_config());
        page.setBounds(0, 0, 1200, 500);
        page.setVisible(true);
    }
    ~StepPage() override { page.remove_listener(&stand_in); }

    juce::uint32 send_colour() const
    {
        return page.send_button.findColour(juce::TextButton::buttonColourId).getARGB();
    }
    qvr_gui::MultiSlider& bars() { return dynamic_cast<qvr_gui::MultiSlider&>(*page.bank.editor.lane_controls[1]); }
    SynthSeqData& preset_seq() { return *page.current_preset()->get_synth_seq(); }
    juce::String seq_text(const SynthSeqData& s)
    {
        juce::XmlElement e("P");
        const_cast<SynthSeqData&>(s).save_xml(e);
        return text_of(*e.getChildByName("Seq")) + " len " + juce::String(s.length);
    }

    SynthSeq page{app.get()};
    Step_Window_Stand_In stand_in{page};
};
} // namespace

TEST_F(StepPage, CopyPasteAndSendColourTheSendButton)
{
    EXPECT_FALSE(page.paste_button.isEnabled());
    ASSERT_EQ(page.bank.data, &page.working);

    tq_seqgui::click_bar(bars(), 3, 0.0f);
    page.bank.bpm_slider.slider.setValue(100.0, juce::sendNotificationSync);
    EXPECT_EQ(send_colour(), SynthSeq::unsent_colour);
    tq_buttons::click(page.send_button);
    EXPECT_EQ(send_colour(), SynthSeq::sent_colour);
    EXPECT_EQ(preset_seq().tracks[0].steps[3].velocity, 127);
    EXPECT_EQ(preset_seq().bpm, 100.0f);

    // Copy, change everything, Paste: the copied sequence comes back, settings included.
    tq_buttons::click(page.copy_button);
    EXPECT_TRUE(page.paste_button.isEnabled());
    const auto copied = seq_text(page.working);
    tq_seqgui::click_bar(bars(), 3, (float)bars().panel.height);
    page.bank.bpm_slider.slider.setValue(150.0, juce::sendNotificationSync);
    page.bank.len_slider.slider.setValue(5.0, juce::sendNotificationSync);
    tq_combos::click(*page.bank.on_row.get_cell(0));
    EXPECT_NE(seq_text(page.working), copied);
    tq_buttons::click(page.send_button);
    tq_buttons::click(page.paste_button);
    EXPECT_EQ(seq_text(page.working), copied);
    EXPECT_EQ(page.bank.bpm_slider.slider.getValue(), 100.0);
    EXPECT_EQ(bars().values[3], 127);
    EXPECT_EQ(send_colour(), SynthSeq::unsent_colour);

    // Paste turns "Send" red even when nothing changes.
    tq_buttons::click(page.send_button);
    tq_buttons::click(page.paste_button);
    EXPECT_EQ(send_colour(), SynthSeq::unsent_colour);
    EXPECT_EQ(stand_in.calls, (juce::StringArray{"send", "send", "send"}));
}

TEST_F(StepPage, SaveThenLoadBringsTheSequenceBackAndFailedLoadsChangeNothing)
{
    tq_seqgui::click_bar(bars(), 0, 0.0f);
    page.bank.editor.note_sliders[1]->setValue(61.0, juce::sendNotificationSync);
    tq_combos::click(*page.bank.active_row.get_cell(2));
    page.bank.len_slider.slider.setValue(9.0, juce::sendNotificationSync);
    const auto edited = seq_text(page.working);

    const auto file = folder.getChildFile("sequence.xml");
    dialogs.queue_file(file);
    tq_buttons::click(page.save_button);
    tq_test::pump_messages_until([&] { return file.existsAsFile(); });
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_EQ(stand_in.calls, juce::StringArray{"store"}) << "Save stores the page into the preset first";
    EXPECT_EQ(seq_text(preset_seq()), edited);

    // Change the page and the preset, then load the file: both hold the saved sequence again.
    tq_seqgui::click_bar(bars(), 0, (float)bars().panel.height);
    preset_seq().tracks[0].steps[1].note = 5;
    tq_buttons::click(page.send_button);
    dialogs.queue_file(file);
    tq_buttons::click(page.load_button);
    tq_test::pump_messages_until([&] { return page.working.tracks[0].steps[0].velocity == 127; });
    EXPECT_EQ(page.working.tracks[0].steps[0].velocity, 127);
    EXPECT_EQ(page.working.tracks[0].steps[1].note, 61);
    EXPECT_FALSE(page.working.active[2]);
    EXPECT_EQ(page.bank.editor.note_sliders[1]->getValue(), 61.0);
    EXPECT_EQ(bars().values[0], 127);
    EXPECT_EQ(send_colour(), SynthSeq::sent_colour) << "the window's load runs last";
    EXPECT_EQ(stand_in.calls[stand_in.calls.size() - 1], "load");

    // Files that do not fit change neither the page, nor the preset, nor the colour.
    page.bank.bpm_slider.slider.setValue(33.0, juce::sendNotificationSync);
    const auto before = seq_text(page.working), preset_before = seq_text(preset_seq());
    const auto calls_before = stand_in.calls.size();
    for (const auto& text : {juce::String("<Something><Seq bpm=\"99\"/></Something>"),
                             juce::String("<Tonquill-" + store().get_folder_name() + "-Seq><Other/></Tonquill-" +
                                          store().get_folder_name() + "-Seq>"),
                             juce::String("not xml at all <<<")})
    {
        const auto bad = folder.getChildFile("bad.xml");
        bad.replaceWithText(text);
        dialogs.queue_file(bad);
        tq_buttons::click(page.load_button);
        ASSERT_TRUE(tq_test::drain_messages());
        EXPECT_EQ(seq_text(page.working), before) << text;
        EXPECT_EQ(seq_text(preset_seq()), preset_before) << text;
        EXPECT_EQ(send_colour(), SynthSeq::unsent_colour) << text;
    }
    EXPECT_EQ(stand_in.calls.size(), calls_before);

    // A hostile sequence is clamped where it is used and refused where it points elsewhere.
    const auto hostile = folder.getChildFile("hostile.xml");
    hostile.replaceWithText("<Tonquill-" + store().get_folder_name() + "-Seq><Seq on=\"0" +
                            juce::String::repeatedString("1", 5000) +
                            "\" bpm=\"1e308\" gate=\"99999999999\" res=\"-7\">"
                            "<Track index=\"1\" notes=\"999:-5:64:\" trigs=\"" +
                            juce::String::repeatedString("1", 100) +
                            "\"/><Track index=\"4000000000\" notes=\"1:\"/><Track index=\"-1\" notes=\"2:\"/>"
                            "</Seq></Tonquill-" + store().get_folder_name() + "-Seq>");
    dialogs.queue_file(hostile);
    tq_buttons::click(page.load_button);
    tq_test::pump_messages_until([&] { return page.working.tracks[1].steps[2].note == 64; });
    const auto& loaded = page.working;
    EXPECT_EQ(loaded.on.size(), 16u);
    EXPECT_FALSE(loaded.on[0]);
    EXPECT_TRUE(loaded.on[15]);
    EXPECT_EQ(loaded.tracks[1].steps[0].note, 127);
    EXPECT_EQ(loaded.tracks[1].steps[1].note, 0);
    EXPECT_EQ(loaded.tracks[1].steps[2].note, 64);
    EXPECT_TRUE(loaded.tracks[1].steps[15].trig);
    EXPECT_EQ(loaded.tracks[1].steps.size(), 16u);
    EXPECT_LE(loaded.gate, 100);
    EXPECT_GE(loaded.res, 0);
    EXPECT_TRUE(std::isfinite(loaded.bpm));
    // A file replaces the page's sequence: a track it does not name is empty, as the save leaves
    // empty tracks out.
    EXPECT_EQ(loaded.tracks[0].steps[0].velocity, 0);
    EXPECT_EQ(loaded.tracks[0].steps[0].note, 0);
}

TEST_F(StepPage, WithoutTracksThePageLeavesPresetsAlone)
{
    SynthSeq bare{app.get()};
    Step_Window_Stand_In window{bare};
    bare.add_listener(&window);
    bare.configure(qvr_midi::SynthSeqConfig::from_record(*app->get_settings_record()));
    EXPECT_EQ(bare.config.tracks, 0);
    const auto before = seq_text(preset_seq());
    bare.working.bpm = 180.0f;
    tq_buttons::click(bare.copy_button);
    tq_buttons::click(bare.paste_button);
    tq_buttons::click(bare.send_button);
    EXPECT_EQ(seq_text(preset_seq()), before);
    bare.remove_listener(&window);
}

TEST_F(StepPage, TouchLayoutsPutTheButtonsInOneRowAboveTheBank)
{
    EXPECT_LE(page.send_button.getWidth(), 75);
    EXPECT_EQ(page.send_button.getX(), page.save_button.getX());
    EXPECT_GE(page.bank.getX(), page.send_button.getRight() + 5);

    tq_controls::Layout_Scope tablet(true, false);
    page.resized();
    EXPECT_EQ(page.send_button.getY(), page.save_button.getY());
    EXPECT_LE(page.send_button.getHeight(), 25);
    EXPECT_LT(page.send_button.getX(), page.copy_button.getX());
    EXPECT_LT(page.load_button.getX(), page.save_button.getX());
    EXPECT_GE(page.bank.getY(), page.send_button.getBottom() + 5);
}
