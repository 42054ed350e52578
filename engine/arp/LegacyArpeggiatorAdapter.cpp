/*
 * Turns one pattern choice into the walk and order settings of the Arpeggiator base. The parameter
 * value picks an entry in a list of mode codes, and that code picks a row of the mode table. This
 * happens while parameter changes are applied, after the base class has handled its own, and ends
 * in a rebuild with the new settings.
 */
#include "engine/arp/Arpeggiator.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Vellmar::engine {

namespace {

enum class WalkStart
{
    kAscending,
    kDescending,
    // Leaves the ascending flag as it was, so the back-and-forth modes take their direction from
    // the current state.
    kKeepByAscending,
};

struct PatternMode
{
    int32_t walkMode;
    WalkStart start;
    bool repeatEnds;
    bool random;
    int32_t orderMode;
};

// Indexed by mode code, so the row order matters: code 1 is the backward walk over sorted notes.
constexpr std::array<PatternMode, 7> kPatternModes{{
    {SequenceStepGenerator::kForward, WalkStart::kAscending, false, false, ArpNoteSequence::kOrderSorted},
    {SequenceStepGenerator::kBackward, WalkStart::kDescending, false, false, ArpNoteSequence::kOrderSorted},
    {SequenceStepGenerator::kForward, WalkStart::kAscending, false, false, ArpNoteSequence::kOrderArrival},
    {SequenceStepGenerator::kForward, WalkStart::kAscending, false, false, ArpNoteSequence::kOrderReversed},
    {SequenceStepGenerator::kBackAndForthFromBottom, WalkStart::kKeepByAscending, true, false,
     ArpNoteSequence::kOrderSorted},
    {SequenceStepGenerator::kBackAndForthFromBottom, WalkStart::kKeepByAscending, false, false,
     ArpNoteSequence::kOrderSorted},
    {SequenceStepGenerator::kForward, WalkStart::kAscending, false, true, ArpNoteSequence::kOrderSorted},
}};

}  // namespace

LegacyArpeggiatorAdapter::LegacyArpeggiatorAdapter(std::string name) : Arpeggiator(std::move(name), 1)
{
    AppendParameter(dsp::ModuleParam("Pattern"));
    SetPatterns({15, 16});
    SetParameterSteps(kMelodicPattern, 2.0f, 0.0f, 1.0f);
    SetParameterPlain(kOctaveMode, 1.0f);
    SetPatternModes({0, 1, 2, 3, 4, 5, 6});
}

void LegacyArpeggiatorAdapter::SetPatternModes(const std::vector<int32_t>& codes)
{
    patternModes = codes;
    // An empty list still gives one step; ApplyParameterChanges then leaves the mode alone.
    SetParameterSteps(kPattern, static_cast<float>(std::max<size_t>(codes.size(), 1)), 0.0f, 1.0f);
}

bool LegacyArpeggiatorAdapter::ApplyParameterChanges(const dsp::ProcessContext& context)
{
    const bool result = Arpeggiator::ApplyParameterChanges(context);
    if (IsParameterChanged(kPattern) && !patternModes.empty())
    {
        // Clamped at both ends: with seven codes a plain value of 9 gives choice 6, and -1 gives
        // 0.
        const auto choice = std::min<size_t>(static_cast<size_t>(std::max(PlainInt(kPattern), 0)), patternModes.size() - 1);
        ApplyPatternMode(patternModes[choice]);
        SetParameterNormalized(kMelodicPattern, 0.0f);
        SelectPattern(0);
        Build();
    }
    return result;
}

void LegacyArpeggiatorAdapter::ApplyPatternMode(int32_t code)
{
    // An unknown code keeps the previous mode, though the caller still selects pattern 0 and
    // rebuilds.
    if (code < 0 || static_cast<size_t>(code) >= kPatternModes.size())
        return;
    const PatternMode& mode = kPatternModes[static_cast<size_t>(code)];
    SetWalkMode(mode.walkMode);
    if (mode.start == WalkStart::kAscending)
        SetAscending(true);
    else if (mode.start == WalkStart::kDescending)
        SetAscending(false);
    // Must follow the start choice above, because the direction is derived from the ascending
    // flag.
    SetDirection(IsAscending() ? 1 : -1);
    SetRepeatEnds(mode.repeatEnds);
    SetRandom(mode.random);
    SetOrderMode(mode.orderMode);
}

}  // namespace Vellmar::engine
