/*
 * Turns controller actions and parameter values into SysEx messages and sends them through a MIDI
 * output port. Each public function reads the value, reduces it to a number, text or colour, takes
 * a patch id from the manager where its message form has one, and lets SysexBuilder frame the
 * bytes. The value and LED functions share templates that choose between a single item and a list,
 * while a lambda supplies the message form of the protocol. An item id of -1 means that the action
 * has no single item. The functions keep no state between calls.
 */
#include "wrapperlib/src/Hardware/ControllerSysexActions.h"

#include "wrapperlib/src/Midi/ControllerPayloads.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include "basictools/log/CLog.h"
#include "basictools/text/CNumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <vector>

namespace Vellmar::WrapperLib::ControllerSysex {

namespace {
constexpr uint8_t kVersion1Family = 0x02;
constexpr uint8_t kValueFamily = 0x02;
constexpr uint8_t kTextFamily = 0x04;
constexpr uint8_t kWideFamily = 0x0A;
constexpr uint8_t kVersion3Family = 0x00;
constexpr uint8_t kDisplayTextCommand = 0x60;
constexpr uint8_t kColourTextCommand = 0x16;
// The item byte and the text of the text family together.
constexpr std::size_t kTextFamilyRoom = 99;

// MIDI data bytes must stay below 0x80, so higher bits are dropped rather than clamped: 200
// becomes 72 and -1 becomes 127. Callers that need saturation must clamp first.
uint8_t Low7(int64_t number) { return static_cast<uint8_t>(number & 0x7F); }

// One message under construction: F0, the maker's id, the body bytes (each
// masked to 7 bits), F7. Fixed bodies stay on the stack.
class SysexBuilder
{
public:
    SysexBuilder()
    {
        bytes.reserve(16);
        bytes.push_back(0xF0);
        // Entries 1 to 3 of the header follow F0. Entries 4 and 5 are added by Family alone, so
        // the version 1 form goes without them.
        bytes.insert(bytes.end(), kControllerSysexHeader.begin() + 1, kControllerSysexHeader.begin() + 4);
    }
    SysexBuilder& Add(int64_t number)
    {
        bytes.push_back(Low7(number));
        return *this;
    }
    SysexBuilder& AddText(const uint8_t* data, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i)
            bytes.push_back(Low7(data[i]));
        return *this;
    }
    // The protocol 2/3 body start: 7F 42 and the command family.
    SysexBuilder& Family(uint8_t family) { return Add(kControllerSysexHeader[4]).Add(kControllerSysexHeader[5]).Add(family); }
    // Ends the message, so a builder serves for one send; a second call would append another F7.
    void SendTo(IMidiOutputPort& port)
    {
        bytes.push_back(0xF7);
        port.SendLogged(juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size()), 0.0));
    }

private:
    std::vector<uint8_t> bytes;
};

// The value as the numeric routines read it: a data value reads 0 (GetFloat
// logs it), and so does a NaN.
float FloatOf(const ::ParamValue& value)
{
    const float v = value.GetFloat();
    // std::clamp lets a NaN through, and converting it to an integer in Scaled would be undefined.
    return std::isnan(v) ? 0.0f : v;
}

// trunc(scale * v) clamped to 0..top, in single precision.
int32_t Scaled(float scale, float v, int32_t top)
{
    // With scale 128 and top 127, 0.5 gives 64, 1.0 gives 128 and is clamped to 127, and a
    // negative value gives 0. Clamping comes before the conversion so that huge values cannot
    // overflow the integer.
    const float product = std::trunc(scale * v);
    return static_cast<int32_t>(std::clamp(product, 0.0f, static_cast<float>(top)));
}

// The 7-bit (steps 128) or 14-bit (steps 16384) value byte of an action.
int32_t ActionNumber(const ControllerAction& action, float v, int32_t steps)
{
    // A set on value wins over v, even when v is 0.
    if (action.onValue >= 0)
        return action.onValue;
    // Discrete items divide the range evenly and the result is an item index: with 4 items, 0.5
    // gives 2, and 1.0 gives 4, clamped to 3.
    if (action.discreteItemCount != 0) {
        const auto n = static_cast<int32_t>(action.discreteItemCount);
        return Scaled(static_cast<float>(n), v, n - 1);
    }
    return Scaled(static_cast<float>(steps), v, steps - 1);
}

