// The authoring entries of the settings menu, switched by the marker files of
// the test program's data root.
#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Tutorials/TutoEditorController.h"
#include "duvezezorizido/src/Tutorials/TutorialAction.h"
#include "duvezezorizido/src/debug/AuthoringMarkers_test.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using debugtest::AuthoringMarkers;

// Stands in for the toolbar so that a menu pick can be checked without opening the sound design or
// tutorial windows: both operations only note their name in opened. The debug window has no
// override here, so picking it reaches the builder's real one.
class AuthoringToolbar : public BrowserToolbarPreset
{
public:
    explicit AuthoringToolbar(IPresetManager* manager) : BrowserToolbarPreset("ToolbarPreset", manager, false, 0, 0) {}
    using BrowserToolbarPreset::RunMenu;
    void OpenSoundDesignWindow() override { opened.push_back("sound design"); }
    void OpenTutorialEditorWindow() override { opened.push_back("tuto editor"); }
    std::vector<std::string> opened;
};

// The entries of the menu, "-" for a separator, "*" after a ticked one.
std::vector<std::string> AuthoringEntries(const juce::PopupMenu& menu)
{
    std::vector<std::string> entries;
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();) {
        const juce::PopupMenu::Item& item = it.getItem();
        entries.push_back(item.isSeparator ? "-" : item.text.toStdString() + (item.isTicked ? "*" : ""));
    }
    return entries;
}

// Holds one manager, builder and toolbar for each test. The member order matters: the builder
// takes the addresses of the manager and root, and the toolbar that of the manager, so these are
// declared first and destroyed last.
struct AuthoringMenu : testing::Test
{
    // JUCE creates the message manager on the first getInstance call; the timers and windows of
    // these tests depend on it.
    AuthoringMenu() { juce::MessageManager::getInstance(); }

    // The menu as the toolbar builds it after the manager read the markers at start.
    std::vector<std::string> Entries(bool withBuilder)
    {
        // Reading the markers on each call lets a test change the files and see the menu as after
        // a new start.
        manager.ReadModeMarkers();
        // A null builder leaves out the entries that need a window; the row with debug, nks2 and
        // tutoeditor but no builder expects an empty list.
        toolbar.SetBuilder(withBuilder ? &builder : nullptr);
        // The entries follow the menu's others: JUCE drops a leading separator.
        juce::PopupMenu menu;
        menu.addItem(1000, "About");
        toolbar.AddAuthoringItems(menu);
        std::vector<std::string> entries = AuthoringEntries(menu);
        // Takes "About" off again, so {"About", "-", "Sound Designer Mode *"} is returned as {"-",
        // "Sound Designer Mode *"}. The list has at least that one entry, so begin() can be
        // erased.
        entries.erase(entries.begin());
        return entries;
    }
    // Picks the entry of that text from the authoring entries.
    void Pick(const std::string& text)
    {
        juce::PopupMenu menu;
        // Uses the markers and the builder that the last Entries call left in place, so a test
        // calls Entries before Pick.
        toolbar.AddAuthoringItems(menu);
        // Replaces the showing of the popup: the answer is the ID of the entry with that text, as
        // if the user had clicked it. The lambda holds text by reference, so it serves this call
        // only and is set anew for each pick.
        toolbar.runMenu = [&](const juce::PopupMenu& shown, juce::Component*, int) {
            for (juce::PopupMenu::MenuItemIterator it(shown, false); it.next();)
                if (it.getItem().text.toStdString() == text)
                    return it.getItem().itemID;
            // A missing entry fails the test without ending it; 0 is what JUCE returns for a menu
            // dismissed without a choice.
            ADD_FAILURE() << "no entry " << text;
            return 0;
        };
        toolbar.RunMenu(menu, nullptr, 0);
    }

    IPresetManager manager;
    SmartComponent root{"Root"};
    UIBuilder builder{&manager, nullptr, &root, 0};
    AuthoringToolbar toolbar{&manager};
};

