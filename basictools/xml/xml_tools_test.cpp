/*
 * Exercises the XML helpers, XMLReader and whole-file reading against short literal texts and
 * small files written for the test at hand. Cases that need no file mostly parse a text through
 * Parsed; cases on files write one through the TempFolder fixture, call the helper, then read the
 * file or the parsed tree back. LogCapture makes itself the output of the shared CLog instance, so
 * that logged lines can be counted, and detaches in TearDown. Failures are mostly compared as
 * message texts, so rewording an exception in the helpers means changing the expectations here
 * too.
 */
#include "basictools/xml/xml_tools.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/testing/TestSupport.h"
#include "basictools/xml/XMLReader.h"

#include <gtest/gtest.h>

#include "rapidxml_print.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Vellmar::CException;

using testsupport::ThrownMessage;

// The aliases XmlFiles, ReplaceElement and Reader further down name this same class, which gives
// each group its own suite name without another fixture. GoogleTest builds a new fixture object
// for each test, so a test has to write the files it needs itself.
class TempFolder : public ::testing::Test
{
protected:
    std::string WriteFile(const std::string& name, const std::string& content) const
    {
        return temp.MakeFile(name, content);
    }
    static std::string ReadFile(const std::string& path) { return testsupport::ReadFile(path); }

    // Must stay declared before folder: members are initialised in declaration order, and folder
    // is built from temp.path.
    testsupport::TempFolder temp;
    const fs::path folder{temp.path};
};

// A parsed text that outlives its document.
struct Parsed
{
    // Parsing in place writes terminators and decoded entities into text and leaves names and
    // values pointing into it. The parse therefore runs in the body, once both members exist, and
    // text must not be reassigned or resized afterwards. A short string may keep its characters
    // inside the object itself, so even moving text elsewhere could leave the nodes dangling.
    explicit Parsed(std::string source) : text(std::move(source)) { document.parse<0>(text.data()); }
    std::string text;
    xml_tools::Document document;
    xml_tools::Node* first() { return document.first_node(); }
};

// The ids 4 and -1 lie just outside the valid range 0 to 3 on either side, so both bounds are
// covered. The results are C strings, hence the comparison by characters and not by address.
TEST(XmlTools, AttributeNameForId)
{
    EXPECT_STREQ(xml_tools::GetAttributeNameForId(0), "item");
    EXPECT_STREQ(xml_tools::GetAttributeNameForId(1), "path");
    EXPECT_STREQ(xml_tools::GetAttributeNameForId(2), "id");
    EXPECT_STREQ(xml_tools::GetAttributeNameForId(3), "name");
    EXPECT_EQ(ThrownMessage([] { xml_tools::GetAttributeNameForId(4); }), "Attribute name not defined for id 4");
    EXPECT_EQ(ThrownMessage([] { xml_tools::GetAttributeNameForId(-1); }), "Attribute name not defined for id -1");
}

TEST(XmlTools, ParseBoolIsExact)
{
    const struct { const char* value; bool expected; } accepted[] = {
        {"0", false}, {"false", false}, {"1", true}, {"true", true}};
    for (const auto& row : accepted) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(xml_tools::ParseBool(row.value, "node", "attr"), row.expected);
    }
    // Each value breaks exactness in a different way: other case, another word for true, a leading
    // space that is not trimmed, no text at all, and a number that is neither 0 nor 1. The message
    // ends with the value as given, which is why it can simply be appended to the expected text.
    for (const char* value : {"True", "yes", " 1", "", "2"}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(ThrownMessage([&] { xml_tools::ParseBool(value, "knob", "visible"); }),
                  std::string("Invalid argument for attribute visible in node knob: required one of 0, false, 1, true "
                              "instead of : ")
                      + value);
    }
}

