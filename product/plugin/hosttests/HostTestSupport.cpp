/*
 * Supports tests that load the built plug-in through JUCE's VST3 hosting. A description from the
 * scan feeds instance creation, and the resulting instance can then be queried for its component
 * or rendered for a brightness figure. Two scope objects set environment-style variables in their
 * constructors and set them again in their destructors, so they must outlive the work that depends
 * on them.
 */
#include "product/plugin/hosttests/HostTestSupport.h"
#include "product/plugin/hosttests/PlainHost.h"
#include "product/plugin/hosttests/TourOffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "TestPaths.h"

namespace KestrolynHostTests {

FixedEngineSeeds::FixedEngineSeeds()
{
    SetModuleVariable("KESTROLYN_FIXED_SEED", "29");
}

FixedEngineSeeds::~FixedEngineSeeds()
{
    SetModuleVariable("KESTROLYN_FIXED_SEED", "");
}

std::string BundlePath()
{
    return KESTROLYN_BUNDLE_PATH;
}

std::string ModulePath()
{
    return KESTROLYN_BUNDLE_MODULE;
}

juce::PluginDescription ScanInstrument(juce::VST3PluginFormat& format)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, juce::String(BundlePath()));
    // EXPECT does not end the function, so an empty scan still needs its own return; with several
    // matches the first is used.
    EXPECT_EQ(found.size(), 1);
    if (found.isEmpty())
        return {};
    return *found[0];
}

std::unique_ptr<juce::AudioPluginInstance> CreateInstance(juce::VST3PluginFormat& format,
                                                          const juce::PluginDescription& description,
                                                          double sampleRate, int blockSize)
{
    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> instance =
        format.createInstanceFromDescription(description, sampleRate, blockSize, error);
    EXPECT_NE(instance, nullptr) << error;
    return instance;
}

namespace {
// The component stays null unless the instance calls back with a VST3 client.
struct ComponentVisitor : juce::ExtensionsVisitor
{
    void visitVST3Client(const VST3Client& client) override { component = client.getIComponentPtr(); }
    Steinberg::Vst::IComponent* component = nullptr;
};
} // namespace

Steinberg::Vst::IComponent* GetComponent(juce::AudioPluginInstance& instance)
{
    ComponentVisitor visitor;
    instance.getExtensions(visitor);
    return visitor.component;
}

ScopedDataRoot::ScopedDataRoot()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrolyn-host-XXXXXX").string();
    // mkdtemp replaces the Xs in place, so pattern then holds the real folder name; on failure
    // root stays empty.
    if (mkdtemp(pattern.data()) != nullptr)
        root = pattern;
    MarkHostTourOfferMade(root);
    if (const char* old = std::getenv("KESTROLYN_DATA_ROOT"))
        previous = old;
    SetModuleVariable("KESTROLYN_DATA_ROOT", root);
}

ScopedDataRoot::~ScopedDataRoot()
{
    SetModuleVariable("KESTROLYN_DATA_ROOT", previous.value_or(""));
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!root.empty())
        std::filesystem::remove_all(root, ignored);
}

double HeldNoteBrightness(juce::AudioPluginInstance& instance, double sampleRate, int blockSize)
{
    std::vector<float> left;
    // The division truncates: 48000 / 512 gives 93 blocks, or 47616 samples.
    for (int block = 0; block < static_cast<int>(sampleRate / blockSize); ++block) {
        juce::AudioBuffer<float> buffer(2, blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        if (block == 2)
            midi.addEvent(juce::MidiMessage::noteOn(1, 45, static_cast<juce::uint8>(100)), 0);
        instance.processBlock(buffer, midi);
        left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + blockSize);
    }
    double signal = 0.0, difference = 0.0;
    // Skipping the first half leaves out the silent lead-in and the note's attack.
    for (size_t i = left.size() / 2; i < left.size(); ++i) {
        signal += static_cast<double>(left[i]) * left[i];
        const double d = static_cast<double>(left[i]) - left[i - 1];
        difference += d * d;
    }
    // Both sums cover the same samples, so the counts cancel: samples alternating between 1 and -1
    // give sqrt(4 / 1) = 2.
    return signal > 0.0 ? std::sqrt(difference / signal) : 0.0;
}

} // namespace KestrolynHostTests
