// The multi-preset loader built from XML over a preset manager whose undo
// history, child copies and load steps the test records.
#include "duvezezorizido/src/PresetBrowser/PresetMultiLoaderComponent.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/UndoSystemFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A linear history that applies its steps as the real one does: busy while
// an undo or redo runs.
struct PresetMultiLoaderHistory : undofakes::NullUndoSystem
{
    struct Step
    {
        std::function<bool()> redo;
        std::function<bool()> undo;
        std::string name;
    };
    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo, const std::string& name) override
    {
        steps.resize(position);
        steps.push_back({std::move(redo), std::move(undo), name});
        position = steps.size();
    }
    bool IsBusy() const override { return busy; }
    void Undo() override
    {
        ASSERT_GT(position, 0u);
        busy = true;
        applied = steps[--position].undo();
        busy = false;
    }
    void Redo() override
    {
        ASSERT_LT(position, steps.size());
        busy = true;
        applied = steps[position++].redo();
        busy = false;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Step& step : steps)
            names.push_back(step.name);
        return names;
    }

    std::vector<Step> steps;
    size_t position = 0;
    bool busy = false;
    bool applied = false;
};

class PresetMultiLoaderManager : public IPresetManager, public IPresetManager::IListener
{
public:
    PresetMultiLoaderManager() { AddListener(this); }
    ~PresetMultiLoaderManager() override { RemoveListener(this); }

    IUndoSystem* GetUndoSystem() const override { return &history; }
    bool CopyChildParameters(int32_t source, int32_t destination) override
    {
        copies.emplace_back(source, destination);
        return true;
    }
    void SaveUndoStateBeforeLoad(uint32_t slot) override { loadSteps.push_back(slot); }
    bool ApplyLoadedPreset(const PresetData& preset, const PresetLoadRequest& request) override
    {
        applied.push_back(preset.id.name);
        SetCurrentPreset(preset, request.slot);
        return true;
    }
    void OnPresetIdentityChanged(const PresetDataId&, int32_t part, int32_t index) override
    {
        identityEvents.emplace_back(part, index);
    }

    // A multi named name whose singles carry the names.
    void MakeCurrent(const std::string& name, const std::vector<std::string>& singles)
    {
        PresetData preset;
        preset.id.name = name;
        preset.id.mode = 1;
        for (const std::string& single : singles) {
            PresetDataId part;
            part.name = single;
            preset.parts.push_back(part);
        }
        SetCurrentPreset(preset, 0);
        identityEvents.clear();
    }
    std::vector<std::string> SingleNames() const
    {
        std::vector<std::string> names;
        for (const PresetDataId& part : GetCurrentPartIds())
            names.push_back(part.name);
        return names;
    }
    void SetSingle(int single, const PresetDataId& identity)
    {
        std::vector<PresetDataId> parts = GetCurrentPartIds();
        parts.at(static_cast<size_t>(single)) = identity;
        SetCurrentPartIds(parts);
        identityEvents.clear();
    }
    const PresetData& ModifiedData() const { return mModifiedPresetData; }

    mutable PresetMultiLoaderHistory history;
    std::vector<std::pair<int32_t, int32_t>> copies;
    std::vector<uint32_t> loadSteps;
    std::vector<std::string> applied; // names of the sounds applied whole
    std::vector<std::pair<int32_t, int32_t>> identityEvents;
};

// Four singles: group 1 holds singles 1 and 2, group 2 single 3, group 3
// none, group 4 single 4 (zero-based in the XML).
constexpr const char* kPresetMultiLoaderXml =
    R"(<presetmultiloadercomponent title="Multi" singles="4" groups="0, 0,1,3">)"
    R"(<smartcomponent title="Multi_Loader_0"/><smartcomponent title="Multi_Loader_1"/>)"
    R"(<smartcomponent title="Multi_Loader_2"/><smartcomponent title="Multi_Loader_3"/>)"
    R"(</presetmultiloadercomponent>)";

// Fires the component's slot through a signal of its own, as an XML connection does.
template <typename Signature, typename... Args>
void PresetMultiLoaderFire(SmartComponent& component, const std::string& slot, Args... args)
{
    std::optional<std::function<Signature>> function = component.GetSlotAs<Signature>(slot);
    ASSERT_TRUE(function.has_value()) << slot;
    Signal<Signature> signal;
    signal.connect(*function);
    signal(args...);
}

