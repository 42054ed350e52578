// The part functions of the controller: split point, the key ranges of the
// two parts, a part's octave, transpose and MIDI channel, the part the
// controls address, adding, replacing and removing the second part.
#include "wrapperlib/src/Hardware/OutputHWManager.h"

#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/ItemList.h"
#include "basictools/log/CLog.h"
#include "basictools/text/NameTables.h"

#include <algorithm>
#include <map>

namespace Vellmar::WrapperLib {

namespace {
// SysEx data bytes stay below 0x80: text is masked to its low 7 bits.
std::string PartText7(std::string text)
{
    // Each char is masked on its own, so the length stays the same and a UTF-8 letter of two bytes
    // turns into two unrelated ASCII characters: C3 A9 becomes 43 29.
    for (char& c : text)
        c = static_cast<char>(static_cast<uint8_t>(c) & 0x7F);
    return text;
}

// The screen byte, then per field in key order the key byte, the text and 00.
std::string PartScreenPayload(uint8_t screen, const std::map<int32_t, std::string>& fields)
{
    std::string payload(1, static_cast<char>(screen));
    // The map is walked in ascending key order, whatever order a caller lists the fields in. An
    // empty text still sends its key and the closing 00, so {2, ""} becomes 02 00.
    for (const auto& [key, text] : fields) {
        payload += static_cast<char>(key & 0x7F);
        payload += PartText7(text);
        payload += '\0';
    }
    return payload;
}

// 01 01 00 00 02, the text, 00.
std::string PartHeaderPayload(const std::string& text)
{
    return BuildTextFieldPayload(0, PartText7(text));
}

// The range test comes before the cast, because a negative note cast to size_t would index far
// past the table. Note 60 gives "C3", while -1 or 200 gives an empty string.
std::string NoteName(int32_t note)
{
    return note >= 0 && note < 128 ? MidiNoteNames[static_cast<size_t>(note)] : std::string();
}

// The count constructor makes 0 a string of one 00 byte, not an empty one, so a field holding the
// value 0 is still sent as key, value, 00.
std::string OneByte(int32_t value)
{
    return std::string(1, static_cast<char>(value & 0x7F));
}
} // namespace

// Empty when the name has no known id or the registry lacks the parameter. Otherwise the
// normalized value is scaled by 128 and truncated: 0.5 gives 64, and 1.0 gives 128, which the
// clamp brings back to 127.
std::optional<int32_t> OutputHWManager::NoteOf(const char* name) const
{
    const std::optional<uint32_t> id = WellKnownParam(name);
    if (!id || controller.GetParameterRegistry()->FindParamInterface(*id) == nullptr)
        return std::nullopt;
    const double x = controller.GetParameterRegistry()->GetParamNormalized(*id);
    return std::clamp(static_cast<int32_t>(x * 128.0), 0, 127);
}

// The buttons payload is built from the compact browser's state at this moment, so a caller that
// changes the state must do so before calling.
void OutputHWManager::QueuePartScreen(const std::string& screen, const std::string& header)
{
    QueueScreenMessages(screen, header, CompactButtonsPayload());
}

// ---- Split point ----

void OutputHWManager::DisplaySplitPoint(uint8_t note, bool enabled)
{
    if (browser != nullptr) {
        ControllerEvent event;
        event.kind = ControllerEvent::SplitPoint;
        event.note = note;
        event.enabled = enabled;
        DispatchToBrowser(event);
        return;
    }
    // A disabled split reads "Off" whatever the note is; the browser event above carries both
    // values unchanged instead.
    const std::string noteText = !enabled ? std::string("Off") : NoteName(note);
    if (IsPendrelCompactMk3()) {
        SendDisplayMessage(PartScreenPayload(0x17, {{1, "Split Point : " + noteText}, {2, ""}, {3, OneByte(0)}}),
                           true);
        return;
    }
    SendDisplayMessage(PartText7("Split Point:\n" + noteText), true);
}

void OutputHWManager::DisplaySplitPointPrompt()
{
    if (!IsPendrelCompactMk3())
        return;
    SendDisplayMessage(
        PartScreenPayload(0x12, {{1, "Split point setting"}, {2, "Press a key to set split\nOr release button to edit"}}),
        true);
}

// ---- Key ranges ----

void OutputHWManager::DisplayMultiPart(int32_t edge, bool editing)
{
    if (!IsPendrelCompactMk3())
        return;
    // Entered before the screen is queued, because the buttons sent with it come from the
    // browser's state.
    CompactBrowser().EnterEditingParts();
    // The edge is stored before the header is built, so that the header tells
    // the edge this call shows, not the one of the call before.
    multiPartEdge = edge;
    multiPartEditing = editing;
    const std::optional<int32_t> a = NoteOf("Slot1_LowNote");
    const std::optional<int32_t> b = NoteOf("Slot1_HighNote");
    const std::optional<int32_t> d = NoteOf("Slot2_LowNote");
    const std::optional<int32_t> f = NoteOf("Slot2_HighNote");
    std::string screen;
    std::string header;
    // With one of the four parameters missing, screen and header stay empty and are queued like
    // that; the state change and the LED update still take place.
    if (a && b && d && f) {
        std::string text;
        if (multiPartEditing) {
            switch (multiPartEdge) {
            case 0: text = "Part 1 Start: " + NoteName(*a); break;
            case 1: text = "Part 1 Stop: " + NoteName(*b); break;
            case 2: text = "Part 2 Start: " + NoteName(*d); break;
            case 3: text = "Part 2 Stop: " + NoteName(*f); break;
            default: break;
            }
        } else if (*d == *b + 1) {
            // Part 2 starts right above part 1: with 0-59 and 60-127, 60 == 59 + 1, and part 1's
            // high note, B2, is named.
            text = "Split Point: " + NoteName(*b);
        } else if (*a == *f + 1) {
            // The parts lie the other way round: with part 1 on 60-127 and part 2 on 0-59, part
            // 1's low note, C3, is named.
            text = "Split Point: " + NoteName(*a);
        } else {
            // The ranges overlap or leave a gap, as 40-80 and 50-127 do, so no single note divides
            // them.
            text = "Multi Part";
        }
        header = PartHeaderPayload(text);
        screen = PartScreenPayload(0x1D, {{1, OneByte(*a)},
                                          {2, OneByte(*b)},
                                          {3, OneByte(*d)},
                                          {4, OneByte(*f)},
                                          {5, OneByte(edge)},
                                          {6, OneByte(editing ? 1 : 0)}});
    }
    QueuePartScreen(screen, header);
    UpdatePartLEDState();
}

// Draws again with the edge and the editing flag stored last, while the four notes are read afresh
// from the parameters.
void OutputHWManager::RedisplayMultiPart()
{
    DisplayMultiPart(multiPartEdge, multiPartEditing);
}

// ---- Octave, MIDI channel ----

void OutputHWManager::DisplayPartOctave(int32_t part)
{
    if (!IsPendrelCompactMk3())
        return;
    // Stays 0 for a part other than 1 or 2 and for a missing parameter; the screen is sent all the
    // same.
    int32_t octave = 0;
    const char* name = part == 1 ? "Slot1_TransposeOctave" : (part == 2 ? "Slot2_TransposeOctave" : nullptr);
    if (name != nullptr) {
        const std::optional<uint32_t> id = WellKnownParam(name);
        // The cast applies to the product, before 4 is taken off: 0.5 gives 4 - 4 = 0, 1.0 gives
        // 4, and 0.45 gives int(3.6) - 4 = -1.
        if (id && controller.GetParameterRegistry()->FindParamInterface(*id) != nullptr)
            octave = static_cast<int32_t>(controller.GetParameterRegistry()->GetParamNormalized(*id) * 8.0) - 4;
    }
    QueuePartScreen(PartScreenPayload(0x1E, {{1, "Octave"}, {2, std::to_string(octave)}}),
                    PartHeaderPayload("Editing part " + std::to_string(part)));
}

void OutputHWManager::DisplayPartMidiChannel(int32_t part)
{
    if (!IsPendrelCompactMk3())
        return;
    std::string text = "0";
    const char* name = part == 1 ? "Slot1_MidiChannel" : (part == 2 ? "Slot2_MidiChannel" : nullptr);
    const std::optional<uint32_t> id = name != nullptr ? WellKnownParam(name) : std::nullopt;
    if (id && controller.GetParameterRegistry()->FindParamInterface(*id) != nullptr) {
        // Truncates to 0..16: 0.2 gives int(3.2) = 3 and 1.0 gives 16. The value serves as an
        // index into the item list, or as the text itself when the list has no such item.
        const int32_t k = static_cast<int32_t>(controller.GetParameterRegistry()->GetParamNormalized(*id) * 16.0);
        const ParamDescriptor& descriptor = controller.GetParamDescriptor(*id);
        const size_t count = GetNbItems(descriptor);
        if (count > 0 && k >= 0 && static_cast<size_t>(k) < count)
            text = GetItemList(descriptor).names[static_cast<size_t>(k)];
        else
            text = std::to_string(k);
    }
    DisplayPartSetting(part, text);
}

void OutputHWManager::DisplayPartSetting(int32_t part, const std::string& value)
{
    if (!IsPendrelCompactMk3())
        return;
    QueuePartScreen(PartScreenPayload(0x1E, {{1, "Midi Ch."}, {2, value}}),
                    PartHeaderPayload("Editing part " + std::to_string(part)));
}

// ---- Prompts ----

void OutputHWManager::DisplayRemovePart2Prompt()
{
    if (!IsPendrelCompactMk3())
        return;
    // The header is left empty on purpose of the layout: just the screen and the buttons go out.
    QueuePartScreen(PartScreenPayload(0x1A, {{1, "Remove Part 2 ?"}, {3, OneByte(0x0A)}}), std::string());
}

void OutputHWManager::DisplayPopupCompact(const std::string& line1, const std::string& line2)
{
    if (!IsPendrelCompactMk3())
        return;
    // Sent directly instead of through QueuePartScreen, so neither header nor buttons accompany
    // it.
    SendDisplayMessage(PartScreenPayload(0x17, {{1, line1}, {2, line2}, {3, OneByte(0)}}), true);
}

// ---- Controlled part ----

void OutputHWManager::OnControlledPartChanged()
{
    // Throws before anything is changed when there is no browser controller. Getting past it also
    // proves that a preset manager exists, which is why the pointer below is used without a null
    // test.
    DuveZezorizIdo::PresetBrowserController& browserController = RequireBrowserController();
    const int32_t e = GetControlledPart();
    if (browser != nullptr)
        browser->OnControlledSlot(e);
    if (!IsPendrelCompactMk3())
        return;
    UpdatePartLEDState();
    const PresetManager* presets = controller.GetPresetManager();
    presetModified = presets->GetSaveIndicator();
    if (e != 0 && browserController.GetBrowsedPart() == 0 && presets->GetCurrentPresetData().id.IsTwoPartMulti()) {
        // The state must change before DisplayPreset, which picks its second line by that state.
        // Passing false for resetBrowser keeps DisplayPreset from going back to preset browsing.
        // The popup follows last, so that the preset screen is not drawn after it.
        CompactBrowser().EnterControllingPart();
        DisplayPreset(shownPreset, false, false);
        SendDisplayMessage(
            PartScreenPayload(0x17, {{1, "Controlling P" + std::to_string(e)}, {2, "Long press to edit"}}), true);
        return;
    }
    DisplayPreset(shownPreset, false, false);
}

// ---- Adding, replacing and removing parts ----

bool OutputHWManager::StartAddOrReplacePart(uint32_t part)
{
    DuveZezorizIdo::PresetBrowserController& browserController = RequireBrowserController();
    if (browser != nullptr && part <= 2)
        browser->EmitHotswappedSlotChanged(static_cast<int>(part));
    if (part == 0) {
        RedisplayCurrentPreset(true);
        return true;
    }
    // The text and the replace test use the part being browsed, not the argument: called with 1
    // while whole presets are browsed, the text is "Adding Part 0".
    const int32_t k = browserController.GetBrowsedPart();
    bool replacing = false;
    if (const PresetManager* presets = controller.GetPresetManager(); presets != nullptr && (k == 1 || k == 2)) {
        const DuveZezorizIdo::PresetData current = presets->GetCurrentPresetData();
        // The size test guards the index, and an instrumentId of 0 marks an empty part. For k = 2,
        // a single-entry list gives "Adding Part 2"; a second entry with instrument 3 gives
        // "Replacing Part 2".
        replacing = current.parts.size() >= static_cast<size_t>(k) &&
                    current.parts[static_cast<size_t>(k - 1)].instrumentId != 0;
    }
    // Stored before a browser is switched, since the compact preset screen takes its header from
    // this member.
    addOrReplaceText = (replacing ? "Replacing Part " : "Adding Part ") + std::to_string(k);
    if (browser != nullptr) {
        browser->EmitSetTextForAddOrReplaceSlot(addOrReplaceText);
        browser->UpdateAddPartButtonText();
        browser->ShowPartBrowsing();
        return true;
    }
    if (IsPendrelCompactMk3())
        return CompactBrowser().EnterAddingOrReplacingPart();
    return false;
}

void OutputHWManager::ResetPartMappings()
{
    if (ParamMappingMgr* mappings = controller.GetParamMappingMgr())
        mappings->HardwareSelectSlot(0, 0);
    UpdatePartLEDState();
}

void OutputHWManager::RemoveSlotOnCurrentPreset(uint32_t part)
{
    if (part != 1 && part != 2) {
        CLOG_TRACE("controllers", 4, "OutputHWManager - Trying to remove a slot that does not exists : ", part);
        return;
    }
    // The empty path empties the given part: its instrument becomes 0 and its name empty, while
    // the other part keeps its instrument.
    RequireBrowserController().LoadPresetFromPath(1, part, std::string(), 3, true);
}

// ---- Part octave or transpose shift ----

void OutputHWManager::DisplayPartOffset(int32_t part, const std::string& valueText, bool isTranspose, int32_t value)
{
    if (browser != nullptr) {
        ControllerEvent event;
        event.kind = ControllerEvent::PartOffset;
        event.part = part;
        event.valueText = valueText;
        event.isTranspose = isTranspose;
        event.value = value;
        DispatchToBrowser(event);
        UpdateOffsetLEDColors();
        return;
    }
    // The text shows valueText as given, for example "Part 2 Transp:" over "+3"; the numeric value
    // goes into the browser event alone.
    SendDisplayMessage(
        PartText7("Part " + std::to_string(part) + (isTranspose ? " Transp" : " Oct") + ":\n" + valueText), true);
}

} // namespace Vellmar::WrapperLib
