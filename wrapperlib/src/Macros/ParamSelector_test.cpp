#include "wrapperlib/src/Macros/ParamSelector.h"

#include "wrapperlib/src/GUI/ZevevViewComp.h"
#include "wrapperlib/src/Macros/MappingTestHost_test.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {
namespace {

// One entry of a menu as the selector built it.
struct ParamSelectorMenuEntry
{
    std::string text;
    int result = 0;
    bool ticked = false;
    bool subMenu = false;
};

std::vector<ParamSelectorMenuEntry> ParamSelectorEntries(const juce::PopupMenu& menu)
{
    std::vector<ParamSelectorMenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();) {
        const juce::PopupMenu::Item& item = it.getItem();
        entries.push_back({item.text.toStdString(), item.itemID, item.isTicked, item.subMenu != nullptr});
    }
    return entries;
}

// A selector over the mapping manager of a small instrument: two macros,
// destinations Dest0..Dest2 offered to Macro1's mapping rows.
struct ParamSelectorRig
{
    ParamSelectorRig()
    {
        folder.MakeFile("mapping.pref.xml", "<rootnode/>");
        rig = std::make_unique<testing::MappingRig>(std::vector<testing::DestSpec>{{"Dest0"}, {"Dest1"}, {"Dest2"}}, 2,
                                                    4, folder.path);
        rig->manager.LiveSlot(0).families["Macro1_Mapped"].unlistedNames = {"Dest0", "Dest1", "Dest2"};
    }
    ParamSelector& Make(ParamSelectorDescription description)
    {
        selector = std::make_unique<ParamSelector>("Selector", &rig->manager, description);
        selector->setBounds(0, 0, 100, 24);
        selector->menuRunner = [this](const juce::PopupMenu& menu, ParamSelector&) {
            ++menusShown;
            entries = ParamSelectorEntries(menu);
            return choice;
        };
        return *selector;
    }
    static ParamSelectorDescription Row(const std::string& name = "__Macro1")
    {
        ParamSelectorDescription d;
        d.paramName = name;
        d.mappingIndex = 0;
        return d;
    }
    void Press() { selector->mouseDown(DuveZezorizIdo::widgettest::EventOn(*selector)); }
    const ParamSelectorMenuEntry* Find(const std::string& text) const
    {
        for (const ParamSelectorMenuEntry& e : entries)
            if (e.text == text)
                return &e;
        return nullptr;
    }

    testsupport::TempFolder folder;
    std::unique_ptr<testing::MappingRig> rig;
    std::unique_ptr<ParamSelector> selector;
    std::vector<ParamSelectorMenuEntry> entries;
    int choice = 0;
    int menusShown = 0;
};

} // namespace

TEST(ParamSelector, TheArrowIsBuiltOnlyWithAnArrowColour)
{
    ParamSelectorRig s;
    ParamSelector& plain = s.Make(ParamSelectorRig::Row());
    plain.resized();
    EXPECT_TRUE(plain.GetArrow().isEmpty());

    ParamSelectorDescription coloured = ParamSelectorRig::Row();
    coloured.arrowColour = 0x80FF0000u;
    ParamSelector& arrowed = s.Make(coloured);
    arrowed.setBounds(0, 0, 100, 24);
    arrowed.resized();
    // (91, 10), (99, 10), (95, 14) for 100 x 24.
    EXPECT_EQ(arrowed.GetArrow().getBounds(), juce::Rectangle<float>(91.0f, 10.0f, 8.0f, 4.0f));
    EXPECT_TRUE(arrowed.GetArrow().contains(95.0f, 11.0f));
    EXPECT_FLOAT_EQ(arrowed.GetTextDrawable().GetBounds().getWidth(), 90.0f);
}

