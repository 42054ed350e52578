// The bundle hosted through JUCE's VST3 hosting, as a Linux host scans,
// creates and plays it.
#include "product/plugin/hosttests/HostTestSupport.h"

#include "basictools/testing/PitchMeasure.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <thread>

namespace {

using namespace KestrolynHostTests;
using namespace Steinberg;

// Loads the built bundle through JUCE's VST3 format and checks what a host would see of it.
// ScanInstrument supplies a description and CreateInstance turns it into an instance at a given
// rate and block size. From there a test either renders, in the order prepareToPlay, processBlock,
// releaseResources, or takes the component with GetComponent and calls the VST3 interfaces
// directly. GoogleTest builds a new fixture for each test, so JUCE and the format start afresh;
// instances are locals of the test body or its helper and are gone before the fixture's members
// are.
class JuceHost : public ::testing::Test
{
protected:
    // Must stay the first member: members are built in order and destroyed in reverse, so JUCE is
    // up before the format exists and goes down after it.
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
};

// True when no sample is NaN or infinite. Silence and an empty buffer pass too, so this says
// nothing about whether a sound was heard.
bool AllFinite(const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int sample = 0; sample < buffer.getNumSamples(); ++sample)
            if (!std::isfinite(buffer.getSample(channel, sample)))
                return false;
    return true;
}

// Pins the identity a host lists the plugin under. The strings are compared exactly, so a change
// to the bundle's name, vendor, category or version has to be made here as well.
TEST_F(JuceHost, ScanFindsOneInstrument)
{
    juce::PluginDescription description = ScanInstrument(format);
    EXPECT_EQ(description.name, "Kestrolyn One");
    EXPECT_EQ(description.pluginFormatName, "VST3");
    EXPECT_TRUE(description.isInstrument);
    EXPECT_EQ(description.category, "Instrument|Synth");
    EXPECT_EQ(description.manufacturerName, "Vellmar");
    EXPECT_EQ(description.version, "1.0.6.6366");
    EXPECT_EQ(description.numOutputChannels, 2);
    EXPECT_EQ(description.numInputChannels, 0);
}

// Runs the whole life cycle repeatedly in one process. The description is scanned once and reused;
// each instance is destroyed at the end of its pass, so the next one is created after a full
// teardown.
TEST_F(JuceHost, CreateInitialiseProcessReleaseTwentyTimes)
{
    juce::PluginDescription description = ScanInstrument(format);
    for (int run = 0; run < 20; ++run)
    {
        SCOPED_TRACE(run);
        std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(format, description, 48000.0, 512);
        ASSERT_NE(instance, nullptr);
        instance->prepareToPlay(48000.0, 512);
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        instance->processBlock(buffer, midi);
        EXPECT_TRUE(AllFinite(buffer));
        instance->releaseResources();
    }
}

TEST_F(JuceHost, TheEngineIsHostedAndANoteRendersFinitely)
{
    juce::PluginDescription description = ScanInstrument(format);
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(format, description, 48000.0, 256);
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(48000.0, 256);
    // The main engine sits in slot 0: its latency is its control block at 48 kHz.
    EXPECT_GE(instance->getLatencySamples(), 48);
    // 40 blocks of 256 frames are 10240 samples, about 213 ms at 48 kHz. The note-on goes into the
    // first block and no note-off follows, so the note is held throughout.
    for (int block = 0; block < 40; ++block)
    {
        juce::AudioBuffer<float> buffer(2, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        if (block == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(110)), 0);
        instance->processBlock(buffer, midi);
        // An assertion rather than an expectation, so the first bad block ends the test instead of
        // reporting up to 40 times.
        ASSERT_TRUE(AllFinite(buffer));
    }
    instance->releaseResources();
}

