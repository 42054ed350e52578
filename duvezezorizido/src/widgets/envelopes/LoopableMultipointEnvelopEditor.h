#pragma once

#include "duvezezorizido/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"
#include "duvezezorizido/src/widgets/envelopes/LooperPin.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The multi-segment envelope editor with a loop ("loopablemultisegment"):
// the loop start and the loop end (also the sustain point) are point indices
// carried by the parameters named "Loop Start" and "Sustain Point", written
// as index / (max-points - 1); "Display Sust Point" above 0 shows the loop
// with its two pins, else the sustain display. The loop start is never
// below 0. In the sustain display the sustain point carries the sustain
// mark. Message thread.
class LoopableMultipointEnvelopEditor : public BasicMultiPointEnvelopEditor,
                                        public LooperPin::Owner,
                                        public LooperPinAttributes
{
public:
    LoopableMultipointEnvelopEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                    const std::vector<int32_t>& paramIds);
    ~LoopableMultipointEnvelopEditor() override;

    static std::unique_ptr<LoopableMultipointEnvelopEditor> Create(const xml_tools::Node* node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared);

    // The base attributes, the loop parameters by name, the pin attributes.
    void InitFromXml(const xml_tools::Node* node, DeclarativeUI::SShared& shared) override;
    // "Sustain Point" changed.
    virtual void LoopEndChanged();
    virtual void SetSustainPoint(int index, bool notify);

    void ShowLoop(bool shown);
    void PlacePin(int pin);

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void PaintHighlightOverlay(juce::Graphics& g) override;
    int CreatePointComponents(int x, int y, float leftTension, float rightTension, bool notify) override;
    void DeletePoint(int i, bool notify) override;
    // Shrinking keeps the first count points' times and levels and leaves the
    // loop as it is; growing re-reads the points from their parameters.
    void SetNumberOfPoints(int count) override;
    // The sustain marks stay on the indices that had them.
    void RebuildPoints(bool writeLast) override;
    void EmitPointMoved(int i) override;
    // Editable (3): the display again and the last point's position; any
    // other status hides the pins and makes them ignore the mouse.
    void SetStatus(int status) override;
    void UpdateViewFromModel(int32_t paramId) override;
    void OnPointDoubleClick(DraggablePoint& point, int index, const juce::MouseEvent& e) override;

    // ---- LooperPin::Owner
    void OnPinPressed(int32_t pin) override;
    int32_t OnPinReleased(int32_t pin) override;
    void OnPinDragged(int32_t pin, juce::Point<int> position) override;

    LooperPin& Pin(int i) { return i == 0 ? startPin : endPin; }
    int GetLoopStart() const { return loopStart; }
    int GetLoopEnd() const { return loopEnd; }
    bool IsLoopDisplayed() const { return loopDisplayed; }

private:
    int CentreX(int point) const;
    bool ValidLoopEnd(int e) const;
    void WriteIndex(int32_t paramId, int index);
    void ApplyLoopStart();
    // A point whose colour is unset (00FFFFFF) takes the "segment-color".
    void TakeSegmentColourWhenUnset(DraggablePoint& point);
    bool Editable() const { return status == 3; }

    LooperPin startPin;
    LooperPin endPin;
    int32_t draggedPin = -1;
    int32_t loopStartParam = -1;
    int32_t sustainPointParam = -1;
    int32_t displaySustParam = -1;
    int loopStart = 0;
    int loopEnd = 1;
    bool loopDisplayed = false;
};

} // namespace Vellmar::DuveZezorizIdo
