// Two browsers sharing one place: which of them is active, and what the
// dispatcher passes on to it and from it.
#include "duvezezorizido/src/MultiColumnBrowser/MCBDispatcher.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "duvezezorizido/src/MultiColumnBrowser/MCBTestSupport_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// "First" holds Bass {Sub, Acid} and Keys {Piano}; "Second" holds
// Drums {Kick, Snare} and the leaf Lead. A node's full path is its folder's
// name, "/" and its own. Like the preset toolbar's browser, a browser that
// announces tells its listener of the initial selection it finds.
class DispatchedBrowser : public IMCBBrowser
{
public:
    DispatchedBrowser(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared)
        : IMCBBrowser(node, name, shared, {})
    {
    }
    void CreateDataTree() override
    {
        ++treesBuilt;
        mRoot = std::make_unique<MCBTreeNode>("", false);
        mRoot->SetDepth(MCBTreeNode::kRootDepth);
        const auto folder = [this](const std::string& name, const std::vector<std::string>& leaves) {
            auto made = std::make_unique<MCBTreeNode>(name, false);
            for (const std::string& leaf : leaves)
                made->AddChild(std::make_unique<MCBTreeNode>(leaf, "/" + leaf, true));
            mRoot->AddChild(std::move(made));
        };
        if (GetComponentName() == "First") {
            folder("Bass", {"Sub", "Acid"});
            folder("Keys", {"Piano"});
        } else {
            folder("Drums", {"Kick", "Snare"});
            mRoot->AddChild(std::make_unique<MCBTreeNode>("Lead", true));
        }
    }
    bool RemoveNodeData(MCBTreeNode*) override { return false; }
    void Save() override {}
    MCBTreeNode* FindInitialSelection() override
    {
        MCBTreeNode* found = initial.empty() ? nullptr : MCBTreeNode::FindByPath(mRoot.get(), initial);
        if (found != nullptr && announces && mListener != nullptr)
            mListener->OnBrowserClicked(this);
        return found;
    }

    std::string initial;
    bool announces = false;
    int treesBuilt = 0;
};

// A 200 x 100 browser of two declared columns, at x.
std::string DispatchedBrowserXml(const std::string& name, int x)
{
    return R"(<test-browser title=")" + name + R"(" x=")" + std::to_string(x)
           + R"(" y="0" w="200" h="100" animation-duration-ms="0" close-on-click="0" item-template=")" + name
           + R"(_Item"><MCBBrowsertextitem title=")" + name + R"(_Item" x="0" y="0" w="90" h="20" list-names=")"
           + name + "_Folders;" + name + R"(_Leaves" bg-color="FF202020"/>)"
           + R"(<mcbbrowserlistcontainer title=")" + name + R"(_Folders" x="0" y="0" w="100" h="100"/>)"
           + R"(<mcbbrowserlistcontainer title=")" + name + R"(_Leaves" x="100" y="0" w="100" h="100"/></test-browser>)";
}

// The dispatcher over the upper third of a 400 x 300 root, bound to data parameter 20.
struct DispatcherTree : mcbtest::BrowserDocument<DispatchedBrowser>
{
    explicit DispatcherTree(const std::string& attributes = "")
        : BrowserDocument(guitest::kMessageAndTextInputPopups
                          + R"(<MCBDispatcher title="Dispatcher" x="0" y="0" w="400" h="100" param="20" )" + attributes
                          + ">" + DispatchedBrowserXml("First", 0) + DispatchedBrowserXml("Second", 200)
                          + "</MCBDispatcher>")
    {
        if (!error.empty())
            return;
        dispatcher = &dynamic_cast<MCBDispatcher&>(*builder.shared.components.at("Dispatcher"));
        first = &dynamic_cast<DispatchedBrowser&>(*builder.shared.components.at("First"));
        second = &dynamic_cast<DispatchedBrowser&>(*builder.shared.components.at("Second"));
    }
    void Show()
    {
        root.addToDesktop(0);
        root.setVisible(true);
        peer = root.getPeer();
    }
    // A press and release at a point of the root, as the window system sends them.
    void Click(float x, float y)
    {
        for (const bool held : {false, true, false})
            mcbtest::SendMouse(*peer, {x, y}, held, time);
        time += 1000;
    }
    // Which browsers are visible, "First" and "Second" in order.
    std::vector<bool> Visible() const { return {first->isVisible(), second->isVisible()}; }
    std::optional<std::uint64_t> Active() const { return dispatcher->GetActiveIndex(); }

