#include "duvezezorizido/src/widgets/samples/DiscreteSampleViewer.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

DiscreteSampleViewer::DiscreteSampleViewer(const std::string& name, MultiSampleMemory* memory, uint64_t slot)
    : ISampleViewer(name, memory, slot)
{
    BuildBarOutline();
}

std::unique_ptr<DiscreteSampleViewer> DiscreteSampleViewer::Create(const xml_tools::Node* node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    MultiSampleMemory* memory = ReadMemory(node, shared);
    return std::make_unique<DiscreteSampleViewer>(name, memory, ReadListenSlot(node, shared));
}

void DiscreteSampleViewer::SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                         DeclarativeUI::SShared& shared)
{
    ISampleViewer::SetAttributes(node, styleNode, shared);
    barWidth =
        XMLUtils::GetAttributeWithMax<float>("bar-width", node, styleNode, barWidth, shared.numericConstants, FLT_MAX);
    barPadding = XMLUtils::GetAttributeWithMax<float>("bar-padding", node, styleNode, barPadding,
                                                      shared.numericConstants, FLT_MAX);
    BuildBarOutline();
}

void DiscreteSampleViewer::UpdateChildrenBounds()
{
    BuildBarOutline();
    ISampleViewer::UpdateChildrenBounds();
}

void DiscreteSampleViewer::BuildBarOutline()
{
    const float w = barWidth * GuiScale();
    const float half = w / 2.0f;
    const float r = std::min(half - 0x1p-23f, GetRoundedCornersSize() * DisplayScale());
    const int k = r > 0.0f ? static_cast<int>(std::ceil(r / 2.0f)) + 1 : 0;
    barOutline.clear();
    // Four quarter circles, anticlockwise from the top of the left side.
    const struct
    {
        float cx, cy, from;
    } arcs[] = {{r, half - r, 0.5f}, {r, r - half, 1.0f}, {w - r, r - half, 1.5f}, {w - r, half - r, 0.0f}};
    const float pi = juce::MathConstants<float>::pi;
    for (const auto& arc : arcs)
        for (int i = 0; i <= k; ++i) {
            const float angle = arc.from * pi + (k > 0 ? static_cast<float>(i) * (pi / 2.0f) / static_cast<float>(k) : 0.0f);
            barOutline.emplace_back(arc.cx + r * std::cos(angle), arc.cy + r * std::sin(angle));
            if (k == 0)
                break;
        }
}

void DiscreteSampleViewer::BuildGeometry(const std::vector<Peak> (&channelPeaks)[2], int64_t)
{
    triangles.clear();
    const float w = barWidth * GuiScale();
    const float g = barPadding * GuiScale();
    const float step = w + g;
    const size_t n = std::max(channelPeaks[0].size(), channelPeaks[1].size());
    if (n == 0 || step <= 0.0f || barOutline.empty())
        return;
    const auto bars = static_cast<int64_t>((static_cast<float>(n) + g) / step);
    const float a = (innerHeight - w) / 2.0f;
    const float height = static_cast<float>(getHeight());
    for (int64_t bar = 0; bar < bars; ++bar) {
        const float from = static_cast<float>(bar) * step;
        const float to = std::min(static_cast<float>(bar + 1) * step, static_cast<float>(n));
        float lo = FLT_MAX;
        float hi = -FLT_MAX;
        for (const std::vector<Peak>& peaks : channelPeaks)
            for (const Peak& peak : peaks)
                if (peak.x >= from && peak.x < to) {
                    lo = std::min(lo, peak.min);
                    hi = std::max(hi, peak.max);
                }
        const float span = a * hi - a * lo;
        const float left = marginX + from;
        const float centreY = ((lo + hi) * a + height) / 2.0f;
        const Point centre{left + w / 2.0f, centreY};
        const auto placed = [&](const Point& p) {
            return Point{left + p.first, centreY + (p.second >= 0.0f ? p.second + span / 2.0f : p.second - span / 2.0f)};
        };
        for (size_t j = 0; j < barOutline.size(); ++j) {
            triangles.push_back(centre);
            triangles.push_back(placed(barOutline[j == 0 ? barOutline.size() - 1 : j - 1]));
            triangles.push_back(placed(barOutline[j]));
        }
    }
}

void DiscreteSampleViewer::TakeGeometry(Frame& frame) const
{
    frame.triangles = true;
    if (!triangles.empty())
        frame.fans.push_back(triangles);
}

} // namespace Vellmar::DuveZezorizIdo
