#include "duvezezorizido/src/actions/Animation.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/actions/ActionTestGui_test.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using Strings = std::vector<std::string>;

std::string AnimationPngBytes(juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, 1, 1, true);
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream(image, stream);
    return std::string(static_cast<const char*>(stream.getData()), stream.getDataSize());
}

void AnimationAppend32(std::string& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// An ".astr" strip of 1 x 1 frames whose red value is 10 x the frame number.
std::string AnimationStripBytes(int frames)
{
    std::vector<std::string> pngs;
    for (int frame = 1; frame <= frames; ++frame)
        pngs.push_back(AnimationPngBytes(juce::Colour(static_cast<uint8_t>(10 * frame), 0, 0)));
    std::string bytes = "ASTR";
    AnimationAppend32(bytes, 0);
    AnimationAppend32(bytes, static_cast<uint32_t>(frames));
    AnimationAppend32(bytes, 1);
    AnimationAppend32(bytes, 1);
    uint32_t offset = 20 + 4 * static_cast<uint32_t>(frames);
    for (const std::string& png : pngs) {
        AnimationAppend32(bytes, offset);
        offset += static_cast<uint32_t>(png.size());
    }
    for (const std::string& png : pngs)
        bytes += png;
    return bytes;
}

// A label "L" and a button "T" in a resources folder holding the ten-frame
// strip "anim.astr"; the animation "An" from the actions, its signals
// journaled, its clock set by hand.
struct AnimationGui
{
    explicit AnimationGui(const std::string& actions)
        : tree(R"(<label title="L"/><ibutton title="T"/>)"), actionsDocument(actiontest::ActionsDocument(actions))
    {
        resources.folder.MakeFile("anim.astr", AnimationStripBytes(10));
        VellmarImageManager::DestroyInstance();
        tree.builder.shared.SetSyntaxVersion(2);
    }
    ~AnimationGui() { VellmarImageManager::DestroyInstance(); }

    std::string Build()
    {
        if (std::string error = actiontest::BuildWidgetsThenActions(tree, *actionsDocument); !error.empty())
            return error;
        animation = dynamic_cast<Animation*>(tree.builder.shared.actions.at("An"));
        if (animation == nullptr)
            return "not an animation";
        animation->SetClock([this] { return nowMs * 1000000; });
        for (const char* signal : {"AnimationStarted", "AnimationEnded", "AnimationLastStep"})
            animation->GetSignalAs<void()>(signal)->connect([this, signal] { journal.push_back(signal); });
        return {};
    }
    SmartComponent& Label() { return tree.Widget("L"); }
    // The alpha in 255ths.
    int Alpha() { return juce::roundToInt(Label().getAlpha() * 255.0f); }
    // The red value of the frame shown, 10 x its number; 0 for none.
    int Frame() { return Label().explicitImage.isValid() ? Label().explicitImage.getPixelAt(0, 0).getRed() / 10 : 0; }
    void Call(const std::string& slot) { (*animation->GetSlotAs<void()>(slot))(); }
    void Tick(int64_t advanceMs = 0)
    {
        nowMs += advanceMs;
        animation->timerCallback();
    }

    guitest::ResourcesFolder resources;
    guitest::Tree tree;
    std::unique_ptr<xml_tools::XmlDocument> actionsDocument;
    Animation* animation = nullptr;
    int64_t nowMs = 1000;
    Strings journal;
};

} // namespace

TEST(Animation, AShowFadesInOverItsSteps)
{
    AnimationGui gui(R"(<animation title="An" component="L" type="show" time-ms="300" nb-step="4" alpha-fading="true"/>)");
    ASSERT_EQ(gui.Build(), "");
    gui.Label().setVisible(false); // the first change after the build is not animated
    EXPECT_FALSE(gui.Label().isVisible());
    EXPECT_TRUE(gui.journal.empty());

    gui.Label().setVisible(true);
    EXPECT_TRUE(gui.Label().isVisible());
    EXPECT_EQ(gui.journal, Strings{"AnimationStarted"});
    EXPECT_EQ(gui.Alpha(), 0);
    EXPECT_EQ(gui.animation->GetTimerPeriodMs(), 100);
    for (int alpha : {85, 170, 255}) {
        gui.Tick(100);
        EXPECT_EQ(gui.Alpha(), alpha);
    }
    EXPECT_EQ(gui.journal.back(), "AnimationLastStep");
    gui.Tick(100);
    EXPECT_EQ(gui.journal.back(), "AnimationEnded");
    EXPECT_FALSE(gui.animation->IsTicking());
    EXPECT_TRUE(gui.Label().isVisible());
}

