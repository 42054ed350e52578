/*
 * Locates the preset archive inside a host's bytes by plain text search and maps older controller
 * names through a fixed table.
 */
#include "wrapperlib/src/StateArchiveHeader.h"

#include "basictools/log/CLog.h"

#include <array>
#include <utility>

namespace Vellmar::WrapperLib {

bool StartsWithArchiveHeader(std::string_view remaining)
{
    // Strictly greater, so a bare 25-character header with nothing behind it does not count.
    return remaining.size() > kArchiveHeaderText.size() && remaining.starts_with(kArchiveHeaderText);
}

std::size_t FindArchiveHeaderOffset(std::string_view bytes)
{
    std::size_t found = 0;
    std::size_t first = std::string_view::npos;
    for (std::size_t at = bytes.find(kArchiveHeaderText); at != std::string_view::npos;
         at = bytes.find(kArchiveHeaderText, at + 1))
    {
        // Returns at the second match without looking for more; the first is used only when the
        // search runs out.
        if (++found == 1)
            first = at;
        else
            return at;
    }
    if (found == 1)
        return first;
    CLog::Log("preset", 4, "No VST3 State found in IBstream");
    return 0;
}

std::string UpgradeMidiControllerName(const std::string& savedName)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> renames = {{
        {"Pendrel 25", "Pendrel"},
        {"Pendrel 49", "Pendrel"},
        {"Pendrel 61", "Pendrel"},
        {"Pendrel 88", "Pendrel"},
        {"Pendrel 3", "Pendrel mk3"},
        {"Pendrel mk3", "Pendrel mk3"},
        {"Pendrel mkII 88", "Pendrel mkII"},
        {"Fennick MKII", "Fennick mkII"},
    }};
    // Whole names are compared, case included: "Pendrel 61" matches, while "pendrel 61" comes back
    // unchanged.
    for (const auto& [older, current] : renames)
        if (savedName == older)
            return std::string(current);
    return savedName;
}

} // namespace Vellmar::WrapperLib
