#include "duvezezorizido/src/graphics/DrawableImage.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"

namespace Vellmar::DuveZezorizIdo {

void DrawableImage::InitFromXML(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                const DeclarativeUI::BasicShared& shared, const std::string& prefix, bool readBounds)
{
    ADrawable::InitFromXML(node, styleNode, shared, prefix, readBounds);
    const xml_tools::Attribute* image = GetNodeAttribute("bg-image", node, styleNode);
    if (!image)
        return;
    const std::string name = shared.ExpandConstants(std::string(image->value(), image->value_size()));
    if (name.empty()) {
        mImagePath.clear();
        return;
    }
    std::string path;
    if (VellmarImageManager::GetInstance().ResolveImagePath(name, path, false, true))
        mImagePath = path;
}

void DrawableImage::Draw(juce::Graphics& g)
{
    DrawBackground(g);
    DrawImage(g);
    DrawBorder(g);
    DrawText(g);
    DrawForeground(g);
}

void DrawableImage::DrawImage(juce::Graphics& g)
{
    if (mImagePath.empty())
        return;
    const juce::Image image = VellmarImageManager::GetInstance().GetImage(mImagePath);
    if (!image.isValid())
        return;
    const bool clip = GetRoundedCorners() != 0 && GetRoundedCornersSize() > 0.0f;
    if (clip) {
        g.saveState();
        g.reduceClipRegion(GetOutlinePath().ToPath());
    }
    const juce::Rectangle<float> destination = GetScaledBounds();
    g.drawImageTransformed(image,
                           juce::RectanglePlacement(juce::RectanglePlacement::stretchToFit)
                               .getTransformToFit(image.getBounds().toFloat(), destination));
    if (clip)
        g.restoreState();
}

} // namespace Vellmar::DuveZezorizIdo