// Covers the overload without constants. The attribute name in the message comes from the
// attribute itself while the node name is passed in, so for a null attribute only the node can be
// named.
TEST(XmlTools, BoolAttributeNamesNodeAndAttribute)
{
    Parsed xml("<knob visible=\"yes\" shown=\"true\"/>");
    const xml_tools::Node* knob = xml.first();
    EXPECT_TRUE(xml_tools::GetBoolAttribute(knob->first_attribute("shown"), "knob"));
    EXPECT_EQ(ThrownMessage([&] { xml_tools::GetBoolAttribute(knob->first_attribute("visible"), "knob"); }),
              "Invalid argument for attribute visible in node knob: required one of 0, false, 1, true instead of : yes");
    EXPECT_EQ(ThrownMessage([] { xml_tools::GetBoolAttribute(nullptr, "knob"); }), "Attribute empty for node knob");
}

TEST(XmlTools, BoolAttributeResolvesConstantReferences)
{
    // The fractions probe the rounding done before the text is parsed as a boolean: 0.5 becomes
    // "1" and is true, 0.4 becomes "0" and is false. -0.4 must also come out as plain "0", since a
    // text such as "-0" would be rejected by ParseBool.
    const std::unordered_map<std::string, double> constants = {
        {"ON", 1.0}, {"OFF", 0.0}, {"HALF", 0.5}, {"LOW", 0.4}, {"NEG", -0.4}, {"TWO", 2.0}, {"", 1.0}};
    const struct { const char* value; bool expected; } rows[] = {
        {"${ON}", true}, {"${OFF}", false}, {"${HALF}", true}, {"${LOW}", false},
        {"${NEG}", false}, {"${}", true}, {"false", false}, {"1", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        Parsed xml(std::string("<n v=\"") + row.value + "\"/>");
        EXPECT_EQ(xml_tools::GetBoolAttribute(xml.first()->first_attribute(), "n", constants), row.expected);
    }
    // The shown text tells which path was taken. "${TWO}" is found, so the message carries the
    // resolved "2"; "${MISSING}" is not in the map and falls through to ParseBool with its
    // original text. "ON" without the braces and "${ON" without the closing one are no references,
    // so they are not looked up even though ON exists.
    const struct { const char* value; const char* shown; } rejected[] = {
        {"${TWO}", "2"}, {"${MISSING}", "${MISSING}"}, {"ON", "ON"}, {"${ON", "${ON"}};
    for (const auto& row : rejected) {
        SCOPED_TRACE(row.value);
        Parsed xml(std::string("<n v=\"") + row.value + "\"/>");
        EXPECT_EQ(ThrownMessage([&] { xml_tools::GetBoolAttribute(xml.first()->first_attribute(), "n", constants); }),
                  std::string("Invalid argument for attribute v in node n: required one of 0, false, 1, true instead of : ")
                      + row.shown);
    }
    EXPECT_EQ(ThrownMessage([&] { xml_tools::GetBoolAttribute(nullptr, "n", constants); }), "Attribute empty for node n");
}

TEST(XmlTools, RequiredAttribute)
{
    // The repeated name is deliberate input: rapidxml accepts duplicate attributes and the first
    // one, "b", wins. Lookup is case-sensitive, so "Name" finds nothing.
    Parsed xml("<n first=\"a\" name=\"b\" name=\"c\"/>");
    EXPECT_EQ(xml_tools::GetRequiredAttribute(xml.first(), "name"), "b");
    EXPECT_EQ(xml_tools::GetRequiredAttribute(xml.first(), ""), "a");
    EXPECT_EQ(ThrownMessage([&] { xml_tools::GetRequiredAttribute(xml.first(), "Name"); }),
              "Attribute (Name) required not defined");
}

TEST(XmlTools, ReadVersionAttribute)
{
    // The parts follow std::stoi, which skips leading white space, accepts a sign and stops at the
    // first character that is no digit. So " 10.-2.7beta" gives 10, -2 and 7, and whatever follows
    // the third number, such as ".4" or "beta", is ignored.
    const struct { const char* version; int major, minor, patch; } valid[] = {
        {"1.2.3", 1, 2, 3}, {"1.2.3.4", 1, 2, 3}, {" 10.-2.7beta", 10, -2, 7}};
    for (const auto& row : valid) {
        SCOPED_TRACE(row.version);
        Parsed xml(std::string("<n version=\"") + row.version + "\"/>");
        int major = 0, minor = 0, patch = 0;
        EXPECT_TRUE(xml_tools::ReadVersionAttribute(xml.first(), major, minor, patch));
        EXPECT_EQ(major, row.major);
        EXPECT_EQ(minor, row.minor);
        EXPECT_EQ(patch, row.patch);
    }
    // A missing dot is reported separately for the first and the second one, with the version text
    // appended; "Version" in another case counts as an absent attribute.
    const struct { const char* element; const char* message; } missing[] = {
        {"<n version=\"1.2\"/>", "Version without 2 . : 1.2"},
        {"<n version=\"12\"/>", "Version without . : 12"},
        {"<n Version=\"1.2.3\"/>", "Attribute (version) required not defined"}};
    for (const auto& row : missing) {
        SCOPED_TRACE(row.element);
        Parsed xml(row.element);
        int major = 0, minor = 0, patch = 0;
        EXPECT_EQ(ThrownMessage([&] { xml_tools::ReadVersionAttribute(xml.first(), major, minor, patch); }),
                  row.message);
    }
    int major = 0, minor = 0, patch = 0;
    Parsed notNumber("<n version=\"10.x.3\"/>");
    // Number errors are standard exceptions, not CException, so the type is checked by the handler
    // and the text inside it. An exception of another type leaves the handler unmatched and
    // GoogleTest reports it as a failure; ADD_FAILURE covers the case that nothing is thrown.
    try {
        xml_tools::ReadVersionAttribute(notNumber.first(), major, minor, patch);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "invalid stoi argument");
    }
    // 99999999999 is made of valid digits but exceeds a 32-bit int, which separates the range
    // error from the one for text without digits.
    Parsed tooBig("<n version=\"1.2.99999999999\"/>");
    try {
        xml_tools::ReadVersionAttribute(tooBig.first(), major, minor, patch);
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "stoi argument out of range");
    }
}

