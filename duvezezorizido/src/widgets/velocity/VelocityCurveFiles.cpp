/*
 * Locates, lists, reads and writes velocity curve profiles, which are XML files in a Factory and a
 * User folder. List and FindProfileFile build on the path from Folder and look at the disk on each
 * call, so nothing is cached between them. Read and Write take a full path and agree on one
 * element per point with x and y attributes. Most failures come back as empty results or codes,
 * but a coordinate that does not parse throws out of Read.
 */
#include "duvezezorizido/src/widgets/velocity/VelocityCurveFiles.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/xml_tools.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace Vellmar::DuveZezorizIdo::VelocityCurveFiles {
namespace fs = std::filesystem;

namespace {

// A coordinate's text as a float. NaN is no position: it is refused as a
// text that does not parse (std::clamp would keep it).
float ReadCoordinate(const std::string& text)
{
    const float value = StofC(text);
    if (std::isnan(value))
        throw std::invalid_argument("invalid stof argument");
    return value;
}

// Regular files of the folder in directory order; empty when it cannot be read.
std::vector<fs::path> VelocityFolderFiles(const fs::path& folder)
{
    // The error codes keep the file system from throwing. An error while advancing ends the loop
    // and keeps the files found so far, and an entry whose type cannot be read is skipped.
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (it->is_regular_file(kind))
            files.push_back(it->path());
    }
    return files;
}

bool VelocityFolderExists(const std::string& folder)
{
    std::error_code error;
    return fs::is_directory(folder, error);
}

} // namespace

// The trailing separators must go first, or the search would cut only the last one and stay in the
// same folder. "/a/res/" becomes "/a/res", then "/a", and the result is
// "/a/resources/vel_profiles/". It ends in a slash so that callers can append a folder name
// directly.
std::string Folder()
{
    std::string resources = Resources::GetInstance().GetResourcesFolder();
    while (!resources.empty() && (resources.back() == '/' || resources.back() == '\\'))
        resources.pop_back();
    const size_t cut = resources.find_last_of("/\\");
    const std::string container = cut == std::string::npos ? std::string() : resources.substr(0, cut);
    return container + "/resources/vel_profiles/";
}

std::vector<Profile> List()
{
    std::vector<Profile> profiles;
    const std::string folder = Folder();
    // Without the Factory folder the list is empty, even if a User folder exists. A missing User
    // folder merely adds nothing.
    if (!VelocityFolderExists(folder + "Factory"))
        return profiles;
    // Factory profiles come before the user's. A name present in both appears twice, told apart by
    // the flag.
    for (const bool user : {false, true})
        for (const fs::path& file : VelocityFolderFiles(folder + (user ? "User" : "Factory")))
            if (file.extension().string() == std::string(".") + kExtension)
                profiles.push_back({file.stem().string(), user});
    return profiles;
}

std::optional<std::string> FindProfileFile(const std::string& name, bool user)
{
    const std::string folder = Folder() + (user ? "User" : "Factory");
    if (!VelocityFolderExists(folder))
        return std::nullopt;
    std::optional<std::string> found;
    // The loop does not stop at a match, so when several files share the stem the last one in
    // directory order is returned.
    for (const fs::path& file : VelocityFolderFiles(folder))
        if (file.stem().string() == name)
            found = file.string();
    return found;
}

// Points are gathered in a local list and handed over only at the end, so the caller's list stays
// as it was on any failure, a thrown one included. A root without points counts as Loaded and
// empties the caller's list.
ReadResult Read(const std::string& path, std::vector<Point>& points)
{
    xml_tools::Document document;
    std::string text;
    if (!xml_tools::ParseXMLFile(path, document, text))
        return ReadResult::Unreadable;
    const xml_tools::Node* root = document.first_node("rootnode");
    if (root == nullptr)
        return ReadResult::Unreadable;
    std::vector<Point> read;
    for (const xml_tools::Node* point = root->first_node("velocity-curve-point"); point != nullptr;
         point = point->next_sibling("velocity-curve-point")) {
        const xml_tools::Attribute* x = xml_tools::FindAttribute(point, "x");
        const xml_tools::Attribute* y = x != nullptr ? xml_tools::FindAttribute(point, "y") : nullptr;
        if (x == nullptr || y == nullptr)
            return ReadResult::MissingCoordinate;
        read.emplace_back(ReadCoordinate(xml_tools::ValueOf(x)), ReadCoordinate(xml_tools::ValueOf(y)));
    }
    points = std::move(read);
    return ReadResult::Loaded;
}

// Points are written in list order, with the element and attribute names that Read looks up. Both
// failures are logged before false is returned, so the caller need not log them again.
bool Write(const std::string& path, const std::vector<Point>& points)
{
    xml_tools::Document document;
    xml_tools::Node* root = xml_tools::CreateDocument(&document);
    if (root == nullptr) {
        CLog::Log("midi", 4, " Error on opening XML document.");
        return false;
    }
    for (const Point& point : points) {
        xml_tools::Node* node = xml_tools::AllocateNode(document, "velocity-curve-point", root);
        xml_tools::AppendAttribute(document, node, "x", FormatFixedC(point.first, 6));
        xml_tools::AppendAttribute(document, node, "y", FormatFixedC(point.second, 6));
    }
    if (!xml_tools::WriteDocumentToFile(path, &document)) {
        CLog::Log("midi", 4, "[VelocityCurveFiles] Cannot write the velocity curve file ", path);
        return false;
    }
    return true;
}

bool IsSafeName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos;
}

} // namespace Vellmar::DuveZezorizIdo::VelocityCurveFiles
