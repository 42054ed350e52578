/*
 * Checks how shortcut texts are parsed and written, and how layer declarations become linked
 * layers. The fixture parses a small XML text, hands each top-level layer to the manager, and the
 * tests then look at the descriptions and shortcuts that reading leaves, or call BuildLayers and
 * look at the layer objects. The two stages refuse different input: reading rejects malformed
 * elements and shortcuts already bound, while a layer entry without a widget is rejected only when
 * the layers are built. All reads within one test go to the same context and, unless the test
 * replaces it, the same manager.
 */
#include "duvezezorizido/src/actions/AccessibilityLayersManager.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/AccessibilityLayer.h"
#include "duvezezorizido/src/widgets/filled/SimpleFilledComponent.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using testsupport::ThrownMessage;

// Widgets a..f and a root, registered in a build context, and a manager that
// reads "actions" documents as the builder does.
class LayersTest : public testing::Test
{
protected:
    LayersTest() : root("root")
    {
        // The root is reachable only through rootComponent and has no entry in components, so a
        // layer entry titled "root" tests that way of finding a widget.
        context.rootComponent = &root;
        for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
            widgets.push_back(std::make_unique<SmartComponent>(name));
            // The context holds plain pointers; the widgets vector owns the objects and keeps
            // their addresses fixed as it grows, because it stores unique_ptr.
            context.components[name] = widgets.back().get();
        }
    }
    ~LayersTest() override
    {
        // The layers are listeners of the widgets, so they go while widgets and context still
        // exist. Destruction in reverse order of declaration would give the same order, as manager
        // is the last member.
        manager.reset();
    }

    // at() throws for a name that was never registered, where operator[] would add a null pointer
    // that is then dereferenced.
    SmartComponent& Widget(const std::string& name) { return *context.components.at(name); }

    // Every top-level "accessibilitylayer" of the "actions" text, read by title.
    void Read(const std::string& actions)
    {
        // Each document is kept until the fixture ends, so nodes and the texts they point to stay
        // valid after the call. It is stored before reading starts, which keeps it alive when
        // AddLayerFromXML throws as well.
        documents.push_back(xml_tools::CreateDocumentFromString("<actions>" + actions + "</actions>", false));
        for (const xml_tools::Node* node = documents.back()->root->first_node("accessibilitylayer"); node;
             node = node->next_sibling("accessibilitylayer")) {
            // A top-level layer needs a title here, since the attribute is used without a check.
            // The tests for a missing title therefore put the untitled element inside a titled
            // layer.
            const xml_tools::Attribute* title = xml_tools::FindAttribute(node, "title");
            // Top-level layers are passed with no parent and index 0 whatever their order; only a
            // nested declaration gives a layer its place.
            manager->AddLayerFromXML(node, std::string(title->value(), title->value_size()), context, {}, 0);
        }
    }
    // Returns the error text of a read that is expected to throw. It works on the same manager as
    // earlier reads, so a test can first bind a shortcut with Read and then provoke the clash.
    std::string ReadError(const std::string& actions)
    {
        return ThrownMessage([&] { Read(actions); });
    }

    SmartComponent root;
    std::vector<std::unique_ptr<SmartComponent>> widgets;
    DeclarativeUI::SShared context;
    std::vector<std::unique_ptr<xml_tools::XmlDocument>> documents;
    // Tests that need an unused manager in mid-course assign a new one, because descriptions and
    // shortcuts pile up from read to read and BuildLayers may run once only.
    std::unique_ptr<AccessibilityLayersManager> manager = std::make_unique<AccessibilityLayersManager>();
};

