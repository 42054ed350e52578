/*
 * Builds a free piano roll from XML, binds it to its parameter roles and keeps its listeners and
 * slots in step with its notes. Parameter changes enter through UpdateViewFromModel; edits leave
 * through WriteNotes, which turns a note list into the byte image, stores it in the data parameter
 * and tells the listeners. Two lists hold the notes: committed, and a working copy that takes its
 * place while isWorking is set. Roll and listeners point at each other without ownership, so
 * whichever is destroyed first unlinks itself from the other.
 */
#include "duvezezorizido/src/widgets/freeroll/FreePianoRoll.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"
#include "duvezezorizido/src/widgets/freeroll/FreeRollViewSupport.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kFreePianoRollSource = "duvezezorizido/src/widgets/FreePianoRoll";

FreePianoRoll1024& FreePianoRollOf(AttributesHolder& holder)
{
    return static_cast<FreePianoRoll1024&>(static_cast<SmartComponent&>(holder));
}

struct FreePianoRollColour
{
    const char* name;
    uint32_t defaultArgb;
    juce::Colour FreePianoRoll1024::*member;
};

// Each row ties an XML attribute to a member and its default. The defaults repeat the member
// initialisers in the class, so a changed default has to be changed in both places to stay equal.
const FreePianoRollColour kFreePianoRollColours[] = {
    {"bg-dark", 0xFF4C4C4Cu, &FreePianoRoll1024::bgDark},
    {"bg-light", 0xFF545454u, &FreePianoRoll1024::bgLight},
    {"col-inactive-color", 0xFF404040u, &FreePianoRoll1024::inactiveColour},
    {"lines-color", 0xFF404040u, &FreePianoRoll1024::linesColour},
    {"notes-color", 0xFF202020u, &FreePianoRoll1024::notesColour},
    {"edited-note-color", 0xFFFFFFFFu, &FreePianoRoll1024::editedNoteColour},
    {"track-length-color", 0xFFFFFFFFu, &FreePianoRoll1024::trackLengthColour},
    {"playback-line-color", 0xFFFF4040u, &FreePianoRoll1024::playbackLineColour},
    {"cursor-color", 0xFFFFFFFFu, &FreePianoRoll1024::cursorColour},
};

// The result is built once, for the first roll that asks, and then serves the later ones too. The
// lambdas therefore act on the holder they are handed and never on any, which is used only to
// start the description.
AttributesDescription BuildFreePianoRollDescription(const FreePianoRoll1024& any)
{
    AttributesDescription description = WidgetDescription(any, "freepianoroll");
    for (const FreePianoRollColour& colour : kFreePianoRollColours) {
        auto member = colour.member;
        DeclareWidgetAttribute(
            description, colour.name,
            MakeAttributeEntry(
                kAttributeColour, juce::Colour(colour.defaultArgb),
                [member](const AttributesHolder& holder) {
                    return AttributeValue(static_cast<const FreePianoRoll1024&>(
                                              static_cast<const SmartComponent&>(holder)).*member);
                },
                [member](AttributesHolder& holder, const AttributeValue& value) {
                    FreePianoRollOf(holder).*member = static_cast<juce::Colour>(value);
                    FreePianoRollOf(holder).repaint();
                }),
            XmlForm::kText, std::nullopt, [name = std::string(colour.name), member](AttributesHolder& holder, XmlAttributeReader& read) {
                if (const xml_tools::Attribute* attribute = read.Find(name))
                    FreePianoRollOf(holder).*member = AColour::ReadColourAttribute(attribute, read.shared);
            });
    }
    return description;
}

} // namespace

// ---- FreePianoRollListener

FreePianoRollListener<freeroll::kMaxNotes>::~FreePianoRollListener()
{
    // RemoveListener takes the listener out of the roll's list, so the roll is not left with a
    // pointer to a destroyed object. A roll that went first has already set linkedRoll to null.
    if (linkedRoll != nullptr)
        linkedRoll->RemoveListener(this);
}

