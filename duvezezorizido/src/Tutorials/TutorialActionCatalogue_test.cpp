/*
 * Feeds small XML files from a temporary folder to the tutorial catalogue reader and checks what
 * comes back. Write wraps a body in a rootnode. Read lists the folder, parses it and leaves its
 * side results in categoriesUsed, paramIds and newsTutoName for the test to compare. Files stay in
 * the folder between two calls of Read within a test, so a later Read meets them again. Checks on
 * the catalogue run regardless of logging, while those that count log lines depend on Logging.
 */
#include "duvezezorizido/src/Tutorials/TutorialAction.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A tutorial folder of its own and a build context that knows the parameters
// Cutoff 7 and Res 8.
class TutoCatalogueTest : public ::testing::Test
{
protected:
    TutoCatalogueTest()
    {
        // An unknown name answers 0xFFFFFFFF, the value the reader has to take as "no such
        // parameter". The set-title test relies on this with its parameter "Unknown". The first
        // string and the bool are ignored here.
        shared.getParamId = [](const std::string&, const std::string& name, bool&) {
            static const std::map<std::string, uint32_t> ids = {{"Cutoff", 7}, {"Res", 8}};
            const auto found = ids.find(name);
            return found == ids.end() ? 0xFFFFFFFFu : found->second;
        };
    }

    // A tutorial file whose rootnode holds the body.
    void Write(const std::string& relativePath, const std::string& body)
    {
        folder.MakeFile(relativePath, "<rootnode>" + body + "</rootnode>");
    }
    std::vector<TutoDescription> Read()
    {
        std::vector<TutoDescription> catalogue;
        // Starts as true so that the reader has to write false itself when no file names a
        // category.
        categoriesUsed = true;
        // Ids from an earlier Read must not count in this one. newsTutoName is deliberately not
        // reset, which lets a test see that the reader left it alone.
        paramIds.clear();
        TutorialAction::GetTutosAndParams(TutorialAction::ListTutorialFiles(folder.path), catalogue, categoriesUsed,
                                          paramIds, newsTutoName, shared);
        return catalogue;
    }
    // Keeps the catalogue's order, so one comparison checks both which files were accepted and how
    // they were sorted.
    static std::vector<std::string> Names(const std::vector<TutoDescription>& catalogue)
    {
        std::vector<std::string> names;
        for (const TutoDescription& tuto : catalogue)
            names.push_back(tuto.name);
        return names;
    }
    // The error lines written by the reader that hold the text.
    size_t Errors(const std::string& text) const { return log.Matching(4, "[GetTutosAndParams] " + text).size(); }
    // Counting log lines means nothing when this level isn't captured, so those expectations are
    // skipped then.
    bool Logging() const { return testsupport::LogCapture::Active("gui", 4); }

    // A complete body that gives one accepted step. Tests use it where the content of the screen
    // doesn't matter.
    static constexpr const char* kScreen = R"(<screen cond="next" title="S"/>)";

    testsupport::LogCapture log{"gui error\n"};
    testsupport::TempFolder folder;
    DeclarativeUI::SShared shared;
    bool categoriesUsed = false;
    std::vector<uint32_t> paramIds;
    // A marker value: it must survive a Read in which no screen carries is-news-tuto.
    std::string newsTutoName = "unchanged";
};

TEST_F(TutoCatalogueTest, FilesAreSortedByNameAcrossSubFoldersAndOnlyLowerCaseXmlCounts)
{
    Write("02_B.xml", kScreen);
    Write("01_A.xml", kScreen);
    Write("sub/01_C.xml", kScreen);
    Write("tuto.XML", kScreen);
    Write("notes.txt", kScreen);
    const std::vector<TutoDescription> catalogue = Read();
    // The sort key is the file name, not the path. By path, "sub/01_C.xml" would come after
    // "02_B.xml"; by name it lands between the other two.
    EXPECT_EQ(Names(catalogue), (std::vector<std::string>{"01_A", "01_C", "02_B"}));
    ASSERT_EQ(catalogue.size(), 3u);
    EXPECT_EQ(catalogue[1].path, folder.path + "/sub/01_C.xml");
    EXPECT_FALSE(categoriesUsed);
    EXPECT_EQ(newsTutoName, "unchanged");
    // A missing folder and a path that is a file both give an empty list rather than an exception.
    EXPECT_TRUE(TutorialAction::ListTutorialFiles(folder.path + "/missing").empty());
    EXPECT_TRUE(TutorialAction::ListTutorialFiles(folder.path + "/01_A.xml").empty());
}

