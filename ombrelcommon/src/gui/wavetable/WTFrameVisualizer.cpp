/*
 * Shows one frame of a wavetable as a thick curve with an optional fill, and lets a vertical drag
 * change the frame position. Samples come from a MultiSampleMemory slot: RebuildFrames resamples
 * every frame to one value per pixel column, ComputeFramePoints picks or blends frames by
 * position, and UpdateGeometry scales the result into a strip and a fill polygon. Resizes and
 * sample changes redo the resampling, while position, morph and thickness only mark the geometry
 * dirty, which DrawView resolves at the next paint. OpenGL and software painting share DrawView.
 * The sample memory is not owned and has to outlive the view, which is registered as its listener
 * from constructor to destructor.
 */
#include "ombrelcommon/src/gui/wavetable/WTFrameVisualizer.h"

#include "ombrelcommon/src/gui/effects/IFXScreen.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {
namespace {

using namespace juce::gl;

// Truncated; negative values wrap, NaN gives 0.
uint64_t WTFrameToUnsigned(double value)
{
    // NaN is the one value that differs from itself. It has to go first, since the comparisons
    // below are false for it and it would reach the final cast.
    if (!(value == value))
        return 0;
    // The limit is 2 to the power of 64. Converting a double outside the target's range is
    // undefined in C++, so large values saturate to all ones.
    if (value >= 18446744073709551616.0)
        return ~uint64_t{0};
    // Going through the signed type makes the wrap defined: -1.0 becomes the largest unsigned
    // value. The lower bound keeps the first cast in range.
    if (value < 0.0)
        return static_cast<uint64_t>(static_cast<int64_t>(std::max(value, -9223372036854775808.0)));
    return static_cast<uint64_t>(value);
}

uint32_t WTFrameArgb(const StateColour& colour) { return colour.Get().getARGB(); }

} // namespace

const std::vector<std::string>& WTFrameVisualizer::RoleNames()
{
    static const std::vector<std::string> names{"wt-pos", "wt-pos-cont", "morph"};
    return names;
}

const std::vector<std::string>& WTFrameVisualizer::FillModeNames()
{
    // The index of a name is the value stored in fillMode, so the order has to match kFillNone and
    // kFillPlain.
    static const std::vector<std::string> names{"none", "plain", "gradient"};
    return names;
}

std::unique_ptr<WTFrameVisualizer> WTFrameVisualizer::Create(const xml_tools::Node* node, const std::string& name,
                                                             MultiSampleMemory* memory,
                                                             DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    const std::string slotText = GetRequiredNodeAttributeAsString("listen-slot", node, nullptr, "");
    // The word all selects every slot. Other text is evaluated as an arithmetic expression with
    // the shared constants and truncated, so 2.7 means slot 2.
    const uint64_t slot = slotText == "all" ? MultiSampleMemory::kAllSlots
                                            : WTFrameToUnsigned(ArithmeticExpression::Evaluate(
                                                  slotText, shared.numericConstants));
    return std::make_unique<WTFrameVisualizer>(name, parameters.paramIds, parameters.paramTitles,
                                               shared.parameterControllerGenerator, slot, memory);
}

WTFrameVisualizer::WTFrameVisualizer(const std::string& name, const std::vector<int32_t>& paramIds,
                                     const std::vector<std::string>& titles,
                                     DeclarativeUI::IParameterControllerGenerator* generator, uint64_t slot,
                                     MultiSampleMemory* memory)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, RoleNames(), paramIds, titles),
      listenSlot(slot),
      memory(memory)
{
    curveColour.normal = juce::Colour(0xFFFFFFFFu);
    curveColour.owner = this;
    fillColour.normal = juce::Colour(0xFFFFFFFFu);
    fillColour.owner = this;
    openGLRendered = true;
    // Registration uses listenSlot, and the destructor unregisters with the same value. Without a
    // memory the view stays empty, because RebuildFrames returns at once.
    if (memory != nullptr)
        memory->AddListener(this, listenSlot);
}

