/*
 * Checks the storage rules of ParamValue from outside, through its kind, size, heap capacity and
 * data address. Address comparisons tell a reused or moved buffer from a new one, while Bytes
 * compares contents. The tests go from single values through placement, aliasing and equality to
 * copying and moving, and the last one captures the log to check the error path of GetFloat.
 */
#include "basictools/ParamValue.h"

#include "basictools/log/CLog.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

// Gives first, first + 1 and so on, wrapping after 255, so a shifted or truncated copy differs
// from the original.
std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t first)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

// Reads GetSize bytes whatever the kind is, so a float yields its own four bytes.
std::vector<std::uint8_t> Bytes(const ParamValue& v) { return {v.GetData(), v.GetData() + v.GetSize()}; }

ParamValue DataValue(const std::vector<std::uint8_t>& bytes) { return ParamValue(bytes.data(), bytes.size()); }

} // namespace

TEST(ParamValue, DefaultIsFloatZero)
{
    const ParamValue v;
    EXPECT_EQ(v.GetKind(), ParamValue::kFloat);
    EXPECT_EQ(v.GetFloat(), 0.0f);
    EXPECT_EQ(v.GetSize(), 4u);
    EXPECT_EQ(Bytes(v), (std::vector<std::uint8_t>{0, 0, 0, 0}));

    // The float overload must keep the exact bit pattern, hence a comparison of bytes and not of
    // values.
    const float value = 1.5f;
    EXPECT_EQ(std::memcmp(ParamValue(value).GetData(), &value, sizeof value), 0);
}

// The steps run on one value and depend on their order, since each one starts from the buffer the
// previous one left. Inserting or moving a step changes the expected capacities after it.
TEST(ParamValue, SetDataPlacesAndReusesStorage)
{
    struct Step
    {
        std::size_t size;
        ParamValue::Kind kind;
        std::size_t capacity;
        bool keepsBuffer;
    };
    const Step steps[] = {
        {16, ParamValue::kInlineData, 0, false},
        {17, ParamValue::kHeapData, 17, false},
        {30, ParamValue::kHeapData, 30, false}, // 17 is too small
        {20, ParamValue::kHeapData, 30, true},  // 20 <= 30 <= 40
        {12, ParamValue::kInlineData, 0, false},
        {100, ParamValue::kHeapData, 100, false},
        {40, ParamValue::kHeapData, 40, false}, // 100 is more than twice 40
        {80, ParamValue::kHeapData, 80, false},
        {40, ParamValue::kHeapData, 80, true},  // exactly twice
        {39, ParamValue::kHeapData, 39, false},
    };
    ParamValue v;
    // A new starting byte for each step makes contents left over from the previous step show up as
    // a mismatch.
    std::uint8_t first = 1;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.size);
        // Taken before the call and afterwards only compared, never read through, as SetData may
        // have freed that buffer.
        const std::uint8_t* before = v.GetData();
        const std::vector<std::uint8_t> bytes = Pattern(step.size, first++);
        v.SetData(bytes.data(), bytes.size());
        EXPECT_EQ(v.GetKind(), step.kind);
        EXPECT_EQ(v.GetSize(), step.size);
        EXPECT_EQ(Bytes(v), bytes);
        if (step.capacity != 0) {
            EXPECT_EQ(v.GetHeapCapacity(), step.capacity);
            // The unequal case is reliable because SetData allocates the new buffer while the old
            // one still exists, so the two cannot share an address.
            EXPECT_EQ(v.GetData() == before, step.keepsBuffer);
        }
    }
}