// The left channel of a fresh instance at 48 kHz that receives the notes at the
// start and holds them for the given time; no parameter is set.
std::vector<float> PlayFreshInstance(juce::VST3PluginFormat& format, std::initializer_list<int> notes, double seconds)
{
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 256;
    std::unique_ptr<juce::AudioPluginInstance> instance =
        CreateInstance(format, ScanInstrument(format), kRate, kBlock);
    // GoogleTest's fatal assertions need a void function, so failure is reported as an empty
    // vector, which callers must check before indexing.
    if (instance == nullptr)
        return {};
    instance->prepareToPlay(kRate, kBlock);
    std::vector<float> left;
    // Truncates to whole blocks: 1.0 s gives 187.5, so 187 blocks and 47872 samples, slightly less
    // than asked. A time shorter than one block gives no samples, which looks the same to the
    // caller as a failed creation.
    const int blocks = static_cast<int>(seconds * kRate / kBlock);
    for (int block = 0; block < blocks; ++block)
    {
        juce::AudioBuffer<float> buffer(2, kBlock);
        buffer.clear();
        juce::MidiBuffer midi;
        // All notes share offset 0 of the first block, so a chord starts together.
        if (block == 0)
            for (int note : notes)
                midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
        instance->processBlock(buffer, midi);
        left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
    }
    instance->releaseResources();
    return left;
}

// Uses a separate instance for the chord and for the single note, so nothing left sounding from
// the chord can disturb the pitch measurement.
TEST_F(JuceHost, AFreshInstancePlaysItsDefaultSoundInTune)
{
    const std::vector<float> chord = PlayFreshInstance(format, {60, 64, 67}, 1.0);
    ASSERT_FALSE(chord.empty());
    double energy = 0.0;
    // Measures the second half, samples 23936 to 47871, so a sound that dies away soon after the
    // attack does not count as audible. The length is a multiple of 256 and so even, which makes
    // the divisor below equal to the number of samples summed.
    for (size_t i = chord.size() / 2; i < chord.size(); ++i)
        energy += static_cast<double>(chord[i]) * chord[i];
    const double rms = std::sqrt(energy / static_cast<double>(chord.size() / 2));
    EXPECT_GT(rms, 0.01) << "the held chord is not audible";

    const std::vector<float> a4 = PlayFreshInstance(format, {69}, 1.0);
    ASSERT_FALSE(a4.empty());
    // Drops the first half second to measure the settled tone, leaving 23872 of the 47872 samples.
    // The fixed offset needs a render longer than 24000 samples; shortening the one above means
    // changing it too.
    const std::vector<float> held(a4.begin() + 24000, a4.end());
    // MIDI note 69 is A4, 440 Hz. The tolerance of 0.3 % is 1.32 Hz, roughly 5 cents, and the
    // search range of 300 to 600 Hz leaves out the octaves at 220 and 880 Hz.
    EXPECT_NEAR(testsupport::MeasurePitch(held, 48000.0, 300.0, 600.0), 440.0, 440.0 * 0.003);
}

// One instance per sample rate is prepared again for each block size, so the test also covers
// growing from the 512 frames given at creation to 4096.
TEST_F(JuceHost, SampleRatesBlockSizesAndEventsGiveFiniteOutput)
{
    juce::PluginDescription description = ScanInstrument(format);
    auto chord = [](juce::MidiBuffer& midi, int) {
        for (int note : {60, 64, 67})
            midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), 0);
    };
    // One note on each of the 16 MIDI channels, pitches 41 to 56, spread over the block. The
    // modulo keeps each offset inside it: with 17 frames channel 6 lands at 18 % 17 = 1, and with
    // 1 frame all land at 0.
    auto everyChannel = [](juce::MidiBuffer& midi, int blockSize) {
        for (int channel = 1; channel <= 16; ++channel)
            midi.addEvent(juce::MidiMessage::noteOn(channel, 40 + channel, 0.7f), (channel * 3) % blockSize);
    };
    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
    {
        std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(format, description, rate, 512);
        ASSERT_NE(instance, nullptr);
        for (int blockSize : {1, 17, 64, 512, 4096})
        {
            SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(blockSize));
            instance->prepareToPlay(rate, blockSize);
            juce::AudioBuffer<float> buffer(2, blockSize);
            // Pass 0 renders without events, pass 1 adds the chord, pass 2 the sixteen channels.
            // No note-off is sent, so the notes have not been released when the varying blocks
            // below begin.
            for (int pass = 0; pass < 3; ++pass)
            {
                juce::MidiBuffer midi;
                if (pass == 1)
                    chord(midi, blockSize);
                if (pass == 2)
                    everyChannel(midi, blockSize);
                instance->processBlock(buffer, midi);
                EXPECT_TRUE(AllFinite(buffer));
            }
            // Blocks that vary every call, up to the prepared size.
            for (int call = 0; call < 12; ++call)
            {
                // Gives 1 to blockSize frames, never 0 and never more than was prepared. For 64
                // the sizes begin 1, 38, 11; for 512 and 4096 the largest is 1 + 11 * 37 = 408.
                const int frames = 1 + (call * 37) % blockSize;
                juce::AudioBuffer<float> varying(2, frames);
                juce::MidiBuffer midi;
                instance->processBlock(varying, midi);
                EXPECT_TRUE(AllFinite(varying));
            }
            // Ends this preparation before the next block size calls prepareToPlay again.
            instance->releaseResources();
        }
    }
}

