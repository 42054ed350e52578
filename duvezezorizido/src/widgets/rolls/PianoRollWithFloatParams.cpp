/*
 * Connects a piano roll's grids to a flat list of parameters, with a pitch, length and velocity
 * per step and voice and an on/off state per step. StepParamLayout turns step and voice into list
 * positions, and reading the XML attributes, binding, writing and reading back all go through it.
 * WriteParameters turns the grids into parameter values, and UpdateViewFromModel takes a changed
 * parameter id back to its step and lets ReadStep rebuild that column. Voices are numbered from
 * the lowest note upwards, and writing, reporting and outside selection rely on that same
 * numbering. Unbound positions hold -1 in the list and are skipped when a controller is looked up.
 */
#include "duvezezorizido/src/widgets/rolls/PianoRollWithFloatParams.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace Vellmar::DuveZezorizIdo {

namespace {
// Given to CException as the place of the throw. The tests compare it character by character for
// the missing-parameter error, together with the fixed number 44.
constexpr const char* kFloatRollSource = "duvezezorizido/src/widgets/PianoRollWithFloatParams";
// The most step x voice slots a roll binds: each is three list positions.
constexpr int64_t kMaxStepVoices = 4096;
// Length items are half steps: item = trunc(2 x length - 1), of 128.
constexpr float kLengthItemScale = 0.007874016f; // 1 / 127

std::string StepVoiceSuffix(int32_t step, int32_t voice)
{
    return "_S" + std::to_string(step) + "_I" + std::to_string(voice);
}
} // namespace

// ---- Layout

StepParamLayout::StepParamLayout(int32_t stepCount, int32_t voiceCount)
    : steps(std::max(0, stepCount)), voices(std::max(0, voiceCount))
{
    // The blocks lie end to end. For 64 steps and 6 voices d is 384, so pitches start at 3,
    // lengths at 387, velocities at 771 and step states at 1155; the track length is at 1219,
    // on/off at 1220 and the count is 1221.
    const size_t d = static_cast<size_t>(steps) * static_cast<size_t>(voices);
    lengthBase = pitchBase + d;
    velocityBase = lengthBase + d;
    stepStateBase = velocityBase + d;
    trackLengthPosition = stepStateBase + static_cast<size_t>(steps);
    onOffPosition = trackLengthPosition + 1;
    count = onOffPosition + 1;
}

// Works by finding the block the position falls in, so the comparisons must stay in ascending
// order. With 6 voices, velocity position 771 + 7 gives 7, and the state of step 2 gives 12;
// dividing by the voices yields steps 1 and 2. Positions below 3 would wrap around and those from
// the track length on have no step, so UpdateViewFromModel sorts both out first.
size_t StepParamLayout::VoiceIndexOf(size_t position) const
{
    if (position < lengthBase)
        return position - pitchBase;
    if (position < velocityBase)
        return position - lengthBase;
    if (position < stepStateBase)
        return position - velocityBase;
    return (position - stepStateBase) * static_cast<size_t>(voices);
}

// The order of the pushes has to match the base positions computed in the constructor, because
// BuildList takes a name's index here as its place in the list.
std::vector<std::string> StepParamLayout::Names() const
{
    std::vector<std::string> names = {"IsRunning", "PositionPointerCurrentStep", "PositionPointerInStep"};
    names.reserve(count);
    for (const char* block : {"Pitch", "Length", "Velocity"})
        for (int32_t i = 0; i < steps; ++i)
            for (int32_t j = 0; j < voices; ++j)
                names.push_back(block + StepVoiceSuffix(i, j));
    for (int32_t i = 0; i < steps; ++i)
        names.push_back("StepState_S" + std::to_string(i));
    names.push_back("TrackLength");
    names.push_back("OnOff");
    return names;
}

