#pragma once

namespace qvr_app
{

/** JUCE's process-wide default look-and-feel, which only the GUI layer touches: core code resets
    it through the implementation the GUI layer installs for the process
    (qvr_gui::register_default_look_and_feel; the plug-in's composition root does it). */
class Default_Look_And_Feel
{
public:
    virtual ~Default_Look_And_Feel() = default;
    /** Makes JUCE's own look-and-feel the default again. */
    virtual void reset() const = 0;
};

/** Installs `implementation` for the whole process (null removes it); it must outlive its use. */
void install_default_look_and_feel(const Default_Look_And_Feel* implementation);

/** Resets JUCE's default look-and-feel through the installed implementation when an application
    of this process installed one of its own (ProcessWide::default_look_and_feel_installed);
    nothing without an implementation. */
void reset_default_look_and_feel();

} // namespace qvr_app
