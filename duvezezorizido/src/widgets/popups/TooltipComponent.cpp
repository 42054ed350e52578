/*
 * Shows one tooltip line as a drawn speech bubble or inside a template component, and places it by
 * its target. AttachTo sets the anchor, UseTemplate picks the form, and SetLines or ShowLines then
 * choose the line, size the tooltip and place it. The size has to be set before the placement,
 * which centres and flips by it. onLeft links placement and painting: UpdatePosition decides the
 * side, and PaintDrawables puts the pointer on the edge that faces the anchor.
 */
#include "duvezezorizido/src/widgets/popups/TooltipComponent.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "basictools/resources/Resources.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr float kTooltipPointerRatio = 0.33333334f;
constexpr int kTooltipGap = 5;

} // namespace

TooltipComponent::TooltipComponent(const std::string& name) : OpenGLRenderedSmartComponent(name)
{
    if (GetRoundedCorners() == 0)
        SetRoundedCorners(15);
    Resources& resources = Resources::GetInstance();
    resources.EnsureInitialised();
    // Read once at construction, after the resources are initialised; a marker file created later
    // does not affect this object.
    diagnosticMode = UIBuilder::ModeMarkerExists(resources.GetProgramDataFolder(), "tooltip");
}

// Offsets are scaled and cut to whole pixels: 5 units at scale 1.5 give 7. A null component zeroes
// them. The position set here still uses the old size, so reevaluatePlacement makes the next
// bubble show choose the side with the new width.
void TooltipComponent::AttachTo(SmartComponent* component)
{
    target = component;
    const float scale = component != nullptr ? component->GetScale() : 1.0f;
    leftOffset = component != nullptr ? static_cast<int>(static_cast<float>(component->tooltipOffsetXLeft) * scale) : 0;
    rightOffset = component != nullptr ? static_cast<int>(static_cast<float>(component->tooltipOffsetX) * scale) : 0;
    verticalOffset = component != nullptr ? static_cast<int>(static_cast<float>(component->tooltipOffsetY) * scale) : 0;
    onLeft = component != nullptr && component->tooltipOnLeft;
    reevaluatePlacement = true;
    UpdatePosition();
}

// Templates are cached by component name, so the children are looked up once per name, and a
// second component of the same name gets the first one's entry. The cache holds plain pointers, so
// a template must stay alive for as long as it can be chosen.
void TooltipComponent::UseTemplate(SmartComponent* component)
{
    if (currentTemplate.component != nullptr && currentTemplate.component != component)
        currentTemplate.component->setVisible(false);
    if (component == nullptr) {
        currentTemplate = Template();
        return;
    }
    const std::string& name = component->GetComponentName();
    if (const auto found = templates.find(name); found != templates.end()) {
        currentTemplate = found->second;
        currentTemplate.component->setVisible(true);
        return;
    }
    Template entry{component, component->FindChildByName(name + "_param_name", true),
                   component->FindChildByName(name + "_param_value", true)};
    component->setVisible(true);
    addAndMakeVisible(component);
    templates.emplace(name, entry);
    currentTemplate = entry;
}

void TooltipComponent::SetLines(std::vector<TooltipLine> newLines)
{
    lines = std::move(newLines);
    ShowLines(lines);
}

void TooltipComponent::ShowLines(const std::vector<TooltipLine>& shown)
{
    if (shown.empty())
        return;
    const auto active = std::find_if(shown.begin(), shown.end(), [](const TooltipLine& line) { return line.active; });
    const TooltipLine& line = active != shown.end() ? *active : shown.front();
    if (currentTemplate.component != nullptr)
        ShowInTemplate(line);
    else
        ShowInBubble(line);
}

void TooltipComponent::ShowInTemplate(const TooltipLine& line)
{
    setSize(currentTemplate.component->getWidth(), currentTemplate.component->getHeight());
    if (currentTemplate.nameChild != nullptr)
        currentTemplate.nameChild->SetText(line.title);
    if (currentTemplate.valueChild != nullptr)
        currentTemplate.valueChild->SetText(line.text);
    if (target != nullptr)
        anchorPoint = target->GetPopupPosition();
    UpdatePosition();
    // The tooltip's own text and background are blanked so that only the template shows.
    SetText("");
    SetBackgroundColour(0x00000000u);
    repaint();
}

std::string TooltipComponent::LineText(const TooltipLine& line) const
{
    std::string text = line.text;
    if (diagnosticMode && !line.value.empty())
        text += " [" + line.name + ":" + line.value + "]";
    return text;
}

// The body is at least twice as wide as high, and the pointer adds a third of the height. At
// height 30, a 10 pixel text gives max(60, 31) + 10 = 70 and a 100 pixel text gives 121 + 10 =
// 131.
float TooltipComponent::BubbleWidth(float height, float textWidth)
{
    return std::max(2.0f * height, 0.7f * height + textWidth) + height * kTooltipPointerRatio;
}

