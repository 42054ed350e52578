#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

class XYParameterPin;

// Moves its pin a step along the glide every 20 ms. Message thread.
class XYParameterPinTimer : public juce::Timer
{
public:
    explicit XYParameterPinTimer(XYParameterPin& pin) : pin(pin) {}
    void timerCallback() override;

private:
    XYParameterPin& pin;
};

// A draggable marker placed in its parent by two parameters (X from the
// left, Y from the bottom, normalized) that writes both while dragged. With
// "time-ms" it glides to a new place when the parameters change elsewhere;
// a double-click (on the parent too with "reset-from-parent") resets both.
// Message thread.
class XYParameterPin : public SmartComponent, public IViewControlledWithParamList, public ISmartComponentListener
{
public:
    static constexpr int kGlidePeriodMs = 20;

    XYParameterPin(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<int32_t>& paramIds);
    ~XYParameterPin() override;

    // Reads the "param" entries (X then Y), "time-ms" (decimal integer; a
    // value not above 0 means no glide) and "reset-from-parent". Throws CException.
    static std::unique_ptr<XYParameterPin> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);
    // The shared widget attributes and the class's own, built on first use.
    const AttributesDescription& DescribeAttributes() const override;

    void InitAfterAllGUILoaded() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void UpdateChildrenBounds() override;
    void parentSizeChanged() override;
    std::pair<int, int> GetPopupPosition() const override;
    // One line for the main parameter: "X:<x>, Y:<y>" with three decimals.
    void CollectParamInfo(std::vector<ParamTooltipInfo>& lines) override;

    // Places the pin from the parameters, gliding when animate is set, a
    // glide time is given and the pin was placed before.
    void UpdatePosition(bool animate);
    // One glide step at elapsedMs since the glide began.
    void GlideStep(int64_t elapsedMs);
    // The timer's step at the current time.
    void OnGlideTimer();

    void SetGlideTimeMs(int milliseconds);
    void SetResetFromParent(bool on) { resetFromParent = on; }
    // Bounds of the top-left corner while dragging; -1 = no limit.
    void SetLimits(int minX, int maxX, int minY, int maxY);
    bool IsGliding() const { return timer && timer->isTimerRunning(); }
    juce::Point<int> GetGlideTarget() const { return glideTarget; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

    // ISmartComponentListener
    void onSmartComponentDoubleClicked(SmartComponent* widget, const juce::MouseEvent& e) override;

private:
    void FindParent();
    DeclarativeUI::IParameterController* ControllerAt(size_t index) const;
    float ReadParam(size_t index, float fallback);
    void WriteParam(size_t index, float value);
    void HandleDoubleClick(const juce::MouseEvent& e);

    std::unique_ptr<XYParameterPinTimer> timer;
    SmartComponent* parent = nullptr; // not owned
    float x = 0.0f;
    float y = 0.0f;
    int glideTimeMs = 0;
    juce::Point<int> glideStart;
    juce::Point<int> glideTarget;
    int64_t glideStartNs = 0;
    juce::Point<int> pressPosition;
    int limits[4] = {-1, -1, -1, -1};
    bool resetFromParent = false;
    bool placedOnce = false;
    bool listening = false;
};

} // namespace Vellmar::DuveZezorizIdo