struct PresetMultiLoader : testing::Test
{
    explicit PresetMultiLoader(const std::string& xml = kPresetMultiLoaderXml) : tree(xml, &manager)
    {
        manager.MakeCurrent("Stack", {"Bass", "Bass", "Lead", "Pad"});
    }
    PresetMultiLoaderComponent& Built()
    {
        EXPECT_EQ(tree.Build(), "");
        auto& multi = tree.As<PresetMultiLoaderComponent>("Multi");
        multi.GetSignalAs<void(const std::string&, int)>("Children_State_Changed")
            ->connect([this](const std::string& loader, int on) { states.push_back(loader + "=" + std::to_string(on)); });
        multi.GetSignalAs<void(const std::string&)>("CurrentGroupChanged_PresetName")
            ->connect([this](const std::string& name) { names.push_back(name); });
        multi.GetSignalAs<void(const std::string&)>("CurrentGroupChanged_Id")
            ->connect([this](const std::string& id) { ids.push_back(id); });
        multi.GetSignalAs<void(int)>("SingleWasReset")->connect([this](int single) { resets.push_back(single); });
        return multi;
    }
    std::vector<std::string> Shown(PresetMultiLoaderComponent& multi)
    {
        std::vector<std::string> shown;
        for (int single = 0; single < multi.GetSingleCount(); ++single) {
            shown.push_back(multi.GetShownName(single));
            EXPECT_EQ(multi.GetLoader(single)->GetText(), shown.back());
        }
        return shown;
    }
    void Forget()
    {
        states.clear();
        names.clear();
        ids.clear();
    }

    testsupport::LogCapture log{"gui debug\n"};
    PresetMultiLoaderManager manager;
    widgettest::Tree tree;
    std::vector<std::string> states;
    std::vector<std::string> names;
    std::vector<std::string> ids;
    std::vector<int> resets;
};

using Strings = std::vector<std::string>;

TEST_F(PresetMultiLoader, BuildsFromXmlWithItsLoadersAndAnnouncesTheCurrentGroup)
{
    PresetMultiLoaderComponent& multi = Built();
    ASSERT_EQ(multi.GetSingleCount(), 4);
    for (int single = 0; single < 4; ++single)
        EXPECT_EQ(multi.GetLoader(single), &tree.Widget("Multi_Loader_" + std::to_string(single)));
    EXPECT_EQ(Shown(multi), (Strings{"Bass", "Bass", "Lead", "Pad"}));
    EXPECT_EQ(multi.GetCurrentGroup(), 0);
    EXPECT_TRUE(multi.IsSingleOn(0) && multi.IsSingleOn(1));
    EXPECT_FALSE(multi.IsSingleOn(2) || multi.IsSingleOn(3));

    // The slot with offset 0 re-announces.
    Forget();
    multi.SelectGroup(0);
    EXPECT_EQ(states, (Strings{"Multi_Loader_0=1", "Multi_Loader_1=1", "Multi_Loader_2=0", "Multi_Loader_3=0"}));
    EXPECT_EQ(names, Strings{"Bass"});
    EXPECT_EQ(ids, Strings{"1"});
    EXPECT_EQ(log.Matching(2, "PresetMultiLoaderComponent : send single state changed ").size(), 2u);
}

