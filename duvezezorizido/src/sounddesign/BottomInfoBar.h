#pragma once

#include "duvezezorizido/src/sounddesign/SDLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

class SoundDesignerModeController;

// The strip at the bottom of the sound-designer window: the controller's
// status in the colour of its kind, the running task's progress with CANCEL
// beside it, the fade of the colour once the task has ended, and the
// end-of-task notice to the controller's observers. Message thread; the
// worker writes progress and taskState, read here without a lock.
class BottomInfoBar : public juce::Component, public juce::Button::Listener, public juce::Timer
{
public:
    static constexpr uint32_t kBaseColour = 0xFF000000u;
    static constexpr uint32_t kHelpColour = 0xFFDAA520u;
    static constexpr int kTimerIntervalMs = 3;
    // The share of the width the label (and the progress fill) takes while a
    // task runs; CANCEL has the rest.
    static constexpr double kRunningLabelShare = 0.75;

    // The controller's progress and taskState; the bar becomes the
    // controller's info bar (its RefreshInfoBar) until destroyed.
    BottomInfoBar(SoundDesignerModeController* controller, std::atomic<double>* progress,
                  std::atomic<int32_t>* taskState);
    ~BottomInfoBar() override;

    // The colour of status kind 0 (error) to 4 (help text); nothing outside.
    static bool ColourOfKind(int32_t kind, juce::Colour& colour);
    // The label shows text, the bar the kind's colour; a kind outside 0..4
    // changes neither.
    void ShowStatus(const int32_t& kind, const std::string& text);
    void ShowMessage(const uint32_t& colour, const std::string& text);
    // The controller's RefreshInfoBar: CANCEL shown, label at 75 %, fade 0,
    // the timer restarted at 3 ms.
    void ShowRunning();

    // The width of the progress fill: displayed x 0.75 x width, rounded,
    // never beyond 0.75 x width rounded.
    static int ProgressFillWidth(double displayed, int width);
    // The colour the bar is filled with while no task runs: barColour under
    // the base colour (goldenrod while a help text shows, else black) at the
    // fade's alpha.
    juce::Colour IdleColour() const;
    // One timer step at the millisecond counter value nowMs.
    void Tick(uint32_t nowMs);

    // ---- juce::Component ----
    void resized() override;
    void paint(juce::Graphics& g) override;
    // ---- juce::Timer ----
    void timerCallback() override;
    // ---- juce::Button::Listener ----
    // cancelButton: the running task stops at its next check.
    void buttonClicked(juce::Button* button) override;

    uint32_t savedColour = kBaseColour;          // kept while a help text shows
    std::string savedText;
    bool helpHover = false;
    SDLookAndFeel lookAndFeel;                   // of cancelButton
    float fade = 0.0f;                           // 0..1 toward the base colour
    juce::Label statusLabel;
    SoundDesignerModeController* controller;     // not owned
    uint32_t barColour = kBaseColour;
    juce::TextButton cancelButton;
    std::atomic<double>* progress;               // the controller's; worker writes
    std::atomic<int32_t>* taskState;             // the controller's; worker writes
    double displayedProgress = 0.0;
    uint32_t lastTickTime = 0;                   // milliseconds
    uint32_t progressColour = 0xFF03BCFAu;

private:
    bool IsRunning() const;
    void LayOutRunning();
    void AdvanceProgress(uint32_t nowMs);
};

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
