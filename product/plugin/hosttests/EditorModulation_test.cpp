// The authored editor open in JUCE's VST3 hosting: a matrix cell routed on
// the MATRIX page shows on the MAIN page's knobs. The PRESSURE source button
// draws the cell's amount as a span on the knob it moves, from the sum's own
// rest (Pressure's sums are unipolar), and on no other; hovering that knob
// colours PRESSURE; a drag on the knob moves the knob's own value, never the
// derived amount. A source routed to several knobs shows its amount on each.
#include "product/plugin/hosttests/EditorMap.h"
#include "product/plugin/hosttests/EditorScreen.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"
#include "product/plugin/hosttests/PlainHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <map>
#include <string>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

// The skin's colour of a source's amounts.
constexpr uint32_t kModulationShown = 0x5FD38A;
// The skin's colour of a source button moving no hovered knob.
constexpr uint32_t kSourceDefault = 0x23272D;
// Cutoff among the matrix destinations (after "None", of 40).
constexpr double kCutoffSelected = 12.0 / 40.0;
// A cell's plain 0.5 of -1..1.
constexpr double kHalfAmount = 0.75;

class JuceHostEditorModulation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dataRoot.Path().empty());
        driver = std::make_unique<JuceEditorDriver>(dataRoot.Path() + "/editor-map.xml");
        ASSERT_EQ(driver->Open(format, 48000.0, 256), "");
    }
    void TearDown() override
    {
        if (driver)
            driver->Close();
    }

    const EditorMapView* View(const std::string& name)
    {
        return driver->MapHolds([&](const EditorMap& map) { return ShownView(map, name) != nullptr; }, 5s)
                   ? ShownView(driver->Map(), name)
                   : nullptr;
    }
    double ValueOf(const std::string& name)
    {
        driver->Pause(60ms);
        const EditorMapView* view = View(name);
        return view != nullptr ? view->value : -1.0;
    }
    // Pixels of the colour on the shown view.
    int PixelsOn(const std::string& name, uint32_t colour)
    {
        const EditorMapView* view = View(name);
        if (view == nullptr)
            return -1;
        return ColourPixels(Capture(driver->XDisplay(), driver->EditorWindow(), view->w, view->h, view->x, view->y),
                            colour);
    }
    // A press on the view's centre, moved until the map shows its value
    // within the tolerance of the wanted one.
    bool DragTo(const std::string& name, double wanted, double tolerance)
    {
        const EditorMapView* view = View(name);
        if (view == nullptr)
            return false;
        return DragToValue(driver->XDisplay(), driver->EditorWindow(), view->x + view->w / 2, view->y + view->h / 2,
                           wanted, tolerance, [&] { return ValueOf(name); }, Run());
    }

    // The screen's pointer moved onto the view's centre.
    bool PointAt(const std::string& name)
    {
        const EditorMapView* view = View(name);
        if (view == nullptr)
            return false;
        WarpPointerTo(driver->XDisplay(), driver->EditorWindow(), view->x + view->w / 2, view->y + view->h / 2);
        return true;
    }
    void LeaveTheEditor() { KestrolynHostTests::LeaveTheEditor(driver->XDisplay(), driver->EditorWindow(), Run()); }
    RunFor Run()
    {
        return [this](std::chrono::milliseconds time) { driver->Pause(time); };
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
    ScopedDataRoot dataRoot;
    std::unique_ptr<JuceEditorDriver> driver;
};