using XmlFiles = TempFolder;

TEST_F(XmlFiles, ParseXMLFileReadsAndKeepsText)
{
    // One input gathers what the default parse mode treats specially: a byte order mark, a
    // declaration and a comment to skip, an entity to decode and a CDATA section whose "<" must
    // not open a tag.
    const std::string content = "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- note --><rootnode a=\"&lt;\"><![CDATA[x<y]]></rootnode>";
    const std::string path = WriteFile("good.xml", content);
    xml_tools::Document document;
    std::string text;
    ASSERT_TRUE(xml_tools::ParseXMLFile(path, document, text));
    // In-place parsing rewrites characters but does not shorten the string: "&lt;" is decoded to
    // "<" within its old space, so the size still equals that of the file.
    EXPECT_EQ(text.size(), content.size());
    const xml_tools::Node* root = document.first_node();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->name(), "rootnode"); // BOM, declaration and comment skipped
    EXPECT_STREQ(root->first_attribute("a")->value(), "<");
    ASSERT_NE(root->first_node(), nullptr);
    EXPECT_EQ(root->first_node()->type(), rapidxml::node_cdata);
    EXPECT_STREQ(root->first_node()->value(), "x<y");
}

TEST_F(XmlFiles, MissingOrEmptyFileIsNoDocument)
{
    for (const std::string& path : {(folder / "absent.xml").string(), WriteFile("empty.xml", "")}) {
        SCOPED_TRACE(path);
        xml_tools::Document document;
        // Starts non-empty to show that a failed read clears what the caller's string held before,
        // instead of leaving old text behind.
        std::string text = "stale";
        EXPECT_FALSE(xml_tools::ParseXMLFile(path, document, text));
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(xml_tools::GetRootNodeFromFile(path, document, text), nullptr);
    }
}

