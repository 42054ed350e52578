/*
 * Checks how a tutorial step is read from a screen element and written back into it. Several tests
 * go through SavedSteps, which parses a text, runs a StepController over each screen below the
 * root and prints the resulting tree. Printed sends the expected text through the same parser and
 * printer, so both sides carry the same layout. The other tests keep a step in hand to look at its
 * zones, title and detached node, or compare the slot and style tables with each other.
 */
#include "duvezezorizido/src/Tutorials/TutoEditorStepController.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

using xml_tools::Node;

// Every "screen" of the document read into a step and written back, as the editor saves.
std::string SavedSteps(const std::string& text, const SmartComponent* zoneSelection = nullptr)
{
    auto document = xml_tools::CreateDocumentFromString(text, true);
    int32_t index = 0;
    // The next screen is looked up after the step has written into the current one, so the write
    // must leave the screen element in its place. Siblings of another name, such as a set element,
    // are passed over and do not use up an index.
    for (Node* screen = document->root->first_node("screen"); screen != nullptr; screen = screen->next_sibling("screen"))
        StepController(index++, screen, zoneSelection).WriteComponentsAndListeners(document->document);
    return xml_tools::NodeToString(document->root);
}

std::string Printed(const std::string& text)
{
    return xml_tools::NodeToString(xml_tools::CreateDocumentFromString(text, true)->root);
}

// Gives the step an overlay whose scale the test chooses; the step gets it through the virtual
// GetScale.
class ScaledOverlay : public SmartComponent
{
public:
    explicit ScaledOverlay(float scaleIn) : SmartComponent("Zone Selection"), scale(scaleIn) {}
    float GetScale() const override { return scale; }

private:
    float scale;
};

TEST(TutoEditorStepController, ATourInTheShippedFormatSavesAsItWasWithTextBeforeStyle)
{
    const std::string shipped = R"(<rootnode>
  <screen cond="next" title="Welcome" components="">
    <body style="body" text="Click NEXT to go on &amp; play." />
  </screen>
  <set>
    <signal dest="PageTabs" slot="SetActive" value="3" />
  </set>
  <screen cond="next" title="The Browser" components="PRL Body">
    <body style="title" text="BROWSER" />
  </screen>
  <screen cond="next" title="Save" components="Browser Save As;Cutoff" preset="Init">
    <body style="image" path="images/save.png" />
    <zone x="1" y="2" w="30" h="40" id="z" parent="Header" offset-y="-5" />
  </screen>
</rootnode>)";
    // Differs from the input in the body elements alone, where text or path now precedes style.
    // The set element between the screens keeps its place, and the ampersand comes out escaped
    // again.
    const std::string expected = R"(<rootnode>
  <screen cond="next" title="Welcome" components="">
    <body text="Click NEXT to go on &amp; play." style="body" />
  </screen>
  <set>
    <signal dest="PageTabs" slot="SetActive" value="3" />
  </set>
  <screen cond="next" title="The Browser" components="PRL Body">
    <body text="BROWSER" style="title" />
  </screen>
  <screen cond="next" title="Save" components="Browser Save As;Cutoff" preset="Init">
    <body path="images/save.png" style="image" />
    <zone x="1" y="2" w="30" h="40" id="z" parent="Header" offset-y="-5" />
  </screen>
</rootnode>)";
    EXPECT_EQ(SavedSteps(shipped), Printed(expected));
    // A second pass changes nothing more.
    EXPECT_EQ(SavedSteps(SavedSteps(shipped)), Printed(expected));
}

