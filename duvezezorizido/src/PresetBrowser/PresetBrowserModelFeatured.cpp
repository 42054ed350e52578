// PresetBrowserModel: featured presets of an instrument ("presets.featured.xml").

#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/xml_tools.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/DatabaseCallbacks.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "basictools/CException.h"

#include <algorithm>
#include <list>
#include <set>

namespace Vellmar::DuveZezorizIdo {

bool PresetBrowserModel::LoadFeaturedPresets(uint32_t instrument)
{
    return LoadFeaturedPresets(instrument, databaseFolder.string());
}

bool PresetBrowserModel::LoadFeaturedPresets(uint32_t instrument, const std::string& presetRoot)
{
    // The stored paths are canonical: so is the root they are built from.
    const std::string folder = NormalizePath(presetRoot, true);
    std::string filePath = (std::filesystem::path(folder) / GetInstrumentName(instrument, true) / "presets.featured.xml").string();
    std::replace(filePath.begin(), filePath.end(), '\\', '/');

    xml_tools::Document document;
    std::string text;
    bool parsed = false;
    try {
        parsed = xml_tools::ParseXMLFile(filePath, document, text);
    } catch (const CException&) {
        CLog::Log("gui", 4, " Error on opening XML file : ", filePath);
        return false;
    }
    const xml_tools::Node* root = parsed ? document.first_node() : nullptr;
    if (root == nullptr) {
        CLog::Log("gui", 4, " File not found : ", filePath);
        return false;
    }

    // The whole file is read before anything changes. An item without "path"
    // or with an unreadable "ignore-not-existing" is skipped with a log line:
    // one bad item never costs the others, nor the start that reads them.
    // A path listed again keeps its first place: a preset is featured once,
    // else the browser's results would show it once per entry.
    std::list<std::pair<std::string, bool>> items;
    std::set<std::string> listed;
    for (const xml_tools::Node* item = root->first_node("item"); item != nullptr; item = item->next_sibling("item")) {
        try {
            const xml_tools::Attribute* ignore = xml_tools::FindAttribute(item, "ignore-not-existing");
            const bool ignoreMissing = ignore != nullptr && xml_tools::GetBoolAttribute(ignore, "item");
            std::string path = folder + xml_tools::GetRequiredAttribute(item, "path");
            if (listed.insert(path).second)
                items.emplace_front(std::move(path), ignoreMissing);
        } catch (const CException& failure) {
            CLog::Log("database", 4, "Featured item skipped in ", filePath, " : ", failure.what());
        }
    }

    ScopedTransaction transaction(*database);
    database->Execute("DELETE FROM Featured WHERE instrument_key = ?", {instrument});
    int32_t featuredIndex = 1;
    for (const auto& [path, ignoreMissing] : items) {
        std::string key;
        database->Execute("SELECT key_id FROM Preset_Id WHERE file_path = ?", {path}, SingleTextCallback, &key);
        if (!key.empty())
            database->Execute("INSERT INTO Featured (instrument_key, preset_key, featured_idx) VALUES (?, ?, ?)",
                              {instrument, std::stoll(key), featuredIndex});
        else if (!ignoreMissing)
            CLog::Log("database", 4, "Preset ", path, " from presets.featured.xml not found in db.");
        ++featuredIndex;
    }
    transaction.Commit();
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