// A file that reads fewer bytes than its size is parsed with the zero bytes
// after what was read: here the few characters of a sysfs file, no XML.
TEST_F(XmlFiles, AShortReadIsParsedUpToItsZeroBytes)
{
    const std::string path = "/sys/devices/system/cpu/online";
    std::error_code error;
    // The size is taken up front because sysfs commonly reports a fixed size larger than what a
    // read delivers. Where the file is absent or reports zero, the short read cannot be provoked,
    // so the test is skipped and not failed.
    const std::uintmax_t size = fs::file_size(path, error);
    if (error || size == 0)
        GTEST_SKIP() << "no sysfs file reporting a size";
    xml_tools::Document document;
    std::string text;
    const std::string message = ThrownMessage([&] { xml_tools::ParseXMLFile(path, document, text); });
    EXPECT_TRUE(message.starts_with("Failed to parse file: " + path + "\nwith message: \"expected <\"\nat location: "))
        << message;
    ASSERT_EQ(text.size(), size);
    // The first zero byte marks where the read stopped. It has to lie after at least one
    // character, and only zero bytes may follow, which proves that the string kept the reported
    // size instead of being cut to the bytes read.
    const std::size_t read = text.find('\0');
    ASSERT_NE(read, std::string::npos);
    EXPECT_GT(read, 0u);
    EXPECT_EQ(text.find_first_not_of('\0', read), std::string::npos);
}

TEST_F(XmlFiles, ParseErrorShowsLocationExcerpt)
{
    const std::string longValue(150, 'y');
    // Each row stops the excerpt for a different reason, always starting at the unquoted value:
    // after ">", at 100 characters although 150 follow, before a line feed, and at the end of the
    // text, where nothing is left to show.
    const struct { std::string content; std::string excerpt; } rows[] = {
        {"<rootnode><a x=1/></rootnode>", "1/>"},
        {"<rootnode><a x=" + longValue + "/></rootnode>", std::string(100, 'y')},
        {"<rootnode><a x=yyy\nzzz/></rootnode>", "yyy"},
        {"<rootnode><a x=", ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.content);
        const std::string path = WriteFile("bad.xml", row.content);
        xml_tools::Document document;
        std::string text;
        EXPECT_EQ(ThrownMessage([&] { xml_tools::ParseXMLFile(path, document, text); }),
                  "Failed to parse file: " + path + "\nwith message: \"expected ' or \"\"\nat location: " + row.excerpt);
    }
}

TEST_F(XmlFiles, CreatedDocumentReadsBackAsEmptyRootnode)
{
    xml_tools::Document created;
    xml_tools::Node* root = xml_tools::CreateDocument(&created);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->name(), "rootnode");
    EXPECT_EQ(xml_tools::CreateDocument(nullptr), nullptr);

    const std::string path = (folder / "created.xml").string();
    ASSERT_TRUE(xml_tools::WriteDocumentToFile(path, &created));
    // Searching backwards from position 0 can match only at the start, so comparing the result
    // with 0 is a prefix test. The same idiom is used in later tests.
    EXPECT_EQ(ReadFile(path).rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", 0), 0u);

    xml_tools::Document document;
    std::string text;
    const xml_tools::Node* readBack = xml_tools::GetRootNodeFromFile(path, document, text);
    ASSERT_NE(readBack, nullptr);
    EXPECT_EQ(readBack->first_node(), nullptr);
    EXPECT_EQ(readBack->first_attribute(), nullptr);
}

TEST_F(XmlFiles, WriteFailuresReturnFalse)
{
    xml_tools::Document document;
    xml_tools::CreateDocument(&document);
    // The parent folder does not exist, so the file cannot be opened for writing. The null
    // document in the next call must be refused before the file is opened, otherwise an empty
    // x.xml would be left behind and the last check would fail.
    EXPECT_FALSE(xml_tools::WriteDocumentToFile((folder / "missing" / "x.xml").string(), &document));
    EXPECT_FALSE(xml_tools::WriteDocumentToFile((folder / "x.xml").string(), nullptr));
    EXPECT_FALSE(fs::exists(folder / "x.xml"));
}

