/*
 * Builds effect screens from XML snippets and checks which class each tag gives, how bad
 * declarations are refused, and how the reverb screen turns its values into geometry and fill. The
 * fixture parses the node, turns a thrown exception into a null widget with error text and source,
 * sets model values by id, and records what a drawing paints. Reverb ids 1 to 4 are Size,
 * DecayView, DecayControl and Damping. Geometry is rebuilt only by a drawing, so tests that look
 * at the polygon draw first.
 */
#include "ombrelcommon/src/gui/effects/ReverbScreen.h"

#include "ombrelcommon/src/gui/effects/CurveScreens.h"
#include "ombrelcommon/src/gui/effects/DelayScreens.h"
#include "ombrelcommon/src/gui/effects/ModulationScreens.h"
#include "ombrelcommon/src/gui/effects/MultiBandCompScreen.h"
#include "ombrelcommon/src/gui/effects/VoiceScreens.h"
#include "ombrelcommon/src/gui/effects/FXScreenTestSupport_test.h"
#include "ombrelcommon/src/gui/wavetable/WTFrameVisualizer.h"

#include <gtest/gtest.h>

#include <typeindex>

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {
namespace {

using fxtest::Declarations;
using fxtest::ScreenFixture;

const std::string kReverbParams = Declarations({"Size", "DecayView", "DecayControl", "Damping"});

// Attributes are pasted into the start tag as they are, so the caller supplies the quotes.
std::string ReverbNode(const std::string& declarations = kReverbParams, const std::string& attributes = "")
{
    return "<reverbscreen title=\"Fx\" " + attributes + ">" + declarations + "</reverbscreen>";
}

// Most rows declare no parameters at all; the reverb and the unison rows must, since their counts
// are checked. The last three rows show that letter case and hyphens matter: such a tag gives no
// widget and no error.
TEST(EffectScreenFactory, BuildsTheClassOfItsTagOnly)
{
    struct Row
    {
        std::string element;
        // type_info cannot be copied, so the table holds type_index, which can be stored in an
        // optional and compared.
        std::optional<std::type_index> type; // nothing: no widget
    };
    const Row rows[] = {
        {ReverbNode(), std::type_index(typeid(ReverbScreen))},
        {"<stereopanscreen title=\"Fx\"/>", std::type_index(typeid(StereoPanScreen))},
        {"<bitcrusherscreen title=\"Fx\"/>", std::type_index(typeid(BitCrusherScreen))},
        {"<multidistscreen title=\"Fx\"/>", std::type_index(typeid(MultiDistScreen))},
        {"<pitchshiftdelayscreen title=\"Fx\"/>", std::type_index(typeid(PitchShiftDelayScreen))},
        {"<delayscreen title=\"Fx\"/>", std::type_index(typeid(DelayScreen))},
        {"<drivescreen title=\"Fx\"/>", std::type_index(typeid(DriveScreen))},
        {"<ensemblechorusscreen title=\"Fx\"/>", std::type_index(typeid(EnsembleChorusScreen))},
        {"<compressorscreen title=\"Fx\"/>", std::type_index(typeid(CompressorScreen))},
        {"<wavefolderscreen title=\"Fx\"/>", std::type_index(typeid(WaveFolderScreen))},
        {"<flangerscreen title=\"Fx\"/>", std::type_index(typeid(FlangerScreen))},
        {"<multibandcompscreen title=\"Fx\"/>", std::type_index(typeid(MultiBandCompScreen))},
        {"<unison-screen title=\"Fx\">" + Declarations({"VoicesView", "VoicesControl", "DetuneView", "DetuneControl", "BlendView"}) + "</unison-screen>", std::type_index(typeid(UnisonScreen))},
        {"<wt-frame-visualizer title=\"Fx\" memory-index=\"0\" listen-slot=\"0\"/>",
         std::type_index(typeid(WTFrameVisualizer))},
        {"<ReverbScreen title=\"Fx\">" + kReverbParams + "</ReverbScreen>", std::nullopt},
        {"<reverb-screen title=\"Fx\"/>", std::nullopt},
        {"<screen title=\"Fx\"/>", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        ScreenFixture fixture(row.element);
        SmartComponent* widget = fixture.Build();
        // Must hold for unknown tags too: they give null quietly and do not throw.
        EXPECT_EQ(fixture.error, "");
        if (!row.type) {
            EXPECT_EQ(widget, nullptr);
            // Skips the checks below, since typeid of a dereferenced null pointer would throw.
            continue;
        }
        ASSERT_NE(widget, nullptr);
        // typeid on the dereferenced pointer gives the dynamic type, so a base or derived class of
        // the expected one does not pass.
        EXPECT_EQ(std::type_index(typeid(*widget)), *row.type);
        // The multiband compressor's screen paints with 2-D graphics.
        EXPECT_EQ(widget->IsOpenGLRendered(), *row.type != std::type_index(typeid(MultiBandCompScreen)));
    }
}

// Tries three and five, one on either side of the required four. "Extra" is no role of the reverb,
// so the second case would give the unknown title message if titles were bound first.
TEST(EffectScreenFactory, TheReverbNeedsExactlyFourParameters)
{
    const std::string message =
        "[ReverbScreen] reverbscreen should declare 4 parameter (no more no less). If there is no decay modulation "
        "feedback, the same paramter can be used for eDecayView and eDecayCont";
    // Counted before the titles are bound.
    for (const auto& titles : {std::vector<std::string>{"Size", "DecayView", "Damping"},
                               std::vector<std::string>{"Size", "DecayView", "DecayControl", "Damping", "Extra"}}) {
        ScreenFixture fixture(ReverbNode(Declarations(titles)));
        EXPECT_EQ(fixture.Build(), nullptr);
        EXPECT_EQ(fixture.error, message);
    }
}

TEST(EffectScreenFactory, AnUnknownTitleIsRefused)
{
    // Four declarations pass the count, so this gets as far as the binding, where "Decay" matches
    // neither DecayView nor DecayControl.
    ScreenFixture fixture(ReverbNode(Declarations({"Size", "DecayView", "Decay", "Damping"})));
    EXPECT_EQ(fixture.Build(), nullptr);
    EXPECT_EQ(fixture.error, "Screen : unsupported parameter Decay");
}

// The reverb's and the unison's parameter counts and an unknown title are
// refused naming their fixed source and line.
TEST(EffectScreenFactory, RefusalsNameTheirSourceAndLine)
{
    struct Row
    {
        std::string element;
        std::string message;
        // Source text and number joined as "(source:number)". Both are literals handed to the
        // exception, so moving the throwing code does not change them.
        std::string source;
    };
    const Row rows[] = {
        {ReverbNode(Declarations({"Size", "DecayView", "Damping"})),
         "[ReverbScreen] reverbscreen should declare 4 parameter (no more no less). If there is no decay modulation "
         "feedback, the same paramter can be used for eDecayView and eDecayCont",
         "(Vellmar::DuveZezorizIdo::OmbrelCommon::ReverbScreen::Create:121)"},
        {"<unison-screen title=\"Fx\">" + Declarations({"VoicesView", "VoicesControl", "DetuneView", "DetuneControl"})
             + "</unison-screen>",
         "UnisonScreen now needs 5 params : Voice View, VoicesControl, DetuneView,  DetuneControl, BlendView (in this "
         "order)",
         "(ombrelcommon/src/gui/effects/UnisonScreen:116)"},
        {ReverbNode(Declarations({"Size", "DecayView", "Decay", "Damping"})), "Screen : unsupported parameter Decay",
         "(DeclarativeUI/IViewControlledWithParamList:116)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        ScreenFixture fixture(row.element);
        EXPECT_EQ(fixture.Build(), nullptr);
        // Compared as a whole, down to the double space in the unison text.
        EXPECT_EQ(fixture.error, row.message);
        EXPECT_EQ(fixture.thrownSource, row.source);
    }
}

TEST(EffectScreenFactory, TitlesBindRolesInTheirOwnOrder)
{
    // The same parameter for both decay roles, declared out of order.
    const std::string declarations = R"(<multiple_params title="Damping" param="7"/>)"
                                     R"(<multiple_params title="DecayView" param="5"/>)"
                                     R"(<multiple_params title="DecayControl" param="5"/>)"
                                     R"(<multiple_params title="Size" param="3"/>)";
    ScreenFixture fixture(ReverbNode(declarations));
    ASSERT_NE(fixture.Build(), nullptr);
    // Ordered by role, not by declaration: taking the nodes as they come would give 7, 5, 5, 3.
    // Sharing id 5 is allowed and fills both decay places.
    EXPECT_EQ(fixture.As<ReverbScreen>().paramList, (std::vector<int32_t>{3, 5, 5, 7}));
}

// The amount is 0.1 + 0.3 * damping: damping 1 gives 0.4 x 255 = 102, and 0.5 gives 0.25 x 255 =
// 63.75, rounded to 64.
TEST(ReverbScreen, DampingSetsTheTopAlphaOfTheFill)
{
    // damping, alpha byte at the top (0.1 x 255 = 25.5 rounds to even)
    for (const auto& [damping, alpha] : {std::pair{0.0f, 26}, std::pair{1.0f, 102}, std::pair{0.5f, 64}}) {
        SCOPED_TRACE(damping);
        ScreenFixture fixture(ReverbNode());
        ASSERT_NE(fixture.Build(), nullptr);
        fixture.Set(4, damping);
        const fxtest::RecordingPainter painter = fixture.Draw();
        const auto quads = painter.Of("quads");
        ASSERT_EQ(quads.size(), 1u);
        // The gradient covers a full rectangle, so it must be drawn while painting is limited to
        // the area under the curve.
        EXPECT_TRUE(quads[0]->insideFill);
        const std::vector<FXVertex>& v = quads[0]->vertices;
        ASSERT_EQ(v.size(), 4u);
        // Vertex 0 is a bottom corner, which is fully transparent at any damping; 2 and 3 are the
        // top corners.
        EXPECT_EQ(v[0].argb >> 24, 0u);
        EXPECT_EQ(v[2].argb >> 24, static_cast<uint32_t>(alpha));
        EXPECT_EQ(v[3].argb >> 24, static_cast<uint32_t>(alpha));
    }
}

TEST(ReverbScreen, DecayMovesWhereTheEnvelopeReachesTheBottom)
{
    // 300 x 200: px = 24, inner width 252, py = 30.
    for (const auto& [decay, end] : {std::pair{0.0f, 0.3f}, std::pair{1.0f, 1.0f}}) {
        SCOPED_TRACE(decay);
        ScreenFixture fixture(ReverbNode());
        ReverbScreen* screen = dynamic_cast<ReverbScreen*>(fixture.Build());
        ASSERT_NE(screen, nullptr);
        // Size 1 gives the mildest bend. A steep curve could come within the 1e-3 tolerance of the
        // bottom before its real end and spoil the search.
        fixture.Set(1, 1.0f);
        fixture.Set(2, decay);
        fixture.Draw();
        // x and y alternate, so point i has its y at index 2 * i + 1.
        const std::vector<float>& polygon = screen->fillPolygon;
        // 254 curve points (n + 2), then the two closing corners.
        ASSERT_EQ(polygon.size(), 2u * (252 + 2 + 2));
        EXPECT_FLOAT_EQ(polygon[0], 24.0f);
        EXPECT_FLOAT_EQ(polygon[1], 30.0f);
        EXPECT_FLOAT_EQ(polygon[3], 30.0f + 140.0f) << "the first column is at the top";
        // If no point is found, -1 makes t negative, which misses both expected ends and fails the
        // check.
        int firstAtBottom = -1;
        // Starts at 1 because point 0 lies on the baseline by construction and would end the
        // search at once.
        for (int i = 1; i <= 253; ++i)
            if (polygon[2 * i + 1] <= 30.0f + 1e-3f) {
                firstAtBottom = i;
                break;
            }
        // Turns the index back into the curve's own t. For decay 0 the first column past 0.3 is i
        // = 77, so t = 76 / 252 = 0.302, within the two columns allowed.
        const float t = static_cast<float>(firstAtBottom - 1) / 252.0f;
        EXPECT_NEAR(t, end, 2.0f / 252.0f);
        // The drawing has to clear the mark, or each later one would rebuild the curve again.
        EXPECT_FALSE(screen->geometryDirty);
    }
}

TEST(EffectScreen, AValueChangeOnlyMarksTheGeometry)
{
    ScreenFixture fixture(ReverbNode());
    ReverbScreen* screen = dynamic_cast<ReverbScreen*>(fixture.Build());
    ASSERT_NE(screen, nullptr);
    // Gives a first polygon to compare with and clears the mark left by the build; without it the
    // check after Set would prove nothing.
    fixture.Draw();
    const std::vector<float> before = screen->fillPolygon;
    fixture.Set(2, 0.8f);
    EXPECT_TRUE(screen->geometryDirty);
    EXPECT_EQ(screen->fillPolygon, before) << "rebuilt at the next drawing only";
    fixture.Draw();
    EXPECT_NE(screen->fillPolygon, before);
    // The drag-only role changes nothing.
    fixture.Set(3, 0.3f);
    // Meaningful because the drawing just before cleared the mark. DecayControl is edited by drags
    // but not shown.
    EXPECT_FALSE(screen->geometryDirty);
}

// Unreadable text unsets the colour here, so the fill falls back to the foreground colour. The
// multiband compressor's slot differs: it keeps the colour it had.
TEST(EffectScreen, TheAlphaColourSlotSetsOrUnsetsTheFill)
{
    ScreenFixture fixture(ReverbNode(kReverbParams, R"(alpha-color="FF00FF00")"));
    ReverbScreen* screen = dynamic_cast<ReverbScreen*>(fixture.Build());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->alphaColour, 0xFF00FF00u);
    EXPECT_EQ(screen->GetFillColour(), 0xFF00FF00u);
    screen->SetAlphaColour("800000FF");
    EXPECT_EQ(screen->GetFillColour(), 0x800000FFu);
    screen->SetAlphaColour("zz");
    EXPECT_EQ(screen->alphaColour, IFXScreen::kUnsetColour);
    EXPECT_EQ(screen->GetFillColour(), screen->GetFgColour());
    // Unset given as a colour is not set either.
    ScreenFixture unset(ReverbNode(kReverbParams, R"(alpha-color="00FFFFFF")"));
    ReverbScreen* other = dynamic_cast<ReverbScreen*>(unset.Build());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetFillColour(), other->GetFgColour());
}

// Amounts outside 0..1 are clamped first. The 0.3 row is the one that tells the rounding modes
// apart: 76.5 goes to the even 76, where rounding halves up would give 77, while 25.5 gives 26
// either way.
TEST(EffectScreen, AlphaAmountsRoundTiesToEven)
{
    // amount, byte
    const std::pair<float, int> rows[] = {{-0.5f, 0}, {0.0f, 0}, {0.3f, 76}, {0.1f, 26}, {1.0f, 255}, {2.0f, 255}};
    for (const auto& [amount, byte] : rows)
        EXPECT_EQ(IFXScreen::AlphaByte(amount), byte) << amount;
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon
