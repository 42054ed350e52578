/*
 * Runs the browser end to end: a document is built from XML, shown in a real window and driven
 * with mouse, wheel and key events at pixel positions. The checks read the tree's selected and
 * pre-selected nodes, the rows in the columns, the signals a listener records and a journal of
 * parameter writes, whose lines are a parameter id, a colon and a text. Most cases start from a
 * browser opened on Lead with an emptied journal, so what they read comes from their own steps.
 * The rows are 20 pixels high and the click positions depend on that.
 */
#include "duvezezorizido/src/MultiColumnBrowser/IMCBBrowser.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/MultiColumnBrowser/MCBBrowserItem.h"
#include "duvezezorizido/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "duvezezorizido/src/MultiColumnBrowser/MCBTestSupport_test.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/widgets/panels/Flex.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace mcbbrowser_test {

// A browser over a fixed tree: Bass {Sub, Acid, Wobble}, Keys {Piano, Organ},
// Many {R0 .. R29}, and the leaf Lead. Removal succeeds unless refused.
class TestBrowser : public IMCBBrowser
{
public:
    TestBrowser(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared)
        : IMCBBrowser(node, name, shared, {})
    {
    }
    // The order of the top-level entries matters, because the tests click by position: Bass is hit
    // at y 10, Keys at 30, Many at 50 and Lead at 70. The node objects are made anew on each call,
    // so pointers from before a reload must not be used afterwards.
    void CreateDataTree() override
    {
        mRoot = std::make_unique<MCBFileBrowserTreeNode>("", "", false);
        mRoot->SetDepth(MCBTreeNode::kRootDepth);
        mRoot->SetHasCompletePath(true);
        // The leaves are added before the folder is moved into the root, after which made is
        // empty.
        const auto folder = [this](const std::string& name, const std::vector<std::string>& leaves) {
            auto made = std::make_unique<MCBFileBrowserTreeNode>(name, name, false);
            made->SetHasCompletePath(true);
            for (const std::string& leaf : leaves)
                made->AddChild(std::make_unique<MCBFileBrowserTreeNode>(leaf, leaf, true));
            mRoot->AddChild(std::move(made));
        };
        folder("Bass", {"Sub", "Acid", "Wobble"});
        // Keys has the only rows that are not factory ones, which the delete icon test relies on.
        folder("Keys", {"Piano", "Organ"});
        // The user's own presets.
        for (const auto& child : mRoot->GetChildByName("Keys")->GetChildren())
            child->SetFactory(false);
        std::vector<std::string> many;
        for (int i = 0; i < 30; ++i)
            many.push_back("R" + std::to_string(i));
        folder("Many", many);
        auto lead = std::make_unique<MCBFileBrowserTreeNode>("Lead", "Lead", true);
        lead->SetHasCompletePath(true);
        mRoot->AddChild(std::move(lead));
    }
    bool RemoveNodeData(MCBTreeNode* node) override
    {
        // Recorded before the answer is given, so a refused removal appears in the list too.
        removed.emplace_back(node->GetName());
        return allowRemoval;
    }
    void Save() override {}
    // Looked up on each call, so that after a rebuild the result belongs to the new tree. An empty
    // path means no initial selection.
    MCBTreeNode* FindInitialSelection() override { return initial.empty() ? nullptr : MCBTreeNode::FindByPath(mRoot.get(), initial); }

    std::vector<std::string> removed;
    bool allowRemoval = true;
    std::string initial;
};

// Records what the browser reports.
struct RecordingListener : IMCBBrowser::Listener
{
    void OnBrowserSignal(IMCBBrowser*, const std::string& signal, const std::string& text) override
    {
        signals.push_back(signal + "=" + text);
    }
    void OnBrowserClicked(IMCBBrowser*) override { ++clicks; }
    void OnBrowserCloseRequested(IMCBBrowser*) override { ++closeRequests; }
    std::vector<std::string> signals;
    int clicks = 0;
    int closeRequests = 0;
};

// The dialog that asks before a removal. It is part of each BrowserTree document and starts
// hidden; its two buttons take the answers, index 0 for Ok and 1 for Cancel.
const char* const kPopup = R"(<message-popup title="MessagePopup" x="0" y="0" w="200" h="100" hide="1">)"
                           R"(<label title="MessagePopup Title" x="0" y="0" w="10" h="10"/>)"
                           R"(<label title="MessagePopup Message" x="0" y="0" w="10" h="10"/>)"
                           R"(<ibutton title="MessagePopup Buttons 1" x="0" y="0" w="10" h="10"/>)"
                           R"(<ibutton title="MessagePopup Buttons 2" x="0" y="0" w="10" h="10"/></message-popup>)";

