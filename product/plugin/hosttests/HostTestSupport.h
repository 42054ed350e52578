#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

namespace KestrolynHostTests {

// The bundle's folder and its module file, as the build lays them out.
std::string BundlePath();
std::string ModulePath();

// The instrument's description as JUCE's VST3 scan finds it; fails the test
// when the scan does not find exactly one.
juce::PluginDescription ScanInstrument(juce::VST3PluginFormat& format);

// A new instance through JUCE's VST3 hosting (message thread).
std::unique_ptr<juce::AudioPluginInstance> CreateInstance(juce::VST3PluginFormat& format,
                                                          const juce::PluginDescription& description,
                                                          double sampleRate, int blockSize);

// While one lives, every engine the bundle creates draws the same random seeds
// (KESTROLYN_FIXED_SEED), so that the renders of two instances can be compared.
class FixedEngineSeeds
{
public:
    FixedEngineSeeds();
    ~FixedEngineSeeds();
    FixedEngineSeeds(const FixedEngineSeeds&) = delete;
    FixedEngineSeeds& operator=(const FixedEngineSeeds&) = delete;
};

// The instance's VST3 component (not referenced further).
Steinberg::Vst::IComponent* GetComponent(juce::AudioPluginInstance& instance);

} // namespace KestrolynHostTests