// A negative on value counts as not set and gives 0x7F; an explicit 0 is kept.
int32_t OnValue(const ControllerAction& action) { return action.onValue >= 0 ? action.onValue : 0x7F; }

// Needs a count of at least 1, since a count of 0 would hand std::clamp an upper bound below its
// lower one. With 3 entries, 0.5 gives index 1 and 1.0 gives index 2.
std::size_t SelectedIndex(std::size_t count, float v)
{
    return static_cast<std::size_t>(Scaled(static_cast<float>(count), v, static_cast<int32_t>(count) - 1));
}

// "%g", as a stream prints a float, in the "C" locale.
std::string FloatText(float v)
{
    std::array<char, 32> text{};
    SnprintfC(text.data(), text.size(), "%g", static_cast<double>(v));
    return text.data();
}

std::string JoinedIds(const std::vector<uint32_t>& ids)
{
    std::string joined;
    for (const uint32_t id : ids) {
        if (!joined.empty())
            joined += ',';
        joined += std::to_string(id);
    }
    return joined;
}

std::string DataText(const ::ParamValue& value)
{
    // The explicit size keeps embedded zero bytes and needs no terminator in the data.
    return std::string(reinterpret_cast<const char*>(value.GetData()), value.GetSize());
}

// The radio group of a list action: every non-zero item off, then the
// selected item, when not 0, on. send(id, number) sends one item;
// sendSelected(id, on) the selected one.
template <typename SendItem, typename SendSelected>
void SendRadioGroup(const ControllerAction& action, float v, int32_t on, SendItem send, SendSelected sendSelected)
{
    // The offs must precede the on, because the selected item is among those switched off. With
    // items {10, 0, 12}, 1.0 sends 10 off, 12 off, 12 on, while 0.5 picks the 0 and leaves the
    // whole group off. A zero entry thus serves as a position that lights nothing. The list must
    // not be empty.
    for (const uint32_t id : action.items)
        if (id != 0)
            send(id, 0);
    const uint32_t selected = action.items[SelectedIndex(action.items.size(), v)];
    if (selected != 0)
        sendSelected(selected, on);
}

void SendValueForm1(IMidiOutputPort& port, uint8_t command, int64_t id, int32_t number)
{
    SysexBuilder().Add(kVersion1Family).Add(command).Add(0x03).Add(id).Add(number).SendTo(port);
}

void SendValueForm2(IMidiOutputPort& port, const ControllerAction& action, int32_t patchId, int64_t id, int32_t number)
{
    // Without this fallback a subcommand of -1 would be masked to 0x7F.
    const int32_t sub = action.subcommandId >= 0 ? action.subcommandId : 0;
    SysexBuilder().Family(kValueFamily).Add(patchId).Add(sub).Add(id).Add(number).SendTo(port);
}

void SendLedForm2(IMidiOutputPort& port, uint8_t command, int32_t patchId, int64_t id, int32_t number)
{
    SysexBuilder().Family(kValueFamily).Add(patchId).Add(command).Add(id).Add(number).SendTo(port);
}

// Shared by both protocol versions; send(id, number) writes the version's own message. A single
// item gets the scaled number, and the list is looked at only without one. For a list, v selects
// the entry rather than giving the number, which is OnValue for the selected item and 0 for the
// others.
template <typename SendItem>
void SetValueBoth(const ControllerAction& action, const ::ParamValue& value, SendItem send)
{
    const float v = FloatOf(value);
    if (action.itemId != -1) {
        const int32_t number = ActionNumber(action, v, 128);
        CLog::Log("midi", 0, "SetValue: itemid ", action.itemId, ", value ", number, " (float val: ", FloatText(v), ")");
        send(action.itemId, number);
        return;
    }
    if (action.items.empty())
        return;
    if (action.multipleItems) {
        CLog::Log("midi", 4, "SetValue: mUseMultipleItems support not implemented.");
        return;
    }
    CLog::Log("midi", 0, "SetValue: set itemids [", JoinedIds(action.items), "] values to 0.");
    SendRadioGroup(action, v, OnValue(action), send, [&](uint32_t id, int32_t on) {
        CLog::Log("midi", 0, "SetValue: set itemid ", id, " value to ", on);
        send(id, on);
    });
}

