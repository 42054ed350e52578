/*
 * Exercises a modulation manager built from an XML declaration: its errors, the parameter ids it
 * binds for a chosen source or destination, its hover previews, limits, menus and group routing. A
 * harness registers fake buttons, destinations and views by name in a UI builder, which then
 * creates the manager from the text. Tests act through model values, mouse events or direct calls,
 * and read bound ids, recorded flags, signals and the model's journal of writes. Components and
 * selector item counts must be in place before Build. A pair's id is first id + sources *
 * destination + source: with 3 sources, source 1 on destination 1 is 100 + 3 + 1 = 104.
 */
#include "duvezezorizido/src/actions/ModulationManager.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/actions/SignalDispatcher.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/buttons/ButtonControlled.h"
#include "duvezezorizido/src/widgets/modulation/ModulationManagerDest.h"

#include "basictools/math/mapping/RangedPotardMapping.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A fake controller with the range its id has in the table, none without.
struct ModulationManagerRangedController : widgettest::FakeController
{
    // The table is kept by reference, so a range entered after the controller was made is still
    // found. The table has to outlive the controller.
    ModulationManagerRangedController(int32_t id, widgettest::FakeModel& model, IViewControlled* view,
                                      const std::map<int32_t, MappingTools::RangedPotardMapping>& ranges)
        : FakeController(id, model, view), ranges(ranges)
    {
    }
    const MappingTools::RangedPotardMapping* GetMapping() const override
    {
        // The lookup uses the controller's present id, so after a rebinding the range of the new
        // parameter is returned without further work. The pointer leads into the map's own entry
        // and holds as long as that entry does.
        const auto found = ranges.find(id);
        return found != ranges.end() ? &found->second : nullptr;
    }
    const std::map<int32_t, MappingTools::RangedPotardMapping>& ranges;
};

// Fake parameters whose controllers follow a rebinding, as the editor's do.
struct ModulationManagerParameters : widgettest::FakeGenerator
{
    // Ids without a range get the ranged type too, which is what allows the unchecked cast in
    // RebindParameterController.
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled* view) override
    {
        return std::make_unique<ModulationManagerRangedController>(id, model, view, ranges);
    }
    std::map<int32_t, MappingTools::RangedPotardMapping> ranges;
    // Moves a controller to another id: its view leaves the model's list under the old id, the id
    // and item texts change, and the view is entered under the new id. From then on the model
    // finds the view under the new parameter, not the old one.
    void RebindParameterController(DeclarativeUI::IParameterController* controller, int32_t id,
                                   IViewControlled*) override
    {
        auto* fake = static_cast<widgettest::FakeController*>(controller);
        // This has to run while fake->id is still the old id. Several views can be listed under
        // one id, so the range is searched for the entry of this controller's view.
        const auto [first, last] = model.views.equal_range(fake->id);
        for (auto it = first; it != last; ++it)
            if (it->second == fake->view) {
                // Erasing invalidates the iterator, so the loop must be left at once.
                model.views.erase(it);
                break;
            }
        fake->id = id;
        // The item count belongs to the parameter, so the texts are rebuilt for the new id: 3
        // items give "item0", "item1" and "item2".
        fake->items.clear();
        for (int32_t i = 0; i < model.params[id].items; ++i)
            fake->items.push_back("item" + std::to_string(i));
        // A controller without a view has nothing to be listed, and a null entry in the list would
        // be a view the model can't call.
        if (fake->view)
            model.views.emplace(id, fake->view);
    }
};

// A destination widget: entry 0 its value, 1 the amount, 2 the activation.
class ModulationManagerTestDest : public SmartComponent, public IViewControlled, public ModulationManagerDest
{
public:
    // The value entry is bound from the start, while amount and activation begin at -1 and get
    // their ids from the manager when a source is shown.
    ModulationManagerTestDest(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                              int32_t id)
        : SmartComponent(name), IViewControlled(generator, std::vector<int32_t>{id, -1, -1}, this)
    {
    }
    void UpdateViewFromModel(int32_t) override {}
    // These are positions in the entry list given to the constructor, not parameter ids, so the
    // two have to be changed together.
    int32_t GetAmountParamIndex() const override { return 1; }
    int32_t GetActivatedParamIndex() const override { return 2; }
    // The entry list has no place for an assigned flag, hence -1; tests observe assignment through
    // SetAssigned.
    int32_t GetAssignedParamIndex() const override { return -1; }
    void SetDestIndex(int32_t index) override { destIndex = index; }
    // Equal to the start value the harness gives the amount blocks, so a new pair counts as
    // unmodulated until a test moves it.
    float GetNeutralAmount() const override { return 0.5f; }
    bool IsNeutralPerPair() const override { return neutralPerPair; }
    void SetModulationEnabled(bool on) override { enabled = on; }
    // Keeps the whole sequence of calls rather than the last state, so a test can also notice a
    // repeated notification.
    void SetAssigned(bool on) override { assigned.push_back(on); }
    // Reads the id bound at this moment, which is how tests see which source a destination is
    // showing.
    int32_t AmountId() const { return GetEntries()[1].paramId; }
    int32_t destIndex = -1;
    bool neutralPerPair = false;
    bool enabled = false;
    std::vector<bool> assigned;
};

// A source-side view with one parameter, reporting its edits by signal.
class ModulationManagerTestView : public SmartComponent, public IViewControlled
{
public:
    // 999 lies outside the id blocks the harness uses, so an entry that shows a pair's id must
    // have been rebound.
    ModulationManagerTestView(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator)
        : SmartComponent(name), IViewControlled(generator, std::vector<int32_t>{999}, this)
    {
    }
    void UpdateViewFromModel(int32_t) override {}
    // Writes the value to the model and then raises the edit signal by hand, if one is attached.
    // The id is read at call time, so the edit lands on whichever pair the manager has bound to
    // this view.
    void Edit(float value)
    {
        const int32_t id = GetEntries()[0].paramId;
        SetParamValueById(id, value, true);
        if (parameterValueChangedWithParamIdSignal)
            (*parameterValueChangedWithParamIdSignal)(id, value);
    }
};

