/*
 * Runs an A/B comparison built from XML against a fake parameter model and a fake undo history,
 * and checks what a switch, a duplicate, an undo and a redo leave behind. ABComparisonBuild wires
 * the pieces: the tree's builder gets the generator, which hands out the presets, which hand out
 * the history. A test can set the values that are to become the other state, call Load, change the
 * live values and then drive the action. The last test builds its own documents and compares the
 * error text.
 */
#include "duvezezorizido/src/actions/ABComparison.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/UndoSystemFakes_test.h"
#include "duvezezorizido/src/Preset/IUndoSystem.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A history of named changes, none while disabled; Undo and Redo apply the
// last one while busy.
struct ABComparisonHistory : undofakes::SwitchableUndoSystem
{
    struct Change
    {
        std::function<bool()> redo;
        std::function<bool()> undo;
        std::string name;
    };
    // The gate is the enabled flag and not busy, so a change recorded while Undo or Redo runs
    // would still be stored and would show up in the tests' count of changes.
    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo, const std::string& name) override
    {
        if (enabled)
            changes.push_back({std::move(redo), std::move(undo), name});
    }
    // No undo position is kept: index and count are both the number of recorded changes, and an
    // Undo leaves them as they are.
    int32_t GetCurrentIndex() const override { return static_cast<int32_t>(changes.size()); }
    int32_t GetTransactionCount() const override { return static_cast<int32_t>(changes.size()); }
    // The index counts from 1, so index 1 names changes[0]; index 0 makes at() throw.
    std::string GetTransactionName(int32_t index) const override { return changes.at(index - 1).name; }
    // The change stays in the list after it ran, which lets a test call Undo and then Redo on the
    // same entry. At least one change must have been recorded, because back() needs an element.
    void Undo() override
    {
        busy = true;
        changes.back().undo();
        busy = false;
    }
    bool CanUndo() const override { return !changes.empty(); }
    void Redo() override
    {
        busy = true;
        changes.back().redo();
        busy = false;
    }
    bool CanRedo() const override { return !changes.empty(); }
    bool IsBusy() const override { return busy; }
    void Clear() override { changes.clear(); }

    std::vector<Change> changes;
    bool busy = false;
};

struct ABComparisonPresets : IPresetManager
{
    IUndoSystem* GetUndoSystem() const override { return &history; }
    // Mutable because the const getter has to hand out a pointer through which the history can be
    // changed.
    mutable ABComparisonHistory history;
};

struct ABComparisonGenerator : widgettest::FakeGenerator
{
    IPresetManager* GetPresetManager() const override { return &presets; }
    mutable ABComparisonPresets presets;
};

// The document in ABComparisonBuild spells this id and the next one in decimal, -2147483648 and
// -2147483647, so both places must change together.
constexpr int32_t kABComparisonView = static_cast<int32_t>(0x80000000u);
constexpr int32_t kABComparisonLastInternal = static_cast<int32_t>(0x80000001u);

// Parameters 0, 1 and "LastVSTParam" 2; "ABView" and "LastInternalParam" internal.
struct ABComparisonBuild
{
    ABComparisonBuild() : tree("")
    {
        tree.builder.shared.parameterControllerGenerator = &generator;
        generator.model.params[2].name = "LastVSTParam";
        generator.model.params[kABComparisonView].name = "ABView";
        generator.model.params[kABComparisonLastInternal].name = "LastInternalParam";
        // Differs from the 0.0 that the duplicate test expects for parameter 1, so a state filled
        // from defaults instead of present values would fail there.
        generator.model.params[1].defaultValue = 0.5f;
        document = xml_tools::CreateDocumentFromString(
            R"(<abcomparison title="AB" param="2"><multiple_params param="-2147483648"/>)"
            R"(<multiple_params param="-2147483647"/></abcomparison>)",
            false);
    }
    // Values put into the model before this call are the other state once it returns; later writes
    // belong to the current state.
    void Load()
    {
        action = tree.builder.CreateAction(document->root, "abcomparison", "AB");
        comparison = dynamic_cast<ABComparison*>(action.get());
        comparison->onAllGUILoaded();
    }
    ABComparisonHistory& History() { return generator.presets.history; }

    // Members are destroyed in reverse order, so the action ends while the document, the tree and
    // the generator it was built from still exist.
    ABComparisonGenerator generator;
    guitest::Tree tree;
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unique_ptr<ISmartComponentListener> action;
    ABComparison* comparison = nullptr;
};

} // namespace

// The editor's opening keeps its sound as B without a step in the history
// (in place of recording "Duplicate A / B" when the editor opens).
TEST(ABComparison, UndoingASwitchSwitchesBackAndFlipsTheView)
{
    ABComparisonBuild build;
    build.generator.model.params[0].value = 0.1f;
    build.Load();
    ASSERT_NE(build.comparison, nullptr);
    EXPECT_TRUE(build.History().changes.empty());
    EXPECT_TRUE(build.History().IsEnabled());
    // The view's own id lies within the internal range but is left out of the compared values.
    EXPECT_EQ(build.comparison->GetOtherValues().size(), 4u); // 0, 1, 2 and the last internal

    // The live value is now 0.7 and the other state still holds the loaded 0.1, so the switch must
    // bring back 0.1 and keep 0.7 for the undo.
    build.generator.model.Set(0, 0.7f);
    build.comparison->SwitchStates();
    EXPECT_FLOAT_EQ(build.generator.model.Value(0), 0.1f);
    ASSERT_EQ(build.History().changes.size(), 1u);
    EXPECT_EQ(build.History().changes[0].name, "Switch A / B");
    EXPECT_TRUE(build.History().IsEnabled());

    build.History().Undo();
    EXPECT_FLOAT_EQ(build.generator.model.Value(0), 0.7f);
    // Undo moves the view to 1 along with the values, and Redo returns it to 0, so the displayed
    // side stays in step with the sound.
    EXPECT_FLOAT_EQ(build.generator.model.Value(kABComparisonView), 1.0f);
    build.History().Redo();
    EXPECT_FLOAT_EQ(build.generator.model.Value(0), 0.1f);
    EXPECT_FLOAT_EQ(build.generator.model.Value(kABComparisonView), 0.0f);
    // Applying the history recorded nothing more.
    EXPECT_EQ(build.History().changes.size(), 1u);
}

