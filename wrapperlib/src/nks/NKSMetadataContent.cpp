/*
 * Decides from a descriptor's range, names and items how a parameter is presented to the host.
 * AttributesOf tries its cases in order and returns the first that fits, with ShapeOfItem naming
 * the items of a selector. Matching is done on lower-case copies, so case is ignored.
 */
#include "wrapperlib/src/nks/NKSMetadataContent.h"

#include "wrapperlib/src/Params/ParamDescriptor.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Vellmar::WrapperLib::nks {

namespace {

constexpr const char* kBlanks = " \t\n\v\f\r";

std::string Lower(const std::string& text)
{
    std::string out = text;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool Has(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// The shape an item names; none for "off" and "on".
std::optional<std::string> ShapeOfItem(const std::string& item)
{
    const std::string name = Lower(item);
    // The whole name is compared: "Off" gives none, while "Offset" goes on and ends as "default".
    if (name == "off" || name == "on")
        return std::nullopt;
    if (Has(name, "rand"))
        return "Rand";
    if (Has(name, "noise"))
        return "noise";
    if (Has(name, "square"))
        return "square";
    // The two-word tests have to come before plain "saw", which would otherwise turn "Saw Up" into
    // "saw3".
    if (Has(name, "saw") && Has(name, "up"))
        return "saw";
    if (Has(name, "saw") && Has(name, "down"))
        return "saw2";
    if (Has(name, "saw"))
        return "saw3";
    if (Has(name, "sine"))
        return "sine";
    if (Has(name, "tri"))
        return "triangle";
    if (Has(name, "s & h") || Has(name, "s&h") || Has(name, "snh"))
        return "S&H";
    return "default";
}

} // namespace

std::optional<metadata::v1::Attributes> AttributesOf(const ParamDescriptor& descriptor)
{
    const float minimum = descriptor.mMapping.minValue;
    // The maximum must be the exact opposite: -1 to 1 is taken, -1 to 2 is not.
    if ((minimum < 0.0f || std::isnan(minimum)) && descriptor.mMapping.maxValue == -minimum)
        return metadata::v1::Attributes{1, 0, 0, {}};
    const bool items = descriptor.GetNbItems() > 0;
    if (Has(Lower(descriptor.mDisplayName), "on/off") && !items)
        return metadata::v1::Attributes{2, 0, 2, {"Off", "On"}};
    const std::vector<std::string>& names = descriptor.GetItems().names;
    const std::string name = Lower(descriptor.mName);
    if (items && names.size() >= 3 && (Has(name, "wave") || Has(name, "shape"))) {
        metadata::v1::Attributes attributes{3, 6, static_cast<uint32_t>(names.size()), {}};
        for (const std::string& item : names) {
            std::optional<std::string> shape = ShapeOfItem(item);
            // One item that names no shape drops the whole list, since the texts must match the
            // items one for one.
            if (!shape)
                return std::nullopt;
            attributes.displayValues.push_back(std::move(*shape));
        }
        return attributes;
    }
    return std::nullopt;
}

std::string SectionParameterName(const std::string& name)
{
    // Lower keeps the length and replaces byte by byte, so a position found in its copy is valid
    // in the original name.
    const size_t at = Lower(name).find("on/off");
    if (at == std::string::npos)
        return name;
    std::string before = name.substr(0, at);
    const size_t first = before.find_first_not_of(kBlanks);
    // With nothing but blanks before "on/off" there is no part to show, and the name is kept
    // whole.
    if (first == std::string::npos)
        return name;
    const size_t last = before.find_last_not_of(kBlanks);
    return before.substr(first, last - first + 1);
}

} // namespace Vellmar::WrapperLib::nks
