/*
 * Drives a complete sample browser built from XML and checks what it shows, what it writes to the
 * parameters and what it changes on disk. A test first prepares files and parameter values, then
 * calls Build. Input then comes as mouse events after Show, as slots called by name, as direct
 * calls, or as a value put in the parameter map followed by UpdateViewFromModel, because the map
 * itself notifies nobody. The Model getters tell which sample is loaded and the Viewed getters
 * which bank is on display; the two can differ. Checks that follow a removal run the message loop
 * before they compare the rows.
 */
#include "duvezezorizido/src/SampleBrowser/NewSampleBrowser.h"

#include "duvezezorizido/src/LookAndFeelTestSupport_test.h"
#include "duvezezorizido/src/SampleBrowser/NewSampleBrowserTestSupport_test.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

namespace fs = std::filesystem;
using newsamplebrowsertest::Generator;
using newsamplebrowsertest::RealMouse;
using newsamplebrowsertest::RootManager;
using newsamplebrowsertest::SampleRoot;
using newsamplebrowsertest::WriteWav;

// The zoomable finds its list through attached_comp, which must equal the list's title; its own
// title gets "_Zoom" added so that the two stay distinct.
std::string Zoomed(const std::string& list, const std::string& title, int x)
{
    return R"(<zoomablecomponent title=")" + title + R"(_Zoom" x=")" + std::to_string(x) +
           R"(" y="0" w="200" h="280" attached_comp=")" + title + R"(">)" + list + "</zoomablecomponent>";
}

// Slots 0 and 1 are the parameters 1 and 2 (declared in the other order),
// selected by parameter 0; parameter 3 takes auditioned samples.
std::string BrowserXml(const std::string& attributes = "", const std::string& params = "")
{
    // `params` replaces the whole default set of declarations rather than adding to it.
    const std::string declared = params.empty() ? R"(<multiple_params param="2" title="sample-path-2"/>)"
                                                  R"(<multiple_params param="1" title="sample-path-1"/>)"
                                                  R"(<multiple_params param="0" title="current-sample"/>)"
                                                : params;
    // One test searches for the text default-sample="" and replaces it, so its spelling here
    // matters. The three columns, each 200 wide, fill the width of 600.
    return R"(<newsamplebrowser title="NB" x="0" y="0" w="600" h="300" default-bank="F1" default-sample="")"
           R"( default-user-bank="Mine" )" +
           attributes + ">" + declared +
           Zoomed(R"(<newsamplebanklist title="NB_FactoryBankList" x="0" y="0" w="200" h="280")"
                  R"( item-height="30" item-padding-y="0" ignore-banks="Old,Tmp"/>)",
                  "NB_FactoryBankList", 0) +
           Zoomed(R"(<newsamplebanklist title="NB_UserBankList" x="0" y="0" w="200" h="280")"
                  R"( item-height="30" item-padding-y="0"/>)",
                  "NB_UserBankList", 200) +
           Zoomed(R"(<newsamplelist title="NB_SampleList" x="0" y="0" w="200" h="280" wildcard="*.WAV;*.aif"/>)",
                  "NB_SampleList", 400) +
           R"(<button title="NB_Close" x="0" y="290" w="10" h="10" bg-color="FF202020"/>)"
           R"(<button title="NB_ImportFolder" x="20" y="290" w="10" h="10"/>)"
           R"(<button title="NB_ImportSample" x="40" y="290" w="10" h="10"/>)"
           "</newsamplebrowser>";
}