    MCBDispatcher* dispatcher = nullptr;
    DispatchedBrowser* first = nullptr;
    DispatchedBrowser* second = nullptr;
    juce::ComponentPeer* peer = nullptr;
    juce::int64 time = juce::Time::currentTimeMillis();
};

constexpr const char* kNoActive = "Dispatcher has no active browser.";

} // namespace

TEST(MCBDispatcher, TheDefaultBrowserIsTheOnlyOneShownWhenOpened)
{
    DispatcherTree tree(R"(default-browser="Second")");
    ASSERT_EQ(tree.error, "");
    EXPECT_EQ(tree.dispatcher->GetDefaultBrowser(), "Second");
    ASSERT_EQ(tree.dispatcher->GetBrowsers().size(), 2u);
    EXPECT_EQ(tree.Active(), 1u);
    tree.second->initial = "Lead";
    tree.Show();
    tree.dispatcher->Close();
    tree.dispatcher->Open();
    EXPECT_TRUE(tree.dispatcher->isVisible());
    EXPECT_EQ(tree.Visible(), (std::vector<bool>{false, true}));
    EXPECT_EQ(tree.dispatcher->GetActiveBrowser(), tree.second);
    // Opening rebuilt the shown browser's columns from its tree.
    EXPECT_EQ(tree.second->GetSelectedNode(), MCBTreeNode::FindByPath(tree.second->GetRoot(), "Lead"));
    EXPECT_EQ(tree.second->GetColumns().at(0)->GetItemCount(), 2u);
}

