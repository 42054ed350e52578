/*
 * Tests BuildUI from outside, by the widgets, error text, log lines, timer reports and files it
 * leaves behind. Most cases put a small XML document into a temporary folder through GuiFile and
 * build it with a builder whose "journal" widgets note each pass they receive. Other builders
 * stand in where a test needs an OpenGL background or a MIDI assignment model. Several tests touch
 * state that belongs to the whole process, such as the look and feel, the log and the image
 * manager, so they reset it, compare counts or read it right after the build.
 */
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/ALookAndFeel.h"
#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/Performance/PerformanceManager.h"
#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include <gtest/gtest.h>

#include <set>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A widget that journals its build passes as "<name>:<pass>".
class PassJournal : public SmartComponent
{
public:
    PassJournal(const std::string& name, std::vector<std::string>& journal) : SmartComponent(name), journal(journal) {}
    void UpdateAfterChildrenLoading() override { journal.push_back(GetComponentName() + ":children"); }
    void InitAfterAllGUILoaded() override { journal.push_back(GetComponentName() + ":all"); }
    void InitAsynchronouslyAtTheEnd() override { journal.push_back(GetComponentName() + ":end"); }

private:
    // Refers to the builder's vector, so the notes of all widgets form one sequence in the order
    // of the calls.
    std::vector<std::string>& journal;
};

// Builds "journal" elements as PassJournal widgets.
class JournalBuilder : public UIBuilder
{
public:
    JournalBuilder(SmartComponent* root, int slot) : UIBuilder(nullptr, nullptr, root, slot) {}
    // Returning null leaves the element to the base builder, which still creates a label but
    // reports "Knob" as not existing.
    std::unique_ptr<SmartComponent> CreateProductWidget(const xml_tools::Node* node, const std::string& name) override
    {
        if (std::string(node->name(), node->name_size()) == "journal")
            return std::make_unique<PassJournal>(name, journal);
        return nullptr;
    }
    // Noted in the same journal, so a test can see that it comes before every widget pass.
    void PrepareBuild() override { journal.push_back("prepare"); }

    std::vector<std::string> journal;
};

// A plain builder over an assignment model.
class PlainBuilder : public UIBuilder
{
public:
    PlainBuilder(IMidiAssignmentLookup* midi, SmartComponent* root) : UIBuilder(nullptr, midi, root, 0) {}
};

// A GUI file "gui/main.xml" in a folder of its own (positions added where the
// elements give none), built into a 400 x 300 root.
struct GuiFile
{
    // The builder receives the address of root in the initialiser list, which is valid because
    // root is declared, and so constructed, before it.
    explicit GuiFile(const std::string& document, int slot = 0) : builder(&root, slot)
    {
        root.setBounds(0, 0, 400, 300);
        path = folder.MakeFile("gui/main.xml", guitest::Placed(document));
        // Makes error messages name the file as "gui/main.xml" instead of by its temporary path,
        // which differs from run to run.
        builder.shared.resourcesFolder = folder.path + "/";
    }

    // Registers no resource folders, so builds in these tests do not add paths to the shared
    // Resources instance.
    bool Build(const std::string& altFile = {}, const xml_tools::Node* components = nullptr)
    {
        return builder.BuildUI(path, "", altFile, false, components);
    }
    // lastError without the source of the exception it quotes.
    std::string Error() const { return builder.lastError.substr(0, builder.lastError.rfind('(')); }

    // The order of these members matters: builder points to root, and destruction runs backwards,
    // so the builder goes before the root and the folder goes last.
    testsupport::TempFolder folder;
    std::string path;
    SmartComponent root{"Root"};
    JournalBuilder builder;
};

