/*
 * Pins the binary contract of the boundary records: member offsets, total sizes, default values
 * and a few member types. Each layout test default-constructs a record, lets FIELD measure members
 * against that instance, and hands the resulting cases to ExpectOffsets. Sizes are checked
 * separately because they include tail padding that no member offset shows. The numbers assume
 * 8-byte pointers and natural alignment, so a failure means that separately built modules would no
 * longer agree on the record.
 */
#include "processorsdk/IProcessorFactory.h"
#include "processorsdk/ProcessorRecords.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

// Byte layout of every record that crosses the boundary, on x86-64 Linux.
// Offsets are taken from instances so records with a vtable pointer are
// measured the same way as plain ones.

using namespace Vellmar::Processor;

namespace {

// One measured member. The name points at a string literal made by FIELD, so the case can be
// copied into a vector without owning text.
struct FieldCase
{
    const char* name;
    size_t offset;
    size_t expected;
};

// Both arguments must be references into the same object: a by-value parameter would measure the
// distance between two unrelated copies.
template <typename Record, typename Member>
size_t OffsetIn(const Record& record, const Member& member)
{
    return static_cast<size_t>(reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(&record));
}

// The member may be a dotted path, which also becomes the label: mTransport.mTempo is measured
// from the start of the whole record, 148 + 8 = 156.
#define FIELD(record, member, expected) FieldCase{#member, OffsetIn(record, record.member), expected}

// EXPECT_EQ keeps going after a mismatch, so one inserted field lists every later member it moved.
// The trace supplies the member name, which the two numbers alone would not reveal.
void ExpectOffsets(const std::vector<FieldCase>& cases)
{
    for (const FieldCase& field : cases) {
        SCOPED_TRACE(field.name);
        EXPECT_EQ(field.offset, field.expected);
    }
}

}  // namespace

// The virtual destructor puts an 8-byte vtable pointer first, hence the start at 8. The bool at 36
// takes one byte, and alignment moves the next 32-bit field to 40.
TEST(ProcessorRecords, InformationRecordFieldsFollowTheVtablePointerInLevelOrder)
{
    const Info_V6 info;
    ExpectOffsets({
        FIELD(info, mParameterNumber, 8),
        FIELD(info, mOutputNumber, 12),
        FIELD(info, mInputNumber, 16),
        FIELD(info, mFeedbackNumber, 20),
        FIELD(info, mBlockSize, 24),
        FIELD(info, mInterfaceLevel, 28),
        FIELD(info, mSidechainNumber, 32),
        FIELD(info, mMidiOutputInProcessData, 36),
        FIELD(info, mMidiOutputBusNumber, 40),
        FIELD(info, mMinSampleRate, 44),
        FIELD(info, mMaxSampleRate, 48),
    });
    // Sizes round up to the pointer's alignment of 8: Info ends at byte 20 and occupies 24. A
    // derived level still places its first field in that tail padding, which is why
    // mFeedbackNumber sits at 20 and not at 24.
    EXPECT_EQ(sizeof(Info), 24u);
    EXPECT_EQ(sizeof(Info_V2), 32u);
    EXPECT_EQ(sizeof(Info_V3), 40u);
    EXPECT_EQ(sizeof(Info_V4), 40u);
    EXPECT_EQ(sizeof(Info_V5), 48u);
    EXPECT_EQ(sizeof(Info_V6), 56u);
    // A float and a 32-bit integer have the same width, so swapping them would pass the offset and
    // size checks; only the type assertions notice.
    static_assert(std::is_same_v<decltype(Info_V4::mMidiOutputInProcessData), bool>);
    static_assert(std::is_same_v<decltype(Info_V6::mMinSampleRate), float>);
    static_assert(std::is_same_v<decltype(Info_V6::mMaxSampleRate), float>);
}