TEST(ParamSelector, AnUnassignedRowIsDrawnWholeAndWithoutItsArrow)
{
    ParamSelectorRig s;
    ParamSelectorDescription coloured = ParamSelectorRig::Row();
    coloured.arrowColour = 0xFFFF0000u;
    ParamSelector& selector = s.Make(coloured);
    selector.SetBackgroundColour(0xFF808080u);
    selector.resized();
    // The field's middle and the arrow's middle.
    const auto pixels = [&selector](bool defined) {
        selector.SetDefined(defined);
        juce::Image image(juce::Image::ARGB, 100, 24, true);
        juce::Graphics g(image);
        selector.PaintDrawables(g);
        return std::make_pair(image.getPixelAt(40, 12), image.getPixelAt(95, 11));
    };
    const auto [field, arrow] = pixels(true);
    EXPECT_EQ(field.getAlpha(), 255);
    EXPECT_EQ(arrow.getARGB(), 0xFFFF0000u);
    const auto [emptyField, emptyArrow] = pixels(false);
    EXPECT_EQ(emptyField.getARGB(), field.getARGB());
    EXPECT_EQ(emptyArrow.getRed(), emptyArrow.getGreen());
}

TEST(ParamSelector, TheMenuGroupsTheChoicesBySlotAndTicksTheCurrentOne)
{
    ParamSelectorRig s;
    ParamSelector& selector = s.Make(ParamSelectorRig::Row());
    selector.SetSelectorText("Dest1 shown");
    s.Press();
    ASSERT_EQ(s.menusShown, 1);
    std::vector<std::string> texts;
    for (const ParamSelectorMenuEntry& e : s.entries)
        texts.push_back(e.text);
    // Tab 0: all three slot menus, then "-" and "Assign".
    EXPECT_EQ(texts, (std::vector<std::string>{"Main", "Dest0 shown", "Dest1 shown", "Dest2 shown", "Part 1", "Part 2",
                                               "-", "Assign"}));
    EXPECT_TRUE(s.Find("Dest1 shown")->ticked);
    EXPECT_FALSE(s.Find("Dest0 shown")->ticked);
    EXPECT_EQ(s.Find("Dest0 shown")->result, 1);
    EXPECT_EQ(s.Find("-")->result, -1);
    EXPECT_FALSE(s.Find("-")->ticked);
    EXPECT_EQ(s.Find("Assign")->result, -2);

    selector.SetSelectorText("-");
    s.Press();
    EXPECT_TRUE(s.Find("-")->ticked);
}

TEST(ParamSelector, AChoiceAssignsItAndDashResets)
{
    ParamSelectorRig s;
    ParamSelector& selector = s.Make(ParamSelectorRig::Row());
    ParamMappingMgr& manager = s.rig->manager;
    const int32_t macro = *manager.FindMainSlotParam("__Macro1");
    const int32_t dest2 = *manager.FindMainSlotParam("Dest2");
    s.choice = 3;
    s.Press();
    int32_t mapped = -1;
    EXPECT_TRUE(manager.GetMappedParam(macro, mapped, 0));
    EXPECT_EQ(mapped, dest2);
    EXPECT_TRUE(selector.IsDefined());

    // "-" clears the row; the manager then shows the row as unassigned.
    s.choice = -1;
    s.Press();
    EXPECT_FALSE(manager.GetMappedParam(macro, mapped, 0) && mapped == dest2);
    EXPECT_FALSE(selector.IsDefined());

    // Dismissing the menu changes nothing.
    const std::string shown = selector.GetTextDrawable().GetText();
    s.choice = 0;
    s.Press();
    EXPECT_EQ(selector.GetTextDrawable().GetText(), shown);
}

TEST(ParamSelector, AnUnverifiedPresetOffersNoAssign)
{
    ParamSelectorRig s;
    s.Make(ParamSelectorRig::Row());
    for (const bool unverified : {false, true}) {
        SCOPED_TRACE(unverified);
        s.rig->presetSide.unverified = unverified;
        s.Press();
        EXPECT_EQ(s.Find("Assign") == nullptr, unverified);
        EXPECT_NE(s.Find("-"), nullptr);
    }
}

