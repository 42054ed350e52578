// The bundle's answers to a host's MIDI controller questions, through JUCE's
// VST3 hosting.
#include "product/plugin/hosttests/HostTestSupport.h"

#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

namespace {

using namespace KestrolynHostTests;
using namespace Steinberg;

// Searches the parameters one by one and converts the UTF-16 title to UTF-8. An unknown id gives
// an empty string, so a caller's check for a non-empty title also proves that the parameter
// exists.
std::string Title(Vst::IEditController& controller, Vst::ParamID id)
{
    for (int32 index = 0; index < controller.getParameterCount(); ++index) {
        Vst::ParameterInfo info{};
        if (controller.getParameterInfo(index, info) == kResultOk && info.id == id)
            return juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(info.title)))
                .toStdString();
    }
    return {};
}

TEST(MidiMapping, ControllersMapToTheirHelpersOrToTheControllerMap)
{
    // Declared first, so it is destroyed last, after the format and the instance that rely on JUCE
    // being initialised.
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
    const juce::PluginDescription description = ScanInstrument(format);
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(format, description, 48000.0, 512);
    ASSERT_NE(instance, nullptr);
    Vst::IComponent* component = GetComponent(*instance);
    ASSERT_NE(component, nullptr);
    FUnknownPtr<Vst::IMidiMapping> mapping(component);
    FUnknownPtr<Vst::IEditController> controller(component);
    ASSERT_TRUE(mapping);
    ASSERT_TRUE(controller);

    Vst::ParamID first = 0;
    ASSERT_EQ(mapping->getMidiControllerAssignment(0, 0, 3, first), kResultTrue);
    // Controller 3 of channel 0 lies three ids into the helper block, so this leaves the id of the
    // block's start.
    first -= 3;
    Vst::ParamID id = 0;
    ASSERT_EQ(mapping->getMidiControllerAssignment(0, 1, 7, id), kResultTrue);
    // Each channel takes 130 ids, the 128 controllers plus aftertouch and pitch bend: 1 * 130 + 7
    // = 137.
    EXPECT_EQ(id, first + 137);
    EXPECT_NE(Title(*controller, id), "");
    // The first values past each range: controllers end at 129, channels at 15.
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, 130, id), kResultFalse);
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 16, 7, id), kResultFalse);
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 1, -1, id), kResultFalse);
    // The mod wheel has its own parameter.
    ASSERT_EQ(mapping->getMidiControllerAssignment(0, 0, 1, id), kResultTrue);
    // A plain helper would sit at the block's start plus 1.
    EXPECT_NE(id, first + 1);
    EXPECT_EQ(Title(*controller, id), "Mod Wheel");
}

} // namespace
