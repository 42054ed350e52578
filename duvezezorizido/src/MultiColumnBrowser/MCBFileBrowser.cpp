/*
 * Turns folders on disk into the tree behind a multi-column browser and ties the selected node to
 * parameters. The attributes fix the root path, the entries below it and the accepted extensions;
 * a build then reads the saved list of user folders, scans all of these level by level and sorts
 * the result at the end. When a parameter changes, its stored path or name is mapped back to a
 * node, and columns and signals follow from that node. Adding a folder or saving a file changes
 * the disk first and rebuilds afterwards, because a rebuild replaces the nodes and reads
 * everything afresh. Removal either forgets a user folder or deletes from disk, the latter within
 * the browsed folders.
 */
#include "duvezezorizido/src/MultiColumnBrowser/MCBFileBrowser.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/dialogs/TextInputPopup.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/text/Version.h"
#include "basictools/text/stlutils.h"
#include "basictools/xml/XMLUtils.h"
#include "wrapperlib/src/Params/ISamplesManager.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {

namespace fs = std::filesystem;

namespace {

// Neither slash is in the set, so no separator can be typed. The dot is, so ".." can be typed and
// is left for ValidateSaveAsName to refuse.
constexpr const char* kFileBrowserSaveAsCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

std::string FileBrowserLower(std::string text)
{
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char holding a non-ASCII byte may have.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool FileBrowserHasFactoryWord(const std::string& path)
{
    // Needs a separator on both sides and the exact case: "/r/Factory/Bass" matches, "/r/Factory"
    // does not. Looking for forward slashes works because the nodes tested with it were built from
    // generic_string().
    return path.find("/Factory/") != std::string::npos;
}

// Gives null for a null node as well as for a node of another type, so callers test the result
// before using it.
MCBFileBrowserTreeNode* FileBrowserNode(MCBTreeNode* node) { return dynamic_cast<MCBFileBrowserTreeNode*>(node); }

bool FileBrowserSamePath(const fs::path& a, const fs::path& b)
{
    // Compares text without touching the disk: "/a/./b" equals "/a/b", but a link and its target
    // stay different. User folders are therefore made canonical before they are compared and
    // stored.
    return a.lexically_normal() == b.lexically_normal();
}

// Whether `path` lies strictly below `folder` once both are made canonical,
// links and "." and ".." resolved as the system resolves them. A last
// component "." or ".." names the folder itself or one above it: never below.
bool FileBrowserIsStrictlyBelow(const fs::path& path, const fs::path& folder)
{
    fs::path last; // of "a/b/", "b"
    for (const fs::path& part : path)
        if (!part.empty())
            last = part;
    // Has to look at the path as given, since canonicalising would hide the dots: "/r/x/y/.."
    // becomes "/r/x", which does lie below "/r", yet the caller named it through its child.
    if (last == "." || last == "..")
        return false;
    std::error_code error;
    const fs::path base = fs::weakly_canonical(folder, error);
    // An empty base must stop here. The loop below would run zero times for it, and any non-empty
    // path would then count as lying below.
    if (error || base.empty())
        return false;
    // weakly_canonical accepts a path whose last parts don't exist, so a missing file is still
    // placed correctly; a real error counts as not below.
    const fs::path full = fs::weakly_canonical(path, error);
    if (error)
        return false;
    // Compares whole components, not characters. With base "/r/a", the path "/r/a/b" matches "/",
    // "r" and "a" and leaves `it` on "b", while "/r/ab" fails at "ab", which a string prefix test
    // would have let through.
    auto at = base.begin();
    auto it = full.begin();
    for (; at != base.end(); ++at, ++it) {
        // Leaving before the increment keeps `it` on the first component past the folder.
        // mRootPath is built with such a trailing separator.
        if (at->empty() && std::next(at) == base.end())
            break; // a trailing separator
        if (it == full.end() || *it != *at)
            return false;
    }
    // Something must be left over: the folder itself ends here with nothing, or with the empty
    // component of a trailing separator, and is not below itself.
    return it != full.end() && !it->empty();
}

// Ordering of the sorted tree: "Factory" first, "User" last, folders first,
// then natural order.
bool FileBrowserGoesFirst(const MCBTreeNode& a, const MCBTreeNode& b)
{
    const std::string_view nameA = a.GetDisplayName();
    const std::string_view nameB = b.GetDisplayName();
    if (nameA == "Factory")
        return true;
    if (nameA == "User")
        return false;
    if (nameB == "Factory")
        return false;
    if (nameB == "User")
        return true;
    if (a.IsLeaf() != b.IsLeaf())
        return !a.IsLeaf();
    return NaturalLess(nameA, nameB);
}

// Adds the nodes to the parent in their scan order; returns the folders.
std::vector<MCBTreeNode*> FileBrowserAttach(MCBTreeNode& parent, std::vector<std::unique_ptr<MCBTreeNode>> nodes)
{
    std::vector<MCBTreeNode*> folders;
    for (auto& node : nodes) {
        // The pointer is taken before the move empties the unique_ptr. Moving it does not move the
        // node, so the returned pointers stay valid as long as the parent keeps its children.
        if (!node->IsLeaf())
            folders.push_back(node.get());
        parent.AddChild(std::move(node));
    }
    return folders;
}

} // namespace

MCBFileBrowser::MCBFileBrowser(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared)
    : IMCBBrowser(node, name, shared, {})
{
}

MCBFileBrowser::~MCBFileBrowser() = default;

std::unique_ptr<SmartComponent> MCBFileBrowser::Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    auto browser = std::make_unique<MCBFileBrowser>(node, name, shared);
    // Reading happens after construction and can throw; the unique_ptr then frees the browser.
    browser->ReadAttributes(node);
    return browser;
}

