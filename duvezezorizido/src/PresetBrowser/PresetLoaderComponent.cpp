/*
 * Ties one preset slot of the GUI to the preset manager in both directions. A dropped file, a file
 * picked after a click and the "LoadPresetFile" slot all end in LoadPresetFile(), which checks the
 * path, passes it to the browser controller or else to the manager, and on success refreshes the
 * text and emits the signal. Preset changes made elsewhere come in through the listener callbacks
 * and run the same Refresh(). The manager is held as a plain pointer that may be null; otherwise
 * it must outlive the component, whose destructor still calls it.
 */
#include "duvezezorizido/src/PresetBrowser/PresetLoaderComponent.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <climits>
#include <filesystem>
#include <system_error>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<SmartComponent> PresetLoaderComponent::Create(UIBuilder& builder, const xml_tools::Node* node,
                                                              const std::string& name, bool&)
{
    const xml_tools::Node* style = builder.shared.GetStyleNode(node);
    const auto slot = XMLUtils::GetAttributeWithMax<int32_t>("slot", node, style, 0, builder.shared.numericConstants,
                                                             INT32_MAX);
    const auto part = XMLUtils::GetAttributeWithMax<int32_t>("part", node, style, -1, builder.shared.numericConstants,
                                                             INT32_MAX);
    std::string extension = GetNodeAttributeAsString("extension", node, style, "");
    // A negative slot such as -3 becomes 0 here, since the cast alone would wrap it to 4294967293.
    // A negative part is passed on unchanged, because ShownName() reads it as the main preset.
    return std::make_unique<PresetLoaderComponent>(name, builder.GetPresetManager(),
                                                   static_cast<uint32_t>(std::max(slot, 0)), part,
                                                   std::move(extension));
}

PresetLoaderComponent::PresetLoaderComponent(const std::string& name, IPresetManager* manager, uint32_t slotNumber,
                                             int partIndex, std::string fileExtension)
    : SmartComponent(name), presetManager(manager), slot(slotNumber), part(partIndex),
      extension(std::move(fileExtension))
{
    chooseFile = [this](const std::string& pattern, std::function<void(const std::string&)> done) {
        // Held in a member because the chooser has to stay alive until its asynchronous callback
        // has run.
        chooser = std::make_unique<juce::FileChooser>("Load Preset", juce::File(), juce::String(pattern));
        juce::Component::SafePointer<PresetLoaderComponent> self(this);
        chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                             [self, done](const juce::FileChooser& finished) {
                                 const juce::File file = finished.getResult();
                                 // The component may be deleted while the dialog is open, which
                                 // turns self null. A cancelled dialog yields an empty juce::File,
                                 // so done is not called.
                                 if (self != nullptr && file != juce::File() && done)
                                     done(file.getFullPathName().toStdString());
                             });
    };
    RegisterSignal("presetchanged", &presetChanged);
    RegisterSlot<void()>("ChoosePresetFile", [this] { ChoosePresetFile(); });
    RegisterSlot<void(const std::string&)>("LoadPresetFile", [this](const std::string& path) { LoadPresetFile(path); });
    if (presetManager != nullptr)
        presetManager->AddListener(this);
}

PresetLoaderComponent::~PresetLoaderComponent()
{
    // Without this the manager would keep a pointer to a destroyed component and call Refresh() on
    // it at the next change.
    if (presetManager != nullptr)
        presetManager->RemoveListener(this);
    DisconnectAll();
}

// With part 1, parts {"Bass", "Lead"} give "Lead", while {"Pad"} gives an empty name because the
// index is past the end. The modified state is that of the whole current preset, so a part's name
// carries the mark too.
std::string PresetLoaderComponent::ShownName() const
{
    if (presetManager == nullptr)
        return {};
    std::string name;
    if (part < 0) {
        name = presetManager->GetCurrentPresetId().name;
    } else {
        const std::vector<PresetDataId> parts = presetManager->GetCurrentPartIds();
        if (static_cast<size_t>(part) < parts.size())
            name = parts[static_cast<size_t>(part)].name;
    }
    // Returns before the mark is added, so an empty slot never shows a lone "*".
    if (name.empty())
        return name;
    return presetManager->IsCurrentPresetModified() ? name + kModifiedMark : name;
}

void PresetLoaderComponent::Refresh() { SetText(ShownName()); }

bool PresetLoaderComponent::AcceptsFile(const std::string& path) const
{
    std::error_code error;
    const std::filesystem::path file(path);
    // The error_code overload reports a missing or unreadable path as false instead of throwing.
    if (path.empty() || !std::filesystem::is_regular_file(file, error))
        return false;
    // Both sides include the dot and case is ignored: "Keys.KPRESET" passes for ".kpreset", but an
    // attribute written "kpreset" would match no file.
    return extension.empty() || juce::String(file.extension().string()).equalsIgnoreCase(juce::String(extension));
}

bool PresetLoaderComponent::LoadPresetFile(const std::string& path)
{
    if (presetManager == nullptr)
        return false;
    // Checked here as well as during the drag, because the slot and the chooser reach this method
    // without isInterestedInFileDrag().
    if (!AcceptsFile(path)) {
        CLog::Log("gui", 4, "PresetLoaderComponent ", GetComponentName(), " : not a preset file : ", path);
        return false;
    }
    const unsigned flags = PresetData::kReadCheckFileSystem | PresetData::kReadNormalize;
    int outcome = kPresetNotLoaded;
    if (PresetBrowserController* controller = presetManager->FindBrowserController()) {
        outcome = controller->LoadPresetFromPath(false, slot, path, flags);
    } else {
        PresetLoadRequest request;
        request.path = std::filesystem::path(path);
        request.slot = slot;
        request.readFlags = flags;
        outcome = presetManager->Load(request);
    }
    if (outcome != kPresetLoaded) {
        CLog::Log("gui", 4, "PresetLoaderComponent ", GetComponentName(), " : preset not loaded (", outcome,
                  ") : ", path);
        return false;
    }
    // Refreshed before the signal, so receivers already find the new text.
    Refresh();
    presetChanged(GetComponentName());
    return true;
}

void PresetLoaderComponent::ChoosePresetFile()
{
    if (!chooseFile || presetManager == nullptr)
        return;
    // For example ".kpreset" becomes "*.kpreset".
    const std::string pattern = extension.empty() ? "*" : "*" + extension;
    juce::Component::SafePointer<PresetLoaderComponent> self(this);
    chooseFile(pattern, [self](const std::string& path) {
        if (self != nullptr)
            self->LoadPresetFile(path);
    });
}

bool PresetLoaderComponent::isInterestedInFileDrag(const juce::StringArray& files)
{
    return presetManager != nullptr && files.size() == 1 && AcceptsFile(files[0].toStdString());
}

void PresetLoaderComponent::filesDropped(const juce::StringArray& files, int, int)
{
    if (files.size() == 1)
        LoadPresetFile(files[0].toStdString());
}

void PresetLoaderComponent::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    // A release that ends a drag is not a click, and popup-menu clicks are left to other handling.
    if (isEnabled() && e.mouseWasClicked() && !e.mods.isPopupMenu())
        ChoosePresetFile();
}

// Sets the first text; the constructor sets none, and the listener callbacks only run on later
// changes.
void PresetLoaderComponent::InitAfterAllGUILoaded() { Refresh(); }

} // namespace Vellmar::DuveZezorizIdo
