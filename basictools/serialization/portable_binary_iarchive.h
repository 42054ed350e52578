#pragma once

#include "basictools/serialization/portable_binary_archive.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/basic_archive.hpp>
#include <boost/archive/basic_binary_iprimitive.hpp>
#include <boost/archive/detail/common_iarchive.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>

#include <cstdint>
#include <istream>
#include <string>
#include <type_traits>

class portable_binary_iarchive_exception : public boost::archive::archive_exception
{
public:
    enum exception_code
    {
        incompatible_integer_size,
    };

    explicit portable_binary_iarchive_exception(exception_code c = incompatible_integer_size);
    const char* what() const noexcept override;

    exception_code m_exception_code;
};

// Input archive for what portable_binary_oarchive writes. Reads and checks the
// header (unless no_header) and the flags byte on construction; the flags byte
// decides the byte order of every integer that follows.
// Errors: archive_exception invalid_signature, unsupported_version (library
// version above 10), input_stream_error (bytes missing, or a collection count
// above the bytes left in a seekable stream), invalid_class_name;
// portable_binary_iarchive_exception when a stored integer has more bytes than
// the item's width. One thread per archive.
class portable_binary_iarchive
    : public boost::archive::basic_binary_iprimitive<portable_binary_iarchive, std::istream::char_type,
                                                     std::istream::traits_type>,
      public boost::archive::detail::common_iarchive<portable_binary_iarchive>
{
    using primitive_base = boost::archive::basic_binary_iprimitive<portable_binary_iarchive, std::istream::char_type,
                                                                   std::istream::traits_type>;
    using archive_base = boost::archive::detail::common_iarchive<portable_binary_iarchive>;

public:
    // flags: boost::archive::archive_flags; the byte order comes from the stream.
    explicit portable_binary_iarchive(std::istream& is, unsigned int flags = 0);

private:
    friend class boost::archive::load_access;
    friend class boost::archive::detail::interface_iarchive<portable_binary_iarchive>;
    friend class boost::archive::detail::common_iarchive<portable_binary_iarchive>;
    friend class boost::archive::basic_binary_iprimitive<portable_binary_iarchive, std::istream::char_type,
                                                         std::istream::traits_type>;

    void init(unsigned int flags);
    // Reads one integer of at most widthBytes magnitude bytes.
    std::int64_t load_integer(unsigned int widthBytes);
    // Reads count bytes in bounded steps, so that a corrupt length fails on
    // the missing bytes instead of allocating it up front.
    template <class String>
    void load_text(String& s);
    // Bytes between the read position and the end of the stream; the largest
    // size_t when the stream cannot seek.
    std::size_t bytes_left();

    // Primitives, reached through the library's load_primitive.
    template <class T>
        requires std::is_integral_v<T>
    void load(T& t)
    {
        t = static_cast<T>(load_integer(sizeof(T)));
    }
    void load(char& t) { load_binary(&t, 1); }
    void load(signed char& t) { load_binary(&t, 1); }
    void load(unsigned char& t) { load_binary(&t, 1); }
    void load(float& t) { load_binary(&t, sizeof t); }
    void load(double& t) { load_binary(&t, sizeof t); }
    void load(std::string& t);
    void load(std::wstring& t);

    // Bookkeeping items of the library, in the order of its hooks.
    void load_override(boost::archive::tracking_type& t) { t.t = load_integer(1) != 0; }
    void load_override(boost::archive::class_name_type& t);
    void load_override(boost::archive::class_id_optional_type&) {}
    void load_override(boost::archive::class_id_type& t);
    void load_override(boost::archive::object_id_type& t);
    void load_override(boost::archive::version_type& t);
    void load_override(boost::serialization::collection_size_type& t);
    void load_override(boost::serialization::item_version_type& t);
    template <class T>
    void load_override(T& t)
    {
        archive_base::load_override(t);
    }

    unsigned int m_flags; // byte-order bits read from the stream
};

BOOST_SERIALIZATION_REGISTER_ARCHIVE(portable_binary_iarchive)
