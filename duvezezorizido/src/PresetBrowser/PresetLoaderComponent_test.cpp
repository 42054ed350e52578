// The one-slot preset loader built from XML over a preset manager whose
// loader records the requests and makes the file's stem the current preset.
#include "duvezezorizido/src/PresetBrowser/PresetLoaderComponent.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Files whose stem is "broken" fail to load.
class PresetLoaderComponentFakeLoader : public PresetLoader
{
public:
    explicit PresetLoaderComponentFakeLoader(IPresetManager& manager) : PresetLoader(manager) {}
    int Load(const PresetLoadRequest& request) override
    {
        // Recorded before the outcome is decided, so a failed load still counts as a request.
        requests.push_back(request);
        const std::string stem = request.path.stem().string();
        if (stem == "broken")
            return kPresetNotLoaded;
        PresetData preset;
        preset.id.name = stem;
        mManager.SetCurrentPreset(preset, request.slot);
        return kPresetLoaded;
    }
    std::vector<PresetLoadRequest> requests;
};

// A manager whose loader is the fake above, with a shortcut for putting a named preset in place.
class PresetLoaderComponentManager : public IPresetManager
{
public:
    PresetLoaderComponentManager()
    {
        auto owned = std::make_unique<PresetLoaderComponentFakeLoader>(*this);
        // The raw pointer lets tests read the requests after ownership has moved to mPresetLoader;
        // it stays valid while that loader is kept.
        loader = owned.get();
        mPresetLoader = std::move(owned);
    }
    void MakeCurrent(const std::string& name, const std::vector<std::string>& parts, bool modified)
    {
        PresetData preset;
        preset.id.name = name;
        for (const std::string& partName : parts) {
            PresetDataId part;
            part.name = partName;
            preset.parts.push_back(part);
        }
        SetCurrentPreset(preset, 0);
        // Set after SetCurrentPreset() and before the notification, so the value the test asked
        // for is the one the listeners read when they refresh.
        mCurrentPresetModified = modified ? 1 : 0;
        NotifyListeners(kCurrentPresetChanged);
    }
    PresetLoaderComponentFakeLoader* loader = nullptr;
};

// "Main" leaves out slot and part to exercise their defaults, 0 and -1. "Second" leaves out the
// extension and shows part entry 1, the second one.
constexpr const char* kPresetLoaderComponentXml =
    R"(<presetloader title="Main" extension=".kpreset"/>)"
    R"(<presetloader title="Second" slot="2" part="1"/>)";

// Builds both loaders over one manager and collects their signals in one list, where the emitted
// name tells which loader fired.
struct PresetLoaderComponentTest : testing::Test
{
    PresetLoaderComponentTest()
    {
        // Made current before the tree is built, so the first texts checked come from the build
        // itself and not from a change notification.
        manager.MakeCurrent("Init", {"Bass", "Lead"}, false);
        EXPECT_EQ(tree.Build(), "");
        for (const char* name : {"Main", "Second"})
            Loader(name).GetSignalAs<void(const std::string&)>("presetchanged")->connect([this](const std::string& n) {
                changed.push_back(n);
            });
    }
    PresetLoaderComponent& Loader(const std::string& name) { return tree.As<PresetLoaderComponent>(name); }

    testsupport::TempFolder folder;
    PresetLoaderComponentManager manager;
    // Declared after the manager so that it is destroyed first: the loaders' destructors still
    // call RemoveListener() on it.
    widgettest::Tree tree{kPresetLoaderComponentXml, &manager};
    std::vector<std::string> changed;
};

TEST_F(PresetLoaderComponentTest, ReadsItsSlotAndShowsTheSlotsPresetWithTheModifiedMark)
{
    EXPECT_EQ(Loader("Main").GetSlot(), 0u);
    EXPECT_EQ(Loader("Main").GetPart(), -1);
    EXPECT_EQ(Loader("Second").GetSlot(), 2u);
    EXPECT_EQ(Loader("Second").GetPart(), 1);
    EXPECT_EQ(Loader("Main").GetText(), "Init");
    EXPECT_EQ(Loader("Second").GetText(), "Lead");

    // One part leaves entry 1 out of range, so "Second" goes empty and shows no mark, although the
    // preset is modified.
    manager.MakeCurrent("Stack", {"Pad"}, true);
    EXPECT_EQ(Loader("Main").GetText(), "Stack*");
    // A part the current preset lacks shows nothing.
    EXPECT_EQ(Loader("Second").GetText(), "");
}