// Two declared columns of 150 x 100 with rows of 140 x 20 under a 300 x 100 browser.
std::string BrowserXml(const std::string& attributes, const std::string& item = "")
{
    // The ids 10 to 13 are those the journal lines start with: 10 and 12 for the selected path and
    // name, 11 and 13 for the pre-selected ones. A duration of 0 makes scrolling immediate. The
    // attributes argument goes into the browser's own tag, and a given item replaces the default
    // one entirely.
    return R"(<test-browser title="Browser" x="0" y="0" w="300" h="100" animation-duration-ms="0")"
           R"( selected-item="10" pre-selected-item="11" selected-item-name="12" pre-selected-item-name="13" )"
           + attributes + ">"
           + (item.empty() ? R"(<MCBBrowsertextitem title="Item" x="0" y="0" w="140" h="20" list-names="Types;Presets")"
                             R"( text-color-pre-selected="FF00FF00" text-color="FFFFFFFF" text-color-active="FFFF0000" bg-color="FF202020"/>)"
                           : item)
           + R"(<mcbbrowserlistcontainer title="Types" x="0" y="0" w="150" h="100"/>)"
             R"(<mcbbrowserlistcontainer title="Presets" x="150" y="0" w="150" h="100"/></test-browser>)";
}

struct BrowserTree : mcbtest::BrowserDocument<TestBrowser>
{
    explicit BrowserTree(const std::string& browserXml) : BrowserDocument(kPopup + browserXml)
    {
        // After a build error browser stays null, which is why the tests check error before
        // anything else.
        if (error.empty())
            browser = &dynamic_cast<TestBrowser&>(*builder.shared.components.at("Browser"));
    }
    // The peer exists once the root is on the desktop, so this has to come before any mouse, wheel
    // or key event.
    void Show()
    {
        root.addToDesktop(0);
        root.setVisible(true);
        peer = root.getPeer();
    }
    MCBBrowserListContainer& Column(std::size_t index) { return *browser->GetColumns().at(index); }
    std::string Text(std::size_t column, std::size_t row)
    {
        IMCBBrowserItem* item = Column(column).GetItem(row);
        return item != nullptr ? item->GetText() : std::string("<none>");
    }
    // A press and release at a point of the root, as the window system sends them.
    void Click(float x, float y)
    {
        // The first event moves the pointer there without a button, so the press lands on a
        // component that is already hovered.
        Send(x, y, false);
        Send(x, y, true);
        Send(x, y, false);
        // Far enough apart in time not to count as a double click.
        time += 1000;
    }
    // Both presses come without the 1000 milliseconds that Click puts after each click, so the
    // second one counts as a double click.
    void DoubleClick(float x, float y)
    {
        Send(x, y, false);
        Send(x, y, true);
        Send(x, y, false);
        Send(x, y, true);
        Send(x, y, false);
        time += 1000;
    }
    void Send(float x, float y, bool held) { mcbtest::SendMouse(*peer, {x, y}, held, time); }
    bool Key(int code) { return peer->handleKeyPress(juce::KeyPress(code)); }
    void Wheel(float x, float y, float deltaY)
    {
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = deltaY;
        peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, {x, y}, time += 50, wheel);
    }
    // Swapping empties the generator's journal, so each call returns just what was written since
    // the last one.
    std::vector<std::string> TakeJournal()
    {
        std::vector<std::string> taken;
        taken.swap(generator.journal);
        return taken;
    }

    TestBrowser* browser = nullptr;
    juce::ComponentPeer* peer = nullptr;
    juce::int64 time = juce::Time::currentTimeMillis();
};

} // namespace mcbbrowser_test

using mcbbrowser_test::BrowserTree;
using mcbbrowser_test::BrowserXml;