std::vector<int32_t> StepParamLayout::BuildList(const std::string& componentName,
                                                const std::vector<int32_t>& paramIds,
                                                const std::vector<std::string>& titles) const
{
    const std::vector<std::string> names = Names();
    std::unordered_map<std::string, size_t> positions;
    positions.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        positions.emplace(names[i], i);
    std::vector<int32_t> list(names.size(), -1);
    // Ids and titles are paired by index and the shorter vector ends the loop. If a title occurs
    // twice, the later id replaces the earlier one.
    for (size_t i = 0; i < titles.size() && i < paramIds.size(); ++i) {
        const auto found = positions.find(titles[i]);
        if (found == positions.end())
            THROW_CEXCEPTION(componentName + " : unsupported parameter " + titles[i]);
        list[found->second] = paramIds[i];
    }
    return list;
}

namespace {
// Steps and voices each within the slot bound, so that their product is
// checked before the list is laid out.
int32_t StepRollCount(const XmlAttributeReader& read, const char* name, int32_t fallback)
{
    return XMLUtils::GetAttributeWithMax<int32_t>(name, read.node, read.style, fallback, read.shared.numericConstants,
                                                  static_cast<int32_t>(kMaxStepVoices));
}

StepParamLayout CheckedStepLayout(int32_t steps, int32_t voices, const std::string& componentName)
{
    // Negative counts are taken as zero, as in the layout's constructor, and the product is formed
    // in 64 bits. 64 x 6 gives 384 and passes; 4096 x 2 gives 8192 and throws, although each count
    // is within its own limit.
    const int64_t slots = static_cast<int64_t>(std::max(0, steps)) * std::max(0, voices);
    if (slots > kMaxStepVoices)
        throw CException(componentName + " : steps-count x max-steps-per-column too big: " + std::to_string(slots)
                             + " (max " + std::to_string(kMaxStepVoices) + ")",
                         kFloatRollSource, __LINE__);
    return StepParamLayout(steps, voices);
}
} // namespace

// The members are initialized in the order the struct declares them. The layout needs both counts
// and the list needs the layout, so moving a declaration would read values that are not set yet.
StepRollAttributes::StepRollAttributes(const XmlAttributeReader& read, const xml_tools::Node* node,
                                       const ParametersAttributes& parameters, const std::string& componentName)
    : stepCount(StepRollCount(read, "steps-count", 64)),
      voices(StepRollCount(read, "max-steps-per-column", 6)),
      edit(read.Has("edit") && xml_tools::ParseBool(read.Raw("edit"), node->name(), "edit")),
      layout(CheckedStepLayout(stepCount, voices, componentName)),
      list(layout.BuildList(componentName, parameters.paramIds, parameters.paramTitles))
{
}

// The second parameter moves the saturation between 40 and 100 percent of the base colour's: 0
// gives 0.4, 0.8 gives 0.88 and 1 gives the full value. A quiet note is paler but keeps its hue.
juce::Colour SaturatedNoteColour(juce::Colour steps, float param2)
{
    const float saturation = std::min(1.0f, steps.getSaturation() * (0.4f + 0.6f * param2));
    return steps.withSaturation(saturation);
}

// ---- Construction

PianoRollWithFloatParams::PianoRollWithFloatParams(const std::string& name,
                                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                                   const std::vector<int32_t>& paramList, int32_t rowCount,
                                                   int32_t stepCount, int32_t voices, bool edit,
                                                   const StepParamLayout& listLayout)
    : PianoRoll(ReadyList{}, name, generator, paramList, rowCount, stepCount, edit), layout(listLayout)
{
    // Only the first nine positions are required. With 4 steps of 3 voices, positions 3 to 8 are
    // the pitches of steps 0 and 1, so lengths, velocities and states can still be unbound, and
    // later code has to check each controller for null.
    for (size_t position = 0; position < 9; ++position)
        if (!IsBound(position))
            throw CException("Piano Roll : unable to find mandatory parameter : IsRunning, "
                             "PositionPointerCurrentStep, PositionPointerInStep, Pitch_S_x_Ix, Length_S_x_Ix, and "
                             "Velocity_S_x_Ix",
                             kFloatRollSource, 44);
    // An empty cell has length 0, pitch value 1.0 and velocity 0.8. The pitch value is the same
    // one WriteParameters gives to unused voices.
    noteGrid.Resize(rows, steps, 0.0f);
    param1Grid.Resize(rows, steps, 1.0f);
    param2Grid.Resize(rows, steps, 0.8f);
    currentNoteChanged = std::make_unique<DeclarativeUI::Signal<void(int, int)>>();
    // Listeners look the signal up by this exact spelling, as the tests do. The roll keeps
    // ownership and registers a plain pointer.
    RegisterSignal("CurentNoteChanged", currentNoteChanged.get());
    RegisterSlot<void(int, int)>("SetEditedNote", [this](int step, int voice) { SetEditedNote(step, voice); });
    KeepVoiceLimit(voices);
}

