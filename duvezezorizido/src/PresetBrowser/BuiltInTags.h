#pragma once

#include "duvezezorizido/src/PresetBrowser/JsonDataTag.h"

#include <array>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// The seven colour tags of every installation, in menu order. Read-only for
// the whole run; any thread.
const std::array<JsonData::Tag, 7>& BuiltInTags();
// The built-in tag of exactly that name (case-sensitive), or null.
const JsonData::Tag* FindBuiltInTag(const std::string& name);

} // namespace Vellmar::DuveZezorizIdo
