// The controller's listener on the reserved parameters and the hardware
// controller an instance starts with.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/VST3/ControllerDeleters_test.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Params/Preferences.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vellmar::WrapperLib;

// VST "P", "MPE_Enabled", "KeyboardNote1", "KeyboardNote2" (a run of 128
// with two present); internal "MIDI Assign", "MIDI Controller" (4 names).
constexpr uint32_t kInstrument = 9320;
constexpr uint32_t kPlain = 0;
constexpr uint32_t kMpeEnabled = 1;
constexpr uint32_t kKeyboardNote = 2;
constexpr uint32_t kMidiAssign = kInternalParamBit | 0;
constexpr uint32_t kMidiController = kInternalParamBit | 1;

void FillInstrument()
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kInstrument);
    if (table.GetVstParamCount() > 0)
        return;
    table.Reserve(4, 2);
    auto add = [&](bool vst, const std::string& name, ItemList* items) {
        ParamDescriptor d;
        d.mName = d.mDisplayName = name;
        d.mDefaultValue = ParamValue(0.0f);
        if (items != nullptr) {
            d.mItemList = items;
            d.mHasItems = true;
        }
        const uint32_t local = vst ? static_cast<uint32_t>(table.GetVstParamCount())
                                   : kInternalParamBit | static_cast<uint32_t>(table.GetInternalParamCount());
        table.AddParamDescriptor(vst, d, local);
    };
    add(true, "P", nullptr);
    add(true, "MPE_Enabled", nullptr);
    add(true, "KeyboardNote1", nullptr);
    add(true, "KeyboardNote2", nullptr);
    add(false, "MIDI Assign", nullptr);
    static ItemList controllers;
    controllers.names = {"Generic MIDI Controller", "Generic 9 Knobs", "Generic 9 Knobs + 9 Faders", "Pad"};
    add(false, "MIDI Controller", &controllers);
}

class ListeningController : public BaseController
{
public:
    ListeningController()
    {
        FillInstrument();
        mSlotRecords[0].mInstrumentId = kInstrument;
        mParameterRegistry->CreateVstParameters(0, static_cast<int32_t>(kInstrument));
        mMessageListener = std::make_unique<BaseControllerMessageListener>(this);
        mInitialized = true;
    }
    void SelectHardwareControllerOutput(const std::string& name) override { selectedOutputs.push_back(name); }
    void SetCurrentFallbackMidiConfigName(const std::string& name) override { fallbackNames.push_back(name); }
    void SetControllersFile(const std::string& path) { mControllersFile = path; }
    void StorePreference(const std::string& name) { mSlotRecords[0].mPreferences->SetEditorText("MidiController", name); }
    void SetCurrentControllerName(const std::string& name) { mOutputMidiManager->SetCurrentControllerName(name); }
    float Value(uint32_t id) { return GetParamValue(id); }
    bool MpeEnabled() const { return mMpeEnabled; }
    PresetManager& StartPresetManager()
    {
        CreatePresetManager();
        CreateOutputHWManager();
        ListenToPresetManager();
        return *mPresetManager;
    }

    std::vector<std::string> selectedOutputs;
    std::vector<std::string> fallbackNames;
};

using ControllerTesting::Releaser;
using ListeningControllerPtr = std::unique_ptr<ListeningController, Releaser>;

ListeningControllerPtr MakeController()
{
    juce::MessageManager::getInstance();
    ListeningControllerPtr controller(new ListeningController());
    controller->CreateOutputMidiManager();
    return controller;
}

TEST(BaseControllerReservedParams, ListensToPresentRunEntriesAndSingles)
{
    ListeningControllerPtr controller = MakeController();
    controller->ListenToReservedParams();
    // Two of the "KeyboardNote" run, "MPE_Enabled", "MIDI Assign", "MIDI Controller".
    EXPECT_EQ(controller->ListenedReservedParamCount(), 5u);
    EXPECT_TRUE(controller->IsListeningToReservedParam(kKeyboardNote + 1));
    EXPECT_TRUE(controller->IsListeningToReservedParam(kMpeEnabled));
    EXPECT_TRUE(controller->IsListeningToReservedParam(kMidiController));
    EXPECT_FALSE(controller->IsListeningToReservedParam(kPlain));
    // A repeated initialize starts afresh, without doubled registrations.
    controller->ListenToReservedParams();
    EXPECT_EQ(controller->ListenedReservedParamCount(), 5u);
}