PianoRollWithFloatParams::~PianoRollWithFloatParams() = default;

// Everything that sizes the list is read before construction, since the constructor needs the
// finished list and layout. The other attributes are applied to the built roll, and if one of them
// throws, the unique_ptr destroys it.
std::unique_ptr<SmartComponent> PianoRollWithFloatParams::Create(const xml_tools::Node* node, const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const ParametersAttributes parameters(node, name, shared, "param");
    XmlAttributeReader read(node, style, shared);
    const int32_t rowCount = read.Integer("rows-count", 128);
    const StepRollAttributes step(read, node, parameters, name);
    auto roll = std::make_unique<PianoRollWithFloatParams>(name, shared.parameterControllerGenerator, step.list,
                                                           rowCount, step.stepCount, step.voices, step.edit,
                                                           step.layout);
    roll->ReadAttributes(node, style, shared);
    roll->pitchReset = read.ConstantBool("PitchReset", true, true);
    return roll;
}

// ---- Parameters

void PianoRollWithFloatParams::WriteIfDifferent(size_t position, float value)
{
    // The comparison is exact, so repeated calls of WriteParameters on unchanged grids cause no
    // writes.
    DeclarativeUI::IParameterController* controller = ControllerAt(position);
    if (controller != nullptr && controller->GetValue() != value)
        controller->SetValue(value, false);
}

// Walks each step from the bottom row up and gives the notes it meets to voices 0, 1, 2 and so on,
// so the lowest note is always voice 0. Once the voices are used up, higher notes of that step
// stay in the grid but are not written.
void PianoRollWithFloatParams::WriteParameters()
{
    for (int32_t i = 0; i < steps; ++i) {
        int32_t voice = 0;
        for (int32_t j = 0; j < rows && voice < layout.voices; ++j) {
            const int32_t r = rows - 1 - j;
            const float length = noteGrid.At(r, i);
            if (length <= 0.0f)
                continue;
            // The pitch follows from the row alone: of 8 rows, row 5 is 2 above the bottom and
            // gives 2/8 = 0.25. The parameter grid is brought in line as well, so a moved note
            // doesn't keep its old value.
            const float pitch = rows == 0 ? 0.0f : static_cast<float>(j) / static_cast<float>(rows);
            param1Grid.At(r, i) = pitch;
            // Length 1 becomes item 1, length 3 item 5 and length 0.5 item 0. Lengths from 0.5 to
            // 64 fill items 0 to 127, and anything between two half steps is cut down to the lower
            // one.
            const float item = std::trunc(2.0f * length - 1.0f);
            WriteIfDifferent(layout.Length(i, voice), item * kLengthItemScale);
            WriteIfDifferent(layout.Pitch(i, voice), pitch);
            WriteIfDifferent(layout.Velocity(i, voice), param2Grid.At(r, i));
            ++voice;
        }
        const bool hasNote = voice > 0;
        // Without this reset a voice that lost its note would keep its pitch, and ReadStep would
        // place the note again while the step is on. 1.0 falls above the grid if the pitch
        // parameter has one item more than there are rows, as in the tests.
        if (pitchReset)
            for (int32_t k = voice; k < layout.voices; ++k)
                WriteIfDifferent(layout.Pitch(i, k), 1.0f);
        WriteIfDifferent(layout.StepState(i), hasNote ? 1.0f : 0.0f);
    }
    DeclarativeUI::IParameterController* controller = ControllerAt(layout.trackLengthPosition);
    if (controller == nullptr || trackLengths.empty())
        return;
    // A data parameter takes the lengths of all rows as one block of floats. An ordinary one can
    // carry a single value, so the first row's length stands for all of them.
    if (controller->IsDataParameter()) {
        controller->SetData(trackLengths.data(), trackLengths.size() * sizeof(float), false);
        return;
    }
    // Lengths 1 to steps are spread over 0 to 1: with 4 steps, length 3 gives 2/3. A single step
    // would divide by zero, so it is written as 0.
    const float normalized = steps == 1 ? 0.0f : (trackLengths[0] - 1.0f) / static_cast<float>(steps - 1);
    if (controller->GetValue() != normalized)
        controller->SetValue(normalized, false);
}

