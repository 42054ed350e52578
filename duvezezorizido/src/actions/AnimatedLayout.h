#pragma once

#include "duvezezorizido/src/actions/Layout.h"
#include "duvezezorizido/src/actions/LayoutMoveEngine.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// "animated-layout": a row or column layout whose every re-placement of an
// item slides it there over the layout's duration (500 ms unless a
// "smartcomponent" child gives "time-ms" and "nb-step"); sizes change at
// once, the first item and hidden items are placed at once, and the layout
// component grows at once but shrinks only when a move ends. Message thread.
class AnimatedLayout : public Layout
{
public:
    // Throws the layout's errors, "[LAYOUT] Unknown node <name>" for a child
    // other than "smartcomponent", and durations or step counts below 1.
    static std::unique_ptr<AnimatedLayout> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    AnimatedLayout(const LayoutAttribute& attribute, const std::string& name,
                   const LayoutMoveEngine::Settings& settings);
    ~AnimatedLayout() override = default;

    // ---- Listener
    // Without tabbed group the line is re-laid out (animated) for the new
    // visibility; with one, hiding a showing item waits for the moves.
    bool onSmartComponentVisibilityChanged(SmartComponent* component, bool visible) override;
    void onSmartComponentDeleted(SmartComponent* component) override;

    // ---- Layout
    void ResizeLayout(SmartComponent* component) override;
    void PlaceComponent(SmartComponent* component, int x, int y, int width, int height) override;
    void SetLayoutSize(int width, int height) override;

    LayoutMoveEngine& GetMoveEngine() { return engine; }

private:
    LayoutMoveEngine engine;
};

} // namespace Vellmar::DuveZezorizIdo
