// The macros as a host meets them: the built bundle hosted through JUCE's
// VST3 hosting, its first macro ("Brightness") moved like any host parameter.
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace KestrolynHostTests;

juce::AudioProcessorParameter* FindParameter(juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (juce::AudioProcessorParameter* parameter : instance.getParameters())
        if (parameter->getName(100) == name)
            return parameter;
    return nullptr;
}

// Brightness of a held low note with the first macro at the given position: the RMS of
// the sample-to-sample difference over the RMS of the signal, in the second half.
double BrightnessWithMacro(juce::VST3PluginFormat& format, float macro)
{
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 256;
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(format, ScanInstrument(format), kRate, kBlock);
    if (instance == nullptr)
        return -1.0;
    // The first macro, shown under its macro's name.
    juce::AudioProcessorParameter* parameter = FindParameter(*instance, "Brightness");
    if (parameter == nullptr)
        return -2.0;
    instance->prepareToPlay(kRate, kBlock);
    parameter->setValue(macro);
    std::vector<float> left;
    for (int block = 0; block < static_cast<int>(kRate / kBlock); ++block) {
        juce::AudioBuffer<float> buffer(2, kBlock);
        buffer.clear();
        juce::MidiBuffer midi;
        if (block == 2)
            midi.addEvent(juce::MidiMessage::noteOn(1, 45, static_cast<juce::uint8>(100)), 0);
        instance->processBlock(buffer, midi);
        left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
    }
    instance->releaseResources();
    double signal = 0.0, difference = 0.0;
    for (size_t i = left.size() / 2; i < left.size(); ++i) {
        signal += static_cast<double>(left[i]) * left[i];
        const double d = static_cast<double>(left[i]) - left[i - 1];
        difference += d * d;
    }
    return signal > 0.0 ? std::sqrt(difference / signal) : 0.0;
}

class MacroHost : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
};

TEST_F(MacroHost, MovingMacroOneOpensTheFilter)
{
    // The two instances' sounds are compared: both draw the same random sources.
    const FixedEngineSeeds seeds;
    const double dark = BrightnessWithMacro(format, 0.0f);
    const double bright = BrightnessWithMacro(format, 1.0f);
    ASSERT_GE(dark, 0.0) << "no instance or no \"Brightness\" macro";
    ASSERT_GT(dark, 0.0) << "the note is silent";
    // The macro drives the global cutoff from 0.15 to 0.95 of its range and
    // raises the filter envelope amount with it: the held note is markedly
    // brighter.
    EXPECT_GT(bright, dark * 1.2) << "dark " << dark << ", bright " << bright;
}

} // namespace
