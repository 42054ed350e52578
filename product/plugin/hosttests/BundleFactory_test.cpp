// The module's entry points and class factory, called as a host's scanner does.
#include "product/plugin/hosttests/HostTestSupport.h"

#include "wrapperlib/src/VST3/IPluginCompatibility.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <string>

namespace {

using namespace Steinberg;

// The compatibility interface id as the VST3 interfaces define it, and the 16
// bytes of the class record that carry it in this platform's layout.
const FUID kCompatibilityIid(0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6);
// Each 32-bit word of the id is laid out high byte first, so 0x4AFD4B6A becomes 4A FD 4B 6A.
// Spelling the bytes out checks the record without relying on FUID's own conversion.
constexpr unsigned char kCompatibilityClassBytes[16] = {0x4A, 0xFD, 0x4B, 0x6A, 0x35, 0xD7, 0xC2, 0x40,
                                                       0xA5, 0xC3, 0x14, 0x14, 0xFB, 0x7D, 0x15, 0xE6};

using GetFactoryProc = IPluginFactory* (*)();
using ModuleEntryProc = bool (*)(void*);
using ModuleExitProc = bool (*)();

// A growable in-memory host stream.
class TestStream : public IBStream
{
public:
    // Hands out the object for its two interfaces without counting a reference, because the test's
    // scope owns the stream.
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, IBStream::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        {
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // The count is fixed and release deletes nothing, so the module's calls cannot end the life of
    // a stream that sits on the test's stack.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    // Reading and seeking are refused, which leaves a write-only stream whose position is the
    // number of bytes appended so far.
    tresult PLUGIN_API read(void*, int32, int32*) override { return kResultFalse; }
    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        bytes.append(static_cast<const char*>(buffer), static_cast<size_t>(numBytes));
        // The caller may pass null when it does not want the count.
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }
    tresult PLUGIN_API seek(int64, int32, int64*) override { return kResultFalse; }
    tresult PLUGIN_API tell(int64* pos) override
    {
        *pos = static_cast<int64>(bytes.size());
        return kResultOk;
    }
    std::string bytes;
};

// Each test runs inside its own ModuleEntry and ModuleExit pair, and the factory function is
// looked up only after the entry call has succeeded.
class BundleFactory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW makes an unresolved symbol fail here instead of at its first use, and
        // RTLD_LOCAL keeps the module's symbols out of the lookup for libraries loaded later.
        module = dlopen(KestrolynHostTests::ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        auto entry = reinterpret_cast<ModuleEntryProc>(dlsym(module, "ModuleEntry"));
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry(module));
        getFactory = reinterpret_cast<GetFactoryProc>(dlsym(module, "GetPluginFactory"));
        ASSERT_NE(getFactory, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a fatal failure in SetUp; with no module loaded there is
        // nothing to exit.
        if (module == nullptr)
            return;
        auto exit = reinterpret_cast<ModuleExitProc>(dlsym(module, "ModuleExit"));
        ASSERT_NE(exit, nullptr);
        // Without a dlclose, the next test in the same process gets the already loaded module, so
        // its entry must work again after this exit and static state carries over.
        EXPECT_TRUE(exit());
        // The module stays loaded for the process, as hosts keep it.
    }

    void* module = nullptr;
    GetFactoryProc getFactory = nullptr;
};

// Reads a fixed-width text field. The bound matters because a field filled to its full width need
// not hold a terminator.
std::string Field(const char* text, size_t width)
{
    return std::string(text, strnlen(text, width));
}

TEST_F(BundleFactory, ExportsOnlyTheEntryPoints)
{
    for (const char* name : {"GetPluginFactory", "InitDll", "ExitDll", "ModuleEntry", "ModuleExit"})
        EXPECT_NE(dlsym(module, name), nullptr) << name;
    // dlsym finds only exported symbols, so null means this name is not visible from outside.
    EXPECT_EQ(dlsym(module, "CreateKestrolynController"), nullptr);
}