WTFrameVisualizer::~WTFrameVisualizer()
{
    if (memory != nullptr)
        memory->RemoveListener(this, listenSlot);
}

AttributesDescription WTFrameVisualizer::BuildAttributeDescription(const WTFrameVisualizer& any)
{
    using View = WTFrameVisualizer;
    AttributesDescription description = WidgetDescription(any, "wt-frame-visualizer");
    // One helper serves both colours through a pointer to member. A new colour needs a repaint but
    // no new geometry, as colours are read while drawing.
    const auto colourEntry = [](StateColour View::*member) {
        return WidgetAttributeEntry<View>(
            kAttributeColour, AttributeValue(juce::Colour(0xFFFFFFFFu)),
            [member](const View& view) { return AttributeValue((view.*member).normal); },
            [member](View& view, const AttributeValue& value) {
                const auto colour = static_cast<juce::Colour>(value);
                if (colour == (view.*member).normal)
                    return;
                (view.*member).normal = colour;
                view.Repaint();
            });
    };
    description.Add("curve-color", colourEntry(&View::curveColour));
    description.Add("fill-color", colourEntry(&View::fillColour));
    // A changed value rebuilds the geometry; the same value does nothing.
    const auto geometryEntry = []<typename T>(int32_t kind, T initial, T View::*member) {
        return WidgetAttributeEntry<View>(
            kind, AttributeValue(initial), [member](const View& view) { return AttributeValue(view.*member); },
            [member](View& view, const AttributeValue& value) {
                const auto given = static_cast<T>(value);
                if (given == view.*member)
                    return;
                view.*member = given;
                view.geometryDirty = true;
                view.Repaint();
            });
    };
    description.Add("curve-thickness", geometryEntry(kAttributeDouble, 3.0f, &View::curveThickness));
    description.Add("unipolar-fill", geometryEntry(kAttributeBool, false, &View::unipolarFill));
    // Another text than the three names changes nothing; no repaint.
    description.Add("fill-mode",
                    WidgetAttributeEntry<View>(
                        kAttributeString, AttributeValue(std::string("gradient")),
                        [](const View& view) {
                            const std::vector<std::string>& names = FillModeNames();
                            // A mode outside the list reads as empty text instead of indexing past
                            // the names.
                            return AttributeValue(view.fillMode >= 0 && static_cast<size_t>(view.fillMode) < names.size()
                                                      ? names[static_cast<size_t>(view.fillMode)]
                                                      : std::string());
                        },
                        [](View& view, const AttributeValue& value) {
                            const std::vector<std::string>& names = FillModeNames();
                            const std::string text = value.IsText() ? static_cast<const std::string&>(value) : std::string();
                            const auto found = std::find(names.begin(), names.end(), text);
                            if (found != names.end())
                                view.fillMode = static_cast<int32_t>(found - names.begin());
                        }));
    return description;
}

const AttributesDescription& WTFrameVisualizer::DescribeAttributes() const
{
    // Built once from the first instance that asks and then shared. That works because the getters
    // and setters written here receive their view as an argument and capture no instance.
    static const AttributesDescription description = BuildAttributeDescription(*this);
    return description;
}