TEST_F(JuceHostEditorModulation, PressureShowsItsMatrixAmountOnTheKnobItMovesAndADragMovesOnlyThatKnob)
{
    // MATRIX: row 1 starts on Pressure; column 1 to Cutoff at 50 %.
    ASSERT_TRUE(driver->ClickButton("TabMatrix"));
    ASSERT_TRUE(DragTo("ModMatrix_Destination1", kCutoffSelected, 0.005));
    ASSERT_TRUE(DragTo("ModMatrix_Row1_Col1_Amount", kHalfAmount, 0.01));
    driver->Pause(300ms);

    ASSERT_TRUE(driver->ClickButton("TabMain"));
    ASSERT_NE(View("ModSourcePressure"), nullptr);
    const char* const unrouted[] = {"KestrolynVCF_Resonance", "KestrolynVCF_BruteFactor", "KestrolynVCF_AmtEnvCutoff",
                                    "VibratoAmount"};
    EXPECT_EQ(PixelsOn("Cutoff", kModulationShown), 0) << "an amount shown with no source chosen";

    // Hovering cutoff colours the source that moves it, and only that one.
    const int pressureDefault = PixelsOn("ModSourcePressure", kSourceDefault);
    ASSERT_TRUE(PointAt("Cutoff"));
    EXPECT_TRUE(driver->RunUntil([&] { return PixelsOn("ModSourcePressure", kModulationShown) > 100; }))
        << PixelsOn("ModSourcePressure", kModulationShown) << " coloured pixels on PRESSURE";
    EXPECT_EQ(PixelsOn("ModSourceBrightness", kModulationShown), 0) << "BRIGHTNESS coloured, moving nothing";
    ASSERT_TRUE(PointAt("KestrolynVCF_Resonance"));
    EXPECT_TRUE(driver->RunUntil([&] { return PixelsOn("ModSourcePressure", kModulationShown) == 0; }))
        << "PRESSURE still coloured over resonance, which it does not move";
    EXPECT_NEAR(PixelsOn("ModSourcePressure", kSourceDefault), pressureDefault, pressureDefault / 10 + 1);
    ParkPointer(driver->XDisplay());

    // PRESSURE: the span on cutoff only, with the pointer off the button
    // (hovering a source shows it too).
    ASSERT_TRUE(driver->ClickButton("ModSourcePressure"));
    LeaveTheEditor();
    EXPECT_TRUE(driver->RunUntil([&] { return PixelsOn("Cutoff", kModulationShown) > 30; }))
        << PixelsOn("Cutoff", kModulationShown) << " amount pixels on cutoff";
    for (const char* knob : unrouted)
        EXPECT_EQ(PixelsOn(knob, kModulationShown), 0) << knob << " shows an amount no cell routes";

    // A drag with PRESSURE shown turns cutoff itself, and nothing else.
    const double cutoff = ValueOf("Cutoff");
    const double resonance = ValueOf("KestrolynVCF_Resonance");
    const EditorMapView knob = *View("Cutoff");
    Hover(driver->XDisplay(), driver->EditorWindow(), knob.x + knob.w / 2, knob.y + knob.h / 2);
    driver->Pause(100ms);
    // Down from an open cutoff, up from a closed one.
    Drag(driver->XDisplay(), driver->EditorWindow(), knob.x + knob.w / 2, knob.y + knob.h / 2, cutoff > 0.5 ? 30 : -30);
    EXPECT_TRUE(driver->RunUntil([&] { return std::abs(ValueOf("Cutoff") - cutoff) > 0.02; }))
        << "the drag left cutoff at " << ValueOf("Cutoff");
    EXPECT_EQ(ValueOf("KestrolynVCF_Resonance"), resonance);
    ParkPointer(driver->XDisplay());

    ASSERT_TRUE(driver->ClickButton("ModSourcePressure"));
    LeaveTheEditor();
    EXPECT_TRUE(driver->RunUntil([&] { return PixelsOn("Cutoff", kModulationShown) == 0; }))
        << "the amount still shows with no source chosen";

    // The drag wrote no cell.
    ASSERT_TRUE(driver->ClickButton("TabMatrix"));
    EXPECT_NEAR(ValueOf("ModMatrix_Row1_Col1_Amount"), kHalfAmount, 0.01);
    EXPECT_NEAR(ValueOf("ModMatrix_Destination1"), kCutoffSelected, 0.005);
}

// PRESSURE routed by four cells of its matrix row, dragged on MATRIX to 50 %:
// each of the four knobs shows its cell's amount, the knobs no cell routes
// show none, and the host's values of the knobs stay as they were.
TEST_F(JuceHostEditorModulation, PressureShowsItsAmountOnEveryKnobItsCellsMove)
{
    struct Row
    {
        int destination; // index among the matrix destinations (of 40, "None" first)
        const char* knob;
    };
    const Row rows[] = {
        {12, "Cutoff"}, {8, "KestrolynVCO_VolumeSaw"}, {20, "AmpEnvs_Attack"}, {19, "FilterEnvs_Release"}};
    const char* const unrouted[] = {"KestrolynVCF_Resonance", "AmpEnvs_Decay", "FilterEnvs_Attack", "VibratoAmount"};
    ASSERT_TRUE(driver->ClickButton("TabMatrix"));
    for (size_t column = 1; column <= std::size(rows); ++column) {
        const Row& row = rows[column - 1];
        SCOPED_TRACE(row.knob);
        const std::string destination = "ModMatrix_Destination" + std::to_string(column);
        const std::string amount = "ModMatrix_Row1_Col" + std::to_string(column) + "_Amount";
        const double destinationValue = row.destination / 40.0;
        ASSERT_TRUE(DragTo(destination, destinationValue, 0.005)) << destination;
        ASSERT_TRUE(DragTo(amount, kHalfAmount, 0.01)) << amount;
    }
    driver->Pause(300ms);

    ASSERT_TRUE(driver->ClickButton("TabMain"));
    std::map<std::string, juce::AudioProcessorParameter*> hosted;
    for (const Row& row : rows)
        hosted[row.knob] = nullptr;
    for (const char* knob : unrouted)
        hosted[knob] = nullptr;
    std::map<std::string, float> values;
    for (auto& [knob, parameter] : hosted) {
        const EditorMapView* view = View(knob);
        ASSERT_TRUE(view != nullptr && !view->paramIds.empty()) << knob;
        parameter = driver->HostParameter(view->paramIds.front());
        ASSERT_NE(parameter, nullptr) << knob << " is no host parameter";
        values[knob] = parameter->getValue();
    }
    for (const Row& row : rows)
        EXPECT_EQ(PixelsOn(row.knob, kModulationShown), 0) << row.knob << ": an amount shown with no source chosen";

    ASSERT_TRUE(driver->ClickButton("ModSourcePressure"));
    LeaveTheEditor();
    for (const Row& row : rows)
        EXPECT_TRUE(driver->RunUntil([&] { return PixelsOn(row.knob, kModulationShown) > 30; }))
            << row.knob << ": " << PixelsOn(row.knob, kModulationShown) << " amount pixels";
    for (const char* knob : unrouted)
        EXPECT_EQ(PixelsOn(knob, kModulationShown), 0) << knob << " shows an amount no cell routes";
    for (const auto& [knob, value] : values)
        EXPECT_EQ(hosted[knob]->getValue(), value) << knob << " moved";

    ASSERT_TRUE(driver->ClickButton("ModSourcePressure"));
    LeaveTheEditor();
    for (const Row& row : rows)
        EXPECT_TRUE(driver->RunUntil([&] { return PixelsOn(row.knob, kModulationShown) == 0; }))
            << row.knob << ": the amount still shows with no source chosen";
}

} // namespace
