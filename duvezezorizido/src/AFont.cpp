#include "duvezezorizido/src/AFont.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

namespace Vellmar::DuveZezorizIdo {
namespace {
constexpr const char* kSource = "duvezezorizido/src/AFont";
}

AFont::AFont()
{
    systemTypefaceNames = juce::Font::findAllTypefaceNames();
    systemTypefaceNames.add(juce::Font::getDefaultSansSerifFontName());
    systemTypefaceNames.add(juce::Font::getDefaultSerifFontName());
    systemTypefaceNames.add(juce::Font::getDefaultMonospacedFontName());
}

juce::Font AFont::GetFont(const std::string& name)
{
    if (const auto found = fonts.find(name); found != fonts.end())
        return found->second;
    juce::Font font;
    const juce::String juceName = juce::String::fromUTF8(name.c_str());
    if (systemTypefaceNames.contains(juceName, false)) {
        font.setTypefaceName(juceName);
    } else {
        CLog::Log("gui", 1, "Font ", name, " not available on the system");
        const juce::Typeface::Ptr typeface = LoadFont(name);
        if (typeface == nullptr) {
            CLog::Log("gui", 4, "Font ", name, " could not be loaded.");
            return font;
        }
        font = juce::Font(typeface);
    }
    registeredNames.emplace(font.getTypefaceName().toStdString(), name);
    fonts.emplace(name, font);
    return font;
}

std::string AFont::GetFontName(const juce::Font& font) const
{
    const std::string typeface = font.getTypefaceName().toStdString();
    const auto found = registeredNames.find(typeface);
    return found != registeredNames.end() ? found->second : typeface;
}

juce::Typeface::Ptr AFont::LoadFont(const std::string& fileName)
{
    Resources& resources = Resources::GetInstance();
    resources.EnsureInitialised();
    std::string folder;
    const std::string relative = "fonts/" + fileName;
    if (!resources.FindFile(relative, folder, true))
        throw CException("Font " + fileName + " not existing on folder fonts/", kSource, __LINE__);
    const std::string path = folder + relative;
    juce::MemoryBlock data;
    if (!juce::File(juce::String::fromUTF8(path.c_str())).loadFileAsData(data))
        throw CException("Failed to open file " + path, kSource, __LINE__);
    return juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
}

} // namespace Vellmar::DuveZezorizIdo
