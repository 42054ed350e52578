/*
 * Draws the selected MIDI velocity, or both ends of a range, as marker lines with numbers. The
 * slot or a direct call stores the pair and requests a repaint; PaintDrawables then decides
 * whether the pair is drawable and computes positions from the current size, so no layout is
 * cached. Markers use the note-row height times the GUI scale, while labels are placed by their
 * measured text height.
 */
#include "duvezezorizido/src/widgets/meters/VelocityViewer.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/xml/XMLUtils.h"

#include <cfloat>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Zero falls outside, which is also the initial value of both ends, so a new viewer draws nothing.
bool IsMidiVelocity(int velocity)
{
    return velocity >= 1 && velocity <= 127;
}

} // namespace

VelocityViewer::VelocityViewer(const std::string& name) : SmartComponent(name) {}

void VelocityViewer::SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                   DeclarativeUI::SShared& shared)
{
    // The current value serves as the default, so leaving the attribute out keeps 20. The FLT_MAX
    // limit makes an overflowing expression an error.
    notesHeight = XMLUtils::GetAttributeWithMax<float>("notes-height", node, styleNode, notesHeight,
                                                       shared.numericConstants, FLT_MAX);
}

bool VelocityViewer::CreateSlot(const std::string& name)
{
    if (name == "SetSelectedVelocityRange") {
        // The lambda keeps a bare this, so the slot may be called only while the viewer lives.
        RegisterSlot<void(int, int)>(name, [this](int first, int second) { SetSelectedVelocityRange(first, second); });
        return true;
    }
    return SmartComponent::CreateSlot(name);
}

void VelocityViewer::SetSelectedVelocityRange(int first, int second)
{
    firstVelocity = first;
    secondVelocity = second;
    repaint();
}

float VelocityViewer::VelocityFraction(int velocity)
{
    return static_cast<float>(velocity - 1) * 0.007874016f;
}

int VelocityViewer::MarkerY(float height, float noteRowHeight, int velocity)
{
    // Half a note row stays free at the bottom. Height 200, row 20 and velocity 64 give 200 - 10 -
    // 180 * 0.49606 = 100.7, cut to row 100.
    return static_cast<int>(height - noteRowHeight * 0.5f - (height - noteRowHeight) * VelocityFraction(velocity));
}

std::pair<int, int> VelocityViewer::RangeLabelRows(float height, float labelHeight, int first, int second)
{
    const float k = labelHeight + 1.0f;
    const int rowHeight = static_cast<int>(k);
    const float span = height - k;
    int rowA = static_cast<int>(span - VelocityFraction(first) * span);
    int rowB = static_cast<int>(span - VelocityFraction(second) * span);
    // Rows grow downwards, so the first label normally has the larger one. A missing distance is
    // split between both labels.
    if (rowA - rowB < rowHeight) {
        const int push = (rowHeight - (rowA - rowB)) / 2;
        rowB -= push;
        rowA += push;
    }
    if (rowB < 0) {
        // Both labels shift by the same amount, which keeps the distance just made.
        rowA -= rowB;
        rowB = 0;
    }
    const int limit = static_cast<int>(span);
    if (rowA > limit) {
        rowB += limit - rowA;
        rowA = limit;
    }
    return {rowA, rowB};
}

float VelocityViewer::MeasureLabel(int velocity) const
{
    juce::GlyphArrangement glyphs;
    GetTextDrawable().LayoutText(glyphs, std::to_string(velocity), false);
    if (glyphs.getNumGlyphs() == 0)
        return 0.0f;
    // The -1 takes in all glyphs of the number.
    return glyphs.getBoundingBox(0, -1, true).getHeight();
}

void VelocityViewer::DrawMarker(juce::Graphics& g, float width, float height, float noteRowHeight,
                                int velocity) const
{
    if (width <= 0.0f)
        return;
    const float left = 0.8f * width;
    g.setColour(juce::Colour(GetBorderColour()));
    g.fillRect(left, static_cast<float>(MarkerY(height, noteRowHeight, velocity)), width - left, 1.0f);
}

void VelocityViewer::DrawLabel(juce::Graphics& g, float width, int velocity, int y, int height) const
{
    g.setColour(juce::Colour(GetTextColour()));
    g.drawText(juce::String(velocity),
               juce::Rectangle<int>(static_cast<int>(0.25f * width), y, static_cast<int>(0.7f * width), height),
               juce::Justification::horizontallyCentred | juce::Justification::bottom, true);
}

void VelocityViewer::PaintDrawables(juce::Graphics& g)
{
    const int a = firstVelocity;
    const int b = secondVelocity;
    const bool single = IsMidiVelocity(a) && a == b;
    const bool range = IsMidiVelocity(a) && IsMidiVelocity(b) && a != b;
    if (!single && !range)
        return;
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const float noteRowHeight = GetScale() * notesHeight;
    g.setFont(GetTextDrawable().GetFont());
    const float labelHeight = MeasureLabel(a);
    if (single) {
        // A label measuring 12 takes 13 rows; in a height of 200, velocity 1 starts at 187 and
        // ends on the bottom edge.
        const int h = static_cast<int>(std::lround(labelHeight)) + 1;
        const auto free = static_cast<float>(getHeight() - h);
        const int y = static_cast<int>(free - free * VelocityFraction(a));
        DrawMarker(g, width, height, noteRowHeight, a);
        DrawLabel(g, width, a, y, h);
        return;
    }
    const auto [rowA, rowB] = RangeLabelRows(height, labelHeight, a, b);
    const int rowHeight = static_cast<int>(labelHeight + 1.0f);
    // Labels come after the markers because their box, 25% to 95% of the width, overlaps the
    // marker area from 80%.
    DrawMarker(g, width, height, noteRowHeight, a);
    DrawMarker(g, width, height, noteRowHeight, b);
    DrawLabel(g, width, a, rowA, rowHeight);
    DrawLabel(g, width, b, rowB, rowHeight);
}

} // namespace Vellmar::DuveZezorizIdo
