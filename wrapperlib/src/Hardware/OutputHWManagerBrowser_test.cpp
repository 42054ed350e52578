// The output manager builds the controller browser of the current
// controller from its description in the resources, as the MIDI output side
// selects the controller and as the editor rebuilds its GUI; what the tree
// shows reaches the controller through a recording port.
#include "wrapperlib/src/Hardware/OutputHWManager.h"

#include "wrapperlib/src/GUI/ZevevBaseView.h"

#include "wrapperlib/src/Hardware/Sysex/MidiControllerBrowser.h"
#include "wrapperlib/src/Hardware/Sysex/SysexComponent.h"
#include "wrapperlib/src/Midi/MidiFakePorts_test.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/PresetTestController_test.h"
#include "wrapperlib/src/VST3/ControllerDeleters_test.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib::HardwareBrowserTesting {

namespace {

// The system's MIDI output devices as the keyboards name their ports.
juce::StringArray Devices()
{
    return juce::StringArray("Pendrel mk3:Pendrel mk3 DAW 24:0", "Pendrel Compact mk3:Pendrel Compact mk3 DAW 28:0");
}

int32_t ProductParam(const std::string& name)
{
    const std::optional<uint32_t> id = InstrumentParamDesc::FindParamByName(presettest::kProductInstrumentId, name);
    return id ? static_cast<int32_t>(*id) : -1;
}

// The product's instrument with its preset browser controller and the
// shipped controllers file; its MIDI output side opens recording ports.
class BrowserHostController : public BaseController
{
public:
    BrowserHostController()
    {
        mSlotRecords[0].mInstrumentId = presettest::kProductInstrumentId;
        GetParameterRegistry()->CreateVstParameters(0, static_cast<int32_t>(presettest::kProductInstrumentId));
        CreateOutputMidiManager();
        CreateOutputHWManager();
        CreatePresetManager();
        CreatePresetBrowserController("", {});
        mOutputMidiManager->LoadMIDIControllers(
            std::string(KESTROLYN_SOURCE_DIR) + "/resources/controllers/controllers.prefmidi.xml", ProductParam);
        for (const ControllerDefinition& definition : mOutputMidiManager->GetControllers())
            for (const auto& [paramId, action] : definition.paramActions)
                if (mOutputMidiManager->GetListenedParamIds().insert(paramId).second)
                    GetParameterRegistry()->RegisterParamListener(static_cast<uint32_t>(paramId),
                                                                  mOutputMidiManager.get());
    }
    void CreateOutputMidiManager() override
    {
        mOutputMidiManager.reset();
        mOutputMidiManager = std::make_unique<OutputMidiManager>(
            MakeOutputMidiCore(*this), std::make_unique<MidiTesting::FakePortFactory>(journal));
        mOutputMidiManager->SetOutputDeviceLister(Devices);
    }
    // Makes the controller current through the MIDI output side.
    void Select(const std::string& name) { mOutputMidiManager->SelectControllerByName(name); }
    bool HasOpenPort() const { return mOutputMidiManager->HasOpenPort(); }
    OutputMidiManager& Midi() { return *mOutputMidiManager; }
    void UseGui(const std::string& file) { mGUIXML = file; }
    std::vector<std::vector<uint8_t>> TakeSent() { return MidiTesting::TakeSentAfterTimer(*journal); }
    OutputHWManager& Hardware() { return *mOutputHWManager; }

    std::shared_ptr<MidiTesting::PortJournal> journal = std::make_shared<MidiTesting::PortJournal>();
};

using BrowserHostPtr = std::unique_ptr<BrowserHostController, ControllerTesting::Releaser>;

BrowserHostPtr MakeBrowserHost()
{
    juce::MessageManager::getInstance();
    presettest::LoadProductDescription();
    return BrowserHostPtr(new BrowserHostController());
}

// The folder of a ScopedResourcesFolder made after the controller: loading the
// product's description moves the resources folder to the engine's.
std::string ShippedResources() { return std::string(KESTROLYN_SOURCE_DIR) + "/resources/"; }

// A protocol 3 display text of the shipped keyboards: F0, the maker's id, 7F 42 00, the device, the display's sub-command.
bool IsDisplayText(const std::vector<uint8_t>& message)
{
    return message.size() >= 10 && message.front() == 0xF0 && message.back() == 0xF7 && message[4] == 0x7F &&
           message[5] == 0x42 && message[6] == 0x00 && message[8] == 0x04;
}

MidiControllerBrowser* BrowserOf(OutputHWManager& hardware)
{
    return dynamic_cast<MidiControllerBrowser*>(hardware.GetBrowser());
}

} // namespace

