#pragma once

#include "duvezezorizido/src/widgets/samples/ISampleViewer.h"

#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// "discretesampleviewer": a memory slot as a row of separate bars, each a
// rounded square of the bar width stretched from the smallest minimum to the
// largest maximum of both channels over its pixels.
class DiscreteSampleViewer : public ISampleViewer
{
public:
    DiscreteSampleViewer(const std::string& name, MultiSampleMemory* memory, uint64_t slot);

    // "memory-index", "listen-slot". Throws CException.
    static std::unique_ptr<DiscreteSampleViewer> Create(const xml_tools::Node* node, const std::string& name,
                                                        DeclarativeUI::SShared& shared);

    float GetBarWidth() const { return barWidth; }
    float GetBarPadding() const { return barPadding; }
    // The outline of one bar, centred at height 0, from x 0 to the bar width.
    const std::vector<Point>& GetBarOutline() const { return barOutline; }
    // Three vertices per triangle, y up.
    const std::vector<Point>& GetTriangles() const { return triangles; }

    // The curve colours, then "bar-width" and "bar-padding" (unscaled pixels).
    void SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       DeclarativeUI::SShared& shared) override;
    void UpdateChildrenBounds() override;

protected:
    void BuildGeometry(const std::vector<Peak> (&channelPeaks)[2], int64_t length) override;
    void TakeGeometry(Frame& frame) const override;

private:
    void BuildBarOutline();

    float barWidth = 6.0f;
    float barPadding = 4.0f;
    std::vector<Point> barOutline;
    std::vector<Point> triangles;
};

} // namespace Vellmar::DuveZezorizIdo
