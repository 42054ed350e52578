#pragma once

#include "basictools/xml/xml_tools.h"

#include <functional>
#include <optional>
#include <string>

namespace Vellmar::DuveZezorizIdo::Debug {

// The text with the element that carries title="<title>" (its first
// occurrence) replaced by the replacement; nullopt when no element carries it
// or the element does not end in the text.
std::optional<std::string> ReplaceTitledElement(const std::string& text, const std::string& title,
                                                const std::string& replacement);

// Replaces the file's element that has the element's title by the element
// printed as XML. The new text is written beside the file and renamed over
// it, so the file is either the old one or the new one whole. beforeRename,
// when given, runs once the new text is written; false from it abandons the
// rewrite. False, with the file unchanged, when it is empty or unreadable, no
// element has the title, or the rewrite could not be completed.
bool ReplaceNodeInGuiFile(const std::string& path, const xml_tools::Node& element,
                          const std::function<bool()>& beforeRename = {});

} // namespace Vellmar::DuveZezorizIdo::Debug
