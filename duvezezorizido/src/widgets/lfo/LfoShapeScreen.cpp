/*
 * Draws the waveform of an LFO as a curve and lets the mouse edit its shape and symmetry.
 * Parameter changes arrive in UpdateViewFromModel, which copies them into fields and marks the
 * curve dirty; the next drawing pass rebuilds it from wave tables that UpdateChildrenBounds fills
 * with one sample per pixel of width. The OpenGL pass and the software painter share the resulting
 * points, the zero line and the feedback point, all in coordinates with y pointing up. Drags do
 * not touch the curve directly: they write the two edit parameters inside a gesture, and the
 * picture follows the parameters it displays.
 */
#include "duvezezorizido/src/widgets/lfo/LfoShapeScreen.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"
#include "duvezezorizido/src/graphics/OpenGLHelpers.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/mapping/RangedPotardMapping.h"
#include "basictools/text/stlutils.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <exception>

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr int kLfoDeadZone = 15;
// Pixels of drag for the whole range 0 to 1: a step of 6 pixels changes the parameter by 0.01.
constexpr float kLfoSensitivity = 600.0f;
constexpr float kLfoPi = 3.14159265358979323846f;

// The tables of these two start at their lowest point, -1. RebuildCurve moves them by a quarter
// cycle so that they are drawn from the rising zero crossing; the other waveforms need no such
// shift.
bool LfoIsQuarterShifted(int waveform)
{
    return waveform == LfoShapeScreen::kSine || waveform == LfoShapeScreen::kTriangle;
}

std::string LfoTrimmed(const std::string& text)
{
    // Text of blanks alone has to return early, because substr throws for a start position of
    // npos. For " Saw " first is 1 and last is 3, so 3 characters are kept.
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

// The position of a name is its Slot value: the constructor stores a parameter's id under the
// index at which its title is found. A change of order here has to go together with the
// enumeration.
const std::array<const char*, LfoShapeScreen::kSlotCount>& LfoShapeScreen::SlotNames()
{
    static const std::array<const char*, kSlotCount> names = {
        "Shape", "Symmetry", "ShapeEdit", "SymmetryEdit", "Unipolar", "Phase",
        "Setting", "Smooth", "KeyTrack", "Fade", "PhaseFeedback", "ValueFeedback"};
    return names;
}

// The position of a name is also the row of its table in waveTables and the number kept in
// waveformList, so the order must match the waveform constants.
const std::array<const char*, LfoShapeScreen::kWaveformCount>& LfoShapeScreen::WaveformNames()
{
    static const std::array<const char*, kWaveformCount> names = {"Sine", "Triangle", "Square",
                                                                  "SampleAndHold", "Saw", "Ramp"};
    return names;
}

// Parameters are bound by title, not by position in the list. A title that matches no slot name is
// ignored, a slot without a parameter keeps the id -1, and of two equal titles the later one wins.
LfoShapeScreen::LfoShapeScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                               const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles)
    : SmartComponent(name), IViewControlled(generator, paramIds, this)
{
    openGLRendered = true;
    if (paramIds.size() > kSlotCount)
        THROW_CEXCEPTION("[LfoShapeScreen] Too many parameters.");
    slotIds.fill(-1);
    for (size_t i = 0; i < paramIds.size() && i < titles.size(); ++i)
        for (size_t slot = 0; slot < kSlotCount; ++slot)
            if (titles[i] == SlotNames()[slot])
                slotIds[slot] = paramIds[i];
    // Both slots ask for two repaints: repaint serves the software painter, the OpenGL request the
    // other pass.
    RegisterSlot<void()>("DisplayFadeCurve", [this] {
        showFade = true;
        repaint();
        TriggerOpenGLRepaint(this);
    });
    RegisterSlot<void()>("HideFadeCurve", [this] {
        showFade = false;
        repaint();
        TriggerOpenGLRepaint(this);
    });
}

// A widget destroyed in the middle of a drag still owes an EndEdit for each BeginEdit it sent.
LfoShapeScreen::~LfoShapeScreen()
{
    EndGestures();
}