void FreePianoRollListener<freeroll::kMaxNotes>::LinkTo(FreePianoRoll<freeroll::kMaxNotes>& roll)
{
    if (linkedRoll == &roll)
        return;
    // Leave the old roll before joining the new one: AddListener overwrites linkedRoll, after
    // which the destructor could no longer reach the old roll's list.
    if (linkedRoll != nullptr)
        linkedRoll->RemoveListener(this);
    roll.AddListener(this);
}

// The sender is passed as the exception, so a lane that sets the range is not called back with its
// own change. workingRange stays as it was.
void FreePianoRollListener<freeroll::kMaxNotes>::SetSelectionRange(const float range[2])
{
    if (linkedRoll == nullptr)
        return;
    linkedRoll->selection = {range[0], range[1]};
    linkedRoll->NotifyRange(linkedRoll->selection, this);
    linkedRoll->repaint();
}

// The lane's list becomes the active list and is shown, but the data parameter is not touched
// until CommitFromListener.
void FreePianoRollListener<freeroll::kMaxNotes>::PushWorkingNotes(const freeroll::NoteList& notes)
{
    if (linkedRoll == nullptr)
        return;
    FreePianoRoll1024& roll = *linkedRoll;
    roll.working = notes;
    roll.isWorking = true;
    roll.ClearDragOrigin();
    roll.hovered = -1;
    roll.NotifyNotes(roll.working, this);
    roll.repaint();
}

// ---- Construction

const std::vector<std::string>& FreePianoRoll1024::RoleNames()
{
    // The order is that of the Role enum, because a position in the parameter list is used as the
    // role: "Data" is at index 2, which is kData. A new name has to go into both at the same
    // place.
    static const std::vector<std::string> names = {"IsRunning", "CurentPosition", "Data",
                                                   "TrackLength", "Scale", "ScaleMode"};
    return names;
}

FreePianoRoll1024::FreePianoRoll(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles,
                                 uint32_t rowCount, uint32_t lowestNote, uint32_t trackMaxLength)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, RoleNames(), paramIds, titles),
      rows(rowCount),
      lowest(lowestNote),
      maxLength(trackMaxLength)
{
    DeclarativeUI::IParameterController* data = ControllerAt(kData);
    if (data == nullptr || data->GetDataSize() != static_cast<int32_t>(freeroll::kImageBytes))
        throw CException("data param must be size of " + std::to_string(freeroll::kImageBytes)
                             + " because you have specified " + std::to_string(freeroll::kMaxNotes)
                             + " notes, you can change it with the attribute 'nb-notes'.",
                         kFreePianoRollSource, __LINE__);
}

FreePianoRoll1024::~FreePianoRoll()
{
    // The slots use the lists below.
    DisconnectAll();
    stopTimer();
    // Listeners may outlive the roll; with linkedRoll null, their destructor, SetSelectionRange
    // and PushWorkingNotes leave the roll alone.
    for (Listener* listener : listeners)
        listener->linkedRoll = nullptr;
}

