#pragma once

// What the AAX module and the editor view it embeds share across the two
// modules: the module's gesture sink, and the slot in the view where the
// module stores it. Header only: neither module links the other.

#include <atomic>
#include <cstdint>

namespace Vellmar {

// The AAX module's side of the editor's parameter mouse gestures.
class IAAXHost
{
public:
    // Kinds of OnParameterGesture.
    static constexpr int32_t kGestureTouch = 0;
    static constexpr int32_t kGestureRelease = 1;
    static constexpr int32_t kGestureChange = 2;

    // The mouse went down on (touch), dragged (change) or was released from
    // (release) a control bound to the parameter. Called on the plug-in's
    // message thread.
    virtual void OnParameterGesture(uint32_t parameterId, int32_t kind) = 0;

protected:
    ~IAAXHost() = default;
};

// A base of the editor view without virtual operations: the module finds it
// in the view it created and stores itself there (null to stop the gestures).
// Written on the host's thread, read on the plug-in's message thread.
class AAXHostNotifier
{
public:
    std::atomic<IAAXHost*> aaxHost{nullptr};
};

} // namespace Vellmar
