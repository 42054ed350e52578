#pragma once

#include "duvezezorizido/src/Tutorials/TutoDescription.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// The tutorial runner. Its catalogue is read from the tutorial files of the
// resources folder's "gui_xml/tutorials". Message thread.
class TutorialAction
{
public:
    // (name, full path) of every entry below the folder, sub-folders included,
    // whose path ends in ".xml" (case-sensitive), in scan order; the name is
    // the file name without ".xml". Empty for a missing folder or a file.
    static std::vector<std::pair<std::string, std::string>> ListTutorialFiles(const std::string& folder);

    // Reads the files, sorted by name then path, and appends one entry per
    // file read without error. categoriesUsed is set when any category
    // element is read; paramIds gets every parameter id of the sets
    // (duplicates kept); newsTutoName becomes the last tutorial marked
    // "is-news-tuto" (unchanged when none is). Every error is logged ("gui",
    // level 4) and drops its file only: the other files are still read.
    static void GetTutosAndParams(std::vector<std::pair<std::string, std::string>> files,
                                  std::vector<TutoDescription>& catalogue, bool& categoriesUsed,
                                  std::vector<uint32_t>& paramIds, std::string& newsTutoName,
                                  DeclarativeUI::SShared& shared);

    // One group per category, in order of first appearance, names in
    // catalogue order.
    static std::vector<TutoGroup> GroupTutos(const std::vector<TutoDescription>& catalogue);
};

} // namespace Vellmar::DuveZezorizIdo
