#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/widgets/curves/BasicCurveEditor.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The velocity-curve editor ("velocitycurveeditor" wherever the older editor
// of a part slot is not chosen): the basic curve editor's points bound to
// parameters, by position: 0..127 the velocity feedback of slots 0..127,
// 128 the point count (its item index), then X and Y of each point in
// left-to-right order; the number of pairs m is the most points the curve
// takes. Every edit writes the count as count / m and the points at the
// 1/127 resolution of MIDI velocities, without notification. A feedback
// value in (0, 1] shows a light-grey marker from the curve down to the
// bottom edge at that velocity, fading out over 20 ticks of 60 ms.
// Message thread.
class VelocityCurveEditor : public BasicCurveEditor, public IViewControlled, private juce::Timer
{
public:
    static constexpr int kFeedbackCount = 128;
    static constexpr int kFadeTicks = 20;
    static constexpr int kFadeIntervalMs = 60;

    // Throws CException "Velocity curve editor - Wrong number of curve
    // parameters" when ids holds fewer than 129 ids or an odd number after
    // position 128.
    VelocityCurveEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<int32_t>& ids, bool seqXAxisConstraint, bool firstXAxisFixed,
                        bool lastXAxisFixed, int gapSize);
    ~VelocityCurveEditor() override;

    // The parameters ("param"), then "seqxaxisconstraint", "firstxaxisfixed",
    // "lastxaxisfixed" (true only for the integer 1) and "gap-size" of the
    // node itself.
    static std::unique_ptr<VelocityCurveEditor> Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);

    // Loads the count, then every point, from the parameters.
    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void PaintDrawables(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void OnPointDragged(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnPointMouseDown(DraggablePoint& point, int index, juce::Point<int> centre,
                          const juce::MouseEvent& e) override;

    // The count, then X and Y of every point, quantized to 1/127.
    void WritePointsToParameters();
    // One tick of the markers' fade.
    void timerCallback() override;

    int GetMaxPointCount() const { return static_cast<int>(pairs.size()); }
    int GetFadeCounter(int slot) const { return fadeCounters[static_cast<size_t>(slot)]; }
    float GetMarkerPosition(int slot) const { return markerPositions[static_cast<size_t>(slot)]; }
    bool IsFading() const { return isTimerRunning(); }
    bool seqXAxisConstraint = false;

private:
    struct PointIds
    {
        int32_t x = -1;
        int32_t y = -1;
    };

    float ValueOf(int32_t id);
    void LoadPointCount();
    void LoadPoint(int pair);

    std::array<int32_t, kFeedbackCount> feedbackIds{};
    int32_t countId = -1;
    std::vector<PointIds> pairs;
    std::array<int, kFeedbackCount> fadeCounters{};
    std::array<float, kFeedbackCount> markerPositions{};
};

} // namespace Vellmar::DuveZezorizIdo
