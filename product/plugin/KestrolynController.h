#pragma once

#include "wrapperlib/src/VST3/BaseController.h"

namespace Vellmar::Kestrolyn {

// The product's controller: the wrapper library's controller with the
// product's own actions-XML element and editor builder.
class KestrolynController : public WrapperLib::BaseController
{
public:
    KestrolynController() = default;
    ~KestrolynController() override;

    // "sync_choice_init" (exact, capitals included) makes a SyncChoiceInit;
    // every other element name gives none.
    std::shared_ptr<WrapperLib::IParamAction> CreateProductAction(uint32_t slot, const xml_tools::Node* element,
                                                                  WrapperLib::ActionsContext& context,
                                                                  const WrapperLib::ParamNameResolver& resolver) override;
    // The product's builder for the slot, on the editor's root (not root),
    // into the first slot record; the builder there before is deleted.
    void InstallUIBuilder(int slot, DuveZezorizIdo::SmartComponent* root) override;
};

} // namespace Vellmar::Kestrolyn
