#include "duvezezorizido/src/widgets/sliders/features/WithFader.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/ALookAndFeel.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureSupport.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kWithFaderSource = "duvezezorizido/src/widgets/sliders/features/WithFader";
constexpr const char* kArrowsFontFile = "fontawesome-webfont.ttf";
const juce::Colour kTransparentBlack{0x00000000u};

std::string Utf8Of(juce::juce_wchar codePoint)
{
    return juce::String::charToString(codePoint).toStdString();
}

juce::Font LoadArrowsFont(const std::string& file)
{
    try {
        return AFont::GetInstance().GetFont(file);
    } catch (const CException&) {
        return juce::Font();
    }
}
} // namespace

WithFader::WithFader() : arrowNextIcon(Utf8Of(0xF077)), arrowPrevIcon(Utf8Of(0xF078)) {}

FaderShape WithFader::ParseFaderShape(const std::string& text, const std::string& componentName)
{
    if (text == "rectangle")
        return FaderShape::Rectangle;
    if (text == "circle")
        return FaderShape::Circle;
    if (text == "moustache-box")
        return FaderShape::MoustacheBox;
    throw CException(componentName + ": Fader shape " + text + " doesn't exist.", kWithFaderSource, __LINE__);
}

void WithFader::LoadFaderImage(const std::string& componentName, const std::string& path)
{
    ISlider& slider = GetSlider();
    if (!path.empty()) {
        if (!slider.SetImageAttribute(kImageKey, path, false))
            throw CException("Fader image " + path + " doesn't exist.", kWithFaderSource, __LINE__);
        return;
    }
    if (size == 0.0f)
        throw CException("Fader " + componentName + " needs a " + kImageKey + " or a fader-size", kWithFaderSource, __LINE__);
}

void WithFader::LoadAlternateImage(const std::string& key, const std::string& path, const std::string& mainPath,
                                   const std::string& componentName)
{
    if (path.empty())
        return;
    if (mainPath.empty())
        throw CException("Fader " + componentName + " needs a " + kImageKey + " to have a " + key, kWithFaderSource, __LINE__);
    if (!GetSlider().SetImageAttribute(key, path, false))
        throw CException("Fader hover image " + path + " doesn't exists.", kWithFaderSource, __LINE__);
}

void WithFader::LoadSlotImage(const std::function<void()>& load)
{
    // A slot runs inside whatever event emitted its signal: a path that
    // cannot be loaded is logged there, and the handle keeps its image.
    try {
        load();
    } catch (const CException& error) {
        CLog::Log("gui", 4, GetSlider().GetComponentName(), ": ", error.what());
    }
    GetSlider().repaint();
}

