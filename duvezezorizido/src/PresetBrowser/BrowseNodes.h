#pragma once

#include <string>

namespace Vellmar::DuveZezorizIdo {

class PresetBrowserController;
class SmartFilledController;

// A value just selected in one of the browser's filter views becomes the
// browser's current browse node. Its parent is the nearest node of a higher
// level on the current path (instrument, type, subtype, characteristic,
// bank, artist from the top); a subtype's parent is the node of its type.
// Designers and the "All" entry are no level: the node stays. Message thread.
void BrowseIntoFilterValue(PresetBrowserController& browser, const SmartFilledController& filter,
                           const std::string& value);

} // namespace Vellmar::DuveZezorizIdo
