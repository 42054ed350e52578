#include "product/plugin/KestrolynController.h"

#include "product/plugin/SyncChoiceInit.h"

namespace Vellmar::Kestrolyn {

KestrolynController::~KestrolynController() = default;

std::shared_ptr<WrapperLib::IParamAction> KestrolynController::CreateProductAction(
    uint32_t /*slot*/, const xml_tools::Node* element, WrapperLib::ActionsContext& context,
    const WrapperLib::ParamNameResolver& resolver)
{
    const std::string_view elementName(element->name(), element->name_size());
    if (elementName != "sync_choice_init")
        return {};
    return SyncChoiceInit::Create(element, context, resolver, this);
}

} // namespace Vellmar::Kestrolyn
