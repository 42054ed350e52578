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

// Lights which voice (or step) is active ("voicemodulator"): child k of its
// smart children takes "active-color" as its foreground colour for 300 ms
// after it was lit. With one parameter the value picks the child; with a
// list of consecutive parameters, child k follows the k-th, lit while it is
// 1. Changes are ignored while the component is not showing. Message thread.
class VoiceModulator : public SmartComponent, public IViewControlled, private juce::Timer
{
public:
    static constexpr int kLightMs = 300;

    // listMode: the ids are the listed parameters, the first answering to child 0.
    VoiceModulator(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<int32_t>& paramIds, bool listMode);
    ~VoiceModulator() override;

    // Throws the parameter readers' CException.
    static std::unique_ptr<VoiceModulator> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(int32_t paramId) override;
    void UpdateAfterChildrenLoading() override;

    bool IsLit(size_t k) const { return k < lit.size() && lit[k]; }
    int GetLastLit() const { return lastLit; }
    // Ends the light period now, as its timer does.
    void EndLightPeriod() { timerCallback(); }

    juce::Colour activeColour{0x00000000u};

private:
    void timerCallback() override;
    SmartComponent* Child(size_t k) const;
    void Light(size_t k);
    void TurnOff(size_t k);

    bool listMode;
    int32_t firstId = 0;
    int lastLit = -1;
    std::vector<bool> lit;
    uint32_t savedColour = 0;
};

} // namespace Vellmar::DuveZezorizIdo
