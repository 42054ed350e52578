// Writes the product's MIDI configuration files from readable recipes: the
// factory configurations of "plugin.prefmidi.xml" (parameter ids, resolved
// from the content description) and the generic controllers with their
// configurations in the controllers files (parameter names), and the maker's
// controller keyboards with their ports and actions.
//
// usage: generate_midi_configurations <content description.xml> <recipes> <resources folder>
//        generate_midi_configurations <content description.xml> <recipes> <resources folder> --check

#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/Midi/ActionSenderTable.h"
#include "wrapperlib/src/Midi/ControllerDefinition.h"
#include "wrapperlib/src/Params/ContentLoader.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include "basictools/xml/xml_tools.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Vellmar::WrapperLib::BaseController;
using Vellmar::WrapperLib::ContentLoader;
using Vellmar::WrapperLib::InstrumentParamDesc;

// One "cc" line of the recipes. The parameter is kept as a name and resolved when the files are
// written, because the factory file needs an identifier and the controllers files a name.
struct Assignment
{
    // ReadRecipes accepts 0 to 129.
    int controller = 0;
    int channel = 0; // 0..15
    std::string parameter;
    // Extra name=value words, copied to the output in recipe order without a check of their names.
    std::vector<std::pair<std::string, std::string>> attributes;
};

// A message the keyboard receives when a parameter changes.
struct Action
{
    // One of kControllerActionTypeNames, and with version a pair that HasActionSender accepts.
    std::string type;
    int version = 0;
    std::string parameter;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::string> values; // set_led_color_string's strings
};

struct Device
{
    std::string output;
    std::string input; // empty: the output's name
};

// Serves three kinds of recipe entry: "factory" sets neither of the first two flags, "controller"
// sets isController, and "hardware" sets both. Devices, actions and substring matching are filled
// for hardware alone, while assignments can belong to any kind.
struct Configuration
{
    std::string name;
    bool isController = false;
    bool isHardware = false; // a keyboard whose port opens
    bool matchSubstring = false;
    std::vector<Device> devices;
    std::vector<Action> actions;
    std::vector<Assignment> assignments;
};

// The order of configurations matters: the first factory one becomes the default configuration,
// and the first controller becomes the default controller.
struct Recipes
{
    std::vector<Configuration> configurations;
    std::vector<std::pair<std::string, std::string>> defaults; // controller, factory configuration
};

// Also strips a carriage return, so recipes with Windows line ends read the same. Text of nothing
// but blanks gives an empty string.
std::string Trim(const std::string& text)
{
    const std::size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return {};
    // The last kept position is included, hence the + 1: for "  ab " begin is 2, the last position
    // is 3, and 2 characters are taken.
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// "<a> | <b>" as its two trimmed halves (b empty without a bar).
std::pair<std::string, std::string> SplitBar(const std::string& text)
{
    // Splits at the first bar; a further one stays in the second half.
    const std::size_t bar = text.find('|');
    if (bar == std::string::npos)
        return {Trim(text), {}};
    return {Trim(text.substr(0, bar)), Trim(text.substr(bar + 1))};
}

// Keeps empty pieces, also at the end: "a;;b" gives three, "a;" gives two, and empty text gives
// one empty piece.
std::vector<std::string> SplitOn(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = text.find(separator, begin);
        pieces.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos)
            return pieces;
        begin = end + 1;
    }
}

