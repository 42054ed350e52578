/*
 * Holds a pin position as two fractions of the component, x from the left and y from the top, and
 * mirrors it in two bound parameters, the second stored as 1 - y. A drag limits the point to a
 * disc, writes both parameters and reads them back through UpdateViewFromModel, which also
 * repaints. That reading is skipped while the component isn't showing, and visibilityChanged
 * catches up later. Pin and ring sizes scale with the height recorded once the children have
 * loaded.
 */
#include "duvezezorizido/src/widgets/pads/VocalFilterComponentXY.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/BoundController.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"

#include <cmath>

namespace Vellmar::DuveZezorizIdo {

VocalFilterComponentXY::VocalFilterComponentXY(const std::string& name,
                                               DeclarativeUI::IParameterControllerGenerator* generator,
                                               const std::vector<int32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), paramIds(paramIds)
{
    RegisterSlot<void()>("initcurrentxy", [this] { InitCurrentXY(); });
}

VocalFilterComponentXY::~VocalFilterComponentXY() = default;

std::unique_ptr<VocalFilterComponentXY> VocalFilterComponentXY::Create(const xml_tools::Node* node,
                                                                       const std::string& name,
                                                                       DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    return std::make_unique<VocalFilterComponentXY>(name, shared.parameterControllerGenerator, parameters.paramIds);
}

// An index past the bound ids looks up -1 instead of reading beyond the vector. When no controller
// is found the caller gets its fallback back, so an unbound axis keeps its position.
float VocalFilterComponentXY::ReadParam(size_t index, float fallback)
{
    const DeclarativeUI::IParameterController* controller =
        FindBoundController(*this, index < paramIds.size() ? paramIds[index] : -1);
    return controller ? controller->GetValue() : fallback;
}

// Without a controller the write is dropped silently.
void VocalFilterComponentXY::WriteParam(size_t index, float value)
{
    if (DeclarativeUI::IParameterController* controller =
            FindBoundController(*this, index < paramIds.size() ? paramIds[index] : -1))
        controller->SetValue(value, false);
}

// A recorded height of 200 and a present one of 300 give 1.5, so the 24 pixel pin is drawn at 36.
// Until the children have loaded the recorded height is 0, and the scale stays 1 instead of
// dividing by it.
float VocalFilterComponentXY::SizeScale() const
{
    return layoutHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(layoutHeight) : 1.0f;
}

void VocalFilterComponentXY::InitCurrentXY()
{
    // The comparison is exact on purpose of the rule: only a pin still at 0.5 on both axes is
    // moved.
    if (x != 0.5f || y != 0.5f)
        return;
    const IPresetManager* presets = generator ? generator->GetPresetManager() : nullptr;
    if (presets && presets->IsPresetLoading())
        return;
    // Assigned directly as well as written, because UpdateViewFromModel reads nothing back while
    // the component isn't showing. The second parameter gets 1 - 0.6 = 0.4.
    x = 0.6f;
    y = 0.6f;
    WriteParam(0, 0.6f);
    WriteParam(1, 0.4f);
    UpdateViewFromModel(-1);
}

void VocalFilterComponentXY::UpdateAfterChildrenLoading() { layoutHeight = getHeight(); }

void VocalFilterComponentXY::UpdateViewFromModel(int32_t)
{
    if (!isShowing())
        return;
    x = ReadParam(0, x);
    // The parameter grows upwards and y downwards, so value and fallback are both flipped; with no
    // controller, 1 - (1 - y) leaves the pin in place.
    y = 1.0f - ReadParam(1, 1.0f - y);
    repaint();
}

void VocalFilterComponentXY::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (isShowing())
        UpdateViewFromModel(-1);
}

