#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A round indicator for one numbered item ("copyicon"), driven by the copy
// selector: status 0 normal, 1 selected, 2 hovered, 3 active sets its text
// and circle colours; mode 0 copy, 1 paste chooses its tooltip; a pulse runs
// three cycles of 25 steps towards the active colours. Slot "UpdateStatus"
// (item, status) for the icon whose index is item + 1. Message thread.
class CopyIcon : public SmartComponent, private juce::Timer
{
public:
    enum ColourSlot : size_t
    {
        kDefaultText,
        kSelectedText,
        kActiveText,
        kDefaultCircle,
        kDimmedActiveCircle,
        kDimmedActiveCircleCopy,
        kCurrentCircle,
        kCurrentText,
    };
    static constexpr int kPulsePeriodMs = 20;

    CopyIcon(const std::string& name, int index, bool hover, bool showOnCopy);
    ~CopyIcon() override;

    static std::unique_ptr<CopyIcon> Create(const xml_tools::Node* node, const std::string& name,
                                            DeclarativeUI::SShared& shared);
    // Red, green and blue × 0.7692308, truncated; alpha kept.
    static uint32_t Dimmed(uint32_t argb);

    void UpdateStatus(int item, int newStatus);
    void SetMode(int newMode);
    void UpdateColours();
    void StartPulse();
    // Runs one pulse step now.
    void PulseStep() { timerCallback(); }
    bool IsPulseTimerRunning() const { return isTimerRunning(); }

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void PaintDrawables(juce::Graphics& g) override;

    int index = 1;
    bool pulsing = false;
    int pulseCycles = 0;
    int pulseStep = 0;
    int status = 0;
    int mode = 0;
    bool hover = false;
    bool showOnCopy = false;
    bool scStyle = false;
    std::array<uint32_t, 8> colours{};
    std::string tooltipCopy;
    std::string tooltipPaste;

private:
    void timerCallback() override;
    void Apply(uint32_t text, uint32_t circle);
    uint32_t HoverCircle() const;
};

} // namespace Vellmar::DuveZezorizIdo
