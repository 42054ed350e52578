// Start-up of a whole controller (on a copy of the bundle's resources where
// it says so), with a data root of the test's own.
#include "wrapperlib/src/PresetTestController_test.h"

#include "duvezezorizido/src/Preset/PresetPaths.h"
#include "duvezezorizido/src/PresetBrowser/Database.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"
#include "wrapperlib/src/GUI/AccessibilityState.h"
#include "wrapperlib/src/PresetManager.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>
#include "TestPaths.h"

using namespace presettest;

namespace {

const std::filesystem::path kBundleResources =
    std::filesystem::path(KESTROLYN_ENGINE_LIBRARY).parent_path().parent_path() / "Resources";

// The bundle's resource tree copied into a folder of the test's own, made the
// resources folder for the test's life (restored afterwards).
class CopiedResources
{
public:
    CopiedResources()
        : previous(Vellmar::Resources::GetInstance().GetResourcesFolder())
    {
        std::filesystem::copy(kBundleResources, folder, std::filesystem::copy_options::recursive);
        Vellmar::Resources& resources = Vellmar::Resources::GetInstance();
        resources.AddNewResourcesPath(std::filesystem::path(KESTROLYN_ENGINE_LIBRARY).parent_path().string());
        resources.AddNewResourcesPath(folder);
        // The description is read once per path and process: the tables other
        // tests of this process filled go first.
        ProcessorDescriptors::DestroyInstance();
        InstrumentParamDescArray::DestroyInstance();
    }
    ~CopiedResources() { Vellmar::Resources::GetInstance().SetResourcesFolder(previous); }

    std::string FeaturedFile() const { return folder + "/presets/Kestrolyn One/presets.featured.xml"; }
    void MakeFeatured(const std::string& text) const
    {
        base.MakeFile("Contents/Resources/presets/Kestrolyn One/presets.featured.xml", text);
    }

    testsupport::TempFolder base;
    std::string folder = base.MakeFolder("Contents/Resources");
    std::string previous;
};

// A controller started as a host starts it, on the resources above.
struct StartedController
{
    StartedController()
    {
        controller.reset(new TestController());
        controller->SetResourcesFolder("Kestrolyn One.so");
        result = controller->initialize(&host);
    }
    ~StartedController() { controller->terminate(); }

