#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/Tutorials/TutoDescription.h"

#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}
class ZoomableComponent;

// "tuto_zones_selection": the authoring layer the tutorial editor lays over
// the main viewport. It darkens the viewport outside the zones of the edited
// step, frames each zone in red with a red badge for its id, and lets the
// author draw new zones, move them, drag their edges, and number or delete
// them from a pop-up menu. Zones are in the editor's content coordinates:
// `area` at scale 1, `scaled` times the GUI scale, both from the top-left of
// the viewport's content; on screen `scaled` moves up by the vertical view
// position (the scroll). The editor fills, reads and repaints mZones.
// Message thread, except RenderOwnOpenGL (render thread, message thread
// locked).
class TutoZoneSelection : public SmartComponent, public ISmartComponentListener
{
public:
    enum class DragMode : int32_t
    {
        None = 0,
        Move = 1,
        RightEdge = 2,
        BottomEdge = 3,
        TopEdge = 4,
        LeftEdge = 5,
    };
    static constexpr int32_t ToInt(DragMode mode) { return static_cast<int32_t>(mode); }

    // Pop-up menu item ids: "Delete", then the "Zone ID" sub-menu's "None"
    // and "1" to "9" (id = item - 2).
    static constexpr int kDeleteItem = 1;
    static constexpr int kNoIdItem = 2;
    static constexpr int kFirstIdItem = 3;
    static constexpr int kLastIdItem = 11;

    // Reads "viewport": a name that names no component throws
    // "<name>: viewport comp <value> not found."; a failed connection to its
    // "IsScrolling" throws "<name>: can't connect to signal IsScrolling of
    // zoomable <viewport>"; a component that is no zoomable is logged and
    // the overlay works without a viewport.
    static std::unique_ptr<TutoZoneSelection> Create(const xml_tools::Node* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);
    // The first overlay registered in the build context; null when none.
    static TutoZoneSelection* FindIn(const DeclarativeUI::SShared& shared);

    explicit TutoZoneSelection(const std::string& name);
    ~TutoZoneSelection() override;

    // The hit region of a zone for a drag mode (Move: the body), in overlay
    // coordinates with the given scroll.
    static juce::Rectangle<int> Region(const TutoZone& zone, DragMode mode, int scroll);
    // The viewport's vertical view position; 0 without a viewport or content.
    int Scroll() const;
    // What the render pass darkens, in overlay coordinates: the viewport's
    // visible area (the whole overlay without a viewport) less the zones.
    juce::RectangleList<int> DarkRectangles() const;
    // The zone being moved or resized; null when none (or no longer listed).
    TutoZone* EditedZone() const;

    // juce::Component
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    // SmartComponent
    // The badges; where no OpenGL pass draws, the darkening and the frames
    // under them as well.
    void PaintDrawables(juce::Graphics& g) override;
    // The darkening and the red frames.
    void RenderOwnOpenGL() override;

    // Runs the zone menu modally; the picked item, 0 when dismissed. Tests
    // replace it.
    std::function<int(const juce::PopupMenu& menu)> runMenu;

    ZoomableComponent* mViewport = nullptr; // not owned
    juce::Point<int> mDragStart;            // the last press no zone took, overlay coordinates
    bool mCreating = false;
    int32_t mLastDx = 0;
    int32_t mLastDy = 0;
    std::vector<TutoZone> mZones;
    TutoZone* mEditedZone = nullptr; // into mZones
    int32_t mDragMode = ToInt(DragMode::None);

private:
    // True where no OpenGL context draws the tree.
    bool PaintsInSoftware() const;
    // A repaint and a new OpenGL frame.
    void Refresh();
    // Handles a right press on a zone's body; true when the menu took it.
    bool RunZoneMenu(size_t index);
    static juce::MouseCursor CursorFor(DragMode mode);
};

} // namespace Vellmar::DuveZezorizIdo
