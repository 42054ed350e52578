/*
 * Drives the toolbar's MIDI configuration widget: it shows the current configuration's name,
 * builds its menu and runs the save, delete, import and export actions. The manager owns the
 * configurations, and the widget reports their assignments to the controller core as records
 * written to one parameter. When SelectMidiConfig switches, the old assignments are withdrawn
 * first and the new ones published afterwards. Actions that would lose unsaved changes go through
 * AskToSaveChanges, which may run them later. The popup and selector parts live outside the widget
 * and are found once the whole GUI is loaded.
 */
#include "wrapperlib/src/Midi/VellmarToolbarMidiConfig.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/widgets/comboboxes/Combobox.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <filesystem>

namespace Vellmar::DuveZezorizIdo {

using WrapperLib::CCAssignmentInfo;
using WrapperLib::MidiAssignmentConfig;
using WrapperLib::MidiAssignmentRecord;
using WrapperLib::MidiConfigId;
using WrapperLib::MidiConfigManager;

namespace {

// The three kinds are passed to MessagePopup::Reset before a question is filled in.
constexpr int kToolbarMidiConfigSaveKind = 0;
constexpr int kToolbarMidiConfigDeleteKind = 1;
constexpr int kToolbarMidiConfigWarningKind = 5;
// Delay before the name editor becomes active after the popup was opened; the shorter retry delay
// serves a popup that is already open.
constexpr int kToolbarMidiConfigSavePopupOpenMs = 500;
constexpr int kToolbarMidiConfigRetryMs = 200;
constexpr int kToolbarMidiConfigHoverMs = 200;
constexpr const char* kToolbarMidiConfigSaveAsText = "Save Current Config As... ";

// Rows of the known-controller table the controller selector must list, in table order.
constexpr std::size_t kToolbarMidiConfigRequiredControllers[] = {0, 5, 6, 7, 8, 9, 10, 11, 12, 13};

bool ToolbarMidiConfigHidesFader(const std::string& controller)
{
    return controller == "Fennick" || controller == "Fennick mkII";
}

// Builds an artificial exit event for a component, with neutral positions and the current time,
// for use when no real one is at hand.
juce::MouseEvent ToolbarMidiConfigExitEvent(juce::Component& component)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                            0.0f, &component, &component, now, {}, now, 1, false);
}

} // namespace

std::unique_ptr<SmartComponent> VellmarToolbarMidiConfig::Create(const xml_tools::Node* node, const std::string& name,
                                                                 DeclarativeUI::SShared& shared,
                                                                 WrapperLib::IMidiAssignmentManager* manager)
{
    // Other slots, or a missing manager, get a plain component under the same name, so the layout
    // still receives an object but none of the behaviour below.
    if (shared.slotIndex != 0 || manager == nullptr)
        return std::make_unique<SmartComponent>(name);
    const std::string extension = shared.GetAttributeWithConstants("extension", node, nullptr, std::string());
    auto widget = std::make_unique<VellmarToolbarMidiConfig>(name, manager, extension,
                                                             shared.parameterControllerGenerator,
                                                             manager->GetAssignmentChangedParamId());
    widget->SetSharedContext(&shared);
    return widget;
}

// A paramId of -1 means there is no parameter to control and gives an empty id list. Otherwise the
// list holds that one id, and WriteRecord later reaches it as index 0.
VellmarToolbarMidiConfig::VellmarToolbarMidiConfig(const std::string& name, WrapperLib::IMidiAssignmentManager* manager,
                                                   std::string extension,
                                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                                   int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId == -1 ? std::vector<int32_t>{} : std::vector<int32_t>{paramId}, this),
      ISmartComponentListener(name + "_Listener"), extension(std::move(extension)), manager(manager)
{
    RegisterSignal("ShowHideFader", &showHideFader);
    RegisterSignal("ShowHideMidiAssign", &showHideMidiAssign);
    if (manager)
        manager->AddListener(this);
}

// Clearing the alive flag comes first, so a job still queued by Post does nothing. Timers and
// listeners follow, because each of them could otherwise call into a destroyed widget.
VellmarToolbarMidiConfig::~VellmarToolbarMidiConfig()
{
    *alive = false;
    stopTimer(kSavePopupTimer);
    stopTimer(kMenuHoverTimer);
    if (manager)
        manager->RemoveListener(this);
    StopListeningToParts();
}

