/*
 * Tests the parameter-name field against a small in-memory parameter table, calling its handlers
 * directly in place of real mouse and keyboard input. NamedParameters supplies ids and names for
 * each slot, ParameterManager plugs it into a preset manager, and the Typeahead fixture wires
 * manager, controller and field together. A typical test sets sameInstrumentSelection, clicks to
 * fetch the names, types to filter them and then inspects matches and popup. The popup is a real
 * desktop window, so the tests need an environment in which JUCE can create one.
 */
#include "duvezezorizido/src/sounddesign/ParameterNameTypeahead.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/IPresetParamWrapper.h"
#include "duvezezorizido/src/sounddesign/PackValidation.h"
#include "duvezezorizido/src/sounddesign/SoundDesignPackFixture_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {
namespace {

using sounddesigntest::Status;

using SlotNames = std::vector<std::vector<std::string>>;

// Parameter i of slot s has the id s * 1000 + i and the name slots[s][i].
class NamedParameters : public IPresetParamWrapper
{
public:
    explicit NamedParameters(SlotNames names) : slots(std::move(names)) {}
    void SetFilterMode(uint32_t, uint32_t) override {}
    uint32_t GetFilterMode() const override { return 0; }
    bool ApplyPresetToParameters(const PresetData&, uint32_t, bool) override { return false; }
    bool BuildPresetFromParameters(PresetData&, uint32_t) override { return false; }
    std::vector<uint32_t> GetParameterIds(uint32_t slot) const override
    {
        std::vector<uint32_t> ids;
        // A slot that does not exist gives the same empty list as a slot without names.
        if (slot < slots.size())
            for (uint32_t i = 0; i < slots[slot].size(); ++i)
                ids.push_back(slot * 1000 + i);
        return ids;
    }
    std::string GetParameterName(uint32_t id) const override
    {
        // Splits the id again: 1002 gives slot 1 and index 2, which is "Resonance" in the default
        // fixture. This works for at most 1000 names in a slot; index 1000 would run into the ids
        // of the next one.
        const uint32_t slot = id / 1000;
        const uint32_t index = id % 1000;
        return slot < slots.size() && index < slots[slot].size() ? slots[slot][index] : std::string();
    }
    SlotNames slots;
};

class ParameterManager : public IPresetManager
{
public:
    explicit ParameterManager(SlotNames names)
    {
        // The wrapper is what gives the manager its parameters. A plain IPresetManager, as used
        // further down, offers none.
        mPresetParamWrapper = std::make_unique<NamedParameters>(std::move(names));
    }
};

// Builds a single left click at (2, 2) with target as both the event component and the originating
// one. The event refers to target, so target has to outlive it.
juce::MouseEvent ClickOn(juce::Component& target)
{
    const juce::Point<float> at(2.0f, 2.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &target, &target, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1,
                            false);
}

struct Typeahead : testing::Test
{
    // The main slot's names are never offered while the first part has some.
    explicit Typeahead(std::vector<std::string> names = {"Cutoff", "Filter Env Amount", "Resonance"})
        : manager(SlotNames{{"Main Volume", "Filter Drive"}, std::move(names)})
    {
        // The popup takes its size and position from the field, so the field needs known bounds:
        // 120 wide and 20 high.
        field.setBounds(0, 0, 120, 20);
    }
    // The change is made silently and the listener is then called by hand, so matches and popup
    // are up to date when Type returns.
    void Type(const std::string& text)
    {
        field.nameEditor.setText(text, juce::dontSendNotification);
        field.textEditorTextChanged(field.nameEditor);
    }
    // The event component is a child of field, so mouseDown fetches the names without closing the
    // popup.
    void Click() { field.mouseDown(ClickOn(field.nameEditor)); }

    // The order of these members matters: they are destroyed in reverse, so controller still
    // exists when the destructor of field unregisters from it.
    ParameterManager manager;
    SoundDesignerModeController controller{&manager, 91};
    TypeaheadEditor field{&controller};
};

TEST_F(Typeahead, MatchesContainTheTypedTextWhateverItsCase)
{
    // Set by hand to stand for a passed instrument check; while it is false, a click adds the hint
    // and fetches nothing.
    controller.sameInstrumentSelection = true;
    Click();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusWarning, "Retrieving parameters"));
    EXPECT_EQ(field.parameterNames, (std::vector<std::string>{"Cutoff", "Filter Env Amount", "Resonance"}));
    struct Case
    {
        const char* typed;
        std::vector<std::string> shown;
    };
    // "f" also finds "Cutoff", since a match may lie anywhere in the name. The last case matches
    // nothing and has to close the popup that the case before it left open.
    const Case cases[] = {
        {"", {"Cutoff", "Filter Env Amount", "Resonance"}},
        {"f", {"Cutoff", "Filter Env Amount"}},
        {"ENV", {"Filter Env Amount"}},
        {"x", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        Type(c.typed);
        EXPECT_EQ(field.matches, c.shown);
        ASSERT_EQ(field.popup != nullptr, !c.shown.empty());
        if (field.popup != nullptr)
        {
            EXPECT_EQ(field.popup->items, c.shown);
        }
    }
}

// The first part's parameters are offered; without a filled part (this
// product fills none) the main instrument's are.
TEST(TypeaheadSlots, PartParametersElseTheMainInstruments)
{
    struct Case
    {
        const char* name;
        SlotNames slots;
        std::vector<std::string> offered;
    };
    const Case cases[] = {
        {"both slots", {{"Main Volume"}, {"Part Cutoff", "Part Drive"}}, {"Part Cutoff", "Part Drive"}},
        {"part slot empty", {{"Main Volume", "Cutoff"}, {}}, {"Main Volume", "Cutoff"}},
        {"part slot absent", {{"Cutoff"}}, {"Cutoff"}},
        {"no parameters", {{}, {}}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParameterManager manager(c.slots);
        SoundDesignerModeController controller(&manager, 91);
        TypeaheadEditor field(&controller);
        field.setBounds(0, 0, 120, 20);
        controller.sameInstrumentSelection = true;
        field.mouseDown(ClickOn(field.nameEditor));
        EXPECT_EQ(field.parameterSlot, 1);
        EXPECT_EQ(field.parameterNames, c.offered);
        // With no names there are no matches, so RefreshPopup opens no window.
        EXPECT_EQ(field.popup != nullptr, !c.offered.empty());
    }
}

// A manager without a parameter wrapper knows no parameter.
TEST(TypeaheadSlots, ManagerWithoutWrapperOffersNothing)
{
    IPresetManager bare;
    EXPECT_TRUE(bare.GetParameterIds(0).empty());
    EXPECT_TRUE(bare.GetParameterIds(1).empty());
    EXPECT_EQ(bare.GetParameterName(0), "");

    ParameterManager named(SlotNames{{"Cutoff"}});
    EXPECT_EQ(named.GetParameterIds(0), std::vector<uint32_t>{0});
    EXPECT_TRUE(named.GetParameterIds(-1).empty());
    EXPECT_EQ(named.GetParameterName(0), "Cutoff");
    // The preset's parameter ids are the same lookup.
    std::vector<uint32_t> presetIds{7};
    // The 7 put in beforehand must be gone afterwards, which shows that the call replaces the
    // content of the vector and does not append to it.
    named.GetCurrentPresetParamIds(presetIds, 0);
    EXPECT_EQ(presetIds, named.GetParameterIds(0));
    bare.GetCurrentPresetParamIds(presetIds, 0);
    EXPECT_TRUE(presetIds.empty());

    SoundDesignerModeController controller(&bare, 91);
    TypeaheadEditor field(&controller);
    // The check counts as passed, so the click takes the fetching path and its empty result comes
    // from the manager, not from the hint branch.
    controller.sameInstrumentSelection = true;
    field.mouseDown(ClickOn(field.nameEditor));
    EXPECT_TRUE(field.parameterNames.empty());
    EXPECT_EQ(field.popup, nullptr);
}

TEST_F(Typeahead, ChoosingAnEntryFillsTheField)
{
    controller.sameInstrumentSelection = true;
    Click();
    Type("res");
    ASSERT_NE(field.popup, nullptr);
    // "res" leaves one match, so row 0 is "Resonance". The text is set within this call; only the
    // destruction of the popup is deferred.
    field.popup->listBoxItemClicked(0, ClickOn(*field.popup));
    EXPECT_EQ(field.GetText(), "Resonance");
}

// Without a common instrument each click offers the hint once more; a click
// on it does nothing, Return on it puts it into the field.
TEST_F(Typeahead, HintBeforeTheInstrumentCheck)
{
    for (int i = 0; i < 3; ++i)
        Click();
    EXPECT_EQ(field.parameterNames, std::vector<std::string>(3, field.checkFirstText));
    EXPECT_EQ(controller.GetStatus(),
              Status(kStatusError, "Press Check ! The instrument must be the same for all presets"));

    // The clicks above do not open the popup on this path. The text change does, because empty
    // text matches the hint.
    Type("");
    ASSERT_NE(field.popup, nullptr);
    field.popup->listBoxItemClicked(0, ClickOn(*field.popup));
    EXPECT_EQ(field.GetText(), "");
    // The popup still exists at this point, since the ignored click never reached onSelect and so
    // did not schedule its closing.
    field.popup->returnKeyPressed(0);
    EXPECT_EQ(field.GetText(), field.checkFirstText);
}

struct ManyParameters : Typeahead
{
    // Static because it supplies the argument for the base class constructor, which runs before
    // the derived part of the object exists.
    static std::vector<std::string> Forty()
    {
        std::vector<std::string> names;
        for (int i = 0; i < 40; ++i)
            names.push_back("Param " + std::to_string(i));
        return names;
    }
    ManyParameters() : Typeahead(Forty()) {}
};

TEST_F(ManyParameters, PopupIsFifteenRowsHighAndTwoAndAHalfFieldsWide)
{
    controller.sameInstrumentSelection = true;
    Click();
    Type("param");
    ASSERT_NE(field.popup, nullptr);
    EXPECT_EQ(field.matches.size(), 40u);
    // 120 * 2.5 = 300. The height stops at 15 rows although 40 names match.
    EXPECT_EQ(field.popup->getWidth(), 300);
    EXPECT_EQ(field.popup->getHeight(), field.popup->nameList.getRowHeight() * 15);
    EXPECT_TRUE(field.popup->isOnDesktop());
    // The field is 20 high, so the popup starts 20 below the top of the editor, aligned with its
    // left edge.
    EXPECT_EQ(field.popup->getScreenPosition(), field.nameEditor.getScreenPosition() + juce::Point<int>(0, 20))
        << "under the field";

    field.HidePopup();
    EXPECT_EQ(field.popup, nullptr);
    // The timer has to stop together with the popup, or it would go on firing every 200 ms with
    // nothing to watch.
    EXPECT_FALSE(field.isTimerRunning());
}

TEST_F(Typeahead, DownKeyInTheFieldIsTakenAndSelectsTheFirstMatch)
{
    const juce::KeyPress down(juce::KeyPress::downKey);
    EXPECT_TRUE(field.keyPressed(down, &field.nameEditor)) << "taken without a popup";
    controller.sameInstrumentSelection = true;
    Click();
    // "e" matches "Filter Env Amount" and "Resonance", so there is a first row for Down to select.
    Type("e");
    ASSERT_NE(field.popup, nullptr);
    EXPECT_TRUE(field.keyPressed(down, &field.nameEditor));
    EXPECT_EQ(field.popup->nameList.getSelectedRow(), 0);
    EXPECT_FALSE(field.keyPressed(juce::KeyPress(juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0),
                                  &field.nameEditor));
    // The origin is neither the text editor nor the popup, so the key is not taken.
    EXPECT_FALSE(field.keyPressed(down, &field));

    // A key the list does not take goes on in the field.
    field.nameEditor.setCaretPosition(field.nameEditor.getTotalNumChars());
    EXPECT_TRUE(field.keyPressed(juce::KeyPress('n', juce::ModifierKeys(), 'n'), field.popup.get()));
    // The caret was placed at the end, so the "n" follows the "e" typed earlier.
    EXPECT_EQ(field.GetText(), "en");
}

// Only a task ending on the Utilities tab loads a preset; a failure to reach
// the browser is a status, not an exception out of the bar's timer.
TEST_F(Typeahead, TaskEndLoadsOnlyOnTheUtilitiesTab)
{
    SoundDesignerModeController alone(nullptr, 91);
    TypeaheadEditor lone(&alone);
    // Without this OnTaskFinished would return early on both tabs, and the second call would leave
    // the status at "idle".
    alone.sameInstrumentSelection = true;
    alone.packName = "Halvane Pulse";
    // A known status set in advance shows that a task on tab 0 changes nothing.
    alone.SetStatus(kStatusSuccess, "idle");
    lone.OnTaskFinished(0);
    EXPECT_EQ(alone.GetStatus(), Status(kStatusSuccess, "idle"));
    lone.OnTaskFinished(1);
    EXPECT_EQ(alone.GetStatus(), Status(kStatusError, "The preset Browser Controller hasn't been created yet"));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
