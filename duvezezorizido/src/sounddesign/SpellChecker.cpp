/*
 * Opens Hunspell checkers from files on disk and runs a text through one, word by word. A resource
 * that is not found becomes an empty path, which fails the file test and so ends as a null
 * checker, and the word search accepts that too.
 */
#include "duvezezorizido/src/sounddesign/SpellChecker.h"

#include "basictools/resources/Resources.h"

#include <hunspell/hunspell.hxx>

#include <filesystem>
#include <string_view>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {

namespace {

// ";" stands twice in the set the texts were checked with; once is enough here.
constexpr std::string_view kTrailingPunctuation = "?,;:!+&-;.";

bool IsFile(const std::string& path)
{
    // With an error code, a path that cannot be examined counts as no file instead of throwing.
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

std::string FindResource(const char* relativePath)
{
    std::string folder;
    if (!Resources::GetInstance().FindFile(relativePath, folder, false))
        return {};
    // Joined as they are, so the folder has to end in a separator.
    return folder + relativePath;
}

} // namespace

void HunspellDeleter::operator()(Hunspell* checker) const { delete checker; }

SpellCheckerPtr OpenSpellChecker(const std::string& affixPath, const std::string& dictionaryPath,
                                 const std::string& wordListPath)
{
    if (!IsFile(affixPath) || !IsFile(dictionaryPath))
        return nullptr;
    SpellCheckerPtr checker(new Hunspell(affixPath.c_str(), dictionaryPath.c_str()));
    if (IsFile(wordListPath))
        checker->add_dic(wordListPath.c_str());
    return checker;
}

SpellCheckerPtr OpenResourceSpellChecker()
{
    return OpenSpellChecker(FindResource(kSpellAffixFile), FindResource(kSpellDictionaryFile),
                            FindResource(kSpellWordListFile));
}

std::vector<MisspelledWord> FindMisspelledWords(Hunspell* checker, std::istream& text)
{
    std::vector<MisspelledWord> misspelled;
    for (std::string word; text >> word;) {
        // Reads on without a checker, so the stream still ends up at its end.
        if (checker == nullptr)
            continue;
        // A successful read gives at least one character, so back() is valid.
        if (kTrailingPunctuation.find(word.back()) != std::string_view::npos)
            word.pop_back();
        if (checker->spell(word))
            continue;
        // Asked for before the word is moved away.
        std::vector<std::string> suggestions = checker->suggest(word);
        misspelled.push_back({std::move(word), std::move(suggestions)});
    }
    return misspelled;
}

} // namespace Vellmar::DuveZezorizIdo