TEST(MCBDispatcher, WithoutDefaultNothingOpensAndEachLookupLogsOnce)
{
    testsupport::LogCapture capture("gui error\n");
    DispatcherTree tree;
    ASSERT_EQ(tree.error, "");
    EXPECT_EQ(tree.Active(), std::nullopt);
    const int treesBefore = tree.first->treesBuilt + tree.second->treesBuilt;
    tree.dispatcher->Open();
    EXPECT_TRUE(tree.dispatcher->isVisible());
    EXPECT_EQ(tree.first->treesBuilt + tree.second->treesBuilt, treesBefore);
    // The slots and keys act on no browser.
    tree.dispatcher->GetSlotAs<void()>("Next").value()();
    EXPECT_FALSE(tree.dispatcher->keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(tree.dispatcher->GetActiveBrowser(), nullptr);
    if (testsupport::LogCapture::Active("gui", 4)) {
        EXPECT_EQ(capture.Matching(4, kNoActive).size(), 4u);
    }
}

TEST(MCBDispatcher, TheIndexSlotChangesTheActiveBrowserAndSaysSoOnlyOnChange)
{
    DispatcherTree tree(R"(default-browser="Second")");
    ASSERT_EQ(tree.error, "");
    std::vector<int> emitted;
    tree.dispatcher->GetSignalAs<void(int)>("ActiveBrowserChanged")->connect([&](int i) { emitted.push_back(i); });
    const auto change = tree.dispatcher->GetSlotAs<void(int)>("ChangeActiveBrowserIndex").value();
    struct Step
    {
        int index;
        std::vector<int> emitted;
        std::vector<bool> visible;
    };
    const Step steps[] = {
        {1, {}, {false, true}},
        {0, {0}, {true, false}},
        {0, {0}, {true, false}},
        // Outside the list: none shows.
        {5, {0, 5}, {false, false}},
        {-1, {0, 5, -1}, {false, false}},
        {1, {0, 5, -1, 1}, {false, true}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.index);
        change(step.index);
        EXPECT_EQ(emitted, step.emitted);
        EXPECT_EQ(tree.Visible(), step.visible);
    }
    const auto byName = tree.dispatcher->GetSlotAs<void(const std::string&)>("ChangeActiveBrowserString").value();
    byName("First");
    EXPECT_EQ(tree.Active(), 0u);
    byName("Nobody");
    EXPECT_EQ(tree.Active(), 0u);
}

// Every browser hears the clicks the root view reports: one on the root
// beside them used to make one of them active, which of them depending on
// the order of the root's listeners.
TEST(MCBDispatcher, AClickIntoAnInactiveBrowserMakesItActiveAndOneBesideThemDoesNot)
{
    DispatcherTree tree;
    ASSERT_EQ(tree.error, "");
    tree.Show();
    tree.Click(200, 200); // the root, below the dispatcher
    EXPECT_EQ(tree.Active(), std::nullopt);
    EXPECT_EQ(tree.Visible(), (std::vector<bool>{true, true}));

    tree.Click(250, 10); // the first row of Second's first column
    EXPECT_EQ(tree.Active(), 1u);
    EXPECT_EQ(tree.Visible(), (std::vector<bool>{false, true}));
    tree.Click(250, 10);
    EXPECT_EQ(tree.Active(), 1u);
}

TEST(MCBDispatcher, TheSelectedItemParameterActivatesTheBrowserHoldingItsNode)
{
    DispatcherTree tree(R"(default-browser="First")");
    ASSERT_EQ(tree.error, "");
    struct Row
    {
        std::string value;
        std::uint64_t active;
    };
    const Row rows[] = {
        {"Drums/Snare", 1},
        {"Keys", 0},
        {"Nowhere/Snare", 0},
        {"Lead", 1},
        {std::string("Bass/Acid\0\0\0", 12), 0}, // zero-padded to the parameter's size
        {"", 0},
        {"Drums/", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        tree.generator.data[20] = row.value;
        tree.dispatcher->UpdateViewFromModel(20);
        EXPECT_EQ(tree.Active(), row.active);
    }
    // Another parameter is not looked at.
    tree.generator.data[21] = "Lead";
    tree.dispatcher->UpdateViewFromModel(21);
    EXPECT_EQ(tree.Active(), 0u);
}

TEST(MCBDispatcher, OnlyTheActiveBrowsersSignalsComeOutAgain)
{
    testsupport::LogCapture capture("gui error\n");
    DispatcherTree tree(R"(default-browser="Second")");
    ASSERT_EQ(tree.error, "");
    std::vector<std::string> heard;
    for (const char* name : {"ParentItemNameChanged", "FirstColumnItemNameChanged", "ItemNameChanged", "ItemPathChanged"})
        tree.dispatcher->GetSignalAs<void(const std::string&)>(name)->connect(
            [&heard, name](const std::string& text) { heard.push_back(std::string(name) + "=" + text); });
    tree.Show();
    tree.dispatcher->Open();
    tree.second->SelectNode(MCBTreeNode::FindByPath(tree.second->GetRoot(), "Drums/Snare"), false);
    EXPECT_EQ(heard, (std::vector<std::string>{"ParentItemNameChanged=Drums", "FirstColumnItemNameChanged=Drums",
                                               "ItemNameChanged=Snare", "ItemPathChanged=Drums/Snare"}));
    heard.clear();
    tree.first->SelectNode(MCBTreeNode::FindByPath(tree.first->GetRoot(), "Bass/Sub"), false);
    EXPECT_TRUE(heard.empty());
    tree.dispatcher->OnBrowserSignal(tree.first, "Bogus", "x");
    if (!testsupport::LogCapture::Active("gui", 4))
        return;
    EXPECT_TRUE(capture.Matching(4, "Signal not found").empty());
    // A name the dispatcher does not pass on, from the active browser.
    tree.dispatcher->OnBrowserSignal(tree.second, "Bogus", "x");
    tree.dispatcher->OnBrowserSignal(tree.second, "", "x");
    EXPECT_EQ(capture.Matching(4, "Signal not found for browser Dispatcher : Bogus").size(), 1u);
    EXPECT_EQ(capture.Matching(4, "Signal not found for browser Dispatcher : ").size(), 2u);
    EXPECT_TRUE(heard.empty());
}

TEST(MCBDispatcher, SlotsAndKeysReachTheActiveBrowser)
{
    DispatcherTree tree(R"(default-browser="Second")");
    ASSERT_EQ(tree.error, "");
    tree.second->initial = "Drums/Kick";
    tree.first->initial = "Bass/Sub";
    tree.first->ReloadData();
    tree.Show();
    tree.dispatcher->Open();
    const auto slot = [&tree](const char* name) { tree.dispatcher->GetSlotAs<void()>(name).value()(); };
    slot("NavigateToNext");
    EXPECT_EQ(tree.second->GetPreSelectedNode()->GetName(), "Snare");
    EXPECT_EQ(tree.first->GetPreSelectedNode()->GetName(), "Sub");
    slot("Validate");
    EXPECT_EQ(tree.second->GetSelectedNode()->GetName(), "Snare");
    EXPECT_TRUE(tree.dispatcher->keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(tree.second->GetPreSelectedNode()->GetName(), "Kick");
    EXPECT_EQ(tree.second->GetSelectedNode()->GetName(), "Snare");
    const int built = tree.second->treesBuilt;
    slot("RefreshData");
    EXPECT_EQ(tree.second->treesBuilt, built + 1);

    // The active browser's close request closes the dispatcher, which keeps
    // the browser shown inside it.
    slot("CloseBrowser");
    EXPECT_FALSE(tree.dispatcher->isVisible());
    EXPECT_TRUE(tree.second->isVisible());
    tree.dispatcher->setVisible(true);
    slot("ToggleVisibleBrowser");
    EXPECT_FALSE(tree.dispatcher->isVisible());
    // An inactive browser's close request changes nothing.
    tree.dispatcher->setVisible(true);
    tree.first->Close();
    EXPECT_TRUE(tree.dispatcher->isVisible());
}

TEST(MCBDispatcher, ANewLayoutWhileShownClosesIt)
{
    DispatcherTree tree(R"(default-browser="First")");
    ASSERT_EQ(tree.error, "");
    tree.dispatcher->setSize(390, 100); // not on screen yet
    EXPECT_TRUE(tree.dispatcher->isVisible());
    tree.Show();
    tree.dispatcher->setSize(380, 100);
    EXPECT_FALSE(tree.dispatcher->isVisible());
}

// A browser that reports its initial selection while it rebuilds (as the
// preset toolbar's does) gets opened by the dispatcher in the middle of the
// rebuild; the opening used to build a second tree and delete the one the
// selection was being taken from.
TEST(MCBDispatcher, ABrowserActivatedWhileItRebuildsKeepsTheTreeItBuilt)
{
    DispatcherTree tree(R"(default-browser="First")");
    ASSERT_EQ(tree.error, "");
    tree.Show();
    tree.second->initial = "Drums/Kick";
    tree.second->announces = true;
    const int built = tree.second->treesBuilt;
    tree.second->GetSlotAs<void()>("RefreshData").value()();
    EXPECT_EQ(tree.Active(), 1u);
    EXPECT_TRUE(tree.second->isVisible());
    EXPECT_EQ(tree.second->treesBuilt, built + 1);
    ASSERT_NE(tree.second->GetSelectedNode(), nullptr);
    EXPECT_EQ(tree.second->GetSelectedNode(), MCBTreeNode::FindByPath(tree.second->GetRoot(), "Drums/Kick"));
}

TEST(MCBDispatcher, TheBrowsersForgetTheDispatcherWhenItGoes)
{
    std::unique_ptr<SmartComponent> kept;
    {
        DispatcherTree tree(R"(default-browser="First")");
        ASSERT_EQ(tree.error, "");
        kept = tree.dispatcher->ReleaseSmartChild("First");
        ASSERT_NE(kept, nullptr);
    }
    auto& browser = dynamic_cast<DispatchedBrowser&>(*kept);
    // Without a listener a close request hides the browser itself.
    browser.Close();
    EXPECT_FALSE(browser.isVisible());
}

} // namespace Vellmar::DuveZezorizIdo
