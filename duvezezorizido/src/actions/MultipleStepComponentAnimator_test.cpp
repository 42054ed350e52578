/*
 * Drives an animator built from XML through its slots and timer callback, then compares where the
 * components are drawn and which signals came out. MsAnimatorGui builds the widgets and then the
 * action titled M, puts nowMs in place of the steady clock and records three signals in a journal.
 * A test builds first and runs the loaded pass second, because the animator pointer is null until
 * the build succeeds; BuildAndLoad does both. Time then moves as TickAt sets the clock and calls
 * the callback directly, so the expected rectangles follow from the 400 x 300 root and the
 * milliseconds passed.
 */
#include "duvezezorizido/src/actions/MultipleStepComponentAnimator.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/actions/ActionTestGui_test.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using Strings = std::vector<std::string>;

// Components "A" (100 x 50 at 10, 20) and "B" in the 400 x 300 root, then
// the actions; the fake parameters "Disable" (id 4) and "Pos" (id 5). The
// animator's clock is set by hand and its signals journaled.
struct MsAnimatorGui
{
    explicit MsAnimatorGui(const std::string& actions)
        : tree(R"(<label title="A" x="10" y="20" w="100" h="50"/><label title="B" x="0" y="0" w="40" h="40"/>)"),
          actionsDocument(actiontest::ActionsDocument(actions))
    {
        // Both parameters start at 0, so the position asks for backward and jumping is off until a
        // test sets them.
        generator.model.params[4] = {"Disable", 0.0f};
        generator.model.params[5] = {"Pos", 0.0f};
        DeclarativeUI::SShared& shared = tree.builder.shared;
        shared.SetSyntaxVersion(2);
        shared.parameterControllerGenerator = &generator;
        // Names other than these two give 0xFFFFFFFF, which is -1 as an int32_t, the id the
        // animator takes as unbound.
        shared.getParamId = [](const std::string&, const std::string& name, bool&) -> uint32_t {
            return name == "Disable" ? 4u : name == "Pos" ? 5u : 0xFFFFFFFFu;
        };
        shared.numericConstants["HALF"] = 0.5;
    }
    // Builds the actions without the pass that follows the build.
    std::string Build()
    {
        // Returns the build's error text, or an empty string on success. After an error the
        // animator pointer is still null, so a caller must not go on to Loaded, Call or TickAt.
        if (std::string error = actiontest::BuildWidgetsThenActions(tree, *actionsDocument); !error.empty())
            return error;
        // The actions under test have to use the title M; at() throws for a missing key.
        animator = dynamic_cast<MultipleStepComponentAnimator*>(tree.builder.shared.actions.at("M"));
        if (animator == nullptr)
            return "not an animator";
        // The animator wants nanoseconds, so 1000 ms becomes 1000000000. This lambda and the
        // journal ones capture this, so the fixture must stay at one address while the animator
        // lives.
        animator->SetClock([this] { return nowMs * 1000000; });
        // The signals are connected before the loaded pass, so what that pass emits is journaled
        // too.
        animator->GetSignalAs<void(int)>("mscompanim_isrunning")->connect([this](int v) {
            journal.push_back("running " + std::to_string(v));
        });
        animator->GetSignalAs<void()>("mscompanim_ended")->connect([this] { journal.push_back("ended"); });
        animator->GetSignalAs<void(int)>("mscompanim_direction")->connect([this](int v) {
            journal.push_back("direction " + std::to_string(v));
        });
        return {};
    }
    void Loaded() { animator->onAllGUILoaded(); }
    std::string BuildAndLoad()
    {
        std::string error = Build();
        if (error.empty())
            Loaded();
        return error;
    }
    void Call(const std::string& slot) { (*animator->GetSlotAs<void()>(slot))(); }
    void Call(const std::string& slot, int value) { (*animator->GetSlotAs<void(int)>(slot))(value); }
    // One tick at the given time.
    void TickAt(int64_t ms)
    {
        nowMs = ms;
        animator->timerCallback();
    }
    // Where A is drawn (its bounds through its transform), in root pixels.
    juce::Rectangle<float> Drawn(const std::string& name = "A")
    {
        SmartComponent& c = tree.Widget(name);
        return c.getBounds().toFloat().transformedBy(c.getTransform());
    }

