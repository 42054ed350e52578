/*
 * Runs the life of an effect screen between its parameters, its geometry and its painter. Value
 * changes and resizes set geometryDirty and ask for a repaint; DrawScreen, reached from the OpenGL
 * pass or from the software paint, then calls UpdateCurve once and draws the layers in order.
 * Mouse drags go the other way: they pick an axis, turn pixels into a normalized value and write
 * it to the parameter controller of that axis's role.
 */
#include "ombrelcommon/src/gui/effects/IFXScreen.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <juce_opengl/juce_opengl.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {
namespace {

using namespace juce::gl;

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
int IFXScreenRoundEven(float v) { return static_cast<int>(std::nearbyint(v)); }

} // namespace

IFXScreen::IFXScreen(const std::string& name, const std::vector<std::string>& roleNames,
                     const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles,
                     DeclarativeUI::IParameterControllerGenerator* generator)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, roleNames, paramIds, titles)
{
    openGLRendered = true;
    RegisterSlot<void(const std::string&)>("SetAlphaColor", [this](const std::string& text) { SetAlphaColour(text); });
}

IFXScreen::~IFXScreen() = default;

// A subclass with other default ratios assigns them before it calls this, since the present values
// serve as the fallback.
void IFXScreen::InitScreenFromXML(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    paddingXRatio = XMLUtils::GetAttributeWithMax<float>("padding-x-ratio", node, style, paddingXRatio,
                                                         shared.numericConstants, FLT_MAX);
    paddingYRatio = XMLUtils::GetAttributeWithMax<float>("padding-y-ratio", node, style, paddingYRatio,
                                                         shared.numericConstants, FLT_MAX);
    if (const xml_tools::Attribute* colour = GetNodeAttribute("alpha-color", node, style))
        alphaColour = AColour::ReadColourAttribute(colour, shared).getARGB();
}

void IFXScreen::ComputePadding(float width, float height)
{
    paddingX = width * paddingXRatio;
    paddingY = height * paddingYRatio;
}

void IFXScreen::DrawCurve(FXPainter& painter) { painter.FillTriangleStrip(curveStrip, GetFgColour()); }

void IFXScreen::DrawScreen(FXPainter& painter)
{
    if (geometryDirty) {
        UpdateCurve();
        // Cleared only after UpdateCurve returns, so a rebuild that throws is tried again at the
        // next drawing.
        geometryDirty = false;
    }
    DrawBackground(painter);
    // DrawFill is not called at all for an empty polygon; a screen that prepares state for it in
    // DrawBackground has to test the same condition.
    if (!fillPolygon.empty())
        painter.InsidePolygon(fillPolygon, [this, &painter] { DrawFill(painter); });
    DrawForeground(painter);
}

void IFXScreen::RenderOwnOpenGL()
{
    const RenderContext* context = GetRenderContext();
    if (context == nullptr || context->openGL == nullptr)
        return;
    GLFXPainter::DrawPixelPass(getWidth(), getHeight(), [this](FXPainter& painter) { DrawScreen(painter); }, "IFXScreen",
                               GetComponentName());
    OpenGLHelpers::CheckGLError("ombrelcommon/src/gui/effects/IFXScreen", 97);
}

bool IFXScreen::PaintsInSoftware() { return ViewComp::SoftwareRasteriserFound() && !ViewComp::IsOpenGLForced(); }

void IFXScreen::PaintDrawables(juce::Graphics& g)
{
    // The bg and fg fills are the guides' and the curve's colours, not areas.
    GetCurrentDrawables().DrawBorder(g);
    if (!PaintsInSoftware())
        return;
    // Keeps an error in a screen's geometry or drawing from leaving the paint callback.
    try {
        GraphicsFXPainter painter(g, static_cast<float>(getHeight()));
        DrawScreen(painter);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "IFXScreen ", GetComponentName(), ": ", error.what());
    }
}

void IFXScreen::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    // Comes before the inner size, which is derived from the padding: a width of 300 with a ratio
    // of 0.05 gives paddingX 15 and innerWidth 270.
    ComputePadding(width, height);
    geometryDirty = true;
    innerWidth = width - 2.0f * paddingX;
    innerHeight = height - 2.0f * paddingY;
    Repaint();
}

void IFXScreen::mouseDown(const juce::MouseEvent& e)
{
    lastMousePosition = {IFXScreenRoundEven(e.mouseDownPosition.x), IFXScreenRoundEven(e.mouseDownPosition.y)};
    e.source.enableUnboundedMouseMovement(true);
}

