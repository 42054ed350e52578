/*
 * Builds selectors from XML text against fake parameters and checks the resulting ids, signals and
 * error messages. The fixture names the parameters, registers probe widgets under their titles,
 * and then Build creates the action, so widgets must be added before Build is called. Select
 * writes the selector parameter, which drives the switch through the model as a user's change
 * would. Probes and signal listeners write to one shared log, so a test can check the order of
 * events across all of them.
 */
#include "duvezezorizido/src/actions/ParamBlockSelector.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Fake parameters whose controllers follow a rebinding, as the editor's do.
struct ParamBlockSelectorParameters : widgettest::FakeGenerator
{
    // Does what a real rebinding must do for these tests: it takes the view off the old id and
    // lists it under the new one, so later changes of the new parameter reach it.
    void RebindParameterController(DeclarativeUI::IParameterController* controller, int32_t id,
                                   IViewControlled*) override
    {
        auto* fake = static_cast<widgettest::FakeController*>(controller);
        // Several views can be listed under one id, so the entry is picked by its view and the
        // others stay registered.
        const auto [first, last] = model.views.equal_range(fake->id);
        for (auto it = first; it != last; ++it)
            if (it->second == fake->view) {
                // Erasing invalidates the iterator, so the loop has to stop here.
                model.views.erase(it);
                break;
            }
        fake->id = id;
        // Indexing creates the parameter if it does not exist yet. A switch can thus land on an id
        // the fixture never named, such as 305 in the test with two block families.
        model.params[id];
        if (fake->view)
            model.views.emplace(id, fake->view);
    }
};

// A bound widget that logs its refreshes.
struct ParamBlockSelectorProbe : SmartComponent, IViewControlled
{
    // Passes itself as the component of the view, which is how the selector later finds a slot on
    // it.
    ParamBlockSelectorProbe(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                            const std::vector<int32_t>& ids, std::vector<std::string>* log)
        : SmartComponent(name),
          IViewControlled(generator, ids, this),
          log(log)
    {
    }
    void UpdateViewFromModel(int32_t id) override
    {
        // The entry is the widget's name and the id, as in "Knob 124", so the log shows which ids
        // were current at the time of the refresh.
        if (log)
            log->push_back(GetComponentName() + " " + std::to_string(id));
    }
    std::vector<int32_t> Ids() const
    {
        std::vector<int32_t> ids;
        for (const ParamEntry& entry : GetEntries())
            ids.push_back(entry.paramId);
        return ids;
    }
    std::vector<std::string>* log;
};

// A probe that offers the envelope editors' block slot.
struct ParamBlockSelectorEditorProbe : ParamBlockSelectorProbe
{
    ParamBlockSelectorEditorProbe(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                  const std::vector<int32_t>& ids, std::vector<std::string>* log)
        : ParamBlockSelectorProbe(name, generator, ids, log)
    {
        // The slot takes an int like the selector's signal, which the connection requires. Its
        // handler writes to the log without a null check, so this probe needs a log.
        RegisterSlot("UpdatingParamBlock", std::function<void(int)>([this](int updating) {
                         this->log->push_back("editor " + std::to_string(updating));
                     }));
    }
};

