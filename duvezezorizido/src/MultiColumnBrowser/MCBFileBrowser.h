#pragma once

#include "duvezezorizido/src/MultiColumnBrowser/IMCBBrowser.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class TextInputPopup;

// The multi-column browser over a folder tree on disk: the factory and user
// parts of a root folder under the resource or sample folder, then the user
// folders the user added from elsewhere (kept in a JSON file). Folders are
// nodes, files of the accepted extensions leaves; the selected item's full
// path is the "selected-item" text. Saves under a new name into the user
// directory and removes files and user folders. Message thread.
class MCBFileBrowser : public IMCBBrowser
{
public:
    MCBFileBrowser(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared);
    ~MCBFileBrowser() override;

    // The widget factory's entry. Throws CException for "wildcards" together
    // with "extensions", and when the user directory cannot be created.
    static std::unique_ptr<SmartComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    void InitAfterAllGUILoaded() override;

    MCBItemInfo GetItemInfo(std::uint64_t column, std::uint64_t row) override;
    void RequestRemoveNode(MCBTreeNode* node) override;
    // Removes only what lies inside the browsed root or a user folder, never
    // through a symbolic link.
    bool RemoveNodeData(MCBTreeNode* node) override;
    void Save() override;
    void FinalizeDataTree() override;
    MCBTreeNode* FindInitialSelection() override;
    void CreateDataTree() override;
    bool IsSoundDesignMode() const override;
    // "selected-item": the selection is read again from the parameters, the
    // columns mark it and the four name signals tell it. "legacy-activated":
    // on above 0.5, whatever the parameter's items; the tree is built again.
    void UpdateViewFromModel(int32_t paramId) override;

    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    void LoadUserFolders();
    void SaveUserFolders();
    void AddUserFolder(const std::string& path);
    void RemoveUserFolder(const std::string& path, bool reload);
    void ShowSaveAs();
    // The text-input popup's check: true closes it.
    bool ValidateSaveAsName(const std::string& name);
    void SaveImpl(const std::string& path);

    const std::filesystem::path& GetRootPath() const { return mRootPath; }
    const std::filesystem::path& GetUserDirectory() const { return mUserDirectory; }
    const std::vector<std::string>& GetExtensions() const { return mExtensions; }
    const std::vector<std::string>& GetRootEntries() const { return mRootEntries; }
    const std::vector<std::filesystem::path>& GetUserFolders() const { return mUserFolders; }
    bool IsSelectionMissing() const { return mSelectionMissing; }

private:
    // Appends the folder's accepted entries as new children-to-be of parent;
    // on a read error the entries read so far stay.
    void ScanFolder(const std::filesystem::path& folder, const MCBTreeNode& parent, bool complete,
                    std::vector<std::unique_ptr<MCBTreeNode>>& out);
    std::filesystem::path UserFoldersFilePath() const;
    // The browsed folder (the root or a user folder) that path lies strictly
    // below; null when none.
    const std::filesystem::path* RemovableAreaOf(const std::filesystem::path& path) const;
    void ShowSelectionFromModel();
    void ReadAttributes(const xml_tools::Node* node);

    std::filesystem::path mRootPath;
    std::filesystem::path mUserDirectory;
    std::vector<std::string> mExtensions;
    std::vector<std::string> mIgnoredFolders;
    bool mIgnoreSubFolders = false;
    bool mUsesSampleFolder = false;
    std::string mUserFoldersFile;
    std::vector<std::string> mRootEntries;
    std::vector<std::filesystem::path> mUserFolders;
    TextInputPopup* mTextInputPopup = nullptr; // non-owning
    std::unique_ptr<Signal<void(const std::string&)>> mSaveFileSignal;
    bool mSelectionMissing = false;
};

} // namespace Vellmar::DuveZezorizIdo
