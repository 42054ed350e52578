/*
 * Checks how a slider composed of a view and a list of features merges their answers. Probe
 * features return what a test puts in their answers and write each call to a shared log, so a test
 * can see both the result and who was asked, in what order. Drag value and sensitivity stop at the
 * first real answer, the anchor takes the last one, and a hit needs the view and the features to
 * agree. Mouse events run through the features and then the view until one consumes them. The
 * Create tests build from XML and check the order of bound ids, attribute reading and first
 * updates.
 */
#include "duvezezorizido/src/widgets/sliders/SliderComposer.h"

#include "duvezezorizido/src/widgets/sliders/SliderTestSupport_test.h"

#include <gtest/gtest.h>

#include <limits>

namespace Vellmar::DuveZezorizIdo {
namespace {

using slidertest::MouseAt;

// Test features whose answers the test sets; each logs its calls.
struct Answers
{
    // The defaults mean "no opinion" or "do not interfere", so a test sets just the answer it is
    // about and the other feature stays neutral.
    float dragValue = kNoDragValue;
    bool reanchor = false;
    float sensitivity = kNoSensitivityOverride;
    juce::Point<int> anchor = kNoAnchorPoint;
    bool consumePress = false;
    int32_t redirectTo = 0; // 0: leave the id
    bool hit = true;
    // Null means no logging. The vector belongs to the test or fixture and has to outlive the
    // slider, whose features write through this pointer.
    std::vector<std::string>* log = nullptr;
};

// Where the features that Create builds log (they have no answers set yet).
std::vector<std::string>* composedCreateLog = nullptr;

// N makes each probe a type of its own. GetFeature picks a feature by type, so two probes of one
// type could not be told apart, and N also prefixes the log entries.
template <int N>
class ProbeFeature : public SliderFeature
{
public:
    DragValue ComputeDragValue(float, float, int32_t)
    {
        // Logged before answering, so the log shows that a feature was asked even when its answer
        // was passed over.
        Log("drag");
        return {answers.dragValue, answers.reanchor};
    }
    float GetSensitivity(const juce::MouseEvent&, int32_t)
    {
        Log("sensitivity");
        return answers.sensitivity;
    }
    juce::Point<int> GetAnchorPoint() const override { return answers.anchor; }
    // A redirect is written before the result is returned, so one press can both change the id and
    // be consumed. Kinds other than the press leave the id alone and pass on.
    bool HandleMouseEvent(int32_t kind, const juce::MouseEvent&, int32_t& paramId)
    {
        Log("mouse" + std::to_string(kind));
        if (kind == kSliderPress && answers.redirectTo != 0)
            paramId = answers.redirectTo;
        return kind == kSliderPress && answers.consumePress;
    }
    bool hitTest(int, int)
    {
        Log("hit");
        return answers.hit;
    }
    void OnParamChanged(int32_t paramId) { Log("changed" + std::to_string(paramId)); }
    void SetAttributes(const xml_tools::Node*, DeclarativeUI::SShared&)
    {
        // While Create runs, a test cannot reach the features to set their log. Reading the
        // attributes is the first chance to pick one up, and the updates that follow then land in
        // the same log. A log that is already set is kept.
        if (!answers.log)
            answers.log = composedCreateLog;
        Log("attributes");
    }
    void Paint(juce::Graphics&) { Log("paint"); }
    void AddTooltipLines(std::vector<ParamTooltipInfo>& lines)
    {
        ParamTooltipInfo line;
        // Both probes report the same parameter id, 2, which gives the tooltip test two lines for
        // one parameter, told apart by their titles.
        line.paramId = 2;
        line.title = "feature " + std::to_string(N);
        lines.push_back(line);
    }

