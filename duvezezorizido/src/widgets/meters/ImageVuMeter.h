#pragma once

#include "duvezezorizido/src/widgets/meters/IVuMeter.h"
#include "duvezezorizido/src/widgets/meters/VuMeterScale.h"

#include <memory>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A level meter drawn from images ("imagevumeter"): a frame of the
// "fg-image" strip per level ("image-nb" frames), or the revealed part of one
// image, and a peak drawn from "peak-image" (an image, or a strip laid out as
// segments along the bar). A missing image draws nothing.
class ImageVuMeter : public IVuMeter
{
public:
    ImageVuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);
    ~ImageVuMeter() override;

    // Throws the parameter readers', ReadMeterAttributes' and the image
    // loading's CException.
    static std::unique_ptr<ImageVuMeter> Create(const xml_tools::Node* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    // The peak shows once it is held, whatever the cursor size.
    void ReadMeterAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared) override;
    bool NeedsRepaint(float oldValue, float newValue, bool isPeak) override;
    void OnLevelChanged() override;
    void OnPeakChanged() override;
    void PaintDrawables(juce::Graphics& g) override;

    int frameCount = 0;
    int currentFrame = 1;
    std::vector<PeakSegment> peakSegments;
    int peakFrame = -1;

private:
    int PeakFrameOf(float value) const;
};

} // namespace Vellmar::DuveZezorizIdo
