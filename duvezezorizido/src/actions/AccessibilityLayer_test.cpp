/*
 * Drives keyboard navigation through accessibility layers on real widgets, from the layer XML to
 * the focus change and the announced text. A fixture puts eight widgets under a root on the
 * desktop, builds the layers and records announcements. The tests tell a layer which widget has
 * the focus, then send a key to the manager, to a widget or through the window's peer, and read
 * the target back from the recorded text. Layers remember their own current position, so most
 * tests set that position before the move they check. Others destroy widgets or the manager and
 * look for links left behind.
 */
#include "duvezezorizido/src/actions/AccessibilityLayer.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/AccessibilityLayersManager.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using AccessibilityLayerNames = std::vector<std::string>;

// Collects announcements so that a test can count them and learn the target of a move. The manager
// only holds a pointer to this object, so it has to outlive the manager.
struct AccessibilityLayerAnnouncements : IAccessibilityAnnouncer
{
    void Announce(const std::string& text) override { texts.push_back(text); }
    AccessibilityLayerNames texts;
};

// Widgets a..h shown in a root on the desktop, and the layers an "actions"
// text declares, built as the builder does once the GUI is loaded.
struct AccessibilityLayerTree
{
    explicit AccessibilityLayerTree(const std::string& actions)
    {
        root.setBounds(0, 0, 200, 100);
        context.rootComponent = &root;
        for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
            widgets.push_back(std::make_unique<SmartComponent>(name));
            widgets.back()->setBounds(0, 0, 10, 10);
            root.addAndMakeVisible(*widgets.back());
            context.components[name] = widgets.back().get();
        }
        // MoveFocus accepts only widgets for which isShowing() holds, and that needs a visible
        // root with a window. Without these two calls no widget could take the focus, and
        // getPeer() would return null in the tests that send keys through the peer.
        root.addToDesktop(0);
        root.setVisible(true);
        manager = std::make_unique<AccessibilityLayersManager>();
        manager->SetAnnouncer(&announcements);
        document = xml_tools::CreateDocumentFromString("<actions>" + actions + "</actions>", false);
        // Only top-level layers are visited here, with an empty parent name; AddLayerFromXML reads
        // the nested ones itself. The widgets must already be in context.components, because
        // shortcuts and accessible texts are applied to them while the XML is read.
        for (const xml_tools::Node* node = document->root->first_node("accessibilitylayer"); node;
             node = node->next_sibling("accessibilitylayer")) {
            const xml_tools::Attribute* title = xml_tools::FindAttribute(node, "title");
            manager->AddLayerFromXML(node, xml_tools::ValueOf(title), context, {}, 0);
        }
        manager->BuildLayers(context);
    }
    ~AccessibilityLayerTree()
    {
        // The layers detach from their widgets on destruction, so the manager goes while the
        // widgets and the root still exist.
        manager.reset();
        root.removeFromDesktop();
    }

    SmartComponent* Widget(const std::string& name) { return context.components.at(name); }
    // Tab from the widget, as if the target then gained the focus; the target's name.
    std::string Tab(const std::string& from, bool forward = true)
    {
        // Emptied first, so that a single entry afterwards proves that this move, and no earlier
        // one, announced a target.
        announcements.texts.clear();
        manager->MoveFocus(Widget(from), forward);
        if (announcements.texts.size() != 1)
            return "(none)";
        // The announced text serves as the widget's name, which holds only while the target has no
        // accessible name of its own. A widget announced as "Cutoff knob" would not be found in
        // the components, and the lookup would throw.
        SmartComponent* target = Widget(announcements.texts.front());
        // Sets the layer's current position to the target explicitly, so that the next Tab
        // searches on from there.
        manager->GetLayerOf(target)->onSmartComponentFocusGained(target);
        return target->GetComponentName();
    }
    // Feeds each target into the next Tab and returns the names in visiting order, without the
    // starting widget. A move without a target yields "(none)", and a further step from it would
    // throw, since no widget has that name.
    AccessibilityLayerNames Walk(const std::string& from, int steps, bool forward = true)
    {
        AccessibilityLayerNames visited;
        std::string at = from;
        for (int i = 0; i < steps; ++i)
            visited.push_back(at = Tab(at, forward));
        return visited;
    }

    // Members are destroyed in reverse order: the manager before the announcer it points to, and
    // the widgets before their root.
    SmartComponent root{"root"};
    std::vector<std::unique_ptr<SmartComponent>> widgets;
    DeclarativeUI::SShared context;
    AccessibilityLayerAnnouncements announcements;
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unique_ptr<AccessibilityLayersManager> manager;
};