TEST_F(BundleFactory, OneFactoryWithTheInstrumentAndTheCompatibilityClass)
{
    IPluginFactory* factory = getFactory();
    ASSERT_NE(factory, nullptr);
    // The second call returns the same pointer but adds a reference of its own, which is released
    // separately from the first.
    IPluginFactory* second = getFactory();
    EXPECT_EQ(factory, second);
    second->release();

    PFactoryInfo info{"", "", "", 0};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_EQ(Field(info.vendor, PFactoryInfo::kNameSize), "Vellmar");
    EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);

    // FUnknownPtr queries for the interface and holds its own reference until the scope ends,
    // after the explicit release at the bottom.
    FUnknownPtr<IPluginFactory2> factory2(factory);
    ASSERT_TRUE(factory2);
    ASSERT_EQ(factory->countClasses(), 2);

    PClassInfo2 instrument{};
    ASSERT_EQ(factory2->getClassInfo2(0, &instrument), kResultOk);
    // The class id is 16 raw bytes with no terminator, so the length is given explicitly.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(instrument.cid), 16), "lleVVASIKSTLProc");
    EXPECT_EQ(instrument.cardinality, PClassInfo::kManyInstances);
    EXPECT_EQ(Field(instrument.category, PClassInfo::kCategorySize), "Audio Module Class");
    EXPECT_EQ(Field(instrument.name, PClassInfo::kNameSize), "Kestrolyn One");
    // No flag is set, so kDistributable is absent too: the host is not told that component and
    // controller may run apart.
    EXPECT_EQ(instrument.classFlags, 0u);
    EXPECT_EQ(Field(instrument.subCategories, PClassInfo2::kSubCategoriesSize), "Instrument|Synth");
    EXPECT_EQ(Field(instrument.vendor, PClassInfo2::kVendorSize), "");
    EXPECT_EQ(Field(instrument.version, PClassInfo2::kVersionSize), "1.0.6.6366");
    EXPECT_EQ(Field(instrument.sdkVersion, PClassInfo2::kVersionSize), "VST 3.7.5");

    PClassInfo2 compatibility{};
    ASSERT_EQ(factory2->getClassInfo2(1, &compatibility), kResultOk);
    EXPECT_EQ(std::memcmp(compatibility.cid, kCompatibilityClassBytes, sizeof kCompatibilityClassBytes), 0);
    EXPECT_TRUE(FUnknownPrivate::iidEqual(compatibility.cid, kCompatibilityIid.toTUID()));
    EXPECT_EQ(Field(compatibility.category, PClassInfo::kCategorySize), "Plugin Compatibility Class");
    EXPECT_EQ(Field(compatibility.name, PClassInfo::kNameSize), "Kestrolyn One");
    EXPECT_EQ(Field(compatibility.subCategories, PClassInfo2::kSubCategoriesSize), "Instrument|Synth");
    EXPECT_EQ(Field(compatibility.version, PClassInfo2::kVersionSize), "1.0.6.6366");
    EXPECT_EQ(Field(compatibility.sdkVersion, PClassInfo2::kVersionSize), "VST 3.7.5");

    // The wide record must hold real 16-bit characters. Narrow bytes copied as they are would put
    // two letters into the first unit, and these comparisons would fail.
    FUnknownPtr<IPluginFactory3> factory3(factory);
    ASSERT_TRUE(factory3);
    PClassInfoW wide{};
    ASSERT_EQ(factory3->getClassInfoUnicode(0, &wide), kResultOk);
    EXPECT_EQ(wide.name[0], u'K');
    EXPECT_EQ(wide.version[0], u'1');

    factory->release();
}

TEST_F(BundleFactory, CompatibilityJsonNamesTheInstrumentAndItsVst2Form)
{
    IPluginFactory* factory = getFactory();
    ASSERT_NE(factory, nullptr);
    void* object = nullptr;
    // The compatibility id serves both as the class to create and as the interface to return.
    ASSERT_EQ(factory->createInstance(kCompatibilityIid.toTUID(), kCompatibilityIid.toTUID(), &object), kResultOk);
    auto* compatibility = static_cast<IPluginCompatibility*>(object);
    TestStream stream;
    EXPECT_EQ(compatibility->getCompatibilityJSON(&stream), kResultOk);
    // The text is compared byte for byte, including the commas before the closing brackets, which
    // a strict JSON writer would not produce.
    EXPECT_EQ(stream.bytes, "[{\"New\": \"56656C6C415649534B53544C50726F63\",\"Old\": "
                            "[\"5653544B53544C6B657374726F6C796E\"],},]");
    EXPECT_EQ(stream.bytes.size(), 91u);
    EXPECT_EQ(compatibility->getCompatibilityJSON(nullptr), kResultFalse);

    // Starting from a non-null value shows that the failed query itself clears the pointer.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(compatibility->queryInterface(Vst::IComponent::iid, &other), kNoInterface);
    EXPECT_EQ(other, nullptr);
    // A count of 0 shows that creation gave exactly one reference and that neither the JSON calls
    // nor the failed query left another behind.
    EXPECT_EQ(compatibility->release(), 0u);
    factory->release();
}

TEST_F(BundleFactory, InstrumentIsComponentAndControllerInOneObject)
{
    IPluginFactory* factory = getFactory();
    ASSERT_NE(factory, nullptr);
    // The id is the 16 characters; the array's terminating zero is not part of it.
    const char classId[] = "lleVVASIKSTLProc";
    void* object = nullptr;
    ASSERT_EQ(factory->createInstance(classId, Vst::IComponent::iid.toTUID(), &object), kResultOk);
    auto* component = static_cast<Vst::IComponent*>(object);
    FUnknownPtr<Vst::IEditController> controller(component);
    FUnknownPtr<Vst::IAudioProcessor> processor(component);
    FUnknownPtr<Vst::IMidiMapping> mapping(component);
    EXPECT_TRUE(controller);
    EXPECT_TRUE(processor);
    EXPECT_TRUE(mapping);
    // Any result but kResultOk says there is no separate controller class, so a host queries the
    // component for the controller interface, as done above.
    TUID controllerClass{};
    EXPECT_NE(component->getControllerClassId(controllerClass), kResultOk);

    // Initialising must succeed even without a host context.
    EXPECT_EQ(component->initialize(nullptr), kResultOk);
    EXPECT_EQ(component->terminate(), kResultOk);
    // A terminate without initialize, then a new run.
    EXPECT_EQ(component->terminate(), kResultOk);
    EXPECT_EQ(component->initialize(nullptr), kResultOk);
    EXPECT_EQ(component->terminate(), kResultOk);
    // Drops only the reference from createInstance; the three interface pointers above keep the
    // object alive until the scope ends.
    component->release();
    factory->release();
}

TEST_F(BundleFactory, UnknownClassCreatesNothing)
{
    IPluginFactory* factory = getFactory();
    ASSERT_NE(factory, nullptr);
    // The id has the full 16 characters, so the refusal comes from the lookup and not from a short
    // id.
    const char classId[] = "0123456789ABCDEF";
    void* object = reinterpret_cast<void*>(1);
    EXPECT_NE(factory->createInstance(classId, Vst::IComponent::iid.toTUID(), &object), kResultOk);
    EXPECT_EQ(object, nullptr);
    factory->release();
}

} // namespace
