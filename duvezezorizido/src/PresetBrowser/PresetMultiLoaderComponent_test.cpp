// The multi-preset loader built from XML over a preset manager whose undo
// history, child copies and load steps the test records.
#include "duvezezorizido/src/PresetBrowser/PresetMultiLoaderComponent.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/UndoSystemFakes_test.h"
#include "duvezezorizido/src/PresetBrowser/PresetLoaderComponent.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include "basictools/CException.h"
#include "basictools/xml/xml_tools.h"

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
    // Each function returns whether it was applied, which Undo and Redo keep in applied for the
    // tests to read.
    struct Step
    {
        std::function<bool()> redo;
        std::function<bool()> undo;
        std::string name;
    };
    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo, const std::string& name) override
    {
        // Recording after an undo drops the steps that could still be redone: with three steps and
        // position 1, the last two go before the new one is added.
        steps.resize(position);
        steps.push_back({std::move(redo), std::move(undo), name});
        position = steps.size();
    }
    bool IsBusy() const override { return busy; }
    void Undo() override
    {
        ASSERT_GT(position, 0u);
        // The component asks IsBusy while the callback runs, and this is what stops a replayed
        // rename or move from recording itself.
        busy = true;
        // Stepping back first makes position the index of the step being undone; Redo uses the
        // index before advancing past it.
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
    // Counts the steps in effect: those before it can be undone, those from it on can be redone.
    size_t position = 0;
    bool busy = false;
    bool applied = false;
};

// Stands in for the real manager and listens to itself, so that identity notifications can be
// checked beside the copies and saved load states.
class PresetMultiLoaderManager : public IPresetManager, public IPresetManager::IListener
{
public:
    PresetMultiLoaderManager() { AddListener(this); }
    ~PresetMultiLoaderManager() override { RemoveListener(this); }

    IUndoSystem* GetUndoSystem() const override { return &history; }
    bool CopyChildParameters(int32_t source, int32_t destination) override
    {
        // Refusals are answered before the copy is noted, so copies lists successful ones alone.
        // No parameter values exist here; a copy is just the recorded pair.
        if (destination == refusedDestination) {
            if (refusalThrows)
                THROW_CEXCEPTION("no parameter wrapper");
            return false;
        }
        copies.emplace_back(source, destination);
        return true;
    }
    void SaveUndoStateBeforeLoad(uint32_t slot) override { loadSteps.push_back(slot); }
    bool ApplyLoadedPreset(const PresetData& preset, const PresetLoadRequest& request) override
    {
        applied.push_back(preset.id.name);
        // Makes the preset current again, so that a test can see the former identities return and
        // not just the call.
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
        // Marks the preset itself as a multi. Its parts keep the default mode, otherwise
        // OnPresetChanged would refuse them.
        preset.id.mode = 1;
        for (const std::string& single : singles) {
            PresetDataId part;
            part.name = single;
            preset.parts.push_back(part);
        }
        SetCurrentPreset(preset, 0);
        // Setting up the preset may notify too; clearing leaves the events caused by the test
        // itself.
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
        // Changes the identity behind the component's back, as a loader would have done before
        // signalling; shown names stay old until a refresh.
        SetCurrentPartIds(parts);
        identityEvents.clear();
    }
    // Opens the base class's modified preset to the tests.
    const PresetData& ModifiedData() const { return mModifiedPresetData; }

    // Mutable because GetUndoSystem is const but has to hand out a history that can be changed.
    mutable PresetMultiLoaderHistory history;
    // The default of -1 equals no single, so every copy succeeds until a test sets it.
    int32_t refusedDestination = -1; // a copy to this single fails
    bool refusalThrows = false;      // ... by throwing, as a manager without parameters does
    std::vector<std::pair<int32_t, int32_t>> copies;
    std::vector<uint32_t> loadSteps;
    std::vector<std::string> applied; // names of the sounds applied whole
    std::vector<std::pair<int32_t, int32_t>> identityEvents;
};