    // The tree's shared state keeps a pointer to the generator. Members are destroyed in reverse
    // order, so declaring the generator first lets it outlive the tree.
    widgettest::FakeGenerator generator;
    guitest::Tree tree;
    std::unique_ptr<xml_tools::XmlDocument> actionsDocument;
    MultipleStepComponentAnimator* animator = nullptr;
    // Starts away from 0 because RunningStep reads a lastTickNs of 0 as not ticked yet.
    int64_t nowMs = 1000;
    Strings journal;
};

// A moves from (0, 0, 100 x 75) to (200, 150, 100 x 75) in 400 ms, then
// grows to (200, 150, 200 x 150) in 100 ms.
const char* const kMsAnimatorTwoSteps = R"(<ms-component-animator title="M" %ATTRS%>
    <smartcomponent title="A">
      <step initial-pos-x="0" initial-pos-y="0" initial-width="0.25" initial-height="0.25"
            final-pos-x="HALF" final-pos-y="HALF" final-width="0.25" final-height="0.25" time-ms="400" %STEP%/>
      <step initial-pos-x="0.5" initial-pos-y="0.5" initial-width="0.25" initial-height="0.25"
            final-pos-x="0.5" final-pos-y="0.5" final-width="0.5" final-height="0.5" time-ms="100"/>
    </smartcomponent></ms-component-animator>)";

std::string MsAnimatorXml(const std::string& attributes, const std::string& stepAttributes = "")
{
    std::string xml = kMsAnimatorTwoSteps;
    // The counts are the placeholders' lengths, 7 for %ATTRS% and 6 for %STEP%. The step
    // attributes reach the first step alone; the second has no placeholder.
    xml.replace(xml.find("%ATTRS%"), 7, attributes);
    xml.replace(xml.find("%STEP%"), 6, stepAttributes);
    return xml;
}

void ExpectMsAnimatorRect(const juce::Rectangle<float>& drawn, float x, float y, float w, float h)
{
    EXPECT_NEAR(drawn.getX(), x, 0.01f);
    EXPECT_NEAR(drawn.getY(), y, 0.01f);
    EXPECT_NEAR(drawn.getWidth(), w, 0.01f);
    EXPECT_NEAR(drawn.getHeight(), h, 0.01f);
}

} // namespace

TEST(MultipleStepComponentAnimator, TheFactoryMakesItFromItsTag)
{
    MsAnimatorGui gui(MsAnimatorXml(""));
    ASSERT_EQ(gui.BuildAndLoad(), "");
    EXPECT_EQ(gui.animator->GetStepCount(&gui.tree.Widget("A")), 2u);
    EXPECT_EQ(gui.animator->GetListenerName(), "M");
}

