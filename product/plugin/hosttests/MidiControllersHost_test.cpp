// MIDI controllers and program changes as a host delivers them: the built
// bundle hosted through JUCE's VST3 hosting, which turns the controllers of
// a played MIDI buffer into the helper parameters the bundle's MIDI mapping
// names, and programs into the program-change parameter.
#include "product/plugin/hosttests/HostTestSupport.h"

#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using namespace KestrolynHostTests;
using namespace Steinberg;

constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

// The parameter the factory MIDI configuration "Generic" gives a controller
// (channel 1), from the bundle's own file; -1 when none.
int FactoryAssignment(int controller)
{
    const juce::File file(juce::String(BundlePath()) + "/Contents/Resources/plugin.prefmidi.xml");
    const std::unique_ptr<juce::XmlElement> root = juce::XmlDocument::parse(file);
    if (root == nullptr)
        return -1;
    for (const juce::XmlElement* config : root->getChildWithTagNameIterator("midiconfig"))
        if (config->getStringAttribute("name") == "Generic")
            for (const juce::XmlElement* assignment : config->getChildWithTagNameIterator("assignment"))
                if (assignment->getIntAttribute("controller", -1) == controller &&
                    assignment->getIntAttribute("channel", -1) == 0)
                    return assignment->getIntAttribute("paramid", -1);
    return -1;
}

juce::AudioProcessorParameter* FindByTitle(juce::AudioPluginInstance& instance, const juce::String& title)
{
    for (juce::AudioProcessorParameter* parameter : instance.getParameters())
        if (parameter->getName(128) == title)
            return parameter;
    return nullptr;
}

juce::AudioProcessorParameter* FindById(juce::AudioPluginInstance& instance, int id)
{
    for (juce::AudioProcessorParameter* parameter : instance.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter))
            if (hosted->getParameterID().getIntValue() == id)
                return parameter;
    return nullptr;
}

int IdOf(juce::AudioProcessorParameter* parameter)
{
    auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter);
    return hosted == nullptr ? -1 : hosted->getParameterID().getIntValue();
}

// The parameter's value as the plug-in holds it (not the host's cache), once
// the edits a controller caused have run: they are applied on the module's
// message thread, where a state save runs after them.
double Stored(juce::AudioPluginInstance& instance, int id)
{
    juce::MemoryBlock barrier;
    instance.getStateInformation(barrier);
    FUnknownPtr<Vst::IEditController> controller(GetComponent(instance));
    return controller ? controller->getParamNormalized(static_cast<Vst::ParamID>(id)) : -2.0;
}

// One block with the controller change (channel 1) at its start.
void SendController(juce::AudioPluginInstance& instance, int controller, int value)
{
    juce::AudioBuffer<float> buffer(2, kBlock);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::controllerEvent(1, controller, value), 0);
    instance.processBlock(buffer, midi);
}

// The component state's bytes inside the host's state of the instance.
std::string ComponentStateText(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation(state);
    const std::unique_ptr<juce::XmlElement> xml =
        juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
    const juce::XmlElement* component = xml ? xml->getChildByName("IComponent") : nullptr;
    if (component == nullptr)
        return {};
    juce::MemoryBlock bytes;
    bytes.fromBase64Encoding(component->getAllSubText());
    return std::string(static_cast<const char*>(bytes.getData()), bytes.getSize());
}

// A data root of the test's own, holding the user's MIDI configuration
// "Host Test" (the default one): controller 20 absolute on the glide time,
// 21 relative on the global cutoff, 22 with hook takeover on the global
// vibrato amount, 23 on the first macro; 26 is left unassigned.
class MidiControllersHost : public ::testing::Test
{
protected:
    ~MidiControllersHost() override { instances.clear(); }

    // The first macro's id, found through a probe instance, and the file.
    bool ConfigureUserMidi()
    {
        juce::AudioPluginInstance* probe = Create();
        if (probe == nullptr)
            return false;
        brightness = IdOf(FindByTitle(*probe, "Brightness"));
        instances.clear();
        if (brightness < 0 || glide < 0 || cutoff < 0 || vibrato < 0)
            return false;
        WriteUserConfiguration();
        return true;
    }

