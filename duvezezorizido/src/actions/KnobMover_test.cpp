/*
 * Runs the mover as the builder creates it from an XML element, on a small tree with two knobs, a
 * label and an overlay. The helper connects to both signals and logs them with the tick they came
 * in, and the tests call Tick by hand instead of waiting for the timer. They cover the sweep and
 * fade of both types, the single-step and shortest-period limits, stop and restart, deletion of a
 * copied widget, and refused elements. The last tests check the slider and widget copies on their
 * own.
 */
#include "duvezezorizido/src/actions/KnobMover.h"

#include "duvezezorizido/src/widgets/sliders/legacy/Slider.h"
#include "duvezezorizido/src/widgets/sliders/legacy/SliderTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Two knobs (parameters 5 and 6), a label and the overlay, then a mover
// made by the action factory; counts its signals.
struct KnobMoverBuild
{
    // The parameters get their values before Build; K starts at 0.9 unless a test asks for
    // another, which gives the sweep from 0.5 a distance of 0.4.
    explicit KnobMoverBuild(float knobValue = 0.9f)
        : tree(R"(<knob title="K" param="5"/><knob title="K2" param="6"/>)"
               R"(<smartcomponent title="Label"/><smartcomponent title="Overlay"/>)")
    {
        tree.P(5).value = knobValue;
        tree.P(6).value = 0.1f;
        built = tree.Build();
    }
    // The message of the creation's failure; empty when made.
    std::string Make(const std::string& element)
    {
        document = xml_tools::CreateDocumentFromString(element, false);
        try {
            action = tree.tree.builder.CreateAction(document->root, "knob-mover", "Mover");
        } catch (const CException& failure) {
            source = testsupport::SourceNameOf(testsupport::SourceOf(failure));
            return testsupport::MessageOf(failure);
        }
        mover = dynamic_cast<KnobMover*>(action.get());
        if (mover == nullptr)
            return "no mover";
        mover->GetSignalAs<void()>("AnimationEnded")->connect([this] {
            events.push_back("ended " + std::to_string(ticks));
        });
        mover->GetSignalAs<void()>("AnimationLastStep")->connect([this] {
            events.push_back("last " + std::to_string(ticks));
        });
        return {};
    }
    void Call(const std::string& slot) { (*mover->GetSlotAs<void()>(slot))(); }
    void Tick()
    {
        // Raised before the call, so a signal is logged with the number of the tick that raised
        // it, counted from 1.
        ++ticks;
        mover->Tick();
    }
    SmartComponent& Overlay() { return tree.tree.Widget("Overlay"); }

    slidertest::SliderTree tree;
    std::string built;
    // The source of the creation's failure, without its line.
    std::string source;
    std::unique_ptr<xml_tools::XmlDocument> document;
    // Declared after the tree, so the mover is destroyed before the tree whose widgets it listens
    // to.
    std::unique_ptr<ISmartComponentListener> action;
    KnobMover* mover = nullptr;
    std::vector<std::string> events;
    int ticks = 0;
};

// 300 ms in 10 steps: a period of 30 ms and a sweep of 0.04 a tick for a knob at 0.9.
const char kKnobMoverShow[] = R"(<knob-mover component="Overlay" time-ms="300" nb-step="10" type="show">)"
                              R"(<knob title="K"/><smartcomponent title="Label"/></knob-mover>)";
const char kKnobMoverHide[] = R"(<knob-mover component="Overlay" time-ms="300" nb-step="10" type="hide">)"
                              R"(<knob title="K"/><smartcomponent title="Label"/></knob-mover>)";

} // namespace

TEST(KnobMover, CopiesStartHiddenInTheHiddenOverlay)
{
    KnobMoverBuild built;
    ASSERT_EQ(built.built, "");
    ASSERT_EQ(built.Make(kKnobMoverShow), "");
    ASSERT_EQ(built.mover->GetFakeSliders().size(), 1u);
    ASSERT_EQ(built.mover->GetFakeComponents().size(), 1u);
    const FakeSlider& copy = *built.mover->GetFakeSliders()[0];
    EXPECT_EQ(copy.GetComponentName(), "Fake K");
    EXPECT_EQ(built.mover->GetFakeComponents()[0]->GetComponentName(), "Fake Label");
    EXPECT_EQ(copy.getParentComponent(), &built.Overlay());
    EXPECT_FALSE(copy.isVisible());
    EXPECT_FALSE(built.Overlay().isVisible());
    EXPECT_EQ(built.mover->GetStepPeriodMs(), 30);
}

