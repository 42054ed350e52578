#pragma once

#include <map>
#include <string>

// Substitution of named text constants in description attribute values. Both
// styles only read the table; any thread while the table is not modified.

namespace stlutils {

// Constant table: name to text, keys compared as byte strings.
using ConstantTable = std::map<std::string, std::string>;

// Replaces every "${NAME}" reference, left to right; nested references are
// resolved first (with B = "x", "${A_${B}}" looks up "A_x"). Inserted values
// are never searched again. A text without "${" is returned as it is.
// Throws Vellmar::CException for a name missing from the table
// ("In string \"<text>\", constant not found: <name>") and for a reference
// without its "}" ("Brackets mismatch in string: <text>"), citing the text as
// passed.
std::string ReplaceConstants(const std::string& text, const ConstantTable& constants);

// As ReplaceConstants, but a reference to a missing name stays as written.
// Still throws for a reference without its "}".
std::string ReplaceKnownConstants(const std::string& text, const ConstantTable& constants);

// Bare-name style: a text that is itself a key gives its value. Otherwise every
// key, in ascending order, has each occurrence replaced by its value (later keys
// see the text left by earlier ones); when anything was replaced and the result
// is a key, that key's value. An empty key takes part only in the whole-text
// match. Never throws.
std::string ExpandWithMap(const std::string& text, const ConstantTable& constants);

} // namespace stlutils