TEST(UIBuilderBuild, DocumentFailuresLeaveTheirText)
{
    struct Row
    {
        const char* document;
        const char* error;
    };
    // The rows fail at three depths: no root element, no components section, and an unknown
    // element after a label that builds. The last row is used again below by its index.
    const Row rows[] = {
        {R"(<?xml version="1.0"?>)", "[XML] Error on parse file gui/main.xml : Node (rootnode) required not defined "},
        {"<rootnode><constants/></rootnode>",
         "[XML] Error on parse file gui/main.xml : Node (components) required not defined "},
        {R"(<rootnode><components><label title="A"/><Knob title="K"/></components></rootnode>)",
         "[XML] Error on parse file gui/main.xml : [XML] (0) Node not existing Knob title = K"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.document);
        GuiFile gui(row.document);
        EXPECT_FALSE(gui.Build());
        EXPECT_EQ(gui.Error(), row.error);
        // The current path is reset on the failure path as well as after success.
        EXPECT_EQ(gui.builder.currentXmlPath, "");
    }
    // The part built before the failure stays.
    GuiFile partial(rows[2].document);
    EXPECT_FALSE(partial.Build());
    // Label "A" precedes the unknown element, and the failure does not take it back.
    EXPECT_NE(partial.builder.FindNamedComponent("A"), nullptr);

    // The missing file is reported by BuildUI itself and not through an exception, so the text has
    // no source suffix and is compared whole.
    GuiFile missing("<rootnode/>");
    EXPECT_FALSE(missing.builder.BuildUI(missing.path + ".none", "", "", false, nullptr));
    EXPECT_EQ(missing.builder.lastError, "[XML] File not existing " + missing.path + ".none");
}

// A closing tag with no element open is reported as such before the parse
// failure itself; other syntax errors are not.
TEST(UIBuilderBuild, AnExtraClosingTagIsReportedAsTooManyClosingBrackets)
{
    testsupport::LogCapture log("gui error\n");
    // The check needs the captured log level to be active; without it the hint could not be seen
    // and the test would fail for the wrong reason.
    if (!testsupport::LogCapture::Active("gui", 4))
        GTEST_SKIP() << "this logger cannot be switched on";
    const std::string kHint = " Error parsing the XML document, you might have too many closing brackets ";
    const struct
    {
        const char* document;
        bool hinted;
    } rows[] = {{R"(<rootnode><components><label title="A"/></components></rootnode></rootnode>)", true},
                {R"(<rootnode><components><label title="A"/></components></rootnode></components>)", true},
                {R"(<rootnode><components><label title="A></components></rootnode>)", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.document);
        GuiFile gui(row.document);
        // The capture spans all rows, so each row compares with the count before its own build.
        const size_t before = log.Matching(4, kHint).size();
        EXPECT_FALSE(gui.Build());
        // Searching backwards from position 0 can match just at the start, which makes this a test
        // for a prefix.
        EXPECT_EQ(gui.Error().rfind("[XML] Error on parse file gui/main.xml : Failed to parse file: ", 0), 0u)
            << gui.builder.lastError;
        const std::vector<std::string> lines = log.Matching(4, kHint);
        ASSERT_EQ(lines.size(), before + (row.hinted ? 1u : 0u));
        if (!row.hinted)
            continue;
        const std::string& line = lines.back();
        EXPECT_NE(line.find("UIBuilderBuild.cpp:"), std::string::npos) << line;
        // Checks the function name and the full path in the line, which show that the hint comes
        // from BuildUIFromXML and names the file being parsed.
        EXPECT_NE(line.find(" [BuildUIFromXML] " + kHint + gui.path), std::string::npos) << line;
        // Then the parse failure, as for every other error.
        const std::vector<std::string> failures = log.Matching(4, "[XML] Error on parse file gui/main.xml");
        ASSERT_FALSE(failures.empty());
    }
}

