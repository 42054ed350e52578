#pragma once

// The message the loader hands a plug-in that asks its host context for one:
// an id and an attribute list of its own, reference counted.

#include "aaxshell/src/vst3/HostAttributeList.h"

#include "pluginterfaces/vst/ivstmessage.h"

#include <atomic>
#include <string>

namespace AAXShell {

class HostMessage : public Steinberg::Vst::IMessage
{
public:
    // Starts with one reference, the creator's, and no id.
    HostMessage() = default;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    // Null until an id is set; the message keeps its own copy of the id.
    Steinberg::FIDString PLUGIN_API getMessageID() override;
    void PLUGIN_API setMessageID(Steinberg::FIDString id) override;
    // Made on first use; owned by the message, no reference for the caller.
    Steinberg::Vst::IAttributeList* PLUGIN_API getAttributes() override;

private:
    virtual ~HostMessage();

    std::atomic<Steinberg::uint32> mReferences{1};
    bool mHasId = false;
    std::string mId;
    HostAttributeList* mAttributes = nullptr;
};

} // namespace AAXShell
