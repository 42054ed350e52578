#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::JsonData {

// One tagged preset of a tag file.
struct TagPreset
{
    std::string name;        // the file name with its extension, when it was added
    std::string path;        // below the preset root, beginning with "/", "/" separators
    uint64_t date_added = 0; // whole seconds since 1970-01-01 00:00 UTC
};

// The record of one tag file; its JSON keys are the field names. The
// defaults are those before a file is read.
struct Tag
{
    int32_t version = 0; // always written as 1
    int32_t idx = 0;     // position among the tags
    std::string name;    // internal name, the file name without ".json"
    std::string display_name;
    std::string color; // six upper-case hexadecimal digits RRGGBB
    bool show_in_menu = false;
    std::vector<TagPreset> presets; // in the order they were added
};

// A number key (a floating value is truncated); a boolean, which the library
// would convert, is refused as a value of another type.
template <typename Number>
void GetTagNumber(const nlohmann::json& json, const char* key, Number& number)
{
    const nlohmann::json& value = json.at(key);
    if (!value.is_number())
        throw std::invalid_argument(std::string("\"") + key + "\" is not a number");
    value.get_to(number);
}

// Every key is required: a missing key or a value of another type throws.
inline void to_json(nlohmann::json& json, const TagPreset& preset)
{
    json = nlohmann::json{{"date_added", preset.date_added}, {"name", preset.name}, {"path", preset.path}};
}

inline void from_json(const nlohmann::json& json, TagPreset& preset)
{
    GetTagNumber(json, "date_added", preset.date_added);
    json.at("name").get_to(preset.name);
    json.at("path").get_to(preset.path);
}

inline void to_json(nlohmann::json& json, const Tag& tag)
{
    json = nlohmann::json{{"color", tag.color},
                          {"display_name", tag.display_name},
                          {"idx", tag.idx},
                          {"name", tag.name},
                          {"presets", tag.presets},
                          {"show_in_menu", tag.show_in_menu},
                          {"version", 1}};
}

inline void from_json(const nlohmann::json& json, Tag& tag)
{
    json.at("color").get_to(tag.color);
    json.at("display_name").get_to(tag.display_name);
    GetTagNumber(json, "idx", tag.idx);
    json.at("name").get_to(tag.name);
    json.at("presets").get_to(tag.presets);
    json.at("show_in_menu").get_to(tag.show_in_menu);
    GetTagNumber(json, "version", tag.version);
}

} // namespace Vellmar::DuveZezorizIdo::JsonData
