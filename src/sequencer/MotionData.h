#pragma once

#include "core/Storage.h"

#include <vector>

namespace qvr_app
{
struct SettingsRecord;
}

namespace qvr_midi
{

/** Sizes and looks of the motion data and its editors, copied by value into every MotionData,
    every slot and the motion page. */
struct MotionConfig
{
    /** Slots the slot bank offers and the main window copies between page and preset (0: none). */
    int slots = 0;
    /** Steps per slot. */
    int steps = 0;
    /** Upper bound of a lane's values before a parameter is chosen. */
    int max_value = 127;
    /** Slots a MotionData holds. */
    int data_slots = 4;
    /** Values stored for every step of a slot (1 to 5). */
    int values_per_step = 4;
    /** The slot bank shows its row of per-slot "On" switches. */
    bool show_slot_switches = false;
    /** The lane shows its row of per-step "On" switches. */
    bool show_step_switches = false;
    /** With show_step_switches, the slot bank offers "Global". */
    bool global_steps = false;
    /** The slot bank shows "Smooth". */
    bool show_smooth = false;
    /** Carried with the record. */
    bool spare_flag = true;
    /** Carried with the record. */
    int spare_number = 0;
    /** Background of the lane's bar area. */
    juce::uint32 background_colour = 0xff000000u;
    /** Colour of the lane's bars. */
    juce::uint32 bar_colour = 0xffffffffu;
    /** Handed to the lane with the other two colours. */
    juce::uint32 spare_colour = 0xffff0000u;
    /** Carried with the record. */
    bool spare_flag2 = true;
    /** The parameters a slot can be bound to, in order. */
    juce::StringArray param_paths;

    /** The motion fields of the application's settings record. */
    static MotionConfig from_record(const qvr_app::SettingsRecord& record);
    /** Every size, switch, colour and path the same. */
    bool operator==(const MotionConfig& o) const noexcept;
};

/** A preset's parameter-motion data: slots bound to parameters of the configured list, each with
    several values per step and per-step switches, and the page-wide step switches. Its sizes are
    fixed by the configuration it was built with; reading XML never changes them. */
class MotionData : public qvr_app::Storage_Interface
{
public:
    /** One motion slot. */
    struct Slot
    {
        /** A slot at position `position`: parameter 0, on, smooth, zero values, switches off. */
        Slot(const MotionConfig& config, int position);

        /** Takes the values (resized to steps × values_per_step) and the step switches; an
            empty `bits` switches every step on. */
        void set_steps(const std::vector<int>& new_values, const std::vector<bool>& bits);

        /** The configuration the slot was built with. */
        MotionConfig config;
        /** Slot number. */
        int index = 0;
        /** Position of the slot's parameter in param_paths; 0 also marks a slot without one. */
        int param = 0;
        /** The slot's "On" switch. */
        bool on = true;
        /** Only lane 0 is edited and stored. */
        bool smooth = true;
        /** Value of lane l at step s at l + s × values_per_step. */
        std::vector<int> values;
        /** Per-step switches of the slot. */
        std::vector<bool> steps_on;
    };

    /** Builds data_slots empty slots and steps page-wide switches, all off. */
    explicit MotionData(const MotionConfig& config);

    /** Every slot back to its initial state and the page-wide switches off. */
    void reset();
    /** The same configuration, page-wide switches and slots (number, parameter, switches and
        values). */
    bool operator==(const MotionData& o) const noexcept;
    /** Reads the child "Motion" of `element`, or `element` itself when it is a "Motion"; without
        either the data stay as they were. Slots and lanes outside the data are ignored. */
    void load_xml(const juce::XmlElement& element) override;
    /** Appends a "Motion" child to `element`: the page-wide switches and every slot with a
        parameter. */
    void save_xml(juce::XmlElement& element) override;

    /** The configuration (sizes fixed at construction). */
    MotionConfig config;
    /** Page-wide per-step switches. */
    std::vector<bool> steps_on;
    /** The slots, in index order. */
    std::vector<Slot> slots;

private:
    void read_slot(const juce::XmlElement& slot_element);
};

} // namespace qvr_midi
