// The controller browsers the product ships (resources/controllers/browser)
// build on the product's own parameters, and their pages follow the
// browser's state.
#include "wrapperlib/src/Hardware/Sysex/SysexUIBuilder.h"

#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/Hardware/Sysex/SysexComponent.h"
#include "wrapperlib/src/Hardware/Sysex/SysexShared.h"
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3Browser.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/PresetTestController_test.h"
#include "wrapperlib/src/VST3/ControllerDeleters_test.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib::ControllerBrowserFilesTesting {

namespace {

// The product's instrument in slot 0, with both output managers and a
// preset browser controller: what a shipped browser is built against.
class ProductHardwareController : public BaseController
{
public:
    // Slot 0 gets the product's instrument id and parameters before the managers and the browser
    // controller are created, so these start with the instrument in place. Hardware() dereferences
    // mOutputHWManager, so CreateOutputHWManager has to stay in this constructor.
    ProductHardwareController()
    {
        mSlotRecords[0].mInstrumentId = presettest::kProductInstrumentId;
        GetParameterRegistry()->CreateVstParameters(0, static_cast<int32_t>(presettest::kProductInstrumentId));
        CreateOutputMidiManager();
        CreateOutputHWManager();
        CreatePresetManager();
        CreatePresetBrowserController("", {});
    }
    OutputHWManager& Hardware() { return *mOutputHWManager; }
};

using ProductHardwarePtr = std::unique_ptr<ProductHardwareController, ControllerTesting::Releaser>;

// The product description is loaded before the constructor runs, because the constructor creates
// parameters from the product's instrument id.
ProductHardwarePtr MakeProductHardwareController()
{
    // JUCE creates its message manager on the first call. The timers that buttons start for long
    // presses depend on it.
    juce::MessageManager::getInstance();
    presettest::LoadProductDescription();
    // make_unique cannot attach a custom deleter, hence the plain new handed straight to the
    // owning pointer.
    return ProductHardwarePtr(new ProductHardwareController());
}

// Looks at the folder itself, not at subfolders. A missing folder makes directory_iterator throw,
// and the order of the result is unspecified, so no test may depend on it.
std::vector<std::filesystem::path> ShippedBrowsers()
{
    std::vector<std::filesystem::path> files;
    const std::filesystem::path folder = std::filesystem::path(KESTROLYN_SOURCE_DIR) / "resources/controllers/browser";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().ends_with("-generated.xml"))
            files.push_back(entry.path());
    return files;
}

// Binary mode passes the bytes on without newline translation. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One build of a shipped file, as the output manager makes it.
struct ShippedBuild
{
    explicit ShippedBuild(const std::filesystem::path& path)
        : root(path.filename().string()), shared(controller->Hardware(), controller.get(), &root)
    {
        // The result is stored instead of asserted, so each test decides how to react to a failed
        // build.
        built = SysexUIBuilder::BuildSysexBrowserFromXML(shared, ReadText(path), path.string());
    }
    // Runs before any member is destroyed, so the manager drops its browser pointer while
    // controller, root and shared still exist.
    ~ShippedBuild() { controller->Hardware().SetBrowser(nullptr); }
    // at() throws for an unknown name, so a component renamed in the XML fails the test here
    // instead of giving an invalid reference.
    SysexComponent& Get(const std::string& name) { return *shared.GetComponents().at(name); }

    // Has to stay the first member: shared is initialised from controller->Hardware(), and members
    // are destroyed in reverse order, so the controller outlives the tree built on it.
    ProductHardwarePtr controller = MakeProductHardwareController();
    SysexComponent root;
    SysexShared shared;
    bool built = false;
};

} // namespace

TEST(ControllerBrowserFiles, EveryShippedBrowserBuildsAndRegistersItsBrowser)
{
    const std::vector<std::filesystem::path> files = ShippedBrowsers();
    // Without this check, a folder with no matching file would let the loop pass without testing
    // anything.
    ASSERT_FALSE(files.empty());
    for (const std::filesystem::path& path : files) {
        SCOPED_TRACE(path.filename().string());
        // Each file gets its own controller, so a browser found below cannot be left over from the
        // previous file.
        ShippedBuild build(path);
        EXPECT_TRUE(build.built);
        // A MidiControllerBrowser registers itself with the manager in its constructor, so
        // building the tree is enough to set this pointer.
        EXPECT_NE(build.controller->Hardware().GetBrowser(), nullptr);
    }
}