TEST(UIBuilderBuild, SectionsInOrderThenTheInitialisationPasses)
{
    // The root element is called "gui" here and "rootnode" elsewhere; the build takes whichever
    // root the document has. The title and the sizes use constants, so they come out right only if
    // the constants section is built before the components.
    GuiFile gui(R"(<gui syntax_version="2">
        <constants><string name="PANEL" value="Main Panel"/><double name="GAP" value="4"/></constants>
        <predefined-styles/>
        <components>
            <journal title="${PANEL}" x="0" y="0" w="PW/2" h="PH-GAP"><journal title="Inner"/></journal>
        </components>
        <actions/>
    </gui>)");
    EXPECT_TRUE(gui.Build()) << gui.builder.lastError;
    EXPECT_EQ(gui.builder.shared.syntaxVersion, 2);
    SmartComponent* panel = gui.builder.FindNamedComponent("Main Panel");
    ASSERT_NE(panel, nullptr);
    // The root is 400 x 300 and GAP is 4, so PW/2 gives 200 and PH-GAP gives 296.
    EXPECT_EQ(panel->getBounds(), juce::Rectangle<int>(0, 0, 200, 296));
    const std::vector<std::string>& journal = gui.builder.journal;
    // One "prepare" plus three passes for each of two widgets.
    ASSERT_EQ(journal.size(), 7u);
    EXPECT_EQ(journal[0], "prepare");
    // The inner widget finishes first: a parent is told about its children after they are built.
    EXPECT_EQ(journal[1], "Inner:children");
    EXPECT_EQ(journal[2], "Main Panel:children");
    // The registry's order within each pass is its own.
    using Pass = std::set<std::string>;
    // Compared as sets, since the test fixes the order of the passes but not that of the widgets
    // within one.
    EXPECT_EQ(Pass(journal.begin() + 3, journal.begin() + 5), (Pass{"Inner:all", "Main Panel:all"}));
    EXPECT_EQ(Pass(journal.begin() + 5, journal.end()), (Pass{"Inner:end", "Main Panel:end"}));
    // Build times are kept under the element name, not under the widget's title.
    EXPECT_GE(gui.builder.componentTimes.count("journal"), 1u);
    EXPECT_EQ(gui.builder.currentXmlPath, "");
}

// Keeps the data points the scoped timers set, in order.
class RecordingPerformanceManager : public Performance::PerformanceManagerImpl
{
public:
    struct Measurement
    {
        // Held as strings, so the records do not depend on how long the caller's character
        // pointers stay valid.
        std::string name;
        std::string unit;
        float value;
    };
    void SetNamedDataPoint(const char* name, const char* unit, float value) override
    {
        measurements.push_back({name, unit, value});
        // Passes the value on, so the manager behaves as usual while being observed.
        PerformanceManagerImpl::SetNamedDataPoint(name, unit, value);
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Measurement& measurement : measurements)
            names.push_back(measurement.name);
        return names;
    }

    std::vector<Measurement> measurements;
};

TEST(UIBuilderBuild, ScopedTimersReportToThePerformanceManager)
{
    GuiFile gui(R"(<rootnode>
        <sharedcomponents/>
        <components><journal title="Panel"/></components>
        <actions/>
    </rootnode>)");
    RecordingPerformanceManager manager;
    gui.builder.performanceManager = &manager;
    ASSERT_TRUE(gui.Build()) << gui.builder.lastError;
    // The order is that in which the timers end. The outer BuildUI timer starts first but reports
    // last, after the sections and passes inside it.
    const std::vector<std::string> expected = {
        "UIBuilder::BuildSharedComponentsNode", "BuildComponentsNode", "InitAfterAllGUILoaded",
        "InitAsynchronouslyAtTheEnd (not asynchronous for now)", "UIBuilder::BuildUI"};
    EXPECT_EQ(manager.Names(), expected);
    for (const auto& measurement : manager.measurements) {
        SCOPED_TRACE(measurement.name);
        // Values depend on the machine, so just the unit and the sign are checked.
        EXPECT_EQ(measurement.unit, "ms");
        EXPECT_GE(measurement.value, 0.0f);
    }
}