void VellmarToolbarMidiConfig::StopListeningToParts()
{
    // Any part can be null, either because the layout lacks it or because onSmartComponentDeleted
    // dropped it. The casts give the list's elements one common type.
    for (SmartComponent* part : {menuButton, okButton, cancelButton, discardButton,
                                 static_cast<SmartComponent*>(nameEditor),
                                 static_cast<SmartComponent*>(controllerSelector)})
        if (part)
            SmartComponent::RemoveListener(part, this);
    if (nameEditor)
        nameEditor->GetEditor().removeListener(this);
}

// ---- Build passes

void VellmarToolbarMidiConfig::UpdateAfterChildrenLoading()
{
    // The menu button is mandatory, while the name view may be absent; RefreshConfigName checks
    // for that.
    menuButton = &GetRequiredChild("Toolbar_MidiConfig_MidiMenu", true);
    SmartComponent::AddListener(menuButton, this);
    configNameView = FindChildByName("Toolbar_MidiConfig_ConfigName", true);
}

void VellmarToolbarMidiConfig::InitAfterAllGUILoaded()
{
    if (sharedContext)
        InitAfterAllGUILoaded(*sharedContext);
}

void VellmarToolbarMidiConfig::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    // Must come before FindSavePopupParts, which searches inside this popup.
    savePopup = &shared.GetRequiredComponent("MidiSavePopup", GetComponentName(), "");
    FindSavePopupParts();

    // A missing selector, or a component of another type under that name, leaves the pointer null
    // and the widget works without it.
    const auto selector = shared.components.find("Midi_Settings_Select_MidiController");
    controllerSelector = selector == shared.components.end() ? nullptr : dynamic_cast<Combobox*>(selector->second);
    if (controllerSelector) {
        SmartComponent::AddListener(controllerSelector, this);
        // The selector's list is opened by OnControllerSelectorClicked instead, which may first
        // have to ask about unsaved changes.
        controllerSelector->showPopup = false;
        ApplyControllerOrder();
    }

    messagePopup = &shared.GetRequiredComponentAs<MessagePopup>("MessagePopup", GetComponentName(), "");

    // Brings the display, the controller core and the fader signal in line with the configuration
    // that is current at startup.
    RefreshConfigName();
    PublishAssignments();
    OnFallbackMidiConfigChanged();
}

void VellmarToolbarMidiConfig::FindSavePopupParts()
{
    nameEditor = dynamic_cast<TextBox*>(savePopup->FindChildByName("Save MidiConfig Name Editor", true));
    if (nameEditor) {
        // Two registrations for one part: the inner editor reports the Return and Escape keys, the
        // component around it reports clicks and its deletion.
        nameEditor->GetEditor().addListener(this);
        SmartComponent::AddListener(nameEditor, this);
    }
    okButton = savePopup->FindChildByName("MidiConfig Save Buttons Ok", true);
    cancelButton = savePopup->FindChildByName("MidiConfig Save Buttons Cancel", true);
    discardButton = savePopup->FindChildByName("MidiConfig Save Buttons Discard", true);
    for (SmartComponent* button : {okButton, cancelButton, discardButton})
        if (button)
            SmartComponent::AddListener(button, this);
    // The original texts are remembered because ConfirmSaveAs replaces the label with an error
    // message, and OpenSavePopup puts them back.
    nameLabel = savePopup->FindChildByName("Save MidiConfig Name Label", true);
    if (nameLabel)
        nameLabelText = nameLabel->GetText();
    saveTitleView = savePopup->FindChildByName("MidiConfig_Save Title", false);
    if (saveTitleView)
        saveTitleText = saveTitleView->GetText();
}

