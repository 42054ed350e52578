#include "duvezezorizido/src/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {
namespace {

// Walks the children of the text's root element; each ordinary element
// handed over is written as "<name>" or "<name>=<v expanded>" when it has a
// "v" attribute. The message of a CException thrown, without its source,
// goes into error.
struct Walk
{
    explicit Walk(const std::string& text, int syntaxVersion = 2, uint32_t flags = DefineNumbers,
                  std::string_view name = {})
    {
        // Has to come before Run: version 2, the default here, is what makes ${NAME} references
        // count.
        shared.SetSyntaxVersion(syntaxVersion);
        Run(text, flags, name);
    }
    // Works on a copy of the seeded object, syntax version included. Constants defined during the
    // walk are found in walk.shared, not in the caller's object.
    Walk(SShared& seeded, const std::string& text, uint32_t flags = DefineNumbers) : shared(seeded)
    {
        Run(text, flags, {});
    }
    void Run(const std::string& text, uint32_t flags, std::string_view name)
    {
        document = xml_tools::CreateDocumentFromString(text, false);
        try {
            ForEachChildNode(document->root, shared, name, [this](const xml_tools::Node* node) {
                // rapidxml hands out names and values with a length and need not end them with a
                // zero, so the length is passed along.
                std::string entry(node->name(), node->name_size());
                // Expanded inside the callback, since the constants of a <for> or <with> are gone
                // once its walk is over.
                if (const xml_tools::Attribute* v = node->first_attribute("v"))
                    entry += "=" + ExpandStrict(shared, std::string(v->value(), v->value_size()));
                seen.push_back(entry);
            }, flags);
        } catch (const CException& exception) {
            const std::string what = exception.what();
            // Cuts at the last opening parenthesis, where the source begins. Earlier ones stay, as
            // in "if: Attribute (constant) required not defined". Entries collected before the
            // exception remain in seen.
            error = what.substr(0, what.rfind('('));
        }
    }

