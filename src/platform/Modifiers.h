#pragma once

namespace qvr_platform
{

/** The state of the modifier keys at this moment (not as of the last event), as a dialog's
    answer handler reads it. The JUCE implementation asks the keyboard; a stand-in with keys held
    at will serves tests. */
class Modifiers
{
public:
    virtual ~Modifiers() = default;

    /** Whether a Shift key is held now. */
    virtual bool shift_down() const = 0;

    /** Whether a Ctrl key is held now. */
    virtual bool ctrl_down() const = 0;
};

/** The modifier keys in use: the installed ones, or the keyboard's. */
Modifiers& modifiers();

/** Installs `replacement` for the whole process (tests); nullptr restores the keyboard. The
    replacement must outlive its use. Answers the modifiers installed before (null: the
    keyboard's). */
Modifiers* set_modifiers(Modifiers* replacement) noexcept;

/** Installs modifier keys for the lifetime of this object; the ones installed before come back
    when it goes. */
class ScopedModifiers
{
public:
    explicit ScopedModifiers(Modifiers& replacement) noexcept : previous(set_modifiers(&replacement)) {}
    ~ScopedModifiers() { set_modifiers(previous); }
    ScopedModifiers(const ScopedModifiers&) = delete;
    ScopedModifiers& operator=(const ScopedModifiers&) = delete;

private:
    Modifiers* previous;
};

/** The real keyboard, as JUCE reads it in real time. */
class JuceModifiers : public Modifiers
{
public:
    bool shift_down() const override;
    bool ctrl_down() const override;
};

} // namespace qvr_platform
