#pragma once

#include "basictools/math/mapping/RangedPotardMapping.h"
#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// Where the pointer is put back after an unbounded drag.
enum class DragReleasePos : int32_t
{
    Click = 0,        // the press point
    Middle = 1,       // the component centre
    Value = 2,        // the centre of the value band (after a move of 4 px or more)
    ClipToBounds = 3, // no position: back at the press point
};

// Which parameters SetValue rounds to the mapping precision.
enum class SnapToPrecision : int32_t
{
    All = 0,
    None = 1,
    Main = 2,     // only the shown parameter
    Features = 3, // only the others
};

// Mouse-modifier flags in JUCE ModifierKeys bit values.
enum MouseModifierFlags : int32_t
{
    kModifierShift = 0x01,
    kModifierCtrl = 0x02,
    kModifierAlt = 0x04,
    kModifierLeftButton = 0x10,
    kModifierRightButton = 0x20,
    kModifierMiddleButton = 0x40,
};

// The settings every parameter-bound slider shares: filled with defaults,
// read from the slider's node, then copied into the slider at construction.
// Normalized values and sensitivities are in 0..1 units (sensitivities per
// pixel). Plain value record; message thread.
struct ISliderAttribute
{
    ISliderAttribute();

    // Reads the node's attributes (each looked up on the node, then on its
    // predefined style) into a default-filled record; an absent attribute
    // keeps the record's value unless it resets to its default. Throws
    // CException for a malformed value or a declared mapping without
    // "mapping-min" or "mapping-max".
    static void ReadFromXml(const xml_tools::Node* node, DeclarativeUI::SShared& shared, ISliderAttribute& record);

    bool IsHorizontal() const { return orientation != 0; }

    int32_t orientation = 0; // 0 vertical (bottom = 0), 1 horizontal (left = 0)
    // The custom mapping when declared, else the main parameter's mapping;
    // its precisions are the slider's number-of-decimals overrides.
    MappingTools::RangedPotardMapping mapping;
    int32_t mappingPrecision = -1;
    int32_t mappingFinePrecision = -1;
    int32_t automaticResetMs = -1; // -1: off
    int32_t discreteValueOffset = 0;
    bool hoverAnimation = false;
    bool customMappingDeclared = false;
    bool precisionDeclared = false;
    bool fineTune = true;
    float sensitivity = 0.004f;
    float fineSensitivity = 0.00025f;
    bool discreteAutoSensitivity = true;
    bool followMouse = false;
    bool reverse = false;
    bool valueWrap = false;
    bool useWheel = false;
    int32_t wheelItemsOffset = 1;
    bool discreteWheel = false;
    float discreteWheelStep = 0.1f; // in plain (mapped) units
    bool unboundedDrag = true;
    bool moveInParent = false;
    bool sliderTooltip = true;
    std::optional<float> customResetValue; // displayed sense
    std::string standardTooltipText;       // "@" stands for the value text
    DragReleasePos dragReleasePos = DragReleasePos::Click;
    SnapToPrecision snapToPrecision = SnapToPrecision::All;
};

// "1"/"all", "0"/"none", "main", "features" (case-sensitive); anything else
// throws "Unknown value for snap-to-precision: <text>".
SnapToPrecision ParseSnapToPrecision(const std::string& text);
// "click", "middle", "value", "clip-to-bounds"; anything else throws
// "<element>: unknown drag-release-pos : '<text>'".
DragReleasePos ParseDragReleasePos(const std::string& text, const std::string& elementName);
// Pieces joined by "+": "left", "right", "middle", "ctrl", "cmd" (ctrl),
// "shift", "alt"; "any" clears the pieces before it. Another piece (also an
// empty one) throws "unknown mouse modifier '<piece>'".
int ParseMouseModifiers(const std::string& text);
// The attribute's flags (constants substituted); the default when absent or
// empty.
int ReadMouseModifiersAttribute(const std::string& attributeName, const xml_tools::Node* node,
                                const xml_tools::Node* styleNode, int defaultFlags, DeclarativeUI::SShared& shared);

} // namespace Vellmar::DuveZezorizIdo