TEST(Shortcuts, ParsingSumsModifiersAndKeepsTheKeyLowerCased)
{
    // Modifiers add up as bits: Ctrl+Shift is 2 + 1 = 3 and Command+Alt is 2 + 4 = 6, Cmd and
    // Command counting as Ctrl. An invalid token discards the modifiers but not the key, so
    // "Ctrl+Foo" gives 0 and 0 while "a+Foo" keeps 'a'. An empty token before another one is
    // invalid, as in "+a" and "Ctrl++a", but a trailing plus is accepted. Blanks are not trimmed,
    // so "Ctrl " is no modifier.
    const struct
    {
        const char* text;
        int32_t modifiers, key;
        bool logged;
    } rows[] = {
        {"Ctrl+Shift+a", 3, 'a', false}, {"Ctrl+A", 2, 'a', false}, {"Alt+h", 4, 'h', false},
        {"Cmd+a", 2, 'a', false},        {"Command+Alt+x", 6, 'x', false}, {"Ctrl+", 2, 0, false},
        {"Ctrl+Foo", 0, 0, true},        {"a+Foo", 0, 'a', true},   {"+a", 0, 0, true},
        {"Ctrl++a", 0, 0, true},         {"Ctrl + a", 0, 0, true},  {"", 0, 0, false},
    };
    testsupport::LogCapture log("common error\n");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // One capture spans all rows, so each row is judged by the growth of the line count and
        // not by the total.
        const size_t before = log.lines.size();
        ShortcutEntry entry;
        entry.text = row.text;
        entry.Parse();
        EXPECT_EQ(entry.modifiers, row.modifiers);
        EXPECT_EQ(entry.key, row.key);
        // The log may be inactive for this category and level; the parsed values are then still
        // checked and only the log lines are left out.
        if (testsupport::LogCapture::Active("common", 4)) {
            EXPECT_EQ(log.lines.size() - before, row.logged ? 1u : 0u);
        }
    }
    if (testsupport::LogCapture::Active("common", 4)) {
        // "a+Foo" fails on the same token, but its line quotes another shortcut text, so exactly
        // one line matches here.
        EXPECT_EQ(log.Matching(4, "Foo : invalid token while parsing Ctrl+Foo as a shorcut string").size(), 1u);
    }
}

TEST(Shortcuts, KeyPressTextsAreCanonical)
{
    // The order of the modifier bits in the call does not matter: Alt, Shift and Ctrl still come
    // out as "Ctrl+Shift+Alt+". For 0x141 the low byte is 0x41, which is 'A' and becomes 'a'.
    const struct
    {
        int32_t modifiers, keyCode;
        const char* text;
    } rows[] = {
        {kShortcutCtrl | kShortcutShift, 'A', "Ctrl+Shift+a"},
        {kShortcutAlt | kShortcutShift | kShortcutCtrl, 'z', "Ctrl+Shift+Alt+z"},
        {0, '1', "1"},
        {kShortcutAlt, 0x141, "Alt+a"}, // the low byte only
    };
    for (const auto& row : rows) {
        std::string text;
        ShortcutFromKeyPress(text, row.modifiers, row.keyCode);
        EXPECT_EQ(text, row.text);
    }
    testsupport::LogCapture log("common error\n");
    // The earlier content shows that a refused key code clears the text and does not just leave it
    // as it was.
    std::string text = "left over";
    ShortcutFromKeyPress(text, kShortcutCtrl, 0);
    EXPECT_EQ(text, "");
    if (testsupport::LogCapture::Active("common", 4)) {
        EXPECT_EQ(log.Matching(4, "0 : Invalid key code, cannot create a shortcut string").size(), 1u);
    }

    // Only the last character changes, so the F of "Ctrl+Foo" stays a capital. With its last
    // letter lowered, "Ctrl+A" becomes the text that a press of Ctrl and A produces.
    EXPECT_EQ(NormalizeShortcutText("Ctrl+A"), "Ctrl+a");
    EXPECT_EQ(NormalizeShortcutText("Ctrl+Foo"), "Ctrl+Foo");
    EXPECT_EQ(NormalizeShortcutText(""), "");
}