TEST(ParamSelector, AssignMakesTheCurrentTabThePresetManagersEditedSlot)
{
    ParamSelectorRig s;
    s.Make(ParamSelectorRig::Row());
    ParamMappingMgr& manager = s.rig->manager;
    manager.SetEditedSlot(2);
    s.choice = -2;
    s.Press();
    EXPECT_EQ(s.rig->presetSide.editedSlots, std::vector<int>{0});
    EXPECT_EQ(manager.GetEditedSlot(), 0);
}

TEST(ParamSelector, AnEditedMainPartLeavesAssignModeOnlyWhileAPartSlotIsCurrent)
{
    ParamSelectorRig s;
    ParamMappingMgr& manager = s.rig->manager;
    const struct
    {
        int32_t currentSlot;
        int32_t editedPart;
        bool assignAfter;
    } rows[] = {{1, 0, false}, {0, 0, true}, {1, 1, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.currentSlot * 10 + row.editedPart);
        s.rig->presetSide.editedSlots.clear();
        manager.SetCurrentSlot(row.currentSlot);
        manager.SetAssignMode(true);
        manager.SetEditedPart(row.editedPart);
        EXPECT_EQ(manager.IsAssignModeOn(), row.assignAfter);
        EXPECT_EQ(manager.GetEditedSlot(), row.editedPart);
        EXPECT_EQ(s.rig->presetSide.editedSlots, std::vector<int>{row.editedPart});
    }
    manager.SetCurrentSlot(0);
}

TEST(ParamSelector, WithoutPopupOnlyTheMacroIsSelected)
{
    ParamSelectorRig s;
    ParamSelectorDescription quiet = ParamSelectorRig::Row();
    quiet.showPopup = false;
    s.Make(quiet);
    s.Press();
    EXPECT_EQ(s.menusShown, 0);

    // No mapping index: a press on a macro's selector selects that macro.
    ParamSelectorDescription macro = ParamSelectorRig::Row("__Macro2");
    macro.mappingIndex = -1;
    macro.showPopup = false;
    s.Make(macro);
    s.Press();
    EXPECT_EQ(s.menusShown, 0);
    EXPECT_EQ(s.rig->manager.GetEditedMacroIndex(), 1);
}

TEST(ParamSelector, APressOnADisabledSelectorDoesNothing)
{
    ParamSelectorRig s;
    ParamSelector& selector = s.Make(ParamSelectorRig::Row());
    selector.setEnabled(false);
    s.Press();
    EXPECT_EQ(s.menusShown, 0);
}

TEST(ParamSelector, ResetSetsDashAndTheSignalsAreTheManagers)
{
    ParamSelectorRig s;
    // A parameter that is no mapping source: the manager keeps no text for it.
    ParamSelector& selector = s.Make(ParamSelectorRig::Row("Dest0"));
    auto reset = selector.GetSlotAs<void()>("Reset");
    ASSERT_TRUE(reset.has_value());
    selector.SetSelectorText("Dest0 shown");
    (*reset)();
    EXPECT_EQ(selector.GetTextDrawable().GetText(), "-");
    std::vector<std::string> heard;
    for (const char* name :
         {"SetParamDefined", "SetAssociatedMacroDefined", "SetNbDiscretizationSteps", "SetBipolar", "EnableClick"}) {
        auto* signal = selector.GetSignalAs<void(int)>(name);
        ASSERT_NE(signal, nullptr) << name;
        signal->connect([&heard, name](int v) { heard.push_back(std::string(name) + " " + std::to_string(v)); });
        selector.Emit(name, 1);
    }
    EXPECT_EQ(heard.size(), 5u);
    EXPECT_EQ(heard.front(), "SetParamDefined 1");
}