TEST_F(AuthoringMenu, TheMarkerFilesShowTheFiveEntriesInTheirOrder)
{
    // One set of marker files, whether the toolbar has a builder, and the entries expected from
    // them.
    struct Row
    {
        std::vector<std::pair<std::string, std::string>> markers; // mode, content
        bool builder;
        std::vector<std::string> entries;
    };
    // The entry texts end in a space and the helper appends the tick after it, so "Sound Designer
    // Mode *" is the ticked form of "Sound Designer Mode ". With a mode file of "0" the mode entry
    // remains, but the sound design window's entry goes unless another marker brings it.
    const Row rows[] = {
        {{}, true, {}},
        {{{"sounddesign", "1"}}, true, {"-", "Sound Designer Mode *", "Open Sound Design Window "}},
        // An empty marker switches the mode on; a leading '0' leaves it available but off.
        {{{"sounddesign", ""}}, true, {"-", "Sound Designer Mode *", "Open Sound Design Window "}},
        {{{"sounddesign", "0"}}, true, {"-", "Sound Designer Mode "}},
        {{{"validator", ""}}, true, {"Open Sound Design Window "}},
        {{{"tutoeditor", ""}}, true, {"Open Tuto Editor Window "}},
        {{{"nks2", ""}}, true, {"NKS2 Viewer "}},
        {{{"debug", ""}}, true, {"Open Debug Window "}},
        {{{"debug", ""}, {"nks2", ""}, {"tutoeditor", ""}}, false, {}},
        {{{"debug", ""}, {"nks2", ""}, {"tutoeditor", ""}, {"sounddesign", "1"}, {"validator", ""}},
         true,
         {"-", "Sound Designer Mode *", "Open Sound Design Window ", "Open Tuto Editor Window ", "NKS2 Viewer ",
          "Open Debug Window "}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entries.size());
        // Lives for one row, so the next row starts without these files; the check after the loop
        // relies on this too.
        AuthoringMarkers markers;
        for (const auto& [mode, content] : row.markers)
            markers.Put(mode, content);
        EXPECT_EQ(Entries(row.builder), row.entries);
    }
    // With the markers gone a musician sees nothing.
    EXPECT_EQ(Entries(true), std::vector<std::string>{});
}

TEST_F(AuthoringMenu, SoundDesignerModeWritesTheModeFileAndRebuildsTheEditor)
{
    AuthoringMarkers markers;
    // Put returns the path of the file, kept to read back what the menu writes to it.
    const std::string file = markers.Put("sounddesign", "0");
    // A view on the same builder, whose rebuild helper shows whether the change of mode reached
    // the editor.
    BaseView view(&builder, nullptr, true);
    ASSERT_EQ(Entries(true), (std::vector<std::string>{"-", "Sound Designer Mode "}));

    // The text must match with its trailing space. The tick is not part of it, so the same text
    // finds the entry whether the mode is on or off.
    Pick("Sound Designer Mode ");
    EXPECT_TRUE(manager.IsSoundDesignMode());
    EXPECT_EQ(AuthoringMarkers::Read(file), "1");
    EXPECT_TRUE(manager.IsGuiReloadPending());
    // The rebuild is put off to a timer; the test only checks that it was started and aims at this
    // view, and does not let it fire.
    EXPECT_TRUE(view.rebuildHelper.isTimerRunning());
    EXPECT_EQ(view.rebuildHelper.view, &view);
    // Leaves no rebuild pending while the test goes on with the same view.
    view.rebuildHelper.stopTimer();

    // The next start reads the mode back from the file.
    EXPECT_EQ(Entries(true), (std::vector<std::string>{"-", "Sound Designer Mode *", "Open Sound Design Window "}));
    // The second pick toggles the mode back. The file is kept with "0" instead of being removed,
    // so the entry stays available at the next start.
    Pick("Sound Designer Mode ");
    EXPECT_FALSE(manager.IsSoundDesignMode());
    EXPECT_EQ(AuthoringMarkers::Read(file), "0");
    view.rebuildHelper.stopTimer();
}

TEST_F(AuthoringMenu, EachEntryRunsItsWindowsOperation)
{
    AuthoringMarkers markers;
    markers.Put("sounddesign", "1");
    markers.Put("tutoeditor");
    markers.Put("debug");
    // Five entries: the separator, the ticked mode entry, and the sound design, tutorial editor
    // and debug windows.
    ASSERT_EQ(Entries(true).size(), 5u);
    Pick("Open Sound Design Window ");
    Pick("Open Tuto Editor Window ");
    EXPECT_EQ(toolbar.opened, (std::vector<std::string>{"sound design", "tuto editor"}));

    Pick("Open Debug Window ");
    ASSERT_NE(builder.GetDebugToolWindow(), nullptr);
    EXPECT_EQ(builder.GetDebugToolWindow()->getName(), "Debug Tool Window");
    // Closes the real window before the fixture's builder is destroyed.
    builder.CloseDebugToolWindow();
}

