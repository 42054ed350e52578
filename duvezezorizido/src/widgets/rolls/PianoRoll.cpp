/*
 * Keeps a step sequencer's notes and two per-cell parameters in rows x steps grids, in step with
 * the bound parameter controllers. A note is stored as its length, in steps, in the cell where it
 * starts; the other cells it covers normally hold 0. UpdateViewFromModel copies a controller's
 * data into the local state and repaints. Edits such as AddNote and MoveNote change only the local
 * grids, which WriteParameters or WriteGridOfRole then sends. A role number is at once an index
 * into RoleNames and a position in paramList, so those orders must agree.
 */
#include "duvezezorizido/src/widgets/rolls/PianoRoll.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/BoundController.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"
#include "duvezezorizido/src/widgets/rolls/PianoRollWithFloatParams.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kPianoRollSource = "duvezezorizido/src/widgets/PianoRoll";
// The most rows, and the most steps, a roll holds: its grids hold rows x steps cells.
constexpr long long kMaxRollCount = 4096;

// "rows-count" or "steps-count": its leading whole number, as atoi reads it
// but saturated; one above the bound is refused before any grid is sized
// from it, and a negative one is none.
int32_t ReadRollCount(const XmlAttributeReader& read, const char* attribute, int32_t fallback)
{
    if (!read.Has(attribute))
        return fallback;
    // Text after the digits is ignored: "12abc" gives 12, "abc" gives 0 and "-3" ends as 0. 4096
    // passes and 4097 throws; a number too long for long long saturates and so throws as well,
    // instead of wrapping to a small count.
    const long long value = std::strtoll(read.Raw(attribute).c_str(), nullptr, 10);
    if (value > kMaxRollCount)
        throw CException("attribute " + std::string(attribute) + " too big: " + std::to_string(value) + " (max "
                             + std::to_string(kMaxRollCount) + ")",
                         kPianoRollSource, __LINE__);
    return static_cast<int32_t>(std::max(0LL, value));
}

// The static_casts check nothing, so the holder must really be a PianoRoll.
PianoRoll& RollOf(AttributesHolder& holder) { return static_cast<PianoRoll&>(static_cast<SmartComponent&>(holder)); }
const PianoRoll& RollOf(const AttributesHolder& holder)
{
    return static_cast<const PianoRoll&>(static_cast<const SmartComponent&>(holder));
}

// Builds an entry whose getter and setter reach the field through a pointer to member. They
// capture no roll but take it as the holder argument, so one description can serve all rolls.
template <typename T>
AttributeEntry RollMemberEntry(int32_t kind, AttributeValue defaultValue, T PianoRoll::*member)
{
    return MakeAttributeEntry(
        kind, std::move(defaultValue), [member](const AttributesHolder& holder) { return AttributeValue(RollOf(holder).*member); },
        [member](AttributesHolder& holder, const AttributeValue& value) {
            RollOf(holder).*member = static_cast<T>(value);
            // A value set through the entry shows at once; the XML readers below assign the member
            // without a repaint.
            RollOf(holder).repaint();
        });
}

// The entry serves reading and setting from code, the lambda serves the XML. The lambda captures
// the name by value because it runs later, from a description that outlives this call's arguments.
void DeclareRollFlag(AttributesDescription& description, const std::string& name, bool defaultValue,
                     bool PianoRoll::*member)
{
    DeclareWidgetAttribute(description, name, RollMemberEntry(kAttributeBool, defaultValue, member),
                           XmlForm::kConstantBool, std::nullopt, [name, member](AttributesHolder& holder, XmlAttributeReader& read) {
                               PianoRoll& roll = RollOf(holder);
                               roll.*member = read.ConstantBool(name, roll.*member, true);
                           });
}

void DeclareRollDecimal(AttributesDescription& description, const std::string& name, float defaultValue,
                        float PianoRoll::*member)
{
    DeclareWidgetAttribute(description, name, RollMemberEntry(kAttributeDouble, defaultValue, member),
                           XmlForm::kDecimal, std::nullopt, [name, member](AttributesHolder& holder, XmlAttributeReader& read) {
                               PianoRoll& roll = RollOf(holder);
                               roll.*member = read.Decimal(name, roll.*member);
                           });
}

struct RollColour
{
    const char* name;
    uint32_t defaultArgb;
    juce::Colour PianoRoll::*member;
};

const RollColour kRollColours[] = {
    {"bg-dark", 0xFF4C4C4Cu, &PianoRoll::bgDark},
    {"bg-light", 0xFF545454u, &PianoRoll::bgLight},
    {"col-inactive-color", 0xFF404040u, &PianoRoll::inactiveColour},
    {"lines-color", 0xFF404040u, &PianoRoll::linesColour},
    {"steps-color", 0xFF202020u, &PianoRoll::stepsColour},
    {"edited-note-color", 0xFFFFFFFFu, &PianoRoll::editedNoteColour},
    {"track-length-color", 0xFFFFFFFFu, &PianoRoll::trackLengthColour},
    {"playback-line-color", 0xFFFF4040u, &PianoRoll::playbackLineColour},
};

