// cc, note and midi: MIDI bytes handed to the attached standalone host, which
// plays them as its own input.

#include "wrapperlib/src/Remote/RemoteController.h"

#include "basictools/log/CLog.h"
#include "basictools/text/NameTables.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace Vellmar::WrapperLib {

namespace {
constexpr const char* kMidiStandaloneOnly = "Error: midi commands only available in standalone.";

// Channels are counted from 0 to 15, as in the low four bits of a status byte.
std::vector<std::string> MidiChannelCandidates()
{
    std::vector<std::string> channels;
    for (int channel = 0; channel < 16; ++channel)
        channels.push_back(std::to_string(channel));
    return channels;
}

// Bytes of a message by its status byte; 0 for the SysEx start, which runs to its F7.
size_t MidiMessageLength(uint8_t status)
{
    // Covers note, key pressure and control change (0x80 to 0xBF), pitch bend (0xE0 to 0xEF) and
    // song position (0xF2). Callers must rule out data bytes first, since a value below 0x80 would
    // also give 3.
    if (status < 0xC0 || (status >= 0xE0 && status < 0xF0) || status == 0xF2)
        return 3;
    // Pitch bend has already returned, so below 0xE0 only program change and channel pressure are
    // left here.
    if (status < 0xE0 || status == 0xF1 || status == 0xF3)
        return 2;
    return status == 0xF0 ? 0 : 1;
}
} // namespace

// The cc, note and midi commands test this before they look at their arguments, so without a host
// they all give the same error.
bool RemoteController::HasStandaloneHost() const
{
    return controller != nullptr && controller->GetAttachedListener() != nullptr;
}

// Callers catch std::logic_error, which covers both stoi's exceptions and the range error thrown
// here. "64x" reads as 64, "c3" throws from stoi, and 128 throws with the text "must be between 0
// and 127.".
uint8_t RemoteController::ReadMidiNumber(const std::string& text, uint8_t maximum)
{
    // std::stoi: blanks and a sign first, the rest ignored; logic errors when unreadable.
    const int value = std::stoi(text);
    // A data byte has seven bits, so a maximum above 127 is cut down to 127.
    const int bound = std::min<int>(maximum, 127);
    if (value < 0 || value > bound)
        throw std::out_of_range("must be between 0 and " + std::to_string(bound) + ".");
    return static_cast<uint8_t>(value);
}

// Splits the bytes into messages and sends each one as soon as its length is checked. An error
// therefore does not take back what went before: 90 3C 40 B0 sends the note and then reports the
// incomplete B0. The result is empty on success.
std::string RemoteController::SendMidiBytes(const std::vector<uint8_t>& bytes)
{
    size_t start = 0;
    while (start < bytes.size())
    {
        const uint8_t status = bytes[start];
        if (status < 0x80)
            return "Error: bad midi message : should start with a status byte";
        size_t length = MidiMessageLength(status);
        if (length == 0)
        {
            // The search starts at this message's F0, so an F7 from an earlier SysEx is not found
            // again.
            const auto end = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end(), uint8_t{0xF7});
            if (end == bytes.end())
                return "Error: Unfinished SysEx: missing F7.";
            // The length includes both F0 and F7: with start 3 and F7 at index 8 it is 8 + 1 - 3 =
            // 6.
            length = static_cast<size_t>(end - bytes.begin()) + 1 - start;
        }
        else if (bytes.size() - start < length)
            return "Error: bad midi message: length does not match status byte.";
        if (HasStandaloneHost())
            controller->SendBuffer3(bytes.data() + start, length);
        start += length;
    }
    return {};
}

// Works on its own copy of the text, which is lowered in place, so error replies quote it in lower
// case.
std::string RemoteController::SendMidiHex(std::string text)
{
    if (!HasStandaloneHost())
        return kMidiStandaloneOnly;
    // The cast to unsigned char is needed because tolower is undefined for negative char values
    // other than EOF.
    for (char& character : text)
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    if (text.empty())
        return "Error: empty midi message.";
    // This check must come before the conversion: stoi would accept a pair such as "-1" or stop
    // early at "3g" without an error.
    if (text.find_first_not_of("0123456789abcdef") != std::string::npos)
        return "Error: bad midi message: " + text;
    if (text.size() % 2 != 0)
        return "Error: bad midi message size (should be even): " + text;
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return SendMidiBytes(bytes);
}

std::string RemoteController::Midi(const Tokens& tokens)
{
    std::string text;
    // The words are joined before parsing, so "90 3C 40" and "903c40" are the same message and
    // spaces may fall anywhere.
    for (size_t i = 1; i < tokens.size(); ++i)
        text += tokens[i];
    return SendMidiHex(text);
}

std::string RemoteController::Cc(const Tokens& tokens)
{
    return SendControlChanges(tokens);
}