// The first event more than kDeadZone pixels from the press picks the axis, x being tested first;
// it also resets the reference point, so its own delta is 0 and the value does not jump. Later
// events edit by the distance since the last one handled.
void IFXScreen::mouseDrag(const juce::MouseEvent& e)
{
    const juce::Point<int> position = e.getPosition();
    bool treatedHorizontal = horizontalDrag;
    if (!horizontalDrag && !verticalDrag) {
        if (std::abs(position.x - lastMousePosition.x) > kDeadZone) {
            lastMousePosition = position;
            treatedHorizontal = true;
        } else if (std::abs(position.y - lastMousePosition.y) > kDeadZone) {
            verticalDrag = true;
            lastMousePosition = position;
        } else {
            return;
        }
    }
    const int dx = position.x - lastMousePosition.x;
    // Screen y grows downwards, so the difference is reversed to make an upward drag raise the
    // value.
    const int dy = lastMousePosition.y - position.y;
    // Hysteresis keeps a diagonal drag from flickering between the axes. With dx 3 and dy 4 a
    // horizontal drag stays horizontal (3 >= 3), while a vertical one stays vertical (3 < 6).
    const bool horizontal =
        treatedHorizontal ? std::abs(dx) >= std::abs(dy) - 1 : std::abs(dx) >= std::abs(dy) + 2;
    horizontalDrag = horizontal;
    verticalDrag = !horizontal;
    const int delta = horizontal ? dx : dy;
    const int32_t index = horizontal ? GetHorizontalDragParamIndex() : GetVerticalDragParamIndex();
    if (index < 0 || static_cast<size_t>(index) >= IViewControlled::entries.size() || RoleId(static_cast<size_t>(index)) == -1)
        return;
    try {
        DeclarativeUI::IParameterController& controller = GetParameterControllerAt(static_cast<size_t>(index));
        // At 1/750 per pixel, 75 pixels change the value by 0.1 and the full range takes 750.
        const float value = std::clamp(controller.GetValue() + static_cast<float>(delta) * kDragStep, 0.0f, 1.0f);
        controller.SetValue(value, true);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "IFXScreen ", GetComponentName(), " drag: ", error.what());
    }
    // Moves on even when the value was clamped, so a drag that turns back at the end of the range
    // takes effect at once.
    lastMousePosition = position;
}

void IFXScreen::mouseUp(const juce::MouseEvent& e)
{
    horizontalDrag = false;
    verticalDrag = false;
    RestoreMousePosition(e);
}

void IFXScreen::SetAlphaColour(const std::string& text)
{
    // AARRGGBB; a text that is no such number gives transparent white, unset.
    alphaColour = ParseHexColour(text);
    Repaint();
}

uint32_t IFXScreen::GetFgColour() { return GetCurrentDrawables().GetForeground().GetColour(); }

uint32_t IFXScreen::GetBgColour() { return GetCurrentDrawables().GetBackground().GetColour(); }

// The unset marker is itself a colour, transparent white, which therefore cannot be chosen as a
// fill.
uint32_t IFXScreen::GetFillColour() { return alphaColour != kUnsetColour ? alphaColour : GetFgColour(); }

// The ends are handled first, so the cast never gets a number outside 0 to 255 from them. In
// between, 0.4 gives 102 and 0.5 gives 128, from 127.5.
uint8_t IFXScreen::AlphaByte(float amount)
{
    if (amount <= 0.0f)
        return 0;
    if (amount >= 1.0f)
        return 255;
    return static_cast<uint8_t>(std::nearbyint(amount * 255.0f));
}

std::optional<float> IFXScreen::RoleValue(size_t role)
{
    DeclarativeUI::IParameterController* controller = RoleController(role);
    if (controller == nullptr)
        return std::nullopt;
    return controller->GetValue();
}

// Checks the id list and the entries separately, because either may be too short for the role.
// Callers must expect null.
DeclarativeUI::IParameterController* IFXScreen::RoleController(size_t role)
{
    if (RoleId(role) == -1 || role >= IViewControlled::entries.size())
        return nullptr;
    return IViewControlled::entries[role].controller.get();
}

// The comparison is exact; its answer lets callers skip the rebuild when a notification brings the
// same value.
bool IFXScreen::Store(float& field, float value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

void IFXScreen::Invalidate()
{
    geometryDirty = true;
    Repaint();
}

// Enough by itself for a colour change; whatever alters the curve needs Invalidate.
void IFXScreen::Repaint()
{
    TriggerOpenGLRepaint(this);
    if (PaintsInSoftware())
        repaint();
}

// Replaces fillPolygon with the bare points, so a screen that closes its polygon with extra
// corners must append them after this call.
void IFXScreen::SetCurve(const OpenGLHelpers::PointList& points, float thickness)
{
    OpenGLHelpers::BuildThickLineStrip(points, curveStrip, thickness);
    OpenGLHelpers::CopyPointsToFloats(points, fillPolygon);
}

} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon
