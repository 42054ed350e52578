#pragma once

#include "basictools/ItemList.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ViewOrOwn.h"

#include <atomic>
#include <string>

namespace Vellmar::WrapperLib {

class ParameterNotifier;

// The value and identity of one live parameter; changes are announced through
// the controller's notifier. Not locked: the controller calls it on the
// threads its edits arrive on.
class BaseParameter : public ParamInterface
{
public:
    // Copies name and unit.
    BaseParameter(uint32_t id, const std::string& name, const std::string& unit, const ItemList* items,
                  float defaultValue, bool hasItems, ParameterNotifier& notifier);
    // Name and unit of a parameter description, viewed until set: they outlive
    // the parameter, as its item list does.
    struct DescriptionTexts
    {
        const std::string& name;
        const std::string& unit;
    };
    BaseParameter(uint32_t id, DescriptionTexts texts, const ItemList* items, float defaultValue, bool hasItems,
                  ParameterNotifier& notifier);
    BaseParameter(const BaseParameter&) = default;

    const ::ParamValue& GetValue() const override { return mValue; }
    const std::string& GetName() const override { return mName.Get(); }
    uint32_t GetId() const override { return mId; }
    float GetDefaultValue() const override { return mDefaultValue; }
    bool HasItems() const override { return mHasItems; }
    int32_t GetNbItems() const override { return static_cast<int32_t>(mItems->size()); }
    const std::string& GetUnit() const { return mUnit.Get(); }
    const std::string& GetLabel() const { return mLabel.Get(); }
    const ItemList& GetItems() const { return *mItems; }

    virtual void SetName(const std::string& name) { mName.Set(name); }
    virtual void SetDefaultValue(float value) { mDefaultValue = value; }
    virtual void SetUnit(const std::string& unit) { mUnit.Set(unit); }
    void SetLabel(const std::string& label) { mLabel.Set(label); }
    // Announces a value without storing it.
    virtual void NotifyData(const ::ParamValue& value, int32_t origin);
    virtual void ApplyValue(const ::ParamValue& value, int32_t origin) = 0;

    // notifyMode 0: never notify; 1: always; 2: only a real change (data always counts).
    void SetValue(const ::ParamValue& value, int32_t origin, int notifyMode);

    // The pending-change mark: set when a store changed the value (or stored
    // a byte blob), cleared when the listeners hear the stored value.
    bool HasPendingChange() const { return mChanged; }
    void ClearPendingChange() { mChanged = false; }
    // Tells the listeners the stored value with the origin; clears the mark.
    void NotifyStoredValue(int32_t origin);
    // Takes the other parameter's value and mark, then applies the value
    // silently (origin 1). Allocates only for a larger byte value.
    void CarryValueFrom(const BaseParameter& other);
    // Set when the value was restored from the preferences file.
    void SetRestoredFromPrefs(bool restored) { mRestoredFromPrefs = restored ? 1 : 0; }
    bool IsRestoredFromPrefs() const { return mRestoredFromPrefs != 0; }

protected:
    ::ParamValue mValue{0.0f};
    ViewOrOwn<std::string> mName;
    ViewOrOwn<std::string> mUnit;
    ViewOrOwn<std::string> mLabel;
    const ItemList* mItems;
    ParameterNotifier* mNotifier;
    uint32_t mId;
    float mDefaultValue;
    bool mHasItems;
    bool mChanged = false;
    uint8_t mRestoredFromPrefs = 0;
};

// A parameter only the plug-in module uses; its value lives in mValue, and
// in the mirror when one is given.
class InternalParam : public BaseParameter
{
public:
    using BaseParameter::BaseParameter;
    // Every later store also writes the value's 4 bytes as a float (0 for
    // data of another size) into the mirror, which the audio thread reads
    // without a lock; the current value is written at once. Null: none. The
    // mirror outlives the parameter or is taken back first.
    void SetMirror(std::atomic<float>* mirror);
    void ApplyValue(const ::ParamValue& value, int32_t origin) override;

private:
    std::atomic<float>* mMirror = nullptr;
};

} // namespace Vellmar::WrapperLib
