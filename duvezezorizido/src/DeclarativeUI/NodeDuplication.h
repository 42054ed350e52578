#pragma once

#include "basictools/text/ConstantSubstitution.h"
#include "basictools/xml/xml_tools.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {

class BasicShared;
class SShared;

// One copy of a duplicated child list: the alias values written into the
// string constants before the copy, and the element whose children form it.
struct AliasMapEntry
{
    // Writes each alias (in name order), strictly expanded against the
    // constants, into its existing string constant; an alias that is not a
    // string constant throws "Constant <name> has not been defined in string
    // constants".
    void ApplyToConstants(stlutils::ConstantTable& constants, bool braced) const;

    std::map<std::string, std::string> aliases;
    const xml_tools::Node* node = nullptr;
};

// The copies that the node's <replace> children (in the node itself and in
// its <group> children) describe, in production order. Throws CException.
std::vector<AliasMapEntry> ReplaceNodeGetListOfAliasMap(const xml_tools::Node* node, const BasicShared& shared);

// For each copy: its aliases applied (and, with defineNumbers, the aliases
// whose text is a whole decimal number set as numeric constants), then every
// child of its element other than <replace> (of the given name, when one is
// given) handed to the callback unexpanded. The aliases keep the values of the
// last copy.
void ForEachReplacedChildNode(const xml_tools::Node* node, SShared& shared, std::string_view name,
                              const std::function<void(const xml_tools::Node*)>& callback, bool defineNumbers);

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