TEST_F(TutoCatalogueTest, CategoriesFallBackOnThePreviousFileThenMainPanel)
{
    // There is no earlier file to take a category from, so this one gets the default "Main Panel".
    Write("01_First.xml", kScreen);
    Write("02_Filter.xml", std::string(R"(<category title="Filters"/>)") + kScreen);
    // Rejected for its zone, it still passes its category on.
    Write("03_Broken.xml", R"(<category title="Effects"/><screen cond="next"><zone x="1"/></screen>)");
    Write("04_Next.xml", kScreen);
    // An empty title counts as no title, so the category "Effects" is carried on from the files
    // before.
    Write("05_Empty.xml", std::string(R"(<category title=""/>)") + kScreen);
    const std::vector<TutoDescription> catalogue = Read();
    ASSERT_EQ(Names(catalogue), (std::vector<std::string>{"01_First", "02_Filter", "04_Next", "05_Empty"}));
    EXPECT_EQ(catalogue[0].category, "Main Panel");
    EXPECT_EQ(catalogue[1].category, "Filters");
    EXPECT_EQ(catalogue[2].category, "Effects");
    EXPECT_EQ(catalogue[3].category, "Effects");
    EXPECT_TRUE(categoriesUsed);

    // Four tutorials fall into three groups because the last two share "Effects". Alphabetical
    // order would put "Effects" first, so finding it at index 2 shows that groups follow the
    // catalogue's order.
    const std::vector<TutoGroup> groups = TutorialAction::GroupTutos(catalogue);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[2].category, "Effects");
    EXPECT_EQ(groups[2].names, (std::vector<std::string>{"04_Next", "05_Empty"}));
}