// Covers what reading alone does to the widgets; BuildLayers is not called, and it would throw
// here because "nowhere" has no widget.
TEST_F(LayersTest, WidgetsGetTheirAccessibleTextsAndShortcuts)
{
    Read(R"(<accessibilitylayer title="Main Layer">)"
         R"(<smartcomponent title="a" name="Alpha" description="First" help="Opens help" shortcut="Alt+h"/>)"
         R"(<smartcomponent title="b"/>)"
         R"(<smartcomponent title="nowhere" name="x" shortcut="Ctrl+q"/>)"
         R"(<smartcomponent title="c" shortcut=""/>)"
         R"(</accessibilitylayer>)");
    EXPECT_EQ(Widget("a").getTitle(), "Alpha");
    EXPECT_EQ(Widget("a").getDescription(), "First");
    // The help text is put together as "Shortcut: ", the shortcut, " . " and then the help
    // attribute. Without a shortcut attribute nothing is put in front, as widget b shows.
    EXPECT_EQ(Widget("a").getHelpText(), "Shortcut: Alt+h . Opens help");
    EXPECT_EQ(Widget("b").getTitle(), "");
    EXPECT_EQ(Widget("b").getHelpText(), "");
    EXPECT_EQ(Widget("c").getHelpText(), "Shortcut:  . ");

    const ShortcutEntry* help = manager->FindShortcut("Alt+h");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->target, &Widget("a"));
    // The modifiers are already filled in, so the entry was parsed when it was registered and not
    // at the first key press.
    EXPECT_EQ(help->modifiers, kShortcutAlt);
    // A name that matches no widget registers nothing, but stays in the layer.
    EXPECT_EQ(manager->FindShortcut("Ctrl+q"), nullptr);
    ASSERT_NE(manager->FindShortcut(""), nullptr);
    EXPECT_EQ(manager->GetDescriptions().at("Main Layer").componentNames,
              (std::vector<std::string>{"a", "b", "nowhere", "c"}));
}

// One list has no navigation attributes and keeps its defaults, one changes both. The plain widget
// "a" carries the same attribute without being a list, and reading it raises no error.
TEST_F(LayersTest, AFilledListTakesItsNavigationModeAndTitleEndingFromItsEntry)
{
    SimpleFilledComponent keep("keep");
    SimpleFilledComponent changed("changed");
    context.components["keep"] = &keep;
    context.components["changed"] = &changed;
    // A flag may be written as a constant: ${TAB_MODE} is replaced by the number 0 and then read
    // as off, which selects Tab mode.
    context.numericConstants["TAB_MODE"] = 0.0;
    Read(R"(<accessibilitylayer title="Main Layer"><smartcomponent title="keep"/>)"
         R"(<smartcomponent title="changed" simplefilled-arrow-keys-navigation="${TAB_MODE}")"
         R"( simplefilled-accessibility-title-end=", use tab to navigate through."/>)"
         R"(<smartcomponent title="a" simplefilled-arrow-keys-navigation="0"/></accessibilitylayer>)");

    EXPECT_TRUE(keep.IsFocusable());
    EXPECT_EQ(keep.GetNavigationHint(), SimpleFilledComponent::kArrowKeysSuffix);
    EXPECT_FALSE(changed.IsFocusable());
    EXPECT_EQ(changed.GetNavigationHint(), ", use tab to navigate through.");
    EXPECT_NE(ReadError(R"(<accessibilitylayer title="Side"><smartcomponent title="keep")"
                        R"( simplefilled-arrow-keys-navigation="maybe"/></accessibilitylayer>)"),
              "");
    // The unreadable flag raised an error before the list's mode was touched.
    EXPECT_TRUE(keep.IsFocusable());
}

// Shortcuts are unique over all layers, not per layer: the second binding sits in another layer
// and on another widget. "Ctrl+A" and "Ctrl+a" clash because the last character is lower-cased
// before the table is searched.
TEST_F(LayersTest, AShortcutKeyCanBeBoundOnce)
{
    Read(R"(<accessibilitylayer title="Main Layer"><smartcomponent title="a" shortcut="Ctrl+A"/>)"
         R"(<smartcomponent title="b" shortcut=""/></accessibilitylayer>)");
    EXPECT_EQ(ReadError(R"(<accessibilitylayer title="Side"><smartcomponent title="c" shortcut="Ctrl+a"/>)"
                        R"(</accessibilitylayer>)"),
              "[AccessibilityLayersManager] The shortcut Ctrl+a is already used ");
    EXPECT_EQ(ReadError(R"(<accessibilitylayer title="Side"><smartcomponent title="d" shortcut=""/>)"
                        R"(</accessibilitylayer>)"),
              "[AccessibilityLayersManager] The shortcut  is already used ");
}

