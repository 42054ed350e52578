#pragma once

#include "duvezezorizido/src/sounddesign/SDLookAndFeel.h"
#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

// The "Export" tab: buttons starting the controller's exports and imports of
// the presets to process, the export folder choice and the two exports of
// the browser's selected presets. It asks for files through choosers, stores
// the choices in the controller and starts the operations through RunTask.
// Message thread only; it does not observe the controller.
class TabExport : public juce::Component, public juce::Button::Listener
{
public:
    // A file or folder question; the answer is a full path, empty when
    // cancelled.
    struct FileRequest
    {
        enum class Kind
        {
            OpenFile,
            ChooseFolder,
            SaveFile, // warns before overwriting
        };
        Kind kind = Kind::OpenFile;
        std::string title;
        std::string initialPath; // empty: the current working directory
        std::string pattern = "*";
    };
    using FileChoice = std::function<void(const FileRequest&, std::function<void(const std::string&)>)>;
    // A menu of names at a component; the answer is the chosen item's id
    // (1 for the first name), below 1 when nothing was chosen.
    using MenuChoice =
        std::function<void(const std::vector<std::string>&, juce::Component&, std::function<void(int)>)>;

    // Reads the export folder into the controller.
    explicit TabExport(SoundDesignerModeController* controller);
    ~TabExport() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // ---- juce::Button::Listener ----
    void buttonClicked(juce::Button* button) override;

    // The factory banks "Import As Factory" offers, for the product's kind.
    static std::vector<std::string> FactoryBankChoices(int32_t productKind);

    // The questions the tab asks; by default the platform's file dialogs
    // (through fileChooser) and a popup menu. Tests answer them directly.
    FileChoice chooseFile;
    MenuChoice chooseFromMenu;

    SDLookAndFeel lookAndFeel;
    juce::TextButton yamlButton;
    juce::TextButton inAppButton;
    juce::TextButton csvButton;
    juce::TextButton exportCommentsButton;
    juce::TextButton exportArtistsButton;
    juce::TextButton spellIssuesButton;
    juce::TextButton importAsFactoryButton;
    juce::TextButton importAsDefaultButton;
    juce::TextButton importCommentsButton;
    juce::Label selectionLabel;
    juce::TextButton exportAllParamsButton;
    juce::TextButton exportDiffButton;
    juce::TextButton selectFolderButton;
    juce::Label folderLabel;
    std::unique_ptr<juce::FileChooser> fileChooser;
    SoundDesignerModeController* controller = nullptr;
    const juce::uint32 backgroundColour = 0xFF27272D;

private:
    void AskFile(const FileRequest& request, std::function<void(const std::string&)> answer);
    void AskBank();
    void ChooseExportFolder();
    void ExportSelectedPresets(bool differencesOnly);
    void Start(std::function<void()> task);
};

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
