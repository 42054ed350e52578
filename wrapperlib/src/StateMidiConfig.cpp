/*
 * Selects the MIDI configuration found in a project's state as the manager's current one. The text
 * is parsed, its first configuration is compared with the stored list by name, factory flag and
 * assignments, and it is then taken as it is or, on a name clash, given a free name.
 * SetCurrentMidiConfigFromXml is the last step on either path, so a failure before it leaves the
 * manager as it was.
 */
#include "wrapperlib/src/StateMidiConfig.h"

#include "wrapperlib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/Midi/MidiConfigXml.h"

#include "basictools/xml/xml_tools.h"

#include <string_view>
#include <vector>

namespace Vellmar::WrapperLib {

namespace {

// Serves both to compare configurations and to hand one to the manager; empty when no root node
// can be created.
std::string ConfigText(const MidiAssignmentConfig& config)
{
    xml_tools::Document document;
    xml_tools::Node* root = xml_tools::CreateDocument(&document);
    if (root == nullptr)
        return {};
    WriteMidiConfigXml(document, root, config, false);
    return xml_tools::NodeToString(&document);
}

// The same assignments, whatever the names and flags.
bool SameAssignments(const MidiAssignmentConfig& a, const MidiAssignmentConfig& b)
{
    // Copies are needed because the names are blanked, so that two configurations differing only
    // in name compare equal.
    MidiAssignmentConfig left = a;
    MidiAssignmentConfig right = b;
    left.SetName("", false);
    right.SetName("", false);
    return ConfigText(left) == ConfigText(right);
}

bool NameTaken(const MidiConfigManager::ConfigList& configs, std::string_view name)
{
    for (const MidiAssignmentConfig& config : configs)
        if (config.GetName() == name)
            return true;
    return false;
}

} // namespace

bool ApplyProjectMidiConfig(MidiConfigManager& manager, const std::string& text, std::string* error)
{
    auto fail = [error](const std::string& reason) {
        if (error != nullptr)
            *error = reason;
        return false;
    };
    // Checked before parsing; a text of exactly 1048576 bytes is still accepted.
    if (text.empty() || text.size() > kMaximumStateMidiConfigBytes)
        return fail("midiconfig text of " + std::to_string(text.size()) + " bytes");
    try
    {
        const std::unique_ptr<xml_tools::XmlDocument> document = xml_tools::CreateDocumentFromString(text, false);
        std::vector<MidiAssignmentConfig> configs;
        if (document && document->root)
            GetMidiConfigsFromXmlDocument(configs, document->root, ParamNameResolver{});
        if (configs.empty())
            return fail("no midiconfig element");
        // A reference into the vector, so the later renaming and clearing of factory end up in the
        // text sent to the manager. Further configurations in the text are ignored.
        MidiAssignmentConfig& config = configs.front();
        const std::string name(config.GetName());
        if (name.empty())
            return fail("midiconfig without a name");

        const MidiConfigManager::ConfigList& stored = manager.GetMainConfigs();
        // A listed configuration saved unchanged, a factory one too, is selected as it is.
        for (const MidiAssignmentConfig& existing : stored)
            if (existing.GetName() == name && existing.factory == config.factory && SameAssignments(existing, config))
                return manager.SetCurrentMidiConfigFromXml(ConfigText(config)) || fail("the configuration was not taken");
        for (const MidiAssignmentConfig& existing : stored)
        {
            // A namesake with equal assignments but another factory flag needs no new name.
            if (existing.GetName() != name || SameAssignments(existing, config))
                continue;
            bool renamed = false;
            for (int n = 1; n <= 99 && !renamed; ++n)
            {
                const std::string suffix = "_" + std::to_string(n);
                // The base name gives way to the suffix: 2 bytes are set aside for _1 to _9 and 3
                // for _10 to _99, within kMaxNameBytes.
                const std::string candidate =
                    MidiAssignmentConfig::CutName(name, static_cast<size_t>(MidiAssignmentConfig::kMaxNameBytes) - suffix.size()) + suffix;
                if (!NameTaken(stored, candidate))
                {
                    config.SetName(candidate, false);
                    renamed = true;
                }
            }
            if (!renamed)
                return fail("no free name for the project's configuration " + name);
            break;
        }
        config.factory = false;
        // fail runs only if the manager refuses, so error stays untouched on success.
        return manager.SetCurrentMidiConfigFromXml(ConfigText(config)) || fail("the configuration was not taken");
    }
    catch (const std::exception& exception)
    {
        return fail(exception.what());
    }
    catch (...)
    {
        return fail("unknown error");
    }
}

} // namespace Vellmar::WrapperLib