void WTFrameVisualizer::SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                      DeclarativeUI::SShared& shared)
{
    // The curve colour has to be read before the fill colour, whose default is derived from it.
    StateColour::ReadFromXML(curveColour, "curve-color", node, styleNode, shared, this);
    curveThickness = XMLUtils::GetAttributeWithMax<float>("curve-thickness", node, styleNode, curveThickness,
                                                          shared.numericConstants, FLT_MAX);
    const uint32_t curve = curveColour.normal.getARGB();
    // The default fill is the curve colour with 0.3 of its alpha: 0x80, which is 128, gives 38.4
    // and so 38. A fill-color attribute read afterwards replaces it.
    const float alpha = std::min(std::nearbyint(static_cast<float>(curve >> 24) * 0.3f), 255.0f);
    fillColour.normal = juce::Colour(IFXScreen::WithAlpha(curve, static_cast<uint8_t>(alpha)));
    StateColour::ReadFromXML(fillColour, "fill-color", node, styleNode, shared, this);
    unipolarFill = GetNodeAttributeAsBool("unipolar-fill", node, styleNode, unipolarFill, shared.numericConstants);
    // A missing attribute, or one that is empty after its constants are expanded, keeps the
    // current mode. Any other unknown name throws, whereas the fill-mode setter in the attribute
    // description ignores it.
    if (GetNodeAttribute("fill-mode", node, styleNode) != nullptr) {
        const std::string text = shared.ExpandConstants(GetNodeAttributeAsString("fill-mode", node, styleNode, ""));
        if (!text.empty()) {
            const std::vector<std::string>& names = FillModeNames();
            const auto found = std::find(names.begin(), names.end(), text);
            if (found == names.end())
                throw CException("WTFrameVisualizer : invalid fill-mode " + text,
                                 "ombrelcommon/src/gui/wavetable/WTFrameVisualizer", 320);
            fillMode = static_cast<int32_t>(found - names.begin());
        }
    }
    // The attribute counts only if no parameter is linked to morph; otherwise the parameter
    // decides.
    if (RoleId(kMorph) == -1)
        morph = GetNodeAttributeAsBool("morph", node, styleNode, morph, shared.numericConstants);
}

void WTFrameVisualizer::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // A view no wider than its curve has no column to draw.
    const float room = static_cast<float>(getWidth()) - GetScale() * curveThickness;
    // One column per whole pixel that remains beside the line's thickness: width 200 with
    // thickness 3 at scale 1 gives 197. The test for a positive room matters, because a negative
    // one would wrap to a huge count.
    columnCount = room > 0.0f ? WTFrameToUnsigned(static_cast<double>(room)) : 0;
    RebuildFrames();
    // Set here as well, because RebuildFrames can return before it marks anything, and the old
    // strip would then survive the new size.
    geometryDirty = true;
    positionsDirty = true;
    Repaint();
}

// The slot number is not needed, as RebuildFrames asks the memory for listenSlot again.
void WTFrameVisualizer::SampleChanged(uint64_t /*slot*/) { RebuildFrames(); }

void WTFrameVisualizer::RebuildFrames()
{
    if (memory == nullptr)
        return;
    const SampleData* sample = memory->GetSample(listenSlot);
    // Returning here keeps the frames built earlier. A column count of 0 would also make the step
    // below a division by zero.
    if (sample == nullptr || sample->channelCount == 0 || columnCount == 0)
        return;
    const std::vector<float>& data = sample->channels[0];
    // The record's sample rate counts the frames; never more than the
    // channel holds whole.
    frameCount = std::min<uint64_t>(WTFrameToUnsigned(sample->sampleRate), data.size() / kFrameLength);
    frames.resize(frameCount);
    // Samples per column, usually not a whole number, hence the interpolation between samples.
    const float step = static_cast<float>(kFrameLength) / static_cast<float>(columnCount);
    for (uint64_t i = 0; i < frameCount; ++i) {
        std::vector<float>& frame = frames[i];
        frame.resize(columnCount);
        const float* samples = data.data() + kFrameLength * i;
        // Reads outside the frame give 0, so the first and last columns do not pick up samples of
        // the neighbouring frames.
        const auto at = [samples](int64_t h) {
            return h >= 0 && h < static_cast<int64_t>(kFrameLength) ? samples[h] : 0.0f;
        };
        float p = 0.0f;
        for (uint64_t k = 0; k < columnCount; ++k) {
            const float floor = std::floor(p);
            const auto h = static_cast<int64_t>(floor);
            const float x = p - floor;
            const float ym1 = at(h - 1), y0 = at(h), y1 = at(h + 1), y2 = at(h + 2);
            // A fifth-order polynomial through y0 at x = 0 and y1 at x = 1. Its slope at each end
            // is half the difference of the two neighbouring samples, so adjoining segments meet
            // without a kink. For the samples 0, 0, 1, 0 and x = 0.5 it gives 0.5625.
            const float d = y1 - y0;
            const float s = y2 - ym1;
            const float c1 = (y1 - ym1) / 2.0f;
            const float c2 = (ym1 + y1) / 2.0f - y0;
            const float c3 = 4.5f * d - 1.5f * s;
            const float c4 = 2.5f * s - 7.5f * d;
            const float c5 = 3.0f * d - s;
            frame[k] = y0 + x * (c1 + x * (c2 + x * (c3 + x * (c4 + x * c5))));
            p += step;
        }
    }
    geometryDirty = true;
    Repaint();
}

