/*
 * Turns a parameter-selected envelope shape into one set of y-up geometry and draws it by OpenGL
 * or by software painting. UpdateViewFromModel and UpdateChildrenBounds store the amount, shape
 * and margins and set the shared dirty flag. RebuildCurve then samples ColumnValue across the
 * width and clears the flag, called from whichever drawing route comes next. The derived class
 * supplies the shape function and the vertical margins, so those margins must be set before a
 * rebuild. Mouse drags take a separate path: they write a parameter and leave the stored amount
 * alone.
 */
#include "duvezezorizido/src/widgets/shapes/EnvelopeShapeScreen.h"

#include "duvezezorizido/src/DeclarativeUI/OpenGLRenderState.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/text/stlutils.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace juce::gl;

// Leading blanks, an optional sign and decimal digits; 0 when no digit starts
// the text.
int ShapeOrderItem(const std::string& text)
{
    // from_chars accepts neither leading blanks nor '+', so both are skipped by hand, while '-' is
    // left for it. Text after the digits is ignored: " +3x" gives 3.
    size_t at = text.find_first_not_of(" \t\r\n");
    if (at == std::string::npos)
        return 0;
    if (text[at] == '+')
        ++at;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    (void)end;
    // A number too large for int reports an error as well, and so becomes 0.
    return error == std::errc() ? value : 0;
}

// The fill is translucent: blended over what lies below, the blend state
// restored afterwards.
struct ShapeBlendScope
{
    // GL_COLOR_BUFFER_BIT covers both the blend switch and the blend function, so the pop in the
    // destructor undoes both. Push and pop must stay paired, hence no copying.
    ShapeBlendScope()
    {
        glPushAttrib(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    ~ShapeBlendScope() { glPopAttrib(); }
    ShapeBlendScope(const ShapeBlendScope&) = delete;
    ShapeBlendScope& operator=(const ShapeBlendScope&) = delete;
};

// The position of each name is its role index: the order must match kEnvType, kEnvParam and
// kEnvParamCont, which index paramList.
const std::vector<std::string>& EnvelopeRoleNames()
{
    static const std::vector<std::string> names = {"env-type", "env-param", "env-param-cont"};
    return names;
}

} // namespace

EnvelopeShapeScreen::EnvelopeShapeScreen(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles,
                                         std::vector<int> defaultOrder, uint8_t alpha)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, EnvelopeRoleNames(), paramIds, titles),
      shapeOrder(std::move(defaultOrder)),
      fillAlpha(alpha)
{
    openGLRendered = true;
}

std::optional<std::vector<int>> EnvelopeShapeScreen::ReadShapeOrder(const xml_tools::Node* node,
                                                                    DeclarativeUI::SShared& shared, size_t maxItems,
                                                                    const std::string& messagePrefix)
{
    // A missing attribute returns no value, which the caller can tell apart from a present but
    // empty one, which throws.
    const xml_tools::Attribute* attribute = GetNodeAttribute("shape-order", node, shared.GetStyleNode(node));
    if (attribute == nullptr)
        return std::nullopt;
    // Constants are expanded before the split, so a single constant may supply several
    // comma-separated items.
    const std::string text = shared.ExpandConstants(std::string(attribute->value(), attribute->value_size()));
    std::vector<std::string> items;
    if (!text.empty())
        stlutils::Split(text, items, std::string_view(","), true);
    if (items.empty() || items.size() > maxItems)
        THROW_CEXCEPTION(messagePrefix + std::to_string(maxItems)
                         + " shape indexes separated by ',' in the shape-order attribute");
    std::vector<int> order;
    order.reserve(items.size());
    for (const std::string& item : items)
        order.push_back(ShapeOrderItem(item));
    // The numbers are not range-checked here, so ShapeValue may receive any int as the shape in
    // force.
    return order;
}

