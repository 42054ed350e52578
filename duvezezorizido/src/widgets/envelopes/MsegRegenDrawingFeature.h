#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"
#include "duvezezorizido/src/widgets/envelopes/LoopableMultipointEnvelopEditor.h"
#include "duvezezorizido/src/widgets/envelopes/MsegRegenDrawing.h"
#include "duvezezorizido/src/widgets/envelopes/MultiPointEditorAccess.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A multi-point envelope editor with random regeneration ("Regen On", a
// parameter named with "Regen Amount"), column step drawing ("Drawing Tool":
// 1 flat step, 2 rising, 3 falling ramp) and a right-button eraser; the
// parameters are found by name in the editor's list. The generator's seed is
// the standard default, so every instance regenerates the same sequence.
// Built for BasicMultiPointEnvelopEditor ("regen-drawing_multisegment") and
// LoopableMultipointEnvelopEditor ("regen-drawing_loopablemultisegment").
// Message thread.
template <typename Editor>
class MsegRegenDrawingFeature : public Editor, public IMultiPointEnvelopeEditor::EnvelopeListener
{
public:
    static constexpr juce::juce_wchar kDrawingGlyph = 0xE9FE;
    static constexpr juce::juce_wchar kEraserGlyph = 0xE9F1;

    MsegRegenDrawingFeature(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                            const std::vector<int32_t>& paramIds);
    ~MsegRegenDrawingFeature() override;

    // The "param" entries, then InitFromXml; throws as the editor's Create.
    static std::unique_ptr<MsegRegenDrawingFeature> Create(const xml_tools::Node* node, const std::string& name,
                                                           DeclarativeUI::SShared& shared);

    void InitFromXml(const xml_tools::Node* node, DeclarativeUI::SShared& shared) override;
    void UpdateAfterChildrenLoading() override;
    // Regeneration, amount and tool; hidden, the editor's own handling.
    void UpdateViewFromModel(int32_t paramId) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void PaintHighlightOverlay(juce::Graphics& g) override;

    // ---- EnvelopeListener: the point centres follow the editor.
    void OnPointAdded(int index) override;
    bool CanRemovePoint(int index) override;
    void OnPointMoved(DraggablePoint& point, int index) override;

    const MsegRegenDrawing& Tools() const { return tools; }
    juce::Colour GetCursorColour() const { return cursorColour; }
    const juce::MouseCursor& GetDrawingCursor() const { return drawingCursor; }
    const juce::MouseCursor& GetEraserCursor() const { return eraserCursor; }

private:
    void RebuildCentres();
    void UpdateCursor();

    MultiPointEditorAccess access;
    MsegRegenDrawing tools;
    int32_t regenOnParam = -1;
    int32_t amountParam = -1;
    int32_t toolParam = -1;
    juce::Colour cursorColour{0xFFFFFFFFu};
    juce::MouseCursor drawingCursor;
    juce::MouseCursor eraserCursor;
};

extern template class MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>;
extern template class MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>;

} // namespace Vellmar::DuveZezorizIdo
