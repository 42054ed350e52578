/*
 * Three free functions pass the node, the name and the builder's shared state to the static Create
 * of the matching widget class and return its result as a SmartComponent pointer. The flag that
 * the header calls buildChildren is neither read nor written here, so what the caller put in it
 * still holds after the call.
 */
#include "duvezezorizido/src/SampleBrowser/SampleBrowserWidgets.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/SampleBrowser/SampleBankList.h"
#include "duvezezorizido/src/SampleBrowser/SampleBrowser.h"
#include "duvezezorizido/src/SampleBrowser/SampleList.h"

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<SmartComponent> CreateSampleBrowserWidget(UIBuilder& builder, const xml_tools::Node* node,
                                                          const std::string& name, bool&)
{
    return SampleBrowser::Create(node, name, builder.shared);
}

std::unique_ptr<SmartComponent> CreateSampleBankListWidget(UIBuilder& builder, const xml_tools::Node* node,
                                                           const std::string& name, bool&)
{
    return SampleBankList::Create(node, name, builder.shared);
}

std::unique_ptr<SmartComponent> CreateSampleListWidget(UIBuilder& builder, const xml_tools::Node* node,
                                                       const std::string& name, bool&)
{
    return SampleList::Create(node, name, builder.shared);
}

} // namespace Vellmar::DuveZezorizIdo
