// The MIDI assignment list built by the plug-in's builder from GUI XML, over
// the controller's own MIDI configuration.
#include "wrapperlib/src/GUI/GuiBindingFixture_test.h"
#include "wrapperlib/src/GUI/ZevevUIBuilder.h"
#include "wrapperlib/src/Midi/MidiAssignmentResultList.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/widgets/results/ResultListTestSupport_test.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"
#include "basictools/xml/xml_tools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace GuiBindingTesting;
namespace Dz = Vellmar::DuveZezorizIdo;

// The attributes that the list's sliders take from the GUI XML. The text begins and ends with a
// space because it is pasted directly between other attributes, which would run together without
// it.
const std::string kMidiListGuiSliderStyle =
    R"( slider-margin="2" slider-border-thickness="1" slider-background-transparency="0" )";

// The editor side of a controller: the list, its header and the learn button.
struct MidiListGui
{
    // Members are initialised in declaration order, whatever the list here says: controller, root,
    // then builder. So root already exists when its address goes to the builder.
    explicit MidiListGui(const std::string& listAttributes = kMidiListGuiSliderStyle, bool withButton = true)
        : controller(MakeGuiController()), builder(MakeZevevUIBuilder(*controller, 0, &root))
    {
        root.setBounds(0, 0, 400, 300);
        builder->shared.rootComponent = &root;
        // The header takes y 0 to 20 and the list y 20 to 120, both 400 wide, so they don't
        // overlap. The titles are the keys under which the tests find the built components, and
        // the button's title is the one the build looks up.
        const std::string xml = std::string("<components>")
                                + (withButton ? R"(<button title="Midi Assign From List"/>)" : "")
                                + R"(<midiassignmentresultlistheader title="MidiHeader" x="0" y="0" w="400" h="20" )"
                                + Dz::resultlisttest::kStyle + R"(/><MidiAssignmentResultList title="MidiList" )"
                                + R"(x="0" y="20" w="400" h="100" )" + Dz::resultlisttest::kStyle + listAttributes
                                + "/></components>";
        document = xml_tools::CreateDocumentFromString(Dz::guitest::Placed(xml), false);
    }

    // Returns the error text, empty on success. It is separate from the constructor so that a test
    // can fill the configuration first, or expect a failure.
    std::string Build()
    {
        return Vellmar::DuveZezorizIdo::guitest::BuildAndInit(*builder, document->root, root);
    }
    // Call this only after a successful Build: at() throws if the list was not built, and the
    // reference cast throws if the component is of another type.
    MidiAssignmentResultList& List()
    {
        return dynamic_cast<MidiAssignmentResultList&>(*builder->shared.components.at("MidiList"));
    }
    // Calls the replacement timer's callback directly, so a waiting row change applies at once,
    // without a running message loop.
    void Tick() { List().timerCallback(MidiAssignmentResultList::kReplacementTimer); }
    MidiAssignmentConfig& Config() { return controller->GetCurrentMidiConfig(false); }

    // The order matters for destruction too, which runs in reverse: the document and the builder
    // go first, then the root and the controller they were made with.
    GuiControllerPtr controller;
    Dz::SmartComponent root{"Root"};
    std::unique_ptr<ZevevUIBuilder> builder;
    std::unique_ptr<xml_tools::XmlDocument> document;
};

TEST(MidiAssignmentResultListGui, TheBuiltListShowsTheControllersAssignments)
{
    MidiListGui gui;
    // Channels count from 0 here and from 1 on screen, so channel 1 shows as "2" below. The
    // controller number 20 shows unchanged.
    gui.Config().AddCCAssignment(20, 1, static_cast<int32_t>(kCutoff), false, false);
    gui.controller->PublishCurrentMidiConfigs();
    ASSERT_EQ(gui.Build(), "");
    MidiAssignmentResultList& list = gui.List();
    EXPECT_NE(dynamic_cast<MidiAssignmentResultListHeader*>(gui.builder->shared.components.at("MidiHeader")),
              nullptr);
    // The assignment was written straight into the configuration, so the list has to be told.
    // SetMIDICCAssigned further down needs no such call.
    gui.controller->NotifyMidiConfigChanged();
    ASSERT_EQ(list.GetRowCount(), 1);
    EXPECT_EQ(list.GetCellText(0, 0), "2");
    EXPECT_EQ(list.GetCellText(0, 2), "Cutoff");
    EXPECT_EQ(list.GetRows()[0].controllerCell->GetText(), "20");

    // A learn made elsewhere appears.
    gui.controller->SetMIDICCAssigned(static_cast<int32_t>(kLevel), 7, 0, false, false);
    // The learned row comes second although its channel 0 is lower than the first row's 1: a learn
    // appends its row and does not sort it into place.
    ASSERT_EQ(list.GetRowCount(), 2);
    EXPECT_EQ(list.GetCellText(1, 2), "Level");
}

// The lowest row of ink in a cell's area of the snapshot, -1 when blank.
int LowestInk(const juce::Image& image, juce::Rectangle<int> area)
{
    // The pixel one step inside the top left corner stands for the background, so the text must
    // not reach it.
    const juce::Colour background = image.getPixelAt(area.getX() + 1, area.getY() + 1);
    // Rows are scanned downwards and each hit overwrites the last, so the final value is the
    // lowest one. Columns at the left and right edge are skipped.
    int lowest = -1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX() + 1; x < area.getRight() - 1; ++x) {
            const juce::Colour c = image.getPixelAt(x, y);
            // Brightness runs from 0 to 1 and alpha from 0 to 255. The alpha test also finds ink
            // that differs from the background in opacity alone.
            if (std::abs(c.getBrightness() - background.getBrightness()) > 0.25f
                || std::abs(c.getAlpha() - background.getAlpha()) > 64)
                lowest = y;
        }
    return lowest;
}

