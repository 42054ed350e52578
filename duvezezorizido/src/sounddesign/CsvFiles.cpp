/*
 * Quotes single CSV fields and writes finished CSV text to disk, with errors returned as status
 * text; the plain-text overload goes through the one that takes a callback.
 */
#include "duvezezorizido/src/sounddesign/CsvFiles.h"

#include <filesystem>
#include <fstream>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

std::string QuoteCsvCell(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text)
    {
        // A quote inside is written twice: a"b becomes "a""b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string CsvField(const std::string& text)
{
    return text.find_first_of(",\"\r\n") == std::string::npos ? text : QuoteCsvCell(text);
}

std::string WriteCsvFile(const std::string& path, const std::string& text)
{
    return WriteCsvFile(path, [&text] { return text; });
}

std::string WriteCsvFile(const std::string& path, const std::function<std::string()>& makeText)
{
    std::ofstream file(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    if (!file.is_open())
        return "Error when trying to open file";
    const std::string text = makeText();
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffered bytes, so a full disk may show up just here; fail() is
    // therefore asked after it.
    file.close();
    if (file.fail())
        return "Error when trying to write file";
    return {};
}

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
