#pragma once

#include "wrapperlib/src/VST3/ModuleMessageLoop.h"

#include <gtest/gtest.h>

namespace Vellmar::WrapperLib {

// A test during which the module runs its own message thread, as in a host:
// one instance from set-up to tear-down.
class OwnMessageThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ModuleMessageLoop::SetOwnThread(true);
        ModuleMessageLoop::AddInstance();
    }
    void TearDown() override
    {
        ModuleMessageLoop::RemoveInstance();
        ModuleMessageLoop::SetOwnThread(false);
    }
};

} // namespace Vellmar::WrapperLib