// action <type> <version> <parameter name> [name=value]...; words holding "="
// are attributes, the others spell the parameter's name.
Action ReadAction(const std::string& rest, const std::string& where)
{
    std::istringstream fields(rest);
    Action action;
    // Type and version are required. A version that is not a number fails here too, as the stream
    // stops on it.
    if (!(fields >> action.type >> action.version))
        throw std::runtime_error(where + "expected: action <type> <version> <parameter> [name=value]...");
    const auto& names = Vellmar::WrapperLib::kControllerActionTypeNames;
    const auto found = std::find(names.begin(), names.end(), action.type);
    if (found == names.end())
        throw std::runtime_error(where + "unknown action type " + action.type);
    // The position in the name table is taken as the enum value, so the table has to list the
    // names in the order of ControllerActionType.
    const auto type = static_cast<Vellmar::WrapperLib::ControllerActionType>(found - names.begin());
    // The test for versions below 1 comes first, so that a negative number is not cast to a huge
    // unsigned one.
    if (action.version < 1 || !Vellmar::WrapperLib::HasActionSender(type, static_cast<uint32_t>(action.version)))
        throw std::runtime_error(where + action.type + " has no protocol version " + std::to_string(action.version));
    std::string word;
    while (fields >> word) {
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos) {
            // Words are joined with one space, so a run of spaces between two words of the name
            // shrinks to one. The name itself is looked up later, when the action is written.
            action.parameter += (action.parameter.empty() ? "" : " ") + word;
        } else if (word.substr(0, equals) == "values") {
            // The strings are separated by semicolons and cannot contain white space, which has
            // already ended the word.
            action.values = SplitOn(word.substr(equals + 1), ';');
        } else {
            action.attributes.emplace_back(word.substr(0, equals), word.substr(equals + 1));
        }
    }
    if (action.parameter.empty())
        throw std::runtime_error(where + "the action names no parameter");
    return action;
}

// Reads the recipes one line at a time; entries attach to the configuration opened last. Syntax
// and ranges are checked here with file and line in the message, whereas parameter names are
// checked during writing.
Recipes ReadRecipes(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    Recipes recipes;
    std::string line;
    int number = 0;
    // Outlives the configuration it names, so a "default-for" line still refers to this factory
    // configuration when controllers have been listed in between.
    std::string lastFactory;
    while (std::getline(file, line)) {
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t space = line.find(' ');
        // Without a space the position is npos and substr takes the whole line, so a bare keyword
        // such as "substr" works.
        const std::string keyword = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : Trim(line.substr(space + 1));
        const std::string where = path + ":" + std::to_string(number) + ": ";
        // Worked out afresh for each line, because adding a configuration can move the vector's
        // elements and leave an older pointer dangling. It is null unless the latest configuration
        // is a hardware one, which confines "port", "substr" and "action" to those.
        Configuration* hardware = recipes.configurations.empty() || !recipes.configurations.back().isHardware
                                      ? nullptr
                                      : &recipes.configurations.back();
        if (keyword == "factory" || keyword == "controller" || keyword == "hardware") {
            Configuration config;
            config.name = rest;
            // Hardware counts as a controller as well, so it goes to the controllers files and
            // stays out of the factory file.
            config.isController = keyword != "factory";
            config.isHardware = keyword == "hardware";
            recipes.configurations.push_back(config);
            if (keyword == "factory")
                lastFactory = rest;
        } else if (keyword == "port" || keyword == "substr" || keyword == "action") {
            if (hardware == nullptr)
                throw std::runtime_error(where + keyword + " outside a hardware controller");
            if (keyword == "port") {
                const auto [output, input] = SplitBar(rest);
                if (output.empty())
                    throw std::runtime_error(where + "expected: port <output name> [| <input name>]");
                hardware->devices.push_back({output, input});
            } else if (keyword == "substr") {
                hardware->matchSubstring = true;
            } else {
                hardware->actions.push_back(ReadAction(rest, where));
            }
        } else if (keyword == "default-for") {
            if (lastFactory.empty())
                throw std::runtime_error(where + "default-for before any factory configuration");
            // Several controllers can share a factory configuration, each with its own line.
            recipes.defaults.emplace_back(rest, lastFactory);
        } else if (keyword == "cc") {
            if (recipes.configurations.empty())
                throw std::runtime_error(where + "cc before any configuration");
            std::istringstream fields(rest);
            Assignment assignment;
            int channel = 0;
            if (!(fields >> assignment.controller >> channel))
                throw std::runtime_error(where + "expected: cc <controller> <channel> <parameter>");
            // Recipes count channels from 1 to 16 and the files from 0 to 15: "cc 74 1 Cutoff" is
            // stored as controller 74, channel 0. The range is tested on the number as written,
            // before the shift.
            if (assignment.controller < 0 || assignment.controller > 129 || channel < 1 || channel > 16)
                throw std::runtime_error(where + "controller or channel out of range");
            assignment.channel = channel - 1;
            // The words before the first name=value spell the parameter's name.
            std::string word;
            while (fields >> word) {
                const std::size_t equals = word.find('=');
                if (equals == std::string::npos) {
                    // Once an attribute has been seen, a plain word is an error. ReadAction is
                    // looser and adds such a word to the name.
                    if (!assignment.attributes.empty())
                        throw std::runtime_error(where + "expected name=value, got " + word);
                    assignment.parameter += (assignment.parameter.empty() ? "" : " ") + word;
                } else {
                    assignment.attributes.emplace_back(word.substr(0, equals), word.substr(equals + 1));
                }
            }
            if (assignment.parameter.empty())
                throw std::runtime_error(where + "expected: cc <controller> <channel> <parameter>");
            recipes.configurations.back().assignments.push_back(assignment);
        } else {
            throw std::runtime_error(where + "unknown keyword " + keyword);
        }
    }
    // Has to wait for the end of the input, since the ports follow the line that opens the
    // hardware controller.
    for (const Configuration& config : recipes.configurations)
        if (config.isHardware && config.devices.empty())
            throw std::runtime_error(path + ": hardware controller " + config.name + " has no port");
    return recipes;
}

