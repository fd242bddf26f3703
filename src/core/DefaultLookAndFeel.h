#pragma once

namespace juce
{
class LookAndFeel;
}

namespace qvr_app
{

/** JUCE's process-wide default look-and-feel, which only the GUI layer touches: core code sets and
    resets it through the implementation the GUI layer installs for the process
    (qvr_gui::register_default_look_and_feel; the composition root and the edition's window
    registration do it). */
class Default_Look_And_Feel
{
public:
    virtual ~Default_Look_And_Feel() = default;
    /** Makes `look` the default of every component without a look-and-feel of its own. */
    virtual void make_default(juce::LookAndFeel& look) const = 0;
    /** Makes JUCE's own look-and-feel the default again. */
    virtual void reset() const = 0;
};

/** Installs `implementation` for the whole process (null removes it); it must outlive its use. */
void install_default_look_and_feel(const Default_Look_And_Feel* implementation);

/** Makes `look` JUCE's default look-and-feel through the installed implementation and notes that
    an application of this process installed one of its own
    (ProcessWide::default_look_and_feel_installed); nothing without an implementation. */
void make_default_look_and_feel(juce::LookAndFeel& look);

/** Resets JUCE's default look-and-feel through the installed implementation when the one an
    application of this process installed is still the default
    (ProcessWide::default_look_and_feel_installed, cleared here); nothing without an
    implementation. */
void reset_default_look_and_feel();

} // namespace qvr_app
