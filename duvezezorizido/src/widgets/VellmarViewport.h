#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>

namespace Vellmar::DuveZezorizIdo {

// The viewport of the zoomable containers: it reports each change of its
// visible area to its listeners and passes the part of a wheel movement it
// cannot scroll with on to its parent. Message thread.
class VellmarViewport : public juce::Viewport
{
public:
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void VisibleAreaChanged(juce::Rectangle<int> area) = 0;
    };

    using juce::Viewport::Viewport;

    // Not owned; a listener already present is kept once.
    void AddListener(IListener* listener) { mListeners.insert(listener); }
    void RemoveListener(IListener* listener) { mListeners.erase(listener); }

    // juce::Viewport::setScrollBarsShown, remembering what the wheel may
    // scroll without a bar.
    void SetScrollBarsShown(bool showVertical, bool showHorizontal, bool verticalWithoutBar = false,
                            bool horizontalWithoutBar = false);

    // juce::Viewport::setSingleStepSizes, remembering the steps the wheel uses.
    void SetSingleStepSizes(int stepX, int stepY);

    void visibleAreaChanged(const juce::Rectangle<int>& area) override;
    // Alt or Ctrl: nothing is used. Shift scrolls horizontally by the vertical
    // movement. What is left goes to the parent.
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    std::set<IListener*> mListeners;
    bool mVerticalWithoutBar = false;
    bool mHorizontalWithoutBar = false;
    int mSingleStepX = 16; // JUCE's defaults
    int mSingleStepY = 16;
};

} // namespace Vellmar::DuveZezorizIdo