// The parameter's identifier in processor slot 0; throws for a name the
// description lacks or that is no host parameter.
uint32_t ParamId(const std::string& name)
{
    // Needs the content description to be loaded, which main does before anything is written.
    const std::optional<uint32_t> id = InstrumentParamDesc::FindParamByName(BaseController::ProductInstrumentIndex, name);
    // The missing result is tested first, so the identifier is read only when there is one. An
    // identifier with its top bit set is refused as not being a host parameter.
    if (!id || (*id & 0x80000000u) != 0)
        throw std::runtime_error("no host parameter named " + name);
    return *id;
}

// Any parameter of the description, the reserved internal ones included
// (what the controllers file's actions and assignments are resolved
// against).
void RequireParameter(const std::string& name)
{
    if (!InstrumentParamDesc::FindParamByName(BaseController::ProductInstrumentIndex, name))
        throw std::runtime_error("no parameter named " + name);
}

void AppendAssignment(xml_tools::Document& document, xml_tools::Node* config, const Assignment& assignment,
                      bool byName)
{
    xml_tools::Node* node = xml_tools::AllocateNode(document, "assignment", config);
    xml_tools::AppendAttribute(document, node, "controller", std::to_string(assignment.controller));
    xml_tools::AppendAttribute(document, node, "channel", std::to_string(assignment.channel));
    // A configuration of the controllers file names its parameters, which the
    // plug-in resolves in its own tables: any parameter, the keyboards'
    // reserved internal ones included. The factory file stores host
    // identifiers.
    if (byName) {
        RequireParameter(assignment.parameter);
        xml_tools::AppendAttribute(document, node, "param", assignment.parameter);
    } else {
        xml_tools::AppendAttribute(document, node, "paramid", std::to_string(ParamId(assignment.parameter)));
    }
    for (const auto& [name, value] : assignment.attributes)
        xml_tools::AppendAttribute(document, node, name, value);
}

// The configuration becomes a child of the root, beside any controller element of the same name.
// Each one is marked as factory and read-only.
xml_tools::Node* AppendConfiguration(xml_tools::Document& document, xml_tools::Node* root, const Configuration& config,
                                     bool byName)
{
    xml_tools::Node* node = xml_tools::AllocateNode(document, "midiconfig", root);
    xml_tools::AppendAttribute(document, node, "name", config.name);
    xml_tools::AppendAttribute(document, node, "factory", "1");
    xml_tools::AppendAttribute(document, node, "readonly", "1");
    for (const Assignment& assignment : config.assignments)
        AppendAssignment(document, node, assignment, byName);
    return node;
}

