#include "duvezezorizido/src/PresetBrowser/BuiltInTags.h"

namespace Vellmar::DuveZezorizIdo {

const std::array<JsonData::Tag, 7>& BuiltInTags()
{
    // The last four start out of the menu: a tag file shows its tag once it
    // holds its first preset (TagFile::AddPreset).
    static const std::array<JsonData::Tag, 7> tags = {{
        {1, 0, "Red", "Red", "E41D1D", true, {}},
        {1, 1, "Orange", "Orange", "CE6300", true, {}},
        {1, 2, "Yellow", "Yellow", "FFB628", true, {}},
        {1, 3, "Green", "Green", "2C8F06", false, {}},
        {1, 4, "Blue", "Blue", "0087CC", false, {}},
        {1, 5, "Purple", "Purple", "A751FF", false, {}},
        {1, 6, "Gray", "Gray", "888888", false, {}},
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
