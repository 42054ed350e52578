/*
 * Copies rows from SQLite's C strings into the caller's C++ values; a row whose shape a callback
 * does not take is skipped with 0, so the statement runs on.
 */
#include "duvezezorizido/src/PresetBrowser/DatabaseCallbacks.h"

namespace Vellmar::DuveZezorizIdo {

int SingleTextCallback(void* argument, int count, char** values, char**)
{
    if (argument != nullptr && count == 1)
        *static_cast<std::string*>(argument) = values[0] != nullptr ? values[0] : "";
    return 0;
}

int SingleUIntCallback(void* argument, int count, char** values, char**)
{
    if (argument == nullptr || count != 1)
        return 0;
    uint32_t* target = *static_cast<uint32_t**>(argument);
    // SQL NULL becomes the empty text, on which std::stoul throws, even when there is no target to
    // store to.
    const unsigned long value = std::stoul(values[0] != nullptr ? values[0] : "", nullptr, 10);
    if (target != nullptr)
        *target = static_cast<uint32_t>(value);
    return 0;
}

int RowValuesCallback(void* argument, int count, char** values, char**)
{
    if (argument == nullptr || count < 1)
        return 0;
    auto* rows = static_cast<RowValues*>(argument);
    int32_t local = -1;
    // The count goes back to the caller on the first row and then bounds the later ones: 'x',
    // NULL, 'y' sets 3 and appends two values.
    int32_t& wanted = rows->second != nullptr ? *rows->second : local;
    if (wanted < 0)
        wanted = count;
    for (int c = 0; c < wanted && c < count; ++c)
        if (values[c] != nullptr)
            rows->first.emplace_back(values[c]);
    return 0;
}

int NameListCallback(void* argument, int count, char** values, char**)
{
    if (argument != nullptr && count >= 1)
        static_cast<std::vector<std::string>*>(argument)->emplace_back(values[0] != nullptr ? values[0] : "");
    return 0;
}

} // namespace Vellmar::DuveZezorizIdo