std::unique_ptr<SmartComponent> FreePianoRoll1024::Create(const xml_tools::Node* node, const std::string& name,
                                                          DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const ParametersAttributes parameters(node, name, shared, "param");
    const auto& constants = shared.numericConstants;
    const int32_t rowCount = XMLUtils::GetAttributeWithMax<int32_t>("rows-count", node, style, 128, constants, INT_MAX);
    const int32_t lowestNote =
        XMLUtils::GetAttributeWithMax<int32_t>("min-midi-note", node, style, 0, constants, INT_MAX);
    const int32_t length =
        XMLUtils::GetAttributeWithMax<int32_t>("track-max-length", node, style, 32, constants,
                                               freeroll::kMaxTrackLength);
    if (rowCount < 1 || rowCount > 128)
        throw CException("Number of rows should be between 1 and 128 to be a valid piano roll", kFreePianoRollSource,
                         __LINE__);
    // The sum is taken in 64 bits because lowestNote may be as large as INT_MAX. With 48 rows the
    // largest lowest note is 80, giving pitches 80 to 127; 81 makes 129 and throws.
    if (static_cast<int64_t>(rowCount) + lowestNote > 128)
        throw CException("Minimum midi note should be smaller than 128 - " + std::to_string(rowCount),
                         kFreePianoRollSource, __LINE__);
    if (lowestNote < 0)
        throw CException("Minimum midi note should positive or null", kFreePianoRollSource, __LINE__);
    if (length < 0)
        throw CException("Track length note should positive or null", kFreePianoRollSource, __LINE__);
    auto roll = std::make_unique<FreePianoRoll1024>(name, shared.parameterControllerGenerator, parameters.paramIds,
                                                    parameters.paramTitles, static_cast<uint32_t>(rowCount),
                                                    static_cast<uint32_t>(lowestNote), static_cast<uint32_t>(length));
    roll->buildContext = &shared;
    XmlAttributeReader read(node, style, shared);
    roll->DescribeAttributes().ReadXml(*roll, read, kWidgetOwnSteps);
    roll->setWantsKeyboardFocus(true);
    return roll;
}

FreePianoRoll1024* FindFreePianoRoll(const DeclarativeUI::SShared* context, const std::string& name)
{
    if (context == nullptr || name.empty())
        return nullptr;
    const auto found = context->components.find(name);
    return found == context->components.end() ? nullptr : dynamic_cast<FreePianoRoll1024*>(found->second);
}

const AttributesDescription& FreePianoRoll1024::DescribeAttributes() const
{
    static const AttributesDescription description = BuildFreePianoRollDescription(*this);
    return description;
}

juce::Colour FreePianoRoll1024::GetNoteColour(float velocity) const
{
    return freeroll::NoteColour(notesColour, velocity, 0.2f, 0.8f);
}

// ---- Parameters

DeclarativeUI::IParameterController* FreePianoRoll1024::ControllerAt(size_t role) const
{
    return freeroll::RoleController(*this, role);
}

// Does not alter committed, so a caller that passes another list has to store it itself. Without a
// data controller the image is still refreshed and the listeners are still told.
void FreePianoRoll1024::WriteNotes(const NoteList& list)
{
    freeroll::WriteImage(list, image);
    if (DeclarativeUI::IParameterController* data = ControllerAt(kData))
        data->SetData(image.data(), image.size(), false);
    NotifyNotes(list);
}

void FreePianoRoll1024::CommitFromListener(const NoteList& list, const Listener* lane)
{
    // A lane that was only hovered changed nothing: no write reaches the host.
    const bool edited = !committed.SameNotes(list, freeroll::kSelected);
    committed = list;
    isWorking = false;
    if (edited) {
        freeroll::WriteImage(committed, image);
        if (DeclarativeUI::IParameterController* data = ControllerAt(kData))
            data->SetData(image.data(), image.size(), false);
    }
    ResetNudgeState();
    ClearDragOrigin();
    hovered = -1;
    NotifyNotes(committed, lane);
    repaint();
}

void FreePianoRoll1024::WriteTrackLength(int32_t length)
{
    DeclarativeUI::IParameterController* controller = ControllerAt(kTrackLength);
    if (controller == nullptr)
        return;
    // Lengths 1 to maxLength map onto 0 to 1: 16 of 32 gives 15/31, about 0.484.
    // UpdateViewFromModel goes the other way with the item index plus 1. A maxLength of 1 would
    // divide by zero and yields 0 instead.
    const float normalized =
        maxLength <= 1 ? 0.0f : static_cast<float>(length - 1) / static_cast<float>(maxLength - 1);
    controller->SetValue(normalized, false);
}

