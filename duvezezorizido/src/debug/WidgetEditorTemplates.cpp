/*
 * Builds a catalogue of widget templates from a folder in which each subfolder is a category and
 * each XML file holds a template and its styles. The entries lie in one flat list: group 0 is the
 * overview, with the first usable template of each category, and the categories follow as groups 1
 * and up. counts holds the group sizes, from which GroupStart derives positions, so entries and
 * counts have to change together.
 */
#include "duvezezorizido/src/debug/WidgetEditorTemplates.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/xml_tools.h"

#include <filesystem>
#include <numeric>
#include <set>
#include <system_error>

namespace Vellmar::DuveZezorizIdo::Debug {

namespace {
// Case matters, and a name without a dot is compared whole: "a.xml" and "xml" pass, "a.XML" does
// not.
bool IsTemplateFileName(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(dot + 1)) == "xml";
}

std::string TemplateTitle(const std::string& fileName)
{
    // Cuts the four characters of ".xml"; the size check keeps the subtraction from wrapping for a
    // name such as "xml".
    return fileName.size() < 4 ? fileName : fileName.substr(0, fileName.size() - 4);
}
} // namespace

// Splits at each ">,": "<a/>,<s/>,<t/>" gives the template "<a/>" and the styles "<s/>" and
// "<t/>". The ">" stays with its element and the comma is dropped. Without a separator the whole
// text is the template; an empty text gives an empty result, which ReadFolder skips.
WidgetTemplateText ReadTemplateFile(const std::string& path)
{
    WidgetTemplateText result;
    const std::string text = xml_tools::ReadFileToString(path);
    if (text.empty())
        return result;
    size_t separator = text.find(">,");
    if (separator == std::string::npos) {
        result.templateText = text;
        return result;
    }
    result.templateText = text.substr(0, separator + 1);
    for (;;) {
        const size_t start = text.find('<', separator + 2);
        if (start == std::string::npos)
            break;
        separator = text.find(">,", start);
        if (separator == std::string::npos) {
            result.styleTexts.push_back(text.substr(start));
            break;
        }
        result.styleTexts.push_back(text.substr(start, separator + 1 - start));
    }
    return result;
}

std::unique_ptr<WidgetTemplateCatalogue> WidgetTemplateCatalogue::ReadFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    auto catalogue = std::make_unique<WidgetTemplateCatalogue>();
    catalogue->counts = {0};

    std::error_code error;
    std::vector<fs::path> categories;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_directory(error))
            categories.push_back(it->path());
    if (error) {
        // Without its templates the editor still opens, on an empty overview.
        CLog::Log("gui", 4, "Widget templates folder not readable ", folder, " : ", error.message());
        catalogue->entries.clear();
        catalogue->counts = {0};
        return catalogue;
    }

    for (const fs::path& category : categories) {
        // The group is counted even if it stays empty, so a category's overview position can
        // differ from its group index; the overview entry therefore carries the index.
        const size_t index = catalogue->counts.size();
        catalogue->counts.push_back(0);
        // Directory order is unspecified; the set sorts the names, which also settles which
        // template stands for the category.
        std::set<std::string> names;
        std::error_code listError;
        for (fs::directory_iterator it(category, listError), end; !listError && it != end; it.increment(listError)) {
            const std::string name = it->path().filename().string();
            if (it->is_regular_file(listError) && IsTemplateFileName(name))
                names.insert(name);
        }
        for (const std::string& name : names) {
            WidgetTemplateText text = ReadTemplateFile((category / name).string());
            if (text.templateText.empty())
                continue;
            if (catalogue->counts[index] == 0) {
                // Copies the texts, because the entry below moves them away.
                WidgetTemplateEntry overview{0, category.filename().string(), text.templateText, text.styleTexts,
                                             static_cast<int64_t>(index)};
                catalogue->entries.insert(catalogue->entries.begin() + catalogue->counts[0], std::move(overview));
                ++catalogue->counts[0];
            }
            WidgetTemplateEntry entry{index, TemplateTitle(name), std::move(text.templateText),
                                      std::move(text.styleTexts), 0};
            // The start of the next group is the end of this one. With counts {2, 2, 0} the first
            // template of group 2 goes to position 4. The overview count must already be raised,
            // or the position would be one too low.
            catalogue->entries.insert(catalogue->entries.begin() + catalogue->GroupStart(index + 1),
                                      std::move(entry));
            ++catalogue->counts[index];
        }
    }
    return catalogue;
}

// Adds up the sizes of the groups before this one; a group past the last gives the total number of
// entries.
size_t WidgetTemplateCatalogue::GroupStart(size_t group) const
{
    const size_t last = std::min(group, counts.size());
    return std::accumulate(counts.begin(), counts.begin() + static_cast<std::ptrdiff_t>(last), size_t{0});
}

std::string WidgetTemplateFolder()
{
    return Resources::GetInstance().GetResourcesFolder() + "gui_xml/widgetEditorTemplatesGenerated/";
}

} // namespace Vellmar::DuveZezorizIdo::Debug
