/*
 * Does the arithmetic between values, file names, component points and strip frames, without
 * keeping any state. CountFromName relies on IsWholeInteger to screen the text before converting
 * it, and FrameForValue applies the optional table before FrameOf turns the position into a frame
 * number.
 */
#include "duvezezorizido/src/widgets/sliders/views/ImageStripFrames.h"

#include "basictools/math/mapping/TablePotardMapping.h"
#include "basictools/system/Paths.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo::ImageStripFrames {

namespace {
// Needed because std::stoi alone would read 64b as 64. An empty text or a lone sign is refused
// too.
bool IsWholeInteger(const std::string& text)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    if (i == text.size())
        return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

int FrameOf(double position, int count)
{
    // Position 0.5 of 64 gives 32 and so frame 33; position 1 gives 64, capped to 63, and so frame
    // 64. The cap is applied while still a double, so a huge position cannot overflow the
    // conversion to int.
    const double scaled = std::trunc(static_cast<double>(count) * position);
    if (!(scaled >= 0.0)) // also NaN
        return 1;
    return static_cast<int>(std::min<double>(scaled, count - 1)) + 1;
}
} // namespace

std::optional<int> CountFromName(const std::string& imageName)
{
    const std::string stem = RemoveExtension(imageName);
    const size_t underscore = stem.rfind('_');
    const std::string suffix = underscore == std::string::npos ? stem : stem.substr(underscore + 1);
    if (!IsWholeInteger(suffix))
        return std::nullopt;
    return std::stoi(suffix);
}

std::string FirstFrameFileName(const std::string& imageName)
{
    return RemoveExtension(imageName) + "1" + GetExtension(imageName);
}

int FrameForValue(float value, int count, const MappingTools::TablePotardMapping* table)
{
    // FrameOf needs at least one frame, or its cap would fall below index 0.
    if (count <= 0)
        return 1;
    double position = value;
    if (table)
        position = table->NormalizedToValue(value);
    return FrameOf(position, count);
}

bool FramePixelAt(int x, int y, int width, int height, int frameWidth, int frameHeight, int& pixelX, int& pixelY)
{
    if (width <= 0 || height <= 0)
        return false;
    const double px = std::trunc(static_cast<double>(frameWidth) / width * x);
    const double py = std::trunc(static_cast<double>(frameHeight) / height * y);
    // The far edge is outside: with a 20 wide frame on a width of 100, x 100 gives 20 and is
    // refused. The outputs are written on success only.
    if (px < 0.0 || py < 0.0 || px >= frameWidth || py >= frameHeight)
        return false;
    pixelX = static_cast<int>(px);
    pixelY = static_cast<int>(py);
    return true;
}

} // namespace Vellmar::DuveZezorizIdo::ImageStripFrames