// Resolves all the assignments while building the document in memory, so an unknown parameter
// throws before the factory file is opened for writing.
void WriteFactoryFile(const Recipes& recipes, const std::string& path)
{
    xml_tools::Document document;
    xml_tools::Node* root = xml_tools::CreateDocument(&document);
    xml_tools::AppendAttribute(document, root, "version", "2");
    std::string firstFactory;
    // Keeps the first factory configuration by recipe order; controllers listed before it are
    // passed over.
    for (const Configuration& config : recipes.configurations)
        if (!config.isController && firstFactory.empty())
            firstFactory = config.name;
    xml_tools::Node* defaults = xml_tools::AllocateNode(document, "defaultmidiconfig", root);
    xml_tools::AppendAttribute(document, defaults, "name", firstFactory);
    xml_tools::AppendAttribute(document, defaults, "factory", "1");
    for (const auto& [controller, config] : recipes.defaults) {
        xml_tools::Node* entry = xml_tools::AllocateNode(document, "defaultconfigcontrollers", root);
        xml_tools::AppendAttribute(document, entry, "midicontrollername", controller);
        xml_tools::AppendAttribute(document, entry, "config", config);
    }
    // Controllers are left out, and false asks for host identifiers instead of names.
    for (const Configuration& config : recipes.configurations)
        if (!config.isController)
            AppendConfiguration(document, root, config, false);
    if (!xml_tools::WriteDocumentToFile(path, &document))
        throw std::runtime_error("cannot write " + path);
}

// A keyboard opens its port (one device per port name) and receives the
// actions' messages.
void AppendHardware(xml_tools::Document& document, xml_tools::Node* node, const Configuration& config)
{
    if (config.matchSubstring)
        xml_tools::AppendAttribute(document, node, "substr", "1");
    for (const Device& device : config.devices) {
        xml_tools::Node* element = xml_tools::AllocateNode(document, "device", node);
        // A single port name covers both directions and is written as midiname. Two names are
        // written apart, as outputname and inputname.
        if (device.input.empty()) {
            xml_tools::AppendAttribute(document, element, "midiname", device.output);
        } else {
            xml_tools::AppendAttribute(document, element, "outputname", device.output);
            xml_tools::AppendAttribute(document, element, "inputname", device.input);
        }
    }
    for (const Action& action : config.actions) {
        // Checked before the element is made, and against all parameters, so an action may name a
        // reserved internal one.
        RequireParameter(action.parameter);
        xml_tools::Node* element = xml_tools::AllocateNode(document, "action", node);
        xml_tools::AppendAttribute(document, element, "type", action.type);
        xml_tools::AppendAttribute(document, element, "version", std::to_string(action.version));
        xml_tools::AppendAttribute(document, element, "param", action.parameter);
        for (const auto& [name, value] : action.attributes)
            xml_tools::AppendAttribute(document, element, name, value);
        // Each string becomes a child element of its own, in recipe order, so a position in the
        // list keeps its meaning.
        for (const std::string& value : action.values)
            xml_tools::AppendAttribute(document, xml_tools::AllocateNode(document, "value", element), "string", value);
    }
}

// A generic controller has no port of its own: its name stands for the
// device, and nothing opens.
void AppendController(xml_tools::Document& document, xml_tools::Node* root, const Configuration& config)
{
    xml_tools::Node* node = xml_tools::AllocateNode(document, "controller", root);
    xml_tools::AppendAttribute(document, node, "name", config.name);
    if (config.isHardware) {
        AppendHardware(document, node, config);
        // A keyboard without "cc" lines gets no configuration, while a generic controller gets one
        // even when it is empty.
        if (!config.assignments.empty())
            AppendConfiguration(document, root, config, true);
        return;
    }
    xml_tools::AppendAttribute(document, node, "midiname", config.name);
    xml_tools::AppendAttribute(document, node, "openoutput", "0");
    AppendConfiguration(document, root, config, true);
}

