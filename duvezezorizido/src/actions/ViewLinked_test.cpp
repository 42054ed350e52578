/*
 * Checks what linked parameters write, using actions that the factory builds from XML over a fake
 * model. ViewLinkedBuild owns the model, the preset manager and the action. A test calls Make,
 * sets start values, then moves a parameter or calls a slot, and compares the journal taken
 * afterwards. Writes and the IsLinkedAlready signal share that journal, so its order matters as
 * well as its content. The moves made by the test itself do not appear in the expected entries.
 */
#include "duvezezorizido/src/actions/ViewLinked.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/actions/BlockActionFakes_test.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using Strings = std::vector<std::string>;

// An edit history that records its marks.
struct ViewLinkedHistory : blockfakes::CountingUndo
{
    // Keeps just the value passed, so a test can check both how many marks were set and with what.
    float MarkTransaction(int32_t value) override
    {
        marks.push_back(value);
        return 0.0f;
    }
    std::vector<int32_t> marks;
};

// A preset manager whose loading state the test sets.
class ViewLinkedPresets : public IPresetManager
{
public:
    bool IsPresetLoading() const override { return loading; }
    IUndoSystem* GetUndoSystem() const override { return &history; }
    bool loading = false;
    // Mutable because the const GetUndoSystem hands out a non-const pointer to it.
    mutable ViewLinkedHistory history;
};

// The parameters' generator, reaching the preset manager.
struct ViewLinkedGenerator : widgettest::FakeGenerator
{
    explicit ViewLinkedGenerator(IPresetManager& presets) : presets(presets) {}
    IPresetManager* GetPresetManager() const override { return &presets; }
    // A reference, so the preset manager has to outlive this generator.
    IPresetManager& presets;
};

// A link made by the action factory over the parameters 1, 2, 3 (and the
// control parameter 9), journalling the writes and "IsLinkedAlready".
struct ViewLinkedBuild
{
    // The generator must be set before Make, since the factory takes it from the shared state.
    ViewLinkedBuild() : generator(presets), tree("", &presets) { tree.builder.shared.parameterControllerGenerator = &generator; }
    // Returns an empty string on success, otherwise the error text. Each character of params
    // becomes one id, so only single-digit ids can be listed: "123" gives parameters 1, 2 and 3.
    std::string Make(const std::string& tag, const std::string& attributes, const std::string& params = "123")
    {
        std::string element = "<" + tag + " " + attributes + ">";
        for (char id : params)
            element += std::string(R"(<multiple_params param=")") + id + R"("/>)";
        element += "</" + tag + ">";
        document = xml_tools::CreateDocumentFromString(element, false);
        try {
            action = tree.builder.CreateAction(document->root, tag, "Link");
        } catch (const CException& error) {
            // A CException yields its bare text; other standard exceptions get the prefix
            // "runtime: ", so the tests can tell the two apart.
            return testsupport::MessageOf(error);
        } catch (const std::exception& error) {
            return std::string("runtime: ") + error.what();
        }
        link = dynamic_cast<ViewLinked*>(action.get());
        if (link == nullptr)
            return "no link";
        // Connected after creation, so a signal sent while the action is being built would not be
        // recorded.
        link->GetSignalAs<void(int)>("IsLinkedAlready")->connect([this](int idx) {
            generator.model.journal.push_back("IsLinkedAlready " + std::to_string(idx));
        });
        return {};
    }
    // Assigns the fields directly instead of going through the model's Set, which the tests use
    // for moves that the link should react to.
    void Values(std::vector<float> values)
    {
        for (size_t i = 0; i < values.size(); ++i)
            generator.model.params[static_cast<int32_t>(i + 1)].value = values[i];
    }
    float Value(int32_t id) const { return generator.model.Value(id); }
    template <typename Signature, typename... Args>
    void Call(const std::string& slot, Args... args)
    {
        auto function = link->GetSlotAs<Signature>(slot);
        // On a missing slot this returns from the helper only, and the test continues.
        ASSERT_TRUE(function.has_value()) << slot;
        (*function)(args...);
    }
    // Swapping empties the journal, so the next call returns only what was written since this one.
    Strings Take()
    {
        Strings taken;
        taken.swap(generator.model.journal);
        return taken;
    }
    // Members are built in this order and destroyed in reverse: the action goes first, and the
    // preset manager outlives the generator and the tree that refer to it.
    ViewLinkedPresets presets;
    ViewLinkedGenerator generator;
    guitest::Tree tree;
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unique_ptr<ISmartComponentListener> action;
    ViewLinked* link = nullptr;
};

} // namespace

