/*
 * Tests the step-pattern editor inside a widget tree built from XML, with fake parameters standing
 * behind it. Each test constructs a RhythmFixture, calls Build, which returns an empty string on
 * success or the exception's message, and then changes a parameter or clicks a step button.
 * Results are read from three places that have to agree: the stored bytes, the editor's cached
 * pattern, and the state and enabling of the buttons. The fixture hands parameter changes to the
 * editor itself, so a test controls exactly when an update arrives.
 */
#include "duvezezorizido/src/widgets/functions/RhythmicPatternEditor.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/functions/FunctionEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Titles carry the running index, so StepButtons(10, 8) yields Step8 to Step17 and continues the
// numbering of StepButtons(8).
std::string StepButtons(int count, int first = 0)
{
    std::string xml;
    for (int i = first; i < first + count; ++i)
        xml += R"(<button title="Step)" + std::to_string(i) + R"(" x="0" y="0" w="10" h="10"/>)";
    return xml;
}

// Lengths "4", "8", "16" (parameter 2), the pattern in parameter 1; 18 step
// buttons, the last ten inside a nested panel.
struct RhythmFixture
{
    // With dataPattern false, parameter 1 keeps no data, and an empty list leaves parameter 2
    // without items. The creation test uses both to make Build fail.
    explicit RhythmFixture(std::vector<std::string> lengths = {"4", "8", "16"}, bool dataPattern = true)
        : tree(R"(<rhythmic-pattern-editor title="Rhythm" x="0" y="0" w="200" h="20">)"
               R"(<multiple_params title="pattern" param="1"/><multiple_params title="length" param="2"/>)"
               + StepButtons(8) + R"(<smartcomponent title="Panel" x="0" y="0" w="200" h="20">)" + StepButtons(10, 8)
               + "</smartcomponent></rhythmic-pattern-editor>")
    {
        tree.root.setBounds(0, 0, 300, 100);
        if (dataPattern)
            tree.parameters.params[1].data = std::vector<char>(17, '\0');
        tree.parameters.params[2].items = std::move(lengths);
    }
    RhythmicPatternEditor& editor() { return tree.As<RhythmicPatternEditor>("Rhythm"); }
    // Replaces the stored bytes first and then reports id 1, because the editor reads the
    // parameter during the update.
    void StorePattern(std::vector<char> bytes)
    {
        tree.parameters.params[1].data = std::move(bytes);
        editor().UpdateViewFromModel(1);
    }
    // The value is normalised over the item list: with three items, 0.0 selects "4", 0.5 selects
    // "8" and 1.0 selects "16".
    void SetLength(float value)
    {
        tree.parameters.params[2].value = value;
        editor().UpdateViewFromModel(2);
    }
    // Hands press and release straight to the button at a point inside its 10 by 10 area. Tests
    // that click a step outside the length enable its button first.
    void Click(size_t step)
    {
        Button& button = *editor().GetStepButtons()[step];
        button.mouseDown(widgettest::EventAt(button, 1.0f, 1.0f));
        button.mouseUp(widgettest::EventAt(button, 1.0f, 1.0f));
    }
    // Dereferences the optional data, so it needs a fixture built with dataPattern true.
    std::vector<char>& Stored() { return *tree.parameters.params[1].data; }

    widgettest::BoundTree tree;
};

// Builds the parameter's byte layout: byte 0 is the length and step i sits at byte 1 + i.
// Pattern(8, {1}) therefore has 8 in byte 0 and 1 in byte 2. The size must exceed the highest step
// by at least two.
std::vector<char> Pattern(int length, const std::vector<int>& on, size_t size = 17)
{
    std::vector<char> bytes(size, '\0');
    bytes[0] = static_cast<char>(length);
    for (int step : on)
        bytes[static_cast<size_t>(1 + step)] = 1;
    return bytes;
}

TEST(RhythmicPatternEditor, CollectsItsButtonsDepthFirst)
{
    RhythmFixture f;
    ASSERT_EQ(f.tree.Build(), "");
    const std::vector<Button*>& buttons = f.editor().GetStepButtons();
    ASSERT_EQ(buttons.size(), 18u);
    // The names prove the order: the eight direct buttons come first, then the ten from the panel.
    for (size_t i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i]->GetComponentName(), "Step" + std::to_string(i));
    EXPECT_EQ(f.editor().GetAllowedLengths(), (std::vector<uint8_t>{4, 8, 16}));

    // Only children count for the first of a type: the panel's buttons are grandchildren.
    EXPECT_EQ(FindFirstChildOfType<Button>(f.editor()), buttons[0]);
    SmartComponent& panel = *f.editor().FindChildByName("Panel", false);
    EXPECT_EQ(FindFirstChildOfType<Button>(panel), buttons[8]);
    SmartComponent outer("Outer");
    auto inner = std::make_unique<SmartComponent>("Inner");
    inner->AddSmartChild(std::make_unique<Button>("Deep", true));
    outer.AddSmartChild(std::move(inner));
    EXPECT_EQ(FindFirstChildOfType<Button>(outer), nullptr);

    // A component without buttons collects none.
    SmartComponent empty("Empty");
    std::vector<Button*> none;
    CollectDescendantsOfType<Button>(empty, none);
    EXPECT_TRUE(none.empty());
}

