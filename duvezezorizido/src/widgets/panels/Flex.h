#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}
class ViewComp;

// A container that lays its children out in a row or a column with JUCE's
// flex box; each child's flexItem gives its grow factor, order, limits,
// margins and alignment. It can fit its own length along one axis to its
// children, at once or eased over time. Nothing is laid out before
// InitAfterAllGUILoaded; afterwards resizes, scale and visibility changes and
// its children's resizes, showing changes and destruction lay it out again.
// Message thread.
class Flex : public SmartComponent, public ISmartComponentListener, public juce::Timer
{
public:
    // Reads the container's attributes ("flex-horizontal" when horizontal,
    // else "flex-vertical"). Throws CException for a text that names no
    // setting, for an animation duration or frame rate that is not above 0
    // and for the readers' own errors.
    static std::unique_ptr<Flex> Create(const xml_tools::Node* node, const std::string& name,
                                        DeclarativeUI::SShared& shared, bool horizontal);

    explicit Flex(const std::string& name);
    ~Flex() override;

    void ReadFlexAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared,
                            const xml_tools::Node* styleNode, bool horizontal);

    // Lays the children out now, when initialised, not already laying out,
    // not animating and visible (or laying out while hidden).
    void Relayout();
    juce::FlexItem MakeFlexItem(const ChildEntry& entry) const;
    // The fixed size a child is given.
    int32_t ItemWidth(const ChildEntry& entry) const;
    int32_t ItemHeight(const ChildEntry& entry) const;
    // After a layout: the length the children need along the measured axis.
    int32_t MeasureContentLength() const;
    // Gives this container that length along the measured axis and records
    // it in the nearest SmartComponent ancestor's entry.
    void ResizeToContent(int32_t length);
    // The measured axis and item from the direction and wrap.
    void UpdateMeasuringRule();

    // Stored as given; at 0 or below a resize is not animated.
    void SetAnimationDuration(int32_t milliseconds) { animationDuration = milliseconds; }
    void SetAnimationFramesPerSecond(int32_t framesPerSecond) { animationFramesPerSecond = framesPerSecond; }

    // Codes: positions in the JUCE enumerations of the same role.
    int32_t GetDirection() const { return static_cast<int32_t>(flexBox.flexDirection); }
    // Direction and wrap set the measuring rule too.
    void SetDirection(int32_t code);
    int32_t GetWrap() const { return static_cast<int32_t>(flexBox.flexWrap); }
    void SetWrap(int32_t code);
    int32_t GetAlignContent() const { return static_cast<int32_t>(flexBox.alignContent); }
    int32_t GetAlignItems() const { return static_cast<int32_t>(flexBox.alignItems); }
    int32_t GetJustification() const { return static_cast<int32_t>(flexBox.justifyContent); }
    bool IsAnimating() const { return animating; }
    const juce::FlexBox& GetFlexBox() const { return flexBox; }

    // AttributesHolder: shared by every flex container, named after the
    // direction of the first one asked.
    const AttributesDescription& DescribeAttributes() const override;

    // SmartComponent
    bool IsFlexContainer() const override { return true; }
    void SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       DeclarativeUI::SShared& shared) override;
    void setVisible(bool visible) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void InitAsynchronouslyAtTheEnd() override;
    void UpdateChildrenBounds() override;
    void OnScaleChanged() override;
    void NotifyShowingChanged(bool showing) override;
    void AddSmartChild(std::unique_ptr<SmartComponent> child) override;
    void ForgetSmartChild(SmartComponent* child) override;
    std::unique_ptr<SmartComponent> ReleaseSmartChild(const std::string& name) override;
    void RemoveAndDeleteSmartChild(SmartComponent* child) override;
    void DeleteAllSmartChildren() override;

    // ISmartComponentListener: the owned children.
    void onSmartComponentResized(SmartComponent* child) override;
    void onSmartComponentShowingChanged(SmartComponent* child, bool showing) override;
    void onSmartComponentDeleted(SmartComponent* child) override;

    // juce::Timer: one animation frame.
    void timerCallback() override;

    bool includeHidden = false;
    bool layoutWhenHidden = false;
    bool forceScaleResize = true;
    bool initialised = false;
    bool fitToContent = false;
    int32_t measureLength = 100000;
    bool animateResize = false;
    bool measureFromLast = true;
    bool measureVertically = false;
    juce::FlexBox flexBox;
    bool animating = false;
    double animationProgress = 0.0;
    double animationStep = 0.0; // progress per millisecond
    int32_t animationTarget = 0;
    int32_t animationStart = 0;
    int32_t animationDelta = 0;
    int32_t animationDuration = 500; // milliseconds
    uint32_t animationLastMs = 0;    // steady clock
    bool animationGrowing = false;
    int32_t animationFramesPerSecond = 1000;
    int32_t animationEasing = 2; // OutQuad
    bool fullWidth = false;
    bool fullHeight = false;
    bool inLayout = false;
    ViewComp* rootViewComp = nullptr; // non-owning

private:
    void StopAnimation();
    void StartAnimation(int32_t current, int32_t target);
    // The scale a child's limits and margins are multiplied by.
    float ItemScale(const SmartComponent& child) const;
    int32_t FixedLength(const ChildEntry& entry, bool vertical) const;

    // The build's root widget, kept from the attributes' reading for
    // InitAfterAllGUILoaded.
    SmartComponent* buildRoot = nullptr; // non-owning
};

} // namespace Vellmar::DuveZezorizIdo
