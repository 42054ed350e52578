/*
 * Turns wheel movements into view positions and hands the unused part to the parent component. The
 * setters store the bar and step settings before passing them to JUCE, because the wheel code
 * reads the stored copies. Each change of the visible area goes to the registered listeners.
 */
#include "duvezezorizido/src/widgets/VellmarViewport.h"

#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

// delta × 14 × step, at least 1 in magnitude when the delta is not 0.
int ViewportWheelStep(float delta, int singleStep)
{
    if (delta == 0.0f)
        return 0;
    const float scaled = delta * 14.0f * static_cast<float>(singleStep);
    // Small movements would truncate to 0 and never scroll: 0.002 × 14 × 16 is 0.448, which
    // becomes 1.
    if (std::abs(scaled) < 1.0f)
        return scaled < 0.0f ? -1 : 1;
    return static_cast<int>(scaled);
}

} // namespace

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
    // A listener must not remove itself during the call, as that would invalidate the iterator of
    // this loop.
    for (IListener* listener : mListeners)
        listener->VisibleAreaChanged(area);
}

void VellmarViewport::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    juce::MouseWheelDetails left = wheel;
    const juce::ModifierKeys modifiers = e.mods;
    if (!modifiers.isAltDown() && !modifiers.isCtrlDown()) {
        const bool vertical = mVerticalWithoutBar || getVerticalScrollBar().isVisible();
        const bool horizontal = mHorizontalWithoutBar || getHorizontalScrollBar().isVisible();
        const int dx = ViewportWheelStep(wheel.deltaX, mSingleStepX);
        const int dy = ViewportWheelStep(wheel.deltaY, mSingleStepY);
        const bool shift = modifiers.isShiftDown();
        juce::Point<int> position = getViewPosition();
        // Tested first, so a diagonal movement scrolls both ways even with Shift held.
        if (dx != 0 && dy != 0 && horizontal && vertical) {
            position -= juce::Point<int>(dx, dy);
            left.deltaX = 0.0f;
            left.deltaY = 0.0f;
        } else if (horizontal && (dx != 0 || shift)) {
            // With Shift the vertical movement drives x, and both deltas count as used.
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
    // Deltas used above are 0 by now, so the parent does not scroll with the same movement again.
    if ((left.deltaX != 0.0f || left.deltaY != 0.0f) && getParentComponent() != nullptr)
        getParentComponent()->mouseWheelMove(e.getEventRelativeTo(getParentComponent()), left);
}

} // namespace Vellmar::DuveZezorizIdo