// Builds the table of the roll's own attributes on top of the common widget ones. A new flag or
// decimal needs one line here; a new colour needs a row in kRollColours, which feeds both the
// entries and the XML step.
AttributesDescription BuildRollDescription(const PianoRoll& any)
{
    AttributesDescription description = WidgetDescription(any, "pianoroll");
    for (const RollColour& colour : kRollColours)
        description.Add(colour.name, RollMemberEntry(kAttributeColour, juce::Colour(colour.defaultArgb), colour.member));
    // Colours are read in one step: the table's value forms have none.
    description.AddXmlStep(WidgetNamedStep("colours", [](AttributesHolder& holder, XmlAttributeReader& read) {
        // A colour that the reader does not find leaves the member as it was.
        PianoRoll& roll = RollOf(holder);
        for (const RollColour& colour : kRollColours)
            if (const xml_tools::Attribute* attribute = read.Find(colour.name))
                roll.*colour.member = AColour::ReadColourAttribute(attribute, read.shared);
    }));
    DeclareRollFlag(description, "enable-step-edit", true, &PianoRoll::enableStepEdit);
    DeclareRollFlag(description, "show-param-in-step", false, &PianoRoll::showParamInStep);
    DeclareRollFlag(description, "show-selected-step", true, &PianoRoll::showSelectedStep);
    DeclareRollFlag(description, "show-param1-as-note", false, &PianoRoll::showParam1AsNote);
    DeclareRollFlag(description, "show-param2-as-velocity", false, &PianoRoll::showParam2AsVelocity);
    DeclareRollFlag(description, "reset-param2", true, &PianoRoll::resetParam2);
    DeclareRollDecimal(description, "param1-default-val", 0.0f, &PianoRoll::param1Default);
    DeclareRollDecimal(description, "param2-default-val", 0.0f, &PianoRoll::param2Default);
    DeclareRollDecimal(description, "param1-sensitivity", 0.004f, &PianoRoll::param1Sensitivity);
    DeclareRollDecimal(description, "param2-sensitivity", 0.004f, &PianoRoll::param2Sensitivity);
    DeclareRollFlag(description, "color-key-rows", false, &PianoRoll::colourKeyRows);
    DeclareWidgetAttribute(description, "color-key-rows-offset",
                           RollMemberEntry(kAttributeInt, 0, &PianoRoll::colourKeyRowsOffset), XmlForm::kInteger,
                           std::nullopt, [](AttributesHolder& holder, XmlAttributeReader& read) {
                               // The remainder keeps its sign: 25 becomes 1 and -13 becomes -1, so
                               // the stored offset lies within -11..11.
                               PianoRoll& roll = RollOf(holder);
                               // Only its remainder by 12 places the key pattern: kept so, row + offset is an int.
                               roll.colourKeyRowsOffset =
                                   read.Integer("color-key-rows-offset", roll.colourKeyRowsOffset) % 12;
                           });
    DeclareRollFlag(description, "multi-select", false, &PianoRoll::multiSelect);
    DeclareRollFlag(description, "free-draw", false, &PianoRoll::freeDraw);
    DeclareRollFlag(description, "enable-drag-top-step", true, &PianoRoll::enableDragTopStep);
    DeclareRollFlag(description, "length-in-half-steps", false, &PianoRoll::lengthInHalfSteps);
    // The polyphony limit; the float rolls keep the voice count their Create read.
    description.Add("max-steps-per-column",
                    MakeAttributeEntry(
                        kAttributeInt, 0,
                        [](const AttributesHolder& holder) { return AttributeValue(RollOf(holder).GetMaxStepsPerColumn()); },
                        [](AttributesHolder&, const AttributeValue&) {}, kAttributeReadOnly));
    DeclareRollFlag(description, "enable-del-key", false, &PianoRoll::enableDelKey);
    // Read only with multi-select: a step of its own, not the entry's.
    description.Add("enable-select-all", RollMemberEntry(kAttributeBool, false, &PianoRoll::enableSelectAll));
    description.AddXmlStep(WidgetNamedStep("select-all", [](AttributesHolder& holder, XmlAttributeReader& read) {
        PianoRoll& roll = RollOf(holder);
        // Depends on roll.multiSelect, so the multi-select flag has to be read before this step.
        // Without multi-select the result is false whatever the XML says.
        roll.enableSelectAll = roll.multiSelect && read.ConstantBool("enable-select-all", roll.enableSelectAll, true);
    }));
    DeclareRollFlag(description, "enable-notes-resizing", true, &PianoRoll::enableNotesResizing);
    return description;
}

// A cell count from the grid's data, which the engine or a preset wrote.
int32_t RollCellCount(float value) { return SaturatedInt(value); }
} // namespace

// ---- Grid

void PianoRoll::Grid::Resize(int32_t rowCount, int32_t columnCount, float value)
{
    // Negative counts become 0, which leaves an empty grid. The assign overwrites each cell, so no
    // notes survive a resize, even one to the same size.
    rows = std::max(0, rowCount);
    columns = std::max(0, columnCount);
    // Both factors are widened before the multiplication, so the product is not formed in 32 bits.
    values.assign(static_cast<size_t>(rows) * static_cast<size_t>(columns), value);
}

// The order is a contract: CheckRoles takes the name for a role from this list by index, and a
// parameter's position in paramList selects its role. Insert or move a name only together with the
// role constants.
const std::vector<std::string>& PianoRoll::RoleNames()
{
    static const std::vector<std::string> names = {"IsRunning",         "PositionPointerCurrentStep",
                                                   "PositionPointerInStep", "SequencerState",
                                                   "SequencerParam1State",  "SequencerParam2State",
                                                   "TrackLength",           "SequencerPolyrhythm",
                                                   "OnOff"};
    return names;
}

// ---- Construction

PianoRoll::PianoRoll(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles, int32_t rowCount,
                     int32_t stepCount, bool edit)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, RoleNames(), paramIds, titles),
      rows(std::max(0, rowCount)),
      steps(std::max(0, stepCount)),
      editMode(edit),
      maxStepsPerColumn(rows)
{
    // The limit maxStepsPerColumn starts equal to rows, which means no limit: the edits test it
    // only when it is below rows. CheckRoles needs rows and steps set, sizes the grids of the
    // bound roles and throws when a mandatory parameter is missing.
    RegisterSignalsAndSlots();
    CheckRoles();
    InitRowArrays();
}

PianoRoll::PianoRoll(ReadyList, const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<int32_t>& list, int32_t rowCount, int32_t stepCount, bool edit)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, {}, {}, {}),
      rows(std::max(0, rowCount)),
      steps(std::max(0, stepCount)),
      editMode(edit),
      maxStepsPerColumn(rows)
{
    // One entry per list position, -1 positions without a controller.
    paramList = list;
    // The base was given empty lists, so the controllers are created here, from the ready list.
    // CheckRoles is not called: this constructor neither demands any role nor sizes the three
    // grids.
    if (!list.empty())
        InitParameterControllers(list);
    RegisterSignalsAndSlots();
    InitRowArrays();
}

PianoRoll::~PianoRoll() = default;

