/*
 * Moves MIDI configurations between the manager's lists and XML, both as files and as the state
 * text of the current main configuration. A load parses a file and what it pulls in into a local
 * vector, adjusts flags and names there, and only then stores or merges the result into the main
 * or controller list. Defaults are applied after that, because they refer to configurations by
 * name. File writes build a complete document first and hand it to one helper that replaces the
 * target. The file loaders, import and export turn exceptions into a log entry and false, while
 * the two state text methods catch nothing.
 */
#include "wrapperlib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/Midi/MidiConfigXml.h"
#include "wrapperlib/src/Params/Preferences.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/system/Paths.h"

#include <exception>
#include <filesystem>

// Configuration files, exported and imported configurations and the state text.
namespace Vellmar::WrapperLib {

namespace {
// Doubles as a file name: ProductControllersFile appends ".xml" to it, so changing the text also
// changes which shared controllers file is loaded.
constexpr const char* kProductDisplayName = "Kestrolyn One";

// The error_code overload makes a failed query count as "no file" instead of throwing. Empty paths
// and directories also give false, so callers can pass a path getter's empty result straight in.
bool FileExists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// Accepts both separators. "a/b.xml" gives "a", and a bare "b.xml" gives an empty string.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A file of the instrument's per-user folder (the preferences' folder, outside
// the bundle, which users cannot write); empty without a resources folder or a
// data root.
std::string UserPath(const std::string& name)
{
    const std::string folder = Preferences::GetUserFolder(Resources::GetInstance().GetResourcesFolder());
    return folder.empty() ? std::string() : folder + "/" + name;
}

// Appends the configurations of a file's root; nothing for a file that cannot be loaded.
void AppendConfigsOfFile(std::vector<MidiAssignmentConfig>& configs, const std::string& path,
                         const ParamNameResolver& resolver)
{
    // These are declared outside the try because root is still read after it, when the
    // configurations are extracted.
    xml_tools::Document document;
    std::string text;
    const xml_tools::Node* root = nullptr;
    // An included file that cannot be read contributes nothing; the including file still loads.
    try {
        root = xml_tools::GetRootNodeFromFile(path, document, text);
    } catch (const std::exception& error) {
        CLOG_TRACE("midi", 4, " Error on opening included XML file : ", path, " : ", error.what());
        return;
    }
    if (root)
        GetMidiConfigsFromXmlDocument(configs, root, resolver);
}

// The product's file in the shared data folder; empty when there is no shared folder.
std::string ProductControllersFile()
{
    // A failed search for the shared folder is an ordinary case here: the empty result makes the
    // caller's FileExists check skip the product file.
    try {
        return Resources::GetInstance().FindSharedFolder() + "/controllers/" + kProductDisplayName + ".xml";
    } catch (const std::exception&) {
        return {};
    }
}

// Writes beside the target and renames over it, so that a failed write
// leaves the previous file whole. A failure names the target, the file the
// user asked for.
bool WriteDocumentReplacing(const std::string& path, xml_tools::Document& document)
{
    // The temporary file sits in the target's own folder, so the rename does not have to cross
    // file systems. "x.xml" is written as "x.xml.tmp" first.
    const std::string temporary = path + ".tmp";
    std::error_code error;
    if (!xml_tools::WriteDocumentToFile(temporary, &document)) {
        CLOG_TRACE("midi", 4, " Failed to save midi config pref on file ", path);
        if (std::filesystem::is_regular_file(temporary, error))
            std::filesystem::remove(temporary, error);
        return false;
    }
    // std::filesystem::rename replaces an existing target, so the old file need not be deleted
    // beforehand. The error_code form reports failure through error rather than by throwing.
    std::filesystem::rename(temporary, path, error);
    if (!error)
        return true;
    // Log before cleaning up: the remove below reuses error and would overwrite the reason the
    // rename failed.
    CLOG_TRACE("midi", 4, " Failed to replace midi config file ", path, " ", error.message());
    std::filesystem::remove(temporary, error);
    return false;
}

// Compares the ccTable contents only; names, flags and anything else in the two configurations
// play no part. With equal sizes, finding each listed key in the other table is enough, so no
// reverse pass is needed.
bool SameEntries(const MidiAssignmentConfig& listed, const MidiAssignmentConfig& read)
{
    if (listed.ccTable.size() != read.ccTable.size())
        return false;
    for (const auto& [key, entry] : listed.ccTable) {
        const auto other = read.ccTable.find(key);
        if (other == read.ccTable.end())
            return false;
        const CCAssignment& o = other->second;
        // isRelative is compared as a truth value, so 1 and 2 count as equal. min and max must
        // match exactly, without a tolerance.
        if (entry.paramId != o.paramId || (entry.isRelative != 0) != (o.isRelative != 0) || entry.min != o.min ||
            entry.max != o.max || entry.takeover != o.takeover || entry.ignore != o.ignore ||
            entry.editable != o.editable || entry.nonExclusive != o.nonExclusive)
            return false;
    }
    return true;
}
} // namespace

// Without a resources folder the result is empty, which LoadAllMIDIConfigs treats as no factory
// file rather than as a failure.
std::string MidiConfigManager::GetFactoryMidiConfigPath()
{
    const std::string resources = Resources::GetInstance().GetResourcesFolder();
    return resources.empty() ? std::string() : resources + "/plugin.prefmidi.xml";
}

std::string MidiConfigManager::GetUserMidiConfigPath() { return UserPath("plugin.prefmidi.xml"); }

std::string MidiConfigManager::GetUserControllersConfigPath() { return UserPath("controllers.prefmidi.xml"); }

// Common loader for four kinds of file, chosen by side (controller or main list) and userFile.
// Configurations are collected, then flagged and checked, then put in the list, then defaults are
// applied. False means no readable root, an unexpected factory layout name, or an exception.
bool MidiConfigManager::LoadMIDIConfigs(const std::string& path, bool side, const ParamNameResolver& resolver,
                                        bool userFile)
{
    try {
        xml_tools::Document document;
        std::string text;
        const xml_tools::Node* root = FileExists(path) ? xml_tools::GetRootNodeFromFile(path, document, text) : nullptr;
        if (!root) {
            CLOG_TRACE("midi", 4, " Error on opening XML file : filename_plug_prefmidi = ", path);
            return false;
        }
        std::vector<MidiAssignmentConfig> configs;
        GetMidiConfigsFromXmlDocument(configs, root, resolver);
        // Included names are relative to the folder of the including file: "/a/b.xml" with
        // controllers "c.xml" reads "/a/c.xml". Their configurations join the same vector, so they
        // go through the same flagging and checks as the file's own.
        for (const xml_tools::Node* include = root->first_node("include"); include;
             include = include->next_sibling("include")) {
            const std::string included = xml_tools::GetRequiredAttribute(include, "controllers");
            AppendConfigsOfFile(configs, FolderOf(path) + "/" + included, resolver);
        }
        if (side) {
            // Appended after the file's own and included configurations, so it is also stored or
            // merged after them. This happens for user and non-user controller files alike.
            const std::string productFile = ProductControllersFile();
            if (FileExists(productFile))
                AppendConfigsOfFile(configs, productFile, resolver);
        }
        for (MidiAssignmentConfig& config : configs) {
            if (side) {
                // Controller-side configurations all carry the factory flag, even those from a
                // user file, so their ids in controllerConfigs have factory set to true.
                config.factory = true;
            } else if (!userFile) {
                config.factory = true;
                // The rename comes before the family check, so the check sees "Generic" and not
                // "Default".
                if (config.GetName() == "Default")
                    config.SetName("Generic", true);
                const auto& families = ControllerFamilies();
                // One unexpected name rejects the whole file. Nothing has been stored yet at this
                // point, so mainConfigs stays as it was.
                if (std::find(families.begin(), families.end(), config.GetName()) == families.end()) {
                    CLog::Log("midi", 4, "The factory midi config ", config.GetName(),
                              " is not recognized as one of the expected layout");
                    return false;
                }
            }
        }
        // Kept apart from the checking loop so that a rejected file cannot leave half of its
        // configurations in the list.
        for (MidiAssignmentConfig& config : configs) {
            // id holds its own copy of the name because config is moved away in the calls below.
            const MidiConfigId id{std::string(config.GetName()), config.factory};
            if (!side) {
                // "Empty" is reserved for the factory configuration that the factory load
                // guarantees, so a user file's entry of that name is skipped.
                if (userFile && id.name == "Empty")
                    continue;
                StoreMidiConfig(id, std::move(config), mainConfigs);
            } else if (!userFile) {
                StoreMidiConfig(id, std::move(config), controllerConfigs);
            } else {
                MergeMidiConfig(id, std::move(config), controllerConfigs);
            }
        }
        // After a factory load the main list has a factory "Empty" even if the file does not
        // define one.
        if (!side && !userFile && !HasMidiConfig({"Empty", true}, mainConfigs)) {
            MidiAssignmentConfig empty;
            empty.SetName("Empty", true);
            StoreMidiConfig({"Empty", true}, std::move(empty), mainConfigs);
        }
        // The current controller configuration is selected again by name now that the list has
        // changed. The early return also keeps a user controllers file from setting any of the
        // defaults read below.
        if (side && userFile) {
            SetCurrentFallbackMidiConfigName(GetCurrentFallbackMidiConfigName());
            return true;
        }
        // A main factory file takes neither branch below, so its element changes nothing. A user
        // main file sets and selects the default, and a non-user controller file selects by name
        // only. Absent attributes count as an empty name and factory false.
        if (const xml_tools::Node* defaults = root->first_node("defaultmidiconfig")) {
            const xml_tools::Attribute* nameAttribute = xml_tools::FindAttribute(defaults, "name");
            const std::string name = nameAttribute ? nameAttribute->value() : "";
            const xml_tools::Attribute* factoryAttribute = xml_tools::FindAttribute(defaults, "factory");
            const bool factory =
                factoryAttribute ? xml_tools::ParseBool(factoryAttribute->value(), "defaultmidiconfig", "factory")
                                 : false;
            if (!side && userFile) {
                defaultConfigId = {name, factory};
                SetCurrentMidiConfigName(defaultConfigId);
            } else if (side) {
                SetCurrentFallbackMidiConfigName(name);
            }
        }
        // Later entries overwrite earlier ones for the same row. As LoadAllMIDIConfigs reads the
        // user file last, its choice for a controller wins over the factory file's.
        for (const xml_tools::Node* entry = root->first_node("defaultconfigcontrollers"); entry;
             entry = entry->next_sibling("defaultconfigcontrollers")) {
            const std::string controllerName = xml_tools::GetRequiredAttribute(entry, "midicontrollername");
            const std::string config = xml_tools::GetRequiredAttribute(entry, "config");
            defaultConfigPerController[GetControllerIndex(controllerName)] = config;
        }
        return true;
    } catch (const std::exception& error) {
        // An exception from the default elements gets here after the lists were filled, so a false
        // result does not imply unchanged lists.
        CLog::Log("description", 4, "[XML] Error on parse midi config file ", path, " ", error.what());
    } catch (...) {
        CLog::Log("description", 4, "[XML] Error on parse midi config file ", path);
    }
    return false;
}

// Main-side shortcut. Its flag is the inverse of userFile: factory true becomes userFile false.
bool MidiConfigManager::LoadMIDIConfigs(const std::string& path, bool factory)
{
    const bool loaded = LoadMIDIConfigs(path, false, ParamNameResolver{}, !factory);
    if (!loaded && factory)
        CLog::Log("midi", 4, "Failed to load factory MIDI Config on file ", path);
    return loaded;
}

bool MidiConfigManager::LoadFallbackMIDIConfigs(const std::string& path, const ParamNameResolver& resolver,
                                                bool userFile)
{
    const bool loaded = LoadMIDIConfigs(path, true, resolver, userFile);
    if (!loaded)
        CLog::Log("midi", 4, "Failed to load controller MIDI Config on file ", path);
    return loaded;
}

// The factory file goes first because the user file's default may name a factory configuration,
// which has to be listed before it is selected. A file that does not exist counts as success, and
// a failed factory load does not stop the user load.
bool MidiConfigManager::LoadAllMIDIConfigs(bool withFactory)
{
    bool factoryLoaded = true;
    bool userLoaded = true;
    const std::string factoryPath = GetFactoryMidiConfigPath();
    if (withFactory && FileExists(factoryPath))
        factoryLoaded = LoadMIDIConfigs(factoryPath, true);
    const std::string userPath = GetUserMidiConfigPath();
    if (FileExists(userPath))
        userLoaded = LoadMIDIConfigs(userPath, false);
    return factoryLoaded && userLoaded;
}

// Writes one side's list. Only the controller side is committed here; a caller that wants current
// main edits in the file must call CommitCurrentMidiConfig(false) first, as SaveMidiConfigAs does.
bool MidiConfigManager::SaveMIDIConfigs(const std::string& path, bool side)
{
    try {
        if (side)
            CommitCurrentMidiConfig(true);
        xml_tools::Document document;
        xml_tools::Node* root = xml_tools::CreateDocument(&document);
        if (!root) {
            CLOG_TRACE("midi", 4, " Error on opening XML document.");
            return false;
        }
        xml_tools::AppendAttribute(document, root, "version", "2");
        if (!side) {
            xml_tools::Node* defaults = xml_tools::AllocateNode(document, "defaultmidiconfig", root);
            xml_tools::AppendAttribute(document, defaults, "deprecated", "1");
            xml_tools::AppendAttribute(document, defaults, "name", defaultConfigId.name);
            xml_tools::AppendAttribute(document, defaults, "factory", defaultConfigId.factory ? "1" : "0");
            // Rows are saved under their controller name and mapped back through
            // GetControllerIndex on load, so the file does not depend on the row order. Empty rows
            // mean no default and are left out.
            for (std::size_t row = 0; row < defaultConfigPerController.size(); ++row) {
                if (defaultConfigPerController[row].empty())
                    continue;
                xml_tools::Node* entry = xml_tools::AllocateNode(document, "defaultconfigcontrollers", root);
                xml_tools::AppendAttribute(document, entry, "midicontrollername", ControllerNames()[row]);
                xml_tools::AppendAttribute(document, entry, "config", defaultConfigPerController[row]);
            }
            // Factory configurations are filtered out of main files, whereas the controller branch
            // below writes its whole list, since the loader flags every entry there as factory.
            for (const MidiAssignmentConfig& config : mainConfigs)
                if (!config.factory)
                    WriteMidiConfigXml(document, root, config, false);
        } else {
            for (const MidiAssignmentConfig& config : controllerConfigs)
                WriteMidiConfigXml(document, root, config, true);
        }
        // The result can be ignored: if the folder is not usable, the write that follows fails and
        // returns false.
        std::error_code ignored;
        std::filesystem::create_directories(FolderOf(path), ignored);
        return WriteDocumentReplacing(path, document);
    } catch (const std::exception&) {
        CLog::Log("description", 4, "[XML] Error on write midi config file ", path);
    }
    return false;
}

// Both saves run before the results are combined, so a failure on the main file does not prevent
// the controllers file from being written.
bool MidiConfigManager::SaveAllMIDIConfigs()
{
    const bool main = SaveMIDIConfigs(GetUserMidiConfigPath(), false);
    const bool controllers = SaveMIDIConfigs(GetUserControllersConfigPath(), true);
    return main && controllers;
}

// Returns whether the configuration already existed, not whether the save worked.
bool MidiConfigManager::SaveMidiConfigAs(const MidiAssignmentConfig& config, const std::string& path, bool side)
{
    const MidiAssignmentConfig copy = config; // config may be an entry of the lists the reload replaces
    const MidiConfigId id{std::string(copy.GetName()), copy.factory};
    // The save below rewrites the file from mainConfigs, so its present contents are loaded first.
    // If it holds user configurations A and B and B is being saved, A is read back in and written
    // out again.
    LoadMIDIConfigs(path, copy.factory);
    // Must be asked after the reload, so that an entry known only from the file counts, and before
    // the store, which would make the answer always true.
    const bool existed = HasMidiConfig(id);
    (void)side; // the configuration is a main-side one whichever file it goes to
    StoreMidiConfig(id, copy, mainConfigs);
    // Selection comes before the commit, so that the commit concerns this configuration and not
    // the one that was current before.
    SetCurrentMidiConfigName(id);
    CommitCurrentMidiConfig(false);
    SaveMIDIConfigs(path, false);
    return existed;
}

bool MidiConfigManager::SaveMidiConfig(const MidiAssignmentConfig& config, bool toFactoryFile)
{
    return SaveMidiConfigAs(config, toFactoryFile ? GetFactoryMidiConfigPath() : GetUserMidiConfigPath(),
                            toFactoryFile);
}

// Writes the working copy rather than the list entry, so edits not yet committed are part of the
// state text. The result is empty if no root can be created.
std::string MidiConfigManager::GetCurrentMidiConfigAsXml() const
{
    xml_tools::Document document;
    xml_tools::Node* root = xml_tools::CreateDocument(&document);
    if (!root)
        return {};
    WriteMidiConfigXml(document, root, currentMainConfig, false);
    return xml_tools::NodeToString(&document);
}

// Uses only the first configuration in the text, and returns false without changing anything when
// there is none.
bool MidiConfigManager::SetCurrentMidiConfigFromXml(const std::string& text)
{
    const std::unique_ptr<xml_tools::XmlDocument> document = xml_tools::CreateDocumentFromString(text, false);
    std::vector<MidiAssignmentConfig> configs;
    if (document->root)
        GetMidiConfigsFromXmlDocument(configs, document->root, ParamNameResolver{});
    if (configs.empty())
        return false;
    MidiAssignmentConfig& first = configs.front();
    const MidiConfigId id{std::string(first.GetName()), first.factory};
    const int index = FindMidiConfigIndex(id, mainConfigs);
    // If the listed configuration has the same id and entries, it is simply selected. Otherwise
    // the text's version becomes a modified, non-factory working copy and the list stays
    // untouched, so a saved "Lead" that differs from the listed "Lead" does not overwrite it.
    if (index >= 0 && SameEntries(mainConfigs[static_cast<std::size_t>(index)], first)) {
        SetCurrentMidiConfigName(id);
    } else {
        // Takeover entries belong to controller slots, not to a configuration, so values left from
        // a differently named one are dropped. With the same name they are kept.
        if (id.name != currentMainName)
            ResetAllTakeoverStates();
        currentMainName = id.name;
        currentMainConfig = std::move(first);
        currentMainConfig.factory = false;
        currentMainConfig.modified = true;
        // The parameter and audio paths read only the published snapshot, so without this call
        // they would keep using the previous assignments.
        PublishCurrentMidiConfigs();
    }
    NotifyMidiConfigChanged();
    return true;
}

bool MidiConfigManager::ExportCurrentMIDIConfigOnFile(const std::string& file, const std::string& name)
{
    try {
        // Renaming works on a copy, so the current configuration keeps its name and flag while the
        // file gets the requested name as a user configuration.
        MidiAssignmentConfig copy = currentMainConfig;
        copy.SetName(name, false);
        xml_tools::Document document;
        xml_tools::Node* root = xml_tools::CreateDocument(&document);
        if (!root) {
            CLOG_TRACE("midi", 4, " Error on opening XML document.");
            return false;
        }
        WriteMidiConfigXml(document, root, copy, false);
        return WriteDocumentReplacing(file, document);
    } catch (const std::exception&) {
        CLog::Log("description", 4, "[XML] Error on write midi config file ", file);
    }
    return false;
}

// outName receives the stored name when the file holds exactly one configuration, is cleared for
// several, and is left as it was for none, which still returns true.
bool MidiConfigManager::ImportMIDIConfigFromFile(const std::string& file, std::string& outName)
{
    try {
        xml_tools::Document document;
        std::string text;
        const xml_tools::Node* root = FileExists(file) ? xml_tools::GetRootNodeFromFile(file, document, text) : nullptr;
        if (!root) {
            CLOG_TRACE("midi", 4, " Error on opening XML file : filename_plug_prefmidi = ", file);
            return false;
        }
        std::vector<MidiAssignmentConfig> configs;
        GetMidiConfigsFromXmlDocument(configs, root, ParamNameResolver{});
        // An imported configuration is a user one: it is named and stored under
        // a user id, so that it never replaces a factory configuration.
        for (MidiAssignmentConfig& config : configs) {
            std::string name(config.GetName());
            // A taken name grows by "_1" per round: "Lead" becomes "Lead_1", then "Lead_1_1". The
            // length limit ends the loop; a name of 99 characters can still grow to 101.
            while (HasMidiConfig({name, false}) && name.size() <= 99)
                name += "_1";
            config.SetName(name, false);
            // Read back after SetName so that the id and outName match the name the configuration
            // itself reports.
            name = std::string(config.GetName());
            StoreMidiConfig({name, false}, std::move(config), mainConfigs);
            outName = name;
        }
        if (configs.size() > 1)
            outName.clear();
        return true;
    } catch (const std::exception& error) {
        CLog::Log("description", 4, "[XML] Error on parse midi config file ", file, " ", error.what());
    }
    return false;
}

} // namespace Vellmar::WrapperLib
