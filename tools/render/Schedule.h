#pragma once

#include "tools/render/MidiFile.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vellmar::RenderTool {

struct TimedParameter
{
    double seconds = 0.0;
    uint32_t index = 0;
    float value = 0.0f;  // normalized
};

// What to send to the engine and when, both lists in ascending time.
struct Schedule
{
    std::vector<MidiMessage> midi;
    std::vector<TimedParameter> parameters;
    MidiSequence timing;  // tempo map and length for the transport
};

// Engine parameters that carry the controllers a host forwards as values.
inline constexpr std::string_view kPitchBendParameter = "VST3_PitchBend";
inline constexpr std::string_view kModWheelParameter = "VST3_CtrlModWheel";
inline constexpr std::string_view kSustainParameter = "VST3_CtrlSustainOnOff";
inline constexpr std::string_view kAfterTouchParameter = "VST3_AfterTouch";
// Reference frequency of A, 400 to 480 Hz.
inline constexpr std::string_view kFineTuneParameter = "FineTune";

// Normalized start values of concert pitch: the bend centred, "FineTune" at 440 Hz.
inline constexpr float kCentredBend = 0.5f;
inline constexpr float kFineTune440Hz = 0.5f;

// A 14-bit pitch-bend value as a normalized value of a -1..1 parameter: 0 at
// 0, exactly 0.5 at the centre 8192, 1 at 16383.
float PitchBendToNormalized(uint32_t value14);
// Normalized value of a stepped parameter with `count` values at `value`.
float SteppedNormalized(uint32_t value, uint32_t count);

// The sequence's messages for an engine with these parameter names. Pitch
// bend, modulation wheel (CC 1), sustain pedal (CC 64) and channel pressure
// become the engine's controller parameters, as the plug-in module forwards
// them; without such a parameter the message goes as MIDI, with one note.
// Allocates.
Schedule ScheduleSequence(const MidiSequence& sequence, std::span<const std::string> names,
                          std::vector<std::string>& notes);

// The demo: chords, a held arpeggio, a gliding mono line with a bend, and an
// effect on, at 120 bpm over 11 s.
MidiSequence MakeDemoSequence();
// A demo parameter change; the parameter is found by SearchParameter.
struct DemoSetting
{
    double seconds;
    std::string_view fragments[2];  // an empty second fragment is left out
    float value;                    // normalized
};
std::span<const DemoSetting> GetDemoSettings();
// The demo's messages and settings; a setting whose parameter the engine lacks
// is skipped with one note.
Schedule ScheduleDemo(std::span<const std::string> names, std::vector<std::string>& notes);

// A plug-in's schedule: every message as MIDI (the plug-in maps controllers
// itself), no parameter set.
Schedule SchedulePluginSequence(const MidiSequence& sequence);
// The demo's settings for a plug-in, by the parameter titles it shows hosts.
std::span<const DemoSetting> GetPluginDemoSettings();
// The demo for a plug-in: its messages as MIDI and the plug-in settings; a
// setting whose title the plug-in lacks is skipped with one note.
Schedule SchedulePluginDemo(std::span<const std::string> titles, std::vector<std::string>& notes);

// Concert pitch from the first block on, whatever the engine's own start values: the
// bend centred and A at 440 Hz, ahead of every other start value, so that the music and
// the command line still change them. A parameter the engine lacks is left out.
void AddConcertPitch(Schedule& schedule, std::span<const std::string> names);

// Named normalized values set in the first block, after the schedule's own
// start values. False when a name is unknown (the message lists names
// containing it) or a value lies outside 0..1.
// `subject` names what the names belong to in the message.
bool AddSettings(Schedule& schedule, std::span<const std::pair<std::string, float>> settings,
                 std::span<const std::string> names, std::string& error, std::string_view subject = "the engine");

}  // namespace Vellmar::RenderTool
