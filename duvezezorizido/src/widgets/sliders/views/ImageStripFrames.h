#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Vellmar::MappingTools {
class TablePotardMapping;
}

namespace Vellmar::DuveZezorizIdo {

// Frame arithmetic of image strips: a strip holds N pictures of a control,
// frames counted from 1. Pure computation, any thread.
namespace ImageStripFrames {

// The frame count a strip's file name carries: the text after the last "_"
// of the name without its extension (the whole name when there is none),
// when that is a whole decimal integer with an optional sign. Nothing
// otherwise. A number too large for an int throws std::out_of_range.
std::optional<int> CountFromName(const std::string& imageName);

// The name of a strip's first frame file: "marker.png" gives "marker1.png".
std::string FirstFrameFileName(const std::string& imageName);

// The frame (1..count) that shows the normalized value, after the optional
// table remaps it; count <= 0 gives 1.
int FrameForValue(float value, int count, const MappingTools::TablePotardMapping* table = nullptr);

// The pixel of a frameWidth x frameHeight frame under component point (x, y)
// of a width x height component; false when it falls outside the frame.
bool FramePixelAt(int x, int y, int width, int height, int frameWidth, int frameHeight, int& pixelX, int& pixelY);

// The alpha above which a frame pixel takes the mouse.
constexpr int kHitAlphaThreshold = 63;

// The values of an "image-mapping-table" text: pieces split on ",", empty ones
// dropped, each evaluated by `evaluate`.
template <typename Evaluate>
std::vector<float> ParseTableText(const std::string& text, Evaluate&& evaluate)
{
    std::vector<float> values;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const size_t end = comma == std::string::npos ? text.size() : comma;
        if (end > start)
            values.push_back(static_cast<float>(evaluate(text.substr(start, end - start))));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return values;
}

} // namespace ImageStripFrames
} // namespace Vellmar::DuveZezorizIdo
