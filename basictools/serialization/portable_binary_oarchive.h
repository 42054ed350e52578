#pragma once

#include "basictools/serialization/portable_binary_archive.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/basic_archive.hpp>
#include <boost/archive/basic_binary_oprimitive.hpp>
#include <boost/archive/detail/common_oarchive.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>

#include <cstdint>
#include <ostream>
#include <string>
#include <type_traits>

class portable_binary_oarchive_exception : public boost::archive::archive_exception
{
public:
    enum exception_code
    {
        invalid_flags,
    };

    explicit portable_binary_oarchive_exception(exception_code c = invalid_flags);
    const char* what() const noexcept override;

    exception_code m_exception_code;
};

// Output archive writing integers in the compact byte-order-independent form of
// portable_binary_archive.h. Writes the header (unless no_header) and the flags
// byte on construction. Throws portable_binary_oarchive_exception when both
// byte-order flags are given, archive_exception(output_stream_error) when the
// stream buffer takes fewer bytes than written. One thread per archive.
class portable_binary_oarchive
    : public boost::archive::basic_binary_oprimitive<portable_binary_oarchive, std::ostream::char_type,
                                                     std::ostream::traits_type>,
      public boost::archive::detail::common_oarchive<portable_binary_oarchive>
{
    using primitive_base = boost::archive::basic_binary_oprimitive<portable_binary_oarchive, std::ostream::char_type,
                                                                   std::ostream::traits_type>;
    using archive_base = boost::archive::detail::common_oarchive<portable_binary_oarchive>;

public:
    // flags: boost::archive::archive_flags, endian_big, endian_little.
    explicit portable_binary_oarchive(std::ostream& os, unsigned int flags = 0);

private:
    friend class boost::archive::save_access;
    friend class boost::archive::detail::interface_oarchive<portable_binary_oarchive>;
    friend class boost::archive::detail::common_oarchive<portable_binary_oarchive>;
    friend class boost::archive::basic_binary_oprimitive<portable_binary_oarchive, std::ostream::char_type,
                                                         std::ostream::traits_type>;

    void init(unsigned int flags);
    // Size byte and magnitude bytes; the item's width is not used. Unsigned
    // values above INT64_MAX go out as the negative number with the same bits.
    void save_integer(std::int64_t value);

    // Primitives, reached through the library's save_primitive.
    template <class T>
        requires std::is_integral_v<T>
    void save(const T& t)
    {
        save_integer(static_cast<std::int64_t>(t));
    }
    void save(const char& t) { save_binary(&t, 1); }
    void save(const signed char& t) { save_binary(&t, 1); }
    void save(const unsigned char& t) { save_binary(&t, 1); }
    void save(const float& t) { save_binary(&t, sizeof t); }
    void save(const double& t) { save_binary(&t, sizeof t); }
    void save(const std::string& t) { primitive_base::save(t); }
    void save(const std::wstring& t) { primitive_base::save(t); }
    void save(const char* t) { primitive_base::save(t); }
    void save(const wchar_t* t) { primitive_base::save(t); }

    // Bookkeeping items of the library, in the order of its hooks.
    void save_override(const boost::archive::tracking_type& t) { save_integer(t.t ? 1 : 0); }
    void save_override(const boost::archive::class_name_type& t);
    void save_override(const boost::archive::class_id_reference_type& t) { save_integer(std::int16_t(t)); }
    void save_override(const boost::archive::class_id_optional_type&) {}
    void save_override(const boost::archive::class_id_type& t) { save_integer(std::int16_t(t)); }
    void save_override(const boost::archive::object_reference_type& t) { save_integer(std::uint32_t(t)); }
    void save_override(const boost::archive::object_id_type& t) { save_integer(std::uint32_t(t)); }
    void save_override(const boost::archive::version_type& t) { save_integer(std::uint32_t(t)); }
    void save_override(const boost::serialization::collection_size_type& t) { save_integer(std::size_t(t)); }
    void save_override(const boost::serialization::item_version_type& t) { save_integer(unsigned(t)); }
    template <class T>
    void save_override(T& t)
    {
        archive_base::save_override(t);
    }

    unsigned int m_flags; // byte-order bits of the construction flags only
};

BOOST_SERIALIZATION_REGISTER_ARCHIVE(portable_binary_oarchive)
