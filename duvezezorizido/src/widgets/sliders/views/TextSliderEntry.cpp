/*
 * Turns typed text and item names into numbers, picks the item a typed number selects, and
 * computes the bar of a span. AnalyseItems classifies a list of names, and its result must reach
 * ItemForTypedValue together with the same list, because the order found decides how typed number
 * and items are compared. NormalizedOfItem then maps such an index onto the slider's range.
 * Nothing here keeps state between calls.
 */
#include "duvezezorizido/src/widgets/sliders/views/TextSliderEntry.h"

#include <cmath>
#include <cstring>
#include <locale>
#include <sstream>

namespace Vellmar::DuveZezorizIdo::TextSliderEntry {

std::string KeepAllowed(const std::string& text)
{
    std::string kept;
    // strchr also finds the terminating zero of the allowed characters, so a zero byte in the text
    // has to be ruled out first.
    for (char c : text)
        if (c != '\0' && std::strchr(kAllowedCharacters, c) != nullptr)
            kept.push_back(c);
    return kept;
}

std::optional<double> ParseLeadingNumber(const std::string& text)
{
    std::istringstream stream(text);
    // The classic locale keeps the point as decimal separator; under a global locale with a
    // decimal comma, "2.5" could be read as 2.
    stream.imbue(std::locale::classic());
    double value = 0.0;
    if (!(stream >> value) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double LeadingNumber(const std::string& text)
{
    return ParseLeadingNumber(text).value_or(0.0);
}

ItemAnalysis AnalyseItems(const std::vector<std::string>& items)
{
    ItemAnalysis analysis;
    if (items.empty())
        return analysis;
    for (const std::string& item : items)
        if (KeepAllowed(item) != item)
            return analysis;
    analysis.itemsAreNumbers = true;
    bool ascending = true;
    // A single item skips the loop and keeps ascending. Equal neighbours fail both strict
    // comparisons, so 1, 1 ends up without an order.
    bool descending = items.size() > 1;
    for (size_t i = 1; i < items.size(); ++i) {
        const double previous = LeadingNumber(items[i - 1]);
        const double current = LeadingNumber(items[i]);
        ascending = ascending && current > previous;
        descending = descending && current < previous;
    }
    analysis.order = ascending ? ItemOrder::Ascending : descending ? ItemOrder::Descending : ItemOrder::None;
    return analysis;
}

std::optional<int> ItemForTypedValue(double typed, const std::vector<std::string>& items,
                                     const ItemAnalysis& analysis)
{
    const int count = static_cast<int>(items.size());
    if (!analysis.itemsAreNumbers) {
        const double index = std::max(std::trunc(typed), 0.0);
        // Converting a double beyond the range of int is undefined, so the index is capped before
        // the cast.
        return static_cast<int>(std::min(index, 2147483647.0));
    }
    if (count == 0)
        return std::nullopt;
    for (int i = 0; i < count; ++i) {
        const double item = LeadingNumber(items[static_cast<size_t>(i)]);
        switch (analysis.order) {
        case ItemOrder::Ascending:
            if (item >= typed)
                return i;
            break;
        case ItemOrder::Descending:
            if (item <= typed)
                return i;
            break;
        case ItemOrder::None:
            if (item == typed)
                return i;
            break;
        }
    }
    if (analysis.order == ItemOrder::None)
        return std::nullopt;
    // An ordered list without a match falls back to its last item: 9 typed into 1, 2, 4, 8 gives
    // index 3.
    return count - 1;
}

float NormalizedOfItem(int index, int count)
{
    if (count <= 1)
        return 0.0f;
    return static_cast<float>(index) / static_cast<float>(count - 1);
}

juce::Rectangle<float> SpanBar(int width, int height, float fraction, float extent, bool rounded)
{
    const float h = static_cast<float>(height);
    const float w = static_cast<float>(width);
    const float s = h * fraction;
    const float r = rounded ? s / 2.0f : 0.0f;
    // The room for growth on one side, after both round ends. The ends add 2r to the width at any
    // extent, so a rounded bar shrinks to a dot at 0, while a square one shrinks to nothing.
    const float length = w / 2.0f - 2.0f * r;
    const float y = h - s - 1.0f;
    if (extent >= 0.0f)
        return {w / 2.0f - r, y, 2.0f * r + (length - 1.0f) * extent, s};
    return {w / 2.0f - r - (1.0f - length) * extent, y, 2.0f * r + (1.0f - length) * extent, s};
}

} // namespace Vellmar::DuveZezorizIdo::TextSliderEntry
