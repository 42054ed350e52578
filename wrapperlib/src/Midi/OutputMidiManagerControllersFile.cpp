// The controllers description file: controller names, definitions with their
// actions and flags, and the standalone port settings. Refusals throw
// CException naming this unit; the core's initialisation catches them.
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include "wrapperlib/src/Hardware/ControllerSysexActions.h"
#include "wrapperlib/src/Midi/ActionSenderTable.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/ArithmeticExpression.h"
#include "basictools/resources/Resources.h"
#include "basictools/text/stlutils.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

namespace Vellmar::WrapperLib {

namespace {
// Every refusal in this unit goes through Refuse, which passes this text and a line number to
// CException as the origin of the error.
constexpr const char* kSource = "wrapperlib/src/Midi/OutputMidiManager";
constexpr const char* kProductName = "Kestrolyn One";

// Being noreturn lets callers such as Required and ResolveParamAttribute use the checked value
// straight after a refusal branch, with no dummy return.
[[noreturn]] void Refuse(const std::string& message, int line)
{
    throw Vellmar::CException(message, kSource, line);
}
// A macro rather than a plain call, because __LINE__ has to expand where the refusal is written;
// inside Refuse it would give the same line for all of them.
#define REFUSE(message) Refuse((message), __LINE__)

// Null means the attribute is absent, so callers also use this as a plain presence test, where
// even a value of "0" counts as present. The pointer refers to text held by the parsed document
// and must not outlive it.
const char* Value(const xml_tools::Node* node, std::string_view name)
{
    const xml_tools::Attribute* attribute = xml_tools::FindAttribute(node, name);
    return attribute ? attribute->value() : nullptr;
}

// Only absence is refused: an attribute that is present but empty comes back as an empty string.
// The result is a copy, so it stays valid after the document is gone.
std::string Required(const xml_tools::Node* node, std::string_view name)
{
    const char* value = Value(node, name);
    if (value == nullptr)
        REFUSE("Attribute (" + std::string(name) + ") required not defined");
    return value;
}

// The root is dereferenced without a test, so callers must have ruled out a null root first, as
// LoadMIDIControllers and ParseNames do.
const xml_tools::Node* RequiredChild(const xml_tools::Node* root, const char* name)
{
    const xml_tools::Node* child = root->first_node(name);
    if (child == nullptr)
        REFUSE("Node (" + std::string(name) + ") required not defined ");
    return child;
}

// The fallback covers a missing attribute only. Text that is present goes to ParseBool, along with
// the node and attribute names.
bool BoolValue(const xml_tools::Node* node, const char* name, bool fallback)
{
    const char* value = Value(node, name);
    return value ? xml_tools::ParseBool(value, xml_tools::NameOf(node), name) : fallback;
}

// Signed 32-bit with automatic base; std::stoi's own errors for bad text.
int32_t SignedIntValue(const xml_tools::Node* node, const char* name, int32_t fallback)
{
    const char* value = Value(node, name);
    if (value == nullptr)
        return fallback;
    // Base 0 takes the base from the prefix: "0x10" gives 16, "010" gives 8 and "10" gives 10.
    return std::stoi(value, nullptr, 0);
}

// An unsigned decimal, or nullopt for text that is not one.
std::optional<uint32_t> UnsignedDecimal(const std::string& text)
{
    // The digit test comes first because stoull on its own would accept leading blanks and a sign,
    // turning "-1" into a huge number, and would ignore text after the digits.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const unsigned long long value = std::stoull(text);
    // The parse is done in 64 bits so that this comparison can see values too large for the
    // result: 4294967295 passes and 4294967296 gives nullopt.
    if (value > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

// Callers append "/" and a relative name. "a/b/main.xml" gives "a/b", and a bare "main.xml" gives
// "." so that the joined path stays in the current folder. Both slash styles are recognised.
std::string ControllersFileFolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Paths written with backslashes in an XML file are brought to forward slashes, so the same
// include text resolves on each platform.
std::string Normalized(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// An exception while finding the shared folder becomes an empty path, which ControllersFileExists
// reports as absent. A missing shared folder therefore skips the product file and does not stop
// the load.
std::string ProductFilePath()
{
    try {
        return Vellmar::Resources::GetInstance().FindSharedFolder() + "controllers/" + kProductName + ".xml";
    } catch (const std::exception&) {
        return {};
    }
}

// The error_code overload does not throw on a file system error; such an error reads as "does not
// exist", like an empty path or a folder.
bool ControllersFileExists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// A parsed file that owns its text.
struct LoadedFile
{
    xml_tools::Document document;
    std::string text;
    // Belongs to the document above, so neither the root nor a node reached from it may be kept
    // once this struct goes out of scope. Null until a load succeeds.
    xml_tools::Node* root = nullptr;
};

// Success is judged by the root pointer alone. The caller does the logging, since some callers go
// on without the file and others give up.
bool LoadRoot(const std::string& path, LoadedFile& file)
{
    file.root = xml_tools::GetRootNodeFromFile(path, file.document, file.text);
    return file.root != nullptr;
}

// The identifiers of the files being read for names, so that an include of
// an include already open is a cycle and is skipped.
std::vector<std::string> ParseNames(const std::string& path, bool withDefaultAndProduct, std::set<std::string>& open)
{
    std::vector<std::string> names;
    // Two spellings of one file, such as "x/../a.xml" and "a.xml", must give the same key or a
    // cycle would go unnoticed. If the path can't be resolved, its normalized text serves as the
    // key.
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(Normalized(path), error);
    const std::string key = error ? Normalized(path) : canonical.string();
    // The set holds just the chain of files now being read, not those already finished: each
    // return below erases its key. A file included by two siblings is therefore read twice, and
    // appendNew drops the repeated names. Without this test, two files that include each other
    // would recurse without end.
    if (!open.insert(key).second) {
        CLog::Log("midi", 4, " Include cycle on XML file : ", path);
        return names;
    }
    LoadedFile file;
    if (!LoadRoot(path, file)) {
        CLog::Log("midi", 4, " Error on opening XML file : ", path);
        open.erase(key);
        return names;
    }
    // A file with no controller element of its own ends here, so its include elements are not
    // followed either.
    if (file.root->first_node("controller") == nullptr) {
        CLog::Log("midi", 1, path, ": no MIDI controller.");
        open.erase(key);
        return names;
    }
    // The default name goes in first, which lets a caller take the first entry as the default. It
    // is not compared with the names that follow: a default of "A" with controllers "A" and "B"
    // gives "A", "A", "B".
    if (withDefaultAndProduct)
        names.push_back(Required(RequiredChild(file.root, "defaultcontroller"), "name"));
    for (const xml_tools::Node* node = file.root->first_node("controller"); node; node = node->next_sibling("controller"))
        names.push_back(Required(node, "name"));
    // Used for names from other files: a name already listed keeps its earlier place and is not
    // added again. With "A", "B" listed, adding "B", "C" gives "A", "B", "C".
    auto appendNew = [&names](const std::vector<std::string>& more) {
        for (const std::string& name : more)
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
    };
    // Include paths are relative to the folder of the file that contains them. Passing false keeps
    // nested files from adding their own default name or reading the product file again.
    for (const xml_tools::Node* node = file.root->first_node("include"); node; node = node->next_sibling("include"))
        appendNew(ParseNames(ControllersFileFolderOf(path) + "/" + Required(node, "controllers"), false, open));
    // The product file comes last, so names from the main file and its includes keep their places
    // ahead of it.
    if (withDefaultAndProduct) {
        const std::string product = ProductFilePath();
        if (ControllersFileExists(product))
            appendNew(ParseNames(Normalized(product), false, open));
    }
    open.erase(key);
    return names;
}

// A colour action (protocol 3) whose strings are not all colours would fail
// at every send: it is left out here, with the rest of the file kept.
bool HasMalformedColour(const ControllerDefinition& controller, const ControllerAction& action)
{
    // Strings of other action types and of protocols 1 and 2 are not checked here, so such actions
    // are kept whatever their values hold.
    if (action.actionType != set_led_color_string || action.protocolVersion != 3)
        return false;
    for (const std::string& text : action.values)
        if (!ControllerSysex::ParseLedColour(text)) {
            // One log line per action is enough: the scan stops at the first string that does not
            // parse, as one bad string already drops the whole action.
            CLog::Log("midi", 4, controller.controllerName, ": action set_led_color_string: bad colour string '",
                      text, "', action left out.");
            return true;
        }
    return false;
}

// Must run after ParseActionsNode has filled the strings in. The two maps hold key and action
// pairs, hence the entry.second wrappers, while the init and close lists hold plain actions. A
// parameter whose action is erased ends up as if the file had given it none.
void LeaveOutMalformedColours(ControllerDefinition& controller)
{
    auto malformed = [&controller](const ControllerAction& action) { return HasMalformedColour(controller, action); };
    std::erase_if(controller.paramActions, [&](const auto& entry) { return malformed(entry.second); });
    std::erase_if(controller.controlActions, [&](const auto& entry) { return malformed(entry.second); });
    std::erase_if(controller.initActions, malformed);
    std::erase_if(controller.closeActions, malformed);
}
} // namespace

std::vector<std::string> OutputMidiManager::ParseControllerNames(const std::string& path, bool withDefaultAndProduct)
{
    // A fresh set for each call, so a refusal thrown halfway through ParseNames can't leave keys
    // behind that would make a later call see a false cycle.
    std::set<std::string> open;
    return ParseNames(path, withDefaultAndProduct, open);
}

bool OutputMidiManager::LoadMIDIControllers(const std::string& path, const ParamNameResolver& resolver)
{
    LoadedFile file;
    // The result is not tested because a null root is handled by the overload below, which also
    // has to clear the old state in that case. The file object must live until that call returns,
    // since the nodes belong to it.
    LoadRoot(path, file);
    return LoadMIDIControllers(file.root, path, resolver);
}

bool OutputMidiManager::LoadMIDIControllers(const xml_tools::Node* root, const std::string& path,
                                            const ParamNameResolver& resolver)
{
    // The old state is dropped before the root is looked at, so a load that returns false leaves
    // no definitions or controller name from the previous file.
    controllers.clear();
    ReplacePort(nullptr);
    connection.currentControllerName.clear();
    if (root == nullptr) {
        CLog::Log("midi", 4, " Error on opening XML file : ", path);
        return false;
    }
    if (root->first_node("controller") == nullptr) {
        CLog::Log("midi", 1, path, ": no output midi config.");
        return false;
    }
    // The default controller is required before a single controller is read, so a file without one
    // is refused with the list still empty.
    const xml_tools::Node* defaultNode = RequiredChild(root, "defaultcontroller");
    const std::string defaultName = Required(defaultNode, "name");
    // The open-all-inputs setting can also sit on the default controller element, so that
    // attribute is handed over along with the standalone node, which may be null.
    ParseStandaloneNode(root->first_node("standalone"), xml_tools::FindAttribute(defaultNode, "standaloneopenallinputs"));
    ParseControllerNode(root, path, resolver);
    // Included files contribute their "controller" elements only; each file
    // once, and never the main file itself.
    std::set<std::string> included;
    {
        std::error_code error;
        const std::string key = std::filesystem::weakly_canonical(Normalized(path), error).string();
        // The main file is entered first so that an include pointing back to it is treated as
        // already read.
        included.insert(error ? path : key);
    }
    for (const xml_tools::Node* node = root->first_node("include"); node; node = node->next_sibling("include")) {
        const std::string includePath = ControllersFileFolderOf(path) + "/" + Required(node, "controllers");
        std::error_code error;
        const std::string key = std::filesystem::weakly_canonical(Normalized(includePath), error).string();
        // The insert fails when the same file was met before under any spelling, for instance
        // "a.xml" and "./a.xml"; its controllers would otherwise be appended a second time.
        if (!included.insert(error ? includePath : key).second)
            continue;
        LoadedFile file;
        if (!LoadRoot(includePath, file)) {
            CLog::Log("midi", 4, " Error on opening XML file : ", includePath);
            continue;
        }
        // The main path is passed even for an included file, so refusal messages begin with the
        // main file's path. The definitions copy the text they need, which allows this file to be
        // released at the end of the loop step.
        ParseControllerNode(file.root, path, resolver);
    }
    // Read after the includes, so its controllers stand behind those of the main file and its
    // includes. An absent file is skipped silently, while one that exists but doesn't parse is
    // logged.
    const std::string product = ProductFilePath();
    if (ControllersFileExists(product)) {
        LoadedFile file;
        if (LoadRoot(Normalized(product), file))
            ParseControllerNode(file.root, path, resolver);
        else
            CLog::Log("midi", 4, " Error on opening XML file : ", product);
    }
    // The default name may have no controller element in the files read. An entry with just that
    // name is then added, so that the list holds a definition under the default name.
    if (std::none_of(controllers.begin(), controllers.end(),
                     [&](const ControllerDefinition& c) { return c.controllerName == defaultName; })) {
        ControllerDefinition empty;
        empty.controllerName = defaultName;
        controllers.push_back(empty);
    }
    std::string selected = defaultName;
    std::string remembered;
    // A non-empty name stored in the core takes precedence over the file's default. It is not
    // compared with the loaded list here, so SelectControllerByName may receive a name that no
    // definition has.
    if (core && core->FindSlotString("MidiController", remembered, 0) && !remembered.empty())
        selected = remembered;
    SelectControllerByName(selected);
    return true;
}

void OutputMidiManager::ParseStandaloneNode(const xml_tools::Node* element, const xml_tools::Attribute* openAllInputs)
{
    // Starts from the defaults so that nothing carries over from an earlier file, even when the
    // standalone element is missing.
    standalone = StandalonePortSettings{};
    // Applied first, as the weaker source: openallports or openallinputs on the standalone element
    // can replace it below.
    if (openAllInputs != nullptr)
        standalone.openAllInputs = xml_tools::ParseBool(openAllInputs->value(), "defaultcontroller", "standaloneopenallinputs");
    if (element == nullptr)
        return;
    // The pointer is kept as well as the parsed value, because the check on openalloutputs must
    // tell an explicit "0" from a missing attribute.
    const char* enable = Value(element, "enablemidioutput");
    if (enable)
        standalone.midiOutputEnabled = xml_tools::ParseBool(enable, "standalone", "enablemidioutput");
    // Chosen by presence, not by value: openallports="0" also takes this branch and turns both
    // flags off, including an input flag set from the default controller element.
    if (Value(element, "openallports")) {
        if (Value(element, "openallinputs") || Value(element, "openalloutputs"))
            REFUSE(std::string("<standalone> node : Can't use both ") + "openallports" + " and (" + "openallinputs" +
                   " or " + "openalloutputs" + ")");
        // Both open-all flags only: output stays as "enablemidioutput" says.
        standalone.openAllInputs = standalone.openAllOutputs = BoolValue(element, "openallports", false);
    } else {
        standalone.openAllInputs = BoolValue(element, "openallinputs", standalone.openAllInputs);
        standalone.openAllOutputs = BoolValue(element, "openalloutputs", false);
        if (standalone.openAllOutputs) {
            // Opening all outputs implies that MIDI output is on. With openalloutputs="1" and no
            // enablemidioutput the output is enabled just below; with an explicit
            // enablemidioutput="0" the two contradict each other and the file is refused.
            if (enable && !standalone.midiOutputEnabled)
                REFUSE(std::string("<standalone> node : ") + "openalloutputs" + "=\"1\" and " + "enablemidioutput" +
                       "=\"0\" are incompatible.");
            standalone.midiOutputEnabled = true;
        }
    }
    // A missing attribute leaves its list empty, and empty pieces are dropped, so "A,,B" gives two
    // names. As the comma is the separator, a port name that contains one can't be written in
    // these lists.
    auto list = [element](const char* name, std::vector<std::string>& out) {
        if (const char* value = Value(element, name))
            for (std::string& piece : stlutils::Split(value, ",", true))
                if (!piece.empty())
                    out.push_back(std::move(piece));
    };
    list("midiinputs", standalone.inputsToOpen);
    list("midioutputs", standalone.outputsToOpen);
    list("excludedmidiinputs", standalone.excludedInputs);
    list("excludedmidioutputs", standalone.excludedOutputs);
}

// Appends to the controllers list and never clears it, which is how the main file, its includes
// and the product file add up. Names are not compared with those already present. Input and output
// names are paired by position, and the steps below keep both lists the same length.
void OutputMidiManager::ParseControllerNode(const xml_tools::Node* root, const std::string& mainPath,
                                            const ParamNameResolver& resolver)
{
    for (const xml_tools::Node* node = root->first_node("controller"); node; node = node->next_sibling("controller")) {
        ControllerDefinition definition;
        definition.controllerName = Required(node, "name");
        const std::string prefix = mainPath + ": " + definition.controllerName + " : ";
        if (Value(node, "outputname"))
            REFUSE(prefix + "outputname is not supported on the main <controller> node. Please use one <device> "
                            "node per inputname/outputname pair.");
        definition.matchSubstring = BoolValue(node, "substr", false);
        definition.patchIdSetValues = SignedIntValue(node, "patchid_setvalues", 0);
        definition.patchIdGlobal = SignedIntValue(node, "patchid_global", 0);
        // The port attributes may be repeated on one element, so they are walked one by one; Value
        // would give a single one of them.
        for (const xml_tools::Attribute* a = node->first_attribute("midiname"); a; a = a->next_attribute("midiname"))
            definition.outputNames.emplace_back(a->value(), a->value_size());
        for (const xml_tools::Attribute* a = node->first_attribute("inputname"); a; a = a->next_attribute("inputname"))
            definition.inputNames.emplace_back(a->value(), a->value_size());
        // With no inputname at all, each output name also serves as the input name. Giving some
        // but not all is no shortcut: two midiname and one inputname are refused by the size check
        // that follows.
        if (node->first_attribute("inputname") == nullptr)
            definition.inputNames = definition.outputNames;
        // Has to stand before the device loop: each device adds one name to both lists, so equal
        // sizes here mean equal sizes at the end.
        if (definition.inputNames.size() != definition.outputNames.size())
            REFUSE(prefix + "there must be as much midi input names as output names.(or don't give any input name "
                            "to use the same as output).");
        for (const xml_tools::Node* device = node->first_node("device"); device; device = device->next_sibling("device")) {
            auto count = [device](const char* name) {
                int n = 0;
                for (const xml_tools::Attribute* a = device->first_attribute(name); a; a = a->next_attribute(name))
                    ++n;
                return n;
            };
            const int outputs = count("outputname");
            const int midis = count("midiname");
            const int inputs = count("inputname");
            if (outputs > 1 || midis > 1 || inputs > 1)
                REFUSE(prefix + "device node can have only 1 input name and 1 output name.");
            std::string output;
            std::string input;
            // Just two forms are accepted: outputname together with inputname, or midiname alone,
            // which is used for both directions. An outputname by itself, or midiname next to
            // either of the others, is refused.
            if (outputs == 1 && inputs == 1 && midis == 0) {
                output = Value(device, "outputname");
                input = Value(device, "inputname");
            } else if (midis == 1 && outputs == 0 && inputs == 0) {
                output = input = Value(device, "midiname");
            } else {
                REFUSE(prefix + "In device nodes, you must give both outputname and inputname, or just midiname by "
                                "itself.");
            }
            // Only the output name has to be non-empty; an empty inputname is stored as it is.
            if (output.empty())
                REFUSE(prefix + "output name required in device node.");
            definition.outputNames.push_back(output);
            definition.inputNames.push_back(input);
        }
        // Tested after both sources of names, so a controller may rely on midiname attributes, on
        // device nodes or on a mix of them.
        if (definition.outputNames.empty())
            REFUSE(prefix + "You must give at least 1 output name (the prefered way is to have a <device> node for "
                            "each outputname + inputname).");
        definition.openOutput = BoolValue(node, "openoutput", true);
        definition.isSynth = BoolValue(node, "synth", false);
        definition.sleepBetweenMessages = BoolValue(node, "sleep_between_messages", true);
        // A missing attribute keeps the default of the definition. "1" and "all" both store 1 and
        // "parts" stores 2; the text "2" is not accepted, although 2 is the stored number.
        if (const char* forward = Value(node, "midiforward")) {
            const std::string text = forward;
            if (text == "0")
                definition.midiForward = 0;
            else if (text == "1" || text == "all")
                definition.midiForward = 1;
            else if (text == "parts")
                definition.midiForward = 2;
            else
                REFUSE(mainPath + ": " + "midiforward" + ": expected (0/1/all/parts), got '" + text + "'.");
        }
        // Stored before its actions are parsed, so that they are written into the element in the
        // list. The moved-from definition must not be used after this line. The reference from
        // back() stays valid through the next two calls because neither adds a controller.
        controllers.push_back(std::move(definition));
        ParseActionsNode(node, controllers.back(), resolver);
        LeaveOutMalformedColours(controllers.back());
    }
}

// ---- Actions ----

namespace {
struct TypeAndSubcommand
{
    // The position of the type's text in kControllerActionTypeNames, cast to the enum.
    ControllerActionType type;
    int32_t subcommandId;
};

// The index found in the name table becomes the enum value, so the table and the enum must keep
// the same order; an entry added to one needs its counterpart at the same place in the other. A
// missing subcommandid is stored as -1.
TypeAndSubcommand ParseActionType(const xml_tools::Node* element, const ControllerDefinition& controller)
{
    const std::string type = Required(element, "type");
    const auto found = std::find(kControllerActionTypeNames.begin(), kControllerActionTypeNames.end(), type);
    if (found == kControllerActionTypeNames.end())
        REFUSE(controller.controllerName + ": Unknown midi message type '" + type + "'");
    const int32_t subcommand = SignedIntValue(element, "subcommandid", -1);
    return {static_cast<ControllerActionType>(found - kControllerActionTypeNames.begin()), subcommand};
}

// For these three types the version attribute is ignored, even if it is present, and
// CheckActionVersion returns 1.
bool VersionNotRead(ControllerActionType type) { return type == send_current_values || type == rpn || type == nrpn; }

uint32_t CheckActionVersion(const xml_tools::Node* element, ControllerActionType type,
                            const ControllerDefinition& controller)
{
    if (VersionNotRead(type))
        return 1;
    const std::string text = Required(element, "version");
    const std::optional<uint32_t> version = UnsignedDecimal(text);
    if (!version)
        REFUSE(controller.controllerName + ": Bad version for action node: '" + text + "'");
    // Three tests run in turn: the text must be a plain decimal, lie between 1 and 3, and name a
    // version that has a sender for this type. "1.0" fails the first and "4" the second, each with
    // its own message.
    if (*version < 1 || *version > 3)
        REFUSE(controller.controllerName + ": Bad version for action node: '" + text + "'. Max version is " + "3");
    // Asking the sender table at load time means that a type and version pair without a sender is
    // refused here and never reaches a definition.
    if (!HasActionSender(type, *version))
        REFUSE(controller.controllerName + ": Action '" + std::string(kControllerActionTypeNames[type]) +
               "' not supported by protocol version " + std::to_string(*version));
    return *version;
}

int32_t ResolveParamAttribute(const xml_tools::Node* element, const ControllerDefinition& controller,
                              const ParamNameResolver& resolver)
{
    const std::string name = Required(element, "param");
    // An unset resolver acts like an unknown name, so a file with parameter actions can't be
    // loaded without one. The value -1 is reserved, as it also marks an action that has no
    // parameter.
    const int32_t id = resolver ? static_cast<int32_t>(resolver(name)) : -1;
    if (id == -1)
        REFUSE(controller.controllerName + ": bad parameter name: " + name);
    return id;
}

// Governs senddiscreteval as well as onvalue, since both supply a value to send.
bool OnValueAllowed(ControllerActionType type)
{
    return type != lcd && type != send_current_values && type != set_led_color_string && type != soft_connect;
}

// Differs from OnValueAllowed in one type: set_led_color_string takes items but no onvalue. For a
// type allowed here, ParseActionAttributes insists on an item in one form or another.
bool ItemsAllowed(ControllerActionType type) { return type != lcd && type != send_current_values && type != soft_connect; }

// Appends one entry to the action's items in file order. Number 0 stands for "all items off" in
// that list, which is why itemid="0" is refused and all_items_off must be used to get it.
void ParseActionItem(const ControllerDefinition& controller, ControllerAction& action, const xml_tools::Node* item)
{
    const char* itemId = Value(item, "itemid");
    const char* allOff = Value(item, "all_items_off");
    const std::string& ctrl = controller.controllerName;
    if (itemId && !allOff) {
        const std::optional<uint32_t> number = UnsignedDecimal(itemId);
        if (!number)
            REFUSE(ctrl + ": Bad itemid: " + itemId);
        if (*number == 0)
            REFUSE(ctrl + ": cannot have itemid=0. You must use all_items_off='1' (all others items are off)");
        action.items.push_back(*number);
    } else if (allOff && !itemId) {
        // Compared as text, not read as a boolean, so "true" is refused.
        if (std::string(allOff) != "1")
            REFUSE(ctrl + ": noitem=1 is the only syntax enabled with attribute all_items_off");
        action.items.push_back(0);
    } else {
        REFUSE(ctrl + ": must have EITHER an itemid=Item HW or all_items_off='1' (all others items are off)");
    }
}

// Text starting with "0x" is read as pairs of hex digits, one byte each: "0x414243" gives "ABC".
// Other text is returned unchanged, including text with a capital "0X". An odd number of digits
// gives an empty string. The result can hold zero bytes, so its size counts, not a terminator.
std::string DecodeValue(const std::string& text)
{
    if (text.rfind("0x", 0) != 0)
        return text;
    const std::string digits = text.substr(2);
    if (digits.size() % 2 != 0)
        return {};
    std::string bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    return bytes;
}
} // namespace

// Single action elements are read first, then groups, then flags. Both kinds of action share the
// parameter map, so a parameter set by a single action and again in a group is refused in the
// group pass.
void OutputMidiManager::ParseActionsNode(const xml_tools::Node* element, ControllerDefinition& controller,
                                         const ParamNameResolver& resolver)
{
    const std::string& ctrl = controller.controllerName;
    for (const xml_tools::Node* node = element->first_node("action"); node; node = node->next_sibling("action")) {
        const auto [type, subcommand] = ParseActionType(node, controller);
        const uint32_t version = CheckActionVersion(node, type, controller);
        // Points into a list or map of the controller and is used only within this loop step; a
        // later emplace_back may move the list elements.
        ControllerAction* action = nullptr;
        // The first attribute found decides: init goes before on_close, and on_close before param.
        // In the first two cases a param attribute is not resolved, and the action's paramId is
        // left untouched.
        if (Value(node, "init")) {
            if (type == lcd || type == soft_connect)
                REFUSE(ctrl + ": lcd or soft_connect action can't be done at init.");
            action = &controller.initActions.emplace_back();
        } else if (Value(node, "on_close")) {
            action = &controller.closeActions.emplace_back();
        } else if (Value(node, "param")) {
            const int32_t id = ResolveParamAttribute(node, controller, resolver);
            // The test must precede the operator[] below, which would otherwise return the
            // existing action and let the second definition overwrite parts of the first.
            if (controller.paramActions.count(id) != 0)
                REFUSE(ctrl + ": param " + Value(node, "param") + " has been assigned twice.");
            action = &controller.paramActions[id];
            action->paramId = id;
        } else {
            REFUSE("  " + ctrl + ": single action node requires \"init\" \"on_close\" or \"param\" attribute.\n"
                   "  Did you mean \"actions\" instead of \"action\" ?\n");
        }
        ParseActionAttributes(node, *action, type, subcommand, version, controller, false);
    }
    // Type, version and subcommand are read once from the group element and handed to each child.
    // Which parameter, control or moment an action belongs to comes from the child elements, so
    // those attributes are refused on the group itself.
    for (const xml_tools::Node* group = element->first_node("actions"); group; group = group->next_sibling("actions")) {
        const auto [type, subcommand] = ParseActionType(group, controller);
        const uint32_t version = CheckActionVersion(group, type, controller);
        uint8_t groupIndex = 255;
        // Without the attribute the index stays 255. A given number is cut to its low 8 bits, so
        // 256 becomes 0. Only the param and control children take this index.
        if (const char* index = Value(group, "index"))
            groupIndex = static_cast<uint8_t>(std::stoul(index) & 0xFF);
        // Presence alone is enough for the refusal, so init="0" on a group is refused too.
        if (Value(group, "init") || Value(group, "on_close") || Value(group, "param"))
            REFUSE("  " + ctrl + ": actions node can't have \"init\" \"on_close\" or \"param\" attribute (must be "
                                 "child nodes).\n  Did you mean \"action\" instead of \"actions\" ?\n");
        for (const xml_tools::Node* child = group->first_node("param"); child; child = child->next_sibling("param")) {
            const int32_t id = ResolveParamAttribute(child, controller, resolver);
            if (controller.paramActions.count(id) != 0)
                REFUSE(ctrl + ": paramid " + std::to_string(id) + " have been assigned two times.");
            ControllerAction& action = controller.paramActions[id];
            action.paramId = id;
            action.groupIndex = groupIndex;
            ParseActionAttributes(child, action, type, subcommand, version, controller, true);
        }
        for (const xml_tools::Node* child = group->first_node("control"); child; child = child->next_sibling("control")) {
            const std::string expression = Required(child, "control");
            // The control number may be an arithmetic expression such as "16+4", which gives 20.
            // No named constants are supplied. A fraction is cut towards zero, so 20.9 also gives
            // 20 and would clash with it in the duplicate check below.
            const int32_t number = static_cast<int32_t>(
                std::trunc(ArithmeticExpression::Evaluate(expression, ArithmeticExpression::OrderedConstants{})));
            if (controller.controlActions.count(number) != 0)
                REFUSE(ctrl + ": cc " + std::to_string(number) + " has been assigned twice.");
            ControllerAction& action = controller.controlActions[number];
            // With -1 here, ParseActionAttributes treats the action as having no parameter:
            // senddiscreteval is refused and item counts are not checked against a parameter.
            action.paramId = -1;
            action.controlNumber = number;
            action.groupIndex = groupIndex;
            // Set before the attributes are parsed, because ParseActionAttributes uses the current
            // value as its fallback. Control actions thus default to sending on change, and
            // onlyifchanged="0" can still switch that off.
            action.onlyIfChanged = true;
            ParseActionAttributes(child, action, type, subcommand, version, controller, false);
        }
        for (const xml_tools::Node* child = group->first_node("init"); child; child = child->next_sibling("init")) {
            if (type == lcd || type == soft_connect)
                REFUSE(ctrl + ": lcd, display_value or soft_connect action can't be done at init.");
            ControllerAction& action = controller.initActions.emplace_back();
            ParseActionAttributes(child, action, type, subcommand, version, controller, false);
        }
        for (const xml_tools::Node* child = group->first_node("on_close"); child; child = child->next_sibling("on_close")) {
            ControllerAction& action = controller.closeActions.emplace_back();
            ParseActionAttributes(child, action, type, subcommand, version, controller, false);
        }
    }
    // A flag that is not mentioned keeps its bit, and one given as false has its bit cleared. With
    // several flags elements, the last one that names a flag decides.
    for (const xml_tools::Node* flags = element->first_node("flags"); flags; flags = flags->next_sibling("flags"))
        for (const auto& [name, bit] : kControllerFlagNames)
            if (const char* value = Value(flags, name)) {
                if (xml_tools::ParseBool(value, "flags", name))
                    controller.flags |= bit;
                else
                    controller.flags &= ~bit;
            }
}

// Callers must set paramId, groupIndex and onlyIfChanged beforehand: paramId steers several checks
// here, and the other two are kept unless the element overrides them.
void OutputMidiManager::ParseActionAttributes(const xml_tools::Node* element, ControllerAction& action,
                                              ControllerActionType type, int32_t subcommandId, uint32_t version,
                                              const ControllerDefinition& controller, bool isParamChild)
{
    const std::string& ctrl = controller.controllerName;
    // Used for messages only, and empty when the element has no type of its own, as in a group
    // whose type sits on the parent. The type that takes effect is the one passed in.
    const char* ownType = Value(element, "type");
    const std::string typeText = ownType ? ownType : "";
    action.actionType = type;
    action.protocolVersion = version;
    action.subcommandId = subcommandId;

    const char* onValue = Value(element, "onvalue");
    if (onValue) {
        if (!OnValueAllowed(type))
            REFUSE(ctrl + ": " + typeText + ": can't have 'onvalue' attribute.");
        int32_t number = 0;
        // The try block covers the conversion alone, so bad text gets its own message and the
        // range refusal below is not caught here. Base 0 allows hex: "0x7F" gives 127, the highest
        // value accepted.
        try {
            number = std::stoi(onValue, nullptr, 0);
        } catch (const std::exception&) {
            REFUSE(ctrl + ": Bad onvalue: " + onValue);
        }
        if (number < 0 || number > 127)
            REFUSE(ctrl + ": onvalue must be between 0 and 127.");
        action.onValue = number;
    } else {
        // -1 means that no fixed value was given; it can't be mistaken for a real one, as those
        // lie between 0 and 127.
        action.onValue = -1;
    }
    if (BoolValue(element, "senddiscreteval", false)) {
        if (!OnValueAllowed(type))
            REFUSE(ctrl + ": " + typeText + ": can't have 'onvalue' attribute.");
        if (onValue)
            REFUSE(ctrl + ": can't have both 'onvalue' and 'senddiscreteval'.");
        if (action.paramId == -1)
            REFUSE(ctrl + ": 'senddiscreteval' needs a param.");
        // Without a core the count is 0 and the attribute is refused, since the number of items
        // can't be known.
        const uint32_t count = core ? core->GetParamItemCount(action.paramId) : 0;
        if (count == 0)
            REFUSE(ctrl + ": 'senddiscreteval' on param " + std::to_string(action.paramId) + " which has no items.");
        action.discreteItemCount = count;
    }
    const bool hasTransmit = Value(element, "transmitfromcc") || Value(element, "transmitfromrpn") ||
                             Value(element, "transmitfromother");
    // A shorthand for transmitfromcc="1" with the other two off. The three attributes are refused
    // beside it even when set to "0", because hasTransmit tests presence. Writing onlyfromcc="0"
    // is the same as leaving it out.
    if (BoolValue(element, "onlyfromcc", false)) {
        if (hasTransmit)
            REFUSE(ctrl + ": onlyfromcc can't be used with transmitfromcc, transmitfromrpn or transmitfromother.");
        action.transmitFromCc = true;
        action.transmitFromRpn = false;
        action.transmitFromOther = false;
    } else {
        // The current value of each field is the fallback, so an attribute that is left out keeps
        // the action's default.
        action.transmitFromCc = BoolValue(element, "transmitfromcc", action.transmitFromCc);
        action.transmitFromRpn = BoolValue(element, "transmitfromrpn", action.transmitFromRpn);
        action.transmitFromOther = BoolValue(element, "transmitfromother", action.transmitFromOther);
    }
    action.onlyIfChanged = BoolValue(element, "onlyifchanged", action.onlyIfChanged);
    action.isAsync = BoolValue(element, "async", action.isAsync);

    const char* itemId = Value(element, "itemid");
    const bool hasItems = element->first_node("item") != nullptr;
    const bool hasMultiple = element->first_node("multiple_item") != nullptr;
    // The core must be present and report the parameter as discrete. Otherwise paramItems stays 0
    // and the two count checks further down are skipped, so a list of any length is accepted.
    const bool discrete = action.paramId != -1 && core && core->IsParamDiscrete(action.paramId);
    const uint32_t paramItems = discrete ? core->GetParamItemCount(action.paramId) : 0;
    const std::string where = isParamChild ? ctrl + ": action on param " + (Value(element, "param") ? Value(element, "param") : "")
                                           : ctrl + ": action on init ";
    // Types that take no items are refused as soon as one item form appears. The other types need
    // an itemid attribute or a list, and may not have the attribute together with a list.
    if (!ItemsAllowed(type)) {
        if (itemId || hasItems || hasMultiple)
            REFUSE(ctrl + ": " + typeText + " action can't have an itemid attribute or a list of items.'");
    } else if (itemId && !hasItems && !hasMultiple) {
        // Plain decimal only, so "0x10" is refused here although onvalue accepts it.
        const std::optional<uint32_t> number = UnsignedDecimal(itemId);
        if (!number)
            REFUSE(ctrl + ": Bad itemid: " + itemId);
        action.itemId = static_cast<int32_t>(*number);
    } else if (itemId) {
        REFUSE(where + ": can't have an itemid attribute and a list of items'");
    } else if (hasItems) {
        for (const xml_tools::Node* item = element->first_node("item"); item; item = item->next_sibling("item"))
            ParseActionItem(controller, action, item);
        // A discrete parameter needs exactly one item for each of its values: with four values,
        // three or five item elements are refused.
        if (discrete && action.items.size() != paramItems)
            REFUSE(ctrl + ": nb items (" + std::to_string(action.items.size()) + ") MUST BE EQUAL to param nb items (" +
                   std::to_string(paramItems) + ")");
    } else if (hasMultiple) {
        // These entries go into the same items list as above, with the flag telling the two
        // meanings apart. Their number is not compared with the parameter's item count.
        action.multipleItems = true;
        for (const xml_tools::Node* item = element->first_node("multiple_item"); item;
             item = item->next_sibling("multiple_item"))
            ParseActionItem(controller, action, item);
    } else {
        REFUSE(where + ": must have either an itemid attribute or a list of items'");
    }
    if (const char* index = Value(element, "index")) {
        if (type != set_property)
            REFUSE(ctrl + ": action " + typeText + " does not support 'index' attribute");
        // Replaces the index taken over from the group, so one child can differ from its siblings.
        // It is cut to 8 bits in the same way.
        action.groupIndex = static_cast<uint8_t>(std::stoi(index) & 0xFF);
    }
    if (element->first_node("value") != nullptr) {
        if (!Value(element, "param"))
            REFUSE(ctrl + ": action " + typeText + " on param - missing parameter attribute.");
        if (type != set_led_color_string)
            REFUSE(ctrl + ": action " + typeText + " don't support group values.");
        for (const xml_tools::Node* value = element->first_node("value"); value; value = value->next_sibling("value")) {
            const char* text = Value(value, "string");
            if (!text)
                REFUSE(ctrl + ": action " + typeText + "value node only support string values for now.'");
            // Strings are decoded and stored in file order without being checked as colours here.
            // For protocol 3 that happens later, in LeaveOutMalformedColours, once all actions of
            // the controller are read.
            action.values.push_back(DecodeValue(text));
        }
        // As with items, a discrete parameter must have one string for each of its values; a
        // parameter with two values needs two value elements.
        if (discrete && action.values.size() != paramItems)
            REFUSE(ctrl + ": Param values nb items (" + std::to_string(action.values.size()) +
                   ") MUST BE EQUAL to param (id=" + std::to_string(action.paramId) + ", itemid=" +
                   std::to_string(action.itemId) + ") nb items (" + std::to_string(paramItems) + ")");
    }
}

} // namespace Vellmar::WrapperLib
