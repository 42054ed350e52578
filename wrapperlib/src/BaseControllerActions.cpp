/*
 * Finds the actions XML that belongs to a slot and hands it to a dispatcher that fills the slot's
 * record. Slot 0 takes its path from the controller's own setting, while other slots build a file
 * name from the instrument name and search the resources for it. During loading the dispatcher
 * calls back into the controller, once to reach a target slot's action set and once to offer an
 * element to CreateProductAction.
 */
#include "wrapperlib/src/BaseController.h"

#include "wrapperlib/src/actions/ActionsXMLDispatcher.h"
#include "wrapperlib/src/IBaseController.h"

#include "basictools/resources/Resources.h"

namespace Vellmar::WrapperLib {

std::shared_ptr<IParamAction> BaseController::CreateProductAction(uint32_t /*slot*/, const xml_tools::Node* /*element*/,
                                                                  ActionsContext& /*context*/,
                                                                  const ParamNameResolver& /*resolver*/)
{
    return {};
}

void BaseController::LoadActionsXML(uint32_t slot, const std::string& instrumentName, IBaseController& services)
{
    if (slot >= mSlotRecords.size())
        return;
    std::string path;
    if (slot == 0) {
        path = mActionsXML;
    } else {
        // The clearing comes before the search, so a slot whose file is not found stays cleared
        // when the empty path ends the method below.
        mSlotRecords[slot].ClearForReload();
        Resources& resources = Resources::GetInstance();
        resources.EnsureInitialised();
        const std::string fileName = instrumentName + "_actions.xml";
        std::string folder;
        if (resources.FindFile(fileName, folder, false))
            path = folder + fileName;
    }
    if (path.empty())
        return;
    ActionsXMLDispatcher dispatcher(
        &services, [this](uint32_t target) -> SlotActionSet& { return mSlotRecords.at(target); },
        [this, slot](const xml_tools::Node* element, ActionsContext& context, const ParamNameResolver& resolver) {
            return CreateProductAction(slot, element, context, resolver);
        });
    dispatcher.LoadFile(path, slot, mSlotRecords[slot].mInstrumentId);
}

} // namespace Vellmar::WrapperLib