TEST(Animation, AHideKeepsTheComponentUntilItsEnd)
{
    AnimationGui gui(R"(<animation title="An" component="L" type="hide" time-ms="200" nb-step="3"
        img-path="anim" img-ext="astr"/>)");
    ASSERT_EQ(gui.Build(), "");
    EXPECT_EQ(gui.animation->GetImgExt(), ".astr");
    gui.Label().setVisible(true); // first change
    gui.Label().setVisible(false);
    EXPECT_TRUE(gui.Label().isVisible());
    EXPECT_EQ(gui.Frame(), 1);
    gui.Tick(100);
    EXPECT_EQ(gui.Frame(), 2);
    gui.Tick(100);
    EXPECT_EQ(gui.Frame(), 3);
    EXPECT_TRUE(gui.Label().isVisible());
    gui.Tick(100);
    EXPECT_FALSE(gui.Label().isVisible());
    EXPECT_EQ(gui.Frame(), 0); // reset at the end: no image
    // A second hide while hidden is refused.
    gui.journal.clear();
    gui.Label().setVisible(false);
    EXPECT_TRUE(gui.journal.empty());
}

TEST(Animation, TheFirstChangeAnimatesWhenAsked)
{
    // The label is shown when the animation is made: its first hide plays.
    AnimationGui gui(R"(<animation title="An" component="L" type="hide" time-ms="200" nb-step="3"
        trig-even-on-first-time="true"/>)");
    ASSERT_EQ(gui.Build(), "");
    gui.Label().setVisible(false);
    EXPECT_TRUE(gui.Label().isVisible());
    EXPECT_EQ(gui.journal, Strings{"AnimationStarted"});
}

TEST(Animation, ATriggeredShowWaitsForItsSignal)
{
    AnimationGui gui(R"(<animation title="An" component="L" type="show" time-ms="300" nb-step="4"
        trig-on-signal="true"/>)");
    ASSERT_EQ(gui.Build(), "");
    gui.Label().setVisible(false);
    gui.Label().setVisible(true);
    EXPECT_FALSE(gui.Label().isVisible());
    gui.Call("TrigAnimation");
    EXPECT_TRUE(gui.Label().isVisible());
    EXPECT_EQ(gui.journal, Strings{"AnimationStarted"});
    // A hide passes at once.
    gui.Label().setVisible(false);
    EXPECT_FALSE(gui.Label().isVisible());
}

TEST(Animation, ACancelSkipsOneRequestEntirely)
{
    AnimationGui gui(R"(<animation title="An" component="L" type="show" time-ms="300" nb-step="4"/>)");
    ASSERT_EQ(gui.Build(), "");
    gui.Label().setVisible(false);
    gui.Call("CancelAnimation");
    gui.Label().setVisible(true);
    EXPECT_FALSE(gui.Label().isVisible());
    EXPECT_FALSE(gui.animation->IsCancelled());
    EXPECT_TRUE(gui.journal.empty());
    gui.Label().setVisible(true);
    EXPECT_TRUE(gui.Label().isVisible());
    EXPECT_EQ(gui.journal, Strings{"AnimationStarted"});
}

TEST(Animation, SpeedZeroPausesAndASpeedResumesAtOnce)
{
    AnimationGui gui(R"(<animation title="An" component="L" type="show" time-ms="300" nb-step="4" alpha-fading="1"/>)");
    ASSERT_EQ(gui.Build(), "");
    gui.Label().setVisible(false);
    gui.Label().setVisible(true);
    gui.Tick(100);
    EXPECT_EQ(gui.animation->GetStep(), 2);
    (*gui.animation->GetSlotAs<void(double)>("SetRelativeSpeed"))(0.0);
    EXPECT_FALSE(gui.animation->IsTicking());
    EXPECT_EQ(gui.animation->GetStep(), 2);
    (*gui.animation->GetSlotAs<void(double)>("SetRelativeSpeed"))(2.0);
    EXPECT_EQ(gui.Alpha(), 170);
    EXPECT_EQ(gui.animation->GetStep(), 3);
    EXPECT_EQ(gui.animation->GetTimerPeriodMs(), 50);
}

