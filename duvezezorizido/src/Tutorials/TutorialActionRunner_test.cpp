/*
 * Exercises the tutorial runner against real widgets, tutorial files written to a temporary
 * folder, and stub parameter controllers. The fixture registers its widgets by name in one shared
 * context, and the runner is bound to that context. Tests write their tutorials and set their
 * preferences before calling MakeRunner, because some of them check the popup or the news tutorial
 * as soon as it returns. They then drive the runner by launching and stepping, and read the
 * outcome back from the widgets, the signals, the preferences or the log.
 */
#include "duvezezorizido/src/Tutorials/TutorialAction.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Tutorials/TutoFocusComponent.h"
#include "duvezezorizido/src/Tutorials/TutoListComponent.h"
#include "duvezezorizido/src/Tutorials/TutoTextDisplay.h"
#include "duvezezorizido/src/actions/MultipleStepComponentAnimator.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Reads as 0 and accepts every SetValue without storing it, so only the text list can differ
// between controllers.
struct TutoRunnerController : DeclarativeUI::IParameterController
{
    float GetValue() const override { return 0.0f; }
    const std::vector<std::string>& GetTextArray() const override { return items; }
    bool SetValue(float, bool) override { return true; }
    std::vector<std::string> items;
};

// Builds a new controller on each call and copies hostItem into it at that moment, so a test must
// set hostItem before the runner asks for its controller.
struct TutoRunnerGenerator : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled*) override
    {
        auto controller = std::make_unique<TutoRunnerController>();
        // Only id 5 gets a text entry; a controller for another id keeps an empty list.
        if (id == 5)
            controller->items = {hostItem};
        return controller;
    }
    std::string hostItem;
};

// An editor of the runner's widgets under one root, and a tutorial folder.
class TutoRunnerTest : public ::testing::Test
{
protected:
    // The root and the generator go into the shared context first, since some of the widgets built
    // below are handed a pointer to it.
    TutoRunnerTest()
    {
        root.setBounds(0, 0, 800, 600);
        shared.rootComponent = &root;
        shared.parameterControllerGenerator = &generator;
        Add(std::make_unique<TutoFocusComponent>("Tutorial_Focus", &shared));
        Add(std::make_unique<SmartComponent>("Tutorial_Main"));
        Add(std::make_unique<SmartComponent>("Tutorial_Title"));
        Add(std::make_unique<TutoTextDisplay>("Tutorial_TextDisplay"));
        Add(std::make_unique<ZoomableComponent>("Tuto Text Viewport", "Tuto Text", false, false, false, false));
        auto box = std::make_unique<SmartComponent>("tuto_TextBox");
        for (const char* part : {"tuto_TextBox_Steps", "tuto_TextBox_Close", "tuto_TextBox_Next", "tuto_TextBox_Prev"})
            box->AddSmartChild(std::make_unique<SmartComponent>(part));
        // The caption starts as "Next" because the step test expects that text on the first step,
        // and again after moving back from the last one.
        box->FindChildByName("tuto_TextBox_Next", false)->SetText("Next");
        Add(std::move(box));
        Add(std::make_unique<TutoListComponent>("Tuto_List", &shared));
        Add(std::make_unique<MessagePopup>("First Start MessagePopup"));
        root.FindChildByName("Tutorial_Focus", false)->setBounds(0, 0, 800, 600);
    }
    // The widgets are deleted in the destructor body, before any member is destroyed, so those
    // given a pointer to the shared context do not outlive it.
    ~TutoRunnerTest() override { root.DeleteAllSmartChildren(); }

