/*
 * Keeps plug-in preferences in memory and moves them to and from an XML file. SetFolder or
 * SetFileFolder must choose the path first; without one, Load and Save return false. Parameter
 * floats, byte data, editor numbers and editor texts have separate containers, which Save writes
 * as elements and Load sorts back by attribute and tag. Failures are logged and reported as false.
 */
#include "wrapperlib/src/Params/Preferences.h"

#include "basictools/log/CLog.h"
#include "basictools/system/KnownFolders.h"
#include "basictools/system/Paths.h"
#include "basictools/text/Base64.h"
#include "basictools/xml/xml_tools.h"
#include "basictools/text/CNumberText.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace Vellmar::WrapperLib {

namespace {

constexpr const char* kFileName = "plugin.pref.xml";
constexpr const char* kBundleExtension = ".vst3";

// The float widened to double, six digits after the point ("0.500000"),
// whatever the process's locale.
std::string FormatValue(float value)
{
    // The largest float has 39 digits before the point; with sign, point and six decimals that is
    // 47 characters, so 64 suffice.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value),
                                      std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

// The instrument a resources folder belongs to; empty when none can be named.
std::string InstrumentOfResourcesFolder(const std::string& resourcesFolder)
{
    // The folder above the resources names the instrument: "Synth/Resources" gives "Synth". In a
    // bundle, "Synth.vst3/Contents/Resources" gives "Synth" too, by going one level further up.
    const std::string installFolder = GetFolderFromPath(resourcesFolder);
    if (installFolder.empty())
        return {};
    std::string instrument = GetFileName(installFolder);
    if (instrument == "Contents") {
        const std::string bundle = GetFileName(GetFolderFromPath(installFolder));
        // This wraps around when the bundle name is shorter than the extension, so it is used only
        // after the size test below. A name that is just the extension is refused as well.
        const std::size_t extension = bundle.size() - std::char_traits<char>::length(kBundleExtension);
        if (bundle.size() > std::char_traits<char>::length(kBundleExtension) &&
            bundle.compare(extension, std::string::npos, kBundleExtension) == 0)
            instrument = bundle.substr(0, extension);
    }
    return instrument;
}

void AddElement(xml_tools::Document& document, xml_tools::Node* root, const char* tag, const std::string& name,
                const char* attribute, const std::string& value)
{
    // The values passed in may be temporaries while the document is written later, so the
    // attributes rely on text kept with the document.
    xml_tools::Node* node = xml_tools::AllocateNode(document, tag, root);
    xml_tools::AppendAttribute(document, node, "name", name);
    xml_tools::AppendAttribute(document, node, attribute, value);
}

} // namespace

Preferences::~Preferences() = default;

std::string Preferences::GetUserFolder(const std::string& resourcesFolder)
{
    const std::string instrument = InstrumentOfResourcesFolder(resourcesFolder);
    if (instrument.empty()) {
        // An empty path is a silent no; only a path that yields no instrument is logged.
        if (!resourcesFolder.empty())
            CLog::Log("gui", 3, " No instrument folder for the preferences of : ", resourcesFolder);
        return {};
    }
    std::string dataRoot;
    if (!GetKnownFolderPath(KnownFolder::ProgramData, dataRoot)) {
        CLog::Log("gui", 4, " No data root folder for the preferences of : ", resourcesFolder);
        return {};
    }
    return dataRoot + "/Vellmar/" + instrument + "/tmp";
}

void Preferences::SetFolder(const std::string& path)
{
    // Cleared first, so a folder that cannot be resolved leaves no path instead of the previous
    // one.
    mFilePath.clear();
    const std::string folder = GetUserFolder(path);
    if (!folder.empty())
        mFilePath = folder + "/" + kFileName;
}

// Uses the folder as given, without deriving an instrument: "/tmp//" becomes
// "/tmp/plugin.pref.xml".
void Preferences::SetFileFolder(const std::string& folder)
{
    mFilePath.clear();
    std::string trimmed = folder;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    if (!trimmed.empty())
        mFilePath = trimmed + "/" + kFileName;
}

void Preferences::SetParameterValue(const std::string& name, float value)
{
    // Replacing in place keeps one entry per name and the order in which names were first set.
    for (ParameterValue& entry : mParameterValues)
        if (entry.name == name) {
            entry.value = value;
            return;
        }
    mParameterValues.push_back({name, value});
}

void Preferences::SetDataValue(const std::string& name, const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes;
    // A null pointer stores an empty value whatever the size says.
    if (data != nullptr)
        bytes.assign(data, data + size);
    for (DataValue& entry : mDataValues)
        if (entry.name == name) {
            entry.bytes = std::move(bytes);
            return;
        }
    mDataValues.push_back({name, std::move(bytes)});
}

// Returns the first match, which matters because Load appends entries without looking for
// duplicates. The pointer leads into the vector and does not survive a later insertion that
// reallocates it, nor a Load.
const Preferences::ParameterValue* Preferences::FindParameterValue(const std::string& name) const
{
    for (const ParameterValue& entry : mParameterValues)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

const Preferences::DataValue* Preferences::FindDataValue(const std::string& name) const
{
    for (const DataValue& entry : mDataValues)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

const std::string* Preferences::FindEditorText(const std::string& name) const
{
    const auto found = mEditorTexts.find(name);
    return found == mEditorTexts.end() ? nullptr : &found->second;
}

bool Preferences::Load()
{
    // Everything is dropped before the file is tried, so a failed load does not keep the old
    // preferences. An exception part-way leaves the entries read so far.
    mParameterValues.clear();
    mDataValues.clear();
    mEditorValues.clear();
    mEditorTexts.clear();

    if (mFilePath.empty() || !std::ifstream(mFilePath, std::ios::binary).is_open()) {
        CLog::Log("gui", 2, " xml pref file not found : ", mFilePath);
        return false;
    }
    try {
        xml_tools::Document document;
        // rapidxml nodes can point into the text they were parsed from, so it has to live as long
        // as the document.
        std::string text;
        xml_tools::Node* root = nullptr;
        try {
            root = xml_tools::GetRootNodeFromFile(mFilePath, document, text);
        } catch (const std::exception&) {
            root = nullptr;
        }
        if (root == nullptr) {
            CLog::Log("gui", 4, " Error on opening preferences XML file : ", mFilePath);
            return false;
        }
        for (const xml_tools::Node* node = root->first_node(); node != nullptr; node = node->next_sibling()) {
            if (node->type() != rapidxml::node_element)
                continue;
            const std::string name = xml_tools::GetRequiredAttribute(node, "name");
            // The "data" attribute decides, not the tag: byte data is saved under "param" like the
            // floats, and such an element needs no "value".
            if (const xml_tools::Attribute* data = xml_tools::FindAttribute(node, "data")) {
                std::vector<uint8_t> bytes;
                // The length is passed because rapidxml strings need not be terminated. Bad base64
                // is logged, but the entry is still added and loading goes on.
                if (!base64::Decode(std::string_view(data->value(), data->value_size()), bytes))
                    CLog::Log("Preferences ", 4, " Error while reading preference (bad data for data pref ", name, ")");
                mDataValues.push_back({name, std::move(bytes)});
                continue;
            }
            const std::string value = xml_tools::GetRequiredAttribute(node, "value");
            const std::string_view tag(node->name(), node->name_size());
            if (tag == "guiStr")
                mEditorTexts[name] = value;
            const auto number = static_cast<float>(Vellmar::AtofC(value.c_str()));
            if (tag == "param")
                mParameterValues.push_back({name, number});
            else if (tag == "gui")
                mEditorValues[name] = number;
        }
        return true;
    } catch (const std::exception& exception) {
        CLog::Log("gui", 4, "[XML] Error on parse preferences file ", mFilePath, " : ", exception.what());
    } catch (...) {
        CLog::Log("gui", 4, "[XML] Error on parse preferences file ", mFilePath);
    }
    return false;
}

bool Preferences::CreateFolder() const
{
    if (mFilePath.empty())
        return false;
    const std::filesystem::path folder = std::filesystem::path(mFilePath).parent_path();
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    std::filesystem::create_directories(folder, error);
    // The folder is checked again instead of relying on the result of create_directories, which is
    // also false when the folder already exists. A creation error skips the second check, so its
    // message is kept for the log.
    if (error || !std::filesystem::is_directory(folder, error)) {
        CLog::Log("gui", 4, " Could not create the preferences folder ", folder.string(), " : ", error.message());
        return false;
    }
    return true;
}

bool Preferences::Save() const
{
    try {
        xml_tools::Document document;
        xml_tools::Node* root = xml_tools::CreateDocument(&document);
        if (root == nullptr) {
            CLog::Log("gui", 4, " Error on opening XML document.");
            return false;
        }
        // Six decimals are all that survive a round trip: 0.1234567 is written as 0.123457.
        for (const ParameterValue& entry : mParameterValues)
            AddElement(document, root, "param", entry.name, "value", FormatValue(entry.value));
        for (const auto& [name, value] : mEditorValues)
            AddElement(document, root, "gui", name, "value", FormatValue(value));
        for (const auto& [name, text] : mEditorTexts)
            AddElement(document, root, "guiStr", name, "value", text);
        for (const DataValue& entry : mDataValues)
            AddElement(document, root, "param", entry.name, "data",
                       base64::Encode(entry.bytes.data(), entry.bytes.size()));
        // The folder comes first, since the file cannot be written without it; an empty path
        // already stops there.
        if (!CreateFolder() || !xml_tools::WriteDocumentToFile(mFilePath, &document)) {
            CLog::Log("gui", 4, " Failed to save preferences on file ", mFilePath);
            return false;
        }
        return true;
    } catch (...) {
        CLog::Log("gui", 4, "[XML] Error on write preferences file ", mFilePath);
    }
    return false;
}

} // namespace Vellmar::WrapperLib