// The roll owns the signals through unique_ptr and registers raw pointers to them, so each signal
// has to exist before its RegisterSignal call. The slots capture this and let outside controls
// change the edited note.
void PianoRoll::RegisterSignalsAndSlots()
{
    editedNoteOn = std::make_unique<DeclarativeUI::Signal<void(int)>>();
    editedLengthSignal = std::make_unique<DeclarativeUI::Signal<void(double)>>();
    editedParam1Signal = std::make_unique<DeclarativeUI::Signal<void(double)>>();
    editedParam2Signal = std::make_unique<DeclarativeUI::Signal<void(double)>>();
    editedStepInfo = std::make_unique<DeclarativeUI::Signal<void(const std::string&)>>();
    currentStepChanged = std::make_unique<DeclarativeUI::Signal<void(int)>>();
    RegisterSignal("CurrentEditedNoteOn", editedNoteOn.get());
    RegisterSignal("CurrentEditedLength", editedLengthSignal.get());
    RegisterSignal("CurrentEditedParam1", editedParam1Signal.get());
    RegisterSignal("CurrentEditedParam2", editedParam2Signal.get());
    RegisterSignal("CurrentEditedStepInfo", editedStepInfo.get());
    RegisterSignal("CurrentStepChanged", currentStepChanged.get());
    RegisterSlot<void(int, float)>("CurrentEditedLengthChanged",
                                   [this](int, float x) { SetEditedValue(EditedValue::kLength, x); });
    RegisterSlot<void(int, float)>("CurrentEditedParam1Changed",
                                   [this](int, float x) { SetEditedValue(EditedValue::kParam1, x); });
    RegisterSlot<void(int, float)>("CurrentEditedParam2Changed",
                                   [this](int, float x) { SetEditedValue(EditedValue::kParam2, x); });
    RegisterSlot<void(double, int)>("Param1TrackChanged",
                                    [this](double value, int row) { SetParam1OfTrack(value, row); });
}

// Gives each row a full-length track, a current step of -1, which matches no column, and position
// 0. The sizes matter beyond the defaults: CopyData never copies more than the vector already
// holds.
void PianoRoll::InitRowArrays()
{
    trackLengths.assign(static_cast<size_t>(rows), static_cast<float>(steps));
    currentSteps.assign(static_cast<size_t>(rows), -1.0f);
    positionsInStep.assign(static_cast<size_t>(rows), 0.0f);
}

// Refuses a roll whose parameters don't fit its size, before any of their data is copied. Running
// state, current step, position in step and the note grid are mandatory; the two parameter grids
// are optional.
void PianoRoll::CheckRoles()
{
    for (size_t role = kIsRunning; role <= kSequencerState; ++role)
        if (!IsBound(role))
            throw CException("Piano Roll : unable to find mandatory parameter(s) : IsRunning, "
                             "PositionPointerCurrentStep, PositionPointerInStep, SequencerState",
                             kPianoRollSource, 241);
    // One 4-byte float per cell: 4 rows of 32 steps need 512 bytes. The int64_t factor makes the
    // whole product 64 bits wide.
    const int64_t gridBytes = int64_t{rows} * steps * 4;
    Grid* grids[] = {&noteGrid, &param1Grid, &param2Grid};
    for (size_t role = kSequencerState; role <= kParam2State; ++role) {
        // An unbound parameter grid is never sized here; the edits therefore test both IsBound and
        // Empty before they touch one.
        if (!IsBound(role))
            continue;
        if (ControllerAt(role)->GetDataSize() != gridBytes)
            throw CException("Piano Roll : Parameter " + RoleNames()[role] + " expected size is "
                                 + std::to_string(gridBytes),
                             kPianoRollSource, 278);
        // The index works only while the note, param1 and param2 roles are consecutive, in the
        // order of the array above.
        grids[role - kSequencerState]->Resize(rows, steps, 0.0f);
    }
    // Only a polyrhythmic roll needs a value per row. Otherwise track length and playhead may be
    // single values, which are spread over the rows when they are read.
    if (!IsBound(kPolyrhythm))
        return;
    if (!IsBound(kTrackLength))
        throw CException("Piano Roll Polyrhythm : Parameter TrackLength mandatory", kPianoRollSource, 256);
    // One float per row, so 4 rows need 16 bytes in each of the three parameters.
    const int64_t rowBytes = int64_t{rows} * 4;
    const std::pair<size_t, int> checks[] = {{kTrackLength, 260}, {kCurrentStep, 264}, {kPositionInStep, 268}};
    for (const auto& [role, line] : checks)
        if (ControllerAt(role)->GetDataSize() != rowBytes)
            throw CException("Piano Roll : Parameter " + RoleNames()[role] + " expected size is "
                                 + std::to_string(rowBytes),
                             kPianoRollSource, line);
}

// Hands "float" rolls to their own class; otherwise it reads the counts first, because the
// constructor checks the data sizes against them, and the remaining attributes once the roll
// exists. The defaults are 4 rows and 32 steps.
std::unique_ptr<SmartComponent> PianoRoll::Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    XmlAttributeReader read(node, style, shared);
    const std::string paramType = read.Has("param-type") ? read.Text("param-type") : std::string("data");
    if (paramType == "float")
        return PianoRollWithFloatParams::Create(node, name, shared);
    const ParametersAttributes parameters(node, name, shared, "param");
    const int32_t rowCount = ReadRollCount(read, "rows-count", 4);
    const int32_t stepCount = ReadRollCount(read, "steps-count", 32);
    const bool edit = read.Has("edit") && xml_tools::ParseBool(read.Raw("edit"), node->name(), "edit");
    auto roll = std::make_unique<PianoRoll>(name, shared.parameterControllerGenerator, parameters.paramIds,
                                            parameters.paramTitles, rowCount, stepCount, edit);
    roll->ReadAttributes(node, style, shared);
    return roll;
}