TEST(PresetMultiLoaderAttributes, ReadsDefaultsAndRefusesBadValues)
{
    struct Row
    {
        const char* element;
        const char* error; // empty: accepted
    };
    const Row rows[] = {
        {R"(<presetmultiloadercomponent title="M"/>)", ""},
        {R"(<presetmultiloadercomponent title="M" singles="0"/>)", "attribute singles too small: 0 (min 1)"},
        {R"(<presetmultiloadercomponent title="M" singles="17"/>)", "attribute singles too big: 17 (max 16)"},
        {R"(<presetmultiloadercomponent title="M" singles="3" groups="0,1"/>)",
         "attribute groups of M is not a list of 3 group numbers below 3: 0,1"},
        {R"(<presetmultiloadercomponent title="M" singles="2" groups="0,2"/>)",
         "attribute groups of M is not a list of 2 group numbers below 2: 0,2"},
        {R"(<presetmultiloadercomponent title="M" singles="2" groups="0,,1"/>)",
         "attribute groups of M is not a list of 2 group numbers below 2: 0,,1"},
        {R"(<presetmultiloadercomponent title="M" singles="2" groups="0,x"/>)",
         "attribute groups of M is not a list of 2 group numbers below 2: 0,x"},
        {R"(<presetmultiloadercomponent title="M" current-group="2"/>)",
         "attribute current-group too big: 2 (max 1)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        widgettest::Tree tree(row.element);
        EXPECT_EQ(tree.Build(), row.error);
    }
    widgettest::Tree defaults(R"(<presetmultiloadercomponent title="M"/>)");
    ASSERT_EQ(defaults.Build(), "");
    auto& multi = defaults.As<PresetMultiLoaderComponent>("M");
    EXPECT_EQ(multi.GetSingleCount(), 2);
    EXPECT_EQ(multi.GetGroupOf(1), 1);
    EXPECT_EQ(multi.GetLoaderName(1), "M_Loader_1");
    EXPECT_EQ(multi.GetLoader(1), nullptr);
}

TEST_F(PresetMultiLoader, PresetModifiedMarksThePartAndNotifiesOnlyWithACurrentPreset)
{
    for (const bool current : {true, false}) {
        SCOPED_TRACE(current ? "current preset" : "no current preset");
        manager.MakeCurrent(current ? "Stack" : "", {"Bass", "Bass", "Lead", "Pad"});
        PresetMultiLoaderComponent& multi = current ? Built() : tree.As<PresetMultiLoaderComponent>("Multi");
        Forget();
        PresetMultiLoaderFire<void(int)>(multi, "presetmodified", 1);
        EXPECT_TRUE(manager.IsCurrentPresetModified());
        using Events = std::vector<std::pair<int32_t, int32_t>>;
        EXPECT_EQ(manager.identityEvents, (current ? Events{{1, -1}} : Events{}));
        EXPECT_EQ(manager.ModifiedData().id.name, current ? "Stack" : "");
        // The names of the single's group are refreshed either way.
        EXPECT_EQ(multi.GetShownName(0), "Bass*");
        EXPECT_EQ(multi.GetShownName(1), "Bass*");
        EXPECT_EQ(multi.GetShownName(3), "Pad");
        EXPECT_EQ(names, Strings{"Bass*"});
        Forget();
        PresetMultiLoaderFire<void(int)>(multi, "presetmodified", 2);
        EXPECT_EQ(multi.GetShownName(2), "Lead*");
        EXPECT_TRUE(names.empty()); // not the current group
    }
}

TEST_F(PresetMultiLoader, GroupStepsSkipEmptyAndDisabledGroupsAndWrapAround)
{
    PresetMultiLoaderComponent& multi = Built();
    struct Row
    {
        const char* slot;
        int expected; // zero-based group
    };
    const Row rows[] = {{"EditNextGroup", 1}, {"EditNextGroup", 3}, {"EditNextGroup", 0},
                        {"EditPreviousGroup", 3}, {"EditPreviousGroup", 1}, {"EditPreviousGroup", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.slot) + " to " + std::to_string(row.expected));
        Forget();
        PresetMultiLoaderFire<void()>(multi, row.slot);
        EXPECT_EQ(multi.GetCurrentGroup(), row.expected);
        EXPECT_EQ(ids, Strings{std::to_string(row.expected + 1)});
        ASSERT_EQ(states.size(), 4u);
    }
    EXPECT_EQ(names.back(), "Bass");

    // A disabled loader keeps its group out of the steps.
    tree.Widget("Multi_Loader_2").setEnabled(false);
    PresetMultiLoaderFire<void()>(multi, "EditNextGroup");
    EXPECT_EQ(multi.GetCurrentGroup(), 3);
    EXPECT_TRUE(multi.IsSingleOn(3));
    EXPECT_FALSE(multi.IsSingleOn(0));
}

struct PresetMultiLoaderOneGroup : PresetMultiLoader
{
    PresetMultiLoaderOneGroup()
        : PresetMultiLoader(R"(<presetmultiloadercomponent title="Multi" singles="4" groups="2,2,2,2"
                               current-group="2"/>)")
    {
    }
};

TEST_F(PresetMultiLoaderOneGroup, StepsWithASingleQualifyingGroupChangeNothing)
{
    PresetMultiLoaderComponent& multi = Built();
    for (const char* slot : {"EditNextGroup", "EditPreviousGroup"}) {
        SCOPED_TRACE(slot);
        Forget();
        PresetMultiLoaderFire<void()>(multi, slot);
        EXPECT_EQ(multi.GetCurrentGroup(), 2);
        EXPECT_TRUE(ids.empty() && names.empty() && states.empty());
    }
    EXPECT_EQ(log.Matching(2, "PresetMultiLoaderComponent : no other group to select from group 3").size(), 2u);
}