template <typename SendItem>
void SetLedBoth(const ControllerAction& action, const ::ParamValue& value, SendItem send)
{
    const float v = FloatOf(value);
    if (action.itemId != -1) {
        // A single LED is on strictly above 0.5, so exactly 0.5 leaves it off. In the list branch
        // below, v is a position in the list instead.
        const int32_t number = v > 0.5f ? OnValue(action) : 0;
        CLog::Log("midi", 0, "SetLed: itemid ", action.itemId, ", LED value ", number, " (float val: ", FloatText(v), ")");
        send(action.itemId, number);
        return;
    }
    if (action.items.empty())
        return;
    CLog::Log("midi", 0, "SetLed: set itemids [", JoinedIds(action.items), "] LEDs to 0.");
    SendRadioGroup(action, v, OnValue(action), send, [&](uint32_t id, int32_t on) {
        CLog::Log("midi", 0, "SetLed: set itemid ", id, " LED to ", on);
        send(id, on);
    });
}

// The text family: F0 id 7F 42 04 Pg command [item] text F7, the item and
// the text within kTextFamilyRoom bytes.
void SendTextFamily(IMidiOutputPort& port, int32_t patchId, uint8_t command, std::optional<int64_t> item,
                    const uint8_t* text, std::size_t size)
{
    SysexBuilder message;
    message.Family(kTextFamily).Add(patchId).Add(command);
    // The item byte counts against the room: 99 text bytes fit without an item, 98 with one.
    // Longer text is cut by bytes, without a notice.
    std::size_t room = kTextFamilyRoom;
    if (item) {
        message.Add(*item);
        --room;
    }
    message.AddText(text, std::min(size, room)).SendTo(port);
}

// The selected value string of a set_led_color_string action; null when
// there is no item or no string. Logs the choice.
const std::string* SelectedColourString(const ControllerAction& action, const ::ParamValue& value)
{
    if (action.itemId == -1)
        return nullptr;
    if (action.values.empty()) {
        CLog::Log("midi", 4, "SetLedColorString: itemid ", action.itemId, " has no value strings.");
        return nullptr;
    }
    const std::string& text = action.values[SelectedIndex(action.values.size(), FloatOf(value))];
    CLog::Log("midi", 0, "SetLedColorString: itemid ", action.itemId, ", LED color", text);
    return &text;
}

// std::stoi's reading without its exceptions: leading blanks, a sign, the
// digits; the rest ignored. None without a digit or beyond int.
std::optional<int> DecimalPrefix(const std::string& text)
{
    std::size_t at = text.find_first_not_of(" \t\n\v\f\r");
    if (at == std::string::npos)
        return std::nullopt;
    bool negative = false;
    if (text[at] == '+' || text[at] == '-') {
        negative = text[at] == '-';
        ++at;
    }
    // std::from_chars accepts a minus sign itself, so this check is what rejects a second sign, as
    // in "+-5". " -12abc" reads as -12.
    if (at >= text.size() || text[at] < '0' || text[at] > '9')
        return std::nullopt;
    long long magnitude = 0;
    const char* begin = text.data() + at;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), magnitude);
    if (error != std::errc())
        return std::nullopt;
    // The sign is applied in the wider type, so that -2147483648 is accepted although its
    // magnitude exceeds INT_MAX.
    const long long number = negative ? -magnitude : magnitude;
    if (number < INT_MIN || number > INT_MAX)
        return std::nullopt;
    return static_cast<int>(number);
}

uint8_t ColourChannel(uint32_t channel)
{
    // Slightly above 126/255, so that 255 gives 127 and 0 gives 1.
    const float k = std::bit_cast<float>(0x3EFCFCFEu);
    // A channel from 0 to 255 lands in 1 to 127, so the builder's 7-bit mask leaves it unchanged;
    // 128 gives 64.
    const float scaled = static_cast<float>(channel) * k;
    return static_cast<uint8_t>(static_cast<int32_t>(scaled + 1.0f));
}
} // namespace

