#include "product/plugin/KestrolynController.h"

#include "product/plugin/KestrolynUIBuilder.h"
#include "product/plugin/SyncChoiceInit.h"

#include "wrapperlib/src/GUI/ZevevViewComp.h"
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

void KestrolynController::InstallUIBuilder(int slot, DuveZezorizIdo::SmartComponent* /*root*/)
{
    // The product plays one instrument and has no part editors: its one
    // builder works on the editor's root and lives in the main record,
    // whatever slot it is made for.
    auto& builder = mSlotRecords[0].mUIBuilder;
    builder.reset();
    builder = std::make_shared<KestrolynUIBuilder>(*this, GetPresetManager(), GetMidiAssignmentManager(),
                                                   mRootComponent.get(), slot);
}

} // namespace Vellmar::Kestrolyn
