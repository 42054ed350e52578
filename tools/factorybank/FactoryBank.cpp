/*
 * Turns recipe text into a complete preset bank and writes or compares that bank on disk.
 * ParseRecipes fills a RecipeBook and finishes with CheckRecipes, so its true result covers both
 * syntax and content. BuildBankFiles turns a checked book into one map from relative path to
 * bytes: the presets, the featured list, then a version hash over those. WriteBank and CompareBank
 * both take that map and share no other state. The Build functions check nothing themselves, so a
 * book made by hand has to pass CheckRecipes first.
 */
#include "tools/factorybank/FactoryBank.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <system_error>

namespace Vellmar::FactoryBank {

namespace {

using DuveZezorizIdo::PresetData;
using DuveZezorizIdo::PresetDataId;

// The carriage return counts as blank because getline removes only the newline, so text with CRLF
// line ends parses like any other.
std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    // For blank text first is npos, and substr would throw on it. Past this point at least one
    // character is not blank, so last is always found.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The whole text has to be used up: "0.5x" converts to 0.5 but stops at the x and is refused, as
// is empty text. from_chars ignores the locale, so the decimal sign is always a point. It also
// accepts "nan" and "inf", which the caller's range check has to refuse.
bool ParseFloat(const std::string& text, float& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// The comparison is by content and case, since bank is a std::string; two plain char pointers
// would compare addresses.
bool IsBank(const std::string& bank)
{
    return std::find_if(std::begin(kBanks), std::end(kBanks), [&](const char* b) { return bank == b; }) !=
           std::end(kBanks);
}

// One pass over the input, so the ampersand of an added entity is not escaped again: "R&B" becomes
// "R&amp;B". Apostrophes stay as they are, which is enough for attributes in double quotes.
std::string EscapeXml(const std::string& text)
{
    std::string escaped;
    for (const char c : text)
        switch (c)
        {
        case '&': escaped += "&amp;"; break;
        case '"': escaped += "&quot;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default: escaped += c;
        }
    return escaped;
}

// Binary mode keeps line ends unconverted, as CompareBank needs exact bytes. A file that cannot be
// opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

// Stops at the first fault. The book is cleared at the start, but after a failure it holds
// whatever was read until then, so use it only on true. On success error is left untouched.
bool ParseRecipes(std::istream& text, RecipeBook& book, std::string& error)
{
    book = RecipeBook();
    std::string line;
    int number = 0;
    // kPreset is set only after a recipe was pushed, so recipes.back() is valid whenever the
    // section is kPreset.
    enum class Section { kNone, kBase, kPreset } section = Section::kNone;
    auto fail = [&](const std::string& message) {
        error = "line " + std::to_string(number) + ": " + message;
        return false;
    };
    while (std::getline(text, line))
    {
        // Counted before blank lines and comments are skipped, so messages give the real position
        // in the text.
        ++number;
        line = Trim(line);
        // A '#' starts a comment only at the start of a line; later in a line it belongs to the
        // name or value.
        if (line.empty() || line[0] == '#')
            continue;
        if (line.front() == '[')
        {
            // This also refuses a lone "[", so the line has at least two characters below and
            // size() - 2 cannot wrap around.
            if (line.back() != ']')
                return fail("a section name ends with ']'");
            const std::string title = Trim(line.substr(1, line.size() - 2));
            if (title == "Base")
            {
                section = Section::kBase;
                continue;
            }
            // Only the first slash splits. "Factory/E/../../F" gives the bank "Factory" and the
            // name "E/../../F", which the file name check in CheckRecipes then refuses.
            const auto slash = title.find('/');
            if (slash == std::string::npos || slash == 0 || slash + 1 == title.size())
                return fail("a preset section is [Bank/Preset Name]");
            Recipe recipe;
            recipe.bank = Trim(title.substr(0, slash));
            recipe.name = Trim(title.substr(slash + 1));
            recipe.line = number;
            book.recipes.push_back(std::move(recipe));
            section = Section::kPreset;
            continue;
        }
        // The first '=' splits, so a value may contain more of them: "@comment = a = b" stores "a
        // = b".
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            return fail("expected 'name = value'");
        const std::string key = Trim(line.substr(0, equals));
        const std::string value = Trim(line.substr(equals + 1));
        if (section == Section::kNone)
            return fail("a value before the first section");
        if (key.starts_with('@'))
        {
            if (section != Section::kPreset)
                return fail("identity lines belong to a preset");
            Recipe& recipe = book.recipes.back();
            // A repeated identity line replaces the earlier one. The two flags are set by exactly
            // "1"; any other value clears them without an error.
            if (key == "@type")
                recipe.type = value;
            else if (key == "@subtype")
                recipe.subtype = value;
            else if (key == "@comment")
                recipe.comment = value;
            else if (key == "@designer")
                recipe.designer = value;
            else if (key == "@characteristics")
                recipe.characteristics = value;
            else if (key == "@featured")
                recipe.featured = value == "1";
            else if (key == "@default")
                recipe.bankDefault = value == "1";
            else
                return fail("unknown identity line " + key);
            continue;
        }
        float number01 = 0.0f;
        // Written as a negated range so that NaN fails too: both comparisons are false for it,
        // while a test for below 0 or above 1 would let it pass.
        if (!ParseFloat(value, number01) || !(number01 >= 0.0f && number01 <= 1.0f))
            return fail("the value of " + key + " is not a number from 0 to 1");
        // Repeated names are kept in order, and BuildPresets lets the last one win. Whether the
        // engine knows a parameter name is not checked here.
        auto& values = section == Section::kBase ? book.base : book.recipes.back().values;
        values.emplace_back(key, number01);
    }
    // Content is checked only once all lines have parsed, so a syntax fault far down is reported
    // before a missing @type near the top.
    return CheckRecipes(book, error);
}

// Goes through the recipes in order and reports the first fault. The defaults are counted on the
// way and judged at the end, because a missing one shows only after the last recipe.
bool CheckRecipes(const RecipeBook& book, std::string& error)
{
    std::set<std::string> names;
    std::map<std::string, int> defaults;
    const auto& subtypeTable = DuveZezorizIdo::GetSubtypeTable(DuveZezorizIdo::kOwnInstrumentId);
    const auto& characteristicTable = DuveZezorizIdo::GetCharacteristicTable(DuveZezorizIdo::kOwnInstrumentId);
    for (const Recipe& recipe : book.recipes)
    {
        // Points to the line of the preset's section header, not to the identity line at fault.
        const std::string where = "line " + std::to_string(recipe.line) + ": ";
        auto fail = [&](const std::string& message) {
            error = where + message;
            return false;
        };
        // Both names become a folder and a file below the bank folder.
        auto refused = [](const std::string& name, const char* kind) {
            const auto code = DuveZezorizIdo::ValidateFileName(name);
            return code == DuveZezorizIdo::NameAllowed ? std::string()
                                                       : DuveZezorizIdo::GetNameErrorMessage(code, kind) + " (" +
                                                             name + ")";
        };
        for (const std::string& message : {refused(recipe.bank, "bank"), refused(recipe.name, "preset")})
            if (!message.empty())
                return fail(message);
        // insert returns false in second for a key already present. A parsed bank name holds no
        // slash, so the joined key cannot mix up two different pairs.
        if (!names.insert(recipe.bank + "/" + recipe.name).second)
            return fail("a second preset " + recipe.bank + "/" + recipe.name);
        if (recipe.type.empty())
            return fail(recipe.name + " has no @type");
        const auto type = subtypeTable.find(recipe.type);
        if (type == subtypeTable.end())
            return fail(recipe.name + " has the unknown type " + recipe.type);
        const std::vector<std::string>& subtypes = type->second;
        // A type without subtypes demands an empty @subtype, any other type one from its list. So
        // Template with "Bell" fails, and so does Bass with none.
        if (subtypes.empty() ? !recipe.subtype.empty()
                             : std::find(subtypes.begin(), subtypes.end(), recipe.subtype) == subtypes.end())
            return fail(recipe.name + " has no subtype of " + recipe.type + " (" + recipe.subtype + ")");
        if (recipe.designer.empty())
            return fail(recipe.name + " has no @designer");
        // The result is also empty for text without a group, such as "Dark" alone, so that gets
        // the same message as a missing line.
        const auto characteristics = PresetDataId::ParseCharacteristics(recipe.characteristics);
        if (characteristics.empty())
            return fail(recipe.name + " has no @characteristics");
        // The names the validation allows: the instrument's characteristic table.
        for (const auto& [group, groupNames] : characteristics)
        {
            const auto allowed = characteristicTable.find(group);
            if (allowed == characteristicTable.end())
                return fail("unknown characteristic group " + group);
            for (const std::string& name : groupNames)
                if (std::find(allowed->second.begin(), allowed->second.end(), name) == allowed->second.end())
                    return fail("the characteristic " + name + " is not a name of " + group);
        }
        if (recipe.bankDefault)
        {
            if (!IsBank(recipe.bank))
                return fail("a pack has no @default preset (" + recipe.bank + ")");
            ++defaults[recipe.bank];
        }
    }
    // operator[] yields 0 for a bank that was never counted, so none and two are both refused. An
    // empty book therefore fails here.
    for (const char* bank : kBanks)
        if (defaults[bank] != 1)
        {
            error = std::string("bank ") + bank + " needs exactly one @default preset";
            return false;
        }
    return true;
}

std::vector<std::pair<std::filesystem::path, PresetData>> BuildPresets(const RecipeBook& book)
{
    std::vector<std::pair<std::filesystem::path, PresetData>> presets;
    for (const Recipe& recipe : book.recipes)
    {
        PresetDataId id;
        id.name = recipe.name;
        id.bankName = recipe.bank;
        id.instrumentId = DuveZezorizIdo::kOwnInstrumentId;
        id.factory = true;
        id.timeStamp = kSaveTime;
        id.instrumentVersion = kInstrumentVersion;
        id.soundDesigner = recipe.designer;
        id.comment = recipe.comment;
        id.variationIndex = -1;
        id.part1VariationIndex = -1;
        id.part2VariationIndex = -1;
        id.type = recipe.type;
        id.subtype = recipe.subtype;
        id.characteristics = PresetDataId::ParseCharacteristics(recipe.characteristics);
        PresetData preset(id);
        // Base values go in first and the recipe's own overwrite them: Cutoff 0.5 in the base and
        // 1 in the recipe gives 1. The base applies to every preset, wherever its section stands
        // in the text.
        for (const auto& [name, value] : book.base)
            preset.values[name] = value;
        for (const auto& [name, value] : recipe.values)
            preset.values[name] = value;
        // The right side has to be a relative path, since operator/ drops the left side before an
        // absolute one.
        presets.emplace_back(std::filesystem::path(kProductFolder) / id.GetPresetFilePath({}, true), preset);
    }
    return presets;
}

// The list holds pointers into book.recipes, valid because the book stays unchanged during the
// call.
std::string BuildFeaturedFile(const RecipeBook& book)
{
    std::vector<const Recipe*> listed;
    for (const char* bank : kBanks)
        for (const Recipe& recipe : book.recipes)
            if (recipe.bank == bank && recipe.bankDefault)
                listed.push_back(&recipe);
    // Defaults are left out here, so a preset that is both default and featured is listed once.
    for (const Recipe& recipe : book.recipes)
        if (recipe.featured && !recipe.bankDefault)
            listed.push_back(&recipe);
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rootnode>\n";
    for (const Recipe* recipe : listed)
        text += "  <item path=\"" + EscapeXml(std::string("/") + kProductFolder + "/Factory/" + recipe->bank + "/" +
                                              recipe->name) +
                "\"/>\n";
    text += "</rootnode>\n";
    return text;
}

std::map<std::filesystem::path, std::string> BuildBankFiles(const RecipeBook& book)
{
    std::map<std::filesystem::path, std::string> files;
    for (const auto& [path, preset] : BuildPresets(book))
        files[path] = preset.ToArchiveText();
    files[std::filesystem::path(kProductFolder) / kFeaturedFileName] = BuildFeaturedFile(book);
    // This has to come last, because the hash covers everything already in the map.
    files[std::filesystem::path(kProductFolder) / DuveZezorizIdo::kFactoryBankVersionFileName] =
        BuildVersionFile(files);
    return files;
}

std::string BuildVersionFile(const std::map<std::filesystem::path, std::string>& files)
{
    // FNV-1a (64 bits) over every path and its bytes, in path order.
    uint64_t hash = 14695981039346656037ull;
    // The closing zero byte marks where each text ends, so "ab" with "c" and "a" with "bc" hash
    // differently. The cast to unsigned char keeps bytes above 127 from being sign-extended, which
    // would make the hash depend on the platform.
    auto add = [&hash](const std::string& text) {
        for (const char c : text)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        hash = (hash ^ 0u) * 1099511628211ull;
    };
    for (const auto& [path, bytes] : files)
    {
        // Without this skip, the hash of a finished bank would differ from the one stored in it.
        if (path.filename() == DuveZezorizIdo::kFactoryBankVersionFileName)
            continue;
        // generic_string uses forward slashes on every platform, so the same bank gives the same
        // version.
        add(path.generic_string());
        add(bytes);
    }
    // Room for 16 hex digits, padded with zeros, and the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(text) + "\n";
}

// Clears the product folder, then writes file by file; other content of folder stays. A failure
// returns at once and leaves the files written so far.
bool WriteBank(const std::map<std::filesystem::path, std::string>& files, const std::filesystem::path& folder,
               std::string& error)
{
    std::error_code code;
    std::filesystem::remove_all(folder / kProductFolder, code);
    for (const auto& [relative, bytes] : files)
    {
        const std::filesystem::path path = folder / relative;
        // Presets are parsed again and stored by PresetData's own writer; the other two files are
        // written as raw bytes. CompareBank matches afterwards only if that round trip reproduces
        // the bytes.
        if (relative.filename() != kFeaturedFileName && relative.filename() != DuveZezorizIdo::kFactoryBankVersionFileName)
        {
            PresetData preset;
            if (!preset.ReadFromArchiveText(bytes) || !PresetData::WritePresetFile(path, preset))
            {
                error = "cannot write " + path.string();
                return false;
            }
            continue;
        }
        std::filesystem::create_directories(path.parent_path(), code);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        // A stream that failed to open also fails this write, so a folder that could not be
        // created is reported here as well.
        if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        {
            error = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

// Only reads the disk. An empty result means that the same files exist with the same bytes.
std::vector<std::string> CompareBank(const std::map<std::filesystem::path, std::string>& files,
                                     const std::filesystem::path& folder)
{
    std::vector<std::string> differences;
    std::set<std::filesystem::path> present;
    std::error_code code;
    // Without the folder, present stays empty and every file is reported as missing.
    if (std::filesystem::is_directory(folder / kProductFolder, code))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / kProductFolder, code))
            if (entry.is_regular_file())
                present.insert(std::filesystem::relative(entry.path(), folder));
    for (const auto& [relative, bytes] : files)
    {
        // erase returns 0 for a file not on disk. Otherwise it takes the path out, so that present
        // ends up holding only files no recipe made.
        if (!present.erase(relative))
            differences.push_back("missing: " + relative.string());
        else if (ReadFile(folder / relative) != bytes)
            differences.push_back("differs: " + relative.string());
    }
    for (const std::filesystem::path& extra : present)
        differences.push_back("not made by the recipes: " + extra.string());
    return differences;
}

} // namespace Vellmar::FactoryBank
