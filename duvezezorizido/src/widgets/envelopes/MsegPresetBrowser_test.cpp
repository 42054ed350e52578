/*
 * Drives the preset browser through a built UI tree, a LocalPresetManager and preset files in a
 * temporary folder, with fakes for the undo system and the parameters. Build writes the files,
 * builds the tree, creates the manager action and then runs Init, returning the error text or an
 * empty string. The tests click through the listener method and read the outcome from offsets,
 * visibility, parameter values, the undo journal and the count of PresetLoaded signals.
 */
#include "duvezezorizido/src/widgets/envelopes/MsegPresetBrowser.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/UndoSystemFakes_test.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

namespace Vellmar::DuveZezorizIdo {
namespace {

namespace fs = std::filesystem;

// Records the transactions and keeps the changes to undo.
struct MsegPresetBrowserUndo : undofakes::NullUndoSystem
{
    // Only stores the pair, redo first and undo second; a test runs either half itself.
    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo, const std::string&) override
    {
        changes.emplace_back(std::move(redo), std::move(undo));
    }
    void BeginTransaction(const std::string& name, bool) override
    {
        ++depth;
        journal.push_back("begin " + name);
    }
    void EndTransaction(bool) override
    {
        --depth;
        journal.push_back("end");
    }
    bool IsTransactionOpen() const override { return depth > 0; }

    int depth = 0;
    std::vector<std::string> journal;
    std::vector<std::pair<std::function<bool()>, std::function<bool()>>> changes;
};

// The link LoadPresetButton follows from the generator to the undo system; a null undo would make
// it load without a transaction.
struct MsegPresetBrowserPresetManager : IPresetManager
{
    IUndoSystem* GetUndoSystem() const override { return undo; }
    IUndoSystem* undo = nullptr;
};

struct MsegPresetBrowserGenerator : widgettest::FakeGenerator
{
    IPresetManager* GetPresetManager() const override { return presetManager; }
    IPresetManager* presetManager = nullptr;
};

// Slot n sits at x = 20 + 60n, so slot 1 is at 80 and slot 2 at 140. The preset buttons get no
// bounds of their own because Layout gives them those of the slots. The popup is in the tree
// because InitAfterAllGUILoaded requires a component of that name.
std::string MsegPresetBrowserXml(int slots, int buttons)
{
    std::string xml = R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200" hide="1">)"
                      R"(<label title="MessagePopup Title" x="10" y="5" w="280" h="20"/>)"
                      R"(<label title="MessagePopup Message" x="10" y="30" w="280" h="60"/>)"
                      R"(<ibutton title="MessagePopup Buttons 1" x="160" y="160" w="60" h="24"/>)"
                      "</message-popup>"
                      R"(<msegpresetbrowser title="Mseg" param="30" x="0" y="0" w="400" h="40">)"
                      R"(<ibutton title="Mseg_ScrollLeft" x="0" y="0" w="20" h="40"/>)"
                      R"(<ibutton title="Mseg_ScrollRight" x="380" y="0" w="20" h="40"/>)";
    for (int n = 1; n <= slots; ++n)
        xml += R"(<emptycomponent title="Mseg_Slot)" + std::to_string(n) + R"(" x=")" + std::to_string(20 + 60 * n)
               + R"(" y="0" w="50" h="40"/>)";
    for (int n = 1; n <= buttons; ++n)
        xml += R"(<ibutton title="Mseg_Preset)" + std::to_string(n) + R"("/>)";
    return xml + "</msegpresetbrowser>";
}

// Two controlled blocks make two targets: target 0 stands for parameter 10 and target 1 for
// parameter 11. The handler attribute carries the browser's title.
constexpr const char kMsegPresetBrowserManager[] =
    R"(<localpresetmanager title="LPM" extension="mseg" path="presets/mseg" handler="Mseg">)"
    R"(<controlled-block><controlled param="10"/></controlled-block>)"
    R"(<controlled-block><controlled param="11"/></controlled-block>)"
    "</localpresetmanager>";

struct MsegPresetBrowserFixture : testing::Test
{
    // The current resources folder is read in the initializer list, before the body replaces it,
    // so the destructor can put it back.
    MsegPresetBrowserFixture() : previousResources(Resources::GetInstance().GetResourcesFolder())
    {
        juce::MessageManager::getInstance();
        fs::create_directories(folder.path + "/res/resources");
        Resources::GetInstance().SetResourcesFolder(folder.path + "/res/resources/");
        presetManager.undo = &undo;
        generator.presetManager = &presetManager;
        generator.model.params[30].items = 3;
    }
    ~MsegPresetBrowserFixture() override
    {
        action.reset();
        tree.reset();
        Resources::GetInstance().SetResourcesFolder(previousResources);
    }