    Answers answers;

private:
    // Entries have the form "feature:call", for example "2:drag" when the second probe is asked
    // for a drag value.
    void Log(const std::string& what)
    {
        if (answers.log)
            answers.log->push_back(std::to_string(N) + ":" + what);
    }
};

using Composed = SliderComposer<ISlider, FeatureSet<ProbeFeature<1>, ProbeFeature<2>>>;

// A slider bound to parameters 1 and 2 with both probes attached. Parameter 1 comes first and is
// the one a press acts on unless a feature redirects it.
struct ComposedFixture : ::testing::Test
{
    ComposedFixture()
    {
        params[1];
        params[2];
        slider = std::make_unique<Composed>("Slider", ISliderAttribute(), &generator, std::vector<int32_t>{1, 2},
                                            "probe");
        slider->pointerControl = &pointer;
        slider->setBounds(0, 0, 20, 200);
        // Logging starts once the slider is built, so the log holds just what the test itself
        // triggers.
        First().log = &log;
        Second().log = &log;
    }
    Answers& First() { return slider->GetFeature<ProbeFeature<1>>().answers; }
    Answers& Second() { return slider->GetFeature<ProbeFeature<2>>().answers; }
    // One whole gesture: press at y 150, move up by the given pixels, release there. The second
    // point stays at the press position in each event. Component y grows downwards, so moving up
    // subtracts.
    void DragUp(float pixels)
    {
        slider->mouseDown(MouseAt(*slider, {10, 150}, {10, 150}));
        slider->mouseDrag(MouseAt(*slider, {10, 150 - pixels}, {10, 150}));
        slider->mouseUp(MouseAt(*slider, {10, 150 - pixels}, {10, 150}));
    }