    // Registers the widget, shows it under the root and then hands over ownership. The move must
    // come last, because the two lines before it still read the pointer. The registry keeps a raw
    // pointer, and a second widget of the same name would replace the first entry.
    void Add(std::unique_ptr<SmartComponent> widget)
    {
        shared.components[widget->GetComponentName()] = widget.get();
        root.addChildComponent(*widget);
        root.AddSmartChild(std::move(widget));
    }
    // An unregistered name throws from at(), and a widget of another type throws from the
    // reference cast, so a wrong lookup stops the test instead of yielding a null pointer.
    template <typename T>
    T& Widget(const std::string& widgetName)
    {
        return dynamic_cast<T&>(*shared.components.at(widgetName));
    }
    // A runner over the folder's tutorials, bound to its editor.
    std::unique_ptr<TutorialAction> MakeRunner()
    {
        auto runner = std::make_unique<TutorialAction>("Tutorial", &presetManager, shared, std::vector<int32_t>{-1});
        // The folder is set before onAllGUILoaded, so the runner works on the test's own files
        // from then on.
        runner->folder = folder.path;
        // The registry holds a raw pointer while the caller owns the runner. When a test assigns a
        // second runner over the first, this entry is replaced while the first is still alive.
        shared.actions["Tutorial"] = runner.get();
        Widget<TutoListComponent>("Tuto_List").InitAfterAllGUILoaded();
        runner->onAllGUILoaded();
        return runner;
    }
    // Writes a tutorial of stepCount screens, each with one zone and a title counted from 1: a
    // count of 2 gives "Step 1" and "Step 2". The text before the file extension is the name tests
    // use to look it up.
    void WriteTuto(const std::string& fileName, int stepCount)
    {
        std::string body;
        for (int i = 1; i <= stepCount; ++i)
            body += "<screen cond=\"next\" title=\"Step " + std::to_string(i) + "\"><zone x=\"10\" y=\"10\" w=\"50\" h=\"50\"/></screen>";
        folder.MakeFile(fileName, "<rootnode>" + body + "</rootnode>");
    }
    // The search goes through the text box, because only the box itself is registered by name; its
    // parts are not in the shared map.
    std::string StepsText() { return Widget<SmartComponent>("tuto_TextBox").FindChildByName("tuto_TextBox_Steps", false)->GetTextDrawable().GetText(); }
    // The result is dereferenced directly, so partName must be one of the four parts the
    // constructor adds.
    SmartComponent& Part(const char* partName) { return *Widget<SmartComponent>("tuto_TextBox").FindChildByName(partName, false); }

    // Members are destroyed in reverse order, so JUCE is initialised before the components and
    // shut down after them, and the root goes before the shared context it is registered in.
    juce::ScopedJuceInitialiser_GUI gui;
    testsupport::TempFolder folder;
    IPresetManager presetManager;
    TutoRunnerGenerator generator;
    DeclarativeUI::SShared shared;
    SmartComponent root{"Root"};
};

