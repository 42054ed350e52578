// The macros as a host meets them: the built bundle hosted through JUCE's
// VST3 hosting, its first macro ("Brightness") moved like any host parameter.
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace KestrolynHostTests;

juce::AudioProcessorParameter* FindParameter(juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (juce::AudioProcessorParameter* parameter : instance.getParameters())
        if (parameter->getName(100) == name)
            return parameter;
    return nullptr;
}

// Brightness of a held low note with the first macro at the given position.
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
    const double brightness = HeldNoteBrightness(*instance, kRate, kBlock);
    instance->releaseResources();
    return brightness;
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
