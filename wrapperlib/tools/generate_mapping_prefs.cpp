// Writes the product's mapping preference file ("mapping.pref.xml") from the
// readable recipes and the content description: the default macros, and the
// destinations every macro's parameter selectors offer (each parameter a
// musician can modulate: automatable, sent to the processor, stored in
// presets, shown by a display name; no mapping parameter, no macro, no data,
// none the recipes withhold), in description order.
//
//   generate_mapping_prefs <recipes> <content description> <output>           writes the file
//   generate_mapping_prefs <recipes> <content description> --check <committed>  fails when it differs
#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One line of a destination's "when" list: while the selector parameter sits on the given item,
// param is the one named. Both names are checked against the content description as the line is
// read.
struct Condition
{
    std::string selector;
    // Counts from zero and stays 0 when the recipe leaves item= out.
    int item = 0;
    std::string param;
};

// A destination is either stepped (steps filled) or continuous (steps empty); ReadRecipes orders
// the two kinds inside a macro.
struct Dest
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> range; // attribute, value in recipe order
    // Written as env_step1, env_step2 and so on, at most 31 of them.
    std::vector<std::string> steps;
    std::vector<Condition> conditions;
};

struct Macro
{
    std::string name;
    std::vector<Dest> dests;
};

struct Parameter
{
    std::string name;
    // Sum over the element's items. It stays 0 for a parameter without any, and then no "when"
    // line can select on it.
    int items = 0;
    bool modulatable = false;
};

struct Description
{
    std::vector<Parameter> parameters; // in description order
    // Holds positions in parameters rather than pointers, because the vector moves its elements as
    // it grows. When a name occurs twice, the later position wins here while both entries stay in
    // the vector.
    std::map<std::string, size_t> byName;
    // Upper limit for the number of macros in the recipes, and the block count that Write puts
    // out.
    int macroCount = 0; // the "__Macro<n>" sources
};

struct Recipes
{
    std::vector<Macro> macros;
    std::set<std::string> withheld; // never offered by a selector
};

// Reads in binary so that --check compares the committed file byte for byte, line endings
// included.
std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The value of attribute key in one element's line, or none.
bool FindAttribute(const std::string& line, const std::string& key, std::string& value)
{
    // The leading space and the trailing =" make the whole attribute name match: looking for
    // "size" does not hit datasize="4", since no space stands before its "size".
    const std::string opening = " " + key + "=\"";
    const size_t at = line.find(opening);
    if (at == std::string::npos)
        return false;
    const size_t begin = at + opening.size();
    // The value runs up to the next quote and is returned as it stands in the file, with entities
    // left undecoded. Without a closing quote it is the rest of the line.
    value = line.substr(begin, line.find('"', begin) - begin);
    return true;
}

// Decides from the attributes of a single line, so an element has to keep them all on the line
// that opens it.
bool IsModulatable(const std::string& line)
{
    std::string value;
    if (!FindAttribute(line, "display_name", value) || value.empty())
        return false;
    // An attribute that is absent counts as on; the literal value "0" is what rules the parameter
    // out.
    for (const char* off : {"automatable", "transmittedtoprocessor", "savedinpreset"})
        if (FindAttribute(line, off, value) && value == "0")
            return false;
    // Here presence alone rules the parameter out, whatever the value: mappable="0" excludes as
    // much as mappable="1". This also keeps the macro sources, which carry mappable, from being
    // offered as destinations.
    for (const char* set : {"mappable", "datasize", "variablesize", "vstnoflag", "is_macro_name_param",
                            "is_mapping_param", "is_mapping_amount_param", "is_mapping_amount_env_param",
                            "is_mapping_basevalue_param", "is_mapping_totalvalue_param", "is_mapping_minvalue_param",
                            "is_mapping_maxvalue_param"})
        if (FindAttribute(line, set, value))
            return false;
    return true;
}

