#include "wrapperlib/src/Hardware/OutputHWManagerFixture_test.h"

#include "duvezezorizido/src/actions/AccessibilityAnnouncer.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::HardwareTesting;

namespace {
struct DisplayRecorder
{
    explicit DisplayRecorder(HardwareTestController& controller) : controller(controller)
    {
        controller.GetParameterRegistry()->RegisterParamListener(controller.DisplayId(), &recorder);
    }
    ~DisplayRecorder() { controller.GetParameterRegistry()->RemoveParamListener(controller.DisplayId(), &recorder); }
    std::vector<std::string> Texts() const { return recorder.Texts(); }
    HardwareTestController& controller;
    ValueRecorder recorder;
};

struct SpokenTexts : Vellmar::DuveZezorizIdo::IAccessibilityAnnouncer
{
    void Announce(const std::string& text) override { spoken.push_back(text); }
    std::vector<std::string> spoken;
};

std::string Bytes(std::initializer_list<int> bytes)
{
    std::string text;
    for (int byte : bytes)
        text += static_cast<char>(byte);
    return text;
}
} // namespace

TEST(OutputHWManagerParamDisplay, NamesAndValueTexts)
{
    struct Row
    {
        const char* param;
        float value;
        bool pickedUp;
        const char* valueText;
    };
    const Row rows[] = {
        {"Filter Mode", 1.0f, true, "High"},   // 3 items at 1.0: the last
        {"Filter Mode", 0.5f, true, "Band"},
        {"Decay", 0.25f, true, "250 ms"},      // unit "ms-s"
        {"Glide", 0.5f, true, "5.00 s"},       // unit "s-ms"
        {"Fourteen Chars", 0.5f, true, "50 %"},
        {"Decay", 0.25f, false, "250 ms*"},    // not picked up yet
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.param) + " " + std::to_string(row.value));
        HardwareControllerPtr controller = MakeHardwareController("Keys");
        controller->Hardware().DisplayParameter(controller->Id(row.param), row.value, 20, false, row.pickedUp);
        EXPECT_EQ(controller->Hardware().GetParamName(), row.param);
        EXPECT_EQ(controller->Hardware().GetParamValueText(), row.valueText);
    }
}

TEST(OutputHWManagerParamDisplay, AMappedProxyWithoutDestinationIsUnassignedWithItsSevenBitValue)
{
    HardwareControllerPtr controller = MakeHardwareController("Keys");
    controller->InitMappingManager({});
    ASSERT_NE(controller->GetParamMappingMgr(), nullptr);
    controller->Hardware().DisplayParameter(controller->Id("Proxy Knob"), 0.5f, 20, true, true);
    EXPECT_EQ(controller->Hardware().GetParamName(), "Unassigned");
    EXPECT_EQ(controller->Hardware().GetParamValueText(), "63");
}

TEST(OutputHWManagerParamDisplay, TextDisplayControllersGetTheLinesPayloadAtOnce)
{
    HardwareControllerPtr controller = MakeHardwareController("Keys");
    DisplayRecorder display(*controller);
    controller->Hardware().DisplayParameter(controller->Id("Filter Mode"), 1.0f, 20, false, true);
    const std::string expected = Bytes({1}) + "Filter Mode" + Bytes({0, 2}) + "High" + Bytes({0, 3, 0, 4}) + "c" +
                                 Bytes({20, 127}) + ";" + Bytes({0});
    EXPECT_EQ(display.Texts(), (std::vector<std::string>{expected}));
    EXPECT_EQ(controller->Hardware().GetParamPayload(), expected);
}

// Replaces the raw value text inside the SysEx text: every byte stays below 0x80.
TEST(OutputHWManagerParamDisplay, PayloadBytesStayBelow0x80)
{
    HardwareControllerPtr controller = MakeHardwareController("Keys");
    controller->Hardware().DisplayParameter(controller->Id("Decay"), 0.25f, 129, true, true);
    const std::string payload = controller->Hardware().GetParamPayload();
    ASSERT_FALSE(payload.empty());
    for (const char c : payload)
        EXPECT_LT(static_cast<uint8_t>(c), 0x80);
    // Pitch bend's number 129 is sent as its low 7 bits.
    EXPECT_NE(payload.find(Bytes({4}) + "c" + Bytes({1, 31}) + ";"), std::string::npos);
}

TEST(OutputHWManagerParamDisplay, TheCompactModelShortensLongNames)
{
    struct Row
    {
        const char* param;
        bool knob;
        std::string expected;
    };
    const Row rows[] = {
        {"Thirteen Char", false, Bytes({0x15, 1}) + "Thirteen Char" + Bytes({0, 2}) + "0.50" + Bytes({0, 3, 63, 0, 1})},
        {"Fourteen Chars", true, Bytes({0x14, 1}) + "Fourteen Char..." + Bytes({0, 2}) + "50 %" + Bytes({0, 3, 63, 0, 1})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.param);
        HardwareControllerPtr controller = MakeHardwareController("Pendrel Compact mk3");
        DisplayRecorder display(*controller);
        controller->Hardware().DisplayParameter(controller->Id(row.param), 0.5f, 20, row.knob, true);
        EXPECT_EQ(display.Texts(), (std::vector<std::string>{row.expected}));
    }
}

