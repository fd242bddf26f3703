#include "sequencer/gui/SynthSeq.h"

#include "core/Interfaces.h"
#include "core/Layout.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameters.h"
#include "presets/FileIO.h"
#include "presets/Preset.h"
#include "presets/Presets.h"

#include <algorithm>

namespace qvr_gui
{

SynthSeq::SynthSeq(qvr_app::AudioApp_Interface* application) : UIComponent_Base(application, "SynthSeq")
{
    addAndMakeVisible(bank);
    for (auto* button : {&send_button, &copy_button, &paste_button, &load_button, &save_button})
    {
        addAndMakeVisible(*button);
        button->addListener(this);
    }
    paste_button.setEnabled(false);
    bank.add_listener(this);
}

SynthSeq::~SynthSeq()
{
    bank.remove_listener(this);
    for (auto* button : {&send_button, &copy_button, &paste_button, &load_button, &save_button})
        button->removeListener(this);
}

void SynthSeq::configure(const qvr_midi::SynthSeqConfig& configuration)
{
    bank.configure(configuration);
    config = bank.config;
    bank.set_data(&working);
}

void SynthSeq::add_listener(Listener* l)
{
    if (std::find(page_listeners.begin(), page_listeners.end(), l) == page_listeners.end())
        page_listeners.push_back(l);
}

void SynthSeq::remove_listener(Listener* l)
{
    page_listeners.erase(std::remove(page_listeners.begin(), page_listeners.end(), l), page_listeners.end());
}

qvr_midi::Preset* SynthSeq::current_preset()
{
    auto* application = get_app();
    auto* store = application != nullptr ? application->get_current_presets() : nullptr;
    return store != nullptr ? store->get_work_preset(0) : nullptr;
}

void SynthSeq::copy_from(const qvr_midi::SynthSeqData& sequence)
{
    if (config.tracks == 0)
        return;
    working = sequence;
    bank.set_data(&working);
    set_send_colour(sent_colour);
}

void SynthSeq::copy_to(qvr_midi::SynthSeqData& sequence) const
{
    if (config.tracks == 0)
        return;
    sequence = working;
}

void SynthSeq::set_send_colour(juce::uint32 colour)
{
    send_button.setColour(juce::TextButton::buttonColourId, juce::Colour(colour));
}

void SynthSeq::edited()
{
    set_send_colour(unsent_colour);
    if (auto* processor = get_midi_processor())
        if (auto* table = processor->get_parameters())
            table->update_dirty_state(true, nullptr);
}

void SynthSeq::buttonClicked(juce::Button* button)
{
    if (button == &send_button)
    {
        for (auto* l : std::vector<Listener*>(page_listeners))
            l->send();
        set_send_colour(sent_colour);
    }
    else if (button == &copy_button)
    {
        clipboard = working;
        paste_button.setEnabled(true);
    }
    else if (button == &paste_button)
    {
        working = clipboard;
        bank.set_data(&working);
        edited();
    }
    else if (button == &load_button)
    {
        auto* preset = current_preset();
        if (preset == nullptr || preset->get_synth_seq() == nullptr)
            return;
        juce::Component::SafePointer<SynthSeq> self(this);
        qvr_midi::FileIO::load_single_synth_seq("xml", *preset,
                                                [self, preset](bool success)
                                                {
                                                    if (!success || self == nullptr)
                                                        return;
                                                    self->edited();
                                                    for (auto* l : std::vector<Listener*>(self->page_listeners))
                                                        l->load_from_preset(*preset);
                                                });
    }
    else if (button == &save_button)
    {
        auto* preset = current_preset();
        if (preset == nullptr || preset->get_synth_seq() == nullptr)
            return;
        for (auto* l : std::vector<Listener*>(page_listeners))
            l->store_to_preset(*preset);
        qvr_midi::FileIO::save_single_synth_seq("xml", *preset, {});
    }
}

void SynthSeq::resized()
{
    const bool mobile = qvr_audio_app::is_mobile_layout();
    juce::FlexBox box, buttons;
    box.flexDirection = mobile ? juce::FlexBox::Direction::column : juce::FlexBox::Direction::row;
    buttons.flexDirection = mobile ? juce::FlexBox::Direction::row : juce::FlexBox::Direction::column;
    for (auto* button : {&send_button, &copy_button, &paste_button, &load_button, &save_button})
        buttons.items.add(juce::FlexItem(*button).withFlex(1.0f));
    if (mobile)
        box.items.add(juce::FlexItem(buttons).withFlex(1.0f).withMaxHeight(25.0f).withMargin({0, 0, 5, 0}));
    else
        box.items.add(juce::FlexItem(buttons).withFlex(1.0f).withMaxWidth(75.0f).withMargin({0, 5, 0, 0}));
    box.items.add(juce::FlexItem(bank).withFlex(1.0f));
    box.performLayout(getLocalBounds());
}

} // namespace qvr_gui
