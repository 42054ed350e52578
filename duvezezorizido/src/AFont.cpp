/*
 * Turns a requested name into a juce::Font and remembers the result for the life of the instance.
 * A request goes to the cache first, then to the list of system typefaces, and last to LoadFont,
 * which builds a typeface from the bytes of a file. Successful lookups also fill a reverse map,
 * from which GetFontName answers.
 */
#include "duvezezorizido/src/AFont.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

AFont::AFont()
{
    systemTypefaceNames = juce::Font::findAllTypefaceNames();
    systemTypefaceNames.add(juce::Font::getDefaultSansSerifFontName());
    systemTypefaceNames.add(juce::Font::getDefaultSerifFontName());
    systemTypefaceNames.add(juce::Font::getDefaultMonospacedFontName());
}

juce::Font AFont::GetFont(const std::string& name)
{
    const auto cached = fonts.find(name);
    if (cached != fonts.end())
        return cached->second;

    juce::Font font;
    const juce::String typefaceName = juce::String::fromUTF8(name.c_str());
    // The false keeps the match case-sensitive, so a system name typed in another case goes on to
    // LoadFont as a file name.
    if (systemTypefaceNames.contains(typefaceName, false)) {
        font.setTypefaceName(typefaceName);
    } else {
        CLog::Log("gui", 1, "Font ", name, " not available on the system");
        const juce::Typeface::Ptr typeface = LoadFont(name);
        if (typeface == nullptr) {
            CLog::Log("gui", 4, "Font ", name, " could not be loaded.");
            return font;
        }
        font = juce::Font(typeface);
    }
    // emplace leaves an existing entry alone: if "Vellmar.ttf" and then "Copy.ttf" both yield the
    // typeface "Vellmar", the map keeps "Vellmar.ttf", while both names get their own entry in
    // fonts.
    registeredNames.emplace(font.getTypefaceName().toStdString(), name);
    fonts.emplace(name, font);
    return font;
}

juce::Typeface::Ptr AFont::LoadFont(const std::string& fileName)
{
    const std::string relative = "fonts/" + fileName;
    Resources& resources = Resources::GetInstance();
    resources.EnsureInitialised();
    std::string folder;
    // Only a file is a font: an empty name or one naming a folder finds the
    // folder itself, whose read would ask for an unbounded buffer.
    std::error_code error;
    if (!resources.FindFile(relative, folder, true) || !std::filesystem::is_regular_file(folder + relative, error))
        THROW_CEXCEPTION("Font " + fileName + " not existing on folder fonts/");
    const std::string path = folder + relative;
    Check(path);

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        THROW_CEXCEPTION("Failed to open file " + path);
    std::fseek(file.get(), 0, SEEK_END);
    const long size = std::ftell(file.get());
    std::fseek(file.get(), 0, SEEK_SET);
    // ftell gives -1 on failure, so any size that is not positive becomes an empty buffer. The
    // read count is then 0 and the result null, which GetFont answers with the default font.
    std::vector<char> data(size > 0 ? static_cast<size_t>(size) : 0);
    const size_t read = data.empty() ? 0 : std::fread(data.data(), 1, data.size(), file.get());
    file.reset();
    if (read == 0)
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor(data.data(), read);
}

std::string AFont::GetFontName(const juce::Font& font) const
{
    const std::string typefaceName = font.getTypefaceName().toStdString();
    const auto registered = registeredNames.find(typefaceName);
    return registered != registeredNames.end() ? registered->second : typefaceName;
}

} // namespace Vellmar::DuveZezorizIdo
