/*
 * Loads an XML file in the constructor and keeps the parsed document, its text and the root node
 * together, logging a file that cannot be opened or has no usable root.
 */
#include "basictools/xml/XMLReader.h"

#include "basictools/log/CLog.h"

#include <fstream>
#include <string_view>

namespace Vellmar {

namespace {

// "<file>:<line> [<function>] " as our trace lines start.
std::string TracePrefix(std::string_view sourcePath, int line, std::string_view function)
{
    // Keeps only the file name: "a/b.cpp", 12 and "f" give "b.cpp:12 [f] ".
    const std::size_t slash = sourcePath.find_last_of("/\\");
    if (slash != std::string_view::npos)
        sourcePath.remove_prefix(slash + 1);
    return std::string(sourcePath) + ":" + std::to_string(line) + " [" + std::string(function) + "] ";
}

} // namespace

XMLReader::XMLReader(const std::string& path)
{
    // Returning here leaves document and root null and loaded false.
    if (!std::ifstream(path)) {
        CLog::Log("gui", 4, TracePrefix(__FILE__, __LINE__, __func__), " File not found : ", path);
        return;
    }
    document = std::make_unique<xml_tools::Document>();
    root = xml_tools::GetRootNodeFromFile(path, *document, text);
    loaded = root != nullptr;
    if (!loaded)
        CLog::Log("gui", 4, TracePrefix(__FILE__, __LINE__, __func__), " Error on opening XML file : ", path);
}

XMLReader::~XMLReader() = default;

} // namespace Vellmar
