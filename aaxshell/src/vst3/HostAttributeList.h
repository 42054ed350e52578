#pragma once

// The attribute list the loader hands a plug-in that asks its host context
// for one: int, float, string and binary values by id, reference counted.

#include "pluginterfaces/vst/ivstattributes.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace AAXShell {

class HostAttributeList : public Steinberg::Vst::IAttributeList
{
public:
    // Starts with one reference, the creator's.
    HostAttributeList() = default;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    // Setting a value replaces any earlier value of that id, whatever its kind;
    // a get of another kind than the stored one fails.
    Steinberg::tresult PLUGIN_API setInt(AttrID id, Steinberg::int64 value) override;
    Steinberg::tresult PLUGIN_API getInt(AttrID id, Steinberg::int64& value) override;
    Steinberg::tresult PLUGIN_API setFloat(AttrID id, double value) override;
    Steinberg::tresult PLUGIN_API getFloat(AttrID id, double& value) override;
    // The string is zero terminated; getString copies at most sizeInBytes
    // bytes, cutting the text and always terminating it.
    Steinberg::tresult PLUGIN_API setString(AttrID id, const Steinberg::Vst::TChar* string) override;
    Steinberg::tresult PLUGIN_API getString(AttrID id, Steinberg::Vst::TChar* string,
                                            Steinberg::uint32 sizeInBytes) override;
    // The data pointer stays valid until the id is set again or the list dies.
    Steinberg::tresult PLUGIN_API setBinary(AttrID id, const void* data, Steinberg::uint32 sizeInBytes) override;
    Steinberg::tresult PLUGIN_API getBinary(AttrID id, const void*& data, Steinberg::uint32& sizeInBytes) override;

private:
    virtual ~HostAttributeList() = default;

    enum class Kind { Int, Float, String, Binary };
    struct Value
    {
        Kind kind = Kind::Int;
        Steinberg::int64 intValue = 0;
        double floatValue = 0.0;
        std::u16string text;
        std::vector<char> bytes;
    };
    const Value* Find(AttrID id, Kind kind) const;

    std::atomic<Steinberg::uint32> mReferences{1};
    std::map<std::string, Value> mValues;
};

} // namespace AAXShell
