#pragma once

#include "duvezezorizido/src/widgets/functions/FunctionEditor.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// The function editor of the "paramdata-functioneditor" tag: its breakpoints
// live in the data parameter of the "function-data" role, as a 32-bit count
// and then (x, y, curvature) float triples, little-endian, zero-filled up to
// the parameter's data size. Message thread.
class ParamDataFunctionEditor : public FunctionEditor
{
public:
    static constexpr size_t kMaxEntries = 72;
    static constexpr size_t kEntryBytes = 12;
    static constexpr size_t kCacheBytes = 4 + kMaxEntries * kEntryBytes; // 868

    // Throws CException: what the function editor throws, a "points-limit"
    // above 72, or a "function-data" parameter larger than 868 bytes.
    static std::unique_ptr<ParamDataFunctionEditor> Create(const xml_tools::Node* node, const std::string& name,
                                                           DeclarativeUI::SShared& shared);
    ParamDataFunctionEditor(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared,
                            const ParametersAttributes& parameters);

    // Writes the breakpoints, unless a parameter update is being applied.
    void StorePoints() override;
    void UpdateViewFromModel(int32_t paramId) override;

    // The breakpoints a stored value holds: reads stop at 72 entries and at
    // the value's size; an entry with a non-finite number is left out (the
    // others load), and x and y are clamped to 0..1.
    static std::vector<FunctionPoints::Triple> DecodePoints(const char* bytes, size_t size);

private:
    void LoadFromModel();

    static_assert(sizeof(FunctionPoints::Triple) == kEntryBytes);
    std::array<char, kCacheBytes> cache{};
};

} // namespace Vellmar::DuveZezorizIdo
