/*
 * Handles the archive header and lets the Boost text archives work on a text in memory. While
 * reading, PresetTextBuffer holds the single read position: the istream moves it for the header,
 * and PresetTextIArchive then parses from its pointers and advances it directly. So the header is
 * read first, and the archive is built with the version it returned. Both archives pass no_header,
 * since the library must not handle a header of its own.
 */
#include "duvezezorizido/src/Preset/PresetArchive.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_text_iarchive.ipp>
#include <boost/archive/impl/basic_text_oarchive.ipp>
#include <boost/archive/impl/text_iarchive_impl.ipp>
#include <boost/archive/impl/text_oarchive_impl.ipp>
#include <boost/serialization/throw_exception.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace Vellmar::DuveZezorizIdo {

namespace PresetArchive {

void WriteHeader(std::ostream& stream)
{
    stream << kHeaderText << ' ' << kLibraryVersion;
}

unsigned ReadHeader(std::istream& stream)
{
    using boost::archive::archive_exception;
    const std::size_t headerLength = std::strlen(kHeaderText);
    // Must hold all of kHeaderText: 25 characters fit in the 32 bytes, a text above 32 would not.
    char header[32] = {};
    stream.read(header, static_cast<std::streamsize>(headerLength));
    if (static_cast<std::size_t>(stream.gcount()) != headerLength ||
        std::memcmp(header, kHeaderText, headerLength) != 0)
        boost::serialization::throw_exception(archive_exception(archive_exception::invalid_signature));
    if (stream.get() != ' ')
        boost::serialization::throw_exception(archive_exception(archive_exception::invalid_signature));
    // Digits only: no sign, no blanks, at most five of them.
    unsigned version = 0;
    // "10" gives 1, then 1 * 10 + 0 = 10. With six digits the loop stops after five and the check
    // below sees the sixth, so the number cannot overflow. At the end of the stream peek gives
    // EOF, which is no digit.
    int digits = 0;
    while (std::isdigit(stream.peek()) && digits < 5)
    {
        version = version * 10 + static_cast<unsigned>(stream.get() - '0');
        ++digits;
    }
    if (digits == 0 || std::isdigit(stream.peek()))
        boost::serialization::throw_exception(archive_exception(archive_exception::invalid_signature));
    if (version == 0 || version > kLibraryVersion)
        boost::serialization::throw_exception(archive_exception(archive_exception::unsupported_version));
    return version;
}

} // namespace PresetArchive

PresetTextBuffer::PresetTextBuffer(std::string_view text)
{
    // The cast is needed because setg takes char*; only a get area is set up. The text is not
    // copied, so it must outlive the buffer.
    char* begin = const_cast<char*>(text.data());
    setg(begin, begin, begin + text.size());
}

void PresetTextBuffer::Advance(std::size_t count)
{
    setg(eback(), gptr() + count, egptr());
}

// The base class refuses seeks, so tellg and seekg depend on this. With 100 bytes and the position
// at 30, cur + 20 gives 50 and end - 10 gives 90; beg + 101 fails and leaves the position alone.
PresetTextBuffer::pos_type PresetTextBuffer::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                     std::ios_base::openmode which)
{
    if (!(which & std::ios_base::in))
        return pos_type(off_type(-1));
    const off_type base = direction == std::ios_base::beg   ? 0
                          : direction == std::ios_base::cur ? gptr() - eback()
                                                            : egptr() - eback();
    const off_type target = base + offset;
    if (target < 0 || target > egptr() - eback())
        return pos_type(off_type(-1));
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
}

PresetTextBuffer::pos_type PresetTextBuffer::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}

PresetTextOArchive::PresetTextOArchive(std::ostream& stream)
    : Base(stream, boost::archive::no_header)
{
}

PresetTextIArchive::PresetTextIArchive(std::istream& stream, PresetTextBuffer& buffer, unsigned libraryVersion)
    : Base(stream, boost::archive::no_header)
    , buffer(buffer)
{
    set_library_version(boost::serialization::library_version_type(libraryVersion));
}

std::size_t PresetTextIArchive::RemainingBytes()
{
    return buffer.Remaining();
}

void PresetTextIArchive::CheckCount(std::size_t count)
{
    // Dividing the remainder avoids the overflow that doubling a huge count could cause. With 11
    // bytes left, 11 / 2 = 5 items pass and 6 throw.
    if (count > RemainingBytes() / 2)
        ThrowStreamError();
}

void PresetTextIArchive::ThrowStreamError()
{
    boost::serialization::throw_exception(
        boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error));
}

void PresetTextIArchive::load(std::string& text)
{
    std::size_t size = 0;
    // For "5 Hello" this reads 5, then exactly one blank is skipped, as further blanks would
    // belong to the text itself.
    LoadNumber(size);
    // The blank between the length and the bytes.
    if (buffer.Remaining() < 1 || *buffer.Current() != ' ')
        ThrowStreamError();
    buffer.Advance(1);
    if (size > buffer.Remaining())
        ThrowStreamError();
    text.assign(buffer.Current(), size);
    buffer.Advance(size);
}

void PresetTextIArchive::load(boost::serialization::collection_size_type& count)
{
    std::size_t value = 0;
    LoadNumber(value);
    CheckCount(value);
    count = boost::serialization::collection_size_type(value);
}

} // namespace Vellmar::DuveZezorizIdo

// The member definitions come from the .ipp files included above; without these instantiations,
// other sources using the archives would not link.
template class boost::archive::text_iarchive_impl<Vellmar::DuveZezorizIdo::PresetTextIArchive>;
template class boost::archive::basic_text_iarchive<Vellmar::DuveZezorizIdo::PresetTextIArchive>;
template class boost::archive::detail::archive_serializer_map<Vellmar::DuveZezorizIdo::PresetTextIArchive>;
template class boost::archive::text_oarchive_impl<Vellmar::DuveZezorizIdo::PresetTextOArchive>;
template class boost::archive::basic_text_oarchive<Vellmar::DuveZezorizIdo::PresetTextOArchive>;
template class boost::archive::detail::archive_serializer_map<Vellmar::DuveZezorizIdo::PresetTextOArchive>;
