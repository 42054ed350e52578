/*
 * Checks the loop and array copies by reading small documents recursively. SectionReader sends
 * each copy back through its own Read, so loops inside copies are expanded too, and the collected
 * titles show both the order of the copies and the values substituted in them.
 */
#include "duvezezorizido/src/DeclarativeUI/LoopCopies.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {
namespace {

using Texts = std::vector<std::string>;

// Reads a section as the style reader does: <for> and <array> children are
// read again as copies, other elements give their "title".
struct SectionReader
{
    void Read(const xml_tools::Node* section)
    {
        for (const xml_tools::Node* child = section->first_node(); child; child = child->next_sibling()) {
            const std::string name(child->name(), child->name_size());
            // A child of a copy has no document of its own, so this gives outermost at deeper
            // levels.
            xml_tools::Document& target = DocumentForCopies(child, outermost);
            if (name == "for") {
                ForEachLoopCopy(child, shared, target, true, [&](const xml_tools::Node* copy) { Read(copy); });
            } else if (name == "array") {
                ForEachArrayCopy(child, shared, target, "section", [&](const xml_tools::Node* copy) { Read(copy); });
            } else {
                const xml_tools::Attribute* title = child->first_attribute("title");
                titles.emplace_back(title ? title->value() : "");
            }
        }
    }

    xml_tools::Document& outermost;
    SShared shared;
    Texts titles;
};

// A copy made for an iteration belongs to no document; the loops nested in it
// and the loops inside an array copy into the outermost document instead.
TEST(LoopCopies, NestedLoopsAndArraysCopyIntoTheOutermostDocument)
{
    const auto document = xml_tools::CreateDocumentFromString(
        R"(<r><for src="i" from="1" to="2"><for src="j" from="1" to="2"><s title="s${i}${j}"/></for></for>)"
        R"(<array><replace src="A" from="a" to="b"/><section><for src="k" in="x"><s title="${k}${A}"/></for></section>)"
        R"(</array></r>)",
        false);
    SectionReader reader{document->document, {}, {}};
    reader.shared.SetSyntaxVersion(2);
    // ApplyToConstants throws for a name not yet in the constants, so A needs an entry before the
    // array is read.
    reader.shared.constants["A"] = "";
    reader.Read(document->root);
    // The outer copy for i = 1 holds s1${j}, which the inner loop turns into s11 and s12. The
    // array entries for a and b each give one title, as k takes the single value x.
    EXPECT_EQ(reader.titles, (Texts{"s11", "s12", "s21", "s22", "xa", "xb"}));

    xml_tools::Node* copy = CopyNodeWithConstants(document->document, document->root->first_node("for"), reader.shared);
    EXPECT_EQ(copy->document(), nullptr);
    EXPECT_EQ(&DocumentForCopies(copy->first_node("for"), document->document), &document->document);
    EXPECT_EQ(&DocumentForCopies(document->root, document->document), &document->document);
}

TEST(LoopCopies, AnArrayTargetNeedsItsSection)
{
    // With no from or to, the replace element still makes one entry, whose target is the array
    // itself.
    const auto document = xml_tools::CreateDocumentFromString(R"(<r><array><replace/></array></r>)", false);
    SectionReader reader{document->document, {}, {}};
    try {
        reader.Read(document->root);
        FAIL() << "no exception";
    } catch (const CException& error) {
        // Matches the start of the message only; what follows the parenthesis may vary.
        EXPECT_EQ(std::string(error.what()).rfind("Node (section) required not defined (", 0), 0u) << error.what();
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