// Settles everything the later scans rely on, so it has to run before the first CreateDataTree.
// mUsesFactoryUserPath is read here but not set, and must already have its final value.
void MCBFileBrowser::ReadAttributes(const xml_tools::Node* node)
{
    const xml_tools::Node* style = mShared.GetStyleNode(node);
    const auto text = [&](const char* attribute) {
        return mShared.ExpandTextConstants(GetNodeAttributeAsString(attribute, node, style, ""));
    };
    // Both tests look at the raw attributes, before text constants are expanded, so an attribute
    // that holds just a constant counts as given.
    const bool hasWildcards = !GetNodeAttributeAsString("wildcards", node, style, "").empty();
    const bool hasExtensions = !GetNodeAttributeAsString("extensions", node, style, "").empty();
    if (hasWildcards && hasExtensions)
        throw CException("[MCBFileBrowser] cannot use both attributes 'wildcards' and 'extensions' together, prefer "
                         "using attribute extensions",
                         "duvezezorizido/src/MultiColumnBrowser/MCBFileBrowser", 646);
    mUsesSampleFolder = GetNodeAttributeAsBool("uses-sample-folder", node, style, false);
    mUserFoldersFile = text("user-folders-file");
    const std::string rootFolder = XMLUtils::GetRequiredAttribute(mShared, "root-folder", node, style, GetComponentName());
    // Dividing by "" gives the path a trailing separator. Without a samples manager the resources
    // folder serves as root, even when the sample folder was asked for.
    if (mUsesSampleFolder && mShared.samplesManager != nullptr)
        mRootPath = fs::path(mShared.samplesManager->GetSamplesFolder()) / "";
    else
        mRootPath = fs::path(Resources::GetInstance().GetResourcesFolder()) / "";
    if (hasExtensions) {
        // Each piece has to carry its dot, as in ".wav;.aif", because ScanFolder compares it with
        // the part of a name from its last dot on. The first piece is also what ValidateSaveAsName
        // appends to a typed name.
        for (const std::string& piece : stlutils::Split(text("extensions"), ";"))
            mExtensions.push_back(piece);
    } else {
        CLog::Log("gui", 3, GetComponentName(),
                  " MCBFileBrowser uses legacy attribute \"wildcards\", should be ported to \"extensions\" and format "
                  "should be adapted.");
        // A lone "*" gives the extension "", which no file's extension equals.
        for (const std::string& piece : stlutils::Split(text("wildcards"), ";"))
            if (!piece.empty() && piece.front() == '*')
                mExtensions.push_back(piece.substr(1));
    }
    mIgnoredFolders = stlutils::Split(text("ignore-folder"), ";");
    // "all" has this meaning only as the first piece. ScanFolder then takes folders directly under
    // the root and drops deeper ones, so the tree has at most one level of folders.
    mIgnoreSubFolders = !mIgnoredFolders.empty() && mIgnoredFolders.front() == "all";
    if (mUsesFactoryUserPath) {
        // For a root folder "Presets" this gives "Factory/Presets" and "User/Presets" among
        // samples, and "Presets/Factory" and "Presets/User" otherwise. The user entry must stay at
        // index 1, which the code below uses.
        if (mUsesSampleFolder)
            mRootEntries = {"Factory/" + rootFolder, "User/" + rootFolder};
        else
            mRootEntries = {rootFolder + "/Factory", rootFolder + "/User"};
    } else {
        mRootEntries = {rootFolder};
    }
    if (GetNodeAttributeAsBool("create-user-directory", node, style, false) && mUsesFactoryUserPath) {
        // For "Presets" this is "User/Presets/User" or "Presets/User/User" below the root. If this
        // branch is not taken, mUserDirectory stays empty and ShowSaveAs refuses to open.
        mUserDirectory = mUsesSampleFolder ? mRootPath / "User" / rootFolder / "User"
                                           : mRootPath / mRootEntries[1] / "User";
        // A failure here fails the build of the GUI.
        if (!fs::create_directories(mUserDirectory))
            CLog::Log("init", 0, "Could not create folder. Path is : ", mUserDirectory.string());
    }
}