// The product has one skin: its menu shows no "Theme"; a description with
// two offers both, and choosing the other stores it and rebuilds the editor.
TEST_F(AuthoringMenu, ChoosingAnotherThemeStoresItAndRebuildsTheEditor)
{
    BaseView view(&builder, nullptr, true);
    toolbar.SetBuilder(&builder);
    // Builds a new menu on each call, because the skins change between the checks. Only the top
    // level is listed, so a submenu with two themes shows as the single entry "Theme".
    const auto themeEntries = [&] {
        juce::PopupMenu menu;
        toolbar.AddThemeItems(menu);
        return AuthoringEntries(menu);
    };
    // The first field is the value stored and compared with currentSkin, the second the text
    // shown: picking "Night" stores "night".
    builder.shared.skins = {{"default", "Default", ""}};
    builder.shared.currentSkin = "default";
    EXPECT_TRUE(themeEntries().empty());

    builder.shared.skins.push_back({"night", "Night", ""});
    ASSERT_EQ(themeEntries(), std::vector<std::string>{"Theme"});
    const auto pickTheme = [&](const std::string& text) {
        juce::PopupMenu menu;
        toolbar.AddThemeItems(menu);
        toolbar.runMenu = [&](const juce::PopupMenu& shown, juce::Component*, int) {
            // The true makes the iterator enter submenus, where the themes are; the top level
            // alone would give only "Theme".
            for (juce::PopupMenu::MenuItemIterator it(shown, true); it.next();)
                if (it.getItem().text.toStdString() == text)
                    return it.getItem().itemID;
            ADD_FAILURE() << "no entry " << text;
            return 0;
        };
        toolbar.RunMenu(menu, nullptr, 0);
    };
    std::string stored;
    // Choosing the theme already in use must store nothing and start no rebuild, hence the false
    // from GetGUIValue.
    pickTheme("Default");
    EXPECT_FALSE(manager.GetGUIValue("__SKIN__", stored, 0));
    EXPECT_FALSE(view.rebuildHelper.isTimerRunning()) << "the current theme rebuilt the editor";

    pickTheme("Night");
    ASSERT_TRUE(manager.GetGUIValue("__SKIN__", stored, 0));
    EXPECT_EQ(stored, "night");
    EXPECT_TRUE(view.rebuildHelper.isTimerRunning());
    view.rebuildHelper.stopTimer();
}

// The real toolbar's entry opens one tutorial editor window, sized on the
// main display; its close button takes it away.
TEST(TutorialEditorEntry, OpensOneCentredWindowThatItsCloseButtonRemoves)
{
    juce::MessageManager::getInstance();
    IPresetManager manager;
    SmartComponent root{"Root"};
    UIBuilder builder{&manager, nullptr, &root, 0};
    // The plain toolbar and not the recording one, so the real window operation runs.
    BrowserToolbarPreset toolbar("ToolbarPreset", &manager, false, 0, 0);
    SmartComponent knob{"Knob"};
    // Registered as a built widget, so that the editor's controller has something to listen to.
    builder.shared.components["Knob"] = &knob;
    // The tutorial the builder kept, whatever its name.
    TutorialAction tour("My Tour", &manager, builder.shared, {});
    builder.tutorialAction = &tour;
    // Collects the desktop's windows by title. The cast passes over desktop components that are
    // not document windows, and the list is made afresh on each call because windows come and go
    // during the test.
    const auto windows = [] {
        std::vector<juce::DocumentWindow*> found;
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* window = dynamic_cast<juce::DocumentWindow*>(juce::Desktop::getInstance().getComponent(i)))
                if (window->getName() == "Tutorial Editor")
                    found.push_back(window);
        return found;
    };
    toolbar.OpenTutorialEditorWindow();
    EXPECT_TRUE(windows().empty()) << "no builder, no window";
    toolbar.SetBuilder(&builder);
    // Opening twice must still leave one window, which the size check below proves.
    toolbar.OpenTutorialEditorWindow();
    toolbar.OpenTutorialEditorWindow();
    ASSERT_EQ(windows().size(), 1u);
    juce::DocumentWindow& window = *windows().front();
    const juce::Rectangle<int> area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const int w = area.getWidth();
    const int h = area.getHeight();
    // The divisions are whole-number ones, taken left to right. On a user area of 1600 by 1000 the
    // window is at x 800 - 600 = 200 and y 500 - 437 = 63, with a size of 1200 by 800.
    EXPECT_EQ(window.getBounds(), juce::Rectangle<int>(w / 2 - 6 * w / 16, h / 2 - 7 * h / 16, 6 * w / 8, 4 * h / 5));
    EXPECT_TRUE(window.isVisible());
    // Its controller hears the built widgets until the window closes.
    ISmartComponentListener* controller = builder.GetTutorialEditorListener();
    ASSERT_NE(controller, nullptr);
    auto* editor = dynamic_cast<TutoEditorController*>(controller);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->mTutoAction, &tour);
    // The knob had no other listener, so the set must hold exactly the controller.
    EXPECT_EQ(knob.GetListeners(), std::set<ISmartComponentListener*>{controller});
    // The controller must be detached at once, while the window itself may go later from the
    // message loop.
    window.closeButtonPressed();
    EXPECT_EQ(builder.GetTutorialEditorListener(), nullptr);
    EXPECT_TRUE(knob.GetListeners().empty());
    // Runs the message loop for up to 20 turns of 10 ms and stops as soon as the window has gone.
    // The window reference must not be used from here on.
    for (int turn = 0; turn < 20 && !windows().empty(); ++turn)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    EXPECT_TRUE(windows().empty());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
