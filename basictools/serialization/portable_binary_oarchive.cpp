#include "basictools/serialization/portable_binary_oarchive.h"

#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_binary_oprimitive.ipp>
#include <boost/serialization/throw_exception.hpp>

portable_binary_oarchive_exception::portable_binary_oarchive_exception(exception_code c)
    : boost::archive::archive_exception(other_exception), m_exception_code(c)
{
}

const char* portable_binary_oarchive_exception::what() const noexcept
{
    return "cannot be both big and little endian";
}

portable_binary_oarchive::portable_binary_oarchive(std::ostream& os, unsigned int flags)
    : primitive_base(*os.rdbuf(), (flags & boost::archive::no_codecvt) != 0),
      archive_base(flags),
      m_flags(flags & portable_binary_archive::byteOrderFlags)
{
    init(flags);
}

void portable_binary_oarchive::init(unsigned int flags)
{
    if (m_flags == portable_binary_archive::byteOrderFlags)
        boost::serialization::throw_exception(portable_binary_oarchive_exception());
    if ((flags & boost::archive::no_header) == 0) {
        save(std::string(portable_binary_archive::signature));
        save_integer(portable_binary_archive::libraryVersion);
    }
    const unsigned char flagsByte = static_cast<unsigned char>(m_flags >> 8);
    save(flagsByte);
}

void portable_binary_oarchive::save_integer(std::int64_t value)
{
    if (value == 0) {
        save(static_cast<unsigned char>(0));
        return;
    }
    // Unsigned arithmetic: the magnitude of INT64_MIN is 2^63.
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    int size = 0;
    for (std::uint64_t rest = magnitude; rest != 0; rest >>= 8)
        ++size;

    unsigned char bytes[9];
    bytes[0] = static_cast<unsigned char>(value < 0 ? -size : size);
    const bool bigEndian = (m_flags & endian_big) != 0;
    for (int i = 0; i < size; ++i) {
        const int shift = 8 * (bigEndian ? size - 1 - i : i);
        bytes[1 + i] = static_cast<unsigned char>(magnitude >> shift);
    }
    save_binary(bytes, 1 + static_cast<std::size_t>(size));
}

void portable_binary_oarchive::save_override(const boost::archive::class_name_type& t)
{
    save(std::string(static_cast<const char*>(t.t)));
}

template class boost::archive::basic_binary_oprimitive<portable_binary_oarchive, std::ostream::char_type,
                                                       std::ostream::traits_type>;
template class boost::archive::detail::archive_serializer_map<portable_binary_oarchive>;