// The main layer has no widgets of its own, only "Top" with e and "L" with a and b; "S" with c and
// d sits one level deeper, inside "L".
constexpr const char kAccessibilityLayerNested[] = R"(<accessibilitylayer title="Main Layer">
    <accessibilitylayer title="Top"><smartcomponent title="e"/></accessibilitylayer>
    <accessibilitylayer title="L">
        <smartcomponent title="a"/><smartcomponent title="b"/>
        <accessibilitylayer title="S"><smartcomponent title="c"/><smartcomponent title="d"/></accessibilitylayer>
    </accessibilitylayer>
</accessibilitylayer>)";

} // namespace

TEST(AccessibilityLayer, TabVisitsASubLayerOnceBetweenItsLayersComponents)
{
    AccessibilityLayerTree tree(kAccessibilityLayerNested);
    // From e, the only widget of "Top", the focus enters "L" at a. The sub layer "S" follows after
    // a, giving c and d, then b ends "L", and the fifth step returns to e in the first sub layer.
    EXPECT_EQ(tree.Walk("e", 5), (AccessibilityLayerNames{"a", "c", "d", "b", "e"}));
    AccessibilityLayer* layer = tree.manager->GetLayer("L");
    ASSERT_NE(layer, nullptr);
    // Each layer keeps its own position: "L" still points at b, index 1, although the walk has
    // ended in "Top", which is sub layer 0 of the main layer.
    EXPECT_EQ(layer->GetCurrentComponent(), 1);
    EXPECT_EQ(tree.manager->GetLayer("Main Layer")->GetCurrentSubLayer(), 0);
}

TEST(AccessibilityLayer, ShiftTabFromAFirstComponentEntersThePreviousSubLayerAtItsEnd)
{
    AccessibilityLayerTree tree(R"(<accessibilitylayer title="Main Layer">
        <smartcomponent title="a"/><smartcomponent title="b"/>
        <accessibilitylayer title="S1"><smartcomponent title="c"/><smartcomponent title="d"/></accessibilitylayer>
        <accessibilitylayer title="S2"><smartcomponent title="e"/></accessibilitylayer>
    </accessibilitylayer>)");
    AccessibilityLayer* main = tree.manager->GetLayer("Main Layer");
    // The gain is reported to "S2" alone, yet the main layer's current sub layer becomes 1, so a
    // layer passes the change up to its parent.
    tree.manager->GetLayer("S2")->onSmartComponentFocusGained(tree.Widget("e"));
    EXPECT_EQ(main->GetCurrentSubLayer(), 1);
    main->onSmartComponentFocusGained(tree.Widget("a"));
    // With "S2" as the current sub layer, going back from a selects the one before it, "S1", and
    // enters it at its last widget d. The current sub layer drops from 1 to 0.
    EXPECT_EQ(tree.Tab("a", false), "d");
    EXPECT_EQ(main->GetCurrentSubLayer(), 0);
    // Past the start of a layer without parent: the last component of the main layer.
    EXPECT_EQ(tree.Walk("d", 4, false), (AccessibilityLayerNames{"c", "b", "a", "b"}));
}

