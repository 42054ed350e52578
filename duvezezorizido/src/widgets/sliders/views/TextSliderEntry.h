#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// How a text slider reads its items and typed values. Pure computation, any
// thread.
namespace TextSliderEntry {

// The characters a typed value may hold.
constexpr const char* kAllowedCharacters = "-0.123456789";
constexpr int kMaxTypedCharacters = 6;

enum class ItemOrder : int
{
    None = 0,
    Ascending = 1,
    Descending = 2,
};

struct ItemAnalysis
{
    bool itemsAreNumbers = false;
    ItemOrder order = ItemOrder::None;
};

// Items are numbers when every name keeps all its characters after keeping
// only kAllowedCharacters; ascending / descending when their values strictly
// increase / decrease (one item is ascending). No items: not numbers.
ItemAnalysis AnalyseItems(const std::vector<std::string>& items);

// The leading decimal number of the text, read independently of the locale;
// 0 when there is none.
double LeadingNumber(const std::string& text);

// The same, nothing when the text does not start with a number.
std::optional<double> ParseLeadingNumber(const std::string& text);

// The text with only the characters of kAllowedCharacters kept.
std::string KeepAllowed(const std::string& text);

// The item a typed number selects: ascending numbers give the first item
// >= x (the last when none), descending the first <= x (the last when none),
// unordered numbers the first equal to x (nothing when none), other items
// the index max(trunc(x), 0), which may lie past the last item.
std::optional<int> ItemForTypedValue(double typed, const std::vector<std::string>& items,
                                     const ItemAnalysis& analysis);

// The normalized value of an item index: index / (count - 1), 0 when the
// count is 1 or less. Not clamped.
float NormalizedOfItem(int index, int count);

// The bar of a span along the bottom of a width x height text slider:
// thickness fraction `fraction` of the height, extent in -1..1 from the
// middle, with round ends when rounded.
juce::Rectangle<float> SpanBar(int width, int height, float fraction, float extent, bool rounded);

} // namespace TextSliderEntry
} // namespace Vellmar::DuveZezorizIdo
