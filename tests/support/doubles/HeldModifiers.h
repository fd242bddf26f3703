#pragma once

#include "platform/Modifiers.h"

#include <atomic>

namespace qvr_platform
{

/** Modifier keys for tests: Shift and Ctrl are held as told, whatever the keyboard does. The
    keys are installed for the lifetime of this object (the ones installed before come back when
    it goes); set_shift() and set_ctrl() press or release them meanwhile. */
class HeldModifiers : public Modifiers
{
public:
    explicit HeldModifiers(bool shift = false, bool ctrl = false) noexcept
        : shift(shift), ctrl(ctrl), scope(*this)
    {
    }

    HeldModifiers(const HeldModifiers&) = delete;
    HeldModifiers& operator=(const HeldModifiers&) = delete;

    /** Holds (true) or releases Shift. */
    void set_shift(bool down) noexcept { shift = down; }
    /** Holds (true) or releases Ctrl. */
    void set_ctrl(bool down) noexcept { ctrl = down; }

    bool shift_down() const override { return shift.load(); }
    bool ctrl_down() const override { return ctrl.load(); }

private:
    std::atomic<bool> shift;
    std::atomic<bool> ctrl;
    ScopedModifiers scope;
};

} // namespace qvr_platform