    SShared shared;
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::vector<std::string> seen;
    std::string error;
};

using Texts = std::vector<std::string>;

TEST(TemplateLanguageFor, RangesListsAndTheIndexVariable)
{
    struct Row
    {
        const char* xml;
        Texts seen;
    };
    // The bounds set the direction, so 3 to 1 counts down without a negative step. An exclusive
    // end drops the last value: 1 to 3 gives 1 and 2, and 5 to 5 gives nothing. With a step of 3,
    // a to E yields a and d, because g would lie past the end. In the nested row the inner "from"
    // reads the outer i, so i = 1 leaves only 11.
    const Row rows[] = {
        {R"(<r><for src="i" from="1" to="3"><e v="${i}"/></for></r>)", {"e=1", "e=2", "e=3"}},
        {R"(<r><for src="i" from="1" to="3" inclusive="false"><e v="${i}"/></for></r>)", {"e=1", "e=2"}},
        {R"(<r><for src="i" from="3" to="1"><e v="${i}"/></for></r>)", {"e=3", "e=2", "e=1"}},
        {R"(<r><for src="i" from="1" to="4" inc="2"><e v="${i}"/></for></r>)", {"e=1", "e=3"}},
        {R"(<r><for src="i" from="5" to="5" inclusive="false" index="n"><e v="${i}"/></for></r>)", {}},
        {R"(<r><for src="c" from="a" to="E"><e v="${c}"/></for></r>)", {"e=a", "e=b", "e=c", "e=d", "e=e"}},
        {R"(<r><for src="c" from="a" to="E" inc="3"><e v="${c}"/></for></r>)", {"e=a", "e=d"}},
        // A step past the last letter ends the range instead of wrapping around the byte.
        {R"(<r><for src="c" from="a" to="z" inc="230"><e v="${c}"/></for></r>)", {"e=a"}},
        {R"(<r><for src="c" from="a" to="z" inc="256"><e v="${c}"/></for></r>)", {"e=a"}},
        {R"(<r><for src="c" from="Z" to="A" inc="2147483647" index="n"><e v="${c}${n}"/></for></r>)", {"e=Z1"}},
        {R"(<r><for src="x" in="10,20,30" src2="L" from2="A" to2="C" index="k"><e v="${x}${L}${k}"/></for></r>)",
         {"e=10A1", "e=20B2", "e=30C3"}},
        {R"(<r><for src="x" in="a,,b"><e v="${x}"/></for></r>)", {"e=a", "e=b"}},
        {R"(<r><for src="i" from="0" to="1"><for src="j" from="i" to="1"><e v="${i}${j}"/></for></for></r>)",
         {"e=00", "e=01", "e=11"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        Walk walk(row.xml);
        EXPECT_EQ(walk.error, "");
        EXPECT_EQ(walk.seen, row.seen);
        // No loop variable outlives its loop.
        for (const char* name : {"i", "j", "c", "x", "L", "k", "n"}) {
            // The names are those of all rows together, and both maps are checked because a loop
            // variable can be held as text and as a number.
            EXPECT_EQ(walk.shared.constants.count(name), 0u) << name;
            EXPECT_EQ(walk.shared.numericConstants.count(name), 0u) << name;
        }
    }
}

TEST(TemplateLanguageFor, RefusalsCarryTheirTexts)
{
    struct Row
    {
        const char* xml;
        const char* error;
    };
    // The first row sets two values of x against the three of n. In the "," row empty items are
    // skipped and none is left. In the last row the inner loop reuses i while the outer loop still
    // holds it.
    const Row rows[] = {
        {R"(<r><for src="x" in="a,b" src2="n" from2="1" to2="3"/></r>)",
         "<for>: All src must have the same number of values (3 values for n conflicts with 2 for previous srcs."},
        {R"(<r><for src="x" in="a" from="1"/></r>)", "<for>: src can't have both 'in' and 'from'/'to' for the same src."},
        {R"(<r><for src="x" src2="y" in="a" from2="1"/></r>)", "<for>: src2 needs 'from2' and 'to2', or 'in2'."},
        {R"(<r><for var="i" from="0" to="1"/></r>)", "<for>: requires at least one src."},
        // A step of 0 or below never reaches the end bound.
        {R"(<r><for src="i" from="0" to="3" inc="0"/></r>)", "<for>: inc of src must be at least 1, not 0."},
        {R"(<r><for src="i" from="3" to="0" inc="-1"/></r>)", "<for>: inc of src must be at least 1, not -1."},
        {R"(<r><for src="x" in=","/></r>)", "<for>: src has no value in 'in'."},
        {R"(<r><for src="i" from="0" to="1"><for src="i" from="0" to="1"/></for></r>)",
         "String constant i already exists !"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        EXPECT_EQ(Walk(row.xml).error, row.error);
    }
}

TEST(TemplateLanguageFor, NumbersAreDefinedWhenAskedAndTheFilterSelectsAmongCopies)
{
    SShared shared;
    shared.SetSyntaxVersion(2);
    // The text of x stays as written in the list, while its number serves the <if>: 1.5 > 1 holds
    // and 0.5 > 1 does not, so big appears once.
    Walk numbers(shared, R"(<r><for src="x" in="0.5,1.5"><e v="${x}"/><if constant="x > 1"><big/></if></for></r>)");
    EXPECT_EQ(numbers.seen, (Texts{"e=0.5", "e=1.5", "big"}));

    // The filter applies inside the loop, so each round passes its controller and drops the label.
    Walk filtered(R"(<r><for src="i" from="1" to="2"><controller v="${i}"/><label/></for></r>)", 2, DefineNumbers,
                  "controller");
    EXPECT_EQ(filtered.seen, (Texts{"controller=1", "controller=2"}));

    // Without DefineNumbers x exists only as text, so the bare x in the <if> expression is
    // unknown.
    Walk plain(R"(<r><for src="x" in="1,2"><if constant="x"><one/></if></for></r>)", 2, 0);
    EXPECT_EQ(plain.error, "Unknown constant: x in expression:\nx\n^\n");
}

TEST(TemplateLanguage, IfWithAndMessage)
{
    struct Row
    {
        const char* xml;
        Texts seen;
        const char* error;
    };
    // In the first row a is dropped because 2 is not 1, b passes as a positive value, c is
    // negative, and 1.9 truncates to 1. In the second, ${w} works inside the <with> and throws
    // after it, with the earlier entries kept. The binding with three kinds reports the first
    // clashing pair.
    const Row rows[] = {
        {R"(<r><if constant="2"><a/></if><if constant="2" positive_or_negative=""><b/></if>)"
         R"(<if constant="-1" positive_or_negative="1"><c/></if><if constant="1.9"><d/></if></r>)",
         {"b", "d"}, ""},
        {R"(<r><with src="w" double="2.9"><e v="${w}"/><if constant="w > 2.8"><big/></if></with><e v="${w}"/></r>)",
         {"e=2", "big"}, "In string \"${w}\", constant not found: w"},
        {R"(<r><with src="s" string="Cutoff" src2="c" color2="FF102030"><e v="${s}"/></with></r>)", {"e=Cutoff"}, ""},
        {R"(<r><with src2="x" string2="y"><e/></with></r>)", {"e"}, ""},
        {R"(<r><with src="a" string="1"><with src="a" string="2"><e/></with></with></r>)", {},
         "String constant a already exists !"},
        {R"(<r><with src="a" string="1" double="2" color="FF000000"/></r>)", {}, "<with>: src can't have both string and double."},
        {R"(<r><with src="a" src2="b" string="1" double2="2" color2="FF000000"/></r>)", {},
         "<with>: src2 can't have both double2 and color2."},
        {R"(<r><with src="a"/></r>)", {}, "<with>: src needs string or double or color."},
        {R"(<r><if/></r>)", {}, "if: Attribute (constant) required not defined"},
        {R"(<r><message text="${missing}" title="t"><e/></message><template:/></r>)", {"template:"}, ""},
    };
    // The last row needs the message level to be inactive, or its missing constant would throw. It
    // also shows that the children of a <message> are not walked and that a bare "template:" is
    // passed on as an ordinary element.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        Walk walk(row.xml);
        EXPECT_EQ(walk.seen, row.seen);
        EXPECT_EQ(walk.error, row.error);
    }
}

TEST(TemplateLanguage, MessagesAreWrittenOnlyWhileTheirLevelIsOn)
{
    // Here n is 2.5 as a number but 2 as text, so "${n}*2" is logged as 2*2 and evaluates to 4,
    // not 5.
    const char* xml = R"(<r><with src="n" double="2.5"><message title="size" text="${n}*2" eval=""/></with></r>)";
    {
        testsupport::LogCapture log("gui warning\n");
        // Silent and not read: the text is not even expanded.
        EXPECT_EQ(Walk(R"(<r><message text="${missing}"/></r>)").error, "");
        EXPECT_TRUE(log.Matching(2, "Message node").empty());
    }
    // The block above ends the first capture before this one begins, so the two settings do not
    // overlap.
    testsupport::LogCapture log("gui notice\n");
    // The checks below expect a written line and a thrown error, and both need the level to be
    // active.
    if (!testsupport::LogCapture::Active("gui", 2))
        GTEST_SKIP() << "this logger cannot be switched on";
    EXPECT_EQ(Walk(xml).error, "");
    EXPECT_EQ(log.Matching(2, "[XML][DEBUG] Message node size: 2*2. Evaluated to: 4").size(), 1u);
    // The same text that passed unread above now throws, because an active level expands it.
    EXPECT_EQ(Walk(R"(<r><message text="${missing}"/></r>)").error, "In string \"${missing}\", constant not found: missing");
}

TEST(TemplateLanguageReplace, AliasPairsLettersAndItems)
{
    struct Row
    {
        const char* xml;
        Texts seen;
        const char* error;
    };
    // Counting up, the second alias starts at its "from2": 1 to 3 with 10 gives 10, 11, 12.
    // Counting down it ends there: 3 to 1 gives 8, 9, 10. Letters starting at y would need a third
    // one after z, so the row is refused before any copy is passed. Items multiply the copies: two
    // positions with two items give four. Inside an <array> a <for> is not expanded but passed on
    // like any other element.
    const Row rows[] = {
        {R"(<r><replace src="IDX" from="1" to="3"/><e v="${IDX}"/></r>)", {"e=1", "e=2", "e=3"}, ""},
        {R"(<r><replace src="IDX" from="c" to="a"/><e v="${IDX}"/></r>)", {"e=c", "e=b", "e=a"}, ""},
        {R"(<r><replace src="IDX" from="1" to="3" src2="J" from2="10"/><e v="${IDX},${J}"/></r>)",
         {"e=1,10", "e=2,11", "e=3,12"}, ""},
        {R"(<r><replace src="IDX" from="3" to="1" src2="J" from2="10"/><e v="${IDX},${J}"/></r>)",
         {"e=3,8", "e=2,9", "e=1,10"}, ""},
        {R"(<r><replace src="IDX" from="a" to="c" src2="J" from2="x"/><e v="${IDX}${J}"/></r>)",
         {"e=ax", "e=by", "e=cz"}, ""},
        {R"(<r><replace src="IDX" from="a" to="c" src2="J" from2="y"/><e/></r>)", {},
         "Can't use letters in array node because it would go after Z."},
        {R"(<r><replace src="IDX" from="1" to="2"><item src="J" dest="${IDX}a"/><item src="J" dest="b"/></replace>)"
         R"(<e v="${J}"/></r>)",
         {"e=1a", "e=b", "e=2a", "e=b"}, ""},
        {R"(<r><replace/><e v="${IDX}"/></r>)", {"e=0"}, ""},
        // Bounds at the ends of int: the copies stop at the last position and aliases go past it.
        {R"(<r><replace src="IDX" from="2147483646" to="2147483647"/><e v="${IDX}"/></r>)",
         {"e=2147483646", "e=2147483647"}, ""},
        {R"(<r><replace src="IDX" from="2147483647" to="2147483646"/><e v="${IDX}"/></r>)",
         {"e=2147483647", "e=2147483646"}, ""},
        {R"(<r><replace src="IDX" from="0" to="1" src2="J" from2="2147483647"/><e v="${IDX},${J}"/></r>)",
         {"e=0,2147483647", "e=1,2147483648"}, ""},
        {R"(<r><replace src="IDX" from="-2147483648" to="-2147483647" src2="J" from2="0"/><e v="${IDX},${J}"/></r>)",
         {"e=-2147483648,0", "e=-2147483647,1"}, ""},
        {R"(<r><replace src="NEVER" from="1" to="2"/><e/></r>)", {},
         "Constant NEVER has not been defined in string constants"},
        {R"(<r><replace from="1" to="1"><item src="J" dest="x" src2="K"/></replace><e/></r>)", {},
         "Attribute (dest2) required not defined"},
        {R"(<r><array><replace src="IDX" from="1" to="2"/><e v="${IDX}"/><for src="i" from="1" to="1"/></array></r>)",
         {"e=1", "for", "e=2", "for"}, ""},
        {R"(<r><group><replace src="IDX" from="1" to="2"/><e v="${IDX}"/></group><f/></r>)", {},
         "Group failed in r: as soon as there is a group, we cant have different children - move it to a group "
         "wihtout replace"},
        {R"(<r><group/><for src="i" from="1" to="1"/></r>)", {}, "Can't mix <for> and <replace> inside the same node"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        SShared shared;
        shared.SetSyntaxVersion(2);
        // Both names have to be present before the walk. NEVER is left out on purpose of this
        // seeding, and its row expects the refusal.
        shared.constants["IDX"] = "0";
        shared.constants["J"] = "";
        Walk walk(shared, row.xml);
        EXPECT_EQ(walk.seen, row.seen);
        EXPECT_EQ(walk.error, row.error);
    }
}

TEST(TemplateLanguageReplace, ArraysAreRefusedWhereAsked)
{
    // The elements are empty, so their presence alone triggers the refusal. <array> is refused in
    // its own branch of the walk, the other two in the pass over the children that comes first.
    for (const char* xml : {"<r><array/></r>", "<r><replace/></r>", "<r><group/></r>"}) {
        SCOPED_TRACE(xml);
        EXPECT_EQ(Walk(xml, 2, DefineNumbers | RefuseArrays).error,
                  "<array> and <replace> nodes are not supported in this context. Use <for> instead.");
    }
}

TEST(TemplateLanguageReplace, NumericAliasesWhenNumbersAreAsked)
{
    SShared shared;
    shared.SetSyntaxVersion(2);
    for (const char* name : {"A", "B", "C"})
        shared.constants[name] = "";
    // A "dest" that is a whole decimal number is defined as a number too, as with 2 and 0.5. "2a"
    // only begins like one, so C stays text.
    Walk walk(shared, R"(<r><replace><item src="A" dest="2" src2="B" dest2="0.5" src3="C" dest3="2a"/></replace><e/></r>)");
    EXPECT_EQ(walk.error, "");
    EXPECT_EQ(walk.shared.numericConstants.at("A"), 2.0);
    EXPECT_EQ(walk.shared.numericConstants.at("B"), 0.5);
    EXPECT_EQ(walk.shared.numericConstants.count("C"), 0u);
    EXPECT_EQ(walk.shared.constants.at("C"), "2a");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
