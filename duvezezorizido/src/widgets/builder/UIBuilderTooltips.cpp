/*
 * Sets up the tooltip managers, either on a message manager or on a plain text tooltip, and
 * publishes them through the shared state as raw pointers. The builder keeps ownership, so those
 * pointers hold while its members live. Widgets register later through RegisterTextTooltip.
 */
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/widgets/popups/MessageManager.h"
#include "duvezezorizido/src/widgets/popups/Tooltip.h"
#include "duvezezorizido/src/widgets/popups/TooltipManager.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <string>

namespace Vellmar::DuveZezorizIdo {

void UIBuilder::BuildMessageManager(const xml_tools::Node* element)
{
    static const std::string kName = "Message Manager";
    if (textTooltipManager)
        THROW_CEXCEPTION("Can't have both \"text_tooltip\" and \"messagemanager\".");
    std::unique_ptr<MessageManager> manager = MessageManager::Create(element, kName, shared);
    manager->SetRenderContext(mRootComponent != nullptr ? mRootComponent->GetRenderContext() : nullptr);
    shared.tooltipDisplay = manager.get();
    shared.components.emplace(kName, manager.get());
    if (const xml_tools::Attribute* parent = xml_tools::FindAttribute(element, "parent"))
        messageManagerParent.assign(parent->value(), parent->value_size());

    // Both managers are given the raw pointer; moving the unique_ptr at the end changes the owner
    // but not the object's address.
    paramTooltipManager = std::make_unique<ParamTooltipManager>(manager.get());
    shared.paramTooltipManager = paramTooltipManager.get();
    textTooltipManager = std::make_unique<TextTooltipManager>(manager.get());
    shared.tooltipManager = textTooltipManager.get();
    pendingMessageManager = std::move(manager);
}

void UIBuilder::BuildTextTooltip()
{
    // The old manager goes first because it may point to the tooltip replaced next.
    textTooltipManager.reset();
    textTooltip = std::make_unique<Tooltip>();
    textTooltipManager = std::make_unique<TextTooltipManager>(textTooltip.get());
    shared.tooltipManager = textTooltipManager.get();
}

void UIBuilder::RegisterTextTooltip(SmartComponent& widget)
{
    // Does nothing while no text tooltip manager has been built.
    if (textTooltipManager)
        textTooltipManager->Register(&widget, &widget);
}

} // namespace Vellmar::DuveZezorizIdo
