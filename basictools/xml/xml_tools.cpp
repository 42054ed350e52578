/*
 * Loads, searches, builds and writes XML documents on top of rapidxml. Text is parsed in place, so
 * the nodes point into the caller's string, which has to outlive the document unchanged; nodes
 * built here take their strings from literals or from the document's pool. Lookups that go through
 * FindAttribute are noted in the AttributeReads installed for the current thread, while direct
 * rapidxml lookups and loops are not. Unreadable files give an empty string, false or null;
 * malformed XML and missing required attributes throw.
 */
#include "basictools/xml/xml_tools.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"

#include "rapidxml_print.hpp"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <utf8.h>

namespace {

constexpr const char* kLogCategory = "description";

// Whole-file read; complete is false after a short read (the text then keeps
// its full size with zero bytes where nothing was read).
std::string ReadWholeFile(const std::string& path, const std::string& pathForLog, bool& complete)
{
    // Cleared first so that each early way out reports failure. An empty file ends with complete
    // true and an empty text, which is how it differs from one that could not be read.
    complete = false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return {};
    std::string text;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long long size = ftello(file);
        // A failed ftello gives -1, and sizes above INT32_MAX (2147483647) are refused too; in
        // both cases the result is an empty text with complete false.
        if (size >= 0 && size <= INT32_MAX && std::fseek(file, 0, SEEK_SET) == 0) {
            text.assign(static_cast<std::size_t>(size), '\0');
            const std::size_t read = std::fread(text.data(), 1, text.size(), file);
            complete = read == text.size();
            if (!complete) {
                if (std::feof(file))
                    CLog::Log(kLogCategory, 4, "Unexpected end of file while reading: ", pathForLog);
                else
                    CLog::Log(kLogCategory, 4, "Error reading: ", pathForLog);
            }
        }
    }
    std::fclose(file);
    return text;
}

using xml_tools::NameOf;

// The value as the document holds it (the header's ValueOf copies it).
std::string_view ValueView(const xml_tools::Attribute* attribute)
{
    return {attribute->value(), attribute->value_size()};
}

const xml_tools::Node* LastChildElement(const xml_tools::Node* node)
{
    // rapidxml leaves the last-child pointer unset while a node has no children.
    if (!node->first_node())
        return nullptr;
    // Text and comment nodes can follow the last element, so the walk goes backwards past them; it
    // ends at null when the node holds no element.
    const xml_tools::Node* child = node->last_node();
    while (child && child->type() != rapidxml::node_element)
        child = child->previous_sibling();
    return child;
}

// NUL-terminated copy in the document's pool, so callers may use name() as a C string.
char* CopyToPool(xml_tools::Document& document, std::string_view text)
{
    char* copy = document.allocate_string(nullptr, text.size() + 1);
    // An empty view may have a null data pointer, which memcpy does not accept even for zero
    // bytes.
    if (!text.empty())
        std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

// std::stoi semantics with the messages our callers expect.
int ToInt(const std::string& part)
{
    const char* begin = part.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise be mistaken for this call's.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin)
        throw std::invalid_argument("invalid stoi argument");
    // long may be wider than int: 3000000000 fits a 64-bit long without ERANGE and is caught by
    // the INT_MAX comparison.
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        throw std::out_of_range("stoi argument out of range");
    return static_cast<int>(value);
}

// Flags is a template parameter because rapidxml takes its parse flags at compile time. The parse
// stops at the first zero byte and can alter text even when it fails, so ThrowParseError sees the
// buffer as the parser left it.
template <int Flags>
void ParseInPlace(xml_tools::Document& document, std::string& text, const std::string& fileName)
{
    try {
        document.parse<Flags>(text.data());
    } catch (const rapidxml::parse_error& error) {
        xml_tools::ThrowParseError(error, text, fileName);
    }
}

constexpr int kKeepAllFlags = rapidxml::parse_declaration_node | rapidxml::parse_comment_nodes
                              | rapidxml::parse_doctype_node | rapidxml::parse_pi_nodes;

} // namespace

std::string ReadFileToString(const std::string& path)
{
    bool complete = false;
    return ReadWholeFile(path, path, complete);
}

std::string ReadFileToString(const std::wstring& path)
{
    std::string utf8Path;
    try {
        utf8::utf32to8(path.begin(), path.end(), std::back_inserter(utf8Path));
    } catch (const utf8::exception&) {
        return {}; // no file carries an invalid name
    }
    bool complete = false;
    return ReadWholeFile(utf8Path, utf8Path, complete);
}