TEST(OutputHWManagerBrowser, SelectingTheThirdGenerationKeyboardBuildsItsShippedBrowserAndShowsItsFirstScreen)
{
    BrowserHostPtr controller = MakeBrowserHost();
    testsupport::ScopedResourcesFolder resources(ShippedResources());
    controller->Select("Pendrel mk3");
    EXPECT_TRUE(controller->HasOpenPort());

    OutputHWManager& hardware = controller->Hardware();
    ASSERT_NE(hardware.GetRootComponent(), nullptr);
    EXPECT_EQ(hardware.GetRootComponent()->GetName(), "Pendrel mk3");
    ASSERT_NE(BrowserOf(hardware), nullptr);
    EXPECT_EQ(BrowserOf(hardware)->GetState(), 0);
    const std::vector<std::vector<uint8_t>> sent = controller->TakeSent();
    ASSERT_FALSE(sent.empty());
    for (const std::vector<uint8_t>& message : sent)
        EXPECT_TRUE(IsDisplayText(message)) << message.size();
}

TEST(OutputHWManagerBrowser, AControllerWithoutDescriptionKeepsTheBuiltInDisplays)
{
    BrowserHostPtr controller = MakeBrowserHost();
    testsupport::ScopedResourcesFolder resources(ShippedResources());
    controller->Select("Pendrel mk3");
    ASSERT_NE(controller->Hardware().GetBrowser(), nullptr);

    // The compact keyboard's port opens; it has no description.
    for (const char* name : {"Pendrel Compact mk3", "Generic 9 Knobs"}) {
        SCOPED_TRACE(name);
        controller->Select(name);
        EXPECT_EQ(controller->HasOpenPort(), std::string(name) == "Pendrel Compact mk3");
        EXPECT_EQ(controller->Hardware().GetRootComponent(), nullptr);
        EXPECT_EQ(controller->Hardware().GetSysexShared(), nullptr);
        EXPECT_EQ(controller->Hardware().GetBrowser(), nullptr);
        EXPECT_TRUE(controller->Hardware().BuildSysexBrowser(name, false));
    }
    // A name that would lead out of the browser folder names no description.
    for (const char* name : {"../browser/Pendrel mk3", "..", "Pendrel mk3/"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(controller->Hardware().BuildSysexBrowser(name, false));
        EXPECT_EQ(controller->Hardware().GetRootComponent(), nullptr);
    }
}

// Each keyboard is found by its own input port, and its entry sends the
// display texts and the soft connect state as protocol 3 messages.
TEST(OutputHWManagerBrowser, TheShippedKeyboardEntriesMatchTheirOwnPorts)
{
    BrowserHostPtr controller = MakeBrowserHost();
    struct Row
    {
        const char* port;
        const char* controller;
    };
    const Row rows[] = {{"Pendrel mk3:Pendrel mk3 DAW 24:0", "Pendrel mk3"},
                        {"Pendrel Compact mk3:Pendrel Compact mk3 DAW 28:0", "Pendrel Compact mk3"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.port);
        ASSERT_TRUE(controller->Midi().SelectControllerForInputPort(row.port));
        EXPECT_EQ(controller->Midi().GetCurrentControllerName(), row.controller);
        EXPECT_TRUE(controller->HasOpenPort());
        const ControllerDefinition& definition = controller->Midi().FindController(row.controller);
        const auto display = definition.paramActions.find(ProductParam("Hardware Display"));
        ASSERT_NE(display, definition.paramActions.end());
        EXPECT_EQ(display->second.actionType, lcd);
        EXPECT_EQ(display->second.protocolVersion, 3u);
        EXPECT_EQ(display->second.subcommandId, 4);
        const auto softConnect = definition.paramActions.find(ProductParam("HardwareSendSoftConnect"));
        ASSERT_NE(softConnect, definition.paramActions.end());
        EXPECT_EQ(softConnect->second.actionType, soft_connect);
        EXPECT_EQ(softConnect->second.subcommandId, 5);
    }
}

// A description that does not build, or builds without a browser, leaves no
// tree behind and answers false; the second case logs why.
TEST(OutputHWManagerBrowser, ADescriptionThatGivesNoBrowserAnswersFalse)
{
    struct Case
    {
        const char* name;
        const char* description;
        const char* logged;
    };
    const Case cases[] = {
        {"Broken", "<rootnode><syxcomponents><no_such_component name=\"x\"/></syxcomponents></rootnode>",
         "[SYXML] Error on parse file "},
        {"Browserless", "<rootnode><syxcomponents/></rootnode>", ": Midi Controller Browser not created"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        testsupport::TempFolder folder;
        folder.MakeFile(std::string("controllers/browser/") + row.name + "-generated.xml", row.description);
        BrowserHostPtr controller = MakeBrowserHost();
        testsupport::ScopedResourcesFolder resources(folder.path);
        testsupport::LogCapture log("controllers error\n");

        EXPECT_FALSE(controller->Hardware().BuildSysexBrowser(row.name, false));
        EXPECT_EQ(controller->Hardware().GetRootComponent(), nullptr);
        EXPECT_EQ(controller->Hardware().GetSysexShared(), nullptr);
        EXPECT_EQ(controller->Hardware().GetBrowser(), nullptr);
        if (testsupport::LogCapture::Active("controllers", 4)) {
            EXPECT_EQ(log.Matching(4, row.logged).size(), 1u);
        }
    }
}

TEST(OutputHWManagerBrowser, TheCurrentDescriptionIsKeptUnlessForcedAndAForcedBuildUsesTheRootsName)
{
    BrowserHostPtr controller = MakeBrowserHost();
    testsupport::ScopedResourcesFolder resources(ShippedResources());
    controller->Select("Pendrel mk3");
    OutputHWManager& hardware = controller->Hardware();
    ASSERT_NE(BrowserOf(hardware), nullptr);
    BrowserOf(hardware)->SetState(4, false);

    // The same controller again: the tree and its state stay.
    EXPECT_TRUE(hardware.BuildSysexBrowser("Pendrel mk3", false));
    ASSERT_NE(BrowserOf(hardware), nullptr);
    EXPECT_EQ(BrowserOf(hardware)->GetState(), 4);

    // The editor's rebuild: a new tree from the root's description.
    controller->TakeSent();
    EXPECT_TRUE(hardware.BuildSysexBrowser("", true));
    ASSERT_NE(hardware.GetRootComponent(), nullptr);
    EXPECT_EQ(hardware.GetRootComponent()->GetName(), "Pendrel mk3");
    ASSERT_NE(BrowserOf(hardware), nullptr);
    EXPECT_EQ(BrowserOf(hardware)->GetState(), 0);
}

// Without a tree, the editor's rebuild finds no description named "" and
// leaves the built-in displays.
TEST(OutputHWManagerBrowser, AForcedBuildWithoutTreeKeepsTheBuiltInDisplays)
{
    BrowserHostPtr controller = MakeBrowserHost();
    testsupport::ScopedResourcesFolder resources(ShippedResources());
    EXPECT_TRUE(controller->Hardware().BuildSysexBrowser("", true));
    EXPECT_EQ(controller->Hardware().GetRootComponent(), nullptr);
}

// The editor's rebuild builds the browser anew from the current description
// and shows the browsing again.
TEST(OutputHWManagerBrowser, TheEditorsRebuildBuildsTheBrowserAgain)
{
    BrowserHostPtr controller = MakeBrowserHost();
    testsupport::ScopedResourcesFolder resources(ShippedResources());
    testsupport::TempFolder folder;
    controller->UseGui(folder.MakeFile("gui/main_gui.xml", R"(<?xml version="1.0"?>
<rootnode>
  <resolutions><resolution name="100%" w="720" h="450"/></resolutions>
  <components x="0" y="0" w="720" h="450"/>
</rootnode>)"));
    controller->Select("Pendrel mk3");
    OutputHWManager& hardware = controller->Hardware();
    ASSERT_NE(BrowserOf(hardware), nullptr);
    BrowserOf(hardware)->SetState(4, false);
    Steinberg::IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    controller->TakeSent();

    EXPECT_TRUE(controller->ReloadMainGuiInView(static_cast<ZevevBaseView&>(*view)));
    ASSERT_NE(BrowserOf(hardware), nullptr);
    EXPECT_EQ(BrowserOf(hardware)->GetState(), 0);
    EXPECT_EQ(hardware.GetRootComponent()->GetName(), "Pendrel mk3");
    EXPECT_FALSE(controller->TakeSent().empty());
    view->release();
}

} // namespace Vellmar::WrapperLib::HardwareBrowserTesting
