#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace KestrolynHostTests {

FixedEngineSeeds::FixedEngineSeeds()
{
    setenv("KESTROLYN_FIXED_SEED", "29", 1);
}

FixedEngineSeeds::~FixedEngineSeeds()
{
    unsetenv("KESTROLYN_FIXED_SEED");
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

} // namespace KestrolynHostTests