// Nine ticks of 0.04 take the knob from 0.5 to 0.86; the tenth hides it rather than moving it to
// 0.9.
TEST(KnobMover, ShowSweepsTheKnobFromTheCentreOneStepShortOfItsPosition)
{
    KnobMoverBuild built(0.9f);
    ASSERT_EQ(built.built, "");
    ASSERT_EQ(built.Make(kKnobMoverShow), "");
    built.Call("StartAnimation");
    const FakeSlider& copy = *built.mover->GetFakeSliders()[0];
    const FakeComponent& label = *built.mover->GetFakeComponents()[0];
    EXPECT_TRUE(built.Overlay().isVisible());
    EXPECT_TRUE(copy.isVisible());
    EXPECT_TRUE(built.mover->IsRunning());
    EXPECT_FLOAT_EQ(copy.currentPosition, 0.5f);
    EXPECT_FLOAT_EQ(copy.targetPosition, 0.9f);
    EXPECT_EQ(label.getAlpha(), 0.0f);
    for (int tick = 1; tick <= 9; ++tick) {
        SCOPED_TRACE(tick);
        built.Tick();
        EXPECT_NEAR(copy.currentPosition, 0.5f + 0.04f * tick, 1e-5f);
        // The fade is count / nbStep, taken to 1/255.
        EXPECT_NEAR(label.getAlpha(), (tick - 1) * 25.5f / 255.0f, 0.5f / 255.0f + 1e-6f);
    }
    // Tick 9 runs at count 8, which is the number of steps less 2.
    EXPECT_EQ(built.events, (std::vector<std::string>{"last 9"}));
    built.Tick();
    EXPECT_EQ(built.events, (std::vector<std::string>{"last 9", "ended 10"}));
    EXPECT_FALSE(built.Overlay().isVisible());
    EXPECT_FALSE(copy.isVisible());
    EXPECT_FALSE(built.mover->IsRunning());
    EXPECT_EQ(built.mover->GetCount(), 0);
}

// Two ticks take the knob from 0.9 to 0.82, while the fade, one step behind, is at 0.9.
TEST(KnobMover, HideSweepsBackToTheCentreAndFadesOut)
{
    KnobMoverBuild built(0.9f);
    ASSERT_EQ(built.built, "");
    ASSERT_EQ(built.Make(kKnobMoverHide), "");
    built.Call("StartAnimation");
    const FakeSlider& copy = *built.mover->GetFakeSliders()[0];
    const FakeComponent& label = *built.mover->GetFakeComponents()[0];
    EXPECT_FLOAT_EQ(copy.currentPosition, 0.9f);
    EXPECT_EQ(label.getAlpha(), 1.0f);
    built.Tick();
    built.Tick();
    EXPECT_NEAR(copy.currentPosition, 0.82f, 1e-5f);
    EXPECT_NEAR(label.getAlpha(), 229.5f / 255.0f, 0.5f / 255.0f + 1e-6f); // 1 - 1/10
}

// Count 0 already meets the ending condition, so nothing moves and no last-step event is logged.
TEST(KnobMover, OneStepEndsAtTheFirstTick)
{
    KnobMoverBuild built;
    ASSERT_EQ(built.built, "");
    ASSERT_EQ(
        built.Make(
            R"(<knob-mover component="Overlay" time-ms="50" nb-step="1" type="show"><knob title="K"/></knob-mover>)"),
        "");
    built.Call("StartAnimation");
    built.Tick();
    EXPECT_EQ(built.events, (std::vector<std::string>{"ended 1"}));
    EXPECT_FALSE(built.Overlay().isVisible());
}