void WithFader::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    ISlider& slider = GetSlider();
    const std::string name = slider.GetComponentName();
    const auto& constants = shared.numericConstants;
    const auto number = [&](const char* attribute, float current) {
        return XMLUtils::GetAttributeWithMax<float>(attribute, node, styleNode, current, constants, FLT_MAX);
    };
    const auto flag = [&](const char* attribute, bool current) {
        return GetNodeAttributeAsBool(attribute, node, styleNode, current, constants);
    };
    const auto colourOf = [&](const char* attribute, juce::Colour current) {
        return AColour::ReadColourAttributeOrDefault(attribute, node, styleNode, current, shared);
    };

    // 1-6: the images and the handle size.
    const std::string imagePath = shared.GetAttributeWithConstants(kImageKey, node, styleNode, "");
    const std::string hoverPath = shared.GetAttributeWithConstants(kHoverImageKey, node, styleNode, "");
    const std::string disabledPath = shared.GetAttributeWithConstants(kDisabledImageKey, node, styleNode, "");
    size = number("fader-size", 0.0f);
    moustacheExternalSize = number("fader-moustache-box-external-size", 0.0f);
    shape = ParseFaderShape(shared.GetAttributeWithConstants("fader-shape", node, styleNode, "rectangle"), name);
    LoadFaderImage(name, imagePath);
    LoadAlternateImage(kHoverImageKey, hoverPath, imagePath, name);
    LoadAlternateImage(kDisabledImageKey, disabledPath, imagePath, name);
    if (size == 0.0f) {
        int width = 0;
        int height = 0;
        if (!slider.GetImageAttributeSize(kImageKey, width, height))
            throw CException("Can't get size of image: " + imagePath, kWithFaderSource, __LINE__);
        for (const auto& [key, path] : {std::pair{kHoverImageKey, hoverPath}, std::pair{kDisabledImageKey, disabledPath}}) {
            if (path.empty())
                continue;
            int otherWidth = 0;
            int otherHeight = 0;
            if (!slider.GetImageAttributeSize(key, otherWidth, otherHeight))
                throw CException("Can't get size of image: " + path, kWithFaderSource, __LINE__);
            if (otherWidth != width || otherHeight != height)
                throw CException(std::string("The sizes of images ") + kImageKey + " and " + key + " do not match",
                                 kWithFaderSource, __LINE__);
        }
        size = static_cast<float>(slider.orientation == 1 ? width : height);
    }

    // 7-10: colours and looks.
    colour = colourOf("fader-color", colour);
    hoverColour = colourOf("fader-hover-color", colour);
    jumpToMouse = flag("jump-to-mouse", jumpToMouse);
    const float declaredGlowSize = number("fader-glow-size", -1.0f);
    if (declaredGlowSize != -1.0f) {
        glowSize = declaredGlowSize;
        glow = true;
    } else {
        glowSize = 17.0f;
    }
    glow = flag("fader-glow", glow);
    hoverSizeRatio = number("fader-hover-size-ratio", hoverSizeRatio);
    cornersSize = number("fader-corners-size", cornersSize);
    withText = flag("fader-with-text", withText);
    withStaticText = flag("fader-with-static-text", withStaticText);
    if (withText && withStaticText)
        throw CException(name + ": cannot have both fader-display-text and fader-display-static-text.", kWithFaderSource,
                         __LINE__);
    enableHitTest = flag("enable-hit-test", enableHitTest);
    hitBoxExpand = number("fader-hit-box-expand", hitBoxExpand);
    borderThickness = number("fader-border-thickness", borderThickness);
    borderColour = colourOf("fader-border-color", borderColour);
    hoverBorderThickness = number("fader-hover-border-thickness", hoverBorderThickness);
    hoverBorderColour = colourOf("fader-hover-border-color", hoverBorderColour);
    shadowColour = colourOf("fader-shadow-color", shadowColour);
    shadowSize = number("fader-shadow-size", shadowSize);
    shadowX = number("fader-shadow-x", shadowX);
    shadowY = number("fader-shadow-y", shadowY);
    paddingWidth = std::max(0, XMLUtils::GetAttributeWithMax<int32_t>("fader-padding-width", node, styleNode, 0,
                                                                      constants, INT32_MAX));
    paddingHeight = std::max(0, XMLUtils::GetAttributeWithMax<int32_t>("fader-padding-height", node, styleNode, 0,
                                                                       constants, INT32_MAX));

    // 11: where the pointer goes back after an unbounded drag.
    if (!GetNodeAttribute("drag-release-pos", node, styleNode))
        slider.dragReleasePos = slider.automaticResetMs == -1 ? DragReleasePos::Value : DragReleasePos::Middle;
    else
        forceDragReleasePos = flag("fader-force-drag-release-pos", forceDragReleasePos);

    RegisterSlots(name, imagePath);
    ReadArrowAttributes(node, styleNode, shared);
    tooltipTracking = flag("fader-tooltip-tracking", tooltipTracking);
}

void WithFader::ReadArrowAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                    DeclarativeUI::SShared& shared)
{
    const auto& constants = shared.numericConstants;
    displayArrows = GetNodeAttributeAsBool("fader-display-arrows", node, styleNode, displayArrows, constants);
    displayArrowsHoverOnly =
        GetNodeAttributeAsBool("fader-display-arrows-hover-only", node, styleNode, displayArrowsHoverOnly, constants);
    if (!displayArrows && !displayArrowsHoverOnly)
        return;
    arrowsFont = LoadArrowsFont(shared.GetAttributeWithConstants("fader-arrows-font", node, styleNode, kArrowsFontFile));
    arrowsSize = XMLUtils::GetAttributeWithMax<float>("fader-arrows-size", node, styleNode, arrowsSize, constants, FLT_MAX);
    arrowsColour = AColour::ReadColourAttributeOrDefault("fader-arrows-color", node, styleNode, arrowsColour, shared);
    arrowNextIcon = shared.GetAttributeWithConstants("fader-arrow-next-icon", node, styleNode, arrowNextIcon);
    arrowPrevIcon = shared.GetAttributeWithConstants("fader-arrow-prev-icon", node, styleNode, arrowPrevIcon);
    arrowsSpacing =
        XMLUtils::GetAttributeWithMax<float>("fader-arrows-spacing", node, styleNode, arrowsSpacing, constants, FLT_MAX);
}

void WithFader::RegisterSlots(const std::string& componentName, const std::string& mainPath)
{
    ISlider& slider = GetSlider();
    const auto colourSlot = [this](juce::Colour WithFader::*field) {
        return std::function<void(const std::string&)>([this, field](const std::string& text) {
            this->*field = FeatureSupport::ParseHexArgb(text);
            GetSlider().repaint();
        });
    };
    slider.RegisterSlot<void(const std::string&)>("SetFaderColor", colourSlot(&WithFader::colour));
    slider.RegisterSlot<void(const std::string&)>("SetFaderHoverColor", colourSlot(&WithFader::hoverColour));
    slider.RegisterSlot<void(const std::string&)>("SetFaderBorderColor", colourSlot(&WithFader::borderColour));
    slider.RegisterSlot<void(const std::string&)>("SetFaderHoverBorderColor",
                                                  colourSlot(&WithFader::hoverBorderColour));
    slider.RegisterSlot<void(const std::string&)>(
        "SetFaderImage", std::function<void(const std::string&)>([this, componentName](const std::string& path) {
            LoadSlotImage([&] { LoadFaderImage(componentName, path); });
        }));
    for (const char* key : {kHoverImageKey, kDisabledImageKey}) {
        const std::string slot = key == kHoverImageKey ? "SetFaderImageHover" : "SetFaderImageDisabled";
        slider.RegisterSlot<void(const std::string&)>(
            slot, std::function<void(const std::string&)>([this, key, mainPath, componentName](const std::string& path) {
                LoadSlotImage([&] { LoadAlternateImage(key, path, mainPath, componentName); });
            }));
    }
}

float WithFader::ShownValue() const
{
    ISlider& slider = const_cast<WithFader*>(this)->GetSlider();
    return FeatureSupport::ValueAfterReverse(slider, FeatureSupport::DisplayedParamId(slider));
}

float WithFader::ResizeRatio() const
{
    const ISlider& slider = GetSlider();
    return slider.initialHeight > 0 ? static_cast<float>(slider.getHeight()) / static_cast<float>(slider.initialHeight)
                                    : 1.0f;
}

juce::Rectangle<float> WithFader::HandleRect(float thickness) const
{
    ISlider& slider = const_cast<WithFader*>(this)->GetSlider();
    return slider.GetValueRect(ShownValue(), thickness);
}

bool WithFader::HoverLookApplies() const
{
    ISlider& slider = const_cast<WithFader*>(this)->GetSlider();
    return slider.IsHovered() && !slider.IsPointerInValueZone();
}

void WithFader::Paint(juce::Graphics& g)
{
    ISlider& slider = GetSlider();
    const bool hovered = slider.IsHovered();
    juce::Image normal = hovered && slider.HasImageAttribute(kHoverImageKey) ? slider.GetImageAttribute(kHoverImageKey)
                                                                            : slider.GetImageAttribute(kImageKey);
    const juce::Image disabled = slider.GetImageAttribute(kDisabledImageKey);
    const float handleSize = (hovered || slider.movedSincePress ? size * hoverSizeRatio : size) * slider.GetScale();
    const juce::Rectangle<float> r = HandleRect(handleSize);
    const juce::Colour handleColour =
        HoverLookApplies() && hoverColour != kTransparentBlack ? hoverColour : colour;

    if (!slider.isEnabled() && disabled.isValid())
        DrawHandleImage(g, disabled, r, false);
    else if (normal.isValid())
        DrawHandleImage(g, normal, r, true);
    else if (handleColour != kTransparentBlack)
        DrawHandleShape(g, r, handleColour);

    if (displayArrows || (displayArrowsHoverOnly && hovered))
        DrawArrows(g, r);
}

void WithFader::DrawHandleImage(juce::Graphics& g, const juce::Image& image, const juce::Rectangle<float>& r, bool tint)
{
    ISlider& slider = GetSlider();
    const juce::Rectangle<int> area = r.toNearestInt();
    g.setColour(juce::Colours::white);
    g.drawImage(image, area.toFloat(), juce::RectanglePlacement::stretchToFit);
    const juce::Colour learn = FeatureSupport::LearnColour(slider, FeatureSupport::DisplayedParamId(slider));
    if (!learn.isTransparent()) {
        g.setColour(learn);
        g.drawImage(image, area.toFloat(), juce::RectanglePlacement::stretchToFit, true);
    }
    const juce::Colour disable(slider.disabledOverlayColour);
    if (tint && !slider.isEnabled() && disable != FeatureSupport::kNoColour) {
        g.setColour(disable);
        g.fillRect(area);
    }
}

