/*
 * Builds a flanger from a single Chorus child, whose parameter ranges and starting values the
 * constructor sets. Two parameters of its own, a minimum delay and a depth, are turned into the
 * depth and delay of the chorus on reset and whenever either changes. Audio processing is handed
 * on to the chorus with the same context.
 */
#include "engine/fx/flanger/Flanger.h"

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Vellmar::dsp {

namespace {

// Positions in the vector that MakeOwnParameters builds, so the order there must match.
constexpr uint32_t kOwnMinDelay = 0;
constexpr uint32_t kOwnDepthFlanger = 1;

std::vector<ModuleParam> MakeOwnParameters()
{
    std::vector<ModuleParam> parameters;
    parameters.emplace_back("MinDelay");
    parameters.emplace_back("DepthFlanger");
    return parameters;
}

}  // namespace

Flanger::Flanger()
    : ModuleContainer(std::piecewise_construct, "Flanger", 5, 2, MakeOwnParameters(),
                      std::forward_as_tuple(std::string("Chorus")))
{
    Chorus& chorus = GetChorus();
    chorus.SetParameterMapping(Chorus::kDelay, kLinearKind, 0.0f, 30.0f, 1.0f, 0.5f, false);
    chorus.SetParameterMapping(Chorus::kDepth, kLinearKind, 0.0f, 10.0f, 1.0f, 0.5f, false);
    chorus.SetParameterSteps(Chorus::kVoices, 8.0f, 1.0f, 1.0f);
    chorus.SetParameterMapping(Chorus::kDryWet, kLinearKind, 0.0f, 1.0f, 1.0f, 0.5f, false);
    chorus.SetParameterMapping(Chorus::kFeedback, kLinearKind, -1.0f, 1.0f, 1.0f, 0.5f, false);
    chorus.SetParameterNormalized(Chorus::kLPFOn, 1.0f);
    chorus.SetParameterNormalized(Chorus::kHPFOn, 1.0f);
    chorus.SetParameterPlain(Chorus::kVoices, 1.0f);
}

Flanger::~Flanger() = default;

void Flanger::Prepare(float, uint32_t) {}

void Flanger::DriveChorusDelay()
{
    const float depth = GetOwnParameter(kOwnDepthFlanger).GetPlain();
    const float minimum = GetOwnParameter(kOwnMinDelay).GetPlain();
    SetParameterPlain(Chorus::kDepth, depth);
    // The delay is raised by the depth so that delay minus depth gives the minimum again: minimum
    // 2 and depth 3 yield delay 5.
    SetParameterPlain(Chorus::kDelay, minimum + depth);
}

void Flanger::ResetState(bool)
{
    DriveChorusDelay();
}

bool Flanger::ApplyParameterChanges(const ProcessContext&)
{
    if (IsOwnParameterChanged(kOwnMinDelay) || IsOwnParameterChanged(kOwnDepthFlanger))
        DriveChorusDelay();
    return true;
}

bool Flanger::Process(const ProcessContext& context)
{
    RunModule(GetChorus(), context);
    return true;
}

}  // namespace Vellmar::dsp
