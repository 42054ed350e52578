/*
 * Gives every seed one Run, which sets up a rate and a full set of parameter values, then renders
 * block after block while changing settings and toggling notes. Run stops at the first bad sample
 * and returns its description, which the test compares with an empty string. All choices come from
 * a single generator, so adding, removing or reordering a draw changes everything that follows it
 * for every seed.
 */
#include "product/engine/factory/EngineProcessorFixture_test.h"

#include <cstdlib>
#include <random>
#include <sstream>

// A bounded soak of the engine through its factory: from fixed seeds, random
// in-range values for every parameter, random notes, host block sizes and
// sample rates; every block must be finite and below +40 dBFS.
// KESTROLYN_SOAK_SECONDS lengthens each run (default 3 s of audio per seed);
// KESTROLYN_SOAK_FIRST_SEED and KESTROLYN_SOAK_SEED_COUNT choose other seeds (1, 3).

using namespace Vellmar::Processor;

namespace {

class EngineSoak : public EngineProcessor
{
protected:
    static double SecondsPerSeed()
    {
        // Text that is not a number reads as 0, so an unset variable, "abc", "0" and "-2" all give
        // the default.
        const char* text = std::getenv("KESTROLYN_SOAK_SECONDS");
        const double seconds = text != nullptr ? std::atof(text) : 0.0;
        return seconds > 0.0 ? seconds : 3.0;
    }

    // Whether the soak may drive this parameter: not the CPU limiter (it reacts to
    // measured time, which would make the run depend on the machine), and not the two
    // commands that silence the engine while they are on.
    static bool Drivable(const std::string& name)
    {
        return name.find("Cpu") == std::string::npos && name != "Panic" && name != "PresetLoading";
    }

