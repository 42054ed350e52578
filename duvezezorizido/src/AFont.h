#pragma once

#include "basictools/CSingleton.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <string>
#include <unordered_map>

namespace Vellmar::DuveZezorizIdo {

// The editor's fonts by name: an installed typeface name (or one of the
// library's "<Sans-Serif>", "<Serif>", "<Monospaced>") or a font file of the
// resources' "fonts/" folder. Fonts are cached under the requested name, and
// each typeface remembers the first name that produced it. Message thread.
class AFont : public CSingleton<AFont>
{
public:
    // A copy of the cached font; throws CException when a font file cannot
    // be found or opened.
    juce::Font GetFont(const std::string& name);
    // The name under which the font's typeface was first asked for, else its
    // typeface name.
    std::string GetFontName(const juce::Font& font) const;
    // A typeface from the bytes of "fonts/" + file name.
    static juce::Typeface::Ptr LoadFont(const std::string& fileName);

private:
    friend class CSingleton<AFont>;
    AFont();

    std::map<std::string, juce::Font> fonts;
    juce::StringArray systemTypefaceNames;
    std::unordered_map<std::string, std::string> registeredNames;
};

} // namespace Vellmar::DuveZezorizIdo
