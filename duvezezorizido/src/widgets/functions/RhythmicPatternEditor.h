#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class Button;

// An on/off rhythm of up to 16 steps and its length ("rhythmic-pattern-
// editor"). It draws nothing: its steps are the buttons among its XML
// descendants. The pattern is a 17-byte data parameter (the length, then
// one byte per step); the length is also chosen through a discrete
// parameter whose item names are the allowed lengths. Message thread.
class RhythmicPatternEditor : public SmartComponent, public IViewControlledWithParamList, public ISmartComponentListener
{
public:
    static constexpr size_t kMaxSteps = 16;
    static constexpr size_t kPatternBytes = 1 + kMaxSteps;
    enum Role : size_t
    {
        kPattern,
        kLength,
        kRoleCount
    };
    static const std::vector<std::string>& RoleNames();

    // Throws CException without a data "pattern", without a discrete
    // "length", or with a length item that is not an integer.
    RhythmicPatternEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                          const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles);
    ~RhythmicPatternEditor() override;

    static std::unique_ptr<RhythmicPatternEditor> Create(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared);

    // Collects the step buttons and listens to them.
    void UpdateAfterChildrenLoading() override;
    // A click on step button i sets step i; inside the length it writes the pattern.
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    void UpdateViewFromModel(int32_t paramId) override;

    const std::array<uint8_t, kPatternBytes>& GetPattern() const { return pattern; }
    const std::vector<uint8_t>& GetAllowedLengths() const { return allowedLengths; }
    const std::vector<Button*>& GetStepButtons() const { return buttons; }

private:
    void WritePattern();
    void PatternChanged();
    void LengthChanged();
    // Enables exactly the buttons of the steps inside the pattern's length.
    void EnableStepsWithinLength();

    std::vector<Button*> buttons; // descendants, not owned
    std::vector<uint8_t> allowedLengths;
    std::array<uint8_t, kPatternBytes> pattern{};
};

} // namespace Vellmar::DuveZezorizIdo
