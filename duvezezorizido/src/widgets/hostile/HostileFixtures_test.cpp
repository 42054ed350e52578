#include "duvezezorizido/src/widgets/hostile/HostileFixtures_test.h"

#include "basictools/resources/Resources.h"

namespace Vellmar::DuveZezorizIdo::hostiletest {

std::string ParamChildren(int32_t first, int32_t count)
{
    std::string xml;
    for (int32_t id = first; id < first + count; ++id)
        xml += R"(<multiple_params param=")" + std::to_string(id) + R"("/>)";
    return xml;
}

std::string ParamChildren(const std::vector<int32_t>& ids)
{
    std::string xml;
    for (const int32_t id : ids)
        xml += R"(<multiple_params param=")" + std::to_string(id) + R"("/>)";
    return xml;
}

std::string RoleChildren(const std::vector<std::pair<std::string, int32_t>>& roles)
{
    std::string xml;
    for (const auto& [title, id] : roles)
        xml += R"(<multiple_params title=")" + title + R"(" param=")" + std::to_string(id) + R"("/>)";
    return xml;
}

void UseAsResourcesFolder(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    Resources::GetInstance().SetResourcesFolder(folder.string() + "/");
}

FixtureFamily WidgetFixtureFamilies()
{
    FixtureFamily all;
    for (const FixtureFamily* family : {&EditorFixtures(), &ViewFixtures(), &BrowserFixtures()}) {
        all.fixtures.insert(family->fixtures.begin(), family->fixtures.end());
        all.leftOut.insert(family->leftOut.begin(), family->leftOut.end());
    }
    return all;
}

} // namespace Vellmar::DuveZezorizIdo::hostiletest
