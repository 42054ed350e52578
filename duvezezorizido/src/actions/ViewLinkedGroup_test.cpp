/*
 * Checks group propagation on an action that the factory builds from XML over a fake parameter
 * model. A test assigns groups through the ChangeGroupValue slot, moves a parameter in the model
 * and compares the values of the others, or the journal of writes. The JUCE modifier state is
 * global, so each build clears it on destruction.
 */
#include "duvezezorizido/src/actions/ViewLinkedGroup.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using Strings = std::vector<std::string>;

// A linked group made by the action factory over the parameters 1 to 4.
struct ViewLinkedGroupBuild
{
    // The start values are in the model before the action exists, because offset mode remembers
    // them in its constructor.
    explicit ViewLinkedGroupBuild(const std::string& attributes, std::vector<float> values) : tree("")
    {
        tree.builder.shared.parameterControllerGenerator = &generator;
        for (size_t i = 0; i < values.size(); ++i)
            generator.model.params[static_cast<int32_t>(i + 1)].value = values[i];
        std::string element = "<view_linked_group " + attributes + ">";
        // Ids count from 1 while list positions count from 0, so position i holds parameter i + 1.
        for (size_t i = 1; i <= values.size(); ++i)
            element += R"(<multiple_params param=")" + std::to_string(i) + R"("/>)";
        element += "</view_linked_group>";
        document = xml_tools::CreateDocumentFromString(element, false);
        action = tree.builder.CreateAction(document->root, "view_linked_group", "VLG");
        // Null when the factory returned nothing or another type, hence the ASSERT_NE in the
        // tests. The action member keeps ownership.
        group = dynamic_cast<ViewLinkedGroup*>(action.get());
    }
    ~ViewLinkedGroupBuild() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }
    template <typename Signature, typename... Args>
    void Call(const std::string& slot, Args... args)
    {
        auto function = group->GetSlotAs<Signature>(slot);
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_TRUE(function.has_value()) << slot;
        (*function)(args...);
    }
    void Group(std::vector<int> groups)
    {
        for (size_t i = 0; i < groups.size(); ++i)
            Call<void(int, int)>("ChangeGroupValue", static_cast<int>(i), groups[i]);
    }
    // The user moves a parameter: its value changes and the views hear of it.
    void Move(int32_t id, float value) { generator.model.Set(id, value); }
    float Value(int32_t id) const { return generator.model.Value(id); }
    widgettest::FakeGenerator generator;
    guitest::Tree tree;
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unique_ptr<ISmartComponentListener> action;
    ViewLinkedGroup* group = nullptr;
};

} // namespace

// Parameters 1 to 3 share group 1 and parameter 4 stays in group 0, so it neither follows nor
// leads.
TEST(ViewLinkedGroup, CopyModeGivesTheGroupTheMovedValue)
{
    ViewLinkedGroupBuild built("", {0.1f, 0.2f, 0.3f, 0.4f});
    ASSERT_NE(built.group, nullptr);
    EXPECT_EQ(built.group->GetMode(), ViewLinkedGroup::kCopy);
    built.Group({1, 1, 1, 0});
    built.Call<void(int, int)>("ChangeGroupValue", 9, 1); // outside the list: ignored
    built.Move(1, 0.7f);
    for (int32_t id : {2, 3})
        EXPECT_FLOAT_EQ(built.Value(id), 0.7f) << id;
    EXPECT_FLOAT_EQ(built.Value(4), 0.4f);
    // Each follower was written once.
    EXPECT_EQ(built.generator.model.journal, (Strings{"2=0.7", "3=0.7"}));
    // A parameter without group moves alone.
    built.Move(4, 0.9f);
    EXPECT_FLOAT_EQ(built.Value(1), 0.7f);
}

// Moving 0.2 to 0.3 adds 0.1 to each follower: 0.95 is remembered as 1.05 but written as 1.0.
// Moving back subtracts 0.1 from 1.05 and restores 0.95; starting from the clamped 1.0 would give
// 0.9 and lose the spacing.
TEST(ViewLinkedGroup, OffsetModeMovesByTheSameAmountWithUnclampedMemory)
{
    ViewLinkedGroupBuild built(R"(mode="offset")", {0.2f, 0.5f, 0.95f});
    ASSERT_NE(built.group, nullptr);
    built.Group({2, 2, 2});
    built.Move(1, 0.3f);
    EXPECT_FLOAT_EQ(built.Value(2), 0.6f);
    EXPECT_FLOAT_EQ(built.Value(3), 1.0f);
    EXPECT_FLOAT_EQ(built.group->GetOffsetMemory()[2].value, 1.05f);
    built.Move(1, 0.2f);
    EXPECT_FLOAT_EQ(built.Value(2), 0.5f);
    EXPECT_FLOAT_EQ(built.Value(3), 0.95f);
}

TEST(ViewLinkedGroup, TheSuspendModifierAndSuspendLinksStopPropagation)
{
    struct Row
    {
        const char* key;
        int held;
        bool moves;
    };
    // Each row gives the declared key, the key held and whether parameter 2 should follow. The
    // unknown key "other" suspends nothing, even with shift held.
    const Row rows[] = {
        {"shift", juce::ModifierKeys::shiftModifier, false},
        {"shift", juce::ModifierKeys::altModifier, true},
        {"alt", juce::ModifierKeys::altModifier, false},
        {"ctrlcmd", juce::ModifierKeys::commandModifier, false},
        {"ctrlcmd", 0, true},
        {"other", juce::ModifierKeys::shiftModifier, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " " + std::to_string(row.held));
        // A fresh build per row restores the values, and the end of the previous one has released
        // its modifier.
        ViewLinkedGroupBuild built(std::string(R"(suspend-link=")") + row.key + R"(")", {0.1f, 0.2f});
        ASSERT_NE(built.group, nullptr);
        built.Group({1, 1});
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys(row.held);
        built.Move(1, 0.6f);
        EXPECT_FLOAT_EQ(built.Value(2), row.moves ? 0.6f : 0.2f);
    }
    ViewLinkedGroupBuild built("", {0.1f, 0.2f});
    built.Group({1, 1});
    built.Call<void(int)>("SuspendLinks", 1);
    built.Move(1, 0.6f);
    EXPECT_FLOAT_EQ(built.Value(2), 0.2f);
    // Clearing the flag does not catch up on the missed move; parameter 2 follows again from the
    // next move on.
    built.Call<void(int)>("SuspendLinks", 0);
    built.Move(1, 0.8f);
    EXPECT_FLOAT_EQ(built.Value(2), 0.8f);
}

} // namespace Vellmar::DuveZezorizIdo