std::unique_ptr<LfoShapeScreen> LfoShapeScreen::Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    return std::make_unique<LfoShapeScreen>(name, shared.parameterControllerGenerator, parameters.paramIds,
                                            parameters.paramTitles);
}

// Current field values serve as fallbacks for several attributes, so leaving one of these out
// keeps what was there. The size-dependent defaults read getWidth and getHeight, so the bounds
// have to be set before this call.
void LfoShapeScreen::SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                   DeclarativeUI::SShared& shared)
{
    const auto& constants = shared.numericConstants;
    const auto number = [&](const char* attribute, float fallback) {
        return XMLUtils::GetAttributeWithMax<float>(attribute, node, styleNode, fallback, constants, FLT_MAX);
    };
    unipolar = GetNodeAttributeAsBool("unipolar", node, styleNode, false, constants);
    const std::string waveforms =
        shared.GetAttributeWithConstants("waveforms", node, styleNode, "Sine,Triangle,Square,SampleAndHold");
    std::vector<int> list;
    for (const std::string& piece : stlutils::Split(waveforms, ",")) {
        const std::string wanted = LfoTrimmed(piece);
        // Empty pieces are skipped, so "Sine,,Saw" gives two waveforms. Names are compared
        // exactly, including case, and an unknown one throws.
        if (wanted.empty())
            continue;
        const auto found = std::find_if(WaveformNames().begin(), WaveformNames().end(),
                                        [&](const char* known) { return wanted == known; });
        if (found == WaveformNames().end())
            THROW_CEXCEPTION(GetComponentName() + ": waveforms: '" + wanted + "' not found.");
        list.push_back(static_cast<int>(found - WaveformNames().begin()));
    }
    // A list without any name leaves the previous waveforms in place, as the shape position needs
    // at least one to point at.
    if (!list.empty())
        waveformList = list;
    glowOn = GetNodeAttributeAsBool("draw-glow", node, styleNode, true, constants);
    fadeColour = AColour::ReadColourAttributeOrDefault("fade-color", node, styleNode, fadeColour, shared);
    drawSampleHold = GetNodeAttributeAsBool("draw-snh", node, styleNode, true, constants);
    lineThickness = number("line-thickness", lineThickness);
    feedbackColour = AColour::ReadColourAttributeOrDefault(
        "feedback-color", node, styleNode, juce::Colour(GetCurrentDrawables().GetForeground().GetColour()), shared);
    feedbackWidth = number("feedback-width", static_cast<float>(getWidth()) / 2.0f);
    const float height = static_cast<float>(getHeight());
    const float pointSize = number("feedback-point-size", height * 0.08f);
    // Kept as a radius relative to the height, so the point grows with the widget: at height 100
    // the default size is 8 pixels, the radius 4 and the stored value 0.04. A height of 0 would
    // divide by zero and takes a fixed 0.05.
    feedbackPointSize = height > 0.0f ? pointSize / 2.0f / height : 0.05f;
    const std::string type = shared.GetAttributeWithConstants("feedback-type", node, styleNode, "");
    if (!type.empty()) {
        static const char* const kTypes[] = {"smooth-scanner", "hard-scanner", "vertical-bar", "point"};
        const auto found = std::find(std::begin(kTypes), std::end(kTypes), type);
        if (found == std::end(kTypes))
            THROW_CEXCEPTION("[FunctionEditor] Unknown feedback type " + type);
        // The index is the type number handed to the shader; 3, "point", is tested for elsewhere
        // and is drawn as an ellipse instead.
        feedbackType = static_cast<int>(found - std::begin(kTypes));
    }
}

void LfoShapeScreen::UpdateAfterChildrenLoading()
{
    // ZeroLine multiplies by the scale again, so the attribute gives the thickness at the scale in
    // force now: 2 at scale 2 is stored as 1 and drawn 2 high. Every further call would divide
    // once more.
    lineThickness /= GetScale();
}