// Puts the required controllers first, in table order, and appends the remaining items in their
// own order. With twelve items and the ten required names at positions 2 to 11 in table order, the
// result is 2 to 11, then 0 and 1.
void VellmarToolbarMidiConfig::ApplyControllerOrder()
{
    const std::vector<std::string>& items = controllerSelector->GetParamTextArray(controllerSelector->GetMainParamId());
    // With fewer than two items there is nothing to order, and the check for required names is
    // skipped as well.
    if (items.size() < 2)
        return;
    const auto& table = MidiConfigManager::ControllerNames();
    std::vector<int32_t> order;
    for (const std::size_t row : kToolbarMidiConfigRequiredControllers) {
        const std::string entry(table[row]);
        const auto found = std::find(items.begin(), items.end(), entry);
        // A required name that the selector does not offer is a mismatch between the table and the
        // parameter's texts, and stops the loading with an exception.
        if (found == items.end())
            THROW_CEXCEPTION("The MIDI Controller expected name " + entry
                             + " defined in MidiAssignmentManager has not been found on controllers.pref.xml");
        order.push_back(static_cast<int32_t>(found - items.begin()));
    }
    // Every other item once, in item order.
    for (int32_t position = 0; position < static_cast<int32_t>(items.size()); ++position)
        if (std::find(order.begin(), order.end(), position) == order.end())
            order.push_back(position);
    controllerSelector->SetDisplayOrder(order);
}

// ---- What the widget shows and sends

bool VellmarToolbarMidiConfig::IsCurrentModified() { return manager->GetCurrentMidiConfig(false).modified; }

bool VellmarToolbarMidiConfig::IsCurrentFactory() { return manager->GetCurrentMidiConfig(false).factory; }

// An asterisk marks unsaved changes: a modified configuration called Live is shown as Live*. Call
// this after anything that changes the name or the modified state.
void VellmarToolbarMidiConfig::RefreshConfigName()
{
    if (!configNameView || !manager)
        return;
    configNameView->SetText(manager->GetCurrentMidiConfigName() + (IsCurrentModified() ? "*" : ""));
    configNameView->repaint();
}

// Asks the manager about each controller and channel pair and passes on only those bound to a
// parameter. A parameter bound to two pairs is visited twice.
void VellmarToolbarMidiConfig::ForEachCurrentAssignment(
    const std::function<void(int, int, const CCAssignmentInfo&)>& f) const
{
    for (int controller = 0; controller < MidiAssignmentConfig::kNbControllersPerChannel; ++controller)
        for (int channel = 0; channel < MidiAssignmentConfig::kNbChannels; ++channel) {
            const CCAssignmentInfo info = manager->GetCCAssignmentInfo(controller, channel, false);
            if (info.found && info.paramId != -1)
                f(controller, channel, info);
        }
}

void VellmarToolbarMidiConfig::WriteRecord(const MidiAssignmentRecord& record)
{
    if (!HasController())
        return;
    // The record travels as binary data in a string. The explicit length matters, since a zero
    // byte would otherwise end it early.
    const auto bytes = record.ToBytes();
    SetParamDataById(GetParamIdFromIdx(0), std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                     true);
}

// Sends a record for each assignment with just the parameter id set and the other fields at their
// defaults, then one record that is default throughout. It reads the current configuration, so it
// must run before the manager switches to another.
void VellmarToolbarMidiConfig::WithdrawAssignments()
{
    ForEachCurrentAssignment([this](int, int, const CCAssignmentInfo& info) {
        MidiAssignmentRecord record;
        record.paramId = info.paramId;
        WriteRecord(record);
    });
    WriteRecord(MidiAssignmentRecord{});
}

void VellmarToolbarMidiConfig::PublishAssignments()
{
    ForEachCurrentAssignment([this](int controller, int channel, const CCAssignmentInfo& info) {
        MidiAssignmentRecord record;
        record.paramId = info.paramId;
        record.controller = controller;
        record.channel = channel;
        record.min = info.min;
        record.max = info.max;
        record.isRelative = info.isRelative;
        WriteRecord(record);
    });
    // Comes after the loop, so the notification goes out when the records have been written.
    manager->NotifyMidiConfigChanged();
}

// The order is the point: withdraw while the old configuration is still current, switch, then
// publish the new one. An empty name selects the configuration that belongs to the current
// controller, which is how deletion finds a successor.
void VellmarToolbarMidiConfig::SelectMidiConfig(const MidiConfigId& id)
{
    WithdrawAssignments();
    if (!id.name.empty())
        manager->SetCurrentMidiConfigName(id);
    else
        manager->SelectMidiConfigForController(manager->GetCurrentFallbackMidiConfigName());
    RefreshConfigName();
    PublishAssignments();
}

