/*
 * Turns a list of parameters into preset XML and reads such XML back. For reading, Validate comes
 * first: it compares the declared number of parameters with the nodes present and hands out the
 * count that limits ReadParams. IsFactory looks at the protection flag alone. Failures are
 * reported through return values and out parameters, and the values stay text throughout.
 */
#include "duvezezorizido/src/actions/LocalPresetFile.h"

#include "basictools/text/CNumberText.h"
#include "basictools/math/SaturatedInt.h"

#include <cstdlib>

namespace Vellmar::DuveZezorizIdo::LocalPresetFile {

namespace {

// Accepts a null node, so for Validate and IsFactory a null root is the same as a missing child.
const xml_tools::Node* LocalPresetFileChild(const xml_tools::Node* node, const char* name)
{
    return node ? node->first_node(name) : nullptr;
}

// As the C library's atoi, in every locale, held within int's range.
int LocalPresetFileInteger(const std::string& text)
{
    return SaturatedAtoi(text.c_str());
}

} // namespace

// The size node takes its number from the list itself, so the result satisfies Validate.
std::string Write(const std::vector<Param>& params, bool verbose)
{
    xml_tools::Document document;
    xml_tools::Node* root = xml_tools::CreateDocument(&document);
    xml_tools::AppendAttribute(document, xml_tools::AllocateNode(document, "protection", root), "flag", "User");
    xml_tools::AppendAttribute(document, xml_tools::AllocateNode(document, "size", root), "nb-params",
                               std::to_string(params.size()));
    for (const Param& param : params) {
        xml_tools::Node* node = xml_tools::AllocateNode(document, "param", root);
        // The extra attributes are for human readers: ReadParams looks only at id and value.
        if (verbose) {
            xml_tools::AppendAttribute(document, node, "param-name", param.displayName);
            if (param.hasMappedValue)
                xml_tools::AppendAttribute(document, node, "mapped-value", param.mappedValue);
        }
        xml_tools::AppendAttribute(document, node, "id", std::to_string(param.position));
        xml_tools::AppendAttribute(document, node, "value", param.value);
    }
    // Prints each top-level node in turn, as the document may hold more than the root.
    std::string printed;
    for (const xml_tools::Node* node = document.first_node(); node; node = node->next_sibling())
        printed += xml_tools::NodeToString(node);
    return printed;
}

// Returns an empty string on success and sets count only then. A root with nb-params="3" but two
// param nodes is refused.
std::string Validate(const xml_tools::Node* root, int32_t& count)
{
    const xml_tools::Node* size = LocalPresetFileChild(root, "size");
    if (!size)
        return " Invalid preset : no size node found.";
    const xml_tools::Attribute* nbParams = xml_tools::FindAttribute(size, "nb-params");
    if (!nbParams)
        return " Invalid preset : invalid size node format.";
    const int n = LocalPresetFileInteger(xml_tools::ValueOf(nbParams));
    int found = 0;
    // root cannot be null here, since its size node was found.
    for (const xml_tools::Node* param = root->first_node("param"); param; param = param->next_sibling("param"))
        ++found;
    if (found != n)
        return " Invalid preset : inconsistent nb of param between size node and param nodes.";
    count = n;
    return {};
}

// A missing flag counts as neither factory nor unknown. The comparison is exact: "factory" gives
// false with unknown set.
bool IsFactory(const xml_tools::Node* root, bool& unknown)
{
    unknown = false;
    const xml_tools::Node* protection = LocalPresetFileChild(root, "protection");
    const xml_tools::Attribute* flag = protection ? xml_tools::FindAttribute(protection, "flag") : nullptr;
    if (!flag)
        return false;
    const std::string value = xml_tools::ValueOf(flag);
    if (value == "Factory")
        return true;
    unknown = value != "User";
    return false;
}

// Needs a root that is not null. On failure one of the two flags tells why, and out keeps the
// parameters read so far.
bool ReadParams(const xml_tools::Node* root, size_t count, std::vector<ReadParam>& out, bool& missingValue,
                bool& tooMany)
{
    missingValue = false;
    tooMany = false;
    out.clear();
    out.reserve(count);
    for (const xml_tools::Node* param = root->first_node("param"); param; param = param->next_sibling("param")) {
        // Tested before the node is read: with a count of 2, a third param sets tooMany even if it
        // has no value.
        if (out.size() >= count) {
            tooMany = true;
            return false;
        }
        const xml_tools::Attribute* value = xml_tools::FindAttribute(param, "value");
        if (!value) {
            missingValue = true;
            return false;
        }
        ReadParam read;
        // Without an id a parameter takes its place in the list, so the third one gets index 2.
        const xml_tools::Attribute* id = xml_tools::FindAttribute(param, "id");
        // A negative id lands past every work list and is skipped.
        read.index = id ? static_cast<size_t>(static_cast<int64_t>(LocalPresetFileInteger(xml_tools::ValueOf(id))))
                        : out.size();
        read.value = xml_tools::ValueOf(value);
        out.push_back(std::move(read));
    }
    return true;
}

std::string NumberText(double value)
{
    return FormatFixedC(value, 6);
}

// Returns the rest of the path after the root: "/s/kick.wav" under "/s/" gives "kick.wav". The
// result is empty if there is no root or the path does not begin with it.
std::string RelativeSamplePath(const std::string& path, const std::string& samplesRoot)
{
    if (samplesRoot.empty() || path.compare(0, samplesRoot.size(), samplesRoot) != 0)
        return {};
    return path.substr(samplesRoot.size());
}

} // namespace Vellmar::DuveZezorizIdo::LocalPresetFile