TEST(ParamSelector, OnlyASelectorThatTookClicksOnceLoadedIsSwitchedByTheManager)
{
    ParamSelectorRig s;
    for (const bool clickableWhenLoaded : {true, false}) {
        SCOPED_TRACE(clickableWhenLoaded);
        ParamSelector& selector = s.Make(ParamSelectorRig::Row());
        selector.setInterceptsMouseClicks(clickableWhenLoaded, clickableWhenLoaded);
        selector.UpdateAfterChildrenLoading();
        selector.setInterceptsMouseClicks(false, false);
        std::vector<int> heard;
        selector.GetSignalAs<void(int)>("EnableClick")->connect([&heard](int v) { heard.push_back(v); });
        selector.EnableClick(true);
        bool intercepts = false;
        bool children = false;
        selector.getInterceptsMouseClicks(intercepts, children);
        EXPECT_EQ(intercepts, clickableWhenLoaded);
        EXPECT_EQ(children, clickableWhenLoaded);
        EXPECT_EQ(heard, clickableWhenLoaded ? std::vector<int>{1} : std::vector<int>{});
    }
}

TEST(ParamSelector, CreateNeedsTheEditorsRootView)
{
    ParamSelectorRig s;
    DuveZezorizIdo::guitest::Tree tree(R"(<param-selector title="S" x="0" y="0" w="100" h="24" param="3"/>)");
    xml_tools::Node* node = tree.document->root->first_node();
    ASSERT_NE(node, nullptr);
    try {
        ParamSelector::Create(node, "S", &s.rig->manager, tree.builder.shared);
        FAIL() << "no exception";
    } catch (const CException& error) {
        EXPECT_EQ(testsupport::MessageOf(error), "[ParamSelector] RootComponent should be a ZevevViewComp");
    }
}

// "mapping-index" and "indirection" are truncated toward zero; a value no
// int32_t holds, or one that is not a number, fails the build.
TEST(ParamSelector, CreateTruncatesItsIndicesAndRefusesThoseNoIntHolds)
{
    struct Case
    {
        const char* attribute;
        const char* text;
        int32_t expected; // when error is null
        const char* error;
    };
    const Case cases[] = {
        {"mapping-index", "2.9", 2, nullptr},
        {"mapping-index", "-1.5", -1, nullptr},
        {"mapping-index", "2147483647.9", 2147483647, nullptr},
        {"indirection", "-2147483648.9", INT32_MIN, nullptr},
        {"mapping-index", "2147483648", 0, "attribute mapping-index too big: 2147483648 (max 2147483647)"},
        {"mapping-index", "10^12", 0, "attribute mapping-index too big: 1000000000000 (max 2147483647)"},
        {"mapping-index", "1/0", 0, "attribute mapping-index too big: inf (max 2147483647)"},
        {"indirection", "1/0", 0, "attribute indirection too big: inf (max 2147483647)"},
        {"indirection", "-2147483649", 0, "attribute indirection too small: -2147483649 (min -2147483648)"},
        {"mapping-index", "-1/0", 0, "attribute mapping-index too small: -inf (min -2147483648)"},
        {"mapping-index", "0/0", 0, "attribute mapping-index is not a number in expression:\n0/0\n^\n"},
        {"indirection", "1/0 - 1/0", 0, "attribute indirection is not a number in expression:\n1/0 - 1/0\n^\n"},
    };
    ParamSelectorRig s;
    ZevevViewComp view;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + "=" + c.text);
        DuveZezorizIdo::guitest::Tree tree(std::string(R"(<param-selector title="S" x="0" y="0" w="100" h="24" )")
                                           + R"(param="3" )" + c.attribute + "=\"" + c.text + "\"/>");
        tree.builder.shared.rootComponent = &view;
        const xml_tools::Node* node = tree.document->root->first_node();
        ASSERT_NE(node, nullptr);
        if (c.error) {
            EXPECT_EQ(testsupport::ThrownMessage(
                          [&] { ParamSelector::Create(node, "S", &s.rig->manager, tree.builder.shared); }),
                      c.error);
            continue;
        }
        const auto selector = ParamSelector::Create(node, "S", &s.rig->manager, tree.builder.shared);
        const ParamSelectorDescription& read = selector->GetDescription();
        const bool mapping = std::string(c.attribute) == "mapping-index";
        EXPECT_EQ(mapping ? read.mappingIndex : read.indirection, c.expected);
        EXPECT_EQ(mapping ? read.indirection : read.mappingIndex, mapping ? 0 : -1) << "the other keeps its default";
    }
}

} // namespace Vellmar::WrapperLib