TEST_F(XmlFiles, RootNodeMustBeNamedExactly)
{
    // One name differs only in case and the other only by an extra character, so neither a
    // case-blind nor a prefix comparison would pass. The file parses without error; it is the
    // lookup that yields null.
    const std::string path = WriteFile("other.xml", "<RootNode/><rootnode2/>");
    xml_tools::Document document;
    std::string text;
    EXPECT_EQ(xml_tools::GetRootNodeFromFile(path, document, text), nullptr);
}

TEST(XmlTools, DocumentFromStringKeepsNodesOnRequest)
{
    const std::string source = "<?xml version=\"1.0\"?>\n<!-- c -->\n<rootnode a=\"1\"/>\n";
    const auto plain = xml_tools::CreateDocumentFromString(source, false);
    ASSERT_NE(plain->root, nullptr);
    EXPECT_STREQ(plain->root->name(), "rootnode");

    const auto kept = xml_tools::CreateDocumentFromString(source, true);
    ASSERT_NE(kept->root, nullptr);
    // With the declaration kept as the first child, root is simply the next node, whatever its
    // type. A caller that asks for all nodes must therefore not assume that root is an element.
    EXPECT_EQ(kept->root->type(), rapidxml::node_comment); // the node after the declaration
    std::ostringstream printed;
    // The printer puts each node on its own line, which matches the layout of the source. Only the
    // beginning is compared, so anything the printer adds after the last node does not matter.
    rapidxml::print(std::ostreambuf_iterator<char>(printed), kept->document, 0);
    EXPECT_EQ(printed.str().rfind("<?xml version=\"1.0\"?>\n<!-- c -->\n<rootnode a=\"1\"/>\n", 0), 0u);

    EXPECT_EQ(ThrownMessage([] { xml_tools::CreateDocumentFromString("<a x=1/>", false); }),
              "Failed to parse file: <string>\nwith message: \"expected ' or \"\"\nat location: 1/>");
}

TEST(XmlTools, BuiltNodesOwnTheirTexts)
{
    xml_tools::Document document;
    xml_tools::Node* root = xml_tools::CreateDocument(&document);
    {
        // The strings are overwritten and then destroyed before anything is printed. Had the
        // helpers stored pointers to them instead of copies in the document's pool, the output
        // below would show the wrong characters or read freed memory.
        std::string name = "entry";
        std::string key = "key";
        std::string value = "a&b";
        xml_tools::Node* entry = xml_tools::AllocateNode(document, name, root);
        xml_tools::AppendAttribute(document, entry, key, value);
        xml_tools::AppendAttribute(document, entry, "second", "2");
        name.assign("xxxxx");
        key.assign("yyy");
        value.assign("zzz");
    }
    // The value is held as "a&b" and escaped only when printed. Printing starts at root, so the
    // declaration that CreateDocument added does not appear.
    EXPECT_EQ(xml_tools::NodeToString(root), "<rootnode>\n\t<entry key=\"a&amp;b\" second=\"2\"/>\n</rootnode>\n");
    EXPECT_STREQ(root->first_node()->name(), "entry");
    EXPECT_EQ(xml_tools::AllocateNode(document, "loose", nullptr)->parent(), nullptr);
    EXPECT_EQ(xml_tools::NodeToString(nullptr), "");
}

TEST(XmlTools, CopyNodeCopiesAttributesAndElementsOnly)
{
    // The word "text" inside the first state sits next to a child element, so the expected output
    // shows that the text is dropped while sub is still copied. The new name applies to the top
    // element alone; descendants keep theirs.
    Parsed source("<style title=\"s\" w=\"1\"><state id=\"on\">text<sub x=\"2\"/></state><state id=\"off\"/></style>");
    xml_tools::Document target;
    xml_tools::Node* root = xml_tools::CreateDocument(&target);
    const xml_tools::Node* copy = xml_tools::CopyNode(target, "renamed", root, source.first());
    EXPECT_EQ(copy->parent(), root);
    EXPECT_EQ(xml_tools::NodeToString(copy),
              "<renamed title=\"s\" w=\"1\">\n"
              "\t<state id=\"on\">\n"
              "\t\t<sub x=\"2\"/>\n"
              "\t</state>\n"
              "\t<state id=\"off\"/>\n"
              "</renamed>\n");
}

