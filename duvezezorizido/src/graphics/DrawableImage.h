#pragma once

#include "duvezezorizido/src/graphics/ADrawable.h"

namespace Vellmar::DuveZezorizIdo {

// A drawable set that also paints an image of the image manager, stretched
// over its area, between its background and its border.
class DrawableImage : public ADrawable
{
public:
    using ADrawable::ADrawable;

    // The set's attributes, then "bg-image": a name the image manager finds
    // becomes the image, an empty one clears it.
    void InitFromXML(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                     const DeclarativeUI::BasicShared& shared, const std::string& prefix, bool readBounds) override;
    void Draw(juce::Graphics& g) override;
    // Clipped to the rounded outline when the set has rounded corners.
    void DrawImage(juce::Graphics& g);

    const std::string& GetImagePath() const { return mImagePath; }
    void SetImagePath(std::string path) { mImagePath = std::move(path); }

private:
    std::string mImagePath;
};

} // namespace Vellmar::DuveZezorizIdo