TEST(BaseControllerReservedParams, MidiAssignSwitchesLearnAndMpeFollowsItsParameter)
{
    ListeningControllerPtr controller = MakeController();
    controller->ListenToReservedParams();
    ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::Controller), kMidiAssign, ::ParamValue(1.0f)));
    EXPECT_TRUE(controller->IsMidiLearnActive());
    ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::Controller), kMidiAssign, ::ParamValue(0.4f)));
    EXPECT_FALSE(controller->IsMidiLearnActive());
    ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::Host), kMpeEnabled, ::ParamValue(1.0f)));
    EXPECT_TRUE(controller->MpeEnabled());
}

TEST(BaseControllerReservedParams, MidiControllerSelectsTheItemsConfigurationAndOutput)
{
    ListeningControllerPtr controller = MakeController();
    // Not listening yet: nothing is selected.
    ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::Controller), kMidiController, ::ParamValue(1.0f)));
    EXPECT_TRUE(controller->selectedOutputs.empty());

    controller->ListenToReservedParams();
    ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::Controller), kMidiController, ::ParamValue(1.0f)));
    ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::Controller), kMidiController, ::ParamValue(1.0f / 3.0f)));
    EXPECT_EQ(controller->selectedOutputs, (std::vector<std::string>{"Pad", "Generic 9 Knobs"}));
    EXPECT_EQ(controller->fallbackNames, controller->selectedOutputs);
}

TEST(BaseControllerReservedParams, StartupControllerFollowsDevicesAndStoredName)
{
    struct Row
    {
        std::vector<std::string> connected;
        std::string stored;
        std::string expected;
    };
    const Row rows[] = {
        {{}, "Generic 9 Knobs", "Generic 9 Knobs"},
        {{}, "Generic 9 Knobs + 9 Faders", "Generic 9 Knobs + 9 Faders"},
        {{}, "generic 9 knobs", "Generic MIDI Controller"},
        {{}, "Pad", "Generic MIDI Controller"},
        {{}, "", "Generic MIDI Controller"},
        {{"Pad", "Keys"}, "Pad", "Current"},
        {{"Pad", "Keys"}, "", "Pad"},
        {{"Keys"}, "Pad", "Keys"},
    };
    for (const Row& row : rows) {
        ListeningControllerPtr controller = MakeController();
        controller->SetCurrentControllerName("Current");
        if (!row.stored.empty())
            controller->StorePreference(row.stored);
        EXPECT_EQ(controller->ChooseStartupMidiController(row.connected), row.expected) << row.stored;
    }
}

TEST(BaseControllerReservedParams, StartupSetsTheStoredGenericItemAndSelectsIt)
{
    ListeningControllerPtr controller = MakeController();
    controller->ListenToReservedParams();
    controller->StorePreference("Generic 9 Knobs");
    // Without a controllers file nothing is chosen.
    controller->SelectStartupMidiController();
    EXPECT_FLOAT_EQ(controller->Value(kMidiController), 0.0f);
    EXPECT_TRUE(controller->selectedOutputs.empty());

    controller->SetControllersFile("controllers.prefmidi.xml");
    controller->SelectStartupMidiController();
    EXPECT_FLOAT_EQ(controller->Value(kMidiController), 1.0f / 3.0f);
    EXPECT_EQ(controller->selectedOutputs, std::vector<std::string>{"Generic 9 Knobs"});
    EXPECT_EQ(controller->fallbackNames, std::vector<std::string>{"Generic 9 Knobs"});
}

TEST(BaseControllerReservedParams, PresetManagerNotificationsDriveTheHardwarePresetMark)
{
    ListeningControllerPtr controller = MakeController();
    PresetManager& manager = controller->StartPresetManager();
    OutputHWManager& hardware = *controller->GetOutputHWManager();
    manager.NotifyListeners(Vellmar::DuveZezorizIdo::IPresetManager::kPresetIdentityChanged);
    EXPECT_TRUE(hardware.IsPresetModified());
    // The current preset takes the manager's own mark (no preset: not modified).
    manager.NotifyListeners(Vellmar::DuveZezorizIdo::IPresetManager::kCurrentPresetChanged);
    EXPECT_FALSE(hardware.IsPresetModified());
}

} // namespace
