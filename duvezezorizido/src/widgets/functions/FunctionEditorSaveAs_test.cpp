/*
 * Right-clicks the background of a function editor and follows the save entry through the file
 * browser and the name entry to the path a signal hands out. The fixture points the shared
 * resource folder at a temporary one before the test body runs, because the browser's "functions"
 * folder is resolved beneath it, and puts the old path back afterwards. A callback answers the
 * menu in place of a real popup, so the click and the choice are over when the helper returns. One
 * test runs this flow with a browser child, the other shows the menu without one.
 */
#include "duvezezorizido/src/widgets/functions/FunctionEditor.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/dialogs/TextInputPopup.h"
#include "duvezezorizido/src/widgets/comboboxes/MiniFileBrowser.h"
#include "duvezezorizido/src/widgets/functions/FunctionEditorTestSupport_test.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using functiontest::EditorFixture;
using functiontest::MouseAt;

// The name entry and a file browser saving ".xml" files into "functions"
// under the resource folder, as children of the editor.
const std::string kFunctionSaveAsChildren =
    R"(<textinputpopup title="TextInputPopup" x="50" y="50" w="300" h="160" hide="1">)"
    R"(<label title="TextInputPopup Title" x="10" y="5" w="280" h="20"/>)"
    R"(<label title="TextInputPopup Message" x="10" y="30" w="280" h="30"/>)"
    R"(<textbox title="TextInputPopup Text Entry" x="10" y="70" w="280" h="24" editable="1"/>)"
    R"(<ibutton title="TextInputPopup Buttons 1" x="160" y="120" w="60" h="24"/>)"
    R"(<ibutton title="TextInputPopup Buttons 2" x="230" y="120" w="60" h="24"/>)"
    "</textinputpopup>"
    R"(<mini_file_browser title="Fn_Files" x="0" y="0" w="1" h="1" hide="1" extension=".xml">)"
    R"(<folder path="functions" create-if-doesnt-exist="1"/><save_as/></mini_file_browser>)";

struct FunctionSaveAsFixture : testing::Test
{
    // The old path has to be read in the initialiser list, before the body replaces it.
    FunctionSaveAsFixture() : previousResources(Resources::GetInstance().GetResourcesFolder())
    {
        Resources::GetInstance().SetResourcesFolder(folder.path + "/");
    }
    ~FunctionSaveAsFixture() override { Resources::GetInstance().SetResourcesFolder(previousResources); }

    // Opens the background menu with a right click; answers the entry of
    // that text (none: dismissed) and gives the entries offered.
    std::vector<std::string> RightClick(EditorFixture& f, const std::string& choice)
    {
        std::vector<std::string> offered;
        // The callback refers to locals of this call, so it is good for this one click; the next
        // call installs its own.
        f.editor().runMenu = [&](juce::PopupMenu& menu) {
            // JUCE reports a dismissed menu as 0, so a choice that matches no entry picks nothing.
            int chosen = 0;
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
                offered.push_back(it.getItem().text.toStdString());
                if (offered.back() == choice)
                    chosen = it.getItem().itemID;
            }
            return chosen;
        };
        f.editor().mouseDown(
            MouseAt(f.editor(), 100.0f, 100.0f, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
        return offered;
    }

    testsupport::TempFolder folder;
    std::string previousResources;
};

TEST_F(FunctionSaveAsFixture, SaveAsRunsTheFileBrowsersFlowForXmlFiles)
{
    EditorFixture f("", kFunctionSaveAsChildren);
    ASSERT_EQ(f.Build(), "");
    MiniFileBrowser& files = f.tree.As<MiniFileBrowser>("Fn_Files");
    std::vector<std::string> saved;
    // Connected before the click, so that a path sent at any point of the flow is recorded.
    files.GetSignalAs<void(const std::string&)>("SaveFile")->connect(
        [&saved](const std::string& path) { saved.push_back(path); });

    EXPECT_EQ(RightClick(f, "Save as..."),
              (std::vector<std::string>{"Reset", "Duplicate", "Horizontal Flip", "Vertical Flip", "Save as..."}));
    TextInputPopup& input = f.tree.As<TextInputPopup>("TextInputPopup");
    ASSERT_TRUE(input.IsOpen());
    EXPECT_EQ(input.GetTitle(), "Save As");
    ASSERT_TRUE(input.confirmCallback);
    // "CON" is a reserved device name on Windows. The refusal must also send no signal, which the
    // single recorded path below confirms.
    EXPECT_FALSE(input.confirmCallback("CON"));
    // The typed name has no extension: "Ramp" becomes "Ramp.xml" in the browser's folder.
    EXPECT_TRUE(input.confirmCallback("Ramp"));
    // The editor writes nothing itself: the receiver of "SaveFile" does.
    EXPECT_EQ(saved, std::vector<std::string>{folder.path + "/functions/Ramp.xml"});
    EXPECT_FALSE(std::filesystem::exists(folder.path + "/functions/Ramp.xml"));
    EXPECT_EQ(files.GetCurrentFile(), folder.path + "/functions/Ramp.xml");
}

TEST_F(FunctionSaveAsFixture, WithoutAFileBrowserThereIsNoSaveAs)
{
    // With no extra children the editor has no file browser, and the fifth entry is gone.
    EditorFixture f;
    ASSERT_EQ(f.Build(), "");
    EXPECT_EQ(RightClick(f, ""),
              (std::vector<std::string>{"Reset", "Duplicate", "Horizontal Flip", "Vertical Flip"}));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
