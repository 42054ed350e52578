/*
 * Reads archive items straight from the stream buffer and turns sized integers, texts and Boost's
 * bookkeeping types back into values. The constructor runs init, which checks the optional header
 * and then stores the byte order in m_flags. load_integer depends on that order and serves the
 * overrides for ids, versions and counts. Bad input ends in an exception: the archive's own type
 * for an integer too wide for its target, archive_exception for the other checks here.
 */
#include "basictools/serialization/portable_binary_iarchive.h"

#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_binary_iprimitive.ipp>
#include <boost/serialization/extended_type_info.hpp>
#include <boost/serialization/throw_exception.hpp>

#include <algorithm>
#include <cstring>
#include <ios>
#include <limits>

using boost::archive::archive_exception;

portable_binary_iarchive_exception::portable_binary_iarchive_exception(exception_code c)
    : archive_exception(other_exception), m_exception_code(c)
{
}

const char* portable_binary_iarchive_exception::what() const noexcept
{
    return "integer cannot be represented";
}

portable_binary_iarchive::portable_binary_iarchive(std::istream& is, unsigned int flags)
    : primitive_base(*is.rdbuf(), (flags & boost::archive::no_codecvt) != 0), archive_base(flags), m_flags(0)
{
    init(flags);
}

void portable_binary_iarchive::init(unsigned int flags)
{
    if ((flags & boost::archive::no_header) == 0) {
        std::string signature;
        load(signature);
        if (signature != portable_binary_archive::signature)
            boost::serialization::throw_exception(archive_exception(archive_exception::invalid_signature));
        // m_flags is still 0 here, so header integers are read low byte first; the values 22 and
        // 10 take one byte each, so the order does not matter.
        std::uint16_t version;
        load(version);
        if (version > portable_binary_archive::libraryVersion)
            boost::serialization::throw_exception(archive_exception(archive_exception::unsupported_version));
        set_library_version(boost::serialization::library_version_type(version));
    }
    unsigned char flagsByte;
    load(flagsByte);
    m_flags = static_cast<unsigned int>(flagsByte) << 8;
}

std::int64_t portable_binary_iarchive::load_integer(unsigned int widthBytes)
{
    signed char sizeByte;
    load(sizeByte);
    if (sizeByte == 0)
        return 0;
    const bool negative = sizeByte < 0;
    // Negation happens in int, so -128 becomes 128 without overflow and is refused below. That
    // check also guards bytes[8], so widthBytes must not exceed 8.
    const unsigned int size = negative ? static_cast<unsigned int>(-sizeByte) : static_cast<unsigned int>(sizeByte);
    if (size > widthBytes)
        boost::serialization::throw_exception(portable_binary_iarchive_exception());

    unsigned char bytes[8];
    load_binary(bytes, size);
    const bool bigEndian = (m_flags & endian_big) != 0;
    std::uint64_t magnitude = 0;
    for (unsigned int i = 0; i < size; ++i) {
        // For 300 stored big-endian as 01 2C, i = 0 shifts 0x01 by 8 and i = 1 shifts 0x2C by 0.
        const unsigned int shift = 8 * (bigEndian ? size - 1 - i : i);
        magnitude |= std::uint64_t(bytes[i]) << shift;
    }
    // Subtracting in unsigned arithmetic keeps magnitude 2^63 valid: it becomes the int64 minimum.
    return static_cast<std::int64_t>(negative ? std::uint64_t(0) - magnitude : magnitude);
}

template <class String>
void portable_binary_iarchive::load_text(String& s)
{
    std::size_t length;
    load(length);
    using Char = typename String::value_type;
    constexpr std::size_t stepChars = 4096 / sizeof(Char);
    s.clear();
    // The length comes from the stream, so memory grows by at most 4096 bytes of text per read:
    // 5000 chars take 4096, then 904. A short stream throws before the string grows further.
    while (s.size() < length) {
        const std::size_t done = s.size();
        const std::size_t step = std::min(stepChars, length - done);
        s.resize(done + step);
        load_binary(s.data() + done, step * sizeof(Char));
    }
}

void portable_binary_iarchive::load(std::string& t) { load_text(t); }

void portable_binary_iarchive::load(std::wstring& t) { load_text(t); }

void portable_binary_iarchive::load_override(boost::archive::class_name_type& t)
{
    std::string name;
    load(name);
    // The caller's buffer must hold BOOST_SERIALIZATION_MAX_KEY_SIZE characters; >= keeps one for
    // the null.
    if (name.size() >= BOOST_SERIALIZATION_MAX_KEY_SIZE)
        boost::serialization::throw_exception(archive_exception(archive_exception::invalid_class_name));
    std::memcpy(t.t, name.data(), name.size());
    t.t[name.size()] = '\0';
}

void portable_binary_iarchive::load_override(boost::archive::class_id_type& t)
{
    // The id is signed: FF 01 comes back as -1, which Boost uses for a null pointer.
    t = boost::archive::class_id_type(static_cast<int>(static_cast<std::int16_t>(load_integer(2))));
}

void portable_binary_iarchive::load_override(boost::archive::object_id_type& t)
{
    // Going through uint32 stops sign extension: -1 becomes 4294967295.
    t = boost::archive::object_id_type(static_cast<std::size_t>(static_cast<std::uint32_t>(load_integer(4))));
}

void portable_binary_iarchive::load_override(boost::archive::version_type& t)
{
    t = boost::archive::version_type(static_cast<unsigned int>(static_cast<std::uint32_t>(load_integer(4))));
}

// Seeks to the end and back, so the read position is kept. A buffer that cannot seek yields the
// maximum, which lets the count check pass and leaves a shortage to the later reads.
std::size_t portable_binary_iarchive::bytes_left()
{
    const std::streamoff here = m_sb.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (here < 0)
        return std::numeric_limits<std::size_t>::max();
    const std::streamoff end = m_sb.pubseekoff(0, std::ios_base::end, std::ios_base::in);
    m_sb.pubseekoff(here, std::ios_base::beg, std::ios_base::in);
    if (end < 0)
        return std::numeric_limits<std::size_t>::max();
    return end > here ? static_cast<std::size_t>(end - here) : 0;
}

// Every element the archive stores takes at least one byte, so a count above the bytes left
// is a corrupt or cut stream; refusing it keeps the collection from reserving it.
void portable_binary_iarchive::load_override(boost::serialization::collection_size_type& t)
{
    const auto count = static_cast<std::size_t>(load_integer(8));
    if (count > bytes_left())
        boost::serialization::throw_exception(archive_exception(archive_exception::input_stream_error));
    t = boost::serialization::collection_size_type(count);
}

void portable_binary_iarchive::load_override(boost::serialization::item_version_type& t)
{
    t = boost::serialization::item_version_type(static_cast<unsigned int>(load_integer(4)));
}

// The member definitions come from the included .ipp files; these instantiations emit them here
// for code that links against the archive.
template class boost::archive::basic_binary_iprimitive<portable_binary_iarchive, std::istream::char_type,
                                                       std::istream::traits_type>;
template class boost::archive::detail::archive_serializer_map<portable_binary_iarchive>;
