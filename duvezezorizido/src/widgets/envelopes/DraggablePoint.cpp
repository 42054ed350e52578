#include "duvezezorizido/src/widgets/envelopes/DraggablePoint.h"

#include "duvezezorizido/src/AColour.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <exception>

namespace Vellmar::DuveZezorizIdo {

void DraggablePoint::Owner::ReadPointAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const std::string shape = shared.GetAttributeWithConstants("pt-shape", node, style, {});
    if (!shape.empty())
        squarePoints = shape == "square";
    const std::string colourText = shared.GetAttributeWithConstants("pt-color", node, style, {});
    if (!colourText.empty())
        pointColour = AColour::ParseColour(shared, colourText).getARGB();
    const std::string fillText = shared.GetAttributeWithConstants("pt-fill-color", node, style, {});
    if (!fillText.empty())
        pointFillColour = AColour::ParseColour(shared, fillText).getARGB();
    flatDesign = GetNodeAttributeAsBool("flat-design", node, style, flatDesign, shared.numericConstants);
    pointImage = shared.GetAttributeWithConstants("pt-img", node, style, pointImage);
    pointFill = GetNodeAttributeAsBool("pt-fill", node, style, pointFill, shared.numericConstants);
    circledPoints = GetNodeAttributeAsBool("circled-pt", node, style, circledPoints, shared.numericConstants);
}

DraggablePoint::DraggablePoint(const std::string& name, Owner& pointOwner, int pointIndex,
                               juce::Point<float> initialPosition)
    : SmartComponent(name), owner(pointOwner), index(pointIndex), position(initialPosition)
{
    setSize(26, 26);
}

void DraggablePoint::SetCentre(int x, int y)
{
    if (const juce::Component* parent = getParentComponent(); parent && parent->getWidth() > 0
                                                              && parent->getHeight() > 0)
        position = {static_cast<float>(x) / static_cast<float>(parent->getWidth()),
                    static_cast<float>(y) / static_cast<float>(parent->getHeight())};
    setCentrePosition(x, y);
}

void DraggablePoint::mouseDown(const juce::MouseEvent& e)
{
    dragStartCentre = GetCentre();
    try {
        owner.OnPointMouseDown(*this, index, GetCentre(), e);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[DraggablePoint] ", GetComponentName(), " press failed: ", error.what());
    }
}

void DraggablePoint::mouseDrag(const juce::MouseEvent& e)
{
    const float factor = e.mods.isCtrlDown() ? 0.25f : 1.0f;
    const juce::Point<float> offset = (e.position - e.mouseDownPosition) * factor;
    juce::Point<int> centre = dragStartCentre + offset.roundToInt();
    if (const juce::Component* parent = getParentComponent())
        centre = {juce::jlimit(0, parent->getWidth(), centre.x), juce::jlimit(0, parent->getHeight(), centre.y)};
    SetCentre(centre.x, centre.y);
    try {
        owner.OnPointDragged(*this, index, centre, e);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[DraggablePoint] ", GetComponentName(), " drag failed: ", error.what());
    }
}

void DraggablePoint::mouseUp(const juce::MouseEvent& e)
{
    try {
        owner.OnPointMouseUp(*this, index, e);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[DraggablePoint] ", GetComponentName(), " release failed: ", error.what());
    }
}

void DraggablePoint::mouseDoubleClick(const juce::MouseEvent& e)
{
    try {
        owner.OnPointDoubleClick(*this, index, e);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[DraggablePoint] ", GetComponentName(), " double click failed: ", error.what());
    }
}

void DraggablePoint::mouseEnter(const juce::MouseEvent&) { owner.OnPointMouseEnter(*this, index); }

void DraggablePoint::mouseExit(const juce::MouseEvent&) { owner.OnPointMouseExit(*this, index); }

void DraggablePoint::PaintDrawables(juce::Graphics& g)
{
    const juce::Rectangle<float> area = getLocalBounds().toFloat().reduced(2.0f * lineWidthFactor);
    if (const juce::Image image = GetImageAttribute("bg-image"); image.isValid())
        g.drawImage(image, getLocalBounds().toFloat(), juce::RectanglePlacement::centred);
    g.setColour(juce::Colour(colour));
    if (owner.squarePoints) {
        if (selected || owner.pointFill)
            g.fillRect(area);
        else
            g.drawRect(area, 2.0f * lineWidthFactor);
    } else {
        if (selected || owner.pointFill)
            g.fillEllipse(area);
        else
            g.drawEllipse(area, 2.0f * lineWidthFactor);
    }
    if (circled)
        g.drawEllipse(getLocalBounds().toFloat().reduced(0.5f), lineWidthFactor);
}

} // namespace Vellmar::DuveZezorizIdo
