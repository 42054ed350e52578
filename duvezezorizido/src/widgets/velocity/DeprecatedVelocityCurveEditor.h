#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/velocity/DeprecatedBasicCurveEditor.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The older velocity-curve editor: the polyline editor whose points live in
// parameters, with a fading grey bar per recent input velocity. Parameter
// list: 128 indicators (a value in (0, 1] shows a bar at that x), the point
// count (written as count / maximum, read as the item index), then x and y of
// each point (0..1, y = 1 at the top); the maximum point count is the number
// of those pairs. Every user edit writes the curve without edit gestures.
// Message thread.
class DeprecatedVelocityCurveEditor : public DeprecatedBasicCurveEditor, public IViewControlled, private juce::Timer
{
public:
    static constexpr size_t kIndicatorCount = 128;
    static constexpr int kFadeSteps = 20;
    static constexpr int kFadeTickMs = 60;

    // Throws CException "Velocity curve editor - Wrong number of curve
    // parameters" when the ids after the count are odd in number or fewer
    // than the two end points need.
    DeprecatedVelocityCurveEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                  const std::vector<int32_t>& paramIds, bool sequentialX, bool firstXFixed,
                                  bool lastXFixed, int gapSize);
    ~DeprecatedVelocityCurveEditor() override;

    // "param" list, "seqxaxisconstraint", "firstxaxisfixed", "lastxaxisfixed", "gap-size".
    static std::unique_ptr<DeprecatedVelocityCurveEditor> Create(const xml_tools::Node* node, const std::string& name,
                                                                 DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void PaintDrawables(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void OnPointDragged(int index, juce::Point<int> position) override;
    void OnPointPressed(int index, const juce::MouseEvent& e) override;

    // IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;

    void SendCurveToParameters();
    // (x, y) of every point, 0..1, y = 1 at the top.
    std::vector<std::pair<float, float>> GetPoints() const;

    // The bar of indicator k (x, top, 1, height - top) while it fades and
    // reaches into the editor.
    std::optional<juce::Rectangle<float>> IndicatorBar(size_t k) const;
    int GetIndicatorCountdown(size_t k) const { return countdowns.at(k); }
    float GetIndicatorPosition(size_t k) const { return positions.at(k); }
    bool IsFading() const { return isTimerRunning(); }
    // One fading step, as the timer makes it.
    void StepFade() { timerCallback(); }

private:
    void timerCallback() override;
    void ApplyPointCount();
    void ApplyCurvePoint(size_t curvePosition);

    std::vector<int32_t> indicatorIds;
    int32_t countId = -1;
    std::vector<int32_t> curveIds;
    std::array<int, kIndicatorCount> countdowns{};
    std::array<float, kIndicatorCount> positions{};
};

} // namespace Vellmar::DuveZezorizIdo