void PianoRoll::ReadAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                               DeclarativeUI::SShared& shared)
{
    // Built once, from the first roll that gets here, and shared by the later ones; the readers
    // receive the roll as an argument, so nothing of the first is reused for them.
    static const AttributesDescription reading = BuildRollDescription(*this);
    XmlAttributeReader read(node, styleNode, shared);
    // The checks below need freeDraw and multiSelect, so the table has to be read first.
    reading.ReadXml(*this, read, kWidgetOwnSteps);
    // The polyphony limit of the float rolls is their voice count.
    const bool polyphonyGiven = !voiceLimitFixed && read.Has("max-steps-per-column");
    if (polyphonyGiven)
        maxStepsPerColumn = read.Integer("max-steps-per-column", maxStepsPerColumn);
    if (freeDraw && multiSelect)
        throw CException(GetComponentName() + " : can't have both free-draw mode and multiselect", kPianoRollSource,
                         1857);
    // The limit alone can't decide this: it starts at the row count, so a plain free-draw roll of
    // 4 rows would be refused. Only a limit that was given, or one fixed as a voice count, is held
    // against free-draw; a limit of 1 is accepted.
    if (freeDraw && (polyphonyGiven || voiceLimitFixed) && maxStepsPerColumn > 1)
        throw CException(GetComponentName() + " : can't be both polyphonic and free-draw mode", kPianoRollSource, 1861);
    // The roll asks for the keyboard only when one of its two key features is on.
    setWantsKeyboardFocus(enableDelKey || enableSelectAll);
}

const AttributesDescription& PianoRoll::DescribeAttributes() const
{
    static const AttributesDescription description = BuildRollDescription(*this);
    return description;
}

// ---- Parameters

int32_t PianoRoll::PositionOf(int32_t paramId) const
{
    // In paramList -1 marks a position without a parameter; searching for it would return the
    // first unbound position as if it were a match.
    if (paramId == -1)
        return -1;
    const auto found = std::find(paramList.begin(), paramList.end(), paramId);
    return found == paramList.end() ? -1 : static_cast<int32_t>(found - paramList.begin());
}

bool PianoRoll::IsBound(size_t position) const { return ControllerAt(position) != nullptr; }

// Gives null for a position beyond either list or one marked -1. The entry at the same position is
// used when its id agrees with paramList; otherwise the controller is looked up by id. Callers use
// the null to skip roles that aren't bound.
DeclarativeUI::IParameterController* PianoRoll::ControllerAt(size_t position) const
{
    // Entries are one per list position.
    if (position >= paramList.size() || position >= GetEntries().size() || paramList[position] == -1)
        return nullptr;
    const ParamEntry& entry = GetEntries()[position];
    return entry.paramId == paramList[position] ? entry.controller.get() : FindBoundController(*this, paramList[position]);
}

bool PianoRoll::IsAnyControllerLoading() const
{
    for (const ParamEntry& entry : GetEntries())
        if (entry.controller && entry.controller->IsLoading())
            return true;
    return false;
}

// Returns true only when the contents changed, which callers can use to avoid needless signals. It
// copies the smaller of the two sizes: shorter data leaves the tail of the vector as it was,
// longer data is cut off. Missing data or an empty vector changes nothing.
bool PianoRoll::CopyData(DeclarativeUI::IParameterController& controller, std::vector<float>& into)
{
    size_t size = 0;
    const char* data = controller.GetData(size);
    const size_t bytes = std::min(size, into.size() * sizeof(float));
    if (data == nullptr || bytes == 0)
        return false;
    if (std::memcmp(into.data(), data, bytes) == 0)
        return false;
    std::memcpy(into.data(), data, bytes);
    return true;
}

// Does nothing for an unbound role, so callers can write optional grids without asking first. The
// size passed on is in bytes, not floats.
void PianoRoll::WriteGrid(size_t position, const std::vector<float>& values)
{
    if (DeclarativeUI::IParameterController* controller = ControllerAt(position))
        controller->SetData(values.data(), values.size() * sizeof(float), false);
}

void PianoRoll::WriteGridOfRole(size_t role)
{
    const Grid* grids[] = {&noteGrid, &param1Grid, &param2Grid};
    if (role >= kSequencerState && role <= kParam2State)
        WriteGrid(role, grids[role - kSequencerState]->values);
}

// The offsets of a running drag are dropped together with the cell. Left behind, they would be
// added to the next edited note in SendEditedNoteInfo and point it at the wrong cell.
void PianoRoll::ClearEditedNote()
{
    editedNote = Cell();
    columnOffset = 0;
    endOffset = 0;
    rowOffset = 0;
    startLength = 0.0f;
    editedLength = 0.0f;
}

void PianoRoll::SetAllTrackLengths(float length) { std::fill(trackLengths.begin(), trackLengths.end(), length); }

// Takes over the running flag or one of the two playhead values. Data parameters bring one float
// per row; a plain parameter brings one value, which is given to all rows.
void PianoRoll::UpdateRunningAndPosition(size_t role)
{
    DeclarativeUI::IParameterController* controller = ControllerAt(role);
    if (controller == nullptr)
        return;
    if (role == kIsRunning) {
        running = controller->GetValue() >= 0.5f;
        return;
    }
    std::vector<float>& values = role == kCurrentStep ? currentSteps : positionsInStep;
    if (controller->IsDataParameter()) {
        if (!CopyData(*controller, values))
            return;
        // The signal carries the step of row 0 only, even when the rows run at different
        // positions.
        if (role == kCurrentStep && !values.empty())
            EmitSignal(currentStepChanged, SaturatedInt(values[0]));
        return;
    }
    // The plain step value is normalized: with 32 steps, 0 is step 0 and 1 is step 31. The
    // position within the step is kept as it comes.
    const float value = role == kCurrentStep ? controller->GetValue() * static_cast<float>(steps - 1)
                                             : controller->GetValue();
    // An unchanged value sends no signal. With no rows all_of is true as well, so an empty roll
    // also ends here.
    if (std::all_of(values.begin(), values.end(), [value](float held) { return held == value; }))
        return;
    std::fill(values.begin(), values.end(), value);
    if (role == kCurrentStep)
        EmitSignal(currentStepChanged, SaturatedInt(value));
}

