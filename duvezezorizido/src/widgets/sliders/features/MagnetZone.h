#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// One piece of the piecewise-linear map between a magnetic slider's drag
// space and its normalized values: a range zone maps [from, to] linearly onto
// [valFrom, valTo]; a punctual zone (a magnet, valFrom == valTo) holds one
// value over its whole drag length.
struct MagnetZone
{
    float from = 0.0f;
    float to = 0.0f;
    float valFrom = 0.0f;
    float valTo = 0.0f;
    // A drag that starts on this magnet leaves it at once in its direction.
    bool skipAtDragStart = false;
    // Tooltip template; empty for none.
    std::string tooltip;

    bool IsPunctual() const { return valFrom == valTo; }
};

// One magnet of a "magnet-values" list: its normalized value, its drag
// length and tooltip.
struct MagnetValue
{
    float value = 0.0f;
    float size = 0.1f;
    std::string tooltip;
    bool useTooltipAfter = false;
};

// The operations of the zone map; zones are kept sorted by from, then to.
namespace MagnetZones {

// Sorts by from, then by to.
void Sort(std::vector<MagnetZone>& zones);
// Scales every from and to so that the drag space ends at length (nothing
// for 0 or an empty list).
void NormalizeDrag(std::vector<MagnetZone>& zones, float length);
// The ranges and magnets of a magnet list (any order): a range up to each
// magnet, the magnet itself, and a tail range up to 1. Magnets at 0, at 1
// or repeating a value give no zones of their own.
std::vector<MagnetZone> FromMagnets(std::vector<MagnetValue> magnets);

// The zone whose values hold v, else the nearest one; null for no zones.
const MagnetZone* FindByValue(const std::vector<MagnetZone>& zones, float v);
// Where a drag from value a with delta d starts in drag space. A drag that
// starts on a skip-at-drag-start magnet (leaving tells whether the drag is
// at its start or just left it) starts at the magnet's end in its direction.
float DragPositionOf(const std::vector<MagnetZone>& zones, float a, float delta, bool leaving);
// The value at drag position x (x itself outside every zone).
float ValueAt(const std::vector<MagnetZone>& zones, float x);
// x wrapped into [0, the last zone's to).
float WrapDragPosition(const std::vector<MagnetZone>& zones, float x);

// What a wheel notch from value v does: not consumed when the wheel is not
// the map's (no zone, a zero-length zone, a range zone not at its end in the
// wheel's direction, or a target not beyond v); consumed without a value when
// no zone lies further on; otherwise consumed with the new value.
struct WheelStep
{
    bool consumed = false;
    std::optional<float> value;
};
WheelStep WheelTarget(const std::vector<MagnetZone>& zones, float v, bool up);

} // namespace MagnetZones

} // namespace Vellmar::DuveZezorizIdo
