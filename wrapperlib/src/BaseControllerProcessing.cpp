// Processing entry without engine slots: the instrument's buses are declared
// and every block is silence.
#include "wrapperlib/src/BaseController.h"

#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <cstring>

namespace Vellmar::WrapperLib {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Existing buses are removed first, so calling this again does not add a second output or event
// input.
bool BaseController::InitProcessing()
{
    removeAllBusses();
    addAudioOutput(STR16("Stereo Out"), SpeakerArr::kStereo);
    addEventInput(STR16("Midi In"), 16);
    return true;
}

tresult PLUGIN_API BaseController::setActive(TBool /*state*/)
{
    return kResultOk;
}

// Accepts only the present number of buses, each of them stereo. With the buses declared in
// InitProcessing that means no audio input and one stereo output; a mono output is refused with
// kResultFalse.
tresult PLUGIN_API BaseController::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                      SpeakerArrangement* outputs, int32 numOuts)
{
    if (numIns != static_cast<int32>(audioInputs.size()) || numOuts != static_cast<int32>(audioOutputs.size()))
        return kResultFalse;
    for (int32 index = 0; index < numOuts; ++index)
        if (outputs[index] != SpeakerArr::kStereo)
            return kResultFalse;
    for (int32 index = 0; index < numIns; ++index)
        if (inputs[index] != SpeakerArr::kStereo)
            return kResultFalse;
    return kResultTrue;
}

uint32 PLUGIN_API BaseController::getLatencySamples()
{
    return 0;
}

tresult PLUGIN_API BaseController::setupProcessing(ProcessSetup& setup)
{
    return SingleComponentEffect::setupProcessing(setup);
}

tresult PLUGIN_API BaseController::setProcessing(TBool /*state*/)
{
    return kResultOk;
}

tresult PLUGIN_API BaseController::process(ProcessData& data)
{
    for (int32 bus = 0; bus < data.numOutputs; ++bus)
    {
        AudioBusBuffers& buffers = data.outputs[bus];
        // Buffers may be absent as a whole or per channel, so both pointers are tested. A negative
        // sample count is raised to 0 before it becomes an unsigned size, where it would otherwise
        // turn into a huge length.
        for (int32 channel = 0; channel < buffers.numChannels; ++channel)
            if (buffers.channelBuffers32 != nullptr && buffers.channelBuffers32[channel] != nullptr)
                std::memset(buffers.channelBuffers32[channel], 0,
                            sizeof(float) * static_cast<size_t>(std::max<int32>(data.numSamples, 0)));
        // One bit per channel: two channels give (1 << 2) - 1 = 3. From 64 channels on the shift
        // would be undefined, so all bits are set directly.
        buffers.silenceFlags = buffers.numChannels >= 64 ? ~0ull : ((1ull << buffers.numChannels) - 1);
    }
    return kResultOk;
}

uint32 PLUGIN_API BaseController::getTailSamples()
{
    return kNoTail;
}

} // namespace Vellmar::WrapperLib
