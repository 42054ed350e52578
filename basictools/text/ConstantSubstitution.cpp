#include "basictools/text/ConstantSubstitution.h"

#include "basictools/CException.h"
#include "basictools/text/stlutils.h"

#include <vector>

namespace stlutils {

namespace {

constexpr std::string_view kSourceName = GetBaseName(__FILE__);

// Resolves references iteratively with a stack of open "${" positions, so a
// deeply nested text cannot exhaust the call stack.
std::string Substitute(const std::string& text, const ConstantTable& constants, bool strict)
{
    size_t open = text.find("${");
    if (open == std::string::npos)
        return text;

    std::string work;
    work.reserve(text.size() * 2);
    work = text;

    std::vector<size_t> pending; // positions of the unresolved "$"
    while (open != std::string::npos) {
        pending.assign(1, open);
        size_t cursor = open + 2;
        while (!pending.empty()) {
            // The first "}" or "${" from the cursor.
            size_t hit = work.find_first_of("}$", cursor);
            while (hit != std::string::npos && work[hit] == '$' && work.compare(hit, 2, "${") != 0)
                hit = work.find_first_of("}$", hit + 1);
            if (hit == std::string::npos)
                throw Vellmar::CException("Brackets mismatch in string: " + text, kSourceName.data(), __LINE__);
            if (work[hit] == '$') {
                pending.push_back(hit);
                cursor = hit + 2;
                continue;
            }

            const size_t close = hit;
            const size_t start = pending.back();
            pending.pop_back();
            const std::string name = work.substr(start + 2, close - start - 2);
            const auto found = constants.find(name);
            if (found == constants.end()) {
                if (strict)
                    throw Vellmar::CException("In string \"" + text + "\", constant not found: " + name,
                                              kSourceName.data(), __LINE__);
                cursor = close + 1;
                continue;
            }
            work.replace(start, close + 1 - start, found->second);
            cursor = start + found->second.size();
        }
        open = work.find("${", cursor);
    }
    return work;
}

} // namespace

std::string ReplaceConstants(const std::string& text, const ConstantTable& constants)
{
    return Substitute(text, constants, true);
}

std::string ReplaceKnownConstants(const std::string& text, const ConstantTable& constants)
{
    return Substitute(text, constants, false);
}

std::string ExpandWithMap(const std::string& text, const ConstantTable& constants)
{
    if (const auto whole = constants.find(text); whole != constants.end())
        return whole->second;

    std::string work = text;
    bool replaced = false;
    for (const auto& [name, value] : constants)
        replaced |= ReplaceAllInPlace(work, name, value);

    if (replaced)
        if (const auto whole = constants.find(work); whole != constants.end())
            return whole->second;
    return work;
}

} // namespace stlutils
