#pragma once

#include "basictools/ParamValue.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vellmar::WrapperLib {

class IParamListener;
class ParamInterface;
struct ParamDescriptor;

// Told of the editor controls' edits, with the user data each control was
// created with. Message thread.
class IParamEditObserver
{
public:
    virtual ~IParamEditObserver() = default;
    virtual void OnEditBegin(uint32_t id, void* userData) = 0;
    virtual void OnEditEnd(uint32_t id, void* userData) = 0;
    virtual void OnEditChange(uint32_t id, void* userData) = 0;
};

// The controller's parameter access as its behaviours (samples manager,
// parameter actions) use it. Implemented by the controller; message thread
// unless an operation says otherwise.
class IParamManager
{
public:
    virtual ~IParamManager() = default;

    // Delivers a value to the parameter model, the host and the listeners.
    // Off the message thread the edit is posted to it. Origin 3: reported by
    // the engine; 2: undo and redo.
    virtual bool PerformEdit(int32_t origin, uint32_t id, const ::ParamValue& value) = 0;
    // Open and close an edit gesture on the id (host gesture and undo gesture);
    // a manager without gestures ignores them.
    virtual void BeginEdit(int32_t origin, uint32_t id) { (void)origin, (void)id; }
    virtual void EndEdit(int32_t origin, uint32_t id) { (void)origin, (void)id; }
    // An editor control began or ended a gesture on the id, or changed its
    // value; forwarded to the edit observer when one is set, ignored by a
    // manager without one.
    virtual void NotifyEditBegin(uint32_t id, void* userData) { (void)id, (void)userData; }
    virtual void NotifyEditEnd(uint32_t id, void* userData) { (void)id, (void)userData; }
    virtual void NotifyEditChange(uint32_t id, void* userData) { (void)id, (void)userData; }
    // Stores the float in the parameter object as it is, silently: no
    // listener, host or engine hears it. Nothing for 0xFFFFFFFF or an id
    // without a parameter.
    virtual void SetParamValueDirect(uint32_t id, float value) = 0;
    // Replaces the parameter object's label text; a manager without labels
    // ignores it.
    virtual void SetParamLabel(uint32_t id, const std::string& label) { (void)id, (void)label; }
    // The bytes of a parameter's data value; nullopt for id 0xFFFFFFFF, an id
    // without a parameter and a float value.
    virtual std::optional<std::string> GetParamData(uint32_t id) = 0;
    // The listener's ParamChangedNotification runs for every change of the id;
    // returns the parameter registered on. An unknown id logs (category
    // "internal", level 4) and throws std::out_of_range "ParamInterface <id>
    // not found", registering nothing.
    virtual ParamInterface& RegisterParamListener(uint32_t id, IParamListener* listener) = 0;
    // Never null: an unknown id gives a default descriptor with an empty name.
    virtual const ParamDescriptor& GetParamDescriptor(uint32_t id) = 0;
    // The origin-token counter's current value; the counter is incremented.
    virtual int32_t TakeOriginToken() = 0;
    // Registers an editor control's listener for the id (nothing for 0xFFFFFFFF)
    // and returns its origin token, taken from the counter: edits the control
    // makes carry it, so that it can ignore its own changes.
    virtual int32_t RegisterController(uint32_t id, IParamListener* listener) = 0;
    // Nothing for 0xFFFFFFFF; removes the registration of an existing parameter,
    // logs (category "internal", level 4) for an unknown one.
    virtual void UnregisterController(uint32_t id, IParamListener* listener) = 0;

    // Services of the controller's preset side that its behaviours check.
    virtual bool HasPresetManager() const = 0;
    // The preset browser controller's additional content folder; nullopt while
    // the preset manager has no browser controller.
    virtual std::optional<std::string> GetPresetBrowserContentFolder() const = 0;
    // The instrument's display name, with its edition suffix when asked.
    virtual std::string GetInstrumentName(uint32_t instrumentId, bool withEdition) const = 0;
};

} // namespace Vellmar::WrapperLib
