/*
 * Finds, reads and checks the XML files that a GUI is built from. OpenXmlFile and WithXmlFile look
 * a name up through Resources and pass the full path to LoadXmlDocument, which reads it with
 * ReadXmlDocument and insists on the builder's syntax version. Failures leave as exceptions, so a
 * returned document has a root node.
 */
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include "basictools/CException.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <filesystem>

namespace Vellmar::DuveZezorizIdo {

// Hands the version back without judging it; the comparison is left to LoadXmlDocument. An empty
// file is reported like one that can't be read, because the empty text is the only sign of either.
std::unique_ptr<xml_tools::XmlDocument> UIBuilder::ReadXmlDocument(const std::string& path, int& version)
{
    VellmarImageManager::GetInstance().Check(path);
    std::string text = ReadFileToString(path);
    if (text.empty())
        THROW_CEXCEPTION("Failed to read file " + path);
    auto document = std::make_unique<xml_tools::XmlDocument>(std::move(text), false, path);
    if (!document->root)
        THROW_CEXCEPTION("File " + path + " has no root node.");
    version = XMLUtils::GetAttributeWithMax<int>("syntax_version", document->root, nullptr, 1, 2147483647);
    return document;
}

std::unique_ptr<xml_tools::XmlDocument> UIBuilder::LoadXmlDocument(const std::string& path)
{
    int version = 1;
    std::unique_ptr<xml_tools::XmlDocument> document = ReadXmlDocument(path, version);
    // The versions must be equal, so an older file is refused just like a newer one.
    if (version != shared.syntaxVersion)
        THROW_CEXCEPTION("The file has an incompatible syntax version.\n  "
                         + RelativeToResources(guiFile) + " uses version "
                         + std::to_string(shared.syntaxVersion) + ".\n  "
                         + RelativeToResources(path) + " uses version "
                         + std::to_string(version) + ".\n");
    return document;
}

std::unique_ptr<xml_tools::XmlDocument> UIBuilder::OpenXmlFile(const std::string& name)
{
    Resources& resources = Resources::GetInstance();
    resources.EnsureInitialised();
    std::string folder;
    if (!resources.FindFile(name, folder, true))
        THROW_CEXCEPTION("template-xml-file: File " + name + " not found");
    // The folder and the name are joined as they are, so the folder has to end with its separator.
    return LoadXmlDocument(folder + name);
}

// While the callback runs, currentXmlPath names this file; afterwards it names the including file
// again, also when something throws. The nodes belong to the document, so the callback may keep
// pointers to them only with keepDocument set.
void UIBuilder::WithXmlFile(const std::string& name, const std::function<void(const xml_tools::Node*)>& callback,
                            bool keepDocument)
{
    Resources& resources = Resources::GetInstance();
    resources.EnsureInitialised();
    std::string folder;
    if (!resources.FindFile(name, folder, true))
        THROW_CEXCEPTION("template-xml-file: File " + name + " not found");
    const std::string path = folder + name;
    const std::string previous = currentXmlPath;
    currentXmlPath = path;
    try {
        std::unique_ptr<xml_tools::XmlDocument> document = LoadXmlDocument(path);
        // Taken before the document may be moved away. The move hands over ownership of the same
        // object, so the pointer stays good.
        const xml_tools::Node* root = document->root;
        if (keepDocument)
            includedDocuments.push_back(std::move(document));
        callback(root);
    } catch (...) {
        currentXmlPath = previous;
        throw;
    }
    currentXmlPath = previous;
}

// The loading list works as a stack of the files being read right now. If a.xml includes b.xml and
// that includes a.xml, the list holds both names when a.xml comes up again, and the read is
// refused. A name is removed once its read ends, so including one file twice in a row is allowed.
void UIBuilder::ReadIncludedFile(std::vector<std::string>& loading, const std::string& name,
                                 const std::function<void()>& read, std::string_view tag)
{
    // A file that includes itself, directly or through others, would be read
    // until the stack runs out.
    if (std::find(loading.begin(), loading.end(), name) != loading.end())
        THROW_CEXCEPTION(std::string(tag) + ": File " + name + " includes itself");
    loading.push_back(name);
    try {
        read();
    } catch (...) {
        loading.pop_back();
        throw;
    }
    loading.pop_back();
}

std::string UIBuilder::RelativeToResources(const std::string& path) const
{
    if (shared.resourcesFolder.empty())
        return path;
    // Works on the text of the paths alone, without touching the disk. It gives an empty path when
    // there is no relative form, such as for different roots, and the full path is returned then.
    const std::filesystem::path relative =
        std::filesystem::path(path).lexically_relative(std::filesystem::path(shared.resourcesFolder));
    return relative.empty() ? path : relative.generic_string();
}

} // namespace Vellmar::DuveZezorizIdo
