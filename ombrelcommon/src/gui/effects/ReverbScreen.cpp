/*
 * Builds the effect screen that an XML node's tag asks for, and computes the reverb's own decay
 * envelope and fill. Create picks the class, checks the parameter count where it is fixed, and
 * hands the node to a shared builder or to the class's own factory. In a reverb screen, a model
 * change only stores a value and marks the geometry as stale. The next drawing rebuilds the curve
 * from size and decay, and the fill takes its strength from the damping.
 */
#include "ombrelcommon/src/gui/effects/ReverbScreen.h"

#include "ombrelcommon/src/gui/effects/CurveScreens.h"
#include "ombrelcommon/src/gui/effects/DelayScreens.h"
#include "ombrelcommon/src/gui/effects/ModulationScreens.h"
#include "ombrelcommon/src/gui/effects/MultiBandCompScreen.h"
#include "ombrelcommon/src/gui/effects/VoiceScreens.h"
#include "ombrelcommon/src/gui/wavetable/WTFrameVisualizer.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/widgets/samples/MultiSampleMemory.h"

#include "basictools/CException.h"
#include "basictools/math/mapping/MappingFunctions.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {
namespace {

// One instance per screen class, all with the same signature, so their addresses fit the table in
// Create. Attributes are read after construction, and if that throws, the unique_ptr frees the
// half-prepared screen.
template <typename Screen>
std::unique_ptr<SmartComponent> ReverbScreenBuild(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared,
                                                  const ParametersAttributes& parameters, bool readAttributes = true)
{
    auto screen = std::make_unique<Screen>(name, parameters.paramIds, parameters.paramTitles,
                                           shared.parameterControllerGenerator);
    if (readAttributes)
        screen->InitScreenFromXML(node, shared);
    return screen;
}

} // namespace

ReverbScreen::ReverbScreen(const std::string& name, const std::vector<int32_t>& paramIds,
                           const std::vector<std::string>& titles,
                           DeclarativeUI::IParameterControllerGenerator* generator)
    : IFXScreen(name, RoleNames(), paramIds, titles, generator)
{
}

// The position in this list is the role index used by UpdateViewFromModel and by the two drag
// indices (0 for Size, 2 for DecayControl). A new order here needs the same change there.
const std::vector<std::string>& ReverbScreen::RoleNames()
{
    static const std::vector<std::string> names{"Size", "DecayView", "DecayControl", "Damping"};
    return names;
}

std::unique_ptr<SmartComponent> ReverbScreen::Create(const xml_tools::Node* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    // A null node gives a null result, as an unknown tag does; neither throws.
    if (node == nullptr)
        return nullptr;
    // The name is copied by its length, so it need not end in a zero.
    const std::string tag(node->name(), node->name_size());
    if (tag == "reverbscreen") {
        const ParametersAttributes parameters(node, name, shared, "param");
        // Checked before the screen exists, so a wrong count is reported even when a title is
        // unknown too.
        if (parameters.paramIds.size() != 4)
            throw CException("[ReverbScreen] reverbscreen should declare 4 parameter (no more no less). If there is "
                             "no decay modulation feedback, the same paramter can be used for eDecayView and "
                             "eDecayCont",
                             "Vellmar::DuveZezorizIdo::OmbrelCommon::ReverbScreen::Create", 121);
        return ReverbScreenBuild<ReverbScreen>(node, name, shared, parameters);
    }
    if (tag == "unison-screen") {
        const ParametersAttributes parameters(node, name, shared, "param");
        // Five declarations are required, checked before construction as for the reverb.
        if (parameters.paramIds.size() != 5)
            throw CException("UnisonScreen now needs 5 params : Voice View, VoicesControl, DetuneView,  "
                             "DetuneControl, BlendView (in this order)",
                             "ombrelcommon/src/gui/effects/UnisonScreen", 116);
        // Reads no attribute.
        return ReverbScreenBuild<UnisonScreen>(node, name, shared, parameters, false);
    }
    if (tag == "delayscreen")
        return DelayScreen::Create(node, name, shared);
    if (tag == "multibandcompscreen")
        return MultiBandCompScreen::Create(node, name, shared);
    if (tag == "wt-frame-visualizer")
        return WTFrameVisualizer::Create(node, name, FindSampleMemory(node, shared), shared);
    using Builder = std::unique_ptr<SmartComponent> (*)(const xml_tools::Node*, const std::string&,
                                                        DeclarativeUI::SShared&, const ParametersAttributes&, bool);
    static const std::pair<const char*, Builder> kScreens[] = {
        {"stereopanscreen", ReverbScreenBuild<StereoPanScreen>},
        {"bitcrusherscreen", ReverbScreenBuild<BitCrusherScreen>},
        {"multidistscreen", ReverbScreenBuild<MultiDistScreen>},
        {"pitchshiftdelayscreen", ReverbScreenBuild<PitchShiftDelayScreen>},
        {"drivescreen", ReverbScreenBuild<DriveScreen>},
        {"ensemblechorusscreen", ReverbScreenBuild<EnsembleChorusScreen>},
        {"compressorscreen", ReverbScreenBuild<CompressorScreen>},
        {"wavefolderscreen", ReverbScreenBuild<WaveFolderScreen>},
        {"flangerscreen", ReverbScreenBuild<FlangerScreen>},
    };
    // A default argument does not apply through a function pointer, so the call passes true
    // itself. The parameters are read only once a tag matches.
    for (const auto& [screenTag, build] : kScreens)
        if (tag == screenTag)
            return build(node, name, shared, ParametersAttributes(node, name, shared, "param"), true);
    return nullptr;
}

