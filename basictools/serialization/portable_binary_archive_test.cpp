/*
 * Pins down the byte format by comparing written streams with literal byte lists, then feeds
 * hand-made bytes to the reader to check values and failures. SaveOne and LoadOne work on
 * headerless archives holding one value and hide the leading flags byte, so their byte lists hold
 * just the value's encoding. Header tests start from headerBytes. Failures go through
 * ExpectArchiveError, or through a catch of the derived exception where its own code matters. The
 * last tests write whole objects and tracked pointers, where Boost's class information enters the
 * stream.
 */
#include "basictools/serialization/portable_binary_iarchive.h"
#include "basictools/serialization/portable_binary_oarchive.h"
#include "basictools/testing/TestSupport.h"

#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using boost::archive::archive_exception;
using Bytes = std::vector<unsigned char>;

namespace {

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::string ToString(const Bytes& b) { return std::string(b.begin(), b.end()); }

// 0x16 is 22, the length of the signature, so the text fills offsets 2 to 23. The version's size
// byte sits at 24, its value 10 at 25 and the flags byte at 26, 27 bytes in total. HeaderErrors
// patches bytes by these offsets.
const Bytes headerBytes = [] {
    Bytes b{0x01, 0x16};
    for (char c : std::string("serialization::archive"))
        b.push_back(static_cast<unsigned char>(c));
    b.insert(b.end(), {0x01, 0x0A, 0x00});
    return b;
}();

// Bytes after the flags byte of a headerless archive holding one value.
template <class T>
Bytes SaveOne(const T& value, unsigned int flags = 0)
{
    std::ostringstream os;
    {
        // no_header leaves just the flags byte in front of the value, which is why one byte is
        // dropped below. The inner scope ends the archive before the string is taken.
        portable_binary_oarchive oa(os, flags | boost::archive::no_header);
        oa << value;
    }
    const Bytes all = ToBytes(os.str());
    return Bytes(all.begin() + 1, all.end());
}

// Reads one value from a headerless archive whose flags byte is flagsByte.
template <class T>
T LoadOne(const Bytes& payload, unsigned char flagsByte = 0)
{
    Bytes all{flagsByte};
    all.insert(all.end(), payload.begin(), payload.end());
    std::istringstream is(ToString(all));
    portable_binary_iarchive ia(is, boost::archive::no_header);
    T value{};
    ia >> value;
    return value;
}

// Catches by base class, so derived archive exceptions are compared too, while unrelated types
// pass through to the test framework.
void ExpectArchiveError(const std::function<void()>& action, archive_exception::exception_code code,
                        const char* text)
{
    try {
        action();
        ADD_FAILURE() << "no exception, expected " << text;
    } catch (const archive_exception& e) {
        EXPECT_EQ(e.code, code);
        EXPECT_STREQ(e.what(), text);
    }
}

struct Record
{
    std::int32_t id = 0;
    std::string name;
    std::vector<std::int32_t> values;
    std::uint64_t big = 0;
    double gain = 0;
    bool enabled = false;

    template <class Archive>
    void serialize(Archive& ar, unsigned int)
    {
        // This order is the stream order for saving and loading alike, since one function serves
        // both directions.
        ar & id & name & values & big & gain & enabled;
    }
    bool operator==(const Record&) const = default;
};

struct Small
{
    std::int32_t id = 0;
    std::string name;

    template <class Archive>
    void serialize(Archive& ar, unsigned int)
    {
        ar & id & name;
    }
};

// Serialized through pointers, which makes its objects tracked.
struct Node
{
    std::int32_t id = 0;

    template <class Archive>
    void serialize(Archive& ar, unsigned int)
    {
        ar & id;
    }
};

} // namespace

// The macros specialize a Boost template, so they stand at global scope, outside the unnamed
// namespace, and before the first archive use.
BOOST_CLASS_VERSION(Record, 3)
BOOST_CLASS_VERSION(Small, 1)

