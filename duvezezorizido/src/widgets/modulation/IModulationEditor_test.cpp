/*
 * Tests the editor's attribute reading, its owner changes and its show and hide timing. A probe
 * subclass counts refreshes, a plain struct plays the owner and a fixture builds the editor from
 * an XML string. Where real delays matter the tests pump the JUCE message loop; elsewhere they
 * call the timer and mouse callbacks directly, so the outcome does not hang on timing.
 */
#include "duvezezorizido/src/widgets/modulation/IModulationEditor.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// An event on the component, for driving the group callbacks directly.
juce::MouseEvent ModulationEditorGroupEvent(juce::Component& component, juce::Point<float> at = {1.0f, 1.0f})
{
    // The component is both the event component and the originator, so the position is in its own
    // coordinates, as mouseExitGroup expects.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(), 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &component, &component, juce::Time::getCurrentTime(), at,
                            juce::Time::getCurrentTime(), 1, false);
}

class ModulationEditorProbe : public IModulationEditor
{
public:
    using IModulationEditor::IModulationEditor;
    void Refresh() override
    {
        // The count tells a refresh apart from a plain setVisible made by a test.
        ++refreshes;
        setVisible(true);
    }
    int refreshes = 0;
};

// The tests change these fields between calls. The default area covers x 10 to 39 and y 20 to 59,
// which the exit points below rely on.
struct ModulationEditorOwner : IModulationEditor::OwnerComp
{
    bool IsHovered() override { return hovered; }
    uint32_t GetIndex() override { return index; }
    juce::Rectangle<int> GetArea() override { return area; }
    juce::Component& GetComponent() override { return component; }
    bool hovered = true;
    uint32_t index = 0;
    juce::Rectangle<int> area{10, 20, 30, 40};
    juce::Component component;
};

// An editor built from one node, as the widget factory hands it over.
struct ModulationEditorFixture
{
    explicit ModulationEditorFixture(const std::string& attributes)
        : document(xml_tools::CreateDocumentFromString("<e " + attributes + "/>", false)), builder(nullptr, nullptr,
                                                                                                   &root, 0)
    {
        // Lets nb-src="NS" resolve to 3.
        builder.shared.numericConstants["NS"] = 3.0;
    }
    std::unique_ptr<ModulationEditorProbe> Make()
    {
        return std::make_unique<ModulationEditorProbe>(document->root, "E", builder.shared);
    }
    // Declared before builder, which is given its address; members are built in this order and
    // destroyed in reverse.
    SmartComponent root{"Root"};
    std::unique_ptr<xml_tools::XmlDocument> document;
    UIBuilder builder;
};

