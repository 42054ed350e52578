/*
 * Finds the samples-manager declaration that an actions file ends up with, without creating any of
 * its behaviours. ScanActionsFile takes the syntax version from the top file, then Root reads a
 * file's constants and passes its children to Element, which stores a declaration or calls Root
 * again for an include. One Scan carries the context and the latest result through that recursion.
 */
#include "wrapperlib/src/actions/SampleExportScan.h"

#include "wrapperlib/src/actions/ActionFileParsingHelper.h"
#include "wrapperlib/src/actions/ActionsXmlReading.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/XMLUtils.h"

#include <filesystem>

namespace Vellmar::WrapperLib {

using namespace ActionsXml;

namespace {

constexpr const char* kSampleExportScanSource = "wrapperlib/src/actions/SampleExportScan";

struct Scan
{
    ActionsContext context;
    std::string instrumentName;
    std::optional<SampleExportDescription> found;

    // A file's constants are read relative to its own folder.
    void Root(const std::string& path)
    {
        // Each level has its own document, so reading an include leaves the including file's nodes
        // intact while its children are still being walked.
        xml_tools::Document document;
        std::string text;
        const xml_tools::Node* root = xml_tools::GetRootNodeFromFile(path, document, text);
        if (!root)
            ThrowMissingRoot();
        // Constants come before the children because a declaration may refer to them by name, as
        // an export subfolder can.
        ActionFileParsingHelper::ParseActionConstants(root, context,
                                                      std::filesystem::path(path).parent_path().generic_string());
        DuveZezorizIdo::DeclarativeUI::ForEachChildNodeWithCallback(
            root, context, [this](const xml_tools::Node* element) { Element(element); },
            DuveZezorizIdo::DeclarativeUI::DefineNumbers);
    }

    // Every included file is read: a later declaration replaces an earlier one.
    void Element(const xml_tools::Node* element)
    {
        const std::string_view name = NameOf(element);
        if (name == "samplesmanager") {
            // Plain assignment, so document order decides which declaration remains, with an
            // include counted at the place where it stands.
            found = SampleExportHelper::DescriptionFromElement(element, context, instrumentName);
            return;
        }
        // Other actions are passed over without being checked.
        if (name != "xmlfile_actions")
            return;
        const std::string fileName = xml_tools::GetRequiredAttribute(element, "filename");
        std::string resourceFolder;
        if (!Resources::GetInstance().FindFile(fileName, resourceFolder, false))
            ThrowMissingRoot();
        // Root derives the constants folder from this full path, so an include in a subfolder
        // finds its constants there.
        Root(resourceFolder + fileName);
    }

    [[noreturn]] static void ThrowMissingRoot()
    {
        ACTIONS_THROW(kSampleExportScanSource, "Node (rootnode) required not defined ");
    }
};

} // namespace

std::optional<SampleExportDescription> SampleExportScan::ScanActionsFile(const std::string& path,
                                                                         const std::string& instrumentName)
{
    Scan scan;
    scan.instrumentName = instrumentName;
    xml_tools::Document document;
    std::string text;
    const xml_tools::Node* root = xml_tools::GetRootNodeFromFile(path, document, text);
    if (!root)
        Scan::ThrowMissingRoot();
    // The context needs the version before Root reads constants and elements with it; an included
    // file's own version is not consulted. The document parsed here serves only this, as Root
    // reads the file again.
    scan.context.SetSyntaxVersion(XMLUtils::GetIntAttributeWithMax("syntax_version", root, 1, 2147483647));
    scan.Root(path);
    return scan.found;
}

} // namespace Vellmar::WrapperLib
