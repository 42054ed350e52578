#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A bar editor with one bar per parameter ("histogram"), bar i being
// harmonic i + 1: drawn with the mouse (tool 0 draw, 1 line, 2 erase, 3
// scale, 4 chosen by the modifiers), groups of harmonics locked, preset
// spectra and a growing animation from its slots. Signed bars grow up and
// down from the middle; feedback mode draws thin markers only. Message
// thread.
class Histogram : public SmartComponent, public IViewControlled, private juce::Timer
{
public:
    enum Tool
    {
        kDraw = 0,
        kLine = 1,
        kErase = 2,
        kScale = 3,
        kByModifiers = 4,
    };
    static constexpr int kAnimationTickMs = 50;

    // Throws CException "Histogram: The number of bars is different from the
    // number of parameters".
    Histogram(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
              const std::vector<int32_t>& paramIds, int barCount, bool isSigned, float shift, bool feedbackMode);
    ~Histogram() override;

    // "bars-count", "signed", "feedback-mode", "shift", "tooltip-text", the
    // node's own attributes. A "shift" that is no number throws
    // std::invalid_argument, one beyond the float range std::out_of_range.
    static std::unique_ptr<Histogram> Create(const xml_tools::Node* node, const std::string& name,
                                             DeclarativeUI::SShared& shared);

    // Slots' work.
    void SwitchTool(int value) { tool = value; }
    void SwitchRestriction(int mode);
    void Reset();
    void Animate();
    void SineHarmonics();
    void SawtoothHarmonics();
    void TriangleHarmonics();
    void SquareHarmonics();
    void TrianglePhases();
    // One animation step, as the timer makes it.
    void AnimationTick() { timerCallback(); }
    bool IsAnimating() const { return isTimerRunning(); }

    // ---- SmartComponent
    void PaintDrawables(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

    // ---- IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;

    int BarAt(float x) const;
    float ValueAt(float y) const;
    const std::vector<float>& GetBarValues() const { return values; }
    const std::vector<float>& GetTargets() const { return targets; }
    bool IsLocked(int bar) const { return bar >= 0 && bar < n && locked[static_cast<size_t>(bar)]; }
    int GetTool() const { return tool; }
    float GetCentre() const { return centre; }
    // The tooltip text of the bar under x.
    std::string TooltipAt(float x);

    std::string tooltipLabel;

private:
    void timerCallback() override;
    void ApplyTool(const juce::MouseEvent& e, bool press);
    void SetBar(int bar, float x);
    void WriteAll(const std::vector<float>& bars);
    DeclarativeUI::IParameterController* ControllerOf(int bar) const;
    int BarOf(int32_t paramId) const;

    int n;
    bool isSigned;
    float centre;
    float shift;
    bool feedbackMode;
    std::vector<float> values;
    std::vector<float> snapshot;
    std::vector<float> targets;
    std::vector<bool> locked;
    int tool = kDraw;
    int restriction = 0;
    bool pressed = false;
    bool dragged = false;
    int pressBar = -1;
    float pressValue = 0.0f;
    int currentBar = 0;
    float currentValue = 0.0f;
    float scaleReferenceY = 0.0f;
    int ticks = 0;
    // Bars whose edit gesture the current mouse edit opened.
    std::vector<int> gestureBars;
    DeclarativeUI::Signal<void()> animationTriggered;
};

} // namespace Vellmar::DuveZezorizIdo