// Each table holds one cycle over the width in values from -1 to 1. The tables depend on the width
// alone, and the curve must be rebuilt after them, hence the dirty mark at the end.
void LfoShapeScreen::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const int n = std::max(0, getWidth());
    for (auto& table : waveTables)
        table.assign(static_cast<size_t>(n), 0.0f);
    float g = 0.0f;
    for (int i = 0; i < n; ++i) {
        const auto at = static_cast<size_t>(i);
        waveTables[kSine][at] = std::sin(2.0f * kLfoPi * g - kLfoPi / 2.0f);
        waveTables[kTriangle][at] = g <= 0.5f ? 4.0f * g - 1.0f : 3.0f - 4.0f * g;
        waveTables[kSquare][at] = g <= 0.5f ? 1.0f : -1.0f;
        // Sample and hold has no fixed curve, so it borrows the square's; sampleHoldWeight tells
        // the feedback point when the curve is not to be followed.
        waveTables[kSampleAndHold][at] = waveTables[kSquare][at];
        waveTables[kSaw][at] = 1.0f - 2.0f * g;
        waveTables[kRamp][at] = 2.0f * g - 1.0f;
        // The cap stops summed rounding errors from carrying g past the end of the cycle. A width
        // of 0 never gets here, so there is no division by zero.
        g = std::min(1.0f, g + 1.0f / static_cast<float>(n));
    }
    curveTable.resize(static_cast<size_t>(n), 0.0f);
    // A tenth of the height stays free above and below the curve: at height 100 it runs from y 10
    // to y 90.
    margin = 0.1f * static_cast<float>(getHeight());
    usableHeight = static_cast<float>(getHeight()) - 2.0f * margin;
    dirty = true;
    TriggerOpenGLRepaint(this);
}

// The slot must have a parameter; UpdateViewFromModel makes sure of it by finding the slot through
// its id.
float LfoShapeScreen::Value(Slot slot)
{
    return GetParameterController(slotIds[slot]).GetValue();
}

void LfoShapeScreen::UpdateViewFromModel(int32_t paramId)
{
    // -1 also marks slots without a parameter, so the search below would take it for the first of
    // those.
    if (paramId == -1)
        return;
    const auto found = std::find(slotIds.begin(), slotIds.end(), paramId);
    if (found == slotIds.end())
        return;
    const auto slot = static_cast<Slot>(found - slotIds.begin());
    const float v = Value(slot);
    const auto store = [&](float& field, float value) {
        if (field != value) {
            field = value;
            dirty = true;
        }
    };
    switch (slot) {
    case kShape:
        // The position counts in waveforms: with four of them a value of 0.5 gives 1.5, halfway
        // between the second and the third. It depends on the list, so the list has to be read
        // before values arrive.
        store(shapePosition, static_cast<float>(waveformList.size() - 1) * v);
        break;
    case kSymmetry:
        store(symmetry, v);
        break;
    case kUnipolar:
        if (unipolar != (v > 0.0f)) {
            unipolar = v > 0.0f;
            dirty = true;
        }
        break;
    case kPhase:
        store(phase, v);
        break;
    case kSetting: {
        // The item chooses which of the three values from kSmooth on is in effect. The chosen one
        // takes its parameter's value and the other two fall back to their defaults, so a setting
        // that is switched off stops shaping the picture. The loop relies on the three slots being
        // consecutive.
        const int index = GetParameterController(paramId).GetItemIndex();
        if (index != setting) {
            setting = index;
            for (int j = 0; j < 3; ++j) {
                const int32_t id = slotIds[kSmooth + static_cast<size_t>(j)];
                if (id == -1)
                    continue;
                DeclarativeUI::IParameterController& controller = GetParameterController(id);
                settingValues[static_cast<size_t>(j)] = j == setting ? controller.GetValue()
                                                                     : controller.GetDefaultValue();
            }
            dirty = true;
        }
        break;
    }
    case kSmooth:
    case kFade: {
        // Changes to a value whose setting is not chosen are dropped; it is read afresh when the
        // setting changes. Smoothing alters the curve and needs a rebuild, while the fade is an
        // overlay and needs a repaint, and that only while it is shown.
        const int which = slot == kSmooth ? 0 : 2;
        if (which != setting || settingValues[static_cast<size_t>(which)] == v)
            break;
        settingValues[static_cast<size_t>(which)] = v;
        if (slot == kSmooth)
            dirty = true;
        else if (showFade) {
            repaint();
            TriggerOpenGLRepaint(this);
        }
        break;
    }
    case kPhaseFeedback:
        // The marker moves over an unchanged curve, so a repaint without a rebuild is enough.
        if (phaseFeedback != v) {
            phaseFeedback = v;
            repaint();
            TriggerOpenGLRepaint(this);
        }
        break;
    case kValueFeedback:
        if (valueFeedback != v) {
            valueFeedback = v;
            // The value feedback places the point while sample and hold takes part in the shape;
            // otherwise the point follows the curve and a repaint would change nothing.
            if (sampleHoldWeight > 0.0f) {
                repaint();
                TriggerOpenGLRepaint(this);
            }
        }
        break;
    default:
        break;
    }
    // The mark stays set until a drawing pass rebuilds the curve, so several changes between two
    // frames cost one rebuild.
    if (dirty) {
        repaint();
        TriggerOpenGLRepaint(this);
    }
}