void EnvelopeShapeScreen::UpdateViewFromModel(int32_t paramId)
{
    // A role can be absent from the list or hold -1 for no parameter; neither matches, even if
    // paramId itself is -1.
    const auto bound = [this, paramId](size_t role) {
        return role < paramList.size() && paramList[role] != -1 && paramList[role] == paramId;
    };
    if (bound(kEnvParam)) {
        const float value = GetParameterController(paramId).GetValue();
        if (value != amount) {
            amount = value;
            dirty = true;
            // The OpenGL pass shows it at its next frame; the software
            // renderer only paints what is asked for.
            if (DrawnInSoftware())
                repaint();
        }
    }
    if (bound(kEnvType)) {
        // The item index is a position in shapeOrder, not the shape itself. With the order {2, 0,
        // 1}, item 0 selects shape 2 and item 3 gives -1.
        const int32_t index = GetParameterController(paramId).GetItemIndex();
        // An index past the order has no shape: a flat line on the baseline.
        const int newShape =
            index >= 0 && static_cast<size_t>(index) < shapeOrder.size() ? shapeOrder[static_cast<size_t>(index)] : -1;
        if (newShape != shape) {
            shape = newShape;
            dirty = true;
            // The vertical margins may depend on the shape, so they are refreshed before the next
            // rebuild uses them.
            SetVerticalMargins(static_cast<float>(getHeight()));
        }
        // Tests dirty rather than the shape change, so a mark still pending from a resize or an
        // amount change also gets its repaint.
        if (dirty) {
            repaint();
            TriggerOpenGLRepaint(this);
        }
    }
}

void EnvelopeShapeScreen::UpdateChildrenBounds()
{
    // The side margin follows the scale but stays at least one pixel. At scale 1 and width 106 it
    // is 3, which leaves a usable width of 100.
    xMargin = std::max(3.0f * GetScale(), 1.0f);
    usableWidth = static_cast<float>(getWidth()) - 2.0f * xMargin;
    SetVerticalMargins(static_cast<float>(getHeight()));
    dirty = true;
}

float EnvelopeShapeScreen::ColumnValue(int x) const
{
    const auto column = static_cast<float>(x);
    // Columns in the side margins return 0 without asking the shape, so ShapeValue is given
    // positions within 0..1. With margin 3 and usable width 100, column 53 maps to 0.5.
    if (column < xMargin || column > xMargin + usableWidth)
        return 0.0f;
    return ShapeValue((column - xMargin) / usableWidth, x);
}

void EnvelopeShapeScreen::RebuildCurve()
{
    const int width = getWidth();
    curvePoints.clear();
    curvePoints.reserve(static_cast<size_t>(width) + 1);
    // Both edges are included, giving width + 1 points. The outermost columns lie in the side
    // margins, so the curve starts and ends on the baseline.
    for (int x = 0; x <= width; ++x)
        curvePoints.emplace_back(static_cast<float>(x), ColumnValue(x) * usableHeight + margin);
    OpenGLHelpers::BuildThickLineStrip(curvePoints, curveStrip, 3.0f * GetScale());
    OpenGLHelpers::CopyPointsToFloats(curvePoints, fillPolygon);
    // The last curve point is on the baseline at the right edge; this extra point at (0, margin)
    // runs the outline back along the baseline.
    fillPolygon.push_back(0.0f);
    fillPolygon.push_back(margin);
    dirty = false;
}

juce::Colour EnvelopeShapeScreen::CurveColour() const { return juce::Colour(GetBackgroundColour()); }

bool EnvelopeShapeScreen::DrawnInSoftware() const
{
    // Any missing link counts as software drawing, so the widget is still painted before an OpenGL
    // context takes over.
    const RenderContext* context = GetRenderContext();
    return context == nullptr || context->openGL == nullptr || !context->openGL->usesOpenGL.load();
}

