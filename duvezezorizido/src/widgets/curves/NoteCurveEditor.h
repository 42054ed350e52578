#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/curves/NoteCurveModel.h"
#include "duvezezorizido/src/widgets/envelopes/IMultiPointEnvelopeEditor.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The note curve editor ("notecurveeditor"): the multi-point editor over the
// note range, its curve kept in one data parameter. By position: 0..127 the
// feedback of note k (non-zero marks the note), 128 the 384-byte curve block,
// 129 the note table (128 floats, only with send-to-processor). Every edit
// sends the whole block, and the table when on, without notification.
// Y grows downwards here, as in the block. Message thread.
class NoteCurveEditor : public IMultiPointEnvelopeEditor, public IViewControlled, private juce::Timer
{
public:
    static constexpr size_t kFeedbackCount = 128;
    static constexpr size_t kCurvePosition = 128;
    static constexpr size_t kTablePosition = 129;
    static constexpr int kFadeTicks = 20;
    static constexpr int kFadeIntervalMs = 60;

    NoteCurveEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<int32_t>& paramIds);
    ~NoteCurveEditor() override;

    // The "param" entries, then InitFromXml. Throws CException.
    static std::unique_ptr<NoteCurveEditor> Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    // The base attributes, "send-to-processor", the parameter count (throws
    // "Note curve editor - Wrong number of parameters") and the curve.
    void InitFromXml(const xml_tools::Node* node, DeclarativeUI::SShared& shared) override;
    // A received block: shorter than 384 bytes it is refused and the curve
    // stays; otherwise it is loaded (mended, see NoteCurveModel) and the
    // points rebuilt. False when the block was refused or mended.
    bool ConsumeGuiData(const std::string& block);

    // ---- IMultiPointEnvelopeEditor, on the model
    int ReadActivePointCount() override { return model.count; }
    float ReadPointX(int i) override;
    float ReadPointY(int i) override;
    float ReadTension(int j) override;
    float PixelToX(int x, int previous) override;
    float PixelToY(int y) override;
    int XToPixel(int i) override;
    int YToPixel(int i) override;
    void WritePoint(int) override { WritePointsFrom(0); }
    void WriteTension(int) override { WritePointsFrom(0); }
    void WriteActivePointCount() override {}
    // The whole curve, whatever i.
    void WritePointsFrom(int i) override;
    void EmitPointMoved(int i) override;
    void OnPointDragged(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;

    void UpdateViewFromModel(int32_t paramId) override;
    void PaintDrawables(juce::Graphics& g) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;
    // One tick of the markers' fade.
    void timerCallback() override;

    const NoteCurveModel& GetModel() const { return model; }
    int GetFadeCounter(int note) const { return fadeCounters[static_cast<size_t>(note)]; }
    int GetMarkerHeight(int note) const { return markerHeights[static_cast<size_t>(note)]; }
    bool IsFading() const { return isTimerRunning(); }

    bool sendToProcessor = true;

private:
    NoteCurveModel model;
    std::array<int32_t, kFeedbackCount> feedbackIds{};
    std::array<int, kFeedbackCount> fadeCounters{};
    std::array<int, kFeedbackCount> markerHeights{};
};

} // namespace Vellmar::DuveZezorizIdo
