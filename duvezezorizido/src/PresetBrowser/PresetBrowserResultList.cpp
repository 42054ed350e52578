/*
 * Builds the preset list and its header from GUI nodes and ties the list to the browser
 * controller. Model results become visible rows on initialisation, and a row's position in the
 * list is also its index in the model's resultRows, which is how activations and liked changes
 * find their preset again. While the list handles its rows itself, the overrides run the base
 * class first and then pass the event to the controller. Controller and model are checked for null
 * before use, because the list can outlive or precede them.
 */
#include "duvezezorizido/src/PresetBrowser/PresetBrowserResultList.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<PresetBrowserResultList> PresetBrowserResultList::Create(const xml_tools::Node* node,
                                                                         const std::string& name, UIBuilder& builder,
                                                                         IPresetManager* presetManager)
{
    DeclarativeUI::SShared& shared = builder.shared;
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const ResultListAttribute attributes = ResultList::GetResultListAttribute(node, name, shared);
    // Mode n shows n + 1 columns, so 2 is name, type and designer. The name-only attribute is
    // tested first and wins when both are true: the result is then 0, not 1.
    int columnMode = 2;
    if (GetNodeAttributeAsBool("display-only-preset-name", node, style, false, shared.numericConstants))
        columnMode = 0;
    else if (GetNodeAttributeAsBool("display-only-two-columns", node, style, false, shared.numericConstants))
        columnMode = 1;
    // Catches a null manager before the dereference below. A manager without a browser controller
    // fails the build with the same text.
    if (presetManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    PresetBrowserController& browser = presetManager->GetBrowserController();
    auto list = std::make_unique<PresetBrowserResultList>(
        name, std::make_unique<PresetsResultListController>(&browser), attributes, columnMode, presetManager);
    list->SetRecommendationMark(presetManager->IsSimilarPresetDiscoveryEnabled());
    list->SetPopupsBuilder(&builder);
    list->repaint();
    list->SetPlaylistMenuEnabled(shared.IsUsingPlaylists());
    // 40 is used when neither the node nor its style sets the offset. INT32_MAX as the maximum
    // leaves the full positive int range open.
    list->SetFeaturedOffset(XMLUtils::GetAttributeWithMax<int32_t>("featured-icon-middle-offset-x", node, style, 40,
                                                                   shared.numericConstants, INT32_MAX));
    return list;
}

PresetBrowserResultList::PresetBrowserResultList(const std::string& name,
                                                 std::unique_ptr<PresetsResultListController> owned,
                                                 const ResultListAttribute& style, int mode, IPresetManager* manager)
    : PresetsResultList(name, std::move(owned), style, mode, ""), presetManager(manager)
{
}

// Goes from the manager's current preset to its path, from the path to the model's key, and from
// the key to a row. Each missing link gives -1.
int PresetBrowserResultList::GetCurrentPresetRow()
{
    if (!recommendationMark || !controller || controller->GetBrowserController() == nullptr || presetManager == nullptr)
        return -1;
    PresetBrowserModel* model = controller->GetModel();
    if (model == nullptr)
        return -1;
    // The preset manager's current preset, which a host-state restore sets
    // without the browser selecting anything.
    std::string path =
        controller->GetBrowserController()->GetPresetPath(presetManager->GetCurrentPresetId(), true);
    // The key lookup below gets the path with forward slashes only, whatever separators the
    // platform put in.
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::string key = model->GetPresetKeyFromPath(path);
    if (key.empty())
        return -1;
    // The model returns its key as text while rows hold a number, so each row's key is written out
    // in decimal: presetKey 12 matches "12". The first match wins.
    for (size_t i = 0; i < model->resultRows.size(); ++i)
        if (std::to_string(model->resultRows[i].presetKey) == key)
            return static_cast<int>(i);
    return -1;
}

bool PresetBrowserResultList::IsSoundDesignMode() const
{
    return presetManager != nullptr && presetManager->IsSoundDesignMode();
}

void PresetBrowserResultList::ShowAndFocus()
{
    setVisible(true);
    grabKeyboardFocus();
}

void PresetBrowserResultList::FillRowsFromResults()
{
    // Without a controller or model the vector stays empty and SetRows still runs, so rows shown
    // earlier are cleared.
    PresetBrowserModel* model = controller ? controller->GetModel() : nullptr;
    std::vector<SBrowserRow> filled;
    if (model != nullptr) {
        filled.reserve(model->resultRows.size());
        for (const PresetBrowserRow& entry : model->resultRows) {
            SBrowserRow row;
            row.columns[0] = entry.identity.name;
            // Type "Keys" with subtype "Piano" shows as "Keys > Piano"; "Bass" without a subtype
            // shows as "Bass", with no dangling separator.
            row.columns[1] = entry.identity.subtype.empty() ? entry.identity.type
                                                            : entry.identity.type + " > " + entry.identity.subtype;
            row.columns[2] = entry.identity.soundDesigner;
            row.liked = entry.identity.liked;
            row.featured = entry.featured;
            filled.push_back(std::move(row));
        }
    }
    SetRows(std::move(filled));
}

void PresetBrowserResultList::InitAfterAllGUILoaded()
{
    // The rows are set before the base class initialises, so it starts with the current results.
    if (handlesRowsItself)
        FillRowsFromResults();
    PresetsResultList::InitAfterAllGUILoaded();
}

void PresetBrowserResultList::NotifyRowActivated(int row, int type)
{
    // The base class sees each activation first; only types 1 and 2 go on to load. The load's
    // result is dropped, so a failed one leaves the row activated.
    PresetsResultList::NotifyRowActivated(row, type);
    if (handlesRowsItself && (type == 1 || type == 2) && controller && controller->GetBrowserController() != nullptr)
        controller->GetBrowserController()->LoadResultRow(row);
}

void PresetBrowserResultList::SetLiked(const std::vector<int>& rows, bool liked)
{
    // The base class changes the rows on screen, then the controller stores the same change, so
    // both get the same row numbers and value.
    PresetsResultList::SetLiked(rows, liked);
    if (handlesRowsItself && controller && controller->GetBrowserController() != nullptr)
        controller->GetBrowserController()->StoreLikedRows(rows, liked);
}

std::unique_ptr<PresetBrowserResultListHeader> PresetBrowserResultListHeader::Create(const xml_tools::Node* node,
                                                                                     const std::string& name,
                                                                                     UIBuilder& builder)
{
    DeclarativeUI::SShared& shared = builder.shared;
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const ResultListAttribute attributes = ResultList::GetResultListAttribute(node, name, shared);
    auto header = std::make_unique<PresetBrowserResultListHeader>(name, attributes);
    // Only the two-column attribute counts here; the header has no name-only form.
    header->SetColumns(
        GetNodeAttributeAsBool("display-only-two-columns", node, style, false, shared.numericConstants));
    header->SetFeaturedOffset(XMLUtils::GetAttributeWithMax<int32_t>("featured-icon-middle-offset-x", node, style, 40,
                                                                     shared.numericConstants, INT32_MAX));
    return header;
}

PresetBrowserResultListHeader::~PresetBrowserResultListHeader() = default;

} // namespace Vellmar::DuveZezorizIdo
