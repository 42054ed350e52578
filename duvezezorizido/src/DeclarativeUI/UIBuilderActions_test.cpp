/*
 * Builds small GUIs from XML text and checks what the actions part of UIBuilder makes of them.
 * ActionsGui writes a GUI file into a temporary folder and builds it with ProbeBuilder, which
 * supplies probe widgets and actions. Firing a probe's "Ping" runs the connected "Hit" slots, and
 * these write their names into a shared journal, so connections are judged by their effect.
 * Failure cases compare the text of lastError or of the exception. Most tests run a table of rows
 * and build a fresh GUI for each row, because connections last as long as their objects.
 */
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/DeclarativeUI/TagHash.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/actions/AccessibilityLayer.h"
#include "duvezezorizido/src/actions/AccessibilityLayersManager.h"
#include "duvezezorizido/src/actions/Expression.h"
#include "duvezezorizido/src/actions/FilePathFormatter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace Vellmar::DuveZezorizIdo {
namespace {

using Journal = std::vector<std::string>;

// A widget with the signal "Ping" and the slot "Hit", which journals its name.
class ActionProbeWidget : public SmartComponent
{
public:
    // The slot keeps a reference to the journal, so the journal must outlive the widget.
    ActionProbeWidget(const std::string& name, Journal& journal) : SmartComponent(name)
    {
        RegisterSignal("Ping", &ping);
        // The name is fetched at the time of the hit, not when the slot is registered.
        RegisterSlot<void()>("Hit", [this, &journal] { journal.push_back(GetComponentName()); });
    }
    Signal<void()> ping;
};

// An action with the signal "Ping" and, unless built with slots="0", the slot
// "Hit"; it journals its name when hit and "<name>:loaded" when the GUI is.
class ProbeAction : public Signals, public Slots, public ISmartComponentListener
{
public:
    // Without the slot, HasRegisteredSlot("Hit") is false, which is what makes a pattern
    // connection pass the action over.
    ProbeAction(const std::string& name, Journal& journal, bool withSlot)
        : ISmartComponentListener(name), journal(journal)
    {
        RegisterSignal("Ping", &ping);
        if (withSlot)
            RegisterSlot<void()>("Hit", [this] { this->journal.push_back(GetListenerName()); });
    }
    void onAllGUILoaded() override { journal.push_back(GetListenerName() + ":loaded"); }
    Signal<void()> ping;

private:
    Journal& journal;
};

// An action with neither signals nor slots.
class MuteAction : public ISmartComponentListener
{
public:
    using ISmartComponentListener::ISmartComponentListener;
};

// Builds "probe" widgets and the actions "probe_action" and "mute_action".
class ProbeBuilder : public UIBuilder
{
public:
    // The slot number decides whether connections from the editor's own widgets are skipped: 0
    // builds them, another value leaves them out.
    ProbeBuilder(SmartComponent* root, int slot, Journal& journal)
        : UIBuilder(nullptr, nullptr, root, slot), journal(journal)
    {
    }
    std::unique_ptr<SmartComponent> CreateProductWidget(const xml_tools::Node* node, const std::string& name) override
    {
        if (std::string(node->name(), node->name_size()) == "probe")
            return std::make_unique<ActionProbeWidget>(name, journal);
        // Null leaves the tag to UIBuilder: the label used by the failure test still gets built.
        return nullptr;
    }
    std::unique_ptr<ISmartComponentListener> CreateProductAction(const xml_tools::Node* node,
                                                                 const std::string& name) override
    {
        const std::string tag(node->name(), node->name_size());
        // The mere presence of the attribute drops the slot; its value is not read, so slots="1"
        // would do the same.
        if (tag == "probe_action")
            return std::make_unique<ProbeAction>(name, journal, xml_tools::FindAttribute(node, "slots") == nullptr);
        if (tag == "mute_action")
            return std::make_unique<MuteAction>(name);
        // For a tag that UIBuilder doesn't know either, this null ends in the "Node not existing"
        // exception.
        return nullptr;
    }