// Build may run several times in one test: each call replaces the tree, while the files, the
// parameter values and the log of writes carry over. Signals connected to the earlier browser are
// gone with it.
class NewSampleBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::MessageManager::getInstance();
        // Has to equal the number of sample-path parameters in the default XML, or the browser
        // refuses to be built.
        generator.params.slots = 2;
    }
    // The recording slots write to `told`, which is declared after `tree` and would otherwise be
    // destroyed before it.
    void TearDown() override { tree.reset(); }

    std::string Build(const std::string& xml = BrowserXml())
    {
        tree = std::make_unique<guitest::Tree>(std::string(newsamplebrowsertest::kPopupXml) + xml);
        tree->root.setBounds(0, 0, 600, 300);
        // Both pointers are needed before tree->Build, because the browser checks its parameters
        // and the sample root while it is being built.
        tree->builder.shared.parameterControllerGenerator = &generator;
        tree->builder.shared.samplesManager = &manager;
        const std::string error = tree->Build();
        // The two pointers are renewed only by a successful build, so they may be used only after
        // an empty result.
        if (error.empty()) {
            browser = &tree->As<NewSampleBrowser>("NB");
            popup = &tree->As<MessagePopup>("MessagePopup");
        }
        return error;
    }
    void Show()
    {
        tree->Show();
        // Each Build makes a new root, so the mouse is bound again here and not once in SetUp.
        mouse.root = &tree->root;
        mouse.peer = tree->root.getPeer();
        newsamplebrowsertest::PointerOutOfTheWindows();
    }
    static void Pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(20); }

    // The browser writes paths with forward slashes, so expected values are brought to the same
    // form.
    std::string Path(const std::string& relative) const { return fs::path(samples.Path(relative)).generic_string(); }
    std::string Param(int32_t id = 1) { return generator.params.data[id]; }
    // Sample rows are named by their whole path; keeping the last part gives short names to
    // compare, in the order of the rows.
    static std::vector<std::string> Names(const NewSampleBrowserList& list)
    {
        std::vector<std::string> names;
        for (const auto& row : list.GetItems())
            names.push_back(fs::path(row->GetItemName()).filename().string());
        return names;
    }
    // The reference lasts only until the list rebuilds its rows, so look the row up again after a
    // change.
    NewSampleBrowserItem& Row(const NewSampleBrowserList& list, const std::string& name)
    {
        for (const auto& row : list.GetItems())
            if (fs::path(row->GetItemName()).filename().string() == name)
                return *row;
        throw std::runtime_error("no row " + name);
    }
    // The signal has to be created before it can be fetched, and Signature must match it exactly,
    // or the fetched pointer is null. A failed ASSERT leaves this helper only; the test itself
    // goes on.
    template <typename Signature>
    void Connect(const std::string& name, std::function<Signature> slot)
    {
        ASSERT_TRUE(browser->CreateSignal(name));
        auto* signal = browser->GetSignalAs<Signature>(name);
        ASSERT_NE(signal, nullptr) << name;
        signal->connect(slot);
    }
    // Creates the slot at each call, so CreateSlot is also expected to succeed for a name that was
    // created before, as when LoadNext is called repeatedly.
    template <typename Signature, typename... Args>
    void CallSlot(const std::string& name, Args&&... args)
    {
        ASSERT_TRUE(browser->CreateSlot(name));
        const std::optional<std::function<Signature>> slot = browser->GetSlotAs<Signature>(name);
        ASSERT_TRUE(slot.has_value()) << name;
        (*slot)(std::forward<Args>(args)...);
    }
    // Collects both removal signals in one list, so a test also sees their order and that no other
    // came. It has to be called again after a new Build.
    void Recording()
    {
        Connect<void(const std::string&)>("RemovedSample",
                                          [this](const std::string& p) { told.push_back("sample " + p); });
        Connect<void(const std::string&)>("RemovedFolder",
                                          [this](const std::string& p) { told.push_back("folder " + p); });
    }
    // A register that does not exist reads as empty text.
    std::string RegisterText() const
    {
        std::ifstream in(samples.root / "folder_explorer_path.xml");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    laftest::FontResources fonts;
    SampleRoot samples;
    // Copies the root path from `samples`, which therefore has to be declared first.
    RootManager manager{samples.root.string()};
    Generator generator;
    std::unique_ptr<guitest::Tree> tree;
    NewSampleBrowser* browser = nullptr;
    MessagePopup* popup = nullptr;
    RealMouse mouse;
    std::vector<std::string> told;
};

// ---- Construction

TEST_F(NewSampleBrowserTest, ConstructionChecksTheSlotsTheParametersAndTheRoot)
{
    ASSERT_EQ(Build(), "");
    // The XML declares parameter 2 before 1, yet slot 0 has to be parameter 1. With no cue
    // parameter declared, `cue` stays -1.
    EXPECT_EQ(browser->GetSettings().samplePaths, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(browser->GetSettings().currentSlot, 0);
    EXPECT_EQ(browser->GetSettings().cue, -1);

    // Three selector values against two sample paths. Each fault is undone before the next is set,
    // so that one check alone can cause each failure.
    generator.params.slots = 3;
    EXPECT_EQ(Build(), "SampleBrowser : Invalid correspondance between current slot discrete values and nb of samples.");
    EXPECT_EQ(tree->thrownSource, "(duvezezorizido/src/SampleBrowser/NewSampleBrowser:66)");
    generator.params.slots = 2;
    generator.params.numbers = {2};
    EXPECT_EQ(Build(), "SampleBrowser : Sample path param must be a data.");
    EXPECT_EQ(tree->thrownSource, "(duvezezorizido/src/SampleBrowser/NewSampleBrowser:71)");
    generator.params.numbers.clear();
    manager.root.clear();
    EXPECT_EQ(Build(), "SampleBrowser : sample root folder not defined.");
    EXPECT_EQ(tree->thrownSource, "(duvezezorizido/src/SampleBrowser/NewSampleBrowser:76)");
}

// Renames one child at a time, so that the tree itself still builds and only the browser's own
// search for that child fails.
TEST_F(NewSampleBrowserTest, MissingChildrenAreBuildErrors)
{
    const struct
    {
        const char* removed;
        const char* message;
        int line;
    } cases[] = {
        {"NB_FactoryBankList", "SampleBrowser : couldn't find sample factory bank list component.", 178},
        {"NB_UserBankList", "SampleBrowser : couldn't find sample user bank list component.", 190},
        {"NB_SampleList", "SampleBrowser : couldn't find sample list component.", 203},
        {"NB_Close", "SampleBrowser : couldn't find close button.", 213},
        {"NB_ImportFolder", "SampleBrowser : couldn't find import folder button.", 222},
        {"NB_ImportSample", "SampleBrowser : couldn't find import sample button.", 231},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.removed);
        std::string xml = BrowserXml();
        // The quotes are part of the search, so "NB_SampleList_Zoom" is left alone, while both the
        // list's title and the attached_comp that refers to it change together.
        const std::string name = std::string("\"") + entry.removed + "\"";
        // The new text holds the old name without a quote directly before it, so the search cannot
        // find its own replacement and the loop ends.
        for (size_t at = xml.find(name); at != std::string::npos; at = xml.find(name, at + 1))
            xml.replace(at, name.size(), "\"Other_" + std::string(entry.removed) + "\"");
        EXPECT_EQ(Build(xml), entry.message);
        EXPECT_EQ(tree->thrownSource,
                  "(duvezezorizido/src/SampleBrowser/NewSampleBrowser:" + std::to_string(entry.line) + ")");
    }
}