// The integer division gives 0 for 0 and 9 ms over 10 steps, which is raised to 1; 10 ms gives 1
// by itself.
TEST(KnobMover, ATimeShorterThanItsStepsRunsAtTheShortestPeriod)
{
    const struct
    {
        const char* timeMs;
        int periodMs;
    } rows[] = {{"0", 1}, {"9", 1}, {"10", 1}, {"300", 30}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.timeMs);
        KnobMoverBuild built;
        ASSERT_EQ(built.built, "");
        ASSERT_EQ(built.Make(std::string(R"(<knob-mover component="Overlay" time-ms=")") + row.timeMs
                             + R"(" nb-step="10" type="show"><knob title="K"/></knob-mover>)"),
                  "");
        EXPECT_EQ(built.mover->GetStepPeriodMs(), row.periodMs);
        built.Call("StartAnimation");
        EXPECT_TRUE(built.mover->IsRunning());
        built.Call("StopAnimation");
    }
}

TEST(KnobMover, RestartingKeepsTheCountAndStopFreezes)
{
    KnobMoverBuild built;
    ASSERT_EQ(built.built, "");
    ASSERT_EQ(built.Make(kKnobMoverShow), "");
    built.Call("StartAnimation");
    for (int i = 0; i < 3; ++i)
        built.Tick();
    built.Call("StopAnimation");
    EXPECT_FALSE(built.mover->IsRunning());
    EXPECT_TRUE(built.Overlay().isVisible());
    EXPECT_NEAR(built.mover->GetFakeSliders()[0]->currentPosition, 0.62f, 1e-5f);
    built.Call("StartAnimation");
    EXPECT_EQ(built.mover->GetCount(), 3);
    EXPECT_FLOAT_EQ(built.mover->GetFakeSliders()[0]->currentPosition, 0.5f);
    for (int i = 0; i < 7; ++i)
        built.Tick();
    EXPECT_EQ(built.events, (std::vector<std::string>{"last 9", "ended 10"}));
}

TEST(KnobMover, ADeletedCopiedWidgetEndsTheCopies)
{
    KnobMoverBuild built;
    ASSERT_EQ(built.built, "");
    // The widget is made outside the tree and registered by hand, so that the test can delete it
    // at a time of its choosing.
    auto temporary = std::make_unique<SmartComponent>("Temp");
    built.tree.tree.builder.shared.components["Temp"] = temporary.get();
    ASSERT_EQ(built.Make(R"(<knob-mover component="Overlay" time-ms="300" nb-step="10" type="show">)"
                         R"(<smartcomponent title="Temp"/></knob-mover>)"),
              "");
    built.Call("StartAnimation");
    // Taken out of the map first, which would otherwise keep a pointer to a deleted widget.
    built.tree.tree.builder.shared.components.erase("Temp");
    temporary.reset();
    EXPECT_TRUE(built.mover->GetFakeComponents().empty());
    EXPECT_EQ(built.mover->GetTarget(), nullptr);
    EXPECT_FALSE(built.mover->IsRunning());
    // Both calls must cope with a null target and empty lists.
    built.Call("StartAnimation");
    built.Tick();
}

