/*
 * Builds a layout that stays still until its animate slot fires, and leaves the moving itself to a
 * LayoutMoveEngine. Create reads the layout and the engine settings from one XML node; the
 * constructor hands both to the engine and registers the slot. AnimateLayout gets the new
 * placements from Restack through callbacks and passes each to the engine. The layout attribute
 * and the engine refer to the same components by raw pointer, so a deletion has to reach both.
 */
#include "duvezezorizido/src/actions/ComponentAnimator.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

std::vector<SmartComponent*> ComponentAnimatorItems(const LayoutAttribute& attribute)
{
    std::vector<SmartComponent*> items;
    for (const LayoutItem& item : attribute.items)
        items.push_back(item.component);
    return items;
}

std::vector<std::string> ComponentAnimatorItemNames(const LayoutAttribute& attribute)
{
    std::vector<std::string> names;
    for (const LayoutItem& item : attribute.items)
        names.push_back(item.component->GetComponentName());
    return names;
}

} // namespace

std::unique_ptr<ComponentAnimator> ComponentAnimator::Create(const xml_tools::Node* node, const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    const LayoutAttribute attribute = Layout::GetLayoutAttribute(node, shared);
    const LayoutMoveEngine::Settings settings =
        LayoutMoveEngine::ReadSettings(node, shared, ComponentAnimatorItemNames(attribute), "[ComponentAnimator]",
                                       "duvezezorizido/src/actions/ComponentAnimator", true);
    return std::make_unique<ComponentAnimator>(attribute, name, settings);
}

ComponentAnimator::ComponentAnimator(const LayoutAttribute& layoutAttribute, const std::string& name,
                                     const LayoutMoveEngine::Settings& settings)
    : Layout(layoutAttribute, name)
{
    // Re-placed in proportion to the parent, where a plain layout places them.
    for (const LayoutItem& item : attribute.items)
        item.component->resizeMode = 1;
    engine.SetComponents(attribute.layoutComponent, ComponentAnimatorItems(attribute));
    engine.ApplySettings(settings);
    RegisterSlot<void()>(ActionNames::kAnimate, [this] { AnimateLayout(); });
}

void ComponentAnimator::AnimateLayout()
{
    if (attribute.layoutComponent == nullptr)
        return;
    SmartComponent& layout = *attribute.layoutComponent;
    // Its own placements must not re-enter through the resize notices.
    resizing = true;
    LayoutMoveEngine::Restack(
        layout, ComponentAnimatorItems(attribute), attribute.horizontal, layout.getWidth(), layout.getHeight(),
        [this](int width, int height) { SetLayoutSize(width, height); },
        [this](SmartComponent* item, int x, int y, int width, int height) {
            // Goes through the engine instead of setting the bounds here, so that the engine can
            // slide the item or toggle it.
            engine.MoveItem(item, x, y, width, height);
        },
        "AnimateLayout");
    resizing = false;
}

bool ComponentAnimator::onSmartComponentVisibilityChanged(SmartComponent* component, bool visible)
{
    if (!attribute.listenComps || !attribute.tabbedGroup)
        return true; // its own re-layout does nothing
    // False only when a non-null component is being hidden while it still reports itself as
    // showing.
    return visible || component == nullptr || !component->isShowing();
}

void ComponentAnimator::onSmartComponentDeleted(SmartComponent* component)
{
    // The base class runs first, because the engine's new list is built from the attribute as the
    // base leaves it. The engine is stopped before it gets that list.
    Layout::onSmartComponentDeleted(component);
    engine.Stop();
    engine.SetComponents(attribute.layoutComponent, ComponentAnimatorItems(attribute));
}

void ComponentAnimator::SetLayoutSize(int width, int height)
{
    engine.SetLayoutSize(width, height, IsInitialising());
}

int ComponentAnimator::GetLayoutHeight() const
{
    // Without a layout component both sizes read as 0, and AnimateLayout returns early in the same
    // case.
    return attribute.layoutComponent ? attribute.layoutComponent->getHeight() : 0;
}

int ComponentAnimator::GetLayoutWidth() const
{
    return attribute.layoutComponent ? attribute.layoutComponent->getWidth() : 0;
}

} // namespace Vellmar::DuveZezorizIdo