TEST(IMCBBrowser, BuildErrorsNameTheMissingTemplate)
{
    struct Case
    {
        std::string xml;
        std::string error;
    };
    const std::string plainItem = R"(<MCBBrowsertextitem title="Item" x="0" y="0" w="140" h="20" list-names="Types"/>)";
    // The first two name a template that is not declared. In the third the item lists "Types"
    // alone, so the column "Presets" is left without a template and the browser declares no
    // default.
    const Case cases[] = {
        {BrowserXml(R"(item-template="Nope")"), "The declared item template Nope could not be found !"},
        {BrowserXml(R"(list-template="Gone" item-template="Item")"), "The declared list template Gone could not be found !"},
        {BrowserXml("", plainItem),
         "List Presets has no dedicated item template, and there is no default item template in browser"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        BrowserTree tree(c.xml);
        EXPECT_NE(tree.error.find(c.error), std::string::npos) << tree.error;
        // Also checks where the exception was thrown, so that a similar text from another source
        // does not pass.
        EXPECT_EQ(testsupport::SourceNameOf(tree.thrownSource), "duvezezorizido/src/MultiColumnBrowser/IMCBBrowser");
    }
}

// Opened on the leaf Lead with the browser's defaults but closing on click.
struct OpenBrowser
{
    explicit OpenBrowser(const std::string& attributes = R"(item-template="Item" close-on-click="0")")
        : tree(BrowserXml(attributes))
    {
        // Left unopened after a build error; the test's own check of error then reports it.
        if (!tree.error.empty())
            return;
        tree.browser->SetListener(&listener);
        // Set before Open, which asks for the initial selection.
        tree.browser->initial = "Lead";
        tree.Show();
        tree.browser->Open();
        // Drops what opening wrote, so the tests see the effect of their own clicks.
        tree.TakeJournal();
    }
    BrowserTree tree;
    mcbbrowser_test::RecordingListener listener;
};

TEST(IMCBBrowser, OpeningShowsTheTopLevelWithTheInitialSelection)
{
    OpenBrowser open;
    BrowserTree& tree = open.tree;
    ASSERT_EQ(tree.error, "");
    ASSERT_EQ(tree.Column(0).GetItemCount(), 4u);
    EXPECT_EQ(tree.Text(0, 0), "Bass");
    EXPECT_EQ(tree.Text(0, 3), "Lead");
    EXPECT_EQ(tree.Column(0).GetSelectedIndex(), 3u);
    EXPECT_TRUE(tree.Column(0).GetItem(3)->IsSelected());
    // Lead is a leaf, so the second column has nothing to list.
    EXPECT_EQ(tree.Column(1).GetItemCount(), 0u);
    // Rows stack 20 pixels apart in the column's content.
    EXPECT_EQ(tree.Column(0).GetItem(3)->getY(), 60);
    EXPECT_EQ(tree.Column(0).GetItem(3)->getHeight(), 20);
}

TEST(IMCBBrowser, ClicksShowAFoldersChildrenAndConfirmALeaf)
{
    OpenBrowser open;
    BrowserTree& tree = open.tree;
    ASSERT_EQ(tree.error, "");
    // The first column spans x 0 to 150 and the second 150 to 300, so x 70 and x 220 are the same
    // spot in either. y 10 is row 0 and y 30 is row 1.
    tree.Click(70, 10); // Bass
    EXPECT_EQ(tree.browser->GetPreSelectedNode()->GetName(), "Bass");
    EXPECT_EQ(tree.browser->GetSelectedNode()->GetName(), "Lead");
    ASSERT_EQ(tree.Column(1).GetItemCount(), 3u);
    EXPECT_EQ(tree.Text(1, 0), "Sub");
    EXPECT_EQ(tree.Text(1, 1), "Acid");
    EXPECT_EQ(tree.Text(1, 2), "Wobble");
    // A folder is only pre-selected: nothing is written, nothing emitted.
    EXPECT_TRUE(tree.TakeJournal().empty());
    EXPECT_TRUE(open.listener.signals.empty());

    tree.Click(220, 30); // Acid
    EXPECT_EQ(tree.browser->GetSelectedNode()->GetName(), "Acid");
    const std::vector<std::string> journal = tree.TakeJournal();
    ASSERT_GE(journal.size(), 2u);
    // Counted from the end, so that lines written earlier in the same click do not matter. The
    // path is written before the name.
    EXPECT_EQ(journal[journal.size() - 2], "10:Bass/Acid");
    EXPECT_EQ(journal.back(), "12:Acid");
    ASSERT_GE(open.listener.signals.size(), 4u);
    // The order is part of the check: parent first, then first column, name and path. Parent and
    // first column agree here because Acid is one level below the top.
    EXPECT_EQ(std::vector<std::string>(open.listener.signals.end() - 4, open.listener.signals.end()),
              (std::vector<std::string>{"ParentItemNameChanged=Bass", "FirstColumnItemNameChanged=Bass",
                                        "ItemNameChanged=Acid", "ItemPathChanged=Bass/Acid"}));
    EXPECT_TRUE(tree.Column(1).GetItem(1)->IsSelected());
    EXPECT_TRUE(tree.Column(1).GetItem(1)->GetState());
    EXPECT_FALSE(tree.Column(1).GetItem(0)->GetState());
    // The selection's path stays marked in the first column.
    EXPECT_EQ(tree.Column(0).GetSelectedIndex(), 0u);
    EXPECT_EQ(open.listener.closeRequests, 0);
}

TEST(IMCBBrowser, ClickingALeafClosesWhenAsked)
{
    // close-on-click is left out, so its default, which is on, applies.
    OpenBrowser open(R"(item-template="Item")");
    BrowserTree& tree = open.tree;
    ASSERT_EQ(tree.error, "");
    tree.Click(70, 10); // Bass: a folder does not close
    EXPECT_EQ(open.listener.closeRequests, 0);
    tree.Click(220, 50); // Wobble
    EXPECT_EQ(tree.browser->GetSelectedNode()->GetName(), "Wobble");
    EXPECT_EQ(open.listener.closeRequests, 1);
}

TEST(IMCBBrowser, ArrowKeysCrossFoldersAndReturnConfirms)
{
    OpenBrowser open;
    BrowserTree& tree = open.tree;
    ASSERT_EQ(tree.error, "");
    tree.Click(220 - 150, 10); // Bass
    tree.Click(220, 50);       // Wobble, confirmed
    tree.TakeJournal();
    // Keys sent to the window reach the component with the focus, so without this the steps below
    // would test nothing.
    ASSERT_TRUE(tree.browser->hasKeyboardFocus(true));

    // Down from the last row of Bass goes on to the first row of Keys.
    EXPECT_TRUE(tree.Key(juce::KeyPress::downKey));
    EXPECT_EQ(tree.browser->GetPreSelectedNode()->GetName(), "Piano");
    EXPECT_EQ(tree.browser->GetSelectedNode()->GetName(), "Wobble");
    ASSERT_EQ(tree.Column(1).GetItemCount(), 2u);
    EXPECT_EQ(tree.Text(1, 0), "Piano");
    EXPECT_EQ(tree.Column(1).GetPreSelectedIndex(), 0u);
    // Arrow keys move the pre-selection alone, so just its two parameters are written.
    EXPECT_EQ(tree.TakeJournal(), (std::vector<std::string>{"11:Keys/Piano", "13:Piano"}));

    // Up goes back to the last row of Bass.
    EXPECT_TRUE(tree.Key(juce::KeyPress::upKey));
    EXPECT_EQ(tree.browser->GetPreSelectedNode()->GetName(), "Wobble");
    EXPECT_EQ(tree.Column(1).GetItemCount(), 3u);
    EXPECT_TRUE(tree.Key(juce::KeyPress::upKey));
    EXPECT_EQ(tree.browser->GetPreSelectedNode()->GetName(), "Acid");
    tree.TakeJournal();

    EXPECT_TRUE(tree.Key(juce::KeyPress::returnKey));
    EXPECT_EQ(tree.browser->GetSelectedNode()->GetName(), "Acid");
    // Return turns the pre-selection into the selection and writes the other pair, 10 and 12. It
    // also asks to close, since close-on-return is on by default even though close-on-click is off
    // here.
    EXPECT_EQ(tree.TakeJournal(), (std::vector<std::string>{"10:Bass/Acid", "12:Acid"}));
    EXPECT_EQ(open.listener.closeRequests, 1);

    // Left pre-selects the parent in the first column; Right goes back down.
    EXPECT_TRUE(tree.Key(juce::KeyPress::leftKey));
    EXPECT_EQ(tree.browser->GetPreSelectedNode()->GetName(), "Bass");
    EXPECT_EQ(tree.browser->GetCurrentColumn(), 0u);
    // Right enters Bass at its first child, Sub, and not at Acid, where Left came from.
    EXPECT_TRUE(tree.Key(juce::KeyPress::rightKey));
    EXPECT_EQ(tree.browser->GetPreSelectedNode()->GetName(), "Sub");
    EXPECT_EQ(tree.browser->GetCurrentColumn(), 1u);

    EXPECT_TRUE(tree.Key(juce::KeyPress::escapeKey));
    // The second request in this test; the first came from Return.
    EXPECT_EQ(open.listener.closeRequests, 2);
}

TEST(IMCBBrowser, RotationWrapsWithinTheFolder)
{
    OpenBrowser open(R"(item-template="Item" close-on-click="0" use-browsing-rotation="1")");
    BrowserTree& tree = open.tree;
    ASSERT_EQ(tree.error, "");
    tree.Click(70, 10);  // Bass
    tree.Click(220, 10); // Sub
    // Sub is the first of three rows. With rotation, Up goes round to the last one, Wobble,
    // instead of leaving the folder as the arrows otherwise do.
    EXPECT_TRUE(tree.Key(juce::KeyPress::upKey));
    EXPECT_EQ(tree.browser->GetPreSelectedNode()->GetName(), "Wobble");
}

TEST(IMCBBrowser, EscapeIsLeftToTheParentWhenTheBrowserDoesNotClose)
{
    OpenBrowser open(R"(item-template="Item" close-on-escape="0")");
    BrowserTree& tree = open.tree;
    ASSERT_EQ(tree.error, "");
    // Called directly rather than through the window, because the return value is the point: false
    // lets JUCE offer the key to the parent component.
    EXPECT_FALSE(tree.browser->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(open.listener.closeRequests, 0);
}

TEST(IMCBBrowser, TheWheelScrollsAColumnAndItsRowsAreMadeOnTheWay)
{
    OpenBrowser open;
    BrowserTree& tree = open.tree;
    ASSERT_EQ(tree.error, "");
    tree.Click(70, 50); // Many: 30 rows of which 5 are in view
    MCBBrowserListContainer& column = tree.Column(1);
    ASSERT_EQ(column.GetItemCount(), 30u);
    // Rows are made some way beyond the five in view: row 14 is there already, row 29 is not.
    EXPECT_NE(column.GetItem(14), nullptr);
    EXPECT_EQ(column.GetItem(29), nullptr);
    // The content has its full height from the start, 30 rows of 20 pixels, although not all rows
    // exist.
    EXPECT_EQ(column.GetContent()->getHeight(), 600);
    // Negative steps scroll down. With 600 pixels of content in a 100-pixel view the position can
    // reach 500, which brings in the last row, at 29 x 20 = 580.
    for (int i = 0; i < 40; ++i)
        tree.Wheel(220, 50, -0.5f);
    EXPECT_GT(column.GetViewport().getViewPositionY(), 300);
    ASSERT_NE(column.GetItem(29), nullptr);
    EXPECT_EQ(column.GetItem(29)->GetText(), "R29");
    EXPECT_EQ(column.GetItem(29)->getY(), 580);
}

TEST(IMCBBrowser, SelectingARowFarBelowMakesItFirst)
{
    OpenBrowser open;
    BrowserTree& tree = open.tree;
    ASSERT_EQ(tree.error, "");
    tree.Click(70, 50); // Many
    MCBBrowserListContainer& column = tree.Column(1);
    // Makes sure that the row does not exist yet, so that the selection itself has to make it.
    ASSERT_EQ(column.GetItem(25), nullptr);
    column.SetSelectedIndex(25, true);
    ASSERT_NE(column.GetItem(25), nullptr);
    EXPECT_TRUE(column.GetItem(25)->IsSelected());
}

TEST(IMCBBrowser, RemovalAsksFirstAndFollowsTheSelection)
{
    OpenBrowser open;
    BrowserTree& tree = open.tree;
    ASSERT_EQ(tree.error, "");
    tree.Click(70, 10);  // Bass
    tree.Click(220, 30); // Acid
    MCBTreeNode* acid = tree.browser->GetSelectedNode();
    // This just asks; the node is removed when the popup's button 0 is clicked below. After that
    // acid must not be used any more.
    tree.browser->RequestRemoveNode(acid);
    auto& popup = dynamic_cast<MessagePopup&>(*tree.builder.shared.components.at("MessagePopup"));
    EXPECT_EQ(popup.GetMessage(), "Are you sure you want to remove this file ?");
    ASSERT_NE(popup.GetMessageComponent(), nullptr);
    EXPECT_TRUE(popup.GetMessageComponent()->isVisible());
    EXPECT_EQ(popup.GetMessageComponent()->GetText(), "Are you sure you want to remove this file ?");
    EXPECT_EQ(popup.GetButton(0).text, "Ok");
    EXPECT_EQ(popup.GetButton(1).text, "Cancel");
    popup.OnButtonClicked(0);
    EXPECT_EQ(tree.browser->removed, (std::vector<std::string>{"Acid"}));
    MCBTreeNode* bass = MCBTreeNode::FindByPath(tree.browser->GetRoot(), "Bass");
    ASSERT_EQ(bass->GetChildCount(), 2u);
    EXPECT_EQ(bass->GetChild(1)->GetName(), "Wobble");
    // Wobble moves up to index 1, where Acid was, and takes over the selection.
    EXPECT_EQ(tree.browser->GetSelectedNode()->GetName(), "Wobble");
    EXPECT_EQ(tree.Column(1).GetItemCount(), 2u);
}

TEST(IMCBBrowser, ARefusedRemovalLeavesTheTree)
{
    OpenBrowser open;
    BrowserTree& tree = open.tree;
    ASSERT_EQ(tree.error, "");
    tree.browser->allowRemoval = false;
    tree.Click(70, 10);
    // Calls the removal itself, without the question. A false from RemoveNodeData leaves the node
    // in the tree.
    EXPECT_FALSE(tree.browser->RemoveNode(MCBTreeNode::FindByPath(tree.browser->GetRoot(), "Bass/Sub")));
    EXPECT_EQ(MCBTreeNode::FindByPath(tree.browser->GetRoot(), "Bass")->GetChildCount(), 3u);
}

// The question outlives the tree it was asked about when the browser reloads
// before the answer: the answer then removes nothing (it used to reach a
// deleted node).
TEST(IMCBBrowser, AnAnswerAfterAReloadRemovesNothing)
{
    OpenBrowser open;
    BrowserTree& tree = open.tree;
    ASSERT_EQ(tree.error, "");
    tree.browser->RequestRemoveNode(MCBTreeNode::FindByPath(tree.browser->GetRoot(), "Keys/Organ"));
    tree.browser->ReloadData();
    auto& popup = dynamic_cast<MessagePopup&>(*tree.builder.shared.components.at("MessagePopup"));
    popup.OnButtonClicked(0);
    // The new tree is built from the same names, so the empty list is what shows that no removal
    // was even tried.
    EXPECT_TRUE(tree.browser->removed.empty());
    EXPECT_EQ(MCBTreeNode::FindByPath(tree.browser->GetRoot(), "Keys")->GetChildCount(), 2u);
}

TEST(IMCBBrowser, WithoutParameterNotificationsTheSignalsStillCome)
{
    OpenBrowser open(R"(item-template="Item" close-on-click="0" notify-param-change="0")");
    BrowserTree& tree = open.tree;
    ASSERT_EQ(tree.error, "");
    tree.Click(70, 10);
    tree.Click(220, 10);
    // Neither the selected nor the pre-selected parameters are written, yet the listener still
    // hears of Sub.
    EXPECT_TRUE(tree.TakeJournal().empty());
    ASSERT_FALSE(open.listener.signals.empty());
    EXPECT_EQ(open.listener.signals.back(), "ItemPathChanged=Bass/Sub");
}

TEST(IMCBBrowser, ACloseRequestWithoutListenerHides)
{
    OpenBrowser open;
    BrowserTree& tree = open.tree;
    ASSERT_EQ(tree.error, "");
    tree.browser->SetListener(nullptr);
    // With a listener, closing is a request for it to carry out; with none, the browser hides
    // itself.
    tree.browser->Close();
    EXPECT_FALSE(tree.browser->isVisible());
    tree.browser->ToggleVisible();
    EXPECT_TRUE(tree.browser->isVisible());
}

// Columns cloned from a list template into a horizontal flex that a
// 200-pixel zoomable scrolls.
std::string TemplateBrowserXml(const std::string& attributes)
{
    // The item lists no real column, so the columns take it through item-template. The flex is 600
    // pixels wide and the zoomable shows 200 of them, which makes two 150-pixel columns too wide
    // to fit and forces a scroll.
    return R"(<test-browser title="Browser" x="0" y="0" w="300" h="100" close-on-click="0" item-template="Item")"
           R"( list-template="ListTemplate" list-container="Lists" zoomable-component="Zoom" )"
           + attributes + ">"
           R"(<MCBBrowsertextitem title="Item" x="0" y="0" w="140" h="20" list-names="None" bg-color="FF202020"/>)"
           R"(<mcbbrowserlistcontainer title="ListTemplate" x="0" y="0" w="150" h="100"/>)"
           R"(<zoomablecomponent title="Zoom" x="0" y="0" w="200" h="100" attached_comp="Lists" zooming="0">)"
           R"(<flex-horizontal title="Lists" x="0" y="0" w="600" h="100" check-bounds="0"/></zoomablecomponent></test-browser>)";
}

TEST(IMCBBrowser, TemplateColumnsAreMadeOnDemandAndTheRowSlidesToThem)
{
    BrowserTree tree(TemplateBrowserXml(R"(animation-duration-ms="250")"));
    ASSERT_EQ(tree.error, "");
    mcbbrowser_test::RecordingListener listener;
    tree.browser->SetListener(&listener);
    tree.browser->initial = "Lead";
    tree.Show();
    tree.browser->Open();
    // Lead has no children, so opening needs a single column.
    ASSERT_EQ(tree.browser->GetColumns().size(), 1u);
    EXPECT_EQ(tree.Column(0).GetComponentName(), "List #0");
    EXPECT_EQ(tree.Text(0, 3), "Lead");

    // Steps the animation by hand, as the test runs no message loop to fire the timer. The sleep
    // lets real time pass, and 200 rounds of 10 milliseconds leave ample room for the 250 of the
    // slide.
    const auto settle = [&] {
        for (int i = 0; i < 200 && tree.browser->IsAnimating(); ++i) {
            juce::Thread::sleep(10);
            tree.browser->timerCallback();
        }
    };
    auto& zoom = dynamic_cast<ZoomableComponent&>(*tree.builder.shared.components.at("Zoom")).GetViewport();
    tree.Click(70, 10); // Bass: a second column shows its rows
    ASSERT_EQ(tree.browser->GetColumns().size(), 2u);
    EXPECT_EQ(tree.Column(1).GetComponentName(), "List #1");
    EXPECT_EQ(tree.Text(1, 0), "Sub");
    EXPECT_TRUE(tree.browser->IsAnimating());
    settle();
    ASSERT_FALSE(tree.browser->IsAnimating());
    // The second column's right edge meets the zoomable's.
    EXPECT_GT(tree.Column(1).getX(), tree.Column(0).getX());
    // With columns of 150 pixels and no gap this is 300 - 200 = 100.
    EXPECT_EQ(zoom.getViewPositionX(), tree.Column(1).getRight() - 200);

    // Taken before the click, as the column then drops out of GetColumns. After the slide the
    // pointer is merely compared with the children and not followed.
    MCBBrowserListContainer* cut = &tree.Column(1);
    SmartComponent* lists = tree.builder.shared.components.at("Lists");
    // With the view scrolled by 100, x 20 in the window is x 120 in the row of columns, still
    // within the first one. y 70 is its row 3.
    tree.Click(20, 70); // Lead, in what the scrolled view still shows of the first column
    EXPECT_EQ(tree.browser->GetSelectedNode()->GetName(), "Lead");
    ASSERT_EQ(tree.browser->GetColumns().size(), 1u);
    // The cut column stays while the row slides back, and goes at the end.
    EXPECT_NE(lists->getIndexOfChildComponent(cut), -1);
    settle();
    EXPECT_EQ(zoom.getViewPositionX(), 0);
    EXPECT_EQ(lists->getIndexOfChildComponent(cut), -1);
}

TEST(IMCBBrowser, WithoutDurationTheRowJumps)
{
    BrowserTree tree(TemplateBrowserXml(R"(animation-duration-ms="0")"));
    ASSERT_EQ(tree.error, "");
    tree.browser->initial = "Lead";
    tree.Show();
    tree.browser->Open();
    tree.Click(70, 10); // Bass
    // Nothing has to be stepped here: the final position is reached within the click.
    EXPECT_FALSE(tree.browser->IsAnimating());
    EXPECT_EQ(dynamic_cast<ZoomableComponent&>(*tree.builder.shared.components.at("Zoom")).GetViewport().getViewPositionX(),
              tree.Column(1).getRight() - 200);
}

TEST(IMCBBrowser, AColumnBeyondTheDeclaredOnesNeedsAListTemplate)
{
    BrowserTree tree(BrowserXml(R"(item-template="Item")"));
    ASSERT_EQ(tree.error, "");
    try {
        // The two declared columns have indexes 0 and 1, so 2 is the first that needs a template.
        // A try block is used because the message is checked and not just the type.
        tree.browser->GetOrCreateColumn(2);
        ADD_FAILURE() << "no exception";
    } catch (const CException& error) {
        EXPECT_NE(std::string(error.what()).find("New list for index 2 requested, but there is no list template"),
                  std::string::npos)
            << error.what();
    }
}

TEST(IMCBBrowser, TheDummyEntryWritesEmptyTexts)
{
    OpenBrowser open(R"(item-template="Item" close-on-click="0" dummy-item="None")");
    BrowserTree& tree = open.tree;
    ASSERT_EQ(tree.error, "");
    ASSERT_EQ(tree.Column(0).GetItemCount(), 5u);
    // The extra entry comes after the four real ones, at index 4, and so is hit at y 90.
    EXPECT_EQ(tree.Text(0, 4), "None");
    tree.Click(70, 90);
    EXPECT_EQ(tree.browser->GetSelectedNode()->GetName(), "None");
    const std::vector<std::string> journal = tree.TakeJournal();
    ASSERT_GE(journal.size(), 2u);
    // The node itself is named "None", but the selected path and name are written as empty texts.
    EXPECT_EQ(journal[journal.size() - 2], "10:");
    EXPECT_EQ(journal.back(), "12:");
}

TEST(IMCBBrowser, TheActiveBackgroundSlotReachesEveryRow)
{
    OpenBrowser open;
    BrowserTree& tree = open.tree;
    ASSERT_EQ(tree.error, "");
    tree.browser->SetItemsBGActiveColor("FF102030");
    EXPECT_EQ(tree.Column(0).GetItem(0)->backgroundColourOn, 0xFF102030u);
    // The rows of Bass are made after the colour was set, so this checks that new rows get it as
    // well as those already there.
    tree.Click(70, 10);
    EXPECT_EQ(tree.Column(1).GetItem(2)->backgroundColourOn, 0xFF102030u);
    // Six digits give no alpha, so FF0000 becomes 00FF0000, and a text that is no colour becomes
    // 00FFFFFF.
    for (const auto& [text, colour] : {std::pair{"FF0000", 0x00FF0000u}, std::pair{"zz", 0x00FFFFFFu}}) {
        SCOPED_TRACE(text);
        tree.browser->SetItemsBGActiveColor(text);
        EXPECT_EQ(tree.Column(0).GetItem(0)->backgroundColourOn, colour);
    }
}

TEST(IMCBBrowser, ARandomPickConfirmsALeaf)
{
    OpenBrowser open;
    BrowserTree& tree = open.tree;
    ASSERT_EQ(tree.error, "");
    // The pick is not predictable, so the checks are ones that hold whichever leaf it is.
    tree.browser->SelectRandom();
    ASSERT_NE(tree.browser->GetSelectedNode(), nullptr);
    EXPECT_TRUE(tree.browser->GetSelectedNode()->IsLeaf());
    EXPECT_EQ(tree.browser->GetSelectedNode(), tree.browser->GetPreSelectedNode());
}

TEST(IMCBBrowser, TheLegacySwitchRebuildsWithOrWithoutTheLegacyRemovals)
{
    guitest::ResourcesFolder resources;
    // This line takes Lead out of the root while the legacy switch, bound to parameter 14, is off.
    // The file has to exist before the tree is built.
    resources.folder.MakeFile("reorder.txt", "Lead;##ROOT;##LEGACY\n");
    BrowserTree tree(BrowserXml(R"(item-template="Item" reorder-file="reorder.txt" legacy-activated="14")"));
    ASSERT_EQ(tree.error, "");
    // Sub is in the tree with and without the removal, so the selection can be found again after
    // each rebuild.
    tree.browser->initial = "Bass/Sub";
    tree.Show();
    tree.browser->Open();
    EXPECT_EQ(tree.browser->GetRoot()->GetChildByName("Lead"), nullptr);
    // The model value is changed first; the browser reads it when it is told that parameter 14
    // changed.
    tree.generator.itemIndexes[14] = 1;
    tree.browser->UpdateViewFromModel(14);
    EXPECT_NE(tree.browser->GetRoot()->GetChildByName("Lead"), nullptr);
    EXPECT_EQ(tree.Column(0).GetItemCount(), 4u);
    EXPECT_EQ(tree.browser->GetSelectedNode()->GetName(), "Sub");
    tree.generator.itemIndexes[14] = 0;
    tree.browser->UpdateViewFromModel(14);
    EXPECT_EQ(tree.browser->GetRoot()->GetChildByName("Lead"), nullptr);
    EXPECT_EQ(tree.Column(0).GetItemCount(), 3u);
}

TEST(IMCBBrowser, ARegroupFileMovesTheChildrenOfItsPrefixIntoItsTarget)
{
    guitest::ResourcesFolder resources;
    // Folder; prefix; target below the root.
    resources.folder.MakeFile("regroup.txt", "Bass;Wobble;Heavy\n");
    BrowserTree tree(BrowserXml(R"(item-template="Item" regroup-and-rename-file="regroup.txt")"));
    ASSERT_EQ(tree.error, "");
    tree.Show();
    // No initial path is set, so this also opens a browser without any selection.
    tree.browser->Open();
    EXPECT_NE(MCBTreeNode::FindByPath(tree.browser->GetRoot(), "Heavy/Wobble"), nullptr);
    EXPECT_EQ(MCBTreeNode::FindByPath(tree.browser->GetRoot(), "Bass/Wobble"), nullptr);
    // Bass had three children and keeps Sub and Acid; Heavy did not exist before and is made for
    // Wobble.
    EXPECT_EQ(MCBTreeNode::FindByPath(tree.browser->GetRoot(), "Bass")->GetChildCount(), 2u);
}

TEST(IMCBBrowser, WithoutSelectOnClickADoubleClickConfirmsAndCloses)
{
    OpenBrowser open(R"(item-template="Item" close-on-click="0" select-on-click="0")");
    BrowserTree& tree = open.tree;
    ASSERT_EQ(tree.error, "");
    tree.Click(70, 10);  // Bass
    tree.Click(220, 30); // Acid: only pre-selected
    EXPECT_EQ(tree.browser->GetPreSelectedNode()->GetName(), "Acid");
    EXPECT_EQ(tree.browser->GetSelectedNode()->GetName(), "Lead");
    // Clicking the folder Bass wrote nothing, so these two lines come from Acid alone.
    EXPECT_EQ(tree.TakeJournal(), (std::vector<std::string>{"11:Bass/Acid", "13:Acid"}));
    EXPECT_EQ(open.listener.closeRequests, 0);
    tree.DoubleClick(220, 30);
    EXPECT_EQ(tree.browser->GetSelectedNode()->GetName(), "Acid");
    const std::vector<std::string> journal = tree.TakeJournal();
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal.back(), "12:Acid");
    // Closing here comes from close-on-double-click, which is on by default and independent of
    // close-on-click.
    EXPECT_EQ(open.listener.closeRequests, 1);
}

TEST(IMCBBrowser, AUserRowsDeleteIconShowsOnHoverAndAsksToRemoveIt)
{
    // The child's name is the item's name plus "_DeleteIcon", which is how the template finds it.
    // At x 120 of a row in the second column, the icon covers x 270 to 290 of the window.
    const std::string item = R"(<MCBBrowsertextitem title="Item" x="0" y="0" w="140" h="20" list-names="Types;Presets")"
                             R"( bg-color="FF202020"><smartcomponent title="Item_DeleteIcon" x="120" y="0" w="20" h="20")"
                             R"( bg-color="FFFF0000"/></MCBBrowsertextitem>)";
    BrowserTree tree(BrowserXml(R"(item-template="Item" close-on-click="0")", item));
    ASSERT_EQ(tree.error, "");
    mcbbrowser_test::RecordingListener listener;
    tree.browser->SetListener(&listener);
    tree.browser->initial = "Lead";
    tree.Show();
    tree.browser->Open();
    tree.Click(70, 30); // Keys
    IMCBBrowserItem* organ = tree.Column(1).GetItem(1);
    ASSERT_NE(organ, nullptr);
    ASSERT_NE(organ->GetDeleteIcon(), nullptr);
    // Factory rows get none.
    tree.Click(70, 10); // Bass
    EXPECT_EQ(tree.Column(1).GetItem(0)->GetDeleteIcon(), nullptr);
    tree.Click(70, 30); // Keys again
    // The column was filled again in between, so the earlier pointer is replaced before use.
    organ = tree.Column(1).GetItem(1);
    tree.Send(200, 30, false); // over Organ
    EXPECT_TRUE(organ->GetDeleteIcon()->isVisible());
    // Leaving the row for its icon keeps the icon and still ends the row's hover.
    struct ExitCounter : ISmartComponentListener
    {
        void onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent&) override { ++exits; }
        int exits = 0;
    } exitCounter;
    SmartComponent::AddListener(organ, &exitCounter);
    // x 270 is the icon's first pixel column: the pointer leaves the row for its child without
    // leaving the row's area.
    tree.Send(270, 30, false);
    EXPECT_EQ(exitCounter.exits, 1);
    EXPECT_TRUE(organ->GetDeleteIcon()->isVisible());
    // Unregistered before the next click, so that later exits are not counted.
    SmartComponent::RemoveListener(organ, &exitCounter);
    tree.Click(280, 30); // its delete icon
    auto& popup = dynamic_cast<MessagePopup&>(*tree.builder.shared.components.at("MessagePopup"));
    EXPECT_EQ(popup.GetButton(0).text, "Ok");
    popup.OnButtonClicked(0);
    EXPECT_EQ(tree.browser->removed, (std::vector<std::string>{"Organ"}));
    EXPECT_EQ(MCBTreeNode::FindByPath(tree.browser->GetRoot(), "Keys")->GetChildCount(), 1u);
}

} // namespace Vellmar::DuveZezorizIdo
