// The A/B comparison bound through the editor's parameter controllers to a
// real controller: two states of every compared parameter, a data parameter
// of the piano roll's size among them, swapped by "SwitchStates".
#include "wrapperlib/src/GUI/GuiBindingFixture_test.h"
#include "wrapperlib/src/GUI/ZevevUIBuilder.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/ABComparison.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace {

namespace Dz = Vellmar::DuveZezorizIdo;
using namespace Vellmar::WrapperLib;

// Key of this test's own table in the shared descriptor array.
constexpr uint32_t kABInstrument = 9344;
// Host-visible parameters.
constexpr uint32_t kABMode = 0; // five items
constexpr uint32_t kABCutoff = 1;
constexpr uint32_t kABLevel = 2;
constexpr uint32_t kABData = 3; // 12292 bytes, as the piano roll's "Data"
constexpr uint32_t kABMeter = 4; // kept out of the state
constexpr uint32_t kABBypass = 5;
constexpr uint32_t kABLastVst = 6;
constexpr uint32_t kABAfter = 7; // beyond "LastVSTParam"
// Internal parameters.
constexpr uint32_t kABScene = kInternalParamBit | 0;
constexpr uint32_t kABView = kInternalParamBit | 1;
constexpr uint32_t kABLastInternal = kInternalParamBit | 2;
constexpr size_t kABDataSize = 12292;

// Registers the descriptors in the order the id constants above expect. Ids are not passed in but
// follow from the position, so inserting or moving an add call shifts the ids after it and the
// constants must change with it.
void FillABInstrument()
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kABInstrument);
    // The table lives in a singleton and outlasts a single editor, while each editor hands this
    // function to its controller. Without the early return a second run would append the
    // parameters again, with "Mode" at id 8 instead of 0.
    if (table.GetVstParamCount() > 0)
        return;
    auto add = [&](bool vst, const std::string& name, auto&& adjust) {
        ParamDescriptor d;
        d.mName = d.mDisplayName = name;
        d.mDefaultValue = ParamValue(0.0f);
        adjust(d);
        // The count before the insertion is the new id: "Data" is added when three host-visible
        // parameters exist and gets 3, and "LastInternalParam" gets the internal bit with 2.
        const uint32_t local = vst ? static_cast<uint32_t>(table.GetVstParamCount())
                                   : kInternalParamBit | static_cast<uint32_t>(table.GetInternalParamCount());
        table.AddParamDescriptor(vst, d, local);
    };
    auto plain = [](ParamDescriptor&) {};
    // Static because the descriptor keeps a pointer to the list and the table is used after this
    // function returns.
    static ItemList modes;
    modes.names = {"Saw", "Square", "Tri", "Pulse", "Noise"};
    add(true, "Mode", [](ParamDescriptor& d) {
        d.mItemList = &modes;
        d.mHasItems = true;
    });
    add(true, "Cutoff", [](ParamDescriptor& d) { d.mDefaultValue = ParamValue(0.5f); });
    add(true, "Level", plain);
    add(true, "Data", [](ParamDescriptor& d) { d.mDefaultValue.SetData(nullptr, kABDataSize); });
    add(true, "Meter", [](ParamDescriptor& d) { d.mFlags = 1u << ParamFlag::NotSetModified; });
    add(true, "Bypass", [](ParamDescriptor& d) { d.mVstFlags = VstFlags::Bypass; });
    add(true, "LastVSTParam", plain);
    add(true, "After", plain);
    add(false, "Scene", plain);
    add(false, "ABView", plain);
    add(false, "LastInternalParam", plain);
    // From here on the internal parameters follow "LastInternalParam", so they lie outside the
    // compared range; the expected id list in the first test holds none of them.
    add(false, "MIDI Assign", plain);
    add(false, "CurrentParamIdSelectedForMidiCCAssignment", plain);
    add(false, "ParamIdMidiAssignmentChanged", [](ParamDescriptor& d) { d.mDefaultValue.SetData(nullptr, 24); });
    add(false, "MapAssignModeOn", plain);
    add(false, "CurrentMapAssignTargetParamId", plain);
    add(false, "MacroAssignedParamIdChanged", [](ParamDescriptor& d) { d.mDefaultValue.SetData(nullptr, 8); });
    add(false, "ParamTransferAssignModeOn", plain);
}

// The data parameter's bytes: the seed, then counting up.
std::string ABPattern(char seed)
{
    std::string bytes(kABDataSize, '\0');
    // The pattern repeats every 97 bytes, so a copy shifted by fewer bytes does not compare equal.
    // The seeds 'a' and 'B' differ by 31, which makes the two patterns differ at each position.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(seed + static_cast<char>(i % 97));
    return bytes;
}

