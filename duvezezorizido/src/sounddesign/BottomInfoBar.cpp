/*
 * Drives a status strip from a timer that runs from a refresh request until the closing fade ends.
 * Each tick pulls the status from the controller, reads the shared task state, and then either
 * moves the shown progress, acknowledges a finished task or takes one fade step before repainting.
 * Painting uses only the members those ticks leave behind, plus a fresh read of the task state.
 * The worker's side is reached through two atomics that the bar does not own, and either pointer
 * may be null, as may the controller.
 */
#include "duvezezorizido/src/sounddesign/BottomInfoBar.h"

#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

namespace {

// About 100 steps of 0.0075 reach 0.75, roughly 0.3 s at a 3 ms timer. The fade then jumps to 1,
// so alpha goes from about 191 straight to 255.
constexpr float kFadeStep = 0.0075f;
constexpr float kFadeEnd = 0.75f;
// At this rate a full sweep from 0 to 1 takes 1250 ms.
constexpr double kProgressPerMs = 0.0008;

double Clamped01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

BottomInfoBar::BottomInfoBar(SoundDesignerModeController* owner, std::atomic<double>* progressValue,
                             std::atomic<int32_t>* state)
    : controller(owner), progress(progressValue), taskState(state)
{
    statusLabel.setText("Please select a Pack and press Validate", juce::dontSendNotification);
    statusLabel.setJustificationType(juce::Justification::centred);
    statusLabel.setFont(juce::Font(20.0f, juce::Font::plain));
    addAndMakeVisible(statusLabel);

    addAndMakeVisible(cancelButton);
    cancelButton.setButtonText("CANCEL");
    cancelButton.setVisible(false);
    cancelButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF03BCFAu));
    cancelButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF03BCFAu));
    cancelButton.setColour(juce::TextButton::textColourOnId, juce::Colour(0xFFFFFFFFu));
    cancelButton.setLookAndFeel(&lookAndFeel);
    cancelButton.addListener(this);

    // Starting from the current value keeps a bar created in mid-task from sweeping up from zero.
    if (progress != nullptr)
        displayedProgress = Clamped01(progress->load());
    if (controller != nullptr)
        controller->SetInfoBarRefresh([this] { ShowRunning(); });
}

BottomInfoBar::~BottomInfoBar()
{
    stopTimer();
    // The callback captures this, so it has to be replaced before the bar goes away.
    if (controller != nullptr)
        controller->SetInfoBarRefresh({});
    cancelButton.removeListener(this);
    cancelButton.setLookAndFeel(nullptr);
}

bool BottomInfoBar::ColourOfKind(int32_t kind, juce::Colour& colour)
{
    // The position in the table is the kind, so a new colour also needs the bound below raised.
    static constexpr uint32_t kColours[] = {0xFFFF0000u, 0xFF008000u, 0xFFFF8C00u, 0xFF0000FFu, kHelpColour};
    if (kind < 0 || kind > 4)
        return false;
    colour = juce::Colour(kColours[kind]);
    return true;
}

void BottomInfoBar::ShowStatus(const int32_t& kind, const std::string& text)
{
    juce::Colour colour;
    // Returning before either assignment keeps the old text and colour together as a pair.
    if (!ColourOfKind(kind, colour))
        return;
    statusLabel.setText(juce::String::fromUTF8(text.c_str()), juce::dontSendNotification);
    barColour = colour.getARGB();
}

// Takes any ARGB value, without the kind check. While the timer runs with a controller set, the
// next Tick replaces both text and colour with the controller's status.
void BottomInfoBar::ShowMessage(const uint32_t& colour, const std::string& text)
{
    statusLabel.setText(juce::String::fromUTF8(text.c_str()), juce::dontSendNotification);
    barColour = colour;
}

bool BottomInfoBar::IsRunning() const
{
    return taskState != nullptr && taskState->load(std::memory_order_acquire) == SoundDesignerModeController::kTaskRunning;
}

void BottomInfoBar::LayOutRunning()
{
    const int w = getWidth();
    const int labelWidth = static_cast<int>(w * kRunningLabelShare);
    statusLabel.setBounds(0, 0, labelWidth, getHeight());
    cancelButton.setBounds(labelWidth, 0, static_cast<int>(w * (1.0 - kRunningLabelShare)), getHeight());
}