TEST_F(LayersTest, ReadingErrors)
{
    // Inside a layer only widget entries and nested layers are accepted; the tag of another
    // element is named in the error.
    EXPECT_EQ(ReadError(R"(<accessibilitylayer title="L"><button title="a"/></accessibilitylayer>)"),
              "[AccessibilityLayersManager] Unknown node button ");
    EXPECT_EQ(testsupport::SourceNameOf(testsupport::ThrownSource(
                  [&] { Read(R"(<accessibilitylayer title="L"><button title="a"/></accessibilitylayer>)"); })),
              "duvezezorizido/src/actions/AccessibilityLayersManager");
    // A name attribute sets the accessible text and does not stand in for the title, which
    // identifies the widget.
    EXPECT_EQ(ReadError(R"(<accessibilitylayer title="L"><smartcomponent name="a"/></accessibilitylayer>)"),
              "Attribute (title) required not defined");
    EXPECT_EQ(ReadError(R"(<accessibilitylayer title="L"><accessibilitylayer/></accessibilitylayer>)"),
              "Attribute (title) required not defined");
    // Flags accept "true" and "1", as other tests use, but not "yes". Only the fact of an error is
    // checked, not its wording.
    EXPECT_FALSE(ReadError(R"(<accessibilitylayer title="L" keep-focus="yes"/>)").empty());
}

// The titles are out of alphabetical order on purpose of the check: the manager keeps its layers
// in a map sorted by name, which would give Alpha, Mid, Zeta if the declared index were not used.
TEST_F(LayersTest, NestedLayersAreOrderedByTheirPositionInTheParent)
{
    Read(R"(<accessibilitylayer title="Main Layer" keep-focus="true">)"
         R"(<accessibilitylayer title="Zeta"><smartcomponent title="a"/></accessibilitylayer>)"
         R"(<smartcomponent title="root"/>)"
         R"(<accessibilitylayer title="Alpha"><smartcomponent title="b"/></accessibilitylayer>)"
         R"(<accessibilitylayer title="Mid"><smartcomponent title="c"/></accessibilitylayer>)"
         R"(</accessibilitylayer>)"
         R"(<accessibilitylayer title="Orphan"><smartcomponent title="d"/></accessibilitylayer>)");
    manager->BuildLayers(context);

    AccessibilityLayer* main = manager->GetMainLayer();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->GetKeepFocus());
    std::vector<std::string> order;
    for (const AccessibilityLayer* layer : main->GetSubLayers()) {
        order.push_back(layer->GetName());
        EXPECT_EQ(layer->GetParentLayer(), main);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Zeta", "Alpha", "Mid"}));
    // Zeta, Alpha and Mid get 0, 1 and 2. The widget entry between Zeta and Alpha does not count,
    // or Mid would have 3.
    EXPECT_EQ(manager->GetLayer("Mid")->GetIndex(), 2);
    EXPECT_EQ(main->GetWidgets(), (std::vector<SmartComponent*>{&root}));
    // A top-level layer that no layer contains creates no layer object.
    EXPECT_EQ(manager->GetLayer("Orphan"), nullptr);
    // Building also enters the layer in the context's actions under its own name, as a plain
    // pointer to an object that the manager owns.
    EXPECT_EQ(context.actions.at("Alpha"), manager->GetLayer("Alpha"));
    EXPECT_EQ(Widget("b").GetListeners().count(manager->GetLayer("Alpha")), 1u);
}