// Timers fire only while messages are dispatched. The tests pass 200 ms, four times the 50 ms
// delay, which leaves slack on a slow machine.
void ModulationEditorPump(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

TEST(IModulationEditorTest, ReadsTheCountsAndRequiresSourcesAndDestinations)
{
    struct Case
    {
        const char* attributes;
        uint32_t sources, limit, destinations;
        bool throws;
    };
    // The first row has no src-limit, so the limit takes the 3 from nb-src. 4096 is the largest
    // count accepted, and the sum in the last row makes 4097.
    const std::vector<Case> cases = {
        {R"(nb-src="NS" nb-dest="2 * 4")", 3, 3, 8, false},
        {R"(nb-src="5" src-limit="2" nb-dest="1")", 5, 2, 1, false},
        {R"(nb-src="0" nb-dest="0")", 0, 0, 0, false},
        {R"(nb-dest="4")", 0, 0, 0, true},
        {R"(nb-src="4")", 0, 0, 0, true},
        {R"(nb-src="4096" src-limit="4096" nb-dest="4096")", 4096, 4096, 4096, false},
        // Counts no GUI needs ("-1" wraps to the largest unsigned value).
        {R"(nb-src="4097" nb-dest="1")", 0, 0, 0, true},
        {R"(nb-src="2" src-limit="-1" nb-dest="1")", 0, 0, 0, true},
        {R"(nb-src="2" nb-dest="1 + 4096")", 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        ModulationEditorFixture fixture(c.attributes);
        if (c.throws) {
            // The counts are read in the constructor, so a bad one shows up in Make.
            EXPECT_THROW(fixture.Make(), CException);
            continue;
        }
        const auto editor = fixture.Make();
        EXPECT_EQ(editor->nbSources, c.sources);
        EXPECT_EQ(editor->sourceLimit, c.limit);
        EXPECT_EQ(editor->nbDestinations, c.destinations);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(editor->GetOwner(), nullptr);
    }
}

TEST(IModulationEditorTest, AnOwnerShowsTheEditorAfterTheShowDelayWhileHovered)
{
    ModulationEditorFixture fixture(R"(nb-src="2" nb-dest="3")");
    const auto editor = fixture.Make();
    ModulationEditorOwner owner;
    owner.index = 2;
    editor->SetOwner(&owner);
    EXPECT_EQ(editor->GetOwnerIndex(), 2u);
    EXPECT_EQ(editor->GetOwnerArea(), owner.area);
    // Index and area are copied at once, while the refresh waits for the timer.
    EXPECT_EQ(editor->refreshes, 0);
    ModulationEditorPump(200);
    EXPECT_EQ(editor->refreshes, 1);
    EXPECT_TRUE(editor->isVisible());

    // Left before the delay ran out: nothing is refreshed.
    owner.hovered = false;
    // Passing the same owner arms the timer again. Hover is checked when it fires, so the count
    // stays at 1.
    editor->SetOwner(&owner);
    ModulationEditorPump(200);
    EXPECT_EQ(editor->refreshes, 1);
}

TEST(IModulationEditorTest, OnlyAnotherOwnerHidesTheEditorAndEmitsOwnerChanged)
{
    ModulationEditorFixture fixture(R"(nb-src="2" nb-dest="3")");
    const auto editor = fixture.Make();
    ModulationEditorOwner first, second;
    second.index = 1;
    second.area = {50, 60, 5, 5};

    // Nobody asked for the signal: owner changes emit nothing.
    editor->SetOwner(&first);
    int changes = 0;
    Signal<void()>* changed = editor->GetSignalAs<void()>("OwnerChanged");
    ASSERT_NE(changed, nullptr);
    changed->connect([&changes] { ++changes; });

    editor->setVisible(true);
    // The pointer stays the same but the index differs, which shows that SetOwner reads the index
    // again even without an owner change.
    first.index = 4;
    editor->SetOwner(&first);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(editor->GetOwnerIndex(), 4u);
    EXPECT_TRUE(editor->isTimerRunning(IModulationEditor::kShowTimer));

    editor->SetOwner(&second);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(editor->GetOwnerIndex(), 1u);
    EXPECT_EQ(editor->GetOwnerArea(), second.area);
    editor->stopTimer(IModulationEditor::kShowTimer);
}

TEST(IModulationEditorTest, HidesOnlyWhenNeitherOwnerNorEditorIsHovered)
{
    ModulationEditorFixture fixture(R"(nb-src="2" nb-dest="3")");
    const auto editor = fixture.Make();
    ModulationEditorOwner owner;
    editor->SetOwner(&owner);
    // Keeps Refresh out of this test, which ends by expecting no refresh at all.
    editor->stopTimer(IModulationEditor::kShowTimer);
    editor->setVisible(true);

    editor->timerCallback(IModulationEditor::kHideTimer);
    EXPECT_TRUE(editor->isVisible()) << "the owner is hovered";

    owner.hovered = false;
    editor->mouseEnterGroup(ModulationEditorGroupEvent(*editor));
    EXPECT_TRUE(editor->IsHovered());
    editor->timerCallback(IModulationEditor::kHideTimer);
    EXPECT_TRUE(editor->isVisible()) << "the editor is hovered";

    // Back onto the owner: the owner's own handling keeps the editor.
    editor->GroupExitedAt({15, 25});
    // The point (15, 25) lies inside the owner area, so no hide is due.
    EXPECT_FALSE(editor->IsHovered());
    EXPECT_FALSE(editor->isTimerRunning(IModulationEditor::kHideTimer));

    // The owner area's right edge is outside it.
    editor->startTimer(IModulationEditor::kShowTimer, 10000);
    // x 40 is 10 + 30, the first pixel column past the area.
    editor->GroupExitedAt({40, 25});
    EXPECT_FALSE(editor->isTimerRunning(IModulationEditor::kShowTimer));
    EXPECT_TRUE(editor->isTimerRunning(IModulationEditor::kHideTimer));
    ModulationEditorPump(200);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->refreshes, 0);
}

TEST(IModulationEditorTest, LeavingThePopupTakesTheExitPositionInTheParent)
{
    ModulationEditorFixture fixture(R"(nb-src="2" nb-dest="3")");
    const auto editor = fixture.Make();
    fixture.root.setBounds(0, 0, 400, 300);
    fixture.root.addChildComponent(*editor);
    editor->setBounds(100, 100, 50, 50);
    ModulationEditorOwner owner;
    owner.hovered = false;
    editor->SetOwner(&owner);
    editor->stopTimer(IModulationEditor::kShowTimer);

    // With the editor at (100, 100), the exits become (20, 30), (40, 30) and (160, 110) in the
    // root. The first is inside the owner area, the second is on its right edge and so outside,
    // the third is well away.
    struct Row
    {
        juce::Point<float> exitAt; // in the editor
        bool hides;
    };
    // The owner area is (10, 20, 30, 40) in the root.
    for (const Row& row : {Row{{-80.0f, -70.0f}, false}, Row{{-60.0f, -70.0f}, true}, Row{{60.0f, 10.0f}, true}}) {
        SCOPED_TRACE(testing::PrintToString(row.exitAt.toString()));
        // Clears the timer a former row may have started, so the check below speaks for this row
        // alone.
        editor->stopTimer(IModulationEditor::kHideTimer);
        editor->mouseEnterGroup(ModulationEditorGroupEvent(*editor));
        editor->mouseExitGroup(ModulationEditorGroupEvent(*editor, row.exitAt));
        EXPECT_FALSE(editor->IsHovered());
        EXPECT_EQ(editor->isTimerRunning(IModulationEditor::kHideTimer), row.hides);
    }
    editor->stopTimer(IModulationEditor::kHideTimer);
    fixture.root.removeChildComponent(editor.get());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
