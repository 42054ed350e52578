/*
 * Keeps the user's marks on a preset in a small archive beside the preset file. Reading and
 * writing both derive the side path from the preset path and go through the one serialize
 * function, so the two directions share a field order. Failures end as a false result, and ApplyTo
 * then carries a mark over to an identity.
 */
#include "duvezezorizido/src/Preset/PresetDataFactoryModified.h"

#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/Preset/PresetSerialization.h"

#include "basictools/log/CLog.h"

#include <fstream>
#include <sstream>

namespace Vellmar::DuveZezorizIdo {

template <class Archive>
void PresetDataFactoryModified::serialize(Archive& archive, unsigned int version)
{
    using boost::serialization::make_nvp;
    PresetSerialization::RefuseNewerVersion(version, boost::serialization::version<PresetDataFactoryModified>::value);
    // A text archive stores the values by position and without these names, so the order of the
    // three lines is the stored layout.
    archive & make_nvp("liked", liked);
    archive & make_nvp("rating", rating);
    archive & make_nvp("time_last_open", timeLastOpen);
}

std::filesystem::path PresetDataFactoryModified::GetSideFilePath(const std::filesystem::path& presetFile)
{
    std::filesystem::path side = presetFile;
    // Appends to the whole file name and keeps its extension: "a.b" becomes "a.b.info".
    side += kSideFileExtension;
    return side;
}

bool PresetDataFactoryModified::Read(const std::filesystem::path& presetFile, PresetDataFactoryModified& out)
{
    const std::filesystem::path side = GetSideFilePath(presetFile);
    std::ifstream file(side, std::ios::binary);
    // A file that cannot be opened is not logged, unlike one that opens but fails to parse.
    if (!file)
        return false;
    try
    {
        PresetSerialization::ReadArchive(file, out);
        return true;
    }
    catch (const std::exception& error)
    {
        CLog::Log("preset", 3, "Could not read ", side.string(), " : ", error.what());
    }
    return false;
}

bool PresetDataFactoryModified::Write(const std::filesystem::path& presetFile, const PresetDataFactoryModified& data)
{
    const std::filesystem::path side = GetSideFilePath(presetFile);
    std::ostringstream text;
    // The text is complete in memory before the file is opened, because opening with trunc empties
    // the old content.
    PresetSerialization::WriteArchive(text, data);
    std::ofstream file(side, std::ios::binary | std::ios::trunc);
    const std::string bytes = text.str();
    // Without the flush, an error on buffered bytes would go unnoticed here.
    if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !file.flush())
    {
        CLog::Log("preset", 4, "Could not write ", side.string());
        return false;
    }
    return true;
}

void PresetDataFactoryModified::ApplyTo(PresetDataId& identity) const
{
    identity.liked = liked;
}

} // namespace Vellmar::DuveZezorizIdo
