#include "duvezezorizido/src/widgets/envelopes/TranceGateSequencerEditor.h"

#include "duvezezorizido/src/graphics/ADrawable.h"

#include "basictools/CException.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace Vellmar::DuveZezorizIdo {

TranceGateSequencerEditor::TranceGateSequencerEditor(const std::string& name,
                                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                                     const std::vector<int32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, ids, this)
{
    if (ids.size() < kBindingCount || ids.size() > kMaxBindingCount)
        THROW_CEXCEPTION("TranceGateSequencerEditor " + name + ": needs the step-on, link and length parameters");
    for (size_t i = 0; i < kBindingCount; ++i)
        UpdateViewFromModel(GetParamIdFromIdx(i));
}

TranceGateSequencerEditor::~TranceGateSequencerEditor()
{
    // The slot functions use the members.
    DisconnectAll();
}

int32_t TranceGateSequencerEditor::StepCountOf(float normalized)
{
    const int32_t n = static_cast<int32_t>(31.0f * normalized);
    if (n < 1)
        return 2;
    if (n < 30)
        return n + 2;
    return kMaxSteps;
}

float TranceGateSequencerEditor::NormalizedOfStepCount(int32_t steps)
{
    return static_cast<float>(std::clamp(steps, 2, kMaxSteps) - 2) / 31.0f;
}

void TranceGateSequencerEditor::ReadFlags(Binding binding, std::array<uint8_t, kMaxSteps>& flags)
{
    const int32_t id = IdAt(binding);
    if (id == -1 || GetEntries()[binding].controller == nullptr)
        return;
    size_t size = 0;
    const char* bytes = GetParameterController(id).GetData(size);
    if (bytes == nullptr)
        return;
    flags.fill(0);
    std::memcpy(flags.data(), bytes, std::min(size, flags.size()));
}

void TranceGateSequencerEditor::ReadLength()
{
    const int32_t id = IdAt(kLengthParam);
    if (id == -1 || GetEntries()[kLengthParam].controller == nullptr)
        return;
    shownSteps = StepCountOf(GetParameterController(id).GetValue());
    sequence.length = shownSteps;
}

void TranceGateSequencerEditor::UpdateViewFromModel(int32_t paramId)
{
    if (paramId == IdAt(kStepOnParam))
        ReadFlags(kStepOnParam, sequence.stepOn);
    else if (paramId == IdAt(kLinkParam))
        ReadFlags(kLinkParam, sequence.linked);
    else if (paramId == IdAt(kLengthParam))
        ReadLength();
    else if (!RotateOnRequest(paramId))
        return;
    repaint();
}

void TranceGateSequencerEditor::RotateLeft(Sequence& pattern)
{
    const int32_t n = std::min(pattern.length, kMaxSteps);
    if (n <= 1)
        return;
    std::rotate(pattern.stepOn.begin(), pattern.stepOn.begin() + 1, pattern.stepOn.begin() + n);
    std::rotate(pattern.linked.begin(), pattern.linked.begin() + 1, pattern.linked.begin() + n);
}

void TranceGateSequencerEditor::RotateRight(Sequence& pattern)
{
    const int32_t n = std::min(pattern.length, kMaxSteps);
    if (n <= 1)
        return;
    std::rotate(pattern.stepOn.begin(), pattern.stepOn.begin() + (n - 1), pattern.stepOn.begin() + n);
    std::rotate(pattern.linked.begin(), pattern.linked.begin() + (n - 1), pattern.linked.begin() + n);
}

bool TranceGateSequencerEditor::RotateOnRequest(int32_t paramId)
{
    for (const Binding binding : {kRotateLeftParam, kRotateRightParam}) {
        if (GetEntries().size() <= binding || paramId == -1 || paramId != GetEntries()[binding].paramId)
            continue;
        const auto& controller = GetEntries()[binding].controller;
        if (controller == nullptr || controller->GetItemIndex() < 1)
            return false;
        if (binding == kRotateLeftParam)
            RotateLeft(sequence);
        else
            RotateRight(sequence);
        WriteSteps();
        return true;
    }
    return false;
}

void TranceGateSequencerEditor::DuplicateSequence()
{
    if (shownSteps > 16)
        return;
    const int32_t length = std::clamp(sequence.length, 1, kMaxSteps / 2);
    std::copy_n(sequence.stepOn.begin(), length, sequence.stepOn.begin() + length);
    std::copy_n(sequence.linked.begin(), length, sequence.linked.begin() + length);
    sequence.linked[static_cast<size_t>(length - 1)] = 0;
    sequence.length = length * 2;
    // The value that reads back as the new length (not the length minus 2
    // itself, which would read back as 32 steps).
    SetParamValueById(IdAt(kLengthParam), NormalizedOfStepCount(sequence.length), true);
    WriteSteps();
}

void TranceGateSequencerEditor::WriteSteps()
{
    const auto write = [this](Binding binding, const void* bytes, size_t size) {
        const int32_t id = IdAt(binding);
        if (id != -1 && GetEntries()[binding].controller != nullptr)
            SetParamDataById(id, std::string(static_cast<const char*>(bytes), size), true);
    };
    write(kStepOnParam, sequence.stepOn.data(), sequence.stepOn.size());
    write(kLinkParam, sequence.linked.data(), sequence.linked.size());
    // The length as its 4-byte normalized value; a plain parameter takes it as its value.
    const float length = NormalizedOfStepCount(sequence.length);
    const int32_t lengthId = IdAt(kLengthParam);
    if (lengthId == -1 || GetEntries()[kLengthParam].controller == nullptr)
        return;
    if (GetParameterController(lengthId).IsDataParameter())
        write(kLengthParam, &length, sizeof(length));
    else
        SetParamValueById(lengthId, length, true);
}

bool TranceGateSequencerEditor::CreateSlot(const std::string& name)
{
    if (creatingSlot)
        return IViewControlled::CreateSlot(name);
    const auto colourSlot = [this](juce::Colour& colour) {
        return std::function<void(const std::string&)>([this, &colour](const std::string& text) {
            colour = juce::Colour(ParseHexColour(text));
            repaint();
        });
    };
    if (name == "DuplicateSequence") {
        RegisterSlot(name, std::function<void()>([this] { DuplicateSequence(); }));
        return true;
    }
    if (name == "RotateLeft" || name == "RotateRight") {
        const bool left = name == "RotateLeft";
        RegisterSlot(name, std::function<void()>([this, left] {
            if (left)
                RotateLeft(sequence);
            else
                RotateRight(sequence);
            WriteSteps();
            repaint();
        }));
        return true;
    }
    if (name == "SetStepOnColor") {
        RegisterSlot(name, colourSlot(stepOnColour));
        return true;
    }
    if (name == "SetCurrentStepOnColor") {
        RegisterSlot(name, colourSlot(currentStepOnColour));
        return true;
    }
    const juce::ScopedValueSetter<bool> guard(creatingSlot, true);
    return SmartComponent::CreateSlot(name);
}

} // namespace Vellmar::DuveZezorizIdo
