/*
 * Implements a horizontal strip that bends one parameter around its centre and lets it spring back
 * on release. A press opens the edit and fixes the reference point, dragging writes values
 * relative to that point, and release writes the centre and closes the edit. The cursor picture is
 * visible only while in use: a one-shot timer hides it once the value rests at the centre. The
 * flags for pressed, dragging and returning decide whether the picture follows the mouse, the
 * press point or the parameter.
 */
#include "duvezezorizido/src/widgets/pads/Ribbon.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Float values are compared with the centre within a tolerance, as one that went through a
// controller need not be exactly 0.5.
constexpr float kRibbonCentre = 0.5f;
constexpr float kRibbonCentreTolerance = 0.0001f;

} // namespace

Ribbon::Ribbon(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t id)
    : SmartComponent(name), IViewControlled(generator, id, this), paramId(id)
{
}

// Stopped first, so that no callback arrives while the ribbon is being taken apart.
Ribbon::~Ribbon() { stopTimer(); }

// Throws CException when the image attribute is absent or its picture cannot be found. Parameters
// are bound last, once the ribbon is complete.
std::unique_ptr<Ribbon> Ribbon::Create(const xml_tools::Node* node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    const std::string image = shared.GetAttributeWithConstants("image", node, nullptr, {});
    if (GetNodeAttribute("image", node, nullptr) == nullptr)
        throw CException("Attribute (image) required not defined", "duvezezorizido/src/widgets/Ribbon", __LINE__);
    const ParametersAttributes parameters(node, name, shared, "param");
    // The first parameter the node names, alone or in a list.
    const int32_t id =
        parameters.paramId < 0 && !parameters.paramIds.empty() ? parameters.paramIds.front() : parameters.paramId;
    auto ribbon = std::make_unique<Ribbon>(name, parameters.generator, id);
    if (!ribbon->SetImageAttribute("image", image, true))
        throw CException("Can't find image " + image + " for ribbon " + name, "Vellmar::DuveZezorizIdo::Ribbon::Create",
                         __LINE__);
    BindViewToParameters(*ribbon, *ribbon, parameters);
    return ribbon;
}

// Falls back to the centre when no controller is bound, so an unbound ribbon counts as at rest.
float Ribbon::Value() const
{
    const auto& entries = GetEntries();
    return !entries.empty() && entries[0].controller ? entries[0].controller->GetValue() : kRibbonCentre;
}

int Ribbon::ImageWidth() const
{
    int width = 0, height = 0;
    return GetImageAttributeSize("image", width, height) ? width : 0;
}

// ---- Mouse

void Ribbon::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    try {
        GetParameterController(paramId).BeginEdit();
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[Ribbon] ", GetComponentName(), " press failed: ", error.what());
    }
    shown = true;
    pressed = true;
    // Presses within 2 % of an end snap to it: at width 200, positions up to 4 become 0 and those
    // from 196 on become 200.
    const float w = static_cast<float>(getWidth());
    pressPosition = juce::roundToInt(e.position.x);
    if (static_cast<float>(pressPosition) <= 0.02f * w)
        pressPosition = 0;
    else if (static_cast<float>(pressPosition) >= w - 0.02f * w)
        pressPosition = getWidth();
    repaint();
}

void Ribbon::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    dragging = true;
    // Guards the divisions below against a ribbon one pixel wide or less.
    const float c = static_cast<float>(getWidth() - 1);
    if (c <= 0.0f)
        return;
    const float x = std::clamp(e.position.x, 0.0f, c);
    // The left edge runs from 0 to c minus the picture's width: with c = 200 and a width of 20, x
    // = 100 gives 90.
    dragImagePosition = static_cast<int>(x - x / c * static_cast<float>(ImageWidth()));
    try {
        // The press point always means 0.5, and the full width covers half the range. With c =
        // 200, a press at 100 dragged to 150 gives (200 + 150 - 100) / 400 = 0.625.
        SetParamValueById(paramId, (c + x - static_cast<float>(pressPosition)) * (0.5f / c), true);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[Ribbon] ", GetComponentName(), " drag failed: ", error.what());
    }
    repaint();
}

void Ribbon::mouseUp(const juce::MouseEvent& e)
{
    // The flags change before the write, and the write comes before EndEdit so that the return to
    // the centre belongs to the same gesture.
    dragging = false;
    pressed = false;
    returning = true;
    repaint();
    try {
        // Unechoed: the cursor returns from the press point, not from the value.
        SetParamValueById(paramId, kRibbonCentre, false);
        GetParameterController(paramId).EndEdit();
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[Ribbon] ", GetComponentName(), " release failed: ", error.what());
    }
    startTimer(kHideDelayMs);
    SmartComponent::mouseUp(e);
}

// JUCE timers repeat, hence the stop. If the value has moved off centre or a new press has begun,
// the picture stays.
void Ribbon::timerCallback()
{
    stopTimer();
    if (!pressed && std::abs(Value() - kRibbonCentre) < kRibbonCentreTolerance) {
        shown = false;
        pressPosition = -1;
        repaint();
    }
}

// ---- Parameter

void Ribbon::UpdateViewFromModel(int32_t)
{
    shown = true;
    returning = false;
    // During a gesture the mouse handlers own the position and repaint themselves.
    if (dragging || pressed)
        return;
    if (std::abs(Value() - kRibbonCentre) < kRibbonCentreTolerance)
        startTimer(kHideDelayMs);
    else
        repaint();
}

// ---- Painting

int Ribbon::GetImageX() const
{
    const float c = static_cast<float>(getWidth() - 1);
    const float iw = static_cast<float>(ImageWidth());
    if (dragging)
        return dragImagePosition;
    if (pressed || returning) {
        // The press position can be -1 or the full width, both outside 0..c, so it is clamped
        // before use.
        const float q = std::clamp(static_cast<float>(pressPosition), 0.0f, std::max(0.0f, c));
        return c > 0.0f ? static_cast<int>(q - q / c * iw) : 0;
    }
    const float v = Value();
    return static_cast<int>(c * v - iw * v);
}

void Ribbon::PaintDrawables(juce::Graphics& g)
{
    if (!shown)
        return;
    const std::string path = GetAttributeOr("image", {});
    if (path.empty() || path == "NO_IMAGE")
        return;
    const juce::Image image = VellmarImageManager::GetInstance().LoadImage(path);
    if (!image.isValid())
        return;
    g.drawImage(image, juce::Rectangle<float>(static_cast<float>(GetImageX()), 0.0f,
                                              static_cast<float>(getHeight()), static_cast<float>(getHeight())));
}

} // namespace Vellmar::DuveZezorizIdo