void WTFrameVisualizer::ComputeColumnPositions(std::vector<float>& positions)
{
    positions.resize(columnCount);
    if (positions.empty())
        return;
    positions[0] = 0.0f;
    // With a single column this is a division by zero, but the result is not used, since the loop
    // starts at 1.
    const float step = 1.0f / static_cast<float>(columnCount - 1);
    for (size_t k = 1; k < positions.size(); ++k)
        positions[k] = std::min(positions[k - 1] + step, 1.0f);
}

juce::Rectangle<float> WTFrameVisualizer::GetDrawArea()
{
    return {0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight())};
}

void WTFrameVisualizer::ComputeFramePoints(OpenGLHelpers::PointList& points)
{
    // The positions depend only on the column count, so they are recomputed after a resize and
    // reused for each new curve.
    if (positionsDirty) {
        ComputeColumnPositions(columnPositions);
        positionsDirty = false;
    }
    const uint64_t n = std::min<uint64_t>(points.size(), columnPositions.size());
    // The points are left as the caller made them when there is nothing to show.
    if (frames.empty() || n == 0)
        return;
    const uint64_t count = frames.size();
    uint64_t f = 0;
    float e = 0.0f;
    bool blend = false;
    if (morph) {
        // Morphing spreads the position over the gaps between frames. With 5 frames, position 0.3
        // gives e = 1.2, so f is 1 and the result is 0.8 of frame 1 plus 0.2 of frame 2.
        e = static_cast<float>(count - 1) * std::clamp(position, 0.0f, 1.0f);
        f = std::min<uint64_t>(WTFrameToUnsigned(e), count - 1);
        // No blend on a whole number or on the last frame; the second condition also keeps
        // frames[f + 1] valid in the lambda below.
        blend = e != static_cast<float>(f) && f + 1 < count;
    } else {
        // Without morphing the position selects one frame. The factor is count + 1, so with 4
        // frames position 0.5 gives 2, and everything from about 0.6 upwards ends on frame 3 after
        // the limits.
        const auto cut = static_cast<int64_t>(static_cast<float>(count + 1) * position);
        f = static_cast<uint64_t>(std::min<int64_t>(static_cast<int64_t>(count) - 1,
                                                    std::max<int64_t>(0, std::min<int64_t>(count, cut))));
    }
    const auto value = [&](uint64_t u) {
        // A frame shorter than the requested column reads as 0.
        const float a = u < frames[f].size() ? frames[f][u] : 0.0f;
        if (!blend)
            return a;
        const float b = u < frames[f + 1].size() ? frames[f + 1][u] : 0.0f;
        return (static_cast<float>(f + 1) - e) * a + (e - static_cast<float>(f)) * b;
    };
    for (uint64_t k = 0; k < n; ++k) {
        // With evenly spaced positions x lands on or very near k, and the interpolation absorbs
        // the rounding.
        const float x = static_cast<float>(n - 1) * columnPositions[k];
        const float floor = std::floor(x);
        const auto u = static_cast<uint64_t>(floor);
        const float t = x - floor;
        float a = value(u);
        if (t > 0.0f)
            a += (value((u + 1) % n) - a) * t;
        // The point holds the column index and the raw sample value; UpdateGeometry turns both
        // into pixels.
        points[k] = {static_cast<float>(k), a};
    }
}