void MCBFileBrowser::InitAfterAllGUILoaded()
{
    IMCBBrowser::InitAfterAllGUILoaded();
    // Looked up this late because the popup is a component of its own, which has to exist before
    // it can be found.
    mTextInputPopup = &mShared.GetRequiredComponentAs<TextInputPopup>("TextInputPopup", GetComponentName(), "");
}

bool MCBFileBrowser::IsSoundDesignMode() const { return IPresetManager::ReadSoundDesignModeFlags().soundDesign; }

MCBItemInfo MCBFileBrowser::GetItemInfo(std::uint64_t column, std::uint64_t row)
{
    MCBItemInfo info;
    MCBTreeNode* node = FindNode(column, row);
    if (node == nullptr)
        return info;
    const auto* fileNode = FileBrowserNode(node);
    const bool userFolder = fileNode != nullptr && fileNode->IsUserFolder();
    info.isFactory = node->IsFactory();
    info.isLeaf = node->IsLeaf();
    info.name = std::string(node->GetDisplayName());
    // A user folder can be removed in the first column only, where removal just takes it off the
    // list; what lies inside it can't be deleted from here. Other items are deletable unless they
    // are factory content, and in sound design mode even then.
    info.deletable = (column == 0 && userFolder) || (!userFolder && (!node->IsFactory() || IsSoundDesignMode()));
    return info;
}

std::filesystem::path MCBFileBrowser::UserFoldersFilePath() const
{
    // An empty result means no list is kept: loading then leaves no folders and saving does
    // nothing.
    if (mUserFoldersFile.empty())
        return {};
    return fs::path(Resources::GetInstance().GetResourcesFolder()) / mUserFoldersFile;
}

// Replaces the list in memory with the one on disk. CreateDataTree calls this on each build, so a
// folder that has not been saved by then is lost; AddUserFolder and RemoveUserFolder therefore
// save before they reload.
void MCBFileBrowser::LoadUserFolders()
{
    mUserFolders.clear();
    const fs::path file = UserFoldersFilePath();
    std::error_code error;
    if (file.empty() || !fs::exists(file, error))
        return;
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    // Text that isn't valid JSON gives a void value, which fails the object test below and leaves
    // the list empty instead of raising an error.
    const juce::var json = juce::JSON::parse(juce::String::fromUTF8(content.str().c_str()));
    if (!json.isObject() || !json.hasProperty("user-folders"))
        return;
    const juce::var folders = json["user-folders"];
    // getArray() gives null when the property is not an array. Entries that are not strings are
    // passed over, and the rest still load.
    if (const juce::Array<juce::var>* array = folders.getArray())
        for (const juce::var& entry : *array)
            if (entry.isString())
                mUserFolders.emplace_back(fs::path(entry.toString().toStdString()));
}

void MCBFileBrowser::SaveUserFolders()
{
    const fs::path file = UserFoldersFilePath();
    if (file.empty())
        return;
    std::error_code error;
    if (!fs::exists(file, error))
        fs::create_directories(file.parent_path(), error);
    juce::Array<juce::var> folders;
    for (const fs::path& folder : mUserFolders)
        folders.add(juce::String::fromUTF8(folder.string().c_str()));
    // The juce::var made from it below counts references and frees the object, so it must not be
    // deleted here.
    auto* object = new juce::DynamicObject();
    object->setProperty("user-folders", folders);
    const std::string text = juce::JSON::toString(juce::var(object)).toStdString();
    // Written aside first: a failed write keeps the old list.
    const fs::path temporary = fs::path(file.string() + ".tmp");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out)
            out << text;
        // Buffered text may fail only when it reaches the disk. Flushing first makes such a
        // failure visible to the test that follows.
        out.flush();
        if (!out) {
            // Closed before the removal, because Windows refuses to delete a file that is still
            // open.
            out.close();
            fs::remove(temporary, error);
            CLog::Log("gui", 4, "Could not open user folder list JSON file ", mUserFoldersFile, " for saving");
            return;
        }
    }
    // The stream was closed at the end of the block above, so the whole text is in the temporary
    // file. The rename then takes the place of an existing list.
    fs::rename(temporary, file, error);
    if (error) {
        fs::remove(temporary, error);
        CLog::Log("gui", 4, "Could not open user folder list JSON file ", mUserFoldersFile, " for saving");
    }
}

