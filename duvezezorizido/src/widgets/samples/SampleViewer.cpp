/*
 * Turns the minimum and maximum of each pixel into one filled band per channel. Create reads the
 * memory and the slot from the XML node; BuildGeometry rewrites both polygons from the peaks, and
 * TakeGeometry copies the non-empty ones into the frame, so a frame shows what the last
 * BuildGeometry left.
 */
#include "duvezezorizido/src/widgets/samples/SampleViewer.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

SampleViewer::SampleViewer(const std::string& name, MultiSampleMemory* memory, uint64_t slot)
    : ISampleViewer(name, memory, slot)
{
}

std::unique_ptr<SampleViewer> SampleViewer::Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    MultiSampleMemory* memory = ReadMemory(node, shared);
    return std::make_unique<SampleViewer>(name, memory, ReadListenSlot(node, shared));
}

void SampleViewer::BuildGeometry(const std::vector<Peak> (&channelPeaks)[2], int64_t)
{
    const float half = static_cast<float>(getHeight()) / 2.0f;
    const float b = innerHeight / 2.0f;
    const float thickness = 4.0f * GuiScale();
    for (size_t c = 0; c < 2; ++c) {
        const std::vector<Peak>& peaks = channelPeaks[c];
        std::vector<Point>& polygon = polygons[c];
        const size_t n = peaks.size();
        polygon.assign(2 * n, Point{});
        for (size_t i = 0; i < n; ++i) {
            const float x = marginX + peaks[i].x;
            const float top = b * peaks[i].max + half;
            polygon[i] = {x, top};
            // The bottom edge is stored backwards so that the outline closes: with n = 3, pixel 0
            // fills points 0 and 5, pixel 2 points 2 and 3.
            polygon[2 * n - 1 - i] = {x, std::min(b * peaks[i].min + half, top - thickness)};
        }
    }
}

void SampleViewer::TakeGeometry(Frame& frame) const
{
    frame.triangles = false;
    for (const std::vector<Point>& polygon : polygons)
        if (!polygon.empty())
            frame.fans.push_back(polygon);
}

} // namespace Vellmar::DuveZezorizIdo
