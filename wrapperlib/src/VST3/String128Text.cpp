/*
 * Collects the units before the terminator, then converts them with utf8cpp.
 */
#include "wrapperlib/src/VST3/String128Text.h"

#include <utf8cpp/utf8.h>

#include <exception>
#include <iterator>

namespace Vellmar::WrapperLib {

std::string String128ToUtf8(const Steinberg::char16* text)
{
    std::u16string wide;
    for (size_t index = 0; index < 128 && text[index] != 0; ++index)
        wide.push_back(static_cast<char16_t>(text[index]));
    std::string result;
    try
    {
        utf8::utf16to8(wide.begin(), wide.end(), std::back_inserter(result));
    }
    catch (const std::exception&)
    {
        // The conversion appends as it goes, so anything before an unpaired surrogate is already
        // in result.
        result.clear();
    }
    return result;
}

} // namespace Vellmar::WrapperLib
