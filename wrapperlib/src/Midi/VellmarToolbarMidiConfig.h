#pragma once

#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"
#include "wrapperlib/src/Midi/MidiAssignmentRecord.h"

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/xml_tools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>


namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}
class Combobox;
class MessagePopup;
class TextBox;

// The toolbar widget of the named MIDI assignment configurations (tag
// "toolbar_midiconfig"): shows the current configuration's name ("*" when
// modified), opens the menu "MIDI Controller Configs" (save, save as, delete,
// defaults, import, export, choice of a configuration), runs the save-as popup
// "MidiSavePopup", takes over the clicks of the controller selector
// "Midi_Settings_Select_MidiController", writes the current assignments into
// its bound data parameter as 24-byte records and emits "ShowHideFader".
// It keeps no configuration: every change goes through the manager.
// Message thread.
class VellmarToolbarMidiConfig : public SmartComponent,
                                 public IViewControlled,
                                 public ISmartComponentListener,
                                 public WrapperLib::MidiConfigManager::IListener,
                                 public juce::TextEditor::Listener,
                                 public juce::MultiTimer
{
public:
    // Runs the menu at the menu button; the chosen item id, 0 when dismissed.
    using MenuRunner = std::function<int(const juce::PopupMenu& menu, SmartComponent& button)>;
    // The system's file dialog: the chosen full path, nothing when cancelled.
    // save: a save dialog warning before overwriting, else an open dialog of
    // one existing file; initial: the proposed file (may be juce::File()).
    using FileChooser = std::function<std::optional<std::string>(bool save, const std::string& title,
                                                                 const juce::File& initial,
                                                                 const std::string& pattern)>;
    // Runs a job on the message thread after the current event.
    using Poster = std::function<void(std::function<void()>)>;

    static constexpr int kSavePopupTimer = 0;
    static constexpr int kMenuHoverTimer = 1;

    // A plain empty widget when the builder builds a part slot's editor (slot
    // index not 0).
    static std::unique_ptr<SmartComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared,
                                                  WrapperLib::IMidiAssignmentManager* manager);

    // Binds the view to paramId ("ParamIdMidiAssignmentChanged"); the manager
    // outlives the widget.
    VellmarToolbarMidiConfig(const std::string& name, WrapperLib::IMidiAssignmentManager* manager,
                             std::string extension, DeclarativeUI::IParameterControllerGenerator* generator,
                             int32_t paramId);
    ~VellmarToolbarMidiConfig() override;

    // ---- Build passes
    // Throws CException without a "Toolbar_MidiConfig_MidiMenu" child.
    void UpdateAfterChildrenLoading() override;
    // Throws the shared lookup's CException without "MidiSavePopup" or
    // "MessagePopup", and "The MIDI Controller expected name ..." when a
    // required controller is missing from the selector's items.
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared);
    // With the build context Create kept; nothing without one.
    void InitAfterAllGUILoaded() override;
    void SetSharedContext(DeclarativeUI::SShared* context) { sharedContext = context; }

    // ---- What the widget shows and sends
    void RefreshConfigName();
    // One withdrawal record per assignment of the current configuration, then the closing record.
    void WithdrawAssignments();
    // One record per assignment of the current configuration, then the manager's change notification.
    void PublishAssignments();
    // An empty name selects the current controller's default configuration.
    void SelectMidiConfig(const WrapperLib::MidiConfigId& id);

    // ---- Menu and its actions
    // Builds the menu, runs it and carries out the chosen entry.
    void ShowConfigMenu();
    // The menu as ShowConfigMenu builds it; ids index the actions (id - 1).
    juce::PopupMenu BuildConfigMenu(std::vector<std::function<void()>>& actions);
    // The unsaved-changes question; "Discard" posts followUp.
    void AskToSaveChanges(std::function<void()> followUp);
    void AskToDeleteConfig();
    bool DeleteCurrentConfig();
    void ImportConfig();
    void ExportCurrentConfig();
    void OnControllerSelectorClicked();

    // ---- Save-as popup
    void OpenSavePopup();
    void ConfirmSaveAs();
    void SaveCurrentConfigAs();

    // ---- ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(SmartComponent* component) override;

    // ---- juce::TextEditor::Listener (the name editor)
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;

    // ---- juce::MultiTimer
    void timerCallback(int timerId) override;

    // ---- MidiConfigManager::IListener
    void OnMidiConfigChanged() override { RefreshConfigName(); }
    void OnParamSelectedForLearn(int32_t, bool) override {}
    void OnAssignmentChanged(int32_t, int, int, float, float, bool) override { RefreshConfigName(); }
    void OnMinMaxChanged(int, int, float, float, bool) override { RefreshConfigName(); }
    void OnIsRelativeChanged(int, bool) override { RefreshConfigName(); }
    void OnFallbackMidiConfigChanged() override;

    // ---- IViewControlled
    void UpdateViewFromModel(int32_t) override {}

    // The user default configuration of the current controller; empty when none.
    std::string GetUserDefault() const;
    const std::string& GetExtension() const { return extension; }
    const std::string& GetLastExportFolder() const { return lastExportFolder; }
    SmartComponent* GetSavePopup() const { return savePopup; }
    TextBox* GetNameEditor() const { return nameEditor; }

    // Seams; empty: the real menu, dialog and message loop.
    MenuRunner menuRunner;
    FileChooser fileChooser;
    Poster poster;

    DeclarativeUI::Signal<void(int)> showHideFader;
    DeclarativeUI::Signal<void(int)> showHideMidiAssign; // for connections only

private:
    bool IsCurrentModified();
    bool IsCurrentFactory();
    std::string ChooserPattern() const;
    void WriteRecord(const WrapperLib::MidiAssignmentRecord& record);
    // Calls f(controller, channel, info) for every assignment of the current
    // configuration that names a parameter.
    void ForEachCurrentAssignment(const std::function<void(int, int, const WrapperLib::CCAssignmentInfo&)>& f) const;
    void AddConfigSection(juce::PopupMenu& menu, std::vector<std::function<void()>>& actions, bool factory,
                          const std::string& userDefault);
    void FindSavePopupParts();
    void ApplyControllerOrder();
    void Post(std::function<void()> job);
    void StopListeningToParts();
    // Only a name editor on screen can take the focus.
    void FocusNameEditor();

    std::string extension;
    DeclarativeUI::SShared* sharedContext = nullptr;   // not owned
    WrapperLib::IMidiAssignmentManager* manager;        // not owned
    SmartComponent* menuButton = nullptr;              // not owned
    SmartComponent* configNameView = nullptr;          // not owned, may be null
    SmartComponent* savePopup = nullptr;               // not owned
    SmartComponent* discardButton = nullptr;           // not owned, may be null
    SmartComponent* cancelButton = nullptr;            // not owned, may be null
    SmartComponent* okButton = nullptr;                // not owned, may be null
    SmartComponent* saveTitleView = nullptr;           // not owned, may be null
    std::string saveTitleText;
    SmartComponent* nameLabel = nullptr;               // not owned, may be null
    std::string nameLabelText;
    TextBox* nameEditor = nullptr;                     // not owned, may be null
    Combobox* controllerSelector = nullptr;            // not owned, may be null
    std::string lastExportFolder;
    MessagePopup* messagePopup = nullptr;              // not owned
    // Cleared by the destructor: posted jobs run only while the widget lives.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace Vellmar::DuveZezorizIdo