// Four singles, each with its preset loader: group 1 holds singles 1 and 2,
// group 2 single 3, group 3 none, group 4 single 4 (zero-based in the XML).
// The editor's message popup beside it.
constexpr const char* kPresetMultiLoaderXml =
    R"(<presetmultiloadercomponent title="Multi" singles="4" groups="0, 0,1,3">)"
    R"(<presetloader title="Multi_Loader_0" part="0"/><presetloader title="Multi_Loader_1" part="1"/>)"
    R"(<presetloader title="Multi_Loader_2" part="2"/><presetloader title="Multi_Loader_3" part="3"/>)"
    R"(</presetmultiloadercomponent>)"
    R"(<message-popup title="MessagePopup" hide="1"><label title="MessagePopup Title"/>)"
    R"(<label title="MessagePopup Message"/><ibutton title="MessagePopup Buttons 1"/>)"
    R"(<ibutton title="MessagePopup Buttons 2"/></message-popup>)";

// Each loader tells the component it loaded, as the editor's XML connects them.
constexpr const char* kPresetMultiLoaderConnections =
    R"(<actions><connect src="Multi_Loader_0" signal="presetchanged" dest="Multi" slot="presetchanged"/>)"
    R"(<connect src="Multi_Loader_1" signal="presetchanged" dest="Multi" slot="presetchanged"/>)"
    R"(<connect src="Multi_Loader_2" signal="presetchanged" dest="Multi" slot="presetchanged"/>)"
    R"(<connect src="Multi_Loader_3" signal="presetchanged" dest="Multi" slot="presetchanged"/></actions>)";

// Fires the component's slot through a signal of its own, as an XML connection does.
template <typename Signature, typename... Args>
void PresetMultiLoaderFire(SmartComponent& component, const std::string& slot, Args... args)
{
    // The slot is looked up by name and signature, so a renamed slot or a changed parameter type
    // fails here. The assertion leaves this helper only; the calling test goes on.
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
        // The preset is in place before Built, because the component reads the names while the
        // tree is being built. Singles 1 and 2 share a name as they share a group.
        manager.MakeCurrent("Stack", {"Bass", "Bass", "Lead", "Pad"});
    }
    PresetMultiLoaderComponent& Built()
    {
        EXPECT_EQ(tree.Build(), "");
        // The one-group variant has no child loaders, so there is nothing to connect.
        if (tree.builder.shared.components.count("Multi_Loader_0") != 0) {
            const auto connections = xml_tools::CreateDocumentFromString(kPresetMultiLoaderConnections, false);
            EXPECT_TRUE(tree.builder.BuildActionsNode(connections->root));
        }
        // Listeners are attached after the build, so the announcement made during initialization
        // is not recorded. Call Built once per fixture: a second call would attach them again and
        // double every entry.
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
            // Checks the loader's text along with the component's own copy, so a refresh that
            // updates just one of them fails. Every single needs a loader for this.
            EXPECT_EQ(multi.GetLoader(single)->GetText(), shown.back());
        }
        return shown;
    }
    // Leaves resets alone, which tests check as a total over their whole run.
    void Forget()
    {
        states.clear();
        names.clear();
        ids.clear();
    }

    // Declared first so that capture is running before the manager and the tree are built. The
    // manager in turn precedes the tree, which takes its address and is destroyed before it.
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
    // Singles 0 and 1 both belong to group 0, the default current group, so both are on.
    EXPECT_TRUE(multi.IsSingleOn(0) && multi.IsSingleOn(1));
    EXPECT_FALSE(multi.IsSingleOn(2) || multi.IsSingleOn(3));

    // The slot with offset 0 re-announces.
    Forget();
    multi.SelectGroup(0);
    EXPECT_EQ(states, (Strings{"Multi_Loader_0=1", "Multi_Loader_1=1", "Multi_Loader_2=0", "Multi_Loader_3=0"}));
    EXPECT_EQ(names, Strings{"Bass"});
    EXPECT_EQ(ids, Strings{"1"});
    // One line comes from the initialization and one from SelectGroup(0), although the listeners
    // above saw just the second.
    EXPECT_EQ(log.Matching(2, "PresetMultiLoaderComponent : send single state changed ").size(), 2u);
}

