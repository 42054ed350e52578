#pragma once

#include <chrono>

namespace Vellmar::WrapperLib {

// A timer whose callback runs on JUCE's message thread, as a juce::Timer's
// does, without JUCE's timer thread (which wakes ten times a second once any
// juce::Timer has run, due or not). The timers of the process share one timer
// descriptor that JUCE's event loop watches (and a host's run loop, while it
// drives the messages), armed for the earliest due timer: nothing wakes while
// no timer is due. For the instance's own timers that run without an editor.
//
// startTimer, stopTimer and the queries may be called from any thread; the
// callback runs on the message thread only.
class MessageLoopTimer
{
public:
    MessageLoopTimer() = default;
    // Stops the timer. As with juce::Timer, the derived part is gone before
    // this runs: a timer destroyed off the message thread while its callback
    // may run is stopped first and the message thread let past the callback.
    virtual ~MessageLoopTimer();
    MessageLoopTimer(const MessageLoopTimer&) = delete;
    MessageLoopTimer& operator=(const MessageLoopTimer&) = delete;

    virtual void timerCallback() = 0;

    // (Re)starts the timer: the first callback in intervalMs (at least 1), then
    // every intervalMs after each.
    void startTimer(int intervalMs);
    void stopTimer();

    bool isTimerRunning() const;
    // The interval in milliseconds, 0 while stopped.
    int getTimerInterval() const;

    // The message thread, when JUCE's event loop starts: the loop watches the
    // timers' descriptor (a loop that already does is left as it is). A timer
    // started on another thread asks for this by a message.
    static void WatchWithMessageLoop();

private:
    friend class MessageLoopTimerQueue;

    // Guarded by the queue's mutex.
    int intervalMs = 0;
    std::chrono::steady_clock::time_point due;
};

} // namespace Vellmar::WrapperLib
