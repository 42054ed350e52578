#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A one-line label ("autoscroll-label") whose text, when wider than the
// label, scrolls sideways while the mouse is over it: it rests for the delay,
// moves one pixel per period until its end shows, rests half a delay and,
// with reverse scrolling, moves back and so on. Leaving the label puts the
// text back at once. The status line's description is one. Message thread.
class AutoScrollLabel : public SmartComponent, private juce::Timer
{
public:
    explicit AutoScrollLabel(const std::string& name) : SmartComponent(name) {}
    ~AutoScrollLabel() override;

    // Out-of-range "scroll-period" and "scroll-delay" are logged and the
    // defaults kept.
    static std::unique_ptr<AutoScrollLabel> Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    const AttributesDescription& DescribeAttributes() const override;
    void ReadScrollAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void OnTextChanged(const std::string& text) override;

    // The status line's use: a new text, the movement again from the start
    // (at once when the mouse is over the label), and stopping it.
    void SetLabelText(const std::string& text) { SetText(text); }
    void RestartScrolling();
    void StopScrolling();
    bool IsScrolling() const { return isTimerRunning(); }

    void StartScrolling();
    void SetScrollOffset(float x);
    void UpdateTextWidth();
    void timerCallback() override;

    bool NeedsScrolling() const { return mNeedsScrolling; }
    float GetTextWidth() const { return mTextWidth; }
    float GetScrollOffset() const { return mScrollOffset; }
    float GetScrollPeriod() const { return mScrollPeriod; }
    float GetScrollDelay() const { return mScrollDelay; }
    bool GetReverseScroll() const { return mReverseScroll; }
    void SetScrollPeriod(float period) { mScrollPeriod = period; }
    void SetScrollDelay(float delay) { mScrollDelay = delay; }
    void SetReverseScroll(bool reverse) { mReverseScroll = reverse; }

    static constexpr float kMinPeriod = 10.0f;
    static constexpr float kMaxPeriod = 1000.0f;
    static constexpr float kMaxDelay = 2000.0f;

private:
    bool mNeedsScrolling = false;
    float mTextWidth = 0.0f;       // the text with a space on each side
    float mScrollDelay = 500.0f;   // ms; half of it at each end afterwards
    float mScrollPeriod = 60.0f;   // ms per pixel and timer interval
    bool mReverseScroll = true;
    float mScrollDuration = 0.0f;  // ms of one full movement
    float mScrollExtent = 0.0f;    // the furthest offset, 0 or negative
    float mElapsed = 0.0f;         // ms on the time line
    float mScrollOffset = 0.0f;    // the text drawable's left edge
    float mDirection = 0.0f;       // +1 forwards, -1 backwards
};

} // namespace Vellmar::DuveZezorizIdo
