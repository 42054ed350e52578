#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// Picks a file, several files or a folder in the system's file dialog
// ("file_navigator"), writes the chosen path into its data parameter (when
// bound) and emits it: "FileChanged", "MultiFileChanged" (each path followed
// by ";"), "FolderChanged", then "FileChangedVoid". A click on the child named
// by selector-name, or the slots "OpenFileBrowser", "OpenMultiFileBrowser" and
// "OpenFolderBrowser", open the dialogs; "UseDefaultPath" (int) chooses where
// they open. Paths handed out are UTF-8 with "/" separators. Message thread.
class FileNavigator : public SmartComponent, public IViewControlled, public ISmartComponentListener
{
public:
    // The data parameter's size.
    static constexpr size_t kPathBytes = 256;

    enum class ChooserKind
    {
        kFile,
        kMultipleFiles,
        kFolder,
    };

    FileNavigator(const std::string& name, const std::string& wildcard,
                  DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);
    ~FileNavigator() override;

    // Sets the builder's constant "__PROGRAM_DATA__" before default-path is
    // read. Throws the parameter readers' CException.
    static std::unique_ptr<FileNavigator> Create(const xml_tools::Node* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;

    // Modal dialogs; false when cancelled or when the choice is not of the
    // dialog's kind.
    virtual bool OpenFileBrowser(bool notify);
    virtual bool OpenMultiFileBrowser(bool notify);
    virtual bool OpenFolderBrowser(bool notify);

    // What a dialog's result does (paths in the system's form).
    bool AcceptFile(const std::vector<std::string>& chosen, bool notify);
    bool AcceptMultipleFiles(const std::vector<std::string>& chosen, bool notify);
    bool AcceptFolder(const std::vector<std::string>& chosen, bool notify);

    // The UTF-8 path in a zeroed buffer of kPathBytes; a longer path is cut at
    // the last whole character within the buffer.
    static std::string PathBlock(const std::string& path);
    // "/" separators; a "\\" is one only where the system separates with it.
    static std::string PortablePath(const std::string& path);
    // "*" for an empty or blank wildcard.
    static std::string Patterns(const std::string& wildcard);

    // Where the next dialog opens.
    std::string GetInitialFolder() const { return useDefaultPath ? defaultPath : lastPath; }

    SmartComponent* selector = nullptr; // non-owning
    std::string selectorName;
    std::string fileTitle = "Please select a file to load...";
    std::string multiFileTitle = "Please select one or multiple files to load...";
    std::string folderTitle = "Please select a folder to load...";
    std::string defaultPath;
    std::string lastPath;
    std::string wildcard;
    std::string chosenPath;
    Signal<void(const std::string&)> fileChanged;
    Signal<void(const std::string&)> multiFileChanged;
    Signal<void(const std::string&)> folderChanged;
    Signal<void()> fileChangedVoid;
    bool useDefaultPath = false;
    // -1: no parameter.
    int32_t paramId = -1;

protected:
    // The dialog: the chosen paths, none when cancelled. Tests replace it.
    virtual std::vector<std::string> RunChooser(ChooserKind kind, const std::string& title);

private:
    void SetDataParameter(const std::string& path);
};

} // namespace Vellmar::DuveZezorizIdo