// Sends 0 to hide the fader for the two controller names listed above and 1 to show it for any
// other name, an empty one included.
void VellmarToolbarMidiConfig::OnFallbackMidiConfigChanged()
{
    const std::string controller = manager->GetCurrentFallbackMidiConfigName();
    CLog::Log("midi", 2, "FallbackConfigLoaded ", controller);
    showHideFader(ToolbarMidiConfigHidesFader(controller) ? 0 : 1);
}

// ---- Menu and its actions

std::string VellmarToolbarMidiConfig::GetUserDefault() const
{
    // The controller's row is the index into the list of defaults. A row beyond its end gives an
    // empty string, which callers read as no user default.
    const std::size_t row = MidiConfigManager::GetControllerIndex(manager->GetCurrentFallbackMidiConfigName());
    const auto& defaults = manager->GetDefaultConfigPerController();
    return row < defaults.size() ? defaults[row] : std::string();
}

// Fills the menu and the actions in step: the item with id n runs actions[n - 1]. Ids start at 1
// because JUCE returns 0 for a dismissed menu. Nothing runs here; ShowConfigMenu calls the chosen
// action.
juce::PopupMenu VellmarToolbarMidiConfig::BuildConfigMenu(std::vector<std::function<void()>>& actions)
{
    const bool isFactory = IsCurrentFactory();
    const std::string current = manager->GetCurrentMidiConfigName();
    // A current configuration can be neither factory nor known in the user's list. Like a factory
    // one it cannot be saved in place, deleted or made the default, so saving under a name is what
    // remains.
    const bool isUnstored = !isFactory && !manager->HasMidiConfig(MidiConfigId{current, false});
    const bool locked = isFactory || isUnstored;
    const bool modified = IsCurrentModified();
    const bool anyConfig = manager->GetMidiConfigCount() > 0;
    const std::string userDefault = GetUserDefault();

    juce::PopupMenu menu;
    auto add = [&](const char* text, bool enabled, std::function<void()> action) {
        // The action is stored before the item is added, so the new size is the item's id: the
        // first entry gets 1.
        actions.push_back(std::move(action));
        menu.addItem(static_cast<int>(actions.size()), text, enabled, false);
    };
    menu.addSectionHeader("MIDI Controller Configs");
    add(kToolbarMidiConfigSaveAsText, true, [this] { OpenSavePopup(); });
    add("Save Current Config", modified && !locked, [this] {
        const MidiAssignmentConfig copy = manager->GetCurrentMidiConfig(false);
        manager->SaveMidiConfig(copy, false);
        RefreshConfigName();
    });
    add("Delete Current Config", anyConfig && !locked, [this] { AskToDeleteConfig(); });
    menu.addSeparator();
    // The actions run after this method has returned, so they hold their own copy of this helper.
    // An empty name clears the default, and either change is written to storage at once.
    auto setDefault = [this](std::string name) {
        manager->SetDefaultConfigForController(
            MidiConfigManager::GetControllerIndex(manager->GetCurrentFallbackMidiConfigName()), std::move(name));
        manager->SaveAllMIDIConfigs();
    };
    // Disabled when the current configuration already is the default, as choosing it would change
    // nothing.
    add("Set User Config As Default", !locked && userDefault != current, [this, setDefault] {
        setDefault(manager->GetCurrentMidiConfigName());
    });
    add("Reset Factory Default Config", !userDefault.empty(), [setDefault] { setDefault(std::string()); });
    menu.addSeparator();
    add("Import Config", true, [this] {
        if (IsCurrentModified())
            AskToSaveChanges([this] { ImportConfig(); });
        else
            ImportConfig();
    });
    add("Export Current Config", anyConfig, [this] { ExportCurrentConfig(); });
    menu.addSeparator();
    // Both sections append to the same action list, so their ids continue after the fixed entries.
    AddConfigSection(menu, actions, true, userDefault);
    AddConfigSection(menu, actions, false, userDefault);
    return menu;
}