TEST(XmlTools, StyleTitle)
{
    // Both elements carry both attributes, with "no" in the one that must be ignored, so picking
    // the wrong source shows at once. The last knob has neither attribute and yields an empty
    // title.
    Parsed xml("<r><predefined-style title=\"Big\" predefined-style=\"no\"/><knob predefined-style=\"Big\" title=\"no\"/>"
               "<knob/></r>");
    const xml_tools::Node* style = xml.first()->first_node();
    EXPECT_EQ(xml_tools::GetStyleTitle(style), "Big");
    EXPECT_EQ(xml_tools::GetStyleTitle(style->next_sibling()), "Big");
    EXPECT_EQ(xml_tools::GetStyleTitle(style->next_sibling()->next_sibling()), "");
    EXPECT_EQ(xml_tools::GetStyleTitle(nullptr), "");
}

TEST(XmlTools, AttributeValueFromText)
{
    // Edge cases among the rows: without a closing quote the value runs to the end of the text, an
    // unquoted value is not recognised, and a colon counts only within the value, so "1:2" in the
    // next attribute does not affect "ab".
    const struct { const char* text; const char* name; bool stopAtColon; const char* expected; } rows[] = {
        {"<s title=\"a:b\"/>", "title", true, "a"},
        {"<s title=\"a:b\"/>", "title", false, "a:b"},
        {"<s title = \"x\"/>", "title", false, "x"},
        {"<s title =\"x\"/>", "title", false, "x"},
        {"<s title= \"x\"/>", "title", false, "x"},
        {"<s title=\"open", "title", false, "open"},
        {"<s title=\"ab\" w=\"1:2\"/>", "title", true, "ab"},
        {"<s title=x/>", "title", false, ""},
        {"<s title=\"x\"/>", "", false, ""},
        {"", "title", false, ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(xml_tools::GetAttributeValueFromText(row.text, row.name, row.stopAtColon), row.expected);
    }
    // The forms are tried in order, not by position.
    EXPECT_EQ(xml_tools::FindAttributeInText("a = \"1\" a=\"2\"", "a"), 8u);
    // Only an equals sign, with the quote in one of the accepted forms, makes a match; the bare
    // name followed by a colon does not.
    EXPECT_EQ(xml_tools::FindAttributeInText("a:1", "a"), std::string_view::npos);
}

using ReplaceElement = TempFolder;

TEST_F(ReplaceElement, ChildlessStyleFromItsOpeningThroughTheCharacterAfterIt)
{
    const std::string content = "<rootnode>\n"
                                "\t<predefined-style title=\"A\" w=\"1\"/>\n"
                                "\t<predefined-style title=\"B\" w=\"2\"/>\n"
                                "</rootnode>\n";
    const std::string path = WriteFile("gui.xml", content);
    // Only w differs from the first style in the file, so the second style, the tab before the
    // element and the single line break after it must come through unchanged. The printed node
    // ends with a line break of its own, which must not be doubled.
    Parsed replacement("<predefined-style title=\"A\" w=\"9\"/>");
    ASSERT_TRUE(xml_tools::ReplaceElementInFile(path, replacement.first()));
    EXPECT_EQ(ReadFile(path), "<rootnode>\n"
                              "\t<predefined-style title=\"A\" w=\"9\"/>\n"
                              "\t<predefined-style title=\"B\" w=\"2\"/>\n"
                              "</rootnode>\n");
}

// The parser leaves a childless node's last-child pointer as it found the memory: a
// document that reuses its pool must still be replaced as childless.
TEST_F(ReplaceElement, ChildlessStyleInReusedMemory)
{
    const std::string content = "<rootnode>\n\t<knob title=\"A\" w=\"1\"/>\n</rootnode>\n";
    const std::string path = WriteFile("gui.xml", content);
    std::string before = "<knob title=\"A\"><state title=\"on\"/><state title=\"off\"/></knob>";
    std::string text = "<knob title=\"A\" w=\"9\"/>";
    xml_tools::Document document;
    document.parse<0>(before.data());
    // Clearing returns the pool to its start, so the second parse places its nodes over those of
    // the first, whose knob had two children. Without this call the new knob would get fresh
    // memory and no stale last-child pointer would be met. Childlessness has to be decided by the
    // first-child pointer, which rapidxml does set.
    document.clear();
    document.parse<0>(text.data());
    EXPECT_TRUE(xml_tools::ReplaceElementInFile(path, document.first_node()));
    EXPECT_EQ(ReadFile(path), "<rootnode>\n\t<knob title=\"A\" w=\"9\"/>\n</rootnode>\n");
}

TEST_F(ReplaceElement, StyleWithChildrenEndsAfterItsClosingTag)
{
    const std::string content = "<rootnode>\n"
                                "\t<predefined-style title=\"A\">\n"
                                "\t\t<state title=\"on\" c=\"1\"/>\n"
                                "\t\t<state title=\"off\" c=\"2\"/>\n"
                                "\t</predefined-style>\n"
                                "\t<knob/>\n"
                                "</rootnode>\n";
    const std::string path = WriteFile("gui.xml", content);
    // The replacement names only "off", the last state in the file, and drops "on". The located
    // range still has to cover the whole old element, up to and including its closing tag.
    Parsed replacement("<predefined-style title=\"A\"><state title=\"off\" c=\"3\"/></predefined-style>");
    std::size_t begin = 0, end = 0;
    ASSERT_TRUE(xml_tools::LocateTitledElement(content, replacement.first(), 0, begin, end));
    EXPECT_EQ(begin, content.find("<predefined-style"));
    EXPECT_EQ(end, content.find("</predefined-style>") + std::string("</predefined-style>").size());

    ASSERT_TRUE(xml_tools::ReplaceElementInFile(path, replacement.first()));
    // The node is printed as if at the top level. Its first line keeps the tab that stood before
    // the old element, while the following lines carry only the printer's own indentation, so the
    // closing tag ends up in the first column.
    EXPECT_EQ(ReadFile(path), "<rootnode>\n"
                              "\t<predefined-style title=\"A\">\n"
                              "\t<state title=\"off\" c=\"3\"/>\n"
                              "</predefined-style>\n"
                              "\t<knob/>\n"
                              "</rootnode>\n");
}

TEST_F(ReplaceElement, UnlocatedElementLeavesFileUnchanged)
{
    const std::string content = "<rootnode>\n\t<predefined-style title=\"A\" w=\"1\"/>\n</rootnode>\n";
    const std::string path = WriteFile("gui.xml", content);
    // Three ways to miss: a title that is not in the file, no title at all, and a matching title
    // whose child title is not found.
    Parsed others("<r><predefined-style title=\"Z\"/><predefined-style w=\"1\"/>"
                  "<predefined-style title=\"A\"><state title=\"missing\"/></predefined-style></r>");
    for (const xml_tools::Node* node = others.first()->first_node(); node; node = node->next_sibling()) {
        SCOPED_TRACE(xml_tools::NodeToString(node));
        // The value 7 is an arbitrary marker: it would be overwritten if a partial match were
        // stored before the search failed.
        std::size_t begin = 7, end = 7;
        EXPECT_FALSE(xml_tools::LocateTitledElement(content, node, 0, begin, end));
        EXPECT_EQ(begin, 7u);
        EXPECT_EQ(end, 7u);
        EXPECT_FALSE(xml_tools::ReplaceElementInFile(path, node));
        EXPECT_EQ(ReadFile(path), content);
    }
    EXPECT_FALSE(xml_tools::ReplaceElementInFile(path, nullptr));
    EXPECT_FALSE(xml_tools::ReplaceElementInFile(WriteFile("empty.xml", ""), others.first()->first_node()));
}

using Reader = TempFolder;

TEST_F(Reader, LoadsRootnode)
{
    const std::string path = WriteFile("desc.xml", "<rootnode><item path=\"a\"/></rootnode>");
    Vellmar::XMLReader reader(path);
    EXPECT_TRUE(reader.loaded);
    ASSERT_NE(reader.root, nullptr);
    EXPECT_STREQ(reader.root->first_node(xml_tools::GetAttributeNameForId(0))->first_attribute("path")->value(), "a");
}

TEST_F(Reader, UnusableFilesLeaveItNotLoaded)
{
    for (const std::string& path : {(folder / "absent.xml").string(), WriteFile("empty.xml", ""),
                                    WriteFile("noroot.xml", "<other/>")}) {
        SCOPED_TRACE(path);
        Vellmar::XMLReader reader(path);
        EXPECT_FALSE(reader.loaded);
        EXPECT_EQ(reader.root, nullptr);
    }
    // Malformed XML is treated differently from an unusable file: the exception leaves the
    // constructor, so no reader with loaded set to false ever exists. Only the first line of the
    // message is compared.
    const std::string bad = WriteFile("bad.xml", "<rootnode>");
    EXPECT_EQ(ThrownMessage([&] { Vellmar::XMLReader reader(bad); }).rfind("Failed to parse file: " + bad + "\n", 0), 0u);
}

// Captures log lines of every category; skips when the logger cannot be switched on.
class LogCapture : public TempFolder, public CLog::Output
{
protected:
    void SetUp() override
    {
        // The configuration is loaded first, then the levels and the output are set on the
        // instance. Only "gui" is probed afterwards; skipping when it is inactive keeps a test
        // that expects no lines from passing merely because logging is off.
        testsupport::LoadLogConfiguration(temp, "LogInRelease 1\nExtendedFilename 0\nOutputFile " + (temp / "log.txt") + "\n");
        CLog& log = CLog::GetInstance();
        log.SetCategoryLevel("gui", 0);
        log.SetCategoryLevel("description", 0);
        log.SetOutput(this);
        if (!log.IsActive("gui", 4))
            GTEST_SKIP() << "logger not configurable";
    }
    void TearDown() override
    {
        // The logger holds a plain pointer to this fixture, so it is detached before the fixture
        // goes away. GoogleTest calls TearDown after a skip in SetUp as well, so the instance is
        // destroyed in that case too.
        CLog::GetInstance().SetOutput(nullptr);
        CLog::DestroyInstance();
    }
    void WriteLine(const std::string& line) override { lines.push_back(line); }

    std::vector<std::string> lines;
};

TEST_F(LogCapture, ReaderLogsWhyItIsNotLoaded)
{
    const std::string absent = (folder / "absent.xml").string();
    { Vellmar::XMLReader reader(absent); }
    // Exactly one line is expected per reader. The checks look for fragments, because the line
    // also holds a source position that shifts with edits; the file name XMLReader.cpp and the two
    // spaces after the tag are part of what must match.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("XMLReader.cpp:"), std::string::npos);
    EXPECT_NE(lines[0].find(" [XMLReader]  File not found : " + absent), std::string::npos);

    lines.clear();
    const std::string noRoot = WriteFile("noroot.xml", "<other/>");
    { Vellmar::XMLReader reader(noRoot); }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" [XMLReader]  Error on opening XML file : " + noRoot), std::string::npos);
}

TEST_F(LogCapture, EmptyFileIsNotLogged)
{
    xml_tools::Document document;
    std::string text;
    EXPECT_FALSE(xml_tools::ParseXMLFile(WriteFile("empty.xml", ""), document, text));
    EXPECT_TRUE(lines.empty());
}

TEST_F(XmlFiles, ReadFileToStringIsBinaryAndWholeFile)
{
    // The length is given explicitly because the content holds a zero byte, at which a plain
    // literal would end: 'a', CR, LF, 'b', zero and 'c' make 6. The CR LF pair would expose any
    // line-end translation, and the zero byte any handling as a C string.
    const std::string content("a\r\nb\0c", 6);
    const std::string path = WriteFile("bytes.bin", content);
    EXPECT_EQ(ReadFileToString(path), content);
    EXPECT_EQ(ReadFileToString(fs::path(path).wstring()), content);
    EXPECT_EQ(ReadFileToString((folder / "absent").string()), "");
}

} // namespace