TEST(ParamValue, InlineBytesBeyondSizeAreZero)
{
    ParamValue v;
    // Fills all 16 inline bytes first, so that any byte the shorter block fails to clear would
    // show as 0xAB.
    const std::vector<std::uint8_t> full(16, 0xAB);
    v.SetData(full.data(), full.size());
    const std::vector<std::uint8_t> three{1, 2, 3};
    v.SetData(three.data(), three.size());
    // Reads past GetSize on purpose; this stays in bounds because inline data sits in an array of
    // inlineCapacity bytes.
    const std::vector<std::uint8_t> all(v.GetData(), v.GetData() + ParamValue::inlineCapacity);
    EXPECT_EQ(all, (std::vector<std::uint8_t>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(ParamValue, NullAddressGivesZeroBytes)
{
    struct Case
    {
        std::size_t previousSize;
        std::size_t size;
    };
    // The pairs reach each way of storing zeros: inline over inline, inline after freeing a heap
    // buffer, a reused buffer (20 <= 30 <= 40) and a newly allocated one.
    for (const Case& c : {Case{16, 8}, Case{30, 8}, Case{30, 20}, Case{10, 40}}) {
        SCOPED_TRACE(testing::Message() << c.previousSize << " then " << c.size);
        ParamValue v = DataValue(std::vector<std::uint8_t>(c.previousSize, 0xFF));
        v.SetData(nullptr, c.size);
        EXPECT_EQ(Bytes(v), std::vector<std::uint8_t>(c.size, 0));
    }
}

TEST(ParamValue, DataMayComeFromTheValueItself)
{
    // 12 bytes stay inline, whereas 64 bytes start on the heap.
    for (std::size_t size : {std::size_t(12), std::size_t(64)}) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> bytes = Pattern(size, 1);
        ParamValue v = DataValue(bytes);
        // For 64 this stores 62 bytes in the same buffer of 64, so source and destination overlap.
        v.SetData(v.GetData() + 2, size - 2);
        EXPECT_EQ(Bytes(v), std::vector<std::uint8_t>(bytes.begin() + 2, bytes.end()));
        // For 64 the 5 bytes move from the heap into the object, so they must be read before the
        // buffer is freed. The offsets add up to 2 + 1 = 3, hence the range 3 to 8 of the
        // original.
        v.SetData(v.GetData() + 1, 5);
        EXPECT_EQ(Bytes(v), std::vector<std::uint8_t>(bytes.begin() + 3, bytes.begin() + 8));
    }
}

TEST(ParamValue, Equality)
{
    const float onePointFive = 1.5f;
    const ParamValue floatValue(1.5f);
    struct Case
    {
        const char* name;
        ParamValue other;
        bool equal;
    };
    const Case cases[] = {
        {"same float", ParamValue(1.5f), true},
        {"other float", ParamValue(2.5f), false},
        {"data holding the float's bytes", ParamValue(&onePointFive, sizeof onePointFive), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(floatValue == c.other, c.equal);
        // Compared in both orders, since the float and the data block may stand on either side.
        EXPECT_EQ(c.other == floatValue, c.equal);
    }

    const std::vector<std::uint8_t> small = Pattern(10, 1);
    const std::vector<std::uint8_t> large = Pattern(50, 1);
    std::vector<std::uint8_t> largeChanged = large;
    // Only the last byte differs, so a comparison that stops short of the full size would fail
    // here.
    largeChanged.back() ^= 1;
    EXPECT_EQ(DataValue(small), DataValue(small));
    EXPECT_EQ(DataValue(large), DataValue(large));
    EXPECT_NE(DataValue(large), DataValue(largeChanged));
    // The first 10 bytes agree, which leaves the size as the only difference.
    EXPECT_NE(DataValue(small), DataValue(Pattern(11, 1)));
}

TEST(ParamValue, CopyIsDeep)
{
    const std::vector<std::uint8_t> bytes = Pattern(40, 1);
    ParamValue source = DataValue(bytes);
    source.SetData(Pattern(25, 9).data(), 25); // buffer of 40 kept for 25 bytes
    ASSERT_EQ(source.GetHeapCapacity(), 40u);

    ParamValue copy(source);
    EXPECT_EQ(copy, source);
    // Copy construction sizes the buffer by the 25 bytes in use and does not inherit the spare
    // capacity of the source.
    EXPECT_EQ(copy.GetHeapCapacity(), 25u);
    EXPECT_NE(copy.GetData(), source.GetData());

    ParamValue assigned = DataValue(Pattern(30, 7));
    const std::uint8_t* assignedBuffer = assigned.GetData();
    assigned = source;
    EXPECT_EQ(assigned, source);
    // Assignment follows the reuse rule instead: capacity 30 lies between 25 and 50, so the target
    // keeps its buffer.
    EXPECT_EQ(assigned.GetData(), assignedBuffer);

    assigned = ParamValue(0.25f);
    EXPECT_EQ(assigned.GetKind(), ParamValue::kFloat);
    EXPECT_EQ(assigned.GetFloat(), 0.25f);
    EXPECT_EQ(assigned.GetSize(), 4u);

    // The reference makes the self-assignment less obvious to the compiler, which may warn about a
    // plain one.
    ParamValue& self = copy;
    copy = self;
    EXPECT_EQ(copy, source);
}

TEST(ParamValue, MoveTakesBufferAndLeavesFloatZero)
{
    ParamValue source = DataValue(Pattern(40, 1));
    const std::uint8_t* buffer = source.GetData();

    ParamValue constructed(std::move(source));
    EXPECT_EQ(constructed.GetData(), buffer);
    EXPECT_EQ(Bytes(constructed), Pattern(40, 1));
    // Reading the source after the move is intended: its state is defined as the float 0.
    EXPECT_EQ(source, ParamValue());
    EXPECT_EQ(source.GetSize(), 4u);

    ParamValue assigned = DataValue(Pattern(5, 1));
    assigned = std::move(constructed);
    EXPECT_EQ(assigned.GetData(), buffer);
    EXPECT_EQ(constructed, ParamValue());

    ParamValue& self = assigned;
    // Without the self check, the move would free the buffer and then take over its own emptied
    // state.
    assigned = std::move(self);
    EXPECT_EQ(assigned.GetData(), buffer);
    EXPECT_EQ(Bytes(assigned), Pattern(40, 1));
}

namespace {

// Logging on, every line captured.
class ParamValueLog : public testing::Test
{
protected:
    testsupport::LogCapture captured{""};
};

} // namespace

TEST_F(ParamValueLog, GetFloatOnDataLogsAndReturnsZero)
{
    // Log settings decide whether an error of this category is written at all; with it off there
    // would be no line to check.
    if (!CLog::GetInstance().IsActive("internal", 4))
        GTEST_SKIP() << "this logger cannot be switched on by log.conf";
    const std::vector<std::uint8_t> bytes = Pattern(20, 1);
    const ParamValue v = DataValue(bytes);
    EXPECT_EQ(v.GetFloat(), 0.0f);
    // The failed read must leave kind, size and bytes alone.
    EXPECT_EQ(Bytes(v), bytes);
    ASSERT_EQ(captured.lines.size(), 1u);
    EXPECT_NE(captured.lines[0].find("GetFloat called on a ParamValue containing data."), std::string::npos);
    EXPECT_NE(captured.lines[0].find("internal"), std::string::npos);
}
