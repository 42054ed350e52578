#include "duvezezorizido/src/Preset/PresetArchive.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_text_iarchive.ipp>
#include <boost/archive/impl/text_iarchive_impl.ipp>
#include <boost/serialization/throw_exception.hpp>

#include <cctype>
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
    char header[32] = {};
    stream.read(header, static_cast<std::streamsize>(headerLength));
    if (static_cast<std::size_t>(stream.gcount()) != headerLength ||
        std::memcmp(header, kHeaderText, headerLength) != 0)
        boost::serialization::throw_exception(archive_exception(archive_exception::invalid_signature));
    if (stream.get() != ' ')
        boost::serialization::throw_exception(archive_exception(archive_exception::invalid_signature));
    // Digits only: no sign, no blanks, at most five of them.
    unsigned version = 0;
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

PresetTextIArchive::PresetTextIArchive(std::istream& stream, unsigned libraryVersion)
    : Base(stream, boost::archive::no_header)
{
    set_library_version(boost::serialization::library_version_type(libraryVersion));
    const std::streamoff here = stream.tellg();
    stream.seekg(0, std::ios::end);
    endPosition = stream.tellg();
    stream.seekg(here);
    if (here < 0 || endPosition < here || !stream)
        boost::serialization::throw_exception(
            boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error));
}

std::size_t PresetTextIArchive::RemainingBytes()
{
    const std::streamoff here = is.tellg();
    if (here < 0 || here > endPosition)
        return 0;
    return static_cast<std::size_t>(endPosition - here);
}

void PresetTextIArchive::CheckCount(std::size_t count)
{
    if (count > RemainingBytes() / 2)
        boost::serialization::throw_exception(
            boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error));
}

void PresetTextIArchive::load(std::string& text)
{
    std::size_t size = 0;
    Base::load(size);
    // The blank between the length and the bytes.
    if (is.get() != ' ' || size > RemainingBytes())
        boost::serialization::throw_exception(
            boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error));
    text.resize(size);
    if (size > 0)
        is.read(text.data(), static_cast<std::streamsize>(size));
    if (static_cast<std::size_t>(is.gcount()) != size && size > 0)
        boost::serialization::throw_exception(
            boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error));
}

void PresetTextIArchive::load(boost::serialization::collection_size_type& count)
{
    std::size_t value = 0;
    Base::load(value);
    CheckCount(value);
    count = boost::serialization::collection_size_type(value);
}

} // namespace Vellmar::DuveZezorizIdo

template class boost::archive::text_iarchive_impl<Vellmar::DuveZezorizIdo::PresetTextIArchive>;
template class boost::archive::basic_text_iarchive<Vellmar::DuveZezorizIdo::PresetTextIArchive>;
template class boost::archive::detail::archive_serializer_map<Vellmar::DuveZezorizIdo::PresetTextIArchive>;