// In the default mode both followers take the new value, each with a single write.
TEST(ViewLinked, NotifiedModeMovesTheOthersOnceEach)
{
    ViewLinkedBuild built;
    ASSERT_EQ(built.Make("view_linked", ""), "");
    built.Values({0.2f, 0.2f, 0.4f});
    built.generator.model.Set(1, 0.7f);
    EXPECT_EQ(built.Take(), (Strings{"2=0.7", "3=0.7"}));
}

TEST(ViewLinked, IncreasingModesKeepTheOrderAroundTheMovedParameter)
{
    struct Row
    {
        const char* mode;
        std::vector<int32_t> items;
        std::vector<float> values;
        int32_t moved;
        float to;
        Strings expected;
    };
    // In the first three rows parameter 2 moves between 0.1 and 0.9: 0.95 pushes the upper
    // neighbour up, 0.05 pulls the lower one down, and 0.6 disturbs neither. In the discrete rows
    // a second value of 0.5 is index 4 of 8, already above index 3, so nothing is written. In the
    // last row index 0 on parameter 2 pulls parameter 1 down to 0.
    const Row rows[] = {
        {"increasing", {0, 0, 0}, {0.1f, 0.5f, 0.9f}, 2, 0.95f, {"3=0.95"}},
        {"increasing", {0, 0, 0}, {0.1f, 0.5f, 0.9f}, 2, 0.05f, {"1=0.05"}},
        {"increasing", {0, 0, 0}, {0.1f, 0.5f, 0.9f}, 2, 0.6f, {}},
        // 4 and 8 items: index 3 of the first gives 3/8 to the second below 3.
        {"discrete-increasing", {4, 8, 8}, {0.0f, 0.25f, 0.9f}, 1, 0.8f, {"2=0.375"}},
        {"discrete-increasing", {4, 8, 8}, {0.0f, 0.5f, 0.9f}, 1, 0.8f, {}},
        {"discrete-increasing", {4, 8, 8}, {0.9f, 0.9f, 0.1f}, 2, 0.0f, {"1=0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.mode) + " " + std::to_string(row.moved) + " to " + std::to_string(row.to));
        ViewLinkedBuild built;
        // Item counts must be in place before Make, because discrete mode is refused at creation
        // for parameters that are not discrete.
        for (size_t i = 0; i < row.items.size(); ++i)
            built.generator.model.params[static_cast<int32_t>(i + 1)].items = row.items[i];
        built.Values(row.values);
        ASSERT_EQ(built.Make("view_linked", std::string(R"(mode=")") + row.mode + R"(")"), "");
        built.generator.model.Set(row.moved, row.to);
        EXPECT_EQ(built.Take(), row.expected);
    }
}

TEST(ViewLinked, NothingIsWrittenWhileAPresetLoads)
{
    ViewLinkedBuild built;
    ASSERT_EQ(built.Make("view_linked", ""), "");
    // Set after creation, which shows that the loading state is asked at the time of the change.
    built.presets.loading = true;
    built.generator.model.Set(1, 0.7f);
    EXPECT_TRUE(built.Take().empty());
}

// The list "0;2;" holds zero-based positions, so it names parameters 1 and 3; the trailing
// semicolon adds no entry. Parameter 2 has a default of 0.2 but keeps its 0.6.
TEST(ViewLinked, SwitchingOffResetsTheListedParametersOnly)
{
    ViewLinkedBuild built;
    for (int32_t id : {1, 2, 3})
        built.generator.model.params[id].defaultValue = 0.1f * static_cast<float>(id);
    ASSERT_EQ(built.Make("view_linked", R"(rst-on-unlink="0;2;")"), "");
    built.Values({0.5f, 0.6f, 0.7f});
    built.Call<void(int)>("ToggleLinkedViewActive", 0);
    // Resets from the list are journalled with "~", unlike the "=" of propagated values.
    EXPECT_EQ(built.Take(), (Strings{"1~0.1", "3~0.3"}));
    EXPECT_FALSE(built.link->IsActive());
    // Once switched off, a move of parameter 1 no longer reaches the others.
    built.generator.model.Set(1, 0.9f);
    EXPECT_TRUE(built.Take().empty());
}

TEST(ViewLinked, AffinitiesResynchroniseOnSwitching)
{
    struct Row
    {
        const char* affinity;
        int on;
        Strings expected;
    };
    // The start values are 0.5, 0.8 and 0.3. With "max" parameter 2 already holds 0.8, so only 1
    // and 3 are written; with "min" parameter 3 is the one left alone. In the five-entry row the
    // default write of parameter 1 takes 2 and 3 along, and then these two get default writes of
    // their own.
    const Row rows[] = {
        {"max", 1, {"1=0.8", "3=0.8"}},
        {"min", 1, {"1=0.3", "2=0.3"}},
        // Without affinity the first parameter's value wins.
        {"", 1, {"2=0.5", "3=0.5"}},
        // Switched on, each default write propagates to the others.
        {"reset", 1, {"1=0", "2=0", "3=0", "2=0", "3=0"}},
        // Switched off: only "reset" writes.
        {"reset", 0, {"1=0", "2=0", "3=0"}},
        {"max", 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.affinity) + " " + std::to_string(row.on));
        ViewLinkedBuild built;
        const std::string affinity = *row.affinity ? std::string(R"(link-affinity=")") + row.affinity + R"(")" : "";
        // The rows that switch on start unlinked, so that the toggle is a real change of state.
        ASSERT_EQ(built.Make("view_linked", affinity + (row.on ? R"( start-as-unlinked="true")" : "")), "");
        built.Values({0.5f, 0.8f, 0.3f});
        EXPECT_EQ(built.link->IsActive(), row.on == 0);
        built.Call<void(int)>("ToggleLinkedViewActive", row.on);
        EXPECT_EQ(built.Take(), row.expected);
    }
}

// Both the reset list and the "reset" affinity are declared, so a toggle of 0 would have something
// to write; -1 is expected to skip both and send no signal.
TEST(ViewLinked, ANegativeToggleSwitchesOffWithoutResetsOrSignal)
{
    ViewLinkedBuild built;
    ASSERT_EQ(built.Make("view_linked", R"(rst-on-unlink="0" link-affinity="reset" ignore-updates-condition="1" idx="4")"),
              "");
    built.Call<void(int)>("ToggleLinkedViewActive", -1);
    EXPECT_FALSE(built.link->IsActive());
    EXPECT_TRUE(built.Take().empty());
    built.Call<void(int)>("ToggleLinkedViewActive", 1);
    // The outside condition is asked with the declared idx, and only after the default writes.
    EXPECT_EQ(built.Take(), (Strings{"1=0", "2=0", "3=0", "IsLinkedAlready 4"}));
}

// CheckLink carries an index and a state. Index 5 differs from the declared 4 and has no effect,
// while state 1 for index 4 suspends the link and state 0 releases it.
TEST(ViewLinked, TheOutsideConditionSuspendsForItsIndexOnly)
{
    ViewLinkedBuild built;
    ASSERT_EQ(built.Make("view_linked", R"(ignore-updates-condition="1" idx="4")"), "");
    built.Call<void(int, int)>("CheckLink", 5, 1);
    built.generator.model.Set(1, 0.7f);
    EXPECT_EQ(built.Take(), (Strings{"2=0.7", "3=0.7"}));
    built.Call<void(int, int)>("CheckLink", 4, 1);
    built.generator.model.Set(1, 0.2f);
    EXPECT_TRUE(built.Take().empty());
    built.Call<void(int, int)>("CheckLink", 4, 0);
    // The move to 0.2 made during the suspension is not replayed; the followers go straight from
    // 0.7 to 0.3.
    built.generator.model.Set(1, 0.3f);
    EXPECT_EQ(built.Take(), (Strings{"2=0.3", "3=0.3"}));
}

// Starting unlinked is not treated as switching off, so the listed reset of parameter 2 must not
// happen. The first Take also covers writes made during creation.
TEST(ViewLinked, StartAsUnlinkedWritesNothingAtFirst)
{
    ViewLinkedBuild built;
    ASSERT_EQ(built.Make("view_linked", R"(start-as-unlinked="true" rst-on-unlink="1")"), "");
    EXPECT_TRUE(built.Take().empty());
    built.generator.model.Set(1, 0.7f);
    EXPECT_TRUE(built.Take().empty());
}

TEST(ViewLinked, ANotNotifiedEntryNeitherLeadsNorFollows)
{
    ViewLinkedBuild built;
    ASSERT_EQ(built.Make("view_linked", ""), "");
    // Index 1 is the second list entry, parameter 2, and 0 turns its notification off.
    built.Call<void(int, int)>("Parameter_NotifyIdx", 1, 0);
    built.generator.model.Set(2, 0.6f);
    EXPECT_TRUE(built.Take().empty());
    built.generator.model.Set(1, 0.7f);
    EXPECT_EQ(built.Take(), (Strings{"3=0.7"}));
}

// Parameter 9 only switches the link and is not among the linked ids. While it is off, parameter 1
// moves to 0.1 unfollowed; switching on again takes the maximum of 0.1, 0.8 and 0.3, so 1 and 3
// are raised to 0.8.
TEST(ViewLinkedControlled, TheControlParameterSwitchesTheLink)
{
    ViewLinkedBuild built;
    ASSERT_EQ(built.Make("view_linked_controlled", R"(param="9" link-affinity="max")"), "");
    auto& link = dynamic_cast<ViewLinkedControlled&>(*built.link);
    EXPECT_EQ(link.GetControlParamId(), 9);
    EXPECT_EQ(link.GetLinkedIds(), (std::vector<int32_t>{1, 2, 3}));
    built.Values({0.5f, 0.8f, 0.3f});
    built.generator.model.Set(9, 0.0f);
    EXPECT_FALSE(link.IsActive());
    built.generator.model.Set(1, 0.1f);
    EXPECT_TRUE(built.Take().empty());
    built.generator.model.Set(9, 1.0f);
    EXPECT_TRUE(link.IsActive());
    // The two expected marks come from the two changes of parameter 9; the move of parameter 1 in
    // between adds none.
    EXPECT_EQ(built.Take(), (Strings{"1=0.8", "3=0.8"}));
    // Each switch of the control parameter marks the edit history.
    EXPECT_EQ(built.presets.history.marks, (std::vector<int32_t>{0, 0}));
}

// Index 3 lies just past the three linked parameters. A plain view_linked refuses it, but here
// creation succeeds and only index 1, parameter 2, is reset.
TEST(ViewLinkedControlled, AResetIndexOfTheControlParameterIsIgnored)
{
    ViewLinkedBuild built;
    built.generator.model.params[9].value = 1.0f;
    ASSERT_EQ(built.Make("view_linked_controlled", R"(param="9" rst-on-unlink="3;1")"), "");
    // Changed after creation, so the expected 0.4 shows that the default is read when the reset
    // happens.
    built.generator.model.params[2].defaultValue = 0.4f;
    built.generator.model.Set(9, 0.0f);
    EXPECT_EQ(built.Take(), (Strings{"2~0.4"}));
}

// Make returns an empty string when creation succeeds, so a declaration that is wrongly accepted
// fails the comparison too.
TEST(ViewLinked, DeclarationErrorsStopTheBuildWithTheirText)
{
    // The texts are compared exactly, including their spelling and trailing space. Mode names are
    // case-sensitive, and a reset index must be below the list size, here 3. The discrete row
    // fails because no item counts are set.
    const std::pair<std::string, std::string> rows[] = {
        {R"(mode="Notified")", "Unknown mode Notified for ViewLinked"},
        {R"(link-affinity="middle")", "Unknown affinity middle for ViewLinked"},
        {R"(mode="discrete-increasing")", "Trying to use the discrete inscreasing mode with non discrete parameters"},
        {R"(rst-on-unlink="3")", "[ViewLinked] Resettable idx bigger than param list size."},
        {R"(rst-on-unlink="-1")", "[ViewLinked] Resettable idx bigger than param list size."},
        // Past int's range: the largest int, not the low bits (0).
        {R"(rst-on-unlink="4294967296")", "[ViewLinked] Resettable idx bigger than param list size."},
        {R"(ignore-updates-condition="1")",
         "[ViewLinked] Link have ignore-updates-condition attribute set to 1 but no idx is set. "},
        {R"(start-as-unlinked="maybe")",
         "Invalid argument for attribute start-as-unlinked in node start-as-unlinked: required one of 0, false, 1, "
         "true instead of : maybe"},
    };
    for (const auto& [attributes, error] : rows) {
        SCOPED_TRACE(attributes);
        ViewLinkedBuild built;
        EXPECT_EQ(built.Make("view_linked", attributes), error);
    }
    // The multiple_params list is present here; it does not stand in for the control parameter.
    ViewLinkedBuild controlled;
    EXPECT_EQ(controlled.Make("view_linked_controlled", ""), "ViewLinkedControlled requires a paramId");
}

} // namespace Vellmar::DuveZezorizIdo
