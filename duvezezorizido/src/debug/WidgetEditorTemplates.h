#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::Debug {

// A template file cut into its component element and the style elements after it.
struct WidgetTemplateText
{
    std::string templateText;
    std::vector<std::string> styleTexts;
};

// The pieces of a template file: the component element, then the style
// elements, separated by ">,". An unreadable or empty file gives empty texts.
WidgetTemplateText ReadTemplateFile(const std::string& path);

struct WidgetTemplateEntry
{
    uint64_t categoryIndex = 0; // 0: overview entry, else the 1-based category
    std::string title;
    std::string templateText;
    std::vector<std::string> styleTexts;
    int64_t categoryToOpen = 0; // overview entries only
};

// Entries in groups: the overview (group 0), then each category's templates.
struct WidgetTemplateCatalogue
{
    std::vector<WidgetTemplateEntry> entries;
    std::vector<uint32_t> counts;

    // Every sub-folder is a category, every "xml" file in it a template (by
    // name); a category without a usable template has no overview entry. A
    // missing or unlistable folder is logged and gives an empty catalogue.
    static std::unique_ptr<WidgetTemplateCatalogue> ReadFolder(const std::string& folder);

    // Index in the entries of the first entry of the group.
    size_t GroupStart(size_t group) const;
};

// The resources folder's "gui_xml/widgetEditorTemplatesGenerated/".
std::string WidgetTemplateFolder();

} // namespace Vellmar::DuveZezorizIdo::Debug
