/*
 * Decides whether a typed name may become a file or folder name, words the refusal, and brings
 * paths and type labels into one form. Validation yields a code that the message function turns
 * into text, so a caller can put in a code of its own between the two. Nothing is remembered
 * between calls except a constant table of reserved names.
 */
#include "duvezezorizido/src/PresetBrowser/NameRules.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <locale>

namespace Vellmar::DuveZezorizIdo {

namespace {

const std::array<std::string, 22>& ReservedNames()
{
    static const std::array<std::string, 22> names = {
        "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
        "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    return names;
}

// A separator would leave the name's folder; "." and ".." alone are already
// refused by the dot-at-edge rule, so a dot inside a name ("Bass..Lead") is fine.
bool HasForbiddenCharacter(const std::string& name)
{
    return std::any_of(name.begin(), name.end(), [](char c) {
        // Without the cast, bytes of 0x80 and above would be negative where char is signed and
        // fall below 0x20, so a name such as "Ünïcode" would be refused.
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7F;
    });
}

} // namespace

// The first rule that matches decides the code: ".name " breaks two rules and reports the space,
// and ".." reports the dot.
NameCheckResult ValidateFileName(const std::string& name)
{
    if (name.empty())
        return NameEmpty;
    const std::locale locale;
    std::string upper = name;
    for (char& c : upper)
        c = std::toupper(c, locale);
    // The whole name is compared, so "Lpt3" is refused while "CON.txt" and "COM10" pass.
    const auto& reserved = ReservedNames();
    if (std::find(reserved.begin(), reserved.end(), upper) != reserved.end())
        return NameReserved;
    if (name.front() == ' ' || name.back() == ' ')
        return NameSpaceAtEdge;
    if (name.front() == '.' || name.back() == '.')
        return NameDotAtEdge;
    if (HasForbiddenCharacter(name))
        return NameForbiddenCharacter;
    return NameAllowed;
}

size_t CountUtf8Characters(const std::string& text)
{
    // Continuation bytes have the form 10xxxxxx. "Ü" is C3 9C: C3 masks to C0 and counts, 9C masks
    // to 80 and does not, which makes one character.
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0u) != 0x80u;
    }));
}

std::string GetNameErrorMessage(int32_t code, const std::string& kind)
{
    switch (code) {
    case NameAllowed:
        return {};
    case NameEmpty:
        return kind + " name cannot be empty.";
    case NameSpaceAtEdge:
        return kind + " name cannot start or end with a " + "space.";
    case NameDotAtEdge:
        return kind + " name cannot start or end with a " + "dot.";
    case NameReserved:
        return kind + " name cannot be used because it's reserved by the system.";
    case NameExists:
        return kind + " already exists.";
    // Covers the forbidden character as well as codes outside the enum.
    default:
        return "This " + kind + " name is not allowed.";
    }
}

std::string NormalizePath(const std::string& path, bool mustExist)
{
    std::error_code error;
    std::filesystem::path resolved;
    // canonical fails if the path does not exist, whereas weakly_canonical resolves the part that
    // exists and appends the rest.
    if (mustExist)
        resolved = std::filesystem::canonical(std::filesystem::absolute(path, error), error);
    else
        resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    std::string text = error || resolved.empty() ? path : resolved.string();
    std::replace(text.begin(), text.end(), '\\', '/');
    // Tested after the separators are unified, so "c:\Presets\a" ends as "C:/Presets/a". A drive
    // without a separator, such as "c:a", keeps its letter as typed.
    if (text.size() >= 3 && text[1] == ':' && (text[2] == '\\' || text[2] == '/'))
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

std::string GetTypeLabel(const PresetBrowsingState& browsing, const PresetDataId& identity)
{
    std::string label = identity.subtype.empty() ? identity.type : identity.subtype;
    if (GetInstrumentKind(kOwnInstrumentId) == 9)
        return label;
    if (identity.subtype == "Other")
        label = identity.subtype + " " + identity.type;
    // Comes last and overrides the "Other" wording: Keys with subtype Other reads "Keys > Other"
    // here and "Other Keys" elsewhere.
    if (browsing.primarySortKind == 2)
        label = identity.type + " > " + identity.subtype;
    return label;
}

} // namespace Vellmar::DuveZezorizIdo
