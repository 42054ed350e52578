/*
 * Checks how the status bars turn a progress value and a status text into percent text, a filled
 * span and a running or hidden state, and how XML builds and binds them. Some tests drive a bar
 * directly; the controlled bars are reached through bound parameters, where the test changes a
 * local variable and calls UpdateViewFromModel with its id; others go through the UI builder. No
 * test waits for a timer: they ask isTimerRunning and call timerCallback by hand.
 */
#include "duvezezorizido/src/widgets/status/CircularStatusBar.h"
#include "duvezezorizido/src/widgets/status/ProgressBar.h"
#include "duvezezorizido/src/widgets/status/StatusBar.h"
#include "duvezezorizido/src/widgets/status/StatusBarControlled.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/graphics/IDrawable.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A parameter whose value or data the test writes.
struct StatusParameter : DeclarativeUI::IParameterController
{
    // Neither pointer is owned, so the variables must outlive the parameter. A non-null data
    // pointer makes it a data parameter, even when number is set as well.
    StatusParameter(double* number, std::string* data) : number(number), data(data) {}
    const std::vector<std::string>& GetTextArray() const override { return items; }
    bool IsDataParameter() const override { return data != nullptr; }
    const char* GetData(size_t& size) const override
    {
        size = data ? data->size() : 0;
        return data ? data->data() : nullptr;
    }
    float GetValue() const override { return number ? static_cast<float>(*number) : 0.0f; }
    bool SetValue(float value, bool) override
    {
        *number = value;
        return true;
    }
    std::vector<std::string> items;
    double* number;
    std::string* data;
};

TEST(IPollingStatusBar, PercentTextRoundsAndPrefixes)
{
    struct Row
    {
        double progress;
        const char* status;
        bool concatenate;
        const char* expected;
    };
    // A progress from 0 to 1 gives a rounded percentage: 0.005 is half a percent and shows as 1%.
    // Outside that range the number is left out, so -1.0 with concatenation keeps just the prefix
    // "Loading: " and without it gives an empty text. An empty status adds no prefix even with
    // concatenation on.
    const Row rows[] = {
        {0.5, "", false, "50%"},          {0.5, "Loading", true, "Loading: 50%"},
        {0.5, "", true, "50%"},           {0.5, "Loading", false, "50%"},
        {0.005, "", false, "1%"},         {1.0, "", false, "100%"},
        {0.0, "", false, "0%"},           {-1.0, "Loading", true, "Loading: "},
        {-1.0, "", false, ""},            {1.5, "", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.progress) + " " + row.status);
        EXPECT_EQ(IPollingStatusBar::PercentText(row.progress, row.status, row.concatenate), row.expected);
    }
}

TEST(IPollingStatusBar, SetProgressShowsPercentWithoutPolling)
{
    ProgressBar bar("B");
    bar.setSize(200, 10);
    bar.setVisible(true);
    const auto setProgress = bar.GetSlotAs<void(double)>("SetProgress");
    ASSERT_TRUE(setProgress.has_value());
    (*setProgress)(0.25);
    EXPECT_EQ(bar.GetText(), "25%");
    EXPECT_TRUE(bar.IsRunning());
    // A value set through the slot is already known to the bar, so one in range needs no polling.
    EXPECT_FALSE(bar.isTimerRunning(IStatusBar::kPollingTimer));
    // Out of range the animation polls.
    (*setProgress)(-1.0);
    EXPECT_TRUE(bar.isTimerRunning(IStatusBar::kPollingTimer));
    bar.Stop();
    EXPECT_FALSE(bar.IsRunning());
    EXPECT_EQ(bar.value, 0.0);
    EXPECT_FALSE(bar.isTimerRunning(IStatusBar::kPollingTimer));
}

