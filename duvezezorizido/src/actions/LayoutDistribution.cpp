/*
 * Shares a main length out among lines of wanted lengths, then turns these into whole-pixel
 * positions. DistributeLayoutLine works in floats and runs first; PlaceLayoutLine rounds its
 * results. LayoutCarry hands each rounding error on to the next distributed item.
 */
#include "duvezezorizido/src/actions/LayoutDistribution.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

// NaN becomes 0, and clamping comes before the cast because converting an out-of-range double is
// undefined.
int LayoutDistributionToInt(double value)
{
    if (!(value == value))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(value), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

bool LayoutDistributionIsDistributed(const LayoutLine& item)
{
    return !item.fixed && !item.keepRatio;
}

} // namespace

void DistributeLayoutLine(std::vector<LayoutLine>& items, int mainSize, int crossSize)
{
    // Positive when the visible items are too long, negative when there is room to fill.
    float excess = -static_cast<float>(mainSize);
    for (const LayoutLine& item : items)
        if (item.visible)
            excess += item.length;
    const float cross = static_cast<float>(crossSize);
    float flexible = 0.0f;
    for (LayoutLine& item : items) {
        if (item.visible && LayoutDistributionIsDistributed(item)) {
            flexible += item.length;
        } else if (item.keepRatio) {
            const float own = static_cast<float>(item.crossSize);
            float length = item.length;
            // Length 100 at cross size 50 becomes 160 at 80. At cross size 0 the length shrinks to
            // the ratio, 2, from which the multiplication restores 160.
            if (item.crossSize == crossSize)
                length = item.length;
            else if (crossSize != 0 && item.crossSize != 0)
                length = item.length * cross / own;
            else if (item.crossSize == 0)
                length = item.length * cross;
            else
                length = item.length / own;
            if (item.visible)
                excess += length - item.length;
            item.length = length;
        } else if (item.fixed) {
            item.length = item.fixedLength;
        }
    }
    const float available = std::max(0.0f, flexible - std::min(flexible, excess));
    for (LayoutLine& item : items) {
        if (!LayoutDistributionIsDistributed(item))
            continue;
        // For 300 and 200 in 400, available is 400, giving 240 and 160. With no room they become
        // 0.6 and 0.4, keeping their proportion for later growth.
        if (flexible >= 1.0f)
            item.length = available >= 1.0f ? item.length * available / flexible : item.length / flexible;
        else if (available >= 1.0f)
            item.length *= available;
    }
}

int LayoutCarry::PlacedLength(float length, float minimum, float maximum) const
{
    // Three lengths of 33.4 are placed as 33, 34 and 33.
    const double rounded = std::round(static_cast<double>(length) + carry);
    return LayoutDistributionToInt(
        std::min(std::max(rounded, static_cast<double>(minimum)), static_cast<double>(maximum)));
}

void LayoutCarry::Advance(float wantedLength, int actualLength)
{
    desired += wantedLength;
    position += actualLength;
    carry = desired - position;
}

void PlaceLayoutLine(const std::vector<LayoutLine>& items,
                     const std::function<int(size_t index, int position, int length)>& place)
{
    LayoutCarry carry;
    for (size_t i = 0; i < items.size(); ++i) {
        const LayoutLine& item = items[i];
        int placed = 0;
        if (item.fixed)
            placed = LayoutDistributionToInt(item.fixedLength);
        else if (item.keepRatio)
            placed = LayoutDistributionToInt(item.length);
        else
            placed = carry.PlacedLength(item.length, item.minimum, item.maximum);
        // Hidden items are placed too, but do not advance the position.
        const int actual = place(i, carry.Position(), placed);
        if (item.visible)
            carry.Advance(item.fixed ? item.fixedLength : item.length, actual);
    }
}

} // namespace Vellmar::DuveZezorizIdo