// Creation, preparation and release stay on the test's thread; processBlock is what runs
// concurrently, for 200 blocks or about 1.16 s of audio on each instance.
TEST_F(JuceHost, TwoInstancesProcessOnTwoThreads)
{
    juce::PluginDescription description = ScanInstrument(format);
    std::unique_ptr<juce::AudioPluginInstance> first = CreateInstance(format, description, 44100.0, 256);
    std::unique_ptr<juce::AudioPluginInstance> second = CreateInstance(format, description, 44100.0, 256);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->prepareToPlay(44100.0, 256);
    second->prepareToPlay(44100.0, 256);
    // Each thread gets its own instance, buffers and result flag, so the test itself shares
    // nothing between them. The flag is sticky: after one non-finite block it stays false.
    auto play = [](juce::AudioPluginInstance* instance, bool* finite) {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
        *finite = true;
        for (int block = 0; block < 200; ++block)
        {
            instance->processBlock(buffer, midi);
            *finite = *finite && AllFinite(buffer);
            // Leaves the next block without events, so the note is started once and then held.
            midi.clear();
        }
    };
    bool firstFinite = false;
    bool secondFinite = false;
    std::thread one(play, first.get(), &firstFinite);
    std::thread two(play, second.get(), &secondFinite);
    // Both joins must come before the flags are read and before the instances are released, since
    // the threads use both through raw pointers.
    one.join();
    two.join();
    EXPECT_TRUE(firstFinite);
    EXPECT_TRUE(secondFinite);
    first->releaseResources();
    second->releaseResources();
}

TEST_F(JuceHost, BusesAreStereoOutAndMidiInAndMonoIsRefused)
{
    juce::PluginDescription description = ScanInstrument(format);
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(format, description, 48000.0, 512);
    ASSERT_NE(instance, nullptr);
    Vst::IComponent* component = GetComponent(*instance);
    ASSERT_NE(component, nullptr);
    ASSERT_EQ(component->getBusCount(Vst::kAudio, Vst::kOutput), 1);
    Vst::BusInfo info{};
    ASSERT_EQ(component->getBusInfo(Vst::kAudio, Vst::kOutput, 0, info), kResultTrue);
    // VST3 names are UTF-16 arrays; the cast to JUCE's own 16-bit character type lets them be
    // compared as a juce::String.
    EXPECT_EQ(juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(info.name))),
              "Stereo Out");
    EXPECT_EQ(info.channelCount, 2);
    ASSERT_EQ(component->getBusCount(Vst::kEvent, Vst::kInput), 1);
    ASSERT_EQ(component->getBusInfo(Vst::kEvent, Vst::kInput, 0, info), kResultTrue);
    EXPECT_EQ(juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(info.name))),
              "Midi In");
    // For an event bus the channel count means MIDI channels, not audio channels.
    EXPECT_EQ(info.channelCount, 16);

    // Queries the interface and holds a reference until the end of the scope, before the instance
    // declared above it is destroyed.
    FUnknownPtr<Vst::IAudioProcessor> processor(component);
    ASSERT_TRUE(processor);
    Vst::SpeakerArrangement mono = Vst::SpeakerArr::kMono;
    // Any answer but kResultTrue counts as a refusal. Stereo is offered afterwards, which shows
    // that a refused arrangement does not block a valid one.
    EXPECT_NE(processor->setBusArrangements(nullptr, 0, &mono, 1), kResultTrue);
    Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
    EXPECT_EQ(processor->setBusArrangements(nullptr, 0, &stereo, 1), kResultTrue);
    // JUCE's own layout query agrees.
    juce::AudioProcessor::BusesLayout monoLayout;
    monoLayout.outputBuses.add(juce::AudioChannelSet::mono());
    EXPECT_FALSE(instance->checkBusesLayoutSupported(monoLayout));
}

