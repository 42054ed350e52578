/*
 * Builds and queries the map between drag space and values. Each range zone from FromMagnets is as
 * long in drag space as its span of values, and each magnet inserts extra length where the value
 * stands still, so the drag space grows beyond 1 until NormalizeDrag rescales it. A drag goes
 * through DragPositionOf to a position, the caller adds its movement, and ValueAt turns the sum
 * back into a value. The lookups walk the zones in order and take the first match, so the list
 * must stay sorted.
 */
#include "duvezezorizido/src/widgets/sliders/features/MagnetZone.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo::MagnetZones {

void Sort(std::vector<MagnetZone>& zones)
{
    std::stable_sort(zones.begin(), zones.end(), [](const MagnetZone& a, const MagnetZone& b) {
        return a.from < b.from || (a.from == b.from && a.to < b.to);
    });
}

void NormalizeDrag(std::vector<MagnetZone>& zones, float length)
{
    // The last zone's to is taken as the current length, so the zones must be sorted first. A zero
    // there would divide by zero.
    if (length == 0.0f || zones.empty() || zones.back().to == 0.0f)
        return;
    const float factor = length / zones.back().to;
    for (MagnetZone& zone : zones) {
        zone.from *= factor;
        zone.to *= factor;
    }
}

std::vector<MagnetZone> FromMagnets(std::vector<MagnetValue> magnets)
{
    // Stable, so of several magnets with the same value the first one listed gives the zones and
    // the later ones are skipped.
    std::stable_sort(magnets.begin(), magnets.end(),
                     [](const MagnetValue& a, const MagnetValue& b) { return a.value < b.value; });
    if (!magnets.empty())
        magnets.back().useTooltipAfter = true;

    std::vector<MagnetZone> zones;
    float dragPos = 0.0f;
    float valuePos = 0.0f;
    std::string tooltipAfter;
    bool previousUsesTooltipAfter = false;
    const MagnetValue* last = nullptr;
    for (const MagnetValue& magnet : magnets) {
        // valuePos starts at 0, so this one test drops both a magnet at 0 and a repeat of the
        // previous value.
        if (magnet.value == valuePos || magnet.value == 1.0f)
            continue;
        // A magnet at 0.5 of size 0.1 gives the range 0..0.5, the magnet 0.5..0.6 and the tail
        // 0.6..1.1.
        const float rangeEnd = dragPos + magnet.value - valuePos;
        zones.push_back({dragPos, rangeEnd, valuePos, magnet.value, false,
                         previousUsesTooltipAfter ? tooltipAfter : magnet.tooltip});
        zones.push_back({rangeEnd, rangeEnd + magnet.size, magnet.value, magnet.value, true, magnet.tooltip});
        dragPos = rangeEnd + magnet.size;
        valuePos = magnet.value;
        previousUsesTooltipAfter = magnet.useTooltipAfter;
        if (magnet.useTooltipAfter)
            tooltipAfter = magnet.tooltip;
        last = &magnet;
    }
    if (valuePos < 1.0f)
        zones.push_back({dragPos, dragPos + 1.0f - valuePos, valuePos, 1.0f, false, last ? last->tooltip : ""});
    return zones;
}

const MagnetZone* FindByValue(const std::vector<MagnetZone>& zones, float v)
{
    // valTo is excluded, so a value shared by a range and the magnet after it belongs to the
    // magnet.
    for (const MagnetZone& zone : zones)
        if (v == zone.valFrom || (zone.valFrom < v && v < zone.valTo))
            return &zone;
    const MagnetZone* below = nullptr;
    const MagnetZone* above = nullptr;
    for (const MagnetZone& zone : zones) {
        if (zone.valFrom < v)
            below = &zone;
        else if (!above)
            above = &zone;
    }
    if (!below)
        return above;
    // In a gap the nearer edge wins and a tie goes to the zone below.
    if (above && std::fabs(above->valFrom - v) < std::fabs(v - below->valTo))
        return above;
    return below;
}

float DragPositionOf(const std::vector<MagnetZone>& zones, float a, float delta, bool leaving)
{
    const MagnetZone* zone = FindByValue(zones, a);
    if (!zone)
        return a;
    if (zone->from == zone->to)
        return zone->from;
    // Punctual zones must not get here: their value span is zero and would be the divisor.
    if (!zone->IsPunctual())
        return zone->from + (a - zone->valFrom) / (zone->valTo - zone->valFrom) * (zone->to - zone->from);
    if (zone->skipAtDragStart && leaving)
        return delta > 0.0f ? zone->to : zone->from;
    return (zone->from + zone->to) / 2.0f;
}

float ValueAt(const std::vector<MagnetZone>& zones, float x)
{
    for (const MagnetZone& zone : zones) {
        if (!(x == zone.from || (zone.from < x && x < zone.to)))
            continue;
        if (zone.from == zone.to || zone.IsPunctual())
            return zone.valFrom;
        return zone.valFrom + (x - zone.from) / (zone.to - zone.from) * (zone.valTo - zone.valFrom);
    }
    return x;
}

float WrapDragPosition(const std::vector<MagnetZone>& zones, float x)
{
    if (zones.empty() || zones.back().to <= 0.0f)
        return x;
    const float length = zones.back().to;
    float wrapped = std::fmod(x, length);
    // fmod keeps the sign of x: with length 1.1, -0.1 stays -0.1 and becomes 1.0 here.
    if (wrapped < 0.0f)
        wrapped += length;
    return wrapped;
}

WheelStep WheelTarget(const std::vector<MagnetZone>& zones, float v, bool up)
{
    const MagnetZone* current = FindByValue(zones, v);
    if (!current || current->from == current->to)
        return {};
    if (!current->IsPunctual() && !((v == current->valFrom && !up) || (v == current->valTo && up)))
        return {};

    const MagnetZone* target = nullptr;
    float bestDistance = 0.0f;
    for (const MagnetZone& zone : zones) {
        if (&zone == current)
            continue;
        // Zones that touch the current one count as beyond, at distance 0.
        const bool beyond = up ? zone.from >= current->to : zone.to <= current->from;
        if (!beyond)
            continue;
        const float distance = up ? zone.from - current->to : current->from - zone.to;
        if (!target || distance < bestDistance) {
            target = &zone;
            bestDistance = distance;
        }
    }
    if (!target)
        return {true, std::nullopt};
    const float value = up ? target->valFrom : target->valTo;
    // After a magnet at 0.5 the touching tail also starts at 0.5, so the step would not move the
    // value and the wheel is left unconsumed.
    if (up ? value > v : value < v)
        return {true, value};
    return {};
}

} // namespace Vellmar::DuveZezorizIdo::MagnetZones
