/*
 * Plays a VST3 instrument through JUCE as a RenderHost. Load finds and creates the plug-in,
 * Prepare sizes the buffers and starts the clock, ProcessBlock renders one fixed-size block and
 * Finish releases the plug-in's resources. They have to be called in that order, and the
 * `prepared` flag makes ProcessBlock refuse and Finish do nothing outside it. The position within
 * a parameter list is the key that ties the names from Load to the changes in ProcessBlock.
 */
#include "tools/render/PluginHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cstring>

namespace Vellmar::RenderTool {

namespace {

// The transport of the block being rendered.
class RenderPlayHead : public juce::AudioPlayHead
{
public:
    // The plug-in calls this from within processBlock, so ProcessBlock fills `position`
    // beforehand.
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    PositionInfo position;
};

}  // namespace

struct PluginHost::State
{
    juce::ScopedJuceInitialiser_GUI juce;  // first: outlives everything JUCE below
    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    RenderPlayHead playHead;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    // Frames rendered since Prepare, always a multiple of kBlockSize.
    int64_t samplePosition = 0;
    bool prepared = false;
};

// The host keeps a reference to the stream, which must outlive it.
PluginHost::PluginHost(std::ostream& log) : log(log), state(std::make_unique<State>()) {}

PluginHost::~PluginHost()
{
    Finish();
    // The instance holds a plain pointer to `playHead`, which is declared after it and so would be
    // destroyed first. Resetting the instance here keeps that pointer valid for the plug-in's
    // whole life.
    state->instance.reset();
}

bool PluginHost::Load(const std::filesystem::path& bundlePath, double sampleRate, std::string& error)
{
    if (!std::filesystem::is_directory(bundlePath))
    {
        error = "the plug-in bundle \"" + bundlePath.string() + "\" is not a folder";
        return false;
    }
    // Owns the descriptions; `instrument` points into it and is valid only inside this function.
    juce::OwnedArray<juce::PluginDescription> found;
    state->format.findAllTypesForFile(found, juce::String(bundlePath.string()));
    const juce::PluginDescription* instrument = nullptr;
    // The loop does not stop at a match, so with several instruments the last one is taken.
    for (const juce::PluginDescription* description : found)
        if (description->isInstrument)
            instrument = description;
    if (instrument == nullptr)
    {
        error = "the plug-in bundle \"" + bundlePath.string() + "\" holds no instrument (" +
                std::to_string(found.size()) + " classes found)";
        return false;
    }
    juce::String message;
    state->instance = state->format.createInstanceFromDescription(*instrument, sampleRate,
                                                                 static_cast<int>(kBlockSize), message);
    if (state->instance == nullptr)
    {
        error = "the plug-in \"" + instrument->name.toStdString() + "\" could not be created: " + message.toStdString();
        return false;
    }
    log << "kestrolyn_render: note: hosting " << instrument->name << ' ' << instrument->version << " from "
        << bundlePath.string() << '\n';
    // Index i here is parameter i of the plug-in, the number ProcessBlock expects as `mId`.
    // Clearing first keeps a repeated Load from appending to old names.
    names.clear();
    for (juce::AudioProcessorParameter* parameter : state->instance->getParameters())
        names.push_back(parameter->getName(1024).toStdString());
    return true;
}

// Counts the main bus alone, and is 0 before a successful Load.
uint32_t PluginHost::GetOutputCount() const
{
    return state->instance != nullptr ? static_cast<uint32_t>(state->instance->getMainBusNumOutputChannels()) : 0;
}

bool PluginHost::Prepare(float sampleRate, std::string& error)
{
    juce::AudioPluginInstance* instance = state->instance.get();
    if (instance == nullptr || GetOutputCount() == 0)
    {
        error = "the plug-in has no output to render";
        return false;
    }
    // Set ahead of prepareToPlay so that the plug-in already knows the mode while it prepares.
    instance->setNonRealtime(true);
    instance->setPlayHead(&state->playHead);
    instance->prepareToPlay(sampleRate, static_cast<int>(kBlockSize));
    // JUCE passes input and output in the same channels, so the buffer needs the larger count: no
    // inputs and four outputs still take four channels.
    const int channels = std::max(instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    state->buffer.setSize(channels, static_cast<int>(kBlockSize));
    state->midi.ensureSize(4096);
    state->samplePosition = 0;
    state->prepared = true;
    return true;
}

bool PluginHost::ProcessBlock(std::span<const Processor::ParameterChange> changes,
                              std::span<const Processor::MidiEvent> midi, const Processor::Transport& transport,
                              float* const* outputs)
{
    // Leaves `outputs` untouched when refusing.
    if (!state->prepared)
        return false;
    juce::AudioPluginInstance& instance = *state->instance;
    const juce::Array<juce::AudioProcessorParameter*>& parameters = instance.getParameters();
    // Values take effect before the block is rendered, so a change reaches all of its 512 frames.
    // An index beyond the plug-in's list is ignored.
    for (const Processor::ParameterChange& change : changes)
        if (change.mId < static_cast<uint32_t>(parameters.size()))
            parameters[static_cast<int>(change.mId)]->setValue(change.mValue);

    // Offsets are clamped to the block: 600 becomes 511, the last frame.
    state->midi.clear();
    for (const Processor::MidiEvent& event : midi)
        state->midi.addEvent(event.mBytes, static_cast<int>(event.mLength),
                             static_cast<int>(std::min(event.mSampleOffset, kBlockSize - 1)));

    juce::AudioPlayHead::PositionInfo& position = state->playHead.position;
    position.setBpm(transport.mTempo);
    position.setPpqPosition(transport.mSongPosition);
    position.setIsPlaying(transport.mPlaying);
    position.setTimeInSamples(state->samplePosition);
    // After three blocks at 48000 Hz this is 1536 / 48000 = 0.032 s.
    position.setTimeInSeconds(static_cast<double>(state->samplePosition) / transport.mSampleRate);
    position.setTimeSignature(juce::AudioPlayHead::TimeSignature{});

    // Removes the previous block's output, which the plug-in would otherwise see as input.
    state->buffer.clear();
    instance.processBlock(state->buffer, state->midi);
    state->samplePosition += kBlockSize;
    // The caller supplies one pointer per main output, each with room for kBlockSize frames.
    // Channels of further buses are rendered but not copied.
    for (uint32_t channel = 0; channel < GetOutputCount(); ++channel)
        std::memcpy(outputs[channel], state->buffer.getReadPointer(static_cast<int>(channel)),
                    kBlockSize * sizeof(float));
    return true;
}

// May be called repeatedly: the destructor calls it again after a normal render.
void PluginHost::Finish()
{
    if (!state->prepared)
        return;
    state->instance->releaseResources();
    state->prepared = false;
}

}  // namespace Vellmar::RenderTool