TEST_F(JuceHost, UnitsAndMidiChannelUnits)
{
    juce::PluginDescription description = ScanInstrument(format);
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(format, description, 48000.0, 512);
    ASSERT_NE(instance, nullptr);
    Vst::IComponent* component = GetComponent(*instance);
    ASSERT_NE(component, nullptr);
    FUnknownPtr<Vst::IUnitInfo> units(component);
    ASSERT_TRUE(units);
    ASSERT_GE(units->getUnitCount(), 1);
    Vst::UnitInfo root{};
    ASSERT_EQ(units->getUnitInfo(0, root), kResultOk);
    EXPECT_EQ(root.id, Vst::kRootUnitId);
    EXPECT_EQ(root.parentUnitId, Vst::kNoParentUnitId);
    EXPECT_EQ(juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(root.name))),
              "Root");

    // With the program-change parameters: one unit and one list of 128
    // programs per MIDI channel.
    EXPECT_EQ(units->getProgramListCount(), 16);
    // The count expectation above does not stop the test, so with no lists the details are skipped
    // and the bus table below still runs.
    if (units->getProgramListCount() > 0)
    {
        ASSERT_EQ(units->getProgramListCount(), 16);
        // The root unit plus one unit for each of the 16 channels.
        ASSERT_GE(units->getUnitCount(), 17);
        auto text = [](const Vst::String128 name) {
            return juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(name)));
        };
        Vst::UnitInfo unit{};
        // Unit ids count from 1 because 0 is the root, while list ids count from 0: channel 10 is
        // unit 10 with program list 9.
        ASSERT_EQ(units->getUnitInfo(10, unit), kResultOk);
        EXPECT_EQ(unit.id, 10);
        EXPECT_EQ(unit.parentUnitId, 0);
        EXPECT_EQ(text(unit.name), "Program Ch10");
        EXPECT_EQ(unit.programListId, 9);
        Vst::ProgramListInfo list{};
        ASSERT_EQ(units->getProgramListInfo(9, list), kResultOk);
        EXPECT_EQ(list.id, 9);
        EXPECT_EQ(text(list.name), "ProgramList Ch10");
        EXPECT_EQ(list.programCount, 128);
        Vst::String128 program{};
        // Program indices count from 0 and the names from 1, so the last index, 127, reads
        // "ProgramChange 128".
        ASSERT_EQ(units->getProgramName(9, 127, program), kResultOk);
        EXPECT_EQ(text(program), "ProgramChange 128");
    }

    struct Row
    {
        Vst::MediaType type;
        Vst::BusDirection direction;
        int32 bus;
        int32 channel;
        tresult result;
        Vst::UnitID unit;
    };
    // Bus channels count from 0 and map to unit channel + 1: 0 gives 1 and 15 gives 16. The other
    // rows are a channel past the end, the wrong media type, the wrong direction and a bus that
    // does not exist.
    const Row rows[] = {
        {Vst::kEvent, Vst::kInput, 0, 0, kResultOk, 1},      {Vst::kEvent, Vst::kInput, 0, 15, kResultOk, 16},
        {Vst::kEvent, Vst::kInput, 0, 16, kResultFalse, -7}, {Vst::kAudio, Vst::kInput, 0, 0, kResultFalse, -7},
        {Vst::kEvent, Vst::kOutput, 0, 0, kResultFalse, -7}, {Vst::kEvent, Vst::kInput, 1, 0, kResultFalse, -7},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.channel);
        // A marker that is no valid unit here. Rows expecting -7 thereby check that a refused
        // query leaves the caller's variable untouched.
        Vst::UnitID unit = -7;
        EXPECT_EQ(units->getUnitByBus(row.type, row.direction, row.bus, row.channel, unit), row.result);
        EXPECT_EQ(unit, row.unit);
    }
}