TEST(PortableBinaryArchive, HeaderIsSignatureVersionAndFlags)
{
    std::ostringstream os;
    { portable_binary_oarchive oa(os); }
    EXPECT_EQ(ToBytes(os.str()), headerBytes);

    struct Case
    {
        unsigned int flags;
        Bytes expected;
    };
    // The flags byte holds the byte-order bits shifted right by 8: 0x4000 gives 0x40 and 0x8000
    // gives 0x80. no_header itself leaves no trace in it.
    for (const Case& c : {Case{unsigned(boost::archive::no_header), {0x00}}, Case{boost::archive::no_header | endian_big, {0x40}},
                          Case{boost::archive::no_header | endian_little, {0x80}}}) {
        SCOPED_TRACE(c.flags);
        std::ostringstream headerless;
        { portable_binary_oarchive oa(headerless, c.flags); }
        EXPECT_EQ(ToBytes(headerless.str()), c.expected);
    }
}

TEST(PortableBinaryArchive, IntegerEncodings)
{
    struct Case
    {
        std::int64_t value;
        Bytes expected;
    };
    // 300 is 0x012C, so size 2 is followed by 2C 01; -300 keeps that magnitude and turns the size
    // byte into 0xFE, which is -2. 255 fits one byte because the sign lives in the size byte. The
    // minimum has magnitude 2^63, which needs all eight bytes.
    const Case cases[] = {
        {0, {0x00}},
        {1, {0x01, 0x01}},
        {-1, {0xFF, 0x01}},
        {255, {0x01, 0xFF}},
        {256, {0x02, 0x00, 0x01}},
        {300, {0x02, 0x2C, 0x01}},
        {-300, {0xFE, 0x2C, 0x01}},
        {std::numeric_limits<std::int64_t>::min(), {0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(SaveOne(c.value), c.expected);
        EXPECT_EQ(LoadOne<std::int64_t>(c.expected), c.value);
    }
    // The width of the type does not change the bytes written.
    EXPECT_EQ(SaveOne(std::int16_t(-300)), (Bytes{0xFE, 0x2C, 0x01}));
    EXPECT_EQ(LoadOne<std::int16_t>({0xFE, 0x2C, 0x01}), -300);
    EXPECT_EQ(SaveOne(true), (Bytes{0x01, 0x01}));
}

TEST(PortableBinaryArchive, UnsignedAboveSignedRangeKeepsItsBits)
{
    // The 64 bits are written as if signed, so the largest uint64 goes out as -1: size byte 0xFF,
    // magnitude 1. Reading negates 1 modulo 2^64 and gets all bits set again.
    const std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(SaveOne(largest), (Bytes{0xFF, 0x01}));
    EXPECT_EQ(LoadOne<std::uint64_t>({0xFF, 0x01}), largest);
    EXPECT_EQ(LoadOne<std::uint32_t>(SaveOne(std::numeric_limits<std::uint32_t>::max())),
              std::numeric_limits<std::uint32_t>::max());
}

TEST(PortableBinaryArchive, CharactersAndTextsAreRawBytes)
{
    // An empty text is just its length 0, a single zero byte. Characters carry no size byte, so
    // 0xF0 is not taken for a negative size.
    EXPECT_EQ(SaveOne(std::string()), (Bytes{0x00}));
    EXPECT_EQ(SaveOne(std::string("ab")), (Bytes{0x01, 0x02, 'a', 'b'}));
    EXPECT_EQ(SaveOne('A'), (Bytes{'A'}));
    EXPECT_EQ(SaveOne(static_cast<unsigned char>(0xF0)), (Bytes{0xF0}));
    EXPECT_EQ(LoadOne<std::string>({0x01, 0x02, 'a', 'b'}), "ab");
}

TEST(PortableBinaryArchive, BigEndianFlagReversesMagnitudeBytes)
{
    EXPECT_EQ(SaveOne(std::int32_t(300), endian_big), (Bytes{0x02, 0x01, 0x2C}));
    // The byte order comes from the flags byte in the stream: 0x40 makes 0x01 the high byte,
    // 0x0100 + 0x2C = 300. With 0x80 the big-endian bit is clear and the low byte comes first.
    EXPECT_EQ(LoadOne<std::int32_t>({0x02, 0x01, 0x2C}, 0x40), 300);
    EXPECT_EQ(LoadOne<std::int32_t>({0x02, 0x2C, 0x01}, 0x80), 300);
}

TEST(PortableBinaryArchive, IntegerWiderThanItemIsRefused)
{
    struct Case
    {
        const char* name;
        std::function<void()> load;
    };
    // The size is checked before the magnitude is read, so 0x80, which is -128 and has no bytes
    // after it, gives the size error and not an input stream error. For 0xFD the size is 3, above
    // the two bytes of uint16.
    const Case cases[] = {
        {"3 bytes into int16", [] { LoadOne<std::int16_t>({0x03, 0x01, 0x02, 0x03}); }},
        {"-3 bytes into uint16", [] { LoadOne<std::uint16_t>({0xFD, 0x01, 0x02, 0x03}); }},
        {"0x80 into int64", [] { LoadOne<std::int64_t>({0x80}); }},
        {"0x80 into bool", [] { LoadOne<bool>({0x80}); }},
        {"2 bytes into bool", [] { LoadOne<bool>({0x02, 0x01, 0x00}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.load();
            ADD_FAILURE() << "no exception";
        } catch (const portable_binary_iarchive_exception& e) {
            EXPECT_EQ(e.m_exception_code, portable_binary_iarchive_exception::incompatible_integer_size);
            // Code that catches just the base class sees other_exception; the precise reason is in
            // m_exception_code.
            EXPECT_EQ(e.code, archive_exception::other_exception);
            EXPECT_STREQ(e.what(), "integer cannot be represented");
        }
    }
}

TEST(PortableBinaryArchive, MissingBytesRaiseInputStreamError)
{
    struct Case
    {
        const char* name;
        std::function<void()> load;
    };
    // The long text claims 2^63 - 1 characters; load_text grows the string in steps, so it fails
    // on the first one instead of allocating that length. The last case fails in the constructor,
    // which reads the flags byte even without a header.
    const Case cases[] = {
        {"magnitude cut short", [] { LoadOne<std::int32_t>({0x02, 0x2C}); }},
        {"no size byte", [] { LoadOne<std::int32_t>({}); }},
        {"text cut short", [] { LoadOne<std::string>({0x01, 0x05, 'a', 'b'}); }},
        {"text length far beyond the stream",
         [] { LoadOne<std::string>({0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}); }},
        {"no flags byte",
         [] {
             std::istringstream is;
             portable_binary_iarchive ia(is, boost::archive::no_header);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectArchiveError(c.load, archive_exception::input_stream_error, "input stream error");
    }
}

// A collection count is checked against the bytes left before anything is reserved.
TEST(PortableBinaryArchive, CollectionCountBeyondTheStreamIsRefused)
{
    const Bytes three = SaveOne(std::vector<std::int32_t>{7, 8, 9});
    ASSERT_EQ(three.size(), 9u); // count 3, item version 0, three values of one magnitude byte
    ASSERT_EQ(Bytes(three.begin(), three.begin() + 2), (Bytes{0x01, 0x03}));
    // Holds the item version and the three elements, 7 bytes, so that a different count can be put
    // in front of them.
    const Bytes values(three.begin() + 2, three.end());
    EXPECT_EQ(LoadOne<std::vector<std::int32_t>>(three), (std::vector<std::int32_t>{7, 8, 9}));

    // 2^62 or 5 billion (0x012A05F200) elements would otherwise reach the vector's reserve. FF 01
    // decodes to -1, which as an unsigned count is 2^64 - 1.
    const struct
    {
        const char* name;
        Bytes count;
    } cases[] = {
        {"count above the bytes left", {0x01, 0x07}},
        {"count of 2^62", {0x08, 0, 0, 0, 0, 0, 0, 0, 0x40}},
        {"count of 5 billion", {0x05, 0x00, 0xF2, 0x05, 0x2A, 0x01}},
        {"count of 2^64 - 1", {0xFF, 0x01}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes payload = c.count;
        payload.insert(payload.end(), values.begin(), values.end());
        ExpectArchiveError([&] { LoadOne<std::vector<std::int32_t>>(payload); }, archive_exception::input_stream_error,
                           "input stream error");
    }
    // A file stream is bounded alike, and a count that fits still reads.
    testsupport::TempFolder temp;
    for (const bool fits : {true, false}) {
        SCOPED_TRACE(fits ? "file holding the count" : "file short of the count");
        // After the flags byte and the count, 7 bytes remain in the file: a count of 3 passes the
        // check, 8 is refused.
        Bytes all{0x00, 0x01, static_cast<unsigned char>(fits ? 0x03 : 0x08)};
        all.insert(all.end(), values.begin(), values.end());
        const std::string path = temp.MakeFile("vector.bin", ToString(all));
        std::ifstream file(path, std::ios::binary);
        portable_binary_iarchive ia(file, boost::archive::no_header);
        std::vector<std::int32_t> loaded;
        if (fits) {
            ia >> loaded;
            EXPECT_EQ(loaded, (std::vector<std::int32_t>{7, 8, 9}));
        } else {
            ExpectArchiveError([&] { ia >> loaded; }, archive_exception::input_stream_error, "input stream error");
        }
    }
    // A count within the stream whose elements are cut short fails on the missing bytes.
    Bytes four{0x01, 0x04};
    // 4 is not above the 7 bytes left, so the count is accepted. Three elements use up what
    // follows the item version, and the fourth finds no size byte.
    four.insert(four.end(), values.begin(), values.end());
    ExpectArchiveError([&] { LoadOne<std::vector<std::int32_t>>(four); }, archive_exception::input_stream_error,
                       "input stream error");
}

TEST(PortableBinaryArchive, HeaderErrors)
{
    struct Case
    {
        const char* name;
        std::size_t offset;
        unsigned char byte;
        archive_exception::exception_code code;
        const char* text;
    };
    // Offset 25 is the version value, 2 the first signature character and 1 the signature length.
    // Length 0x15 makes the reader take 21 characters, so the comparison fails before a version is
    // read.
    const Case cases[] = {
        {"library version 11", 25, 0x0B, archive_exception::unsupported_version, "unsupported version"},
        {"signature character", 2, 'S', archive_exception::invalid_signature, "invalid signature"},
        {"signature length", 1, 0x15, archive_exception::invalid_signature, "invalid signature"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = headerBytes;
        bytes[c.offset] = c.byte;
        ExpectArchiveError(
            [&] {
                std::istringstream is(ToString(bytes));
                portable_binary_iarchive ia(is);
            },
            c.code, c.text);
    }
    std::istringstream is(ToString(headerBytes));
    EXPECT_NO_THROW(portable_binary_iarchive ia(is));
}

TEST(PortableBinaryArchive, ClassNameOf128CharactersIsRefused)
{
    char buffer[BOOST_SERIALIZATION_MAX_KEY_SIZE];
    // The buffer holds 128 characters with the terminator: 127 plus the null fill it exactly, 128
    // would write one past it. Length 128 still takes one magnitude byte, 0x80.
    for (std::size_t length : {std::size_t(127), std::size_t(128)}) {
        SCOPED_TRACE(length);
        Bytes payload{0x01, static_cast<unsigned char>(length)};
        payload.insert(payload.end(), length, 'n');
        Bytes all{0x00};
        all.insert(all.end(), payload.begin(), payload.end());
        std::istringstream is(ToString(all));
        portable_binary_iarchive ia(is, boost::archive::no_header);
        boost::archive::class_name_type name(buffer);
        if (length < 128) {
            ia >> name;
            EXPECT_EQ(std::string(buffer), std::string(length, 'n'));
        } else {
            ExpectArchiveError([&] { ia >> name; }, archive_exception::invalid_class_name, "class name too long");
        }
    }
}

TEST(PortableBinaryArchive, OutputErrors)
{
    std::ostringstream os;
    try {
        portable_binary_oarchive oa(os, endian_big | endian_little);
        ADD_FAILURE() << "no exception";
    } catch (const portable_binary_oarchive_exception& e) {
        EXPECT_EQ(e.m_exception_code, portable_binary_oarchive_exception::invalid_flags);
        EXPECT_EQ(e.code, archive_exception::other_exception);
        EXPECT_STREQ(e.what(), "cannot be both big and little endian");
    }
    // The flags are checked before the header is started, so a refused archive leaves the stream
    // untouched.
    EXPECT_TRUE(os.str().empty());

    // A stream buffer with room for 10 bytes refuses the rest of the header.
    struct FixedBuffer : std::streambuf
    {
        char storage[10];
        // overflow is not overridden, so once the 10 bytes are used std::streambuf reports end of
        // file and the 27-byte header cannot be completed.
        FixedBuffer() { setp(storage, storage + sizeof storage); }
    } buffer;
    std::ostream full(&buffer);
    ExpectArchiveError([&] { portable_binary_oarchive oa(full); }, archive_exception::output_stream_error,
                       "output stream error");
}

TEST(PortableBinaryArchive, ClassInformationPrecedesFirstObject)
{
    std::ostringstream os;
    {
        portable_binary_oarchive oa(os);
        oa << Small{300, "ab"};
    }
    // The tracking flag is false, so it takes one zero byte; version 1 is 01 01. Both come ahead
    // of the fields.
    Bytes expected = headerBytes;
    // tracking flag, version 1, id 300, name "ab"
    expected.insert(expected.end(), {0x00, 0x01, 0x01, 0x02, 0x2C, 0x01, 0x01, 0x02, 'a', 'b'});
    EXPECT_EQ(ToBytes(os.str()), expected);
}

TEST(PortableBinaryArchive, RecordRoundTripInEveryByteOrder)
{
    // -300 and 65536 (magnitude 00 00 01) have unequal bytes, so a mix-up of byte order would
    // show.
    const Record saved{-300, "sample.wav", {0, 1, -1, 65536}, std::numeric_limits<std::uint64_t>::max(), -6.5, true};
    for (unsigned int flags : {0u, endian_big, endian_little}) {
        SCOPED_TRACE(flags);
        std::stringstream stream;
        {
            portable_binary_oarchive oa(stream, flags);
            oa << saved;
        }
        Record loaded;
        portable_binary_iarchive ia(stream);
        ia >> loaded;
        EXPECT_EQ(loaded, saved);
        EXPECT_EQ(ia.get_library_version(), boost::serialization::library_version_type(10));
    }
}

TEST(PortableBinaryArchive, SharedPointerTargetRestoredOnce)
{
    Node target{-7};
    // Tracking writes the object once and refers to it by id the second time, so the reader must
    // give back one address twice.
    Node* saved[2] = {&target, &target};
    std::stringstream stream;
    {
        portable_binary_oarchive oa(stream);
        oa << saved[0] << saved[1];
    }
    Node* loaded[2] = {nullptr, nullptr};
    {
        portable_binary_iarchive ia(stream);
        ia >> loaded[0] >> loaded[1];
    }
    ASSERT_NE(loaded[0], nullptr);
    EXPECT_EQ(loaded[0], loaded[1]);
    EXPECT_EQ(loaded[0]->id, -7);
    // Both pointers name one object that the caller now owns, so it is deleted once.
    delete loaded[0];
}