TEST(OutputHWManagerParamDisplay, PedalsWheelsAndBendPrepareButNeverSendAndTheDisplayStillEnds)
{
    for (int cc : {1, 11, 64, 66, 67, 68, 129}) {
        SCOPED_TRACE(cc);
        HardwareControllerPtr controller = MakeHardwareController("Keys");
        OutputHWManager& hardware = controller->Hardware();
        hardware.SendDisplayMessage("Preset", true);
        DisplayRecorder display(*controller);
        hardware.DisplayParameter(controller->Id("Filter Mode"), 0.0f, cc, false, true);
        hardware.timerCallback(OutputHWManager::kParamDisplaySend);
        EXPECT_FALSE(hardware.GetParamPayload().empty());
        EXPECT_TRUE(display.Texts().empty());
        EXPECT_TRUE(hardware.isTimerRunning(OutputHWManager::kParamDisplayEnd));
        hardware.timerCallback(OutputHWManager::kParamDisplayEnd);
        EXPECT_EQ(display.Texts(), (std::vector<std::string>{"Preset"}));
    }
}

TEST(OutputHWManagerParamDisplay, OtherParametersWaitForTheLockAndChangesWithinTheRateWindowCoalesce)
{
    HardwareControllerPtr controller = MakeHardwareController("Keys");
    OutputHWManager& hardware = controller->Hardware();
    hardware.SendDisplayMessage("Preset", true);
    DisplayRecorder display(*controller);
    hardware.DisplayParameter(controller->Id("Filter Mode"), 0.0f, 20, false, true);
    hardware.DisplayParameter(controller->Id("Decay"), 0.5f, 21, false, true); // locked out
    EXPECT_EQ(hardware.GetParamName(), "Filter Mode");
    hardware.DisplayParameter(controller->Id("Filter Mode"), 1.0f, 20, false, true); // within 33 ms: waits
    ASSERT_EQ(display.Texts().size(), 1u);
    EXPECT_NE(display.Texts()[0].find("Low"), std::string::npos);
    hardware.timerCallback(OutputHWManager::kParamDisplaySend);
    ASSERT_EQ(display.Texts().size(), 2u);
    EXPECT_NE(display.Texts()[1].find("High"), std::string::npos);
    EXPECT_EQ(hardware.GetControllerFeedbackText(), "Filter Mode High");
    EXPECT_TRUE(hardware.isTimerRunning(OutputHWManager::kParamDisplayAgain));
    // The lock over, another parameter shows.
    hardware.timerCallback(OutputHWManager::kParamLock);
    hardware.timerCallback(OutputHWManager::kParamDisplayAgain);
    hardware.DisplayParameter(controller->Id("Decay"), 0.5f, 21, false, true);
    EXPECT_EQ(hardware.GetParamName(), "Decay");
    EXPECT_NE(display.Texts().back().find("500 ms"), std::string::npos);
    // The end restores the remembered display and clears the editor's text.
    hardware.timerCallback(OutputHWManager::kParamDisplayEnd);
    EXPECT_EQ(display.Texts().back(), "Preset");
    EXPECT_EQ(hardware.GetControllerFeedbackText(), "");
    EXPECT_EQ(hardware.GetLastDisplayText(), "Preset");
}

TEST(OutputHWManagerParamDisplay, AParameterThatCannotBeAutomatedIsNotShown)
{
    HardwareControllerPtr controller = MakeHardwareController("Keys");
    DisplayRecorder display(*controller);
    controller->Hardware().DisplayParameter(controller->Id("Hidden Gain"), 0.5f, 20, false, true);
    EXPECT_TRUE(display.Texts().empty());
    EXPECT_EQ(controller->Hardware().GetParamName(), "");
    EXPECT_FALSE(controller->Hardware().isTimerRunning(OutputHWManager::kParamDisplayEnd));
}

TEST(OutputHWManagerParamDisplay, AControllerBrowserGetsTheParameterEvent)
{
    struct Browser : IControllerBrowser
    {
        bool DispatchEvent(const ControllerEvent& event) override
        {
            events.push_back(event);
            return true;
        }
        void Display() override { ++displays; }
        std::vector<ControllerEvent> events;
        int displays = 0;
    } browser;
    HardwareControllerPtr controller = MakeHardwareController("Keys");
    DisplayRecorder display(*controller);
    controller->Hardware().SetBrowser(&browser);
    controller->Hardware().DisplayParameter(controller->Id("Filter Mode"), 0.5f, 20, true, false);
    ASSERT_EQ(browser.events.size(), 1u);
    EXPECT_EQ(browser.events[0].kind, ControllerEvent::ParameterDisplay);
    EXPECT_FALSE(browser.events[0].absolute);
    EXPECT_EQ(browser.events[0].name, "Filter Mode");
    EXPECT_EQ(browser.events[0].valueText, "Band*");
    EXPECT_EQ(browser.events[0].value7, 63);
    controller->Hardware().timerCallback(OutputHWManager::kParamDisplayEnd);
    EXPECT_EQ(browser.displays, 1);
    EXPECT_TRUE(display.Texts().empty());
}