// A controller, its editor builder and the comparison, built and loaded.
struct ABComparisonEditor
{
    ABComparisonEditor()
    {
        root.setBounds(0, 0, 400, 300);
        builder = MakeZevevUIBuilder(*controller, 0, &root);
        builder->shared.rootComponent = &root;
    }
    // What another view of the editor writes (a knob, the piano roll).
    void Edit(uint32_t id, float value)
    {
        builder->CreateParameterController(static_cast<int32_t>(id), nullptr, nullptr)->SetValue(value, true);
    }
    void EditData(const std::string& bytes)
    {
        builder->CreateParameterController(static_cast<int32_t>(kABData), nullptr, nullptr)
            ->SetData(bytes.data(), bytes.size(), true);
    }
    // Builds the comparison from XML and finishes its setup. The values the parameters hold at
    // this moment become the stored other state, so a test that wants its own state A must edit it
    // before calling this.
    void Load()
    {
        const auto document = xml_tools::CreateDocumentFromString(
            R"(<actions><abcomparison title="AB" param="LastVSTParam"><multiple_params param="ABView"/>)"
            R"(<multiple_params param="LastInternalParam"/></abcomparison></actions>)",
            false);
        builder->BuildActionsNode(document->root);
        // Runs after the whole node is built, so the actions map is complete when the first action
        // is told that loading is done.
        for (const auto& [name, action] : builder->shared.actions)
            action->onAllGUILoaded();
        // A missing "AB" entry throws from at(), while an action of another type gives null, which
        // the tests assert against before using the pointer.
        comparison = dynamic_cast<Dz::ABComparison*>(builder->shared.actions.at("AB"));
    }
    void Call(const char* slot) { (*comparison->GetSlotAs<void()>(slot))(); }
    // Every compared value, and the data's bytes.
    std::vector<float> Values() const
    {
        // The order is fixed, so two results can be compared as whole vectors. The data parameter
        // has its own accessor because it is no float.
        std::vector<float> values;
        for (uint32_t id : {kABMode, kABCutoff, kABLevel, kABLastVst, kABScene, kABLastInternal})
            values.push_back(controller->GetParamValue(id));
        return values;
    }
    // Without data the result is empty, which cannot equal a pattern of 12292 bytes.
    std::string Data() const { return controller->GetParamData(kABData).value_or(std::string()); }

    // Members are destroyed in reverse order, so the builder goes before the root and the
    // controller it was made with. Keep it declared after both.
    GuiBindingTesting::GuiControllerPtr controller{new GuiBindingTesting::GuiController(kABInstrument, FillABInstrument)};
    Dz::SmartComponent root{"Root"};
    std::unique_ptr<ZevevUIBuilder> builder;
    // Not owned here: it points to an action from the builder's map and stays null until Load.
    Dz::ABComparison* comparison = nullptr;
};

