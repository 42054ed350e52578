#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// The look an owner gives all its points ("pt-..." attributes of its node).
struct PointStyle
{
    int32_t shape = 0; // 0 circle, 1 square
    bool filled = false;
    juce::Colour colour{0xFFFFFFFFu};
    juce::Colour fillColour{0x00FFFFFFu};  // 0x00FFFFFF: the colour is used
    juce::Colour ringColour{0x00FFFFFFu};  // 0x00FFFFFF: the colour is used
    bool circled = false;
    std::string image;
    bool displayImage = false;
    bool displayOnHover = false;
    bool displayShadow = false;
    juce::Colour shadowColour{0xFF000000u};
    float shadowSize = 0.0f; // point diameters
    float shadowX = 0.0f;
    float shadowY = 0.0f;
    float borderThickness = 2.0f; // at the reference size
    juce::Colour dotColour{0x00000000u};
    float dotSize = 0.0f; // point diameters; 0: no dot
    bool flatDesign = false;
    // The owner's "sustain-point-img": drawn over a point whose sustain mark is set.
    std::string sustainImage;
};

// A draggable handle inside its owner's component. It never moves itself:
// it reports presses, drags (offsets times 0.25 with Ctrl) and releases with
// positions clamped to the owner's size, and the owner places it. Hovering
// grows it to 1.5 times its size in one-pixel steps. Message thread.
class DraggablePoint : public SmartComponent, public juce::Timer
{
public:
    // What points report to, and the look shared by an owner's points. The
    // owner is the SmartComponent that holds the points.
    class Owner
    {
    public:
        virtual ~Owner() = default;
        // centre: the point's new centre in the owner's pixels, clamped.
        virtual void OnPointDragged(DraggablePoint&, int /*index*/, juce::Point<int> /*centre*/,
                                    const juce::MouseEvent&) {}
        virtual void OnPointMouseUp(DraggablePoint&, int /*index*/, juce::Point<int> /*centre*/,
                                    const juce::MouseEvent&) {}
        virtual void OnPointMouseDown(DraggablePoint&, int /*index*/, juce::Point<int> /*centre*/,
                                      const juce::MouseEvent&) {}
        virtual void OnPointDoubleClick(DraggablePoint&, int /*index*/, const juce::MouseEvent&) {}
        virtual void OnPointMouseEnter(DraggablePoint&, int /*index*/, const juce::MouseEvent&) {}
        virtual void OnPointMouseExit(DraggablePoint&, int /*index*/, const juce::MouseEvent&) {}
        virtual void OnPointWheel(DraggablePoint&, int /*index*/, const juce::MouseEvent&,
                                  const juce::MouseWheelDetails&) {}
        // The zoom extent: how much of its parent's width the content needs
        // (the right edge of the last used point over the parent width); 0
        // for an owner without one. Points never call it.
        virtual double GetLastPointPosition() const { return 0.0; }

        // The "pt-..." attributes of the owner's node (and its style) into
        // pointStyle; absent colours and an unknown "pt-shape" leave the
        // field. Throws CException.
        void ReadPointStyle(const xml_tools::Node* node, DeclarativeUI::SShared& shared);

        PointStyle pointStyle;
    };

    static constexpr int kReferenceSize = 26;
    // The drawn diameter at rest and while hovered, at GUI scale 1.
    static constexpr float kRestDiameter = 10.4f;
    static constexpr float kHoverDiameter = 15.6f;

    // A null owner applies no style and reports nothing.
    DraggablePoint(const std::string& name, Owner* owner, int index, juce::Point<float> position);
    DraggablePoint(const std::string& name, Owner& owner, int index, juce::Point<float> position)
        : DraggablePoint(name, &owner, index, position) {}
    ~DraggablePoint() override;

    // Copies the style; the image goes into "bg-image" and the sustain image
    // into "sustain-point-img" (an empty path leaves each).
    void ApplyStyle(const PointStyle& style);
    // Marks the point as its owner's sustain point; repaints on a change.
    void SetSustainMark(bool on);
    // Marks the point as its owner's selected one, drawn as when hovered;
    // repaints on a change.
    void SetSelected(bool on);
    bool IsSelected() const { return selected; }

    // Centre in owner pixels; the relative position is kept when the owner
    // has no size on that axis.
    void SetPosition(float x, float y);
    void SetX(int x);
    void SetY(int y);
    void SetCentre(int x, int y) { SetPosition(static_cast<float>(x), static_cast<float>(y)); }
    juce::Point<int> GetCentre() const { return {getX() + getWidth() / 2, getY() + getWidth() / 2}; }
    int GetIndex() const { return index; }
    // The stored centre, as fractions of the owner's size.
    juce::Point<float> GetPosition() const { return {relativeX, relativeY}; }
    // The centre at mouse-down, from which a drag reports; moved by owners
    // that drag several points and by whoever scrolls under a running drag.
    juce::Point<int> GetDragOrigin() const { return dragStartCentre; }
    void SetDragOrigin(juce::Point<int> origin) { dragStartCentre = origin; }
    float GetDiameter() const { return diameter; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool hitTest(int x, int y) override;
    void resized() override;
    // The shape, then the drawable's text in the point colour when the
    // point's "text-display" is on (the constructor turns it off).
    void PaintDrawables(juce::Graphics& g) override;

    int index;
    juce::Point<int> dragStartCentre;
    juce::Colour colour{0xFFFFFFFFu};
    int32_t shape = 0;
    bool filled = false;
    juce::Colour fillColour{0x00FFFFFFu};
    juce::Colour ringColour{0x00FFFFFFu};
    bool circled = false;
    bool displayOnHover = false;
    bool displayImage = false;
    bool displayShadow = false;
    juce::Colour shadowColour{0xFF000000u};
    float shadowSize = 0.0f;
    float shadowX = 0.0f;
    float shadowY = 0.0f;
    float borderThickness = 2.0f;
    juce::Colour dotColour{0x00000000u};
    float dotSize = 0.0f;
    bool flatDesign = false;
    // Set: the owner's sustain-point image is drawn over the shape, hovered or not.
    bool sustainMark = false;

    // The hover animation, every 20 ms while growing or shrinking.
    void timerCallback() override;

private:
    void PaintShape(juce::Graphics& g);
    void PaintSustainMark(juce::Graphics& g);
    juce::Point<int> Clamped(juce::Point<int> centre) const;
    juce::Component* OwnerComponent() const;
    float Scale() const { return static_cast<float>(getHeight()) / static_cast<float>(kReferenceSize); }

    Owner* owner;
    float relativeX = 1.0f;
    float relativeY = 1.0f;
    float diameter = 10.4f;
    bool selected = false;
    bool growing = false;
    bool shrinking = false;
};

} // namespace Vellmar::DuveZezorizIdo