// Parameters: "P<id>" names id. Source selector 10, destination selector 11,
// amount block 100, activation 200, side-chain selector 300, side-chain
// amount 400, side-chain activation 500, destination values 600 + d.
struct ModulationManagerHarness
{
    ModulationManagerHarness()
    {
        // Creates JUCE's message manager on the test's thread, which Pump later uses to run timers
        // and asynchronous messages.
        juce::MessageManager::getInstance();
        DeclarativeUI::SShared& shared = tree.builder.shared;
        shared.parameterControllerGenerator = &parameters;
        // Turns "P100" into 100. Text without a leading P and at least one more character gives
        // 0xFFFFFFFF, which is -1 when read as a signed id. Text after the P has to start with a
        // number, or std::stoi throws.
        shared.getParamId = [](const std::string&, const std::string& text, bool&) -> uint32_t {
            return text.size() > 1 && text[0] == 'P' ? static_cast<uint32_t>(std::stoi(text.substr(1))) : 0xFFFFFFFFu;
        };
        // Start values by block: both amount blocks rest at 0.5, activations are on at 1, and
        // side-chain selectors and side-chain activations are 0. No pair is therefore modulated
        // until a test changes an amount.
        for (int32_t id = 100; id < 600; ++id)
            parameters.model.params[id].value = id < 200 || (id >= 400 && id < 500) ? 0.5f : id < 300 ? 1.0f : 0.0f;
    }
    // Makes the buttons "S0", "S1" and so on, bound to source selector 10. The selector's item
    // count is passed separately because it should be the number of declared sources plus one for
    // "no source", and a test may want it wrong.
    void Sources(int count, int selectorItems)
    {
        parameters.model.params[10].items = selectorItems;
        for (int s = 0; s < count; ++s) {
            auto button = std::make_unique<ButtonControlled>("S" + std::to_string(s), true, &parameters, 10);
            // The builder's table gets a plain pointer and the harness keeps ownership, so a
            // button must stay alive while the manager uses it.
            tree.builder.shared.components[button->GetComponentName()] = button.get();
            buttons.push_back(std::move(button));
        }
    }
    // Value ids follow the order of creation: the first destination gets 600, the second 601. The
    // returned reference survives later calls, since the vector moves owning pointers and not the
    // widgets.
    ModulationManagerTestDest& Dest(const std::string& name)
    {
        auto dest = std::make_unique<ModulationManagerTestDest>(name, &parameters,
                                                               600 + static_cast<int32_t>(dests.size()));
        tree.builder.shared.components[name] = dest.get();
        dests.push_back(std::move(dest));
        return *dests.back();
    }
    // Unlike Dest, this also places the component in the visible tree and gives it a size.
    ModulationManagerTestView& View(const std::string& name)
    {
        views.push_back(std::make_unique<ModulationManagerTestView>(name, &parameters));
        tree.root.addAndMakeVisible(*views.back());
        views.back()->setBounds(0, 0, 20, 20);
        tree.builder.shared.components[name] = views.back().get();
        return *views.back();
    }
    // Supplies the two parameters without which the manager refuses to be built; optional ones are
    // appended through the argument.
    static std::string Params(const std::string& more = {})
    {
        return R"(<multiple_params param="P100" title="first-amount"/><multiple_params param="P10" title="current-mod-src"/>)"
               + more;
    }
    // The build's failure text, empty when the manager was made.
    std::string Build(const std::string& inner, const std::string& attributes = {})
    {
        // The document is held in a member so that the nodes given to CreateAction outlive this
        // call.
        document = xml_tools::CreateDocumentFromString(
            "<modulationmanager " + attributes + ">" + inner + "</modulationmanager>", false);
        try {
            action = tree.builder.CreateAction(document->root, "modulationmanager", "M");
        } catch (const CException& failure) {
            // A refusal is turned into a return value, with its source kept aside, so tests can
            // compare both without handling exceptions themselves.
            thrownSource = testsupport::SourceNameOf(testsupport::SourceOf(failure));
            return testsupport::MessageOf(failure);
        }
        manager = dynamic_cast<ModulationManager*>(action.get());
        if (manager == nullptr)
            return "no manager";
        // Connected after creation, so a focus change raised while the manager is being built is
        // not recorded. Values are source + 1, with 0 for no source.
        manager->GetSignalAs<void(int)>("FocusedSrc")->connect([this](int s) { focused.push_back(s); });
        return {};
    }
    void Pump(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }
    // Hands over the writes since the last call and empties the list. Calling it and dropping the
    // result discards the writes of a test's setup.
    std::vector<std::string> Journal()
    {
        auto journal = std::move(parameters.model.journal);
        parameters.model.journal.clear();
        return journal;
    }

    // Members are destroyed in reverse order, so the action goes first, then the widgets, the
    // tree, and last the parameters whose model and ranges the controllers refer to. Keep this
    // order when adding members.
    ModulationManagerParameters parameters;
    guitest::Tree tree{""};
    std::vector<std::unique_ptr<ButtonControlled>> buttons;
    std::vector<std::unique_ptr<ModulationManagerTestDest>> dests;
    std::vector<std::unique_ptr<ModulationManagerTestView>> views;
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::string thrownSource; // the source the last refusal named, without its line
    std::unique_ptr<ISmartComponentListener> action;
    // Points into action and owns nothing; it must not be used once action has been reset.
    ModulationManager* manager = nullptr;
    std::vector<int> focused;
};

