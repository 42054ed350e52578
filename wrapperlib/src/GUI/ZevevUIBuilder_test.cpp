/*
 * Tests the slot builder against a controller from the fixture, without a root component. Covered
 * are the lookup of names in strict and lenient builds, the error for a misspelt name, the bridges
 * the builder and the actions generator make, and the text of the parameter dump. The dump test
 * redirects the data root to a temporary folder.
 */
#include "wrapperlib/src/GUI/ZevevUIBuilder.h"

#include "wrapperlib/src/GUI/GuiBindingFixture_test.h"
#include "wrapperlib/src/GUI/ZevevGuiParamController.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace GuiBindingTesting;

namespace {

TEST(ZevevUIBuilder, ParameterNamesResolveInTheBuildersSlot)
{
    GuiControllerPtr controller = MakeGuiController({2});
    // slot, name, strict, expected id, internal after
    const std::tuple<int, std::string, bool, uint32_t, bool> rows[] = {
        {2, "Resonance", true, 2000012u, false},
        {0, "Resonance", true, 12u, false},
        {0, "Scene", true, 0x80000000u, true},
        {0, "Scene", false, 0x80000000u, false},
        {0, "Cutof", false, kNoParamId, false},
    };
    // A builder keeps the slot it was made for, so each row gets its own.
    for (const auto& [slot, name, strict, id, internal] : rows) {
        SCOPED_TRACE(name + " in slot " + std::to_string(slot));
        std::unique_ptr<ZevevUIBuilder> builder = MakeZevevUIBuilder(*controller, slot, nullptr);
        builder->SetBuildFlags(strict ? 2u : 0u);
        // Starts as false, so the lenient "Scene" row shows that the flag is left untouched
        // although the id found is internal.
        bool isInternal = false;
        EXPECT_EQ(builder->GetParamId("Knob1", name, isInternal), id);
        EXPECT_EQ(isInternal, internal);
    }
}

TEST(ZevevUIBuilder, AMisspeltNameThrowsInAStrictBuild)
{
    GuiControllerPtr controller = MakeGuiController();
    std::unique_ptr<ZevevUIBuilder> builder = MakeZevevUIBuilder(*controller, 0, nullptr);
    builder->SetBuildFlags(2u);
    // internal flag given, message
    const std::pair<bool, std::string> rows[] = {
        {false, "Vst Parameter (name:Cutof,idx:-1) not defined for component Knob1"},
        {true, "Internal Parameter (name:Cutof,idx:-1) not defined for component Knob1"},
    };
    for (const auto& [internal, message] : rows) {
        SCOPED_TRACE(message);
        // GetParamId takes the flag by reference and the row is const, so it gets a copy.
        bool flag = internal;
        try {
            builder->GetParamId("Knob1", "Cutof", flag);
            // Records the failure without leaving the loop, so the second row is still checked.
            ADD_FAILURE() << "no throw";
        } catch (const Vellmar::CException& exception) {
            EXPECT_EQ(testsupport::MessageOf(exception), message);
            // MessageOf gives the bare message, while what() also carries the source name and its
            // number.
            EXPECT_NE(std::string(exception.what()).find("wrapperlib/src/GUI/ZevevUIBuilder:55"), std::string::npos);
        }
    }
}

TEST(ZevevUIBuilder, TheBuilderIsItsWidgetsGenerator)
{
    GuiControllerPtr controller = MakeGuiController();
    std::unique_ptr<ZevevUIBuilder> builder = MakeZevevUIBuilder(*controller, 0, nullptr);
    EXPECT_EQ(builder->shared.parameterControllerGenerator, builder.get());
    RecordingView view;
    std::unique_ptr<Vellmar::DuveZezorizIdo::DeclarativeUI::IParameterController> bridge =
        builder->CreateParameterController(static_cast<int32_t>(kMode), nullptr, &view);
    // Five texts identify the first parameter, before the same bridge is moved to another one.
    EXPECT_EQ(bridge->GetTextArray().size(), 5u);
    builder->RebindParameterController(bridge.get(), static_cast<int32_t>(kCutoff), &view);
    // Has to do nothing; the name check below still finds the parameter set by the call before.
    builder->RebindParameterController(nullptr, static_cast<int32_t>(kCutoff), &view);
    EXPECT_EQ(bridge->GetName(), "Cutoff");
    controller->setParamNormalized(kCutoff, 0.5);
    // The whole list is compared: the view hears of the new parameter once, and neither creating
    // nor rebinding the bridge has notified it.
    EXPECT_EQ(view.updated, (std::vector<int32_t>{static_cast<int32_t>(kCutoff)}));

    ActionsParameterControllerGenerator actions(*controller);
    EXPECT_EQ(actions.CreateParameterController(static_cast<int32_t>(kLevel), nullptr, nullptr)->GetName(), "Level");
}

TEST(ZevevUIBuilder, TheDumpListsTheSlotsParametersInTheDesktopFolder)
{
    // The data root holds the per-user folders, the desktop among them.
    testsupport::TempFolder folder;
    // Declared after the folder, so the variable is restored before the folder object is
    // destroyed.
    testsupport::ScopedEnvironment dataRoot("KESTROLYN_DATA_ROOT", folder.path);
    GuiControllerPtr controller = MakeGuiController();
    controller->PerformEdit(2, kCutoff, ::ParamValue(0.5f));
    std::unique_ptr<ZevevUIBuilder> builder = MakeZevevUIBuilder(*controller, 0, nullptr);
    const std::string path = (std::filesystem::path(folder.path) / "Desktop" / "param.txt").string();
    // An ASSERT, so that a wrong folder ends the test before anything is written there.
    ASSERT_EQ(std::filesystem::path(ZevevUIBuilder::DumpFolder()), std::filesystem::path(folder.path) / "Desktop");

    // include MIDI helpers, helper listed
    for (const bool helpers : {false, true}) {
        SCOPED_TRACE(helpers);
        // The second pass writes to the same path and finds only its own text, since a dump
        // truncates the file.
        builder->DumpParameters(helpers);
        const std::string text = testsupport::ReadFile(path);
        EXPECT_EQ(text.find("MIDI CC helper 1") != std::string::npos, helpers);
        // Names, ids and values are padded to 20 characters: "Cutoff" is followed by 14 blanks
        // before the separator.
        EXPECT_NE(text.find("Param: Cutoff               - Id:3                    - Val: 0.5                 \n"),
                  std::string::npos);
        // An internal parameter shows its id as a signed number, and its items follow in order,
        // one to a line.
        EXPECT_NE(text.find("Param: Scene                - Id:-2147483648          - Val: 0                   \n"
                            " ---- Saw\n ---- Square\n"),
                  std::string::npos);
    }
}

} // namespace
