#pragma once

#include "basictools/log/CLog.h"
#include "basictools/system/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {

class PresetBrowserController;
class PresetBrowserModel;

// A user record kept as one JSON file and mirrored in the preset database.
// The record type T converts itself with nlohmann's to_json/from_json, whose
// reading names every key it needs (checked access). Objects are short-lived:
// one is constructed for one edit (it reads the file then and never again),
// saved and dropped. One thread per object, no locks.
template <typename T>
class JsonFile
{
public:
    virtual ~JsonFile() = default;
    JsonFile(const JsonFile&) = delete;
    JsonFile& operator=(const JsonFile&) = delete;

    // With withDatabase, UpdateDatabase first, and nothing is written when it
    // fails; then the record goes to the file.
    virtual void Save(bool withDatabase) = 0;
    // Rewrites the rows that mirror the record in one transaction; true when
    // they are in line with it. May drop entries whose preset file is gone,
    // so the file is written after it.
    virtual bool UpdateDatabase() = 0;

    // Reads the file into document and record. A missing file leaves both
    // untouched, silently. A file that is not one strict JSON value, or that
    // the record cannot be read from, is logged once and leaves the record as
    // it was (document then holds what parsed).
    static void ParseJsonFile(const std::string& path, nlohmann::json& document, T& record);
    // Writes the record as compact JSON (keys sorted, UTF-8 unescaped) to a
    // temporary beside path renamed over it, creating the folders. A failure
    // is logged and gives false; the old file is then as it was.
    static bool SerializeJsonFile(const std::string& path, const T& record);

    const std::string& GetName() const { return name; }
    const std::string& GetPath() const { return path; }
    const nlohmann::json& GetJson() const { return json; }
    const T& GetData() const { return data; }

protected:
    // The derived class has put the path together; defaults stand in data
    // unless the file gives the record.
    JsonFile(const std::string& filePath, PresetBrowserController* browserController, PresetBrowserModel* browserModel,
             T defaults = T{})
        : controller(browserController), model(browserModel), name(std::filesystem::path(filePath).stem().string()),
          path(NormalisePath(filePath)), data(std::move(defaults))
    {
        ParseJsonFile(path, json, data);
    }

    // Absolute, with the existing part resolved (".", "..", links) and the
    // rest as written; "/" separators.
    static std::string NormalisePath(const std::string& filePath)
    {
        std::error_code error;
        std::filesystem::path absolute = std::filesystem::absolute(filePath, error);
        if (error)
            return std::filesystem::path(filePath).generic_string();
        std::filesystem::path normal = std::filesystem::weakly_canonical(absolute, error);
        return (error ? absolute.lexically_normal() : normal).generic_string();
    }

    PresetBrowserController* controller; // not owned
    PresetBrowserModel* model;           // not owned
    std::string name;                    // the file's stem
    std::string path;
    nlohmann::json json;                 // null until a file parsed
    T data;
};

template <typename T>
void JsonFile<T>::ParseJsonFile(const std::string& path, nlohmann::json& document, T& record)
{
    std::error_code error;
    const bool exists = std::filesystem::exists(path, error);
    if (error)
    {
        CLog::Log("preset", 4, "Cannot check the json file ", path, ": ", error.message());
        return;
    }
    if (!exists)
        return;
    try
    {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            throw std::runtime_error("cannot open");
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        document = nlohmann::json::parse(text);
        T fresh = document.template get<T>();
        record = std::move(fresh);
    }
    catch (const std::exception&)
    {
        CLog::Log("preset", 4, "[INVALID JSON] The json file is not valid ", path);
    }
}

template <typename T>
bool JsonFile<T>::SerializeJsonFile(const std::string& path, const T& record)
{
    std::string text;
    try
    {
        const nlohmann::json document = record;
        text = document.dump();
    }
    catch (const std::exception& exception)
    {
        CLog::Log("preset", 4, "[INVALID JSON] The json data is not valid ", path, exception.what());
        return false;
    }
    std::string error;
    if (!WriteFileReplacing(path, text, error))
    {
        CLog::Log("preset", 4, "[INVALID JSON] The json data is not valid ", path, error);
        return false;
    }
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