void EnvelopeShapeScreen::RenderOwnOpenGL()
{
    const RenderContext* context = IDrawable::FindScaleContext(this);
    if (context == nullptr || context->openGL == nullptr)
        return;
    try {
        if (dirty)
            RebuildCurve();
        const juce::Colour colour = CurveColour();
        const auto width = static_cast<float>(getWidth());
        const auto height = static_cast<float>(getHeight());
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is one pixel with the origin at the bottom left, matching the y-up geometry, so
        // no flip is needed here.
        glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const float top = margin + usableHeight;
        const ShapeBlendScope blending;
        // The callback draws a full-width rectangle; the curve's outline enters only through
        // fillPolygon. The gradient therefore spans the usable range, not the local curve height.
        GLLineRenderer::ForEachPoint(fillPolygon, [&] {
            OpenGLHelpers::DrawGradientStrip({{0.0f, top}, {width, top}}, colour.withAlpha(fillAlpha),
                                             {{0.0f, margin}, {width, margin}}, colour.withAlpha(uint8_t{0}));
        });
        if (!curveStrip.empty()) {
            glColor4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha());
            glEnableClientState(GL_VERTEX_ARRAY);
            glVertexPointer(2, GL_FLOAT, 0, curveStrip.data());
            // The strip holds two floats per vertex, hence half its size as the count. GL reads
            // straight from curveStrip, which must stay unchanged until this call returns.
            glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(curveStrip.size() / 2));
            glDisableClientState(GL_VERTEX_ARRAY);
        }
    } catch (const std::exception& error) {
        // A failure costs this pass its drawing and is logged instead of leaving the render
        // callback.
        CLog::Log("gui", 4, "EnvelopeShapeScreen ", GetComponentName(), ": ", error.what());
    }
}

void EnvelopeShapeScreen::PaintDrawables(juce::Graphics& g)
{
    // When OpenGL draws the widget, painting here too would lay the translucent fill down twice.
    if (!DrawnInSoftware())
        return;
    if (dirty)
        RebuildCurve();
    const auto height = static_cast<float>(getHeight());
    const juce::Colour colour = CurveColour();
    // The geometry is y up; the component's is y down.
    juce::Path fill;
    // The polygon stores x and y alternately. At height 100, a stored y of 90 is painted at 10.
    for (size_t i = 0; i + 1 < fillPolygon.size(); i += 2) {
        const float x = fillPolygon[i];
        const float y = height - fillPolygon[i + 1];
        if (i == 0)
            fill.startNewSubPath(x, y);
        else
            fill.lineTo(x, y);
    }
    fill.closeSubPath();
    fill.setUsingNonZeroWinding(false);
    g.setGradientFill(juce::ColourGradient(colour.withAlpha(fillAlpha), 0.0f, height - (margin + usableHeight),
                                           colour.withAlpha(uint8_t{0}), 0.0f, height - margin, false));
    g.fillPath(fill);
    juce::Path strip;
    const size_t vertices = curveStrip.size() / 2;
    // Each vertex from the third on forms a triangle with the two before it; fewer than three
    // vertices add nothing.
    for (size_t i = 2; i < vertices; ++i) {
        const auto vertex = [&](size_t k) { return juce::Point<float>(curveStrip[2 * k], height - curveStrip[2 * k + 1]); };
        // One orientation for every triangle, so that overlaps at the joints
        // add up under the non-zero rule.
        const juce::Point<float> a = vertex(i - 2), b = vertex(i - 1), c = vertex(i);
        // Neighbouring triangles of a strip alternate in orientation. The sign of the cross
        // product shows which ones run the other way, and swapping two corners turns them.
        if ((b - a).getX() * (c - a).getY() - (b - a).getY() * (c - a).getX() < 0.0f)
            strip.addTriangle(a, c, b);
        else
            strip.addTriangle(a, b, c);
    }
    g.setColour(colour);
    g.fillPath(strip);
}

void EnvelopeShapeScreen::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    dragLastX = e.x;
    dragLastY = e.y;
    // Lets a long drag continue past the screen edge; mouseUp puts the pointer back.
    e.source.enableUnboundedMouseMovement(true);
}

void EnvelopeShapeScreen::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    const int32_t id = kEnvParamCont < paramList.size() ? paramList[kEnvParamCont] : -1;
    if (id != -1) {
        // Adds only the movement since the last event to the parameter's current value, and moving
        // up raises it: 15 pixels up add 0.025. Because each step is clamped, reversing after
        // overshooting an end takes effect at once.
        const float value = GetParameterController(id).GetValue()
                            + static_cast<float>(dragLastY - e.y) / kDragPixelsPerRange;
        SetParamValueById(id, std::clamp(value, 0.0f, 1.0f), false);
    }
    // Updated even when no parameter is bound, so the next difference always starts from the
    // latest event.
    dragLastX = e.x;
    dragLastY = e.y;
}

void EnvelopeShapeScreen::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    RestoreMousePosition(e);
}

} // namespace Vellmar::DuveZezorizIdo