TEST_F(TutoRunnerTest, StepsAdvanceToTheLastWhoseNextButtonCloses)
{
    WriteTuto("01_Three.xml", 3);
    auto runner = MakeRunner();
    // Connected before the launch, the list records each TutoLaunched value in order: 0 then 1
    // when a tutorial starts, and 0 as the last value once it has closed.
    std::vector<int> launched;
    runner->GetSignalAs<void(int)>("TutoLaunched")->connect([&](int on) { launched.push_back(on); });

    runner->LaunchTuto(runner->GetTutoIdFromName("01_Three"));
    EXPECT_EQ(launched, (std::vector<int>{0, 1}));
    EXPECT_EQ(runner->GetCurrentTuto(), 0);
    EXPECT_TRUE(Widget<TutoFocusComponent>("Tutorial_Focus").isVisible());
    EXPECT_EQ(Widget<SmartComponent>("Tutorial_Title").GetTextDrawable().GetText(), "Three");
    EXPECT_EQ(StepsText(), "1/3");
    EXPECT_FALSE(Part("tuto_TextBox_Prev").isVisible());
    EXPECT_TRUE(Part("tuto_TextBox_Next").isVisible());
    EXPECT_EQ(Part("tuto_TextBox_Next").GetTextDrawable().GetText(), "Next");
    EXPECT_EQ(Widget<TutoTextDisplay>("Tutorial_TextDisplay").mTexts.front().text, "Step 1");
    ASSERT_EQ(Widget<TutoFocusComponent>("Tutorial_Focus").mZones.size(), 1u);

    // The argument is a direction, not an index: 1 moves forward and 0 moves back. Hence the same
    // call leads from 1/3 to 2/3 and then to 3/3.
    EXPECT_TRUE(runner->GoToStep(1));
    EXPECT_EQ(StepsText(), "2/3");
    EXPECT_TRUE(Part("tuto_TextBox_Prev").isVisible());
    EXPECT_TRUE(runner->GoToStep(1));
    EXPECT_EQ(StepsText(), "3/3");
    EXPECT_EQ(Part("tuto_TextBox_Next").GetTextDrawable().GetText(), "Close");
    EXPECT_TRUE(runner->GoToStep(0));
    EXPECT_EQ(StepsText(), "2/3");
    EXPECT_EQ(Part("tuto_TextBox_Next").GetTextDrawable().GetText(), "Next");
    // From 2/3 the first call reaches 3/3 and the second goes past the end, which closes the
    // tutorial and sets the current one to -1.
    runner->GoToStep(1);
    runner->GoToStep(1);
    EXPECT_EQ(runner->GetCurrentTuto(), -1);
    EXPECT_FALSE(Widget<TutoFocusComponent>("Tutorial_Focus").isVisible());
    EXPECT_EQ(launched.back(), 0);
}

TEST(TutoRunnerListTitle, AnEffectIsExploredAsAnEffect)
{
    EXPECT_EQ(TutorialAction::ListTitleFor(9), "Explore The Effect");
    EXPECT_EQ(TutorialAction::ListTitleFor(1), "Explore The Instrument");
    EXPECT_EQ(TutorialAction::ListTitleFor(0), "Explore The Instrument");
}

// With a number before the underscore, even a negative one, the text after it is shown. With a
// word there, that word is shown, so "Intro_Part" gives "Intro". A name without an underscore
// stays whole, even if it is only digits.
TEST_F(TutoRunnerTest, DisplayTitlesDropTheOrderPrefix)
{
    const std::pair<const char*, const char*> cases[] = {
        {"03_Explore The Filter", "Explore The Filter"}, {"Intro_Part", "Intro"}, {"05", "05"}, {"-2_Minus", "Minus"},
        {"01_First Steps", "First Steps"}};
    for (const auto& [tutoName, displayed] : cases)
        EXPECT_EQ(TutorialAction::GetTutoDisplayTitle(tutoName), displayed) << tutoName;
}

TEST_F(TutoRunnerTest, TheWelcomeOfferIsMadeOnceAndNotAfterAStateRestore)
{
    WriteTuto("01_Three.xml", 3);
    auto& popup = Widget<MessagePopup>("First Start MessagePopup");
    float value = -1.0f;

    // A current preset marked as restored from the host's state holds the offer back, and the
    // preference stays at 1 for a later start.
    PresetDataId restored;
    restored.MarkRestoredFromHostState(restored);
    presetManager.SetCurrentPreset(PresetData(restored), 0);
    presetManager.SetPreferenceValue("StartTutoOnLaunch", 1.0f, false, 0);
    auto runner = MakeRunner();
    EXPECT_NE(popup.GetTitle(), "Welcome");
    ASSERT_TRUE(presetManager.GetPreferenceValue("StartTutoOnLaunch", value, 0));
    EXPECT_EQ(value, 1.0f);

    // With an ordinary preset the same preference now opens the popup, and making the offer resets
    // it to 0.
    presetManager.SetCurrentPreset(PresetData(PresetDataId()), 0);
    runner = MakeRunner();
    EXPECT_EQ(popup.GetTitle(), "Welcome");
    EXPECT_NE(popup.GetMessage().find("Would you like to take a quick tour of some of its features?"),
              std::string::npos)
        << "the offer shows no message: " << popup.GetMessage();
    EXPECT_TRUE(popup.IsOpen());
    ASSERT_TRUE(presetManager.GetPreferenceValue("StartTutoOnLaunch", value, 0));
    EXPECT_EQ(value, 0.0f);

    // Closing the popup and clearing its title removes the traces of the second runner, so a title
    // or open popup seen afterwards could only come from the third.
    popup.Close();
    popup.SetTitle("");
    runner = MakeRunner();
    EXPECT_EQ(popup.GetTitle(), "");
    EXPECT_FALSE(popup.IsOpen());
}