TEST(PresetMultiLoaderAttributes, ReadsDefaultsAndRefusesBadValues)
{
    struct Row
    {
        const char* element;
        const char* error; // empty: accepted
    };
    // The rows cover both ends of the count, a list that is too short, a group equal to the count,
    // an empty and a non-numeric entry, and a current group checked against the default count of
    // two.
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
        // Build hands back the text of the exception, so the complete message is compared; an
        // empty text means the element was accepted.
        EXPECT_EQ(tree.Build(), row.error);
    }
    widgettest::Tree defaults(R"(<presetmultiloadercomponent title="M"/>)");
    ASSERT_EQ(defaults.Build(), "");
    auto& multi = defaults.As<PresetMultiLoaderComponent>("M");
    EXPECT_EQ(multi.GetSingleCount(), 2);
    // Without a groups list each single gets its own group, so single 1 is in group 1.
    EXPECT_EQ(multi.GetGroupOf(1), 1);
    EXPECT_EQ(multi.GetLoaderName(1), "M_Loader_1");
    // An element without children still builds; the loader is then null.
    EXPECT_EQ(multi.GetLoader(1), nullptr);
}

TEST_F(PresetMultiLoader, PresetModifiedMarksThePartAndNotifiesOnlyWithACurrentPreset)
{
    for (const bool current : {true, false}) {
        SCOPED_TRACE(current ? "current preset" : "no current preset");
        // An empty preset name stands for having no current preset in the second pass.
        manager.MakeCurrent(current ? "Stack" : "", {"Bass", "Bass", "Lead", "Pad"});
        // The tree is built in the first pass and reused in the second, which avoids connecting
        // the listeners twice.
        PresetMultiLoaderComponent& multi = current ? Built() : tree.As<PresetMultiLoaderComponent>("Multi");
        Forget();
        PresetMultiLoaderFire<void(int)>(multi, "presetmodified", 1);
        EXPECT_TRUE(manager.IsCurrentPresetModified());
        using Events = std::vector<std::pair<int32_t, int32_t>>;
        // With a current preset exactly one notification names part 1; without one the part is
        // still marked but nobody is told.
        EXPECT_EQ(manager.identityEvents, (current ? Events{{1, -1}} : Events{}));
        EXPECT_EQ(manager.ModifiedData().id.name, current ? "Stack" : "");
        // The names of the single's group are refreshed either way.
        EXPECT_EQ(multi.GetShownName(0), "Bass*");
        EXPECT_EQ(multi.GetShownName(1), "Bass*");
        // Group 3 has not been refreshed, so its text has no mark even though the preset as a
        // whole is modified.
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
    // Forward from 0 the steps go to 1, over empty group 2 to 3, then wrap to 0; backward they
    // retrace the same path.
    const Row rows[] = {{"EditNextGroup", 1}, {"EditNextGroup", 3}, {"EditNextGroup", 0},
                        {"EditPreviousGroup", 3}, {"EditPreviousGroup", 1}, {"EditPreviousGroup", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.slot) + " to " + std::to_string(row.expected));
        Forget();
        PresetMultiLoaderFire<void()>(multi, row.slot);
        EXPECT_EQ(multi.GetCurrentGroup(), row.expected);
        EXPECT_EQ(ids, Strings{std::to_string(row.expected + 1)});
        // Each step reports all four singles, those switched off as well as those switched on.
        ASSERT_EQ(states.size(), 4u);
    }
    EXPECT_EQ(names.back(), "Bass");

    // A disabled loader keeps its group out of the steps.
    tree.Widget("Multi_Loader_2").setEnabled(false);
    // From group 0, group 1 is passed over because its first loader is disabled, and group 2
    // because it is empty, so the step lands on 3.
    PresetMultiLoaderFire<void()>(multi, "EditNextGroup");
    EXPECT_EQ(multi.GetCurrentGroup(), 3);
    EXPECT_TRUE(multi.IsSingleOn(3));
    EXPECT_FALSE(multi.IsSingleOn(0));
}

