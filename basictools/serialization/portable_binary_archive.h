#pragma once

#include <cstdint>

// Byte layout shared by portable_binary_oarchive and portable_binary_iarchive.
//
// Every integer item is one signed size byte n (0 alone for the value 0, -n for
// a negative value) followed by the n bytes of the magnitude, least significant
// first (most significant first with endian_big). char types, float and double
// are raw bytes; a text is its length (integer of width 8) and its bytes.
//
// Header (unless boost::archive::no_header): the text "serialization::archive",
// the library version as an integer of width 2, then always one raw byte holding
// the byte-order flags shifted right by 8.

// Construction flags beyond the library's own; only these two are kept by the
// archives. Neither given: least significant byte first.
inline constexpr unsigned int endian_big = 0x4000;
inline constexpr unsigned int endian_little = 0x8000;

namespace portable_binary_archive
{
inline constexpr const char* signature = "serialization::archive";
// Written into every header; readers refuse anything newer.
inline constexpr std::uint16_t libraryVersion = 10;
inline constexpr unsigned int byteOrderFlags = endian_big | endian_little;
} // namespace portable_binary_archive