// Selector 1 (4 items); four envelopes of 12 parameters from id 100, named
// "Env<k> Attack", "Env<k> Decay", then "Env<k> P<j>", k from the first
// digit; "Other" is 9; "Rev1 X" 300 comes after "Rev2 X" 200.
struct ParamBlockSelectorBuild
{
    // firstDigit is the digit in the first envelope's name and must agree with the start-value in
    // the XML. selectorItems is the number of choices of parameter 1.
    explicit ParamBlockSelectorBuild(int firstDigit = 1, int selectorItems = 4) : tree("")
    {
        auto& params = parameters.model.params;
        params[1].items = selectorItems;
        params[9].name = "Other";
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 12; ++j) {
                // The digit stands at offset 3 in all of these names. As an example, k = 1 and j =
                // 1 give id 113 with the name "Env2 Decay".
                const std::string env = "Env" + std::to_string(firstDigit + k) + " ";
                params[100 + 12 * k + j].name = env + (j == 0 ? "Attack" : j == 1 ? "Decay" : "P" + std::to_string(j));
            }
        params[148].name = "After";
        params[300].name = "Rev1 X";
        params[200].name = "Rev2 X";
        DeclarativeUI::SShared& shared = tree.builder.shared;
        shared.parameterControllerGenerator = &parameters;
        // Resolves a name by exact comparison. The lambda captures this, so the fixture must stay
        // where it was built.
        shared.getParamId = [this](const std::string&, const std::string& text, bool&) -> uint32_t {
            for (const auto& [id, param] : parameters.model.params)
                if (param.name == text)
                    return static_cast<uint32_t>(id);
            // As a signed 32-bit number this is -1, the value the selector's code treats as not
            // found.
            return 0xFFFFFFFFu;
        };
    }
    // A probe widget child of parent (the root when null), known by name.
    template <typename Probe = ParamBlockSelectorProbe>
    Probe& Add(const std::string& name, const std::vector<int32_t>& ids, SmartComponent* parent = nullptr)
    {
        auto probe = std::make_unique<Probe>(name, &parameters, ids, &log);
        // The reference remains valid after the pointer is moved into widgets, because the probe
        // itself stays at its place on the heap.
        Probe& added = *probe;
        (parent ? parent : &tree.root)->addAndMakeVisible(added);
        // Entered under its name so that a title in the XML can find it during Build.
        tree.builder.shared.components[name] = &added;
        widgets.push_back(std::move(probe));
        return added;
    }
    // The message of the build's failure; empty when it built.
    std::string Build(const std::string& element)
    {
        document = xml_tools::CreateDocumentFromString(element, false);
        try {
            action = tree.builder.CreateAction(document->root, "param_block_selector", "Sel");
        } catch (const CException& failure) {
            return testsupport::MessageOf(failure);
        }
        selector = dynamic_cast<ParamBlockSelector*>(action.get());
        if (selector == nullptr)
            return "no selector";
        // The listeners are connected after creation, so the log holds only what later switches
        // cause. They are also connected before onAllGUILoaded runs, which puts their entries
        // ahead of an editor's.
        selector->GetSignalAs<void(int)>("BlockUpdating")->connect([this](int updating) {
            log.push_back("updating " + std::to_string(updating));
        });
        selector->GetSignalAs<void()>("BlockUpdated")->connect([this] { log.push_back("updated"); });
        return {};
    }
    // The parameter takes a normalized value: item 2 of 4 is written as 0.5. The items argument
    // must equal the count given to the constructor, or another item is selected.
    void Select(int item, int items = 4) { parameters.model.Set(1, static_cast<float>(item) / items); }

    ParamBlockSelectorParameters parameters;
    guitest::Tree tree;
    std::vector<std::unique_ptr<SmartComponent>> widgets;
    std::unique_ptr<xml_tools::XmlDocument> document;
    // Declared after widgets and therefore destroyed before them, so the selector is gone before
    // the views it points to.
    std::unique_ptr<ISmartComponentListener> action;
    ParamBlockSelector* selector = nullptr;
    std::vector<std::string> log;
};

} // namespace

// The block runs from "Env1 Attack" at 100 to "Env2 Attack" at 112, a stride of 12. The three ids
// cover its first, a middle and its last parameter.
TEST(ParamBlockSelector, ASwitchMovesEveryEntryByTheBlockStrideBetweenItsSignals)
{
    ParamBlockSelectorBuild built;
    ParamBlockSelectorProbe& knob = built.Add("Knob", {100, 105, 111});
    ASSERT_EQ(built.Build(R"(<param_block_selector param="1" block-start-param="EnvBLOCK_IDX Attack">)"
                          R"(<smartcomponent title="Knob"/></param_block_selector>)"),
              "");
    ASSERT_EQ(built.selector->GetBlocks().size(), 1u);
    EXPECT_EQ(built.selector->GetBlocks()[0].first, 100);
    EXPECT_EQ(built.selector->GetBlocks()[0].size, 12);

    built.Select(2);
    // Two blocks of 12 add 24 to each id: 100, 105 and 111 become 124, 129 and 135.
    EXPECT_EQ(knob.Ids(), (std::vector<int32_t>{124, 129, 135}));
    EXPECT_EQ(built.selector->GetCurrentIndex(), 2);
    // One refresh of the target, in ascending ids, inside the signals.
    EXPECT_EQ(built.log,
              (std::vector<std::string>{"updating 1", "Knob 124", "Knob 129", "Knob 135", "updating 0", "updated"}));
    // The rebound view hears its new parameters.
    built.log.clear();
    // This only reaches the knob because the fake generator moved its registration from 105 to 129
    // during the switch.
    built.parameters.model.Set(129, 0.3f);
    EXPECT_EQ(built.log, (std::vector<std::string>{"Knob 129"}));

    // Going back uses a negative difference, 0 - 2 blocks, and has to restore the starting ids
    // exactly.
    built.Select(0);
    EXPECT_EQ(knob.Ids(), (std::vector<int32_t>{100, 105, 111}));
}