    // The browser with its popup and manager over presets p0 .. p(presets - 1); the build's error.
    std::string Build(int slots, int buttons, int presets)
    {
        // Preset i stores the value 0.(i + 1), so p2 holds 0.3 and the parameter value tells which
        // file was loaded. The pattern holds for up to nine presets; p9 would hold 0.10.
        for (int i = 0; i < presets; ++i)
            folder.MakeFile("res/resources/presets/mseg/Factory/p" + std::to_string(i) + ".mseg",
                            "<rootnode><protection flag=\"Factory\"/><size nb-params=\"1\"/><param value=\"0."
                                + std::to_string(i + 1) + "\"/></rootnode>");
        tree = std::make_unique<guitest::Tree>(MsegPresetBrowserXml(slots, buttons));
        tree->builder.shared.parameterControllerGenerator = &generator;
        const std::string error = tree->Build(false);
        if (!error.empty())
            return error;
        document = xml_tools::CreateDocumentFromString(kMsegPresetBrowserManager, false);
        // The manager has to exist before Init, because InitAfterAllGUILoaded throws without one.
        action = tree->builder.CreateAction(document->root, "localpresetmanager", "LPM");
        manager = dynamic_cast<LocalPresetManager*>(action.get());
        browser = &tree->As<MsegPresetBrowser>("Mseg");
        browser->GetSignalAs<void()>("PresetLoaded")->connect([this] { ++loaded; });
        // Init reports a mismatch by exception; as text, a test can compare it like a build error.
        try {
            tree->Init();
        } catch (const CException& exception) {
            return testsupport::MessageOf(exception);
        }
        return {};
    }
    void Click(SmartComponent* component)
    {
        const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {1.0f, 1.0f},
                                     juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f,
                                     0.0f, 0.0f, component, component, juce::Time::getCurrentTime(), {1.0f, 1.0f},
                                     juce::Time::getCurrentTime(), 1, false);
        // Calling the listener directly bypasses JUCE's event dispatch, so a click reaches the
        // browser even when the button is disabled.
        browser->onSmartComponentClicked(component, event);
    }
    std::vector<size_t> Visible() const
    {
        std::vector<size_t> shown;
        for (size_t k = 0; k < browser->GetPresetButtons().size(); ++k)
            if (browser->GetPresetButtons()[k]->isVisible())
                shown.push_back(k);
        return shown;
    }
    void SelectItem(int item)
    {
        // The fixture gives parameter 30 three items, so items 0, 1 and 2 are written as 0, 0.5
        // and 1.
        generator.model.params[30].value = static_cast<float>(item) / 2.0f;
        browser->UpdateViewFromModel(30);
    }

    testsupport::TempFolder folder;
    std::string previousResources;
    MsegPresetBrowserUndo undo;
    MsegPresetBrowserPresetManager presetManager;
    MsegPresetBrowserGenerator generator;
    std::unique_ptr<guitest::Tree> tree;
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unique_ptr<ISmartComponentListener> action;
    LocalPresetManager* manager = nullptr;
    MsegPresetBrowser* browser = nullptr;
    int loaded = 0;
};

} // namespace

TEST_F(MsegPresetBrowserFixture, ScrollsItsButtonsOverTheSlots)
{
    ASSERT_EQ(Build(3, 8, 8), "");
    ASSERT_EQ(browser->GetSlots().size(), 3u);
    EXPECT_EQ(Visible(), (std::vector<size_t>{0, 1, 2}));
    EXPECT_EQ(browser->GetPresetButtons()[1]->getBounds(), browser->GetSlots()[1]->getBounds());
    EXPECT_FALSE(browser->GetLeft()->isEnabled());
    EXPECT_TRUE(browser->GetRight()->isEnabled());
    // With 8 buttons and 3 slots the last offset is 8 - 3 = 5, reached after five steps of 1; the
    // sixth click must leave it there.
    for (int i = 0; i < 5; ++i)
        Click(browser->GetRight());
    EXPECT_EQ(Visible(), (std::vector<size_t>{5, 6, 7}));
    EXPECT_FALSE(browser->GetRight()->isEnabled());
    Click(browser->GetRight());
    EXPECT_EQ(browser->GetOffset(), 5u);

    // From 5, a step of 2 goes to 3 and then 1; the third click would pass 0 and is clamped.
    browser->scrollStep = 2;
    for (int i = 0; i < 2; ++i)
        Click(browser->GetLeft());
    EXPECT_EQ(browser->GetOffset(), 1u);
    Click(browser->GetLeft());
    EXPECT_EQ(browser->GetOffset(), 0u);
    EXPECT_FALSE(browser->GetLeft()->isEnabled());
}