TEST(AccessibilityLayer, KeepFocusWrapsWhileOneOfItsComponentsShows)
{
    const char* actions = R"(<accessibilitylayer title="Main Layer"><smartcomponent title="a"/>
        <accessibilitylayer title="K" keep-focus="1"><smartcomponent title="b"/><smartcomponent title="c"/>
        </accessibilitylayer></accessibilitylayer>)";
    AccessibilityLayerTree tree(actions);
    AccessibilityLayer* keep = tree.manager->GetLayer("K");
    ASSERT_TRUE(keep->GetKeepFocus());
    tree.Widget("b")->setVisible(false);
    keep->onSmartComponentFocusGained(tree.Widget("c"));
    // FindNextComponent wraps from c to b although b is hidden. Whether a candidate can take the
    // focus is decided later, in MoveFocus, not by the layer.
    EXPECT_EQ(keep->FindNextComponent(true), tree.Widget("b"));
    // The hidden candidate is passed over: it counts as focused and the search goes on.
    EXPECT_EQ(tree.Tab("c"), "c");
    tree.Widget("c")->setVisible(false);
    keep->onSmartComponentFocusGained(tree.Widget("c"));
    // With both b and c hidden nothing in "K" shows, so keep-focus no longer holds the search
    // inside and it leaves for a in the parent layer.
    EXPECT_EQ(keep->FindNextComponent(true), tree.Widget("a"));
}

TEST(AccessibilityLayer, InsertingKeepsTheCurrentComponent)
{
    AccessibilityLayerTree tree(R"(<accessibilitylayer title="Main Layer"><smartcomponent title="a"/>
        <smartcomponent title="b"/><smartcomponent title="c"/></accessibilitylayer>)");
    AccessibilityLayer* main = tree.manager->GetMainLayer();
    main->onSmartComponentFocusGained(tree.Widget("b"));
    EXPECT_EQ(main->GetCurrentComponent(), 1);
    EXPECT_TRUE(main->AddComponent(tree.Widget("d"), 1));
    // Inserting at the current index 1 pushes b one place on, from 1 to 2, and the position
    // follows it.
    EXPECT_EQ(main->GetCurrentComponent(), 2);
    EXPECT_TRUE(main->AddComponent(tree.Widget("e"), 0));
    EXPECT_EQ(main->GetCurrentComponent(), 2);
    // A null widget or an index out of range is refused with false and changes nothing. The layer
    // holds five widgets here, so 6 lies beyond its end. A widget that is already in the layer
    // throws instead.
    EXPECT_FALSE(main->AddComponent(nullptr, 0));
    EXPECT_FALSE(main->AddComponent(tree.Widget("f"), -1));
    EXPECT_FALSE(main->AddComponent(tree.Widget("f"), 6));
    EXPECT_EQ(testsupport::ThrownMessage([&] { main->AddComponent(tree.Widget("a"), 0); }),
              "[AccessibilityLayer] The component a is already a child of Main Layer");
    std::vector<std::string> order;
    for (SmartComponent* widget : main->GetWidgets())
        order.push_back(widget->GetComponentName());
    EXPECT_EQ(order, (AccessibilityLayerNames{"e", "a", "d", "b", "c"}));
    // Joining a layer makes the widget want the keyboard focus and registers it with the manager,
    // which GetLayerOf then reports.
    EXPECT_TRUE(tree.Widget("d")->getWantsKeyboardFocus());
    EXPECT_EQ(tree.manager->GetLayerOf(tree.Widget("d")), main);
}