// Stores a folder in canonical form, so that one folder reached by two spellings is kept once. A
// folder already listed returns early, with no save and no reload.
void MCBFileBrowser::AddUserFolder(const std::string& path)
{
    try {
        // canonical() throws for a path that doesn't exist, which leads to the log entry and the
        // message below.
        const fs::path folder = fs::canonical(fs::absolute(fs::path(path)));
        for (const fs::path& known : mUserFolders)
            if (FileBrowserSamePath(known, folder))
                return;
        mUserFolders.push_back(folder);
        SaveUserFolders();
        ReloadData();
    } catch (const fs::filesystem_error&) {
        CLog::Log("filesystem", 4, "Tried to add unsupported user path to MCB : ", GetComponentName(),
                  ". Error path is : ", path);
        if (mMessagePopup == nullptr)
            return;
        mMessagePopup->Reset(0);
        mMessagePopup->SetTitle("User Folder Error");
        mMessagePopup->SetMessage(
            "Hard drives cannot be added as a user folder.\nOnly folders containing audio files can be added.");
        mMessagePopup->SetButton(0, "Ok", true, [] { return true; });
        mMessagePopup->Open();
    }
}

// With `reload` false the tree is left as it is and the caller has to rebuild it; RemoveNodeData
// uses this while a node of the current tree is still being handled.
void MCBFileBrowser::RemoveUserFolder(const std::string& path, bool reload)
{
    try {
        const fs::path folder = fs::canonical(fs::absolute(fs::path(path)));
        const auto found = std::find_if(mUserFolders.begin(), mUserFolders.end(),
                                        [&](const fs::path& known) { return FileBrowserSamePath(known, folder); });
        if (found != mUserFolders.end())
            mUserFolders.erase(found);
        SaveUserFolders();
        if (reload)
            ReloadData();
    } catch (const fs::filesystem_error&) {
        CLog::Log("filesystem", 4, "Tried to delete unsupported user path to MCB : ", GetComponentName(),
                  ". Error path is : ", path);
    }
}

// Appends one node per accepted entry to `out` without attaching it, so the caller can adjust
// nodes before they join the tree. With `complete` set a node holds its whole path; otherwise it
// holds its bare name, and the path has to come from its ancestors. If reading fails midway, the
// nodes gathered so far remain in `out`.
void MCBFileBrowser::ScanFolder(const fs::path& folder, const MCBTreeNode& parent, bool complete,
                                std::vector<std::unique_ptr<MCBTreeNode>>& out)
{
    const auto* parentNode = dynamic_cast<const MCBFileBrowserTreeNode*>(&parent);
    try {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().generic_string();
            // is_directory() follows links, so a linked folder would pass as a real one. Links are
            // asked for separately and skipped below, which also keeps a link to a parent folder
            // from making the scan endless.
            const bool isLink = entry.is_symlink();
            const bool isDirectory = entry.is_directory();
            // Ignored names must match exactly, case included. The root alone has no parent, so
            // the last condition spares the folders of the first column.
            const bool allowedFolder = isDirectory &&
                                       std::find(mIgnoredFolders.begin(), mIgnoredFolders.end(), name) ==
                                           mIgnoredFolders.end() &&
                                       name.front() != '.' && !(mIgnoreSubFolders && parent.GetParent() != nullptr);
            bool matches = false;
            // Only the last dot counts, and case does not: "Kick.Hard.WAV" gives ".wav", which
            // matches an accepted ".Wav". A name without a dot matches no extension.
            if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) {
                const std::string extension = FileBrowserLower(name.substr(dot));
                for (const std::string& accepted : mExtensions)
                    matches = matches || FileBrowserLower(accepted) == extension;
            }
            // Without extensions every entry is taken, ignored and hidden folders too.
            if (isLink || !(allowedFolder || mExtensions.empty() || matches))
                continue;
            auto node = std::make_unique<MCBFileBrowserTreeNode>(
                name, complete ? entry.path().generic_string() : name, !isDirectory);
            node->SetDepth(parent.GetDepth() + 1);
            node->SetHasCompletePath(complete);
            // Factory and user marks pass from parent to child, so they must be right on a folder
            // before its contents are scanned.
            node->SetFactory(parent.IsFactory());
            node->SetUserFolder(parentNode != nullptr && parentNode->IsUserFolder());
            out.push_back(std::move(node));
        }
    } catch (const std::exception&) {
        CLog::Log("filesystem", 4, "Folder ", folder.generic_string(),
                  " couldn't be read from the disk. Cannot create data tree (",
                  "Vellmar::DuveZezorizIdo::MCBFileBrowser::CreateDataTree:262)");
    }
}

