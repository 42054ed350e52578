/*
 * Pins the exact class id texts, the compatibility JSON and the reference counting of the
 * compatibility object, so that a change in byte order, text layout or starting count fails here.
 */
#include "wrapperlib/src/PluginCompatibility.h"

#include "pluginterfaces/base/ipluginbase.h"

#include <gtest/gtest.h>

namespace {

using namespace Vellmar::WrapperLib;

TEST(PluginCompatibility, ClassIdsAsTextInComOrder)
{
    // The first field is little-endian: the bytes "lleV" (6C 6C 65 56) read as 56656C6C, and "VA"
    // as 4156.
    EXPECT_EQ(ClassIdToText(InstrumentClassId()), "56656C6C415649534B53544C50726F63");
    Steinberg::TUID oldId;
    // Nine name bytes fit, so "kestrolyn" is kept and " one" is cut off.
    Vst2IdToClassId("kestrolyn one", oldId);
    EXPECT_EQ(ClassIdToText(oldId), "5653544B53544C6B657374726F6C796E");
    // Positions past a short name are zero.
    Vst2IdToClassId("ab", oldId);
    EXPECT_EQ(ClassIdToText(oldId), "5653544B53544C616200000000000000");
}

TEST(PluginCompatibility, JsonOfTenPieces)
{
    const std::string json = CompatibilityJson("Kestrolyn One");
    EXPECT_EQ(json, "[{\"New\": \"56656C6C415649534B53544C50726F63\",\"Old\": "
                    "[\"5653544B53544C6B657374726F6C796E\"],},]");
    EXPECT_EQ(json.size(), 91u);
}

TEST(PluginCompatibility, ReferenceCountStartsAtOne)
{
    auto* object = new PluginCompatibility();
    EXPECT_EQ(object->addRef(), 2u);
    EXPECT_EQ(object->release(), 1u);
    // Starts non-null so that the check for null proves a refused query clears the pointer.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(object->queryInterface(Steinberg::IPluginBase::iid, &other), Steinberg::kNoInterface);
    EXPECT_EQ(other, nullptr);
    // The interface id as the VST3 interfaces define it.
    const Steinberg::FUID compatibilityIid(0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6);
    void* self = nullptr;
    EXPECT_EQ(object->queryInterface(compatibilityIid.toTUID(), &self), Steinberg::kResultOk);
    EXPECT_EQ(self, static_cast<Steinberg::IPluginCompatibility*>(object));
    // The successful query added a reference, so it takes two releases to reach 0.
    EXPECT_EQ(object->release(), 1u);
    EXPECT_EQ(object->release(), 0u);
}

} // namespace