// Each row has one fault, so its message does not depend on the order of the checks. A knob child
// naming the label is found but refused as no slider; a slider child is refused by its element
// name, although K exists.
TEST(KnobMover, InvalidDeclarationsAreRefused)
{
    // The mover's own attributes and target fail from the mover's source;
    // its copies from the compiled file itself.
    const struct
    {
        std::string element;
        std::string error;
        bool moverSource;
    } rows[] = {
        {R"(<knob-mover time-ms="300" nb-step="10" type="show"/>)", "Attribute (component) required not defined",
         true},
        {R"(<knob-mover component="Nobody" time-ms="300" nb-step="10" type="show"/>)",
         "Widget (Nobody) not found on node Mover", true},
        {R"(<knob-mover component="Overlay" nb-step="10" type="show"/>)", "Attribute (time-ms) required not defined",
         true},
        {R"(<knob-mover component="Overlay" time-ms="300" type="show"/>)", "Attribute (nb-step) required not defined",
         true},
        {R"(<knob-mover component="Overlay" time-ms="300" nb-step="10"/>)", "Attribute (type) required not defined",
         true},
        {R"(<knob-mover component="Overlay" time-ms="300" nb-step="10" type="slide"/>)",
         "Invalid type for knob mover: valid types are 'show' and 'hide'.", true},
        {R"(<knob-mover component="Overlay" time-ms="300" nb-step="0" type="show"/>)",
         "Invalid nb-step for knob mover: 0 (it must be at least 1)", true},
        {R"(<knob-mover component="Overlay" time-ms="300" nb-step="-2" type="show"/>)",
         "Invalid nb-step for knob mover: -2 (it must be at least 1)", true},
        {R"(<knob-mover component="Overlay" time-ms="300" nb-step="10" type="show"><knob title="Label"/></knob-mover>)",
         "The child component Label is not a slider.", false},
        {R"(<knob-mover component="Overlay" time-ms="300" nb-step="10" type="show"><knob title="X"/></knob-mover>)",
         "The child component X has not been found.", false},
        {R"(<knob-mover component="Overlay" time-ms="300" nb-step="10" type="show"><smartcomponent/></knob-mover>)",
         "Attribute (title) required not defined", false},
        {R"(<knob-mover component="Overlay" time-ms="300" nb-step="10" type="show"><slider title="K"/></knob-mover>)",
         "[Fake Animator] Unknown node slider", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.element);
        KnobMoverBuild built;
        ASSERT_EQ(built.built, "");
        EXPECT_EQ(built.Make(row.element), row.error);
        // The mover's source is a fixed name and compared whole; the compiled file's path can have
        // a prefix that depends on the build, so it is only searched for.
        if (row.moverSource)
            EXPECT_EQ(built.source, "duvezezorizido/src/actions/KnobMover");
        else
            EXPECT_NE(built.source.find("duvezezorizido/src/actions/KnobMover.cpp"), std::string::npos) << built.source;
    }
}

// Frames are numbered from 1: position 0.5 of 64 gives 33. A position below 0 and a strip of 0
// frames both give 1, and position 1.0 stops at the last frame.
TEST(KnobMover, StripFramesAndFaderHandlesFollowThePosition)
{
    const struct
    {
        int count;
        float position;
        int frame;
    } frames[] = {{64, 0.0f, 1}, {64, 0.5f, 33}, {64, 1.0f, 64}, {0, 0.7f, 1}, {4, -0.2f, 1}, {4, 0.99f, 4}};
    for (const auto& row : frames) {
        SCOPED_TRACE(row.count);
        EXPECT_EQ(FakeSlider::FrameFor(row.count, row.position), row.frame);
    }
    // The numbers fit a 20 by 10 handle scaled to the width of 40, so 20 high, with 80 of travel
    // left; 0.25 up from the bottom puts its top at 60.
    EXPECT_EQ(FakeSlider::HandleBounds(SliderStyle::kVerticalFader, 20, 10, 40, 100, 0.25f),
              juce::Rectangle<int>(0, 60, 40, 20));
    EXPECT_EQ(FakeSlider::HandleBounds(SliderStyle::kHorizontalFader, 10, 20, 100, 40, 0.25f),
              juce::Rectangle<int>(20, 0, 20, 40));
    // A rotary knob has no handle, and a handle without a size cannot be scaled; both give an
    // empty rectangle.
    EXPECT_TRUE(FakeSlider::HandleBounds(SliderStyle::kRotaryKnob, 10, 20, 100, 40, 0.25f).isEmpty());
    EXPECT_TRUE(FakeSlider::HandleBounds(SliderStyle::kVerticalFader, 0, 0, 100, 40, 0.25f).isEmpty());
}

// Every pixel must stay fully transparent, so the copy adds nothing to the overlay for such a
// widget.
TEST(KnobMover, ACopyOfAWidgetWithoutDrawablesDrawsNothing)
{
    SmartComponent plain("Plain");
    plain.setBounds(0, 0, 8, 8);
    FakeComponent copy(&plain);
    copy.SyncBounds();
    EXPECT_EQ(copy.getBounds(), plain.getBounds());
    const juce::Image image = slidertest::Render(copy);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
}

} // namespace Vellmar::DuveZezorizIdo
