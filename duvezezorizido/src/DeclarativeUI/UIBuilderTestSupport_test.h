#pragma once

#include <regex>
#include <string>

namespace Vellmar::DuveZezorizIdo::guitest {

// The GUI XML text with positions given to the elements that lack them:
// every titled element 10 x 10 at the origin, every "components" element the
// size of its parent. Tests then write only what they are about.
inline std::string Placed(const std::string& xml)
{
    static const std::regex kStartTag(R"(<([A-Za-z@_-]+)((?:\s+[^\s=/>]+="[^"]*")*)\s*(/?)>)");
    std::string placed;
    auto position = xml.cbegin();
    for (std::sregex_iterator tag(xml.begin(), xml.end(), kStartTag), end; tag != end; ++tag) {
        const std::smatch& match = *tag;
        placed.append(position, match[0].first);
        std::string attributes = match[2];
        if (attributes.find(" x=") == std::string::npos) {
            if (match[1] == "components")
                attributes += R"( x="0" y="0" w="PW" h="PH")";
            else if (attributes.find("title=") != std::string::npos)
                attributes += R"( x="0" y="0" w="10" h="10")";
        }
        placed += "<" + match[1].str() + attributes + match[3].str() + ">";
        position = match[0].second;
    }
    placed.append(position, xml.cend());
    return placed;
}

} // namespace Vellmar::DuveZezorizIdo::guitest
