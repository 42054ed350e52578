// JUCE's shut-down objects let go after every test that leaves no message
// manager, as the module lets them go when its last instance ends. A timer
// started without a message manager (a mixer or a MIDI output manager made
// outside a controller) makes JUCE's timer thread, whose start is a message
// that cannot be posted: left in place, no timer of a later test in the
// process would ever fire. A file without tests of its own, so that every
// test tree keeps it.

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace {

class JuceShutDownObjectsListener : public testing::EmptyTestEventListener
{
public:
    void OnTestEnd(const testing::TestInfo&) override
    {
        if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            juce::DeletedAtShutdown::deleteAll();
    }
};

class JuceShutDownObjectsEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        testing::UnitTest::GetInstance()->listeners().Append(new JuceShutDownObjectsListener);
    }
};

[[maybe_unused]] testing::Environment* const kJuceShutDownObjects =
    testing::AddGlobalTestEnvironment(new JuceShutDownObjectsEnvironment);

} // namespace