// Follows both steps by time. The call itself ticks at 1000, so the tick at 1100 is 100 of 400 ms,
// a quarter of the way: x is 50 and y is 37.5. At 1400 A has arrived but step 0 is still current;
// the tick at 1401 goes past the duration and begins step 1. That step counts from 1451, so 1501
// is half way and 1552 is past its 100 ms.
TEST(MultipleStepComponentAnimator, StepsMoveThroughTimeAndEnd)
{
    MsAnimatorGui gui(MsAnimatorXml(""));
    ASSERT_EQ(gui.BuildAndLoad(), "");
    SmartComponent& a = gui.tree.Widget("A");
    gui.Call("animateVoid");
    // The first frame is drawn at once, the component's bounds untouched.
    ExpectMsAnimatorRect(gui.Drawn(), 0, 0, 100, 75);
    EXPECT_EQ(a.getBounds(), juce::Rectangle<int>(10, 20, 100, 50));
    EXPECT_TRUE(a.paintFromCache);
    EXPECT_TRUE(gui.animator->IsTicking());
    EXPECT_EQ(gui.journal, (Strings{"direction 1", "running 1"}));
    struct Row
    {
        int64_t atMs;
        float x, y, w, h;
        int step;
    };
    const Row rows[] = {
        {1100, 50, 37.5f, 100, 75, 0},     {1200, 100, 75, 100, 75, 0}, {1400, 200, 150, 100, 75, 0},
        // A new step's clock starts at the tick after it began.
        {1401, 200, 150, 100, 75, 1},      {1451, 200, 150, 100, 75, 1}, {1501, 200, 150, 150, 112.5f, 1},
        {1552, 200, 150, 200, 150, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.atMs);
        gui.TickAt(row.atMs);
        ExpectMsAnimatorRect(gui.Drawn(), row.x, row.y, row.w, row.h);
        EXPECT_EQ(gui.animator->GetCurrentStep(&a), row.step);
    }
    EXPECT_EQ(gui.journal.back(), "ended");
    EXPECT_EQ(gui.journal[gui.journal.size() - 2], "running 0");
    EXPECT_FALSE(gui.animator->IsTicking());
    EXPECT_FALSE(a.paintFromCache);
}

// At 1200 half of the 400 ms is spent, so turning back leaves 200 ms to run instead of a whole
// step. At 1300 half of that is gone and x is 50; the tick at 1401 is past the end and finishes at
// the first step's start rectangle.
TEST(MultipleStepComponentAnimator, AReversalMirrorsTheTimeSpent)
{
    MsAnimatorGui gui(MsAnimatorXml(""));
    ASSERT_EQ(gui.BuildAndLoad(), "");
    gui.Call("animate", 5); // more than 1 is forwards
    gui.TickAt(1200);
    ExpectMsAnimatorRect(gui.Drawn(), 100, 75, 100, 75);
    gui.nowMs = 1200;
    gui.Call("animate", 0);
    EXPECT_FALSE(gui.animator->GetDirection());
    gui.TickAt(1300);
    ExpectMsAnimatorRect(gui.Drawn(), 50, 37.5f, 100, 75);
    gui.TickAt(1401);
    ExpectMsAnimatorRect(gui.Drawn(), 0, 0, 100, 75);
    // Backward from the first step: the sequence is over.
    EXPECT_EQ(gui.journal.back(), "ended");
}

TEST(MultipleStepComponentAnimator, OvershootIsCutAtTheEndAndADipKept)
{
    struct Row
    {
        const char* easing;
        int64_t atMs;
        float x;
    };
    // 400 ms over 200 px: BackEaseIn dips to about -0.0141 near 27 %,
    // BackEaseOut rises to about 1.0141 near 73 %, ElasticEaseOut to 1.364.
    const Row rows[] = {
        {"BackEaseIn", 108, -2.82f},
        {"BackEaseOut", 292, 200.0f},
        {"ElasticEaseOut", 40, 200.0f},
        {"OutQuad", 200, 150.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.easing);
        // Each row gets a fresh fixture, with the easing set on the first step, whose x runs from
        // 0 to 200. A curve value of 0.75 for OutQuad at half time gives 150, and -0.0141 gives
        // -2.82, while values above 1 are held at 200.
        MsAnimatorGui gui(MsAnimatorXml("", std::string("easing=\"") + row.easing + "\""));
        ASSERT_EQ(gui.BuildAndLoad(), "");
        gui.Call("animateVoid");
        gui.TickAt(1000 + row.atMs);
        EXPECT_NEAR(gui.Drawn().getX(), row.x, 0.05f);
    }
}