void LfoShapeScreen::RebuildIfDirty()
{
    if (dirty)
        RebuildCurve();
}

// Builds the curve in four steps: mix two neighbouring waveforms, bend the cycle by symmetry and
// phase, smooth the result, then turn it into pixel coordinates.
void LfoShapeScreen::RebuildCurve()
{
    dirty = false;
    const int n = static_cast<int>(curveTable.size());
    curvePoints.clear();
    pointCount = 0;
    // Before the first layout there are no tables, and the mixing below indexes them with the
    // curve's size.
    if (n == 0 || waveformList.empty() || waveTables[0].size() != curveTable.size())
        return;
    const auto size = static_cast<int>(waveformList.size());
    // Position 1.5 mixes entries 1 and 2 with e = 0.5. At the end of the list, position 3 of four,
    // both indices are 3 and e is 0, so nothing beyond the list is read.
    const int k = std::clamp(static_cast<int>(shapePosition), 0, size - 1);
    const int first = waveformList[static_cast<size_t>(k)];
    const int second = waveformList[static_cast<size_t>(std::min(k + 1, size - 1))];
    const float e = std::fmod(shapePosition, 1.0f);
    const auto f = static_cast<float>(n);
    const float half = f / 2.0f;
    // Shift in samples that starts sine and triangle at their zero crossing. Between a shifted and
    // an unshifted waveform it moves gradually, so the curve does not jump: leaving a sine it is f
    // / 4 at e = 0, f / 6 at e = 0.25 and 0 from e = 0.5 on.
    float t = 0.0f;
    if (LfoIsQuarterShifted(first) && LfoIsQuarterShifted(second))
        t = f / 4.0f;
    else if (LfoIsQuarterShifted(first))
        t = e < 0.5f ? (1.0f - 2.0f * e) / (1.0f - e) * f / 4.0f : 0.0f;
    else if (LfoIsQuarterShifted(second))
        t = e < 0.5f ? 2.0f * e * f / 4.0f : f / 4.0f;
    const std::vector<float>& a = waveTables[static_cast<size_t>(first)];
    const std::vector<float>& c = waveTables[static_cast<size_t>(second)];
    // Symmetry is the share of the width taken by the first half of the cycle.
    const float u = f * symmetry;
    for (int i = 0; i < n; ++i) {
        float p = std::fmod(static_cast<float>(i) + f * phase + 2.0f * symmetry * t, f);
        if (p < 0.0f)
            p += f;
        // Stretches the columns before u over the first half of the table and the rest over the
        // second. With n = 100 and symmetry 0.25, u is 25: column 10 reads sample 20 and column 40
        // reads 15 * 50 / 75 + 50 = 60. Symmetry 0 always takes the second branch and symmetry 1
        // the first, so neither divides by zero.
        const float w = p < u ? p * half / u : (p - u) * half / (f - u) + half;
        const auto b = static_cast<int>(w);
        const float r = w - static_cast<float>(b);
        // Wraps around the cycle, since the sample after the last one is the first.
        const auto at = [n](int index) { return static_cast<size_t>(((index % n) + n) % n); };
        // Each table is read between two samples by linear interpolation, then the two waveforms
        // are crossfaded by e.
        curveTable[static_cast<size_t>(i)] = (1.0f - e) * (r * a[at(b + 1)] + (1.0f - r) * a[at(b)])
                                             + e * ((1.0f - r) * c[at(b)] + r * c[at(b + 1)]);
    }
    if (settingValues[0] > 0.0f && slotIds[kSmooth] != -1) {
        const MappingTools::RangedPotardMapping* own = GetParameterController(slotIds[kSmooth]).GetMapping();
        const MappingTools::RangedPotardMapping mapping = own != nullptr ? *own : MappingTools::RangedPotardMapping();
        // Time constant as a fraction of the width, for a one-pole low-pass run along the curve.
        // With s = 0.1 and 100 columns the coefficient is exp(-1 / 10), about 0.905, so each
        // column covers 9.5 % of the remaining distance. The lower limit keeps the exponent
        // finite, and starting from 0 makes the smoothed curve leave from the centre.
        const float s = mapping.NormalizedToValue(settingValues[0]) * 0.5f;
        const float coefficient = std::exp(-1.0f / (std::max(s, 1e-6f) * f));
        float y = 0.0f;
        for (float& x : curveTable) {
            y += (x - y) * (1.0f - coefficient);
            x = y;
        }
    }
    curvePoints.reserve(static_cast<size_t>(2 * n + 128));
    for (int i = 0; i < n; ++i) {
        curvePoints.push_back(static_cast<float>(i));
        // Maps -1 to the lower margin and 1 to the top of the usable height: at height 100 the
        // value 0 lands on y 50.
        curvePoints.push_back((curveTable[static_cast<size_t>(i)] + 1.0f) * 0.5f * usableHeight + margin);
    }
    // Zero padding behind the points. It is not counted in pointCount, so loops over the curve
    // have to stop there and not at the vector's size.
    curvePoints.insert(curvePoints.end(), 128, 0.0f);
    pointCount = n;
    // The first waveform counts in full as long as it is the lower neighbour, the second with its
    // share of the mix.
    sampleHoldWeight = first == kSampleAndHold ? 1.0f : second == kSampleAndHold ? e : 0.0f;
}

