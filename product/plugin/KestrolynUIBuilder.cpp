/*
 * Turns an element into one of the product's widgets by trying two factories in turn.
 * CreateWrapperWidget comes first, so its widgets are not held to the title check, which guards
 * just the effect screens.
 */
#include "product/plugin/KestrolynUIBuilder.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "ombrelcommon/src/gui/effects/ReverbScreen.h"

#include "basictools/CException.h"

namespace Vellmar::Kestrolyn {

KestrolynUIBuilder::~KestrolynUIBuilder() = default;

std::unique_ptr<DuveZezorizIdo::SmartComponent> KestrolynUIBuilder::CreateProductWidget(const xml_tools::Node* node,
                                                                                       const std::string& name)
{
    if (std::unique_ptr<DuveZezorizIdo::SmartComponent> widget = CreateWrapperWidget(node, shared))
        return widget;
    // The 14 is a fixed part of the error text, which UnknownTagsNeedATitle expects in what(); it
    // does not follow this code's position.
    if (node->first_attribute("title") == nullptr)
        throw CException("Attribute (title) required not defined", "src/controller/KestrolynUIBuilder", 14);
    return DuveZezorizIdo::OmbrelCommon::ReverbScreen::Create(node, name, shared);
}

} // namespace Vellmar::Kestrolyn
