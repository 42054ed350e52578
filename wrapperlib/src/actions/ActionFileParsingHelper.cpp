/*
 * Fills an ActionsContext with the named constants of an XML tree, walking the section's children
 * in document order. An entry that names a file loads it and runs the same method on its root, so
 * constants from nested files land in the same context before the entries that follow. Order
 * matters, since a numeric entry is evaluated against the constants already in the context.
 */
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"

#include "wrapperlib/src/actions/ActionsXmlReading.h"

#include "basictools/log/CLog.h"
#include "basictools/math/ArithmeticExpression.h"

#include <filesystem>
#include <memory>

namespace Vellmar::WrapperLib {

using namespace ActionsXml;

namespace {
constexpr const char* kActionFileParsingHelperSource = "wrapperlib/src/actions/ActionFileParsingHelper";
} // namespace

bool ActionFileParsingHelper::ParseActionConstants(const xml_tools::Node* root, ActionsContext& context,
                                                   const std::string& baseFolder)
{
    const Node* section = root ? root->first_node("constants") : nullptr;
    if (!section)
        return true;
    for (const Node* entry = section->first_node(); entry; entry = entry->next_sibling()) {
        if (entry->type() != rapidxml::node_element)
            continue;
        const std::string_view kind = NameOf(entry);
        if (kind == "xmlfile") {
            const std::string fileName = xml_tools::GetRequiredAttribute(entry, "filename");
            const std::string path = (std::filesystem::path(baseFolder) / fileName).generic_string();
            // With the error_code overload a failed lookup gives false instead of a filesystem
            // exception, so it ends in the same message as a missing file.
            std::error_code error;
            if (!std::filesystem::exists(path, error))
                ACTIONS_THROW(kActionFileParsingHelperSource, "Could not find file " + path);
            std::string text = xml_tools::ReadFileToString(path);
            if (text.empty())
                ACTIONS_THROW(kActionFileParsingHelperSource, "Failed to read file " + path);
            // The document takes over the text and must outlive the recursive call, which walks
            // its nodes.
            xml_tools::XmlDocument document(std::move(text), false, path);
            if (!document.root)
                ACTIONS_THROW(kActionFileParsingHelperSource, "File " + path + " has no root node.");
            // baseFolder is passed on unchanged, so a file in a subfolder names further files
            // relative to the first folder, not to its own.
            ParseActionConstants(document.root, context, baseFolder);
            continue;
        }
        const std::string name = xml_tools::GetRequiredAttribute(entry, "name");
        // "2x" is refused and "x2" accepted; an empty name fails with the same message.
        if (name.empty() || name[0] == '-' || (name[0] >= '0' && name[0] <= '9'))
            ACTIONS_THROW(kActionFileParsingHelperSource, "Constants can't begin with a '-' or a number: " + name);
        // Only the exact value "1" turns this on; a missing attribute or "true" leaves it off.
        const std::optional<std::string> ignore = Raw(entry, "ignore-if-exists");
        const bool ignoreIfExists = ignore && *ignore == "1";
        if (kind == "double") {
            const std::string value = xml_tools::GetRequiredAttribute(entry, "value");
            context.AddNumericConstant(name, ArithmeticExpression::Evaluate(value, context.numericConstants),
                                      ignoreIfExists);
        } else if (kind == "string") {
            context.AddStringConstant(name, xml_tools::GetRequiredAttribute(entry, "value"), ignoreIfExists);
        } else {
            CLog::Log("gui", 4, "[XML] Constants Node not supported in param xml: ", kind, " title = ", name);
            return false;
        }
    }
    return true;
}

} // namespace Vellmar::WrapperLib
