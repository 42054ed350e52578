/*
 * Implements the SDK's attribute list as a map from id to one value tagged with its kind. Each
 * setter builds a complete entry and then replaces whatever the id held, even one of another kind.
 * The getters go through Find, which demands the matching kind, so nothing is converted. The
 * object deletes itself on its last release, and access to the map takes no lock.
 */
#include "aaxshell/src/vst3/HostAttributeList.h"

#include <algorithm>
#include <cstring>

namespace AAXShell {

using namespace Steinberg;

tresult PLUGIN_API HostAttributeList::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, Vst::IAttributeList::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        addRef();
        *obj = static_cast<Vst::IAttributeList*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API HostAttributeList::addRef()
{
    return ++mReferences;
}

uint32 PLUGIN_API HostAttributeList::release()
{
    const uint32 left = --mReferences;
    if (left == 0)
        delete this;
    return left;
}

const HostAttributeList::Value* HostAttributeList::Find(AttrID id, Kind kind) const
{
    if (id == nullptr)
        return nullptr;
    const auto found = mValues.find(id);
    // A wrong kind counts as missing: after setInt, getFloat on the same id returns kResultFalse
    // and leaves the caller's variable alone.
    if (found == mValues.end() || found->second.kind != kind)
        return nullptr;
    return &found->second;
}

tresult PLUGIN_API HostAttributeList::setInt(AttrID id, int64 value)
{
    if (id == nullptr)
        return kInvalidArgument;
    Value entry;
    entry.kind = Kind::Int;
    entry.intValue = value;
    mValues[id] = std::move(entry);
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::getInt(AttrID id, int64& value)
{
    const Value* entry = Find(id, Kind::Int);
    if (entry == nullptr)
        return kResultFalse;
    value = entry->intValue;
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::setFloat(AttrID id, double value)
{
    if (id == nullptr)
        return kInvalidArgument;
    Value entry;
    entry.kind = Kind::Float;
    entry.floatValue = value;
    mValues[id] = std::move(entry);
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::getFloat(AttrID id, double& value)
{
    const Value* entry = Find(id, Kind::Float);
    if (entry == nullptr)
        return kResultFalse;
    value = entry->floatValue;
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::setString(AttrID id, const Vst::TChar* string)
{
    if (id == nullptr || string == nullptr)
        return kInvalidArgument;
    Value entry;
    entry.kind = Kind::String;
    size_t length = 0;
    // Counts UTF-16 units, so a surrogate pair adds two. The terminator is not stored.
    while (string[length] != 0)
        ++length;
    entry.text.assign(reinterpret_cast<const char16_t*>(string), length);
    mValues[id] = std::move(entry);
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::getString(AttrID id, Vst::TChar* string, uint32 sizeInBytes)
{
    const Value* entry = Find(id, Kind::String);
    if (entry == nullptr || string == nullptr)
        return kResultFalse;
    // The size is in bytes, not characters. Eight bytes give room for 4 units, so a text of 5 is
    // cut to 3 plus the terminator, and the call still succeeds.
    const size_t room = sizeInBytes / sizeof(Vst::TChar);
    // Without this check, room - 1 would wrap around to a huge count.
    if (room == 0)
        return kResultFalse;
    const size_t copied = std::min(entry->text.size(), room - 1);
    for (size_t i = 0; i < copied; ++i)
        string[i] = static_cast<Vst::TChar>(entry->text[i]);
    string[copied] = 0;
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::setBinary(AttrID id, const void* data, uint32 sizeInBytes)
{
    // Null data is accepted with size zero and stores an empty entry.
    if (id == nullptr || (data == nullptr && sizeInBytes > 0))
        return kInvalidArgument;
    Value entry;
    entry.kind = Kind::Binary;
    const char* bytes = static_cast<const char*>(data);
    entry.bytes.assign(bytes, bytes + sizeInBytes);
    mValues[id] = std::move(entry);
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::getBinary(AttrID id, const void*& data, uint32& sizeInBytes)
{
    const Value* entry = Find(id, Kind::Binary);
    if (entry == nullptr)
        return kResultFalse;
    // Hands out the entry's own storage, not a copy. The pointer holds until the id is set again
    // or the list is destroyed.
    data = entry->bytes.data();
    sizeInBytes = static_cast<uint32>(entry->bytes.size());
    return kResultOk;
}

} // namespace AAXShell