    void WriteUserConfiguration()
    {
        const std::filesystem::path folder = std::filesystem::path(dataRoot.Path()) / "Vellmar" / "Kestrolyn One" / "tmp";
        std::filesystem::create_directories(folder);
        std::ofstream file(folder / "plugin.prefmidi.xml");
        file << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode version=\"2\">\n"
             << "<defaultmidiconfig name=\"Host Test\" factory=\"0\"/>\n<midiconfig name=\"Host Test\" factory=\"0\">\n"
             << "<assignment controller=\"20\" channel=\"0\" paramid=\"" << glide << "\"/>\n"
             << "<assignment controller=\"21\" channel=\"0\" paramid=\"" << cutoff << "\" isrelative=\"1\"/>\n"
             << "<assignment controller=\"22\" channel=\"0\" paramid=\"" << vibrato << "\" takeover=\"hook\"/>\n"
             << "<assignment controller=\"23\" channel=\"0\" paramid=\"" << brightness << "\"/>\n"
             << "</midiconfig>\n</rootnode>\n";
    }

    juce::AudioPluginInstance* Create()
    {
        instances.push_back(CreateInstance(format, ScanInstrument(format), kRate, kBlock));
        juce::AudioPluginInstance* instance = instances.back().get();
        if (instance != nullptr)
            instance->prepareToPlay(kRate, kBlock);
        return instance;
    }

    ScopedDataRoot dataRoot;
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    // The factory configuration's targets of controllers 5, 74 and 77.
    const int glide = FactoryAssignment(5);
    const int cutoff = FactoryAssignment(74);
    const int vibrato = FactoryAssignment(77);
    int brightness = -1; // the first macro
};