TEST(ParamBlockSelector, FirstItemNoneAndMaxBlockLimitTheChoices)
{
    // The rows are sequences, not single cases. In the first, item 0 changes nothing, item 3 gives
    // index 2, item 0 then keeps 2, and item 1 returns to 0. In the second the highest index is 1,
    // so items 2 and 3 leave it there. In the third, 8 items meet a limit of index 3, and items 4
    // and 7 are ignored.
    const struct
    {
        const char* attributes;
        int items;
        std::vector<std::pair<int, int>> itemToIndex; // selector item, current index after it
    } rows[] = {
        {R"( param-first-item-none="true")", 4, {{0, 0}, {3, 2}, {0, 2}, {1, 0}}},
        {R"( max-block="2")", 4, {{1, 1}, {2, 1}, {3, 1}, {0, 0}}},
        {R"( max-block="4")", 8, {{3, 3}, {4, 3}, {7, 3}, {1, 1}}},
        {"", 4, {{1, 1}, {1, 1}, {3, 3}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        // One fixture serves the whole row, so each step starts from the index the previous one
        // left.
        ParamBlockSelectorBuild built(1, row.items);
        built.Add("Knob", {100});
        ASSERT_EQ(built.Build(std::string(R"(<param_block_selector param="1" block-start-param="EnvBLOCK_IDX Attack")")
                              + row.attributes + R"(><smartcomponent title="Knob"/></param_block_selector>)"),
                  "");
        for (const auto& [item, index] : row.itemToIndex) {
            SCOPED_TRACE(item);
            built.Select(item, row.items);
            EXPECT_EQ(built.selector->GetCurrentIndex(), index);
        }
    }
}

TEST(ParamBlockSelector, ASelectorWithoutItemsStaysOnTheFirstBlock)
{
    // With 0 items the product in the constructor's size check is 0, so the build succeeds.
    ParamBlockSelectorBuild built(1, 0);
    ParamBlockSelectorProbe& knob = built.Add("Knob", {101});
    ASSERT_EQ(built.Build(R"(<param_block_selector param="1" block-start-param="EnvBLOCK_IDX Attack">)"
                          R"(<smartcomponent title="Knob"/></param_block_selector>)"),
              "");
    built.parameters.model.Set(1, 0.9f);
    EXPECT_EQ(knob.Ids(), (std::vector<int32_t>{101}));
    // An empty log shows that no signal was sent and the target was not refreshed.
    EXPECT_TRUE(built.log.empty());
}

TEST(ParamBlockSelector, ParametersOutsideTheBlocksAreRefusedUnlessIgnored)
{
    // The upper end in the text is the first parameter after the block, 100 + 12 = 112, so it
    // carries the name from the second envelope.
    const std::string expected =
        "ParamBlockSelector 'Sel': Bad parameter in target \"Knob\":\n  Got param Other (id 9).\n"
        "  But expected a param between Env1 Attack (id 100) and Env2 Attack (id 112).\n"
        "  You might want to add \"Knob\" to the exclude list, or check the block-start-param attributes.\n";
    {
        ParamBlockSelectorBuild built;
        built.Add("Knob", {100, 9});
        EXPECT_EQ(built.Build(R"(<param_block_selector param="1" block-start-param="EnvBLOCK_IDX Attack">)"
                              R"(<smartcomponent title="Knob"/></param_block_selector>)"),
                  expected);
    }
    ParamBlockSelectorBuild built;
    // The third entry is unbound. It is accepted without the ignore attribute as well, while id 9
    // needs it.
    ParamBlockSelectorProbe& knob = built.Add("Knob", {100, 9, -1});
    ASSERT_EQ(built.Build(R"(<param_block_selector param="1" block-start-param="EnvBLOCK_IDX Attack")"
                          R"( ignore-params-outside-block-range="true"><smartcomponent title="Knob"/>)"
                          R"(</param_block_selector>)"),
              "");
    // One flag per entry, in the entries' order; entries without a block keep their place.
    EXPECT_EQ(built.selector->GetTargets()[0].inBlock, (std::vector<bool>{true, false, false}));
    built.Select(3);
    // Only the first entry moves, by 3 x 12 = 36. The other two have no block and so no stride.
    EXPECT_EQ(knob.Ids(), (std::vector<int32_t>{136, 9, -1}));
}

TEST(ParamBlockSelector, SeveralBlocksMoveEachEntryByItsOwnStride)
{
    ParamBlockSelectorBuild built;
    // Rev blocks: 300 is "Rev1 X", 200 "Rev2 X": a second family declared in a child block.
    built.parameters.model.params[300].name = "Mod1 X";
    // Ids 300 and 302 for the two digits give this family a stride of 2.
    built.parameters.model.params[302].name = "Mod2 X";
    // Needed for the build to succeed: 301 is the last id before the second block, and its name
    // must show the digit 1 at the macro's position.
    built.parameters.model.params[301].name = "Mod1 Y";
    ParamBlockSelectorProbe& knob = built.Add("Knob", {101, 301});
    ASSERT_EQ(built.Build(R"(<param_block_selector param="1" block-start-param="EnvBLOCK_IDX Attack">)"
                          R"(<block block-start-param="ModBLOCK_IDX X"/><smartcomponent title="Knob"/>)"
                          R"(</param_block_selector>)"),
              "");
    built.Select(2);
    // The same switch by two blocks adds 2 x 12 to the first entry and 2 x 2 to the second: 101
    // becomes 125 and 301 becomes 305.
    EXPECT_EQ(knob.Ids(), (std::vector<int32_t>{125, 305}));
}

// Internal parameters have negative ids: they start and move blocks too.
TEST(ParamBlockSelector, BlocksOfInternalParametersMoveWithinTheirIds)
{
    ParamBlockSelectorBuild built;
    // Near the lower end of int32, yet far enough from it that neither the blocks nor their moves
    // come near the limit.
    constexpr int32_t kFirst = INT32_MIN + 500;
    // Four blocks of two ids each. The last id of the first block is "Lfo1 Depth", whose digit at
    // offset 3 satisfies the check on the block start.
    for (int k = 0; k < 4; ++k) {
        built.parameters.model.params[kFirst + 2 * k].name = "Lfo" + std::to_string(k + 1) + " Rate";
        built.parameters.model.params[kFirst + 2 * k + 1].name = "Lfo" + std::to_string(k + 1) + " Depth";
    }
    ParamBlockSelectorProbe& knob = built.Add("Knob", {kFirst, kFirst + 1});
    ASSERT_EQ(built.Build(R"(<param_block_selector param="1" block-start-param="LfoBLOCK_IDX Rate">)"
                          R"(<smartcomponent title="Knob"/></param_block_selector>)"),
              "");
    ASSERT_EQ(built.selector->GetBlocks().size(), 1u);
    EXPECT_EQ(built.selector->GetBlocks()[0].first, kFirst);
    EXPECT_EQ(built.selector->GetBlocks()[0].size, 2);
    built.Select(3);
    // Three blocks of 2 add 6. The ids rise toward zero but remain negative.
    EXPECT_EQ(knob.Ids(), (std::vector<int32_t>{kFirst + 6, kFirst + 7}));
    built.Select(0);
    EXPECT_EQ(knob.Ids(), (std::vector<int32_t>{kFirst, kFirst + 1}));
}

TEST(ParamBlockSelector, BracedMacroAndStartValueZero)
{
    ParamBlockSelectorBuild built(0);
    // Has to come before Build, because the pattern is expanded with the syntax in force at that
    // time.
    built.tree.builder.shared.SetSyntaxVersion(2);
    ParamBlockSelectorProbe& knob = built.Add("Knob", {102});
    ASSERT_EQ(
        built.Build(R"(<param_block_selector param="1" start-value="0" block-start-param="Env${BLOCK_IDX} Attack">)"
                    R"(<smartcomponent title="Knob"/></param_block_selector>)"),
        "");
    // The index counts from 0 whatever the first digit is, so item 1 is "Env1" here and moves 102
    // to 114.
    built.Select(1);
    EXPECT_EQ(knob.Ids(), (std::vector<int32_t>{114}));
    // The macro is not left defined after the build.
    EXPECT_EQ(built.tree.builder.shared.constants.count("BLOCK_IDX"), 0u);
}

TEST(ParamBlockSelector, IncludedChildrenSkipExcludedSubtrees)
{
    ParamBlockSelectorBuild built;
    // A plain component without bound parameters. It yields no target itself and only gives the
    // walk a starting point.
    SmartComponent panel("Panel");
    built.tree.root.addAndMakeVisible(panel);
    built.tree.builder.shared.components["Panel"] = &panel;
    ParamBlockSelectorProbe& a = built.Add("A", {100}, &panel);
    ParamBlockSelectorProbe& b = built.Add("B", {101}, &panel);
    // C lies inside a block and is not excluded by name; it is left out only because its parent B
    // is.
    ParamBlockSelectorProbe& c = built.Add("C", {102}, &b);
    // D is bound to id 9, outside the block. The build would fail on it if the exclude did not
    // apply below the first level.
    ParamBlockSelectorProbe& d = built.Add("D", {9}, &a);
    ParamBlockSelectorProbe& e = built.Add("E", {103}, &a);
    ASSERT_EQ(built.Build(R"(<param_block_selector param="1" block-start-param="EnvBLOCK_IDX Attack">)"
                          R"(<smartcomponent title="Panel" include-children="true" exclude="B" exclude="D"/>)"
                          R"(</param_block_selector>)"),
              "");
    std::vector<std::string> titles;
    for (const auto& target : built.selector->GetTargets())
        titles.push_back(target.title);
    // A comes before its child E. The two exclude attributes on one element are both honoured,
    // which removes B with C, and D.
    EXPECT_EQ(titles, (std::vector<std::string>{"A", "E"}));
    built.Select(1);
    EXPECT_EQ(a.Ids(), (std::vector<int32_t>{112}));
    EXPECT_EQ(e.Ids(), (std::vector<int32_t>{115}));
    EXPECT_EQ(b.Ids(), (std::vector<int32_t>{101}));
    EXPECT_EQ(c.Ids(), (std::vector<int32_t>{102}));
    EXPECT_EQ(d.Ids(), (std::vector<int32_t>{9}));
}

TEST(ParamBlockSelector, ActionsAreTargetsToo)
{
    ParamBlockSelectorBuild built;
    struct Bound : ISmartComponentListener, IViewControlled
    {
        // Bound without a component, as an action has no widget.
        Bound(DeclarativeUI::IParameterControllerGenerator* g)
            : ISmartComponentListener("Act"),
              IViewControlled(g, 104, nullptr)
        {
        }
        void UpdateViewFromModel(int32_t) override {}
    } bound(&built.parameters);
    ISmartComponentListener plain("Plain");
    built.tree.builder.shared.actions["Act"] = &bound;
    built.tree.builder.shared.actions["Plain"] = &plain;
    ASSERT_EQ(built.Build(R"(<param_block_selector param="1" block-start-param="EnvBLOCK_IDX Attack">)"
                          R"(<action title="Act"/></param_block_selector>)"),
              "");
    built.Select(1);
    // 104 moves by one stride of 12. The action is rebound in the same way as a widget.
    EXPECT_EQ(bound.GetEntries()[0].paramId, 116);
}

TEST(ParamBlockSelector, EnvelopeEditorsFollowTheSwitch)
{
    ParamBlockSelectorBuild built;
    built.Add<ParamBlockSelectorEditorProbe>("Editor", {100});
    ASSERT_EQ(built.Build(R"(<param_block_selector param="1" block-start-param="EnvBLOCK_IDX Attack">)"
                          R"(<smartcomponent title="Editor"/></param_block_selector>)"),
              "");
    // Build only creates the action, so the slot connection has to be triggered by hand.
    built.selector->onAllGUILoaded();
    built.Select(1);
    // The target's refresh lies between the two calls of the slot, so an editor can tell that the
    // new ids arrive during an update. The fixture's own listener was connected first and comes
    // first in each pair.
    EXPECT_EQ(built.log,
              (std::vector<std::string>{"updating 1", "editor 1", "Editor 112", "updating 0", "editor 0", "updated"}));
}

TEST(ParamBlockSelector, DeclarationErrorsStopTheBuild)
{
    // The tag is left open on purpose, so that each row can append further attributes or children.
    const std::string open = R"(<param_block_selector param="1" block-start-param="EnvBLOCK_IDX Attack")";
    // Most rows fail at a different step of the build. For "Rev" the ids are 300 and 200, in
    // falling order. For "Decay" they are 101 and 113, and id 112 before the second already
    // carries the digit 2. Two equal patterns give two blocks at 100, which only becomes an error
    // when the knob's id 100 is found in both.
    const struct
    {
        std::string element;
        std::string error;
    } rows[] = {
        {R"(<param_block_selector param="1"/>)",
         "Sel: param_block_selector needs at least one block-start-param attribute."},
        {R"(<param_block_selector param="1" block-start-param="Env1 Attack"/>)",
         "Sel: block-start-param attribute MUST contain the BLOCK_IDX macro. It's required to compute the block size."},
        {R"(<param_block_selector param="1" block-start-param="EnvBLOCK_IDX BLOCK_IDX"/>)",
         "Sel: block-start-param attribute must contain the BLOCK_IDX macro ONLY ONCE."},
        {R"(<param_block_selector param="1"><block/></param_block_selector>)",
         "Sel: Attribute (block-start-param) required not defined"},
        {R"(<param_block_selector param="1" block-start-param="RevBLOCK_IDX X"/>)",
         "Sel: bad parameter. 'Rev1 X' is greater than 'Rev2 X'"},
        {R"(<param_block_selector param="1" block-start-param="EnvBLOCK_IDX Decay"/>)",
         "Sel: block-start-param 'EnvBLOCK_IDX Decay' is not the first param of the block. There's at least one "
         "parameter before: 'Env1 Attack'"},
        {open + R"( start-value="9"/>)",
         "Sel: can't have a start value greater than 8 (the code needs to be changed)."},
        {open + R"( start-value="-1"/>)", "Sel: invalid start value."},
        {R"(<param_block_selector param="1" block-start-param="EnvBLOCK_IDX Attack,EnvBLOCK_IDX Attack">)"
         R"(<smartcomponent title="Knob"/></param_block_selector>)",
         "Sel: blocks managed by the same param_block_selector can't overlap !"},
        {open + R"(><smartcomponent/></param_block_selector>)", "Sel: Attribute (title) required not defined"},
        {open + R"(><smartcomponent title="Nobody"/></param_block_selector>)", "Sel: smartcomponent Nobody not found."},
        {open + R"(><smartcomponent title="Panel"/></param_block_selector>)",
         "Sel: if include-children is false, smartcomponent \"Panel\" must be a IViewControlled."},
        {open + R"(><smartcomponent title="Knob" exclude="X"/></param_block_selector>)",
         "Sel: exclude is accepted only if include-children is true"},
        {open + R"(><action title="Nobody"/></param_block_selector>)", "Sel: action Nobody not found."},
        {open + R"(><action title="Plain"/></param_block_selector>)",
         "Sel: action \"Plain\" is not a IViewControlled."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.element);
        // A new fixture per row keeps constants, components and renamed parameters of one failure
        // from reaching the next.
        ParamBlockSelectorBuild built;
        SmartComponent panel("Panel");
        built.tree.builder.shared.components["Panel"] = &panel;
        ISmartComponentListener plain("Plain");
        built.tree.builder.shared.actions["Plain"] = &plain;
        built.Add("Knob", {100});
        EXPECT_EQ(built.Build(row.element), row.error);
        // A failed build must not leave the macro behind, since the next selector would then be
        // refused as in the case below.
        EXPECT_EQ(built.tree.builder.shared.constants.count("BLOCK_IDX"), 0u);
    }
    ParamBlockSelectorBuild built;
    // Defined before the build, the macro would be overwritten and then erased by the expansion,
    // so the selector refuses to start.
    built.tree.builder.shared.constants["BLOCK_IDX"] = "1";
    EXPECT_EQ(built.Build(open + "/>"), "Sel: macro BLOCK_IDX is already defined. Can't use param_block_selector :(");
}

} // namespace Vellmar::DuveZezorizIdo