// All four singles sit in group 2, so no other group qualifies whichever way the search goes. The
// element has no child loaders.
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
        // The search ends without announcing anything, so listeners are not told of a change that
        // did not happen.
        EXPECT_TRUE(ids.empty() && names.empty() && states.empty());
    }
    // One line per direction; the text counts from 1, so zero-based group 2 reads as 3.
    EXPECT_EQ(log.Matching(2, "PresetMultiLoaderComponent : no other group to select from group 3").size(), 2u);
}

TEST_F(PresetMultiLoader, RenameIsUndoneAndRedoneThroughTheSameOperation)
{
    PresetMultiLoaderComponent& multi = Built();
    // Single 1 is renamed, yet single 0 follows because both are in group 0. The step text names
    // the single that was addressed, counted from 1.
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
    // Redo calls the rename again while the history reports busy, so the step count below must
    // stay at one.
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
    // The last entry has 33 characters, one over the limit; the others are refused as file names.
    for (const char* name : {"", " Keys", "../Keys", "Ke/ys", "CON", "Keys.", "123456789012345678901234567890123"}) {
        SCOPED_TRACE(name);
        PresetMultiLoaderFire<void(const std::string&, int)>(multi, "SetSingleName", std::string(name), 2);
        EXPECT_EQ(manager.SingleNames()[2], "Lead");
    }
    // Refusal comes before the rename itself, so no step is recorded either.
    EXPECT_TRUE(manager.history.steps.empty());
    // Seven names, seven lines: both kinds of refusal share this beginning.
    EXPECT_EQ(log.Matching(4, "PresetMultiLoaderComponent : name refused for single 3 : ").size(), 7u);
    // Thirty-two characters are allowed.
    multi.RenameSingle("12345678901234567890123456789012", 2);
    EXPECT_EQ(manager.SingleNames()[2], "12345678901234567890123456789012");
}

