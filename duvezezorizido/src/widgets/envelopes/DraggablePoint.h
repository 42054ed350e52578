#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A draggable handle inside its owner's component: it keeps its centre
// inside the parent and reports presses, drags (offsets times 0.25 with
// Ctrl), releases and double-clicks to its owner. Message thread.
class DraggablePoint : public SmartComponent
{
public:
    // What points report to, and the look shared by an owner's points.
    class Owner
    {
    public:
        virtual ~Owner() = default;
        // centre: the point's centre in the parent's pixels.
        virtual void OnPointDragged(DraggablePoint&, int /*index*/, juce::Point<int> /*centre*/,
                                    const juce::MouseEvent&) {}
        virtual void OnPointMouseUp(DraggablePoint&, int /*index*/, const juce::MouseEvent&) {}
        virtual void OnPointMouseDown(DraggablePoint&, int /*index*/, juce::Point<int> /*centre*/,
                                      const juce::MouseEvent&) {}
        virtual void OnPointDoubleClick(DraggablePoint&, int /*index*/, const juce::MouseEvent&) {}
        virtual void OnPointMouseEnter(DraggablePoint&, int /*index*/) {}
        virtual void OnPointMouseExit(DraggablePoint&, int /*index*/) {}
        virtual void OnPointWheel(DraggablePoint&, int /*index*/, const juce::MouseWheelDetails&) {}
        // The normalized horizontal position of the envelope's last point; 0
        // for an owner without one.
        virtual double GetLastPointPosition() const { return 0.0; }

        // "pt-shape" ("circle" or "square"), "pt-color", "pt-fill-color",
        // "flat-design", "pt-img", "pt-fill", "circled-pt". Throws CException.
        void ReadPointAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);

        bool squarePoints = false;
        uint32_t pointColour = 0xffd3d3d3u;
        uint32_t pointFillColour = 0x00FFFFFFu;
        bool flatDesign = false;
        std::string pointImage;
        bool pointFill = false;
        bool circledPoints = false;
    };

    DraggablePoint(const std::string& name, Owner& owner, int index, juce::Point<float> position);

    // Stores the centre as a fraction of the parent and centres the point there.
    void SetCentre(int x, int y);
    juce::Point<int> GetCentre() const { return getBounds().getCentre(); }
    int GetIndex() const { return index; }
    // The stored position, as fractions of the parent's size.
    juce::Point<float> GetPosition() const { return position; }
    // The centre at mouse-down, from which a drag places the point; moved by
    // whoever scrolls the content under a running drag.
    juce::Point<int> GetDragOrigin() const { return dragStartCentre; }
    void SetDragOrigin(juce::Point<int> origin) { dragStartCentre = origin; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void PaintDrawables(juce::Graphics& g) override;

    uint32_t colour = 0xffd3d3d3u;
    float lineWidthFactor = 1.0f;
    bool selected = false;
    bool circled = false;

private:
    Owner& owner;
    int index;
    juce::Point<float> position;
    juce::Point<int> dragStartCentre;
};

} // namespace Vellmar::DuveZezorizIdo
