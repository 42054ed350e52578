#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

// A JUCE timer that calls a stored function. Destroying it clears the
// function and stops the timer. Message thread.
class Timer : public juce::Timer
{
public:
    Timer() = default;
    explicit Timer(std::function<void()> callback) : callback(std::move(callback)) {}
    ~Timer() override
    {
        callback = nullptr;
        stopTimer();
    }

    void SetCallback(std::function<void()> function) { callback = std::move(function); }

    void timerCallback() override
    {
        if (callback)
            callback();
    }

private:
    std::function<void()> callback;
};

} // namespace Vellmar::DuveZezorizIdo
