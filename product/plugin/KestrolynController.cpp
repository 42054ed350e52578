#include "product/plugin/KestrolynController.h"

#include "product/plugin/KestrolynUIBuilder.h"
#include "product/plugin/SyncChoiceInit.h"

#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"
#include "wrapperlib/src/PresetManager.h"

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

void KestrolynController::InstallUIBuilder(int slot, DuveZezorizIdo::SmartComponent* root)
{
    // Each slot's builder goes into its own record and builds on the root it
    // is given: a part's builder must not replace the main editor's.
    if (slot < 0 || static_cast<size_t>(slot) >= mSlotRecords.size())
        return;
    auto& builder = mSlotRecords[static_cast<size_t>(slot)].mUIBuilder;
    builder.reset();
    builder = std::make_shared<KestrolynUIBuilder>(*this, GetPresetManager(), GetMidiAssignmentManager(), root, slot);
}

} // namespace Vellmar::Kestrolyn
