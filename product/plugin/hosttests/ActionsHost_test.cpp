// The parameter behaviours of the product's actions file as a host meets
// them: a value the host sets moves the parameters the behaviour declares.
#include "product/plugin/hosttests/HostTestSupport.h"

#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace KestrolynHostTests;
using namespace Steinberg;

class ActionsHost : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
};

juce::AudioProcessorParameter* FindByName(juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (juce::AudioProcessorParameter* parameter : instance.getParameters())
        if (parameter->getName(128) == name)
            return parameter;
    return nullptr;
}

// The plug-in tells the host the edits its behaviours make from its own
// message thread, after the host's call returned: the host's message loop
// runs until the host's value is the one expected, within a generous bound.
bool HostHears(juce::AudioProcessorParameter* parameter, float expected)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (parameter->getValue() != expected && std::chrono::steady_clock::now() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    return parameter->getValue() == expected;
}

TEST_F(ActionsHost, APolyphonicPlayModeFromTheHostLeavesUnison)
{
    juce::PluginDescription description = ScanInstrument(format);
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(format, description, 48000.0, 512);
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* playMode = FindByName(*instance, "Play Mode");
    juce::AudioProcessorParameter* unison = FindByName(*instance, "Unison On");
    juce::AudioProcessorParameter* legato = FindByName(*instance, "Unison Legato");
    ASSERT_NE(playMode, nullptr);
    ASSERT_NE(unison, nullptr);
    ASSERT_NE(legato, nullptr);
    Vst::IComponent* component = GetComponent(*instance);
    ASSERT_NE(component, nullptr);
    Vst::IEditController* controller = nullptr;
    ASSERT_EQ(component->queryInterface(Vst::IEditController::iid, reinterpret_cast<void**>(&controller)), kResultOk);
    auto plugInValue = [&](juce::AudioProcessorParameter* parameter) {
        auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter);
        return withId == nullptr ? -1.0 : controller->getParamNormalized(
                                               static_cast<Vst::ParamID>(withId->getParameterID().getIntValue()));
    };

    instance->prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    playMode->setValueNotifyingHost(0.375f); // "Legato": unison may stay
    unison->setValueNotifyingHost(1.0f);
    legato->setValueNotifyingHost(1.0f);
    instance->processBlock(buffer, midi);
    EXPECT_FLOAT_EQ(unison->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(legato->getValue(), 1.0f);

    playMode->setValueNotifyingHost(0.625f); // "Poly 4"
    instance->processBlock(buffer, midi);
    // The host hears the plug-in's own edits, and the plug-in holds them.
    EXPECT_TRUE(HostHears(unison, 0.0f));
    EXPECT_TRUE(HostHears(legato, 0.0f));
    EXPECT_DOUBLE_EQ(plugInValue(unison), 0.0);
    EXPECT_DOUBLE_EQ(plugInValue(legato), 0.0);
    EXPECT_NEAR(plugInValue(playMode), 0.625, 1e-6);

    // Leaving unison from the host ends its legato.
    unison->setValueNotifyingHost(1.0f);
    legato->setValueNotifyingHost(1.0f);
    unison->setValueNotifyingHost(0.0f);
    EXPECT_TRUE(HostHears(legato, 0.0f));
    instance->releaseResources();
    controller->release();
}

} // namespace
