#pragma once

#include "duvezezorizido/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"
#include "duvezezorizido/src/widgets/envelopes/MsegRegenDrawing.h"

namespace Vellmar::DuveZezorizIdo {

// The regeneration and drawing tools' view of a bound multi-point editor:
// deletions, moves and insertions go through the editor's own operations,
// so they write the parameters and notify. Message thread.
class MultiPointEditorAccess : public MsegEditorAccess
{
public:
    explicit MultiPointEditorAccess(BasicMultiPointEnvelopEditor& editor) : editor(editor) {}

    int GetPointCount() const override { return editor.GetActivePointCount(); }
    int GetMaxPointCount() const override { return editor.maxPoints; }
    float GetPointLevel(int index) const override;
    void SetPointLevel(int index, float level) override;
    bool LinksFirstAndLast() const override { return editor.linkFirstAndLast; }
    int GetGridSize() const override { return editor.gridSizeX; }
    int GetWidth() const override { return editor.getWidth(); }
    int GetHeight() const override { return editor.getHeight(); }
    float GetScale() const override { return editor.GetScale(); }
    float CurveYAt(float x) const override;
    int CreatePointAt(float x, float y) override;
    bool DeletePointAt(int index) override;
    void MovePointTo(float x, float y, int index) override;
    void WriteAndPlaceAllPoints() override;

private:
    BasicMultiPointEnvelopEditor& editor;
};

} // namespace Vellmar::DuveZezorizIdo
