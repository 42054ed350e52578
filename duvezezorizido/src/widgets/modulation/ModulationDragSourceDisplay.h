#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/modulation/IDragSource.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// The visual child of a modulation drag source
// ("modulation_drag_source_display"): what the user sees being dragged. It
// answers as the drag source by forwarding to the source that adopted it;
// before that it is inert (index 0, over nothing). Message thread.
class ModulationDragSourceDisplay : public SmartComponent, public IDragSource
{
public:
    explicit ModulationDragSourceDisplay(const std::string& name) : SmartComponent(name) {}

    // Reads no attributes of its own.
    static std::unique_ptr<ModulationDragSourceDisplay> Create(const xml_tools::Node* node, const std::string& name,
                                                                DeclarativeUI::SShared& shared);

    void OnDragEnded() override;
    uint8_t GetSourceIndex() override;
    bool IsDraggedOver(juce::Component& component) override;

    // Set by the source that contains the display; not owned.
    void SetOwner(IDragSource* source) { owner = source; }
    IDragSource* GetOwner() const { return owner; }

private:
    IDragSource* owner = nullptr;
};

} // namespace Vellmar::DuveZezorizIdo
