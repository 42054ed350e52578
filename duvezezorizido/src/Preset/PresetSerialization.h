/*
 * Writes a preset object to a text stream and reads it back through Boost.Serialization, turning
 * down input that is too long, too new or badly framed. WriteArchive puts out a header, one space
 * and the archive, and ReadArchive takes them off in the same order. The archive operators lead
 * into the serialize templates of PresetData and PresetDataId, and the two vectors go through
 * SaveVector and LoadVector. Boost's text archives store no field names, so each read must stand
 * at the same position as its write.
 */
#pragma once

// The stored layout of PresetData and PresetDataId, for the archives of
// PresetData.cpp only. Field order is the file format: append new fields
// at the end of a class and raise its BOOST_CLASS_VERSION.

#include "duvezezorizido/src/Preset/PresetArchive.h"
#include "duvezezorizido/src/Preset/PresetData.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/throw_exception.hpp>
#include <boost/serialization/utility.hpp>

#include <boost/archive/text_oarchive.hpp>

#include <istream>
#include <sstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace Vellmar::DuveZezorizIdo::PresetSerialization {

// Equal and older versions pass: with a current version of 2, a stored 2 or 1 goes on and a stored
// 3 throws. Newer text may hold fields unknown here, and reading by position would then shift
// everything after them.
inline void RefuseNewerVersion(unsigned int version, unsigned int current)
{
    if (version > current)
        boost::serialization::throw_exception(
            boost::archive::archive_exception(boost::archive::archive_exception::unsupported_class_version));
}

// A vector in the library's own collection form (count, item version,
// items), loaded item by item so that a damaged count allocates nothing.
template <class Archive, class T>
void SaveVector(Archive& archive, const std::vector<T>& items)
{
    // Three items are laid out as 3, the item version, then the three items. LoadVector depends on
    // this order.
    const boost::serialization::collection_size_type count(items.size());
    const boost::serialization::item_version_type itemVersion(boost::serialization::version<T>::value);
    archive << boost::serialization::make_nvp("count", count);
    archive << boost::serialization::make_nvp("item_version", itemVersion);
    for (const T& item : items)
        archive << boost::serialization::make_nvp("item", item);
}

// Replaces the content of items. A throw on the way leaves it partly filled, which ReadArchive
// covers by loading into an object of its own.
template <class Archive, class T>
void LoadVector(Archive& archive, std::vector<T>& items)
{
    boost::serialization::collection_size_type count;
    // Stays 0 for archives that hold no item version. Where the text has one it must be read, or
    // its digits would be taken for the start of the first item.
    boost::serialization::item_version_type itemVersion(0);
    archive >> boost::serialization::make_nvp("count", count);
    // Archives of library version 3 and older have no item version.
    if (archive.get_library_version() > boost::serialization::library_version_type(3))
        archive >> boost::serialization::make_nvp("item_version", itemVersion);
    items.clear();
    // The count only limits the loop and never sizes the vector, so memory grows with the items
    // really read.
    for (std::size_t i = 0; i < count; ++i)
    {
        // A new item each round keeps values of the previous one from leaking in. T therefore
        // needs a default constructor.
        T item;
        archive >> boost::serialization::make_nvp("item", item);
        items.push_back(std::move(item));
    }
}

// Header, then the object's text archive.
template <class T>
void WriteArchive(std::ostream& stream, const T& object)
{
    PresetArchive::WriteHeader(stream);
    // ReadArchive demands exactly this one character between header and archive.
    stream << ' ';
    PresetTextOArchive archive(stream);
    archive << boost::serialization::make_nvp("object", object);
}