TEST_F(TutoRunnerTest, TheUpdateOfferStartsTheNewsTourOnYes)
{
    WriteTuto("01_Three.xml", 3);
    folder.MakeFile("02_News.xml", R"(<rootnode><screen cond="next" is-news-tuto="1" title="New"/></rootnode>)");
    // A value of 0 keeps the welcome offer away, leaving the popup free for the update offer.
    presetManager.SetPreferenceValue("StartTutoOnLaunch", 0.0f, false, 0);
    auto runner = MakeRunner();
    auto& popup = Widget<MessagePopup>("First Start MessagePopup");
    EXPECT_EQ(runner->newsTutoName, "02_News");
    EXPECT_EQ(popup.GetTitle(), "Thank You For Updating!");
    EXPECT_EQ(runner->GetCurrentTuto(), -1);
    // Button 0 is the yes answer. Until it is pressed no tutorial runs, as the -1 above shows.
    popup.OnButtonClicked(0);
    EXPECT_EQ(runner->GetCurrentTuto(), runner->GetTutoIdFromName("02_News"));
    EXPECT_EQ(StepsText(), "1/1");
    float value = 0.0f;
    ASSERT_TRUE(presetManager.GetPreferenceValue("StartNewsTuto", value, 0));
    EXPECT_EQ(value, 1.0f);
}

TEST_F(TutoRunnerTest, TheHostParameterNamesTheHost)
{
    const std::pair<const char*, const char*> cases[] = {{"Ableton Live 11 Suite", "Ableton Live"},
                                                         {"Steinberg Cubase 12", "Steinberg Cubase"},
                                                         {"Cakewalk by BandLab", "Cakewalk"},
                                                         {"Reaper", "Reaper"}};
    for (const auto& [item, host] : cases) {
        // Set before the runner is built, so that whichever controller it gets for id 5 carries
        // this case's text.
        generator.hostItem = item;
        TutorialAction runner("Tutorial", &presetManager, shared, std::vector<int32_t>{5});
        runner.UpdateViewFromModel(5);
        EXPECT_EQ(runner.hostName, host) << item;
    }
}

// A step whose actions fail becomes current and shows nothing more: the
// overlay keeps the previous step's lit zone instead of darkening all.
TEST_F(TutoRunnerTest, AFailedStepKeepsWhatTheOverlayShowed)
{
    // No widget called "Nobody" is registered, so the second screen's signal cannot be delivered
    // and its step fails.
    folder.MakeFile("01_Fails.xml", R"(<rootnode><screen cond="next" title="Lit"><zone x="10" y="10" w="50" h="50"/></screen>)"
                                    R"(<screen cond="next" title="Broken"><signal dest="Nobody" slot="Show"/></screen></rootnode>)");
    auto runner = MakeRunner();
    runner->LaunchTuto(0);
    auto& focus = Widget<TutoFocusComponent>("Tutorial_Focus");
    // Kept as a copy, so that the rectangle after the failed step can be compared with the one
    // before it.
    const juce::Rectangle<int> lit = focus.mZoneRects.getBounds();
    ASSERT_FALSE(lit.isEmpty());
    EXPECT_FALSE(runner->GoToStep(1));
    // The current step is counted from zero and has moved to 1, while the counter text still reads
    // 1/2 from the first step.
    EXPECT_EQ(runner->GetCurrentStep(), std::optional<size_t>(1));
    EXPECT_EQ(focus.mZones.size(), 1u);
    EXPECT_EQ(focus.mZoneRects.getBounds(), lit);
    EXPECT_TRUE(focus.isVisible());
    EXPECT_EQ(Widget<TutoTextDisplay>("Tutorial_TextDisplay").mTexts.front().text, "Lit");
    EXPECT_EQ(StepsText(), "1/2");
}