// Reads hex digits up to the first comma and a decimal index after it: "#FF0000,5" gives red 127,
// green 1, blue 1, index 5. Without a comma the index is 0; a comma with no readable number after
// it gives no colour at all. The index is masked to 7 bits, so 130 becomes 2.
std::optional<LedColourBytes> ParseLedColour(const std::string& text)
{
    const std::size_t comma = text.find(',');
    uint32_t rgb = 0;
    // Without a comma, find returns npos and the minimum is the whole text. Characters that are
    // not hex digits, such as '#', are skipped; of more than six digits, the last six count.
    for (std::size_t i = 0; i < std::min(comma, text.size()); ++i) {
        const int digit = juce::CharacterFunctions::getHexDigitValue(static_cast<juce::juce_wchar>(text[i]));
        if (digit >= 0)
            rgb = (rgb << 4) | static_cast<uint32_t>(digit);
    }
    int index = 0;
    if (comma != std::string::npos) {
        const std::optional<int> number = DecimalPrefix(text.substr(comma + 1));
        if (!number)
            return std::nullopt;
        index = *number;
    }
    return LedColourBytes{ColourChannel((rgb >> 16) & 0xFF), ColourChannel((rgb >> 8) & 0xFF),
                          ColourChannel(rgb & 0xFF), Low7(index)};
}

// The version 1 form carries no patch id, so the manager is not consulted.
void SetValueV1(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value, OutputMidiManager&)
{
    SetValueBoth(action, value, [&](int64_t id, int32_t number) { SendValueForm1(port, 0x02, id, number); });
}

void SetValueV2(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value,
                OutputMidiManager& manager)
{
    // Read once, so that every message of a radio group carries the same patch id.
    const int32_t patchId = manager.GetPatchIdSetValues();
    SetValueBoth(action, value, [&](int64_t id, int32_t number) { SendValueForm2(port, action, patchId, id, number); });
}

void SetLedV1(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value, OutputMidiManager&)
{
    SetLedBoth(action, value, [&](int64_t id, int32_t number) { SendValueForm1(port, 0x08, id, number); });
}

void SetLedV2(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value,
              OutputMidiManager& manager)
{
    const int32_t patchId = manager.GetPatchIdGlobal();
    SetLedBoth(action, value, [&](int64_t id, int32_t number) { SendLedForm2(port, 0x10, patchId, id, number); });
}

void SetLedColor(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value,
                 OutputMidiManager& manager)
{
    const int32_t patchId = manager.GetPatchIdGlobal();
    const float v = FloatOf(value);
    if (action.itemId != -1) {
        const int32_t number = v > 0.5f ? OnValue(action) : 0;
        CLog::Log("midi", 0, "SetLedColor: itemid ", action.itemId, ", LED color", number, " (float val: ", FloatText(v),
                  ")");
        SendLedForm2(port, 0x11, patchId, action.itemId, number);
        return;
    }
    if (action.items.empty())
        return;
    CLog::Log("midi", 0, "SetLed: set itemids [", JoinedIds(action.items), "] LEDs color to ", OnValue(action));
    // Unlike the radio groups, this sends the on number to every non-zero item whatever v is, and
    // switches nothing off.
    for (const uint32_t id : action.items)
        if (id != 0)
            SendLedForm2(port, 0x11, patchId, id, OnValue(action));
}

void DisplayString(IMidiOutputPort& port, const ControllerAction&, const ::ParamValue& value,
                   OutputMidiManager& manager)
{
    if (value.IsFloat())
        return;
    const std::string text = DataText(value);
    CLog::Log("midi", 0, "DisplayString: value ", text);
    // Skips empty data, a lone zero byte and data that starts with two zero bytes. One zero byte
    // followed by a non-zero one still goes out.
    if (text.empty() || (text[0] == '\0' && (text.size() < 2 || text[1] == '\0')))
        return;
    CLog::Log("midi", 1, "[DisplayString] ", text);
    SendTextFamily(port, manager.GetPatchIdGlobal(), kDisplayTextCommand, std::nullopt, value.GetData(), value.GetSize());
}

void DisplayText(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value,
                 OutputMidiManager& manager)
{
    // The text goes out whole, without the limit of SendTextFamily, and an empty text still sends
    // a message.
    SysexBuilder()
        .Family(kVersion3Family)
        .Add(manager.GetPatchIdGlobal())
        .Add(action.subcommandId)
        .AddText(value.GetData(), value.GetSize())
        .SendTo(port);
}

