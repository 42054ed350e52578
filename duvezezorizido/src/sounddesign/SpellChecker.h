#pragma once

#include <istream>
#include <memory>
#include <string>
#include <vector>

class Hunspell;

namespace Vellmar::DuveZezorizIdo {

// A word the checker rejected, after its trailing punctuation was trimmed,
// with the checker's suggestions in its order.
struct MisspelledWord
{
    std::string word;
    std::vector<std::string> suggestions;
};

struct HunspellDeleter
{
    void operator()(Hunspell* checker) const;
};
using SpellCheckerPtr = std::unique_ptr<Hunspell, HunspellDeleter>;

// The relative names of the English dictionary and the maker's word list in
// the product's resources.
inline constexpr const char* kSpellAffixFile = "dictionary/en_US.aff";
inline constexpr const char* kSpellDictionaryFile = "dictionary/en_US.dic";
inline constexpr const char* kSpellWordListFile = "dictionary/en_US_vellmar.dic";

// A checker from the affix file and the dictionary, with the word list added
// as an extra dictionary (nothing added when it is missing or empty). Null
// unless both the affix file and the dictionary exist on disk.
SpellCheckerPtr OpenSpellChecker(const std::string& affixPath, const std::string& dictionaryPath,
                                 const std::string& wordListPath);
// The same from the three files looked up in the resource search paths.
SpellCheckerPtr OpenResourceSpellChecker();

// Reads the text word by word (runs between white space) to its end; a word
// loses one trailing character of "?,;:!+&-;."; every word the checker
// rejects is returned with its suggestions, in text order, once per
// occurrence. The stream is left at end of file, failed. Null checker: none.
std::vector<MisspelledWord> FindMisspelledWords(Hunspell* checker, std::istream& text);
// The tutorial editor's name for the same check.
inline std::vector<MisspelledWord> CheckSpelling(Hunspell* checker, std::istream& text)
{
    return FindMisspelledWords(checker, text);
}

} // namespace Vellmar::DuveZezorizIdo
