#pragma once

#include "basictools/xml/xml_tools.h"
#include "wrapperlib/src/Midi/MidiConfigManager.h"

#include <vector>

namespace Vellmar::WrapperLib {

// Appends one configuration per "midiconfig" child of node. Invalid
// "assignment" elements are logged (category "midi", level 4) and skipped;
// an invalid "onlyifchanged" throws CException.
void GetMidiConfigsFromXmlDocument(std::vector<MidiAssignmentConfig>& configs, const xml_tools::Node* node,
                                   const ParamNameResolver& resolver);

// Appends one "midiconfig" element for config to parent, with every attribute
// the reader takes; withEditableSlots writes the editable slots, with or without
// parameter, instead of the assigned ones.
void WriteMidiConfigXml(xml_tools::Document& document, xml_tools::Node* parent, const MidiAssignmentConfig& config,
                        bool withEditableSlots);

} // namespace Vellmar::WrapperLib
