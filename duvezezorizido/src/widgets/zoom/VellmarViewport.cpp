/*
 * Turns wheel movements into view positions and keeps the scroll bars at the places they were
 * given. The base viewport lays its bars out again by itself, so a component listener on both bars
 * calls PlaceBars after each move or resize. The wheel handler works from the steps and the flags
 * stored by SetSingleStepSizes and SetScrollBarsShown, so these have to be set through those
 * methods and not through the base ones.
 */
#include "duvezezorizido/src/widgets/zoom/VellmarViewport.h"

#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

// delta × 14 × step, at least 1 in magnitude when the delta is not 0.
int ViewportWheelStep(float delta, int singleStep)
{
    if (delta == 0.0f)
        return 0;
    const float scaled = delta * 14.0f * static_cast<float>(singleStep);
    // A slight movement still scrolls: 0.002 × 14 × 16 is 0.448 and gives 1. Larger values are cut
    // towards zero, so 3.5 gives 3.
    if (std::abs(scaled) < 1.0f)
        return scaled < 0.0f ? -1 : 1;
    return static_cast<int>(scaled);
}

} // namespace

VellmarViewport::VellmarViewport(const juce::String& name) : juce::Viewport(name)
{
    getVerticalScrollBar().addComponentListener(&mBarWatcher);
    getHorizontalScrollBar().addComponentListener(&mBarWatcher);
}

VellmarViewport::~VellmarViewport()
{
    // The bars belong to the base class and are destroyed after mBarWatcher, so they must not keep
    // a pointer to it.
    getVerticalScrollBar().removeComponentListener(&mBarWatcher);
    getHorizontalScrollBar().removeComponentListener(&mBarWatcher);
}

void VellmarViewport::SetVerticalBarPlacement(std::optional<int> start, std::optional<int> length)
{
    mVerticalStart = start;
    mVerticalLength = length;
    PlaceBars();
}

void VellmarViewport::SetHorizontalBarPlacement(std::optional<int> start, std::optional<int> length)
{
    mHorizontalStart = start;
    mHorizontalLength = length;
    PlaceBars();
}

void VellmarViewport::PlaceBars()
{
    // Setting the bounds calls the watcher and so this method once more; that call finds the
    // bounds unchanged, JUCE sends no further notice, and the recursion ends. A bar with a missing
    // start or length is left where the base layout put it.
    juce::ScrollBar& vertical = getVerticalScrollBar();
    if (mVerticalStart && mVerticalLength)
        vertical.setBounds(vertical.getX(), *mVerticalStart, vertical.getWidth(), *mVerticalLength);
    juce::ScrollBar& horizontal = getHorizontalScrollBar();
    if (mHorizontalStart && mHorizontalLength)
        horizontal.setBounds(*mHorizontalStart, horizontal.getY(), *mHorizontalLength, horizontal.getHeight());
}

bool VellmarViewport::keyPressed(const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;
    return juce::Viewport::keyPressed(key);
}

void VellmarViewport::SetScrollBarsShown(bool showVertical, bool showHorizontal, bool verticalWithoutBar,
                                         bool horizontalWithoutBar)
{
    mVerticalWithoutBar = verticalWithoutBar;
    mHorizontalWithoutBar = horizontalWithoutBar;
    setScrollBarsShown(showVertical, showHorizontal, verticalWithoutBar, horizontalWithoutBar);
}

void VellmarViewport::SetSingleStepSizes(int stepX, int stepY)
{
    mSingleStepX = stepX;
    mSingleStepY = stepY;
    setSingleStepSizes(stepX, stepY);
}

void VellmarViewport::visibleAreaChanged(const juce::Rectangle<int>& area)
{
    // The loop runs over a copy, so a listener may add or remove listeners during its call; the
    // change counts from the next report.
    const std::set<IListener*> listeners = mListeners;
    for (IListener* listener : listeners)
        listener->VisibleAreaChanged(area);
}

void VellmarViewport::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Holds what has not been used yet. A delta is cleared once an axis takes it, even when the
    // view is already at its end, so the parent does not start scrolling there.
    juce::MouseWheelDetails left = wheel;
    const juce::ModifierKeys modifiers = e.mods;
    if (!modifiers.isAltDown() && !modifiers.isCtrlDown()) {
        const bool vertical = mVerticalWithoutBar || getVerticalScrollBar().isVisible();
        const bool horizontal = mHorizontalWithoutBar || getHorizontalScrollBar().isVisible();
        const int dx = ViewportWheelStep(wheel.deltaX, mSingleStepX);
        const int dy = ViewportWheelStep(wheel.deltaY, mSingleStepY);
        const bool shift = modifiers.isShiftDown();
        juce::Point<int> position = getViewPosition();
        // A diagonal movement is used whole only if both axes can scroll; otherwise one axis takes
        // its share and the other delta stays for the parent.
        if (dx != 0 && dy != 0 && horizontal && vertical) {
            position -= juce::Point<int>(dx, dy);
            left.deltaX = 0.0f;
            left.deltaY = 0.0f;
        } else if (horizontal && (dx != 0 || shift)) {
            position.x -= shift ? dy : dx;
            left.deltaX = 0.0f;
            if (shift)
                left.deltaY = 0.0f;
        } else if (vertical && dy != 0) {
            position.y -= dy;
            left.deltaY = 0.0f;
        }
        if (position != getViewPosition())
            setViewPosition(position);
    }
    if ((left.deltaX != 0.0f || left.deltaY != 0.0f) && getParentComponent() != nullptr)
        getParentComponent()->mouseWheelMove(e.getEventRelativeTo(getParentComponent()), left);
}

} // namespace Vellmar::DuveZezorizIdo