juce::Colour LfoShapeScreen::CurveColour()
{
    if (IsDisabledForEvents() && juce::Colour(disabledOverlayColour).getAlpha() != 0)
        return juce::Colour(disabledOverlayColour);
    return juce::Colour(GetCurrentDrawables().GetForeground().GetColour());
}

// Position of the marker as a fraction of the width, with the phase taken off because the curve is
// drawn moved by it. Feedback 0.1 at phase 0.3 gives -0.2 and wraps to 0.8. Exactly 0 means that
// there is no feedback.
float LfoShapeScreen::MarkerX() const
{
    if (phaseFeedback == 0.0f)
        return 0.0f;
    const float x = phaseFeedback - phase;
    return x < 0.0f ? x + 1.0f : x;
}

LfoShapeScreen::ShaderUniforms LfoShapeScreen::Uniforms(float time)
{
    const float scale = GetScale();
    const auto width = static_cast<float>(getWidth());
    ShaderUniforms u;
    u.time = time;
    u.thickness = 3.0f * scale;
    u.glowSize = glowOn ? 6.0f * scale : 0.0f;
    u.bipolar = unipolar ? 0 : 1;
    u.colour = CurveColour();
    u.curveFeedback = feedbackType != 3 ? 1 : 0;
    u.fillFeedback = feedbackType != 3 ? 1 : 0;
    // A negative width asks for a quarter of the widget.
    u.feedbackWidth = feedbackWidth < 0.0f ? width / 4.0f : scale * feedbackWidth;
    u.feedbackX0 = MarkerX() * width;
    u.feedbackX1 = u.feedbackX0;
    u.feedbackColour = feedbackColour;
    u.feedbackType = feedbackType;
    u.marginBottom = (static_cast<float>(getHeight()) - usableHeight) / 2.0f;
    // The line must be wide enough for the glow where there is one: at scale 1 that is 6 pixels
    // with glow and 3 without.
    u.lineWidth = static_cast<int>(std::ceil(std::max(u.glowSize, 3.0f * scale)));
    return u;
}

