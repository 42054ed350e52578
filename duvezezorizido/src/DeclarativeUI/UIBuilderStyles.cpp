#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"

#include <cmath>
#include <string_view>

namespace Vellmar::DuveZezorizIdo {
namespace {

std::string_view NameOf(const xml_tools::Node* node)
{
    return {node->name(), node->name_size()};
}

std::string ValueOf(const xml_tools::Attribute* attribute)
{
    return {attribute->value(), attribute->value_size()};
}

// The element's own "title" expanded with the text constants; throws the
// required-attribute text without one.
std::string ExpandedTitle(const xml_tools::Node* element, const DeclarativeUI::SShared& shared)
{
    const xml_tools::Attribute* title = xml_tools::FindAttribute(element, "title");
    if (!title)
        THROW_CEXCEPTION("Attribute (title) required not defined");
    return shared.ExpandTextConstants(ValueOf(title));
}

// Restores a value when the scope ends, also on a throw.
template <typename T>
class Restore
{
public:
    explicit Restore(T& slot) : mSlot(slot), mSaved(slot) {}
    ~Restore() { mSlot = mSaved; }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    T& mSlot;
    T mSaved;
};

// The style section's "if": true when its "constant" evaluates to 1 (or, with
// "positive_or_negative", to any positive value), false for 0.
bool StyleConditionHolds(const xml_tools::Node* element, const DeclarativeUI::SShared& shared)
{
    const std::string text = GetRequiredNodeAttributeAsString("constant", element, nullptr, "if");
    const bool anyPositive = xml_tools::FindAttribute(element, "positive_or_negative") != nullptr;
    const double value = ArithmeticExpression::Evaluate(shared.ExpandTextConstants(text), shared.numericConstants);
    const double truncated = std::trunc(value);
    if (truncated == 1.0 || (anyPositive && truncated > 0.0))
        return true;
    if (truncated == 0.0)
        return false;
    THROW_CEXCEPTION("<if>: constant must evaluate to 0 or 1.");
}

} // namespace

xml_tools::Node* DeclarativeUI::CopyNodeWithConstants(xml_tools::Document& document, const xml_tools::Node* element,
                                                      const stlutils::ConstantTable& constants, bool braced)
{
    xml_tools::Node* copy = xml_tools::AllocateNode(document, NameOf(element), nullptr);
    for (const xml_tools::Attribute* attribute = element->first_attribute(); attribute;
         attribute = attribute->next_attribute()) {
        const std::string value = braced ? stlutils::ReplaceKnownConstants(ValueOf(attribute), constants)
                                         : stlutils::ExpandWithMap(ValueOf(attribute), constants);
        xml_tools::AppendAttribute(document, copy, {attribute->name(), attribute->name_size()}, value);
    }
    for (const xml_tools::Node* child = element->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            copy->append_node(CopyNodeWithConstants(document, child, constants, braced));
    return copy;
}

void UIBuilder::BuildPredefinedStylesNode(const xml_tools::Node* element)
{
    if (!element)
        return;
    for (const xml_tools::Node* child = element->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string_view name = NameOf(child);
        if (name == "predef-xml-file") {
            LoadPredefXmlFile(child);
        } else if (name == "predefined-style") {
            AddPredefinedStyle(child);
        } else if (name == "array") {
            BuildPredefinedStylesArray(child);
        } else if (name == "for") {
            // Each iteration of a loop defines one batch of styles from a copy
            // of the loop with its variables substituted (CopyNodeWithConstants
            // into nodeCopies, read as a style section). The loop variables
            // are read by the template language's for-loop reader; until the
            // builder has it, the loop's styles are left out and the author
            // is told.
            CLog::Log("description", 4, "[XML] <for> loops are not expanded yet: ",
                      "the styles of a <for> in <predefined-styles> are ignored");
        } else if (name == "if") {
            if (StyleConditionHolds(child, shared))
                BuildPredefinedStylesNode(child);
        } else {
            THROW_CEXCEPTION("predefined-styles    - Node not existing    " + std::string(name));
        }
    }
}

void UIBuilder::BuildPredefinedStylesArray(const xml_tools::Node* /*element*/)
{
    // The copies of an <array> and their aliases come from the template
    // language's node duplication: each copy's "predefined-styles" child is
    // copied with CopyNodeWithConstants and read as a style section. Until
    // the builder has that duplication, the array's
    // styles are left out and the author is told.
    CLog::Log("description", 4, "[XML] <array> nodes are not expanded yet: ",
              "the styles of an <array> in <predefined-styles> are ignored");
}

void UIBuilder::AddPredefinedStyle(const xml_tools::Node* element)
{
    const std::string title = ExpandedTitle(element, shared);
    const size_t colon = title.find(':');
    std::string name = title;
    const xml_tools::Node* style = element;
    if (colon != std::string::npos) {
        name = title.substr(0, colon);
        const std::string base = title.substr(colon + 1);
        const auto found = shared.predefinedStyles.find(base);
        if (found == shared.predefinedStyles.end())
            THROW_CEXCEPTION("Style    " + base + " not found in predefined styles so " + name
                             + " can't inherits from");
        // The merged element starts as a copy of the base (itself merged when
        // the base inherits, so chains are flattened here) and lives in the
        // builder's own pool.
        xml_tools::Node* merged = xml_tools::CopyNode(nodeCopies, NameOf(found->second), nullptr, found->second);
        // The definition hands its attributes over: the builder owns every
        // document it reads, so its elements may be edited.
        auto* definition = const_cast<xml_tools::Node*>(element);
        while (xml_tools::Attribute* attribute = definition->first_attribute()) {
            const std::string_view attributeName(attribute->name(), attribute->name_size());
            if (const xml_tools::Attribute* same = xml_tools::FindAttribute(merged, attributeName))
                merged->remove_attribute(const_cast<xml_tools::Attribute*>(same));
            xml_tools::AppendAttribute(nodeCopies, merged, attributeName, ValueOf(attribute));
            definition->remove_attribute(attribute);
        }
        for (const xml_tools::Node* child = element->first_node(); child; child = child->next_sibling())
            if (child->type() == rapidxml::node_element)
                xml_tools::CopyNode(nodeCopies, NameOf(child), merged, child);
        if (const xml_tools::Attribute* ownTitle = xml_tools::FindAttribute(merged, "title"))
            merged->remove_attribute(const_cast<xml_tools::Attribute*>(ownTitle));
        style = merged;
    }
    if (!shared.predefinedStyles.emplace(name, style).second)
        THROW_CEXCEPTION("Style    " + name + " already found    in predefined styles");
    if (mLocalStyleNames)
        mLocalStyleNames->push_back(name);
}

void UIBuilder::RemovePredefinedStyle(const xml_tools::Node* element)
{
    shared.predefinedStyles.erase(ExpandedTitle(element, shared));
}

void UIBuilder::LoadPredefXmlFile(const xml_tools::Node* element)
{
    const std::string name = XMLUtils::GetRequiredAttribute(shared, "filename", element, nullptr, "");
    const std::string previousPath = currentXmlPath;
    // Styles of an included style file are not local to the file that includes it.
    const Restore<std::vector<std::string>*> localNames(mLocalStyleNames);
    mLocalStyleNames = nullptr;
    currentXmlPath = name;
    includedDocuments.push_back(OpenXmlFile(name));
    const xml_tools::Node* root = includedDocuments.back()->root;
    if (const xml_tools::Node* constants = root->first_node("constants"))
        BuildConstantsAndMacrosNode(constants, true);
    if (const xml_tools::Node* styles = root->first_node("predefined-styles"))
        BuildPredefinedStylesNode(styles);
    currentXmlPath = previousPath;
}

void UIBuilder::LoadTemplateXmlFile(const xml_tools::Node* element)
{
    const std::string name = XMLUtils::GetRequiredAttribute(shared, "filename", element, nullptr, "");
    const std::string previousPath = currentXmlPath;
    currentXmlPath = name;
    templateDocuments.push_back(OpenXmlFile(name));
    const xml_tools::Node* root = templateDocuments.back()->root;
    if (const xml_tools::Node* constants = root->first_node("constants"))
        BuildConstantsAndMacrosNode(constants, true);
    const xml_tools::Node* templates = root->first_node("templates");
    if (!templates)
        THROW_CEXCEPTION("template-xml-file: No node templates found");
    ReadTemplatesSection(templates);
    currentXmlPath = previousPath;
}

void UIBuilder::ReadTemplatesSection(const xml_tools::Node* templates)
{
    // Component templates are declared by the templates reader; until the
    // builder has it, the section is passed over as the main document's is.
    if (templates)
        CLog::Log("gui", 3, "[XML] Section <templates> is not read by this builder; passed over");
}

} // namespace Vellmar::DuveZezorizIdo
