#pragma once

#include "wrapperlib/src/GUI/ZevevUIBuilder.h"

#include <memory>
#include <string>

namespace Vellmar::Kestrolyn {

// The product's editor builder: the plug-in's builder with the product's
// widget hook. Message thread.
class KestrolynUIBuilder : public WrapperLib::ZevevUIBuilder
{
public:
    using WrapperLib::ZevevUIBuilder::ZevevUIBuilder;
    ~KestrolynUIBuilder() override;

    // A tag the library does not know: the plug-in's own widgets first; any
    // other element needs a "title" ("Attribute (title) required not
    // defined" otherwise) and goes to the effect screens' factory (null for
    // a tag none of them has).
    std::unique_ptr<DuveZezorizIdo::SmartComponent> CreateProductWidget(const xml_tools::Node* node,
                                                                       const std::string& name) override;
};

} // namespace Vellmar::Kestrolyn