// Builds the tree breadth first: the first column comes from the root entries and the user
// folders, then each round scans the folders found in the round before. Children are left in the
// order the disk gives them, for FinalizeDataTree to sort.
void MCBFileBrowser::CreateDataTree()
{
    LoadUserFolders();
    std::error_code error;
    const bool rootExists = fs::exists(mRootPath, error);
    // User folders are enough for a tree even without a root folder. With neither, the method
    // returns before touching mRoot, so an earlier tree stays in place.
    if (!rootExists && mUserFolders.empty()) {
        CLog::Log("filesystem", 4, "Root folder ", mRootPath.generic_string(),
                  "not found on disk. Cannot create data tree (Vellmar::DuveZezorizIdo::MCBFileBrowser::CreateDataTree:201)");
        return;
    }
    if (mRoot) {
        // Both pointers refer to nodes that are about to be destroyed, so they are cleared first.
        mSelectedNode = nullptr;
        mPreSelectedNode = nullptr;
        mRoot->ClearChildren();
    }
    auto root = std::make_unique<MCBFileBrowserTreeNode>(mRootPath.generic_string(), mRootPath.generic_string(), false);
    root->SetDepth(MCBTreeNode::kRootDepth);
    root->SetHasCompletePath(true);
    mRoot = std::move(root);
    // The contents of all root entries are gathered in one list, so what lies in "Factory" and in
    // "User" shares the first column; the entry folders themselves get no node.
    std::vector<std::unique_ptr<MCBTreeNode>> topLevel;
    for (const std::string& entry : mRootEntries) {
        const fs::path folder = mRootPath / entry;
        if (fs::is_directory(folder, error)) {
            ScanFolder(folder, *mRoot, true, topLevel);
        } else {
            CLog::Log("filesystem", 4, "Folder ", folder.generic_string(),
                      " not found on disk. Cannot create data tree (Vellmar::DuveZezorizIdo::MCBFileBrowser::CreateDataTree:272)");
        }
    }
    for (const fs::path& folder : mUserFolders) {
        // A listed folder that is absent, say on an unplugged drive, is left out of this tree but
        // stays in mUserFolders and returns with a later build.
        if (!fs::is_directory(folder, error)) {
            CLog::Log("filesystem", 3, "Folder ", folder.generic_string(),
                      " not found on disk. Did not add it to the data-tree. (Vellmar::DuveZezorizIdo::MCBFileBrowser::CreateDataTree:287)");
            continue;
        }
        auto node = std::make_unique<MCBFileBrowserTreeNode>(folder.generic_string(), folder.generic_string(), false);
        node->SetDepth(0);
        node->SetHasCompletePath(true);
        node->SetUserFolder(true);
        topLevel.push_back(std::move(node));
    }
    // Has to come before the rounds below, where children copy the mark: "/r/Presets/Factory/Bass"
    // becomes factory with everything under it, "/r/Presets/User/Mine" does not. Files in the
    // first column keep the mark of the root.
    for (const auto& node : topLevel)
        if (!node->IsLeaf())
            node->SetFactory(FileBrowserHasFactoryWord(node->GetFullPath(false)));
    std::vector<MCBTreeNode*> work = FileBrowserAttach(*mRoot, std::move(topLevel));
    while (!work.empty()) {
        std::vector<MCBTreeNode*> next;
        for (MCBTreeNode* node : work) {
            std::vector<std::unique_ptr<MCBTreeNode>> children;
            // These nodes were attached in the round before, which matters because below the first
            // column a node knows just its name and needs its ancestors for a full path.
            ScanFolder(fs::path(node->GetFullPath(false)), *node, false, children);
            const std::vector<MCBTreeNode*> found = FileBrowserAttach(*node, std::move(children));
            next.insert(next.end(), found.begin(), found.end());
        }
        work = std::move(next);
    }
}

// Last, after every restructuring of the tree: each folder's children in
// browser order.
void MCBFileBrowser::FinalizeDataTree()
{
    if (mRoot)
        mRoot->ForEach([](MCBTreeNode* node) { node->SortChildren(FileBrowserGoesFirst); });
}

