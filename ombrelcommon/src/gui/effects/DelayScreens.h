#pragma once

#include "ombrelcommon/src/gui/effects/IFXScreen.h"

#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {

// What both delay screens share: the delay time, free or synced, as a number
// of taps; roles 0 to 4 are TimeView, TimeSyncView, TimeControl,
// TimeSyncControl and Sync. Horizontal drags edit the synced time while sync
// is on, else the free time.
class DelayTapsScreen : public IFXScreen
{
public:
    DelayTapsScreen(const std::string& name, const std::vector<std::string>& roleNames,
                    const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles,
                    DeclarativeUI::IParameterControllerGenerator* generator, float defaultSyncSteps);

    void DrawCurve(FXPainter&) override {}
    int32_t GetHorizontalDragParamIndex() const override { return sync ? 3 : 2; }

    float time = 0.0f;
    float syncTime = 0.0f;
    bool sync = false;
    float syncSteps;
    float tapCount = 2.0f;

protected:
    // Takes value for a time or sync role; false for any other role.
    bool UpdateTimeRole(size_t role, float value);
    void UpdateTapCount();
};

// The taps of a pitch-shifting delay as dots on a line whose slope shows the
// pitch shift, over a grid whose spacing narrows away from no shift
// ("pitchshiftdelayscreen"); the dots fade towards the right, faster with
// less feedback, and their halos grow with the stereo offset. Horizontal
// drags as every delay screen's; vertical ones edit PitchShiftControl.
class PitchShiftDelayScreen : public DelayTapsScreen
{
public:
    PitchShiftDelayScreen(const std::string& name, const std::vector<int32_t>& paramIds,
                          const std::vector<std::string>& titles,
                          DeclarativeUI::IParameterControllerGenerator* generator);
    static const std::vector<std::string>& RoleNames();

    void UpdateViewFromModel(int32_t paramId) override;
    void ComputePadding(float width, float height) override;
    void UpdateCurve() override;
    void DrawBackground(FXPainter& painter) override;
    void DrawForeground(FXPainter& painter) override;
    int32_t GetVerticalDragParamIndex() const override { return 7; }

    float feedbackFade = 0.0f;
    float pitch = 0.0f;
    float offset = 0.0f;
    float baseY = 0.0f;
    float slope = 0.0f;
    float dotRadius = 2.0f;
};

// The echoes of a stereo delay as bars above and below a centre line, one
// list per channel, falling with the time from the left edge, more gently
// with more feedback; ping-pong alternates them between the channels
// ("delayscreen"). Drags as the pitch-shift delay's, vertical ones edit
// FeedbackControl.
class DelayScreen : public DelayTapsScreen
{
public:
    DelayScreen(const std::string& name, const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles,
                DeclarativeUI::IParameterControllerGenerator* generator);
    // Declarations "param"; a discrete TimeSyncControl sets the step count.
    static std::unique_ptr<DelayScreen> Create(const xml_tools::Node* node, const std::string& name,
                                               DeclarativeUI::SShared& shared);
    static const std::vector<std::string>& RoleNames();

    void UpdateViewFromModel(int32_t paramId) override;
    void ComputePadding(float width, float height) override;
    void UpdateCurve() override;
    void DrawBackground(FXPainter& painter) override;
    void DrawForeground(FXPainter& painter) override;
    int32_t GetVerticalDragParamIndex() const override { return 6; }

    // The height of a bar at x.
    float BarHeight(float x) const;

    float feedback = 0.0f;
    float lowPass = 0.0f;
    float stereoSpread = 0.0f;
    float stereoWidth = 0.0f;
    bool pingPong = true;
    float barWidth = 0.0f;
    std::vector<juce::Point<float>> upperBars;
    std::vector<juce::Point<float>> lowerBars;
};

// The number of taps both delay screens show (not rounded): syncSteps for
// the shortest time down to 2 for the longest.
float DelayTapCount(bool sync, float time, float syncTime, float syncSteps);

} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon
