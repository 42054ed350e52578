/*
 * Builds a popup menu of presets grouped by type and optionally subtype, runs it, and records what
 * the user picked. ShowPopupMenu drives the sequence: CollectItems gathers the presets, BuildMenu
 * turns them into nested menus, runMenu displays them, and TakePick translates the returned
 * number. BuildMenu and TakePick share shownItems, shownFilters and lastPresetEntry, so a number
 * only has meaning for the menu built last. Configure and SetAnchor store settings that take
 * effect the next time a menu is built or shown.
 */
#include "duvezezorizido/src/PresetBrowser/PresetPopupMenu.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/Database.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/widgets/popups/PopupMenuShow.h"

#include <algorithm>
#include <map>

namespace Vellmar::DuveZezorizIdo {

namespace {
// The label of presets without a type.
constexpr const char* kPresetPopupMenuNoType = "Other";

// Blank entries are dropped and repeats collapse in the set, so "Bass, Lead,,Bass" gives {Bass,
// Lead}. An empty list gives an empty set.
std::set<std::string> PresetPopupMenuSplit(const std::string& list)
{
    std::set<std::string> names;
    juce::StringArray parts;
    parts.addTokens(juce::String::fromUTF8(list.c_str()), ",", "");
    for (const juce::String& part : parts)
        if (const juce::String name = part.trim(); name.isNotEmpty())
            names.insert(name.toStdString());
    return names;
}

// Rows of (name, bank, type, subtype, path, factory, characteristic names joined by "\n").
int PresetPopupMenuRow(void* argument, int count, char** values, char**)
{
    // The argument must be the vector that CollectItems passes to Execute, because the cast is
    // unchecked.
    auto& items = *static_cast<std::vector<PresetPopupMenu::Item>*>(argument);
    if (count < 7)
        return 0;
    // A NULL column becomes an empty string, since building a std::string from a null pointer is
    // undefined.
    auto text = [&](int column) { return std::string(values[column] != nullptr ? values[column] : ""); };
    PresetPopupMenu::Item item;
    item.identity.name = text(0);
    item.identity.bankName = text(1);
    item.identity.type = text(2);
    item.identity.subtype = text(3);
    item.path = text(4);
    item.identity.factory = text(5) == "1";
    item.identity.instrumentId = kOwnInstrumentId;
    juce::StringArray names;
    names.addTokens(juce::String::fromUTF8(text(6).c_str()), "\n", "");
    for (const juce::String& name : names)
        if (name.isNotEmpty())
            item.characteristics.push_back(name.toStdString());
    items.push_back(std::move(item));
    // Under the SQLite callback convention a nonzero result would stop the query, so skipped rows
    // return 0 as well.
    return 0;
}

// An empty name never matches, so nothing is ticked while current has no name. Type and subtype
// are not compared.
bool PresetPopupMenuSameIdentity(const PresetDataId& a, const PresetDataId& b)
{
    return !a.name.empty() && a.name == b.name && a.bankName == b.bankName && a.factory == b.factory;
}
} // namespace

PresetPopupMenu::PresetPopupMenu()
    : runMenu([](const juce::PopupMenu& menu, juce::Component* anchor, int minimumWidth) {
          return ShowPopupMenuAt(menu, anchor, minimumWidth);
      })
{
}

// Both lists are comma separated, and their names are later matched exactly, including case.
void PresetPopupMenu::Configure(bool showSubtypes, const std::string& characteristics, bool preserveOrder,
                                const std::string& typesWithSubtypes)
{
    showSubtype = showSubtypes;
    shownCharacteristics = PresetPopupMenuSplit(characteristics);
    preserveTypeOrder = preserveOrder;
    subtypeTypes = PresetPopupMenuSplit(typesWithSubtypes);
}

void PresetPopupMenu::SetAnchor(juce::Component* component, int width)
{
    anchor = component;
    minimumWidth = width;
}

// The global switch wins; otherwise only the types listed in Configure are split by subtype.
bool PresetPopupMenu::ShowsSubtypesOf(const std::string& type) const
{
    return showSubtype || subtypeTypes.count(type) != 0;
}

// With resultList set, the browser's current result rows decide which presets appear and in what
// order; otherwise it is every visible preset of this instrument, sorted by name. The column order
// of the query must match the indexes read in PresetPopupMenuRow. The left joins keep presets that
// lack a pack, type or subtype.
std::vector<PresetPopupMenu::Item> PresetPopupMenu::CollectItems(PresetBrowserController& browser) const
{
    std::vector<Item> items;
    PresetBrowserModel* model = browser.GetModel();
    if (model == nullptr)
        return items;
    // Characteristics come from the database in both modes.
    const std::string query =
        "SELECT pi.name, COALESCE(pk.name, ''), COALESCE(t.name, ''), COALESCE(st.name, ''), pi.file_path, "
        "COALESCE(pk.factory, 0), COALESCE((SELECT group_concat(c.name, char(10)) FROM Preset_Characteristics pc "
        "INNER JOIN Characteristics c ON c.key_id = pc.characteristic_key WHERE pc.preset_key = pi.key_id), '') "
        "FROM Preset_Id pi LEFT JOIN Packs pk ON pk.key_id = pi.pack LEFT JOIN Types_V2 t ON t.key_id = pi.type_v2 "
        "LEFT JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 WHERE pi.hide_in_browser = 0 AND pi.instrument_key = ? "
        "ORDER BY LOWER(pi.name), pi.key_id";
    std::vector<Item> all;
    model->GetDatabase().Execute(query, {std::to_string(kOwnInstrumentId)}, PresetPopupMenuRow, &all);
    if (!resultList)
        return all;
    // The map points into the vector all, which must not grow or be reordered while the map is in
    // use. If a path occurs twice, emplace keeps the first.
    std::map<std::string, const Item*> byPath;
    for (const Item& item : all)
        byPath.emplace(item.path, &item);
    for (const PresetBrowserRow& row : model->resultRows) {
        Item item;
        item.identity = row.identity;
        item.path = row.filePath;
        // A result row whose path the query did not return is still listed, just without
        // characteristics.
        if (const auto found = byPath.find(row.filePath); found != byPath.end())
            item.characteristics = found->second->characteristics;
        items.push_back(std::move(item));
    }
    return items;
}

// Presets are numbered from 1 because JUCE reserves 0 for a dismissed menu, and the filter entries
// continue after them. With three presets, the presets are 1 to 3 and the first filter is 4.
juce::PopupMenu PresetPopupMenu::BuildMenu(const std::vector<Item>& items)
{
    shownItems = items;
    shownFilters.clear();
    lastPresetEntry = static_cast<int>(shownItems.size());

    // Types in the order first met, or sorted; subtypes likewise within a type.
    std::vector<std::string> types;
    std::map<std::string, std::vector<std::string>> subtypes;
    // The numbers follow positions in shownItems, so sorting types and subtypes below leaves them
    // valid.
    std::map<std::pair<std::string, std::string>, std::vector<int>> members; // (type, subtype) -> numbers
    for (size_t i = 0; i < shownItems.size(); ++i) {
        const PresetDataId& identity = shownItems[i].identity;
        if (std::find(types.begin(), types.end(), identity.type) == types.end())
            types.push_back(identity.type);
        std::vector<std::string>& ofType = subtypes[identity.type];
        if (std::find(ofType.begin(), ofType.end(), identity.subtype) == ofType.end())
            ofType.push_back(identity.subtype);
        members[{identity.type, identity.subtype}].push_back(static_cast<int>(i) + 1);
    }
    // Names differing only in case compare equal, and the stable sort then keeps them in the order
    // first met.
    const auto caseless = [](const std::string& a, const std::string& b) {
        return juce::String::fromUTF8(a.c_str()).compareIgnoreCase(juce::String::fromUTF8(b.c_str())) < 0;
    };
    if (!preserveTypeOrder) {
        std::stable_sort(types.begin(), types.end(), caseless);
        for (auto& [type, names] : subtypes)
            std::stable_sort(names.begin(), names.end(), caseless);
    }

    const auto addPreset = [this](juce::PopupMenu& menu, int number) {
        const Item& item = shownItems[static_cast<size_t>(number - 1)];
        std::string text = item.identity.name;
        std::string shown;
        // The item's own list sets the order of the names in brackets, as in "Pad (Warm, Dark)".
        for (const std::string& name : item.characteristics)
            if (shownCharacteristics.count(name) != 0)
                shown += (shown.empty() ? "" : ", ") + name;
        if (!shown.empty())
            text += " (" + shown + ")";
        menu.addItem(number, juce::String::fromUTF8(text.c_str()), true,
                     PresetPopupMenuSameIdentity(item.identity, current));
    };
    const auto addFilter = [this](juce::PopupMenu& menu, const std::string& label, Filter filter) {
        // The filter is stored before its number is computed, so the size already counts it and
        // the first one gets lastPresetEntry + 1.
        shownFilters.push_back(std::move(filter));
        menu.addItem(lastPresetEntry + static_cast<int>(shownFilters.size()),
                     juce::String::fromUTF8(("Show All " + label).c_str()));
    };

    juce::PopupMenu menu;
    for (const std::string& type : types) {
        const std::string typeLabel = type.empty() ? kPresetPopupMenuNoType : type;
        juce::PopupMenu typeMenu;
        bool ticked = false;
        // A type whose only subtype is empty stays flat, as there is nothing to split.
        const bool bySubtype = ShowsSubtypesOf(type) && !(subtypes[type].size() == 1 && subtypes[type][0].empty());
        for (const std::string& subtype : subtypes[type]) {
            const std::vector<int>& numbers = members[{type, subtype}];
            for (int number : numbers)
                ticked = ticked || PresetPopupMenuSameIdentity(shownItems[size_t(number - 1)].identity, current);
            // Presets without a subtype sit directly in the type menu, even beside submenus for
            // the others.
            if (!bySubtype || subtype.empty()) {
                for (int number : numbers)
                    addPreset(typeMenu, number);
                continue;
            }
            juce::PopupMenu subtypeMenu;
            bool subtypeTicked = false;
            for (int number : numbers) {
                addPreset(subtypeMenu, number);
                subtypeTicked =
                    subtypeTicked || PresetPopupMenuSameIdentity(shownItems[size_t(number - 1)].identity, current);
            }
            if (!type.empty()) {
                subtypeMenu.addSeparator();
                addFilter(subtypeMenu, subtype, {type, subtype});
            }
            typeMenu.addSubMenu(juce::String::fromUTF8(subtype.c_str()), subtypeMenu, true, nullptr, subtypeTicked);
        }
        // Untyped presets get no filter entry. For the rest, the empty subtype makes the filter
        // cover the whole type.
        if (!type.empty()) {
            typeMenu.addSeparator();
            addFilter(typeMenu, type, {type, {}});
        }
        menu.addSubMenu(juce::String::fromUTF8(typeLabel.c_str()), typeMenu, true, nullptr, ticked);
    }
    return menu;
}

// A preset fills in identity, path, type and subtype; a filter fills in only type and subtype,
// leaving the identity default and the path empty.
bool PresetPopupMenu::TakePick(int picked)
{
    // A dismissed menu leaves the previous choice untouched.
    if (picked <= 0)
        return false;
    chosenIdentity = {};
    chosenPath.clear();
    chosenType.clear();
    chosenSubtype.clear();
    if (picked <= lastPresetEntry) {
        const Item& item = shownItems[static_cast<size_t>(picked - 1)];
        chosenIdentity = item.identity;
        chosenPath = item.path;
        chosenType = item.identity.type;
        chosenSubtype = item.identity.subtype;
        return true;
    }
    // Reverses the numbering in addFilter: with three presets, 4 becomes index 0.
    const size_t filter = static_cast<size_t>(picked - lastPresetEntry - 1);
    if (filter >= shownFilters.size())
        return false;
    chosenType = shownFilters[filter].type;
    chosenSubtype = shownFilters[filter].subtype;
    return true;
}

int PresetPopupMenu::ShowPopupMenu(PresetBrowserController& browser)
{
    const juce::PopupMenu menu = BuildMenu(CollectItems(browser));
    const int picked = runMenu ? runMenu(menu, anchor, minimumWidth) : 0;
    // A positive number that matches no entry is reported as 0, while zero and negative results
    // pass through unchanged.
    return TakePick(picked) ? picked : (picked > 0 ? 0 : picked);
}

} // namespace Vellmar::DuveZezorizIdo