void MCBFileBrowser::UpdateViewFromModel(int32_t paramId)
{
    const int32_t selected = GetParamIdFromIdx(kSelectedItem);
    // An id of -1 means the parameter is not bound; without the first test, a call with -1 would
    // match it.
    if (selected != -1 && paramId == selected) {
        if (!mRoot)
            return;
        ShowSelectionFromModel();
        return;
    }
    const int32_t legacy = GetParamIdFromIdx(kLegacyActivated);
    if (legacy == -1 || paramId != legacy || !mRoot)
        return;
    // Above 0.5 counts as on; exactly 0.5 is off.
    mLegacyActivated = GetParameterController(paramId).GetValue() > 0.5f;
    ReloadData();
}

// Brings columns and signals in line with the stored selection. The columns are refreshed at the
// end even when no node could be selected.
void MCBFileBrowser::ShowSelectionFromModel()
{
    ApplyInitialSelection();
    if (mSelectedNode != nullptr) {
        mCurrentColumn = mSelectedNode->GetDepth();
        const std::vector<std::uint64_t> path = mSelectedNode->GetIndexPath();
        // The index path has one row per column: {2, 0, 5} selects row 2 in the first column, row
        // 0 in the second and row 5 in the third. Columns that don't exist are passed over.
        for (std::size_t depth = 0; depth < path.size(); ++depth)
            if (MCBBrowserListContainer* column = ColumnAt(depth))
                column->SetSelectedIndex(path[depth], true);
        // The root has no parent, so if it is the selected node no signal is sent.
        if (const MCBTreeNode* parent = mSelectedNode->GetParent()) {
            // The selected node is then a mere fallback, and announcing it would name the wrong
            // item. The stored name is shown instead: "Bass/Old.wav" gives "Old", with the path
            // and folder names empty. In legacy mode, or without a path parameter, the name is
            // empty too.
            if (mSelectionMissing) {
                const int32_t pathId = GetParamIdFromIdx(kSelectedItem);
                const std::string stem = mLegacyActivated || pathId == -1
                                             ? std::string()
                                             : fs::u8path(GetParamValueText(pathId)).stem().string();
                EmitSignal("ItemPathChanged", "");
                EmitSignal("ItemNameChanged", stem);
                EmitSignal("ParentItemNameChanged", "");
                EmitSignal("FirstColumnItemNameChanged", "");
            } else {
                const MCBTreeNode* first = mSelectedNode->GetTopLevelAncestor();
                EmitSignal("ItemPathChanged", std::string(mSelectedNode->GetName()));
                EmitSignal("ItemNameChanged", std::string(mSelectedNode->GetDisplayName()));
                EmitSignal("ParentItemNameChanged", std::string(parent->GetDisplayName()));
                EmitSignal("FirstColumnItemNameChanged",
                           first != nullptr ? std::string(first->GetDisplayName()) : std::string());
            }
        }
    }
    UpdateColumns();
}

// Picks the node for the stored selection, with a path parameter going before a name parameter,
// and sets mSelectionMissing for ShowSelectionFromModel. The result can be null, for instance
// before a tree exists, so callers must test it.
MCBTreeNode* MCBFileBrowser::FindInitialSelection()
{
    if (!mRoot)
        return nullptr;
    const int32_t pathId = GetParamIdFromIdx(kSelectedItem);
    const int32_t nameId = GetParamIdFromIdx(kSelectedItemName);
    if (pathId == -1 && nameId == -1 && mDefaultItem.empty()) {
        mSelectionMissing = true;
        return mRoot->GetFirstLeaf();
    }
    if (pathId == -1) {
        MCBTreeNode* found = nameId != -1 ? mRoot->FindLeafByDisplayName(GetParamValueText(nameId)) : mRoot.get();
        mSelectionMissing = false;
        return found != nullptr ? found : mRoot->GetFirstLeaf();
    }
    fs::path wanted(GetParamValueText(pathId));
    // For an empty path a dummy item goes first, then the default item, then the first leaf. The
    // first leaf counts as missing, since nothing asked for it.
    if (wanted.empty()) {
        if (!mDummyItem.empty()) {
            mSelectionMissing = false;
            return mRoot->FindFirst([](MCBTreeNode* node) { return node->IsDefaultSelection(); });
        }
        if (mDefaultItem.empty()) {
            mSelectionMissing = true;
            return mRoot->GetFirstLeaf();
        }
        // The default item is given relative to the root, whereas the search below compares full
        // paths.
        wanted = mRootPath / mDefaultItem;
    }
    MCBTreeNode* found = mRoot->FindFirst(
        [&](MCBTreeNode* node) { return FileBrowserSamePath(fs::path(node->GetFullPath(false)), wanted); });
    mSelectionMissing = found == nullptr;
    return found != nullptr ? found : mRoot->GetFirstLeaf();
}