TEST(MidiAssignmentResultListGui, TheCellsReadInTheListsFontOnOneBaselineTheSlidersAtHalfARow)
{
    MidiListGui gui(kMidiListGuiSliderStyle + R"( text-color="#FFFFFFFF" )");
    gui.Config().AddCCAssignment(20, 1, static_cast<int32_t>(kCutoff), false, false);
    gui.controller->PublishCurrentMidiConfigs();
    ASSERT_EQ(gui.Build(), "");
    gui.controller->NotifyMidiConfigChanged();
    MidiAssignmentResultList& list = gui.List();
    ASSERT_EQ(list.GetRowCount(), 1);
    const MidiAssignmentRow& row = list.GetRows()[0];
    const float height = list.CellFont().getHeight();
    EXPECT_GT(height, 0.0f);
    // The division comes before the cast, so with an integer row height an odd one rounds down: 21
    // would give 10, not 10.5.
    const float half = static_cast<float>(list.GetRowHeight() / 2);
    EXPECT_GT(half, 0.0f);
    EXPECT_FLOAT_EQ(row.minSlider->GetTextDrawable().GetFontSize(), half);
    EXPECT_FLOAT_EQ(row.maxSlider->GetTextDrawable().GetFontSize(), half);
    EXPECT_FLOAT_EQ(row.controllerCell->GetEditor().getFont().getHeight(), height);
    // Channel "2" and controller "20": digits stand on the baseline.
    const juce::Image image = list.createComponentSnapshot(list.getLocalBounds(), true, 1.0f);
    // The snapshot covers the list's local bounds at scale 1, so a cell's bounds serve directly as
    // a pixel area in the image.
    const int channel = LowestInk(image, row.channelCell->getBounds());
    const int controller = LowestInk(image, row.controllerCell->getBounds());
    // Rules out the -1 of a blank cell. Without this, two blank cells would agree with each other
    // and pass the next check.
    EXPECT_GT(channel, 0);
    EXPECT_NEAR(controller, channel, 1);
}

TEST(MidiAssignmentResultListGui, TypingAControllerMovesTheAssignment)
{
    MidiListGui gui;
    ASSERT_EQ(gui.Build(), "");
    MidiAssignmentResultList& list = gui.List();
    gui.controller->SetMIDICCAssigned(static_cast<int32_t>(kAttack), 20, 0, false, false);
    ASSERT_EQ(list.GetRowCount(), 1);
    // This reference is for the time before the tick only. The tick replaces the row, so the
    // checks after it fetch the cell from GetRows again.
    MidiAssignementCC& cell = *list.GetRows()[0].controllerCell;
    cell.StartEditing();
    juce::TextEditor& editor = cell.GetEditor();
    editor.selectAll();
    // The typed text replaces the selected "20". The digits go in and the "x" is refused, which
    // leaves "31".
    for (const char key : std::string("31x"))
        editor.keyPressed(juce::KeyPress(key, 0, static_cast<juce::juce_wchar>(key)));
    EXPECT_EQ(editor.getText(), "31");
    // JUCE posts Return to the editor's listeners; deliver it as the message would.
    editor.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    cell.textEditorReturnKeyPressed(editor);
    // The row is already shown, so its change waits for the timer. The tick applies it.
    gui.Tick();
    // The assignment has moved and was not copied: 31 now leads to the parameter and 20 is free.
    EXPECT_EQ(gui.Config().GetParamForCC(31, 0), static_cast<int32_t>(kAttack));
    EXPECT_FALSE(gui.Config().HasCCAssignment(20, 0));
    ASSERT_EQ(list.GetRowCount(), 1);
    EXPECT_EQ(list.GetRows()[0].controller, 31);
    EXPECT_EQ(list.GetRows()[0].controllerCell->GetText(), "31");
}

TEST(MidiAssignmentResultListGui, DeleteUnlearnsTheClickedRow)
{
    MidiListGui gui;
    ASSERT_EQ(gui.Build(), "");
    MidiAssignmentResultList& list = gui.List();
    gui.controller->SetMIDICCAssigned(static_cast<int32_t>(kAttack), 20, 0, false, false);
    gui.controller->SetMIDICCAssigned(static_cast<int32_t>(kLevel), 21, 0, false, false);
    // Two pixels below the first row's height is inside the second row, so the click selects index
    // 1, the Level assignment on controller 21.
    list.mouseUp(Dz::resultlisttest::EventAt(list, 200, list.GetRowHeight() + 2, 1000,
                                             juce::ModifierKeys::leftButtonModifier));
    ASSERT_EQ(list.GetSelection(), std::vector<int>{1});
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_FALSE(gui.Config().HasCCAssignment(21, 0));
    ASSERT_EQ(list.GetRowCount(), 1);
    EXPECT_EQ(list.GetCellText(0, 2), "Attack");
}

TEST(MidiAssignmentResultListGui, MissingPartsFailTheBuild)
{
    {
        // The button is present here and only the slider attributes are left out, so the message
        // can come from nothing else. The second case does the reverse. The block destroys the
        // first GUI before the second is made.
        MidiListGui gui("");
        EXPECT_NE(gui.Build().find("Attribute (slider-margin) required not defined"), std::string::npos);
    }
    {
        MidiListGui gui(kMidiListGuiSliderStyle, false);
        EXPECT_NE(gui.Build().find("Mandatory component Midi Assign From List not found"), std::string::npos);
    }
}

} // namespace
