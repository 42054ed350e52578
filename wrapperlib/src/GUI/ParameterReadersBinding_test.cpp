// Readers that a parameter drives, built by the editor's builder over a real
// controller: an expression, a status bar and a file path formatter follow
// their parameters as the host or an edit changes them, with no update
// called by hand.
#include "wrapperlib/src/GUI/GuiBindingFixture_test.h"
#include "wrapperlib/src/GUI/ZevevUIBuilder.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/Expression.h"
#include "duvezezorizido/src/actions/FilePathFormatter.h"
#include "duvezezorizido/src/widgets/status/IStatusBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace Dz = Vellmar::DuveZezorizIdo;
using namespace GuiBindingTesting;

// The editor of the readers: "Status" (a progress bar on Cutoff), the
// expressions "Twice" (2 x the normalized Cutoff) and "ModeItem" (the item
// of Mode), and the formatter "SamplePathParts" on SamplePath.
struct ReadersEditor
{
    // Members are initialised in declaration order, so the controller and root exist before the
    // body builds anything on them. The order inside the body matters too: the builder creates the
    // components and the actions, the slots are connected, and then onAllGUILoaded runs, so a
    // result emitted during that call already reaches the vectors.
    ReadersEditor() : controller(MakeGuiController()), root("Root")
    {
        root.setBounds(0, 0, 400, 300);
        builder = MakeZevevUIBuilder(*controller, 0, &root);
        builder->shared.rootComponent = &root;
        const auto components = xml_tools::CreateDocumentFromString(
            R"(<components><progressbar title="Status" param="Cutoff" x="0" y="0" w="100" h="10"/></components>)",
            false);
        const auto actions = xml_tools::CreateDocumentFromString(
            R"x(<actions><expression title="Twice" type="double" evaluate="c * 2" c="normVal(Cutoff)"/>)x"
            R"x(<expression title="ModeItem" type="int" evaluate="m" m="mappedVal(Mode)"/>)x"
            R"x(<file-path-formatter title="SamplePathParts" param="SamplePath" check-if-path-exists="0"/>)x"
            R"x(</actions>)x",
            false);
        builder->SetBuildFlags(2u);
        builder->BuildChildComponents(components->root, root, 0);
        builder->BuildActionsNode(actions->root);
        Action<Dz::Expression>("Twice").GetSignalAs<void(double)>("Result")->connect(
            [this](double value) { twice.push_back(value); });
        Action<Dz::Expression>("ModeItem").GetSignalAs<void(int)>("Result")->connect(
            [this](int item) { modeItems.push_back(item); });
        Action<Dz::FilePathFormatter>("SamplePathParts")
            .GetSignalAs<void(const std::string&)>("FileName")
            ->connect([this](const std::string& name) { fileNames.push_back(name); });
        // The actions are told that loading is finished after the three slots are connected. The
        // first test relies on a starting result being recorded by the time construction ends.
        for (const auto& [name, action] : builder->shared.actions)
            action->onAllGUILoaded();
    }
    // Looks an action up by its XML title and casts it to the type the caller expects. A title
    // that was never built makes at() throw std::out_of_range.
    template <typename T>
    T& Action(const std::string& name)
    {
        auto* action = dynamic_cast<T*>(builder->shared.actions.at(name));
        EXPECT_NE(action, nullptr) << name;
        return *action;
    }
    // The cast is to a reference, so a component of another type throws std::bad_cast.
    Dz::IStatusBar& Status() { return dynamic_cast<Dz::IStatusBar&>(*builder->FindNamedComponent("Status")); }

    GuiControllerPtr controller;
    Dz::SmartComponent root;
    // Declared after controller and root, so it is destroyed before the two objects it was built
    // on.
    std::unique_ptr<ZevevUIBuilder> builder;
    std::vector<double> twice;
    std::vector<int> modeItems;
    std::vector<std::string> fileNames;
};

TEST(ParameterReadersBinding, AnExpressionFollowsItsParameters)
{
    ReadersEditor editor;
    // Construction alone gives exactly one result: Cutoff starts at 0, and 0 * 2 = 0.
    ASSERT_EQ(editor.twice, (std::vector<double>{0.0}));
    ASSERT_EQ(editor.controller->setParamNormalized(kCutoff, 0.25), Steinberg::kResultOk);
    // The whole vector is compared, so a second evaluation for the same change would fail as well
    // as a wrong value: 0.25 * 2 = 0.5 is appended once.
    EXPECT_EQ(editor.twice, (std::vector<double>{0.0, 0.5}));
    // This change comes in as an edit and not through the host's setter. 0.375 is exact as a
    // float, so doubling it gives exactly 0.75.
    editor.controller->PerformEdit(2, kCutoff, ::ParamValue(0.375f));
    EXPECT_DOUBLE_EQ(editor.twice.back(), 0.75);

    ASSERT_EQ(editor.controller->setParamNormalized(kMode, 0.75), Steinberg::kResultOk);
    // Mode has five items, 0 to 4, so the normalized 0.75 maps to item 0.75 * 4 = 3.
    EXPECT_EQ(editor.modeItems.back(), 3);
    // A change of another parameter evaluates nothing.
    const size_t evaluations = editor.twice.size();
    // Neither expression names Level in its inputs.
    ASSERT_EQ(editor.controller->setParamNormalized(kLevel, 0.5), Steinberg::kResultOk);
    EXPECT_EQ(editor.twice.size(), evaluations);
}

TEST(ParameterReadersBinding, AStatusBarFollowsItsProgressParameter)
{
    ReadersEditor editor;
    ASSERT_EQ(editor.controller->setParamNormalized(kCutoff, 0.5), Steinberg::kResultOk);
    EXPECT_DOUBLE_EQ(editor.Status().value, 0.5);
    // The second value is lower than the first, so the bar must follow downwards as well as
    // upwards.
    ASSERT_EQ(editor.controller->setParamNormalized(kCutoff, 0.25), Steinberg::kResultOk);
    EXPECT_DOUBLE_EQ(editor.Status().value, 0.25);
}

TEST(ParameterReadersBinding, AFilePathFormatterFollowsItsDataParameter)
{
    ReadersEditor editor;
    const struct
    {
        const char* path;
        const char* fileName;
    } rows[] = {{"/samples/Kick.wav", "Kick"}, {"/samples/drums/Snare 2.aif", "Snare 2"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        // The parameter's data is a block of fixed size, zero-filled behind the path. The replace
        // overwrites as many bytes as it inserts, so the size stays 260: "/samples/Kick.wav" takes
        // 17 bytes and 243 zeros follow, none of which may show up in the file name.
        std::string block(260, '\0');
        block.replace(0, std::string(row.path).size(), row.path);
        // Dropping earlier names lets the comparison below demand exactly one signal for this
        // edit.
        editor.fileNames.clear();
        editor.controller->PerformEdit(2, kSamplePath, ::ParamValue(block.data(), block.size()));
        EXPECT_EQ(editor.fileNames, std::vector<std::string>{row.fileName});
    }
}

} // namespace