// Returns the folder that permits deleting `path`, or null if none does. The pointer refers to a
// member, so it must not be kept across a change of mUserFolders.
const fs::path* MCBFileBrowser::RemovableAreaOf(const fs::path& path) const
{
    if (FileBrowserIsStrictlyBelow(path, mRootPath))
        return &mRootPath;
    const auto found = std::find_if(mUserFolders.begin(), mUserFolders.end(),
                                    [&](const fs::path& folder) { return FileBrowserIsStrictlyBelow(path, folder); });
    return found != mUserFolders.end() ? &*found : nullptr;
}

bool MCBFileBrowser::RemoveNodeData(MCBTreeNode* node)
{
    if (node == nullptr)
        return false;
    const std::string full = node->GetFullPath(false);
    // A listed user folder is just forgotten and its files stay on disk. This test must come
    // before the deletion below, which would remove the folder with all its contents.
    if (node->GetDepth() == 0 && !node->IsLeaf())
        for (const fs::path& folder : mUserFolders)
            if (FileBrowserSamePath(folder, fs::path(full))) {
                RemoveUserFolder(full, false);
                // Returns at once because the erase in RemoveUserFolder invalidates the iterators
                // of this loop. `full` is a copy of its own, so the call does not depend on the
                // erased entry.
                return true;
            }
    const fs::path path(full);
    std::error_code error;
    // Nothing outside the browsed folders goes, and no link is followed:
    // the path and every folder between it and its area must be real ones.
    // Above the area, links are the user's own business.
    const fs::path* area = RemovableAreaOf(path);
    bool safe = area != nullptr;
    // With area "/r" and path "/r/a/b" this checks "/r/a/b" and "/r/a", then stops at "/r", which
    // is not strictly below itself.
    for (fs::path at = path; safe && FileBrowserIsStrictlyBelow(at, *area); at = at.parent_path())
        if (fs::is_symlink(at, error))
            safe = false;
    if (!safe) {
        CLog::Log("MCBFileBrowser", 4, "Failed to remove file", full, "Error code:", "outside the browsed folders");
        return false;
    }
    const std::uintmax_t removed = fs::remove_all(path, error);
    // remove_all returns the number of entries removed and reports no error for a path that
    // doesn't exist, so a count of 0 has to be treated as a failure too.
    if (error || removed == 0) {
        CLog::Log("MCBFileBrowser", 4, "Failed to remove file", full, "Error code:", error.message());
        return false;
    }
    return true;
}

// Nodes outside user folders go to the base class. Inside one, the request is honoured for the
// folder in the first column and ignored for anything deeper.
void MCBFileBrowser::RequestRemoveNode(MCBTreeNode* node)
{
    if (node == nullptr)
        return;
    const auto* fileNode = FileBrowserNode(node);
    if (fileNode == nullptr || !fileNode->IsUserFolder()) {
        IMCBBrowser::RequestRemoveNode(node);
        return;
    }
    if (node->GetDepth() != 0 || mMessagePopup == nullptr)
        return;
    const fs::path full(node->GetFullPath(false));
    // For a folder that is not on the list, RemoveNodeData would go on to delete from disk,
    // against the promise in the message, so the popup must not open.
    if (std::none_of(mUserFolders.begin(), mUserFolders.end(),
                     [&](const fs::path& folder) { return FileBrowserSamePath(folder, full); }))
        return;
    mMessagePopup->Reset(1);
    mMessagePopup->SetTitle("Remove Folder");
    mMessagePopup->SetMessage("Are you sure you want to remove this folder (it will not be deleted from the disk) ?");
    // The answer comes later, when a rebuild may have destroyed the node. The generation is
    // therefore compared before the pointer is used; on a mismatch the popup closes and nothing is
    // removed.
    mMessagePopup->SetButton(0, "Ok", true, [this, node, generation = mTreeGeneration] {
        if (generation == mTreeGeneration && RemoveNode(node))
            ReloadData();
        return true;
    });
    mMessagePopup->SetButton(1, "Cancel", true, [] { return true; });
    mMessagePopup->Open();
}

void MCBFileBrowser::ShowSaveAs()
{
    if (mUserDirectory.empty()) {
        CLog::Log("init", 0, "User folder is none. Can't save file.");
        return;
    }
    if (mTextInputPopup == nullptr)
        return;
    mTextInputPopup->SetTitle("Save As");
    mTextInputPopup->SetMessage("");
    if (TextBox* box = mTextInputPopup->GetTextBox()) {
        box->SetTextBoxText(mSelectedNode != nullptr ? std::string(mSelectedNode->GetDisplayName()) : std::string());
        box->SetInputRestrictions(32, kFileBrowserSaveAsCharacters);
    }
    // ValidateSaveAsName both checks the name and starts the save, so the OK and Cancel callbacks
    // are left empty.
    mTextInputPopup->confirmCallback = [this](const std::string& name) { return ValidateSaveAsName(name); };
    mTextInputPopup->SetOkCancelCallbacks({});
    mTextInputPopup->Open();
}

