#pragma once

#include "basictools/xml/xml_tools.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class SmartComponent;
class UIBuilder;

// The widget factory's creations of the classic sample browser's tags
// "samplebrowser", "samplebanklist" and "samplelist". Throw what the
// widgets' Create throws.
std::unique_ptr<SmartComponent> CreateSampleBrowserWidget(UIBuilder& builder, const xml_tools::Node* node,
                                                          const std::string& name, bool& buildChildren);
std::unique_ptr<SmartComponent> CreateSampleBankListWidget(UIBuilder& builder, const xml_tools::Node* node,
                                                           const std::string& name, bool& buildChildren);
std::unique_ptr<SmartComponent> CreateSampleListWidget(UIBuilder& builder, const xml_tools::Node* node,
                                                       const std::string& name, bool& buildChildren);

} // namespace Vellmar::DuveZezorizIdo
