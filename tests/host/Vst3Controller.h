#pragma once

#include <string>
#include <vector>

namespace tq_test
{

/** The edit controller of a VST3 plug-in, read as a host reads it through the VST3 interfaces
    (JUCE's hosting classes do not show a parameter's flags): loads the bundle's library, creates
    the component and the controller from its factory, connects them to each other and reads the
    controller's parameter information. */
class Vst3Controller
{
public:
    explicit Vst3Controller(const std::string& bundle_path);
    ~Vst3Controller();

    Vst3Controller(const Vst3Controller&) = delete;
    Vst3Controller& operator=(const Vst3Controller&) = delete;

    /** Empty when the controller is ready, else what failed. */
    const std::string& error() const noexcept { return load_error; }

    /** One parameter as the controller describes it (Vst::ParameterInfo). */
    struct Parameter
    {
        unsigned id = 0;
        std::string title;
        int step_count = 0;
        int flags = 0;
    };

    /** Every parameter of the controller, in its order. */
    const std::vector<Parameter>& parameters() const noexcept { return params; }

    /** The text the controller gives for a normalised value (getParamStringByValue); empty when
        it gives none. */
    std::string text_of(unsigned id, double normalised) const;

    /** The flags of Vst::ParameterInfo: automatable, read-only, a list, hidden, the program
        change, the bypass. */
    static constexpr int can_automate = 1 << 0, is_read_only = 1 << 1, is_list = 1 << 3, is_hidden = 1 << 4,
                         is_program_change = 1 << 15, is_bypass = 1 << 16;

private:
    struct Objects;
    Objects* objects = nullptr;
    void* library = nullptr;
    std::string load_error;
    std::vector<Parameter> params;
};

} // namespace tq_test