// Reads the whole stream (at most kMaximumTextBytes) and loads a fresh
// object from it, which replaces target only when everything succeeded.
// Throws archive_exception or std::runtime_error.
template <class T>
void ReadArchive(std::istream& stream, T& target)
{
    std::string text;
    char chunk[65536];
    // The last read usually comes up short and fails, yet gcount still tells what arrived. For
    // 70000 bytes the rounds give 65536, then 4464, then 0, which ends the loop.
    while (stream.read(chunk, sizeof chunk) || stream.gcount() > 0)
    {
        text.append(chunk, static_cast<std::size_t>(stream.gcount()));
        // Tested after each chunk, so an endless stream is stopped at most one chunk past the
        // limit.
        if (text.size() > PresetArchive::kMaximumTextBytes)
            throw std::runtime_error("Preset text longer than " + std::to_string(PresetArchive::kMaximumTextBytes) +
                                     " bytes");
    }
    // Locals are destroyed in reverse order, so text and buffer outlive the stream and the archive
    // that read through them.
    PresetTextBuffer buffer(text);
    std::istream source(&buffer);
    const unsigned libraryVersion = PresetArchive::ReadHeader(source);
    if (source.get() != ' ')
        boost::serialization::throw_exception(
            boost::archive::archive_exception(boost::archive::archive_exception::invalid_signature));
    // Everything that can fail while reading works on this object. The inner block ends the
    // archive before the result moves into target.
    T loaded;
    {
        PresetTextIArchive archive(source, buffer, libraryVersion);
        archive >> boost::serialization::make_nvp("object", loaded);
    }
    target = std::move(loaded);
}

} // namespace Vellmar::DuveZezorizIdo::PresetSerialization

namespace Vellmar::DuveZezorizIdo {

// Serves both directions, since & writes with a saving archive and reads with a loading one. The
// fields are taken without looking at the version, so a field appended later needs a version test
// on loading: older text ends before it.
template <class Archive>
void PresetDataId::serialize(Archive& archive, unsigned int version)
{
    using boost::serialization::make_nvp;
    PresetSerialization::RefuseNewerVersion(version, boost::serialization::version<PresetDataId>::value);
    archive & make_nvp("name", name);
    archive & make_nvp("bank", bankName);
    archive & make_nvp("instrument", instrumentId);
    archive & make_nvp("factory", factory);
    archive & make_nvp("liked", liked);
    archive & make_nvp("time", timeStamp);
    archive & make_nvp("version", instrumentVersion);
    archive & make_nvp("mode", mode);
    archive & make_nvp("part_browse", partBrowse);
    archive & make_nvp("playlist_marker", playlistMarker);
    archive & make_nvp("InstrumentPart1", part1InstrumentId);
    archive & make_nvp("InstrumentPart2", part2InstrumentId);
    archive & make_nvp("sound_designer", soundDesigner);
    archive & make_nvp("comment", comment);
    archive & make_nvp("legacy_type", legacyType);
    archive & make_nvp("variation", variationIndex);
    archive & make_nvp("variation_name", variationName);
    archive & make_nvp("variation_part1", part1VariationIndex);
    archive & make_nvp("variation_part2", part2VariationIndex);
    archive & make_nvp("version_part1", part1InstrumentVersion);
    archive & make_nvp("version_part2", part2InstrumentVersion);
    archive & make_nvp("hide", hideInBrowser);
    // The metadata is stored as a map built for the purpose, not as a member. The choice falls at
    // compile time, so an archive type compiles only its own branch.
    if constexpr (Archive::is_saving::value)
    {
        const std::map<std::string, std::string> stored = BuildStoredMetadata();
        archive & make_nvp("metadata", stored);
    }
    else
    {
        std::map<std::string, std::string> stored;
        archive & make_nvp("metadata", stored);
        // Runs last, when the other fields already have their loaded values.
        TakeStoredMetadata(std::move(stored));
    }
}

// The id goes through PresetDataId::serialize as a nested object with a class version of its own.
// Any change of order here must be made in load too.
template <class Archive>
void PresetData::save(Archive& archive, unsigned int) const
{
    using boost::serialization::make_nvp;
    archive << make_nvp("values", values);
    archive << make_nvp("strings", strings);
    archive << make_nvp("id", id);
    PresetSerialization::SaveVector(archive, parts);
    PresetSerialization::SaveVector(archive, slotSettings);
}

template <class Archive>
void PresetData::load(Archive& archive, unsigned int version)
{
    using boost::serialization::make_nvp;
    // Comes before the first read, so a refused version leaves the members untouched.
    PresetSerialization::RefuseNewerVersion(version, boost::serialization::version<PresetData>::value);
    archive >> make_nvp("values", values);
    archive >> make_nvp("strings", strings);
    archive >> make_nvp("id", id);
    PresetSerialization::LoadVector(archive, parts);
    PresetSerialization::LoadVector(archive, slotSettings);
}

template <class Archive>
void PresetData::serialize(Archive& archive, unsigned int version)
{
    // Calls save for a saving archive and load for a loading one.
    boost::serialization::split_member(archive, *this, version);
}

} // namespace Vellmar::DuveZezorizIdo
