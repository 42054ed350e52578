#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <set>

namespace Vellmar::DuveZezorizIdo {

// The viewport of the zoomable containers: it reports each change of its
// visible area to its listeners, passes the part of a wheel movement it
// cannot scroll with on to its parent, and can place each scroll bar along a
// part of its edge. Message thread.
class VellmarViewport : public juce::Viewport
{
public:
    class IListener
    {
    public:
        virtual ~IListener() = default;
        // The area in the viewed component's coordinates.
        virtual void VisibleAreaChanged(const juce::Rectangle<int>& newVisibleArea) = 0;
    };

    explicit VellmarViewport(const juce::String& name = {});
    ~VellmarViewport() override;

    // Not owned; a listener already present is kept once. Listeners are never
    // called from the destructor; one destroyed before the viewport removes
    // itself first.
    void AddListener(IListener* listener) { mListeners.insert(listener); }
    void RemoveListener(IListener* listener) { mListeners.erase(listener); }

    // juce::Viewport::setScrollBarsShown, remembering what the wheel may
    // scroll without a bar.
    void SetScrollBarsShown(bool showVertical, bool showHorizontal, bool verticalWithoutBar = false,
                            bool horizontalWithoutBar = false);
    bool CanScrollVerticallyWithoutBar() const { return mVerticalWithoutBar; }
    bool CanScrollHorizontallyWithoutBar() const { return mHorizontalWithoutBar; }

    // juce::Viewport::setSingleStepSizes, remembering the steps the wheel uses.
    void SetSingleStepSizes(int stepX, int stepY);

    // A bar whose start and length are both set lies at that start with that
    // length along its edge; thickness and side stay the base viewport's.
    void SetVerticalBarPlacement(std::optional<int> start, std::optional<int> length);
    void SetHorizontalBarPlacement(std::optional<int> start, std::optional<int> length);
    std::optional<int> GetVerticalBarStart() const { return mVerticalStart; }
    std::optional<int> GetVerticalBarLength() const { return mVerticalLength; }
    std::optional<int> GetHorizontalBarStart() const { return mHorizontalStart; }
    std::optional<int> GetHorizontalBarLength() const { return mHorizontalLength; }

    void visibleAreaChanged(const juce::Rectangle<int>& area) override;
    // Alt or Ctrl: nothing is used. Shift scrolls horizontally by the vertical
    // movement. What is left goes to the parent.
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    // The base viewport's scrolling keys, without modifier keys only.
    bool keyPressed(const juce::KeyPress& key) override;
private:
    // Re-places the bars after each base layout moved them.
    struct BarWatcher : juce::ComponentListener
    {
        explicit BarWatcher(VellmarViewport& owner) : owner(owner) {}
        void componentMovedOrResized(juce::Component&, bool, bool) override { owner.PlaceBars(); }
        VellmarViewport& owner;
    };

    void PlaceBars();

    std::set<IListener*> mListeners;
    bool mVerticalWithoutBar = false;
    bool mHorizontalWithoutBar = false;
    int mSingleStepX = 16; // JUCE's defaults
    int mSingleStepY = 16;
    std::optional<int> mVerticalStart;
    std::optional<int> mVerticalLength;
    std::optional<int> mHorizontalStart;
    std::optional<int> mHorizontalLength;
    BarWatcher mBarWatcher{*this};
};

} // namespace Vellmar::DuveZezorizIdo
