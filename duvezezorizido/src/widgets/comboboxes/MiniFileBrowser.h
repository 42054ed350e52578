#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/widgets/comboboxes/ComboboxView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class MessagePopup;
class TextInputPopup;

// "mini_file_browser": a combobox whose menu lists the files of the folders
// its element declares ("folder" children), with optional "save", "save_as",
// "delete" and "open" entries. It reads and writes no file content: a chosen
// file becomes current and is reported ("FilePathChanged",
// "FileNameWithExtensionChanged", "FileNameChanged"); saving emits
// "SaveFile"(path) for the connected writer. Slots "SetFile" ("prev",
// "next" or a file name), "SetFilePath" and "ResetFileName". Paths are UTF-8
// with "/" separators. Message thread; file-system calls are synchronous.
class MiniFileBrowser : public ComboboxView
{
public:
    static constexpr int32_t kNameLengthLimit = 32;
    static constexpr const char* kNameCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

    enum EntryKind : int32_t
    {
        kFolder = 0,
        kSeparator = 1,
        kSave = 2,
        kSaveAs = 3,
        kDelete = 4,
        kOpen = 5,
    };
    enum FolderFlags : uint32_t
    {
        kReadOnly = 1u << 0,
        kCreateIfMissing = 1u << 1,
        kHiddenFromMenu = 1u << 2,
    };

    struct Entry
    {
        int32_t kind = kFolder;
        std::string text;          // menu text; a folder's full path
        std::string saveExtension; // save as: lower case, with its dot
        uint32_t folderFlags = 0;
    };

    // The plain browser, or the controlled one when the element binds a
    // "file-path" / "file-name" parameter. Throws CException for a bad
    // declaration (unknown sub-node, missing or invalid folder, ...).
    static std::unique_ptr<MiniFileBrowser> Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);
    // An item's extension: from the last "." of its last path component, dot
    // included, lower-cased; empty without a dot.
    static std::string ReduceExtension(const std::string& item);

    explicit MiniFileBrowser(const std::string& name);
    ~MiniFileBrowser() override;

    // The "extension" list (reduced) and the sub-nodes, as declared.
    struct Declaration
    {
        std::vector<std::string> extensions;
        std::vector<Entry> entries;
    };
    static Declaration ReadDeclaration(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    // Takes the declaration and reads "empty-selection-text".
    void ReadBrowserAttributes(Declaration declaration, const xml_tools::Node* node, DeclarativeUI::SShared& shared);

    // Emits "SaveFile"(current file).
    virtual void Save();
    // Asks for a name in the text input popup; the file goes to the last
    // writable folder with the extension.
    virtual void SaveAs(const std::string& extension);
    virtual void SelectFile(const std::string& path);
    // Asks, then removes the current file and clears the current file.
    virtual void Delete();
    // Lets the user pick any file of the listed types.
    virtual void FindFile();
    virtual void SetFileNameText(const std::string& name);

    // SmartComponent
    void mouseDown(const juce::MouseEvent& e) override;
    // Throws CException when a needed popup is missing, or for a save-as
    // entry without a writable folder.
    void InitAfterAllGUILoaded() override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    void SetCurrentFile(const std::string& path);
    // The file set again from every folder, whatever its flags.
    void RefreshFileList();
    // Appends the folder's files to the file set and, with a menu, one item
    // each.
    void ListFolder(const std::string& folder, juce::PopupMenu* menu);
    void AddFolderToMenu(const Entry& entry, juce::PopupMenu& menu);
    // The popup's confirmation of the last SaveAs: true closes it.
    bool ConfirmSaveAs(const std::string& name);
    // The "SetFile" slot.
    void StepOrFind(const std::string& text);
    // The "SetFilePath" slot.
    void SetFilePath(const std::string& path);
    // The "ResetFileName" slot.
    void ResetFileName();
    // Builds and runs the menu, as a click does.
    void OpenMenu();

    const std::vector<Entry>& GetEntries() const { return entries; }
    const std::set<std::string>& GetFileSet() const { return fileSet; }
    const std::vector<std::string>& GetExtensions() const { return extensions; }
    const std::string& GetCurrentFile() const { return currentFile; }
    const std::string& GetEmptySelectionText() const { return emptySelectionText; }
    TextInputPopup* GetTextInputPopup() const { return textInputPopup; }
    MessagePopup* GetMessagePopup() const { return messagePopup; }

    // Shows the menu and answers the chosen id (0: dismissed); tests put
    // their own in its place.
    std::function<int(juce::PopupMenu&, const juce::PopupMenu::Options&)> runMenu;
    // Asks for a file to open with the pattern; nothing when cancelled.
    std::function<std::optional<std::string>(const std::string& pattern)> chooseFile;

protected:
    void PaintOverlay(juce::Graphics&) override {}

private:
    static Entry ReadEntry(const xml_tools::Node* child, DeclarativeUI::SShared& shared,
                           const std::string& samplesFolder, const std::vector<std::string>& listItems);
    // The last folder entry without the read-only flag; null when none.
    const Entry* TargetFolder() const;
    bool InWritableFolder(const std::string& path) const;
    void Emit(std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>>& signal, const std::string& text);

    const int32_t nameLengthLimit = kNameLengthLimit;
    std::vector<Entry> entries;
    std::set<std::string> fileSet;
    std::vector<std::string> extensions;
    TextInputPopup* textInputPopup = nullptr; // not owned
    MessagePopup* messagePopup = nullptr;     // not owned
    std::string currentFile;
    std::string emptySelectionText;
    // Of the save as being confirmed.
    std::string saveAsFolder;
    std::string saveAsExtension;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>> fileNameChanged;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>> fileNameWithExtensionChanged;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>> filePathChanged;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>> saveFile;
    DeclarativeUI::SShared* buildContext = nullptr; // not owned
};

// The browser bound to data parameters: "file-path" holds the current file,
// "file-name" its shown name; either may be unset. Choosing a file writes the
// parameter; the view follows when the change comes back.
class MiniFileBrowserControlled : public MiniFileBrowser, public IViewControlledWithParamList
{
public:
    static constexpr size_t kFilePathRole = 0;
    static constexpr size_t kFileNameRole = 1;

    // Throws CException "MiniFileBrowser : file path param must be a data." /
    // "MiniFileBrowser : file name param must be a data.".
    MiniFileBrowserControlled(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                              const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles);
    ~MiniFileBrowserControlled() override;

    void SelectFile(const std::string& path) override;
    void SetFileNameText(const std::string& name) override;
    void UpdateViewFromModel(int32_t paramId) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

private:
    int32_t RoleId(size_t role) const { return role < paramList.size() ? paramList[role] : -1; }
};

} // namespace Vellmar::DuveZezorizIdo
