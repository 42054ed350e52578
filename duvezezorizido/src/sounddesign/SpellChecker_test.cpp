/*
 * Checks the spell checker against a tiny dictionary written to a temporary folder, where the
 * right answer can be read off a handful of words, and then against the system's English files
 * joined with the product's word list. The fixture opens a fresh checker for each test, and its
 * helpers reduce a text to the words rejected in it. The last test redirects the shared resource
 * folder and has to put it back.
 */
#include "duvezezorizido/src/sounddesign/SpellChecker.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <hunspell/hunspell.hxx>

#include <filesystem>
#include <sstream>
#include "TestPaths.h"

namespace Vellmar::DuveZezorizIdo {
namespace {

// A tiny English of its own: the affix file, a dictionary and a word list.
class SpellCheckerTest : public ::testing::Test
{
protected:
    SpellCheckerTest()
    {
        // SET names the encoding. TRY lists the letters Hunspell tries when it looks for
        // suggestions, such as the second l that turns "helo" into "hello".
        affix = folder.MakeFile("tiny.aff", "SET UTF-8\nTRY esianrtolcdugmphbyfvkwzESIANRTOLCDUGMPHBYFVKWZ'\n");
        // The first line of a dictionary file is its number of words, 5 here and 1 in the word
        // list.
        dictionary = folder.MakeFile("tiny.dic", "5\nthe\nfilter\nopens\nslowly\nhello\n");
        wordList = folder.MakeFile("words.dic", "1\nKestrolyn\n");
        checker = OpenSpellChecker(affix, dictionary, wordList);
    }

    std::vector<MisspelledWord> Check(const std::string& text)
    {
        std::istringstream stream(text);
        return FindMisspelledWords(checker.get(), stream);
    }
    static std::vector<std::string> Words(const std::vector<MisspelledWord>& found)
    {
        std::vector<std::string> words;
        for (const MisspelledWord& word : found)
            words.push_back(word.word);
        return words;
    }

    // Declared before the checker, so the files outlive it when the members are destroyed in
    // reverse order.
    testsupport::TempFolder folder;
    std::string affix, dictionary, wordList;
    SpellCheckerPtr checker;
};

TEST_F(SpellCheckerTest, ReportsTheRejectedWordsInTextOrder)
{
    ASSERT_NE(checker, nullptr);
    struct Row
    {
        const char* text;
        std::vector<std::string> words;
    };
    const Row rows[] = {
        {"the filter opens slowly", {}},
        {"Kestrolyn opens the filter.", {}},
        {"", {}},
        {" \t\n ", {}},
        // One trailing mark goes: the comma, not the question mark before an exclamation mark.
        {"the filtr, opens", {"filtr"}},
        {"the filter?! opens", {"filter?"}},
        {"helo opens helo", {"helo", "helo"}},
        {"slowly; filter- opens+ the&", {}},
    };
    for (const Row& row : rows) {
        // Names the text in a failure, as all rows share one expectation.
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Words(Check(row.text)), row.words);
    }
}

TEST_F(SpellCheckerTest, GivesTheCheckersSuggestionsAndReadsTheStreamToItsEnd)
{
    std::istringstream stream("helo, filter");
    const std::vector<MisspelledWord> found = CheckSpelling(checker.get(), stream);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].word, "helo");
    // Compared with a second call instead of a fixed list, so the order Hunspell chooses does not
    // matter; only "hello" is required by name.
    EXPECT_EQ(found[0].suggestions, checker->suggest(std::string("helo")));
    EXPECT_NE(std::find(found[0].suggestions.begin(), found[0].suggestions.end(), "hello"),
              found[0].suggestions.end());
    // Reading "filter" runs into the end of the text and sets eof; the next read finds no word and
    // sets fail, which ends the loop.
    EXPECT_TRUE(stream.eof());
    EXPECT_TRUE(stream.fail());
}

TEST_F(SpellCheckerTest, NeedsTheAffixFileAndTheDictionaryButNotTheWordList)
{
    EXPECT_EQ(OpenSpellChecker(folder / "missing.aff", dictionary, wordList), nullptr);
    EXPECT_EQ(OpenSpellChecker(affix, folder / "missing.dic", wordList), nullptr);
    // The folder exists but is not a regular file, so it is refused like a missing one.
    EXPECT_EQ(OpenSpellChecker(affix, folder.path, wordList), nullptr);
    SpellCheckerPtr withoutWords = OpenSpellChecker(affix, dictionary, folder / "missing.dic");
    ASSERT_NE(withoutWords, nullptr);
    EXPECT_TRUE(withoutWords->spell(std::string("filter")));
    // Shows that the name is accepted elsewhere only through the word list.
    EXPECT_FALSE(withoutWords->spell(std::string("Kestrolyn")));
    std::istringstream stream("no checker");
    EXPECT_TRUE(FindMisspelledWords(nullptr, stream).empty());
}

// The bundle's dictionary folder: the system's English files beside our word list.
TEST(SpellChecker, TheShippedDictionaryOpensFromTheResources)
{
    const std::string systemFolder = "/usr/share/hunspell";
    if (!std::filesystem::exists(systemFolder + "/en_US.dic"))
        GTEST_SKIP() << "hunspell-en-us is not installed";
    testsupport::TempFolder resources;
    const std::string dictionaryFolder = resources.MakeFolder("dictionary");
    for (const char* name : {"en_US.aff", "en_US.dic"})
        std::filesystem::copy_file(systemFolder + "/" + name, dictionaryFolder + "/" + name);
    // The constant already contains "dictionary/", so it is joined to the root of the resources
    // and not to dictionaryFolder.
    std::filesystem::copy_file(std::string(KESTROLYN_SOURCE_DIR) + "/resources/" + kSpellWordListFile,
                               resources / kSpellWordListFile);
    const std::string previous = Resources::GetInstance().GetResourcesFolder();
    Resources::GetInstance().SetResourcesFolder(resources.path);

    SpellCheckerPtr checker = OpenResourceSpellChecker();
    // Put back before the assertion, because a failed ASSERT leaves the test at once and later
    // tests would find the changed folder.
    Resources::GetInstance().SetResourcesFolder(previous);
    ASSERT_NE(checker, nullptr);
    // The colon, commas and full stop are trimmed from accepted words, so only the last word, with
    // its doubled n, may be reported.
    std::istringstream stream("Turn the Cutoff knob of Kestrolyn: Halvane Pulse and Orrowick Textures, by "
                              "Ysolde Varnquist. Kestrolynn");
    const std::vector<MisspelledWord> found = FindMisspelledWords(checker.get(), stream);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].word, "Kestrolynn");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
