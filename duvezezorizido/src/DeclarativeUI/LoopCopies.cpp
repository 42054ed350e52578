/*
 * Turns loop iterations and array entries into detached element copies whose attributes have the
 * current constants already substituted. The two ForEach functions let RunForLoop or the alias
 * list set the constants for one step, copy the element while those values hold, then hand the
 * copy to the callback before the next step. Substitution happens in the recursive CopyInto, so a
 * copy no longer depends on the shared constants for the names it replaced.
 */
#include "duvezezorizido/src/DeclarativeUI/LoopCopies.h"

#include "duvezezorizido/src/DeclarativeUI/ForLoop.h"
#include "duvezezorizido/src/DeclarativeUI/NodeDuplication.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"
#include "basictools/text/ConstantSubstitution.h"

#include <string>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {
namespace {

// A null parent leaves the new element as a detached root; the recursion passes the copy itself as
// parent, so the tree keeps its shape.
xml_tools::Node* CopyInto(xml_tools::Document& document, const xml_tools::Node* element, const BasicShared& shared,
                          xml_tools::Node* parent)
{
    xml_tools::Node* copy = xml_tools::AllocateNode(document, xml_tools::NameOf(element), parent);
    for (const xml_tools::Attribute* attribute = element->first_attribute(); attribute;
         attribute = attribute->next_attribute()) {
        // The value is taken by pointer and length, since RapidXML can leave it without a
        // terminating zero.
        const std::string value(attribute->value(), attribute->value_size());
        const std::string expanded = shared.bracedConstants ? stlutils::ReplaceKnownConstants(value, shared.constants)
                                                            : stlutils::ExpandWithMap(value, shared.constants);
        xml_tools::AppendAttribute(document, copy, std::string_view(attribute->name(), attribute->name_size()),
                                   expanded);
    }
    for (const xml_tools::Node* child = element->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            CopyInto(document, child, shared, copy);
    return copy;
}

} // namespace

xml_tools::Node* CopyNodeWithConstants(xml_tools::Document& document, const xml_tools::Node* element,
                                       const BasicShared& shared)
{
    return CopyInto(document, element, shared, nullptr);
}

xml_tools::Document& DocumentForCopies(const xml_tools::Node* node, xml_tools::Document& outermost)
{
    xml_tools::Document* own = node ? node->document() : nullptr;
    return own ? *own : outermost;
}

void ForEachLoopCopy(const xml_tools::Node* forElement, BasicShared& shared, xml_tools::Document& document,
                     bool defineNumbers, const std::function<void(const xml_tools::Node*)>& callback)
{
    RunForLoop(forElement, shared, defineNumbers,
               [&] { callback(CopyNodeWithConstants(document, forElement, shared)); });
}

void ForEachArrayCopy(const xml_tools::Node* arrayElement, BasicShared& shared, xml_tools::Document& document,
                      std::string_view section, const std::function<void(const xml_tools::Node*)>& callback)
{
    // A string_view need not end in a zero, which the lookup by C string needs.
    const std::string name(section);
    for (const AliasMapEntry& entry : ReplaceNodeGetListOfAliasMap(arrayElement, shared)) {
        // Has to come before the copy, which reads the constants at that moment. Nothing here puts
        // them back afterwards.
        entry.ApplyToConstants(shared.constants, shared.bracedConstants);
        const xml_tools::Node* target = entry.node->first_node(name.c_str());
        if (!target)
            THROW_CEXCEPTION("Node (" + name + ") required not defined ");
        callback(CopyNodeWithConstants(document, target, shared));
    }
}

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