TEST(AccessibilityLayer, ATabKeyOnALayersWidgetMovesTheFocusAndIsAnnounced)
{
    AccessibilityLayerTree tree(R"(<accessibilitylayer title="Main Layer"><smartcomponent title="root"/>
        <smartcomponent title="a"/><smartcomponent title="b"/></accessibilitylayer>)");
    tree.Widget("a")->SetAccessibilityTexts("Cutoff knob", "", "", false);
    // "root" is not among context.components, only in context.rootComponent. This checks that the
    // layer resolved the name all the same, since the rest of the test starts from the root.
    ASSERT_EQ(tree.manager->GetLayerOf(&tree.root), tree.manager->GetMainLayer());
    juce::ComponentPeer* peer = tree.root.getPeer();
    ASSERT_NE(peer, nullptr);
    // Without a focused widget the key goes to the root, here the first of the layer.
    tree.manager->GetMainLayer()->onSmartComponentFocusGained(&tree.root);
    EXPECT_TRUE(peer->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey)));
    EXPECT_EQ(tree.announcements.texts, AccessibilityLayerNames{"Cutoff knob"});
    // Keys other than Tab are left to the widgets.
    tree.announcements.texts.clear();
    peer->handleKeyPress(juce::KeyPress('x'));
    EXPECT_TRUE(tree.announcements.texts.empty());
    // Tab moves the focus with Ctrl or Alt held too.
    for (const int modifier : {juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier}) {
        SCOPED_TRACE(modifier);
        // The previous key moved the focus to a, so both the layer's position and the real
        // keyboard focus go back to the root before the next press.
        tree.manager->GetMainLayer()->onSmartComponentFocusGained(&tree.root);
        tree.root.grabKeyboardFocus();
        tree.announcements.texts.clear();
        EXPECT_TRUE(peer->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey, modifier, 0)));
        EXPECT_EQ(tree.announcements.texts, AccessibilityLayerNames{"Cutoff knob"});
    }
    tree.announcements.texts.clear();
    tree.announcements.texts.clear();
    tree.manager->GetMainLayer()->onSmartComponentFocusGained(&tree.root);
    // The root is the first widget of a layer without parent, so going back from it ends at the
    // last one, b. That widget has no accessible name, hence the plain component name.
    tree.manager->MoveFocus(&tree.root, false);
    EXPECT_EQ(tree.announcements.texts, AccessibilityLayerNames{"b"});
    // h belongs to no layer, so MoveFocus has nothing to search and answers false.
    EXPECT_FALSE(tree.manager->MoveFocus(tree.Widget("h"), true));
}

TEST(AccessibilityLayer, AWidgetKnowsItsLayerAndItsOwnKeyHandlingMovesTheFocusOrFollowsAShortcut)
{
    AccessibilityLayerTree tree(R"(<accessibilitylayer title="Main Layer"><smartcomponent title="a"/>
        <smartcomponent title="b" shortcut="Ctrl+k"/></accessibilitylayer>)");
    AccessibilityLayer* main = tree.manager->GetMainLayer();
    SmartComponent& a = *tree.Widget("a");
    EXPECT_EQ(a.accessibilityLayer, main);
    EXPECT_EQ(tree.Widget("c")->accessibilityLayer, nullptr);
    // Each row gives a key pressed on a, whether a uses it, and what is announced. With two
    // widgets in the layer, Tab and Shift+Tab both lead from a to b, the latter by wrapping. A
    // plain k finds no entry, because the shortcut text includes "Ctrl+".
    const struct
    {
        juce::KeyPress key;
        bool used;
        AccessibilityLayerNames announced;
    } rows[] = {
        {juce::KeyPress(juce::KeyPress::tabKey), true, {"b"}},
        {juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0), true, {"b"}},
        {juce::KeyPress('k', juce::ModifierKeys::ctrlModifier, 'k'), true, {"b"}},
        {juce::KeyPress('k'), false, {}},
        {juce::KeyPress(juce::KeyPress::escapeKey), false, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key.getTextDescription().toStdString());
        // A used key leaves b as the target, so every row starts again from a.
        main->onSmartComponentFocusGained(&a);
        tree.announcements.texts.clear();
        EXPECT_EQ(a.keyPressed(row.key), row.used);
        EXPECT_EQ(tree.announcements.texts, row.announced);
    }
    // Outside a layer, Tab is not the widget's.
    EXPECT_FALSE(tree.Widget("c")->keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
    // The widget outlives its layer here; detaching has to clear its pointer, or it would refer to
    // a destroyed layer.
    tree.manager.reset();
    EXPECT_EQ(a.accessibilityLayer, nullptr);
}

TEST(AccessibilityLayer, TabPassesOverWidgetsThatCannotTakeTheFocusAndAnswersFalseWithoutATarget)
{
    AccessibilityLayerTree tree(R"(<accessibilitylayer title="Main Layer"><smartcomponent title="a"/>
        <smartcomponent title="b"/><smartcomponent title="c"/></accessibilitylayer>)");
    AccessibilityLayer* main = tree.manager->GetMainLayer();
    // Starts each case from a with the layer's position reset, since the preceding Tab left it on
    // its target.
    const auto tabFromA = [&] {
        main->onSmartComponentFocusGained(tree.Widget("a"));
        return tree.Tab("a");
    };
    // A disabled widget that reacts to the mouse is a target; one that does not is passed over.
    tree.Widget("b")->setEnabled(false);
    tree.Widget("b")->reactToMouseWhenDisabled = true;
    EXPECT_EQ(tabFromA(), "b");
    tree.Widget("b")->reactToMouseWhenDisabled = false;
    EXPECT_EQ(tabFromA(), "c");
    // A widget that wants no keyboard focus is a target all the same.
    tree.Widget("b")->setEnabled(true);
    // MoveFocus does not ask whether a candidate wants the focus, and the announcement is made
    // without checking that the grab succeeded, so b is still reported.
    tree.Widget("b")->setWantsKeyboardFocus(false);
    EXPECT_EQ(tabFromA(), "b");
    // Nothing can take the focus: the key is not used.
    for (const char* name : {"a", "b", "c"})
        tree.Widget(name)->setVisible(false);
    tree.announcements.texts.clear();
    EXPECT_FALSE(tree.manager->MoveFocus(tree.Widget("a"), true));
    EXPECT_TRUE(tree.announcements.texts.empty());
}

// A widget's own use of the arrow keys (a menu opening on Down).
struct DownKeyUser : ISmartComponentListener
{
    bool onSmartComponentArrowPressed(SmartComponent*, bool up) override
    {
        downs += up ? 0 : 1;
        return !up;
    }
    int downs = 0;
};

TEST(AccessibilityLayer, AShortcutKeyFocusesItsWidgetAndOtherKeysPassOn)
{
    AccessibilityLayerTree tree(R"(<accessibilitylayer title="Main Layer"><smartcomponent title="a"/>
        <smartcomponent title="b" name="Cutoff" shortcut="Ctrl+Shift+K"/><smartcomponent title="c" shortcut="t"/>
        <smartcomponent title="d" shortcut="Cmd+d"/></accessibilitylayer>)");
    DownKeyUser menu;
    SmartComponent::AddListener(tree.Widget("a"), &menu);
    juce::ComponentPeer* peer = tree.root.getPeer();
    ASSERT_NE(peer, nullptr);
    tree.Widget("a")->grabKeyboardFocus();
    ASSERT_EQ(juce::Component::getCurrentlyFocusedComponent(), tree.Widget("a"));
    tree.announcements.texts.clear();
    const int ctrl = juce::ModifierKeys::ctrlModifier;
    const int ctrlShift = ctrl | juce::ModifierKeys::shiftModifier;
    const struct
    {
        juce::KeyPress key;
        bool used;
        const char* focused;
    } rows[] = {
        // Down's code ends in the byte of "T": it stays the focused widget's.
        {juce::KeyPress(juce::KeyPress::downKey), true, "a"},
        {juce::KeyPress('x'), false, "a"},
        // Keys that no press writes as the table does: "Cmd+d" is read as Ctrl+d.
        {juce::KeyPress('d', ctrl, 0), false, "a"},
        {juce::KeyPress('K', ctrlShift, 0), true, "b"},
        {juce::KeyPress('t'), true, "c"},
        {juce::KeyPress('t', ctrl, 0), false, "c"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key.getTextDescription().toStdString());
        EXPECT_EQ(peer->handleKeyPress(row.key), row.used);
        EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), tree.Widget(row.focused));
    }
    EXPECT_EQ(menu.downs, 1);
    // Only the two shortcuts that matched moved the focus. b is announced by its accessible name
    // "Cutoff", and c, which has none, by its component name.
    EXPECT_EQ(tree.announcements.texts, (AccessibilityLayerNames{"Cutoff", "c"}));
    // A destroyed target leaves its shortcut unused.
    tree.context.components.erase("b");
    tree.widgets.erase(tree.widgets.begin() + 1);
    // The entry stays in the table with a null target, so a caller has to check the target as well
    // as the entry.
    EXPECT_EQ(tree.manager->FindShortcut("Ctrl+Shift+k")->target, nullptr);
    EXPECT_FALSE(peer->handleKeyPress(juce::KeyPress('k', ctrlShift, 0)));
    // The listener is a local declared after the tree, so it is destroyed first and has to be
    // unregistered while a still exists.
    SmartComponent::RemoveListener(tree.Widget("a"), &menu);
}

TEST(AccessibilityLayer, DestroyingWidgetsOrLayersLeavesNoReferenceBehind)
{
    AccessibilityLayerTree tree(R"(<accessibilitylayer title="Main Layer"><smartcomponent title="a"/>
        <smartcomponent title="b"/><smartcomponent title="c"/></accessibilitylayer>)");
    AccessibilityLayer* main = tree.manager->GetMainLayer();
    main->onSmartComponentFocusGained(tree.Widget("c"));
    SmartComponent* c = tree.Widget("c");
    // From here on c is a dangling pointer. It is used only as a lookup key in GetLayerOf and
    // never dereferenced.
    tree.context.components.erase("c");
    tree.widgets.erase(tree.widgets.begin() + 2);
    EXPECT_EQ(main->GetWidgets().size(), 2u);
    // The current position was 2, the destroyed widget itself. With two widgets left it falls back
    // to 1, which is b, so the one before it is a.
    EXPECT_EQ(main->GetCurrentComponent(), 1);
    EXPECT_EQ(tree.manager->GetLayerOf(c), nullptr);
    EXPECT_EQ(main->FindNextComponent(false), tree.Widget("a"));

    SmartComponent* a = tree.Widget("a");
    tree.manager.reset();
    // The layer undoes what joining had set up: a no longer wants the focus, and no listener
    // remains that would point into a destroyed layer.
    EXPECT_FALSE(a->getWantsKeyboardFocus());
    EXPECT_TRUE(a->GetListeners().empty());
}

TEST(AccessibilityLayer, DeletingTheFocusedWidgetMovesTheFocusOnFirst)
{
    AccessibilityLayerTree tree(R"(<accessibilitylayer title="Main Layer"><smartcomponent title="a"/>
        <smartcomponent title="b"/></accessibilitylayer>)");
    SmartComponent* a = tree.Widget("a");
    a->grabKeyboardFocus();
    ASSERT_EQ(juce::Component::getCurrentlyFocusedComponent(), a);
    tree.announcements.texts.clear();
    tree.context.components.erase("a");
    // MoveFocus finds nothing for a widget without a layer, so the focus has to move on before a
    // is detached. The announcement of b shows that this order is kept.
    tree.widgets.erase(tree.widgets.begin());
    EXPECT_EQ(tree.announcements.texts, AccessibilityLayerNames{"b"});
    EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), tree.Widget("b"));
}

} // namespace Vellmar::DuveZezorizIdo
