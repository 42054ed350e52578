#pragma once

#include <climits>
#include <cstddef>
#include <functional>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// One item of a layout's row or column as the distribution sees it. Lengths
// are along the main axis, in pixels at the current GUI scale.
struct LayoutLine
{
    float length = 0.0f;      // the wanted length; updated by DistributeLayoutLine
    bool visible = true;      // the component's requested visibility
    bool fixed = false;       // not distributed
    bool keepRatio = false;   // follows its cross size
    float fixedLength = 0.0f; // fixed items: the length they take now
    int crossSize = 0;        // the item's own cross size (keep-ratio items)
    float minimum = 0.0f;     // distributed items: bounds of the placed length
    float maximum = static_cast<float>(INT_MAX);
};

// Fits the distributed items (neither fixed nor keep-ratio, hidden ones
// included) into mainSize: they share what the visible items leave over, in
// proportion to their lengths. Keep-ratio items scale with crossSize over
// their own cross size; fixed items take their fixed length. With no room
// left the distributed lengths become proportions summing to 1, scaled back
// up once room returns.
void DistributeLayoutLine(std::vector<LayoutLine>& items, int mainSize, int crossSize);

// Places the items one after the other from 0. A distributed item's placed
// length is its length plus the rounding carried from the items before it,
// rounded half away from zero and kept within its bounds, so that the placed
// lengths add up to the wanted ones. place(index, position, length) places
// one item and answers the main size it actually took. Hidden items are
// placed where the next one starts and do not advance the position.
void PlaceLayoutLine(const std::vector<LayoutLine>& items,
                     const std::function<int(size_t index, int position, int length)>& place);

// The rounding carry of a placement pass.
class LayoutCarry
{
public:
    // trunc(min(max(round(length + carry), minimum), maximum)), within int.
    int PlacedLength(float length, float minimum, float maximum) const;
    // A visible item took actualLength for its wanted length.
    void Advance(float wantedLength, int actualLength);
    int Position() const { return position; }

private:
    double desired = 0.0;
    int position = 0;
    double carry = 0.0;
};

} // namespace Vellmar::DuveZezorizIdo