TEST(ABComparison, UndoingADuplicateRestoresTheOtherState)
{
    ABComparisonBuild build;
    build.Load();
    build.generator.model.Set(1, 0.9f);
    build.comparison->DuplicateState();
    ASSERT_EQ(build.History().changes.size(), 1u);
    EXPECT_EQ(build.History().changes[0].name, "Duplicate A / B");
    EXPECT_FLOAT_EQ(build.comparison->GetOtherValues().at(1), 0.9f);
    build.History().Undo();
    // The duplicate overwrote the loaded 0.0 with 0.9. Undo has to bring the old value back into
    // the other state, and the switch after it shows that this restored value is the one written
    // to the parameter.
    EXPECT_FLOAT_EQ(build.comparison->GetOtherValues().at(1), 0.0f);
    build.comparison->SwitchStates();
    EXPECT_FLOAT_EQ(build.generator.model.Value(1), 0.0f);
}

// Writing parameter 1 resets parameter 0, as a type resets its mix: each
// switch still leaves every value of the state it brings.
TEST(ABComparison, ASwitchRestoresTheValuesAnotherParametersBehaviourMoved)
{
    ABComparisonBuild build;
    widgettest::FakeModel& model = build.generator.model;
    model.params[0].value = 0.1f;
    model.params[1].value = 0.2f;
    build.Load();
    model.Set(0, 0.3f);
    model.Set(1, 0.8f);
    // Installed after the setup writes, so that the current state really starts as 0.3 and 0.8. In
    // ascending order 0 is written first and then moved to 1.0 by the write of 1; a further pass
    // that rewrites just what moved puts 0 back without touching 1 again.
    model.afterWrite = [&model](int32_t id) {
        if (id == 1)
            model.params[0].value = 1.0f;
    };
    // The loaded state, the edited one and the loaded one again: the third switch shows that the
    // values kept during the earlier ones were not the disturbed 1.0.
    const struct
    {
        float first;
        float second;
    } states[] = {{0.1f, 0.2f}, {0.3f, 0.8f}, {0.1f, 0.2f}};
    for (const auto& state : states) {
        SCOPED_TRACE(state.first);
        build.comparison->SwitchStates();
        EXPECT_FLOAT_EQ(model.Value(0), state.first);
        EXPECT_FLOAT_EQ(model.Value(1), state.second);
    }
}

TEST(ABComparison, AChangeRecordedByAClosedEditorDoesNothing)
{
    ABComparisonBuild build;
    build.Load();
    build.comparison->SwitchStates();
    // Destroys the comparison while the history still holds its change. The comparison pointer
    // dangles from here on, so the rest of the test uses just the history and the model.
    build.action.reset();
    build.History().Undo();
    build.History().Redo();
    EXPECT_FLOAT_EQ(build.generator.model.Value(kABComparisonView), 0.0f);
}

// Every parameter up to the last of each kind is compared: a last VST or last
// internal parameter beyond the 4096th of its kind is refused before the
// comparison asks for their controllers.
TEST(ABComparison, LastParametersClosingMoreThan4096AreRefused)
{
    // The counts are the widths of the id ranges, both ends included: last VST id 4095 gives 4096,
    // and last internal id -2147479553 gives -2147479553 + 2147483648 + 1 = 4096. One id more is
    // refused. In the last row the VST count, 2147483648, no longer fits in int32_t, so the
    // arithmetic needs a wider type.
    const struct
    {
        const char* lastVst;
        const char* lastInternal;
        const char* error;
    } rows[] = {
        {"4095", "-2147483648", ""},
        {"4096", "-2147483648",
         "[AB Comparison] at most 4096 VST and 4096 internal params are compared: the last ones give 4097 and 1."},
        {"2", "-2147479553", ""},
        {"2", "-2147479552",
         "[AB Comparison] at most 4096 VST and 4096 internal params are compared: the last ones give 3 and 4097."},
        {"2147483647", "-2",
         "[AB Comparison] at most 4096 VST and 4096 internal params are compared: the last ones give 2147483648 and "
         "2147483647."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.lastVst) + " " + row.lastInternal);
        ABComparisonGenerator generator;
        guitest::Tree tree("");
        tree.builder.shared.parameterControllerGenerator = &generator;
        const auto document = xml_tools::CreateDocumentFromString(
            std::string(R"(<abcomparison title="AB"><multiple_params title="LastVSTParam" param=")") + row.lastVst
                + R"("/><multiple_params title="ABView" param="-1000"/>)"
                + R"(<multiple_params title="LastInternalParam" param=")" + row.lastInternal
                + R"("/></abcomparison>)",
            false);
        // Stays empty when the action is created, which is what the accepted rows expect.
        std::string error;
        try {
            tree.builder.CreateAction(document->root, "abcomparison", "AB");
        } catch (const CException& failure) {
            error = testsupport::MessageOf(failure);
        }
        EXPECT_EQ(error, row.error);
    }
}

} // namespace Vellmar::DuveZezorizIdo
