#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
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

// A data root of the test's own (a new temporary folder as
// KESTROLYN_DATA_ROOT) for the object's lifetime, so that no user's folder is
// touched; the folder is removed and the previous root restored after.
class ScopedDataRoot
{
public:
    ScopedDataRoot();
    ~ScopedDataRoot();
    ScopedDataRoot(const ScopedDataRoot&) = delete;
    ScopedDataRoot& operator=(const ScopedDataRoot&) = delete;
    // Empty when the folder could not be made.
    const std::string& Path() const { return root; }

private:
    std::string root;
    std::optional<std::string> previous;
};

// Brightness of a held low note (A2, velocity 100, from the third block) in
// one second played in blocks of the given size: the RMS of the
// sample-to-sample difference over the RMS of the signal, in the second half.
// 0 for silence. The instance must be prepared.
double HeldNoteBrightness(juce::AudioPluginInstance& instance, double sampleRate, int blockSize);

} // namespace KestrolynHostTests
