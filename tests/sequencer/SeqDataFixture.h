#pragma once
// The preset test application with motion data (2 slots offered, 4 held, 4 steps of 4 values,
// 16 listed parameters) and step-sequence data switched on, a filled patch store and a
// counting completion.

#include "PresetFixture.h"

#include "sequencer/EditorData.h"
#include "core/Interfaces.h"

namespace tq_test
{

struct SeqDataFixture : public PresetFixture
{
    SeqDataFixture()
    {
        auto* record = app->get_settings_record();
        record->tuning_on = true;
        const int ints[5] = {2, 4, 127, 4, 4};
        std::copy(std::begin(ints), std::end(ints), std::begin(record->seq_ints));
        for (int i = 0; i < 16; ++i)
            record->seq_list.add("/p" + juce::String(i));
        record->seq_flag = true;
        filled_store().set_cache_folder({});
        folder.createDirectory();
    }

    qvr_midi::Presets& store() { return *app->get_presets(); }
    qvr_midi::Preset& slot(int i) { return store().get(i, false, true, false); }
    qvr_midi::MotionData& motion(int i) { return *slot(i).get_motion(); }
    qvr_midi::SynthSeqData& seq(int i) { return *slot(i).get_synth_seq(); }

    /** The preset's element as a store writes it. */
    std::unique_ptr<juce::XmlElement> element_of(int i)
    {
        auto element = std::make_unique<juce::XmlElement>("Patch");
        slot(i).save_xml(*element);
        return element;
    }

    /** One child of the preset's element as single-line text ("" when there is none). */
    juce::String child_text(int i, const char* tag)
    {
        auto element = element_of(i);
        auto* child = element->getChildByName(tag);
        return child != nullptr ? text_of(*child) : juce::String();
    }

    static juce::String text_of(const juce::XmlElement& e)
    {
        return e.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }

    /** Saves the whole store to a file. */
    bool save_store(const juce::String& file_name)
    {
        qvr_midi::FileIO::save_presets(folder.getChildFile(file_name).getFullPathName(), "Patches", &store(),
                                       false, completion);
        return last_result == 1;
    }

    /** Reads a store file written by save_store. */
    bool load_store(const juce::String& file_name)
    {
        qvr_midi::FileIO::load_presets(folder.getChildFile(file_name).getFullPathName(), "Patches", &store(),
                                       false, completion);
        return last_result == 1;
    }

    juce::File folder = data_root.root().getChildFile("chosen");
    int completions = 0;
    int last_result = -1;
    qvr_midi::FileIO::Completion completion = [this](bool ok)
    {
        ++completions;
        last_result = ok ? 1 : 0;
    };
};

} // namespace tq_test
