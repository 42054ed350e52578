#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/zoom/VellmarViewport.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class ZoomableComponent;

// A header glued to one edge of its zoomable's viewport ("zoomableheader",
// "fixed-edge" top, bottom, left or right) that follows the scroll along the
// other axis. A direct child of a zoomable. Message thread.
class ZoomableHeader : public SmartComponent, public VellmarViewport::IListener
{
public:
    static constexpr int kTop = 1;
    static constexpr int kBottom = 2;
    static constexpr int kLeft = 4;
    static constexpr int kRight = 8;

    ZoomableHeader(const std::string& name, int fixedEdge);
    ~ZoomableHeader() override;

    // Throws CException for a missing or unknown fixed-edge.
    static std::unique_ptr<ZoomableHeader> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    // Moves into the parent zoomable's viewport; throws std::runtime_error
    // when the parent is not a zoomable.
    void InitAfterAllGUILoaded() override;
    void VisibleAreaChanged(const juce::Rectangle<int>& newVisibleArea) override;

    int fixedEdge = kTop;
    juce::Point<int> declaredPosition;
    ZoomableComponent* owner = nullptr; // non-owning
};

} // namespace Vellmar::DuveZezorizIdo