TEST(IPollingStatusBar, PollingFollowsAnOutsideSource)
{
    CircularStatusBar bar("C");
    bar.setVisible(true);
    double progress = 0.1;
    // The bar keeps the address of progress and reads it again when it polls, so the variable must
    // live until Stop. The text is "10%" and not "Scan: 10%" because concatenation is not turned
    // on in this test.
    bar.Start(&progress, true, "Scan");
    EXPECT_EQ(bar.GetText(), "10%");
    EXPECT_TRUE(bar.isTimerRunning(IStatusBar::kPollingTimer));
    progress = 0.42;
    bar.timerCallback(IStatusBar::kPollingTimer);
    EXPECT_EQ(bar.GetText(), "42%");
    EXPECT_EQ(bar.lastValue, 0.42);
    // Hidden, the bar does not poll; shown again while running, it does.
    bar.setVisible(false);
    EXPECT_FALSE(bar.isTimerRunning(IStatusBar::kPollingTimer));
    bar.setVisible(true);
    EXPECT_TRUE(bar.isTimerRunning(IStatusBar::kPollingTimer));
    bar.Stop();
}

TEST(ProgressBar, FilledSpanIsTheProgressOrTheSweep)
{
    struct Row
    {
        double progress;
        int64_t phaseMs;
        float start, end;
    };
    // For a width of 200, a progress from 0 to 1 fills from the left and ignores the phase: 0.5
    // gives 0 to 100. Other values give a sweep 80 wide whose start moves from -80 to 200 over
    // 2000 ms, clipped to the bar. At 1000 ms it starts at -80 + 280 * 0.5 = 60 and ends at 140;
    // at 0 ms it is still outside on the left, so the span is empty; at 1999 ms it starts at
    // 199.86 and its end is clipped to 200.
    const Row rows[] = {
        {0.5, 1234, 0.0f, 100.0f}, {1.0, 0, 0.0f, 200.0f},   {0.0, 0, 0.0f, 0.0f},
        {-1.0, 0, 0.0f, 0.0f},     {-1.0, 1000, 60.0f, 140.0f}, {2.0, 1999, 199.86f, 200.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.progress) + " at " + std::to_string(row.phaseMs));
        const juce::Range<float> span = ProgressBar::FilledSpan(row.progress, 200.0f, row.phaseMs);
        EXPECT_NEAR(span.getStart(), row.start, 1e-3);
        EXPECT_NEAR(span.getEnd(), row.end, 1e-3);
    }
}

TEST(StatusBar, ChildProgressBarShowsPercentOrStatus)
{
    StatusBar bar("S");
    bar.setSize(100, 12);
    bar.value = 0.3;
    bar.Start(&bar.value, false, "Exporting");
    ASSERT_NE(bar.GetProgressBar(), nullptr);
    EXPECT_TRUE(bar.IsRunning());
    // In a bar of 100 by 12 the child leaves one pixel free above, below and at the right, hence
    // 99 by 10 at y 1. Stop removes it again, so its pointer must not be kept across that call.
    EXPECT_EQ(bar.GetProgressBar()->getBounds(), juce::Rectangle<int>(0, 1, 99, 10));
    EXPECT_EQ(bar.GetProgressBar()->getParentComponent(), &bar);
    bar.Stop();
    EXPECT_EQ(bar.GetProgressBar(), nullptr);
    EXPECT_FALSE(bar.IsRunning());
}