// Runs each path through the drag check and the drop, then compares the requests, the signal and
// the current preset.
TEST_F(PresetLoaderComponentTest, LoadsAnAcceptedDroppedFileIntoItsSlotAndSignalsItsName)
{
    struct Row
    {
        const char* loader;
        std::string path;
        // Also decides how many requests must reach the loader: one if true, none if false.
        bool interested;
        // Differs from interested for "broken.kpreset", which passes the path check and then fails
        // in the loader.
        bool loaded;
        const char* shown;
    };
    // The content does not matter, since the fake loader reads nothing but the path.
    const std::string good = folder.MakeFile("Warm Pad.kpreset", "x");
    const std::string upper = folder.MakeFile("Keys.KPRESET", "x");
    const std::string text = folder.MakeFile("notes.txt", "x");
    const std::string broken = folder.MakeFile("broken.kpreset", "x");
    const Row rows[] = {
        {"Main", good, true, true, "Warm Pad"},
        {"Main", upper, true, true, "Keys"},
        {"Main", text, false, false, "Init"},
        {"Main", folder.path + "/missing.kpreset", false, false, "Init"},
        {"Main", folder.path, false, false, "Init"},
        {"Main", broken, true, false, "Init"},
        // Without an extension any file is taken.
        {"Second", text, true, true, "notes"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // Every row starts again from "Init" without parts, so a refused or failed load has to
        // leave that name in place.
        manager.MakeCurrent("Init", {}, false);
        manager.loader->requests.clear();
        changed.clear();
        PresetLoaderComponent& loader = Loader(row.loader);
        const juce::StringArray files(juce::String(row.path));
        EXPECT_EQ(loader.isInterestedInFileDrag(files), row.interested);
        // Dropped even when the drag was refused, which shows that LoadPresetFile() turns the path
        // away by itself.
        loader.filesDropped(files, 1, 1);
        // An assertion that stops the test, because requests[0] is read below.
        ASSERT_EQ(manager.loader->requests.size(), row.interested ? 1u : 0u);
        if (row.interested) {
            EXPECT_EQ(manager.loader->requests[0].path, std::filesystem::path(row.path));
            EXPECT_EQ(manager.loader->requests[0].slot, loader.GetSlot());
        }
        EXPECT_EQ(changed, row.loaded ? std::vector<std::string>{row.loader} : std::vector<std::string>{});
        EXPECT_EQ(manager.GetCurrentPresetId().name, row.shown);
        // "Second" shows a part's name, not the main preset's, so its text is not compared with
        // the row.
        if (loader.GetPart() < 0) {
            EXPECT_EQ(loader.GetText(), row.shown);
        }
    }
    // Two files at once are refused.
    EXPECT_FALSE(Loader("Main").isInterestedInFileDrag(juce::StringArray(juce::String(good), juce::String(upper))));
}

TEST_F(PresetLoaderComponentTest, ChoosesAFileThroughItsSeamOnAClickOrItsSlot)
{
    const std::string good = folder.MakeFile("Warm Pad.kpreset", "x");
    std::vector<std::string> patterns;
    std::string answer; // empty: the user cancels
    Loader("Main").chooseFile = [&](const std::string& pattern, std::function<void(const std::string&)> done) {
        patterns.push_back(pattern);
        if (!answer.empty())
            done(answer);
    };

    // With answer still empty the pattern is recorded but done is never called: no signal, and the
    // text stays "Init".
    Loader("Main").ChoosePresetFile();
    EXPECT_EQ(patterns, std::vector<std::string>{"*.kpreset"});
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(Loader("Main").GetText(), "Init");

    answer = good;
    // The click must lead to the same chooser, hence a second recorded pattern and this time a
    // load.
    Loader("Main").mouseUp(widgettest::EventOn(Loader("Main")));
    EXPECT_EQ(patterns.size(), 2u);
    EXPECT_EQ(changed, std::vector<std::string>{"Main"});
    EXPECT_EQ(Loader("Main").GetText(), "Warm Pad");

    // The "LoadPresetFile" slot loads a given path.
    auto slot = Loader("Second").GetSlotAs<void(const std::string&)>("LoadPresetFile");
    // Stops the test before an empty optional would be dereferenced.
    ASSERT_TRUE(slot.has_value());
    (*slot)(good);
    // The list is not cleared in between, so the entry from the click on "Main" comes first.
    EXPECT_EQ(changed, (std::vector<std::string>{"Main", "Second"}));
    EXPECT_EQ(manager.loader->requests.back().slot, 2u);
}

// Builds the loader with no manager given to the tree, the case in which its pointer is null.
TEST(PresetLoaderComponentWithoutManager, ShowsAndLoadsNothing)
{
    testsupport::TempFolder folder;
    widgettest::Tree tree{R"(<presetloader title="Alone"/>)"};
    ASSERT_EQ(tree.Build(), "");
    auto& loader = tree.As<PresetLoaderComponent>("Alone");
    EXPECT_EQ(loader.GetText(), "");
    // The file exists and no extension is set, so both refusals below come from the null manager
    // and not from AcceptsFile().
    const std::string file = folder.MakeFile("a.kpreset", "x");
    EXPECT_FALSE(loader.isInterestedInFileDrag(juce::StringArray(juce::String(file))));
    EXPECT_FALSE(loader.LoadPresetFile(file));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