TEST_F(JuceHost, EveryParameterHasANameTextsAndKeepsAHostValue)
{
    juce::PluginDescription description = ScanInstrument(format);
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(format, description, 48000.0, 512);
    ASSERT_NE(instance, nullptr);
    // The installed content description gives the instrument its parameters.
    EXPECT_FALSE(instance->getParameters().isEmpty());
    // Commands the instrument acts on and then sets back: the step of a
    // browse to its rest value 64/127, a refused multi filter to 0.
    const std::set<std::string> setBack = {"Select Preset Timeout", "Select Multi Filter"};
    for (juce::AudioProcessorParameter* parameter : instance->getParameters())
    {
        const std::string name = parameter->getName(128).toStdString();
        SCOPED_TRACE(name);
        EXPECT_FALSE(name.empty());
        // Both ends and the middle; all three are exact in float, so rounding of the input adds no
        // error to the comparison.
        for (float value : {0.0f, 0.5f, 1.0f})
        {
            EXPECT_FALSE(parameter->getText(value, 64).isEmpty());
            parameter->setValueNotifyingHost(value);
            // Parameters that set themselves back still have their name and texts checked; just
            // the read-back is left out.
            if (setBack.count(name) == 0) {
                // A stepped parameter may snap, so the tolerance is one step: 5 steps allow 0.25,
                // and 2 steps allow 1.0, since 0.5 may land on either end.
                EXPECT_NEAR(parameter->getValue(), value,
                            parameter->getNumSteps() > 1 ? 1.0 / (parameter->getNumSteps() - 1) : 1e-6);
            }
        }
    }
}

TEST_F(JuceHost, HostValuesOutsideTheNormalizedRangeAreRefused)
{
    juce::PluginDescription description = ScanInstrument(format);
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(format, description, 48000.0, 512);
    ASSERT_NE(instance, nullptr);
    Vst::IComponent* component = GetComponent(*instance);
    ASSERT_NE(component, nullptr);
    Vst::IEditController* controller = nullptr;
    // A successful query hands over a reference, which the release at the end of the test gives
    // back.
    ASSERT_EQ(component->queryInterface(Vst::IEditController::iid, reinterpret_cast<void**>(&controller)), kResultOk);
    // The first automatable continuous parameter.
    Vst::ParamID id = 0;
    bool found = false;
    for (int32 index = 0; index < controller->getParameterCount() && !found; ++index)
    {
        Vst::ParameterInfo info{};
        controller->getParameterInfo(index, info);
        // The loop condition tests this flag before moving on, so the id assigned below belongs to
        // the parameter that matched.
        found = (info.flags & Vst::ParameterInfo::kCanAutomate) != 0 && info.stepCount == 0;
        id = info.id;
    }
    ASSERT_TRUE(found);
    ASSERT_EQ(controller->setParamNormalized(id, 0.25), kResultOk);
    struct Row
    {
        double value;
        tresult result;
    };
    // The answer alone does not tell whether a value was taken: -1.0 and NaN are answered with
    // kResultOk yet change nothing. Each row therefore also reads the value back; 0.25 must
    // survive, which rules out clamping 1.0001 to 1.0.
    const Row rows[] = {{-1.0, kResultOk}, {-0.5, kResultFalse}, {1.0001, kResultFalse},
                        {std::numeric_limits<double>::quiet_NaN(), kResultOk}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(controller->setParamNormalized(id, row.value), row.result);
        EXPECT_NEAR(controller->getParamNormalized(id), 0.25, 1e-6);
    }
    // The upper bound itself belongs to the range, and the parameter still accepts values after
    // the refusals.
    EXPECT_EQ(controller->setParamNormalized(id, 1.0), kResultOk);
    EXPECT_NEAR(controller->getParamNormalized(id), 1.0, 1e-6);
    controller->release();
}