// Switching polyrhythm off makes all tracks as long as the longest: lengths 16, 32 and 8 all
// become 32. The new lengths then have to go back to the parameters, but only from a later
// message.
void PianoRoll::UpdatePolyrhythm()
{
    DeclarativeUI::IParameterController* controller = ControllerAt(kPolyrhythm);
    if (controller == nullptr)
        return;
    polyrhythm = controller->GetValue() >= 0.5f;
    if (polyrhythm)
        return;
    if (!trackLengths.empty())
        SetAllTrackLengths(*std::max_element(trackLengths.begin(), trackLengths.end()));
    // Never from inside a parameter notification, and no edits while a load runs.
    if (IsAnyControllerLoading())
        return;
    // The roll may be deleted before the message arrives, which turns the SafePointer null, and a
    // load may have begun meanwhile, hence the second loading check. WriteParameters sends the
    // grids along with the lengths.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<PianoRoll>(this)] {
        if (safe != nullptr && !safe->IsAnyControllerLoading())
            safe->WriteParameters();
    });
}

// Entry point for a changed parameter: its id gives the position, the position the role, and the
// role decides what is copied. Unknown or unbound ids are ignored. Cases that find nothing new may
// return early, which skips the repaint at the end.
void PianoRoll::UpdateViewFromModel(int32_t paramId)
{
    const int32_t found = PositionOf(paramId);
    if (found < 0)
        return;
    const size_t role = static_cast<size_t>(found);
    DeclarativeUI::IParameterController* controller = ControllerAt(role);
    if (controller == nullptr)
        return;
    switch (role) {
    case kIsRunning:
        UpdateRunningAndPosition(role);
        break;
    case kCurrentStep:
    case kPositionInStep: {
        // UpdateRunningAndPosition doesn't say whether it changed anything, so a copy is kept for
        // comparison. The playhead can report often, and an unchanged one needs no repaint.
        const std::vector<float> before = role == kCurrentStep ? currentSteps : positionsInStep;
        UpdateRunningAndPosition(role);
        if (before == (role == kCurrentStep ? currentSteps : positionsInStep))
            return;
        break;
    }
    case kSequencerState:
        CopyData(*controller, noteGrid.values);
        // The edited cell and its drag offsets refer to the former notes, so they are dropped when
        // the note grid is taken over, even if the data turns out equal.
        ClearEditedNote();
        break;
    case kParam1State:
        CopyData(*controller, param1Grid.values);
        break;
    case kParam2State:
        CopyData(*controller, param2Grid.values);
        break;
    case kTrackLength:
        if (controller->IsDataParameter()) {
            CopyData(*controller, trackLengths);
        } else {
            // The item index counts from 0: index 15 stands for a track of 16 steps.
            const float length = static_cast<float>(controller->GetItemIndex() + 1);
            if (std::all_of(trackLengths.begin(), trackLengths.end(), [length](float held) { return held == length; }))
                return;
            SetAllTrackLengths(length);
        }
        break;
    case kPolyrhythm:
        UpdatePolyrhythm();
        break;
    case kOnOff:
        on = controller->GetValue() >= 0.5f;
        break;
    default:
        return;
    }
    repaint();
}

// Sends the three grids and the track lengths to their controllers; unbound ones are skipped. A
// roll without rows or steps has nothing to send.
void PianoRoll::WriteParameters()
{
    if (rows == 0 || steps == 0)
        return;
    WriteGrid(kSequencerState, noteGrid.values);
    WriteGrid(kParam1State, param1Grid.values);
    WriteGrid(kParam2State, param2Grid.values);
    DeclarativeUI::IParameterController* controller = ControllerAt(kTrackLength);
    if (controller == nullptr)
        return;
    if (controller->IsDataParameter()) {
        controller->SetData(trackLengths.data(), trackLengths.size() * sizeof(float), false);
    } else {
        // A plain parameter takes the length of row 0, mapped from 1..steps to 0..1: with 32
        // steps, length 1 gives 0, 17 gives 16/31 and 32 gives 1. A single step would divide by
        // zero, so it sends 0.
        const float normalized =
            steps == 1 || trackLengths.empty() ? 0.0f : (trackLengths[0] - 1.0f) / static_cast<float>(steps - 1);
        controller->SetValue(normalized, false);
    }
}

// Tells the listeners about the edited cell: 0 alone when there is none; its position and then 0
// when the cell starts no note; otherwise 1, the length and the bound parameters.
void PianoRoll::SendEditedNoteInfo()
{
    if (editedNote.row == -1 || editedNote.column == -1 || rows == 0 || steps == 0) {
        EmitSignal(editedNoteOn, 0);
        return;
    }
    // During a drag the note is reported where it would land, held inside the grid: row 3 with an
    // offset of 2 in a roll of 4 rows stays row 3.
    const int32_t row = std::clamp(editedNote.row + rowOffset, 0, rows - 1);
    const int32_t column = std::clamp(editedNote.column + columnOffset, 0, steps - 1);
    EmitSignal(editedStepInfo, "[" + std::to_string(row) + "," + std::to_string(column) + "]");
    const float value = noteGrid.Empty() ? 0.0f : noteGrid.At(row, column);
    if (value <= 0.0f) {
        EmitSignal(editedNoteOn, 0);
        return;
    }
    EmitSignal(editedNoteOn, 1);
    // The length goes out as a share of all steps, 8 of 32 as 0.25. SetEditedValue multiplies by
    // steps again, so the two must stay inverse.
    EmitSignal(editedLengthSignal, static_cast<double>(value) / static_cast<double>(steps));
    if (IsBound(kParam1State) && !param1Grid.Empty())
        EmitSignal(editedParam1Signal, static_cast<double>(param1Grid.At(row, column)));
    if (IsBound(kParam2State) && !param2Grid.Empty())
        EmitSignal(editedParam2Signal, static_cast<double>(param2Grid.At(row, column)));
}

juce::Colour PianoRoll::GetNoteColour(float param2) const
{
    // The second parameter becomes the opacity: 0 is fully transparent, 1 fully opaque, and values
    // outside are clamped.
    return stepsColour.withAlpha(std::clamp(param2, 0.0f, 1.0f));
}

void PianoRoll::Open()
{
    SmartComponent::Open();
    // Gives connected controls the present state at opening, which is 0 while no note is being
    // edited.
    SendEditedNoteInfo();
}

// ---- Geometry

