/*
 * Checks what a tutorial step does when TutorialAction runs it: settings are written through
 * parameter controllers, values are sent to named slots and a preset is opened through the
 * browser. The real runner works against small recording doubles, so a test drives the runner and
 * then reads the journal, the written map or the loader's paths. The fixture's runner has no
 * preset manager; the last test builds its own runner with one. Log texts are compared only while
 * that log level is being captured.
 */
#include "duvezezorizido/src/Tutorials/TutorialAction.h"

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/PresetLoader.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/CException.h"
#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Parameter 3 has five items, 4 one item, 5 none; each remembers its last value.
struct TutoStepController : DeclarativeUI::IParameterController
{
    TutoStepController(int32_t id, std::map<int32_t, float>& written) : id(id), written(written)
    {
        items.resize(id == 3 ? 5 : id == 4 ? 1 : 0, "item");
    }
    float GetValue() const override { return 0.0f; }
    const std::vector<std::string>& GetTextArray() const override { return items; }
    bool SetValue(float value, bool) override
    {
        written[id] = value;
        return true;
    }
    int32_t id;
    // Refers to the generator's map, so a value can still be read after the runner has dropped the
    // controller; the generator has to outlive its controllers.
    std::map<int32_t, float>& written;
    std::vector<std::string> items;
};

// Hands out a new controller per call, all writing into one map keyed by parameter id, so a second
// write to an id replaces the first.
struct TutoStepGenerator : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled*) override
    {
        return std::make_unique<TutoStepController>(id, written);
    }
    std::map<int32_t, float> written;
};

// A declared action with a journalling slot per signature it is named after.
class TutoSlotProbe : public ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    TutoSlotProbe() : ISmartComponentListener("probe")
    {
        RegisterSlot<void()>("Void", [this] { journal.push_back("Void()"); });
        RegisterSlot<void(int)>("Int", [this](int a) { journal.push_back("Int(" + std::to_string(a) + ")"); });
        RegisterSlot<void(double)>("Double", [this](double a) { journal.push_back("Double(" + Text(a) + ")"); });
        RegisterSlot<void(const std::string&)>("String", [this](const std::string& a) {
            journal.push_back("String(" + a + ")");
        });
        RegisterSlot<void(const std::string&, const std::string&)>(
            "StringString",
            [this](const std::string& a, const std::string& b) { journal.push_back("StringString(" + a + "," + b + ")"); });
        RegisterSlot<void(const std::string&, int, int)>("StringIntInt", [this](const std::string& a, int b, int c) {
            journal.push_back("StringIntInt(" + a + "," + std::to_string(b) + "," + std::to_string(c) + ")");
        });
        RegisterSlot<void(int, float)>("IntFloat", [this](int a, float b) {
            journal.push_back("IntFloat(" + std::to_string(a) + "," + Text(b) + ")");
        });
        RegisterSlot<void(int, int, int)>("Triple", [this](int, int, int) { journal.push_back("Triple"); });
    }
    // Streams the number because std::to_string would pad it: 0.5 stays "0.5" instead of becoming
    // "0.500000".
    static std::string Text(double value)
    {
        std::ostringstream text;
        text << value;
        return text.str();
    }
    std::vector<std::string> journal;
};

class TutoStepActionsTest : public ::testing::Test
{
protected:
    TutoStepActionsTest()
    {
        // shared holds only the addresses of the generator and the probe. Both are members
        // declared before the runner, so they are still alive when the runner is destroyed.
        shared.parameterControllerGenerator = &generator;
        shared.actions["probe"] = &probe;
        runner = std::make_unique<TutorialAction>("Tutorial", nullptr, shared, std::vector<int32_t>{3, 4, 5});
    }
    bool Send(const std::string& slot, const std::string& value, const std::string& dest = "probe")
    {
        return runner->SendPreSignal({dest, slot, value});
    }
    size_t Logged(const std::string& text) const { return log.Matching(4, text).size(); }
    bool Logging() const { return testsupport::LogCapture::Active("gui", 4); }

    testsupport::LogCapture log{"gui error\n"};
    TutoStepGenerator generator;
    TutoSlotProbe probe;
    DeclarativeUI::SShared shared;
    std::unique_ptr<TutorialAction> runner;
};

