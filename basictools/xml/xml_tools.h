#pragma once

#include "rapidxml.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Reads the whole file in binary mode. Empty when the file cannot be opened or
// its size cannot be taken (nothing logged). A short read logs at level 4 in
// "description" and returns the text at full size, the unread rest zero bytes.
std::string ReadFileToString(const std::string& path);
// Wide path (UTF-32 on this platform), opened through its UTF-8 form.
std::string ReadFileToString(const std::wstring& path);

// Helpers around rapidxml. Rule violations throw Vellmar::CException; documents
// parsed in place point into their text, which the caller keeps alive.
namespace xml_tools {

using Document = rapidxml::xml_document<char>;
using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;

using ::ReadFileToString;

// A node's or an attribute's name, as the document holds it.
inline std::string_view NameOf(const Node* node) { return {node->name(), node->name_size()}; }
inline std::string_view NameOf(const Attribute* attribute) { return {attribute->name(), attribute->name_size()}; }
// An attribute's value; empty for a null attribute.
inline std::string ValueOf(const Attribute* attribute)
{
    return attribute ? std::string(attribute->value(), attribute->value_size()) : std::string();
}

// Item-list attribute ids: 0 "item", 1 "path", 2 "id", 3 "name"; others throw.
const char* GetAttributeNameForId(int id);

// Exactly "0"/"false" -> false, "1"/"true" -> true; anything else throws.
bool ParseBool(std::string_view value, std::string_view nodeName, std::string_view attributeName);
// Throws "Attribute empty for node ..." for a null attribute.
bool GetBoolAttribute(const Attribute* attribute, std::string_view nodeName);
// As above; a value "${NAME}" naming an entry of the numeric constants (a map
// from std::string to double) is parsed as that number rounded to an integer.
template <typename Constants>
bool GetBoolAttribute(const Attribute* attribute, std::string_view nodeName, const Constants& constants);

// First attribute of exactly that name; an empty name selects the first one.
// Null for a null node. A lookup by name is recorded in the calling thread's
// AttributeReads, present or not.
const Attribute* FindAttribute(const Node* node, std::string_view name);

// The names looked up on each node through FindAttribute while installed on
// a thread (AttributeReadScope): what a reader of the nodes asked for, so that
// an attribute nothing asked for is found.
class AttributeReads
{
public:
    void Record(const Node* node, std::string_view name);
    bool WasRead(const Node* node, std::string_view name) const;
    // The node's attributes no lookup named, in document order.
    std::vector<std::string> Unread(const Node* node) const;

private:
    std::unordered_map<const Node*, std::set<std::string, std::less<>>> names;
};

// Installs reads on the calling thread for the scope's life (null: none);
// the one installed before comes back after.
class AttributeReadScope
{
public:
    explicit AttributeReadScope(AttributeReads* reads);
    ~AttributeReadScope();
    AttributeReadScope(const AttributeReadScope&) = delete;
    AttributeReadScope& operator=(const AttributeReadScope&) = delete;

private:
    AttributeReads* previous;
};
// The value of FindAttribute; throws "Attribute (<name>) required not defined".
std::string GetRequiredAttribute(const Node* node, std::string_view name);
// Reads "version" as major.minor.patch; returns true or throws (CException for
// a missing attribute or dot, std::invalid_argument / std::out_of_range for parts).
bool ReadVersionAttribute(const Node* node, int& major, int& minor, int& patch);

// A whole decimal 32-bit integer as std::stoi reads it, failing with
// std::invalid_argument "invalid stoi argument" or std::out_of_range
// "stoi argument out of range" (the texts the description formats expect).
int ToInt(const std::string& text);

// Reads the file into text and parses it in place (default mode). False for a
// missing, empty or incompletely read file; throws on a parse error.
bool ParseXMLFile(const std::string& path, Document& document, std::string& text);
// ParseXMLFile, then the document's first child named "rootnode", or null.
Node* GetRootNodeFromFile(const std::string& path, Document& document, std::string& text);

// Throws the "Failed to parse file: " exception for a parse error met in text.
[[noreturn]] void ThrowParseError(const rapidxml::parse_error& error, const std::string& text, const std::string& fileName);
// At most 100 characters from position: stops before NUL or line feed, after ">".
std::string ParseErrorExcerpt(const char* position, const char* textEnd);

// A document that owns the text it was parsed from. root is the first child, or
// the second when the first is the XML declaration.
class XmlDocument
{
public:
    // keepAll keeps the declaration, comments, DOCTYPE and processing
    // instructions as nodes. Throws on a parse error, naming fileName.
    XmlDocument(std::string text, bool keepAll, const std::string& fileName);
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    Document document;
    std::string text;
    Node* root = nullptr;
};

// Parses the text (taken over) as the document "<string>".
std::unique_ptr<XmlDocument> CreateDocumentFromString(std::string text, bool keepAll);

// Appends the declaration (version "1.0", encoding "utf-8") and an empty
// "rootnode" element; returns that element, or null without a document.
Node* CreateDocument(Document* document);
// Prints the document (tab indentation) into the file, truncating it. False for
// a null document or when the file cannot be written.
bool WriteDocumentToFile(const std::string& path, const Document* document);
// The node printed with the default printer (ends with a line break); empty for null.
std::string NodeToString(const Node* node);

// Element named name (copied into the document), appended to parent when given.
Node* AllocateNode(Document& document, std::string_view name, Node* parent);
// Copies name and value into the document; appends as the node's last attribute.
void AppendAttribute(Document& document, Node* node, std::string_view name, std::string_view value);
// Deep copy of the source's attributes and child elements under parent; text
// content is not carried over.
Node* CopyNode(Document& document, std::string_view name, Node* parent, const Node* source);

// "title" of a "predefined-style" element, else the "predefined-style" attribute.
std::string GetStyleTitle(const Node* node);

// Text-level editing that leaves the rest of a file's formatting alone.
// Position of name="  name = "  name ="  or  name= " (the first form found), or npos.
std::size_t FindAttributeInText(std::string_view text, std::string_view name);
// The quoted value after the attribute; with stopAtColon cut before a ":".
std::string GetAttributeValueFromText(std::string_view text, std::string_view name, bool stopAtColon);
// Finds the element carrying the node's title from start: begin is its "<", end
// one past its last character. Returns false, leaving begin and end unchanged,
// when the node or its title (or a child's) cannot be located.
bool LocateTitledElement(std::string_view text, const Node* node, std::size_t start, std::size_t& begin, std::size_t& end);
// Replaces the node's element in the file by the printed node. False for a null
// node, an empty or unreadable file, an element not found or a failed write.
bool ReplaceElementInFile(const std::string& path, const Node* node);

// Implementation details of the template above.
namespace detail {
std::optional<std::string> ConstantReferenceName(std::string_view value);
std::string RoundedIntegerText(double value);
[[noreturn]] void ThrowAttributeEmpty(std::string_view nodeName);
} // namespace detail

template <typename Constants>
bool GetBoolAttribute(const Attribute* attribute, std::string_view nodeName, const Constants& constants)
{
    if (!attribute)
        detail::ThrowAttributeEmpty(nodeName);
    const std::string_view value(attribute->value(), attribute->value_size());
    const std::string_view attributeName(attribute->name(), attribute->name_size());
    if (const std::optional<std::string> name = detail::ConstantReferenceName(value)) {
        const auto found = constants.find(*name);
        if (found != constants.end())
            return ParseBool(detail::RoundedIntegerText(found->second), nodeName, attributeName);
    }
    return ParseBool(value, nodeName, attributeName);
}

} // namespace xml_tools
