// The instrument's receive channel as a host meets it: with a channel chosen
// (kept in the user's preferences), host notes on other channels stay silent;
// on "All" every channel plays.
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace KestrolynHostTests;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

class HostMidiChannel : public ::testing::Test
{
protected:
    // The user's preferences hold the "MIDI Channel" position (n / 16: channel n, 0: all).
    void ChooseChannel(const std::string& normalized)
    {
        const std::filesystem::path folder =
            std::filesystem::path(dataRoot.Path()) / "Vellmar" / "Kestrolyn One" / "tmp";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "plugin.pref.xml")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode><param name=\"MIDI Channel\" value=\""
            << normalized << "\"/></rootnode>\n";
    }

    // The peak of a fresh instance's first half second, a note-on arriving on
    // the MIDI channel (1 to 16) in its first block.
    float PeakOfNoteOn(int channel)
    {
        std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(format, description, kRate, kBlock);
        if (!instance)
            return -1.0f;
        instance->setNonRealtime(true);
        instance->prepareToPlay(kRate, kBlock);
        float peak = 0.0f;
        for (int block = 0; block < static_cast<int>(0.5 * kRate / kBlock); ++block)
        {
            juce::AudioBuffer<float> buffer(2, kBlock);
            buffer.clear();
            juce::MidiBuffer midi;
            if (block == 0)
                midi.addEvent(juce::MidiMessage::noteOn(channel, 60, static_cast<juce::uint8>(110)), 0);
            instance->processBlock(buffer, midi);
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                peak = std::max(peak, buffer.getMagnitude(c, 0, kBlock));
        }
        instance->releaseResources();
        return peak;
    }

    ScopedDataRoot dataRoot;
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
    juce::PluginDescription description = ScanInstrument(format);
};

} // namespace

TEST_F(HostMidiChannel, AChosenChannelFiltersTheHostsNotesAndAllLetsEveryChannelPlay)
{
    ASSERT_FALSE(dataRoot.Path().empty());
    struct Row
    {
        const char* normalized;
        int channel;
        bool sounds;
    };
    const Row rows[] = {
        {"0.1875", 3, true}, {"0.1875", 1, false}, {"0.1875", 4, false},
        {"1", 16, true},     {"1", 15, false},     {"0", 1, true},        {"0", 16, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.normalized) + " channel " + std::to_string(row.channel));
        ChooseChannel(row.normalized);
        const float peak = PeakOfNoteOn(row.channel);
        ASSERT_GE(peak, 0.0f) << "no instance";
        if (row.sounds)
            EXPECT_GT(peak, 1e-3f);
        else
            EXPECT_EQ(peak, 0.0f);
    }
}