// ---- Browsing and selecting

TEST_F(NewSampleBrowserTest, RealClicksBrowseTheBanksAndWriteTheChosenSample)
{
    // Viewing and loading are separate steps: the click on a bank changes the view, and the click
    // on a sample writes the parameter and moves the model to that bank.
    ASSERT_EQ(Build(), "");
    std::vector<std::string> names;
    Connect<void(const std::string&)>("FileNameChanged", [&](const std::string& n) { names.push_back(n); });
    Connect<void(const std::string&)>("SamplePathChanged", [&](const std::string& p) { names.push_back("path " + p); });
    Show();
    browser->Open();
    // The factory banks come first, and the default user bank "Mine" stands before "A" although it
    // sorts after it.
    EXPECT_EQ(Names(*browser->GetBankList()), (std::vector<std::string>{"F1", "F2", "Mine", "A", "Z"}));
    // Upper case sorts before lower case, so "Snare.WAV" precedes "kick.wav". The wildcard *.WAV
    // matches both, whatever the case.
    EXPECT_EQ(Names(*browser->GetSampleList()), (std::vector<std::string>{"Snare.WAV", "kick.wav"}));

    mouse.Click(Row(*browser->GetBankList(), "Mine"));
    EXPECT_EQ(browser->GetViewedBankType(), "User");
    EXPECT_EQ(Names(*browser->GetSampleList()), (std::vector<std::string>{"C.wav", "a.wav", "b.wav", "pad.aif"}));
    mouse.Click(Row(*browser->GetSampleList(), "a.wav"));
    EXPECT_EQ(Param(1), Path("User/Mine/a.wav"));
    EXPECT_EQ(browser->GetModelBankType(), "User");
    EXPECT_EQ(browser->GetModelBank(), "Mine");
    EXPECT_EQ(browser->GetSampleList()->GetSelectedName(), Path("User/Mine/a.wav"));
    // The log holds nothing from the click on the bank. The name is reported without its
    // extension, and before the path.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "path " + Path("User/Mine/a.wav")}));

    // The second slot writes the second parameter.
    generator.params.values[0] = 1.0f;
    // The value 1 picks slot 1, whose path is parameter 2. The browser learns of the change only
    // through this call.
    browser->UpdateViewFromModel(0);
    mouse.Click(Row(*browser->GetSampleList(), "b.wav"));
    EXPECT_EQ(Param(2), Path("User/Mine/b.wav"));
    EXPECT_EQ(Param(1), Path("User/Mine/a.wav"));

    SmartComponent& close = *tree->builder.shared.components.at("NB_Close");
    mouse.Click(close);
    EXPECT_FALSE(browser->isVisible());
}

// Under the root, a first folder other than the bank folders gives the default type and bank.
// Outside the root the last two folders are taken instead: /elsewhere/Lib/Bank/y.wav gives type
// "Lib" and bank "Bank".
TEST_F(NewSampleBrowserTest, ValueUnderTheRootOutsideTheBankFoldersShowsTheDefaultBank)
{
    WriteWav(samples.root / "Other/X/x.wav", 1, 44100, 48);
    ASSERT_EQ(Build(), "");
    generator.params.data[1] = Path("Other/X/x.wav");
    browser->UpdateViewFromModel(1);
    EXPECT_EQ(browser->GetModelBankType(), "Factory");
    EXPECT_EQ(browser->GetModelBank(), "F1");
    generator.params.data[1] = "/elsewhere/Lib/Bank/y.wav";
    browser->UpdateViewFromModel(1);
    EXPECT_EQ(browser->GetModelBankType(), "Lib");
    EXPECT_EQ(browser->GetModelBank(), "Bank");
    EXPECT_EQ(browser->GetModelSample(), "/elsewhere/Lib/Bank/y.wav");
}

// The limit is the parameter's size of 256 bytes, with no room kept for a closing zero. No such
// file is created, so the test also shows that selecting writes a path without requiring the file.
TEST_F(NewSampleBrowserTest, PathOf256BytesIsWrittenAndOf257RefusedInThePopup)
{
    ASSERT_EQ(Build(), "");
    const std::string root = fs::path(samples.root).generic_string();
    // Fills up to exactly 256 characters: a root of 40 takes one slash and 215 letters.
    const std::string longest = root + "/" + std::string(256 - root.size() - 1, 'k');
    browser->SelectSample(longest, false, 0);
    EXPECT_EQ(Param(), longest);
    EXPECT_FALSE(popup->isVisible());
    browser->SelectSample(longest + "k", false, 0);
    // The refused path leaves the earlier value in place; it is not cut to fit.
    EXPECT_EQ(Param(), longest);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetTitle(), "Loading failed");
    EXPECT_EQ(popup->GetMessage(), "Failed to load sample: Sample path is too long.");
}

// The text must be one bank and one sample, separated by a single slash, and neither part may be
// "." or "..". The accepted case writes the bare file name, while the bank shows in the view.
TEST_F(NewSampleBrowserTest, LoadInSampleRootTakesBankAndSampleAndRefusesDotNames)
{
    ASSERT_EQ(Build(), "");
    const struct
    {
        const char* text;
        const char* written;
    } cases[] = {
        {"F2", ""}, {"F2/pad.wav/x", ""}, {"../pad.wav", ""}, {"F2/..", ""}, {"./pad.wav", ""}, {"F2/.", ""},
        {"F2/pad.wav", "pad.wav"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.text);
        // Both are emptied for each case. Counting the writes tells a refused text from one that
        // was written as empty.
        generator.params.data[1].clear();
        generator.params.writes.clear();
        CallSlot<void(const std::string&)>("LoadInSampleRoot", std::string(entry.text));
        EXPECT_EQ(Param(), entry.written);
        EXPECT_EQ(generator.params.writes.size(), std::string(entry.written).empty() ? 0u : 1u);
    }
    EXPECT_EQ(browser->GetViewedBank(), "F2");
    EXPECT_EQ(browser->GetViewedBankType(), "Factory");
}

