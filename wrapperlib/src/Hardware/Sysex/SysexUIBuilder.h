#pragma once

#include "basictools/xml/xml_tools.h"

#include <functional>
#include <memory>
#include <string>

namespace Vellmar::WrapperLib {

class SysexComponent;
class SysexShared;

// Builds a controller's SysEx UI description into the context's root: the
// constants, the component tree, then the connections of the actions
// section. Failures are CExceptions with "[SYXML]" texts; the two entry
// points catch them, log them ("controllers" 4) and answer false, leaving a
// partial tree for the caller to discard. Message thread.
namespace SysexUIBuilder {

bool BuildSysexBrowserFromFile(SysexShared& shared, const std::string& path);
// path names the document in log lines only.
bool BuildSysexBrowserFromXML(SysexShared& shared, const std::string& text, const std::string& path);
void BuildConstantsNode(SysexShared& shared, const xml_tools::Node* constants);
void BuildSysexComponentNode(SysexShared& shared, const xml_tools::Node& element, SysexComponent& parent, int level);
bool BuildChildren(SysexShared& shared, const xml_tools::Node& element, SysexComponent& parent, int level);
// Calls back every child but "for" and "if", which are expanded in place.
bool ForEachChild(const xml_tools::Node& element, SysexShared& shared,
                  const std::function<void(const xml_tools::Node&)>& callback);
std::unique_ptr<SysexComponent> CreateComponentByTag(SysexShared& shared, const xml_tools::Node& element,
                                                     const std::string& tag, const std::string& name);
SysexComponent* AddComponent(SysexShared& shared, SysexComponent& parent, std::unique_ptr<SysexComponent> component,
                             const xml_tools::Node& element);
void BuildActionsNode(SysexShared& shared, const xml_tools::Node* actions);
void BuildConnectNode(SysexShared& shared, const xml_tools::Node& element);
void BuildMultiConnectNode(SysexShared& shared, const xml_tools::Node& element);

} // namespace SysexUIBuilder
} // namespace Vellmar::WrapperLib