TEST_F(PresetMultiLoader, AssignCopiesTheGroupsFirstSingleAndIsUndone)
{
    PresetMultiLoaderComponent& multi = Built();
    // Single 3 is alone in group 3 and joins group 1, where single 2 already is. This is the case
    // in which its own sound would be lost, so the whole preset is kept for the undo.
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
    // Undo first moves the single into its now empty group, which copies nothing and logs this
    // line; only then is the kept preset applied.
    EXPECT_EQ(log.Matching(2, "Assign Voice to group 4 not yet assigned").size(), 1u);
    // The entry is the name of the preset that was applied whole, which shows that the undo did
    // not rely on copying.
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
    // Group 0 is the current one, so the move also triggers an announcement with the single's new
    // state.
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
    // The new identity is put in the manager before the signal is fired, the order OnPresetChanged
    // relies on.
    manager.SetSingle(0, pluck);
    // The loader's own signal, through the XML connection.
    (*tree.Widget("Multi_Loader_0").GetSignalAs<void(const std::string&)>("presetchanged"))("Multi_Loader_0");
    EXPECT_EQ(manager.copies, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}}));
    // One state is saved for slot 0, however many members receive the copy.
    EXPECT_EQ(manager.loadSteps, std::vector<uint32_t>{0});
    EXPECT_EQ(manager.SingleNames(), (Strings{"Pluck", "Pluck", "Lead", "Pad"}));
    EXPECT_EQ(Shown(multi), (Strings{"Pluck", "Pluck", "Lead", "Pad"}));

    // Alone in its group, an unknown loader: nothing is copied.
    for (const char* loader : {"Multi_Loader_2", "Multi_Loader_9", "Other"})
        PresetMultiLoaderFire<void(const std::string&)>(multi, "presetchanged", std::string(loader));
    // Single 2 has no other member to copy to, and the two other names match no loader, so neither
    // copies nor saved states grow.
    EXPECT_EQ(manager.copies.size(), 1u);
    EXPECT_EQ(manager.loadSteps.size(), 1u);

    PresetDataId stack;
    stack.name = "Whole";
    // Mode 1 marks the identity as a complete multi, which is refused before a state is saved or a
    // member is touched.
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
    auto& popup = tree.As<MessagePopup>("MessagePopup");
    // The component has to have found this popup during initialization, otherwise its default
    // confirm would do nothing.
    ASSERT_EQ(multi.GetMessagePopup(), &popup);
    struct Row
    {
        int button; // 0 "Reset", 1 "Cancel"
        Strings expected;
    };
    // Cancel comes first because it must leave the names intact; the reset in the second row then
    // starts from the same state.
    const Row rows[] = {{1, {"Bass", "Bass", "Lead", "Pad"}}, {0, {"Bass", "Bass", "", "Pad"}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        PresetMultiLoaderFire<void(int)>(multi, "RequestResetSingle", 2);
        ASSERT_TRUE(popup.IsOpen());
        EXPECT_EQ(popup.GetTitle(), "Reset");
        EXPECT_EQ(popup.GetMessage(), "Are you sure you want to reset this voice 3?");
        EXPECT_EQ(popup.GetButton(0).text, "Reset");
        EXPECT_EQ(popup.GetButton(1).text, "Cancel");
        EXPECT_EQ(manager.SingleNames()[2], "Lead") << "nothing before the answer";
        popup.OnButtonClicked(row.button);
        EXPECT_FALSE(popup.IsOpen());
        // Only single 2 loses its name, and only when button 0 was pressed.
        EXPECT_EQ(manager.SingleNames(), row.expected);
        EXPECT_EQ(Shown(multi), row.expected);
    }
    // One signal over both rows: Cancel emits none.
    EXPECT_EQ(resets, std::vector<int>{2});
}

// Every operation that takes a single ignores one that does not exist.
TEST_F(PresetMultiLoader, OperationsOnSinglesOutOfRangeChangeNothing)
{
    PresetMultiLoaderComponent& multi = Built();
    // Building may have caused notifications of its own, so the list starts empty for the checks
    // in the loop.
    manager.identityEvents.clear();
    bool confirmAsked = false;
    // Replaces the popup, so that a request for an absent single would show up as a flag and not
    // as an open dialog.
    multi.confirm = [&](const std::string&, const std::string&, const std::string&, std::function<void()>) {
        confirmAsked = true;
    };
    // Each operation gets otherwise valid arguments, such as an allowed name or an existing group,
    // so that the single index is the one reason to ignore it.
    const std::pair<const char*, std::function<void(int)>> operations[] = {
        {"presetmodified", [&](int single) { PresetMultiLoaderFire<void(int)>(multi, "presetmodified", single); }},
        {"SetSingleName",
         [&](int single) {
             PresetMultiLoaderFire<void(const std::string&, int)>(multi, "SetSingleName", std::string("Keys"), single);
         }},
        {"RequestResetSingle",
         [&](int single) { PresetMultiLoaderFire<void(int)>(multi, "RequestResetSingle", single); }},
        {"ResetSingle", [&](int single) { multi.ResetSingle(single); }},
        {"RefreshPartName", [&](int single) { multi.RefreshPartName(single); }},
        {"AssignSingleToGroup", [&](int single) { multi.AssignSingleToGroup(single, 3); }},
    };
    for (const auto& [label, operation] : operations)
        for (const int single : {-1, 4, 100}) {
            SCOPED_TRACE(std::string(label) + " " + std::to_string(single));
            Forget();
            operation(single);
            EXPECT_FALSE(manager.IsCurrentPresetModified());
            EXPECT_TRUE(manager.identityEvents.empty());
            EXPECT_EQ(manager.SingleNames(), (Strings{"Bass", "Bass", "Lead", "Pad"}));
            EXPECT_EQ(Shown(multi), (Strings{"Bass", "Bass", "Lead", "Pad"}));
            EXPECT_TRUE(names.empty() && states.empty() && ids.empty());
        }
    EXPECT_TRUE(manager.history.steps.empty());
    EXPECT_TRUE(resets.empty());
    EXPECT_FALSE(confirmAsked);
}