// The first controller of the recipes is the default and sits in the main
// file (which must hold one); the others are in the common file, which the
// main file includes and which also stands alone as the fallback main file.
void WriteControllersFiles(const Recipes& recipes, const std::string& mainPath, const std::string& commonPath)
{
    // Points into recipes, which is const and outlives this vector, so the configurations are not
    // copied.
    std::vector<const Configuration*> controllers;
    for (const Configuration& config : recipes.configurations)
        if (config.isController)
            controllers.push_back(&config);
    // Emptiness is tested first because front() needs an element. A hardware controller in first
    // place is refused, since that place is the default's.
    if (controllers.empty() || controllers.front()->isHardware)
        throw std::runtime_error("the recipes' first controller must be a generic one (the default)");
    const std::string& defaultName = controllers.front()->name;
    // Gives both files the same head, with the same default controller name. It returns the root
    // to which the caller adds its own elements.
    auto start = [&defaultName](xml_tools::Document& document) {
        xml_tools::Node* root = xml_tools::CreateDocument(&document);
        xml_tools::AppendAttribute(document, root, "version", "2");
        xml_tools::Node* defaults = xml_tools::AllocateNode(document, "defaultcontroller", root);
        xml_tools::AppendAttribute(document, defaults, "name", defaultName);
        return root;
    };
    {
        xml_tools::Document document;
        xml_tools::Node* root = start(document);
        // Starts at 1 because the default, number 0, goes into the main file below.
        for (std::size_t i = 1; i < controllers.size(); ++i)
            AppendController(document, root, *controllers[i]);
        if (!xml_tools::WriteDocumentToFile(commonPath, &document))
            throw std::runtime_error("cannot write " + commonPath);
    }
    xml_tools::Document document;
    xml_tools::Node* root = start(document);
    xml_tools::Node* standalone = xml_tools::AllocateNode(document, "standalone", root);
    xml_tools::AppendAttribute(document, standalone, "openallinputs", "1");
    AppendController(document, root, *controllers.front());
    xml_tools::Node* include = xml_tools::AllocateNode(document, "include", root);
    // Stores the bare file name without its folder, so the committed text does not depend on where
    // the files were generated. A check run in a scratch folder would otherwise always differ.
    xml_tools::AppendAttribute(document, include, "controllers", std::filesystem::path(commonPath).filename().string());
    if (!xml_tools::WriteDocumentToFile(mainPath, &document))
        throw std::runtime_error("cannot write " + mainPath);
}

// A file that cannot be opened reads as empty text instead of throwing, so in a check a missing
// committed file is reported as different.
std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

// Exit codes are 0 when the files are written or current, 1 when one differs or an error is
// thrown, and 2 for wrong arguments.
int main(int argc, char** argv)
{
    const bool check = argc == 5 && std::string(argv[4]) == "--check";
    if (argc != 4 && !check) {
        std::cerr << "usage: generate_midi_configurations <content description.xml> <recipes> <resources folder> "
                     "[--check]\n";
        return 2;
    }
    try {
        // Comes before the writers, whose name lookups use the same product index. A result of 2
        // is treated as failure; other results let the run go on.
        ContentLoader loader(BaseController::ProductInstrumentIndex, true, {});
        std::string host = "generator";
        if (loader.Load(argv[1], &host) == 2)
            throw std::runtime_error(std::string("cannot load ") + argv[1]);
        const Recipes recipes = ReadRecipes(argv[2]);
        const std::string resources = argv[3];
        // Paths below the resources folder. The positions matter: 0 is the factory file, 1 the
        // main controllers file and 2 the common one.
        const std::vector<std::string> files = {"plugin.prefmidi.xml", "controllers/controllers.prefmidi.xml",
                                                "controllers/controllers-common.prefmidi.xml"};
        // Where the writers put their output: the resources themselves, or the scratch folder in a
        // check, which leaves the committed files untouched.
        std::string folder = resources;
        std::filesystem::path scratch;
        if (check) {
            // The process id in the name keeps checks that run at the same time on one machine out
            // of each other's folder.
            scratch = std::filesystem::temp_directory_path() /
                      ("kestrolyn-midiconfigs-" + std::to_string(static_cast<long>(::getpid())));
            folder = scratch.string();
        }
        // Creates the target folder and its subfolder in one go; folders that already exist are no
        // error.
        std::filesystem::create_directories(std::filesystem::path(folder) / "controllers");
        WriteFactoryFile(recipes, folder + "/" + files[0]);
        WriteControllersFiles(recipes, folder + "/" + files[1], folder + "/" + files[2]);
        if (!check)
            return 0;
        int stale = 0;
        // Goes through all the files without stopping at the first difference, so one run reports
        // each stale one.
        for (const std::string& file : files)
            if (ReadAll(folder + "/" + file) != ReadAll(resources + "/" + file)) {
                std::cerr << resources << "/" << file << " differs from what the recipes give; regenerate it\n";
                ++stale;
            }
        // Comes after the comparison, which still reads from the scratch folder.
        std::filesystem::remove_all(scratch);
        return stale == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "generate_midi_configurations: " << error.what() << "\n";
        return 1;
    }
}
