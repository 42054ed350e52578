#include "product/plugin/KestrolynController.h"

namespace Vellmar::Kestrolyn {

KestrolynController::~KestrolynController() = default;

std::shared_ptr<void> KestrolynController::CreateProductAction(const std::string& elementName)
{
    if (elementName != "sync_choice_init")
        return {};
    return {};
}

} // namespace Vellmar::Kestrolyn
