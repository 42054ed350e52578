#pragma once

#include <functional>
#include <string>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

// The field in double quotes, each double quote inside doubled.
std::string QuoteCsvCell(const std::string& text);
// The field as it stands, or quoted as QuoteCsvCell does when it holds a
// comma, a double quote or a line break (so that it keeps its column).
std::string CsvField(const std::string& text);

// Writes text to path, replacing the file. Empty on success, else the
// status text: "Error when trying to open file" or "Error when trying to
// write file".
std::string WriteCsvFile(const std::string& path, const std::string& text);
// The same with the text made once the file is open (a title that holds the
// time of writing).
std::string WriteCsvFile(const std::string& path, const std::function<std::string()>& makeText);

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