// A preset load gives the path padded with zeros to the parameter's size.
TEST_F(NewSampleBrowserTest, AZeroPaddedPathSelectsItsRow)
{
    ASSERT_EQ(Build(), "");
    std::string padded = Path("User/Z/z.wav");
    // The zeros become part of the std::string, so the browser has to drop them before it compares
    // the path with the names of the rows.
    padded.resize(256, '\0');
    generator.params.data[1] = padded;
    browser->UpdateViewFromModel(1);
    EXPECT_EQ(browser->GetModelBankType(), "User");
    EXPECT_EQ(browser->GetModelBank(), "Z");
    browser->Open();
    EXPECT_EQ(browser->GetSampleList()->GetSelectedName(), Path("User/Z/z.wav"));
}

// The banks stand in the order F1, F2, Mine, A, Empty, Z. Going forward from Z's only sample wraps
// to the first of F1, and going back returns to Z. The next step back passes over "Empty" to A,
// and one more reaches the last sample of Mine.
TEST_F(NewSampleBrowserTest, LoadNextAndPreviousWrapAcrossBanks)
{
    fs::create_directories(samples.root / "User/Empty");
    ASSERT_EQ(Build(), "");
    generator.params.data[1] = Path("User/Z/z.wav");
    browser->UpdateViewFromModel(1);
    browser->Open();
    CallSlot<void()>("LoadNext");
    EXPECT_EQ(Param(), Path("Factory/F1/Snare.WAV"));
    CallSlot<void()>("LoadPrevious");
    EXPECT_EQ(Param(), Path("User/Z/z.wav"));
    CallSlot<void()>("LoadPrevious");
    EXPECT_EQ(Param(), Path("User/A/Kick 01.wav"));
    // Mine's last sample; the empty bank is skipped going forward.
    CallSlot<void()>("LoadPrevious");
    EXPECT_EQ(Param(), Path("User/Mine/pad.aif"));
    CallSlot<void()>("LoadNext");
    CallSlot<void()>("LoadNext");
    EXPECT_EQ(Param(), Path("User/Z/z.wav"));
}

// The value selects both column and type: -1 the user banks, 1 the factory banks, 0 the registered
// folders, whose type is also "User".
TEST_F(NewSampleBrowserTest, ViewFactoryBankListPicksTheColumnAndTheType)
{
    ASSERT_EQ(Build(), "");
    const struct
    {
        int value;
        bool folderView;
        const char* type;
    } cases[] = {{-1, false, "User"}, {1, false, "Factory"}, {0, true, "User"}};
    // The folder view has to be the last case, because the key checks after the loop depend on it.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.value);
        CallSlot<void(int)>("ViewFactoryBankList", entry.value);
        EXPECT_EQ(browser->IsFolderView(), entry.folderView);
        EXPECT_EQ(browser->GetSampleList()->explorerIcons, entry.folderView);
        EXPECT_EQ(browser->GetCurrentBankColumn(),
                  entry.folderView ? browser->GetFolderList() : browser->GetBankList());
        EXPECT_EQ(browser->GetViewedBankType(), entry.type);
    }
    // In the folder view every key goes to the sample list: Left asks it for the bank column.
    EXPECT_TRUE(browser->keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_FALSE(browser->keyPressed(juce::KeyPress('x')));
}

TEST_F(NewSampleBrowserTest, EmptyParameterStandsForTheDefaultSample)
{
    WriteWav(samples.root / "Factory/F1/Init.wav", 1, 44100, 48);
    std::string xml = BrowserXml();
    // 17 is the length of default-sample="" with its two quotes.
    xml.replace(xml.find("default-sample=\"\""), 17, "default-sample=\"Init\"");
    ASSERT_EQ(Build(xml), "");
    std::vector<std::string> names;
    Connect<void(const std::string&)>("FileNameChanged", [&](const std::string& n) { names.push_back(n); });
    Connect<void(const std::string&)>("SamplePathChanged", [&](const std::string& p) { names.push_back("path " + p); });
    // Another sample is loaded first, so that clearing the parameter is a real change and both
    // signals report it.
    generator.params.data[1] = Path("User/Z/z.wav");
    browser->UpdateViewFromModel(1);
    generator.params.data[1].clear();
    browser->UpdateViewFromModel(1);
    EXPECT_EQ(browser->GetModelBankType(), "Factory");
    EXPECT_EQ(browser->GetModelBank(), "F1");
    EXPECT_EQ(browser->GetModelSample(), "Init");
    browser->Open();
    // The leading entry stands for the default sample and is selected.
    ASSERT_FALSE(browser->GetSampleList()->GetItems().empty());
    EXPECT_TRUE(browser->GetSampleList()->GetItems()[0]->emptyEntry);
    EXPECT_EQ(browser->GetSampleList()->GetSelectedIndex(true), 0);
    // The default sample is reported by its configured name, since the parameter holds no path to
    // derive one from.
    EXPECT_EQ(names, (std::vector<std::string>{"z", "path " + Path("User/Z/z.wav"), "Init", "path Init"}));
    // Choosing it writes the empty text.
    browser->GetSampleList()->ChooseItem(*browser->GetSampleList()->GetItems()[0], true);
    // The entry "1:" is parameter 1 written with no bytes: the default is stored as an empty
    // value, not as "Init".
    EXPECT_EQ(generator.params.writes.back(), "1:");
}

