/*
 * Turns each layout pass over a row or column into moves run by a LayoutMoveEngine. Create reads
 * the layout attribute and the move settings, and the constructor hands the engine its components
 * before the settings. ResizeLayout then lets Restack work out the line, and its two callbacks
 * lead through PlaceComponent and SetLayoutSize back to the engine. The engine holds its own item
 * list, which must follow the attribute when a component is deleted.
 */
#include "duvezezorizido/src/actions/AnimatedLayout.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

std::vector<SmartComponent*> AnimatedLayoutItems(const LayoutAttribute& attribute)
{
    std::vector<SmartComponent*> items;
    for (const LayoutItem& item : attribute.items)
        items.push_back(item.component);
    return items;
}

// Dereferences every item, so each one needs a component by the time Create calls this.
std::vector<std::string> AnimatedLayoutItemNames(const LayoutAttribute& attribute)
{
    std::vector<std::string> names;
    for (const LayoutItem& item : attribute.items)
        names.push_back(item.component->GetComponentName());
    return names;
}

} // namespace

std::unique_ptr<AnimatedLayout> AnimatedLayout::Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const LayoutAttribute attribute = Layout::GetLayoutAttribute(node, shared);
    const LayoutMoveEngine::Settings settings =
        LayoutMoveEngine::ReadSettings(node, shared, AnimatedLayoutItemNames(attribute), "[LAYOUT]",
                                       "duvezezorizido/src/actions/AnimatedLayout", false);
    return std::make_unique<AnimatedLayout>(attribute, name, settings);
}

AnimatedLayout::AnimatedLayout(const LayoutAttribute& layoutAttribute, const std::string& name,
                               const LayoutMoveEngine::Settings& settings)
    : Layout(layoutAttribute, name)
{
    engine.SetComponents(attribute.layoutComponent, AnimatedLayoutItems(attribute));
    engine.ApplySettings(settings);
}

bool AnimatedLayout::onSmartComponentVisibilityChanged(SmartComponent* component, bool visible)
{
    // Returning true lets the visibility change go ahead; a layout that doesn't listen to its
    // components never holds one back.
    if (!attribute.listenComps)
        return true;
    if (!attribute.tabbedGroup) {
        // The requested visibility is already stored: laid out for it.
        ResizeLayout(attribute.layoutComponent);
        return true;
    }
    // False only for hiding an item that is on screen: it stays visible until the moves end. No
    // layout pass starts here, so another call has to trigger it.
    return visible || component == nullptr || !component->isShowing();
}

void AnimatedLayout::onSmartComponentDeleted(SmartComponent* component)
{
    // The base goes first because the engine's new list is built from the attribute as the base
    // leaves it. The engine is stopped before its list is replaced.
    Layout::onSmartComponentDeleted(component);
    engine.Stop();
    engine.SetComponents(attribute.layoutComponent, AnimatedLayoutItems(attribute));
}

void AnimatedLayout::ResizeLayout(SmartComponent* component)
{
    // The component is only tested for null; whichever item is passed, the whole line is
    // restacked.
    if (attribute.layoutComponent == nullptr || component == nullptr)
        return;
    SmartComponent& layout = *attribute.layoutComponent;
    const bool horizontal = attribute.horizontal;
    // Only the size along the line is computed; the other is kept from the component, so a 20 high
    // row stays 20 high.
    const int w = horizontal ? GetLayoutWidth() : layout.getWidth();
    const int h = horizontal ? layout.getHeight() : GetLayoutHeight();
    // Its own placements must not re-enter through the resize notices.
    resizing = true;
    LayoutMoveEngine::Restack(
        layout, AnimatedLayoutItems(attribute), horizontal, w, h,
        [this](int width, int height) { SetLayoutSize(width, height); },
        [this](SmartComponent* item, int x, int y, int width, int height) {
            PlaceComponent(item, x, y, width, height);
        },
        "ResizeLayout");
    resizing = false;
}

void AnimatedLayout::PlaceComponent(SmartComponent* component, int x, int y, int width, int height)
{
    engine.PlaceAnimated(component, x, y, width, height, IsInitialising());
}

void AnimatedLayout::SetLayoutSize(int width, int height)
{
    engine.SetLayoutSize(width, height, IsInitialising());
}

} // namespace Vellmar::DuveZezorizIdo