TEST(OutputHWManagerParamDisplay, WithAccessibilityOnTheNameIsSpokenOnceThenTheValue)
{
    HardwareControllerPtr controller = MakeHardwareController("Keys");
    controller->CreatePresetManager();
    SpokenTexts speaker;
    OutputHWManager& hardware = controller->Hardware();
    hardware.SetAnnouncer(&speaker);
    controller->Set("EnableAccessibility", 1.0f);
    const uint32_t mode = controller->Id("Filter Mode");
    hardware.DisplayParameter(mode, 0.0f, 20, false, true);
    hardware.timerCallback(OutputHWManager::kParamDisplaySend);
    hardware.DisplayParameter(mode, 0.5f, 20, false, true);
    hardware.timerCallback(OutputHWManager::kParamDisplayAgain); // soon after: silent
    std::this_thread::sleep_for(std::chrono::milliseconds(320));
    hardware.DisplayParameter(mode, 1.0f, 20, false, true);
    hardware.timerCallback(OutputHWManager::kParamDisplayAgain);
    EXPECT_EQ(speaker.spoken, (std::vector<std::string>{"Filter Mode", "High"}));
    hardware.SetAnnouncer(nullptr);
}

TEST(OutputHWManagerParamDisplayThreaded, AValueFromTheControllerThreadIsShownOnTheMessageThread)
{
    HardwareControllerPtr controller = MakeHardwareController("Keys", ControllerFlag::display_values);
    controller->CreateMessageListener();
    DisplayRecorder display(*controller);
    const uint32_t mode = controller->Id("Filter Mode");
    std::thread host([&] { controller->ShowControllerValueOnHardware(mode, 1.0f, 20, false, true); });
    host.join();
    EXPECT_TRUE(display.Texts().empty());
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    // Shown at once, perhaps again by the rate timer.
    ASSERT_FALSE(display.Texts().empty());
    for (const std::string& text : display.Texts())
        EXPECT_NE(text.find("High"), std::string::npos);
    EXPECT_EQ(controller->Hardware().GetParamName(), "Filter Mode");
}

TEST(OutputHWManagerParamDisplay, OnlyControllersAskingForValuesGetThem)
{
    HardwareControllerPtr controller = MakeHardwareController("Keys");
    DisplayRecorder display(*controller);
    controller->ShowControllerValueOnHardware(controller->Id("Filter Mode"), 1.0f, 20, false, true);
    EXPECT_TRUE(display.Texts().empty());
}

TEST(OutputHWManagerParamDisplay, AnEngineValueTextIsAskedForAndShownWhenTheEngineAnswers)
{
    HardwareControllerPtr controller = MakeHardwareController("Keys");
    OutputHWManager& hardware = controller->Hardware();
    DisplayRecorder display(*controller);
    controller->Set("Wave Shape", 0.5f); // as the assignment applied it
    hardware.DisplayParameter(controller->Id("Wave Shape"), 0.5f, 20, false, true);
    // The engine is asked for parameter 7's text; until it answers there is no value line.
    EXPECT_FLOAT_EQ(controller->Value("TOOLTIP_UPDATE").GetFloat(), 7.0f);
    EXPECT_TRUE(hardware.isTimerRunning(OutputHWManager::kParamTooltip));
    ASSERT_EQ(display.Texts().size(), 1u);
    EXPECT_EQ(display.Texts()[0], Bytes({1}) + "Wave Shape" + Bytes({0, 2, 0, 3, 0}));
    // The answer, up to its first 0 byte, is shown by the next pass.
    const std::string answer("Saw\0old", 7);
    controller->PerformEdit(ToInt(EditSource::Silent), controller->Id("TOOLTIP_TEXT"),
                            ::ParamValue(answer.data(), answer.size()));
    controller->Set("TOOLTIP_UPDATE", 0.0f);
    hardware.timerCallback(OutputHWManager::kParamDisplaySend);
    EXPECT_FLOAT_EQ(controller->Value("TOOLTIP_UPDATE").GetFloat(), 7.0f);
    EXPECT_EQ(hardware.GetParamValueText(), "Saw");
    ASSERT_EQ(display.Texts().size(), 2u);
    EXPECT_EQ(display.Texts()[1], Bytes({1}) + "Wave Shape" + Bytes({0, 2}) + "Saw" + Bytes({0, 3, 0, 4}) + "c" +
                                      Bytes({20, 63}) + ";" + Bytes({0}));
    EXPECT_TRUE(hardware.isTimerRunning(OutputHWManager::kParamDisplayAgain));
}