TEST_F(NewSampleBrowserTest, CuedSamplesGoToTheCueParameterOnly)
{
    const std::string params = R"(<multiple_params param="1" title="sample-path-1"/>)"
                               R"(<multiple_params param="3" title="cue-sample-path"/>)";
    // These declarations have no "current-sample" selector and a single sample path, so the
    // selector is switched off as well.
    generator.params.slots = 0;
    ASSERT_EQ(Build(BrowserXml("", params)), "");
    EXPECT_EQ(browser->GetSettings().cue, 3);
    browser->CueSample(Path("User/Z/z.wav"), 0);
    EXPECT_EQ(Param(3), Path("User/Z/z.wav"));
    EXPECT_EQ(browser->GetModelCueSample(), Path("User/Z/z.wav"));
    // Cueing leaves the loaded sample's own parameter as it was.
    EXPECT_EQ(Param(1), "");

    // Without a cue parameter nothing is written.
    ASSERT_EQ(Build(BrowserXml("", R"(<multiple_params param="1" title="sample-path-1"/>)")), "");
    // The log lives in the generator and still holds the write from the first half of the test.
    generator.params.writes.clear();
    browser->CueSample(Path("User/Z/z.wav"), 0);
    EXPECT_TRUE(generator.params.writes.empty());
}