TEST_F(PresetMultiLoader, RenameIsUndoneAndRedoneThroughTheSameOperation)
{
    PresetMultiLoaderComponent& multi = Built();
    PresetMultiLoaderFire<void(const std::string&, int)>(multi, "SetSingleName", std::string("Keys"), 1);
    EXPECT_EQ(manager.SingleNames(), (Strings{"Keys", "Keys", "Lead", "Pad"}));
    EXPECT_EQ(Shown(multi), (Strings{"Keys", "Keys", "Lead", "Pad"}));
    EXPECT_EQ(manager.history.Names(), Strings{"Single 2 rename : Bass --> Keys"});
    EXPECT_EQ(names.back(), "Keys");

    // The same name records nothing.
    PresetMultiLoaderFire<void(const std::string&, int)>(multi, "SetSingleName", std::string("Keys"), 0);
    EXPECT_EQ(manager.history.steps.size(), 1u);

    manager.history.Undo();
    EXPECT_TRUE(manager.history.applied);
    EXPECT_EQ(manager.SingleNames(), (Strings{"Bass", "Bass", "Lead", "Pad"}));
    EXPECT_EQ(names.back(), "Bass");
    manager.history.Redo();
    EXPECT_EQ(manager.SingleNames(), (Strings{"Keys", "Keys", "Lead", "Pad"}));
    EXPECT_EQ(Shown(multi), (Strings{"Keys", "Keys", "Lead", "Pad"}));
    // Applying a step records none.
    EXPECT_EQ(manager.history.steps.size(), 1u);

    // Out-of-range singles are ignored.
    for (const int single : {-1, 4})
        multi.RenameSingle("Other", single);
    EXPECT_EQ(manager.SingleNames(), (Strings{"Keys", "Keys", "Lead", "Pad"}));
}

// Typed names used to be stored as given; they now pass the file-name check.
TEST_F(PresetMultiLoader, RenameRefusesNamesThatAreNotValidFileNames)
{
    PresetMultiLoaderComponent& multi = Built();
    for (const char* name : {"", " Keys", "../Keys", "Ke/ys", "CON", "Keys.", "123456789012345678901234567890123"}) {
        SCOPED_TRACE(name);
        PresetMultiLoaderFire<void(const std::string&, int)>(multi, "SetSingleName", std::string(name), 2);
        EXPECT_EQ(manager.SingleNames()[2], "Lead");
    }
    EXPECT_TRUE(manager.history.steps.empty());
    EXPECT_EQ(log.Matching(4, "PresetMultiLoaderComponent : name refused for single 3 : ").size(), 7u);
    // Thirty-two characters are allowed.
    multi.RenameSingle("12345678901234567890123456789012", 2);
    EXPECT_EQ(manager.SingleNames()[2], "12345678901234567890123456789012");
}

TEST_F(PresetMultiLoader, AssignCopiesTheGroupsFirstSingleAndIsUndone)
{
    PresetMultiLoaderComponent& multi = Built();
    multi.AssignSingleToGroup(3, 1);
    EXPECT_EQ(multi.GetGroupOf(3), 1);
    EXPECT_EQ(manager.history.Names(), Strings{"Assign Voice 4 to Group : 4 --> 2"});
    EXPECT_EQ(manager.copies, (std::vector<std::pair<int32_t, int32_t>>{{2, 3}}));
    EXPECT_EQ(manager.SingleNames(), (Strings{"Bass", "Bass", "Lead", "Lead"}));
    EXPECT_EQ(log.Matching(2, "Copy voice 3 to 4").size(), 1u);
    EXPECT_EQ(log.Matching(2, "Update Preset Name on voice 4 to Lead").size(), 1u);

    // Moving it back alone in its group would keep the copied sound; the former
    // sound, its own among it, is applied again.
    manager.history.Undo();
    EXPECT_EQ(multi.GetGroupOf(3), 3);
    EXPECT_EQ(log.Matching(2, "Assign Voice to group 4 not yet assigned").size(), 1u);
    EXPECT_EQ(manager.applied, Strings{"Stack"});
    EXPECT_EQ(manager.SingleNames(), (Strings{"Bass", "Bass", "Lead", "Pad"}));
    EXPECT_EQ(Shown(multi), (Strings{"Bass", "Bass", "Lead", "Pad"}));
    manager.history.Redo();
    EXPECT_EQ(multi.GetGroupOf(3), 1);
    EXPECT_EQ(manager.SingleNames()[3], "Lead");
    EXPECT_EQ(manager.history.steps.size(), 1u);

    // Moving a single into the current group turns it on.
    Forget();
    multi.AssignSingleToGroup(2, 0);
    EXPECT_TRUE(multi.IsSingleOn(2));
    EXPECT_EQ(manager.SingleNames()[2], "Bass");
    EXPECT_EQ(ids, Strings{"1"});

    // Ignored: a negative or too large single, a group out of range, the same group.
    const size_t steps = manager.history.steps.size();
    for (const auto& [single, group] : std::vector<std::pair<int, int>>{{-1, 0}, {4, 0}, {0, 4}, {0, -1}, {0, 0}})
        multi.AssignSingleToGroup(single, group);
    EXPECT_EQ(manager.history.steps.size(), steps);
}