// The harness is separate from the gtest base so that tests looping over declarations can create a
// fresh one for each row.
struct ModulationManagerFixture : testing::Test, ModulationManagerHarness
{
};

TEST_F(ModulationManagerFixture, DeclarationErrors)
{
    struct Row
    {
        const char* inner;
        const char* attributes;
        const char* error;
    };
    // Two sources fit the selector of 3 items made below (none, S0, S1), so only the first row,
    // with three sources, breaks the count rule. An empty error text means that a failure is
    // expected but its wording is not checked.
    const Row rows[] = {
        {R"(<src title="S0"/><src title="S1"/><src title="S2"/>)", "",
         "M: modulationmanager has 3 sources, but the param for current mod source has 3 discrete values. It should "
         "have 4 values. (counting the value 0 for no src)"},
        {R"(<src title="S0"/><src title="S1"/><dest title="D0"><dest title="D1"/></dest>)", "",
         "[ModulationManager]M: <dest/> nodes should either have attibutes or child nodes, but not both."},
        {R"(<src title="S0"/><src title="S1"/><dest title="D0" group="1,2,3,4"/>)", "",
         "M: dests are currently limited to 3 groups maximum."},
        {R"(<src title="S0"/><src title="S1"/><dest title="D0"/><dest title="D1,D0"/>)", "",
         "M: title Component D0 already used in another select or in another title"},
        {R"(<src title="S0"/><src title="S1"/><dest title="D0"/><dest title="D1" select="D0"/>)", "",
         "M: Component D0 already used in another select or in a title"},
        {R"(<src title="S0"/><src title="S1"/><dest title="V0"/>)", "",
         "M: Component V0 doesn't have a parameter for modulation amount."},
        {R"(<src title="S0" amount="D9"/><src title="S1"/>)", "", ""},
        {R"(<src title="S0"/><src title="S1"/>)", R"(src-color-default="0x00FFFFFF")",
         "Cannot use transparentwhite colour for attribute src-color-default on component Mas it is the default value"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.inner);
        // A new harness per row keeps components, parameters and the stored source of one refusal
        // from affecting the next.
        ModulationManagerHarness fixture;
        fixture.Sources(3, 3);
        fixture.Dest("D0");
        fixture.Dest("D1");
        fixture.View("V0");
        const std::string got = fixture.Build(Params() + row.inner, row.attributes);
        if (*row.error == 0) {
            EXPECT_NE(got, "") << "a missing amount component fails";
            continue;
        }
        EXPECT_EQ(got, row.error);
        // The colour readers' refusal names the creation.
        EXPECT_EQ(fixture.thrownSource, std::string(row.error).rfind("Cannot use", 0) == 0
                                            ? "Vellmar::DuveZezorizIdo::ModulationManager::Create"
                                            : "duvezezorizido/src/actions/ModulationManager");
    }
    // The selector's count of 2 suits one source, which leaves the absent current-mod-src
    // parameter as the reason for refusal.
    ModulationManagerHarness few;
    few.Sources(1, 2);
    EXPECT_EQ(few.Build(R"(<multiple_params param="P100" title="first-amount"/><src title="S0"/>)"),
              "M: ModulationManager requires at least 2 parameters: first mod amount and current mod src");
}

TEST_F(ModulationManagerFixture, DestinationFormsAndStateOnValues)
{
    Sources(4, 5);
    ModulationManagerTestDest& d0 = Dest("D0");
    ModulationManagerTestDest& comma = Dest("D,1");
    ModulationManagerTestDest& d2 = Dest("D2");
    ModulationManagerTestDest& d3 = Dest("D3");
    ModulationManagerTestDest& d4 = Dest("D4");
    // With a semicolon in the title list, commas belong to the names, so "D0;D,1" means D0 and
    // "D,1". The nested nodes put D2 and D3 under one index, however deep they are.
    ASSERT_EQ(
        Build(Params()
              + R"(<src title="S0"/><src title="S1"/><src title="S2"/><src title="S3"/>)"
                R"(<dest title="D0;D,1" group="1,2"/><dest><dest title="D2"/><dest><dest title="D3"/></dest></dest>)"
                R"(<dest/><dest title="D4"/>)"),
        "");
    EXPECT_EQ(d0.destIndex, 0);
    EXPECT_EQ(comma.destIndex, 0);
    EXPECT_EQ(d2.destIndex, 1);
    EXPECT_EQ(d3.destIndex, 1);
    EXPECT_EQ(d4.destIndex, 3) << "an empty dest still takes an index";
    EXPECT_EQ(manager->nbDst, 4u);
    // Two declared groups leave the third place at 0.
    const std::array<int32_t, 3> groups{1, 2, 0};
    EXPECT_EQ(manager->destinationTitles.at(&d0).groups, groups);
    EXPECT_EQ(manager->destinationTable[2].dest, nullptr);
    // The on value is (source + 1) / (items - 1). With 5 items, source 0 gets 1/4 = 0.25 and
    // source 3 gets 4/4 = 1, while 0 is left for no source.
    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (size_t s = 0; s < 4; ++s)
        EXPECT_FLOAT_EQ(buttons[s]->mStateOnValue, expected[s]);
    // 0.5 of a 5-item selector is item 2, and item 0 means none, so source 1 becomes current and
    // its button lights.
    parameters.model.Set(10, 0.5f);
    EXPECT_FALSE(buttons[0]->GetState());
    EXPECT_TRUE(buttons[1]->GetState());
    EXPECT_EQ(manager->GetCurrentSource(), 1);
}

