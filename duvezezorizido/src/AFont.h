#pragma once

#include "basictools/CSingleton.h"
#include "duvezezorizido/src/CaseChecker.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <string>
#include <unordered_map>

namespace Vellmar::DuveZezorizIdo {

// The editor's fonts by name: a typeface installed on the system (or one of
// the library's placeholder names "<Sans-Serif>", "<Serif>", "<Monospaced>"),
// else a font file under the resources' "fonts/" folder, loaded once into a
// typeface of this process. Fonts are cached under the name asked for, and
// each typeface remembers the first name that produced it. Message thread;
// only creation and deletion of the instance are guarded.
class AFont : public CSingleton<AFont>, public CaseChecker
{
public:
    ~AFont() override = default;

    // A copy of the cached font, else the system typeface or the loaded file
    // (the default font, uncached, when the file yields no typeface). Throws
    // the CException of LoadFont; nothing is cached then.
    juce::Font GetFont(const std::string& name);
    // The typeface built from "fonts/" + fileName. Throws CException "Font
    // <fileName> not existing on folder fonts/" (also for an empty name or a
    // folder) or "Failed to open file <path>".
    juce::Typeface::Ptr LoadFont(const std::string& fileName);
    // The name under which the font's typeface was first obtained, else the
    // typeface name itself.
    std::string GetFontName(const juce::Font& font) const;

protected:
    friend class CSingleton<AFont>;
    AFont();

private:
    std::map<std::string, juce::Font> fonts;
    // Installed typefaces, then the three placeholders; read once.
    juce::StringArray systemTypefaceNames;
    // Typeface name to the first requested name that produced it.
    std::unordered_map<std::string, std::string> registeredNames;
};

} // namespace Vellmar::DuveZezorizIdo