bool MCBFileBrowser::ValidateSaveAsName(const std::string& name)
{
    if (name.empty())
        return false;
    // With ".wav" as the first extension, "Lead" becomes "Lead.wav"; without extensions the name
    // is used as typed.
    const std::string fileName = name + (mExtensions.empty() ? std::string() : mExtensions.front());
    std::string path = (mUserDirectory / fileName).string();
    std::replace(path.begin(), path.end(), '\\', '/');
    // Also refuses separators and "..": the name never leaves the user directory.
    if (ValidateFileName(name) != 0)
        return false;
    std::error_code error;
    if (fs::exists(fs::path(path), error)) {
        if (mMessagePopup == nullptr)
            return false;
        mMessagePopup->Reset(0);
        mMessagePopup->SetMessage("File '" + name + "' already exists. Do you want to replace it?");
        // The path is captured by value because the popup is answered after this method has
        // returned. Returning true below thus means the name was accepted, not that anything has
        // been written.
        mMessagePopup->SetButton(0, "Ok", true, [this, path] {
            SaveImpl(path);
            return true;
        });
        mMessagePopup->SetButton(1, "Cancel", true, [] { return true; });
        mMessagePopup->Open();
        return true;
    }
    SaveImpl(path);
    // The signal alone: the browser listener is not told of a name typed here.
    mSignalsByName.at("ItemNameChanged")(name);
    return true;
}

void MCBFileBrowser::Save()
{
    // Writes to the path of the selected node without asking; with no selection nothing happens.
    if (mSelectedNode != nullptr)
        SaveImpl(mSelectedNode->GetFullPath(false));
}

// The order matters: the name parameter is set, the signal hands the path to its receivers, and
// only then is the tree rebuilt, so that a file they write gets a node. The selection is looked up
// last, in the new tree.
void MCBFileBrowser::SaveImpl(const std::string& path)
{
    const int32_t nameId = GetParamIdFromIdx(kSelectedItemName);
    // Done only when no path parameter is bound, as FindInitialSelection then searches by name:
    // "/r/User/Lead.wav" stores "Lead".
    if (GetParamIdFromIdx(kSelectedItem) == -1 && nameId != -1)
        SetParamTextById(nameId, fs::path(path).stem().string(), false);
    if (mSaveFileSignal)
        (*mSaveFileSignal)(path);
    try {
        BuildDataTree();
    } catch (const std::exception& error) {
        const std::string text = error.what();
        CLog::Log("filesystem", 4, "Folder ", text.empty() ? std::string("Unknown exception") : text,
                  " (Vellmar::DuveZezorizIdo::MCBFileBrowser::SaveImpl:343)");
    }
    // Runs after a failed rebuild as well, so both pointers are set from whatever tree is now in
    // place and not left over from the old one.
    MCBTreeNode* node = FindInitialSelection();
    mSelectedNode = node;
    mPreSelectedNode = node;
}

bool MCBFileBrowser::CreateSignal(const std::string& name)
{
    if (name == "SaveFile") {
        // Created on the first request. A second request reports success without registering
        // again, and while nobody has asked for the signal SaveImpl skips it.
        if (!mSaveFileSignal) {
            mSaveFileSignal = std::make_unique<Signal<void(const std::string&)>>();
            RegisterSignal(name, mSaveFileSignal.get());
        }
        return true;
    }
    return IMCBBrowser::CreateSignal(name);
}

bool MCBFileBrowser::CreateSlot(const std::string& name)
{
    if (name == "SaveAs") {
        RegisterSlot<void()>(name, [this] { ShowSaveAs(); });
        return true;
    }
    if (name == "Save") {
        RegisterSlot<void()>(name, [this] { Save(); });
        return true;
    }
    if (name == "DeletePreSelected") {
        RegisterSlot<void()>(name, [] {});
        return true;
    }
    if (name == "AddUserFolder") {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) { AddUserFolder(text); });
        return true;
    }
    // Passes true, unlike RemoveNodeData, because no caller is there to rebuild the tree after a
    // slot call.
    if (name == "RemoveUserFolder") {
        RegisterSlot<void(const std::string&)>(name,
                                               [this](const std::string& text) { RemoveUserFolder(text, true); });
        return true;
    }
    return IMCBBrowser::CreateSlot(name);
}

} // namespace Vellmar::DuveZezorizIdo