void SetValueWide(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value,
                  OutputMidiManager& manager)
{
    const int32_t patchId = manager.GetPatchIdSetValues();
    const int32_t sub = action.subcommandId >= 0 ? action.subcommandId : 0;
    auto send = [&](int64_t id, int32_t number) {
        // The 14-bit number travels as two 7-bit bytes, high part first, with Add masking the low
        // one: 8192 goes out as 64 and 0, 16383 as 127 and 127.
        SysexBuilder().Family(kWideFamily).Add(patchId).Add(sub).Add(id).Add(number >> 7).Add(number).SendTo(port);
    };
    const float v = FloatOf(value);
    if (action.itemId != -1) {
        const int32_t number = ActionNumber(action, v, 16384);
        CLog::Log("midi", 0, "SetValueWide: itemid ", action.itemId, ", value ", number, " (float val: ", FloatText(v),
                  ")");
        send(action.itemId, number);
        return;
    }
    if (action.items.empty())
        return;
    if (action.multipleItems) {
        CLog::Log("midi", 4, "SetValueWide: mUseMultipleItems support not implemented.");
        return;
    }
    CLog::Log("midi", 0, "SetValueWide: set itemids [", JoinedIds(action.items), "] values to 0.");
    SendRadioGroup(action, v, OnValue(action), send, [&](uint32_t id, int32_t on) {
        CLog::Log("midi", 0, "SetValueWide: set itemid ", id, " value to ", on);
        send(id, on);
    });
}

void SetLedColorStringV2(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value,
                         OutputMidiManager& manager)
{
    const std::string* text = SelectedColourString(action, value);
    if (text == nullptr)
        return;
    SendTextFamily(port, manager.GetPatchIdGlobal(), kColourTextCommand, action.itemId,
                   reinterpret_cast<const uint8_t*>(text->data()), text->size());
}

void SetLedColorStringV3(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value,
                         OutputMidiManager& manager)
{
    const std::string* text = SelectedColourString(action, value);
    if (text == nullptr)
        return;
    // The text is parsed before anything is built, so an unreadable colour is logged and sends
    // nothing.
    const std::optional<LedColourBytes> colour = ParseLedColour(*text);
    if (!colour) {
        CLog::Log("midi", 4, "SetLedColorString: '", *text, "' is not a colour.");
        return;
    }
    SysexBuilder()
        .Family(kVersion3Family)
        .Add(manager.GetPatchIdGlobal())
        .Add(0x03)
        .Add(action.itemId)
        .Add(colour->red)
        .Add(colour->green)
        .Add(colour->blue)
        .Add(colour->index)
        .SendTo(port);
}

void Connect(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue&, OutputMidiManager& manager)
{
    SysexBuilder()
        .Family(kVersion3Family)
        .Add(manager.GetPatchIdGlobal())
        .Add(action.subcommandId)
        .Add(action.itemId)
        .SendTo(port);
}

void SetProperty(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value,
                 OutputMidiManager& manager)
{
    // Worked out once: every item of a list receives this same number, with no selection by value.
    const int32_t number = ActionNumber(action, FloatOf(value), 128);
    auto send = [&](int64_t id) {
        SysexBuilder()
            .Family(kVersion3Family)
            .Add(manager.GetPatchIdSetValues())
            .Add(action.subcommandId)
            .Add(id)
            .Add(action.groupIndex)
            .Add(number)
            .Add(0x00)
            .SendTo(port);
    };
    if (action.itemId != -1) {
        send(action.itemId);
        return;
    }
    if (action.items.empty())
        return;
    // The flag works the other way round than in SetValueBoth: here a list is sent only when
    // multipleItems is set. Zero ids are not skipped.
    if (!action.multipleItems) {
        CLog::Log("midi", 4, "SetProperty: Group ids classic behavior not implemented.");
        return;
    }
    for (const uint32_t id : action.items)
        send(id);
}

void SoftConnect(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value,
                 OutputMidiManager& manager)
{
    // With scale 1 the value is only truncated and clamped: 0.99 gives 0, 1.0 gives 1, and
    // anything above 127 gives 127.
    const int32_t connected = Scaled(1.0f, FloatOf(value), 0x7F);
    SysexBuilder()
        .Family(kVersion3Family)
        .Add(manager.GetPatchIdGlobal())
        .Add(action.subcommandId)
        .Add(connected)
        .SendTo(port);
}

} // namespace Vellmar::WrapperLib::ControllerSysex
