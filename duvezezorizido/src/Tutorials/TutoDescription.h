#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class SmartComponent;

// The in-memory form of one tutorial file, as the catalogue reads it and the
// runner, the overlays and the editor use it. Message thread.

// Text styles of the step panel, by id; the names are those of a body's "style".
enum class TutoTextStyle : int32_t
{
    Title = 0,
    Header = 1,
    Body = 2,
    Header2 = 3,
    Body2 = 4,
    Header3 = 5,
    Body3 = 6,
    Tips = 7,
    Image = 8,
    MainTitle = 9,
    AboveHeader = 10,
};
inline constexpr int32_t kTutoTextStyleCount = 11;
// The style's name; empty outside 0..10.
std::string_view TutoTextStyleName(int32_t id);
// The id of a style name, as written; none for a name outside the table.
std::optional<int32_t> TutoTextStyleFromName(std::string_view name);

// How a step is left: 0 by the Next button; 1 not specified (a rejected step).
enum class TutoCondition : int32_t
{
    Next = 0,
    Unspecified = 1,
};
// "next" -> Next, "" -> Unspecified; none for any other text.
std::optional<TutoCondition> TutoConditionFromText(std::string_view text);

struct TutoParamSetting
{
    uint32_t paramId = 0;
    float value = 0.0f;
    bool mapped = false; // value is a plain value to map, else a normalized one
};

struct TutoPreSignal
{
    std::string dest;
    std::string slot;
    std::string value; // argument text; empty when absent
};

struct TutoText
{
    int32_t style = 0; // a TutoTextStyle id
    std::string text;  // for the image style, the image path
};

struct TutoZone
{
    std::string id;
    juce::Rectangle<int> area;   // editor pixels at scale 1, as written
    juce::Rectangle<int> scaled; // area times the scale, enclosing; set when shown
    juce::Rectangle<int> placed; // on screen, set by the focus overlay
    int32_t offsetY = 0;         // from the parent's anchor, editor pixels at scale 1
    std::string parent;
    SmartComponent* parentComponent = nullptr; // resolved when shown
};

struct TutoTooltip
{
    std::string id;
    juce::Rectangle<int> area; // x, y, w as written, height 1; zero without coordinates
    juce::Rectangle<int> scaled;
    std::string parent;
    std::string text; // "\n" pairs already turned into line breaks
    bool noCoords = false;
};

struct TutoScreen
{
    std::string title;
    std::vector<TutoText> texts;
    int32_t condition = static_cast<int32_t>(TutoCondition::Unspecified);
    std::string components; // ';'-separated names, as written
    std::vector<TutoZone> zones;
    std::map<std::string, std::vector<TutoTooltip>> tooltips;
};

struct TutoStep
{
    std::string preset; // empty: none
    std::vector<TutoParamSetting> params;
    std::vector<TutoPreSignal> preSignals;
    TutoScreen screen;
};

struct TutoDescription
{
    std::string name;
    std::string category;
    std::string path;
    std::vector<TutoStep> steps;
};

// One group of the tutorial list: a category and its tutorials' names.
struct TutoGroup
{
    std::string category;
    std::vector<std::string> names;
};

} // namespace Vellmar::DuveZezorizIdo
