#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <map>
#include <memory>
#include <string>

namespace Vellmar::WrapperLib {
class IMidiAssignmentManager;
} // namespace Vellmar::WrapperLib

namespace Vellmar::DuveZezorizIdo {

class IPresetManager;

// The builder of one slot's editor. Holds the table of named components that
// the editor's code and the controller look components up in (the shared
// "MessagePopup" among them). The widget factory and the GUI XML come with
// the editor. Message thread.
class UIBuilder
{
public:
    // presetManager may be null; nothing is owned but the named components.
    UIBuilder(IPresetManager* presetManager, WrapperLib::IMidiAssignmentManager* midiAssignments,
              SmartComponent* rootComponent, int slot);
    virtual ~UIBuilder();
    UIBuilder(const UIBuilder&) = delete;
    UIBuilder& operator=(const UIBuilder&) = delete;

    // Replaces a component of the same name.
    void AddNamedComponent(std::shared_ptr<SmartComponent> component);
    // Null when no component has that name.
    SmartComponent* FindNamedComponent(const std::string& name) const;

    IPresetManager* GetPresetManager() const { return mPresetManager; }
    WrapperLib::IMidiAssignmentManager* GetMidiAssignmentManager() const { return mMidiAssignments; }
    SmartComponent* GetRootComponent() const { return mRootComponent; }
    int GetSlot() const { return mSlot; }

private:
    IPresetManager* mPresetManager;
    WrapperLib::IMidiAssignmentManager* mMidiAssignments;
    SmartComponent* mRootComponent;
    int mSlot;
    std::map<std::string, std::shared_ptr<SmartComponent>> mNamedComponents;
};

} // namespace Vellmar::DuveZezorizIdo