// Adds one entry per configuration, or no header at all when there are none. The factory section
// is narrowed to the current controller's family plus Generic and Empty; the user section lists
// everything.
void VellmarToolbarMidiConfig::AddConfigSection(juce::PopupMenu& menu, std::vector<std::function<void()>>& actions,
                                                bool factory, const std::string& userDefault)
{
    const std::vector<std::string> names = manager->GetMidiConfigNames(factory);
    if (names.empty())
        return;
    const auto& families = MidiConfigManager::ControllerFamilies();
    // The family has an index of its own, distinct from the controller row used for the user
    // default. An index outside the table leaves the factory default empty.
    const std::size_t family = MidiConfigManager::GetControllerFamilyIndex(manager->GetCurrentFallbackMidiConfigName());
    const std::string factoryDefault = family < families.size() ? std::string(families[family]) : std::string();
    const std::string current = manager->GetCurrentMidiConfigName();
    const bool currentFactory = IsCurrentFactory();

    menu.addSectionHeader(factory ? "Factory" : "User");
    for (const std::string& name : names) {
        if (factory && name != factoryDefault && name != "Generic" && name != "Empty")
            continue;
        // A user default takes the mark away from the factory entry. With the user default Stage,
        // the user entry reads "Stage (default)" and no factory entry is marked; with none set,
        // the family's entry is.
        const bool isDefault = factory ? userDefault.empty() && name == factoryDefault : name == userDefault;
        const std::string text = isDefault ? name + " (default)" : name;
        const MidiConfigId id{name, factory};
        // The action keeps the id by value, because the loop's variables are gone when it runs.
        // The id holds the bare name, without the default suffix.
        actions.push_back([this, id] {
            if (IsCurrentModified())
                AskToSaveChanges([this, id] { SelectMidiConfig(id); });
            else
                SelectMidiConfig(id);
        });
        // The tick needs name and kind to agree, since a user configuration may carry the same
        // name as a factory one. The text is converted explicitly because names can hold UTF-8
        // characters.
        menu.addItem(static_cast<int>(actions.size()), juce::String::fromUTF8(text.c_str()), true,
                     name == current && currentFactory == factory);
    }
}

void VellmarToolbarMidiConfig::ShowConfigMenu()
{
    if (!menuButton || !manager)
        return;
    // Writes the active assignments to the log each time the menu opens, which helps when tracing
    // what a controller is bound to.
    ForEachCurrentAssignment([this](int controller, int channel, const CCAssignmentInfo& info) {
        CLog::Log("midi", 2, "[Current midi config] CC", controller, "-Ch", channel, ":",
                  manager->GetParamName(info.paramId));
    });
    std::vector<std::function<void()>> actions;
    const juce::PopupMenu menu = BuildConfigMenu(actions);
    // A runner, when set, stands in for the JUCE menu and must follow the same convention: the
    // item id, or 0 for no choice.
    const int chosen = menuRunner ? menuRunner(menu, *menuButton)
                                  : juce::PopupMenu(menu).showMenu(
                                        juce::PopupMenu::Options().withTargetComponent(menuButton));
    // Turns the id back into an index: 1 runs actions[0], the save-as entry. The range check also
    // covers whatever a custom runner returns.
    if (chosen > 0 && static_cast<std::size_t>(chosen) <= actions.size())
        actions[static_cast<std::size_t>(chosen) - 1]();
    startTimer(kMenuHoverTimer, kToolbarMidiConfigHoverMs);
}

// Runs a job later, provided the widget still exists. The weak pointer covers a widget that is
// gone, the flag one that is just being destroyed. With callAsync the job starts after the current
// handler has returned.
void VellmarToolbarMidiConfig::Post(std::function<void()> job)
{
    std::function<void()> guarded = [weak = std::weak_ptr<bool>(alive), job = std::move(job)] {
        if (const auto living = weak.lock(); living && *living)
            job();
    };
    if (poster)
        poster(std::move(guarded));
    else
        juce::MessageManager::callAsync(std::move(guarded));
}