// Takes the stored data as the new state: an edit in progress is dropped, not committed, and the
// selection and hovered note are reset because they belonged to the old list.
void FreePianoRoll1024::ReadData()
{
    DeclarativeUI::IParameterController* controller = ControllerAt(kData);
    if (controller == nullptr)
        return;
    size_t size = 0;
    const char* bytes = controller->GetData(size);
    // The smaller size bounds the copy. A shorter block leaves the tail of image as it was, and a
    // null block leaves all of it.
    if (bytes != nullptr)
        std::memcpy(image.data(), bytes, std::min(size, image.size()));
    freeroll::ReadImage(reinterpret_cast<const uint8_t*>(bytes), size, committed);
    selection = {};
    workingRange = {};
    NotifyRange(selection);
    isWorking = false;
    ClearDragOrigin();
    hovered = -1;
    NotifyNotes(committed);
    NotifyRange(selection);
}

void FreePianoRoll1024::UpdateViewFromModel(int32_t paramId)
{
    if (paramId == -1)
        return;
    const auto found = std::find(paramList.begin(), paramList.end(), paramId);
    if (found == paramList.end())
        return;
    const size_t role = static_cast<size_t>(found - paramList.begin());
    DeclarativeUI::IParameterController* controller = ControllerAt(role);
    if (controller == nullptr)
        return;
    const float sw = maxLength == 0 ? 0.0f : static_cast<float>(getWidth()) / static_cast<float>(maxLength);
    const float s = GetScale();
    switch (role) {
    case kIsRunning: {
        const bool now = controller->GetValue() >= 0.5f;
        if (now != running) {
            running = now;
            RepaintStrip(playbackPosition);
        }
        break;
    }
    case kCurrentPosition: {
        // The parameter runs over the maximum length, not over trackLength: 0.5 with 32 steps is
        // step 16.
        const float now = controller->GetValue() * static_cast<float>(maxLength);
        if (now != playbackPosition) {
            // The old strip has to be marked for repainting before playbackPosition is
            // overwritten, or the line could stay visible at its former place.
            RepaintStrip(playbackPosition);
            playbackPosition = now;
            RepaintStrip(playbackPosition);
        }
        break;
    }
    case kData:
        ReadData();
        repaint();
        break;
    case kTrackLength: {
        const int32_t now = controller->GetItemIndex() + 1;
        if (now != trackLength) {
            const juce::Rectangle<int> area = freeroll::TrackLengthChangeArea(trackLength, now, sw, s, getHeight());
            trackLength = now;
            repaint(area);
        }
        break;
    }
    case kScale:
    case kScaleMode:
        // Host or preset data: a scale outside the table is clamped into it.
        if (role == kScale)
            scaleIndex = freeroll::ClampScaleIndex(controller->GetItemIndex());
        else
            scaleMode = std::max(0, controller->GetItemIndex());
        // Each note is snapped again from its entered pitch, so going through several scales does
        // not pile up shifts. The new pitches are written to the data parameter at once.
        RequantizeAndWrite();
        break;
    default:
        break;
    }
}

void FreePianoRoll1024::RepaintStrip(float step)
{
    const float sw = maxLength == 0 ? 0.0f : static_cast<float>(getWidth()) / static_cast<float>(maxLength);
    repaint(freeroll::StripArea(step, sw, GetScale(), getHeight()));
}

// ---- Listeners

