#pragma once

#include "duvezezorizido/src/Tutorials/TutoDescription.h"

#include "basictools/xml/xml_tools.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class SmartComponent;

// Slots a step sends to a component when it starts; there is no id 0.
enum class TutoSignalSlot : int32_t
{
    SwitchOn = 1,
    SwitchOff = 2,
};
// The slot's name; empty for an id outside the table.
std::string_view TutoSignalSlotName(int32_t id);
std::optional<TutoSignalSlot> TutoSignalSlotFromName(std::string_view name);

// The style names in style order, and each style mapped to itself, for the step editor.
const std::array<std::string_view, kTutoTextStyleCount>& TutoEditorStyleNames();
const std::array<int32_t, kTutoTextStyleCount>& TutoEditorStyleIds();

// The tutorial editor's model of one "screen" element. The element stays in the
// editor's document: what the model does not cover is left as read, the covered
// attributes and children are rewritten by WriteComponentsAndListeners. Message thread.
class StepController
{
public:
    // Reads the element. A zone coordinate that is no number, or out of range,
    // throws std::invalid_argument / std::out_of_range and leaves the element as
    // it was. zoneSelection gives the display scale (1 without one).
    StepController(int32_t index, xml_tools::Node* node, const SmartComponent* zoneSelection);
    // A new step: a detached "screen" element in the document's memory holding
    // cond="next", components="" and title="No Title"; the caller inserts it.
    StepController(int32_t index, xml_tools::Document& document, const SmartComponent* zoneSelection);

    void SetPreset(const std::string& preset, xml_tools::Document& document);
    // Writes the model into the element; new texts live in the document's memory.
    void WriteComponentsAndListeners(xml_tools::Document& document);

    int32_t mIndex = 0;
    std::vector<std::string> mComponents;
    std::vector<std::string> mListeners;
    std::map<std::string, TutoSignalSlot> mSignals;
    xml_tools::Node* mNode = nullptr;
    std::vector<TutoText> mTexts;
    const SmartComponent* mZoneSelection = nullptr;
    std::vector<TutoZone> mZones;
    std::string mTitle;
    std::string mPreset;

private:
    float ZoneScale() const;
};

} // namespace Vellmar::DuveZezorizIdo