// The description's <param name="..."> elements, one a line, with their items.
Description ReadDescription(const std::string& text)
{
    // Scans line by line without an XML parser, so it relies on each element starting on its own
    // line with name as the first attribute of a param.
    Description description;
    std::istringstream lines(text);
    std::string line;
    // The element whose items are being counted, or null outside one. It points into
    // description.parameters, which grows only in the branch that also sets this pointer again, so
    // it does not dangle.
    Parameter* current = nullptr;
    while (std::getline(lines, line)) {
        const size_t param = line.find("<param name=\"");
        if (param != std::string::npos) {
            // 13 is the length of the text searched for above, up to and including the opening
            // quote.
            const size_t begin = param + 13;
            Parameter parameter;
            parameter.name = line.substr(begin, line.find('"', begin) - begin);
            parameter.modulatable = IsModulatable(line);
            std::string mappable;
            // The name prefix alone is not enough: a source counts as a macro when it is also
            // marked mappable="1".
            if (parameter.name.rfind("__Macro", 0) == 0 && FindAttribute(line, "mappable", mappable) && mappable == "1")
                ++description.macroCount;
            description.byName[parameter.name] = description.parameters.size();
            description.parameters.push_back(parameter);
            // A self-closed element has no items, so current goes to null and an item on a later
            // line cannot be credited to it.
            current = line.find("/>") != std::string::npos ? nullptr : &description.parameters.back();
        } else if (current && line.find("<item ") != std::string::npos) {
            std::string count;
            // One item element may stand for a run of nb items: a line with nb="3" followed by a
            // line without nb adds up to 4.
            current->items += FindAttribute(line, "nb", count) ? std::stoi(count) : 1;
        } else if (line.find("</param>") != std::string::npos) {
            current = nullptr;
        }
    }
    return description;
}

// Splits as getline does: "0,0.5,1" gives three parts, "a,,b" keeps the empty middle one, a
// trailing separator adds nothing, and empty text gives no parts.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    return parts;
}

// A "dest" line belongs to the latest "macro" line and a "when" line to the latest "dest", so the
// order of lines carries the structure. The description must be read first, as names and item
// numbers are checked against it.
Recipes ReadRecipes(const std::string& text, const Description& description)
{
    Recipes recipes;
    std::vector<Macro>& macros = recipes.macros;
    // Names already claimed, shared by "dest" lines and the param of "when" lines. A parameter can
    // therefore be claimed once in the whole recipe, and a repeat inside the same macro is refused
    // as well.
    std::set<std::string> used;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Always throws, so the code after a failed check never runs and can rely on what was checked.
    auto fail = [&](const std::string& message) {
        throw std::runtime_error("recipes line " + std::to_string(number) + ": " + message);
    };
    auto known = [&](const std::string& name) {
        if (!description.byName.count(name))
            fail("no parameter named " + name + " in the content description");
    };
    // Expects a name that has passed known(); at() throws for others, without the recipe's line
    // number.
    auto itemsOf = [&](const std::string& name) {
        return description.parameters[description.byName.at(name)].items;
    };
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so that messages give the line an
        // editor shows.
        ++number;
        const size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::istringstream words(line.substr(first));
        std::string keyword;
        words >> keyword;
        if (keyword == "macro") {
            std::string name;
            // The name is the rest of the line, so it may hold spaces, unlike a destination's
            // name, which is a single word.
            std::getline(words >> std::ws, name);
            macros.push_back({name, {}});
        } else if (keyword == "dest") {
            if (macros.empty())
                fail("dest before any macro");
            Dest dest;
            words >> dest.name;
            known(dest.name);
            if (!used.insert(dest.name).second)
                fail(dest.name + " belongs to two macros");
            std::string field;
            while (words >> field) {
                // The first "=" separates key from value. Fields end at white space, so a list
                // such as steps=0,0.5,1 has to be written without spaces.
                const size_t equals = field.find('=');
                if (equals == std::string::npos)
                    fail("expected key=value, got " + field);
                const std::string key = field.substr(0, equals);
                const std::string value = field.substr(equals + 1);
                if (key == "steps")
                    dest.steps = Split(value, ',');
                else if (key == "min" || key == "max" || key == "env_ymin" || key == "env_xmid" || key == "env_ymid"
                         || key == "env_ymax")
                    dest.range.emplace_back(key, value);
                else
                    fail("unknown key " + key);
            }
            if (dest.steps.size() > 31)
                fail("more than 31 steps");
            auto& dests = macros.back().dests;
            // Looks at the destinations already in the macro, before the new one is added.
            // Stepped, stepped, continuous passes; continuous, stepped is refused. After the first
            // continuous destination, just continuous ones may follow.
            const bool continuousBefore = std::any_of(dests.begin(), dests.end(), [](const Dest& d) { return d.steps.empty(); });
            if (!dest.steps.empty() && continuousBefore)
                fail("a stepped destination after a continuous one");
            dests.push_back(std::move(dest));
        } else if (keyword == "when") {
            if (macros.empty() || macros.back().dests.empty())
                fail("when before any dest");
            Condition condition;
            words >> condition.selector;
            known(condition.selector);
            std::string field;
            while (words >> field) {
                if (field.rfind("item=", 0) == 0)
                    condition.item = std::stoi(field.substr(5));
                else if (field.rfind("param=", 0) == 0)
                    condition.param = field.substr(6);
                else
                    fail("unknown field " + field);
            }
            known(condition.param);
            // Items count from zero: a selector with 4 items accepts 0 to 3, and one without items
            // accepts none.
            if (condition.item < 0 || condition.item >= itemsOf(condition.selector))
                fail("item " + std::to_string(condition.item) + " beyond the items of " + condition.selector);
            // Only the conditional parameter is claimed. The selector is not, so several
            // conditions can share it and it can be a destination itself.
            if (!used.insert(condition.param).second)
                fail(condition.param + " belongs to two macros");
            macros.back().dests.back().conditions.push_back(condition);
        } else if (keyword == "withhold") {
            std::string name;
            words >> name;
            known(name);
            // Affects just the list of offered destinations; a withheld parameter can still be
            // named by a macro's own "dest" line.
            recipes.withheld.insert(name);
        } else {
            fail("unknown keyword " + keyword);
        }
    }
    if (macros.size() < 8)
        throw std::runtime_error("the recipes define fewer than eight macros");
    // With ten macro sources in the description, recipes of eight to ten macros pass. The cast
    // keeps the comparison between signed numbers.
    if (static_cast<int>(macros.size()) > description.macroCount)
        throw std::runtime_error("the recipes define more macros than the content description has");
    return recipes;
}