TEST(Animation, AReversedStripRunsBackwards)
{
    AnimationGui gui(R"(<animation title="An" component="L" type="show" time-ms="900" nb-step="10"
        img-path="anim" img-ext=".astr" reverse="true"/>)");
    ASSERT_EQ(gui.Build(), "");
    gui.Label().setVisible(false);
    gui.Label().setVisible(true);
    std::vector<int> frames{gui.Frame()};
    for (int tick = 1; tick < 10; ++tick) {
        gui.Tick(100);
        frames.push_back(gui.Frame());
    }
    EXPECT_EQ(frames, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST(Animation, ReversingMirrorsTheRunningFrameOrReplays)
{
    AnimationGui gui(R"(<animation title="An" component="L" type="show" time-ms="900" nb-step="10"
        img-path="anim" img-ext=".astr"/>)");
    ASSERT_EQ(gui.Build(), "");
    gui.Label().setVisible(false);
    gui.Label().setVisible(true);
    gui.Tick(100);
    gui.Tick(100);
    EXPECT_EQ(gui.Frame(), 3);
    (*gui.animation->GetSlotAs<void(int)>("SetReversed"))(1);
    gui.Tick(100);
    EXPECT_EQ(gui.Frame(), 4); // the next step, 3, mirrored to 6: frame 10 - 6
    gui.Tick(100);
    EXPECT_EQ(gui.Frame(), 3);
    // Stopped: a change of direction plays from the start.
    while (gui.animation->IsTicking())
        gui.Tick(100);
    gui.journal.clear();
    (*gui.animation->GetSlotAs<void(int)>("SetReversed"))(0);
    EXPECT_EQ(gui.journal, Strings{"AnimationStarted"});
    EXPECT_EQ(gui.Frame(), 1);
}

TEST(Animation, DrawingAsImageUsesTheSnapshotWhilePlaying)
{
    AnimationGui gui(R"(<animation title="An" component="L" type="show" time-ms="100" nb-step="2"
        img-path="anim" img-ext=".astr" draw-as-image="true"/>)");
    ASSERT_EQ(gui.Build(), "");
    gui.Label().setVisible(false);
    gui.Label().setVisible(true);
    EXPECT_TRUE(gui.Label().paintFromCache);
    EXPECT_EQ(gui.Frame(), 0); // no frames while drawn from the snapshot
    gui.Tick(100);
    gui.Tick(100);
    EXPECT_FALSE(gui.Label().paintFromCache);
}

TEST(Animation, ALoopPlaysAgainWithTheSameVisibility)
{
    AnimationGui gui(R"(<animation title="An" component="L" type="show" time-ms="100" nb-step="2"
        img-path="anim" img-ext=".astr" loop="true"/>)");
    ASSERT_EQ(gui.Build(), "");
    gui.Label().setVisible(false);
    gui.Label().setVisible(true);
    gui.Tick(100);
    EXPECT_EQ(gui.Frame(), 2);
    gui.Tick(100);
    EXPECT_EQ(gui.Frame(), 1);
    EXPECT_TRUE(gui.Label().isVisible());
    EXPECT_EQ(gui.journal,
              (Strings{"AnimationStarted", "AnimationLastStep", "AnimationEnded", "AnimationStarted"}));
}

TEST(Animation, RealTimeFramesFollowTheClock)
{
    AnimationGui gui(R"(<animation title="An" component="L" type="show" time-ms="300" nb-step="4"
        alpha-fading="true" real-time="true"/>)");
    ASSERT_EQ(gui.Build(), "");
    gui.Label().setVisible(false);
    gui.Label().setVisible(true);
    gui.Tick(160); // 160 / 300 x 4: frame 2
    EXPECT_EQ(gui.Alpha(), 170);
}

TEST(Animation, AButtonTurningOnPlaysIt)
{
    AnimationGui gui(R"(<animation title="An" component="T" type="on" time-ms="300" nb-step="4"/>)");
    ASSERT_EQ(gui.Build(), "");
    gui.tree.As<IButton>("T").SetToggleState(true);
    EXPECT_EQ(gui.animation->GetStep(), 1);
    EXPECT_TRUE(gui.animation->IsTicking());
}

TEST(Animation, SlotsSetPathAndEnabling)
{
    AnimationGui gui(R"(<animation title="An" component="L" type="show" time-ms="300" nb-step="4"/>)");
    ASSERT_EQ(gui.Build(), "");
    (*gui.animation->GetSlotAs<void(const std::string&)>("SetImgPath"))("anim");
    EXPECT_EQ(gui.animation->GetImgPath(), "anim");
    (*gui.animation->GetSlotAs<void(int)>("SetEnabled"))(0);
    EXPECT_FALSE(gui.animation->IsEnabled());
    gui.Label().setVisible(false);
    gui.Label().setVisible(true);
    EXPECT_TRUE(gui.journal.empty());
}

TEST(Animation, DefaultsFollowTheType)
{
    struct Row
    {
        const char* attributes;
        float begin, end;
    };
    const Row rows[] = {
        {R"(type="show" alpha-fading="true")", 0.0f, 1.0f},
        {R"(type="hide" alpha-fading="true")", 1.0f, 0.0f},
        {R"(type="show")", -1.0f, -1.0f},
        {R"(type="show" alpha-begin="0.25" alpha-end="0.5")", 0.25f, 0.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        AnimationGui gui(std::string(R"(<animation title="An" component="L" time-ms="300" nb-step="4" )")
                         + row.attributes + "/>");
        ASSERT_EQ(gui.Build(), "");
        EXPECT_EQ(gui.animation->GetAlphaBegin(), row.begin);
        EXPECT_EQ(gui.animation->GetAlphaEnd(), row.end);
        EXPECT_FALSE(gui.animation->GetDrawAsImage());
    }
}

TEST(Animation, BuildErrorsNameTheirCause)
{
    const std::pair<const char*, const char*> rows[] = {
        {R"(component="L" nb-step="4" type="show")", "Attribute (time-ms) required not defined"},
        {R"(component="L" time-ms="300" type="show")", "Attribute (nb-step) required not defined"},
        {R"(component="L" time-ms="300" nb-step="4")", "Attribute (type) required not defined"},
        {R"(component="L" time-ms="3000000000" nb-step="4" type="show")",
         ": attribute time-ms too big: 3000000000 (max 2147483647)"},
        {R"(component="L" time-ms="300" nb-step="1" type="show")",
         "Animation An: attribute nb-step must be at least 2 (is 1)"},
        {R"(component="L" time-ms="300" nb-step="0" type="show")",
         "Animation An: attribute nb-step must be at least 2 (is 0)"},
        {R"(component="L" time-ms="0" nb-step="4" type="show" real-time="true")",
         "Animation An: attribute time-ms must be at least 1 with real-time (is 0)"},
        {R"(component="L" time-ms="300" nb-step="4" type="fade")",
         "Type not known for animation An. Enabled are show or hide"},
        {R"(component="L" time-ms="300" nb-step="4" type="on")", "An should be a button to have access to type on or off"},
        {R"(component="L" time-ms="300" nb-step="4" type="show" img-path="nothing")",
         "Can't find image strip nothing for slider L"},
        {R"(component="Nope" time-ms="300" nb-step="4" type="show")", "Widget (Nope) not found on node An"},
        // A name entered without a widget is not found either.
        {R"(component="Ghost" time-ms="300" nb-step="4" type="show")", "Widget (Ghost) not found on node An"},
        {R"(time-ms="300" nb-step="4" type="show")", "Attribute (component) required not defined"},
    };
    for (const auto& [attributes, error] : rows) {
        SCOPED_TRACE(attributes);
        AnimationGui gui(std::string(R"(<animation title="An" )") + attributes + "/>");
        gui.tree.builder.shared.components["Ghost"] = nullptr;
        EXPECT_EQ(gui.Build(), error);
        if (std::string(error).find("nimation An") != std::string::npos) {
            EXPECT_EQ(testsupport::SourceNameOf(gui.tree.thrownSource), "duvezezorizido/src/actions/Animation");
        }
    }
}

} // namespace Vellmar::DuveZezorizIdo
