/*
 * Implements a message that deletes itself when its last reference is released. The attribute list
 * is created on the first request, and its initial reference belongs to the message, which gives
 * it back in its destructor. The id is text plus a flag, so that an empty id and no id stay
 * distinct.
 */
#include "aaxshell/src/vst3/HostMessage.h"

namespace AAXShell {

using namespace Steinberg;

HostMessage::~HostMessage()
{
    if (mAttributes != nullptr)
        mAttributes->release();
}

tresult PLUGIN_API HostMessage::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, Vst::IMessage::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        // The caller receives a reference of its own and has to release it.
        addRef();
        *obj = static_cast<Vst::IMessage*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API HostMessage::addRef()
{
    return ++mReferences;
}

uint32 PLUGIN_API HostMessage::release()
{
    // The result is kept in a local because the members are gone after the delete.
    const uint32 left = --mReferences;
    if (left == 0)
        delete this;
    return left;
}

FIDString PLUGIN_API HostMessage::getMessageID()
{
    // The pointer leads into mId, so it holds only until the next setMessageID or the end of the
    // message.
    return mHasId ? mId.c_str() : nullptr;
}

void PLUGIN_API HostMessage::setMessageID(FIDString id)
{
    mHasId = id != nullptr;
    // A null id clears the earlier one; a std::string must not be assigned a null pointer.
    mId = mHasId ? id : "";
}

Vst::IAttributeList* PLUGIN_API HostMessage::getAttributes()
{
    if (mAttributes == nullptr)
        mAttributes = new HostAttributeList();
    return mAttributes;
}

} // namespace AAXShell