// Non-finite and huge values a host hands to the conversions and to
// setParamNormalized: refused or clamped, for a continuous and a stepped parameter.
TEST_F(JuceHost, NonFiniteHostValuesAreRefusedOrClamped)
{
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(format, ScanInstrument(format), 48000.0, 512);
    ASSERT_NE(instance, nullptr);
    FUnknownPtr<Vst::IEditController> controller(GetComponent(*instance));
    ASSERT_TRUE(controller);
    std::vector<Vst::ParamID> chosen;
    bool continuous = false, stepped = false;
    for (int32 index = 0; index < controller->getParameterCount(); ++index)
    {
        Vst::ParameterInfo info{};
        controller->getParameterInfo(index, info);
        if ((info.flags & Vst::ParameterInfo::kCanAutomate) == 0)
            continue;
        // Refers to the flag of this parameter's kind, so the first automatable parameter of each
        // kind is chosen and later ones are passed over.
        bool& found = info.stepCount == 0 ? continuous : stepped;
        if (!found)
            chosen.push_back(info.id);
        found = true;
    }
    // Exactly one continuous and one stepped parameter; fewer means the plugin offers no
    // automatable parameter of one kind.
    ASSERT_EQ(chosen.size(), 2u);
    const double inf = std::numeric_limits<double>::infinity();
    struct Row
    {
        double value;
        tresult set; // setParamNormalized's answer; the value stays either way
    };
    const Row rows[] = {{std::numeric_limits<double>::quiet_NaN(), kResultOk},
                        {inf, kResultFalse},
                        {-inf, kResultFalse},
                        {1e30, kResultFalse},
                        {-1e30, kResultFalse}};
    for (Vst::ParamID id : chosen)
    {
        // Starts from the top of the range, so a negative value clamped to 0 would show in the
        // read-back. A positive one clamped to 1.0 would not, and there the expected kResultFalse
        // makes the difference.
        ASSERT_EQ(controller->setParamNormalized(id, 1.0), kResultOk);
        for (const Row& row : rows)
        {
            SCOPED_TRACE(testing::Message() << id << " " << row.value);
            Vst::String128 text{};
            EXPECT_EQ(controller->getParamStringByValue(id, row.value, text), kResultOk);
            using Utf16 = juce::CharPointer_UTF16::CharType;
            const juce::String shown(juce::CharPointer_UTF16(reinterpret_cast<const Utf16*>(text)));
            EXPECT_TRUE(shown.isNotEmpty());
            EXPECT_FALSE(shown.containsIgnoreCase("nan"));
            EXPECT_TRUE(std::isfinite(controller->normalizedParamToPlain(id, row.value)));
            // The same number is now read as a plain value, and the result must lie in the
            // normalized range. NaN fails both comparisons below, so it is ruled out as well.
            const double normalized = controller->plainParamToNormalized(id, row.value);
            EXPECT_TRUE(normalized >= 0.0 && normalized <= 1.0) << normalized;
            EXPECT_EQ(controller->setParamNormalized(id, row.value), row.set);
            EXPECT_DOUBLE_EQ(controller->getParamNormalized(id), 1.0);
        }
    }
}

} // namespace

namespace {

// Initialisation starts the preset database under the per-user data root and
// catalogues the factory bank into it.
TEST_F(JuceHost, AFreshInstanceOpensThePresetDatabase)
{
    const char* root = std::getenv("KESTROLYN_DATA_ROOT");
    // Without its own data root the test would have no known database to delete and look for, so
    // it skips before creating an instance.
    if (root == nullptr)
        GTEST_SKIP() << "runs under CTest, which gives the instance its own data root";
    const std::filesystem::path database = std::filesystem::path(root) / "Vellmar" / "Presets" / "db.db3";
    // Clears what an earlier run left, so a file found later was made by this instance. A missing
    // file is no error for remove.
    std::filesystem::remove(database);
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(format, ScanInstrument(format), 48000.0, 512);
    ASSERT_NE(instance, nullptr);
    // Checked with no wait, so the database has to exist by the time creation returns. It also
    // guards file_size below, which throws for a missing file.
    ASSERT_TRUE(std::filesystem::exists(database));
    EXPECT_GT(std::filesystem::file_size(database), 4096u);
}

} // namespace
