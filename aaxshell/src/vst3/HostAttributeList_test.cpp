// The attribute list and the message a plug-in gets from the loader.

#include "aaxshell/src/vst3/HostAttributeList.h"
#include "aaxshell/src/vst3/HostMessage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Steinberg;
using AAXShell::HostAttributeList;
using AAXShell::HostMessage;

// All four kinds are stored before the first read, so they must live side by side in one list.
TEST(HostAttributeList, RoundTripsEachKindByIdAndRefusesAnotherKind)
{
    // The destructor is private, so the list is given up through release, not delete.
    auto* list = new HostAttributeList();
    const Vst::TChar text[] = {u'K', u'e', u'y', 0};
    // The leading zero and the 0xff byte show that binary data goes by its size and not by a
    // terminator.
    const char bytes[] = {0, 1, 2, char(0xff)};
    // The value lies below the 32-bit range, so narrowing it on the way would change it.
    EXPECT_EQ(list->setInt("int", -5000000000LL), kResultOk);
    EXPECT_EQ(list->setFloat("float", 0.25), kResultOk);
    EXPECT_EQ(list->setString("string", text), kResultOk);
    EXPECT_EQ(list->setBinary("binary", bytes, sizeof bytes), kResultOk);

    int64 intValue = 0;
    ASSERT_EQ(list->getInt("int", intValue), kResultOk);
    EXPECT_EQ(intValue, -5000000000LL);
    double floatValue = 0.0;
    ASSERT_EQ(list->getFloat("float", floatValue), kResultOk);
    EXPECT_EQ(floatValue, 0.25);
    Vst::String128 read = {};
    ASSERT_EQ(list->getString("string", read, sizeof read), kResultOk);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(read)), u"Key");
    const void* data = nullptr;
    uint32 size = 0;
    ASSERT_EQ(list->getBinary("binary", data, size), kResultOk);
    ASSERT_EQ(size, sizeof bytes);
    EXPECT_EQ(std::memcmp(data, bytes, size), 0);

    // A stored integer is not converted for getFloat, and an id that was never set fails too.
    EXPECT_NE(list->getFloat("int", floatValue), kResultOk);
    EXPECT_NE(list->getInt("missing", intValue), kResultOk);

    // A new value of another kind replaces the old one.
    EXPECT_EQ(list->setFloat("int", 1.5), kResultOk);
    EXPECT_NE(list->getInt("int", intValue), kResultOk);
    ASSERT_EQ(list->getFloat("int", floatValue), kResultOk);
    EXPECT_EQ(floatValue, 1.5);
    EXPECT_EQ(list->release(), 0u);
}

TEST(HostAttributeList, AShortStringBufferGetsACutTerminatedText)
{
    auto* list = new HostAttributeList();
    const Vst::TChar text[] = {u'a', u'b', u'c', u'd', 0};
    list->setString("s", text);
    // Filled with x so that a missing terminator shows.
    Vst::TChar small[3] = {u'x', u'x', u'x'};
    // sizeof gives 6 bytes, three 16-bit units, which leaves room for two characters and the zero.
    ASSERT_EQ(list->getString("s", small, sizeof small), kResultOk);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(small)), u"ab");
    list->release();
}

TEST(HostMessage, KeepsItsIdAndItsOwnAttributes)
{
    auto* message = new HostMessage();
    EXPECT_EQ(message->getMessageID(), nullptr);
    {
        // This string dies with the block, so the comparison after it holds only if the message
        // copied the text.
        std::string id = "Ping";
        message->setMessageID(id.c_str());
    }
    EXPECT_STREQ(message->getMessageID(), "Ping");
    Vst::IAttributeList* attributes = message->getAttributes();
    ASSERT_NE(attributes, nullptr);
    // Both calls must yield one list, or the value set below through the first pointer would not
    // be found through the second.
    EXPECT_EQ(attributes, message->getAttributes());
    attributes->setInt("n", 7);
    int64 n = 0;
    ASSERT_EQ(message->getAttributes()->getInt("n", n), kResultOk);
    EXPECT_EQ(n, 7);
    // The count runs from the creator's 1 to 2, back to 1 and then to 0, after which the message
    // must not be touched.
    EXPECT_EQ(message->addRef(), 2u);
    EXPECT_EQ(message->release(), 1u);
    EXPECT_EQ(message->release(), 0u);
}

} // namespace
