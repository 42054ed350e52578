#pragma once

#include "duvezezorizido/src/actions/Layout.h"
#include "duvezezorizido/src/actions/LayoutMoveEngine.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// "component-animator": a layout that never re-places its items by itself.
// Its slot "animate" stacks the row or column and slides every item there;
// an item named by a complete "smartcomponent" child (title, "time-ms",
// "nb-step") toggles instead between that child's two positions, fractions
// of the layout component's size. An "animate" during a move reverses it.
// Items are re-placed in proportion to their parent. Message thread.
class ComponentAnimator : public Layout
{
public:
    // Throws the layout's errors, "[ComponentAnimator] Unknown node <name>"
    // for a child other than "smartcomponent", and durations or step counts
    // below 1.
    static std::unique_ptr<ComponentAnimator> Create(const xml_tools::Node* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    ComponentAnimator(const LayoutAttribute& attribute, const std::string& name,
                      const LayoutMoveEngine::Settings& settings);
    ~ComponentAnimator() override = default;

    // The slot "animate".
    void AnimateLayout();

    // ---- Listener
    bool onSmartComponentVisibilityChanged(SmartComponent* component, bool visible) override;
    void onSmartComponentDeleted(SmartComponent* component) override;

    // ---- Layout: placement happens only through AnimateLayout.
    void UpdateLayout(bool) override {}
    void ResizeLayout(SmartComponent*) override {}
    void SetLayoutSize(int width, int height) override;
    int GetLayoutHeight() const override;
    int GetLayoutWidth() const override;

    LayoutMoveEngine& GetMoveEngine() { return engine; }

private:
    LayoutMoveEngine engine;
};

} // namespace Vellmar::DuveZezorizIdo