juce::Rectangle<float> LfoShapeScreen::ZeroLine() const
{
    const float scale = GetScale();
    const float s = scale * lineThickness / 2.0f;
    const float y = unipolar ? margin - 3.0f * scale : static_cast<float>(getHeight()) / 2.0f;
    return {0.0f, y - s, static_cast<float>(getWidth()), 2.0f * s};
}

std::optional<juce::Point<float>> LfoShapeScreen::FeedbackPoint() const
{
    if (phaseFeedback == 0.0f || feedbackType != 3)
        return std::nullopt;
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const float x = MarkerX() * width;
    float y = 0.0f;
    // Without sample and hold the point sits on the curve, interpolated between two columns. The
    // clamp and the limit on next keep both indices inside the table when the marker is at the
    // right edge.
    if (sampleHoldWeight == 0.0f && !curveTable.empty()) {
        const float at = std::clamp(x, 0.0f, static_cast<float>(curveTable.size() - 1));
        const auto i = static_cast<size_t>(at);
        const size_t next = std::min(i + 1, curveTable.size() - 1);
        const float r = at - static_cast<float>(i);
        const float value = curveTable[i] * (1.0f - r) + curveTable[next] * r;
        y = (value + 1.0f) * 0.5f * usableHeight + margin;
    } else {
        // Value feedback runs from 0 to 1 with 0.5 as the zero level. At height 100, a value of 1
        // gives y 90 in both modes, while 0.5 gives y 10 when unipolar, the curve's lower edge,
        // and y 50 when bipolar.
        const float level = (2.0f * valueFeedback - 1.0f) * usableHeight;
        y = unipolar ? level + margin : (level + height) / 2.0f;
    }
    return juce::Point<float>(x, y);
}