TEST_F(ModulationManagerFixture, PairIdsAndOutOfRangeSources)
{
    Sources(2, 3);
    ModulationManagerTestDest& d0 = Dest("D0");
    Dest("D1");
    Dest("D2");
    ASSERT_EQ(
        Build(Params() + R"(<src title="S0"/><src title="S1"/><dest title="D0"/><dest title="D1"/><dest title="D2"/>)"),
        "");
    // Two sources and three destinations: 100 + 2 * 2 + 1 = 105, the last id of the block.
    EXPECT_EQ(manager->GetParamIndex(100, 1, 2), 105);
    {
        testsupport::LogCapture log("param error\n");
        EXPECT_EQ(manager->GetParamIndex(100, 2, 0), -1);
        EXPECT_EQ(manager->GetParamIndex(100, 2, 5), -1) << "the source is tested first";
        EXPECT_EQ(manager->GetParamIndex(100, 0, 3), -1);
        // The text can be checked only when this log level is active; the -1 results above hold
        // either way.
        if (testsupport::LogCapture::Active("param", 4)) {
            EXPECT_EQ(log.Matching(4, "ModulationManager: out of range src index.").size(), 2u);
            EXPECT_EQ(log.Matching(4, "ModulationManager: out of range dest index.").size(), 1u);
        }
    }
    // A first id of -1 stands for a block that wasn't declared, so no pair in it has an id, even
    // one with valid indexes.
    EXPECT_EQ(manager->GetParamIndex(-1, 0, 0), -1);
    Journal();
    // A pair out of range is neither read nor written: no controller is bound to -1.
    manager->ShowSourceOnDestinations(1, -1);
    EXPECT_EQ(d0.AmountId(), 101);
    manager->ShowSourceOnDestinations(2, -1);
    EXPECT_EQ(d0.AmountId(), 101);
    EXPECT_FLOAT_EQ(manager->GetAmount(2, 0), 0.0f);
    // The 2 * 3 pairs take ids 100 to 105, so 106 is the first one past the block and must cause
    // no write.
    manager->OnAmountChanged(106, 0.9f);
    EXPECT_EQ(Journal(), std::vector<std::string>{});
}

// 3 sources (4-value selector), 2 destinations (3-value selector).
struct ModulationManagerFocus : ModulationManagerFixture
{
    void SetUp() override
    {
        // Selector sizes are one more than the counts they choose from: 4 for three sources, 3 for
        // two destinations. The manager compares the source count while it is built, so both are
        // set before Build.
        Sources(3, 4);
        parameters.model.params[11].items = 3;
        Dest("D0");
        Dest("D1");
        View("A0");
        View("A1");
        View("A2");
        // S0 is limited to group 2, which holds D1 but not D0; the group test depends on this. The
        // amount views A0 to A2 are what the manager rebinds when a destination is chosen.
        ASSERT_EQ(
            Build(Params(R"(<multiple_params param="P11" title="current-mod-dest"/>)"
                         R"(<multiple_params param="P200" title="first-activated"/>)")
                      + R"(<src title="S0" amount="A0" only-assign-to-groups="2"/><src title="S1" amount="A1"/>)"
                        R"(<src title="S2" amount="A2"/><dest title="D0" group="1"/><dest title="D1" group="2"/>)",
                  R"(hover-on-src="1")"),
            "");
    }
    // Builds an event by hand, with the component as both event target and originator, so a test
    // can call mouseEnter and mouseExit directly without moving the real pointer.
    juce::MouseEvent At(juce::Component& c)
    {
        const juce::Point<float> at{1.0f, 1.0f};
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(), 0.0f,
                                0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), at,
                                juce::Time::getCurrentTime(), 1, false);
    }
};

TEST_F(ModulationManagerFocus, SelectorValuesChooseOneSide)
{
    parameters.model.Set(10, 0.5f);
    EXPECT_EQ(manager->GetCurrentSource(), 1);
    EXPECT_EQ(dests[1]->AmountId(), 100 + 3 * 1 + 1);
    EXPECT_EQ(dests[1]->GetEntries()[2].paramId, 200 + 3 * 1 + 1);
    // The signal carries source + 1, so source 1 is reported as 2.
    EXPECT_EQ(focused.back(), 2);
    parameters.model.Set(10, 1.0f);
    EXPECT_EQ(manager->GetCurrentSource(), 2);
    EXPECT_EQ(dests[0]->AmountId(), 102);

    // A destination clears the source, and a source the destination.
    parameters.model.Set(11, 0.5f);
    EXPECT_EQ(manager->GetCurrentDestination(), 0);
    EXPECT_EQ(manager->GetCurrentSource(), -1);
    // The manager writes the other selector back to 0 in the model itself, so the parameter and
    // the manager's state agree.
    EXPECT_FLOAT_EQ(parameters.model.Value(10), 0.0f);
    EXPECT_EQ(views[2]->GetEntries()[0].paramId, 102) << "source views show the destination's pairs";
    parameters.model.Set(10, 0.25f);
    EXPECT_EQ(manager->GetCurrentSource(), 0);
    EXPECT_EQ(manager->GetCurrentDestination(), -1);
    EXPECT_FLOAT_EQ(parameters.model.Value(11), 0.0f);

    // With neither a source nor a destination chosen there is no pair to edit, so both
    // destinations are disabled.
    parameters.model.Set(10, 0.0f);
    EXPECT_EQ(focused.back(), 0);
    EXPECT_FALSE(dests[0]->enabled);
    EXPECT_FALSE(dests[1]->enabled);
}

TEST_F(ModulationManagerFocus, HoverPreviewsAfterItsDelay)
{
    // This selection is what the previews have to return to: destination 0 shows id 101 for source
    // 1 and 102 for source 2.
    parameters.model.Set(10, 0.5f); // source 1
    // Passing over source 0 and leaving at once ends showing source 1.
    buttons[0]->mouseEnter(At(*buttons[0]));
    buttons[0]->mouseExit(At(*buttons[0]));
    // Previews are delayed, so the message loop has to run before the outcome can be read.
    Pump(150);
    EXPECT_EQ(dests[0]->AmountId(), 101);
    EXPECT_EQ(focused.back(), 2);
    // Resting on source 2 shows it until the mouse leaves.
    buttons[2]->mouseEnter(At(*buttons[2]));
    Pump(150);
    EXPECT_EQ(dests[0]->AmountId(), 102);
    EXPECT_EQ(focused.back(), 3);
    buttons[2]->mouseExit(At(*buttons[2]));
    Pump(150);
    EXPECT_EQ(dests[0]->AmountId(), 101);
    EXPECT_EQ(focused.back(), 2);
    // An external preview.
    manager->SetCurrentSrcHovered(0);
    Pump(150);
    // Source 0 on destination 1 is 100 + 3 * 1 + 0 = 103. The preview came from a direct call,
    // with no mouse event on a button.
    EXPECT_EQ(dests[1]->AmountId(), 103);
}

TEST_F(ModulationManagerFocus, GroupsAndLocksLimitAssignment)
{
    // Source 0 may go to group 2 only.
    parameters.model.Set(10, 0.25f);
    EXPECT_FALSE(dests[0]->enabled);
    EXPECT_TRUE(dests[1]->enabled);
    // An existing modulation stays reachable.
    parameters.model.params[100].value = 0.8f;
    manager->ShowSourceOnDestinations(0, -1);
    EXPECT_TRUE(dests[0]->enabled);

    // Gives source 1 an existing modulation on destination 1, while its pair with destination 0,
    // id 101, stays at the neutral 0.5.
    parameters.model.params[104].value = 0.3f; // (1, 1)
    parameters.model.Set(10, 0.5f);
    EXPECT_TRUE(dests[0]->enabled);
    // A lock stops new assignments only: destination 0 has none from source 1 and is disabled,
    // while destination 1 keeps its 0.3 within reach.
    manager->LockSrc(1, 1);
    EXPECT_FALSE(dests[0]->enabled);
    EXPECT_TRUE(dests[1]->enabled);
    manager->LockSrc(1, 0);
    EXPECT_TRUE(dests[0]->enabled);
}

TEST_F(ModulationManagerFocus, AmountEditsTellTheDestinationOnNeutral)
{
    parameters.model.Set(11, 1.0f); // destination 1
    ASSERT_EQ(views[1]->GetEntries()[0].paramId, 104);
    // Selecting the destination may already have recorded calls, and only those caused by the
    // edits are of interest.
    dests[1]->assigned.clear();
    views[1]->Edit(0.7f);
    views[1]->Edit(0.6f);
    views[1]->Edit(0.5f);
    // Three edits give two calls: 0.7 leaves the neutral 0.5, 0.6 stays away from it and is not
    // reported, and 0.5 returns to it.
    EXPECT_EQ(dests[1]->assigned, (std::vector<bool>{true, false}));
}

// 2 sources with every block; destination select buttons "Sel0", "Sel1".
struct ModulationManagerBlocks : ModulationManagerFixture
{
    void SetUp() override
    {
        Sources(2, 3);
        Dest("D0");
        Dest("D1");
        View("Sel0");
        View("Sel1");
        // The side-chain selectors get items 0 to 3, while two sources use only 1 and 2. Item 3 is
        // thus a value the parameter can take with no source behind it.
        for (int32_t id = 300; id < 304; ++id)
            parameters.model.params[id].items = 4; // one value more than nS + 1
        ASSERT_EQ(
            Build(
                Params(R"(<multiple_params param="P200" title="first-activated"/>)"
                       R"(<multiple_params param="P300" title="first-sidechain"/>)"
                       R"(<multiple_params param="P400" title="first-sidechain-amount"/>)"
                       R"(<multiple_params param="P500" title="first-sidechain-activated"/>)")
                    + R"(<src title="S0"/><src title="S1"/><dest title="D0" select="Sel0"/><dest title="D1" select="Sel1"/>)",
                R"(signal-assigned-to-dst="1" allow-rm-popup="1")"),
            "");
        // Both signals write to one list, so a test sees their relative order too: the overall
        // flag first, then one entry per source. Connecting after Build leaves out what was raised
        // during creation.
        manager->GetSignalAs<void(int, int)>("SrcAssignedToCurrentDst")->connect([this](int on, int s) {
            events.push_back(std::to_string(s) + (on ? "+" : "-"));
        });
        manager->GetSignalAs<void(int)>("AtLeastOneSrcAssignedToCurrentDst")->connect([this](int any) {
            events.push_back(any ? "any" : "none");
        });
    }
    std::vector<std::string> events;
};

TEST_F(ModulationManagerBlocks, SideChainsCountOnlyForSourcesThatExist)
{
    // (0, 1) side chain names source 1 with an amount: source 1 counts.
    parameters.model.params[302].value = 0.5f; // item 2
    parameters.model.params[402].value = 0.7f;
    manager->RefreshAssignedSources(1);
    EXPECT_EQ(events, (std::vector<std::string>{"any", "0-", "1+"}));
    // Item 3 names no source of the two: no flag, no write past the table.
    events.clear();
    // 0.8 is read as item 3, one past the last source, although the side-chain amount is still off
    // neutral.
    parameters.model.params[302].value = 0.8f;
    manager->RefreshAssignedSources(1);
    EXPECT_EQ(events, (std::vector<std::string>{"none", "0-", "1-"}));
}

TEST_F(ModulationManagerBlocks, DestinationMenuItemsAndRemoval)
{
    EXPECT_EQ(manager->DestinationMenuItems(0), std::vector<std::string>{"(No modulation assigned)"});
    // A single modulation gets no "Remove All" line. The name is "item1" for source 0 because item
    // 0 of the source selector means no source.
    parameters.model.params[102].value = 0.9f; // (0, 1)
    EXPECT_EQ(manager->DestinationMenuItems(1),
              (std::vector<std::string>{"# Modulators", "Remove item1", "-", "Mute All", "Unmute All"}));
    parameters.model.params[103].value = 0.1f; // (1, 1)
    EXPECT_EQ(manager->DestinationMenuItems(1),
              (std::vector<std::string>{"# Modulators", "Remove item1", "Remove item2", "-", "Mute All", "Unmute All",
                                        "Remove All"}));
    Journal();
    // Choices count from 1 and skip the heading and the separator, so 2 is "Remove item2", source
    // 1. Its five parameters are reset: amounts to 0.5, activations to 1 and the side-chain
    // selector to 0.
    manager->DestinationMenuHandler(1)(2);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"103=0.5", "203=1", "303=0", "403=0.5", "503=1"}));
    // The handler is requested again because the list has changed: with one Remove line left,
    // choice 2 has moved to "Mute All", which only clears activation 202.
    manager->DestinationMenuHandler(1)(2); // "Mute All" of the one left
    EXPECT_EQ(Journal(), std::vector<std::string>{"202=0"});
}

TEST_F(ModulationManagerBlocks, MenuOutlivingItsEditorWritesNothing)
{
    // Both destinations need a modulation, so that choice 1 would be a real "Remove" and an empty
    // journal proves that it was suppressed.
    parameters.model.params[100].value = 0.9f; // (0, 0)
    parameters.model.params[102].value = 0.9f; // (0, 1)
    // A real menu, shown and dismissed.
    tree.Show();
    manager->ShowDestinationMenu(0);
    // Opening and dismissing the menu go through the message loop, so it is run after both steps.
    Pump(20);
    juce::PopupMenu::dismissAllActiveMenus();
    Pump(20);
    // The handlers are taken while everything is alive. The first then loses its select view
    // "Sel0", the second the manager itself, and calling either must leave the model untouched.
    const auto afterSelect = manager->DestinationMenuHandler(0);
    const auto afterManager = manager->DestinationMenuHandler(1);
    Journal();
    views[0].reset();
    afterSelect(1);
    action.reset();
    afterManager(1);
    EXPECT_EQ(Journal(), std::vector<std::string>{});
}