TEST_F(TutoCatalogueTest, EachStatedErrorDropsItsFileOnly)
{
    // One broken file and the log text expected for it, without the "[GetTutosAndParams] " prefix,
    // which the loop adds.
    struct Case
    {
        const char* body;
        const char* message;
        bool whole = false; // the body is the whole file
    };
    // The messages are compared with the exact spacing the reader writes, so rewording one fails
    // its case. A missing cond and an empty cond give the same message, and "Next" is refused
    // because condition names are case-sensitive.
    const Case cases[] = {
        {R"(<screen title="S"/>)", "Tutorials - No condition has been specified to go to the next step : S 01_T"},
        {R"(<screen cond="" title="S"/>)", "Tutorials - No condition has been specified to go to the next step : S 01_T"},
        {R"(<screen cond="Next"/>)", "Tutorials - The specified condition is unknownNext 01_T"},
        {R"(<set/><category title="C"/><screen cond="next"/>)", "Tutorials - The node 'Set' isn't followed by a node 'Screen'01_T"},
        {R"(<screen cond="next" preset="/nowhere/x.kpreset"/>)", "Tutorials - Preset not found  : /nowhere/x.kpreset 01_T"},
        {R"(<screen cond="next" title="S"><body style="bold" text="t"/></screen>)", "Tutorials - Style doesn't exists  : bold 01_T"},
        {R"(<screen cond="next" title="S"><zone x="1" y="1" w="1"/></screen>)", "Tutorials - A zone is missing a mandatory argument for step S 01_T"},
        {R"(<screen cond="next" title="S"><tooltip id="a"/></screen>)", "Tutorials - A tooltip is missing a mandatory argument for step S 01_T"},
        {R"(<screen cond="next" title="S"><tooltip id="a" text="1"/><tooltip id="a" text="2"/></screen>)",
         "Tutorials - This tooltip already has empty coords S 01_T"},
        {"<rootnode><screen", "Tutorials - Error parsing the XML document 01_T\nFailed to parse file: ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Lives for one turn of the loop, so the count of 1 covers this case alone. The fixture's
        // own log would add up the errors of earlier cases.
        testsupport::LogCapture caseLog("gui error\n");
        if (c.whole)
            folder.MakeFile("01_T.xml", c.body);
        else
            Write("01_T.xml", c.body);
        // Sorts after the broken file, so its presence in the result shows that reading went on
        // past the error.
        Write("02_Good.xml", kScreen);
        EXPECT_EQ(Names(Read()), std::vector<std::string>{"02_Good"});
        if (Logging()) {
            EXPECT_EQ(caseLog.Matching(4, std::string("[GetTutosAndParams] ") + c.message).size(), 1u);
        }
    }
}

TEST_F(TutoCatalogueTest, SetTitlesGiveMappedNormalizedOrNoSettings)
{
    // "SetToMapped:3" gives a mapped value of 3 and "Set:0.5" a normalized 0.5. A bare "0.5" has
    // no known prefix and gives no setting, and neither does the unknown parameter.
    Write("01_T.xml", R"(<set><multiple_params param="Cutoff" title="SetToMapped:3"/>)"
                      R"(<multiple_params param="Res" title="Set:0.5"/>)"
                      R"(<multiple_params param="Cutoff" title="0.5"/>)"
                      R"(<multiple_params param="Unknown" title="Set:1"/>)"
                      R"(<signal dest="PageTabs" slot="SetActive" value="3"/></set>)"
                      R"(<screen cond="next"><signal dest="Knob" slot="Show"/></screen>)");
    const std::vector<TutoDescription> catalogue = Read();
    ASSERT_EQ(catalogue.size(), 1u);
    ASSERT_EQ(catalogue[0].steps.size(), 1u);
    const TutoStep& step = catalogue[0].steps[0];
    ASSERT_EQ(step.params.size(), 2u);
    EXPECT_EQ(step.params[0].paramId, 7u);
    EXPECT_TRUE(step.params[0].mapped);
    EXPECT_FLOAT_EQ(step.params[0].value, 3.0f);
    EXPECT_EQ(step.params[1].paramId, 8u);
    EXPECT_FALSE(step.params[1].mapped);
    EXPECT_FLOAT_EQ(step.params[1].value, 0.5f);
    // Ids are listed in reading order with repeats, and the bare "0.5" entry still reports its 7.
    // TutorialAction::Create sorts the list and removes the repeats.
    EXPECT_EQ(paramIds, (std::vector<uint32_t>{7, 8, 7}));
    // Signals of the set and of the screen after it end up in one list, those of the set first.
    ASSERT_EQ(step.preSignals.size(), 2u);
    EXPECT_EQ(step.preSignals[0].dest, "PageTabs");
    EXPECT_EQ(step.preSignals[0].slot, "SetActive");
    EXPECT_EQ(step.preSignals[0].value, "3");
    EXPECT_EQ(step.preSignals[1].dest, "Knob");
    // A signal without a value attribute is accepted and gets an empty value.
    EXPECT_EQ(step.preSignals[1].value, "");
}

TEST_F(TutoCatalogueTest, ScreensReadTheirTextsZonesAndTooltips)
{
    Write("01_T.xml", R"(<screen cond="next" title="Hello" text="Intro" components="A;B" is-news-tuto="true">)"
                      R"(<body style="header" text="H"/><body style="image" path="img.png"/>)"
                      R"(<body style="tips" text="hidden" hide="1"/><body style="body3" text="kept" hide="-1"/>)"
                      R"(<zone x="12px" y="px" w=" +5" h="-3"/><zone x="1" y="1" w="1" h="1" hide="1"/>)"
                      R"(<zone x="1" y="1" w="1" h="1" hide="-1"/>)"
                      R"(<zone id="z" x="0" y="0" w="50" h="50" parent="Cutoff" offset-y="-7"/>)"
                      R"(<tooltip id="t" text="two\nlines" x="1" y="2" w="30"/><tooltip id="t" text="free"/>)"
                      R"(</screen><screen cond="next"/>)");
    const std::vector<TutoDescription> catalogue = Read();
    ASSERT_EQ(catalogue.size(), 1u);
    EXPECT_EQ(newsTutoName, "01_T");
    ASSERT_EQ(catalogue[0].steps.size(), 2u);
    const TutoScreen& screen = catalogue[0].steps[0].screen;
    EXPECT_EQ(screen.title, "Hello");
    EXPECT_EQ(screen.components, "A;B");
    EXPECT_EQ(screen.condition, 0);
    // Pairs of style number and text. The screen's own title and text come first, then the bodies
    // in file order. An image puts its path where the text goes, and the body with hide="1" is
    // left out while the one with hide="-1" stays.
    const std::vector<std::pair<int32_t, std::string>> texts = {
        {0, "Hello"}, {2, "Intro"}, {1, "H"}, {8, "img.png"}, {6, "kept"}};
    ASSERT_EQ(screen.texts.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(screen.texts[i].style, texts[i].first);
        EXPECT_EQ(screen.texts[i].text, texts[i].second);
    }
    // Four zones are written and two remain: for a zone, unlike a body, hide="-1" hides as well.
    ASSERT_EQ(screen.zones.size(), 2u);
    // Numbers are read from the front of the string: "12px" gives 12, " +5" gives 5, "px" has no
    // digits and gives 0, and a negative height is kept.
    EXPECT_EQ(screen.zones[0].area, juce::Rectangle<int>(12, 0, 5, -3));
    EXPECT_EQ(screen.zones[1].parent, "Cutoff");
    EXPECT_EQ(screen.zones[1].offsetY, -7);
    EXPECT_EQ(screen.zones[1].id, "z");
    const std::vector<TutoTooltip>& tooltips = screen.tooltips.at("t");
    ASSERT_EQ(tooltips.size(), 2u);
    // The raw string holds a backslash and an "n" as two characters; the reader turns them into a
    // real line break.
    EXPECT_EQ(tooltips[0].text, "two\nlines");
    // The tooltip gives no h, so its height defaults to 1.
    EXPECT_EQ(tooltips[0].area, juce::Rectangle<int>(1, 2, 30, 1));
    EXPECT_FALSE(tooltips[0].noCoords);
    EXPECT_TRUE(tooltips[1].noCoords);
    // A screen without a title takes the name of its file.
    EXPECT_EQ(catalogue[0].steps[1].screen.title, "01_T");
}

TEST_F(TutoCatalogueTest, ElementsAfterTheLastScreenLeaveAnEmptyLastStep)
{
    Write("01_Set.xml", std::string(kScreen) + R"(<set><multiple_params param="Res" title="Set:1"/></set>)");
    Write("02_Category.xml", std::string(kScreen) + R"(<category title="C"/>)");
    // A category with skip="1" between the set and its screen doesn't break the pair, so the error
    // about a set without a screen must not appear.
    Write("03_Skip.xml", R"(<set><multiple_params param="Res" title="Set:1"/></set><category skip="1"/>)"
                         R"(<screen cond="next"/>)");
    const std::vector<TutoDescription> catalogue = Read();
    ASSERT_EQ(catalogue.size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(catalogue[i].name);
        ASSERT_EQ(catalogue[i].steps.size(), 2u);
        // The trailing step has no screen element behind it, so its screen has no texts and its
        // condition is 1, where "next" would give 0.
        const TutoScreen& last = catalogue[i].steps[1].screen;
        EXPECT_TRUE(last.texts.empty());
        EXPECT_EQ(last.condition, 1);
    }
    EXPECT_EQ(catalogue[0].steps[1].params.size(), 1u);
    ASSERT_EQ(catalogue[2].steps.size(), 1u);
    EXPECT_EQ(catalogue[2].steps[0].params.size(), 1u);
    if (Logging()) {
        EXPECT_EQ(Errors("Tutorials - The node 'Set'"), 0u);
    }
}

// Replaces the stated case where an "offset-y" that is no number ends the
// reading of all files: the error drops that file, logged, and the rest are read.
TEST_F(TutoCatalogueTest, AReadingErrorDropsOneFileNotTheCatalogue)
{
    Write("01_A.xml", kScreen);
    // A zone's x="px" would read as 0, but offset-y goes through a stricter conversion that throws
    // when there are no digits.
    Write("02_Bad.xml", R"(<screen cond="next"><zone x="0" y="0" w="1" h="1" parent="P" offset-y="px"/></screen>)");
    Write("03_Bad.xml", R"(<screen cond="next" is-news-tuto="yes"/>)");
    Write("04_Bad.xml", R"(<set><signal dest="D"/></set><screen cond="next"/>)");
    Write("05_C.xml", kScreen);
    // An empty file is left out of the catalogue without any log line, unlike the three bad ones.
    folder.MakeFile("06_Empty.xml");
    EXPECT_EQ(Names(Read()), (std::vector<std::string>{"01_A", "05_C"}));
    if (Logging()) {
        EXPECT_EQ(Errors("Tutorials - Error reading the tutorial 02_Bad\ninvalid stoi argument"), 1u);
        EXPECT_EQ(Errors("Tutorials - Error reading the tutorial 03_Bad\nInvalid argument for attribute"), 1u);
        EXPECT_EQ(Errors("Tutorials - Error reading the tutorial 04_Bad\nset: Attribute (slot) required not defined"), 1u);
        EXPECT_EQ(log.Matching(4, "06_Empty").size(), 0u);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
