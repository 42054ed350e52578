#pragma once

#include "duvezezorizido/src/Preset/PresetDataId.h"

#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// One row of a preset search result.
struct PresetBrowserRow
{
    // Assigns the fields the search fills, in one call.
    void Set(const PresetDataId& fields, int64_t key, const std::string& path, bool isFeatured, bool isHostFactory)
    {
        identity.name = fields.name;
        identity.bankName = fields.bankName;
        identity.type = fields.type;
        identity.subtype = fields.subtype;
        identity.soundDesigner = fields.soundDesigner;
        identity.artist = fields.artist;
        identity.mode = fields.mode;
        identity.instrumentId = fields.instrumentId;
        identity.part1InstrumentId = fields.part1InstrumentId;
        identity.part2InstrumentId = fields.part2InstrumentId;
        identity.part1VariationIndex = fields.part1VariationIndex;
        identity.part2VariationIndex = fields.part2VariationIndex;
        identity.instrumentVersion = fields.instrumentVersion;
        identity.part1InstrumentVersion = fields.part1InstrumentVersion;
        identity.part2InstrumentVersion = fields.part2InstrumentVersion;
        identity.liked = fields.liked;
        identity.factory = fields.factory;
        identity.variationIndex = fields.variationIndex;
        presetKey = key;
        filePath = path;
        featured = isFeatured;
        hostFactory = isHostFactory;
    }

    PresetDataId identity;
    int64_t presetKey = 0; // key_id in Preset_Id
    std::string filePath;  // UTF-8; empty: the row cannot become current
    bool featured = false; // featured for the instrument
    bool hostFactory = false; // morvelt_factory is 1
};

} // namespace Vellmar::DuveZezorizIdo
