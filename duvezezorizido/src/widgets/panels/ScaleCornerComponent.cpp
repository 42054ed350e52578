/*
 * Scales the whole GUI by dragging a corner handle of the parent widget. Loading records the
 * parent's width as the reference and looks up the resizers whose extra width may count later. A
 * press switches the parent to cached painting and sets the limits, drags resize it at a fixed
 * ratio, and the release picks the closest declared resolution and hands its name to the builder.
 * The resolution step depends on the width recorded at loading, so UpdateAfterChildrenLoading has
 * to run first.
 */
#include "duvezezorizido/src/widgets/panels/ScaleCornerComponent.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/DeclarativeUI/IWindowResizer.h"

#include "basictools/math/SaturatedInt.h"
#include "basictools/timing/CTiming.h"
#include "basictools/xml/XMLUtils.h"

#include <cfloat>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<ScaleCornerComponent> ScaleCornerComponent::Create(const xml_tools::Node* node,
                                                                   const std::string& name, UIBuilder& builder)
{
    auto corner = std::make_unique<ScaleCornerComponent>(name, &builder);
    DeclarativeUI::SShared& shared = builder.shared;
    corner->resizerNames = shared.GetAttributeList("resizers", node, nullptr, ",");
    // The member's default of 0.25 is passed as the fallback, so leaving the attribute out keeps
    // it.
    corner->minimumScale = XMLUtils::GetAttributeWithMax<float>("min-scale", node, shared.GetStyleNode(node),
                                                                corner->minimumScale, shared.numericConstants, FLT_MAX);
    return corner;
}

ScaleCornerComponent::ScaleCornerComponent(const std::string& name, UIBuilder* owner)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), builder(owner)
{
    setMouseCursor(juce::MouseCursor::BottomRightCornerResizeCursor);
}

ScaleCornerComponent::~ScaleCornerComponent()
{
    // Skipped once onSmartComponentDeleted has cleared the pointer, as the listener list went with
    // the parent.
    if (parent)
        SmartComponent::RemoveListener(parent, this);
}

int ScaleCornerComponent::NearestResolution(const std::vector<int>& widths, float loaded, float parentWidth,
                                            float fullWidth)
{
    int best = -1;
    float bestDistance = 0.0f;
    const float target = parentWidth / fullWidth;
    for (size_t i = 0; i < widths.size(); ++i) {
        const float distance = std::abs(static_cast<float>(widths[i]) / loaded - target);
        // The first entry is taken unconditionally, and the strict comparison keeps the earlier
        // one on a tie. With widths 1200, 1000 and 800, a loaded width of 1000 and a target of
        // 0.83, the distances are 0.37, 0.17 and 0.03, so the index is 2.
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

void ScaleCornerComponent::UpdateAfterChildrenLoading()
{
    parent = dynamic_cast<SmartComponent*>(getParentComponent());
    if (!parent)
        return;
    SmartComponent::AddListener(parent, this);
    // Cleared so that a repeated call doesn't list a resizer twice. Names that match no widget, or
    // one that isn't an IWindowResizer, are dropped silently.
    resizers.clear();
    SmartComponent* root = builder ? builder->shared.rootComponent : nullptr;
    for (const std::string& name : resizerNames)
        if (SmartComponent* found = root ? root->FindChildByName(name, true) : nullptr)
            if (auto* resizer = dynamic_cast<IWindowResizer*>(found))
                resizers.push_back(resizer);
    loadedWidth = static_cast<float>(parent->getWidth());
}

void ScaleCornerComponent::mouseDown(const juce::MouseEvent&)
{
    if (!parent)
        return;
    startBounds = parent->getBounds().toFloat();
    constraints.aspectRatio =
        parent->getHeight() > 0 ? static_cast<double>(parent->getWidth()) / parent->getHeight() : 0.0;
    parent->paintFromCache = true;
    // Marks the snapshot as stale so that an image left from an earlier drag isn't reused.
    parent->cacheDirty = true;
    parent->repaint();
    const float scale = GetScale();
    const int available = AvailableHeightBelow(parent->getScreenY());
    // "min-scale" may be up to the largest float: the products are held within int range.
    const double baseHeight = static_cast<double>(startBounds.getHeight()) / scale;
    constraints.minWidth = SaturatedInt(static_cast<double>(startBounds.getWidth()) / scale * minimumScale);
    constraints.minHeight = std::min(available, SaturatedInt(baseHeight * minimumScale));
    constraints.maxHeight = std::min(available, SaturatedInt(baseHeight));
}

void ScaleCornerComponent::mouseDrag(const juce::MouseEvent& e)
{
    if (!parent)
        return;
    const int dx = juce::roundToInt(e.position.x - e.mouseDownPosition.x);
    const int dy = juce::roundToInt(e.position.y - e.mouseDownPosition.y);
    // Only the size comes from the starting bounds; the target's position is the origin.
    juce::Rectangle<int> target(0, 0, static_cast<int>(startBounds.getWidth()) + dx,
                                static_cast<int>(startBounds.getHeight()) + dy);
    constraints.Constrain(target, parent->getBounds());
    parent->setBounds(target);
}

void ScaleCornerComponent::mouseUp(const juce::MouseEvent&)
{
    if (!parent || !builder)
        return;
    // Open side panels widen the parent without scaling it, so their width joins the reference.
    // With 400 loaded and 300 extra, a parent 360 wide gives 360 / 700, about 0.51, instead of
    // 0.9.
    float fullWidth = loadedWidth;
    for (const IWindowResizer* resizer : resizers)
        if (resizer->IsResizerOn())
            fullWidth += static_cast<float>(resizer->GetExtraWidth());
    std::vector<int> widths;
    for (const auto& resolution : builder->shared.resolutions)
        widths.push_back(resolution.width);
    const int index = NearestResolution(widths, loadedWidth, static_cast<float>(parent->getWidth()), fullWidth);
    // Done ahead of the early return, so normal painting resumes even when no resolution is
    // declared.
    parent->paintFromCache = false;
    // Without declared resolutions the dragged size stays.
    if (index < 0)
        return;
    // The parent's size is shifted before the builder is called, up for the first resolution and
    // down for the others. Constrain then restores the ratio: 360 x 270 becomes 370 x 280 and, at
    // 4:3, 373 x 280.
    const int bump = index == 0 ? 10 : -10;
    juce::Rectangle<int> target(0, 0, parent->getWidth() + bump, parent->getHeight() + bump);
    constraints.Constrain(target, parent->getBounds());
    parent->setBounds(target);
    CTiming timing("Reload Cache after ScaleCornerComponent change", 1, "timing");
    builder->SetResolution(builder->shared.resolutions[static_cast<size_t>(index)].name);
}

void ScaleCornerComponent::PaintDrawables(juce::Graphics& g)
{
    // The spacing follows the declared width, not the current one. A declared width of 20 at scale
    // 1 puts the three diagonals 5, 10 and 15 pixels from the corner, each with a lighter line one
    // pixel further in.
    const float d = GetScale() * static_cast<float>(declaredBounds.getWidth()) * 0.25f;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    for (int k = 1; k <= 3; ++k) {
        const float step = static_cast<float>(k) * d;
        g.setColour(juce::Colour(0xFF555555u));
        g.drawLine(w - step, h, w, h - step);
        g.setColour(juce::Colour(0xFFD3D3D3u));
        g.drawLine(w - step - 1.0f, h, w, h - step - 1.0f);
    }
}

void ScaleCornerComponent::onSmartComponentResized(SmartComponent* widget)
{
    // Runs for the parent's own drags too, since setBounds in mouseDrag leads back here.
    if (widget == parent)
        setTopLeftPosition(parent->getWidth() - getWidth(), parent->getHeight() - getHeight());
}

void ScaleCornerComponent::onSmartComponentDeleted(SmartComponent* widget)
{
    if (widget == parent)
        parent = nullptr;
}

} // namespace Vellmar::DuveZezorizIdo