// Undoing a rename used to give every member of the group the renamed
// single's former name; each member now gets its own back.
TEST_F(PresetMultiLoader, UndoingARenamePutsBackEachMembersOwnName)
{
    PresetMultiLoaderComponent& multi = Built();
    // Resetting affects single 0 alone, which leaves group 0 with the two different names "" and
    // "Bass".
    multi.ResetSingle(0);
    // The rename overwrites both names, and its step keeps the pairs (0, "") and (1, "Bass") for
    // the undo.
    multi.RenameSingle("Keys", 1);
    EXPECT_EQ(manager.SingleNames(), (Strings{"Keys", "Keys", "Lead", "Pad"}));
    EXPECT_EQ(manager.history.Names(), Strings{"Single 2 rename : Bass --> Keys"});
    manager.history.Undo();
    EXPECT_EQ(manager.SingleNames(), (Strings{"", "Bass", "Lead", "Pad"}));
    EXPECT_EQ(Shown(multi), (Strings{"", "Bass", "Lead", "Pad"}));
    manager.history.Redo();
    EXPECT_EQ(manager.SingleNames(), (Strings{"Keys", "Keys", "Lead", "Pad"}));
}

// Undoing a move out of a shared group copies that group's sound back and
// then the single's own identity.
TEST_F(PresetMultiLoader, UndoingAMoveOutOfASharedGroupPutsBackTheSinglesIdentity)
{
    PresetMultiLoaderComponent& multi = Built();
    PresetDataId own;
    own.name = "Keys";
    // Gives single 1 a name unlike that of single 0 in the same group, so the group's identity and
    // its own can be told apart afterwards.
    manager.SetSingle(1, own);
    multi.AssignSingleToGroup(1, 1);
    EXPECT_EQ(manager.SingleNames(), (Strings{"Bass", "Lead", "Lead", "Pad"}));
    EXPECT_EQ(manager.history.Names(), Strings{"Assign Voice 2 to Group : 1 --> 2"});
    manager.history.Undo();
    EXPECT_EQ(multi.GetGroupOf(1), 0);
    // The first pair is the move, copying single 2 to 1. The second is the undo, copying single 0
    // to 1 because single 0 stayed behind in the old group.
    EXPECT_EQ(manager.copies, (std::vector<std::pair<int32_t, int32_t>>{{2, 1}, {0, 1}}));
    EXPECT_EQ(manager.SingleNames(), (Strings{"Bass", "Keys", "Lead", "Pad"}));
    EXPECT_EQ(Shown(multi), (Strings{"Bass", "Keys", "Lead", "Pad"}));
    // With a member left to copy from, the whole preset is not needed, and "Keys" returns through
    // the identity alone.
    EXPECT_TRUE(manager.applied.empty());
    manager.history.Redo();
    EXPECT_EQ(multi.GetGroupOf(1), 1);
    EXPECT_EQ(manager.SingleNames(), (Strings{"Bass", "Lead", "Lead", "Pad"}));
}

