/*
 * Keeps the colour tags in one static table, built on the first call, and finds a tag by walking
 * through it. The pointer a lookup returns leads into that table, so callers must not free it.
 */
#include "duvezezorizido/src/PresetBrowser/BuiltInTags.h"

namespace Vellmar::DuveZezorizIdo {

const std::array<JsonData::Tag, 7>& BuiltInTags()
{
    static const std::array<JsonData::Tag, 7> tags = {{
        {1, 0, "Red", "Red", "E41D1D", true, {}},
        {1, 1, "Orange", "Orange", "CE6300", true, {}},
        {1, 2, "Yellow", "Yellow", "FFB628", true, {}},
        {1, 3, "Green", "Green", "2C8F06", true, {}},
        {1, 4, "Blue", "Blue", "0087CC", true, {}},
        {1, 5, "Purple", "Purple", "A751FF", true, {}},
        {1, 6, "Gray", "Gray", "888888", true, {}},
    }};
    return tags;
}

const JsonData::Tag* FindBuiltInTag(const std::string& name)
{
    for (const JsonData::Tag& tag : BuiltInTags())
        if (tag.name == name)
            return &tag;
    return nullptr;
}

} // namespace Vellmar::DuveZezorizIdo