namespace xml_tools {

const char* GetAttributeNameForId(int id)
{
    switch (id) {
    case 0: return "item";
    case 1: return "path";
    case 2: return "id";
    case 3: return "name";
    default: THROW_CEXCEPTION("Attribute name not defined for id " + std::to_string(id));
    }
}

bool ParseBool(std::string_view value, std::string_view nodeName, std::string_view attributeName)
{
    if (value == "0" || value == "false")
        return false;
    if (value == "1" || value == "true")
        return true;
    THROW_CEXCEPTION("Invalid argument for attribute " + std::string(attributeName) + " in node " + std::string(nodeName)
                     + ": required one of 0, false, 1, true instead of : " + std::string(value));
}

bool GetBoolAttribute(const Attribute* attribute, std::string_view nodeName)
{
    if (!attribute)
        detail::ThrowAttributeEmpty(nodeName);
    return ParseBool(ValueView(attribute), nodeName, NameOf(attribute));
}

namespace detail {

std::optional<std::string> ConstantReferenceName(std::string_view value)
{
    // The whole value has to be one reference: ${W} has 4 characters and gives W, while ${W}+1
    // does not end in a brace and gives nothing.
    if (value.size() >= 3 && value.starts_with("${") && value.ends_with('}'))
        return std::string(value.substr(2, value.size() - 3));
    return std::nullopt;
}

std::string RoundedIntegerText(double value)
{
    const double rounded = std::round(value); // halfway goes away from zero
    // 9.0e18 stays below the long long limit of about 9.22e18, so the cast is defined. NaN fails
    // this comparison and infinities exceed it, so both go to snprintf.
    if (std::fabs(rounded) < 9.0e18)
        return std::to_string(static_cast<long long>(rounded)); // -0.0 becomes "0"
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", rounded);
    return buffer;
}

void ThrowAttributeEmpty(std::string_view nodeName)
{
    THROW_CEXCEPTION("Attribute empty for node " + std::string(nodeName));
}

} // namespace detail

namespace {
// One pointer per thread, so scopes on different threads do not affect each other; null means that
// nothing is recorded.
thread_local AttributeReads* installedReads = nullptr;
} // namespace

const Attribute* FindAttribute(const Node* node, std::string_view name)
{
    if (!node)
        return nullptr;
    // Handled apart because rapidxml takes a name size of 0 as a request to measure the string,
    // and a view need not be terminated. No particular name is asked for here, so none is
    // recorded.
    if (name.empty())
        return node->first_attribute();
    // Recorded before the search, so a name counts as read even when the node lacks it.
    if (installedReads)
        installedReads->Record(node, name);
    return node->first_attribute(name.data(), name.size());
}

void AttributeReads::Record(const Node* node, std::string_view name)
{
    auto& read = names[node];
    if (read.find(name) == read.end())
        read.emplace(name);
}

bool AttributeReads::WasRead(const Node* node, std::string_view name) const
{
    const auto found = names.find(node);
    return found != names.end() && found->second.find(name) != found->second.end();
}

std::vector<std::string> AttributeReads::Unread(const Node* node) const
{
    std::vector<std::string> unread;
    // Walks the list directly rather than through FindAttribute, which could mark the attributes
    // as read. The node must not be null.
    for (const Attribute* attribute = node->first_attribute(); attribute; attribute = attribute->next_attribute())
        if (!WasRead(node, NameOf(attribute)))
            unread.emplace_back(NameOf(attribute));
    return unread;
}

AttributeReadScope::AttributeReadScope(AttributeReads* reads) : previous(installedReads)
{
    // Scopes nest: an inner one takes over the recording and its destructor hands it back to the
    // outer. Passing null suspends recording for the scope. Scopes must end in reverse order, on
    // the thread that opened them.
    installedReads = reads;
}

AttributeReadScope::~AttributeReadScope()
{
    installedReads = previous;
}

std::string GetRequiredAttribute(const Node* node, std::string_view name)
{
    const Attribute* attribute = FindAttribute(node, name);
    if (!attribute)
        THROW_CEXCEPTION("Attribute (" + std::string(name) + ") required not defined");
    return std::string(ValueView(attribute));
}

bool ReadVersionAttribute(const Node* node, int& major, int& minor, int& patch)
{
    const Attribute* attribute = node ? node->first_attribute("version") : nullptr;
    if (!attribute)
        THROW_CEXCEPTION("Attribute (version) required not defined");
    const std::string value(ValueView(attribute));
    const std::size_t firstDot = value.find('.');
    if (firstDot == std::string::npos)
        THROW_CEXCEPTION("Version without . : " + value);
    const std::size_t secondDot = value.find('.', firstDot + 1);
    if (secondDot == std::string::npos)
        THROW_CEXCEPTION("Version without 2 . : " + value);
    // For 2.10.3 the dots are at 1 and 4, giving 2, then 4 - 1 - 1 = 2 characters from index 2,
    // which is 10, then 3. The outputs are set one by one, so a bad later part throws after the
    // earlier ones have been written.
    major = ToInt(value.substr(0, firstDot));
    minor = ToInt(value.substr(firstDot + 1, secondDot - firstDot - 1));
    patch = ToInt(value.substr(secondDot + 1));
    return true;
}

int ToInt(const std::string& text)
{
    // The leading :: selects the file-local helper; without it this function would call itself.
    return ::ToInt(text);
}

bool ParseXMLFile(const std::string& path, Document& document, std::string& text)
{
    // A short read (logged) keeps the file's size: the parse ends at the
    // first of the zero bytes left after what was read.
    text = ReadFileToString(path);
    if (text.empty())
        return false;
    ParseInPlace<rapidxml::parse_default>(document, text, path);
    return true;
}

Node* GetRootNodeFromFile(const std::string& path, Document& document, std::string& text)
{
    if (!ParseXMLFile(path, document, text))
        return nullptr;
    // Null also results when the file parsed but has no top-level rootnode; the document is filled
    // in that case.
    return document.first_node("rootnode");
}

std::string ParseErrorExcerpt(const char* position, const char* textEnd)
{
    constexpr std::size_t kMaxExcerpt = 100;
    std::string excerpt;
    for (const char* p = position; p && p < textEnd && excerpt.size() < kMaxExcerpt; ++p) {
        // A zero byte ends the excerpt because the parser may already have put terminators into
        // the text.
        if (*p == '\0' || *p == '\n')
            break;
        excerpt += *p;
        if (*p == '>')
            break;
    }
    return excerpt;
}

void ThrowParseError(const rapidxml::parse_error& error, const std::string& text, const std::string& fileName)
{
    const char* where = error.where<char>();
    const char* textEnd = text.data() + text.size();
    if (where < text.data() || where > textEnd)
        where = textEnd;
    THROW_CEXCEPTION("Failed to parse file: " + fileName + "\nwith message: \"" + error.what() + "\"\nat location: "
                     + ParseErrorExcerpt(where, textEnd));
}

XmlDocument::XmlDocument(std::string sourceText, bool keepAll, const std::string& fileName)
    : text(std::move(sourceText))
{
    if (keepAll)
        ParseInPlace<kKeepAllFlags>(document, text, fileName);
    else
        ParseInPlace<rapidxml::parse_default>(document, text, fileName);
    // A declaration is in the tree only with keepAll; stepping over it makes root the node that
    // follows. A text without any node leaves root null.
    root = document.first_node();
    if (root && root->type() == rapidxml::node_declaration)
        root = root->next_sibling();
}

std::unique_ptr<XmlDocument> CreateDocumentFromString(std::string text, bool keepAll)
{
    return std::make_unique<XmlDocument>(std::move(text), keepAll, "<string>");
}

Node* CreateDocument(Document* document)
{
    if (!document)
        return nullptr;
    // The declaration goes in ahead of the root because nodes are printed in child order. Literals
    // need no pool copy, as they outlive the document.
    Node* declaration = document->allocate_node(rapidxml::node_declaration);
    declaration->append_attribute(document->allocate_attribute("version", "1.0"));
    declaration->append_attribute(document->allocate_attribute("encoding", "utf-8"));
    document->append_node(declaration);
    Node* root = document->allocate_node(rapidxml::node_element, "rootnode");
    document->append_node(root);
    return root;
}

bool WriteDocumentToFile(const std::string& path, const Document* document)
{
    if (!document)
        return false;
    std::string printed;
    rapidxml::print(std::back_inserter(printed), *document, 0);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(printed.data(), static_cast<std::streamsize>(printed.size()));
    file.flush();
    return file.good();
}

std::string NodeToString(const Node* node)
{
    std::string printed;
    if (node)
        rapidxml::print(std::back_inserter(printed), *node, 0);
    return printed;
}

Node* AllocateNode(Document& document, std::string_view name, Node* parent)
{
    // The name is copied, so the caller's view may be temporary. Without a parent the node is
    // detached but still belongs to the document's pool.
    Node* node = document.allocate_node(rapidxml::node_element, CopyToPool(document, name), nullptr, name.size());
    if (parent)
        parent->append_node(node);
    return node;
}

void AppendAttribute(Document& document, Node* node, std::string_view name, std::string_view value)
{
    node->append_attribute(document.allocate_attribute(CopyToPool(document, name), CopyToPool(document, value),
                                                       name.size(), value.size()));
}

Node* CopyNode(Document& document, std::string_view name, Node* parent, const Node* source)
{
    Node* copy = AllocateNode(document, name, parent);
    for (const Attribute* attribute = source->first_attribute(); attribute; attribute = attribute->next_attribute())
        AppendAttribute(document, copy, NameOf(attribute), ValueView(attribute));
    // Only child elements are followed, so text, comments and the source's own value are left out.
    // Names and values are copied, so the source may belong to another document.
    for (const Node* child = source->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            CopyNode(document, NameOf(child), copy, child);
    return copy;
}

std::string GetStyleTitle(const Node* node)
{
    if (!node || node->type() != rapidxml::node_element)
        return {};
    // A predefined-style element carries its own name in title; other elements refer to a style by
    // their predefined-style attribute.
    const Attribute* attribute =
        FindAttribute(node, NameOf(node) == "predefined-style" ? "title" : "predefined-style");
    return attribute ? std::string(ValueView(attribute)) : std::string();
}

std::size_t FindAttributeInText(std::string_view text, std::string_view name)
{
    for (const char* form : {"=\"", "= \"", " =\"", " = \""}) {
        const std::size_t position = text.find(std::string(name) + form);
        if (position != std::string_view::npos)
            return position;
    }
    return std::string_view::npos;
}

std::string GetAttributeValueFromText(std::string_view text, std::string_view name, bool stopAtColon)
{
    if (text.empty() || name.empty())
        return {};
    const std::size_t position = FindAttributeInText(text, name);
    if (position == std::string_view::npos)
        return {};
    const std::size_t valueBegin = text.find('"', position) + 1; // every form holds a quote
    std::size_t valueEnd = text.find('"', valueBegin);
    if (valueEnd == std::string_view::npos)
        valueEnd = text.size();
    if (stopAtColon) {
        // In w="12:5" the value begins at 3 and ends at 7; the colon at 5 shortens it to 12.
        // Without a colon find gives npos, which is not below valueEnd.
        const std::size_t colon = text.find(':', valueBegin);
        if (colon < valueEnd)
            valueEnd = colon;
    }
    return std::string(text.substr(valueBegin, valueEnd - valueBegin));
}

bool LocateTitledElement(std::string_view text, const Node* node, std::size_t start, std::size_t& begin, std::size_t& end)
{
    const Attribute* title = node ? node->first_attribute("title") : nullptr;
    if (!title)
        return false;
    const std::string pattern = "title=\"" + std::string(ValueView(title)) + "\"";
    const std::size_t match = text.find(pattern, start);
    if (match == std::string_view::npos)
        return false;
    const std::size_t elementBegin = text.rfind('<', match);
    if (elementBegin == std::string_view::npos)
        return false;

    std::size_t elementEnd = std::string_view::npos;
    // With child elements the end is found through the last one, recursively, and the next > after
    // it closes this element. If the child ends at 27 and the closing tag's > is at 30, the end is
    // 31. The last child therefore needs a title as well.
    if (const Node* lastChild = LastChildElement(node)) {
        std::size_t childBegin = 0;
        std::size_t childEnd = 0;
        if (!LocateTitledElement(text, lastChild, elementBegin + 1, childBegin, childEnd))
            return false;
        const std::size_t close = text.find('>', childEnd);
        if (close != std::string_view::npos)
            elementEnd = close + 1;
    } else {
        const std::size_t close = text.find("/>", elementBegin);
        if (close != std::string_view::npos)
            elementEnd = close + 2;
    }
    if (elementEnd == std::string_view::npos)
        return false;
    begin = elementBegin;
    end = elementEnd;
    return true;
}

bool ReplaceElementInFile(const std::string& path, const Node* node)
{
    if (!node)
        return false;
    bool complete = false;
    std::string text = ReadWholeFile(path, path, complete);
    // A short read must not be written back: the part that was not read would be replaced by zero
    // bytes.
    if (text.empty() || !complete)
        return false;
    std::size_t begin = 0;
    std::size_t end = 0;
    if (!LocateTitledElement(text, node, 0, begin, end))
        return false;
    // end is the character after the element (normally its line break); the
    // printed node ends with its own line break.
    text.replace(begin, end - begin + 1, NodeToString(node));
    // Opening truncates the file, so it comes after the last check that can refuse the edit; the
    // whole text is then written from memory.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.flush();
    return file.good();
}

} // namespace xml_tools
