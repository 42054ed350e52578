#pragma once

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>

#include <charconv>
#include <cmath>

#include <cstddef>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <type_traits>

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

// The bytes of one preset text, read in place (no copy). Any other
// reader of the same text (the header check, the archive's own istream)
// goes through it, so every reader sees one position.
class PresetTextBuffer : public std::streambuf
{
public:
    explicit PresetTextBuffer(std::string_view text);
    const char* Current() const { return gptr(); }
    const char* End() const { return egptr(); }
    std::size_t Remaining() const { return static_cast<std::size_t>(egptr() - gptr()); }
    // count <= Remaining().
    void Advance(std::size_t count);

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
};

// Text input archive for preset texts. Every length and count is checked
// against the bytes that remain before it is used, so a damaged text fails
// on the spot instead of allocating what it claims. Errors are
// archive_exception (input_stream_error, invalid_signature, ...). One thread.
class PresetTextIArchive : public boost::archive::text_iarchive_impl<PresetTextIArchive>
{
public:
    // The stream reads from buffer and stands after the header;
    // libraryVersion is the one the header gave.
    PresetTextIArchive(std::istream& stream, PresetTextBuffer& buffer, unsigned libraryVersion);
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

    // Numbers are parsed in place (std::from_chars), others by the library.
    template <class T>
    void load(T& t)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            unsigned value = 0;
            LoadNumber(value);
            if (value > 1)
                ThrowStreamError();
            t = value != 0;
        }
        else if constexpr (std::is_arithmetic_v<T> && sizeof(T) > 1)
            LoadNumber(t);
        else
            Base::load(t);
    }
    void load(std::string& text);
    void load(boost::serialization::collection_size_type& count);

    // Blanks, then one number; a non-finite float is refused.
    template <class T>
    void LoadNumber(T& value);
    [[noreturn]] static void ThrowStreamError();

    PresetTextBuffer& buffer;
};

template <class T>
inline void PresetTextIArchive::LoadNumber(T& value)
{
    const char* at = buffer.Current();
    const char* end = buffer.End();
    while (at < end && (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t'))
        ++at;
    T parsed{};
    const auto [next, error] = std::from_chars(at, end, parsed);
    if (error != std::errc() || next == at)
        ThrowStreamError();
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(parsed))
            ThrowStreamError();
    value = parsed;
    buffer.Advance(static_cast<std::size_t>(next - buffer.Current()));
}

// Text output archive for preset texts: the library's text form, its floats
// written with std::to_chars (the same characters as the library's stream
// output: scientific, 9 digits after the point) to save the stream's cost.
// Write the header first (PresetArchive::WriteHeader and a blank).
class PresetTextOArchive : public boost::archive::text_oarchive_impl<PresetTextOArchive>
{
public:
    explicit PresetTextOArchive(std::ostream& stream);
    ~PresetTextOArchive() override = default;

private:
    friend class boost::archive::detail::interface_oarchive<PresetTextOArchive>;
    friend class boost::archive::detail::common_oarchive<PresetTextOArchive>;
    friend class boost::archive::basic_text_oarchive<PresetTextOArchive>;
    friend class boost::archive::save_access;
    using Base = boost::archive::text_oarchive_impl<PresetTextOArchive>;

    template <class T>
    void save(const T& t)
    {
        if constexpr (std::is_same_v<T, float>)
        {
            this->newtoken();
            char text[32];
            const auto result = std::to_chars(text, text + sizeof text, t, std::chars_format::scientific, 9);
            os.write(text, result.ptr - text);
        }
        else
            Base::save(t);
    }
};

} // namespace Vellmar::DuveZezorizIdo

BOOST_SERIALIZATION_REGISTER_ARCHIVE(Vellmar::DuveZezorizIdo::PresetTextOArchive)
BOOST_SERIALIZATION_REGISTER_ARCHIVE(Vellmar::DuveZezorizIdo::PresetTextIArchive)