TEST(RhythmicPatternEditor, APatternSetsTheButtonsAndTheLength)
{
    struct Row
    {
        int length;
        float expectedLength;
    };
    // Lengths 8 and 4 are items 1 and 0 of three, giving 0.5 and 0.0. Length 5 matches no item and
    // ends on the last one, 1.0, while byte 0 of the cached pattern stays 5.
    for (const Row& row : {Row{8, 0.5f}, Row{5, 1.0f}, Row{4, 0.0f}}) {
        SCOPED_TRACE(row.length);
        RhythmFixture f;
        ASSERT_EQ(f.tree.Build(), "");
        f.StorePattern(Pattern(row.length, {0, 3, 7}));
        EXPECT_FLOAT_EQ(f.tree.parameters.params[2].value, row.expectedLength);
        const std::vector<Button*>& buttons = f.editor().GetStepButtons();
        EXPECT_TRUE(buttons[3]->GetState());
        EXPECT_FALSE(buttons[4]->GetState());
        EXPECT_EQ(f.editor().GetPattern()[0], row.length);
    }
}

TEST(RhythmicPatternEditor, ANewLengthIsWrittenIntoThePattern)
{
    RhythmFixture f;
    ASSERT_EQ(f.tree.Build(), "");
    f.StorePattern(Pattern(8, {1}));
    f.SetLength(1.0f); // item 2: 16 steps
    // Only byte 0 changes from 8 to 16; the step that was on has to survive the new length.
    EXPECT_EQ(f.Stored(), Pattern(16, {1}));
    const std::vector<Button*>& buttons = f.editor().GetStepButtons();
    EXPECT_TRUE(buttons[15]->isEnabled());
    EXPECT_FALSE(buttons[16]->isEnabled()) << "only 16 steps";
    f.SetLength(0.0f); // 4 steps
    EXPECT_EQ(f.Stored()[0], 4);
    EXPECT_FALSE(buttons[4]->isEnabled());
}

// A length brought by a new pattern enables the steps inside it, as a new
// length parameter value does.
TEST(RhythmicPatternEditor, APatternsLengthEnablesTheStepsInsideIt)
{
    RhythmFixture f;
    ASSERT_EQ(f.tree.Build(), "");
    const std::vector<Button*>& buttons = f.editor().GetStepButtons();
    for (const int length : {8, 4, 16, 5}) {
        SCOPED_TRACE(length);
        f.StorePattern(Pattern(length, {0}));
        // The length parameter the editor wrote arrives back, unchanged or not.
        f.editor().UpdateViewFromModel(2);
        // The limit is read back from the editor and not taken from the loop's length, so the
        // check holds for 5 too, which is no allowed length. Buttons 16 and 17 stay disabled even
        // at length 16.
        for (size_t i = 0; i < buttons.size(); ++i)
            EXPECT_EQ(buttons[i]->isEnabled(), static_cast<int>(i) < f.editor().GetPattern()[0]) << i;
    }
}

TEST(RhythmicPatternEditor, ClicksBeyondTheLengthWriteNothing)
{
    RhythmFixture f;
    ASSERT_EQ(f.tree.Build(), "");
    f.StorePattern(Pattern(8, {}));
    EXPECT_FALSE(f.editor().GetStepButtons()[9]->isEnabled()) << "step 10 of 8";
    // Enabled all the same, its click toggles it and is kept, unwritten.
    f.editor().GetStepButtons()[9]->setEnabled(true);
    f.Click(9);
    EXPECT_TRUE(f.editor().GetStepButtons()[9]->GetState()) << "the button toggles";
    EXPECT_EQ(f.Stored(), Pattern(8, {})) << "step 10 of 8";
    EXPECT_EQ(f.editor().GetPattern()[10], 1) << "kept in the cached pattern";
    f.Click(2);
    // Writing sends the whole cached pattern, so the click on step 2 also carries out step 9,
    // which was held back before.
    EXPECT_EQ(f.Stored(), Pattern(8, {2, 9}));
    // Mended: the 17th and 18th buttons have no step of their own.
    f.SetLength(1.0f);
    for (size_t extra : {16u, 17u}) {
        f.editor().GetStepButtons()[extra]->setEnabled(true);
        f.Click(extra);
        EXPECT_TRUE(f.editor().GetStepButtons()[extra]->GetState());
    }
    EXPECT_EQ(f.Stored(), Pattern(16, {2, 9}));
}

TEST(RhythmicPatternEditor, LongValuesAndEmptyLengthListsStayInBounds)
{
    RhythmFixture f;
    ASSERT_EQ(f.tree.Build(), "");
    // Mended: bytes past the 17 of the pattern are not stored.
    std::vector<char> longer = Pattern(8, {0}, 40);
    // Index 20 lies beyond the last pattern byte, index 16, so it must reach neither the cache nor
    // a button.
    longer[20] = 1;
    f.StorePattern(longer);
    EXPECT_EQ(f.editor().GetPattern()[16], 0);
    EXPECT_FALSE(f.editor().GetStepButtons()[17]->GetState());
}

TEST(RhythmicPatternEditor, CreationNeedsItsParameters)
{
    // Every refusal names the constructor.
    const char* const origin = "Vellmar::DuveZezorizIdo::RhythmicPatternEditor::RhythmicPatternEditor";
    {
        RhythmFixture f({"4", "8"}, false);
        EXPECT_EQ(f.tree.Build(), "[RhythmicPatternEditor] Rhythm: needs to have a data parameter");
        EXPECT_EQ(testsupport::SourceNameOf(f.tree.thrownSource), origin);
    }
    {
        RhythmFixture f(std::vector<std::string>{});
        EXPECT_EQ(f.tree.Build(), "[RhythmicPatternEditor] Rhythm: needs to have a discrete parameter for the pattern length");
        EXPECT_EQ(testsupport::SourceNameOf(f.tree.thrownSource), origin);
    }
    // "4" parses and "eight" does not, so one bad item among good ones is enough to refuse
    // creation.
    RhythmFixture f({"4", "eight"});
    EXPECT_EQ(f.tree.Build(), "[RhythmicPatternEditor] Rhythm: the length parameter must have integer discrete values");
    EXPECT_EQ(testsupport::SourceNameOf(f.tree.thrownSource), origin);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