PianoRoll::Cell PianoRoll::CellAt(float x, float y) const
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    // Without a size there is nothing to divide by, so a default Cell is returned.
    if (width <= 0.0f || height <= 0.0f)
        return {};
    x = std::clamp(x, 0.0f, width);
    y = std::clamp(y, 0.0f, height);
    // With 32 steps over 320 pixels, x 45 gives 4.5 and so column 4. Clamping admits the far edge
    // itself, where x 320 gives column 32, one past the last; the grid edits refuse such an index
    // with their range checks.
    return {static_cast<int32_t>(y / height * static_cast<float>(rows)),
            static_cast<int32_t>(x / width * static_cast<float>(steps))};
}

// Like CellAt, but the column may fall on a half step. With 32 steps over 320 pixels, x 47 is step
// 4.7; doubled and truncated that is 9, halved again 4.5. Without half steps the column is the
// whole one from CellAt.
std::pair<float, float> PianoRoll::CellAtFine(float x, float y) const
{
    const Cell cell = CellAt(x, y);
    float column = static_cast<float>(cell.column);
    const float width = static_cast<float>(getWidth());
    if (lengthInHalfSteps && width > 0.0f)
        column = static_cast<float>(static_cast<int32_t>(static_cast<float>(steps) * std::clamp(x, 0.0f, width)
                                                         / width * 2.0f))
                 * 0.5f;
    return {static_cast<float>(cell.row), column};
}

// Finds the start of the note that covers a cell, or -1. It walks left until a length reaches back
// to the column: a length of 4 at column 2 covers column 5, as 4 > 3, but not column 6, as 4 > 4
// fails. A note too short to reach doesn't end the walk, so a longer one further left is still
// found.
int32_t PianoRoll::FindNoteStart(int32_t row, int32_t column) const
{
    if (row < 0 || column < 0 || row >= rows || column >= steps || noteGrid.Empty())
        return -1;
    for (int32_t j = column; j >= 0; --j) {
        const float v = noteGrid.At(row, j);
        if (v > 0.0f && v > static_cast<float>(column - j))
            return j;
    }
    return -1;
}

// The same search for a fractional position: a length of 1.5 at column 2 covers 3.0 but not 3.5.
// FindNoteStart, in whole columns, counts column 3 as covered altogether.
int32_t PianoRoll::FindNoteStartFine(int32_t row, float position) const
{
    if (row < 0 || position < 0.0f || row >= rows || position >= static_cast<float>(steps) || noteGrid.Empty())
        return -1;
    for (int32_t j = SaturatedInt(position); j >= 0; --j) {
        const float v = noteGrid.At(row, j);
        if (v > 0.0f && v > position - static_cast<float>(j))
            return j;
    }
    return -1;
}

// Counts only notes that start in the column; one held over from an earlier column doesn't use up
// the polyphony. The column must be valid, as it isn't checked here. An exceptRow of -1 leaves out
// no row.
int32_t PianoRoll::CountNotesInColumn(int32_t column, int32_t exceptRow) const
{
    int32_t count = 0;
    for (int32_t r = 0; r < rows; ++r)
        if (r != exceptRow && noteGrid.At(r, column) > 0.0f)
            ++count;
    return count;
}

// ---- Grid operations

void PianoRoll::ResetCellParams(int32_t row, int32_t column)
{
    if (IsBound(kParam1State) && !param1Grid.Empty())
        param1Grid.At(row, column) = param1Default;
    if (IsBound(kParam2State) && !param2Grid.Empty())
        param2Grid.At(row, column) = param2Default;
}

// Both ends are inclusive and held inside the grid; a from beyond to clears nothing. The cells'
// parameters go back to their defaults, so copy them first if they are still needed. The row must
// be valid.
void PianoRoll::ClearCells(int32_t row, int32_t from, int32_t to)
{
    for (int32_t c = std::max(0, from); c <= std::min(to, steps - 1); ++c) {
        noteGrid.At(row, c) = 0.0f;
        ResetCellParams(row, c);
    }
}

void PianoRoll::CutNoteCovering(int32_t row, int32_t column)
{
    const int32_t start = FindNoteStart(row, column);
    // The note now ends just before the column: start 2 cut at column 5 keeps length 3, columns
    // 2..4. A note that starts at the column itself gets length 0 and is gone.
    if (start >= 0)
        noteGrid.At(row, start) = static_cast<float>(column - start);
}

// Puts a note of one step into the cell. A cell already covered by a note counts as success and is
// left alone; false means an invalid cell or a full column.
bool PianoRoll::AddNote(int32_t row, int32_t column)
{
    if (row < 0 || column < 0 || row >= rows || column >= steps || noteGrid.Empty())
        return false;
    if (FindNoteStart(row, column) >= 0)
        return true;
    // Free-draw needs no limit check, since it empties the column before it writes.
    if (!freeDraw && maxStepsPerColumn < rows && CountNotesInColumn(column) >= maxStepsPerColumn)
        return false;
    // Free-draw keeps one note per column, so drawing replaces the old one. The second parameter
    // of the replaced note is carried over to the new row; if several rows held a note, the last
    // one counts.
    std::optional<float> rememberedParam2;
    if (freeDraw) {
        for (int32_t r = 0; r < rows; ++r) {
            if (noteGrid.At(r, column) > 0.0f && IsBound(kParam2State) && !param2Grid.Empty())
                rememberedParam2 = param2Grid.At(r, column);
            noteGrid.At(r, column) = 0.0f;
        }
    }
    noteGrid.At(row, column) = 1.0f;
    if (IsBound(kParam1State) && !param1Grid.Empty()) {
        const int32_t range = GetNoteRange();
        // In free-draw the row itself gives the first parameter, as a share of the note range: row
        // 3 in a range of 12 gives 0.25. A range of 0 would divide by zero and gives 0.
        param1Grid.At(row, column) =
            freeDraw ? (range == 0 ? 0.0f : static_cast<float>(row) / static_cast<float>(range)) : param1Default;
    }
    // With resetParam2 off the cell keeps the value it already holds, and the carried one is not
    // used.
    if (IsBound(kParam2State) && !param2Grid.Empty() && resetParam2)
        param2Grid.At(row, column) = rememberedParam2.value_or(param2Default);
    // A drag that follows the new note starts from this length.
    startLength = 1.0f;
    editedLength = 1.0f;
    return true;
}