TEST(TutoEditorStepController, CoveredPartsAreRewrittenAndTheRestKept)
{
    struct Case
    {
        const char* name;
        const char* screen;
        const char* saved;
    };
    // In the signals row, destination C goes because its slot is not in the table, the later
    // SwitchOn replaces SwitchOff for A, and the output is sorted by destination, so A precedes B.
    // The value given for B is not kept: 0 comes back as 1. In the second row, A;;B; yields the
    // two names A and B, as empty names are skipped.
    const Case cases[] = {
        {"focus without cond becomes components", R"(<screen focus="A;B"/>)", R"(<screen components="A;B"/>)"},
        {"focus with cond next becomes listeners", R"(<screen cond="next" focus="A;;B;"/>)",
         R"(<screen cond="next" listeners="A;B"/>)"},
        {"focus with an empty cond is dropped", R"(<screen cond="" focus="A;B"/>)", R"(<screen cond=""/>)"},
        {"an empty components stays", R"(<screen components="" title="T"/>)", R"(<screen components="" title="T"/>)"},
        {"the text attribute becomes a body", R"(<screen title="T" text="Hello"/>)",
         R"(<screen title="T"><body text="Hello" style="body"/></screen>)"},
        {"bodies without a usable style are dropped",
         R"(<screen><body text="a"/><body style="nope" text="b"/><body style="image" text="c"/><body style="tips" text="d" hide="1"/></screen>)",
         R"(<screen><body text="d" style="tips"/></screen>)"},
        {"zones without h or parent",
         R"(<screen><zone x="1" y="2" w="3"/><zone x="1" y="2" w="3" h="4" offset-y="9" hide="1"/></screen>)",
         R"(<screen><zone x="1" y="2" w="3" h="4" id=""/></screen>)"},
        {"signals by destination, one per destination",
         R"(<screen><signal dest="B" slot="SwitchOff" value="0"/><signal dest="A" slot="SwitchOff"/><signal dest="A" slot="SwitchOn" hide="1"/><signal dest="C" slot="Other"/></screen>)",
         R"(<screen><signal dest="A" slot="SwitchOn" value="1"/><signal dest="B" slot="SwitchOff" value="1"/></screen>)"},
        {"untouched children come first",
         R"(<screen><zone x="0" y="0" w="1" h="1"/><tooltip id="t"/><body style="body" text="x"/><signal dest="A" slot="SwitchOn"/></screen>)",
         R"(<screen><tooltip id="t"/><signal dest="A" slot="SwitchOn" value="1"/><body text="x" style="body"/><zone x="0" y="0" w="1" h="1" id=""/></screen>)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SavedSteps(std::string("<rootnode>") + c.screen + "</rootnode>"),
                  Printed(std::string("<rootnode>") + c.saved + "</rootnode>"));
    }
}

TEST(TutoEditorStepController, NamesMissingFromTheTablesAreLoggedAndDropped)
{
    testsupport::LogCapture log("gui warning\n");
    SavedSteps(R"(<rootnode><screen><body style="nope" text="b"/><signal dest="A" slot="Other"/></screen></rootnode>)");
    // The skip comes after the save, so the unknown names are still read in a build without
    // logging.
    if (!testsupport::LogCapture::Active("gui", 3))
        GTEST_SKIP() << "logging cannot be switched on in this build";
    EXPECT_EQ(log.Matching(3, "[StepController::StepController] Style not found : nope").size(), 1u);
    EXPECT_EQ(log.Matching(3, "[StepController::StepController] slot not found : Other").size(), 1u);
}

TEST(TutoEditorStepController, ZonesAreReadAndWrittenAtTheOverlaysScale)
{
    // Declared first, so JUCE is running before the overlay component is built and shuts down
    // after it is gone.
    juce::ScopedJuceInitialiser_GUI gui;
    const ScaledOverlay overlay(1.5f);
    auto document = xml_tools::CreateDocumentFromString(
        R"(<rootnode><screen><zone x="7" y="2" w="10" h="3" parent="P"/></screen></rootnode>)", true);
    StepController step(0, document->root->first_node("screen"), &overlay);
    ASSERT_EQ(step.mZones.size(), 1u);
    EXPECT_EQ(step.mZones[0].area, juce::Rectangle<int>(7, 2, 10, 3));
    // The edges are scaled by 1.5 and rounded outwards: left 10.5 to 10 and right 25.5 to 26,
    // which gives width 16; top 3 stays and bottom 7.5 goes to 8, which gives height 5.
    EXPECT_EQ(step.mZones[0].scaled, juce::Rectangle<int>(10, 3, 16, 5));
    EXPECT_EQ(step.mZones[0].placed, juce::Rectangle<int>());
    step.WriteComponentsAndListeners(document->document);
    // The written zone is computed back from the scaled one, each number divided by 1.5 and cut to
    // an integer: 10 gives 6, 3 gives 2, 16 gives 10 and 5 gives 3. So x is 6, not the 7 that was
    // read. A parent without an offset gets offset-y 0.
    EXPECT_EQ(xml_tools::NodeToString(document->root),
              Printed(R"(<rootnode><screen><zone x="6" y="2" w="10" h="3" id="" parent="P" offset-y="0"/></screen></rootnode>)"));
}

TEST(TutoEditorStepController, ABadCoordinateThrowsAndLeavesTheElementAsRead)
{
    const struct
    {
        const char* value;
        // Tells which exception to expect: abc has no digits to convert, while 99999999999 is a
        // number too large for an int.
        bool outOfRange;
    } cases[] = {{"abc", false}, {"99999999999", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        // The text attribute is there because a full pass turns it into a body, so an element left
        // half converted would show in the comparison below.
        const std::string text = std::string(R"(<rootnode><screen text="Hello"><zone x=")") + c.value +
                                 R"(" y="0" w="1" h="1"/></screen></rootnode>)";
        auto document = xml_tools::CreateDocumentFromString(text, true);
        const std::string before = xml_tools::NodeToString(document->root);
        if (c.outOfRange)
            EXPECT_THROW(StepController(0, document->root->first_node("screen"), nullptr), std::out_of_range);
        else
            EXPECT_THROW(StepController(0, document->root->first_node("screen"), nullptr), std::invalid_argument);
        EXPECT_EQ(xml_tools::NodeToString(document->root), before);
    }
    // Leading blanks, a sign and trailing characters are the integer conversion's.
    auto document = xml_tools::CreateDocumentFromString(
        R"(<rootnode><screen><zone x=" -4px" y="+2" w="3" h="4"/></screen></rootnode>)", true);
    StepController step(0, document->root->first_node("screen"), nullptr);
    ASSERT_EQ(step.mZones.size(), 1u);
    EXPECT_EQ(step.mZones[0].area, juce::Rectangle<int>(-4, 2, 3, 4));
}

TEST(TutoEditorStepController, ANewStepIsADetachedNextScreenAndTakesAPreset)
{
    xml_tools::Document document;
    StepController step(7, document, nullptr);
    EXPECT_EQ(step.mTitle, "No Title");
    EXPECT_EQ(step.mNode->parent(), nullptr);
    step.WriteComponentsAndListeners(document);
    EXPECT_EQ(xml_tools::NodeToString(step.mNode), Printed(R"(<screen cond="next" components="" title="No Title"/>)"));

    // An empty preset adds no attribute where there was none, but once a preset has been set the
    // attribute stays and takes the empty value.
    step.SetPreset("", document);
    EXPECT_EQ(xml_tools::FindAttribute(step.mNode, "preset"), nullptr);
    step.SetPreset("Factory/Lead.kpreset", document);
    step.SetPreset("", document);
    EXPECT_EQ(xml_tools::NodeToString(step.mNode),
              Printed(R"(<screen cond="next" components="" title="No Title" preset=""/>)"));
}

TEST(TutoEditorStepController, TheSlotAndStyleTablesRoundTrip)
{
    EXPECT_EQ(TutoSignalSlotName(0), "");
    // The lookup result is dereferenced, so both ids must be found by the name the other table
    // gives them. Id 0 has the empty name and is left out.
    for (int32_t id : {1, 2})
        EXPECT_EQ(static_cast<int32_t>(*TutoSignalSlotFromName(TutoSignalSlotName(id))), id);
    // The editor's style list must follow the numeric order of the styles: entry i holds id i, and
    // its name maps back to i.
    for (int32_t style = 0; style < kTutoTextStyleCount; ++style)
    {
        EXPECT_EQ(TutoEditorStyleIds()[static_cast<size_t>(style)], style);
        EXPECT_EQ(TutoTextStyleFromName(TutoEditorStyleNames()[static_cast<size_t>(style)]), style);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