// Clears the column first and then places the notes of the bound voices, so notes whose parameters
// are gone disappear. If two voices name the same pitch they share a cell, and the later one wins.
void PianoRollWithFloatParams::ReadStep(int32_t step)
{
    if (step < 0 || step >= steps)
        return;
    const DeclarativeUI::IParameterController* firstVelocity = ControllerAt(layout.Velocity(step, 0));
    // Rows without a note take the first voice's velocity, unless resetParam2 sets them to 0.
    const float velocity0 = firstVelocity ? firstVelocity->GetValue() : 0.0f;
    for (int32_t r = 0; r < rows; ++r) {
        noteGrid.At(r, step) = 0.0f;
        if (pitchReset)
            param1Grid.At(r, step) = 1.0f;
        param2Grid.At(r, step) = resetParam2 ? 0.0f : velocity0;
    }
    const DeclarativeUI::IParameterController* state = ControllerAt(layout.StepState(step));
    // The column is already empty here, so a step that is off, or whose state is unbound, ends up
    // without notes.
    if (state == nullptr || state->GetValue() <= 0.5f)
        return;
    for (int32_t j = 0; j < layout.voices; ++j) {
        const DeclarativeUI::IParameterController* pitch = ControllerAt(layout.Pitch(step, j));
        const DeclarativeUI::IParameterController* length = ControllerAt(layout.Length(step, j));
        // A voice whose pitch or length has no parameter places no note.
        if (pitch == nullptr || length == nullptr)
            continue;
        // The item index counts rows from the bottom: with 8 rows, item 3 is row 4. An index
        // outside the rows, such as that of a reset voice, places nothing.
        const int32_t h = pitch->GetItemIndex();
        if (h < 0 || h > rows - 1)
            continue;
        const int32_t r = rows - 1 - h;
        // The writer's half-step items, in both modes.
        noteGrid.At(r, step) = static_cast<float>(length->GetItemIndex() + 1) / 2.0f;
        param1Grid.At(r, step) = rows == 0 ? 0.0f : static_cast<float>(h) / static_cast<float>(rows);
        if (const DeclarativeUI::IParameterController* velocity = ControllerAt(layout.Velocity(step, j)))
            param2Grid.At(r, step) = velocity->GetValue();
    }
}

