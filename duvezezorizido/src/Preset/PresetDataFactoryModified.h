#pragma once

#include "duvezezorizido/src/Preset/PresetDataId.h"

#include <boost/serialization/version.hpp>

#include <cstdint>
#include <filesystem>

namespace Vellmar::DuveZezorizIdo {

// What the user changed about a factory preset, kept in the side file
// "<preset file>.info" so that the factory file itself is never rewritten.
// The side file is a text archive in the preset format. Not synchronised.
class PresetDataFactoryModified
{
public:
    static constexpr const char* kSideFileExtension = ".info";

    // "<preset file>.info".
    static std::filesystem::path GetSideFilePath(const std::filesystem::path& presetFile);
    // False with out unchanged when the side file is missing or damaged
    // (damage is logged under "preset"); never throws.
    static bool Read(const std::filesystem::path& presetFile, PresetDataFactoryModified& out);
    // Writes the side file beside the preset file (replacing it).
    static bool Write(const std::filesystem::path& presetFile, const PresetDataFactoryModified& data);

    // Copies the user-side marks into the identity.
    void ApplyTo(PresetDataId& identity) const;

    bool operator==(const PresetDataFactoryModified& other) const = default;

    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    bool liked = false;
    std::int32_t rating = 0;            // 0 none, else 1..5
    std::int64_t timeLastOpen = 0;      // whole seconds since 1970-01-01 UTC, 0 never
};

} // namespace Vellmar::DuveZezorizIdo

BOOST_CLASS_VERSION(Vellmar::DuveZezorizIdo::PresetDataFactoryModified, 1)
