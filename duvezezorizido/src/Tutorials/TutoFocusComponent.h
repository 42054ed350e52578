#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/Tutorials/TutoDescription.h"

#include "basictools/xml/xml_tools.h"

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}
class ZoomableComponent;

// "tuto_focus_component": the layer a running tutorial lays over the editor.
// It darkens everything but the lit places (the step's zones, its focused
// components and the visible top-level panels), puts a numbered badge on
// each numbered zone, shows the tooltips of the zone under the mouse and
// lets clicks through in the lit places only. Message thread.
class TutoFocusComponent : public SmartComponent, public ISmartComponentListener, private juce::AsyncUpdater
{
public:
    // Reads "focus-color" and "viewport"; a viewport name that names no
    // component throws "<name>: viewport comp <value> not found.".
    static std::unique_ptr<TutoFocusComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);
    TutoFocusComponent(const std::string& name, DeclarativeUI::SShared* shared);
    ~TutoFocusComponent() override;

    // Every top-level panel below the context's root, outer panels first.
    void RegisterTopLevelPanels();
    // The step's focused components; top-level panels are dropped from them.
    void SetFocusedComponents(const std::set<SmartComponent*>& components);
    // Recomputes the lit and darkened rectangles and repaints; nothing while hidden.
    void UpdateFocus();

    // juce::Component and SmartComponent
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void visibilityChanged() override;
    // False (the point belongs to what lies below) in a lit rectangle.
    bool hitTest(int x, int y) override;
    void UpdateAfterChildrenLoading() override;
    void PaintDrawables(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;

    // ISmartComponentListener
    void onSmartComponentResized(SmartComponent* component) override;
    void onSmartComponentMoved(SmartComponent* component) override;
    bool onSmartComponentVisibilityChanged(SmartComponent* component, bool visible) override;
    void onSmartComponentDeleted(SmartComponent* component) override;

    // The band along a point list as a fillable path: for each point a quad
    // edge from the point to 3 pixels away along the normal of the mean of its
    // two segment directions, on the left of the travel (outside a clockwise
    // loop); a closed list's neighbours wrap around.
    static juce::Path OutlineBandPath(const std::vector<juce::Point<float>>& points);

    // The smallest integer rectangle holding area times scale.
    static juce::Rectangle<int> ScaleZoneArea(juce::Rectangle<int> area, float scale);

    juce::Colour mDarkColour{static_cast<juce::uint8>(0), 0, 0, static_cast<juce::uint8>(100)};
    juce::Colour mKeyboardColour;
    bool mNeedsUpdate = false;
    std::set<SmartComponent*> mFocusComponents;
    std::set<SmartComponent*> mTopLevelPanels;
    juce::RectangleList<int> mZoneRects;
    juce::RectangleList<int> mDarkRects;
    std::vector<TutoZone> mZones;
    std::unordered_map<std::string, SmartComponent*> mViewportCache;
    std::unordered_map<std::string, std::vector<TutoTooltip>> mTooltips;
    // The band's centre lines: one closed point list (last point = first) per
    // outline loop, clockwise on screen, corners rounded.
    std::vector<std::vector<juce::Point<float>>> mOutline;
    float mLastScale = 1.0f;
    juce::Colour mFocusColour{0xFFFFFF00};
    juce::Font mFont;
    juce::Colour mTextColour;
    std::string mFontFile = "Inter-Regular.ttf";
    float mBadgeSize = 40.0f;
    float mTooltipFontSize = 34.0f;
    bool mShowTooltips = false;
    bool mLockHovered = false;
    std::string mHoveredId;
    int mAppliedScroll = 0;
    SmartComponent* mKeyboard = nullptr;
    SmartComponent* mSidePanelTabs = nullptr;
    ZoomableComponent* mViewport = nullptr;
    DeclarativeUI::SShared* mShared;

private:
    void handleAsyncUpdate() override;
    // Keeps a lit rectangle 4 pixels inside the overlay's edges.
    void AddZoneRect(juce::Rectangle<int> rect);
    // Moves anchored zones to their parents (and their tooltips with them).
    void PlaceZones(std::vector<TutoZone>& zones, bool addContentOffset);
    void RescaleZones();
    int HalfBadge() const { return static_cast<int>(mBadgeSize * 0.5f); }
    juce::Font FontAt(float points) const;
};

} // namespace Vellmar::DuveZezorizIdo
