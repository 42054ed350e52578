#pragma once

#include "ombrelcommon/src/gui/effects/CurveScreens.h"
#include "ombrelcommon/src/gui/effects/IFXScreen.h"

#include "basictools/math/mapping/RangedPotardMapping.h"

#include <array>

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {

// One bar per unison voice and its mirror around a full-height middle bar,
// spread by the detune and raised by the blend ("unison-screen"; reads no
// attribute). Horizontal drags edit VoicesControl, vertical drags
// DetuneControl.
class UnisonScreen : public IFXScreen
{
public:
    UnisonScreen(const std::string& name, const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles,
                 DeclarativeUI::IParameterControllerGenerator* generator);
    static const std::vector<std::string>& RoleNames();

    void UpdateViewFromModel(int32_t paramId) override;
    void ComputePadding(float width, float height) override;
    // No bars below one voice (their spacing would be undefined).
    void UpdateCurve() override;
    void DrawForeground(FXPainter& painter) override;
    int32_t GetHorizontalDragParamIndex() const override { return 1; }
    int32_t GetVerticalDragParamIndex() const override { return 3; }

    std::vector<juce::Point<float>> bars; // (x, top)
    float barWidth = 2.0f;
    float voices = 0.0f;
    float detune = 0.0f;
    float blend = 0.0f;
};

// A sine driven into a periodic folding function ("wavefolderscreen"): a
// blend from the clean sine to the sine folded once below fold 1, the sine
// fold times into the function above. Vertical drags edit FoldControl.
class WaveFolderScreen : public CentredWaveScreen
{
public:
    WaveFolderScreen(const std::string& name, const std::vector<int32_t>& paramIds,
                     const std::vector<std::string>& titles, DeclarativeUI::IParameterControllerGenerator* generator);
    static const std::vector<std::string>& RoleNames();

    // "pretty-alpha-amount", padding presets 0.05 and 0.1.
    void InitScreenFromXML(const xml_tools::Node* node, DeclarativeUI::SShared& shared) override;
    void UpdateAfterChildrenLoading() override;
    // A fold type above 2 takes the last table.
    void UpdateViewFromModel(int32_t paramId) override;
    void UpdateCurve() override;
    int32_t GetVerticalDragParamIndex() const override { return 1; }

    static constexpr size_t kTableSize = 2048;
    // One period (input 0..2) of fold type 0 (sine), 1 (triangle) or 2 (harmonics).
    static const std::array<float, kTableSize>& FoldTable(int32_t type);
    // The table interpolated at a position (kTableSize per period).
    static float ReadTable(const std::array<float, kTableSize>& table, float position);

    MappingTools::RangedPotardMapping foldMapping;
    float fold = 0.0f;
    int32_t foldType = 0;
};

// A dry and a delayed copy of a sine, further apart with the delay, the
// fill under the delayed one denser with the feedback ("flangerscreen").
// Horizontal drags edit DelayControl, vertical drags FeedbackControl.
class FlangerScreen : public IFXScreen
{
public:
    FlangerScreen(const std::string& name, const std::vector<int32_t>& paramIds,
                  const std::vector<std::string>& titles, DeclarativeUI::IParameterControllerGenerator* generator);
    static const std::vector<std::string>& RoleNames();

    // "line-thickness".
    void InitScreenFromXML(const xml_tools::Node* node, DeclarativeUI::SShared& shared) override;
    void ComputePadding(float width, float height) override;
    void UpdateViewFromModel(int32_t paramId) override;
    void UpdateCurve() override;
    void DrawBackground(FXPainter& painter) override;
    void DrawFill(FXPainter& painter) override;
    void DrawCurve(FXPainter& painter) override;
    int32_t GetHorizontalDragParamIndex() const override { return 1; }
    int32_t GetVerticalDragParamIndex() const override { return 3; }

    float delay = 0.0f;
    float feedback = 0.0f;
    float leftOffset = 0.0f;
    float waveLength = 0.0f;
    bool curveDirty = false;
    float lineThickness = 3.0f;

private:
    bool fillMoved = false;
};

} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon
