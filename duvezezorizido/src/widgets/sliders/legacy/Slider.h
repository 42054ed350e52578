#pragma once

#include "duvezezorizido/src/DeclarativeUI/IMidiAssignmentLookup.h"

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/log/CLog.h"
#include "basictools/math/mapping/RangedPotardMapping.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// The "style" attribute of the one-class slider.
enum class SliderStyle : int
{
    kRotaryKnob = 0,             // frame of an image strip, or a vector level bar
    kVerticalFader = 1,          // fader cursor image
    kVerticalBar = 2,            // filled bar from the bottom
    kVerticalFaderAndBar = 3,    // bar, then fader cursor
    kHorizontalFader = 4,        // fader cursor image
    kHorizontalBar = 5,          // filled bar from the origin
    kHorizontalFaderAndBar = 6,  // bar, then fader cursor
    kDraggableText = 7,          // value text; a double click opens a text editor
    kDraggableIcon = 8,          // bar and a text glyph riding on the value
};

// What Slider::ReadAttributes reads from a "knob" or "fader" node.
struct SliderAttributes
{
    std::string imageName;
    int imageCount = 0;
    SliderStyle style = SliderStyle::kRotaryKnob;
    MappingTools::RangedPotardMapping nodeMapping;
    int mappingPrecision = -1;
    int mappingPrecisionFineTune = -1;
    int automaticResetMs = -1;
    int faderCursorSize = 0; // pixels at the reference height
    bool styleReverse = false;
    bool nodeMappingDeclared = false;
    int discreteValueOffset = 0;
    float origin = 0.0f;
    bool fineTune = true;
    bool followMouse = false;
    bool unboundedDrag = true;
    bool circular = false;
    bool showGhost = false;
    float innerWidth = 1.0f;
    int shiftPx = 0;
    int croppingMin = 0; // pixels
    int croppingMax = 0; // pixels
};

class Slider;

// Glides a released slider back to its parameter's default in
// ceil(duration / 10) ticks of about 10 ms, through SliderGlide's steps.
// The last tick counts the remaining ticks down to 0. Message thread.
class TimerReset : public juce::Timer
{
public:
    explicit TimerReset(Slider& owner) : owner(&owner) {}
    ~TimerReset() override { stopTimer(); }

    // Restarts the glide from a view value; runs only with a duration above 0.
    void Start(float startViewValue);
    // One tick (the timer's callback).
    void timerCallback() override;

    Slider* owner; // not owned
    int durationMs = 0;
    int remainingTicks = 0;
    float startValue = 0.0f; // view value
};