    TestHostApplication host;
    std::unique_ptr<TestController, ControllerDeleter> controller;
    Steinberg::tresult result = Steinberg::kResultFalse;
};

// A featured item without "path" is an error of the default-preset lookup: the
// instance has no default preset and starts from its initial presets.
TEST(BaseControllerStartup, AFeaturedItemWithoutPathLeavesTheStartWithoutADefault)
{
    testsupport::TempFolder data;
    testsupport::ScopedEnvironment dataRoot("KESTROLYN_DATA_ROOT", data.path);
    CopiedResources resources;
    std::string featured = testsupport::ReadFile(resources.FeaturedFile());
    const size_t firstItem = featured.find("<item ");
    ASSERT_NE(firstItem, std::string::npos);
    featured.insert(firstItem, "<item name=\"no path\"/>\n  ");
    resources.MakeFeatured(featured);

    for (int start = 0; start < 3; ++start)
    {
        SCOPED_TRACE(start);
        StartedController started;
        ASSERT_EQ(started.result, Steinberg::kResultOk);
        EXPECT_TRUE(started.controller->GetDefaultPreset().id.name.empty());
        EXPECT_FALSE(started.controller->IsPresetManagerLoading());
    }

    Vellmar::DuveZezorizIdo::Database database(Vellmar::DuveZezorizIdo::GetPresetRootPath() + "/db.db3");
    EXPECT_GT(database.ExecuteInt("SELECT COUNT(*) FROM Preset_Id"), 30);
    EXPECT_GT(database.ExecuteInt("SELECT COUNT(*) FROM Featured"), 10) << "the good items are featured";
    EXPECT_EQ(database.ExecuteInt("SELECT COUNT(*) FROM Status WHERE name = 'DBUpdate' AND value = '0'"), 1)
        << "the fill finished";
}

// The product's start creates the preset browser controller over the opened
// database and gives it to the preset manager; the calls that wait for it
// reach it.
TEST(BaseControllerStartup, TheStartCreatesTheBrowserControllerOverTheDatabase)
{
    testsupport::TempFolder data;
    testsupport::ScopedEnvironment dataRoot("KESTROLYN_DATA_ROOT", data.path);
    CopiedResources resources;
    for (const bool existed : {false, true})
    {
        SCOPED_TRACE(existed);
        StartedController started;
        ASSERT_EQ(started.result, Steinberg::kResultOk);
        TestController& controller = *started.controller;
        ASSERT_TRUE(controller.HasPresetBrowserController());
        Vellmar::DuveZezorizIdo::PresetBrowserController* browser =
            controller.GetPresetManager()->FindBrowserController();
        ASSERT_NE(browser, nullptr);
        ASSERT_NE(browser->GetModel(), nullptr);
        EXPECT_TRUE(browser->IsDatabaseAvailable());
        EXPECT_FALSE(browser->IsPopulating()) << "the unit-test program fills at once";
        EXPECT_EQ(browser->DidDatabaseFileExist(), existed);
        EXPECT_GT(browser->GetModel()->GetDatabase().ExecuteInt("SELECT COUNT(*) FROM Preset_Id"), 30);
        EXPECT_FALSE(browser->GetBankNames(Vellmar::DuveZezorizIdo::PresetBrowserController::kFactoryBanks).empty());

        // The playlist controller comes with the browser: bank select reaches
        // it, and a playlist made at the first start is read back at the second.
        Vellmar::DuveZezorizIdo::IPlaylistController* playlists = browser->GetPlaylistController();
        ASSERT_NE(playlists, nullptr);
        if (!existed)
        {
            std::string name = "Live", error;
            ASSERT_TRUE(playlists->NewPlaylist(name, error, false, {})) << error;
            ASSERT_TRUE(playlists->AddSong("Live", "Intro", error, false)) << error;
        }
        playlists->LoadPlaylists();
        EXPECT_NO_THROW(controller.SelectPlaylistFromMidi(0));
        EXPECT_EQ(playlists->GetCurrentPlaylistName(), "Live");
        EXPECT_NO_THROW(controller.SelectSongFromMidi(0));
        ASSERT_EQ(playlists->GetCurrentSongs().size(), 1u);
        EXPECT_EQ(playlists->GetCurrentSongs()[0].name, "Intro");
        const int32_t inputs = browser->GetControllerInputCount();
        controller.NotifyBrowserControllerInput();
        EXPECT_EQ(browser->GetControllerInputCount(), inputs + 1);
        controller.SetMidiControllerLock(2);
        EXPECT_EQ(browser->GetMidiControllerLock(), 2);
    }
}

// The product's controller with its cutoff linked to the accessibility switch.
class AccessibilityLinkedController : public TestController
{
public:
    std::vector<std::pair<uint32_t, float>> GetLinkedEdits(uint32_t id, float value) override
    {
        if (id == ProductParamId("EnableAccessibility"))
            return {{ProductParamId("KestrolynVCF_Cutoff"), value}};
        return TestController::GetLinkedEdits(id, value);
    }
};

// The accessibility state read at start-up is set as an edit: the edits
// linked to the switch follow it.
TEST(BaseControllerStartup, TheStartUpAccessibilityEditReachesTheEditsLinkedToIt)
{
    testsupport::TempFolder data;
    testsupport::ScopedEnvironment dataRoot("KESTROLYN_DATA_ROOT", data.path);
    data.MakeFile("Vellmar/AccessibilityState.txt", "1\n");
    const bool wasEnabled = Vellmar::WrapperLib::IsAccessibilityEnabled();
    LoadProductDescription();
    const uint32_t cutoff = ProductParamId("KestrolynVCF_Cutoff");
    ASSERT_NE(ProductTable().mVstParamDescriptors[cutoff].mDefaultValue.GetFloat(), 1.0f);
    {
        TestHostApplication host;
        std::unique_ptr<AccessibilityLinkedController, ControllerDeleter> controller(new AccessibilityLinkedController);
        ASSERT_EQ(controller->initialize(&host), Steinberg::kResultOk);
        EXPECT_TRUE(Vellmar::WrapperLib::IsAccessibilityEnabled());
        ParameterRegistry& registry = *controller->GetParameterRegistry();
        EXPECT_EQ(registry.GetParamValue(ProductParamId("EnableAccessibility")), 1.0f);
        EXPECT_EQ(registry.GetParamValue(cutoff), 1.0f);
        controller->terminate();
    }
    Vellmar::WrapperLib::SetAccessibilityEnabled(wasEnabled);
}

// A controller whose engine hosting throws: a standard exception with the
// text, or an integer without one.
class FailingHostingController : public TestController
{
public:
    bool InitProcessing() override
    {
        if (what != nullptr)
            throw std::runtime_error(what);
        throw 7;
    }
    const char* what = nullptr;
};

// An exception inside the start fails it with one assertion entry: the
// exception's text (or "false") as the expression, then the start's source
// file and a line, and a line break that ends the entry.
TEST(BaseControllerStartup, AnExceptionDuringTheStartFailsItWithOneAssertionEntry)
{
    testsupport::TempFolder data;
    testsupport::ScopedEnvironment dataRoot("KESTROLYN_DATA_ROOT", data.path);
    LoadProductDescription();
    struct Row
    {
        const char* what;
        std::string expression;
    };
    const Row rows[] = {{"engine hosting failed", "engine hosting failed"}, {nullptr, "false"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.expression);
        TestHostApplication host;
        std::unique_ptr<FailingHostingController, ControllerDeleter> controller(new FailingHostingController);
        controller->what = row.what;
        testsupport::LogCapture log("internal error\n");
        ASSERT_TRUE(testsupport::LogCapture::Active("internal", 4));
        EXPECT_EQ(controller->initialize(&host), Steinberg::kResultFalse);
        const std::string head = "assert fail  => " + row.expression + "\nat file : BaseControllerLifecycle.cpp:";
        const std::vector<std::string> entries = log.Matching(4, "assert fail  => ");
        ASSERT_EQ(entries.size(), 1u);
        const std::string& line = entries[0];
        const size_t start = line.find(head);
        ASSERT_NE(start, std::string::npos) << line;
        // The entry's own line break, then the line's end.
        ASSERT_GT(line.size(), start + head.size() + 2) << line;
        EXPECT_EQ(line.substr(line.size() - 2), "\n\n") << line;
        const std::string number = line.substr(start + head.size(), line.size() - 2 - start - head.size());
        EXPECT_TRUE(std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            << "the line: " << number;
        controller->terminate();
    }
}

} // namespace