std::string RemoteController::SendControlChanges(const Tokens& tokens)
{
    if (!HasStandaloneHost())
        return kMidiStandaloneOnly;
    // The count includes the command word: cc, channel and at least one number/value pair make 4,
    // and each further pair adds 2, so a valid count is even.
    if (tokens.size() < 4 || tokens.size() % 2 != 0)
        return "Error: incorrect number of arguments in command 'cc'.\nusage:\n" + GetCommand("cc").usage;
    uint8_t channel = 0;
    try
    {
        channel = ReadMidiNumber(tokens[1], 15);
    }
    catch (const std::logic_error& error)
    {
        return std::string("Error: bad channel: ") + error.what();
    }
    // All pairs are read before anything is sent, so one bad value anywhere means that none of the
    // control changes go out.
    std::vector<uint8_t> bytes;
    try
    {
        for (size_t i = 2; i + 1 < tokens.size(); i += 2)
        {
            const uint8_t number = ReadMidiNumber(tokens[i], 127);
            const uint8_t value = ReadMidiNumber(tokens[i + 1], 127);
            // Each change gets its own status byte, since SendMidiBytes expects one at the start
            // of each message. Channel 15 gives 0xBF.
            bytes.insert(bytes.end(), {static_cast<uint8_t>(0xB0 + channel), number, value});
        }
    }
    catch (const std::logic_error& error)
    {
        return std::string("Error: bad cc/value: ") + error.what();
    }
    return SendMidiBytes(bytes);
}

std::string RemoteController::Note(const Tokens& tokens)
{
    return SendNotes(tokens);
}

std::string RemoteController::SendNotes(const Tokens& tokens)
{
    if (!HasStandaloneHost())
        return kMidiStandaloneOnly;
    const std::string usageError = "Error: incorrect number of arguments in command 'note'.\nusage:\n"
                                   + GetCommand("note").usage;
    if (tokens.size() < 4)
        return usageError;
    const bool on = tokens[1] == "on";
    if (!on && tokens[1] != "off")
        return "Error: expected 'on' or 'off' after 'note'";
    uint8_t channel = 0;
    try
    {
        channel = ReadMidiNumber(tokens[2], 15);
    }
    catch (const std::logic_error& error)
    {
        return std::string("Error: bad channel: ") + error.what();
    }
    // "all" has to be handled before the pair check below, because "note off 0 all" has 4 words
    // and would fail it.
    if (tokens[3] == "all")
    {
        if (on)
            return "Error: can't use 'all' for note on. Only note off.";
        if (tokens.size() > 4)
            return usageError;
        // Controller 123 with value 0 is the MIDI All Notes Off message.
        return SendMidiBytes({static_cast<uint8_t>(0xB0 + channel), 123, 0});
    }
    // The word note, the state and the channel come before the pairs, so a valid count is odd: 5
    // for one note, 7 for two.
    if (tokens.size() < 5 || tokens.size() % 2 == 0)
        return usageError;
    // The channel is at most 15, so adding it cannot spill into the upper four bits that hold the
    // message type.
    const uint8_t status = static_cast<uint8_t>((on ? 0x90 : 0x80) + channel);
    // The table is built by the first note command that gets this far and kept for later ones. A
    // name's index in MidiNoteNames is its note number.
    if (noteNames.empty())
    {
        noteNames.reserve(MidiNoteNames.size());
        for (size_t note = 0; note < MidiNoteNames.size(); ++note)
            noteNames.emplace(MidiNoteNames[note], static_cast<int>(note));
    }
    std::vector<uint8_t> bytes;
    try
    {
        for (size_t i = 3; i + 1 < tokens.size(); i += 2)
        {
            // Names are tried first and other text is read as a number, so "C3" and "60" both give
            // note 60. A misspelt name ends up in stoi, whose exception becomes the error below.
            const auto named = noteNames.find(tokens[i]);
            const uint8_t note = named != noteNames.end() ? static_cast<uint8_t>(named->second)
                                                          : ReadMidiNumber(tokens[i], 127);
            const uint8_t velocity = ReadMidiNumber(tokens[i + 1], 127);
            bytes.insert(bytes.end(), {status, note, velocity});
        }
    }
    catch (const std::logic_error& error)
    {
        return std::string("Error: bad note/velo : ") + error.what();
    }
    return SendMidiBytes(bytes);
}

std::string RemoteController::CompleteCc(const Tokens& tokens, unsigned index)
{
    return index == 1 ? CompleteFromList(tokens.Get(1), MidiChannelCandidates(), true) : std::string();
}

// Word 1 offers the two states and word 2 the channels. Notes and velocities get no suggestions.
std::string RemoteController::CompleteNote(const Tokens& tokens, unsigned index)
{
    if (index == 1)
        return CompleteFromList(tokens.Get(1), {"on", "off"}, true);
    if (index == 2)
        return CompleteFromList(tokens.Get(2), MidiChannelCandidates(), true);
    return {};
}

// ---- Diagnostics

std::string RemoteController::Logs(const Tokens& tokens)
{
    if (tokens.size() != 3)
        return "Error: incorrect number of arguments in command 'logs'\n";
    // The reply repeats the level word as it was typed and does not show the level that ParseLevel
    // made of it.
    CLog::GetInstance().SetCategoryLevel(tokens[1], CLog::ParseLevel(tokens[2]));
    return "[LOG] Category " + tokens[1] + " updated to " + tokens[2] + "\n";
}

std::string RemoteController::NotePlayed(const Tokens& tokens)
{
    if (tokens.size() >= 2)
        return "Error: incorrect number of arguments in command 'note played'\n";
    std::string text = "[";
    // Notes are walked in ascending order, so the reply is sorted no matter in which order they
    // were struck.
    for (int note = 0; note < 128; ++note)
        if (IsNoteSounding(note))
            text += (text.size() > 1 ? "," : "") + std::to_string(note);
    return text + "]";
}

} // namespace Vellmar::WrapperLib
