/*
 * Loads the XML-like text that describes an open editor's widgets into an EditorMap, and answers
 * lookups on the loaded map. ReadEditorMap takes the whole file into one string and walks it tag
 * by tag, without building a tree: each recognised tag is cut into name and value pairs by
 * Attributes, and Number and ReadPlacement turn these into fields. Nesting is inferred from order,
 * so a param belongs to the view read last and a preset to the list read last. The lookups scan
 * the filled vectors in file order and return pointers into them, which a later read into the same
 * map invalidates.
 */
#include "product/plugin/hosttests/EditorMap.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace KestrolynHostTests {

namespace {

// Works in a single pass and does not look at its own output again, so "&amp;lt;" becomes "&lt;"
// and not "<". An ampersand that starts none of the five entities, such as that of a numeric
// reference, is copied as it stands.
std::string Unescape(const std::string& text)
{
    static const std::pair<const char*, char> kEntities[] = {
        {"&quot;", '"'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&')
            for (const auto& [entity, character] : kEntities) {
                const std::string e(entity);
                if (text.compare(i, e.size(), e) == 0) {
                    out += character;
                    i += e.size();
                    replaced = true;
                    break;
                }
            }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

// The attributes of the tag starting at position (just after its name).
std::map<std::string, std::string> Attributes(const std::string& text, size_t position, size_t end)
{
    std::map<std::string, std::string> attributes;
    while (position < end) {
        // Only double-quoted values are recognised. The check against end keeps the search from
        // taking attributes of the next tag.
        const size_t equals = text.find("=\"", position);
        if (equals == std::string::npos || equals >= end)
            break;
        // Walks back from the equals sign to the blank before the name. For x="10" y="20" the
        // first round ends with position 6, the space; the next equals sign is at 8 and the walk
        // stops at 7, giving "y".
        size_t nameStart = equals;
        while (nameStart > position && text[nameStart - 1] != ' ' && text[nameStart - 1] != '\n')
            --nameStart;
        const size_t close = text.find('"', equals + 2);
        if (close == std::string::npos)
            break;
        // Unescaping comes after the closing quote is found, so a &quot; inside the value does not
        // end it early. A repeated name keeps its last value.
        attributes[text.substr(nameStart, equals - nameStart)] = Unescape(text.substr(equals + 2, close - equals - 2));
        position = close + 1;
    }
    return attributes;
}

// An absent attribute and a text that is no number both give 0. Callers for which 0 is a real
// value look for the attribute first and use -1 when it is missing.
int Number(const std::map<std::string, std::string>& attributes, const std::string& key)
{
    const auto found = attributes.find(key);
    return found == attributes.end() ? 0 : std::atoi(found->second.c_str());
}

// The rectangle and "showing" every placed element of the map writes.
template <typename Placed>
void ReadPlacement(const std::map<std::string, std::string>& attributes, Placed& placed)
{
    // Any type with x, y, w, h and showing fits; views, overlays and focus controls all come
    // through here.
    placed.x = Number(attributes, "x");
    placed.y = Number(attributes, "y");
    placed.w = Number(attributes, "w");
    placed.h = Number(attributes, "h");
    placed.showing = Number(attributes, "showing") != 0;
}

} // namespace

// Climbs the parent indices from a, starting with its parent, so a view does not count as inside
// itself. Index a must be valid, and the chain has to consist of valid indices ending in a
// negative one.
bool EditorMap::IsInside(size_t a, size_t b) const
{
    for (int p = views[a].parent; p >= 0; p = views[static_cast<size_t>(p)].parent)
        if (static_cast<size_t>(p) == b)
            return true;
    return false;
}

const EditorMapView* EditorMap::Control(const std::string& param) const
{
    const EditorMapView* best = nullptr;
    // Hidden views are passed over however large they are. The comparison is strict, so of equal
    // areas the first in the file wins: 40 by 40 (1600) loses to 200 by 10 (2000), but a later 50
    // by 40 would not replace the latter.
    for (const EditorMapView& view : views)
        for (const std::string& name : view.params)
            if (name == param && view.showing && (best == nullptr || view.w * view.h > best->w * best->h))
                best = &view;
    return best;
}

const EditorMapView* EditorMap::OwnControl(const std::string& param) const
{
    const EditorMapView* best = nullptr;
    // The empty check has to precede params[0], as views without parameters are in the same
    // vector.
    for (const EditorMapView& view : views)
        if (view.showing && !view.params.empty() && view.params[0] == param &&
            (best == nullptr || view.w * view.h > best->w * best->h))
            best = &view;
    return best;
}

const EditorMapView* EditorMap::Button(const std::string& name) const
{
    // Searches all views, not just buttons; when names repeat, the first in the file is returned.
    for (const EditorMapView& view : views)
        if (view.name == name)
            return &view;
    return nullptr;
}

const EditorMapOverlay* EditorMap::Label(const std::string& name) const
{
    for (const EditorMapOverlay& label : labels)
        if (label.name == name)
            return &label;
    return nullptr;
}

const EditorMapOverlay* EditorMap::Item(const std::string& text) const
{
    // A hidden item with the same text is skipped, so it cannot mask a shown one further on.
    for (const EditorMapOverlay& item : items)
        if (item.showing && item.text == text)
            return &item;
    return nullptr;
}

const EditorMapPresetList* EditorMap::PresetList(const std::string& name) const
{
    for (const EditorMapPresetList& list : presetLists)
        if (list.name == name)
            return &list;
    return nullptr;
}

const EditorMapFocus* EditorMap::Focused() const
{
    // Goes by the focused flag alone, whereas FocusedItem also requires the item to be showing.
    for (const EditorMapFocus& control : focusOrder)
        if (control.focused)
            return &control;
    return nullptr;
}

const EditorMapOverlay* EditorMap::FocusedItem() const
{
    for (const EditorMapOverlay& item : items)
        if (item.showing && item.focused)
            return &item;
    return nullptr;
}

bool ReadEditorMap(const std::string& path, EditorMap& map)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    const size_t editor = text.find("<editor ");
    if (editor == std::string::npos)
        return false;
    // The reset drops everything from an earlier read, which the vectors would otherwise add to.
    // Both failures return before it and leave the caller's map as it was.
    map = EditorMap{};
    const size_t editorEnd = text.find('>', editor);
    const auto editorAttributes = Attributes(text, editor + 8, editorEnd);
    map.width = Number(editorAttributes, "width");
    map.height = Number(editorAttributes, "height");
    // Names need not be unique, so each maps to all indices that carry it, and a state is applied
    // to every one of them.
    std::map<std::string, std::vector<size_t>> viewsByName;
    for (size_t tag = text.find('<', editorEnd); tag != std::string::npos; tag = text.find('<', tag + 1)) {
        // A tag without its closing bracket ends the walk; what was read before it stays in the
        // map and the result is still true.
        const size_t end = text.find('>', tag);
        if (end == std::string::npos)
            break;
        // The blank after the name is part of each comparison: it tells "<preset " from "<presets
        // ". Closing tags and comments match no branch and are passed over.
        if (text.compare(tag, 6, "<view ") == 0) {
            const auto attributes = Attributes(text, tag + 6, end);
            EditorMapView view;
            view.name = attributes.count("name") != 0 ? attributes.at("name") : std::string();
            ReadPlacement(attributes, view);
            view.parent = attributes.count("parent") != 0 ? Number(attributes, "parent") : -1;
            // Parent values are positions in this vector, so every view tag must be added, in file
            // order; leaving one out would shift the indices after it.
            map.views.push_back(std::move(view));
        } else if (text.compare(tag, 8, "<bubble ") == 0 || text.compare(tag, 7, "<label ") == 0
                   || text.compare(tag, 9, "<history ") == 0 || text.compare(tag, 6, "<item ") == 0) {
            // The four tag names differ in length, so the attributes start at the first blank
            // instead of a fixed offset.
            const auto attributes = Attributes(text, text.find(' ', tag), end);
            EditorMapOverlay overlay;
            overlay.name = attributes.count("name") != 0 ? attributes.at("name") : std::string();
            overlay.text = attributes.count("text") != 0 ? attributes.at("text") : std::string();
            ReadPlacement(attributes, overlay);
            overlay.selected = Number(attributes, "selected") != 0;
            overlay.focused = Number(attributes, "focused") != 0;
            overlay.font = attributes.count("font") != 0 ? attributes.at("font") : std::string();
            overlay.points = attributes.count("points") != 0 ? std::atof(attributes.at("points").c_str()) : 0.0;
            // The first letter of the tag name picks the target, which works because b, i, l and h
            // are distinct. Items and labels accumulate, while a second bubble or history would
            // replace the first.
            if (text[tag + 1] == 'b')
                map.bubble = overlay;
            else if (text[tag + 1] == 'i')
                map.items.push_back(overlay);
            else if (text[tag + 1] == 'l')
                map.labels.push_back(overlay);
            else
                map.history = overlay;
        } else if (text.compare(tag, 7, "<focus ") == 0) {
            const auto attributes = Attributes(text, tag + 7, end);
            const auto read = [&attributes](const char* key) {
                const auto found = attributes.find(key);
                return found != attributes.end() ? found->second : std::string();
            };
            EditorMapFocus control;
            control.layer = read("layer");
            control.name = read("name");
            control.title = read("title");
            ReadPlacement(attributes, control);
            control.focused = Number(attributes, "focused") != 0;
            map.focusOrder.push_back(std::move(control));
        } else if (text.compare(tag, 9, "<editing ") == 0) {
            const auto attributes = Attributes(text, tag + 9, end);
            map.editing.name = attributes.count("name") != 0 ? attributes.at("name") : std::string();
            map.editing.text = attributes.count("text") != 0 ? attributes.at("text") : std::string();
            map.editing.selectionStart = Number(attributes, "selection-start");
            map.editing.selectionEnd = Number(attributes, "selection-end");
        } else if (text.compare(tag, 9, "<browser ") == 0) {
            const auto attributes = Attributes(text, tag + 9, end);
            // Mode 0 stays distinct from a missing mode, which becomes -1.
            map.browser.mode = attributes.count("mode") != 0 ? Number(attributes, "mode") : -1;
            map.browser.tag = attributes.count("tag") != 0 ? attributes.at("tag") : std::string();
        } else if (text.compare(tag, 5, "<row ") == 0) {
            const auto attributes = Attributes(text, tag + 5, end);
            EditorMapHistoryRow row;
            row.name = attributes.count("name") != 0 ? attributes.at("name") : std::string();
            row.y = Number(attributes, "y");
            row.h = Number(attributes, "h");
            row.selected = Number(attributes, "selected") != 0;
            map.historyRows.push_back(std::move(row));
        } else if (text.compare(tag, 9, "<presets ") == 0) {
            const auto attributes = Attributes(text, tag + 9, end);
            EditorMapPresetList list;
            list.name = attributes.count("name") != 0 ? attributes.at("name") : std::string();
            list.rows = Number(attributes, "rows");
            map.presetLists.push_back(std::move(list));
        } else if (text.compare(tag, 8, "<preset ") == 0 && !map.presetLists.empty()) {
            const auto attributes = Attributes(text, tag + 8, end);
            // Both vectors grow together, with an empty string for a missing attribute, so the
            // same index in names and types means the same preset.
            map.presetLists.back().names.push_back(attributes.count("name") != 0 ? attributes.at("name") : "");
            map.presetLists.back().types.push_back(attributes.count("type") != 0 ? attributes.at("type") : "");
        } else if (text.compare(tag, 7, "<state ") == 0) {
            const auto attributes = Attributes(text, tag + 7, end);
            const auto name = attributes.find("name");
            const auto value = attributes.find("value");
            // The states follow the views: their index is made once.
            if (viewsByName.empty())
                for (size_t i = 0; i < map.views.size(); ++i)
                    viewsByName[map.views[i].name].push_back(i);
            // A state without a name, or with one that no view carries, is skipped.
            const auto named = name == attributes.end() ? viewsByName.end() : viewsByName.find(name->second);
            if (named == viewsByName.end())
                continue;
            for (const size_t index : named->second) {
                EditorMapView& view = map.views[index];
                // When the text is no number, from_chars leaves the value unchanged, which is -1
                // unless an earlier state set it. The learn fields below are overwritten even if
                // their attributes are absent.
                if (value != attributes.end())
                    std::from_chars(value->second.data(), value->second.data() + value->second.size(), view.value);
                view.learn = attributes.count("learn") != 0 ? attributes.at("learn") : std::string();
                view.controller = attributes.count("cc") != 0 ? Number(attributes, "cc") : -1;
                view.channel = attributes.count("channel") != 0 ? Number(attributes, "channel") : -1;
            }
        } else if (text.compare(tag, 7, "<param ") == 0 && !map.views.empty()) {
            const auto attributes = Attributes(text, tag + 7, end);
            // A parameter without a name adds to neither vector, which keeps params and paramIds
            // aligned; one without an id gets 0.
            if (attributes.count("name") != 0) {
                map.views.back().params.push_back(attributes.at("name"));
                map.views.back().paramIds.push_back(static_cast<uint32_t>(std::strtoul(
                    attributes.count("id") != 0 ? attributes.at("id").c_str() : "0", nullptr, 10)));
            }
        }
    }
    // The frame count stands in a comment, which the tag walk ignores, so it is searched for
    // separately. The offset 12 is the length of the marker, and the conversion stops at the first
    // character after the digits. Without the marker, frames stays 0.
    const size_t frames = text.find("<!-- frames ");
    if (frames != std::string::npos)
        map.frames = std::strtoull(text.c_str() + frames + 12, nullptr, 10);
    return true;
}

} // namespace KestrolynHostTests
