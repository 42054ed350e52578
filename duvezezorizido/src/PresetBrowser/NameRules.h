#pragma once

#include "duvezezorizido/src/Preset/PresetDataId.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowsingState.h"

#include <cstdint>
#include <cstddef>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// Result of checking a user-given name before it becomes a file or folder
// name. 5 is found by the caller (an entry of that name exists).
enum NameCheckResult : int32_t
{
    NameAllowed = 0,
    NameEmpty = 1,
    NameSpaceAtEdge = 2,
    NameDotAtEdge = 3,
    NameReserved = 4,
    NameExists = 5,
    // A path separator, "..", ':' or a control character: a typed name
    // becomes a file or folder name, and must neither leave its folder nor
    // name a different entry. Shown with the "not allowed" message.
    NameForbiddenCharacter = 6,
};

// Pure functions; any thread; they allocate only their results.

// 1 empty; 4 a reserved device name (upper-cased whole name); 2 a space at
// either end; 3 a dot at either end; 6 a character or sequence that would
// leave the folder or is not allowed in a file name; else 0.
NameCheckResult ValidateFileName(const std::string& name);
// The message for a refused name; the kind word ("preset", "bank") is used as
// given. Empty for 0.
std::string GetNameErrorMessage(int32_t code, const std::string& kind);
// The characters (code points) of a UTF-8 text: its bytes that do not
// continue a sequence. Names are limited in characters, not bytes.
size_t CountUtf8Characters(const std::string& text);
// The longest tag display name, in characters.
constexpr size_t kMaxTagNameCharacters = 32;
// The one form in which the database stores and compares preset paths:
// canonical (mustExist) or weakly canonical, "/" separators, an upper-case
// drive letter. A path that cannot be resolved keeps its own text.
std::string NormalizePath(const std::string& path, bool mustExist);
// The text of the preset list's type column.
std::string GetTypeLabel(const PresetBrowsingState& browsing, const PresetDataId& identity);

} // namespace Vellmar::DuveZezorizIdo
