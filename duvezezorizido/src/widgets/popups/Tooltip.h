#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace Vellmar::DuveZezorizIdo {

// The floating tooltip bubble of the "text_tooltip" shared component: a
// temporary desktop window beside its anchor that shows a word-wrapped text.
// It never hides by itself; HideAfter schedules the fade, which a check timer
// (every kCheckPeriodMs) carries out. A click on the bubble cancels a pending
// hide. Message thread.
class Tooltip : public juce::BubbleComponent, public juce::Timer
{
public:
    static constexpr int kCheckPeriodMs = 77;
    static constexpr int kFadeOutMs = 150;
    static constexpr float kMaxTextWidth = 256.0f;
    static constexpr int kPadding = 16;
    static constexpr float kFontHeight = 14.0f;

    Tooltip();
    ~Tooltip() override;

    // Lays the text out and shows the bubble next to the anchor.
    void ShowFor(juce::Component* anchor, const juce::String& newText);
    // Fades the bubble out delayMs from now; 0 or less fades it out at once.
    void HideAfter(int delayMs);

    // juce::BubbleComponent
    void getContentSize(int& width, int& height) override;
    void paintContent(juce::Graphics& g, int width, int height) override;
    void mouseDown(const juce::MouseEvent& e) override;
    // juce::Timer: fades out once the millisecond counter passed expiryTime.
    void timerCallback() override;

    const juce::String& GetText() const { return text; }

    // Millisecond-counter time of the pending hide; 0: none.
    uint32_t expiryTime = 0;

private:
    void FadeOut();
    void StartChecking();

    juce::String text;
    juce::TextLayout layout;
};

} // namespace Vellmar::DuveZezorizIdo