// Sources S0 (group 0), S1 (group 2); destinations D0 (no groups), D1
// (groups 1, 2, 0), D2 (groups 3, 4, 5); misc V0 (group 2) and V1 (group 0). Every
// member counts its "Flash" calls and has an int signal "Lit".
struct ModulationManagerGroupsHarness : ModulationManagerHarness
{
    ModulationManagerGroupsHarness()
    {
        Sources(2, 3);
        Dest("D0");
        Dest("D1");
        Dest("D2");
        View("V0");
        View("V1");
        // Slots and signals are registered before BuildWith, so they are there for the routing
        // nodes to find by name when the manager is created.
        for (auto& b : buttons)
            Equip(*b);
        for (auto& d : dests)
            Equip(*d);
        for (auto& v : views)
            Equip(*v);
    }
    // Gives a member two recording slots and one signal. The name is copied into the lambdas, so a
    // record tells which member was called.
    void Equip(SmartComponent& member)
    {
        const std::string name = member.GetComponentName();
        member.RegisterSlot<void()>("Flash", std::function<void()>([this, name] { flashed.push_back(name); }));
        member.RegisterSlot<void(int)>("Mark", std::function<void(int)>([this, name](int v) {
                                           flashed.push_back(name + "=" + std::to_string(v));
                                       }));
        lit.push_back(std::make_unique<DeclarativeUI::Signal<void(int)>>());
        member.RegisterSignal("Lit", lit.back().get());
        // The map holds plain pointers to signals owned through lit; they stay valid when the
        // vector grows, since the signals themselves don't move.
        litOf[name] = lit.back().get();
    }
    std::string BuildWith(const std::string& routing)
    {
        return Build(Params() + R"(<src title="S0"/><src title="S1" group="2"/><dest title="D0"/>)"
                                R"(<dest title="D1" group="1,2,0"/><dest title="D2" group="3,4,5"/>)"
                                R"(<misc title="V0" group="2"/><misc title="V1" group="0"/>)"
                     + routing);
    }
    // For comparisons where the calling order is not fixed, as between two destination titles.
    static std::vector<std::string> Sorted(std::vector<std::string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> flashed;
    std::vector<std::unique_ptr<DeclarativeUI::Signal<void(int)>>> lit;
    std::map<std::string, DeclarativeUI::Signal<void(int)>*> litOf;
};

struct ModulationManagerGroups : testing::Test, ModulationManagerGroupsHarness
{
};

TEST_F(ModulationManagerGroups, SlotNodesReachTheMembersOfTheirGroups)
{
    ASSERT_EQ(BuildWith(R"(<slot title="FlashAll" slot="Flash" type="void" transfer-to-group="0"/>)"
                        R"(<slot title="MarkTwo" slot="Mark" type="int" transfer-to-group="2"/>)"),
              "");
    // Each routing node gets its own dispatcher, in the order of the declaration.
    ASSERT_EQ(manager->GetDispatchers().size(), 2u);
    EXPECT_EQ(manager->GetDispatchers()[0]->GetName(), "M_internal_dispatcher");
    (*manager->GetSlotAs<void()>("FlashAll"))();
    // Sources first, then titles, then misc; titles without groups are in group 0.
    ASSERT_EQ(flashed.size(), 4u);
    EXPECT_EQ(flashed.front(), "S0");
    EXPECT_EQ(flashed.back(), "V1");
    EXPECT_EQ(Sorted(flashed), (std::vector<std::string>{"D0", "D1", "S0", "V1"}));
    flashed.clear();
    (*manager->GetSlotAs<void(int)>("MarkTwo"))(7);
    EXPECT_EQ(flashed, (std::vector<std::string>{"S1=7", "D1=7", "V0=7"})) << "D1 of groups 1, 2, 0 once";
    std::vector<std::string> names;
    // D1 belongs to both requested groups and is still listed once.
    for (SmartComponent* member : manager->GroupMembers({1, 2}))
        names.push_back(member->GetComponentName());
    EXPECT_EQ(names, (std::vector<std::string>{"S1", "D1", "V0"}));
}

// Group numbers are read as the builder reads numbers: constants and expressions.
TEST_F(ModulationManagerGroups, GroupNumbersTakeNumericConstantsAndExpressions)
{
    // The constant must exist before the build, because the group attributes are evaluated while
    // the manager is created.
    tree.builder.shared.AddNumericConstant("GROUP_TWO", 2.0, false);
    ASSERT_EQ(BuildWith(R"(<slot title="MarkTwo" slot="Mark" type="int" transfer-to-group="GROUP_TWO"/>)"
                        R"(<signal title="AnyLit" signal="Lit" type="int" combine="Or" from-group="1 + 1"/>)"),
              "");
    (*manager->GetSlotAs<void(int)>("MarkTwo"))(7);
    EXPECT_EQ(flashed, (std::vector<std::string>{"S1=7", "D1=7", "V0=7"}));
    ASSERT_EQ(manager->GetDispatchers().size(), 2u);
    EXPECT_EQ(manager->GetDispatchers()[1]->GetNbGeneratedSlots(), 3) << "S1, D1 and V0 feed the signal";
}

TEST_F(ModulationManagerGroups, SignalNodesCombineTheMembersSignals)
{
    ASSERT_EQ(BuildWith(R"(<signal title="AnyLit" signal="Lit" type="int" combine="Or" from-group="2"/>)"), "");
    std::vector<int> emitted;
    manager->GetSignalAs<void(int)>("AnyLit")->connect([&](int v) { emitted.push_back(v); });
    ASSERT_EQ(manager->GetDispatchers().size(), 1u);
    // One input is made per member of group 2, and the inputs follow the member order S1, D1, V0.
    const SignalDispatcher& combiner = *manager->GetDispatchers()[0];
    EXPECT_EQ(combiner.GetKind(), "Or");
    ASSERT_EQ(combiner.GetNbGeneratedSlots(), 3);
    // Member i (S1, D1, V0) feeds input Or_i.
    const char* const members[] = {"S1", "D1", "V0"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(members[i]);
        (*litOf[members[i]])(1);
        // The previous member was set back to 0 at the end of its turn, so just the input of the
        // current one may be 1.
        for (size_t input = 0; input < 3; ++input)
            EXPECT_EQ(combiner.GetInputs()[input], input == i ? 1 : 0);
        (*litOf[members[i]])(0);
    }
    (*litOf["S0"])(1);
    EXPECT_EQ(combiner.GetInputs()[0], 0) << "S0 is not in group 2";
    ASSERT_FALSE(emitted.empty());
    // The last member dropped to 0 with the others already at 0, so the combined value ends at 0,
    // while the 1 searched for next was emitted on the way.
    EXPECT_EQ(emitted.back(), 0);
    EXPECT_NE(std::find(emitted.begin(), emitted.end(), 1), emitted.end());
    // The title slot re-emits its value as the manager's signal.
    (*manager->GetSlotAs<void(int)>("AnyLit"))(5);
    EXPECT_EQ(emitted.back(), 5);
}

TEST_F(ModulationManagerGroups, RoutingDeclarationErrors)
{
    struct Row
    {
        const char* routing;
        const char* error;
    };
    const Row rows[] = {
        {R"(<slot title="X" slot="Flash" type="double" transfer-to-group="0"/>)",
         R"(M: slot "type" must be "string", "int" or "void".)"},
        {R"(<slot title="X" slot="Flash" type="void"/>)", "M: Attribute (transfer-to-group) required not defined"},
        {R"(<signal title="X" signal="Lit" type="string" combine="Or" from-group="0"/>)",
         R"(M: signal "type" only supports "int".)"},
        {R"(<signal title="X" signal="Lit" type="int" combine="Xor" from-group="0"/>)",
         R"(M: signal "combine" method must be "Or" or "And".)"},
        {R"(<signal title="X" signal="Lit" type="int" combine="And"/>)",
         "M: Attribute (from-group) required not defined"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.routing);
        // A fresh harness per row, since members register their slots and signals once and a
        // harness holds a single manager.
        ModulationManagerGroupsHarness fixture;
        EXPECT_EQ(fixture.BuildWith(row.routing), row.error);
        // The missing group lists too are the manager's own errors.
        EXPECT_EQ(fixture.thrownSource, "duvezezorizido/src/actions/ModulationManager");
    }
}

// Hovering a destination colours each source by whether it moves it.
TEST_F(ModulationManagerFixture, HoveringADestinationColoursTheSourcesThatMoveIt)
{
    Sources(2, 3);
    Dest("D0");
    Dest("D1");
    for (auto& dest : dests) {
        tree.root.addAndMakeVisible(*dest);
        dest->setBounds(0, 0, 20, 20);
    }
    ASSERT_EQ(Build(Params() + R"(<src title="S0"/><src title="S1"/><dest title="D0"/><dest title="D1"/>)",
                    R"(hover-on-src="1" src-color-assigned="0xFF00FF00" src-color-default="0xFF0000FF")"),
              "");
    // Id 102 is moved off the neutral 0.5 after the build, so the colouring has to use the amount
    // current at the time of hovering.
    parameters.model.Set(100 + 2 * 1 + 0, 0.75f); // source 0 moves destination 1
    const juce::Point<float> at{1.0f, 1.0f};
    const juce::MouseEvent enter(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(), 0.0f,
                                 0.0f, 0.0f, 0.0f, 0.0f, dests[1].get(), dests[1].get(), juce::Time::getCurrentTime(),
                                 at, juce::Time::getCurrentTime(), 1, false);
    dests[1]->mouseEnter(enter);
    Pump(150);
    EXPECT_EQ(manager->GetHoveredDestination(), 1);
    EXPECT_EQ(buttons[0]->GetBackground().GetColour(), 0xFF00FF00u);
    EXPECT_EQ(buttons[1]->GetBackground().GetColour(), 0xFF0000FFu);
    dests[1]->mouseExit(enter);
    Pump(150);
    // Leaving the destination also takes the assigned colour back, though the modulation is still
    // there.
    EXPECT_EQ(buttons[0]->GetBackground().GetColour(), 0xFF0000FFu);
}

// Source 0's amounts run 0..1 (resting at normalized 0), source 1's -1..1
// (resting at 0.5): a destination with a neutral per pair counts each from
// its own rest, one with the declared 0.5 counts both from 0.5.
TEST_F(ModulationManagerFixture, PerPairNeutralsCountEachSourceFromItsOwnRest)
{
    Sources(2, 3);
    for (const char* name : {"D0", "D1"}) {
        // The flag and the ranges are set before Build, because the destinations' assigned state
        // is already reported during creation.
        Dest(name).neutralPerPair = true;
        tree.root.addAndMakeVisible(*dests.back());
        dests.back()->setBounds(0, 0, 20, 20);
    }
    for (int32_t d = 0; d < 2; ++d) {
        parameters.ranges[100 + 2 * d] = MappingTools::RangedPotardMapping(0.0f, 1.0f, 1, 1.0f);
        parameters.ranges[100 + 2 * d + 1] = MappingTools::RangedPotardMapping(-1.0f, 1.0f, 1, 1.0f);
        parameters.model.params[100 + 2 * d].value = 0.0f;
    }
    // Overrides the 0 just set for id 102. Half of a 0..1 range is a real amount here, although
    // 0.5 would be neutral by the declared value.
    parameters.model.params[102].value = 0.5f; // source 0 moves destination 1 by half
    ASSERT_EQ(Build(Params() + R"(<src title="S0"/><src title="S1"/><dest title="D0"/><dest title="D1"/>)",
                    R"(hover-on-src="1" src-color-assigned="0xFF00FF00" src-color-default="0xFF0000FF")"),
              "");
    // Destination 0 has 0 and 0.5, the rests of its two pairs, so nothing counts as assigned.
    // Destination 1 has 0.5 where source 0 rests at 0.
    EXPECT_EQ(dests[0]->assigned, std::vector<bool>{false});
    EXPECT_EQ(dests[1]->assigned, std::vector<bool>{true});
    // The rest is where an amount of zero lies in the range: (0 - 0) / 1 = 0 for source 0 and (0 +
    // 1) / 2 = 0.5 for source 1.
    EXPECT_EQ(manager->NeutralOf(0, 1), 0.0f);
    EXPECT_EQ(manager->NeutralOf(1, 1), 0.5f);

    const juce::Point<float> at{1.0f, 1.0f};
    // Enters or leaves a destination and then runs the message loop past the hover delay, so the
    // button colours can be read right after the call.
    const auto hover = [&](int d, bool enter) {
        const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(),
                                     0.0f, 0.0f, 0.0f, 0.0f, 0.0f, dests[static_cast<size_t>(d)].get(),
                                     dests[static_cast<size_t>(d)].get(), juce::Time::getCurrentTime(), at,
                                     juce::Time::getCurrentTime(), 1, false);
        if (enter)
            dests[static_cast<size_t>(d)]->mouseEnter(event);
        else
            dests[static_cast<size_t>(d)]->mouseExit(event);
        Pump(150);
    };
    hover(0, true);
    EXPECT_EQ(buttons[0]->GetBackground().GetColour(), 0xFF0000FFu) << "source 0 at rest on destination 0";
    EXPECT_EQ(buttons[1]->GetBackground().GetColour(), 0xFF0000FFu);
    hover(0, false);
    hover(1, true);
    EXPECT_EQ(buttons[0]->GetBackground().GetColour(), 0xFF00FF00u);
    EXPECT_EQ(buttons[1]->GetBackground().GetColour(), 0xFF0000FFu);
    hover(1, false);

    // Removing source 0 puts its amount back at its own rest.
    EXPECT_EQ(manager->DestinationMenuItems(1),
              (std::vector<std::string>{"# Modulators", "Remove item1", "-", "Mute All", "Unmute All"}));
    // Drops earlier writes, so that the first entry checked below comes from the removal.
    Journal();
    // The arguments are the destination, the sources its menu listed, and the choice; choice 1
    // removes the first listed, source 0.
    manager->ActOnDestinationMenu(1, {0}, 1);
    EXPECT_EQ(Journal().front(), "102=0");
    EXPECT_EQ(manager->DestinationMenuItems(1), std::vector<std::string>{"(No modulation assigned)"});

    // The declared neutral holds where no neutral per pair is asked for.
    dests[0]->neutralPerPair = false;
    EXPECT_EQ(manager->NeutralOf(0, 0), 0.5f);
    // Nothing was written to destination 0, yet source 0's amount of 0 now differs from the shared
    // neutral 0.5 and counts as a modulation. Source 1 rests at 0.5 under either rule and stays
    // off the list.
    EXPECT_EQ(manager->DestinationMenuItems(0),
              (std::vector<std::string>{"# Modulators", "Remove item1", "-", "Mute All", "Unmute All"}));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
