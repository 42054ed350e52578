/*
 * Checks that PopupsHelper finds the message, text input and progress popups of a built widget
 * tree by name and hands them out through its getters. Each test builds a Tree from XML, calls
 * InitPopups with the tree's builder and compares the getters with the tree's widgets. The prefix
 * applies to the progress popup's name alone and has to be set before InitPopups.
 */
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/dialogs/ProgressBarPopup.h"
#include "duvezezorizido/src/dialogs/TextInputPopup.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::Tree;

// A popup of the tag with its mandatory parts (and extra children).
std::string Popup(const std::string& tag, const std::string& name, const std::string& extra = "")
{
    // The parts take their names from the popup's own name: "MessagePopup" gives "MessagePopup
    // Title" and "MessagePopup Message".
    return "<" + tag + R"( title=")" + name + R"(" hide="1">)" + R"(<label title=")" + name + R"( Title"/>)"
           + R"(<label title=")" + name + R"( Message"/>)" + extra + "</" + tag + ">";
}

// Gives the tests write access to the prefix that InitPopups reads.
struct Helped : PopupsHelper
{
    void SetPrefix(const std::string& prefix) { progressPopupPrefix = prefix; }
};

} // namespace

TEST(PopupsHelper, FindsThePopupsOfTheEditor)
{
    Tree tree(Popup("message-popup", "MessagePopup")
              + Popup("textinputpopup", "TextInputPopup", R"(<textbox title="TextInputPopup Text Entry"/>)")
              + Popup("progressbarpopup", "ProgressBarPopup",
                      R"(<progressbar title="ProgressBarPopup ProgressBar"/>)")
              + Popup("progressbarpopup", "Export ProgressBarPopup",
                      R"(<progressbar title="Export ProgressBarPopup ProgressBar"/>)"));
    ASSERT_EQ(tree.Build(), "");
    struct Row
    {
        const char* prefix;
        const char* progressPopup;
    };
    // Both progress popups are in the same tree, so only the prefix decides which one is found,
    // while the other two names stay the same in both rows.
    for (const Row& row : {Row{"", "ProgressBarPopup"}, Row{"Export ", "Export ProgressBarPopup"}}) {
        SCOPED_TRACE(row.prefix);
        Helped helped;
        helped.SetPrefix(row.prefix);
        helped.InitPopups(tree.builder);
        EXPECT_EQ(helped.GetMessagePopup(), &tree.Widget("MessagePopup"));
        EXPECT_EQ(helped.GetTextInputPopup(), &tree.Widget("TextInputPopup"));
        EXPECT_EQ(helped.GetProgressPopup(), &tree.Widget(row.progressPopup));
    }
}

TEST(PopupsHelper, MissingOrOtherWidgetsGiveNone)
{
    // The names hold widgets of other classes, and no progress popup has the prefix.
    Tree tree(R"(<label title="MessagePopup"/><label title="TextInputPopup"/><label title="ProgressBarPopup"/>)"
              + Popup("progressbarpopup", "ProgressBarPopup2", R"(<progressbar title="ProgressBarPopup2 ProgressBar"/>)"));
    ASSERT_EQ(tree.Build(), "");
    Helped helped;
    helped.InitPopups(tree.builder);
    // With the empty prefix the name "ProgressBarPopup" does exist, but as a label, and
    // "ProgressBarPopup2" must not pass for it.
    EXPECT_EQ(helped.GetProgressPopup(), nullptr);
    // Now no widget at all has the name looked for, "Export ProgressBarPopup".
    helped.SetPrefix("Export ");
    helped.InitPopups(tree.builder);
    EXPECT_EQ(helped.GetMessagePopup(), nullptr);
    EXPECT_EQ(helped.GetTextInputPopup(), nullptr);
    EXPECT_EQ(helped.GetProgressPopup(), nullptr);
}

} // namespace Vellmar::DuveZezorizIdo