// A copy the preset manager cannot make (an instrument without children, no
// parameters yet) used to leave the copied name on a single that kept its
// own sound, and a throwing one escaped the slot; the single now keeps both.
TEST_F(PresetMultiLoader, ASoundThatCannotBeCopiedLeavesTheSingleAsItWas)
{
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "throws" : "refuses");
        manager.MakeCurrent("Stack", {"Bass", "Bass", "Lead", "Pad"});
        // Steps and position are cleared together; a position left beyond the emptied list would
        // point at steps that no longer exist.
        manager.history.steps.clear();
        manager.history.position = 0;
        manager.refusalThrows = throws;
        manager.refusedDestination = 1;
        // The component is built in the first pass and reused, with its groups put back at the end
        // of each pass.
        PresetMultiLoaderComponent& multi =
            throws ? tree.As<PresetMultiLoaderComponent>("Multi") : Built();

        PresetDataId pluck;
        pluck.name = "Pluck";
        manager.SetSingle(0, pluck);
        PresetMultiLoaderFire<void(const std::string&)>(multi, "presetchanged", std::string("Multi_Loader_0"));
        // Single 1 keeps "Bass" because its copy was refused, while the loaded single 0 keeps its
        // new name.
        EXPECT_EQ(manager.SingleNames(), (Strings{"Pluck", "Bass", "Lead", "Pad"}));
        EXPECT_EQ(Shown(multi), (Strings{"Pluck", "Bass", "Lead", "Pad"}));

        // Into an occupied group the single cannot follow; into an empty one it can.
        manager.refusedDestination = 3;
        multi.AssignSingleToGroup(3, 1);
        EXPECT_EQ(multi.GetGroupOf(3), 3);
        EXPECT_EQ(manager.SingleNames()[3], "Pad");
        EXPECT_TRUE(manager.history.steps.empty());
        multi.AssignSingleToGroup(3, 2);
        EXPECT_EQ(multi.GetGroupOf(3), 2);
        EXPECT_EQ(manager.history.Names(), Strings{"Assign Voice 4 to Group : 4 --> 3"});
        // Puts the single back in its own, now empty group, so that the next pass starts from the
        // same arrangement. The step it records is cleared there.
        multi.AssignSingleToGroup(3, 3);
    }
    // One line per pass, since a refusal and an exception both end in this message.
    EXPECT_EQ(log.Matching(4, "PresetMultiLoaderComponent : voice 1 could not be copied to voice 2").size(), 2u);
    EXPECT_EQ(log.Matching(4, "PresetMultiLoaderComponent : voice 3 could not be copied to voice 4").size(), 2u);
    // Both come from the throwing pass, one for each of its two failed copies.
    EXPECT_EQ(log.Matching(4, "PresetMultiLoaderComponent : no parameter wrapper").size(), 2u);
    EXPECT_TRUE(manager.copies.empty());
}

// The confirmation and the undo steps may outlive the component: they then act on nothing.
TEST(PresetMultiLoaderLifetime, ConfirmationAndUndoStepsOfAGoneComponentDoNothing)
{
    PresetMultiLoaderManager manager;
    manager.MakeCurrent("Stack", {"Bass", "Lead"});
    // Made directly, without a tree: the default attributes give two singles in groups of their
    // own and no loaders.
    auto multi = std::make_unique<PresetMultiLoaderComponent>("Multi", &manager, PresetMultiLoaderAttributes{}, 0);
    std::function<void()> onReset;
    multi->confirm = [&](const std::string&, const std::string&, const std::string&, std::function<void()> run) {
        // The answer is kept instead of run, so it can be given after the component is gone.
        onReset = std::move(run);
    };
    multi->RequestResetSingle(0);
    multi->RenameSingle("Keys", 1);
    // The stored answer and the recorded rename now both hold a SafePointer that has turned null.
    multi.reset();

    onReset();
    manager.history.Undo();
    // The undo function returned false instead of reaching into the destroyed component, so the
    // rename to "Keys" stands, and the reset of single 0 did not happen either.
    EXPECT_FALSE(manager.history.applied);
    EXPECT_EQ(manager.SingleNames(), (Strings{"Bass", "Keys"}));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
