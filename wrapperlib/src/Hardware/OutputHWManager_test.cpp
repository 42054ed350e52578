/*
 * Checks how the hardware output manager recognises controller models, writes text to the display
 * parameter and follows preset and part changes. A test builds a controller through a fixture
 * helper, drives its manager directly, then compares what arrived. Display text is observed in two
 * ways: a listener on the parameter records the sequence of writes, and a read of the registry
 * gives the bytes held at the end. Preset and part changes are observed through a recording
 * browser, which the manager holds by raw pointer and which must therefore be detached before it
 * goes out of scope.
 */
#include "wrapperlib/src/Hardware/OutputHWManagerFixture_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::HardwareTesting;

namespace {
// Records the writes to the display parameter for as long as the object lives. The destructor uses
// both the controller and the recorder, so declare the watch after the controller: locals are
// destroyed in reverse order, and the listener is then removed while the registry still exists.
struct DisplayWatch
{
    explicit DisplayWatch(HardwareTestController& controller) : controller(controller)
    {
        controller.GetParameterRegistry()->RegisterParamListener(controller.DisplayId(), &recorder);
    }
    ~DisplayWatch() { controller.GetParameterRegistry()->RemoveParamListener(controller.DisplayId(), &recorder); }
    HardwareTestController& controller;
    ValueRecorder recorder;
};

std::string DisplayBytes(HardwareTestController& controller)
{
    // The string is built from pointer and size, not as a C string, because a payload may hold
    // zero bytes that would otherwise end it early.
    const ::ParamValue value = controller.GetParameterRegistry()->GetParamInterface(controller.DisplayId()).GetValue();
    return std::string(reinterpret_cast<const char*>(value.GetData()), value.GetSize());
}
} // namespace

