/*
 * Keeps the process-wide look-and-feel behind one mutex. A reference from GetInstance outlives the
 * lock, so it must not be used after DeleteInstance.
 */
#include "wrapperlib/src/Gui/BaseLookAndFeel.h"

namespace Vellmar::WrapperLib {

namespace {
BaseLookAndFeel* instance = nullptr; // guarded by BaseLookAndFeel::Mutex()
}

std::mutex& BaseLookAndFeel::Mutex()
{
    static std::mutex mutex;
    return mutex;
}

BaseLookAndFeel& BaseLookAndFeel::GetInstance()
{
    std::lock_guard<std::mutex> lock(Mutex());
    if (instance == nullptr)
        instance = new BaseLookAndFeel();
    return *instance;
}

bool BaseLookAndFeel::HasInstance()
{
    std::lock_guard<std::mutex> lock(Mutex());
    return instance != nullptr;
}

void BaseLookAndFeel::DeleteInstance()
{
    std::lock_guard<std::mutex> lock(Mutex());
    if (instance == nullptr)
        return;
    // JUCE would otherwise keep a pointer to the deleted object; a default set by other code is
    // left in place.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == instance)
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    delete instance;
    instance = nullptr;
}

} // namespace Vellmar::WrapperLib