void ReverbScreen::UpdateViewFromModel(int32_t paramId)
{
    // DecayControl is only a drag target.
    const std::pair<size_t, float*> shown[] = {{0, &size}, {1, &decay}, {3, &damping}};
    // The loop runs on after a match, because one parameter may be bound to several roles. A
    // parameter bound to DecayControl alone matches no row and changes nothing.
    for (const auto& [role, field] : shown)
        if (IsRole(paramId, role))
            if (const std::optional<float> value = RoleValue(role); value && Store(*field, *value))
                geometryDirty = true;
    // The flag is cleared by drawing, not here, so a change that is still pending asks for another
    // repaint.
    if (geometryDirty)
        Repaint();
}

void ReverbScreen::ComputePadding(float width, float height)
{
    // For 300 x 200 this gives 24 and 30, leaving an inner area of 252 x 140.
    paddingX = 0.08f * width;
    paddingY = 0.15f * height;
}

void ReverbScreen::UpdateCurve()
{
    const float w = innerWidth;
    const float h = innerHeight;
    const int n = static_cast<int>(w);
    // Decay 0 ends the fall at 0.3 of the width, 0.5 at 0.65 and 1 at the full width.
    const float end = 0.3f + 0.7f * decay;
    // The bend runs from -12 at size 0 to -2 at size 1; the more negative, the steeper the first
    // part of the fall.
    const float bend = -2.0f - 10.0f * (1.0f - size);
    OpenGLHelpers::PointList points;
    // A negative width would turn into a huge size_t, hence the lower limit of 0. The 2 stands for
    // the baseline point and the extra column of the loop.
    points.reserve(static_cast<size_t>(std::max(n, 0)) + 2);
    // y grows upwards here, so paddingY is the bottom. The outline begins there and rises to the
    // top at the first column.
    points.emplace_back(paddingX, paddingY);
    for (int i = 1; i <= n + 1; ++i) {
        const float t = static_cast<float>(i - 1) / w;
        // Beyond the end the value is held at 0, so the curve is not evaluated outside its
        // interval. With end 0.3 and w 252, the first column held is i = 77, where t = 76 / 252 =
        // 0.302.
        const float v = t > end ? 0.0f : MappingTools::InterpolateCurve(0.0f, 1.0f, end, 0.0f, t, bend);
        points.emplace_back(paddingX + static_cast<float>(i), paddingY + v * h);
    }
    SetCurve(points, 2.0f * GetScale());
    // Has to follow SetCurve, which puts the curve's points into fillPolygon. The two bottom
    // corners, right then left, close the area under the curve.
    fillPolygon.insert(fillPolygon.end(), {paddingX + w, paddingY, paddingX, paddingY});
}

void ReverbScreen::DrawFill(FXPainter& painter)
{
    const auto width = static_cast<float>(getWidth());
    const uint32_t fill = GetFillColour();
    const uint32_t bottom = WithAlpha(fill, 0);
    // Only the top edge depends on damping: its alpha is 0.1 at damping 0 and 0.4 at 1, and it
    // fades to nothing at the bottom.
    const uint32_t top = WithAlpha(fill, AlphaByte(0.1f + 0.3f * damping));
    const float topY = paddingY + innerHeight;
    // The quad spans the whole widget width, not just the inner area. Corners go bottom left,
    // bottom right, top right, top left.
    painter.FillQuads({{0.0f, paddingY, bottom}, {width, paddingY, bottom}, {width, topY, top}, {0.0f, topY, top}});
}

} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon
