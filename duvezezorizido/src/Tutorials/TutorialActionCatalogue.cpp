/*
 * Turns a folder of tutorial XML files into catalogue entries. ListTutorialFiles collects names
 * and paths; GetTutosAndParams sorts them, parses each file and hands its root to a
 * TutoFileReader, which fills the steps in document order. Content errors mark the reader as
 * failed while the walk goes on, and exceptions end that file's reading; either way the file is
 * left out and the next one is read. A file without a category takes the one before it in sorted
 * order, so the order of files matters. GroupTutos then gathers the finished entries by category.
 */
#include "duvezezorizido/src/Tutorials/TutorialAction.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderUtils.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <filesystem>
#include <set>
#include <system_error>

// Every line names the reading operation, whichever helper writes it.
#define KESTROLYN_TUTO_READER_LOG(level, ...)                                                                         \
    CLog::Log("gui", (level), CLog::Location{__FILE__, __LINE__, "GetTutosAndParams"}, __VA_ARGS__)

namespace Vellmar::DuveZezorizIdo {

namespace {

// A name's position is its style id: lookups in both directions index this table, and
// ReadBodiesAndSignals compares the found position with TutoTextStyle::Image. The order must
// therefore follow the enum's values.
constexpr std::array<std::string_view, kTutoTextStyleCount> kTutoStyleNames = {
    "title", "header", "body", "header2", "body2", "header3", "body3", "tips", "image", "maintitle", "above-header"};

constexpr double kTutoMaxFlag = 2147483647.0;

const xml_tools::Attribute* TutoOwnAttribute(const xml_tools::Node* node, std::string_view name)
{
    return xml_tools::FindAttribute(node, name);
}

// "skip" and "hide": the shared integer reader (constants, arithmetic),
// absent 0, above 2147483647 throws.
int64_t TutoFlagAttribute(const xml_tools::Node* node, std::string_view name, const DeclarativeUI::SShared& shared)
{
    return static_cast<int64_t>(
        XMLUtils::ReadBoundedAttribute(name, node, nullptr, 0.0, shared.numericConstants, kTutoMaxFlag));
}

// Leading blanks and a sign, then the leading digits; 0 without digits.
// Saturates at the 32-bit range.
int32_t TutoLenientInt(const std::string& text)
{
    size_t at = 0;
    // The cast to unsigned char is needed because std::isspace and std::isdigit are undefined for
    // negative char values, which bytes above 127 can be.
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    int64_t value = 0;
    // The cap is one above INT32_MAX so that -2147483648 can still be reached, and it keeps value
    // * 10 far inside 64 bits however many digits follow. "99999999999" stops at 2147483648 and is
    // clamped to 2147483647 below; with a minus sign it becomes -2147483648.
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
        value = std::min<int64_t>(value * 10 + (text[at] - '0'), int64_t(INT32_MAX) + 1);
    value = negative ? -value : value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// XML attributes carry a line break as the two characters backslash and n; each such pair becomes
// one newline, and the search goes on behind it.
std::string TutoLineBreaks(std::string text)
{
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
    return text;
}

// Walking children without a name filter also yields text and comment nodes, which have no
// attributes to read.
bool TutoIsElement(const xml_tools::Node* node) { return node->type() == rapidxml::node_element; }

// One file's reading: the walk of its "rootnode".
class TutoFileReader
{
public:
    // The reader keeps references, so the arguments must outlive it. The parameter ids, the
    // category flag and the news name are written while nodes are read; what a file added there
    // stays even if the file itself is dropped later.
    TutoFileReader(TutoDescription& tuto, DeclarativeUI::SShared& shared, bool& categoriesUsed,
                   std::vector<uint32_t>& paramIds, std::string& newsTutoName)
        : tuto(tuto), shared(shared), categoriesUsed(categoriesUsed), paramIds(paramIds), newsTutoName(newsTutoName)
    {
    }

    void Walk(const xml_tools::Node* root)
    {
        // Name of the last node accepted. Skipped nodes do not change it, so a skipped node
        // between a set and its screen does not break the pair.
        std::string previous;
        for (const xml_tools::Node* node = root->first_node(); node; node = node->next_sibling()) {
            if (!TutoIsElement(node) || TutoFlagAttribute(node, "skip", shared) >= 1)
                continue;
            const std::string name(xml_tools::NameOf(node));
            // A set fills the step that the next screen completes, so nothing else may come
            // between them. previous stays "set" after the error, and further nodes are reported
            // too until a screen arrives.
            if (previous == "set" && name != "screen") {
                KESTROLYN_TUTO_READER_LOG(4, "Tutorials - The node 'Set' isn't followed by a node 'Screen'",
                                          tuto.name);
                failed = true;
                continue;
            }
            // The step is created when a node first needs it. A set and the screen after it share
            // the index, since a screen read to its end is what moves current on: set, screen,
            // screen gives two steps, the first with the settings.
            if (tuto.steps.size() <= current)
                tuto.steps.resize(current + 1);
            if (name == "set") {
                ReadSet(node);
            } else if (name == "category") {
                // With several category nodes the last one counts, and for the whole file rather
                // than for the steps after it.
                category = xml_tools::ValueOf(TutoOwnAttribute(node, "title"));
                categoriesUsed = true;
            } else if (name == "screen") {
                // A dropped screen has already marked the file as failed; the walk goes on so that
                // later errors in it are logged as well.
                if (!ReadScreen(node))
                    continue;
                ++current;
            }
            previous = name;
        }
    }

    const std::string& Category() const { return category; }
    bool Failed() const { return failed; }

private:
    void ReadSet(const xml_tools::Node* set)
    {
        TutoStep& step = tuto.steps[current];
        DeclarativeUI::ForEachChildNode(
            set, shared, "multiple_params", [&](const xml_tools::Node* child) { ReadSetting(child, step); }, 0);
        // The set is read before its screen, so these signals come ahead of the ones listed inside
        // the screen.
        for (const xml_tools::Node* child = set->first_node("signal"); child; child = child->next_sibling("signal"))
            step.preSignals.push_back(ReadSignal(child));
    }

    void ReadSetting(const xml_tools::Node* node, TutoStep& step)
    {
        const ParamAttribute parameter =
            ReadParamAttribute(node, tuto.name, TutoOwnAttribute(node, "param"), shared);
        const std::string title = Required(node, "title", "title");
        // An id of -1 stands for no parameter, and such a node leaves neither an id nor a setting.
        if (parameter.paramId == -1)
            return;
        const uint32_t id = static_cast<uint32_t>(parameter.paramId);
        paramIds.push_back(id);
        // The part before the colon chooses the kind and the rest is the number: "SetToMapped:440"
        // gives a mapped setting of 440, while another prefix gives an unmapped one. Without a
        // colon the id has still been listed above, but the step sets no value.
        const size_t colon = title.find(':');
        if (colon == std::string::npos)
            return;
        TutoParamSetting setting;
        setting.paramId = id;
        setting.mapped = title.compare(0, colon, "SetToMapped") == 0;
        setting.value = static_cast<float>(ParseDoubleC(title.c_str() + colon + 1));
        step.params.push_back(setting);
    }

    TutoPreSignal ReadSignal(const xml_tools::Node* node) const
    {
        TutoPreSignal signal;
        signal.dest = Required(node, "dest", "set");
        signal.slot = Required(node, "slot", "set");
        signal.value = shared.ExpandConstants(xml_tools::ValueOf(TutoOwnAttribute(node, "value")));
        return signal;
    }

    std::string Required(const xml_tools::Node* node, std::string_view name, std::string_view context) const
    {
        return shared.ExpandConstants(GetRequiredNodeAttributeAsString(name, node, nullptr, context));
    }

    // False when the screen is dropped at its condition or preset check.
    bool ReadScreen(const xml_tools::Node* node)
    {
        // The reference stays valid because Walk resizes steps before this call and nothing in
        // here adds one.
        TutoStep& step = tuto.steps[current];
        // The screen is built apart and moved into the step at the end, so a screen dropped at one
        // of the early returns leaves the step as its set left it.
        TutoScreen screen;
        screen.title = tuto.name;
        if (const xml_tools::Attribute* cond = TutoOwnAttribute(node, "cond")) {
            const std::string text = xml_tools::ValueOf(cond);
            const std::optional<TutoCondition> condition = TutoConditionFromText(text);
            // An unknown text drops the screen here. An empty one is accepted as Unspecified and
            // gets its own message further down, after the rest of the screen has been read.
            if (!condition) {
                KESTROLYN_TUTO_READER_LOG(4, "Tutorials - The specified condition is unknown", text, " ", tuto.name);
                failed = true;
                return false;
            }
            screen.condition = static_cast<int32_t>(*condition);
        }
        if (const xml_tools::Attribute* title = TutoOwnAttribute(node, "title")) {
            screen.title = shared.ExpandConstants(xml_tools::ValueOf(title));
            // Texts are shown data in order of insertion: the title first, then the "text"
            // attribute as a body, then the body elements as they stand in the file. Without a
            // title attribute screen.title is the tutorial's name and no title text is added.
            screen.texts.push_back({static_cast<int32_t>(TutoTextStyle::Title), screen.title});
        }
        if (const xml_tools::Attribute* news = TutoOwnAttribute(node, "is-news-tuto"))
            if (xml_tools::GetBoolAttribute(news, "screen"))
                newsTutoName = tuto.name;
        std::string preset;
        if (const xml_tools::Attribute* presetAttribute = TutoOwnAttribute(node, "preset")) {
            preset = shared.ExpandConstants(xml_tools::ValueOf(presetAttribute));
            std::error_code ignored;
            // The preset is looked for below the preset root first and then as a path of its own.
            // The error_code overload does not throw, so a path that cannot be examined counts as
            // not found.
            if (!std::filesystem::exists(GetPresetRootPath() + preset, ignored)
                && !std::filesystem::exists(preset, ignored)) {
                KESTROLYN_TUTO_READER_LOG(4, "Tutorials - Preset not found  : ", preset, " ", tuto.name);
                failed = true;
                return false;
            }
        }
        if (const xml_tools::Attribute* text = TutoOwnAttribute(node, "text"))
            screen.texts.push_back({static_cast<int32_t>(TutoTextStyle::Body), xml_tools::ValueOf(text)});
        screen.components = xml_tools::ValueOf(TutoOwnAttribute(node, "components"));
        ReadBodiesAndSignals(node, screen, step);
        ReadZones(node, screen);
        ReadTooltips(node, screen);
        // The file fails here but the screen still counts as read: returning true lets current
        // advance, so the screens that follow are checked against their own steps.
        if (screen.condition != static_cast<int32_t>(TutoCondition::Next)) {
            KESTROLYN_TUTO_READER_LOG(4, "Tutorials - No condition has been specified to go to the next step : ",
                                      screen.title, " ", tuto.name);
            failed = true;
        }
        step.preset = preset;
        step.screen = std::move(screen);
        return true;
    }

    void ReadBodiesAndSignals(const xml_tools::Node* node, TutoScreen& screen, TutoStep& step)
    {
        for (const xml_tools::Node* child = node->first_node(); child; child = child->next_sibling()) {
            // Hidden children are passed over before their attributes are looked at, so a hidden
            // body with an unknown style does not fail the file.
            if (!TutoIsElement(child) || TutoFlagAttribute(child, "hide", shared) >= 1)
                continue;
            const std::string_view name = xml_tools::NameOf(child);
            if (name == "signal") {
                step.preSignals.push_back(ReadSignal(child));
            } else if (name == "body") {
                // A body without "style" is read as a style outside the table.
                const std::string style = xml_tools::ValueOf(TutoOwnAttribute(child, "style"));
                const std::optional<int32_t> id = TutoTextStyleFromName(style);
                if (!id) {
                    KESTROLYN_TUTO_READER_LOG(4, "Tutorials - Style doesn't exists  : ", style, " ", tuto.name);
                    failed = true;
                } else if (*id == static_cast<int32_t>(TutoTextStyle::Image)) {
                    // For an image the text entry carries the picture's path instead of words.
                    screen.texts.push_back({*id, Required(child, "path", {})});
                } else {
                    screen.texts.push_back({*id, Required(child, "text", {})});
                }
            }
        }
    }

    void ReadZones(const xml_tools::Node* node, TutoScreen& screen)
    {
        for (const xml_tools::Node* child = node->first_node("zone"); child; child = child->next_sibling("zone")) {
            const xml_tools::Attribute* x = TutoOwnAttribute(child, "x");
            const xml_tools::Attribute* y = TutoOwnAttribute(child, "y");
            const xml_tools::Attribute* w = TutoOwnAttribute(child, "w");
            const xml_tools::Attribute* h = TutoOwnAttribute(child, "h");
            // Checked before "hide", so a hidden zone needs all four attributes too. The first
            // incomplete zone ends the reading of this screen's zones; the file is already lost by
            // then.
            if (!x || !y || !w || !h) {
                KESTROLYN_TUTO_READER_LOG(4, "Tutorials - A zone is missing a mandatory argument for step ",
                                          screen.title, " ", tuto.name);
                failed = true;
                return;
            }
            if (TutoFlagAttribute(child, "hide", shared) != 0)
                continue;
            TutoZone zone;
            zone.id = xml_tools::ValueOf(TutoOwnAttribute(child, "id"));
            zone.area = {TutoLenientInt(xml_tools::ValueOf(x)), TutoLenientInt(xml_tools::ValueOf(y)),
                         TutoLenientInt(xml_tools::ValueOf(w)), TutoLenientInt(xml_tools::ValueOf(h))};
            if (const xml_tools::Attribute* parent = TutoOwnAttribute(child, "parent")) {
                zone.parent = xml_tools::ValueOf(parent);
                // The offset is read for zones with a parent; on a zone without one the attribute
                // has no effect.
                if (const xml_tools::Attribute* offset = TutoOwnAttribute(child, "offset-y"))
                    zone.offsetY = xml_tools::ToInt(xml_tools::ValueOf(offset));
            }
            screen.zones.push_back(std::move(zone));
        }
    }

    void ReadTooltips(const xml_tools::Node* node, TutoScreen& screen)
    {
        for (const xml_tools::Node* child = node->first_node("tooltip"); child;
             child = child->next_sibling("tooltip")) {
            const xml_tools::Attribute* id = TutoOwnAttribute(child, "id");
            const xml_tools::Attribute* text = TutoOwnAttribute(child, "text");
            if (!id || !text) {
                KESTROLYN_TUTO_READER_LOG(4, "Tutorials - A tooltip is missing a mandatory argument for step ",
                                          screen.title, " ", tuto.name);
                failed = true;
                return;
            }
            TutoTooltip tooltip;
            tooltip.id = xml_tools::ValueOf(id);
            tooltip.text = TutoLineBreaks(xml_tools::ValueOf(text));
            // Tooltips are gathered by id and keep their file order within the group, which the
            // check for a second one without coordinates relies on.
            std::vector<TutoTooltip>& group = screen.tooltips[tooltip.id];
            const xml_tools::Attribute* x = TutoOwnAttribute(child, "x");
            const xml_tools::Attribute* y = TutoOwnAttribute(child, "y");
            const xml_tools::Attribute* w = TutoOwnAttribute(child, "w");
            if (x && y && w) {
                // No height is read for a tooltip, so the area gets a height of 1.
                tooltip.area = {TutoLenientInt(xml_tools::ValueOf(x)), TutoLenientInt(xml_tools::ValueOf(y)),
                                TutoLenientInt(xml_tools::ValueOf(w)), 1};
            } else {
                // Leaving out x, y or w counts as having no coordinates at all, and one id may
                // have a single tooltip of that kind. A second one is still added, but the file
                // fails.
                if (std::any_of(group.begin(), group.end(), [](const TutoTooltip& t) { return t.noCoords; })) {
                    KESTROLYN_TUTO_READER_LOG(4, "Tutorials - This tooltip already has empty coords ", screen.title,
                                              " ", tuto.name);
                    failed = true;
                }
                tooltip.noCoords = true;
            }
            group.push_back(std::move(tooltip));
        }
    }

    TutoDescription& tuto;
    DeclarativeUI::SShared& shared;
    bool& categoriesUsed;
    std::vector<uint32_t>& paramIds;
    std::string& newsTutoName;
    size_t current = 0; // the step being filled
    std::string category;
    // Once set it is not cleared: a single error anywhere keeps the whole file out of the
    // catalogue.
    bool failed = false;
};

} // namespace

std::string_view TutoTextStyleName(int32_t id)
{
    // Ids outside the table, negative ones included, give an empty view instead of reading past
    // the array.
    return id >= 0 && id < kTutoTextStyleCount ? kTutoStyleNames[static_cast<size_t>(id)] : std::string_view();
}

std::optional<int32_t> TutoTextStyleFromName(std::string_view name)
{
    const auto found = std::find(kTutoStyleNames.begin(), kTutoStyleNames.end(), name);
    if (found == kTutoStyleNames.end())
        return std::nullopt;
    return static_cast<int32_t>(found - kTutoStyleNames.begin());
}

std::optional<TutoCondition> TutoConditionFromText(std::string_view text)
{
    if (text == "next")
        return TutoCondition::Next;
    // An empty text is told apart from an unknown one, so the caller can report a condition left
    // blank differently from a misspelt one.
    if (text.empty())
        return TutoCondition::Unspecified;
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> TutorialAction::ListTutorialFiles(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> files;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return files;
    std::set<std::string> seen;
    const auto options = std::filesystem::directory_options::skip_permission_denied;
    // The error_code forms keep the scan from throwing. An error while advancing ends the loop,
    // and the files found up to then are returned.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, options, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string path = it->path().string();
        // The length is tested first because size() - 4 would wrap round for shorter paths.
        if (path.size() < 4 || path.compare(path.size() - 4, 4, ".xml") != 0 || !seen.insert(path).second)
            continue;
        const std::string fileName = it->path().filename().string();
        // The matched ending holds no separator, so the file name has at least four characters and
        // the subtraction cannot wrap; a file named just ".xml" gets an empty name.
        files.emplace_back(fileName.substr(0, fileName.size() - 4), path);
    }
    return files;
}

void TutorialAction::GetTutosAndParams(std::vector<std::pair<std::string, std::string>> files,
                                       std::vector<TutoDescription>& catalogue, bool& categoriesUsed,
                                       std::vector<uint32_t>& paramIds, std::string& newsTutoName,
                                       DeclarativeUI::SShared& shared)
{
    KESTROLYN_TUTO_READER_LOG(2, "Parsing tutorials");
    categoriesUsed = false;
    // Sorted by name, then path. This fixes the order of the catalogue, which file hands its
    // category on and which news tutorial is the last.
    std::sort(files.begin(), files.end());
    std::string previousCategory;
    for (const auto& [name, path] : files) {
        xml_tools::Document document;
        // rapidxml parses in place and its nodes point into the buffer, so text has to live as
        // long as document.
        std::string text;
        try {
            if (!xml_tools::ParseXMLFile(path, document, text))
                continue;
        } catch (const std::exception& error) {
            KESTROLYN_TUTO_READER_LOG(4, "Tutorials - Error parsing the XML document ", name, "\n", error.what());
            continue;
        }
        const xml_tools::Node* root = document.first_node("rootnode");
        // A file without the root element is passed over without a message, and the category
        // handed on stays as it was.
        if (!root)
            continue;
        TutoDescription tuto;
        tuto.name = name;
        tuto.path = path;
        TutoFileReader reader(tuto, shared, categoriesUsed, paramIds, newsTutoName);
        try {
            reader.Walk(root);
        } catch (const std::exception& error) {
            // A reading error drops this file only; the catalogue goes on.
            KESTROLYN_TUTO_READER_LOG(4, "Tutorials - Error reading the tutorial ", name, "\n", error.what());
            continue;
        }
        tuto.category = reader.Category();
        // If the first file names "Filters" and the second names nothing, the second is filed
        // under "Filters" as well; with no category so far it goes to "Main Panel".
        if (tuto.category.empty())
            tuto.category = previousCategory.empty() ? "Main Panel" : previousCategory;
        // Set before the failure check, so a file dropped for content errors still passes its
        // category on, while one that threw does not get this far.
        previousCategory = tuto.category;
        if (!reader.Failed())
            catalogue.push_back(std::move(tuto));
    }
}

std::vector<TutoGroup> TutorialAction::GroupTutos(const std::vector<TutoDescription>& catalogue)
{
    std::vector<TutoGroup> groups;
    for (const TutoDescription& tuto : catalogue) {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const TutoGroup& g) { return g.category == tuto.category; });
        // insert may move the vector's storage, so group is taken from its return value. Entries
        // of one category need not be adjacent: categories A, B, A give two groups, the first with
        // two names.
        if (group == groups.end())
            group = groups.insert(groups.end(), TutoGroup{tuto.category, {}});
        group->names.push_back(tuto.name);
    }
    return groups;
}

} // namespace Vellmar::DuveZezorizIdo