TEST_F(PresetMultiLoader, ALoadedSingleIsCopiedToItsGroupButACompleteMultiIsRefused)
{
    PresetMultiLoaderComponent& multi = Built();
    PresetDataId pluck;
    pluck.name = "Pluck";
    manager.SetSingle(0, pluck);
    PresetMultiLoaderFire<void(const std::string&)>(multi, "presetchanged", std::string("Multi_Loader_0"));
    EXPECT_EQ(manager.copies, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}}));
    EXPECT_EQ(manager.loadSteps, std::vector<uint32_t>{0});
    EXPECT_EQ(manager.SingleNames(), (Strings{"Pluck", "Pluck", "Lead", "Pad"}));
    EXPECT_EQ(Shown(multi), (Strings{"Pluck", "Pluck", "Lead", "Pad"}));

    // Alone in its group, an unknown loader: nothing is copied.
    for (const char* loader : {"Multi_Loader_2", "Multi_Loader_9", "Other"})
        PresetMultiLoaderFire<void(const std::string&)>(multi, "presetchanged", std::string(loader));
    EXPECT_EQ(manager.copies.size(), 1u);
    EXPECT_EQ(manager.loadSteps.size(), 1u);

    PresetDataId stack;
    stack.name = "Whole";
    stack.mode = 1;
    manager.SetSingle(1, stack);
    PresetMultiLoaderFire<void(const std::string&)>(multi, "presetchanged", std::string("Multi_Loader_1"));
    EXPECT_EQ(log.Matching(4, "Cannot copy a complete multi into a part of a multi").size(), 1u);
    EXPECT_EQ(manager.copies.size(), 1u);
    EXPECT_EQ(manager.loadSteps.size(), 1u);
    EXPECT_EQ(manager.SingleNames()[0], "Pluck");
}

TEST_F(PresetMultiLoader, ResetRunsOnlyFromTheConfirmationsResetButton)
{
    PresetMultiLoaderComponent& multi = Built();
    std::string title, message, button;
    std::function<void()> onReset;
    multi.confirm = [&](const std::string& t, const std::string& m, const std::string& b, std::function<void()> run) {
        title = t;
        message = m;
        button = b;
        onReset = std::move(run);
    };
    multi.RequestResetSingle(2);
    EXPECT_EQ(title, "Reset");
    EXPECT_EQ(message, "Are you sure you want to reset this voice 3?");
    EXPECT_EQ(button, "Reset");
    EXPECT_EQ(manager.SingleNames()[2], "Lead");
    EXPECT_TRUE(resets.empty());
    ASSERT_TRUE(onReset);
    onReset();
    EXPECT_EQ(manager.SingleNames(), (Strings{"Bass", "Bass", "", "Pad"}));
    EXPECT_EQ(Shown(multi), (Strings{"Bass", "Bass", "", "Pad"}));
    EXPECT_EQ(resets, std::vector<int>{2});
}

// The confirmation and the undo steps may outlive the component: they then act on nothing.
TEST(PresetMultiLoaderLifetime, ConfirmationAndUndoStepsOfAGoneComponentDoNothing)
{
    PresetMultiLoaderManager manager;
    manager.MakeCurrent("Stack", {"Bass", "Lead"});
    auto multi = std::make_unique<PresetMultiLoaderComponent>("Multi", &manager, PresetMultiLoaderAttributes{}, 0);
    std::function<void()> onReset;
    multi->confirm = [&](const std::string&, const std::string&, const std::string&, std::function<void()> run) {
        onReset = std::move(run);
    };
    multi->RequestResetSingle(0);
    multi->RenameSingle("Keys", 1);
    multi.reset();

    onReset();
    manager.history.Undo();
    EXPECT_FALSE(manager.history.applied);
    EXPECT_EQ(manager.SingleNames(), (Strings{"Bass", "Keys"}));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