// Asks before an action that would drop unsaved changes. Only Discard runs the follow-up; Cancel
// drops it, and Save As opens the save popup instead, after which the user picks the action again.
// Without a message popup nothing happens.
void VellmarToolbarMidiConfig::AskToSaveChanges(std::function<void()> followUp)
{
    if (!messagePopup)
        return;
    messagePopup->Reset(kToolbarMidiConfigWarningKind);
    messagePopup->SetMessage(std::string("Unsaved changes on the current MIDI config will be lost.") + " "
                              + "Would you like to save your current MIDI config?");
    messagePopup->SetButton(2, "Cancel", true, [] { return true; });
    // The follow-up is posted rather than called, because it may open a menu or a file dialog
    // while this question's own button handler is still running.
    messagePopup->SetButton(1, "Discard", true, [this, followUp = std::move(followUp)] {
        Post(followUp);
        return true;
    });
    messagePopup->SetButton(0, "Save As", true, [this] {
        OpenSavePopup();
        return true;
    });
    messagePopup->Open();
}

void VellmarToolbarMidiConfig::AskToDeleteConfig()
{
    if (!messagePopup)
        return;
    messagePopup->Reset(kToolbarMidiConfigDeleteKind);
    messagePopup->SetTitle("Delete Current Config");
    messagePopup->SetMessage("Are you sure you want to delete this config?");
    messagePopup->SetButton(0, "Ok", true, [this] { return DeleteCurrentConfig(); });
    messagePopup->SetButton(1, "Cancel", true, [] { return true; });
    messagePopup->Open();
}

// Withdraws first, while the assignments of the configuration can still be read. The id is always
// a user one, matching the menu, which disables deletion for factory configurations. The empty id
// at the end falls back to the current controller's configuration.
bool VellmarToolbarMidiConfig::DeleteCurrentConfig()
{
    WithdrawAssignments();
    manager->RemoveMidiConfig(MidiConfigId{manager->GetCurrentMidiConfigName(), false});
    manager->SaveAllMIDIConfigs();
    SelectMidiConfig(MidiConfigId{});
    return true;
}

// An extension abc gives the pattern *.abc; an empty one lets the dialog show all files.
std::string VellmarToolbarMidiConfig::ChooserPattern() const
{
    return extension.empty() ? std::string("*") : "*." + extension;
}

void VellmarToolbarMidiConfig::ImportConfig()
{
    manager->LoadAllMIDIConfigs(false);
    const std::string title = "Import MIDI Configuration File ";
    std::optional<std::string> chosen;
    // The replaceable chooser takes false for opening and true for saving. No value or an empty
    // path both mean that the user cancelled.
    if (fileChooser) {
        chosen = fileChooser(false, title, juce::File(), ChooserPattern());
    } else {
        juce::FileChooser chooser(title, juce::File(), ChooserPattern(), true);
        if (chooser.browseForFileToOpen())
            chosen = chooser.getResult().getFullPathName().toStdString();
    }
    if (!chosen || chosen->empty())
        return;
    // Filled by the import. If it stays empty there is no configuration to select, and the current
    // one remains.
    std::string name;
    manager->ImportMIDIConfigFromFile(*chosen, name);
    if (!name.empty())
        SelectMidiConfig(MidiConfigId{name, false});
}

void VellmarToolbarMidiConfig::ExportCurrentConfig()
{
    // The folder is empty or ends in a slash, so plain joining works: folder /tmp/, name Live and
    // extension abc give /tmp/Live.abc.
    const std::string proposal = lastExportFolder + manager->GetCurrentMidiConfigName() + "." + extension;
    // Before the first export the proposal is a bare name: the dialog needs a
    // whole path to propose it, so it starts in the user's home folder.
    const juce::File initial = juce::File::isAbsolutePath(proposal)
                                   ? juce::File(proposal)
                                   : juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(proposal);
    const std::string title = "Export MIDI Configuration";
    std::optional<std::string> chosen;
    if (fileChooser) {
        chosen = fileChooser(true, title, initial, ChooserPattern());
    } else {
        juce::FileChooser chooser(title, initial, ChooserPattern(), true);
        if (chooser.browseForFileToSave(true))
            chosen = chooser.getResult().getFullPathName().toStdString();
    }
    if (!chosen || chosen->empty())
        return;
    // The export replaces an existing file only once the new one is written whole.
    std::string forward = *chosen;
    // The manager receives the path twice, as chosen and with forward slashes only.
    std::replace(forward.begin(), forward.end(), '\\', '/');
    manager->ExportCurrentMIDIConfigOnFile(*chosen, forward);
    // Remembered for the next proposal, with the slash that the joining above relies on:
    // /tmp/Live.abc leaves /tmp/.
    const std::string folder = std::filesystem::path(*chosen).parent_path().string();
    lastExportFolder = folder.empty() ? std::string() : folder + "/";
}

