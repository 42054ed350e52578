// The matrix destination editor built from XML by the plug-in's builder over
// a controller whose instrument holds 2 sources x 3 destinations of amount
// pairs and their activations: the rows follow the host's pair values.
#include "wrapperlib/src/GUI/GuiBindingFixture_test.h"
#include "wrapperlib/src/GUI/ZevevUIBuilder.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/modulation/DestinationEditor.h"
#include "duvezezorizido/src/widgets/sliders/views/SoftBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace Dz = Vellmar::DuveZezorizIdo;
using namespace Vellmar::WrapperLib;

constexpr uint32_t kDestEditorInstrument = 9386;
// Pair (s, d): amount 2d + s, activation 6 + 2d + s.
constexpr uint32_t kDestEditorActivations = 6;

void FillDestEditorInstrument()
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kDestEditorInstrument);
    // The table lives in a singleton and may already be filled; going on would append the twelve
    // parameters a second time.
    if (table.GetVstParamCount() > 0)
        return;
    // Static because the descriptors keep a pointer to this list after the function has returned.
    static ItemList offOn;
    offOn.names = {"Off", "On"};
    const auto add = [&](const std::string& name, float value, ItemList* items) {
        ParamDescriptor d;
        d.mName = d.mDisplayName = name;
        d.mDefaultValue = ParamValue(value);
        if (items != nullptr) {
            d.mItemList = items;
            d.mHasItems = true;
        }
        // The current count serves as the id, so ids follow the order of the calls: amounts 0 to
        // 5, then activations 6 to 11.
        table.AddParamDescriptor(true, d, static_cast<uint32_t>(table.GetVstParamCount()));
    };
    // An amount of 0.5 is neutral, so no pair counts as assigned until the host moves one.
    for (int i = 0; i < 6; ++i)
        add("Amount " + std::to_string(i), 0.5f, nullptr);
    for (int i = 0; i < 6; ++i)
        add("On " + std::to_string(i), 1.0f, &offOn);
}

// Builds the XML of one row, with k counting from 1. Every row names "Amount 0" and "On 0" at
// first; the editor later points its controls at the pair it shows, as the second row's bar proves
// by reading 0.25.
std::string DestEditorBindingRow(int k)
{
    const std::string prefix = "DE Dest " + std::to_string(k) + " ";
    return R"(<smartcomponent title=")" + prefix + R"(Container" x="0" y="0" w="100" h="20">)"
           + R"(<label title=")" + prefix + R"(Text" x="0" y="0" w="40" h="20"/>)"
           + R"(<softbar title=")" + prefix + R"(Amount" param="Amount 0" x="40" y="0" w="40" h="20"/>)"
           + R"(<buttoncontrolled title=")" + prefix + R"(OffOn" param="On 0" x="80" y="0" w="20" h="20"/>)"
           + "</smartcomponent>";
}

// Stands in for the modulation source that owns the editor: index selects the source whose pairs
// are listed.
struct DestEditorOwnerStub : Dz::IModulationEditor::OwnerComp
{
    bool IsHovered() override { return true; }
    uint32_t GetIndex() override { return index; }
    juce::Rectangle<int> GetArea() override { return {0, 0, 10, 10}; }
    juce::Component& GetComponent() override { return component; }
    uint32_t index = 0;
    juce::Component component;
};

} // namespace

TEST(DestinationEditorBinding, RowsFollowTheHostsPairValues)
{
    GuiBindingTesting::GuiControllerPtr controller(
        new GuiBindingTesting::GuiController(kDestEditorInstrument, FillDestEditorInstrument));
    Dz::SmartComponent root{"Root"};
    root.setBounds(0, 0, 400, 300);
    // Declared after the controller and the root, so it is destroyed before both.
    const std::unique_ptr<ZevevUIBuilder> builder = MakeZevevUIBuilder(*controller, 0, &root);
    builder->shared.rootComponent = &root;
    const auto document = xml_tools::CreateDocumentFromString(
        R"(<components><destination-editor-with-matrix title="DE" nb-src="2" nb-dest="3" x="0" y="0" w="100" h="60")"
        R"( dest-names="Cutoff,Reso,Drive"><multiple_params param="Amount 0" title="first-amount"/>)"
        R"(<multiple_params param="On 0" title="first-activated"/>)"
            + DestEditorBindingRow(1) + DestEditorBindingRow(2)
            + "</destination-editor-with-matrix></components>",
        false);
    builder->SetBuildFlags(2u);
    builder->BuildChildComponents(document->root, root, 0);
    auto& editor = dynamic_cast<Dz::DestinationEditorWithMatrix&>(*builder->FindNamedComponent("DE"));
    ASSERT_EQ(editor.GetRows().size(), 2u);

    // By the pair formula, source 1 to Cutoff is 2 * 0 + 1 = 1, source 1 to Drive is 2 * 2 + 1 =
    // 5, and source 0 to Reso is 2 * 1 + 0 = 2.
    ASSERT_EQ(controller->setParamNormalized(1, 0.8), Steinberg::kResultOk); // source 1 -> Cutoff
    ASSERT_EQ(controller->setParamNormalized(5, 0.25), Steinberg::kResultOk); // source 1 -> Drive
    ASSERT_EQ(controller->setParamNormalized(2, 0.9), Steinberg::kResultOk); // source 0 -> Reso
    DestEditorOwnerStub owner;
    owner.index = 1;
    editor.SetOwner(&owner);
    // The show timer is stopped and Refresh called directly, so the checks do not wait for time to
    // pass.
    editor.stopTimer(Dz::IModulationEditor::kShowTimer);
    editor.Refresh();
    // A reference, so the checks after each later Refresh see the new list without fetching it
    // again.
    const auto& shown = editor.GetShownAssignments();
    // Only source 1's two pairs are listed, Cutoff before Drive; the Reso pair belongs to source
    // 0.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].amountParamId, 1);
    EXPECT_EQ(shown[1].amountParamId, 5);
    EXPECT_EQ(shown[1].activationParamId, static_cast<int32_t>(kDestEditorActivations + 5));
    EXPECT_EQ(shown[1].name, "Drive");
    Dz::SoftBar& drive = *editor.GetRows()[1].amount;
    EXPECT_NEAR(drive.GetParameterControllerAt(0).GetValue(), 0.25f, 1e-6f);

    // The host moves source 1's Drive pair back to neutral: one row is left.
    ASSERT_EQ(controller->setParamNormalized(5, 0.5), Steinberg::kResultOk);
    editor.Refresh();
    ASSERT_EQ(shown.size(), 1u);
    // Destination 0 is Cutoff, still at 0.8. It keeps the first row, and the second row's
    // container is hidden.
    EXPECT_EQ(shown[0].destination, 0u);
    EXPECT_FALSE(editor.GetRows()[1].container->isVisible());

    // Reso is the only pair of source 0 away from neutral, so the switch of owner leaves one
    // entry.
    owner.index = 0;
    editor.SetOwner(&owner);
    editor.stopTimer(Dz::IModulationEditor::kShowTimer);
    editor.Refresh();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].amountParamId, 2);
    EXPECT_EQ(shown[0].name, "Reso");
}