// One request crosses the whole sequence without a tick. Forward lands on the last step's end
// rectangle, backward on the first step's start rectangle, and the journal shows running 0 and
// ended with no running 1 before them.
TEST(MultipleStepComponentAnimator, TheDisableParameterMakesEveryRequestJump)
{
    MsAnimatorGui gui(MsAnimatorXml(R"(param="Disable")"));
    ASSERT_EQ(gui.BuildAndLoad(), "");
    gui.generator.model.Set(4, 1.0f);
    EXPECT_TRUE(gui.animator->IsDisabled());
    gui.Call("animateVoid");
    ExpectMsAnimatorRect(gui.Drawn(), 200, 150, 200, 150);
    EXPECT_EQ(gui.journal, (Strings{"direction 1", "running 0", "ended"}));
    gui.Call("animate", 0);
    ExpectMsAnimatorRect(gui.Drawn(), 0, 0, 100, 75);
    EXPECT_FALSE(gui.animator->IsTicking());
}

TEST(MultipleStepComponentAnimator, APositionAtForwardWhenLoadedShowsTheEndWithoutMotion)
{
    const std::string roles = R"(<multiple_params title="Position" param="Pos"/><multiple_params title="Disable" param="Disable"/>)";
    std::string xml = MsAnimatorXml("");
    // The roles go in before the first smartcomponent element, which makes them direct children of
    // the animator node.
    xml.insert(xml.find("<smartcomponent"), roles);
    MsAnimatorGui gui(xml);
    ASSERT_EQ(gui.Build(), "");
    // Exactly 0.5 is the lowest value that counts as forward. The change emits nothing here, but
    // the loaded pass below acts on the stored value and jumps, although Disable is off.
    gui.generator.model.Set(5, 0.5f); // ignored before the editor is complete
    EXPECT_TRUE(gui.journal.empty());
    gui.Loaded();
    EXPECT_EQ(gui.journal, (Strings{"direction 1", "running 0", "ended"}));
    ExpectMsAnimatorRect(gui.Drawn(), 200, 150, 200, 150);
    EXPECT_FALSE(gui.animator->IsDisabled());
    // Back below 0.5: a real motion backwards.
    gui.journal.clear();
    gui.generator.model.Set(5, 0.2f);
    EXPECT_EQ(gui.journal, (Strings{"direction 0", "running 1"}));
    EXPECT_TRUE(gui.animator->IsTicking());
}

// The backward request at 1200 leaves the running step alone: at 1300 it has 300 of 400 ms behind
// it, so A is three quarters of the way, at 150 and 112.5.
TEST(MultipleStepComponentAnimator, OneWayIgnoresBackwardRequests)
{
    MsAnimatorGui gui(MsAnimatorXml(R"(is-one-way="true")"));
    ASSERT_EQ(gui.BuildAndLoad(), "");
    gui.Call("animateVoid");
    gui.TickAt(1200);
    gui.nowMs = 1200;
    gui.Call("animate", 0);
    gui.TickAt(1300);
    ExpectMsAnimatorRect(gui.Drawn(), 150, 112.5f, 100, 75);
}

// An interrupt stops the timer and reports running 0, but not ended. It also leaves paintFromCache
// on, whereas reaching the end of the sequence turns it off.
TEST(MultipleStepComponentAnimator, InterruptLeavesComponentsWhereTheyAreWithoutEnding)
{
    MsAnimatorGui gui(MsAnimatorXml(""));
    ASSERT_EQ(gui.BuildAndLoad(), "");
    gui.Call("animateVoid");
    gui.TickAt(1200);
    gui.journal.clear();
    // The slot is registered under this spelling, and the lookup goes by name.
    gui.Call("interuptVoid");
    EXPECT_EQ(gui.journal, Strings{"running 0"});
    EXPECT_FALSE(gui.animator->IsTicking());
    ExpectMsAnimatorRect(gui.Drawn(), 100, 75, 100, 75);
    EXPECT_TRUE(gui.tree.Widget("A").paintFromCache);
}

