#pragma once

#include "duvezezorizido/src/Preset/PresetData.h"

#include <filesystem>
#include <istream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::FactoryBank {

// The product's folder under the preset root, and the banks ("kinds") the
// default-preset search knows; each holds exactly one default preset. Any
// other bank is a pack: the browser lists it as a bank of its own.
inline constexpr const char* kProductFolder = "Kestrolyn One";
inline constexpr const char* kBanks[] = {"Factory", "Mono", "MonoToStereo", "Stereo"};
inline constexpr const char* kFeaturedFileName = "presets.featured.xml";
// Every factory preset carries this save time and instrument version, so the
// output depends on the recipes alone.
inline constexpr std::int64_t kSaveTime = 1767225600; // 2026-01-01 00:00:00 UTC
inline constexpr const char* kInstrumentVersion = "1.0.6";

// One preset of the recipe file.
struct Recipe
{
    std::string bank;
    std::string name;
    std::string type;
    std::string subtype;
    std::string comment;
    std::string designer;
    std::string characteristics; // "group,name;group,name"
    bool featured = false;
    bool bankDefault = false; // the default preset of its bank (listed first)
    int line = 0;             // where it starts, for messages
    std::vector<std::pair<std::string, float>> values; // in recipe order
};

struct RecipeBook
{
    std::vector<std::pair<std::string, float>> base; // [Base]: applied before every preset
    std::vector<Recipe> recipes;
};

// Recipe text:
//   # comment
//   [Base]                       values every preset starts from
//   [Bank/Preset Name]           one preset
//   @type = Bass                 @subtype, @designer, @comment,
//   @featured = 1, @default = 1  @characteristics: identity and listing
//   Parameter_Name = 0.25        a normalized value 0..1
// False with a message naming the line on any fault.
bool ParseRecipes(std::istream& text, RecipeBook& book, std::string& error);
// Bank and preset names that are valid file names, one default in each kind
// bank and none in a pack, unique names, a type of the taxonomy with one of
// its subtypes (none for a type without subtypes), a designer, and
// characteristics of the browser's groups, each name in one group only (the
// database keeps a characteristic name once).
bool CheckRecipes(const RecipeBook& book, std::string& error);

// The presets, each with its path relative to the output folder
// ("Kestrolyn One/Factory/<bank>/<name>").
std::vector<std::pair<std::filesystem::path, DuveZezorizIdo::PresetData>> BuildPresets(const RecipeBook& book);
// "presets.featured.xml": each bank's default first (in bank order), then the
// featured presets in recipe order. Each item's path is the file's own below
// the preset root, "/Kestrolyn One/Factory/<bank>/<name>": the database finds
// it byte for byte among its stored paths, and the default-preset search takes
// an item in "Factory/<kind>/" as that kind's default.
std::string BuildFeaturedFile(const RecipeBook& book);
// The bank's version file: a hash of every other file's path and bytes, so
// that any change of the bank is a new version for the installer.
std::string BuildVersionFile(const std::map<std::filesystem::path, std::string>& files);
// Every file the bank consists of, relative path -> bytes, the version file included.
std::map<std::filesystem::path, std::string> BuildBankFiles(const RecipeBook& book);

// Writes the files under folder, removing stale files of the product folder.
bool WriteBank(const std::map<std::filesystem::path, std::string>& files, const std::filesystem::path& folder,
               std::string& error);
// Lists every difference between the files and what folder holds.
std::vector<std::string> CompareBank(const std::map<std::filesystem::path, std::string>& files,
                                     const std::filesystem::path& folder);

} // namespace Vellmar::FactoryBank
