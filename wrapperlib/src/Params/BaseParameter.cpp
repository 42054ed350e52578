/*
 * Stores a parameter's value, hands it to the subclass through ApplyValue and then, depending on
 * the caller's mode, to the notifier. The change mark mChanged outlives stores that stay quiet, so
 * a later store can still report them.
 */
#include "wrapperlib/src/Params/BaseParameter.h"

#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"

#include <cstring>

namespace Vellmar::WrapperLib {

BaseParameter::BaseParameter(uint32_t id, const std::string& name, const std::string& unit, const ItemList* items,
                             float defaultValue, bool hasItems, ParameterNotifier& notifier)
    : mName(name), mUnit(unit), mItems(items ? items : &EmptyItemList()), mNotifier(&notifier), mId(id),
      mDefaultValue(defaultValue), mHasItems(hasItems)
{
}

BaseParameter::BaseParameter(uint32_t id, DescriptionTexts texts, const ItemList* items, float defaultValue,
                             bool hasItems, ParameterNotifier& notifier)
    : mName(ViewOrOwn<std::string>::Viewing(texts.name)), mUnit(ViewOrOwn<std::string>::Viewing(texts.unit)),
      mItems(items ? items : &EmptyItemList()), mNotifier(&notifier), mId(id), mDefaultValue(defaultValue),
      mHasItems(hasItems)
{
}

void BaseParameter::NotifyData(const ::ParamValue& value, int32_t origin)
{
    mNotifier->NotifyParamChanged(mId, value, origin);
}

void BaseParameter::SetValue(const ::ParamValue& value, int32_t origin, int notifyMode)
{
    // After a quiet store of 0.5 over 0.2, a second store of 0.5 in mode 2 still notifies, because
    // the mark is still set.
    if (mChanged || !value.IsFloat() || !(value == mValue))
        mChanged = true;
    mValue = value;
    ApplyValue(mValue, origin);
    if (notifyMode == 1 || (notifyMode == 2 && mChanged)) {
        // Cleared before the call, so a listener that stores again from inside it keeps its own
        // mark.
        mChanged = false;
        mNotifier->NotifyParamChanged(mId, mValue, origin);
    }
}

void BaseParameter::NotifyStoredValue(int32_t origin)
{
    mChanged = false;
    mNotifier->NotifyParamChanged(mId, mValue, origin);
}

void BaseParameter::CarryValueFrom(const BaseParameter& other)
{
    mChanged = other.mChanged;
    mValue = other.mValue;
    // Bypasses SetValue, so the copied mark survives and no listener is told.
    ApplyValue(mValue, ToInt(EditSource::Silent));
}

void InternalParam::SetMirror(std::atomic<float>* mirror)
{
    mMirror = mirror;
    ApplyValue(mValue, ToInt(EditSource::Silent));
}

void InternalParam::ApplyValue(const ::ParamValue& value, int32_t)
{
    if (mMirror == nullptr)
        return;
    float published = 0.0f;
    if (value.GetSize() == sizeof published)
        std::memcpy(&published, value.GetData(), sizeof published);
    // Relaxed order is enough for this one float; it orders no other data for the reader.
    mMirror->store(published, std::memory_order_relaxed);
}

} // namespace Vellmar::WrapperLib
