// The engine hosting logs the processor table it starts from.
#include "wrapperlib/src/PresetTestController_test.h"

#include "wrapperlib/src/Params/ProcessorDescriptors.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ProcessorDescriptorsHosting, EveryEntryIsLoggedWhenTheEngineHostingStarts)
{
    // Has to exist before the fixture below, whose construction starts the hosting that writes the
    // lines.
    testsupport::LogCapture log("description info\n");
    presettest::Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    // With this category inactive at level 1 there are no lines to compare, so the test ends
    // without a verdict on them.
    if (!testsupport::LogCapture::Active("description", 1))
        return;
    const auto& entries = Vellmar::WrapperLib::ProcessorDescriptors::GetInstance().GetDescriptors();
    ASSERT_FALSE(entries.empty());
    for (size_t i = 0; i < entries.size(); ++i) {
        // Same layout as Dump, but without the line break, because it is searched for inside a
        // logged line that may carry a prefix.
        const std::string line = "ProcessorDescriptor idx" + std::to_string(i) + " Type:" + entries[i].mLibPath +
                                 " Name:" + entries[i].mProcessorInstanceName +
                                 " Id:" + std::to_string(entries[i].mProcessorId);
        SCOPED_TRACE(line);
        bool found = false;
        for (const std::string& logged : log.lines)
            found = found || logged.find(line) != std::string::npos;
        EXPECT_TRUE(found);
    }
}

} // namespace
