#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/DeclarativeUI/LoopCopies.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"

#include <cmath>
#include <string_view>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The element's own "title" expanded with the text constants; throws the
// required-attribute text without one.
std::string ExpandedTitle(const xml_tools::Node* element, const DeclarativeUI::SShared& shared)
{
    const xml_tools::Attribute* title = xml_tools::FindAttribute(element, "title");
    if (!title)
        THROW_CEXCEPTION("Attribute (title) required not defined");
    return shared.ExpandTextConstants(xml_tools::ValueOf(title));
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

void UIBuilder::BuildPredefinedStylesNode(const xml_tools::Node* element)
{
    if (!element)
        return;
    for (const xml_tools::Node* child = element->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string_view name = xml_tools::NameOf(child);
        if (name == "predef-xml-file") {
            LoadPredefXmlFile(child);
        } else if (name == "predefined-style") {
            AddPredefinedStyle(child);
        } else if (name == "array") {
            BuildPredefinedStylesArray(child);
        } else if (name == "for") {
            // Each iteration defines its batch of styles from a copy of the
            // loop with its variables replaced; the styles keep the copies.
            DeclarativeUI::ForEachLoopCopy(child, shared, DeclarativeUI::DocumentForCopies(child, nodeCopies), true,
                                           [this](const xml_tools::Node* copy) { BuildPredefinedStylesNode(copy); });
        } else if (name == "if") {
            if (StyleConditionHolds(child, shared))
                BuildPredefinedStylesNode(child);
        } else {
            THROW_CEXCEPTION("predefined-styles    - Node not existing    " + std::string(name));
        }
    }
}

void UIBuilder::BuildPredefinedStylesArray(const xml_tools::Node* element)
{
    // Each entry's "predefined-styles" child, copied with the entry's aliases,
    // is read as a style section.
    DeclarativeUI::ForEachArrayCopy(element, shared, DeclarativeUI::DocumentForCopies(element, nodeCopies),
                                    "predefined-styles",
                                    [this](const xml_tools::Node* copy) { BuildPredefinedStylesNode(copy); });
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
        xml_tools::Node* merged = xml_tools::CopyNode(nodeCopies, xml_tools::NameOf(found->second), nullptr, found->second);
        // The definition hands its attributes over: the builder owns every
        // document it reads, so its elements may be edited.
        auto* definition = const_cast<xml_tools::Node*>(element);
        while (xml_tools::Attribute* attribute = definition->first_attribute()) {
            const std::string_view attributeName(attribute->name(), attribute->name_size());
            if (const xml_tools::Attribute* same = xml_tools::FindAttribute(merged, attributeName))
                merged->remove_attribute(const_cast<xml_tools::Attribute*>(same));
            xml_tools::AppendAttribute(nodeCopies, merged, attributeName, xml_tools::ValueOf(attribute));
            definition->remove_attribute(attribute);
        }
        for (const xml_tools::Node* child = element->first_node(); child; child = child->next_sibling())
            if (child->type() == rapidxml::node_element)
                xml_tools::CopyNode(nodeCopies, xml_tools::NameOf(child), merged, child);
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
    ReadIncludedFile(mStyleFilesLoading, name, [&] {
        includedDocuments.push_back(OpenXmlFile(name));
        const xml_tools::Node* root = includedDocuments.back()->root;
        if (const xml_tools::Node* constants = root->first_node("constants"))
            BuildConstantsAndMacrosNode(constants, true);
        if (const xml_tools::Node* styles = root->first_node("predefined-styles"))
            BuildPredefinedStylesNode(styles);
    });
    currentXmlPath = previousPath;
}

} // namespace Vellmar::DuveZezorizIdo
