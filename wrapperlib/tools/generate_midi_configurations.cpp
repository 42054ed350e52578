// Writes the product's MIDI configuration files from readable recipes: the
// factory configurations of "plugin.prefmidi.xml" (parameter ids, resolved
// from the content description) and the generic controllers with their
// configurations in the controllers files (parameter names).
//
// usage: generate_midi_configurations <content description.xml> <recipes> <resources folder>
//        generate_midi_configurations <content description.xml> <recipes> <resources folder> --check

#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/Params/ContentLoader.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include "basictools/xml/xml_tools.h"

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

struct Assignment
{
    int controller = 0;
    int channel = 0; // 0..15
    std::string parameter;
    std::vector<std::pair<std::string, std::string>> attributes;
};

struct Configuration
{
    std::string name;
    bool isController = false;
    std::vector<Assignment> assignments;
};

struct Recipes
{
    std::vector<Configuration> configurations;
    std::vector<std::pair<std::string, std::string>> defaults; // controller, factory configuration
};

std::string Trim(const std::string& text)
{
    const std::size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

Recipes ReadRecipes(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    Recipes recipes;
    std::string line;
    int number = 0;
    std::string lastFactory;
    while (std::getline(file, line)) {
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t space = line.find(' ');
        const std::string keyword = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : Trim(line.substr(space + 1));
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (keyword == "factory" || keyword == "controller") {
            recipes.configurations.push_back({rest, keyword == "controller", {}});
            if (keyword == "factory")
                lastFactory = rest;
        } else if (keyword == "default-for") {
            if (lastFactory.empty())
                throw std::runtime_error(where + "default-for before any factory configuration");
            recipes.defaults.emplace_back(rest, lastFactory);
        } else if (keyword == "cc") {
            if (recipes.configurations.empty())
                throw std::runtime_error(where + "cc before any configuration");
            std::istringstream fields(rest);
            Assignment assignment;
            int channel = 0;
            if (!(fields >> assignment.controller >> channel >> assignment.parameter))
                throw std::runtime_error(where + "expected: cc <controller> <channel> <parameter>");
            if (assignment.controller < 0 || assignment.controller > 129 || channel < 1 || channel > 16)
                throw std::runtime_error(where + "controller or channel out of range");
            assignment.channel = channel - 1;
            std::string attribute;
            while (fields >> attribute) {
                const std::size_t equals = attribute.find('=');
                if (equals == std::string::npos)
                    throw std::runtime_error(where + "expected name=value, got " + attribute);
                assignment.attributes.emplace_back(attribute.substr(0, equals), attribute.substr(equals + 1));
            }
            recipes.configurations.back().assignments.push_back(assignment);
        } else {
            throw std::runtime_error(where + "unknown keyword " + keyword);
        }
    }
    return recipes;
}

// The parameter's identifier in processor slot 0; throws for a name the
// description lacks or that is no host parameter.
uint32_t ParamId(const std::string& name)
{
    const std::optional<uint32_t> id = InstrumentParamDesc::FindParamByName(BaseController::ProductInstrumentIndex, name);
    if (!id || (*id & 0x80000000u) != 0)
        throw std::runtime_error("no host parameter named " + name);
    return *id;
}

void AppendAssignment(xml_tools::Document& document, xml_tools::Node* config, const Assignment& assignment,
                      bool byName)
{
    xml_tools::Node* node = xml_tools::AllocateNode(document, "assignment", config);
    xml_tools::AppendAttribute(document, node, "controller", std::to_string(assignment.controller));
    xml_tools::AppendAttribute(document, node, "channel", std::to_string(assignment.channel));
    const uint32_t id = ParamId(assignment.parameter);
    if (byName)
        xml_tools::AppendAttribute(document, node, "param", assignment.parameter);
    else
        xml_tools::AppendAttribute(document, node, "paramid", std::to_string(id));
    for (const auto& [name, value] : assignment.attributes)
        xml_tools::AppendAttribute(document, node, name, value);
}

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

void WriteFactoryFile(const Recipes& recipes, const std::string& path)
{
    xml_tools::Document document;
    xml_tools::Node* root = xml_tools::CreateDocument(&document);
    xml_tools::AppendAttribute(document, root, "version", "2");
    std::string firstFactory;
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
    for (const Configuration& config : recipes.configurations)
        if (!config.isController)
            AppendConfiguration(document, root, config, false);
    if (!xml_tools::WriteDocumentToFile(path, &document))
        throw std::runtime_error("cannot write " + path);
}

// A generic controller has no port of its own: its name stands for the
// device, and nothing opens.
void AppendController(xml_tools::Document& document, xml_tools::Node* root, const Configuration& config)
{
    xml_tools::Node* node = xml_tools::AllocateNode(document, "controller", root);
    xml_tools::AppendAttribute(document, node, "name", config.name);
    xml_tools::AppendAttribute(document, node, "midiname", config.name);
    xml_tools::AppendAttribute(document, node, "openoutput", "0");
    AppendConfiguration(document, root, config, true);
}

// The first controller of the recipes is the default and sits in the main
// file (which must hold one); the others are in the common file, which the
// main file includes and which also stands alone as the fallback main file.
void WriteControllersFiles(const Recipes& recipes, const std::string& mainPath, const std::string& commonPath)
{
    std::vector<const Configuration*> controllers;
    for (const Configuration& config : recipes.configurations)
        if (config.isController)
            controllers.push_back(&config);
    if (controllers.empty())
        throw std::runtime_error("the recipes name no controller");
    const std::string& defaultName = controllers.front()->name;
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
    xml_tools::AppendAttribute(document, include, "controllers", std::filesystem::path(commonPath).filename().string());
    if (!xml_tools::WriteDocumentToFile(mainPath, &document))
        throw std::runtime_error("cannot write " + mainPath);
}

std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

int main(int argc, char** argv)
{
    const bool check = argc == 5 && std::string(argv[4]) == "--check";
    if (argc != 4 && !check) {
        std::cerr << "usage: generate_midi_configurations <content description.xml> <recipes> <resources folder> "
                     "[--check]\n";
        return 2;
    }
    try {
        ContentLoader loader(BaseController::ProductInstrumentIndex, true, {});
        std::string host = "generator";
        if (loader.Load(argv[1], &host) == 2)
            throw std::runtime_error(std::string("cannot load ") + argv[1]);
        const Recipes recipes = ReadRecipes(argv[2]);
        const std::string resources = argv[3];
        const std::vector<std::string> files = {"plugin.prefmidi.xml", "controllers/controllers.prefmidi.xml",
                                                "controllers/controllers-common.prefmidi.xml"};
        std::string folder = resources;
        std::filesystem::path scratch;
        if (check) {
            scratch = std::filesystem::temp_directory_path() /
                      ("kestrolyn-midiconfigs-" + std::to_string(static_cast<long>(::getpid())));
            folder = scratch.string();
        }
        std::filesystem::create_directories(std::filesystem::path(folder) / "controllers");
        WriteFactoryFile(recipes, folder + "/" + files[0]);
        WriteControllersFiles(recipes, folder + "/" + files[1], folder + "/" + files[2]);
        if (!check)
            return 0;
        int stale = 0;
        for (const std::string& file : files)
            if (ReadAll(folder + "/" + file) != ReadAll(resources + "/" + file)) {
                std::cerr << resources << "/" << file << " differs from what the recipes give; regenerate it\n";
                ++stale;
            }
        std::filesystem::remove_all(scratch);
        return stale == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "generate_midi_configurations: " << error.what() << "\n";
        return 1;
    }
}