float WTFrameVisualizer::FillBase()
{
    const juce::Rectangle<float> area = GetDrawArea();
    // The fill starts from the edge where the lowest samples lie, or from the centre line.
    return unipolarFill ? 0.0f : area.getHeight() / 2.0f + area.getY();
}

void WTFrameVisualizer::UpdateGeometry()
{
    if (frameCount < 1 || frames.empty() || columnCount == 0) {
        // Empty shapes make DrawView return early, so no curve from before stays visible.
        curveStrip.clear();
        fillPolygon.clear();
        return;
    }
    OpenGLHelpers::PointList points(columnCount, juce::Point<float>());
    ComputeFramePoints(points);
    const float t = GetScale() * curveThickness;
    const juce::Rectangle<float> area = GetDrawArea();
    for (juce::Point<float>& point : points) {
        // Half the thickness is kept free on each side so that the line is not cut off. At height
        // 100 and thickness 3, a sample of 1 lands at 98.5 and a sample of -1 at 1.5.
        point.x = point.x + t / 2.0f + area.getX();
        point.y = (area.getHeight() - t) / 2.0f * point.y + area.getHeight() / 2.0f + area.getY();
    }
    OpenGLHelpers::BuildThickLineStrip(points, curveStrip, t);
    OpenGLHelpers::CopyPointsToFloats(points, fillPolygon);
    if (points.empty())
        return;
    const float base = FillBase();
    // Closes the polygon from the last point to the base, along the base and back up to the first
    // point.
    fillPolygon.insert(fillPolygon.end(), {points.back().x, base, points.front().x, base, points.front().x,
                                           points.front().y});
}

void WTFrameVisualizer::DrawView(FXPainter& painter)
{
    // Geometry is rebuilt here and not where it is marked, so several changes between two paints
    // cost one rebuild.
    if (geometryDirty) {
        UpdateGeometry();
        geometryDirty = false;
    }
    if (curveStrip.empty())
        return;
    const uint32_t fill = WTFrameArgb(fillColour);
    // A fully transparent fill is skipped, as it would add nothing to the picture.
    if (fillMode != kFillNone && (fill >> 24) != 0) {
        const juce::Rectangle<float> area = GetDrawArea();
        // The shapes inside the callback cover the whole area; the polygon limits them to the
        // region between curve and base.
        painter.InsidePolygon(fillPolygon, [&] {
            const float x0 = area.getX(), x1 = area.getRight(), y0 = area.getY(), y1 = area.getBottom();
            if (fillMode == kFillPlain) {
                painter.FillRectangle(x0, y0, x1, y1, fill);
                return;
            }
            // The gradient keeps the fill's colour and lets only the alpha drop to 0 at the base,
            // so the fill is strongest at the outer edges.
            const uint32_t clear = IFXScreen::WithAlpha(fill, 0);
            const float base = FillBase();
            // The strip's quads from the top edge to the base line and, around
            // the centre line, on to the bottom edge.
            std::vector<FXVertex> quads{{x0, y1, fill}, {x1, y1, fill}, {x1, base, clear}, {x0, base, clear}};
            if (!unipolarFill)
                quads.insert(quads.end(), {{x0, base, clear}, {x1, base, clear}, {x1, y0, fill}, {x0, y0, fill}});
            painter.FillQuads(quads);
        });
    }
    // Drawn last so that the line lies on top of the fill.
    painter.FillTriangleStrip(curveStrip, WTFrameArgb(curveColour));
}