// The text depends on the two arguments alone, with no time or path in it, so equal input gives
// equal bytes. The --check mode rests on that.
std::string Write(const Recipes& recipes, const Description& description)
{
    const std::vector<Macro>& macros = recipes.macros;
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        << "<!-- Generated by wrapperlib/tools/generate_mapping_prefs.cpp from wrapperlib/tools/MappingPrefs.recipes. -->\n"
        << "<rootnode>\n"
        << "  <defaultmappingmacro name=\"Kestrolyn One\">\n";
    for (const Macro& macro : macros) {
        xml << "    <macro name=\"" << macro.name << "\">\n";
        for (const Dest& dest : macro.dests) {
            xml << "      <dest name=\"" << dest.name << "\"";
            for (const auto& [key, value] : dest.range)
                xml << " " << key << "=\"" << value << "\"";
            // Step attributes count from 1 while the vector counts from 0, so the third value
            // becomes env_step3.
            for (size_t k = 0; k < dest.steps.size(); ++k)
                xml << " env_step" << k + 1 << "=\"" << dest.steps[k] << "\"";
            // A destination without conditions closes itself; the others get child elements and an
            // end tag.
            if (dest.conditions.empty()) {
                xml << "/>\n";
                continue;
            }
            xml << ">\n";
            for (const Condition& condition : dest.conditions)
                xml << "        <condition if=\"" << condition.selector << "\" discrete_value=\"" << condition.item
                    << "\" param=\"" << condition.param << "\"/>\n";
            xml << "      </dest>\n";
        }
        xml << "    </macro>\n";
    }
    xml << "  </defaultmappingmacro>\n";
    // One family per macro ("Macro<n>_Mapped"); default_mapping off, so that a
    // reset leaves the macros' rows empty rather than filled from this list.
    xml << "  <block name=\"Macro\" nbblock=\"" << description.macroCount << "\">\n"
        << "    <param name=\"Mapped\" dest_slot=\"current\" default_mapping=\"0\">\n";
    // Follows the description's order and does not look at the macros, so a parameter that a
    // default macro drives is offered here too.
    for (const Parameter& parameter : description.parameters)
        if (parameter.modulatable && !recipes.withheld.count(parameter.name))
            xml << "      <dest name=\"" << parameter.name << "\"/>\n";
    xml << "    </param>\n"
        << "  </block>\n"
        << "</rootnode>\n";
    return xml.str();
}

} // namespace

// Exit codes are 0 for a file written or found current, 1 for a difference or an error, and 2 for
// wrong arguments.
int main(int argc, char** argv)
{
    try {
        if (argc != 4 && !(argc == 5 && std::string(argv[3]) == "--check")) {
            std::cerr << "usage: generate_mapping_prefs <recipes> <content description> (<output> | --check <committed>)\n";
            return 2;
        }
        // Comes before the recipes, whose names, item numbers and macro count are checked against
        // it.
        const Description description = ReadDescription(ReadText(argv[2]));
        const std::string generated = Write(ReadRecipes(ReadText(argv[1]), description), description);
        // Five arguments can only mean --check here, since the test above has turned other forms
        // away.
        if (argc == 5) {
            if (ReadText(argv[4]) != generated) {
                std::cerr << argv[4] << " differs from what the recipes give: run generate_mapping_prefs\n";
                return 1;
            }
            std::cout << argv[4] << " is current\n";
            return 0;
        }
        std::ofstream(argv[3], std::ios::binary) << generated;
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}