    // One run: returns a description of the first bad block, empty when all were good.
    std::string Run(uint32_t seed)
    {
        std::mt19937 random(seed);
        // The generator's sequence is fixed by the C++ standard but this mapping to floats is not,
        // so a seed may play differently with another standard library.
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        const float rates[] = {44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f};
        const float rate = rates[random() % std::size(rates)];
        const uint32_t hostBlock = processor->GetBlockSize(rate);
        processor->GetInfo_V6()->mBlockSize = hostBlock;
        if (!processor->SetSampleRate(&rate))
            return "SetSampleRate failed";

        std::vector<uint32_t> drivable;
        // Sized for the full parameter count so that it can be indexed by parameter index; entries
        // the soak does not drive stay empty.
        std::vector<std::string> names(*processor->GetInfo());
        for (const auto& [name, index] : indices)
            if (index < KestrolynParameterCount() && Drivable(name))
            {
                drivable.push_back(index);
                names[index] = name;
            }
        // Values are drawn in this order, so sorting ties each draw to the same parameter however
        // the map is iterated.
        std::sort(drivable.begin(), drivable.end());
        for (const uint32_t index : drivable)
            processor->SetParameterValue(index, unit(random));
        // The random value may have left the effects off, so they are switched on for the start; a
        // later change can still turn them off.
        processor->SetParameterValue(Index("FX_Enable"), 1.0f);

        std::vector<float> outLeft(hostBlock), outRight(hostBlock);
        std::vector<std::string> recent;
        uint8_t held[128] = {};
        const auto totalSamples = static_cast<uint64_t>(SecondsPerSeed() * rate);
        uint64_t done = 0;
        uint64_t nextChange = 0;
        uint32_t block = 0;
        while (done < totalSamples)
        {
            processor->ClearEventQueues();
            if (done >= nextChange)
            {
                // The next batch comes 0.05 to 0.25 seconds later, which at 48000 Hz is 2400 to
                // 12000 samples. The first is due at once, as nextChange starts at 0.
                nextChange = done + static_cast<uint64_t>(rate * (0.05f + 0.2f * unit(random)));
                // Only the latest batch is kept for the report; earlier values have to be
                // recovered by running the seed again.
                recent.clear();
                for (int k = 0; k < 12; ++k)
                {
                    const uint32_t index = drivable[random() % drivable.size()];
                    const float value = unit(random);
                    processor->SetParameterValue(index, value);
                    recent.push_back(names[index] + "=" + std::to_string(value));
                }
            }
            processor->BeginEvents();
            for (int k = static_cast<int>(random() % 3); k > 0; --k)
            {
                const auto note = static_cast<uint8_t>(24 + random() % 84);
                // A note that is held gets its note-off and any other a note-on, so the two
                // alternate for each key. Velocity stays within 1 to 127 because MIDI treats a
                // note-on with velocity 0 as a note-off.
                const uint8_t message[3] = {static_cast<uint8_t>(held[note] ? 0x80 : 0x90), note,
                                            static_cast<uint8_t>(1 + random() % 127)};
                held[note] = !held[note];
                processor->PushMidiEvent(message);
            }
            // A multiple of 4 that never exceeds the output buffers: with a host block of 44, the
            // remainder is 0 to 10 and the result 4 to 44.
            const uint32_t samples = 4 * (1 + static_cast<uint32_t>(random() % (hostBlock / 4)));
            float* outputs[2] = {outLeft.data(), outRight.data()};
            VellmarProcessData data;
            data.mOutputs = outputs;
            data.mOutputNumber = 2;
            data.mSampleNumber = samples;
            data.mTransport.mSampleRate = rate;
            data.mTransport.mPlaying = true;
            // The position at the start of the block, moving two units per second: after 1.5
            // seconds it is 3.
            data.mTransport.mSongPosition = static_cast<float>(done / rate * 2.0);
            processor->Process(&data);
            OutputParameterEvent* events = nullptr;
            int32_t count = 0;
            processor->GetOutputParameterEvents(&events, &count);
            for (uint32_t c = 0; c < 2; ++c)
                for (uint32_t i = 0; i < samples; ++i)
                {
                    const float x = outputs[c][i];
                    // The finite check is needed on its own, because a NaN compares false with the
                    // ceiling and would pass.
                    if (!std::isfinite(x) || std::fabs(x) >= kOutputCeiling)
                    {
                        std::ostringstream text;
                        text << "seed " << seed << ", rate " << rate << ", block " << block << " of " << samples
                             << " samples, channel " << c << " sample " << i << " = " << x << "; last changes:";
                        for (const std::string& change : recent)
                            text << ' ' << change;
                        return text.str();
                    }
                }
            // Advances by the samples rendered, so the last block may run past the total by less
            // than one host block.
            done += samples;
            ++block;
        }
        return {};
    }

    // Leaves out the last two indices, ToolTipUpdate and ToolTipText, which are not synth
    // parameters: 2607 - 2 = 2605.
    uint32_t KestrolynParameterCount() const { return *processor->GetInfo() - 2; }
};

}  // namespace

TEST_F(EngineSoak, RandomInRangeSettingsKeepEveryBlockFiniteAndBelowFortyDecibels)
{
    const char* first = std::getenv("KESTROLYN_SOAK_FIRST_SEED");
    const char* count = std::getenv("KESTROLYN_SOAK_SEED_COUNT");
    // A first seed of 5 with a count of 2 runs seeds 5 and 6.
    const uint32_t firstSeed = first != nullptr ? static_cast<uint32_t>(std::atoi(first)) : 1u;
    const uint32_t seeds = count != nullptr ? static_cast<uint32_t>(std::atoi(count)) : 3u;
    for (uint32_t seed = firstSeed; seed < firstSeed + seeds; ++seed)
    {
        SCOPED_TRACE(seed);
        // The test framework has already called SetUp for the first seed; repeating it for the
        // others keeps a seed's result independent of those run before it.
        if (seed != firstSeed)
            SetUp();
        // On failure the comparison prints the returned description, and the remaining seeds still
        // run.
        EXPECT_EQ(Run(seed), "");
    }
}