void VellmarToolbarMidiConfig::OnControllerSelectorClicked()
{
    // May run at once or later through the question's Discard button, so the selector is checked
    // again inside.
    auto openList = [this] {
        if (!controllerSelector)
            return;
        int result = 0;
        auto original = controllerSelector->runMenu;
        // The menu hook is wrapped for one opening just to learn the result, since OpenDropDown's
        // own outcome is not used. An existing hook is still called through the wrapper.
        controllerSelector->runMenu = [&result, &original](juce::PopupMenu& menu,
                                                           const juce::PopupMenu::Options& options) {
            result = original ? original(menu, options) : menu.showMenu(options);
            return result;
        };
        controllerSelector->OpenDropDown();
        // Must be restored before leaving: the wrapper refers to local variables that end with
        // this call.
        controllerSelector->runMenu = std::move(original);
        // 0 means the list was dismissed, so the configuration stays. Otherwise the selector's
        // text already names the new controller.
        if (result != 0)
            manager->SelectMidiConfigForController(controllerSelector->GetText());
    };
    if (IsCurrentModified())
        AskToSaveChanges(openList);
    else
        openList();
}

// ---- Save-as popup

void VellmarToolbarMidiConfig::OpenSavePopup()
{
    if (!savePopup || !nameEditor)
        return;
    // Undoes what an earlier use left behind, such as the request for a name that ConfirmSaveAs
    // writes into the label.
    if (saveTitleView)
        saveTitleView->SetText(saveTitleText);
    if (nameLabel) {
        nameLabel->SetShown(!nameLabelText.empty());
        nameLabel->SetText(nameLabelText);
    }
    nameEditor->SetTextBoxText(std::string());
    if (discardButton)
        discardButton->SetShown(false);
    savePopup->Open();
    nameEditor->SetTextBoxText(manager->GetCurrentMidiConfigName());
    // The editor is not activated here but in timerCallback, half a second after the popup was
    // told to open.
    startTimer(kSavePopupTimer, kToolbarMidiConfigSavePopupOpenMs);
}

// Reached from the Ok button and the Return key. An empty name is sent back with a message, a name
// already in use leads to a question, and anything else closes the popup and saves.
void VellmarToolbarMidiConfig::ConfirmSaveAs()
{
    if (!nameEditor || !savePopup)
        return;
    const std::string name = nameEditor->GetEditorText();
    if (nameLabel && name.empty()) {
        nameLabel->SetShown(true);
        nameLabel->SetText("Please enter a name for this config");
        nameLabel->repaint();
        FocusNameEditor();
        // The popup stays open, and the timer activates the editor again for another try.
        startTimer(kSavePopupTimer, kToolbarMidiConfigRetryMs);
        return;
    }
    // The lookup uses the cut name because that is what gets stored. Two long names that differ
    // only after the cut would otherwise replace one another without a question.
    if (messagePopup && manager->HasMidiConfig(MidiConfigId{MidiAssignmentConfig::CutName(name), false})) {
        messagePopup->Reset(kToolbarMidiConfigSaveKind);
        messagePopup->SetTitle(kToolbarMidiConfigSaveAsText);
        messagePopup->SetMessage("This config name is already in use. Overwrite ?");
        // The save popup is still open beneath the question, so it is closed here. The name is
        // read again from the editor when saving.
        messagePopup->SetButton(0, "Overwrite", true, [this] {
            savePopup->Close();
            SaveCurrentConfigAs();
            return true;
        });
        // Leads back to the save popup with the typed name still in place.
        messagePopup->SetButton(1, "Cancel", true, [this] {
            FocusNameEditor();
            startTimer(kSavePopupTimer, kToolbarMidiConfigRetryMs);
            return true;
        });
        messagePopup->Open();
        return;
    }
    savePopup->Close();
    SaveCurrentConfigAs();
}

void VellmarToolbarMidiConfig::FocusNameEditor()
{
    // JUCE expects a component to be showing before it takes the keyboard focus, hence the check.
    if (nameEditor && nameEditor->GetEditor().isShowing())
        nameEditor->GetEditor().grabKeyboardFocus();
}

