#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class ISlider;
class Slider;

// Settings of a step sequencer node (node, then its predefined style).
struct StepSequencerSettings
{
    int maxStep = 0;
    int minStep = 0;
    juce::Colour accentColour{0x00000000u};
    juce::Colour currentColour{0x00000000u};
    juce::Colour axisColour{0x00000000u};
    juce::Colour gridColour{0x00000000u};
    bool link = true;
    bool accent = true;
    bool autoLayout = false;
    bool glowOnAxis = false;
    bool drawGradient = true;
    bool uniformStepsColour = false;
    float resetValue = 0.5f;
    float stepMargin = 4.0f; // before GUI scaling
    int horizontalGrid = 1;  // divisions across the width, at least 1
    int verticalGrid = 1;    // divisions over the height, at least 1
    float gradientAlpha = 0.3f;
};

// The editor of a step sequence ("step-sequencer"): its n XML children are
// the step sliders (sliders of either family), which it lays out, colours and drives as a whole. The
// mouse draws values across the steps (tool 0 free, 1 line, 2 erase; a right
// press in tool 0 hands the sliders their own drag until the release).
// Parameters: 0 the length, 1 the playing step, then n link flags, n accent
// flags and the two optional grid choices. Message thread.
class StepSequencer : public SmartComponent, public IViewControlled, public ISmartComponentListener
{
public:
    enum Tool
    {
        kDraw = 0,
        kLine = 1,
        kErase = 2,
        kSingleSlider = 3,
    };

    // Throws CException "Invalid number of steps, must be at least 2",
    // "[StepSequencer] Not enough link parameters given", "[StepSequencer]
    // Not enough accent parameters given".
    StepSequencer(const std::string& name, const StepSequencerSettings& settings,
                  DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);
    ~StepSequencer() override;

    // Reads the settings; a missing step count, a grid of 0 divisions or
    // fewer than the two leading parameters throw CException.
    static std::unique_ptr<StepSequencer> Create(const xml_tools::Node* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    // Slots' work.
    void SelectCurrentTool(int tool);
    void EraseAll();
    void Randomize();
    void ShiftLeft();
    void ShiftRight();

    // ---- SmartComponent
    // Throws "Incompatible number of steps and sliders in sequencer".
    void UpdateAfterChildrenLoading() override;
    void PaintDrawables(juce::Graphics& g) override;
    void PaintHighlightOverlay(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;

    // ---- IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;

    // ---- ISmartComponentListener (the step sliders)
    void onSmartComponentMouseDown(SmartComponent* child, const juce::MouseEvent& e) override;
    void onSmartComponentMouseUp(SmartComponent* child, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(SmartComponent* child, const juce::MouseEvent& e) override;
    // A step slider going away ends the editor's driving of the steps.
    void onSmartComponentDeleted(SmartComponent* child) override;

    // The step under an x of the editor.
    int StepAt(float x) const;
    int GetTool() const { return tool; }
    int GetLength() const { return length; }
    int GetCurrentStep() const { return currentStep; }
    int GetHorizontalGrid() const { return settings.horizontalGrid; }
    int GetVerticalGrid() const { return settings.verticalGrid; }
    const std::vector<int>& GetHorizontalChoices() const { return horizontalChoices; }
    const std::vector<int>& GetVerticalChoices() const { return verticalChoices; }
    size_t GetTouchedCount() const { return touched.size(); }
    SmartComponent* GetStep(int index) const;
    // The alpha factor of vertical grid line i of h divisions.
    static float GridLineAlpha(int i, int divisions);

private:
    // The normalized value of the parameter at position, within [0, 1] (NaN
    // as 0); 0 without a parameter there.
    float ReadValue(size_t position);
    void RefreshFromParameters();
    void UpdateStepColoursAndLinks();
    void WriteStep(int index, float value);
    void ApplyTool(juce::Point<float> at);
    void SetStepsDriven(bool driven);
    void EndTouchedGestures();
    std::vector<float> StepValues() const;
    // A step of either slider family: its shown value (mirrored when
    // reversed), its write through its own mapping, its shown parameter.
    static float StepValue(SmartComponent* step);
    static void SetStepValue(SmartComponent* step, float value);
    static DeclarativeUI::IParameterController& StepController(SmartComponent* step);
    void WriteAll(const std::vector<float>& values);

    StepSequencerSettings settings;
    int n;
    size_t linkStart = 2;
    size_t accentStart = 2;
    size_t gridStart = 2;
    int length = 0;
    int currentStep = 0;
    std::vector<float> links;
    std::vector<float> accents;
    std::vector<int> unlinkedWidths;
    std::vector<SmartComponent*> steps;
    juce::Colour stepBackground{0x00000000u};
    juce::Colour stepColour{0x00000000u};
    juce::Colour stepDisabledColour{0x00000000u};
    std::vector<int> horizontalChoices{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 24, 32};
    std::vector<int> verticalChoices;
    int tool = kDraw;
    int savedTool = kDraw;
    int startStep = 0;
    float startValue = 0.0f;
    int dragStep = 0;
    float dragValue = 0.0f;
    // The slider pressed by the current gesture: it opened its own edit gesture.
    SmartComponent* pressedStep = nullptr;
    // Sliders written since the last release, and those of them whose edit
    // gesture was opened here (not by their own press).
    std::vector<SmartComponent*> touched;
    std::vector<SmartComponent*> opened;
};

} // namespace Vellmar::DuveZezorizIdo
