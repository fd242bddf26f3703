#pragma once
// The pages of the higher folders registered as the plug-in's entry point registers them, for
// every test of the executable, so that the window is built as in the plug-in.

#include "plugin/PageComposition.h"

#include <gtest/gtest.h>

namespace tq_winzoom
{
class Plugin_Composition : public ::testing::Environment
{
public:
    void SetUp() override
    {
        qvr_gui::register_plugin_pages();
    }
};
} // namespace tq_winzoom
