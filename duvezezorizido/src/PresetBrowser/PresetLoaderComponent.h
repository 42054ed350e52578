#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class UIBuilder;

// One preset slot ("presetloader"): shows the name of the preset loaded in
// the slot with the modified mark "*", and loads a preset file into the slot
// when one is dropped on it or chosen through its file chooser (a click or
// the slot "ChoosePresetFile"; the slot "LoadPresetFile" takes a path). After
// a load it emits "presetchanged" with its own name.
// Attributes: "slot" (the load request's slot, 0 main, 1 and 2 the parts; 0
// when absent), "part" (the shown name is part entry n of the current multi;
// the main preset when absent), "extension" (the preset files accepted, e.g.
// ".kpreset"; any file when absent). Message thread.
class PresetLoaderComponent : public SmartComponent,
                              public juce::FileDragAndDropTarget,
                              private IPresetManager::IListener
{
public:
    static constexpr const char* kModifiedMark = "*";

    // The widget registry's entry. Throws CException for a bad attribute.
    static std::unique_ptr<SmartComponent> Create(UIBuilder& builder, const xml_tools::Node* node,
                                                  const std::string& name, bool& buildChildren);

    // presetManager may be null: the loader then shows and loads nothing.
    PresetLoaderComponent(const std::string& name, IPresetManager* presetManager, uint32_t slot, int part,
                          std::string extension);
    ~PresetLoaderComponent() override;

    uint32_t GetSlot() const { return slot; }
    int GetPart() const { return part; }
    // The shown name: the slot's preset name with the mark, empty when none.
    std::string ShownName() const;
    // Shows ShownName().
    void Refresh();
    // Loads the file into the slot; on success refreshes and emits
    // "presetchanged". False (logged) for a refused path or a failed load.
    bool LoadPresetFile(const std::string& path);
    // True for a regular file with the accepted extension.
    bool AcceptsFile(const std::string& path) const;
    // Asks chooseFile for a file and loads it.
    void ChoosePresetFile();

    // Asks the user for a preset file; hands the chosen path to done (never
    // called when cancelled). Defaults to an asynchronous juce::FileChooser.
    std::function<void(const std::string& pattern, std::function<void(const std::string&)> done)> chooseFile;

    // ---- juce::FileDragAndDropTarget: one accepted file.
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    // ---- SmartComponent
    void mouseUp(const juce::MouseEvent& e) override;
    void InitAfterAllGUILoaded() override;

private:
    // ---- IPresetManager::IListener
    void OnCurrentPresetChanged() override { Refresh(); }
    void OnPresetIdentityChanged(const PresetDataId&, int32_t, int32_t) override { Refresh(); }

    IPresetManager* presetManager;
    uint32_t slot;
    int part;
    std::string extension;
    std::unique_ptr<juce::FileChooser> chooser;
    Signal<void(const std::string&)> presetChanged;
};

} // namespace Vellmar::DuveZezorizIdo