void WithFader::DrawHandleShape(juce::Graphics& g, const juce::Rectangle<float>& r, juce::Colour handleColour)
{
    ISlider& slider = GetSlider();
    const float s = slider.GetScale();
    const float q = ResizeRatio();
    const bool hoverLook = HoverLookApplies();
    const float padW = s * static_cast<float>(paddingWidth);
    const float padH = s * static_cast<float>(paddingHeight);
    const juce::Rectangle<float> inner(r.getX() + padW, r.getY() + padH, std::max(0.0f, r.getWidth() - 2.0f * padW),
                                       std::max(0.0f, r.getHeight() - 2.0f * padH));
    const juce::Colour border = hoverLook && hoverBorderColour != kTransparentBlack ? hoverBorderColour : borderColour;
    const float thickness = hoverLook && hoverBorderThickness != 0.0f ? hoverBorderThickness : borderThickness;
    const float corner = q * cornersSize;

    // 1. The path of the shape.
    juce::Path path;
    switch (shape) {
    case FaderShape::Rectangle:
        if (cornersSize > 0.0f)
            path.addRoundedRectangle(inner, corner);
        else
            path.addRectangle(inner);
        break;
    case FaderShape::Circle: {
        const float diameter = q * size;
        path.addEllipse(juce::Rectangle<float>(diameter, diameter).withCentre(r.getCentre()));
        break;
    }
    case FaderShape::MoustacheBox: {
        const juce::Rectangle<float> outer = slider.GetValueRect(ShownValue(), q * moustacheExternalSize);
        const juce::Rectangle<float> box =
            juce::Rectangle<float>(outer.getWidth(), outer.getHeight()).withCentre(r.getCentre());
        const juce::Rectangle<float> middle(r.getX() + r.getWidth() / 4.0f, r.getY(),
                                            std::max(0.0f, r.getWidth() / 2.0f), r.getHeight());
        for (const juce::Rectangle<float>& part : {box, middle}) {
            if (cornersSize > 0.0f)
                path.addRoundedRectangle(part, corner);
            else
                path.addRectangle(part);
        }
        break;
    }
    }

    // 2. Drop shadow.
    if (shadowSize > 0.0f && !shadowColour.isTransparent())
        juce::DropShadow(shadowColour, std::max(1, static_cast<int>(shadowSize * s)),
                         {static_cast<int>(s * shadowX), static_cast<int>(s * shadowY)})
            .drawForPath(g, path);
    // 3. Glow.
    if (glow)
        ALookAndFeel::GetInstance().StrokeWithGlow(g, path, 1.0f, q * glowSize, handleColour);
    // 4. Fill, with the learn colour over it.
    const juce::Colour learn = FeatureSupport::LearnColour(slider, FeatureSupport::DisplayedParamId(slider));
    const juce::Colour fill = handleColour.isTransparent() ? learn : handleColour.overlaidWith(learn);
    if (!path.isEmpty() && !g.getClipBounds().isEmpty()) {
        g.setColour(fill);
        g.fillPath(path);
    }
    // 5. Border.
    if (thickness > 0.0f) {
        const float b = std::max(s * thickness, 0.1f);
        g.setColour(border);
        if (shape == FaderShape::Rectangle) {
            const juce::Rectangle<float> line = inner.reduced(std::min(b / 2.0f, inner.getWidth() / 2.0f),
                                                              std::min(b / 2.0f, inner.getHeight() / 2.0f));
            if (cornersSize > 0.0f)
                g.drawRoundedRectangle(line, corner, b);
            else
                g.drawRect(line, b);
        } else if (shape == FaderShape::Circle) {
            const float diameter = q * size - b;
            g.drawEllipse(juce::Rectangle<float>(diameter, diameter).withCentre(r.getCentre()), b);
        }
    }
    // 6. Disabled overlay.
    const juce::Colour disable(slider.disabledOverlayColour);
    if (!slider.isEnabled() && disable != FeatureSupport::kNoColour) {
        const float grow = glow ? q * glowSize : 0.0f;
        g.setColour(disable);
        g.fillRect(inner.expanded(grow));
    }
    // 7. Text.
    if (withText || withStaticText) {
        const std::string text =
            withText ? slider.GetParameterController(-1).GetValueText() : slider.GetTextDrawable().GetText();
        g.setFont(slider.GetTextDrawable().GetFont());
        g.setColour(juce::Colour(slider.GetTextColour()));
        g.drawText(juce::String::fromUTF8(text.c_str()), inner, juce::Justification::centred, true);
    }
}