// The expected values are written as literals instead of the header's constants, so changing a
// constant such as kDefaultBlockSize fails here.
TEST(ProcessorRecords, ThisEnginesRecordValuesAreTheDefaults)
{
    const Info_V6 info;
    EXPECT_EQ(info.mParameterNumber, 0u);
    EXPECT_EQ(info.mOutputNumber, 2u);
    EXPECT_EQ(info.mInputNumber, 0u);
    EXPECT_EQ(info.mFeedbackNumber, 0u);
    EXPECT_EQ(info.mBlockSize, 44u);
    EXPECT_EQ(info.mInterfaceLevel, 9u);
    EXPECT_EQ(info.mSidechainNumber, 0u);
    EXPECT_FALSE(info.mMidiOutputInProcessData);
    EXPECT_EQ(info.mMidiOutputBusNumber, 0u);
    EXPECT_EQ(info.mMinSampleRate, 44100.0f);
    EXPECT_EQ(info.mMaxSampleRate, 384000.0f);
}

// Without a vtable pointer the shared fields lie 8 bytes lower than in the information record:
// mSidechainNumber is at 24 here and at 32 there.
TEST(ProcessorRecords, InformationImagesHoldOnlyTheFieldsOfTheirLevel)
{
    const InfoImage_V5 image;
    ExpectOffsets({
        FIELD(image, mParameterNumber, 0),
        FIELD(image, mBlockSize, 16),
        FIELD(image, mInterfaceLevel, 20),
        FIELD(image, mSidechainNumber, 24),
        FIELD(image, mMidiOutputInProcessData, 28),
    });
    // These records align to 4, not 8. Level 5 ends its bool at byte 29 and is padded to 32, while
    // level 4 stays at 28.
    EXPECT_EQ(sizeof(InfoImage_V3), 24u);
    EXPECT_EQ(sizeof(InfoImage_V4), 28u);
    EXPECT_EQ(sizeof(InfoImage_V5), 32u);
    EXPECT_EQ(InfoImage_V3{}.mInterfaceLevel, 3u);
    EXPECT_EQ(InfoImage_V4{}.mInterfaceLevel, 4u);
    EXPECT_EQ(InfoImage_V5{}.mInterfaceLevel, 5u);
}

// The 64-bit mDataSize needs 8-byte alignment, so four unused bytes follow mValueKind, which ends
// at 276.
TEST(ProcessorRecords, ParameterInfoLayoutAndCallerDefaults)
{
    const ParameterInfo info;
    ExpectOffsets({
        FIELD(info, mName, 0),
        FIELD(info, mRangeFirst, 256),
        FIELD(info, mRangeSecond, 260),
        FIELD(info, mFlags, 264),
        FIELD(info, mReserved, 268),
        FIELD(info, mValueKind, 272),
        FIELD(info, mDataSize, 280),
    });
    EXPECT_EQ(sizeof(ParameterInfo), 288u);
    static_assert(std::is_same_v<decltype(ParameterInfo::mDataSize), uint64_t>);

    // ASSERT_EQ stops at the first nonzero character instead of reporting up to 256 failures.
    for (char c : info.mName)
        ASSERT_EQ(c, 0);
    EXPECT_EQ(info.mRangeFirst, 0.0f);
    EXPECT_EQ(info.mRangeSecond, 1.0f);
    EXPECT_EQ(info.mFlags, 0u);
    EXPECT_EQ(info.mValueKind, 1u);
    EXPECT_EQ(info.mDataSize, 0u);
}

TEST(ProcessorRecords, EventAndPacketRecords)
{
    const MidiEvent midi;
    const OutputParameterEvent event;
    const OutputPacket packet;
    const ParameterDataItem item;
    const ParameterChange change;
    const MidiOutputBus bus;
    ExpectOffsets({
        FIELD(midi, mBytes, 0),
        FIELD(midi, mSampleOffset, 4),
        FIELD(midi, mLength, 8),
        FIELD(midi, mReserved, 12),
        FIELD(event, mIndex, 0),
        FIELD(event, mValue, 4),
        FIELD(event, mReserved, 8),
        FIELD(packet, mId, 0),
        FIELD(packet, mSize, 8),
        FIELD(packet, mData, 16),
        FIELD(item, mId, 0),
        FIELD(item, mReserved, 4),
        FIELD(item, mSize, 8),
        FIELD(item, mData, 16),
        FIELD(change, mId, 0),
        FIELD(change, mReserved, 4),
        FIELD(change, mValue, 8),
        FIELD(bus, mEventNumber, 0),
        FIELD(bus, mEvents, 8),
    });
    // Size is also the stride when these records are passed as arrays: the second MidiEvent begins
    // at byte 16, the second ParameterChange at byte 12.
    EXPECT_EQ(sizeof(MidiEvent), 16u);
    EXPECT_EQ(sizeof(OutputParameterEvent), 12u);
    EXPECT_EQ(sizeof(OutputPacket), 24u);
    EXPECT_EQ(sizeof(ParameterDataItem), 24u);
    EXPECT_EQ(sizeof(ParameterChange), 12u);
    EXPECT_EQ(sizeof(MidiOutputBus), 16u);
    static_assert(std::is_same_v<decltype(OutputParameterEvent::mValue), float>);
    static_assert(std::is_same_v<decltype(OutputPacket::mSize), uint64_t>);
    static_assert(std::is_same_v<decltype(ParameterChange::mValue), float>);
}