    Journal& journal;
};

// The GUI file "gui/main.xml" made of the widgets A, B, Knob1 and Knob2 (all
// probes), the actions given, and a probe root, built into slot 0 or a part slot.
struct ActionsGui
{
    // Only writes the file and prepares the builder. Build() is a separate call, so a test can
    // change the builder first, as with SetBuildFlags.
    explicit ActionsGui(const std::string& actions, int slot = 0, const std::string& widgets = {})
        : root("Root", journal), builder(&root, slot, journal)
    {
        root.setBounds(0, 0, 400, 300);
        // Only the widgets are placed: the actions read their attributes as written.
        const std::string components = guitest::Placed(
            R"(<components><probe title="A"/><probe title="B"/><probe title="Knob1"/><probe title="Knob2"/>)" + widgets
            + "</components>");
        // YES lets a row write a flag as "${YES}" and so checks that boolean attributes accept
        // constants.
        path = folder.MakeFile("gui/main.xml", R"(<gui syntax_version="2"><constants><double name="YES" value="1"/>)"
                                                   "</constants>"
                                                   + components + "<actions>" + actions + "</actions></gui>");
        builder.shared.resourcesFolder = folder.path + "/";
    }
    bool Build() { return builder.BuildUI(path, "", "", false, nullptr); }
    // lastError after "<file> : " and without the source of the exception it quotes.
    std::string Error() const
    {
        // For "main.xml : Attribute (slot) required not defined(source)" the result is "Attribute
        // (slot) required not defined". The cut is at the last parenthesis, so those inside the
        // message survive. An empty lastError gives an empty string, which rows expecting success
        // rely on.
        const std::string& text = builder.lastError;
        const size_t begin = text.find(" : ");
        const std::string message = begin == std::string::npos ? text : text.substr(begin + 3);
        return message.substr(0, message.rfind('('));
    }
    // The names hit when the widget (or action) named source pings.
    std::set<std::string> HitsOf(const std::string& source)
    {
        // Drops the ":loaded" entries of the build and the hits of earlier pings.
        journal.clear();
        // Widgets are tried first. An unknown name makes at() throw, while an action that is no
        // ProbeAction is not pinged and gives an empty set.
        if (auto* widget = dynamic_cast<ActionProbeWidget*>(builder.FindNamedComponent(source)))
            widget->ping();
        else if (auto* action = dynamic_cast<ProbeAction*>(builder.shared.actions.at(source)))
            action->ping();
        // A set ignores order and repetition, so a slot connected twice looks the same as one
        // connected once.
        return {journal.begin(), journal.end()};
    }

