/*
 * Keeps the list of class records that a VST3 host can browse and create instances from.
 * registerClass fills the list, countClasses gives the range of indices the class-information
 * calls accept, and createInstance searches the same list by class id. The constructor publishes
 * the object through a module-wide pointer, and the release that brings the count to zero deletes
 * it. The list has no lock, so registration has to be finished before other threads call in.
 */
#include "wrapperlib/src/VST3/PluginFactory.h"

#include "pluginterfaces/base/ustring.h"

#include <cstring>

namespace Vellmar::WrapperLib {

using namespace Steinberg;

namespace {
// Holds no reference: Current hands out a pointer the caller does not own.
std::atomic<CPluginFactory*> currentFactory{nullptr};

void ToUnicode(char16* field, size_t width, const char8* text, size_t textWidth)
{
    std::memset(field, 0, width * sizeof(char16));
    // A text that fills its field has no terminator, so the search stops at the field's width. The
    // string copy then supplies the terminator fromAscii needs.
    size_t length = strnlen(text, textWidth);
    // The fixed texts are ASCII; UTF-8 beyond it goes through the SDK's converter.
    std::string copy(text, length);
    UString(field, static_cast<int32>(width)).fromAscii(copy.c_str());
}
} // namespace

// With a width of 4, "ab" becomes a, b, 0, 0 and "abcdef" becomes a, b, c, d. A null text leaves
// the field all zero.
void CopyFixedText(char* field, size_t width, const char* text)
{
    std::memset(field, 0, width);
    if (text != nullptr)
        std::memcpy(field, text, strnlen(text, width));
}

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : factoryInfo(info)
{
    currentFactory.store(this);
}

CPluginFactory::~CPluginFactory()
{
    // The exchange clears the pointer only while it still names this factory, so deleting an older
    // one leaves a newer one current. It needs a variable because a failed exchange writes the
    // value it found into it.
    CPluginFactory* self = this;
    currentFactory.compare_exchange_strong(self, nullptr);
}

CPluginFactory* CPluginFactory::Current()
{
    return currentFactory.load();
}

bool CPluginFactory::registerClass(const PClassInfo2& info, CreateFunction create, void* context)
{
    if (create == nullptr)
        return false;
    // The context is kept as a bare pointer and passed to create for each instance, so it has to
    // stay valid as long as instances can be requested.
    classes.push_back({info, create, context});
    return true;
}

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    // The four interfaces form one line of inheritance, so the same pointer serves all these ids.
    if (FUnknownPrivate::iidEqual(iid, IPluginFactory::iid) || FUnknownPrivate::iidEqual(iid, IPluginFactory2::iid)
        || FUnknownPrivate::iidEqual(iid, IPluginFactory3::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        addRef();
        *obj = static_cast<IPluginFactory3*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API CPluginFactory::addRef()
{
    return ++refCount;
}

uint32 PLUGIN_API CPluginFactory::release()
{
    // The decision uses the result of the decrement itself: of several threads releasing at once,
    // just one gets 0 and deletes. Reading refCount again could touch a deleted object.
    uint32 count = --refCount;
    if (count == 0)
    {
        delete this;
        return 0;
    }
    return count;
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (info == nullptr)
        return kInvalidArgument;
    std::memcpy(info, &factoryInfo, sizeof(PFactoryInfo));
    return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses()
{
    return static_cast<int32>(classes.size());
}

namespace {

// The record of class index, or null for an index outside the list.
template <typename Classes>
const PClassInfo2* ClassAt(const Classes& classes, int32 index)
{
    // The pointer leads into the vector and holds only until a registration makes it grow.
    return index >= 0 && static_cast<size_t>(index) < classes.size() ? &classes[static_cast<size_t>(index)].info
                                                                      : nullptr;
}

// The fields every class-information form shares.
template <typename Info>
void CopyIdentity(Info& info, const PClassInfo2& source)
{
    std::memcpy(info.cid, source.cid, sizeof(TUID));
    info.cardinality = source.cardinality;
    std::memcpy(info.category, source.category, PClassInfo::kCategorySize);
}

} // namespace

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
    const PClassInfo2* source = ClassAt(classes, index);
    if (info == nullptr || source == nullptr)
        return kInvalidArgument;
    CopyIdentity(*info, *source);
    std::memcpy(info->name, source->name, PClassInfo::kNameSize);
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    const PClassInfo2* source = ClassAt(classes, index);
    if (info == nullptr || source == nullptr)
        return kInvalidArgument;
    std::memcpy(info, source, sizeof(PClassInfo2));
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    const PClassInfo2* found = ClassAt(classes, index);
    if (info == nullptr || found == nullptr)
        return kInvalidArgument;
    const PClassInfo2& source = *found;
    CopyIdentity(*info, source);
    // Name, vendor and the two versions are wide in this form; category and subCategories stay
    // 8-bit and are copied as bytes.
    ToUnicode(info->name, PClassInfo::kNameSize, source.name, PClassInfo::kNameSize);
    info->classFlags = source.classFlags;
    std::memcpy(info->subCategories, source.subCategories, PClassInfo2::kSubCategoriesSize);
    ToUnicode(info->vendor, PClassInfo2::kVendorSize, source.vendor, PClassInfo2::kVendorSize);
    ToUnicode(info->version, PClassInfo2::kVersionSize, source.version, PClassInfo2::kVersionSize);
    ToUnicode(info->sdkVersion, PClassInfo2::kVersionSize, source.sdkVersion, PClassInfo2::kVersionSize);
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    *obj = nullptr;
    if (cid == nullptr || iid == nullptr)
        return kInvalidArgument;
    for (const ClassEntry& entry : classes)
    {
        // The id is typed as a string but holds the raw bytes of a TUID, which may include zeros,
        // so a string comparison would stop early. If an id was registered twice, the first record
        // wins.
        if (std::memcmp(entry.info.cid, cid, sizeof(TUID)) != 0)
            continue;
        FUnknown* instance = nullptr;
        // An exception must not cross the interface into the host, so it is treated like a create
        // function that returned null.
        try
        {
            instance = entry.create(entry.context);
        }
        catch (...)
        {
            instance = nullptr;
        }
        if (instance == nullptr)
            return kOutOfMemory;
        tresult result = instance->queryInterface(iid, obj);
        // Drops the reference create handed over, after queryInterface has taken the caller's. In
        // the other order the instance could be gone before it is asked; if the interface is
        // refused, this release lets the instance go.
        instance->release();
        if (result != kResultOk)
            *obj = nullptr;
        return result;
    }
    // Reached only when no record has the id; a known class that fails has returned its own result
    // above.
    return kNoInterface;
}

tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown* /*context*/)
{
    return kNotImplemented;
}

} // namespace Vellmar::WrapperLib
