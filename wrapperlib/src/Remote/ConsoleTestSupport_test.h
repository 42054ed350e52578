#pragma once

// Shared by the console's tests.

#include "wrapperlib/src/PresetTestController_test.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/ipc/SocketClient_test.h"

#include <gtest/gtest.h>

namespace consoletest {

// The product's controller with its console, made as a standalone
// application asks for it, in a runtime folder of the test's own.
struct ProductConsoleFixture : ::testing::Test
{
    ipctest::RuntimeFolder runtime;
    presettest::Fixture product;

    Vellmar::WrapperLib::RemoteController& Console()
    {
        if (product.controller->GetRemoteController() == nullptr)
            product.controller->OnStandaloneHostMessage(2, nullptr, 0);
        return *product.controller->GetRemoteController();
    }
};

} // namespace consoletest
