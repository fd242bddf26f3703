#pragma once

#include "controls/MyLabel.h"
#include "controls/MyTextButton.h"
#include "editor/VireSection.h"
#include "editor/VireWaveEditor.h"

#include <memory>
#include <vector>

namespace qvr_tq::Vire
{
class Wavetable;

/** The wavetable view: the synthesizer's ten user wavetable slots, each with its name, how many
    stored patches use it, load ("L") and save ("S") of a single ".syx" file and a send button
    that is enabled (and the name green) while the slot has changes the synthesizer has not got.
    The header loads and saves the whole set as a bank, uploads every changed slot or switches
    automatic upload after each finished edit. On the desktop the wavetable editor below the list
    edits the slot clicked last. It never talks MIDI itself: files are checked and wavetables
    sent through its listener. Message thread only. */
class WaveView : public UIComponent_Section
{
public:
    /** Checks wavetable files and sends wavetables (the main window). */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Whether the stream holds a valid wavetable file. */
        virtual bool check_wave_file(juce::InputStream& stream) = 0;
        /** Sends a 2678-byte wavetable file image to slot 0-9; true when it was sent. */
        virtual bool send_wave(int slot, const juce::MemoryBlock& image) = 0;
    };

    /** One slot row. */
    class Entry : public juce::Component, private juce::Button::Listener
    {
    public:
        /** The send button: an arrow pointing right over the button face. */
        class SendButton : public qvr_gui::MyTextButton
        {
        public:
            SendButton() : qvr_gui::MyTextButton("Send") { setButtonText({}); }
            void paint(juce::Graphics& g) override;
        };

        Entry(WaveView& view, int index);
        ~Entry() override;

        void mouseDown(const juce::MouseEvent& e) override;
        void paintOverChildren(juce::Graphics& g) override;
        void resized() override;
        /** The name's background: green while the send button (and the entry) is enabled. */
        void update_name_colour();
        /** Name, and uses unless -1; "S" follows whether the wavetable holds data. */
        void set_name_and_use(const juce::String& name, int uses);
        /** Completion of the load chooser. */
        void load_wave_file(juce::InputStream* stream, const juce::String& file_name);
        /** The store's wavetable of this slot (looked up on each use), or null. */
        Wavetable* get_wavetable() const;

        WaveView* view;
        int index;
        qvr_gui::MyTextButton load_button{"L"}, save_button{"S"};
        SendButton send_button;
        qvr_gui::MyLabel index_label{"Index"}, name_label{"Name"}, in_use_label{"inUse"};

    private:
        void buttonClicked(juce::Button* button) override;
    };

    /** The view of `page`. */
    explicit WaveView(qvr_gui::SynthMain_Interface& page);
    ~WaveView() override;

    /** Recounts the slots' use by the stored patches and rewrites every entry. */
    void refresh_entries();
    /** Asks for a file name and writes the slot's file image there (nothing without data). */
    void save_wave(int slot);
    /** Sends the slot through the listener; on success it is no longer marked unsent. Answers
        whether it was sent. */
    bool upload_wave(int slot);
    /** Enables "Load Bank" and "Save Bank". */
    void enable_bank_buttons();
    /** The header pages 1 to 4. */
    void load_all();
    void save_all();
    void upload_all();
    void toggle_auto_upload();

    void resized() override;
    void colour_changed() override;
    /** Page 0 leaves the view (the editor page); pages 1 to 4 are the operations above. */
    void notify_owner(int page, bool on) override;

    /** The editor's change handler: marks the slot unsent; a finished edit may upload it. */
    void editor_changed(int slot, bool final);

    std::vector<std::unique_ptr<Entry>> entries;
    WaveEditor editor;
    bool auto_upload = false;
    Listener* listener = nullptr;

private:
    bool send_slot(int slot);
};

} // namespace qvr_tq::Vire
