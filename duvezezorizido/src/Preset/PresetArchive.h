#pragma once

#include <boost/archive/text_iarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// The preset text format: the header "22 serialization::archive 10" written
// and read here, then the items in the text archive's own form (numbers and
// counts in decimal, a text as its length, one blank and its bytes, floats
// in scientific notation with 9 significant digits), separated by blanks,
// ending with a line feed.
namespace PresetArchive {

inline constexpr const char* kHeaderText = "22 serialization::archive"; // 25 characters
inline constexpr unsigned kLibraryVersion = 10;
// Texts longer than this are refused before anything is read.
inline constexpr std::size_t kMaximumTextBytes = 64u << 20;

// Writes kHeaderText, a blank and kLibraryVersion (the archive then follows
// with a blank).
void WriteHeader(std::ostream& stream);
// Reads and checks the header; returns the library version written there.
// Throws archive_exception invalid_signature or unsupported_version (above
// kLibraryVersion).
unsigned ReadHeader(std::istream& stream);

} // namespace PresetArchive

// Text input archive for preset texts. Every length and count is checked
// against the bytes that remain before it is used, so a damaged text fails
// on the spot instead of allocating what it claims. Errors are
// archive_exception (input_stream_error, invalid_signature, ...). One thread.
class PresetTextIArchive : public boost::archive::text_iarchive_impl<PresetTextIArchive>
{
public:
    // The stream is positioned after the header; libraryVersion is the one
    // the header gave.
    PresetTextIArchive(std::istream& stream, unsigned libraryVersion);
    ~PresetTextIArchive() override = default;

    // Bytes from the current position to the end of the stream.
    std::size_t RemainingBytes();
    // Throws input_stream_error when count items cannot fit in what remains
    // (each item takes at least two characters).
    void CheckCount(std::size_t count);

private:
    friend class boost::archive::detail::interface_iarchive<PresetTextIArchive>;
    friend class boost::archive::detail::common_iarchive<PresetTextIArchive>;
    friend class boost::archive::basic_text_iarchive<PresetTextIArchive>;
    friend class boost::archive::load_access;
    using Base = boost::archive::text_iarchive_impl<PresetTextIArchive>;

    template <class T>
    void load(T& t)
    {
        Base::load(t);
    }
    void load(std::string& text);
    void load(boost::serialization::collection_size_type& count);

    std::streamoff endPosition = 0;
};

} // namespace Vellmar::DuveZezorizIdo

BOOST_SERIALIZATION_REGISTER_ARCHIVE(Vellmar::DuveZezorizIdo::PresetTextIArchive)