TEST(UIBuilderBuild, FailedBuildsStillReportTheirTimers)
{
    struct Row
    {
        const char* document;
        bool missingFile;
        std::vector<std::string> reported;
    };
    const Row rows[] = {
        // The file is never opened: only the outer timer ran.
        {"<rootnode/>", true, {"UIBuilder::BuildUI"}},
        // The components section throws inside its own timer.
        {R"(<rootnode><sharedcomponents/><components><Knob title="K"/></components></rootnode>)",
         false,
         {"UIBuilder::BuildSharedComponentsNode", "BuildComponentsNode", "UIBuilder::BuildUI"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.document);
        GuiFile gui(row.document);
        RecordingPerformanceManager manager;
        gui.builder.performanceManager = &manager;
        const std::string path = row.missingFile ? gui.path + ".none" : gui.path;
        EXPECT_FALSE(gui.builder.BuildUI(path, "", "", false, nullptr));
        // After the throw the initialisation passes are never reached, so their two timers must be
        // missing from the list.
        EXPECT_EQ(manager.Names(), row.reported);
    }
}

TEST(UIBuilderBuild, WithoutPerformanceManagerTheBuildRunsAlike)
{
    GuiFile gui(R"(<rootnode><sharedcomponents/><components><journal title="Panel"/></components></rootnode>)");
    // Confirms that the builder starts without a manager, which is the condition this test is
    // about.
    EXPECT_EQ(gui.builder.performanceManager, nullptr);
    EXPECT_TRUE(gui.Build()) << gui.builder.lastError;
    EXPECT_NE(gui.builder.FindNamedComponent("Panel"), nullptr);
}

TEST(UIBuilderBuild, OnlyTheMainGuiConfiguresTheProcessLookAndFeel)
{
    // The look and feel is a single instance for the process. It is dropped here and again at the
    // end, so that colours from other tests do not enter and those set here do not leave.
    ALookAndFeel::DestroyInstance();
    const std::string document = R"(<rootnode>
        <lookandfeel><colour name="popupmenu-bg" value="FF445566"/></lookandfeel>
        <components/>
    </rootnode>)";
    // Slot 1 has to be built first, while the colour has not yet been set by the slot 0 build
    // below; in the other order the inequality would no longer show that slot 1 skips the section.
    GuiFile part(document, 1);
    EXPECT_TRUE(part.Build()) << part.builder.lastError;
    EXPECT_NE(AColour::GetInstance().GetColour("popupmenu-bg"), juce::Colour(0xFF445566u));
    GuiFile main(document, 0);
    EXPECT_TRUE(main.Build()) << main.builder.lastError;
    EXPECT_EQ(ALookAndFeel::GetInstance().findColour(juce::PopupMenu::backgroundColourId), juce::Colour(0xFF445566u));
    // A bad look-and-feel section fails the build.
    GuiFile bad(R"(<rootnode><lookandfeel><colour name="no-such-colour" value="FF000000"/></lookandfeel>
        <components/></rootnode>)");
    // The section throws on the unknown colour name, so the components after it are not reached.
    EXPECT_FALSE(bad.Build());
    EXPECT_EQ(bad.Error(), "[XML] Error on parse file gui/main.xml : Colour no-such-colour not defined.");
    ALookAndFeel::DestroyInstance();
}

TEST(UIBuilderBuild, ComponentsNodeOrAlternativeFileReplaceTheDocumentsComponents)
{
    // This document has no components section and would fail alone, as an earlier test shows; the
    // node given by the caller takes its place.
    GuiFile gui("<rootnode><constants/></rootnode>");
    // Owns the nodes passed to the build, so it has to stay alive while they are in use.
    const auto components =
        xml_tools::CreateDocumentFromString(guitest::Placed(R"(<components><label title="Given"/></components>)"), false);
    EXPECT_TRUE(gui.Build({}, components->root)) << gui.builder.lastError;
    EXPECT_NE(gui.builder.FindNamedComponent("Given"), nullptr);

    // The main file must still exist, because BuildUI opens it before turning to the alternative,
    // but none of its widgets are built.
    GuiFile withAlternative(R"(<rootnode><components><label title="Main"/></components></rootnode>)");
    const std::string alternative = withAlternative.folder.MakeFile(
        "gui/side.xml", guitest::Placed(R"(<rootnode><components><label title="Side"/></components></rootnode>)"));
    EXPECT_TRUE(withAlternative.Build(alternative)) << withAlternative.builder.lastError;
    EXPECT_NE(withAlternative.builder.FindNamedComponent("Side"), nullptr);
    EXPECT_EQ(withAlternative.builder.FindNamedComponent("Main"), nullptr);
}

// A widget drawing an OpenGL background ("glbg" elements).
struct BackgroundWidget : SmartComponent, IOpenGLBackground
{
    using SmartComponent::SmartComponent;
    void RenderOpenGLBackground() override {}
};

// Creates the "glbg" elements. It uses slot 0, where the root passed in is itself the view that
// receives the background.
class BackgroundBuilder : public UIBuilder
{
public:
    explicit BackgroundBuilder(SmartComponent* root) : UIBuilder(nullptr, nullptr, root, 0) {}
    std::unique_ptr<SmartComponent> CreateProductWidget(const xml_tools::Node* node, const std::string& name) override
    {
        if (std::string(node->name(), node->name_size()) == "glbg")
            return std::make_unique<BackgroundWidget>(name);
        return nullptr;
    }
};

// The components node's "opengl-bg", or its style's, names the widget below
// the root that draws the root view's OpenGL background; a name of a widget
// that draws none, or of none at all, gives no background.
TEST(UIBuilderBuild, TheComponentsNodeNamesTheRootViewsOpenGLBackground)
{
    struct Row
    {
        const char* componentsAttributes;
        const char* background; // the widget expected, "" for none
    };
    // "Sky" is named directly and through a style, "Plain" is a label without the drawing
    // interface, and "Missing" names no widget. The last row sets no attribute at all.
    const Row rows[] = {
        {R"(opengl-bg="Sky")", "Sky"},
        {R"(predefined-style="Backed")", "Sky"},
        {R"(opengl-bg="Plain")", ""},
        {R"(opengl-bg="Missing")", ""},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.componentsAttributes);
        testsupport::TempFolder folder;
        // A ViewComp, because the background is set just on a view of that type; the plain
        // SmartComponent root of GuiFile would never receive one.
        ViewComp root("Root");
        root.setBounds(0, 0, 400, 300);
        BackgroundBuilder builder(&root);
        builder.shared.resourcesFolder = folder.path + "/";
        // "Sky" sits inside "Group", so the lookup must go deeper than the root's direct children.
        const std::string path = folder.MakeFile(
            "gui/main.xml",
            guitest::Placed(std::string(R"(<rootnode><predefined-styles><predefined-style title="Backed" opengl-bg="Sky"/>)")
                            + "</predefined-styles><components " + row.componentsAttributes
                            + R"(><label title="Plain"/><smartcomponent title="Group"><glbg title="Sky"/></smartcomponent></components></rootnode>)"));
        ASSERT_TRUE(builder.BuildUI(path, "", "", false, nullptr)) << builder.lastError;
        const SmartComponent* expected = *row.background ? builder.FindNamedComponent(row.background) : nullptr;
        // Guards the comparison below: if a widget that should exist were not found, both sides
        // could be null and the row would pass without testing anything.
        ASSERT_EQ(expected == nullptr, *row.background == 0);
        // The interface is not a base of SmartComponent, so the pointer is cast across to it; a
        // null widget gives null, which stands for no background.
        EXPECT_EQ(root.openGLBackground.load(), dynamic_cast<const IOpenGLBackground*>(expected));
    }
}

TEST(UIBuilderBuild, RecordedElementNamesGoToTheCsvOnce)
{
    // Three labels give one entry, and the "component" element gets no entry under that name. The
    // expected list is in alphabetical order, not in that of the document.
    GuiFile gui(R"(<rootnode><components>
        <smartcomponent title="A"><label title="B"/><label title="C"/></smartcomponent>
        <component title="D"/><label title="E"/>
    </components></rootnode>)");
    // Flags must be set before the build, as tags are recorded while elements are created. The
    // value also turns on strict parameters and reaches the root unchanged.
    gui.builder.SetBuildFlags(6);
    EXPECT_TRUE(gui.builder.shared.strictParameters);
    EXPECT_EQ(gui.root.debugFlags, 6);
    EXPECT_TRUE(gui.Build()) << gui.builder.lastError;
    EXPECT_EQ(testsupport::ReadFile(gui.folder.path + "/gui/usedcomponents_main.csv"), "label,smartcomponent,");
}

