/*
 * Shows word-wrapped text in a bubble beside an anchor and fades it out later. ShowFor builds the
 * layout that getContentSize and paintContent read. HideAfter sets expiryTime, which the repeating
 * timer compares with the millisecond counter.
 */
#include "duvezezorizido/src/widgets/popups/Tooltip.h"

namespace Vellmar::DuveZezorizIdo {

Tooltip::Tooltip()
{
    setAlwaysOnTop(true);
    // No drop shadow.
    setComponentEffect(nullptr);
}

Tooltip::~Tooltip()
{
    stopTimer();
}

void Tooltip::ShowFor(juce::Component* anchor, const juce::String& newText)
{
    if (anchor == nullptr)
        return;
    text = newText;
    juce::AttributedString attributed;
    attributed.setWordWrap(juce::AttributedString::byWord);
    attributed.setJustification(juce::Justification::centred);
    attributed.append(text, juce::Font().withPointHeight(kFontHeight));
    // The layout must be built before setPosition, which calls getContentSize to size the bubble.
    layout.createLayout(attributed, kMaxTextWidth, 10000000.0f);

    setPosition(anchor);
    toFront(false);
    if (!isOnDesktop())
        addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses);
    setVisible(true);
    // An earlier fade-out may have left the component transparent.
    setAlpha(1.0f);
    repaint();
}

void Tooltip::HideAfter(int delayMs)
{
    if (delayMs <= 0) {
        // At once: the pending-hide mark 0 would otherwise keep it forever.
        expiryTime = 0;
        stopTimer();
        FadeOut();
        return;
    }
    expiryTime = juce::Time::getMillisecondCounter() + static_cast<uint32_t>(delayMs);
    StartChecking();
}

void Tooltip::getContentSize(int& width, int& height)
{
    width = static_cast<int>(layout.getWidth()) + kPadding;
    height = static_cast<int>(layout.getHeight()) + kPadding;
}

void Tooltip::paintContent(juce::Graphics& g, int width, int height)
{
    g.setColour(findColour(juce::TooltipWindow::textColourId));
    layout.draw(g, juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
}

void Tooltip::mouseDown(const juce::MouseEvent&)
{
    expiryTime = 0;
    StartChecking();
}

void Tooltip::timerCallback()
{
    // The fade starts on the first check after the deadline: with a delay of 500 ms and a check
    // every 77 ms, at about 539 ms.
    if (expiryTime == 0 || juce::Time::getMillisecondCounter() <= expiryTime)
        return;
    stopTimer();
    expiryTime = 0;
    FadeOut();
}

void Tooltip::FadeOut()
{
    if (isVisible())
        juce::Desktop::getInstance().getAnimator().fadeOut(this, kFadeOutMs);
}

// A running timer is left alone, so repeated calls do not keep pushing the next check back.
void Tooltip::StartChecking()
{
    if (!isTimerRunning())
        startTimer(kCheckPeriodMs);
}

} // namespace Vellmar::DuveZezorizIdo