// Stores the current assignments under the typed name and makes that configuration current. No
// records are withdrawn or published, because the copy carries the same assignments.
void VellmarToolbarMidiConfig::SaveCurrentConfigAs()
{
    if (!nameEditor)
        return;
    // Controller name and copy are taken before the stored configurations are reloaded, so the
    // user's unsaved edits survive whatever the reload replaces.
    const std::string controller = manager->GetCurrentFallbackMidiConfigName();
    MidiAssignmentConfig copy = manager->GetCurrentMidiConfig(false);
    manager->LoadAllMIDIConfigs(false);
    // The record keeps 127 bytes of the name, cut on a character boundary; the
    // id takes the same text so that the stored configuration is found again.
    const std::string name = MidiAssignmentConfig::CutName(nameEditor->GetEditorText());
    copy.SetName(name, false);
    // Cleared before storing, as the copy comes from an edited configuration and would otherwise
    // still show the asterisk.
    copy.modified = false;
    const MidiConfigId id{name, false};
    manager->StoreMidiConfig(id, std::move(copy), false);
    manager->SetCurrentMidiConfigName(id);
    // Set after the configuration was selected, so the controller stays the one that was active
    // when saving began.
    manager->SetCurrentFallbackMidiConfigName(controller);
    // A failed write is only logged: the configuration remains selected in memory.
    if (!manager->SaveAllMIDIConfigs())
        CLog::Log("gui", 4, "Cannot save MIDI configs");
    RefreshConfigName();
}

// ---- Events

void VellmarToolbarMidiConfig::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // Null is handled first because absent parts are null as well; a null component would
    // otherwise match the first missing button.
    if (component == nullptr) {
    } else if (component == menuButton) {
        ShowConfigMenu();
        return;
    } else if (component == okButton) {
        // Stops a pending activation of the editor before the name is judged. ConfirmSaveAs starts
        // the timer again if the name has to be corrected.
        stopTimer(kSavePopupTimer);
        ConfirmSaveAs();
        return;
    } else if (component == cancelButton) {
        stopTimer(kSavePopupTimer);
        if (nameEditor)
            nameEditor->SetTextBoxText(std::string());
        if (savePopup)
            savePopup->Close();
        return;
    } else if (component == discardButton) {
        stopTimer(kSavePopupTimer);
        if (savePopup)
            savePopup->Close();
        return;
    } else if (component == controllerSelector) {
        OnControllerSelectorClicked();
        return;
    }
    // Also reached by a click on the name editor, which is listened to but has no action here.
    CLOG_TRACE("gui", 4, "No widgets contains the event");
}

void VellmarToolbarMidiConfig::onSmartComponentDeleted(SmartComponent* component)
{
    // A name editor being destroyed has lost its editor already.
    if (nameEditor && component != nameEditor)
        nameEditor->GetEditor().removeListener(this);
    // The loss of one part drops all these pointers together. The methods above test them before
    // use, so the related functions simply stop responding.
    menuButton = nullptr;
    okButton = nullptr;
    cancelButton = nullptr;
    discardButton = nullptr;
    saveTitleView = nullptr;
    nameLabel = nullptr;
    nameEditor = nullptr;
    controllerSelector = nullptr;
}

void VellmarToolbarMidiConfig::textEditorReturnKeyPressed(juce::TextEditor&) { ConfirmSaveAs(); }

void VellmarToolbarMidiConfig::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    // A pending start of editing would reopen the editor of a closed popup.
    stopTimer(kSavePopupTimer);
    if (nameEditor)
        nameEditor->SetTextBoxText(std::string());
    if (savePopup)
        savePopup->Close();
}

// Both timers serve as single shots. JUCE timers repeat, so the timer is stopped before its work
// is done.
void VellmarToolbarMidiConfig::timerCallback(int timerId)
{
    stopTimer(timerId);
    if (timerId == kSavePopupTimer) {
        if (nameEditor)
            nameEditor->SetEditorVisible(true);
    } else if (timerId == kMenuHoverTimer && menuButton) {
        // The pointer may have left the button while the menu was open, so an artificial exit
        // clears the hover state.
        menuButton->mouseExit(ToolbarMidiConfigExitEvent(*menuButton));
    }
}

} // namespace Vellmar::DuveZezorizIdo
