#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vellmar::WrapperLib {

class InstrumentParamDesc;
struct ParamDescriptor;

// The parameters of an instrument in the order of their names, so that one
// pass over a preset's sorted maps finds every parameter's entry with a few
// comparisons per step rather than a search per parameter. A parameter is
// named by its combined position: internal descriptors first, then the VST
// ones.
//
// Any thread: the orders are built once per description (a reloaded
// description, with its own descriptor storage, gets its own) and shared.
class PresetNameOrder
{
public:
    // One parameter in name order: a copy of its name and flags, kept
    // together so that a walk in name order reads one compact array rather
    // than descriptors scattered over the table.
    struct Entry
    {
        std::string name;
        uint32_t combined = 0;
        uint32_t flags = 0; // ParamDescriptor::mFlags
    };
    // The table's parameters sorted by name (std::string order, the order of
    // the preset's maps). Allocates when first built.
    static std::shared_ptr<const std::vector<Entry>> Get(const InstrumentParamDesc& table);

    static const ParamDescriptor& Descriptor(const InstrumentParamDesc& table, uint32_t combined);
    // The parameter id of a combined position in a slot.
    static uint32_t ParamId(const InstrumentParamDesc& table, uint32_t slot, uint32_t combined);

    // key compared with prefix + name, without building the joined text.
    static int CompareKey(std::string_view key, std::string_view prefix, std::string_view name)
    {
        if (prefix.empty())
            return key.compare(name);
        const size_t shared = key.size() < prefix.size() ? key.size() : prefix.size();
        if (const int c = key.substr(0, shared).compare(prefix.substr(0, shared)); c != 0)
            return c;
        if (key.size() < prefix.size())
            return -1;
        return key.substr(prefix.size()).compare(name);
    }
};

} // namespace Vellmar::WrapperLib