    // The order of the members matters: root and builder hold references to the journal, and the
    // builder gets a pointer to root. Members are destroyed in reverse, so the builder goes first
    // and the journal outlives both.
    testsupport::TempFolder folder;
    std::string path;
    Journal journal;
    ActionProbeWidget root;
    ProbeBuilder builder;
};

using Names = std::set<std::string>;

// Covers exact names, substring names and "*", with widgets and actions on either end of the
// connection.
TEST(UIBuilderActions, ConnectReachesTheNamedObjectOrEveryMatchingOne)
{
    struct Row
    {
        const char* connect;
        const char* source;
        Names hits;
    };
    // "Quiet" is present in every row and expected in none, since it lacks the slot. "Knob" and
    // "Kn" are not names of widgets, so these rows work only as substrings.
    const Row rows[] = {
        {R"(<connect src="A" signal="Ping" dest="Knob1" slot="Hit"/>)", "A", {"Knob1"}},
        {R"(<connect src="A" signal="Ping" dest="Act" slot="Hit"/>)", "A", {"Act"}},
        {R"(<connect src="Act" signal="Ping" dest="B" slot="Hit"/>)", "Act", {"B"}},
        {R"(<connect src="A" signal="Ping" dest="Knob" slot="Hit" subname="true"/>)", "A", {"Knob1", "Knob2"}},
        {R"(<connect src="A" signal="Ping" dest="Kn" slot="Hit" subname="${YES}"/>)", "A", {"Knob1", "Knob2"}},
        // Every widget, the root view among them, and the actions holding the
        // slot; the action without it is passed over.
        {R"(<connect src="B" signal="Ping" dest="*" slot="Hit"/>)", "B", {"Root", "A", "B", "Knob1", "Knob2", "Act"}},
        {R"(<connect src="B" signal="Ping" dest="Ac" slot="Hit" subname="1"/>)", "B", {"Act"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.connect);
        // The actions precede the connect node because its names are resolved as soon as it is
        // read.
        ActionsGui gui(R"(<probe_action title="Act"/><probe_action title="Quiet" slots="0"/>)"
                       + std::string(row.connect));
        ASSERT_TRUE(gui.Build()) << gui.builder.lastError;
        // Compares the whole set, so a hit on an object that should have been left out fails as
        // well.
        EXPECT_EQ(gui.HitsOf(row.source), row.hits);
    }
}

// Uses A and B as both sources and destinations, so that the product contains the pairs A to A and
// B to B.
TEST(UIBuilderActions, MultiConnectJoinsEverySourceToEveryDestination)
{
    struct Row
    {
        const char* flag;
        Names fromA;
        Names fromB;
    };
    // By default the four pairs are made. With self_connection="false" A to A and B to B drop out,
    // leaving A to B and B to A.
    const Row rows[] = {
        {"", {"A", "B"}, {"A", "B"}},
        {R"( self_connection="false")", {"B"}, {"A"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flag);
        ActionsGui gui(R"(<multi_connect signal="Ping" slot="Hit")" + std::string(row.flag)
                       + R"(><src name="A"/><src name="B"/><dest name="A"/><dest name="B"/></multi_connect>)");
        ASSERT_TRUE(gui.Build()) << gui.builder.lastError;
        EXPECT_EQ(gui.HitsOf("A"), row.fromA);
        EXPECT_EQ(gui.HitsOf("B"), row.fromB);
        // Knob1 is in the GUI but not among the sources, so its ping must reach nobody.
        EXPECT_EQ(gui.HitsOf("Knob1"), Names{});
    }
}

// None of the editor's widgets named here exists in this GUI. A part slot must therefore skip them
// without an error, while slot 0 must report them.
TEST(UIBuilderActions, PartSlotsSkipConnectionsFromTheEditorsOwnWidgets)
{
    struct Row
    {
        const char* actions;
        int slot;
        const char* error;
    };
    // An empty error stands for a build that succeeds. In the third row "Z" doesn't exist either,
    // so success also proves that the sources after the editor's widget are not looked up.
    const Row rows[] = {
        {R"(<connect src="Tutorial" signal="Ping" dest="A" slot="Hit"/>)", 1, ""},
        {R"(<connect src="Tutorial" signal="Ping" dest="A" slot="Hit"/>)", 0,
         "'Tutorial' not found in components and actions."},
        // The pairs before the editor's widget stay made, none after it.
        {R"(<multi_connect signal="Ping" slot="Hit"><src name="A"/><src name="Smart_preset_browser"/><src name="Z"/>)"
         R"(<dest name="B"/></multi_connect>)",
         2, ""},
        {R"(<multi_connect signal="Ping" slot="Hit"><src name="ProjectSavePopup"/><dest name="B"/></multi_connect>)", 0,
         "[multi_connect] Connector src (ProjectSavePopup) not found on component or listener"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.actions);
        ActionsGui gui(row.actions, row.slot);
        // Success is expected exactly when the row's error text is empty.
        EXPECT_EQ(gui.Build(), *row.error == '\0');
        EXPECT_EQ(gui.Error(), row.error);
    }
    // The loop checks only the outcome of the build. This builds the third row again and pings A
    // to show that the pair before the editor's widget was really made.
    ActionsGui partial(rows[2].actions, 2);
    ASSERT_TRUE(partial.Build()) << partial.builder.lastError;
    EXPECT_EQ(partial.HitsOf("A"), Names{"B"});
}

// One bad node per row, checked against its exact message, since the text is what tells the author
// of a GUI file what to mend.
TEST(UIBuilderActions, FailuresStopTheBuildWithTheirText)
{
    // A tag of the table's hash whose text differs: "expression" with its
    // last two letters traded for the pair that keeps the sum. (Matched by
    // its hash alone, it was built as an expression.)
    static_assert(DeclarativeUI::HashTag("expressipM") == DeclarativeUI::HashTag("expression"));
    // Same trade as above: 'a' to 'b' goes up by 1 and 'y' (121) to 'X' (88) down by 33. The two
    // cancel out when a letter weighs 33 times the one after it.
    static_assert(DeclarativeUI::HashTag("lbXout") == DeclarativeUI::HashTag("layout"));
    struct Row
    {
        const char* actions;
        const char* error;
    };
    // The label "L" has no slot "Hit". It is the one widget that makes "*" fail, which is why the
    // first row names it although the probes match too. "Expression" with a capital shows that
    // tags are case-sensitive. The last two rows keep apart a title taken by a widget and one
    // taken by an action.
    const Row rows[] = {
        {R"(<connect src="B" signal="Ping" dest="*" slot="Hit"/>)",
         "Cannot connect signal Ping from component  (B) to slot Hit for component (L)"},
        {R"(<connect src="A" signal="Ping" dest="L" slot="Hit"/>)",
         "Cannot connect signal Ping from component  (A) to slot Hit for component (L)"},
        {R"(<connect src="A" signal="Ping" dest="Nobody" slot="Hit"/>)",
         "'Nobody' not found in components and actions."},
        {R"(<connect src="A" dest="B" slot="Hit"/>)", "connect: can't have attribute src without attribute signal."},
        {R"(<connect signal="Ping" dest="B" slot="Hit"/>)",
         "connect: can't have attribute signal without attribute src."},
        {R"(<connect src="A" signal="Ping" dest="B"/>)", "Attribute (slot) required not defined"},
        {R"(<mute_action title="Mute"/><connect src="Mute" signal="Ping" dest="B" slot="Hit"/>)",
         "Action 'Mute' can't send signals."},
        {R"(<mute_action title="Mute"/><connect src="A" signal="Ping" dest="Mute" slot="Hit"/>)",
         "Action 'Mute' can't receive signals."},
        {R"(<multi_connect signal="Ping" slot="Hit"><src name="A"/>)"
         R"(<for src="i" from="1" to="2"><dest name="Knob${i}"/></for></multi_connect>)",
         "[multi_connect] Unknown node for, or missing name attribute"},
        {R"(<multi_connect signal="Ping" slot="Hit"><src name="A"/><dest/></multi_connect>)",
         "[multi_connect] Unknown node dest, or missing name attribute"},
        {R"(<multi_connect signal="Ping" slot="Hit"><src name="A"/></multi_connect>)",
         "[multi_connect] Missing sources or destinations"},
        {R"(<multi_connect signal="Ping" slot="Hit"><src name="A"/><dest name="L"/></multi_connect>)",
         "[multi_connect] Cannot connect signal Ping from component  (A) to slot Hit for component (L)"},
        {R"(<modulationmanager title="Lay"/>)",
         "Lay: ModulationManager requires at least 2 parameters: first mod amount and current mod src"},
        {R"(<Expression title="X"/>)", "Actions - Node not existing Expression title = X"},
        {R"(<expressipM title="X" type="int" evaluate="1"/>)", "Actions - Node not existing expressipM title = X"},
        // The key of "layout", other text.
        {R"(<lbXout title="X" target="L"/>)", "Actions - Node not existing lbXout title = X"},
        {R"(<probe_action/>)", "Attribute (title) required not defined"},
        {R"(<probe_action title="A"/>)", "Name already used for component A."},
        {R"(<probe_action title="Act"/><mute_action title="Act"/>)", "ComponentListener Act already found."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.actions);
        // Slot 0, so that no connection is skipped for its source; the label is added to the usual
        // four probes.
        ActionsGui gui(row.actions, 0, R"(<label title="L"/>)");
        EXPECT_FALSE(gui.Build());
        EXPECT_EQ(gui.Error(), row.error);
    }
    // The tutorial runner needs its widgets in the main slot's editor.
    ActionsGui tutorial(R"(<tuto_action title="T"/>)");
    EXPECT_FALSE(tutorial.Build());
    // The name looked for is the title "T" with "_Focus" appended.
    EXPECT_EQ(tutorial.Error(), "TutoFocusComponent T_Focus not found .");
}

// One GUI mixes built-in actions, a loop, a nested group, a layer and a connection, to show that
// they end up in the same action map.
TEST(UIBuilderActions, ActionsAreBuiltRegisteredAndToldWhenTheGuiIsLoaded)
{
    ActionsGui gui(R"(<expression title="Sum" type="int" evaluate="1+2"/>
        <file-path-formatter title="Path"/>
        <for src="i" from="1" to="2"><probe_action title="Loop${i}"/></for>
        <actions><probe_action title="Nested"/></actions>
        <accessibilitylayer title="Main Layer"><smartcomponent title="A"/></accessibilitylayer>
        <connect src="Loop1" signal="Ping" dest="Nested" slot="Hit"/>)");
    gui.builder.SetBuildFlags(4);
    ASSERT_TRUE(gui.Build()) << gui.builder.lastError;
    const auto& actions = gui.builder.shared.actions;
    EXPECT_NE(dynamic_cast<Expression*>(actions.at("Sum")), nullptr);
    EXPECT_NE(dynamic_cast<FilePathFormatter*>(actions.at("Path")), nullptr);
    // Loop1 and Loop2 come from a single node repeated by "for", unlike in multi_connect, where
    // that tag is refused.
    for (const char* name : {"Loop1", "Loop2", "Nested"})
        EXPECT_NE(dynamic_cast<ProbeAction*>(actions.at(name)), nullptr) << name;
    // The probe widgets write nothing on loading, so these three entries come from the probe
    // actions alone. Read before HitsOf, which clears the journal.
    EXPECT_EQ(Names(gui.journal.begin(), gui.journal.end()),
              (Names{"Loop1:loaded", "Loop2:loaded", "Nested:loaded"}));
    // The source comes from the loop and the destination from the nested group, so both must have
    // been registered by the time the connect node was read.
    EXPECT_EQ(gui.HitsOf("Loop1"), Names{"Nested"});

    // The layer is built once the GUI is loaded and stands among the actions.
    AccessibilityLayer* layer = gui.builder.accessibilityLayers->GetMainLayer();
    // Must be an ASSERT, as the pointer is dereferenced below.
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(actions.at("Main Layer"), layer);
    ASSERT_EQ(layer->GetWidgets().size(), 1u);
    EXPECT_EQ(layer->GetWidgets()[0], gui.builder.FindNamedComponent("A"));

    // The tag is recorded before it is handled, so even the layer, which leaves early, is listed.
    for (const char* tag : {"connect", "expression", "file-path-formatter", "probe_action", "accessibilitylayer"})
        EXPECT_EQ(gui.builder.shared.usedComponents.count(tag), 1u) << tag;
    // A group is no component: the nested node returns before its tag is recorded.
    EXPECT_EQ(gui.builder.shared.usedComponents.count("actions"), 0u);
    EXPECT_EQ(gui.builder.componentTimes.count("connect"), 1u);
    // The layer branch returns before the time is added, so it has no entry although it was built.
    EXPECT_EQ(gui.builder.componentTimes.count("accessibilitylayer"), 0u);
}

// Checks the name lookup itself, which the connect nodes build upon, without going through XML
// connections.
TEST(UIBuilderActions, TheContextFindsSignalsAndSlotsOfWidgetsBeforeActions)
{
    ActionsGui gui(R"(<probe_action title="Act"/><mute_action title="Mute"/>)");
    ASSERT_TRUE(gui.Build()) << gui.builder.lastError;
    // The clash of names below is put into the map by hand, because BuildActionsNode refuses an
    // action titled like a widget.
    DeclarativeUI::SShared& shared = gui.builder.shared;
    SmartComponent* a = gui.builder.FindNamedComponent("A");
    auto* act = dynamic_cast<ProbeAction*>(shared.actions.at("Act"));
    // A name both a widget and an action stands for the widget.
    shared.actions["A"] = act;
    // The casts give the address of the base part, which can differ from that of the object under
    // multiple inheritance.
    EXPECT_EQ(shared.GetSignals("A"), static_cast<Signals*>(a));
    EXPECT_EQ(shared.GetSlots("A"), static_cast<Slots*>(a));
    EXPECT_EQ(shared.GetSignals("Act"), static_cast<Signals*>(act));
    EXPECT_EQ(shared.GetSlots("Act"), static_cast<Slots*>(act));
    // Takes the hand-made entry out again, so that the action is registered under its own name
    // only.
    shared.actions.erase("A");

    struct Row
    {
        const char* name;
        bool slots;
        const char* error;
    };
    // "Mute" is found but has neither base class, so the message depends on the direction asked
    // for. "None" is in neither map and gives one message for both.
    const Row rows[] = {
        {"Mute", false, "Action 'Mute' can't send signals."},
        {"Mute", true, "Action 'Mute' can't receive signals."},
        {"None", false, "'None' not found in components and actions."},
        {"None", true, "'None' not found in components and actions."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            // The casts to void give both branches one type, since the two calls return different
            // pointers.
            row.slots ? static_cast<void>(shared.GetSlots(row.name)) : static_cast<void>(shared.GetSignals(row.name));
            // Reached only when the lookup returned, which would otherwise pass unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const CException& error) {
            const std::string text = error.what();
            // Drops the source location that follows the message in parentheses.
            EXPECT_EQ(text.substr(0, text.rfind('(')), row.error);
        }
    }
    // A context of constants only knows no objects.
    DeclarativeUI::BasicShared constantsOnly;
    // Gives null where the full context throws, so callers have to be ready for both.
    EXPECT_EQ(constantsOnly.GetSignals("A"), nullptr);
    EXPECT_EQ(constantsOnly.GetSlots("A"), nullptr);
}

// Keeps four outcomes apart: a widget, a registered null, an absent attribute and an unknown name.
TEST(UIBuilderActions, ComponentFromAttribute)
{
    ActionsGui gui("");
    ASSERT_TRUE(gui.Build()) << gui.builder.lastError;
    // Registered but null, so the lookup must return null and not report the name as missing.
    gui.builder.shared.components["Empty"] = nullptr;
    // The document has to stay in scope, as node and its attributes point into it.
    const auto element = xml_tools::CreateDocumentFromString(R"(<x component="A" other="Empty" bad="Z"/>)", false);
    const xml_tools::Node* node = element->root;
    const auto lookUp = [&](const char* name) {
        return gui.builder.GetComponentFromAttribute(xml_tools::FindAttribute(node, name), name, "Own", true);
    };
    EXPECT_EQ(lookUp("component"), gui.builder.FindNamedComponent("A"));
    EXPECT_EQ(lookUp("other"), nullptr);
    // With required false an absent attribute is no error; the same call with true is checked
    // below.
    EXPECT_EQ(gui.builder.GetComponentFromAttribute(nullptr, "none", "Own", false), nullptr);
    const auto errorOf = [&](const xml_tools::Attribute* attribute, const char* name) {
        try {
            gui.builder.GetComponentFromAttribute(attribute, name, "Own", true);
        } catch (const CException& error) {
            const std::string text = error.what();
            return text.substr(0, text.rfind('('));
        }
        // An ordinary return value, so a missing exception shows up as a mismatch in the
        // comparison.
        return std::string("no exception");
    };
    EXPECT_EQ(errorOf(nullptr, "none"), "Attribute (none) required not defined");
    EXPECT_EQ(errorOf(xml_tools::FindAttribute(node, "bad"), "bad"), "Widget (Z) not found on node Own");
}

// The connect node sits in an included file, so the hit shows whether that file's own actions were
// built.
TEST(UIBuilderActions, XmlFileComponentsConnectTheirOwnActionsExceptSomeInPartSlots)
{
    struct Row
    {
        const char* file;
        int slot;
        Names hits;
    };
    // The toolbar file in slot 1 is the single row without a hit. The same file in slot 0 and
    // another file in slot 1 both connect, so it takes the file and the slot together.
    const Row rows[] = {
        {"gui_xml/panel.xml", 0, {"Far"}},
        {"gui_xml/panel.xml", 1, {"Far"}},
        {"gui_xml/gui-toolbar-generated.xml", 0, {"Far"}},
        {"gui_xml/gui-toolbar-generated.xml", 1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.file) + " in slot " + std::to_string(row.slot));
        guitest::ResourcesFolder resources;
        Journal journal;
        ActionProbeWidget root("Root", journal);
        root.setBounds(0, 0, 400, 300);
        ProbeBuilder builder(&root, row.slot, journal);
        resources.folder.MakeFile(row.file, guitest::Placed(R"(<rootnode><components>
            <probe title="Near"/><probe title="Far"/></components>
            <actions><connect src="Near" signal="Ping" dest="Far" slot="Hit"/></actions></rootnode>)"));
        // Refers to the included file by its path relative to the resources folder.
        const std::string main = resources.folder.MakeFile(
            "gui_xml/main.xml", R"(<rootnode><components x="0" y="0" w="PW" h="PH"><xmlfile_component title="Panel" )"
                                R"(filename=")" + std::string(row.file) + R"("/></components></rootnode>)");
        // Must succeed in the skipped case too: leaving out the actions is not a failure.
        ASSERT_TRUE(builder.BuildUI(main, "", "", false, nullptr)) << builder.lastError;
        auto* near = dynamic_cast<ActionProbeWidget*>(builder.FindNamedComponent("Near"));
        // The widgets of the included file exist in each row, also where its actions are left out.
        ASSERT_NE(near, nullptr);
        near->ping();
        EXPECT_EQ(Names(journal.begin(), journal.end()), row.hits);
    }
}

// Runs the path rule on a temporary folder first, then the full query on the program's data
// folder.
TEST(UIBuilderActions, ModeMarkersSwitchTheModesInAnyBuild)
{
    testsupport::TempFolder data;
    struct Row
    {
        const char* file;
        const char* mode;
        bool found;
    };
    // The marker must lie in the "Vellmar" subfolder and match the mode by name. The last row
    // needs a file system that tells upper from lower case.
    const Row rows[] = {
        {"Vellmar/debugmode.txt", "debug", true},
        {"Vellmar/debugmode.txt", "tutoeditor", false},
        {"debugmode.txt", "debug", false},
        {"Vellmar/Debugmode.txt", "debug", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const std::string file = data.MakeFile(row.file, "");
        EXPECT_EQ(UIBuilder::ModeMarkerExists(data.path, row.mode), row.found);
        // The rows share one folder, so a marker left behind would be found by a later row. The
        // check after it shows that removal switches the mode off.
        std::filesystem::remove(file);
        EXPECT_FALSE(UIBuilder::ModeMarkerExists(data.path, row.mode));
    }

    // The shared data folder of the test program is its temporary data root.
    Resources& resources = Resources::GetInstance();
    resources.EnsureInitialised();
    const std::string shared = resources.GetProgramDataFolder();
    const char* root = std::getenv("KESTROLYN_DATA_ROOT");
    ASSERT_NE(root, nullptr);
    // rfind with position 0 tests for a prefix. The assertion stops the test before it creates or
    // removes files in a data folder outside the temporary root.
    ASSERT_EQ(shared.rfind(root, 0), 0u) << shared;
    const std::string marker = shared + "/Vellmar/nks2mode.txt";
    std::filesystem::create_directories(shared + "/Vellmar");
    // The temporary stream closes at the end of the statement, so the marker is complete before
    // the query.
    std::ofstream(marker).put('\n');
    EXPECT_TRUE(UIBuilder::IsModeEnabled("nks2"));
    std::filesystem::remove(marker);
    // Asking again in the same process gives the new answer, so the result must not be cached.
    EXPECT_FALSE(UIBuilder::IsModeEnabled("nks2"));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
