/*
 * Checks that a default-constructed record holds empty paths, zeros and null key pointers, and
 * that a copy carries paths, sizes and the borrowed pointer along.
 */
#include "duvezezorizido/src/widgets/rolls/KeyInfos.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

TEST(KeyInfos, AFreshRecordIsEmptyAndCopiesMemberByMember)
{
    KeyInfos fresh;
    for (size_t i = 0; i < KeyInfos::kPositions; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(fresh.lowerImagePaths[i].empty());
        EXPECT_TRUE(fresh.upperImagePaths[i].empty());
        // The bitwise OR is 0 only if each of the four numbers is 0.
        EXPECT_EQ(fresh.positionX[i] | fresh.positionWidth[i] | fresh.lowerHeight[i] | fresh.upperHeight[i], 0);
    }
    EXPECT_EQ(fresh.lowerKey, nullptr);
    EXPECT_EQ(fresh.upperKey, nullptr);

    KeyInfos filled;
    filled.upperImagePaths[7] = "keys/upper8.png";
    filled.positionWidth[7] = 31;
    SmartComponent key("Key");
    filled.upperKey = &key;
    // Both records now point at the one local component; copying duplicates the pointer, not the
    // key.
    const KeyInfos copy = filled;
    EXPECT_EQ(copy.upperImagePaths[7], "keys/upper8.png");
    EXPECT_EQ(copy.positionWidth[7], 31);
    EXPECT_EQ(copy.upperKey, filled.upperKey);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