    // The order of these members matters. The generator takes params, and the slider holds
    // pointers to the generator, the pointer control and the log. Members are destroyed in reverse
    // order, so the slider goes first, while what it points to is still alive.
    slidertest::FakeParams params;
    slidertest::FakeGenerator generator{params};
    slidertest::RecordingPointer pointer;
    std::vector<std::string> log;
    std::unique_ptr<Composed> slider;
};

TEST_F(ComposedFixture, FeaturesReachTheirSlider)
{
    EXPECT_EQ(&slider->GetFeature<ProbeFeature<1>>().GetSlider(), slider.get());
    EXPECT_EQ(&slider->GetFeature<ProbeFeature<2>>().GetSlider(), slider.get());
    EXPECT_EQ(slider->GetTypeName(), "probe");
    EXPECT_EQ(slider->GetViewName(), "slider");
}

TEST_F(ComposedFixture, FirstDragAnswerWins)
{
    First().dragValue = 0.3f;
    Second().dragValue = 0.7f;
    DragUp(10);
    EXPECT_FLOAT_EQ(params[1].value, 0.3f);
    // The second feature is not merely overruled: once the first has answered, it is not asked at
    // all.
    EXPECT_EQ(std::count(log.begin(), log.end(), "2:drag"), 0);
}

TEST_F(ComposedFixture, SecondAnswersWhenTheFirstHasNoOpinion)
{
    Second().dragValue = 0.7f;
    DragUp(10);
    EXPECT_FLOAT_EQ(params[1].value, 0.7f);
}

TEST_F(ComposedFixture, SensitivityOverrides)
{
    struct Row
    {
        const char* name;
        float answer;
        float expected;
    };
    // The drag is 10 px. Without an override it moves the value by 0.04, which is 0.004 per pixel;
    // an override of 0.01 per pixel gives 0.1. Zero counts as an answer and freezes the value.
    const Row rows[] = {
        {"none", kNoSensitivityOverride, 0.04f},
        {"inverted", kNoSensitivityOverrideInverted, 0.0f}, // 10 px up, inverted, clamps at 0
        {"frozen", 0.0f, 0.0f},
        {"own", 0.01f, 0.1f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Drags add to the current value, so each row has to start again from 0.
        params[1].value = 0.0f;
        First().sensitivity = row.answer;
        DragUp(10);
        EXPECT_NEAR(params[1].value, row.expected, 1e-5f);
    }
    // Starting at 0, an inverted drag looks the same as a frozen one. From 0.5 there is room to
    // move down: 0.5 - 0.04 = 0.46.
    params[1].value = 0.5f;
    First().sensitivity = kNoSensitivityOverrideInverted;
    DragUp(10);
    EXPECT_NEAR(params[1].value, 0.46f, 1e-5f); // the same speed, the other way
}

TEST_F(ComposedFixture, LaterAnchorWins)
{
    EXPECT_EQ(slider->GetAnchorPoint(), kNoAnchorPoint);
    // Unlike drag values, the anchor is taken from the last feature that has one. The second
    // feature's missing anchor does not erase the first one's.
    First().anchor = {1, 2};
    EXPECT_EQ(slider->GetAnchorPoint(), juce::Point<int>(1, 2));
    Second().anchor = {3, 4};
    EXPECT_EQ(slider->GetAnchorPoint(), juce::Point<int>(3, 4));
}

TEST_F(ComposedFixture, ConsumedPressOpensNoGesture)
{
    First().consumePress = true;
    slider->mouseDown(MouseAt(*slider, {10, 150}, {10, 150}));
    // The press ends in the first feature, so the slider never begins a change of its parameter.
    EXPECT_EQ(params[1].begins, 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "2:mouse0"), 0); // the chain stopped
}

TEST_F(ComposedFixture, RedirectedPressMovesTheOtherParameter)
{
    First().redirectTo = 2;
    slider->mouseDown(MouseAt(*slider, {10, 150}, {10, 150}));
    // The id written by the feature decides whose gesture opens; without the redirect the press
    // would have gone to parameter 1.
    EXPECT_EQ(params[2].begins, 1);
    EXPECT_EQ(slider->activeParamId, 2);
    // The drag acts on the parameter its hook names; the test's hook leaves
    // the drag id, so a redirect of every event is what a feature writes.
    First().redirectTo = 0;
    slider->mouseUp(MouseAt(*slider, {10, 150}, {10, 150}));
    // Replaces the case where the release closed the main parameter's gesture
    // although the press opened the other's: the opened gesture is closed.
    EXPECT_EQ(params[2].ends, 1);
    EXPECT_EQ(params[1].ends, 0);
}

TEST_F(ComposedFixture, HitTestNeedsEveryFeature)
{
    EXPECT_TRUE(slider->hitTest(5, 5));
    Second().hit = false;
    EXPECT_FALSE(slider->hitTest(5, 5));
    // With alpha-hit-test off the features no longer count: the second still answers false, yet
    // the hit is accepted.
    slider->DescribeAttributes().GetAttribute("alpha-hit-test").setter(*slider, AttributeValue(false));
    EXPECT_TRUE(slider->hitTest(5, 5));
}

TEST_F(ComposedFixture, UpdatesAndPaintingReachEveryFeatureInOrder)
{
    params[1].value = 0.4f;
    slider->UpdateViewFromModel(1);
    juce::Image image(juce::Image::ARGB, 20, 200, true);
    juce::Graphics g(image);
    slider->PaintDrawables(g);
    // The update passes through both features before painting starts, and each step visits them in
    // the order of the feature set.
    const std::vector<std::string> expected = {"1:changed1", "2:changed1", "1:paint", "2:paint"};
    EXPECT_EQ(log, expected);
    log.clear();
    slider->viewPaintMode = 1; // the features still paint
    slider->PaintDrawables(g);
    EXPECT_EQ(log, (std::vector<std::string>{"1:paint", "2:paint"}));
}

TEST_F(ComposedFixture, TooltipLinesMarkTheActiveParameter)
{
    params[1].valueText = "0.5";
    // Matches the id of both feature lines but not the slider's own line for parameter 1, which
    // comes first in the list.
    slider->activeParamId = 2;
    std::vector<ParamTooltipInfo> lines;
    slider->GetTooltipLines(lines);
    // Fatal on purpose, since the checks below index the lines.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].title, "feature 1");
    EXPECT_EQ(lines[0].flags & kTooltipLineActive, 0);
    EXPECT_NE(lines[1].flags & kTooltipLineActive, 0);
    // Only the first line of the parameter is marked.
    EXPECT_EQ(lines[2].flags & kTooltipLineActive, 0);
}

TEST_F(ComposedFixture, HitTestAsksTheViewAndEveryFeatureWhateverTheAnswers)
{
    First().hit = false;
    EXPECT_FALSE(slider->hitTest(5, 5));
    // The first refusal does not cut the round short: the second feature is asked although the
    // result is already settled.
    EXPECT_EQ(log, (std::vector<std::string>{"1:hit", "2:hit"}));
    log.clear();
    First().hit = true;
    // JUCE's own Component::hitTest returns false after this call, so now the view refuses while
    // both features agree.
    slider->setInterceptsMouseClicks(false, false); // the view's own test now says no
    EXPECT_FALSE(slider->hitTest(5, 5));
    EXPECT_EQ(log, (std::vector<std::string>{"1:hit", "2:hit"}));
    log.clear();
    slider->DescribeAttributes().GetAttribute("alpha-hit-test").setter(*slider, AttributeValue(false));
    EXPECT_TRUE(slider->hitTest(5, 5));
    // With the attribute off nobody is consulted, and the hit is accepted even though the view
    // still declines clicks.
    EXPECT_TRUE(log.empty());
}

// Calls the override lookup directly, without a drag, so that the sentinel it returns can be
// compared exactly. The count of log entries tells how many features were asked.
TEST_F(ComposedFixture, SensitivityTakesTheFirstAnswerThatIsNotNoOpinion)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row
    {
        const char* name;
        float first;
        float second;
        float expected;
        int asked;
    };
    // NaN is treated like "no opinion". When both pass, the result is kNoSensitivityOverride and
    // not the last NaN, which would fail the comparison because NaN equals nothing. The inverted
    // sentinel is a real answer and ends the search.
    const Row rows[] = {
        {"1000 passes on", kNoSensitivityOverride, 0.02f, 0.02f, 2},
        {"NaN passes on", nan, 0.02f, 0.02f, 2},
        {"-1000 ends the search", kNoSensitivityOverrideInverted, 0.02f, kNoSensitivityOverrideInverted, 1},
        {"a value ends it", 0.01f, 0.02f, 0.01f, 1},
        {"nobody answers", kNoSensitivityOverride, nan, kNoSensitivityOverride, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        log.clear();
        First().sensitivity = row.first;
        Second().sensitivity = row.second;
        EXPECT_EQ(slider->GetSensitivityOverride(MouseAt(*slider, {5, 5}, {5, 5}), 1), row.expected);
        EXPECT_EQ(static_cast<int>(log.size()), row.asked);
    }
}

TEST_F(ComposedFixture, DragValueTakesTheFirstAnswerThatIsNotNoOpinion)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row
    {
        const char* name;
        float first;
        bool firstReanchor;
        float second;
        DragValue expected;
    };
    // A re-anchor flag counts only together with the value it came with. In the first row the
    // first feature sets the flag but gives no value, so the result is the second's 0.7 with its
    // own false flag. With no answer at all, the start 0.4 plus the difference 0.1 gives 0.5.
    const Row rows[] = {
        {"-1 with the flag set passes on, flag included", kNoDragValue, true, 0.7f, {0.7f, false}},
        {"NaN passes on", nan, true, 0.7f, {0.7f, false}},
        {"nobody answers: start + difference", kNoDragValue, true, nan, {0.5f, false}},
        {"the first answer wins with its flag", 0.3f, true, 0.7f, {0.3f, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        First().dragValue = row.first;
        First().reanchor = row.firstReanchor;
        // The second feature's flag stays false throughout, so a true flag in the result can come
        // only from the first.
        Second().dragValue = row.second;
        const DragValue answer = slider->ComputeDragValue(0.4f, 0.1f, 1);
        EXPECT_FLOAT_EQ(answer.value, row.expected.value);
        EXPECT_EQ(answer.reanchor, row.expected.reanchor);
    }
}

// A view with its own mouse hook, which writes the id, and a switch that
// keeps the features away.
class HookedView : public ISlider
{
public:
    using ISlider::ISlider;
    bool HandleMouseEvent(int32_t kind, const juce::MouseEvent&, int32_t& paramId) override
    {
        if (log)
            log->push_back("view:mouse" + std::to_string(kind));
        // Written whatever the id was before, so a test can tell from the id whether this hook ran
        // after the features.
        paramId = viewId;
        return false;
    }
    bool FeaturesHandleMouse() const override { return featuresAsked; }

    std::vector<std::string>* log = nullptr;
    int32_t viewId = 1;
    bool featuresAsked = true;
};

using HookedComposed = SliderComposer<HookedView, FeatureSet<ProbeFeature<1>, ProbeFeature<2>>>;

// Sends presses straight to HandleMouseEvent, so a test sees both the returned flag and the id
// written back. The view and the features share one log, which shows their order relative to each
// other.
struct HookedFixture : ::testing::Test
{
    HookedFixture()
    {
        params[1];
        params[2];
        slider = std::make_unique<HookedComposed>("Hooked", ISliderAttribute(), &generator,
                                                  std::vector<int32_t>{1, 2}, "probe");
        slider->setBounds(0, 0, 20, 200);
        slider->log = &log;
        slider->GetFeature<ProbeFeature<1>>().answers.log = &log;
        slider->GetFeature<ProbeFeature<2>>().answers.log = &log;
    }
    Answers& First() { return slider->GetFeature<ProbeFeature<1>>().answers; }
    // The id goes in and out: the caller gives a starting value and reads back what the last
    // writer left.
    bool Press(int32_t& id)
    {
        return slider->HandleMouseEvent(kSliderPress, MouseAt(*slider, {5, 5}, {5, 5}), id);
    }

    slidertest::FakeParams params;
    slidertest::FakeGenerator generator{params};
    std::vector<std::string> log;
    std::unique_ptr<HookedComposed> slider;
};

TEST_F(HookedFixture, TheViewsMouseHookRunsLastAndHasTheLastWord)
{
    First().redirectTo = 2;
    // Neither the view's id 1 nor the redirect's id 2, so the final value shows who wrote it.
    int32_t id = -1;
    EXPECT_FALSE(Press(id));
    EXPECT_EQ(log, (std::vector<std::string>{"1:mouse0", "2:mouse0", "view:mouse0"}));
    EXPECT_EQ(id, 1); // the view overrides what the feature wrote
}

TEST_F(HookedFixture, AConsumedEventReachesNeitherLaterFeaturesNorTheView)
{
    First().consumePress = true;
    First().redirectTo = 2;
    int32_t id = -1;
    EXPECT_TRUE(Press(id));
    EXPECT_EQ(log, (std::vector<std::string>{"1:mouse0"}));
    // The redirect of the consuming feature stands, because the view's hook, which would have
    // written 1, is not reached.
    EXPECT_EQ(id, 2);
}

TEST_F(HookedFixture, AViewThatKeepsTheMouseSkipsTheFeatures)
{
    slider->featuresAsked = false;
    First().consumePress = true;
    int32_t id = -1;
    // The first feature would have consumed the press. The false result and the log show that it
    // was not asked.
    EXPECT_FALSE(Press(id));
    EXPECT_EQ(log, (std::vector<std::string>{"view:mouse0"}));
    EXPECT_EQ(id, 1);
}

// Create: the main parameter first, every feature's attributes read before
// the first update, which reaches each feature with the main id.
TEST(ComposedCreate, PutsTheMainParameterFirstAndUpdatesAfterEveryReader)
{
    struct Row
    {
        const char* children;
        const char* main;
        std::vector<int32_t> ids;
    };
    // The main parameter is inserted only when the list does not already start with it. Main 7
    // before {5, 7} gives {7, 5, 7}, keeping the later duplicate, while {7, 5} stays as it is.
    // Without a main parameter the list is bound unchanged.
    const Row rows[] = {
        {R"(<multiple_params param="5"/><multiple_params param="7"/>)", R"( param="7")", {7, 5, 7}},
        {"", R"( param="7")", {7}},
        {R"(<multiple_params param="7"/><multiple_params param="5"/>)", R"( param="7")", {7, 5}},
        {R"(<multiple_params param="7"/><multiple_params param="5"/>)", "", {7, 5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.main << " " << row.children);
        slidertest::FakeParams params;
        slidertest::FakeGenerator generator{params};
        DeclarativeUI::SShared shared;
        shared.parameterControllerGenerator = &generator;
        const auto document = xml_tools::CreateDocumentFromString(
            std::string("<slider") + row.main + ">" + row.children + "</slider>", false);
        std::vector<std::string> log;
        // Points to a vector local to this pass of the loop, so it is cleared right after Create;
        // features built later must not pick it up.
        composedCreateLog = &log;
        const SliderBuildContext context{document->root, "s", nullptr, &shared};
        const std::unique_ptr<ISlider> slider = Composed::Create(context, "probe");
        composedCreateLog = nullptr;
        std::vector<int32_t> bound;
        for (size_t i = 0; i < slider->GetEntries().size(); ++i)
            bound.push_back(slider->GetParamIdFromIdx(i));
        EXPECT_EQ(bound, row.ids);
        // Parameter 7 leads in each row, so the updates are the same for all. Each feature gets
        // one update even where 7 is bound twice.
        EXPECT_EQ(log, (std::vector<std::string>{"1:attributes", "2:attributes", "1:changed7", "2:changed7"}));
    }
}

// A main parameter that resolves to none goes in front all the same: alone it
// gives an unbound slider; in front of a list, the slider has no controller
// for its first parameter and is not built.
TEST(ComposedCreate, AMainParameterOfNoneGoesInFront)
{
    struct Row
    {
        const char* children;
        bool throws;
    };
    const Row rows[] = {{"", false}, {R"(<multiple_params param="5"/><multiple_params param="7"/>)", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.children);
        slidertest::FakeParams params;
        slidertest::FakeGenerator generator{params};
        DeclarativeUI::SShared shared;
        shared.parameterControllerGenerator = &generator;
        const auto document = xml_tools::CreateDocumentFromString(
            std::string(R"(<slider param="-1">)") + row.children + "</slider>", false);
        const SliderBuildContext context{document->root, "s", nullptr, &shared};
        // The main id -1 would lead {5, 7} here, and building fails with a CException. Alone, in
        // the other row, it leaves one entry with id -1.
        if (row.throws) {
            EXPECT_THROW(Composed::Create(context, "probe"), CException);
            continue;
        }
        const std::unique_ptr<ISlider> slider = Composed::Create(context, "probe");
        ASSERT_EQ(slider->GetEntries().size(), 1u);
        EXPECT_EQ(slider->GetParamIdFromIdx(0), -1);
    }
}

// The titles stay at their ids' positions once the main parameter is put in
// front with an empty title; untitled entries after them have none.
TEST(ComposedCreate, FindsTitledParametersAtTheirPositions)
{
    struct Row
    {
        const char* xml;
        std::vector<int32_t> ids;
        std::vector<std::pair<std::string, int32_t>> titles; // title, id (-1: none)
    };
    // In the first row 7 is put in front with an empty title, so "a" and "b" still find 5 and 7
    // and the empty title finds 7. In the second the list already starts with 5, nothing is
    // inserted, and the empty title finds none. In the third the empty title finds the inserted 9,
    // not the untitled 7.
    const Row rows[] = {
        {R"(<slider param="7"><multiple_params param="5" title="a"/><multiple_params param="7" title="b"/></slider>)",
         {7, 5, 7},
         {{"a", 5}, {"b", 7}, {"", 7}, {"c", -1}}},
        {R"(<slider param="5"><multiple_params param="5" title="a"/><multiple_params param="7" title="b"/></slider>)",
         {5, 7},
         {{"a", 5}, {"b", 7}, {"", -1}}},
        {R"(<slider param="9"><multiple_params param="5" title="a"/><multiple_params param="7"/></slider>)",
         {9, 5, 7},
         {{"a", 5}, {"", 9}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        slidertest::FakeParams params;
        slidertest::FakeGenerator generator{params};
        DeclarativeUI::SShared shared;
        shared.parameterControllerGenerator = &generator;
        const auto document = xml_tools::CreateDocumentFromString(row.xml, false);
        const SliderBuildContext context{document->root, "s", nullptr, &shared};
        const std::unique_ptr<ISlider> slider = Composed::Create(context, "probe");
        std::vector<int32_t> bound;
        for (size_t i = 0; i < slider->GetEntries().size(); ++i)
            bound.push_back(slider->GetParamIdFromIdx(i));
        EXPECT_EQ(bound, row.ids);
        for (const auto& [title, id] : row.titles)
            EXPECT_EQ(slider->GetParamIdByTitle(title), id) << title;
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
