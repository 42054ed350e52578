#include "duvezezorizido/src/widgets/results/ResultListHeader.h"

#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/results/ResultListTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using resultlisttest::kStyle;
using resultlisttest::StyleRead;

// Two columns: "Name" with a sort button only, and "Kind" (alternatives
// "Type", "Bank", "Author") with a sort button, a select button and a
// header component. Records what its listeners hear.
class ResultListHeaderProbe : public ResultListHeader, public ResultListHeader::IListener
{
public:
    explicit ResultListHeaderProbe(const ResultListAttribute& style) : ResultListHeader("H", style)
    {
        ResultListColumn name;
        name.title = "Name";
        name.relativeWidth = 0.5f;
        ResultListColumn kind;
        kind.title = "Type";
        kind.choices = {"Type", "Bank", "Author"};
        kind.relativeWidth = 0.5f;
        columns = {name, kind};
        setBounds(0, 0, 200, 40);
        for (const char* child : {"H Sort Button 1", "H Sort Button 2", "H Sel Button 2"})
            Add(std::make_unique<Button>(child, true));
        Add(std::make_unique<SmartComponent>("H Header Component 2"));
        AddListener(this);
        menuRunner = [this](const juce::PopupMenu& menu, SmartComponent&) {
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                if (it.getItem().isTicked)
                    ticked = it.getItem().itemID;
            return menuAnswer;
        };
        UpdateAfterChildrenLoading();
    }

    Button& Child(const std::string& name) { return dynamic_cast<Button&>(*FindChildByName(name, false)); }
    // A click on the child as the return key gives it.
    void Click(const std::string& name) { FindChildByName(name, false)->keyPressed(juce::KeyPress(13)); }

    void OnColumnChoiceSelected(int column, int choice, bool flag) override
    {
        events.push_back("choice " + std::to_string(column) + " " + std::to_string(choice) + (flag ? " true" : ""));
    }
    void OnSortChanged(int column, int choice, bool reversed) override
    {
        events.push_back("sort " + std::to_string(column) + " " + std::to_string(choice) +
                         (reversed ? " reversed" : ""));
    }

    std::vector<std::string> events;
    int menuAnswer = 0;
    int ticked = 0;

private:
    void Add(std::unique_ptr<SmartComponent> child)
    {
        child->setBounds(0, 0, 20, 20);
        addAndMakeVisible(*child);
        AddSmartChild(std::move(child));
    }
};

} // namespace

TEST(ResultListHeader, KeepsTheSortStateAndReportsEachChange)
{
    const StyleRead read(kStyle);
    ASSERT_EQ(read.error, "");
    ResultListHeaderProbe header(read.style);
    ASSERT_NE(header.GetColumns()[1].headerComponent, nullptr);
    EXPECT_EQ(header.GetSortColumn(), 0);
    // Only the sort column shows its sort button where a header component is.
    EXPECT_TRUE(header.Child("H Sort Button 1").isVisible());
    EXPECT_FALSE(header.Child("H Sort Button 2").isVisible());

    const struct
    {
        const char* click;
        int menuAnswer;
        std::vector<std::string> events;
        int sortColumn;
    } steps[] = {
        // The sort column's button turns its direction.
        {"H Sort Button 1", 0, {"sort 0 0 reversed"}, 0},
        {"H Header Component 2", 0, {"choice 1 0 true", "sort 1 0"}, 1},
        {"H Sort Button 2", 0, {"sort 1 0 reversed"}, 1},
        {"H Sel Button 2", 3, {"choice 1 2 true"}, 1},
        // The ticked entry again still reports, and the title is reset.
        {"H Sel Button 2", 3, {"choice 1 2 true"}, 1},
        {"H Sel Button 2", 0, {}, 1}, // dismissed
        // Another column's sort button keeps its direction and reports it.
        {"H Sort Button 1", 0, {"sort 0 0 reversed"}, 0},
        // A header component on another column reports choice 0, then its own.
        {"H Header Component 2", 0, {"choice 1 0 true", "sort 1 2 reversed"}, 1},
        {"H Header Component 2", 0, {"sort 1 2"}, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.click);
        header.events.clear();
        header.menuAnswer = step.menuAnswer;
        header.Click(step.click);
        EXPECT_EQ(header.events, step.events);
        EXPECT_EQ(header.GetSortColumn(), step.sortColumn);
    }
    // The menu ticks the current choice.
    EXPECT_EQ(header.ticked, 3);
    EXPECT_EQ(header.GetColumns()[1].title, "Author");
    EXPECT_FALSE(header.GetColumns()[1].reversed);
    EXPECT_EQ(header.Child("H Sort Button 2").GetText(), ResultListHeader::kSortDownGlyph);
    EXPECT_TRUE(header.Child("H Sort Button 2").isVisible());
    EXPECT_EQ(header.Child("H Sort Button 1").GetText(), ResultListHeader::kSortUpGlyph);
    // The sort column's colours: the header's text colour, the others grey.
    EXPECT_EQ(header.Child("H Sort Button 1").textColourOff, 0xFF808080u);
}

TEST(ResultListHeader, ASelectButtonWithOneChoiceOpensNoMenu)
{
    const StyleRead read(kStyle);
    ResultListHeaderProbe header(read.style);
    header.ticked = -1;
    header.menuAnswer = 1;
    const_cast<ResultListColumn&>(header.GetColumns()[1]).choices = {"Type"};
    header.Click("H Sel Button 2");
    EXPECT_EQ(header.ticked, -1);
    EXPECT_TRUE(header.events.empty());
}

TEST(ResultListHeader, PaintsOnceLoadedWithItsBarAboveTheBottom)
{
    const StyleRead read(kStyle);
    ResultListHeaderProbe header(read.style);
    header.SetBackgroundColour(0xFF000000u);
    juce::Image image(juce::Image::ARGB, 200, 40, true);
    {
        juce::Graphics g(image);
        header.PaintDrawables(g);
    }
    EXPECT_EQ(image.getPixelAt(100, 10).getARGB(), 0xFF000000u);
    // The bar: one pixel, four pixels above the bottom at scale 1.
    EXPECT_EQ(image.getPixelAt(100, 36).getARGB(), 0xFF303030u);
    EXPECT_EQ(image.getPixelAt(100, 35).getARGB(), 0xFF000000u);
    EXPECT_EQ(image.getPixelAt(100, 37).getARGB(), 0xFF000000u);
    // A header component shows its column's title as its text.
    EXPECT_EQ(header.FindChildByName("H Header Component 2", false)->GetText(), "Type");
}

} // namespace Vellmar::DuveZezorizIdo