// Every start looks the host's tour up, an empty host name too, and logs the miss.
TEST_F(TutoRunnerTest, EveryStartLooksTheHostsTourUp)
{
    testsupport::LogCapture log{"gui error\n"};
    WriteTuto("01_Two.xml", 2);
    auto runner = MakeRunner();
    int helpLaunches = 0;
    runner->GetSignalAs<void()>("TutoHelpLaunched")->connect([&] { ++helpLaunches; });
    ASSERT_TRUE(runner->hostName.empty());
    runner->LaunchTuto(0);
    EXPECT_EQ(helpLaunches, 0);
    EXPECT_EQ(runner->GetCurrentTuto(), 0);
    // The count is checked only where this log level is active, since otherwise there would be no
    // line to find. One start must give exactly one miss.
    if (testsupport::LogCapture::Active("gui", 4)) {
        EXPECT_EQ(log.Matching(4, "Tutorials - [GetTutoIdFromName] Couldn't load Tutorial ").size(), 1u);
    }

    // Now the host name matches an existing tutorial, so the lookup succeeds and the help signal
    // fires once.
    runner->hostName = "01_Two";
    runner->LaunchTuto(0);
    EXPECT_EQ(helpLaunches, 1);
}

// A running tutorial shows every declared animation at its target at once;
// closing it gives the motion back, and the "Disable" state is not touched.
TEST_F(TutoRunnerTest, AnimatorsJumpWhileATutorialRuns)
{
    WriteTuto("01_Two.xml", 2);
    MultipleStepComponentAnimator animator("Slide", &root, &generator, -1, -1, false);
    SmartComponent& moved = Widget<SmartComponent>("Tutorial_Title");
    MultipleStepComponentAnimator::AnimationStep step;
    // The 500 ms duration matters: an ordinary run must still be ticking when it is sampled right
    // after it starts.
    step.finalWidth = step.finalHeight = 0.5;
    step.durationMs = 500.0;
    step.drawAsImage = false;
    animator.AddSteps(&moved, {step}, -1);
    // Registered before MakeRunner, because the runner's list of animators is checked right after
    // it returns.
    shared.actions["Slide"] = &animator;
    auto runner = MakeRunner();
    EXPECT_EQ(runner->GetAnimators(), (std::vector<MultipleStepComponentAnimator*>{&animator}));

    // Goes to state 0, starts towards state 1, samples whether the animator is ticking, and
    // returns to 0 so that the next call begins from the same state.
    const auto animates = [&] {
        animator.AnimateAll(0);
        animator.AnimateAll(1);
        const bool ticking = animator.IsTicking();
        animator.AnimateAll(0);
        return ticking;
    };
    EXPECT_FALSE(animator.IsImmediateMode());
    runner->LaunchTuto(0);
    EXPECT_TRUE(animator.IsImmediateMode());
    EXPECT_FALSE(animates());
    EXPECT_FALSE(animator.IsDisabled());
    runner->GoToStep(1);
    EXPECT_TRUE(animator.IsImmediateMode());
    runner->GoToStep(1); // past the last step: closes
    EXPECT_EQ(runner->GetCurrentTuto(), -1);
    EXPECT_FALSE(animator.IsImmediateMode());
    EXPECT_TRUE(animates());
    // The runner goes first, while the animator it lists still exists. The registry entry is then
    // erased because the animator ends with this scope, whereas the shared context lives until the
    // fixture is torn down.
    runner.reset();
    shared.actions.erase("Slide");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