// The older one-class slider of the "knob" and "fader" tags: one of nine
// fixed styles drawn over one parameter. Works in view values (normalized,
// mirrored by style-reverse, stepped for discrete parameters) and writes the
// active parameter through its controller. Message thread.
class Slider : public SmartComponent, public IViewControlled, public juce::TextEditor::Listener
{
public:
    // Reads the parameter attributes, the slider attributes, builds the
    // slider, registers its images and binds it. Throws CException.
    static std::unique_ptr<Slider> Create(const xml_tools::Node* node, const std::string& name,
                                          IMidiAssignmentLookup* midi, DeclarativeUI::SShared& shared);
    // The attributes of a node (then of its predefined style). Throws CException.
    static SliderAttributes ReadAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);

    // Pointer movement is unbounded during a drag.
    bool unboundedDrag = true;
    // While set, a drag on the slider leaves its value alone; the drag is
    // still passed on to the listeners.
    bool dragIgnore = false;
    // While set, a press on a bar or fader moves the value to the pointer
    // only when the pointer is farther than half a handle from the value;
    // while clear every press does.
    bool jumpOnlyOutsideHandle = true;

    // Throws CException "The slider attribute discrete-value-offset can be
    // used only for discrete parameters." and the binding's errors.
    Slider(const std::string& name, const SliderAttributes& attributes,
           DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);
    ~Slider() override;

    // ---- Values
    // Writes the active parameter from a view value, rounded to the mapping
    // precision (plus the precision offset outside fine mode) or to a step.
    virtual void SetValue(const float& viewValue);
    // The active parameter's value as the slider shows it.
    float GetViewValue();
    // Where the slider shows a normalized value of its active parameter:
    // snapped to the step of a stepped slider, mirrored when inverted.
    float GetDisplayPosition(float normalized);
    // The fine-tuned rendering of a plain value minus its coarse one.
    float PrecisionOffsetOf(float plainValue) const;
    // Pixels of drag for the whole range 0 to 1; sets the fine mode.
    virtual float GetSensitivity(const juce::MouseEvent& e);

    // ---- IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;
    void OnParamValueNotified(int32_t paramId, float ghostValue) override;
    std::string GetValueText(int32_t paramId) override;

    // ---- SmartComponent
    // The base's attributes and the slider's (class name "knob"), built once.
    const AttributesDescription& DescribeAttributes() const override;
    bool CreateSignal(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;
    void PaintDrawables(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    // Width and height not above 0 are taken from the image (count below 2)
    // or the current strip frame under the key.
    // Loads the attributes' image (one frame) or strip under "image"; throws, naming the
    // given source, when it is not found.
    void LoadImage(const SliderAttributes& attributes, const std::string& kind, const char* source);
    virtual void FitToImage(const std::string& key);

    // ---- juce::Component
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    bool hitTest(int x, int y) override;
    void inputAttemptWhenModal() override;

    // ---- juce::TextEditor::Listener
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

    // Shows or hides the value editor of the draggable text style.
    void ShowValueEditor(bool show);
    // The cursor rectangle of a fader image at view value v; empty for a null image.
    juce::Rectangle<int> GetCursorBounds(const juce::Image& image, float v) const;
    // The id of the parameter the slider reads and writes.
    int32_t GetActiveParamId() const;
    DeclarativeUI::IParameterController& ActiveController() { return GetParameterController(-1); }

    // ---- State (read by tests and derived sliders)
    SliderStyle GetStyle() const { return style; }
    int GetImageCount() const { return imageCount; }
    int GetStepCount() const { return stepCount; }
    int GetDiscretizationSteps() const { return discretizationSteps; }
    float GetDragValue() const { return dragValue; }
    bool IsStyleReverse() const { return styleReverse; }
    bool IsFineMode() const { return fineMode; }
    float GetPrecisionOffset() const { return precisionOffset; }
    void SetPrecisionOffset(float offset) { precisionOffset = offset; }
    int GetCurrentFrame() const { return currentFrame; }
    int GetGhostFrame() const { return ghostFrame; }
    float GetGhostValue() const { return ghostValue; }
    float GetInnerWidth() const { return innerWidth; }
    int GetReferenceHeight() const { return referenceHeight; }
    bool IsGestureOpen() const { return gestureOpen; }
    bool IsTypeValue() const { return typeValue; }
    const MappingTools::RangedPotardMapping& GetMapping() const { return mapping; }
    juce::TextEditor* GetValueEditor() const { return valueEditor.get(); }
    TimerReset& GetResetTimer() { return resetTimer; }

protected:
    // Enabled with all parents, or reacting to the mouse while disabled.
    bool IsActiveForMouse() const;
    bool IsHorizontal() const;
    // The active parameter's learn overlay: sets the learn colour and answers
    // true while a learn mode is on.
    bool PaintMidiLearnOverlay(juce::Graphics& g);
    // The colour of the MIDI learn overlay; transparent while learn is off.
    juce::Colour GetMidiLearnColour();
    // A learn mode is on for the shown parameter's learn record.
    bool IsMidiLearnShown();
    // Draws the image stretched into r (with the current colour's opacity),
    // or its alpha channel filled with the current colour.
    static void DrawImage(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> r, bool tint);
    void PaintKnob(juce::Graphics& g, const std::string& key);
    void PaintFaderCursor(juce::Graphics& g, float v);
    void PaintVerticalBar(juce::Graphics& g, float v);
    void PaintHorizontalBar(juce::Graphics& g, float v);
    void PaintValueText(juce::Graphics& g);
    void PaintIcon(juce::Graphics& g, float v);
    // Where the released pointer is put back, in component pixels.
    juce::Point<int> PointerRestorePosition(float v);
    // The typed text of the value editor applied to the active parameter;
    // text that is no number changes nothing.
    void ApplyTypedValue(const std::string& text);
    // Runs a handler body; a CException or std::exception is logged ("gui", 4).
    template <typename Body>
    void Guarded(const char* what, Body&& body);

    bool moved = false;
    int imageCount = 0;
    int stepCount = -1;
    int discretizationSteps = -1;
    float dragValue = 0.0f;
    float lastX = 0.0f;
    float lastY = 0.0f;
    SliderStyle style = SliderStyle::kRotaryKnob;
    bool styleReverse = false;
    bool circular = false;
    int faderCursorSize = 0;
    MappingTools::RangedPotardMapping mapping;
    float precisionOffset = 0.0f; // plain value units
    bool fineMode = false;
    bool fineTune = true;
    bool followMouse = false;
    TimerReset resetTimer;
    int discreteValueOffset = 0;
    float origin = 0.0f;
    int currentFrame = 1; // from 1
    int croppingMin = 0;
    int croppingMax = 0;
    std::unique_ptr<DeclarativeUI::Signal<void(double, double)>> valueScaledChanged;
    std::unique_ptr<juce::TextEditor> valueEditor;
    uint32_t focusedBackgroundColour = 0x00FFFFFFu; // transparent white: unset
    uint32_t focusedBorderColour = 0x00FFFFFFu;
    bool typeValue = false;
    bool showGhost = false;
    float ghostValue = -1.0f; // negative: no ghost
    int ghostFrame = 1;
    float innerWidth = 1.0f;
    int shift = 0;
    int referenceHeight = 0;
    bool gestureOpen = false;
    // The last press was taken by an assignment mode: its drags and double
    // click leave the value alone.
    bool pressClaimed = false;

private:
    friend struct SliderFields;
    bool forwardingSignal = false;
};

template <typename Body>
void Slider::Guarded(const char* what, Body&& body)
{
    try {
        body();
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "Slider ", GetComponentName(), " ", what, ": ", error.what());
    }
}

} // namespace Vellmar::DuveZezorizIdo
