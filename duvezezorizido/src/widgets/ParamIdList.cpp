/*
 * Collects a widget's parameter ids, splitting and resolving a comma-separated "param" itself and
 * leaving other forms to ParametersAttributes.
 */
#include "duvezezorizido/src/widgets/ParamIdList.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/xml/XMLUtils.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

std::vector<int32_t> ReadParamIdList(const xml_tools::Node* node, const std::string& componentName,
                                     DeclarativeUI::SShared& shared)
{
    if (const xml_tools::Attribute* param = xml_tools::FindAttribute(node, "param")) {
        const std::string text = shared.ExpandTextConstants(xml_tools::ValueOf(param));
        if (text.find(',') != std::string::npos) {
            std::vector<int32_t> ids;
            size_t start = 0;
            // The last name has no comma after it, so the end of the text closes it and start then
            // passes the size. For "A, B" start goes 0, 2, 5.
            while (start <= text.size()) {
                const size_t comma = std::min(text.find(',', start), text.size());
                std::string name = text.substr(start, comma - start);
                // A name made only of blanks becomes empty here and is skipped, so "A,,B" and "A,"
                // are accepted.
                name.erase(0, name.find_first_not_of(" \t"));
                name.erase(name.find_last_not_of(" \t") + 1);
                if (!name.empty()) {
                    bool internal = false;
                    ids.push_back(ResolveParamId(componentName, shared, name, internal));
                }
                start = comma + 1;
            }
            return ids;
        }
    }
    const ParametersAttributes parameters(node, componentName, shared, "param");
    // A list of ids wins over a single one; a negative id means none was given.
    if (!parameters.paramIds.empty())
        return parameters.paramIds;
    if (parameters.paramId >= 0)
        return {parameters.paramId};
    return {};
}

} // namespace Vellmar::DuveZezorizIdo