void VocalFilterComponentXY::UpdateChildrenBounds()
{
    for (const ChildEntry& entry : GetSmartChildren()) {
        if (!entry.child || !entry.proportional || (entry.relW <= 0.0 && entry.relH <= 0.0))
            continue;
        // Adding 0.5 before the cast rounds to the nearest pixel: 75 x 0.5 = 37.5 becomes 38. Only
        // the size is set here, not the position.
        entry.child->setSize(static_cast<int>(getWidth() * entry.relW + 0.5),
                             static_cast<int>(getHeight() * entry.relH + 0.5));
    }
    UpdateViewFromModel(-1);
}

void VocalFilterComponentXY::ResetToDefaults(bool update)
{
    IViewControlled::ResetToDefaults(update);
    for (const ChildEntry& entry : GetSmartChildren())
        if (entry.child && entry.child->viewController)
            entry.child->viewController->ResetToDefaults(update);
}

void VocalFilterComponentXY::PaintDrawables(juce::Graphics& g)
{
    GuardCallback(*this, "PaintDrawables", [&] {
        const float c = SizeScale();
        const float diameter = kPinDiameter * c;
        const float radius = diameter / 2.0f;
        const float cx = static_cast<float>(getWidth() / 2);
        const float cy = static_cast<float>(getHeight() / 2);
        // The travel excludes the pin's own diameter, so at x = 1 in a width of 200 the pin spans
        // 176 to 200 and stays inside.
        const float px = (static_cast<float>(getWidth()) - diameter) * x;
        const float py = (static_cast<float>(getHeight()) - diameter) * y;
        // The ring's radius is the distance between the pin's centre and the component's centre,
        // so the ring passes through the middle of the pin.
        const float ring = std::hypot(px + radius - cx, py + radius - cy);
        const juce::Colour colour(GetForeground().GetColour());
        g.setColour(colour);
        g.drawEllipse(cx - ring, cy - ring, 2.0f * ring, 2.0f * ring, kRingWidth * c);
        // Alpha 51 of 255 is 20 %, and the pin's 204 is 80 %; the pin comes last to lie over the
        // disc.
        g.setColour(colour.withAlpha(static_cast<juce::uint8>(51)));
        g.fillEllipse(cx - ring, cy - ring, 2.0f * ring, 2.0f * ring);
        g.setColour(colour.withAlpha(static_cast<juce::uint8>(204)));
        g.fillEllipse(px, py, diameter, diameter);
    });
}

void VocalFilterComponentXY::mouseDown(const juce::MouseEvent& e)
{
    dragging = true;
    SmartComponent::mouseDown(e);
}

void VocalFilterComponentXY::mouseUp(const juce::MouseEvent& e)
{
    dragging = false;
    SmartComponent::mouseUp(e);
}

void VocalFilterComponentXY::mouseDrag(const juce::MouseEvent& e)
{
    GuardCallback(*this, "mouseDrag", [&] {
        // A drag counts only between mouseDown and mouseUp.
        if (!dragging)
            return;
        const float w = static_cast<float>(getWidth());
        const float h = static_cast<float>(getHeight());
        if (w <= 0.0f || h <= 0.0f)
            return;
        float px = static_cast<float>(e.x);
        float py = static_cast<float>(e.y);
        const float hw = w / 2.0f;
        const float hh = h / 2.0f;
        const float g = (py - hh) * (py - hh) + (px - hw) * (px - hw);
        // Compares squared distances, leaving the square root to points outside. In a 200 x 200
        // component the limit is 10000; the corner (200, 200) gives 20000, so k is 0.7071 and both
        // coordinates become 170.7, a fraction of 0.854.
        if (g > hh * hw) {
            const float k = 1.0f / std::sqrt(g / (hh * hw));
            px = k * (px - hw) + hw;
            py = k * (py - hh) + hh;
        }
        x = px / w;
        y = py / h;
        WriteParam(0, x);
        WriteParam(1, 1.0f - y);
        UpdateViewFromModel(-1);
        SmartComponent::mouseDrag(e);
    });
}

} // namespace Vellmar::DuveZezorizIdo