// One declaration says where the layer sits and the other what it holds, and they may come in
// either order. The empty nested one must not wipe the widgets or the keep-focus flag read before
// it.
TEST_F(LayersTest, ALayerMayBePlacedByAnEmptyNestedDeclaration)
{
    for (const bool contentFirst : {true, false}) {
        SCOPED_TRACE(contentFirst);
        // A new manager for each round, since the descriptions of the first would otherwise be
        // merged into the second.
        manager = std::make_unique<AccessibilityLayersManager>();
        const std::string content = R"(<accessibilitylayer title="Side" keep-focus="1">)"
                                    R"(<smartcomponent title="e"/><smartcomponent title="f"/></accessibilitylayer>)";
        const std::string placement = R"(<accessibilitylayer title="Main Layer"><smartcomponent title="a"/>)"
                                      R"(<accessibilitylayer title="Side"/></accessibilitylayer>)";
        Read(contentFirst ? content + placement : placement + content);
        manager->BuildLayers(context);
        AccessibilityLayer* side = manager->GetLayer("Side");
        ASSERT_NE(side, nullptr);
        EXPECT_EQ(side->GetParentLayer(), manager->GetMainLayer());
        EXPECT_TRUE(side->GetKeepFocus());
        EXPECT_EQ(side->GetWidgets(), (std::vector<SmartComponent*>{&Widget("e"), &Widget("f")}));
        // The entries point to layers of this round's manager, which the next round destroys.
        context.actions.clear();
    }
}

TEST_F(LayersTest, FocusBoundariesDescendIntoTheFirstOrLastSubLayers)
{
    // Before BuildLayers there is no main layer, and the answer is null.
    EXPECT_EQ(manager->GetFocusBoundary(true), nullptr);
    Read(R"(<accessibilitylayer title="Main Layer">)"
         R"(<accessibilitylayer title="One"><accessibilitylayer title="Deep"><smartcomponent title="a"/>)"
         R"(<smartcomponent title="b"/></accessibilitylayer></accessibilitylayer>)"
         R"(<accessibilitylayer title="Two"><smartcomponent title="c"/><smartcomponent title="d"/>)"
         R"(</accessibilitylayer></accessibilitylayer>)");
    manager->BuildLayers(context);
    // Forward, the main layer has no widget, so the search goes to One, then Deep, and takes its
    // first widget, a. Backward it goes to the last sub-layer, Two, and takes its last widget, d.
    EXPECT_EQ(manager->GetFocusBoundary(true), &Widget("a"));
    EXPECT_EQ(manager->GetFocusBoundary(false), &Widget("d"));
}

// Inner is created because it is nested, but no layer bears the main layer's name, and the search
// for a focus target starts only from that one.
TEST_F(LayersTest, WithoutAMainLayerThereIsNoFocusBoundary)
{
    Read(R"(<accessibilitylayer title="Other"><accessibilitylayer title="Inner">)"
         R"(<smartcomponent title="a"/></accessibilitylayer></accessibilitylayer>)");
    manager->BuildLayers(context);
    EXPECT_NE(manager->GetLayer("Inner"), nullptr);
    EXPECT_EQ(manager->GetFocusBoundary(true), nullptr);
}

// Both documents are read without complaint; a missing widget and a repeated one come to light
// when the layer resolves its entries.
TEST_F(LayersTest, ResolvingErrorsNameTheLayer)
{
    Read(R"(<accessibilitylayer title="Main Layer"><smartcomponent title="ghost"/></accessibilitylayer>)");
    EXPECT_EQ(ThrownMessage([&] { manager->BuildLayers(context); }),
              "[AccessibilityLayer] The component ghost, child of the accessibility layer Main Layer has not been "
              "found.");

    // The failed build leaves the manager with the "ghost" entry, so the second case starts from a
    // new one, and from a context without entries for the old layers.
    manager = std::make_unique<AccessibilityLayersManager>();
    context.actions.clear();
    Read(R"(<accessibilitylayer title="Main Layer"><smartcomponent title="a"/><smartcomponent title="a"/>)"
         R"(</accessibilitylayer>)");
    EXPECT_EQ(ThrownMessage([&] { manager->BuildLayers(context); }),
              "[AccessibilityLayer] The component a is already a child of Main Layer");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