void FreePianoRoll1024::AddListener(Listener* listener)
{
    if (listener == nullptr || std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
        return;
    listeners.push_back(listener);
    // Only the link to this roll is set here; a listener that may belong to another roll has to
    // come through LinkTo, which leaves that roll first.
    listener->linkedRoll = this;
}

void FreePianoRoll1024::RemoveListener(Listener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    if (listener != nullptr && listener->linkedRoll == this)
        listener->linkedRoll = nullptr;
}

// The list is walked directly, so NotesChanged must not add or remove listeners on this roll
// during the walk.
void FreePianoRoll1024::NotifyNotes(const NoteList& list, const Listener* except)
{
    for (Listener* listener : listeners)
        if (listener != except)
            listener->NotesChanged(list);
}

void FreePianoRoll1024::NotifyRange(Range range, const Listener* except)
{
    const float told[2] = {range.start, range.end};
    for (Listener* listener : listeners)
        if (listener != except)
            listener->SelectionRangeChanged(told);
}

// ---- Build passes, signals and slots

void FreePianoRoll1024::InitAfterAllGUILoaded()
{
    if (buildContext != nullptr)
        topComponent = buildContext->rootComponent;
}

// The timer fires every 40 milliseconds, about 25 times a second, and timerCallback then repaints
// one narrow strip, not the whole roll.
void FreePianoRoll1024::UpdateAfterChildrenLoading() { startTimer(40); }

void FreePianoRoll1024::timerCallback()
{
    // During a move the strip follows workingRange, since selection keeps the committed range
    // until the commit.
    if (isShowing())
        RepaintStrip(moving ? workingRange.start : selection.start);
}

bool FreePianoRoll1024::CreateSignal(const std::string& name)
{
    if (name == "HoveredNote") {
        hoveredNoteSignal = std::make_unique<DeclarativeUI::Signal<void(int)>>();
        RegisterSignal(name, hoveredNoteSignal.get());
        return true;
    }
    return SmartComponent::CreateSignal(name);
}

void FreePianoRoll1024::EmitHoveredNote(int pitch)
{
    if (hoveredNoteSignal)
        (*hoveredNoteSignal)(pitch);
}

bool FreePianoRoll1024::CreateSlot(const std::string& name)
{
    // The stored function holds a copy of body, because it runs after CreateSlot has returned;
    // name is captured by reference as it is needed only during this call.
    const auto plain = [this, &name](std::function<void()> body) {
        RegisterSlot<void()>(name, std::function<void()>([this, body] {
                                 body();
                                 repaint();
                             }));
        return true;
    };
    if (name == "duplicate")
        return plain([this] {
            // ResetNudgeState at the end clears isWorking, so an edit in progress would be lost
            // unless it is committed here first. The legato, applyscale and clear slots follow the
            // same order.
            CommitWorkingCopy();
            Duplicate();
            ResetNudgeState();
        });
    if (name == "legato")
        return plain([this] {
            CommitWorkingCopy();
            Legato();
            ResetNudgeState();
        });
    if (name == "applyscale")
        return plain([this] {
            CommitWorkingCopy();
            // The snapped pitch becomes the entered one, so a later change of scale starts from it
            // and the pitch before snapping is gone.
            for (freeroll::Note& note : committed)
                note.enteredPitch = note.pitch;
            uint32_t marked = 0;
            // Snapping can bring two notes onto one pitch, for example 60 and 61 both onto 60, so
            // each note is checked in turn. Notes are only marked here, which keeps the indices
            // valid through the loop.
            for (uint32_t i = 0; i < committed.count; ++i)
                marked += ResolveOverlaps(i);
            // Notes the resolution deleted are dropped, never written.
            if (marked > 0)
                SortAndPurge(marked);
            else
                WriteNotes(committed);
            ResetNudgeState();
        });
    if (name == "clear")
        return plain([this] {
            CommitWorkingCopy();
            committed.count = 0;
            ResetNudgeState();
            WriteNotes(committed);
        });
    if (name == "transpose") {
        RegisterSlot<void(int)>(name, std::function<void(int)>([this](int n) {
                                    Transpose(n);
                                    // Transpose writes nothing when the shift does not fit, yet
                                    // may have committed a working copy; this write sends the list
                                    // in either case.
                                    WriteNotes(committed);
                                    repaint();
                                }));
        return true;
    }
    if (name == "loadfile") {
        RegisterSlot<void(const std::string&)>(
            name, std::function<void(const std::string&)>([this](const std::string& path) {
                ImportMidiFile(path);
                repaint();
            }));
        return true;
    }
    return SmartComponent::CreateSlot(name);
}

} // namespace Vellmar::DuveZezorizIdo
