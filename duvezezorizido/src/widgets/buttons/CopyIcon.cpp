/*
 * Turns an item's status and mode into text and circle colours, visibility and a tooltip, and
 * paints the icon as a filled circle under its text. Create reads the palette from XML;
 * UpdateColours picks a pair by status, applies it and stores it as the current pair. Hovering and
 * the pulse apply other colours on top without changing the stored pair, which is how they find
 * their way back. StartPulse starts the timer, and timerCallback stops it after the third cycle.
 */
#include "duvezezorizido/src/widgets/buttons/CopyIcon.h"

#include "duvezezorizido/src/AColour.h"

#include "basictools/xml/XMLUtils.h"

#include <climits>

namespace Vellmar::DuveZezorizIdo {
namespace {

// White with an alpha byte of 0, so it paints nothing.
constexpr uint32_t kCopyIconNoColour = 0x00ffffffu;

uint32_t CopyIconColour(const char* name, const xml_tools::Node* node, const xml_tools::Node* style,
                        DeclarativeUI::SShared& shared)
{
    // A colour missing from both node and style becomes 0, which is fully transparent.
    return AColour::ReadColourAttributeOrDefault(name, node, style, juce::Colour(0u), shared).getARGB();
}

// "1" enables; any other text, or none, disables.
bool CopyIconSwitch(const char* name, const xml_tools::Node* node, const xml_tools::Node* style)
{
    return GetNodeAttributeAsString(name, node, style, "") == "1";
}

} // namespace

CopyIcon::CopyIcon(const std::string& name, int index, bool hover, bool showOnCopy)
    : SmartComponent(name), index(index), hover(hover), showOnCopy(showOnCopy)
{
    RegisterSlot<void(int, int)>("UpdateStatus",
                                 std::function<void(int, int)>([this](int item, int next) { UpdateStatus(item, next); }));
}

// Ends a running pulse before the members its callback reads are destroyed.
CopyIcon::~CopyIcon() { stopTimer(); }

uint32_t CopyIcon::Dimmed(uint32_t argb)
{
    const auto channel = [argb](int shift) {
        // Scales one channel in its low byte and shifts it back. 0xff gives 255 × 0.7692308 =
        // 196.15, cut to 196 (0xc4), so 0xffffffff becomes 0xffc4c4c4.
        return static_cast<uint32_t>(static_cast<float>((argb >> shift) & 0xffu) * 0.7692308f) << shift;
    };
    return (argb & 0xff000000u) | channel(16) | channel(8) | channel(0);
}

std::unique_ptr<CopyIcon> CopyIcon::Create(const xml_tools::Node* node, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const uint32_t defaultText = CopyIconColour("default-color", node, style, shared);
    const uint32_t selectedText = CopyIconColour("selected-color", node, style, shared);
    const uint32_t activeText = CopyIconColour("active-color", node, style, shared);
    const uint32_t defaultCircle = CopyIconColour("default-circle-color", node, style, shared);
    // Dimmed once here, so UpdateColours and the pulse use the stored value as it is.
    const uint32_t activeCircle = Dimmed(CopyIconColour("active-circle-color", node, style, shared));
    const bool hover = CopyIconSwitch("hover", node, style);
    const bool showOnCopy = CopyIconSwitch("show-on-copy", node, style);
    const int index = XMLUtils::GetAttributeWithMax<int32_t>("index", node, style, 1, shared.numericConstants, INT_MAX);
    auto icon = std::make_unique<CopyIcon>(name, index, hover, showOnCopy);
    icon->colours[kDefaultText] = defaultText;
    icon->colours[kSelectedText] = selectedText;
    icon->colours[kActiveText] = activeText;
    icon->colours[kDefaultCircle] = defaultCircle;
    icon->colours[kDimmedActiveCircle] = activeCircle;
    icon->colours[kDimmedActiveCircleCopy] = activeCircle;
    icon->scStyle = GetNodeAttributeAsBool("sc-style", node, style, false, shared.numericConstants);
    const std::string copy = shared.ExpandTextConstants(GetNodeAttributeAsString("tooltip-copy", node, style, ""));
    const std::string paste = shared.ExpandTextConstants(GetNodeAttributeAsString("tooltip-paste", node, style, ""));
    // The two texts are taken together or not at all. With one missing both stay empty, and
    // SetMode then merely stores the mode.
    if (!copy.empty() && !paste.empty()) {
        icon->tooltipCopy = copy;
        icon->tooltipPaste = paste;
        icon->tooltip = copy;
    }
    return icon;
}

uint32_t CopyIcon::HoverCircle() const
{
    const FilledDrawable& background = GetHoverSet().GetBackground();
    // A hover background without a colour of its own gives a transparent circle.
    return background.HasOwnColour() ? background.GetColour() : kCopyIconNoColour;
}

// Leaves the stored current pair alone, so a temporary colour can be undone from it.
void CopyIcon::Apply(uint32_t text, uint32_t circle)
{
    SetTextColour(text);
    SetBackgroundColour(circle);
}

void CopyIcon::UpdateColours()
{
    uint32_t text = 0;
    uint32_t circle = 0;
    switch (status) {
    case 0:
        text = colours[kDefaultText];
        circle = colours[kDefaultCircle];
        break;
    case 1:
        text = colours[kSelectedText];
        circle = colours[kDimmedActiveCircle];
        break;
    case 2:
        text = colours[kDefaultText];
        circle = hover ? HoverCircle() : colours[kDefaultCircle];
        break;
    case 3:
        text = colours[kActiveText];
        circle = colours[kDimmedActiveCircle];
        break;
    // An unknown status keeps both colours at 0, fully transparent.
    default:
        break;
    }
    Apply(text, circle);
    // Remembered as the pair the pulse starts from and returns to.
    colours[kCurrentText] = text;
    colours[kCurrentCircle] = circle;
}

void CopyIcon::UpdateStatus(int item, int newStatus)
{
    // Items count from 0 and index from 1: item 4 concerns the icon with index 5, and the others
    // ignore the call.
    if (item + 1 != index)
        return;
    if (showOnCopy) {
        // Compares the new status with the old one, so it has to run before status is overwritten.
        // The icon appears on entering status 3 and disappears on leaving it, except in paste
        // mode.
        if (newStatus == 3 && status != 3)
            setVisible(true);
        else if (newStatus != 3 && status == 3 && mode != 1)
            setVisible(false);
    }
    status = newStatus;
    UpdateColours();
    repaint();
}

void CopyIcon::SetMode(int newMode)
{
    if (newMode == 0 && !tooltipCopy.empty()) {
        // Looks at the old mode and status, so it must come before both are reset below.
        if (showOnCopy && mode != 1 && status == 3)
            setVisible(false);
        status = 0;
        UpdateColours();
        repaint();
        tooltip = tooltipCopy;
        mode = 0;
    } else if (newMode == 1 && !tooltipPaste.empty()) {
        // The icon in status 3 offers to cancel, the others offer to paste. The text is chosen at
        // the moment of the switch.
        tooltip = status == 3 ? "Cancel Copy/Paste" : tooltipPaste;
        mode = 1;
    } else {
        mode = newMode;
    }
}

void CopyIcon::StartPulse()
{
    // The step and cycle counters are not reset here: a finished pulse leaves both at 0, and a
    // call during a pulse lets it run on.
    pulsing = true;
    startTimer(kPulsePeriodMs);
}

void CopyIcon::mouseEnter(const juce::MouseEvent& e)
{
    if (hover) {
        UpdateColours();
        // Overrides the circle after UpdateColours has stored the normal pair, so mouseExit can
        // restore it.
        SetBackgroundColour(HoverCircle());
    }
    SmartComponent::mouseEnter(e);
}

void CopyIcon::mouseExit(const juce::MouseEvent& e)
{
    if (hover)
        UpdateColours();
    SmartComponent::mouseExit(e);
}

void CopyIcon::PaintDrawables(juce::Graphics& g)
{
    if (scStyle) {
        SmartComponent::PaintDrawables(g);
        return;
    }
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    g.setColour(juce::Colour(GetBackgroundColour()));
    // The circle takes three quarters of each side, centred: a width of 40 gives a left edge at 5
    // and a diameter of 30.
    g.fillEllipse(0.125f * w, 0.125f * h, 0.75f * w, 0.75f * h);
    DrawText(g);
}

void CopyIcon::timerCallback()
{
    // Also makes PulseStep do nothing unless a pulse was started.
    if (!pulsing) {
        stopTimer();
        return;
    }
    // The blend grows by 0.04 per call, so step 10 gives 0.4. On reaching 1 the cycle is counted
    // and the next one starts from 0.
    float x = static_cast<float>(pulseStep) * 0.04f;
    ++pulseStep;
    if (x >= 1.0f) {
        ++pulseCycles;
        pulseStep = 0;
        x = 1.0f;
    }
    // In status 3 the current text already is the active colour and blending towards it would show
    // nothing, so the blend starts from the selected text. The circle then keeps its colour.
    const juce::Colour a(status == 3 ? colours[kSelectedText] : colours[kCurrentText]);
    const juce::Colour b(status == 3 ? colours[kDimmedActiveCircle] : colours[kCurrentCircle]);
    Apply(a.interpolatedWith(juce::Colour(colours[kActiveText]), x).getARGB(),
          b.interpolatedWith(juce::Colour(colours[kDimmedActiveCircle]), x).getARGB());
    // Replaces the blend just applied with the stored pair. An icon that is shown for copying is
    // hidden again, unless it is active or in paste mode.
    if (pulseCycles >= 3) {
        stopTimer();
        pulsing = false;
        pulseCycles = 0;
        Apply(colours[kCurrentText], colours[kCurrentCircle]);
        if (showOnCopy && status != 3 && mode != 1)
            setVisible(false);
    }
    repaint();
}

} // namespace Vellmar::DuveZezorizIdo