TEST(OutputHWManager, TheThreeModelsAreRecognisedByTheExactControllerName)
{
    struct Row
    {
        const char* name;
        bool compact, fennick, mk3;
    };
    // The near misses matter as much as the hits: a change of case, a trailing space or an extra
    // letter ("Fennick 3b") must give false for all three models, as must the empty name.
    const Row rows[] = {{"Pendrel Compact mk3", true, false, false}, {"pendrel compact mk3", false, false, false},
                        {"Pendrel Compact mk3 ", false, false, false}, {"Fennick 3", false, true, false},
                        {"Fennick 3b", false, false, false},           {"Pendrel mk3", false, false, true},
                        {"Pendrel Mk3", false, false, false},          {"", false, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HardwareControllerPtr controller = MakeHardwareController(row.name);
        EXPECT_EQ(controller->Hardware().IsPendrelCompactMk3(), row.compact);
        EXPECT_EQ(controller->Hardware().IsFennick3(), row.fennick);
        EXPECT_EQ(controller->Hardware().IsPendrelMk3(), row.mk3);
    }
}

TEST(OutputHWManager, CategoryIconsAndTheLikedPrefix)
{
    HardwareControllerPtr controller = MakeHardwareController();
    struct Row
    {
        const char* name;
        bool forList;
        uint16_t icon;
    };
    // The same category can map to two icons: "Pad" gives 33 in a list and 34 as a type, while
    // "Template" gives 51 in a list and 0 as a type. Zero is also the answer for an unknown name,
    // and "pad" shows that the match is case-sensitive.
    const Row rows[] = {{"Template", false, 0}, {"Template", true, 51}, {"Pad", true, 33},  {"Pad", false, 34},
                        {"Brass & Winds", false, 6}, {"Vocal", true, 55}, {"pad", true, 0}, {"Unknown", false, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + (row.forList ? " list" : " type"));
        EXPECT_EQ(controller->Hardware().GetCategoryIcon(row.name, row.forList), row.icon);
    }
    EXPECT_EQ(controller->Hardware().GetLikedPrefix(), "F ");
}

TEST(OutputHWManager, DisplayPayloadsAreWrittenEvenWhenRepeatedAndRememberedOnRequest)
{
    HardwareControllerPtr controller = MakeHardwareController();
    DisplayWatch watch(*controller);
    OutputHWManager& hardware = controller->Hardware();
    // The length is spelled out because the text ends in a zero byte: one control byte, six
    // letters and the zero make 8. Built from the literal alone, the string would stop after 7.
    hardware.SendDisplayMessage(std::string("\x01Preset\x00", 8), true);
    hardware.SendDisplayMessage("temporary", false);
    hardware.SendDisplayMessage("temporary", false);
    // After a short payload the whole size is still available.
    const std::string full(kDisplaySizeBytes, 'x');
    hardware.SendDisplayMessage(full, false);
    EXPECT_EQ(watch.recorder.Texts(),
              (std::vector<std::string>{std::string("\x01Preset\x00", 8), "temporary", "temporary", full}));
    // Three later payloads were sent with false, so the first one is still the remembered text
    // although the parameter already holds another.
    EXPECT_EQ(hardware.GetLastDisplayText(), std::string("\x01Preset\x00", 8));
    EXPECT_EQ(DisplayBytes(*controller), full);
}

// A payload over the parameter's 256 bytes leaves as its first 256; the
// whole payload is remembered.
TEST(OutputHWManager, APayloadOverTheDisplaySizeIsCutToIt)
{
    HardwareControllerPtr controller = MakeHardwareController();
    OutputHWManager& hardware = controller->Hardware();
    std::string payload(kDisplaySizeBytes, 'y');
    // The filler changes from 'y' to 'z' exactly at the display size, so a cut one byte too late
    // would show a 'z' in the result. With 256 bytes of display the tail is 44 bytes long.
    payload += std::string(300 - kDisplaySizeBytes, 'z');
    DisplayWatch watch(*controller);
    hardware.SendDisplayMessage(payload, true);
    EXPECT_EQ(watch.recorder.Texts(), (std::vector<std::string>{std::string(256, 'y')}));
    EXPECT_EQ(DisplayBytes(*controller), std::string(256, 'y'));
    EXPECT_EQ(hardware.GetLastDisplayText(), payload);
    // 257 is the smallest length that has to be cut. Sent with false, it changes the parameter but
    // not the remembered 300-byte payload.
    hardware.SendDisplayMessage(std::string(257, 'w'), false);
    EXPECT_EQ(DisplayBytes(*controller), std::string(256, 'w'));
    EXPECT_EQ(hardware.GetLastDisplayText(), payload);
}

TEST(OutputHWManager, WithoutTheDisplayParameterNothingIsWrittenOrRemembered)
{
    // Creates JUCE's message manager by hand, since this controller is built directly and not
    // through the fixture helper.
    juce::MessageManager::getInstance();
    // A controller whose instrument has none of the reserved parameters.
    struct Bare : BaseController
    {
        // The manager has to be created here, because Hardware() dereferences the pointer without
        // a check.
        Bare() { CreateOutputHWManager(); }
        OutputHWManager& Hardware() { return *mOutputHWManager; }
    };
    std::unique_ptr<Bare, ControllerTesting::Releaser> bare(new Bare());
    // Remembering is asked for, yet the text stays empty: without the parameter the call has no
    // effect at all, not just no write.
    bare->Hardware().SendDisplayMessage("text", true);
    EXPECT_EQ(bare->Hardware().GetLastDisplayText(), "");
    bare->Hardware().SendSoftConnect(false);
    bare->Hardware().SetHardwareScreenButtonLEDState(0, 1);
    EXPECT_FALSE(bare->Hardware().IsPendrelMk3());
}

TEST(OutputHWManager, ScreenUpdatesWithinTheRateWindowSendTheFirstAtOnceAndTheLastWhenItEnds)
{
    HardwareControllerPtr controller = MakeHardwareController("Pendrel Compact mk3");
    DisplayWatch watch(*controller);
    OutputHWManager& hardware = controller->Hardware();
    hardware.QueueScreenMessages("S1", "H1", "B1");
    // The first set went out at once and opened the rate window. This one is held back and then
    // replaced as a whole by the next: "H2" is not sent later, even though the third set has an
    // empty header.
    hardware.QueueScreenMessages("S2", "H2", "B2");
    hardware.QueueScreenMessages("S3", "", "B3");
    EXPECT_EQ(watch.recorder.Texts(), (std::vector<std::string>{"S1", "H1", "B1"}));
    EXPECT_TRUE(hardware.isTimerRunning(OutputHWManager::kScreenRate));
    // The expiry is triggered by hand, so the test doesn't depend on real time. Empty texts are
    // skipped, which is why "S3" is followed directly by "B3".
    hardware.timerCallback(OutputHWManager::kScreenRate);
    EXPECT_EQ(watch.recorder.Texts(), (std::vector<std::string>{"S1", "H1", "B1", "S3", "B3"}));
    // Nothing pending: the expiry sends nothing, the next set goes at once.
    hardware.timerCallback(OutputHWManager::kScreenRate);
    // Three texts from the first set and two from the third make five; the second expiry added
    // none.
    EXPECT_EQ(watch.recorder.values.size(), 5u);
    hardware.QueueScreenMessages("S4", "", "");
    EXPECT_EQ(watch.recorder.Texts().back(), "S4");
    // Screen messages go through the display parameter but are not remembered as the last display
    // text.
    EXPECT_EQ(hardware.GetLastDisplayText(), "");
}

namespace {
// The identities shown and the controlled slots a controller browser hears.
struct SlotRecordingBrowser : IControllerBrowser
{
    bool DispatchEvent(const ControllerEvent&) override { return false; }
    void Display() override {}
    void OnControlledSlot(int slot) override { slots.push_back(slot); }
    void OnPresetIdentity(const Vellmar::DuveZezorizIdo::PresetDataId& identity) override
    {
        // The name is enough to tell the presets used here apart.
        shown.push_back(identity.name);
    }
    std::vector<int> slots;
    std::vector<std::string> shown;
};

// A preset whose name differs from "Split Keys", the current one in the split-preset controller,
// so that browsing it is distinguishable from showing the loaded preset.
Vellmar::DuveZezorizIdo::PresetData OtherPreset()
{
    Vellmar::DuveZezorizIdo::PresetData preset;
    preset.id.name = "Warm Pad";
    preset.id.instrumentId = 3;
    return preset;
}
} // namespace

TEST(OutputHWManager, ACommandTextIsWrittenAsADisplayPayload)
{
    HardwareControllerPtr controller = MakeHardwareController("Fennick 3");
    OutputHWManager& hardware = controller->Hardware();
    // With true as second argument the command is remembered too, like a display message.
    EXPECT_TRUE(hardware.SendCommand("_Q", true));
    EXPECT_EQ(DisplayBytes(*controller), "_Q");
    EXPECT_EQ(hardware.GetLastDisplayText(), "_Q");
}

// The plug-in object's preset notification shows the current preset as the loaded one.
TEST(OutputHWManager, UpdatingThePresetDisplayShowsTheCurrentPresetAsLoaded)
{
    HardwareControllerPtr controller = MakeControllerWithSplitPreset("Pendrel mk3");
    OutputHWManager& hardware = controller->Hardware();
    hardware.DisplayPreset(OtherPreset(), false, false);
    // An assertion rather than an expectation: if browsing had not begun, the final check that it
    // has ended would prove nothing.
    ASSERT_TRUE(hardware.IsBrowsingOtherPreset());
    hardware.UpdatePresetDisplay(false);
    EXPECT_EQ(hardware.GetShownPreset().id.name, "Split Keys");
    EXPECT_FALSE(hardware.IsBrowsingOtherPreset());
}

TEST(OutputHWManager, RefreshingTheBrowserDisplayRedisplaysTheLoadedPresetWhenThereIsABrowserController)
{
    HardwareControllerPtr bare = MakeHardwareController();
    bare->CreatePresetManager();
    // A preset manager exists but no browser was set, so the refresh has to cope with a null
    // browser.
    EXPECT_NO_THROW(bare->Hardware().RefreshBrowserDisplay(true));

    HardwareControllerPtr controller = MakeControllerWithSplitPreset("Pendrel mk3");
    OutputHWManager& hardware = controller->Hardware();
    SlotRecordingBrowser browser;
    hardware.SetBrowser(&browser);
    hardware.DisplayPreset(OtherPreset(), false, false);
    hardware.RefreshBrowserDisplay(true);
    // "Warm Pad" comes from the explicit display, "Split Keys" from the refresh, which falls back
    // to the loaded preset and ends browsing.
    EXPECT_EQ(browser.shown, (std::vector<std::string>{"Warm Pad", "Split Keys"}));
    EXPECT_FALSE(hardware.IsBrowsingOtherPreset());
    // The browser is declared after the controller and so destroyed before it; detaching it keeps
    // the manager from holding a dangling pointer during teardown.
    hardware.SetBrowser(nullptr);
}

// A tab change reaches the controller browser as the controlled part.
TEST(OutputHWManager, RefreshingThePartDisplayTellsTheBrowserTheControlledPart)
{
    HardwareControllerPtr bare = MakeHardwareController();
    bare->CreatePresetManager();
    EXPECT_NO_THROW(bare->Hardware().RefreshPartDisplay());

    HardwareControllerPtr controller = MakeControllerWithSplitPreset("Pendrel mk3");
    OutputHWManager& hardware = controller->Hardware();
    SlotRecordingBrowser browser;
    hardware.SetBrowser(&browser);
    controller->Set("MapControllerTab", 0.5f); // part 1
    hardware.RefreshPartDisplay();
    // A single entry for the tab change and the refresh together: the part is reported once, not
    // twice.
    EXPECT_EQ(browser.slots, (std::vector<int>{1}));
    // Detached for the same reason as in the preset test: the browser is destroyed before the
    // controller.
    hardware.SetBrowser(nullptr);
}