// Any cell of the note will do, as its start is looked up first. True means only that the cell was
// valid; it is also returned when no note is there.
bool PianoRoll::RemoveNote(int32_t row, int32_t column, bool updateSelection)
{
    if (row < 0 || column < 0 || row >= rows || column >= steps || noteGrid.Empty())
        return false;
    const int32_t start = FindNoteStart(row, column);
    if (start >= 0) {
        // With step editing off the note stays, and only its parameters are reset.
        if (enableStepEdit)
            noteGrid.At(row, start) = 0.0f;
        if (IsBound(kParam1State) && !param1Grid.Empty())
            param1Grid.At(row, start) = param1Default;
        if (IsBound(kParam2State) && !param2Grid.Empty() && resetParam2) {
            // In free-draw the whole column takes the default, not just the note's row, so no row
            // keeps an old value.
            if (freeDraw)
                for (int32_t r = 0; r < rows; ++r)
                    param2Grid.At(r, start) = param2Default;
            else
                param2Grid.At(row, start) = param2Default;
        }
    }
    // Without updateSelection the selection stays untouched, which lets a caller go through it
    // while removing notes.
    if (!updateSelection)
        return true;
    if (!selection.empty())
        selection.erase(std::remove(selection.begin(), selection.end(), Cell{row, start}), selection.end());
    else
        ClearEditedNote();
    return true;
}

// Moves the start while the end stays in place: a note at 4 of length 4 moved to 6 gets length 2,
// moved to 2 gets length 6. The given start must be the cell that holds the length. True can also
// mean that nothing moved, because the target column is full or no length would remain.
bool PianoRoll::MoveNoteStart(int32_t row, int32_t start, int32_t newStart)
{
    if (row < 0 || row >= rows || start < 0 || start >= steps || newStart < 0 || newStart >= steps
        || newStart == start || noteGrid.Empty())
        return false;
    if (FindNoteStart(row, start) < 0)
        return false;
    if (maxStepsPerColumn < rows && CountNotesInColumn(newStart) >= maxStepsPerColumn) {
        // A full column refuses the move and also resets the pending drag values, so the note
        // falls back to its length at the start of the drag.
        editedLength = startLength;
        columnOffset = 0;
        endOffset = 0;
        return true;
    }
    const float length = noteGrid.At(row, start);
    const bool hasParam1 = IsBound(kParam1State) && !param1Grid.Empty();
    const bool hasParam2 = IsBound(kParam2State) && !param2Grid.Empty();
    if (newStart > start) {
        const float newLength = length - static_cast<float>(newStart - start);
        if (newLength <= 0.0f)
            return true;
        noteGrid.At(row, newStart) = newLength;
        if (hasParam1)
            param1Grid.At(row, newStart) = param1Grid.At(row, start);
        if (hasParam2)
            param2Grid.At(row, newStart) = param2Grid.At(row, start);
        // Comes after the copies, because ClearCells also resets the parameters of the old start.
        ClearCells(row, start, newStart - 1);
    } else {
        // Growing to the left may run into another note: one covering the new start is shortened
        // to end before it, and notes starting between the new and the old start are cleared
        // below.
        CutNoteCovering(row, newStart);
        const float newLength = length + static_cast<float>(start - newStart);
        if (newLength <= 0.0f)
            return true;
        noteGrid.At(row, newStart) = newLength;
        if (hasParam1)
            param1Grid.At(row, newStart) = param1Grid.At(row, start);
        if (hasParam2)
            param2Grid.At(row, newStart) = param2Grid.At(row, start);
        ClearCells(row, newStart + 1, start);
    }
    // The cell edited from outside follows the note if it was this one. The comparison has to
    // happen before hovered is overwritten.
    if (externallyEdited == hovered)
        externallyEdited = {row, newStart};
    hovered = {row, newStart};
    return true;
}

// The last column is inclusive: start 4 and last 6 give length 3. Notes that start in the newly
// covered cells are erased, since a row holds one note at a time.
bool PianoRoll::SetNoteEnd(int32_t row, int32_t start, int32_t lastColumn)
{
    if (row < 0 || row >= rows || start < 0 || start >= steps || lastColumn >= steps || lastColumn < start
        || noteGrid.Empty() || FindNoteStart(row, start) < 0)
        return false;
    ClearCells(row, start + 1, lastColumn);
    noteGrid.At(row, start) = static_cast<float>(lastColumn - start + 1);
    return true;
}

// Here last may lie on a half step: start 4 and last 5.5 give length 2.5, and the ceiling clears
// columns 5 and 6, which the note now touches. The smallest last, start - 0.5, gives a length of
// 0.5 and clears nothing.
bool PianoRoll::SetNoteEndFine(int32_t row, int32_t start, float last)
{
    if (row < 0 || row >= rows || start < 0 || start >= steps || last >= static_cast<float>(steps)
        || last < static_cast<float>(start) - 0.5f || noteGrid.Empty() || FindNoteStart(row, start) < 0)
        return false;
    ClearCells(row, start + 1, SaturatedInt(std::ceil(last)));
    noteGrid.At(row, start) = last - static_cast<float>(start) + 1.0f;
    return true;
}