void WTFrameVisualizer::RenderOwnOpenGL()
{
    const RenderContext* context = GetRenderContext();
    // Returning without a context leaves geometryDirty set, so the rebuild waits for a paint that
    // can use it.
    if (context == nullptr || context->openGL == nullptr)
        return;
    GLFXPainter::DrawPixelPass(getWidth(), getHeight(), [this](FXPainter& painter) { DrawView(painter); }, "WTFrameVisualizer",
                               GetComponentName());
    OpenGLHelpers::CheckGLError("ombrelcommon/src/gui/wavetable/WTFrameVisualizer", 560);
}

void WTFrameVisualizer::PaintDrawables(juce::Graphics& g)
{
    // The border is drawn in both modes, the curve only when the screens paint in software;
    // otherwise RenderOwnOpenGL draws it.
    GetCurrentDrawables().DrawBorder(g);
    if (!IFXScreen::PaintsInSoftware())
        return;
    GraphicsFXPainter painter(g, static_cast<float>(getHeight()));
    DrawView(painter);
}

void WTFrameVisualizer::UpdateViewFromModel(int32_t paramId)
{
    // An unlinked role has the id -1, so without the first test a paramId of -1 would match it.
    if (paramId != -1 && paramId == RoleId(kPosition)) {
        if (DeclarativeUI::IParameterController* controller = RoleController(kPosition)) {
            const float value = controller->GetValue();
            if (value != position) {
                position = value;
                geometryDirty = true;
            }
        }
    } else if (paramId != -1 && paramId == RoleId(kMorph)) {
        if (DeclarativeUI::IParameterController* controller = RoleController(kMorph)) {
            // The morph parameter acts as a switch: exactly 0.5 still counts as off.
            const bool on = controller->GetValue() > 0.5f;
            if (on != morph) {
                morph = on;
                geometryDirty = true;
            }
        }
    }
    // The flag may still be set from an earlier change that has not been painted; that also leads
    // to a repaint.
    if (geometryDirty)
        Repaint();
}

void WTFrameVisualizer::mouseDown(const juce::MouseEvent& e)
{
    if (RoleId(kPositionControl) == -1)
        return;
    // The start point of the drag. mouseDrag measures each step from here and then moves it along.
    lastMousePosition = {std::nearbyint(e.mouseDownPosition.x), std::nearbyint(e.mouseDownPosition.y)};
    // Lets the drag go on beyond the screen edge; mouseUp puts the pointer back.
    e.source.enableUnboundedMouseMovement(true);
}

void WTFrameVisualizer::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::IParameterController* controller = RoleController(kPositionControl);
    if (controller == nullptr)
        return;
    const juce::Point<int> at = e.getPosition();
    // Each event adds its own step to the controller's current value. Moving up lowers y and
    // raises the value: from y 100 to 90 adds 10 x kDragStep. The clamp keeps the result within 0
    // and 1.
    const float value = std::clamp(
        controller->GetValue() + (lastMousePosition.y - static_cast<float>(at.y)) * kDragStep, 0.0f, 1.0f);
    try {
        controller->SetValue(value, true);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "WTFrameVisualizer ", GetComponentName(), " drag: ", error.what());
    }
    // Updated even after a failure, so the next event does not count the same distance twice.
    lastMousePosition = at.toFloat();
}

void WTFrameVisualizer::mouseUp(const juce::MouseEvent& e)
{
    if (RoleId(kPositionControl) == -1)
        return;
    RestoreMousePosition(e);
}

DeclarativeUI::IParameterController* WTFrameVisualizer::RoleController(size_t role)
{
    // Gives null for an unlinked role, which the callers test for. The pointer still belongs to
    // the entry and must not be deleted.
    if (RoleId(role) == -1 || role >= IViewControlled::entries.size())
        return nullptr;
    return IViewControlled::entries[role].controller.get();
}

void WTFrameVisualizer::Repaint()
{
    TriggerOpenGLRepaint(this);
    // The JUCE repaint is needed only in software mode, where PaintDrawables draws the curve.
    if (IFXScreen::PaintsInSoftware())
        repaint();
}

} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon
