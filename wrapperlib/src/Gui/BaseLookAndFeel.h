#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>

namespace Vellmar::WrapperLib {

// The product's look-and-feel, one per process: JUCE's default look-and-feel
// from the first controller's initialize to the last one's terminate. The
// editor's look-and-feel from XML builds on it. Message thread.
class BaseLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // Creates on first use.
    static BaseLookAndFeel& GetInstance();
    static bool HasInstance();
    // Deletes the instance under its lock when it was created (JUCE's default
    // look-and-feel is reset first).
    static void DeleteInstance();

private:
    BaseLookAndFeel() = default;
    static std::mutex& Mutex();
};

} // namespace Vellmar::WrapperLib
