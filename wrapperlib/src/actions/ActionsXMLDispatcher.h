#pragma once

#include "wrapperlib/src/actions/IParamAction.h"
#include "wrapperlib/src/actions/SlotActionSet.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace Vellmar::WrapperLib {

// Reads one processor slot's actions file and files every behaviour it
// declares in the slot's SlotActionSet, by element name. Runs on the thread
// that loads the slot; the build context lives for one file.
class ActionsXMLDispatcher
{
public:
    // The product's behaviour for an element name the table does not know, or null.
    using ProductActionHook =
        std::function<std::shared_ptr<IParamAction>(const xml_tools::Node*, ActionsContext&, const ParamNameResolver&)>;
    // The action set of a slot (0..2).
    using SlotAccess = std::function<SlotActionSet&(uint32_t slot)>;
    // Told of each samples manager once its slot stored it.
    using SamplesManagerHook = std::function<void(const std::shared_ptr<SamplesManager>&)>;

    ActionsXMLDispatcher(IBaseController* controller, SlotAccess slots, ProductActionHook productHook = {});

    // Parses the file ("rootnode" required), reads its constants and creates
    // its actions in document order. instrumentId: the slot's instrument (for
    // the samples manager). Every exception is logged in "description" as
    // "[XML] Error on parse file <path> : <text>" and thrown again; objects
    // created before a failure stay.
    void LoadFile(const std::string& path, uint32_t slot, uint32_t instrumentId);

    // The walk over the children of a root and the dispatch of one element.
    void CreateActionsFromNode(uint32_t slot, const xml_tools::Node* root, ActionsContext& context,
                               const std::string& folder);
    void CreateActionsFromXML(uint32_t slot, const xml_tools::Node* element, ActionsContext& context,
                              const std::string& folder);

    // Name to full id in the slot's current descriptors.
    ParamNameResolver MakeResolver(uint32_t slot) const;
    // The parameter controller generator of the files' build contexts (not
    // owned; null: none).
    void SetParameterControllerGenerator(DuveZezorizIdo::DeclarativeUI::IParameterControllerGenerator* generator)
    {
        mGenerator = generator;
    }

    void SetSamplesManagerHook(SamplesManagerHook hook) { mSamplesManagerHook = std::move(hook); }

private:
    IBaseController* mController; // not owned
    SlotAccess mSlots;
    ProductActionHook mProductHook;
    SamplesManagerHook mSamplesManagerHook;
    uint32_t mInstrumentId = 0;
    DuveZezorizIdo::DeclarativeUI::IParameterControllerGenerator* mGenerator = nullptr;
};

} // namespace Vellmar::WrapperLib
