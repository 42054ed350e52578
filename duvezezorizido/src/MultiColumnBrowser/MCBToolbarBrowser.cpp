/*
 * Builds a two-level tree of folders and presets from the browser controller, picks the node to
 * select first, and turns a chosen preset into filter settings and the model's current preset.
 * CreateDataTree comes first: it fixes the instrument and mode that SelectNode later uses to look
 * up type names. Leaves point into mPresets and mFilterPresets, so whoever changes one of these
 * containers must drop its leaves beforehand. mLastFolder links FindInitialSelection with
 * SelectNode, which compares it with the clicked folder to decide whether filters must be reset.
 */
#include "duvezezorizido/src/MultiColumnBrowser/MCBToolbarBrowser.h"

#include "duvezezorizido/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <unordered_map>

namespace Vellmar::DuveZezorizIdo {

namespace {

// The test compares this text word for word.
constexpr const char* kToolbarBrowserNoController = "The preset Browser Controller hasn't been created yet";

// Splits at semicolons without trimming blanks. A trailing separator adds nothing, so "Bass;"
// gives one part, but an empty part before or between separators is kept: ";Bass" gives "" and
// "Bass".
std::vector<std::string> ToolbarBrowserSplit(const std::string& text)
{
    std::vector<std::string> parts;
    if (text.empty())
        return parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find(';', start);
        if (end == std::string::npos) {
            if (start < text.size())
                parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool ToolbarBrowserContains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

// Constants are expanded before the split, so one constant may stand for several type names.
// Without a node the list stays empty and no type is replaced by its subtypes.
MCBToolbarBrowser::MCBToolbarBrowser(const xml_tools::Node* node, const std::string& name,
                                     DeclarativeUI::SShared& shared, IPresetManager* presetManager)
    : IMCBBrowser(node, name, shared, {}), mPresetManager(presetManager)
{
    // Read from the element itself, never from its style.
    if (node != nullptr)
        mSubtypeTypes = ToolbarBrowserSplit(
            shared.ExpandTextConstants(GetNodeAttributeAsString("show-subtypes-for-types", node, nullptr, "")));
}

MCBToolbarBrowser::~MCBToolbarBrowser() = default;

std::unique_ptr<SmartComponent> MCBToolbarBrowser::Create(const xml_tools::Node* node, const std::string& name,
                                                          DeclarativeUI::SShared& shared,
                                                          IPresetManager* presetManager)
{
    return std::make_unique<MCBToolbarBrowser>(node, name, shared, presetManager);
}

PresetBrowserController& MCBToolbarBrowser::Controller() const
{
    // Looked up on each call and not kept, so a controller removed after construction shows up as
    // the exception at the next use.
    PresetBrowserController* controller = mPresetManager->FindBrowserController();
    if (controller == nullptr)
        throw std::runtime_error(kToolbarBrowserNoController);
    return *controller;
}

bool MCBToolbarBrowser::IsFilterShown(PresetBrowserController& controller) const
{
    // Modes 1 and 2 count as filtering even with no active filter. SelectNode repeats this test
    // with a mode it has read earlier, so the two conditions must stay in step.
    const int32_t mode = controller.GetBrowserMode();
    return controller.HasActiveFilters() || mode == 1 || mode == 2;
}

bool MCBToolbarBrowser::RemoveNodeData(MCBTreeNode*) { return false; }

void MCBToolbarBrowser::FillFilterFolder(MCBTreeNode& folder, PresetBrowserController& controller)
{
    // The leaves go before the records they point to.
    for (std::size_t index = folder.GetChildCount(); index > 0; --index)
        folder.RemoveChildAt(index - 1);
    // The copies are all made before the first leaf, and the leaves are built from the copies, not
    // from the model's rows. Without a model the folder stays empty.
    mFilterPresets.clear();
    if (const PresetBrowserModel* model = controller.GetModel())
        for (const PresetBrowserRow& row : model->resultRows)
            mFilterPresets.push_back(row.identity);
    for (const PresetDataId& preset : mFilterPresets)
        folder.AddChild(std::make_unique<MCBPresetTreeNode>(preset));
}

std::vector<std::string> MCBToolbarBrowser::CategoryNames(PresetBrowserController& controller) const
{
    // With the types Bass, Keys and Pad and "Bass" in mSubtypeTypes, the result is Bass's subtypes
    // in table order, then Keys and Pad. A name may occur twice here; CreateDataTree keeps the
    // first.
    std::vector<std::string> names =
        controller.GetTypeNames(mMode, "", 2, static_cast<uint32_t>(mInstrument));
    std::vector<std::string> categories;
    const auto& table = GetSubtypeTable(static_cast<uint32_t>(mInstrument));
    for (const std::string& type : mSubtypeTypes) {
        const auto found = std::find(names.begin(), names.end(), type);
        if (found == names.end())
            continue;
        if (const auto subtypes = table.find(type); subtypes != table.end())
            categories.insert(categories.end(), subtypes->second.begin(), subtypes->second.end());
        // Erasing the type also makes a second mention of it in the attribute a no-op, because the
        // search above no longer finds it.
        names.erase(found);
    }
    categories.insert(categories.end(), names.begin(), names.end());
    return categories;
}

PresetDataId MCBToolbarBrowser::InstrumentPreset() const
{
    // One record, so that the identity and its parts agree.
    const std::shared_ptr<const PresetData> current = mPresetManager->GetCurrentPresetShared();
    // These instruments hold parts: the edited part's preset names the instrument.
    const uint32_t instrument = current->id.instrumentId;
    if (instrument == 1 || instrument == 50 || instrument == 60) {
        const int32_t part = mPresetManager->GetCurrentPartNumber();
        // Part numbers start at 1, so part 2 reads parts[1]. The lower bound matters for 0, which
        // would pass the size test and then wrap the index. Any number out of range falls through
        // to the current preset's own identity.
        if (part >= 1 && static_cast<std::size_t>(part) <= current->parts.size())
            return current->parts[static_cast<std::size_t>(part) - 1];
    }
    return current->id;
}

void MCBToolbarBrowser::CreateDataTree()
{
    if (mRoot) {
        // Both pointers refer to nodes of the old tree, so they are cleared before those nodes are
        // destroyed.
        mPreSelectedNode = nullptr;
        mSelectedNode = nullptr;
        mRoot->ClearChildren();
    }
    mRoot = std::make_unique<MCBTreeNode>("", false);
    mRoot->SetDepth(MCBTreeNode::kRootDepth);
    mFilterPresets.clear();

    const PresetDataId current = InstrumentPreset();
    // Instrument 0 means no particular one and is widened to all; a part with instrument 0 is
    // treated the same way.
    mInstrument = current.instrumentId == 0 ? static_cast<int32_t>(PresetBrowserController::kAnyInstrument)
                                            : static_cast<int32_t>(current.instrumentId);
    mMode = mInstrument == 26 ? 1 : PresetBrowserController::kAnyMode;

    // Called only after the new root is in place, so when it throws, the browser still has a valid
    // root without children and no leaf into the old records.
    PresetBrowserController& controller = Controller();
    // The old leaves are gone with the old root; the records may go now.
    mPresets = controller.GetPresets(mMode, static_cast<uint32_t>(mInstrument));

    // These leaves point at elements of mPresets, so the vector must not change until the tree is
    // rebuilt.
    auto all = std::make_unique<MCBTreeNode>(kAllCategory, false);
    for (const PresetDataId& preset : mPresets)
        all->AddChild(std::make_unique<MCBPresetTreeNode>(preset));
    mRoot->AddChild(std::move(all));

    // "Filter" has to be the second child: FindInitialSelection and SelectNode reach it by index
    // 1, and "All" by index 0.
    if (IsFilterShown(controller)) {
        auto filter = std::make_unique<MCBTreeNode>(kFilterCategory, false);
        FillFilterFolder(*filter, controller);
        mRoot->AddChild(std::move(filter));
    }

    // One folder per category name, the first of a repeated name only.
    std::vector<std::unique_ptr<MCBTreeNode>> folders;
    // The plain pointers stay valid while the vector grows and when a folder moves to the root,
    // because only the owning pointers move, not the nodes.
    std::unordered_map<std::string, MCBTreeNode*> byName;
    for (const std::string& name : CategoryNames(controller)) {
        if (byName.count(name) != 0)
            continue;
        folders.push_back(std::make_unique<MCBTreeNode>(name, false));
        byName.emplace(name, folders.back().get());
    }
    // The type is tried first, then the subtype. When Bass has been replaced by its subtypes, a
    // preset of type Bass and subtype "Acid Bass" misses on the type and lands in "Acid Bass". A
    // preset that matches neither is listed under "All" only.
    for (const PresetDataId& preset : mPresets) {
        auto folder = byName.find(preset.type);
        if (folder == byName.end())
            folder = byName.find(preset.subtype);
        if (folder != byName.end())
            folder->second->AddChild(std::make_unique<MCBPresetTreeNode>(preset));
    }
    // Folders that got no preset are not moved and die with the vector.
    for (auto& folder : folders)
        if (folder->GetChildCount() > 0)
            mRoot->AddChild(std::move(folder));
}

MCBTreeNode* MCBToolbarBrowser::FindInitialSelection()
{
    if (!mRoot)
        return nullptr;
    PresetBrowserController& controller = Controller();
    const std::vector<std::string> types = controller.GetTypesController().GetSelectedItems();
    const bool filterShown = IsFilterShown(controller);

    MCBTreeNode* folder = nullptr;
    // One selected type with no other kind of filter leads to that type's own folder, even while
    // "Filter" is shown. If no folder has that name, folder stays null and the lookup below finds
    // nothing.
    if (types.size() == 1 && !controller.HasNonTypeFilters()) {
        for (const auto& child : mRoot->GetChildren())
            if (child && child->GetName() == types.front()) {
                folder = child.get();
                break;
            }
    } else if (filterShown) {
        if (mRoot->GetChildCount() > 1)
            folder = mRoot->GetChild(1);
    } else {
        folder = mRoot->GetChild(0);
    }

    const std::string currentName = mPresetManager->GetCurrentPresetId().name;
    // Only a hit has side effects: it records the folder and tells the listener. A miss leaves
    // mLastFolder as it was, so another folder can be tried.
    const auto take = [this](MCBTreeNode* in, const std::string& name) -> MCBTreeNode* {
        MCBTreeNode* found = in != nullptr ? in->GetChildByName(name) : nullptr;
        if (found == nullptr)
            return nullptr;
        mLastFolder = std::string(in->GetName());
        if (mListener != nullptr)
            mListener->OnBrowserClicked(this);
        return found;
    };
    if (MCBTreeNode* found = take(folder, currentName))
        return found;
    // Under a filter or a single type, a current preset that is not listed gives no selection,
    // rather than one outside what the user filtered for.
    if (types.size() == 1 || filterShown)
        return nullptr;
    if (MCBTreeNode* found = take(mRoot->GetChildByName(kAllCategory), currentName))
        return found;
    // Takes the first leaf in tree order, which is the first preset of "All" if there is one. The
    // listener is not told on this path.
    for (const auto& child : mRoot->GetChildren()) {
        if (!child)
            continue;
        if (MCBTreeNode* leaf = child->GetFirstLeaf()) {
            mLastFolder = leaf->GetParent() != nullptr ? std::string(leaf->GetParent()->GetName()) : std::string();
            return leaf;
        }
    }
    return nullptr;
}

void MCBToolbarBrowser::SelectNode(MCBTreeNode* node, bool preSelect)
{
    if (node == nullptr)
        return;
    // The base class handles folders and pre-selection too; everything after the next check is for
    // a preset that is really chosen.
    IMCBBrowser::SelectNode(node, preSelect);
    auto* leaf = dynamic_cast<MCBPresetTreeNode*>(node);
    if (preSelect || leaf == nullptr || leaf->GetPresetId() == nullptr)
        return;
    PresetBrowserController& controller = Controller();
    PresetBrowserModel* model = controller.GetModel();
    // A copy: refilling "Filter" below may drop the record the leaf points to.
    const PresetDataId preset = *leaf->GetPresetId();
    const std::string path = controller.GetPresetPath(preset, true);
    // Name and mode are also taken now. Refilling "Filter" can destroy the leaf, and leaving the
    // filter category below may change the mode, so later steps use these values and not the node.
    const std::string folder = leaf->GetParent() != nullptr ? std::string(leaf->GetParent()->GetName()) : "";
    const int32_t mode = controller.GetBrowserMode();

    const bool inResults = model != nullptr && mode != 0 &&
                           std::any_of(model->resultRows.begin(), model->resultRows.end(),
                                       [&path](const PresetBrowserRow& row) { return row.filePath == path; });
    if (inResults) {
        // The preset is already among the results, so the filters stay. An empty last folder makes
        // the next choice from "All" or a category folder count as a change if it falls outside
        // the results.
        mLastFolder.clear();
    } else {
        bool changed = false;
        if (folder != mLastFolder && folder != kFilterCategory) {
            // Moving to a type folder with only type filters set needs no reset, since the type
            // selection is replaced further down. Going to "All", or leaving modes 1 and 2 or a
            // search, does.
            if (folder == kAllCategory || mode == 1 || mode == 2 || controller.HasNonTypeFilters()) {
                controller.LeaveFilterCategory(true);
                controller.ClearFilters(true);
                controller.SelectPresetByPath(path);
            }
            changed = true;
        }
        // The mode is the one from before a reset, while the active filters are asked for after
        // it.
        bool filterShown = mode == 1 || mode == 2 || controller.HasActiveFilters();
        bool refill = false;
        bool setFilters = true;
        if (folder != kAllCategory) {
            refill = true;
            const std::vector<std::string> types = controller.GetTypesController().GetSelectedItems();
            if (!controller.HasNonTypeFilters() && types.size() == 1 && types.front() == folder)
                filterShown = true;
        } else if (mPreSelectedNode == nullptr) {
            setFilters = false;
        } else {
            const std::vector<std::uint64_t> indexPath = mPreSelectedNode->GetIndexPath();
            // The first index is the row in the first column. Without a filter, row 0 is "All" and
            // a larger one is a category; with a filter, row 1 is "Filter" and categories start at
            // 2.
            refill = !indexPath.empty() && indexPath.front() > (filterShown ? 1u : 0u);
            setFilters = refill;
        }
        if (setFilters && !filterShown) {
            std::vector<std::string> selection;
            if (!mSubtypeTypes.empty()) {
                const std::vector<std::string> names =
                    controller.GetTypeNames(mMode, "", 2, static_cast<uint32_t>(mInstrument));
                const auto& table = GetSubtypeTable(static_cast<uint32_t>(mInstrument));
                // A folder is a subtype only if a configured type that the instrument has lists
                // it. With "Bass" configured, "Sub Bass" sets the subtype filter and "Pad" the
                // type filter. For "All" neither is set, but the list is still rebuilt.
                for (const std::string& type : mSubtypeTypes) {
                    if (!ToolbarBrowserContains(names, type))
                        continue;
                    const auto subtypes = table.find(type);
                    if (subtypes != table.end() && ToolbarBrowserContains(subtypes->second, folder)) {
                        selection = {folder};
                        break;
                    }
                }
                if (!selection.empty())
                    controller.GetSubtypesController().SetSelectedItems(selection, false);
            }
            if (selection.empty() && folder != kAllCategory)
                controller.GetTypesController().SetSelectedItems({folder}, false);
            controller.GetActiveFilterList().Rebuild();
            controller.UpdatePresetList(true, true);
        }
        if (changed && mRoot && mRoot->GetChildCount() > 1) {
            // Without a filter the second child is an ordinary category, so its name is checked
            // before it is refilled or removed.
            MCBTreeNode* second = mRoot->GetChild(1);
            if (second != nullptr && second->GetDisplayName() == kFilterCategory) {
                if (mode != 0 || refill) {
                    FillFilterFolder(*second, controller);
                } else {
                    for (std::size_t index = second->GetChildCount(); index > 0; --index)
                        second->RemoveChildAt(index - 1);
                    mFilterPresets.clear();
                    mRoot->RemoveChildAt(1);
                }
                UpdateColumns();
                for (MCBBrowserListContainer* column : mColumns)
                    if (column != nullptr)
                        column->RepaintItems();
                repaint();
            }
        }
        mLastFolder = folder;
    }

    if (model != nullptr) {
        if (path.empty()) {
            model->ResetCurrentPreset();
        } else if (preset.instrumentId != 0) {
            // The choice is stored by identity and path, with both row indexes at -1, as it need
            // not be among the result rows. A preset with a path but no instrument leaves the
            // model unchanged.
            model->currentPreset = preset;
            model->currentPresetPath = path;
            model->currentIndex = -1;
            model->pendingIndex = -1;
        }
    }
    // Comes after the model update, so that the toolbar works with the new preset and not the
    // previous one.
    if (BrowserToolbarPreset* toolbar = controller.GetToolbar())
        toolbar->ShowCurrentPreset();
    if (mPreSelectedNode != nullptr) {
        // The path is read again because removing "Filter" moves each later folder up one row,
        // from 2 to 1 for example.
        const std::vector<std::uint64_t> indexPath = mPreSelectedNode->GetIndexPath();
        for (std::size_t i = 0; i < indexPath.size() && i < mColumns.size(); ++i)
            if (mColumns[i] != nullptr)
                mColumns[i]->SetSelectedIndex(indexPath[i], false);
    }
}

} // namespace Vellmar::DuveZezorizIdo
