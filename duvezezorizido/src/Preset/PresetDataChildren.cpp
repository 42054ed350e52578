// The children (groups) of an instrument inside a preset.
#include "duvezezorizido/src/Preset/PresetData.h"

#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The name with its first segment equal to from replaced by to; empty when
// no segment is from. Segments are separated by '_'.
std::string PresetDataChildRenamed(const std::string& name, const std::string& from, const std::string& to)
{
    size_t begin = 0;
    while (begin <= name.size()) {
        size_t end = name.find('_', begin);
        if (end == std::string::npos)
            end = name.size();
        // The length check keeps Child1 from matching Child11. "_Slot1_Child1_Cutoff" splits into
        // "", "Slot1", "Child1" and "Cutoff"; with Child2 as the new name it gives
        // "_Slot1_Child2_Cutoff".
        if (end - begin == from.size() && name.compare(begin, from.size(), from) == 0)
            return name.substr(0, begin) + to + name.substr(end);
        // After the last segment this is size + 1, which ends the loop; a trailing '_' still
        // yields one empty segment.
        begin = end + 1;
    }
    return {};
}

// The entries of child from, named for child to.
template <typename Map>
std::vector<std::pair<std::string, typename Map::mapped_type>> PresetDataChildCopies(const Map& entries,
                                                                                      const std::string& from,
                                                                                      const std::string& to)
{
    std::vector<std::pair<std::string, typename Map::mapped_type>> copies;
    // The prefix plays no part in the match, so the child's entries of the main instrument and of
    // both parts are copied alike. The map itself stays untouched while it is walked.
    for (const auto& [name, value] : entries) {
        std::string target = PresetDataChildRenamed(name, from, to);
        if (!target.empty())
            copies.emplace_back(std::move(target), value);
    }
    return copies;
}

template <typename Map, typename Copies>
void PresetDataChildWrite(Map& entries, Copies& copies)
{
    // Names and values are moved out, so the list is spent afterwards. A destination entry without
    // a source counterpart keeps its value.
    for (auto& [name, value] : copies)
        entries.insert_or_assign(std::move(name), std::move(value));
}

} // namespace

std::string PresetData::GetChildMarker(int child)
{
    return "Child" + std::to_string(child + 1);
}

bool PresetData::ConvertPresetChildXToChildY(int sourceChild, int destinationChild)
{
    if (sourceChild < 0 || destinationChild < 0)
        return false;
    const std::string from = GetChildMarker(sourceChild);
    const std::string to = GetChildMarker(destinationChild);
    // Both lists are complete before the first write, so a child found in neither map returns
    // false with nothing changed.
    auto valueCopies = PresetDataChildCopies(values, from, to);
    auto stringCopies = PresetDataChildCopies(strings, from, to);
    if (valueCopies.empty() && stringCopies.empty())
        return false;
    // For equal indexes the copies repeat the names and values already stored.
    if (sourceChild != destinationChild) {
        PresetDataChildWrite(values, valueCopies);
        PresetDataChildWrite(strings, stringCopies);
    }
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