// An assignment model whose host side covers the given layout.
struct AssignmentLayout : IMidiAssignmentLookup
{
    AssignmentLayout(int channels, int controllers) : channels(channels), controllers(controllers) {}
    // Not used by the size check, so it answers with no assignments.
    std::vector<std::pair<int, int>> GetAssignmentsForParam(int32_t, bool, bool) const override { return {}; }
    bool CheckAssignmentTableSize(int askedChannels, int askedControllers) const override
    {
        // Each question is noted before it is answered, so the test sees the sizes asked for even
        // when the answer is no.
        asked.emplace_back(askedChannels, askedControllers);
        return askedChannels == channels && askedControllers == controllers;
    }
    int channels;
    int controllers;
    // Mutable because the const check has to record its calls.
    mutable std::vector<std::pair<int, int>> asked;
};

TEST(UIBuilderBuild, TheAssignmentManagerMustWorkWithSixteenChannelsOf130Controllers)
{
    SmartComponent root("Root");
    AssignmentLayout linked(16, 130);
    PlainBuilder builder(&linked, &root);
    // The constructor asks exactly once, with both sizes in a single call.
    EXPECT_EQ(linked.asked, (std::vector<std::pair<int, int>>{{16, 130}}));
    EXPECT_EQ(builder.GetMidiAssignmentManager(), &linked);

    // Each layout gets one of the two sizes wrong, so matching just the channels or just the
    // controllers is not enough.
    for (const AssignmentLayout& layout : {AssignmentLayout(16, 128), AssignmentLayout(1, 130)}) {
        // A copy is needed because the loop variable is const and the builder takes a pointer to a
        // non-const model.
        AssignmentLayout other = layout;
        // The check is in the constructor, so building the object is what throws; BuildUI is never
        // called.
        EXPECT_EQ(testsupport::ThrownMessage([&] { PlainBuilder rejected(&other, &root); }),
                  "MidiAssignmentConfig NbChannels/kNbControllersPerChannel not linked to values on VST3 side");
    }
}

TEST(UIBuilderBuild, TheTimingReportNamesTheImageLoadingTime)
{
    testsupport::LogCapture log("timing info\n");
    if (!testsupport::LogCapture::Active("timing", 1))
        GTEST_SKIP() << "this logger cannot be switched on";
    GuiFile gui(R"(<rootnode><components><journal title="Panel"/></components></rootnode>)");
    ASSERT_TRUE(gui.Build()) << gui.builder.lastError;
    // Read after the build, when the total already covers any images it loaded, and divided in the
    // same way as in the report so that the rounding agrees.
    const int32_t milliseconds = VellmarImageManager::GetInstance().GetTotalLoadingTimeMicroseconds() / 1000;
    const std::vector<std::string> lines = log.Matching(1, "[IMAGES] BuildUI Loading time : ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[IMAGES] BuildUI Loading time : " + std::to_string(milliseconds) + " ms."),
              std::string::npos)
        << lines[0];
    // Between the components' total and the component count.
    const std::vector<std::string> all = log.Matching(1, "BuildUI Loading time : ");
    // The constants, components and images lines. Lines for single elements contain the same text
    // but are logged at level 0, so they are not counted among these.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_NE(all[1].find("[COMPONENTS+ACTIONS]"), std::string::npos);
    EXPECT_NE(all[2].find("[IMAGES]"), std::string::npos);
}

TEST(UIBuilderBuild, InstrumentResourceFolders)
{
    struct Row
    {
        const char* file;
        const char* first;
        const char* second;
    };
    // In the first row the parent folder is "data", so both results are equal. In the second,
    // three steps up give "/x/y/b" with parent "/x/y", so the first result starts at "/x" while
    // the second stays under "/x/y/b".
    const Row rows[] = {
        {"/a/data/b/c/d/gui.xml", "/a/data/b/res/resources", "/a/data/b/res/resources"},
        {"/x/y/b/c/d/gui.xml", "/x/res/resources", "/x/y/b/res/resources"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const auto [first, second] = UIBuilder::ComputeInstrumentResourcePaths(row.file, "res");
        EXPECT_EQ(first, row.first);
        EXPECT_EQ(second, row.second);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