TEST(MultipleStepComponentAnimator, ASequenceIsReadInDocumentOrder)
{
    // B: a step without time-ms is dropped, a second element appends, the
    // later init-step wins; a zero-length step ends at its first tick.
    MsAnimatorGui gui(R"(<ms-component-animator title="M">
        <smartcomponent title="B" init-step="0">
          <step initial-pos-x="0.1" final-pos-x="0.2" initial-width="0.1" initial-height="0.1"
                final-width="0.1" final-height="0.1" time-ms="0"/>
          <step initial-pos-x="0.9" final-pos-x="0.9"/></smartcomponent>
        <other/>
        <smartcomponent title="B" init-step="1">
          <step initial-pos-x="0.5" final-pos-x="0.75" initial-width="0.1" initial-height="0.1"
                final-width="0.1" final-height="0.1" time-ms="100" draw-as-image="false" no-start="1"/>
        </smartcomponent></ms-component-animator>)");
    ASSERT_EQ(gui.BuildAndLoad(), "");
    SmartComponent& b = gui.tree.Widget("B");
    EXPECT_EQ(gui.animator->GetStepCount(&b), 2u);
    // The init step is an index into the combined sequence: the kept step of the first element is
    // 0 and the step of the second element is 1.
    EXPECT_EQ(gui.animator->GetCurrentStep(&b), 1);
    // Loading shows the start rectangle of the init step: 0.5 of 400 is 200, 0.1 of 400 is 40 and
    // 0.1 of 300 is 30.
    ExpectMsAnimatorRect(gui.Drawn("B"), 200, 0, 40, 30);
    gui.Call("animateVoid");
    // Step 0 lasts 0 ms: the first tick ends it at its end rectangle and
    // starts step 1 from where B is drawn (no-start).
    ExpectMsAnimatorRect(gui.Drawn("B"), 80, 0, 40, 30);
    EXPECT_EQ(gui.animator->GetCurrentStep(&b), 1);
    // This tick starts step 1's clock, and the next is 50 of 100 ms later. B began at 80 rather
    // than at the step's own 200 and heads for 0.75 of 400, so half way is 190.
    gui.TickAt(1050);
    gui.TickAt(1100);
    ExpectMsAnimatorRect(gui.Drawn("B"), 190, 0, 40, 30);
}

// A was half way through step 0 when the root grew. It is then shown at that step's end rectangle
// in the new size: 0.5 of 800 and of 600 give 400 and 300, and a quarter of each gives 200 x 150.
TEST(MultipleStepComponentAnimator, ResizingTheRootSnapsToTheCurrentStep)
{
    MsAnimatorGui gui(MsAnimatorXml(""));
    ASSERT_EQ(gui.BuildAndLoad(), "");
    gui.Call("animateVoid");
    gui.TickAt(1200);
    gui.tree.root.setSize(800, 600);
    ExpectMsAnimatorRect(gui.Drawn(), 400, 300, 200, 150);
}

TEST(MultipleStepComponentAnimator, BuildErrorsNameTheirCause)
{
    const std::pair<const char*, const char*> rows[] = {
        {R"(<ms-component-animator title="M" component="Nobody"/>)",
         "The Animator root component Nobody has not been found."},
        {R"(<ms-component-animator title="M"><smartcomponent/></ms-component-animator>)",
         "Attribute (title) required not defined"},
        {R"(<ms-component-animator title="M"><smartcomponent title="Z"/></ms-component-animator>)",
         "[MultipleStepComponentAnimator] Unknown component Z"},
    };
    for (const auto& [xml, error] : rows) {
        SCOPED_TRACE(xml);
        MsAnimatorGui gui(xml);
        // Calls Build and not BuildAndLoad, since these rows fail and leave no animator to load.
        EXPECT_EQ(gui.Build(), error);
        // The binding refers to the row's own member, so comparing addresses picks out the missing
        // title row, which is left out of the source name check.
        if (&xml != &rows[1].first) {
            EXPECT_EQ(testsupport::SourceNameOf(gui.tree.thrownSource),
                      "duvezezorizido/src/actions/MultipleStepComponentAnimator");
        }
    }
}

} // namespace Vellmar::DuveZezorizIdo