TEST_F(MidiControllersHost, ControllersChangeTheStoredValueAndTheSavedState)
{
    ASSERT_FALSE(dataRoot.Path().empty());
    ASSERT_TRUE(ConfigureUserMidi()) << "no factory targets or no first macro";
    juce::AudioPluginInstance* instance = Create();
    ASSERT_NE(instance, nullptr);
    const double cutoffBefore = Stored(*instance, cutoff);
    const double vibratoBefore = Stored(*instance, vibrato);
    const int far = vibratoBefore < 0.5 ? 127 : 0;
    const int near = static_cast<int>(std::lround(vibratoBefore * 127.0));

    struct Row
    {
        const char* what;
        int controller;
        int value;
        int target;
        double expected;
    };
    const Row rows[] = {
        {"assigned", 20, 114, glide, 114.0 / 127.0},
        {"unassigned leaves the others", 26, 90, glide, 114.0 / 127.0},
        {"bank select MSB selects nothing", 0, 3, glide, 114.0 / 127.0},
        {"bank select LSB selects nothing", 32, 3, glide, 114.0 / 127.0},
        {"relative at rest", 21, 64, cutoff, cutoffBefore},
        {"relative one step up", 21, 65, cutoff, cutoffBefore + 1.0 / 127.0},
        {"relative one step down", 21, 63, cutoff, cutoffBefore},
        {"hook: far from the value, not taken", 22, far, vibrato, vibratoBefore},
        {"hook: at the value, caught", 22, near, vibrato, near / 127.0},
        {"hook: caught, follows", 22, far, vibrato, far / 127.0},
        {"macro", 23, 127, brightness, 1.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SendController(*instance, row.controller, row.value);
        EXPECT_NEAR(Stored(*instance, row.target), row.expected, 1e-4);
    }
    // The macro took its destination, the global cutoff, with it.
    const double cutoffAfterMacro = Stored(*instance, cutoff);
    EXPECT_GT(cutoffAfterMacro, cutoffBefore + 0.1);

    // The saved state holds what the controllers set.
    juce::MemoryBlock state;
    instance->getStateInformation(state);
    juce::AudioPluginInstance* restored = Create();
    ASSERT_NE(restored, nullptr);
    restored->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_NEAR(Stored(*restored, glide), 114.0 / 127.0, 1e-4);
    EXPECT_NEAR(Stored(*restored, vibrato), far / 127.0, 1e-4);
    EXPECT_NEAR(Stored(*restored, brightness), 1.0, 1e-4);
    EXPECT_NEAR(Stored(*restored, cutoff), cutoffAfterMacro, 1e-4);
}

TEST_F(MidiControllersHost, TheEngineFollowsTheControllers)
{
    ASSERT_FALSE(dataRoot.Path().empty());
    ASSERT_TRUE(ConfigureUserMidi()) << "no factory targets or no first macro";

    // The relative controller closes the global cutoff by 64/127; the engine
    // plays what a host setting the stored value directly gets.
    juce::AudioPluginInstance* byController = Create();
    juce::AudioPluginInstance* byHost = Create();
    juce::AudioPluginInstance* untouched = Create();
    ASSERT_TRUE(byController && byHost && untouched);
    // Each instance has played a block, as in a host, before the controller.
    for (juce::AudioPluginInstance* warm : {byController, byHost, untouched})
        SendController(*warm, 26, 0);
    SendController(*byController, 21, 0);
    const double closed = Stored(*byController, cutoff);
    ASSERT_LT(closed, Stored(*untouched, cutoff) - 0.4);
    juce::AudioProcessorParameter* hostCutoff = FindById(*byHost, cutoff);
    ASSERT_NE(hostCutoff, nullptr);
    hostCutoff->setValueNotifyingHost(static_cast<float>(closed));
    const double controlled = HeldNoteBrightness(*byController, kRate, kBlock);
    const double hosted = HeldNoteBrightness(*byHost, kRate, kBlock);
    const double open = HeldNoteBrightness(*untouched, kRate, kBlock);
    ASSERT_GT(hosted, 0.0) << "the note is silent";
    EXPECT_NEAR(controlled / hosted, 1.0, 0.1) << "controller " << controlled << ", host " << hosted;
    EXPECT_LT(controlled, open * 0.8) << "controller " << controlled << ", untouched " << open;

    // The first macro moved by its controller opens the filter as the host's
    // move of it does.
    juce::AudioPluginInstance* dark = Create();
    juce::AudioPluginInstance* bright = Create();
    ASSERT_TRUE(dark && bright);
    SendController(*dark, 23, 0);
    SendController(*bright, 23, 127);
    const double darkBrightness = HeldNoteBrightness(*dark, kRate, kBlock);
    const double brightBrightness = HeldNoteBrightness(*bright, kRate, kBlock);
    EXPECT_GT(brightBrightness, darkBrightness * 1.2) << "dark " << darkBrightness << ", bright " << brightBrightness;
}

TEST_F(MidiControllersHost, ProgramsLoadThePresetsOfTheCurrentBank)
{
    juce::AudioPluginInstance* instance = Create();
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->getNumPrograms(), 128);
    EXPECT_EQ(instance->getProgramName(0), "ProgramChange 1");
    const std::string before = ComponentStateText(*instance);
    const double soundBefore = HeldNoteBrightness(*instance, kRate, kBlock);

    // The factory bank in the database's order: "Acid Squelch", "Bell Keys", ...
    instance->setCurrentProgram(1);
    const std::string second = ComponentStateText(*instance);
    EXPECT_NE(second, before);
    EXPECT_NE(second.find("Bell Keys"), std::string::npos);
    EXPECT_NE(HeldNoteBrightness(*instance, kRate, kBlock), soundBefore);

    // A MIDI program change on channel 2 reaches the plug-in as that
    // channel's program-change parameter.
    juce::AudioProcessorParameter* channelTwo = FindByTitle(*instance, "VST_ProgramChange_1");
    ASSERT_NE(channelTwo, nullptr);
    channelTwo->setValueNotifyingHost(3.0f / 127.0f);
    EXPECT_NE(ComponentStateText(*instance).find("Bright Pluck"), std::string::npos);

    // A program beyond the bank changes nothing.
    const std::string current = ComponentStateText(*instance);
    instance->setCurrentProgram(120);
    EXPECT_EQ(ComponentStateText(*instance), current);
}

// Without a configuration of the user's, the factory "Generic" answers the
// generic controller the instance starts with, taking over at once.
TEST_F(MidiControllersHost, TheFactoryConfigurationDrivesItsParameters)
{
    juce::AudioPluginInstance* instance = Create();
    ASSERT_NE(instance, nullptr);
    SendController(*instance, 5, 114);
    EXPECT_NEAR(Stored(*instance, glide), 114.0 / 127.0, 1e-4);
    SendController(*instance, 74, 20);
    EXPECT_NEAR(Stored(*instance, cutoff), 20.0 / 127.0, 1e-4);
}
} // namespace