TEST_F(TutoStepActionsTest, ValuesReachTheirSlotsAndNoConnectionIsLeft)
{
    struct Case
    {
        const char* slot;
        const char* value;
        const char* received;
    };
    // The slot's signature decides how a value is split at '|': a single number uses the first
    // piece, a string slot gets the whole text, and "a||b" gives two pieces because the empty one
    // is dropped. " -12abc" gives -12, since std::stoi skips leading space and stops at the first
    // character that is no digit.
    const Case cases[] = {
        {"Double", "0.5", "Double(0.5)"},
        {"Double", "0.25|7", "Double(0.25)"},
        {"Int", " -12abc", "Int(-12)"},
        {"Void", "ignored", "Void()"},
        {"String", "a|b|c", "String(a|b|c)"},
        {"String", "", "String()"},
        {"StringString", "a||b", "StringString(a,b)"},
        {"StringIntInt", "x|1|2", "StringIntInt(x,1,2)"},
        {"IntFloat", "3|1.5", "IntFloat(3,1.5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slot) + " " + c.value);
        probe.journal.clear();
        EXPECT_TRUE(Send(c.slot, c.value));
        // Comparing the whole journal also proves that the slot ran exactly once and no other slot
        // ran.
        EXPECT_EQ(probe.journal, std::vector<std::string>{c.received});
        for (const auto& [key, connection] : runner->GetConnections())
            EXPECT_FALSE(connection.connected()) << key.signalName;
    }
    // A signature the runner does not send counts as sent.
    probe.journal.clear();
    EXPECT_TRUE(Send("Triple", "1|2|3"));
    EXPECT_TRUE(probe.journal.empty());
}

TEST_F(TutoStepActionsTest, UnusableValuesAndDestinationsAreLoggedFailures)
{
    struct Case
    {
        const char* dest;
        const char* slot;
        const char* value;
        const char* message;
    };
    // An empty value has no number to send and three pieces do not fit two arguments, so both end
    // in the same message. "abc" fails in the conversion, and the last two cases fail in finding
    // the slot or its owner.
    const Case cases[] = {
        {"probe", "Double", "", "Tutorials - [SendPreSignal] Couldn't send signal toprobe"},
        {"probe", "StringString", "a|b|c", "Tutorials - [SendPreSignal] Couldn't send signal toprobe"},
        {"probe", "Int", "abc", "Tutorials - [SendPreSignal] Slot destination doesn't exist invalid stoi argument"},
        {"probe", "Missing", "1", "Tutorials - [SendPreSignal] slot doesn't exist : Missing"},
        {"nobody", "Int", "1",
         "Tutorials - [SendPreSignal] Slot destination doesn't exist 'nobody' not found in components and actions."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        probe.journal.clear();
        // A capture per case keeps the expected count of one free of messages from earlier cases.
        testsupport::LogCapture caseLog("gui error\n");
        EXPECT_FALSE(Send(c.slot, c.value, c.dest));
        EXPECT_TRUE(probe.journal.empty());
        if (Logging()) {
            EXPECT_EQ(caseLog.Matching(4, c.message).size(), 1u);
        }
    }
}

TEST_F(TutoStepActionsTest, SettingsAreNormalizedThenPreSignalsSentUntilOneFails)
{
    TutoStep step;
    // Each setting is an id, a value and whether that value is an item index. For 3 the index 2 of
    // five items becomes 2 / (5 - 1) = 0.5, and for 4 the single item gives 0. 5 is written twice,
    // so the map keeps the later, clamped 1.0 and not 0.75.
    step.params = {{3, 2.0f, true}, {4, 2.0f, true}, {5, 0.75f, false}, {5, 3.0f, true}};
    // The second value cannot be converted, so the third signal, though valid, must not go out.
    step.preSignals = {{"probe", "Int", "1"}, {"probe", "Int", "abc"}, {"probe", "Int", "2"}};
    EXPECT_FALSE(runner->ExecuteAction(&step));
    EXPECT_FLOAT_EQ(generator.written.at(3), 0.5f);
    EXPECT_FLOAT_EQ(generator.written.at(4), 0.0f);
    EXPECT_FLOAT_EQ(generator.written.at(5), 1.0f); // a plain value without mapping is clamped
    EXPECT_EQ(probe.journal, std::vector<std::string>{"Int(1)"});

    step.preSignals.resize(1);
    EXPECT_TRUE(runner->ExecuteAction(&step));
    EXPECT_FALSE(runner->ExecuteAction(nullptr));

    TutoStep unbound;
    // The runner was built for 3, 4 and 5, so 9 has no place in it; that throws instead of
    // returning false.
    unbound.params = {{9, 0.5f, false}};
    EXPECT_THROW(runner->ExecuteAction(&unbound), CException);
}

// Replaces the stated case where a step with a preset throws while the
// preset browser does not exist yet: it is a logged failure of the step.
TEST_F(TutoStepActionsTest, APresetStepWithoutBrowserFailsLoggedWithoutThrowing)
{
    TutoStep step;
    step.preset = "/Factory/Init.kpreset";
    step.params = {{3, 1.0f, false}};
    bool executed = true;
    EXPECT_NO_THROW(executed = runner->ExecuteAction(&step));
    EXPECT_FALSE(executed);
    // The setting for 3 stays unwritten, which shows that the preset is handled before the
    // settings.
    EXPECT_TRUE(generator.written.empty());
    if (Logging()) {
        EXPECT_EQ(Logged("[ExecuteAction] Tutorials - [ExecuteAction] The preset Browser Controller hasn't been created yet"), 1u);
    }
}

// Reports success without opening the file, so the test files need no real content; what counts is
// the path that arrives here.
class TutoStepRecordingLoader : public PresetLoader
{
public:
    using PresetLoader::PresetLoader;
    int Load(const PresetLoadRequest& request) override
    {
        paths.push_back(request.path.string());
        return kPresetLoaded;
    }
    std::vector<std::string> paths;
};

class TutoStepPresetManager : public IPresetManager
{
public:
    TutoStepPresetManager()
    {
        auto owned = std::make_unique<TutoStepRecordingLoader>(*this);
        // Taken before the move, since owned is null afterwards; the manager owns the loader and
        // this pointer only observes it.
        loader = owned.get();
        mPresetLoader = std::move(owned);
    }
    TutoStepRecordingLoader* loader = nullptr;
};

// A step's preset text names a file as written, else below the preset root
// (the "preset" folder beside the resources in a developer tree).
TEST_F(TutoStepActionsTest, AStepPresetIsFoundAsWrittenElseBelowThePresetRoot)
{
    testsupport::TempFolder temp;
    const std::string resources = temp.MakeFolder("res");
    const std::string rooted = temp.MakeFile("preset/Factory/Init.kpreset", "x");
    const std::string written = temp.MakeFile("elsewhere/Own.kpreset", "x");
    // Resources is one object for the whole process, so the folder is remembered here and put back
    // at the end for later tests.
    const std::string previous = Resources::GetInstance().GetResourcesFolder();
    Resources::GetInstance().SetResourcesFolder(resources + "/");
    TutoStepPresetManager manager;
    PresetBrowserController browser{std::string(), manager, {}};
    // The browser lives on the stack, so the shared pointer gets a deleter that does nothing.
    manager.SetBrowserController(std::shared_ptr<PresetBrowserController>(&browser, [](PresetBrowserController*) {}));
    TutorialAction loading("Tutorial", &manager, shared, std::vector<int32_t>{3, 4, 5});
    // The first text begins with a slash but is meant to be found below the preset root; the
    // second is the full path of an existing file.
    for (const std::string& text : {std::string("/Factory/Init.kpreset"), written}) {
        TutoStep step;
        step.preset = text;
        EXPECT_TRUE(loading.ExecuteAction(&step)) << text;
    }
    {
        // The browser refuses every load while its information panel writes: the step fails, nothing loads.
        const PresetBrowserController::InfoPanelEdit edit(browser);
        TutoStep step;
        step.preset = written;
        EXPECT_FALSE(loading.ExecuteAction(&step));
    }
    Resources::GetInstance().SetResourcesFolder(previous);
    // The browser is declared after the manager and so destroyed before it; the manager has to let
    // go of it first.
    manager.SetBrowserController(nullptr);
    // Stops the test on a mismatch because the indexes below need both paths. A count of two also
    // proves that the refused load never reached the loader.
    ASSERT_EQ(manager.loader->paths.size(), 2u);
    EXPECT_EQ(std::filesystem::weakly_canonical(manager.loader->paths[0]), std::filesystem::weakly_canonical(rooted));
    EXPECT_EQ(manager.loader->paths[1], written);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