TEST(StatusBarControlled, FollowsProgressAndHidesAfterTheFinalText)
{
    struct Step
    {
        double progress;
        const char* status;
        const char* text;
        bool hidePending;
    };
    struct Row
    {
        const char* name;
        std::vector<Step> steps;
    };
    // In these rows a status text replaces the percentage at the ends of the range, "Done" at 1.0
    // and "Error" at 0.0, while "Loading" at 0.25 still shows 25%. Reaching 1.0 schedules the hide
    // with or without a text; without one the last display, "50%", stays. The error at 0.0 starts
    // no hide timer, so its message stays up.
    const Row rows[] = {
        {"percent, then a final text", {{0.5, "", "50%", false}, {1.0, "Done", "Done", true}}},
        {"a text before the end shows the percentage", {{0.25, "Loading", "25%", false}}},
        {"finished without a text", {{0.5, "", "50%", false}, {1.0, "", "50%", true}}},
        {"failed with a text", {{0.0, "Error", "Error", false}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared before the bar and so destroyed after it, because the bar's parameters hold
        // pointers to both.
        double progress = 0.0;
        std::string status;
        StatusBarControlled<ProgressBar> bar("B");
        bar.setVisible(true);
        std::vector<StatusBarControlled<ProgressBar>::Binding> bindings;
        // The order of the bindings gives them their role, progress first and status second; the
        // ids are just the keys that UpdateViewFromModel is called with.
        bindings.emplace_back(7, std::make_unique<StatusParameter>(&progress, nullptr));
        bindings.emplace_back(8, std::make_unique<StatusParameter>(nullptr, &status));
        bar.BindParameters(std::move(bindings));
        for (const Step& step : row.steps) {
            // The status goes in before the progress, so at the step to 1.0 the final text is
            // already there when the bar decides what to leave on display.
            status = step.status;
            bar.UpdateViewFromModel(8);
            progress = step.progress;
            bar.UpdateViewFromModel(7);
            EXPECT_EQ(bar.GetText(), step.text);
            EXPECT_EQ(bar.isTimerRunning(IStatusBar::kHideTimer), step.hidePending);
        }
    }
}

TEST(StatusBarControlled, HideTimerIsNotPostponedAndClosesOnHide)
{
    // Finished updates without and with a final text; the text's updates
    // restart the display, which must keep the pending hide's deadline.
    for (const char* finalText : {"", "Done"}) {
        SCOPED_TRACE(finalText);
        double progress = 0.0;
        std::string status;
        StatusBarControlled<CircularStatusBar> bar("C");
        // Makes the end of the display hide the component too, which the isVisible check below
        // relies on.
        bar.closeOnStop = true;
        bar.setVisible(true);
        std::vector<StatusBarControlled<CircularStatusBar>::Binding> bindings;
        bindings.emplace_back(3, std::make_unique<StatusParameter>(&progress, nullptr));
        bindings.emplace_back(4, std::make_unique<StatusParameter>(nullptr, &status));
        bar.BindParameters(std::move(bindings));
        progress = 0.5;
        bar.UpdateViewFromModel(3);
        status = finalText;
        bar.UpdateViewFromModel(4);
        progress = 1.0;
        bar.UpdateViewFromModel(3);
        ASSERT_TRUE(bar.isTimerRunning(IStatusBar::kHideTimer));
        EXPECT_EQ(bar.getTimerInterval(IStatusBar::kHideTimer), 1000);
        // The deadline is compared as well as the interval, because a restarted timer may run with
        // the shorter rest of the second and still end at the same moment.
        const uint32_t deadline = bar.GetHideDeadline();
        bar.UpdateViewFromModel(3);
        bar.UpdateViewFromModel(4);
        EXPECT_TRUE(bar.isTimerRunning(IStatusBar::kHideTimer));
        EXPECT_LE(bar.getTimerInterval(IStatusBar::kHideTimer), 1000);
        EXPECT_EQ(bar.GetHideDeadline(), deadline);
        bar.timerCallback(IStatusBar::kHideTimer);
        EXPECT_FALSE(bar.IsRunning());
        EXPECT_FALSE(bar.isVisible());
        EXPECT_FALSE(bar.isTimerRunning(IStatusBar::kHideTimer));
    }
}

TEST(StatusBarControlled, ParameterKindsAreChecked)
{
    struct Row
    {
        const char* name;
        bool firstIsData, secondIsData;
        int count;
        const char* error;
    };
    // The first binding must be a number and the optional second one a data parameter. An empty
    // error means that BindParameters accepted them; the last two rows break one rule each.
    const Row rows[] = {
        {"progress and status", false, true, 2, ""},
        {"progress only", false, false, 1, ""},
        {"data progress", true, true, 2, "StatusBar first param should be a float (Progress)"},
        {"number status", false, false, 2, "StatusBar second param should be a data (Status)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        double number = 0.0;
        std::string data;
        std::vector<StatusBarControlled<StatusBar>::Binding> bindings;
        // Both parameters share one number and one string, as only their kind matters here.
        bindings.emplace_back(1, std::make_unique<StatusParameter>(&number, row.firstIsData ? &data : nullptr));
        if (row.count == 2)
            bindings.emplace_back(2, std::make_unique<StatusParameter>(&number, row.secondIsData ? &data : nullptr));
        StatusBarControlled<StatusBar> bar("S");
        std::string error;
        try {
            bar.BindParameters(std::move(bindings));
        } catch (const std::runtime_error& thrown) {
            error = thrown.what();
        }
        EXPECT_EQ(error, row.error);
    }
}

// The binding's own error becomes the GUI file's, quoted after the file.
TEST(StatusBars, ADataProgressFailsTheGuiFileWithTheBarsError)
{
    testsupport::TempFolder folder;
    const std::string path = folder.MakeFile(
        "gui/main.xml", guitest::Placed(R"(<rootnode><components><statusbar title="S" param="1"/></components></rootnode>)"));
    widgettest::FakeParameters parameters;
    // Giving parameter 1 a data value makes it a data parameter, so building the statusbar tag
    // meets the check of the first binding.
    parameters.params[1].data.emplace();
    SmartComponent root("Root");
    root.setBounds(0, 0, 400, 300);
    UIBuilder builder(nullptr, nullptr, &root, 0);
    builder.shared.resourcesFolder = folder.path + "/";
    builder.shared.parameterControllerGenerator = &parameters;
    EXPECT_FALSE(builder.BuildUI(path, "", "", false, nullptr));
    const std::string start = "[XML] Error on parse file gui/main.xml : ";
    const std::string end = ": StatusBar first param should be a float (Progress)";
    // Only the two ends of the message are compared, and what stands between them is left open.
    // With position 0, rfind can match just at the beginning, which makes it a prefix test.
    EXPECT_EQ(builder.lastError.rfind(start, 0), 0u) << builder.lastError;
    // For a message shorter than end the subtraction below would wrap, and substr would throw.
    ASSERT_GE(builder.lastError.size(), end.size());
    EXPECT_EQ(builder.lastError.substr(builder.lastError.size() - end.size()), end) << builder.lastError;
}

// A page built when it first shows binds its controlled bar as every view, so
// the page's refresh reaches the bar with its other controls.
TEST(StatusBars, AControlledBarOfAPageBuiltWhenShownIsBoundAsAView)
{
    guitest::ResourcesFolder resources;
    resources.folder.MakeFile("gui_xml/page.xml", R"(<rootnode syntax_version="2">)"
                                                  R"(<components x="0" y="0" w="200" h="100">)"
                                                  R"(<progressbar title="Bar" x="0" y="0" w="100" h="10" param="1"/>)"
                                                  R"(</components></rootnode>)");
    const std::string path = resources.folder.MakeFile(
        "gui_xml/main.xml", R"(<rootnode syntax_version="2"><components x="0" y="0" w="PW" h="PH">)"
                            R"(<xmlfile_component title="Page" filename="gui_xml/page.xml" build-when-shown="1"/>)"
                            R"(</components></rootnode>)");
    widgettest::FakeParameters parameters;
    RenderContext context;
    SmartComponent root("Root");
    root.SetRenderContext(&context);
    root.setBounds(0, 0, 400, 300);
    UIBuilder builder(nullptr, nullptr, &root, 0);
    builder.shared.resourcesFolder = resources.folder.path + "/";
    builder.shared.parameterControllerGenerator = &parameters;
    ASSERT_TRUE(builder.BuildUI(path, "", "", false, nullptr)) << builder.lastError;
    ASSERT_EQ(builder.shared.components.count("Bar"), 0u) << "built before the page showed";

    root.NotifyShowingChanged(true);
    const auto found = builder.shared.components.find("Bar");
    ASSERT_NE(found, builder.shared.components.end());
    auto* bar = dynamic_cast<StatusBarControlled<ProgressBar>*>(found->second);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->viewController, bar);
    std::vector<int32_t> bound;
    // Entries without a controller are skipped; what remains must be just the id 1 from the tag.
    for (const IViewControlled::ParamEntry& entry : bar->viewController->GetEntries())
        if (entry.controller)
            bound.push_back(entry.paramId);
    EXPECT_EQ(bound, (std::vector<int32_t>{1}));
    // 0.5 is exact in float and in double, so widening it does not change the value.
    parameters.params[1].value = 0.5f;
    bar->viewController->RefreshAllParams();
    EXPECT_DOUBLE_EQ(bar->value, 0.5);
}

TEST(StatusBars, TagsBuildTheirKindWithItsAttributes)
{
    widgettest::Tree tree(R"(<statusbar title="S"/>)"
                          R"(<progressbar title="P" full-hide="1" concatenate-percent-and-status="1"/>)"
                          R"(<circularstatusbar title="C" radius="2*6" thickness="3"/>)");
    ASSERT_EQ(tree.Build(), "");
    EXPECT_NE(dynamic_cast<StatusBar*>(&tree.Widget("S")), nullptr);
    auto& progress = tree.As<ProgressBar>("P");
    EXPECT_TRUE(progress.fullHide);
    EXPECT_TRUE(progress.concatenatePercentAndStatus);
    auto& circle = tree.As<CircularStatusBar>("C");
    EXPECT_EQ(circle.radius, 12.0f);
    EXPECT_EQ(circle.thickness, 3.0f);
}

// Ids from the predefined style's children or from a "multi-param" range
// make the bar a controlled one, bound to them in order.
TEST(StatusBars, ParameterAttributesOfStyleOrRangeMakeTheBarControlled)
{
    // The first tag takes its ids from the style "Bound", registered below with parameters 1 and
    // 2; the second expands its range to 3 and 4 through the constant PARAM_IDX. In each pair the
    // first id is the progress and the second the status.
    widgettest::BoundTree tree(R"(<statusbar title="Styled" predefined-style="Bound"/>)"
                               R"(<progressbar title="Ranged" multi-param="PARAM_IDX" param-idx-min="3")"
                               R"( param-idx-max="4"/>)");
    const auto style = xml_tools::CreateDocumentFromString(
        R"(<style><multiple_params param="1"/><multiple_params param="2"/></style>)", false);
    tree.builder.shared.predefinedStyles["Bound"] = style->root;
    tree.builder.shared.AddStringConstant("PARAM_IDX", "0", false);
    // Parameters 2 and 4 take the status place and so must be data ones, while 1 and 3 stay
    // numbers; otherwise the kind check would fail the build.
    tree.parameters.params[2].data.emplace();
    tree.parameters.params[4].data.emplace();
    ASSERT_EQ(tree.Build(), "");
    auto& styled = tree.As<StatusBarControlled<StatusBar>>("Styled");
    EXPECT_EQ(styled.progressParamId, 1);
    EXPECT_EQ(styled.statusParamId, 2);
    auto& ranged = tree.As<StatusBarControlled<ProgressBar>>("Ranged");
    EXPECT_EQ(ranged.progressParamId, 3);
    EXPECT_EQ(ranged.statusParamId, 4);
}

TEST(StatusBars, CircularBarNeedsRadiusAndThickness)
{
    struct Row
    {
        const char* attributes;
        const char* error;
    };
    // Each row leaves out one of the two required attributes, and the error must name the widget
    // by its title and the attribute that is absent.
    const Row rows[] = {
        {R"(thickness="3")", "C: Attribute (radius) required not defined"},
        {R"(radius="3")", "C: Attribute (thickness) required not defined"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        widgettest::Tree tree(std::string(R"(<circularstatusbar title="C" )") + row.attributes + "/>");
        EXPECT_EQ(tree.Build(), row.error);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