void BottomInfoBar::ShowRunning()
{
    // A task that refreshes the bar from the worker gets it on the message thread.
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::MessageManager::callAsync([safe = juce::Component::SafePointer<BottomInfoBar>(this)] {
            if (safe != nullptr)
                safe->ShowRunning();
        });
        return;
    }
    // Laid out directly, because showing the button does not change the bar's size and so would
    // not lead to resized().
    cancelButton.setVisible(true);
    LayOutRunning();
    fade = 0.0f;
    stopTimer();
    startTimer(kTimerIntervalMs);
}

void BottomInfoBar::resized()
{
    if (IsRunning())
        LayOutRunning();
    else
        statusLabel.setBounds(0, 0, getWidth(), getHeight());
}

int BottomInfoBar::ProgressFillWidth(double displayed, int width)
{
    // Rounds where LayOutRunning truncates: at width 401 the limit is 301 and the label 300. A
    // displayed value of 0.5 at width 400 fills 150, and 1.2 is held at 300.
    const int limit = static_cast<int>(std::lround(kRunningLabelShare * width));
    const int fill = static_cast<int>(std::lround(displayed * kRunningLabelShare * width));
    return std::clamp(fill, 0, std::max(limit, 0));
}

juce::Colour BottomInfoBar::IdleColour() const
{
    uint8_t alpha = 0;
    if (fade >= 1.0f)
        alpha = 255;
    else if (fade > 0.0f)
        alpha = static_cast<uint8_t>(std::lround(fade * 255.0f));
    // A fade of 0.6 gives alpha 153, so the base colour covers 60 % of the status colour.
    const juce::Colour base = juce::Colour(helpHover ? kHelpColour : kBaseColour).withAlpha(alpha);
    // The ends exactly: JUCE's blend rounds an invisible overlay.
    if (juce::Colour(barColour).getAlpha() == 0)
        return base;
    if (alpha == 0)
        return juce::Colour(barColour);
    if (alpha == 255)
        return base;
    return juce::Colour(barColour).overlaidWith(base);
}

void BottomInfoBar::paint(juce::Graphics& g)
{
    if (IsRunning())
    {
        g.fillAll(juce::Colour(kBaseColour));
        g.setColour(juce::Colour(progressColour));
        g.fillRect(0, 0, ProgressFillWidth(displayedProgress, getWidth()), getHeight());
        return;
    }
    g.fillAll(IdleColour());
}

void BottomInfoBar::AdvanceProgress(uint32_t nowMs)
{
    const double p = progress != nullptr ? progress->load() : 0.0;
    // Unsigned subtraction stays right when the millisecond counter wraps past zero.
    const uint32_t elapsed = nowMs - lastTickTime;
    // Stored before the early return, so time spent waiting at the target is not added to the next
    // step.
    lastTickTime = nowMs;
    const auto inRange = [](double value) { return value >= 0.0 && value < 1.0; };
    if (p == displayedProgress && inRange(p))
        return;
    // Glides upward only: from 0.20 toward 0.50, a 10 ms tick shows 0.208, and std::min stops it
    // at the target. A fall, or a value outside 0 up to but excluding 1, is taken over at once.
    if (p > displayedProgress && inRange(p) && inRange(displayedProgress))
        displayedProgress = std::min(displayedProgress + kProgressPerMs * elapsed, p);
    else
        displayedProgress = p;
}

void BottomInfoBar::Tick(uint32_t nowMs)
{
    if (controller != nullptr)
    {
        const auto [kind, text] = controller->GetStatus();
        ShowStatus(kind, text);
    }
    const int32_t state =
        taskState != nullptr ? taskState->load(std::memory_order_acquire) : SoundDesignerModeController::kTaskIdle;
    if (state == SoundDesignerModeController::kTaskRunning)
    {
        AdvanceProgress(nowMs);
    }
    else if (state == SoundDesignerModeController::kTaskFinished)
    {
        // The observers hear of the task once; the state goes back to idle.
        if (controller != nullptr)
            controller->AcknowledgeFinishedTask();
        else
            taskState->store(SoundDesignerModeController::kTaskIdle, std::memory_order_release);
    }
    else
    {
        cancelButton.setVisible(false);
        statusLabel.setBounds(0, 0, getWidth(), getHeight());
        fade += kFadeStep;
        if (fade >= kFadeEnd)
        {
            fade = 1.0f;
            stopTimer();
        }
    }
    repaint();
}

void BottomInfoBar::timerCallback()
{
    Tick(juce::Time::getMillisecondCounter());
}

void BottomInfoBar::buttonClicked(juce::Button* button)
{
    if (button != &cancelButton)
        return;
    if (controller != nullptr)
        controller->RequestCancel();
    else if (taskState != nullptr)
        taskState->store(SoundDesignerModeController::kTaskCancelRequested, std::memory_order_release);
}

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