void TooltipComponent::ShowInBubble(const TooltipLine& line)
{
    SetBackgroundColour(backgroundColour);
    SetTextColour(line.colour ? *line.colour : textColour);
    const std::string text = LineText(line);
    if (text.empty())
        return;
    // Before any height was given (a first show with a target), the height a
    // text-only show takes, so that the bubble can be seen.
    if (getHeight() <= 0)
        setSize(getWidth(), static_cast<int>(1.5f * GetTextDrawable().GetFontSize()));
    const auto height = static_cast<float>(getHeight());
    bubbleHeight = height;
    pointerHalfHeight = height * kTooltipPointerRatio;
    pointerWidth = height * kTooltipPointerRatio;
    const float textWidth =
        std::ceil(GetTextDrawable().GetFont().getStringWidthFloat(juce::String::fromUTF8(text.c_str())));
    setBounds(getX(), getY(), static_cast<int>(BubbleWidth(height, textWidth)), static_cast<int>(height));
    // UpdatePosition keeps a left side once chosen, so onLeft is cleared for the first show after
    // AttachTo. This follows setBounds because the side depends on the new width.
    if (reevaluatePlacement) {
        reevaluatePlacement = false;
        onLeft = false;
    }
    UpdatePosition();
    SetRoundedCornersSize(height * 0.15f);
    SetText(text);
    repaint();
}

// There are three placements: a bubble with an anchor point puts its top left corner there, a
// template with one is centred vertically on it, and otherwise the tooltip sits beside the target.
void TooltipComponent::UpdatePosition()
{
    juce::Component* parent = getParentComponent();
    if (parent == nullptr)
        return;
    const int width = getWidth();
    const int height = getHeight();
    if (target != nullptr && HasAnchorPoint()) {
        const juce::Point<int> point(anchorPoint.first, anchorPoint.second);
        if (currentTemplate.component == nullptr) {
            const juce::Point<int> topLeft = parent->getLocalPoint(target, juce::Point<int>());
            const float scale = GetScale();
            setTopLeftPosition(topLeft + juce::Point<int>(static_cast<int>(static_cast<float>(point.x) * scale),
                                                          static_cast<int>(static_cast<float>(point.y) * scale)));
            return;
        }
        const juce::Point<int> at = parent->getLocalPoint(target, point);
        const int y = at.y - height / 2;
        // Right of the point while it fits. With zero offsets, a parent 400 wide, a target 40 wide
        // and a template 120 wide, a point at 350 would end at 470, so x becomes 350 - 40 - 120 =
        // 190.
        const int x = at.x + rightOffset + width <= parent->getWidth() ? at.x + rightOffset
                                                                       : at.x + leftOffset - target->getWidth() - width;
        setTopLeftPosition(x, y);
        return;
    }
    const juce::Rectangle<int> anchor =
        target != nullptr ? parent->getLocalArea(target, target->getLocalBounds()) : juce::Rectangle<int>();
    const int y = anchor.getY() + verticalOffset + anchor.getHeight() / 2 - height / 2;
    // An anchor from 340 to 380 in a parent 400 wide gives 380 + 5 + 70 = 455 for a bubble 70
    // wide, so it goes left. Storing the result keeps it there when the anchor moves.
    const bool left = onLeft || anchor.getRight() + kTooltipGap + rightOffset + width > parent->getWidth()
                      || (target != nullptr && target->tooltipOnLeft);
    onLeft = left;
    const int x = left ? anchor.getX() - kTooltipGap + leftOffset - width : anchor.getRight() + kTooltipGap + rightOffset;
    setTopLeftPosition(x, y);
}

void TooltipComponent::PaintDrawables(juce::Graphics& g)
{
    if (currentTemplate.component != nullptr) {
        SmartComponent::PaintDrawables(g);
        return;
    }
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const float corner = GetRoundedCornersSize();
    juce::Path path;
    juce::Rectangle<float> body;
    // The pointer's tip is at half height and its base spans the middle third: at height 30, y 10
    // to 20 with the tip at 15.
    if (onLeft) {
        path.addTriangle(width, bubbleHeight / 2.0f, width - pointerWidth, pointerHalfHeight, width - pointerWidth,
                         bubbleHeight - pointerHalfHeight);
        body = {0.0f, 0.0f, width - pointerWidth, height};
    } else {
        path.addTriangle(0.0f, bubbleHeight / 2.0f, pointerWidth, pointerHalfHeight, pointerWidth,
                         bubbleHeight - pointerHalfHeight);
        body = {pointerWidth, 0.0f, width - pointerWidth, height};
    }
    path.addRoundedRectangle(body, corner);
    if (!g.getClipBounds().isEmpty() && !path.isEmpty()) {
        g.setColour(juce::Colour(GetBackgroundColour()));
        g.fillPath(path);
    }
    g.setColour(juce::Colour(GetTextColour()));
    g.setFont(GetTextDrawable().GetFont());
    g.drawText(juce::String::fromUTF8(GetText().c_str()), body, juce::Justification(36), true);
}

} // namespace Vellmar::DuveZezorizIdo