TEST_F(MsegPresetBrowserFixture, LoadsAButtonsPresetIntoTheChosenEnvelopeAsOneUndoStep)
{
    ASSERT_EQ(Build(3, 4, 4), "");
    SelectItem(2); // index at zero off: target 1
    EXPECT_EQ(browser->GetTarget(), 1);
    Click(browser->GetPresetButtons()[2]);
    // Target 1 is the block of parameter 11, and button 2 loads p2, whose value is 0.3.
    EXPECT_FLOAT_EQ(generator.model.params[11].value, 0.3f);
    EXPECT_EQ(loaded, 1);
    ASSERT_FALSE(undo.journal.empty());
    EXPECT_EQ(undo.journal.front(), "begin MSEG Envelope : Preset Load");
    EXPECT_EQ(undo.journal.back(), "end");
    EXPECT_EQ(undo.depth, 0);
    // The single change is the browser's signal; running its undo and redo halves raises loaded
    // from 1 to 3.
    ASSERT_EQ(undo.changes.size(), 1u);
    EXPECT_TRUE(undo.changes[0].second());
    EXPECT_TRUE(undo.changes[0].first());
    EXPECT_EQ(loaded, 3);

    // Item 0 selects no envelope: the load fails and says so.
    SelectItem(0);
    Click(browser->GetPresetButtons()[0]);
    // Target is -1 here, so LoadPreset fails and the signal is not emitted: the count stays at 3.
    EXPECT_EQ(loaded, 3);
    MessagePopup& popup = tree->As<MessagePopup>("MessagePopup");
    EXPECT_TRUE(popup.IsOpen());
    EXPECT_EQ(popup.GetTitle(), "Error");
    EXPECT_EQ(popup.GetMessage(), "Could not load/save parameters.");

    // The flag is read when the parameter updates, so an item has to be selected again before
    // target changes.
    browser->indexAtZero = true;
    SelectItem(1);
    EXPECT_EQ(browser->GetTarget(), 1);
}

TEST_F(MsegPresetBrowserFixture, RefusesButtonsThatDoNotMatchThePresets)
{
    EXPECT_EQ(Build(3, 4, 5), "Mseg Preset Browser : Number of buttons and presets don't match.");
}

// "scroll-step" is read as atoi reads it, a number no int holds saturated,
// then kept as an unsigned 64-bit step.
TEST_F(MsegPresetBrowserFixture, ReadsItsScrollStepAsAtoiSaturated)
{
    // Parsing stops at the first character that does not belong to an integer, so 2.9 gives 2 and
    // nan gives 0. Negative results are sign-extended to 64 bits.
    const struct
    {
        const char* written;
        uint64_t step;
    } rows[] = {{"3", 3u},
                {"2.9", 2u},
                {"2147483648", 2147483647u},
                {"99999999999999999999", 2147483647u},
                {"-1", UINT64_MAX},
                {"-99999999999999999999", static_cast<uint64_t>(int64_t{INT32_MIN})},
                {"nan", 0u}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.written);
        // Both scroll buttons are needed even here, since UpdateAfterChildrenLoading throws
        // without them. Slots, presets and a manager can be left out because Init is not run.
        guitest::Tree built(std::string(R"(<msegpresetbrowser title="Mseg" param="30" scroll-step=")") + row.written
                            + R"("><ibutton title="Mseg_ScrollLeft"/><ibutton title="Mseg_ScrollRight"/>)"
                              "</msegpresetbrowser>");
        built.builder.shared.parameterControllerGenerator = &generator;
        ASSERT_EQ(built.Build(false), "");
        EXPECT_EQ(built.As<MsegPresetBrowser>("Mseg").scrollStep, row.step);
    }
}

} // namespace Vellmar::DuveZezorizIdo