// Each state of the third-generation browser shows its page alone.
TEST(ControllerBrowserFiles, TheThirdGenerationPagesFollowTheBrowserState)
{
    ShippedBuild build(std::filesystem::path(KESTROLYN_SOURCE_DIR) / "resources/controllers/browser/Pendrel mk3-generated.xml");
    ASSERT_TRUE(build.built);
    auto* browser = dynamic_cast<PN3Browser*>(&build.Get("Browser"));
    ASSERT_NE(browser, nullptr);
    // The position in this array is the state number: pages[4] is the keyboard settings page and
    // pages[5] the preset editor. The loop below relies on that order.
    const char* pages[] = {"Presets Page", "Filters Page", "Part Page", "Remove Part Page", "Keyboard Settings Page",
                           "Edit Preset Page"};
    // Collects the visible pages in array order. Comparing the whole list with one name proves
    // both that this page is shown and that the other five are hidden.
    const auto shownPages = [&] {
        std::vector<std::string> shown;
        for (const char* page : pages)
            if (build.Get(page).IsVisible())
                shown.emplace_back(page);
        return shown;
    };
    // Checked before any SetState call, so this covers the page a freshly built tree starts with.
    EXPECT_EQ(shownPages(), std::vector<std::string>{"Presets Page"});
    // The presets page opens on the preset screen.
    EXPECT_TRUE(build.Get("Presets View").IsVisible());
    EXPECT_FALSE(build.Get("More Menu").IsVisible());
    // State 0 comes last to check the way back: after states 4 and 5 the presets page has to
    // reappear and the editor has to go.
    for (int state : {4, 5, 0}) {
        SCOPED_TRACE(state);
        browser->SetState(state, false);
        EXPECT_EQ(shownPages(), std::vector<std::string>{pages[state]});
    }
}

// The screen buttons and the back event of the keyboard walk the pages.
TEST(ControllerBrowserFiles, TheThirdGenerationButtonsAndBackWalkThePages)
{
    ShippedBuild build(std::filesystem::path(KESTROLYN_SOURCE_DIR) / "resources/controllers/browser/Pendrel mk3-generated.xml");
    ASSERT_TRUE(build.built);
    auto* browser = dynamic_cast<PN3Browser*>(&build.Get("Browser"));
    ASSERT_NE(browser, nullptr);
    OutputHWManager& hardware = build.controller->Hardware();
    // Sends press and release, because a SysexButton toggles on the release. The press alone
    // reports ButtonPressed and starts the long-press timer, which the release stops.
    const auto press = [&](uint32_t button) {
        ControllerEvent event;
        event.kind = ControllerEvent::ScreenButton;
        event.button = button;
        event.pressed = true;
        hardware.DispatchToBrowser(event);
        event.pressed = false;
        hardware.DispatchToBrowser(event);
    };
    // A PN3BackButton is on while the low byte of the value is set, and an unchanged status
    // signals nothing. Without the closing 0 it would stay on and a second back() would have no
    // effect.
    const auto back = [&] {
        ControllerEvent event;
        event.kind = ControllerEvent::Back;
        event.value = 1;
        hardware.DispatchToBrowser(event);
        event.value = 0;
        hardware.DispatchToBrowser(event);
    };

    press(7); // MORE
    EXPECT_TRUE(build.Get("More Menu").IsVisible());
    EXPECT_FALSE(build.Get("Presets View").IsVisible());
    press(1); // FILTERS
    EXPECT_EQ(browser->GetState(), 1);
    EXPECT_TRUE(build.Get("Filters Page").IsVisible());
    EXPECT_FALSE(build.Get("Presets Page").IsVisible());
    // The page was left with its menu open, so this return also checks that the menu does not come
    // back with it.
    back();
    EXPECT_EQ(browser->GetState(), 0);
    EXPECT_TRUE(build.Get("Presets Page").IsVisible());
    EXPECT_TRUE(build.Get("Presets View").IsVisible()) << "the page opens on the preset screen again";

    // Keyboard settings: DONE returns to the presets.
    browser->SetState(4, false);
    // The same button 7 that opens the menu on the presets page is DONE here: what an index does
    // depends on the page shown.
    press(7);
    EXPECT_EQ(browser->GetState(), 0);
}

} // namespace Vellmar::WrapperLib::ControllerBrowserFilesTesting