// The keys are handed to the browser directly, so the test needs neither a window nor the focus.
// From no selection, Down reaches row 0, then row 1, and Up returns to row 0.
TEST_F(NewSampleBrowserTest, ArrowKeysStepTheCueMarkReturnLoadsItAndEscapeCloses)
{
    ASSERT_EQ(Build(), "");
    browser->Open();
    ASSERT_TRUE(browser->isVisible());
    // Opening shows the model's bank; without "use-cue-item" the row reached is loaded.
    EXPECT_TRUE(browser->keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(Param(), Path("Factory/F1/Snare.WAV"));
    EXPECT_TRUE(browser->keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(Param(), Path("Factory/F1/kick.wav"));
    EXPECT_TRUE(browser->keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(Param(), Path("Factory/F1/Snare.WAV"));
    // Return writes the sample again although the parameter already holds it; the emptied log
    // makes that visible.
    generator.params.writes.clear();
    EXPECT_TRUE(browser->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(generator.params.writes, std::vector<std::string>{"1:" + Path("Factory/F1/Snare.WAV")});
    EXPECT_EQ(browser->GetSampleList()->GetSelectedIndex(true), 0);
    // Escape closes the browser and still returns false, so the key counts as not handled.
    EXPECT_FALSE(browser->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(browser->isVisible());
}

// With a subfolder the banks are read one level deeper: User/Set/U/u.wav has type "User/Set" and
// bank "U". The banks directly under Factory and User, such as F2 and Z, no longer show.
TEST_F(NewSampleBrowserTest, BankSubfolderIsPartOfTheBankTypeKey)
{
    WriteWav(samples.root / "Factory/Set/F1/s.wav", 1, 44100, 48);
    WriteWav(samples.root / "User/Set/U/u.wav", 1, 44100, 48);
    ASSERT_EQ(Build(BrowserXml(R"(bank-subfolder="Set")")), "");
    EXPECT_EQ(browser->GetSubfolderSuffix(), "/Set");
    generator.params.data[1] = Path("User/Set/U/u.wav");
    browser->UpdateViewFromModel(1);
    EXPECT_EQ(browser->GetModelBankType(), "User/Set");
    EXPECT_EQ(browser->GetModelBank(), "U");
    browser->Open();
    EXPECT_EQ(Names(*browser->GetBankList()), (std::vector<std::string>{"F1", "Mine", "U"}));
    EXPECT_EQ(Names(*browser->GetSampleList()), std::vector<std::string>{"u.wav"});
    EXPECT_EQ(browser->GetSampleList()->GetSelectedName(), Path("User/Set/U/u.wav"));
    // Nothing in the test makes this folder: the browser creates the default user bank below the
    // subfolder.
    EXPECT_TRUE(fs::is_directory(samples.root / "User/Set/Mine"));
}

// ---- Import

TEST_F(NewSampleBrowserTest, ImportedSampleGetsTheFirstFreeNameAndIsLoaded)
{
    // "kick.wav" and "kick(1).wav" are taken, so the import has to go on to "kick(2).wav" and
    // leave both files alone.
    WriteWav(samples.root / "User/Mine/kick.wav", 1, 44100, 48);
    WriteWav(samples.root / "User/Mine/kick(1).wav", 1, 44100, 48);
    WriteWav(samples.folder.path + "/in/kick.wav", 1, 44100, 48);
    ASSERT_EQ(Build(), "");
    browser->BankSelected("Mine", false);
    CallSlot<void(const std::string&)>("AddSample", samples.folder.path + "/in/kick.wav");
    EXPECT_TRUE(fs::exists(samples.root / "User/Mine/kick(2).wav"));
    // The parameter gets the path of the copy in the bank, not that of the source file.
    EXPECT_EQ(Param(), Path("User/Mine/kick(2).wav"));
    EXPECT_EQ(browser->GetSampleList()->GetSelectedName(), Path("User/Mine/kick(2).wav"));
}

// Factory banks receive no imports. The file goes to "Mine", the view follows it there, and the
// signal sends 0 for the change away from the factory banks.
TEST_F(NewSampleBrowserTest, SampleImportedIntoAFactoryBankGoesToTheDefaultUserBank)
{
    WriteWav(samples.folder.path + "/in/hat.wav", 1, 44100, 48);
    ASSERT_EQ(Build(), "");
    std::vector<int> switched;
    Connect<void(int)>("SwitchedToFactoryBankList", [&](int v) { switched.push_back(v); });
    browser->BankSelected("F2", true);
    browser->AddSample(samples.folder.path + "/in/hat.wav", true, true);
    EXPECT_TRUE(fs::exists(samples.root / "User/Mine/hat.wav"));
    EXPECT_FALSE(fs::exists(samples.root / "Factory/F2/hat.wav"));
    EXPECT_EQ(browser->GetViewedBank(), "Mine");
    EXPECT_EQ(switched, std::vector<int>{0});
    EXPECT_EQ(Param(), Path("User/Mine/hat.wav"));
}

// The folder holds one entry for each rule: an upper-case extension, a foreign one, a subfolder, a
// link to a file, a link to a folder and a dangling link. Of these the first and the link to a
// file are copied, along with the plain "snare.aif".
TEST_F(NewSampleBrowserTest, FolderImportCopiesMatchingFilesAndLinkedFilesIntoAFreeBank)
{
    const std::string drums = samples.folder.path + "/in/Drums";
    WriteWav(drums + "/KICK.WAV", 1, 44100, 48);
    WriteWav(drums + "/snare.aif", 1, 44100, 48);
    WriteWav(drums + "/notes.txt", 1, 44100, 1);
    WriteWav(drums + "/Sub/deep.wav", 1, 44100, 48);
    WriteWav(samples.folder.path + "/in/outside.wav", 1, 44100, 48);
    fs::create_symlink(samples.folder.path + "/in/outside.wav", drums + "/linked.wav");
    // A link to a folder and a dangling link are no files.
    fs::create_directory_symlink(drums + "/Sub", drums + "/folder.wav");
    fs::create_symlink(samples.folder.path + "/in/gone.wav", drums + "/dangling.wav");
    ASSERT_EQ(Build(), "");
    CallSlot<void(const std::string&)>("AddFolder", drums);
    // The same folder again: the second import makes a bank of its own, "Drums(1)", and adds
    // nothing to the first.
    CallSlot<void(const std::string&)>("AddFolder", drums);
    for (const char* bank : {"User/Drums", "User/Drums(1)"}) {
        SCOPED_TRACE(bank);
        std::vector<std::string> copied;
        for (const auto& entry : fs::directory_iterator(samples.root / bank))
            copied.push_back(entry.path().filename().string());
        // directory_iterator promises no order, so the names are sorted before they are compared.
        std::sort(copied.begin(), copied.end());
        EXPECT_EQ(copied, (std::vector<std::string>{"KICK.WAV", "linked.wav", "snare.aif"}));
        // The link's file is copied, not the link.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(samples.root / bank / "linked.wav")));
    }
    // The view moves to the bank imported last.
    EXPECT_EQ(browser->GetViewedBank(), "Drums(1)");
    EXPECT_EQ(browser->GetViewedBankType(), "User");
    EXPECT_EQ(Names(*browser->GetSampleList()), (std::vector<std::string>{"KICK.WAV", "linked.wav", "snare.aif"}));
}

// Only the files directly in the folder are copied: a folder holding the
// sample root imports its own files, never the root.
TEST_F(NewSampleBrowserTest, AFolderHoldingTheSampleRootImportsItsOwnFiles)
{
    WriteWav(samples.folder.path + "/top.wav", 1, 44100, 48);
    ASSERT_EQ(Build(), "");
    struct Row
    {
        std::string source;
        std::string bank;
        std::vector<std::string> copied;
    };
    const std::string outer = fs::path(samples.folder.path).filename().string();
    const std::string rootName = samples.root.filename().string();
    // The order of the rows matters: the second creates the bank "Samples", so the third has to
    // become "Samples(1)". Its trailing slash leaves std::filesystem an empty file name, so the
    // bank's name must come from the part before it.
    const Row rows[] = {
        {samples.folder.path, outer, {"top.wav"}},
        {samples.root.string(), rootName, {}},
        {samples.root.string() + "/", rootName + "(1)", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        // The target bank lies inside the folder being imported; a copy that went into subfolders
        // would meet its own output.
        browser->AddFolder(row.source, true);
        ASSERT_TRUE(fs::is_directory(samples.root / "User" / row.bank));
        std::vector<std::string> copied;
        for (const auto& entry : fs::directory_iterator(samples.root / "User" / row.bank))
            copied.push_back(entry.path().filename().string());
        EXPECT_EQ(copied, row.copied);
        EXPECT_EQ(browser->GetViewedBank(), row.bank);
    }
}

// The pieces are split at ";" and handled in order. The folder becomes the bank "Loops" and the
// viewed one, so the files after it land there and not in "Mine". Of the two files only the last
// is loaded.
TEST_F(NewSampleBrowserTest, MultipleSamplesImportFoldersAndFilesAndLoadOnlyTheLastPiece)
{
    const std::string in = samples.folder.path + "/in";
    WriteWav(in + "/Loops/l.wav", 1, 44100, 48);
    WriteWav(in + "/one.wav", 1, 44100, 48);
    WriteWav(in + "/two.wav", 1, 44100, 48);
    ASSERT_EQ(Build(), "");
    browser->BankSelected("Mine", false);
    CallSlot<void(const std::string&)>("AddMultipleSamples", in + "/Loops;" + in + "/one.wav;" + in + "/two.wav");
    EXPECT_TRUE(fs::exists(samples.root / "User/Loops/l.wav"));
    EXPECT_TRUE(fs::exists(samples.root / "User/Loops/one.wav"));
    EXPECT_EQ(Param(), Path("User/Loops/two.wav"));
    generator.params.writes.clear();
    // The closing ";" makes the last piece empty. The file is still imported, as "one(1).wav"
    // because the name is taken, but nothing is loaded.
    CallSlot<void(const std::string&)>("AddMultipleSamples", in + "/one.wav;");
    EXPECT_TRUE(fs::exists(samples.root / "User/Loops/one(1).wav"));
    EXPECT_TRUE(generator.params.writes.empty());
}

// ---- The folder register

TEST_F(NewSampleBrowserTest, RegisteredFoldersAreKeptOnceAndAcrossARebuild)
{
    // The folder lies outside the sample root. In the folder view AddFolder only registers its
    // path, where in the bank view it would copy the files into a bank.
    const std::string outside = samples.folder.path + "/Library";
    WriteWav(outside + "/x.wav", 1, 44100, 48);
    ASSERT_EQ(Build(), "");
    Recording();
    CallSlot<void(int)>("ViewFactoryBankList", 0);
    EXPECT_TRUE(browser->IsFolderView());
    EXPECT_EQ(browser->GetCurrentBankColumn(), browser->GetFolderList());
    browser->AddFolder(outside, true);
    // Registering the path a second time must not add a second entry.
    browser->AddFolder(outside, true);
    EXPECT_EQ(RegisterText(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n\t<folderpath path=\"" + outside +
                                  "\"/>\n</rootnode>\n\n");
    EXPECT_EQ(Names(*browser->GetSampleList()), std::vector<std::string>{"x.wav"});

    // Only the register on disk links the two browsers. The new one does not start in the folder
    // view, so that is chosen again.
    Build();
    CallSlot<void(int)>("ViewFactoryBankList", 0);
    ASSERT_EQ(browser->GetFolderList()->GetItems().size(), 1u);
    EXPECT_EQ(browser->GetFolderList()->GetItems()[0]->GetItemName(), outside);

    Recording();
    // In this view the argument is the registered path. Only the entry goes: the folder and its
    // files stay on disk.
    browser->RemoveBank(outside);
    EXPECT_EQ(told, std::vector<std::string>{"folder " + outside});
    EXPECT_TRUE(fs::exists(outside + "/x.wav"));
    // The parsed document is written back: the parser keeps no declaration.
    EXPECT_EQ(RegisterText(), "<rootnode/>\n\n");
    EXPECT_TRUE(browser->GetFolderList()->GetItems().empty());
}

// Adding and removing a folder change its entry only: the register's other
// content is written back.
TEST_F(NewSampleBrowserTest, TheRegistersOtherContentIsKept)
{
    const std::string outside = samples.folder.path + "/Library";
    WriteWav(outside + "/x.wav", 1, 44100, 48);
    {
        // The inner block closes the stream, so the content is on disk before the browser reads
        // it.
        std::ofstream out(samples.root / "folder_explorer_path.xml");
        // Holds what a rewrite could lose: an attribute on the root, an unrelated node, an extra
        // attribute on an entry, an entry without a path and a duplicate.
        out << R"(<rootnode version="2"><note keep="1"/><folderpath path="/a" colour="red"/><folderpath/>)"
            << R"(<folderpath path="/a"/></rootnode>)";
    }
    ASSERT_EQ(Build(), "");
    CallSlot<void(int)>("ViewFactoryBankList", 0);
    browser->AddFolder(outside, true);
    // The new entry goes at the end and the order of the rest is unchanged. Only the layout
    // differs, as the document is written with indents.
    EXPECT_EQ(RegisterText(), "<rootnode version=\"2\">\n\t<note keep=\"1\"/>\n\t<folderpath path=\"/a\" colour=\"red\"/>\n"
                              "\t<folderpath/>\n\t<folderpath path=\"/a\"/>\n\t<folderpath path=\""
                                  + outside + "\"/>\n</rootnode>\n\n");
    // The first entry of the path goes, a later duplicate stays.
    browser->RemoveBank("/a");
    EXPECT_EQ(RegisterText(), "<rootnode version=\"2\">\n\t<note keep=\"1\"/>\n\t<folderpath/>\n"
                              "\t<folderpath path=\"/a\"/>\n\t<folderpath path=\""
                                  + outside + "\"/>\n</rootnode>\n\n");
}

// The folderpath element is never closed, so the text does not parse. Adding a folder then must
// not replace the register with a new one: the file has to stay the same byte for byte.
TEST_F(NewSampleBrowserTest, MalformedRegisterIsLeftUntouched)
{
    {
        std::ofstream out(samples.root / "folder_explorer_path.xml");
        out << "<rootnode><folderpath path=\"/a\"></rootnode>";
    }
    ASSERT_EQ(Build(), "");
    CallSlot<void(int)>("ViewFactoryBankList", 0);
    EXPECT_TRUE(browser->GetFolderList()->GetItems().empty());
    browser->AddFolder(samples.folder.path, true);
    EXPECT_EQ(RegisterText(), "<rootnode><folderpath path=\"/a\"></rootnode>");
}

// ---- Removal

TEST_F(NewSampleBrowserTest, RemovingASampleAsksFirstAndRebuildsAfterwards)
{
    // The confirmed path from the button to the deleted file, with the list rebuilt at the end.
    ASSERT_EQ(Build(), "");
    Recording();
    Show();
    browser->BankSelected("Mine", false);
    // Answers the question as soon as it opens; button 0 is the one that confirms.
    popup->SetResponder([](IMessagePopup& open) { open.OnButtonClicked(0); });
    NewSampleBrowserItem& row = Row(*browser->GetSampleList(), "b.wav");
    ASSERT_NE(row.GetRemoveButton(), nullptr);
    // The remove button shows only while the pointer is over the row, so the pointer moves there
    // without a press and the message loop runs before the button is clicked.
    mouse.Send(mouse.CentreOf(row), false);
    Pump();
    ASSERT_TRUE(row.GetRemoveButton()->isVisible());
    mouse.Click(*row.GetRemoveButton());
    // The file is gone and the signal sent by the time the click returns. The rows are compared
    // only after Pump, and `row` must not be used from there on.
    EXPECT_FALSE(fs::exists(samples.root / "User/Mine/b.wav"));
    EXPECT_EQ(told, std::vector<std::string>{"sample " + Path("User/Mine/b.wav")});
    Pump();
    EXPECT_EQ(Names(*browser->GetSampleList()), (std::vector<std::string>{"C.wav", "a.wav", "pad.aif"}));
    EXPECT_FALSE(popup->isVisible());
}

// A removal that cannot be made is logged only: no popup, no signal.
TEST_F(NewSampleBrowserTest, FailedRemovalIsLoggedOnly)
{
    WriteWav(samples.folder.path + "/away/Bank/s.wav", 1, 44100, 48);
    // Looks like a user bank but leads out of the sample root, so the text of a path under it does
    // not show where the file really is.
    fs::create_directory_symlink(samples.folder.path + "/away/Bank", samples.root / "User/Linked");
    ASSERT_EQ(Build(), "");
    Recording();
    // All three paths name the same file: directly, through the link, and through "..", where
    // User/../.. climbs from the root to the folder above it.
    const struct
    {
        std::string path;
        std::string message;
    } cases[] = {
        {samples.folder.path + "/away/Bank/s.wav",
         "Cannot remove " + samples.folder.path + "/away/Bank/s.wav: outside the sample folders"},
        {samples.root.string() + "/User/Linked/s.wav",
         "Cannot remove " + samples.root.string() + "/User/Linked/s.wav: outside the sample folders"},
        {samples.root.string() + "/User/../../away/Bank/s.wav",
         "Cannot remove " + samples.root.string() + "/User/../../away/Bank/s.wav: outside the sample folders"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.path);
        testsupport::LogCapture log("sample error\n");
        popup->Close();
        // Confirms the question only. An error popup would stay open and fail the visibility check
        // below.
        popup->SetResponder([&](IMessagePopup& open) {
            if (open.GetMessage().rfind("Are you sure", 0) == 0)
                open.OnButtonClicked(0);
        });
        // The row is made by hand and never joins the list. It has to live past Pump, in case the
        // deletion is carried out from the message loop.
        auto row = std::make_unique<NewSampleBrowserItem>(entry.path, false, false,
                                                          browser->GetSampleList()->GetItemStyle(), false, false, false);
        browser->GetSampleList()->RequestItemDeletion(*row);
        Pump();
        EXPECT_TRUE(fs::exists(entry.path));
        EXPECT_FALSE(popup->isVisible());
        // The message can be checked only when the log lets this level through; the file and popup
        // checks hold either way.
        if (testsupport::LogCapture::Active("sample", 4)) {
                EXPECT_EQ(log.Matching(4, entry.message).size(), 1u);
        }
    }
    EXPECT_TRUE(told.empty());
}

// Removing the bank that holds the loaded sample moves both view and model to the default bank.
// The parameter is deliberately left with the old path, although its file is gone.
TEST_F(NewSampleBrowserTest, RemovingTheLoadedBankShowsTheDefaultBankAndKeepsTheParameter)
{
    ASSERT_EQ(Build(), "");
    Recording();
    // The second argument tells the two kinds of bank apart: false for a user bank, true for a
    // factory one.
    browser->BankSelected("A", false);
    browser->SelectSample(Path("User/A/Kick 01.wav"), false, 0);
    ASSERT_EQ(browser->GetModelBank(), "A");
    browser->RemoveBank("A");
    EXPECT_FALSE(fs::exists(samples.root / "User/A"));
    EXPECT_EQ(told, std::vector<std::string>{"folder " + samples.root.string() + "/User/A"});
    EXPECT_EQ(browser->GetViewedBankType(), "Factory");
    EXPECT_EQ(browser->GetViewedBank(), "F1");
    EXPECT_EQ(browser->GetModelBank(), "F1");
    EXPECT_EQ(browser->GetModelSample(), "");
    Pump();
    EXPECT_EQ(Names(*browser->GetBankList()), (std::vector<std::string>{"F1", "F2", "Mine", "Z"}));
    // The default bank is shown with no row selected, because no sample of it has been loaded.
    EXPECT_EQ(browser->GetSampleList()->GetSelectedIndex(true), -1);
    EXPECT_EQ(Param(), Path("User/A/Kick 01.wav"));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