// Moves or copies a note to another cell; a length other than 0 replaces its own. The column must
// be the note's start, as length and parameters are read there. False means invalid or identical
// cells; true is also returned when the note stays because the column is full or the end wouldn't
// fit.
bool PianoRoll::MoveNote(int32_t row, int32_t column, int32_t newRow, int32_t newColumn, bool copy, float length)
{
    if (row < 0 || row >= rows || column < 0 || column >= steps || newRow < 0 || newRow >= rows || newColumn < 0
        || newColumn >= steps || (row == newRow && column == newColumn) || noteGrid.Empty())
        return false;
    if (maxStepsPerColumn < rows
        && CountNotesInColumn(newColumn, newColumn == column ? row : -1) >= maxStepsPerColumn) {
        columnOffset = 0;
        endOffset = 0;
        return true;
    }
    const int32_t start = FindNoteStart(row, column);
    if (start < 0)
        return true;
    // A fractional length takes up its last cell too: 2.5 occupies 3 cells.
    const int32_t cells = RollCellCount(std::ceil(length != 0.0f ? length : noteGrid.At(row, start)));
    // The note must fit entirely: with 32 steps, 3 cells may start at 29 but not at 30. The 64-bit
    // sum allows for a very large length in the data, and passing this check also keeps the loop
    // bound below within steps.
    if (int64_t{newColumn} + cells - 1 > steps - 1)
        return true;
    // Read before anything is written, because source and target cells may overlap.
    const float sourceValue = noteGrid.At(row, column);
    const float sourceParam1 = IsBound(kParam1State) && !param1Grid.Empty() ? param1Grid.At(row, column) : 0.0f;
    const float sourceParam2 = IsBound(kParam2State) && !param2Grid.Empty() ? param2Grid.At(row, column) : 0.0f;
    // Has to come before the search for a covering note. Otherwise a note of length 4 moved from
    // column 4 to 6 would find itself there and leave a piece of length 2 behind.
    if (!copy)
        noteGrid.At(row, column) = 0.0f;
    // A note covering the target from another start is cut there.
    const int32_t covering = FindNoteStart(newRow, newColumn);
    if (covering >= 0)
        noteGrid.At(newRow, covering) = static_cast<float>(newColumn - covering);
    noteGrid.At(newRow, newColumn) = length != 0.0f ? length : sourceValue;
    // The parameters are repeated over all cells of the note, and other notes starting under it
    // are erased.
    for (int32_t c = newColumn; c < newColumn + cells && c < steps; ++c) {
        if (IsBound(kParam1State) && !param1Grid.Empty())
            param1Grid.At(newRow, c) = sourceParam1;
        if (IsBound(kParam2State) && !param2Grid.Empty())
            param2Grid.At(newRow, c) = sourceParam2;
        if (c > newColumn)
            noteGrid.At(newRow, c) = 0.0f;
    }
    if (externallyEdited == hovered)
        externallyEdited = {newRow, newColumn};
    hovered = {newRow, newColumn};
    return true;
}

// With polyrhythm only this row changes; without it all tracks share one length. Only the local
// lengths change, and WriteParameters sends them.
bool PianoRoll::SetTrackLength(int32_t row, float length)
{
    if (row < 0 || row >= rows || length > static_cast<float>(steps))
        return false;
    if (polyrhythm)
        trackLengths[static_cast<size_t>(row)] = length;
    else
        SetAllTrackLengths(length);
    CLog::Log("gui", 1, "[PianoRoll Row " + std::to_string(row) + "]: Moving Track Length to "
                            + std::to_string(SaturatedInt(length)));
    return true;
}

bool PianoRoll::AdjustParamValue(Grid& grid, float& dragStart, int32_t row, int32_t column, float delta)
{
    if (row < 0 || column < 0 || row >= rows || column >= steps || grid.Empty() || noteGrid.Empty())
        return false;
    // A negative dragStart means that the drag is only beginning and picks up the present value.
    // Later calls measure from there and don't add up: from 0.5, deltas of 0.1 and then 0.2 give
    // 0.6 and 0.7. It has to be negative again before the next drag.
    if (dragStart < 0.0f)
        dragStart = grid.At(row, column);
    const float value = std::clamp(dragStart + delta, 0.0f, 1.0f);
    // The column must be the note's start: a cell holding 0 has no cells to change, though the
    // result is still true.
    const int32_t cells = RollCellCount(noteGrid.At(row, column));
    for (int32_t c = column; c < column + cells && c < steps; ++c)
        grid.At(row, c) = value;
    repaint();
    return true;
}

bool PianoRoll::AdjustParam1(int32_t row, int32_t column, float delta)
{
    return AdjustParamValue(param1Grid, param1DragStart, row, column, delta);
}

bool PianoRoll::AdjustParam2(int32_t row, int32_t column, float delta)
{
    return AdjustParamValue(param2Grid, param2DragStart, row, column, delta);
}

// Applies a value from an outside control to one cell and sends just that grid. A cell marked as
// externally edited takes precedence over the hovered one; with neither set, nothing happens.
void PianoRoll::SetEditedValue(EditedValue kind, float x)
{
    const Cell target = externallyEdited.IsSet() ? externallyEdited : hovered;
    if (!target.IsSet() || target.row >= rows || target.column >= steps)
        return;
    switch (kind) {
    case EditedValue::kLength: {
        if (noteGrid.Empty())
            return;
        // The control works in shares of the roll: 0.25 of 32 steps is a length of 8.
        const float length = static_cast<float>(steps) * x;
        noteGrid.At(target.row, target.column) = length;
        startLength = length;
        editedLength = length;
        WriteGridOfRole(kSequencerState);
        break;
    }
    case EditedValue::kParam1:
        if (!IsBound(kParam1State) || param1Grid.Empty())
            return;
        param1Grid.At(target.row, target.column) = x;
        WriteGridOfRole(kParam1State);
        break;
    case EditedValue::kParam2:
        if (!IsBound(kParam2State) || param2Grid.Empty())
            return;
        param2Grid.At(target.row, target.column) = x;
        WriteGridOfRole(kParam2State);
        break;
    }
    repaint();
}

// Fills the entire row, including cells without a note, and sends the grid at once.
void PianoRoll::SetParam1OfTrack(double value, int32_t row)
{
    if (!IsBound(kParam1State) || param1Grid.Empty() || row < 0 || row >= rows)
        return;
    for (int32_t c = 0; c < steps; ++c)
        param1Grid.At(row, c) = static_cast<float>(value);
    WriteGridOfRole(kParam1State);
}

std::string PianoRollNoteName(int32_t note)
{
    static const char* const kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    // Notes below 0 are named like note 0, as a negative remainder would index before the table.
    // Note 0 is "C-2", 60 is "C3" and 127 is "G8".
    const int32_t n = std::max(0, note);
    return std::string(kNames[n % 12]) + std::to_string(n / 12 - 2);
}

} // namespace Vellmar::DuveZezorizIdo
