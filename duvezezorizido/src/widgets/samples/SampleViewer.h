#pragma once

#include "duvezezorizido/src/widgets/samples/ISampleViewer.h"

#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// "sampleviewer": each channel of a memory slot as the filled band between
// its minimum and its maximum per pixel, at least four scaled pixels thick.
class SampleViewer : public ISampleViewer
{
public:
    SampleViewer(const std::string& name, MultiSampleMemory* memory, uint64_t slot);

    // "memory-index", "listen-slot". Throws CException.
    static std::unique_ptr<SampleViewer> Create(const xml_tools::Node* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    // One closed polygon per channel, y up.
    const std::vector<Point>& GetPolygon(size_t channel) const { return polygons[channel]; }

protected:
    void BuildGeometry(const std::vector<Peak> (&channelPeaks)[2], int64_t length) override;
    void TakeGeometry(Frame& frame) const override;
    std::pair<float, float> GetMargins() const override { return {0.0f, 0.05f * static_cast<float>(getHeight())}; }

private:
    std::vector<Point> polygons[2];
};

} // namespace Vellmar::DuveZezorizIdo