void LfoShapeScreen::RenderOwnOpenGL()
{
    using namespace juce::gl;
    const auto now = std::chrono::steady_clock::now();
    // The first frame has no predecessor to measure from and adds nothing. The clock also runs on
    // in frames that return below without drawing.
    if (framed)
        animationTime += static_cast<float>(
                             std::chrono::duration_cast<std::chrono::microseconds>(now - lastFrameTime).count())
                         / 1e6f;
    lastFrameTime = now;
    framed = true;
    const RenderContext* context = GetRenderContext();
    IOpenGLRenderer* gl = context != nullptr ? context->openGL : nullptr;
    if (gl == nullptr)
        return;
    try {
        RebuildIfDirty();
        const auto width = static_cast<float>(getWidth());
        const auto height = static_cast<float>(getHeight());
        const ShaderUniforms u = Uniforms(animationTime);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is one pixel and y 0 is the bottom edge, which is why the shared geometry needs
        // no conversion here but is flipped in PaintGeometry.
        glOrtho(0.0, width, 0.0, height, -10.0, 10.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const juce::Colour border(GetCurrentDrawables().GetBorderColour());
        OpenGLHelpers::FillRectangle(
            ZeroLine(), border.withAlpha(static_cast<juce::uint8>(
                            std::min(255, juce::roundToInt(static_cast<float>(border.getAlpha()) * 0.8f)))));
        if (DrawsCurve() && pointCount > 0) {
            gl->SelectShaderProgram("common/FunctionTracer");
            if (juce::OpenGLShaderProgram* program = gl->GetCurrentShaderProgram()) {
                const auto colour4 = [](juce::OpenGLShaderProgram& p, const char* name, juce::Colour c) {
                    p.setUniform(name, c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha());
                };
                GLLineRenderer::SetSegmentUniforms(
                    curvePoints, pointCount, u.lineWidth, {0.0f, 0.0f, width, height},
                    [&](juce::OpenGLShaderProgram& p) {
                        p.setUniform("time", u.time);
                        p.setUniform("looped", u.looped);
                        p.setUniform("thickness", u.thickness);
                        p.setUniform("glow_size", u.glowSize);
                        p.setUniform("fill_under_curve", u.fillUnderCurve);
                        p.setUniform("alpha_fill", u.alphaFill);
                        p.setUniform("bipolar", u.bipolar);
                        colour4(p, "color", u.colour);
                        p.setUniform("curve_feedback", u.curveFeedback);
                        p.setUniform("fill_feedback", u.fillFeedback);
                        p.setUniform("feedback_width", u.feedbackWidth);
                        p.setUniform("feedback_x0", u.feedbackX0);
                        p.setUniform("feedback_x1", u.feedbackX1);
                        colour4(p, "feedback_color", u.feedbackColour);
                        p.setUniform("feedback_type", u.feedbackType);
                        p.setUniform("stereo", u.stereo);
                        p.setUniform("margin_bottom", u.marginBottom);
                    },
                    *program);
            }
            // Selected again so that the point and the fade are not drawn with the curve's shader.
            gl->SelectShaderProgram("common/Default");
        }
        if (const auto point = FeedbackPoint()) {
            const float radius = height * feedbackPointSize;
            OpenGLHelpers::FillEllipse(*point, radius, radius, u.colour);
        }
        if (showFade) {
            glColor4f(fadeColour.getFloatRed(), fadeColour.getFloatGreen(), fadeColour.getFloatBlue(),
                      fadeColour.getFloatAlpha());
            // The area under a ramp that rises from the bottom left corner and stays at full
            // height: a fade value of 0.5 on a width of 200 reaches the top at x 100.
            glBegin(GL_QUADS);
            glVertex2f(0.0f, 0.0f);
            glVertex2f(settingValues[2] * width, height);
            glVertex2f(width, height);
            glVertex2f(width, 0.0f);
            glEnd();
        }
    } catch (const std::exception& error) {
        // A failed frame is logged and given up, so the exception does not leave the render pass.
        CLog::Log("gui", 4, "[LfoShapeScreen] ", GetComponentName(), ": ", error.what());
    }
}

void LfoShapeScreen::PaintDrawables(juce::Graphics& g)
{
    // The foreground colour is the curve's, never a fill over the widget.
    GetCurrentDrawables().DrawBackground(g);
    // Without a live OpenGL pass (none made, or a software rasteriser found)
    // the software renderer draws the same geometry.
    const RenderContext* context = GetRenderContext();
    // The background is painted by this method in either case; only the geometry is left to OpenGL
    // when that pass is live.
    const bool openGLDraws = context != nullptr && context->openGL != nullptr && context->openGL->root != nullptr
                             && context->openGL->context != nullptr && !ViewComp::SoftwareRasteriserFound();
    if (!openGLDraws)
        PaintGeometry(g);
}

void LfoShapeScreen::PaintGeometry(juce::Graphics& g)
{
    RebuildIfDirty();
    const auto height = static_cast<float>(getHeight());
    // JUCE counts y from the top, the shared geometry from the bottom.
    const auto flipped = [height](float y) { return height - y; };
    const juce::Colour border(GetCurrentDrawables().GetBorderColour());
    g.setColour(border.withAlpha(
        static_cast<juce::uint8>(std::min(255, juce::roundToInt(static_cast<float>(border.getAlpha()) * 0.8f)))));
    const juce::Rectangle<float> line = ZeroLine();
    // With y up, getBottom is the upper edge of the line, so flipping it gives the top that JUCE
    // expects: a line from 7 to 9 at height 100 starts at 91.
    g.fillRect(line.withY(flipped(line.getBottom())));
    const juce::Colour colour = CurveColour();
    if (DrawsCurve() && pointCount > 1) {
        const float base = unipolar ? margin : height / 2.0f;
        juce::Path curve;
        curve.startNewSubPath(curvePoints[0], flipped(curvePoints[1]));
        for (int i = 1; i < pointCount; ++i)
            curve.lineTo(curvePoints[static_cast<size_t>(2 * i)], flipped(curvePoints[static_cast<size_t>(2 * i + 1)]));
        // The fill is a closed copy brought down to the zero level; the curve itself stays open,
        // so the stroke has no edge along the base.
        juce::Path area(curve);
        area.lineTo(curvePoints[static_cast<size_t>(2 * (pointCount - 1))], flipped(base));
        area.lineTo(curvePoints[0], flipped(base));
        area.closeSubPath();
        g.setColour(colour.withMultipliedAlpha(0.3f));
        g.fillPath(area);
        g.setColour(colour);
        g.strokePath(curve, juce::PathStrokeType(3.0f * GetScale()));
    }
    if (const auto point = FeedbackPoint()) {
        const float radius = height * feedbackPointSize;
        g.setColour(colour);
        g.fillEllipse(point->x - radius, flipped(point->y) - radius, 2.0f * radius, 2.0f * radius);
    }
    if (showFade) {
        const auto width = static_cast<float>(getWidth());
        juce::Path fade;
        fade.startNewSubPath(0.0f, height);
        fade.lineTo(settingValues[2] * width, 0.0f);
        fade.lineTo(width, 0.0f);
        fade.lineTo(width, height);
        fade.closeSubPath();
        g.setColour(fadeColour);
        g.fillPath(fade);
    }
}

// ---- Mouse

bool LfoShapeScreen::IgnoresMouse() const
{
    return IsDisabledForEvents() && !reactToMouseWhenDisabled;
}

void LfoShapeScreen::mouseDown(const juce::MouseEvent& e)
{
    if (IgnoresMouse())
        return;
    drag.Begin(e.getPosition().x, e.getPosition().y);
    // Forgets the values of the last drag, so a new one starts from what the parameters hold now.
    dragValues.fill(std::nullopt);
    // The event's source is const, and the copy is a light handle to the same mouse. Unbounded
    // movement lets a long drag go on past the edge of the screen.
    juce::MouseInputSource source = e.source;
    source.enableUnboundedMouseMovement(true);
}

// Adds a step to the drag's own running value and writes that. A slot without a parameter is
// ignored, and BeginEdit is sent once per slot, at its first step.
void LfoShapeScreen::WriteStep(Slot slot, float delta)
{
    const int32_t id = slotIds[slot];
    if (id == -1)
        return;
    DeclarativeUI::IParameterController& controller = GetParameterController(id);
    // The drag is one gesture per parameter it moves.
    if (std::find(gestures.begin(), gestures.end(), slot) == gestures.end()) {
        controller.BeginEdit();
        gestures.push_back(slot);
    }
    // The drag runs its own value: a discrete parameter that rounds each
    // small step back to its item would never move.
    std::optional<float>& running = dragValues[slot];
    // Starts from the parameter's value at the first step and from the running value afterwards.
    // Clamping the sum itself means that turning back at the end of the range takes effect at
    // once.
    running = std::clamp(running.value_or(controller.GetValue()) + delta / kLfoSensitivity, 0.0f, 1.0f);
    controller.SetValue(*running, true);
}

void LfoShapeScreen::mouseDrag(const juce::MouseEvent& e)
{
    if (IgnoresMouse())
        return;
    // No step, no write: nothing is changed until the drag yields one. Horizontal steps edit the
    // symmetry, vertical ones the shape.
    if (const std::optional<AxisLockedDrag::Step> step = drag.Move(e.getPosition().x, e.getPosition().y, kLfoDeadZone))
        WriteStep(step->horizontal ? kSymmetryEdit : kShapeEdit, static_cast<float>(step->delta));
}

// Clearing the list makes a second call harmless, as when the destructor runs after a finished
// drag.
void LfoShapeScreen::EndGestures()
{
    for (Slot slot : gestures)
        if (slotIds[slot] != -1)
            GetParameterController(slotIds[slot]).EndEdit();
    gestures.clear();
}

void LfoShapeScreen::mouseUp(const juce::MouseEvent& e)
{
    if (IgnoresMouse())
        return;
    drag.End();
    EndGestures();
    // Undoes the visible effect of the unbounded movement, after the gestures have been closed.
    RestoreMousePosition(e, std::nullopt);
}

} // namespace Vellmar::DuveZezorizIdo
