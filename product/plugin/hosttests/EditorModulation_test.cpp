// The authored editor open in JUCE's VST3 hosting: a matrix cell routed on
// the MATRIX page shows on the MAIN page's knobs. The PRESSURE source button
// draws the cell's amount as a span on the knob it moves and on no other, and
// a drag on the knob moves the knob's own value, never the derived amount.
#include "product/plugin/hosttests/EditorMap.h"
#include "product/plugin/hosttests/EditorScreen.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"
#include "product/plugin/hosttests/PlainHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

// The skin's colour of a source's amounts.
constexpr uint32_t kModulationShown = 0x5FD38A;
// Resonance among the matrix destinations (after "None", of 40).
constexpr double kResonanceSelected = 13.0 / 40.0;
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
        const Snapshot picture = Capture(driver->XDisplay(), driver->EditorWindow(), view->w, view->h, view->x, view->y);
        int count = 0;
        for (const uint32_t rgb : picture.rgb)
            count += Near(rgb, colour, 20) ? 1 : 0;
        return count;
    }
    // A press on the view, moved a pixel at a time until the map shows its
    // value within the tolerance of the wanted one.
    bool DragTo(const std::string& name, double wanted, double tolerance)
    {
        const EditorMapView* view = View(name);
        if (view == nullptr)
            return false;
        const int x = view->x + view->w / 2;
        const int y = view->y + view->h / 2;
        Hover(driver->XDisplay(), driver->EditorWindow(), x, y);
        driver->Pause(100ms);
        HeldPointer pointer(driver->XDisplay(), driver->EditorWindow(), x, y);
        int dy = 0;
        for (int step = 0; step < 600; ++step) {
            const double value = ValueOf(name);
            if (std::abs(value - wanted) <= tolerance)
                return true;
            dy += value < wanted ? -1 : 1;
            pointer.Move(0, dy);
        }
        return false;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
    ScopedDataRoot dataRoot;
    std::unique_ptr<JuceEditorDriver> driver;
};

TEST_F(JuceHostEditorModulation, PressureShowsItsMatrixAmountOnTheKnobItMovesAndADragMovesOnlyThatKnob)
{
    // MATRIX: row 1 starts on Pressure; column 1 to Resonance at 50 %.
    ASSERT_TRUE(driver->ClickButton("TabMatrix"));
    ASSERT_TRUE(DragTo("ModMatrix_Destination1", kResonanceSelected, 0.005));
    ASSERT_TRUE(DragTo("ModMatrix_Row1_Col1_Amount", kHalfAmount, 0.01));
    driver->Pause(300ms);

    ASSERT_TRUE(driver->ClickButton("TabMain"));
    ASSERT_NE(View("ModSourcePressure"), nullptr);
    const char* const unrouted[] = {"KestrolynVCF_BruteFactor", "KestrolynVCF_AmtEnvCutoff", "Cutoff",
                                    "VibratoAmount"};
    EXPECT_EQ(PixelsOn("KestrolynVCF_Resonance", kModulationShown), 0) << "an amount shown with no source chosen";

    // PRESSURE: the span on resonance only.
    ASSERT_TRUE(driver->ClickButton("ModSourcePressure"));
    EXPECT_TRUE(driver->RunUntil([&] { return PixelsOn("KestrolynVCF_Resonance", kModulationShown) > 30; }))
        << PixelsOn("KestrolynVCF_Resonance", kModulationShown) << " amount pixels on resonance";
    for (const char* knob : unrouted)
        EXPECT_EQ(PixelsOn(knob, kModulationShown), 0) << knob << " shows an amount no cell routes";

    // A drag with PRESSURE shown turns resonance itself.
    const double resonance = ValueOf("KestrolynVCF_Resonance");
    const EditorMapView knob = *View("KestrolynVCF_Resonance");
    Hover(driver->XDisplay(), driver->EditorWindow(), knob.x + knob.w / 2, knob.y + knob.h / 2);
    driver->Pause(100ms);
    Drag(driver->XDisplay(), driver->EditorWindow(), knob.x + knob.w / 2, knob.y + knob.h / 2, -30);
    EXPECT_TRUE(driver->RunUntil([&] { return ValueOf("KestrolynVCF_Resonance") > resonance + 0.02; }))
        << "the drag left resonance at " << ValueOf("KestrolynVCF_Resonance");

    ASSERT_TRUE(driver->ClickButton("ModSourcePressure"));
    EXPECT_TRUE(driver->RunUntil([&] { return PixelsOn("KestrolynVCF_Resonance", kModulationShown) == 0; }))
        << "the amount still shows with no source chosen";

    // The drag wrote no cell.
    ASSERT_TRUE(driver->ClickButton("TabMatrix"));
    EXPECT_NEAR(ValueOf("ModMatrix_Row1_Col1_Amount"), kHalfAmount, 0.01);
    EXPECT_NEAR(ValueOf("ModMatrix_Destination1"), kResonanceSelected, 0.005);
}

} // namespace
