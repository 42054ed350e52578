#pragma once

#include "basictools/math/ArithmeticExpression.h"
#include "basictools/text/ConstantSubstitution.h"
#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {

// The constants of one GUI or actions document while it is read: text,
// numeric and colour constants and the syntax that selects how texts refer
// to them. Loading thread; lives for one read.
class BasicShared
{
public:
    virtual ~BasicShared() = default;

    // Version 2 and above selects the ${NAME} syntax for text attributes.
    void SetSyntaxVersion(int version)
    {
        syntaxVersion = version;
        bracedConstants = version >= 2;
    }
    // With syntax version 1 a name containing (or contained in) another
    // text constant throws "Conflict in constant names (one is a substring of
    // the other): <name> vs <other> ", whatever allowExisting says. An
    // existing name keeps its value with allowExisting, else throws
    // "String constant <name> already exists !".
    void AddStringConstant(const std::string& name, const std::string& text, bool allowExisting);
    // Throws "Double constant <name>already exists !" unless allowExisting.
    void AddNumericConstant(const std::string& name, double value, bool allowExisting);
    // ARGB; throws "Color constant <name> already exists !" unless allowExisting.
    void AddColourConstant(const std::string& name, uint32_t argb, bool allowExisting);
    // Text constants replaced in the syntax of the document: ${NAME} references
    // (an unknown name or unbalanced braces throw) or bare names.
    virtual std::string ExpandConstants(const std::string& text) const { return ExpandTextConstants(text); }
    // The replacement of ExpandConstants without what derived contexts add.
    std::string ExpandTextConstants(const std::string& text) const;
    // False only when the numeric constant "IS_USING_PLAYLISTS" exists and is not 1.
    bool IsUsingPlaylists() const;

    stlutils::ConstantTable constants;
    std::map<std::string, uint32_t> colourConstants;
    ArithmeticExpression::HashedConstants numericConstants;
    int syntaxVersion = 1;
    bool bracedConstants = false;
};

// A skin: a variant of the GUI kept as an XML file in the skins folder.
struct SkinRecord
{
    std::string name;        // the file name without extension
    std::string displayName; // "display-name" of its "skin" element, else the name
    std::string subSkin;     // "filename" of its last "subskin" element, else empty
};

// The build context of a document: constants plus what its readers share.
class SShared : public BasicShared
{
public:
    // The node's attribute (else the style node's) with constants substituted;
    // the default text when absent.
    std::string GetAttributeWithConstants(std::string_view name, const xml_tools::Node* node,
                                          const xml_tools::Node* styleNode, const std::string& defaultText) const;

    std::vector<SkinRecord> skins;
    uint32_t slotIndex = 0;
    std::string resourcesFolder;
    // The skin in force; empty when none is.
    std::string currentSkin;
    // Empty until the first "__SIZE__" definition bound the GUI size parameter.
    std::string sizeParamMarker;
    int32_t sizeParamId = -1;
    // Parameter text to id (component name, text, internal flag set by it).
    std::function<uint32_t(const std::string&, const std::string&, bool&)> getParamId;
    // The GUI is an instrument view hosted in another editor.
    bool hosted = false;
    // Parameter name to full id in the document's slot (0xFFFFFFFF when unknown).
    std::function<uint32_t(const std::string&)> paramLookup;
};

// A copy of the text constant; throws "String constant is missing : <name>".
std::string GetConstStringAlias(const BasicShared& context, const std::string& name);

// Flags of ForEachChildNodeWithCallback.
enum ChildWalkFlags : uint32_t
{
    kWalkElementsOnly = 1,
    kWalkRefuseArrays = 4,
};

// Calls the callback for each element child in document order. With
// kWalkRefuseArrays, "array" and "replace" children throw "<array> and
// <replace> nodes are not supported in this context. Use <for> instead.".
// With a name, only children of that name are passed. A "for" child is not
// expanded yet: it is logged ("description", level 4) and skipped. Exceptions
// of the callback pass through.
void ForEachChildNodeWithCallback(const xml_tools::Node* node, SShared& context,
                                  const std::function<void(const xml_tools::Node*)>& callback, uint32_t flags);
void ForEachChildNodeWithCallback(const xml_tools::Node* node, std::string_view name, SShared& context,
                                  const std::function<void(const xml_tools::Node*)>& callback, uint32_t flags);

// A boolean attribute that may be "${NAME}" of a double constant (rounded).
// Missing: throws "Attribute empty for node <attribute name>".
bool GetBoolAttributeWithConstant(const xml_tools::Node* node, std::string_view attributeName,
                                  const ArithmeticExpression::HashedConstants& constants);

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