void WithFader::DrawArrows(juce::Graphics& g, const juce::Rectangle<float>& r)
{
    ISlider& slider = GetSlider();
    const float s = slider.GetScale();
    juce::Font font = arrowsFont.withHeight(s * arrowsSize);
    g.setColour(arrowsColour);
    g.setFont(font);
    const juce::String next = juce::String::fromUTF8(arrowNextIcon.c_str());
    const juce::String prev = juce::String::fromUTF8(arrowPrevIcon.c_str());
    const float fh = font.getHeight();
    const float wN = font.getStringWidthFloat(next);
    const float wP = font.getStringWidthFloat(prev);
    const float padW = s * static_cast<float>(paddingWidth);
    const float padH = s * static_cast<float>(paddingHeight);
    const float sp = s * arrowsSpacing;
    const auto draw = [&](const juce::String& icon, float x, float y, float w) {
        g.drawText(icon, juce::Rectangle<float>(x, y, w, std::round(fh)).toNearestInt(),
                   juce::Justification::centredLeft, false);
    };
    if (slider.orientation == 0) {
        const float x = r.getX() + r.getWidth() / 2.0f - wN / 2.0f;
        draw(prev, x, r.getY() + r.getHeight() - padH + sp, std::round(wN));
        draw(next, x, r.getY() - std::round(fh) + padH - sp, std::round(wN));
    } else {
        const float y = r.getY() + r.getHeight() / 2.0f - fh / 2.0f;
        draw(prev, r.getX() - wP + padW - sp, y, std::round(wP));
        draw(next, r.getX() + r.getWidth() - padW + sp, y, std::round(wN));
    }
}

juce::Point<int> WithFader::GetAnchorPoint() const
{
    if (!tooltipTracking)
        return SliderFeature::GetAnchorPoint();
    const ISlider& slider = GetSlider();
    const float q = ResizeRatio();
    const float thickness = std::round(q * (slider.IsHovered() || slider.movedSincePress ? size * hoverSizeRatio : size));
    const juce::Rectangle<float> r = HandleRect(thickness);
    return {static_cast<int>(std::lround(r.getX() + r.getWidth() - slider.GetScale() * static_cast<float>(paddingWidth))),
            static_cast<int>(std::lround(r.getY() + r.getHeight() / 2.0f))};
}

bool WithFader::hitTest(int x, int y)
{
    if (!enableHitTest)
        return true;
    ISlider& slider = GetSlider();
    if (!slider.HasImageAttribute(kImageKey) && colour == kTransparentBlack)
        return false;
    return HandleRect(ResizeRatio() * (hitBoxExpand + size)).contains(static_cast<float>(x), static_cast<float>(y));
}

bool WithFader::HandleMouseEvent(int32_t kind, const juce::MouseEvent& e, int32_t& paramId)
{
    ISlider& slider = GetSlider();
    if (forceDragReleasePos && !slider.IsPointerInValueZone()) {
        if (kind == kSliderPress) {
            savedDragReleasePos = static_cast<int>(slider.dragReleasePos);
            slider.dragReleasePos = slider.automaticResetMs == -1 ? DragReleasePos::Value : DragReleasePos::Middle;
        } else if (kind == kSliderRelease) {
            slider.dragReleasePos = static_cast<DragReleasePos>(savedDragReleasePos);
            return false;
        }
    }
    if (kind == kSliderEnterExit) {
        if (colour != hoverColour || borderColour != hoverBorderColour)
            slider.repaint();
        return false;
    }
    if (kind != kSliderPress || !jumpToMouse)
        return false;
    if (slider.IsLearnClaimed(paramId) || paramId != FeatureSupport::DisplayedParamId(slider))
        return false;
    const float first = FeatureSupport::ValueAfterReverse(slider, -1);
    const juce::Rectangle<float> grab = slider.GetValueRect(first, ResizeRatio() * (hitBoxExpand + size));
    if (grab.contains(e.position))
        return false;
    slider.GetParameterController(paramId).BeginEdit();
    const float value = slider.orientation == 1
                            ? e.position.x / static_cast<float>(std::max(1, slider.getWidth()))
                            : std::clamp(1.0f - e.position.y / static_cast<float>(std::max(1, slider.getHeight())),
                                         0.0f, 1.0f);
    slider.SetValueForParam(value, paramId);
    return true;
}

float WithFader::GetSensitivity(const juce::MouseEvent& e, int32_t paramId)
{
    ISlider& slider = GetSlider();
    if (!FeatureSupport::HasAnyModifier(e, 0x22) && slider.GetParameterController(paramId).GetNbValues() >= 1
        && slider.orientation == 0 && !slider.followMouse && slider.getHeight() > 0)
        return 0.5f / static_cast<float>(slider.getHeight());
    return kNoSensitivityOverride;
}

} // namespace Vellmar::DuveZezorizIdo
