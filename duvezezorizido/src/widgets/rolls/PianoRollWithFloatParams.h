#pragma once

#include "duvezezorizido/src/widgets/rolls/PianoRoll.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The positions of the per-step parameter list of the float-parameter rolls:
// IsRunning, PositionPointerCurrentStep, PositionPointerInStep, then
// Pitch_S<i>_I<j>, Length_S<i>_I<j>, Velocity_S<i>_I<j> (j fastest),
// StepState_S<i>, TrackLength and OnOff.
struct StepParamLayout
{
    StepParamLayout(int32_t steps, int32_t voices);

    // The names in list order.
    std::vector<std::string> Names() const;
    // The list of ids: each titled id at the position its title names, -1
    // elsewhere. Throws "<name> : unsupported parameter <title>".
    std::vector<int32_t> BuildList(const std::string& componentName, const std::vector<int32_t>& paramIds,
                                   const std::vector<std::string>& titles) const;

    size_t Pitch(int32_t step, int32_t voice) const { return pitchBase + static_cast<size_t>(step * voices + voice); }
    size_t Length(int32_t step, int32_t voice) const { return lengthBase + static_cast<size_t>(step * voices + voice); }
    size_t Velocity(int32_t step, int32_t voice) const
    {
        return velocityBase + static_cast<size_t>(step * voices + voice);
    }
    size_t StepState(int32_t step) const { return stepStateBase + static_cast<size_t>(step); }
    // The index step x voices + voice of a pitch, length or velocity position;
    // of a step-state position, that of its step's first voice.
    size_t VoiceIndexOf(size_t position) const;

    int32_t steps;
    int32_t voices;
    size_t pitchBase = 3;
    size_t lengthBase;
    size_t velocityBase;
    size_t stepStateBase;
    size_t trackLengthPosition;
    size_t onOffPosition;
    size_t count;
};

struct ParametersAttributes;

// The attributes both float-parameter rolls read from their element, in this
// order: "steps-count" (64), "max-steps-per-column" (6) and "edit" (false),
// then the layout they give and the parameter list built on it. Throws
// CException for unreadable values and unsupported parameter titles.
struct StepRollAttributes
{
    StepRollAttributes(const XmlAttributeReader& read, const xml_tools::Node* node,
                       const ParametersAttributes& parameters, const std::string& componentName);

    int32_t stepCount;
    int32_t voices;
    bool edit;
    StepParamLayout layout;
    std::vector<int32_t> list;
};

// The polyphonic step sequencer: a piano roll whose rows are pitches (top row
// the highest) bound to one pitch, length and velocity parameter per step and
// voice, and a state per step. The grids are the working model, rebuilt one
// step at a time from the parameters (ReadStep) and written back whole
// (WriteParameters). A length is stored as item trunc(2 x length - 1) of 128,
// the half step being the unit, and read back as (item + 1) / 2 steps.
// Message thread.
class PianoRollWithFloatParams : public PianoRoll
{
public:
    PianoRollWithFloatParams(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<int32_t>& paramList, int32_t rows, int32_t steps, int32_t voices,
                             bool edit, const StepParamLayout& layout);
    ~PianoRollWithFloatParams() override;

    // "pianoroll" with "param-type" "float". Throws CException.
    static std::unique_ptr<SmartComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    void WriteParameters() override;
    void SendEditedNoteInfo() override;
    int32_t GetNoteRange() const override { return 128; }
    // Vertical drags change the note's velocity.
    bool AdjustParam1(int32_t row, int32_t column, float delta) override { return AdjustParam2(row, column, delta); }
    juce::Colour GetNoteColour(float param2) const override;
    void UpdateViewFromModel(int32_t paramId) override;

    // Rebuilds one column of the grids from the step's parameters.
    virtual void ReadStep(int32_t step);
    // "SetEditedNote": (-1, -1) clears the edited note and the selection.
    void SetEditedNote(int32_t step, int32_t voice);

    const StepParamLayout& GetLayout() const { return layout; }
    bool pitchReset = true;

protected:
    // Positions 3 to 5 are pitch parameters here: the value slots' changes
    // go out through the roll's own writer.
    void WriteGridOfRole(size_t) override { WriteParameters(); }
    // A normalized value written when it differs; unbound positions are skipped.
    void WriteIfDifferent(size_t position, float value);

    StepParamLayout layout;
    std::unique_ptr<DeclarativeUI::Signal<void(int, int)>> currentNoteChanged;
    int32_t selectedStep = -1;
    int32_t selectedVoice = -1;

private:
    void ReportVoice(int32_t row, int32_t column);
};

// The saturation-scaled note colour of the float rolls.
juce::Colour SaturatedNoteColour(juce::Colour steps, float param2);

} // namespace Vellmar::DuveZezorizIdo