// Pointers fall on multiples of 8, so a count before one may leave a gap: mParameterChangeNumber
// ends at 60 and its pointer starts at 64. The embedded Transport needs only 4-byte alignment and
// therefore follows mFeedbackNumber directly at 148. The last field ends at 204, padded to 208.
TEST(ProcessorRecords, ProcessDataLayout)
{
    const VellmarProcessData data;
    ExpectOffsets({
        FIELD(data, mTransportV1.mOffline, 0),
        FIELD(data, mTransportV1.mSampleRate, 4),
        FIELD(data, mTransportV1.mTempo, 8),
        FIELD(data, mTransportV1.mPlaying, 12),
        FIELD(data, mOutputs, 16),
        FIELD(data, mInputs, 24),
        FIELD(data, mInputNumber, 32),
        FIELD(data, mOutputNumber, 36),
        FIELD(data, mSampleNumber, 40),
        FIELD(data, mMidiInputNumber, 44),
        FIELD(data, mMidiInput, 48),
        FIELD(data, mParameterChangeNumber, 56),
        FIELD(data, mParameterChanges, 64),
        FIELD(data, mParameterDataNumber, 72),
        FIELD(data, mParameterData, 80),
        FIELD(data, mOutputParameterEventNumber, 88),
        FIELD(data, mOutputParameterEvents, 96),
        FIELD(data, mOutputPacketNumber, 104),
        FIELD(data, mOutputPackets, 112),
        FIELD(data, mMidiOutputNumber, 120),
        FIELD(data, mMidiOutput, 128),
        FIELD(data, mFeedbacks, 136),
        FIELD(data, mFeedbackNumber, 144),
        FIELD(data, mTransport.mOffline, 148),
        FIELD(data, mTransport.mSampleRate, 152),
        FIELD(data, mTransport.mTempo, 156),
        FIELD(data, mTransport.mPlaying, 160),
        FIELD(data, mTransport.mSongPosition, 164),
        FIELD(data, mSidechainInputs, 168),
        FIELD(data, mSidechainNumber, 176),
        FIELD(data, mMidiOutputBuses, 184),
        FIELD(data, mMidiOutputBusNumber, 192),
        FIELD(data, mReserved1, 196),
        FIELD(data, mReserved2, 200),
    });
    EXPECT_EQ(sizeof(VellmarProcessData), 208u);
    // Signedness leaves no trace in the layout, so the signed members are pinned by type.
    static_assert(std::is_same_v<decltype(Transport::mOffline), int32_t>);
    static_assert(std::is_same_v<decltype(Transport::mPlaying), bool>);
    static_assert(std::is_same_v<decltype(VellmarProcessData::mOutputParameterEventNumber), int32_t>);
    static_assert(std::is_same_v<decltype(VellmarProcessData::mReserved2), float>);
}

TEST(ProcessorRecords, FactoryTextsFollowTheVtablePointer)
{
    // A local subclass supplies an instance to measure; the test never calls its two overrides.
    struct Factory : IProcessorFactory
    {
        int32_t GetInterfaceLevel() override { return 0; }
        IProcessor* CreateProcessor() override { return nullptr; }
    };
    const Factory factory;
    ExpectOffsets({
        FIELD(factory, mVersionText, 8),
        FIELD(factory, mVendorText, 264),
        FIELD(factory, mProductNameText, 520),
    });
    // The texts start 256 bytes apart, and 520 + 256 gives 776, so nothing follows the third one.
    // The size is taken from the interface itself, not from the local subclass.
    EXPECT_EQ(sizeof(IProcessorFactory), 776u);
}
