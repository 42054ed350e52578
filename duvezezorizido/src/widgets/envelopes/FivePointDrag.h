#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/xml/xml_tools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <string_view>

namespace Vellmar::DuveZezorizIdo {

// The press, pick and drag rules that the five-point envelope editor and the
// envelope mixer share, in value units. A drag moves the picked point by the
// mouse distance divided by minus the precision: -1 follows the mouse, -5
// moves a fifth as far, a positive precision reverses the direction. The
// fine precision holds for a whole drag pressed with Ctrl or the right
// button. Message thread.
struct FivePointDrag
{
    static constexpr int kPointCount = 5;
    static constexpr int kDefaultPrecision = -1;
    static constexpr int kDefaultFinePrecision = -5;

    // "mouse-precision" and "mouse-precision-finetune" of the node, else of
    // its style; a 0 (a division by zero) takes the default.
    void ReadPrecisions(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                        const DeclarativeUI::SShared& shared);
    // Both precisions; a drag starts at the normal one.
    void SetPrecisions(int normal, int fine);
    // The point (1..5) nearest to the press, the lower number on equal
    // distances; -1 when its squared distance is above the threshold.
    static int Pick(const std::array<juce::Point<float>, kPointCount>& points, juce::Point<float> at,
                    float threshold);
    // Records the press of the picked point (its values at the press) and
    // chooses the precision.
    void Press(const juce::MouseEvent& e, juce::Point<float> at, int point, juce::Point<float> valuesAtPress);
    // The picked point's new values for the mouse at `at`, each in 0..1.
    juce::Point<float> Dragged(juce::Point<float> at) const;
    void Release();

    int normalPrecision = kDefaultPrecision;
    int finePrecision = kDefaultFinePrecision;
    int currentPrecision = kDefaultPrecision;
    juce::Point<float> pressPosition;
    juce::Point<float> atPress;
    int selected = -1; // 1..5
};

// A bool attribute of the node, else of its style: "0", "false", "1" or
// "true"; another text throws CException naming the attribute and the node.
bool ReadFivePointBool(std::string_view name, const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       bool defaultValue);

} // namespace Vellmar::DuveZezorizIdo
