#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

// The values that outlive presets and host projects: the "savedinpreffile"
// parameters of one slot's instrument, by parameter name, and the editor's
// settings, by name. Kept in memory in four collections and read and written
// as the XML file "plugin.pref.xml" of the instrument's per-user folder
// "<data root>/Vellmar/<instrument>/tmp" (the data root of the ProgramData
// known folder, never the shared temporary folder), not in a "tmp" folder
// beside the resources: an installed bundle's folder is shared by every user
// and often read-only, so a file there could not be written. Save creates
// that per-user folder, which a fresh account does not have.
//
// Not locked: the controller uses it on the message thread (or under the slot
// lock). Every operation may allocate; Load and Save touch the file system.
class Preferences
{
public:
    struct ParameterValue
    {
        std::string name;
        float value = 0.0f;
    };
    struct DataValue
    {
        std::string name;
        std::vector<uint8_t> bytes;
    };

    Preferences() = default;
    Preferences(const Preferences&) = default;
    Preferences& operator=(const Preferences&) = default;
    virtual ~Preferences();

    // Points the object at the preferences of the instrument whose resources
    // folder is given (trailing "/" ignored). The folder above the resources
    // folder names the instrument ("<root>/<instrument>/resources"), or, for
    // a resources folder inside a plug-in bundle, the bundle does
    // ("<instrument>.vst3/Contents/Resources"). Without a folder above it, or
    // without a data root, the path stays empty and Load and Save fail.
    void SetFolder(const std::string& path);
    // The per-user folder "<data root>/Vellmar/<instrument>/tmp" of the
    // instrument whose resources folder is given, named as SetFolder names
    // it; empty when no instrument or no data root can be found. Creates
    // nothing. Any thread.
    static std::string GetUserFolder(const std::string& resourcesFolder);
    // Points the object at the file in the given folder (trailing "/"
    // ignored); an empty folder leaves the path empty.
    void SetFileFolder(const std::string& folder);
    // Full path of the XML file; empty until a folder was set.
    const std::string& GetFilePath() const { return mFilePath; }

    // Replaces the entry of that name in place, or appends one.
    void SetParameterValue(const std::string& name, float value);
    // As SetParameterValue, with a copy of size bytes (null data: none).
    void SetDataValue(const std::string& name, const uint8_t* data, size_t size);
    void SetEditorValue(const std::string& name, float value) { mEditorValues[name] = value; }
    void SetEditorText(const std::string& name, const std::string& text) { mEditorTexts[name] = text; }

    const std::vector<ParameterValue>& GetParameterValues() const { return mParameterValues; }
    const std::vector<DataValue>& GetDataValues() const { return mDataValues; }
    const std::map<std::string, float>& GetEditorValues() const { return mEditorValues; }
    const std::map<std::string, std::string>& GetEditorTexts() const { return mEditorTexts; }
    // Null when no entry has that exact name.
    const ParameterValue* FindParameterValue(const std::string& name) const;
    const DataValue* FindDataValue(const std::string& name) const;
    const std::string* FindEditorText(const std::string& name) const;

    // Replaces the four collections with the file's contents. False, after a
    // log line, for a missing or malformed file or a malformed element; the
    // entries read before the failing element stay.
    bool Load();
    // Writes the four collections to the file, replacing it; the per-user
    // folder is created when missing. False, after a log line, when the
    // folder or the file cannot be written; the collections are unchanged.
    bool Save() const;
    // Creates the file's folder when missing; false (logged) when it cannot.
    bool CreateFolder() const;

private:
    std::vector<ParameterValue> mParameterValues;
    std::vector<DataValue> mDataValues;
    std::map<std::string, float> mEditorValues;
    std::map<std::string, std::string> mEditorTexts;
    std::string mFilePath;
};

} // namespace Vellmar::WrapperLib