TEST(ABComparisonBinding, SwitchingBackRestoresEveryValueAndTheData)
{
    ABComparisonEditor editor;
    // State A.
    for (const auto& [id, value] : {std::pair{kABMode, 0.4f}, std::pair{kABCutoff, 0.3f}, std::pair{kABLevel, 0.6f},
                                    std::pair{kABLastVst, 0.1f}, std::pair{kABScene, 0.5f},
                                    std::pair{kABLastInternal, 0.2f}})
        editor.Edit(id, value);
    editor.EditData(ABPattern('a'));
    editor.Load();
    ASSERT_NE(editor.comparison, nullptr);
    EXPECT_EQ(editor.comparison->GetABViewParamId(), static_cast<int32_t>(kABView));
    // Compared: the values and the data, not the meter, the bypass or what lies beyond the last ids.
    std::vector<int32_t> compared;
    for (const auto& [id, value] : editor.comparison->GetOtherValues())
        compared.push_back(id);
    // In the map's order: the internal ids are negative.
    const std::vector<int32_t> expectedIds = {static_cast<int32_t>(kABScene),  static_cast<int32_t>(kABLastInternal),
                                              static_cast<int32_t>(kABMode),   static_cast<int32_t>(kABCutoff),
                                              static_cast<int32_t>(kABLevel),  static_cast<int32_t>(kABLastVst)};
    EXPECT_EQ(compared, expectedIds);
    ASSERT_EQ(editor.comparison->GetOtherData().count(static_cast<int32_t>(kABData)), 1u);
    EXPECT_EQ(editor.comparison->GetOtherData().at(static_cast<int32_t>(kABData)).size(), kABDataSize);
    // The states are read back from the controller instead of being taken from the literals above,
    // so the checks do not depend on how it stores 0.4 for a parameter with five items.
    const std::vector<float> stateA = editor.Values();
    const std::string dataA = editor.Data();
    ASSERT_EQ(dataA, ABPattern('a'));

    // State B, edited as the views do; the meter and the bypass move too.
    for (const auto& [id, value] : {std::pair{kABMode, 0.9f}, std::pair{kABCutoff, 0.8f}, std::pair{kABLevel, 0.05f},
                                    std::pair{kABLastVst, 0.7f}, std::pair{kABScene, 0.1f},
                                    std::pair{kABLastInternal, 0.95f}})
        editor.Edit(id, value);
    editor.EditData(ABPattern('B'));
    // These three lie outside the comparison, so the values set here must survive the switch to A.
    editor.Edit(kABMeter, 0.33f);
    editor.Edit(kABBypass, 1.0f);
    editor.Edit(kABAfter, 0.44f);
    const std::vector<float> stateB = editor.Values();
    // If both states were equal, the checks after each switch would pass even when nothing was
    // swapped.
    ASSERT_NE(stateA, stateB);

    std::vector<int> announced;
    editor.comparison->GetSignalAs<void(int)>("StartSwitchingStates")->connect([&](int on) {
        announced.push_back(on);
    });
    editor.Call("SwitchStates");
    // One switch announces 1 when it starts and 0 when it ends. The later switches append to this
    // vector too, so it is compared right after the first.
    EXPECT_EQ(announced, (std::vector<int>{1, 0}));
    EXPECT_EQ(editor.Values(), stateA);
    EXPECT_EQ(editor.Data(), dataA);
    EXPECT_FLOAT_EQ(editor.controller->GetParamValue(kABMeter), 0.33f);
    EXPECT_FLOAT_EQ(editor.controller->GetParamValue(kABBypass), 1.0f);
    EXPECT_FLOAT_EQ(editor.controller->GetParamValue(kABAfter), 0.44f);

    // The switch's own notifications left the stored states alone: back to B.
    editor.Call("SwitchStates");
    // Had the writes of the first switch been taken for user edits, the stored B would now hold
    // A's values.
    EXPECT_EQ(editor.Values(), stateB);
    EXPECT_EQ(editor.Data(), ABPattern('B'));
    editor.Call("SwitchStates");
    EXPECT_EQ(editor.Values(), stateA);
    EXPECT_EQ(editor.Data(), dataA);
}

TEST(ABComparisonBinding, AfterDuplicatingASwitchWritesNoValue)
{
    ABComparisonEditor editor;
    editor.Load();
    ASSERT_NE(editor.comparison, nullptr);
    editor.Edit(kABCutoff, 0.8f);
    editor.Edit(kABScene, 0.6f);
    // Cutoff was 0.5 when the comparison loaded. Copying the current state over the stored one
    // makes both hold 0.8, so the switch below has no difference to write.
    editor.Call("DuplicateState");
    // The edits above may have left calls in this log, so it is emptied to hold just what the
    // switch causes.
    editor.controller->handler.calls.clear();
    editor.Call("SwitchStates");
    for (const std::string& call : editor.controller->handler.calls)
        EXPECT_EQ(call.find("perform " + std::to_string(kABCutoff) + " "), std::string::npos) << call;
    EXPECT_FLOAT_EQ(editor.controller->GetParamValue(kABCutoff), 0.8f);
    EXPECT_FLOAT_EQ(editor.controller->GetParamValue(kABScene), 0.6f);
}

TEST(ABComparisonBinding, TheThreeNamedParametersAreRequired)
{
    ABComparisonEditor editor;
    const auto document = xml_tools::CreateDocumentFromString(
        R"(<actions><abcomparison title="AB" param="LastVSTParam"><multiple_params param="ABView"/>)"
        R"(</abcomparison></actions>)",
        false);
    // The document is built directly because Load always names both parameters. An exception of
    // another type is not caught here and fails the test through the framework.
    try {
        editor.builder->BuildActionsNode(document->root);
        ADD_FAILURE() << "built without LastInternalParam";
    } catch (const Vellmar::CException& error) {
        // The full text is compared, so rewording the message in the action means changing it here
        // as well.
        EXPECT_EQ(testsupport::MessageOf(error),
                  "[AB Comparison] last VST, last Internal, AB View, and preset loading params must be defined.");
    }
}

} // namespace