// Finds out which part of the view the id belongs to, updates that part, and then drops an edited
// note or selection that no longer has a note under it.
void PianoRollWithFloatParams::UpdateViewFromModel(int32_t paramId)
{
    const int32_t found = PositionOf(paramId);
    if (found < 0)
        return;
    const size_t p = static_cast<size_t>(found);
    DeclarativeUI::IParameterController* controller = ControllerAt(p);
    if (controller == nullptr)
        return;
    if (p <= kPositionInStep) {
        // The old vector is copied because the update changes it in place. A position message that
        // changes nothing returns without a repaint; IsRunning always goes on to one.
        const std::vector<float> before = p == kCurrentStep ? currentSteps : positionsInStep;
        UpdateRunningAndPosition(p);
        if (p != kIsRunning && before == (p == kCurrentStep ? currentSteps : positionsInStep))
            return;
    } else if (p == layout.onOffPosition) {
        on = controller->GetValue() >= 0.5f;
    } else if (p == layout.trackLengthPosition) {
        // Item 0 means one step. The same length applies to all rows and is set only if at least
        // one row differs.
        const float length = static_cast<float>(controller->GetItemIndex() + 1);
        if (std::any_of(trackLengths.begin(), trackLengths.end(), [length](float held) { return held != length; }))
            SetAllTrackLengths(length);
    } else if (layout.voices > 0) {
        ReadStep(static_cast<int32_t>(layout.VoiceIndexOf(p) / static_cast<size_t>(layout.voices)));
    }
    // Runs after the grids are up to date, so an edited note just removed by the parameters is
    // noticed before the repaint.
    if (editedNote.IsSet() && editedNote.row < rows && editedNote.column < steps
        && noteGrid.At(editedNote.row, editedNote.column) == 0.0f) {
        selection.clear();
        selectedStep = -1;
        selectedVoice = -1;
        externallyEdited = Cell();
        ClearEditedNote();
    }
    // One cell that is empty or out of range is enough to drop the whole selection.
    if (std::any_of(selection.begin(), selection.end(), [this](const Cell& cell) {
            return cell.row < 0 || cell.row >= rows || cell.column < 0 || cell.column >= steps
                   || noteGrid.At(cell.row, cell.column) == 0.0f;
        }))
        selection.clear();
    repaint();
}

// ---- Reports and selection

void PianoRollWithFloatParams::ReportVoice(int32_t row, int32_t column)
{
    if (row < 0 || column < 0) {
        if (selectedStep != -1 || selectedVoice != -1) {
            selectedStep = -1;
            selectedVoice = -1;
            EmitSignal(currentNoteChanged, -1, -1);
        }
        return;
    }
    if (row >= rows || column >= steps || noteGrid.At(row, column) <= 0.0f)
        return;
    // Counts the notes below, which gives the voice number WriteParameters assigns: with notes in
    // rows 6 and 2 of a column, row 2 is voice 1.
    int32_t voice = 0;
    for (int32_t r = row + 1; r < rows; ++r)
        if (noteGrid.At(r, column) > 0.0f)
            ++voice;
    EmitSignal(currentNoteChanged, column, voice);
}

void PianoRollWithFloatParams::SendEditedNoteInfo()
{
    // After the base class has reported, (-1, -1) tells listeners to forget the previous notes.
    // Then each selected note is sent on its own, or the edited note if nothing is selected.
    PianoRoll::SendEditedNoteInfo();
    EmitSignal(currentNoteChanged, -1, -1);
    if (!selection.empty()) {
        EmitSignal(currentNoteChanged, -1, -1);
        for (const Cell& selected : selection)
            ReportVoice(selected.row, selected.column);
    } else if (editedNote.IsSet()) {
        ReportVoice(editedNote.row, editedNote.column);
    }
}

// Finds the note through the pitch parameter and not through the grid, so the parameters must
// already hold the current notes. An invalid step or voice, an unbound pitch or a pitch outside
// the rows leaves the present selection as it is.
void PianoRollWithFloatParams::SetEditedNote(int32_t step, int32_t voice)
{
    if (step == -1 && voice == -1) {
        ClearEditedNote();
        selection.clear();
        selectedStep = -1;
        selectedVoice = -1;
        externallyEdited = Cell();
        repaint();
        return;
    }
    if (step < 0 || step >= steps || voice < 0 || voice >= layout.voices)
        return;
    const DeclarativeUI::IParameterController* pitch = ControllerAt(layout.Pitch(step, voice));
    if (pitch == nullptr)
        return;
    const int32_t h = pitch->GetItemIndex();
    if (h < 0 || h > rows - 1)
        return;
    editedNote = {rows - 1 - h, step};
    // Both lengths start out equal, so the outline matches the note until a drag changes one of
    // them. If the cell is empty both are 0 and PaintEditedNotes draws no outline.
    startLength = noteGrid.At(editedNote.row, step);
    editedLength = startLength;
    externallyEdited = editedNote;
    selectedStep = step;
    selectedVoice = voice;
    repaint();
}

juce::Colour PianoRollWithFloatParams::GetNoteColour(float param2) const
{
    return SaturatedNoteColour(stepsColour, param2);
}

} // namespace Vellmar::DuveZezorizIdo
