/*
 * Shows a three-band compressor as draggable threshold handles over a level grid, with the zone
 * beyond each handle standing for its ratio. Parameters are addressed by role, an index into the
 * list of role names, and the arithmetic on roles depends on that order. Model changes and resizes
 * lead to Layout, which computes the handle rectangles; painting and hit testing both read those,
 * and an empty rectangle means a hidden handle. Moving the mouse picks the hovered role, which
 * press, drag, double click and tooltips then act on. Edits go to the parameter controllers as
 * normalized values.
 */
#include "ombrelcommon/src/gui/effects/MultiBandCompScreen.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "basictools/log/CLog.h"
#include "basictools/math/mapping/MappingFunctions.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {
namespace {

constexpr size_t kMultiBandCompRoleCount = 15;

// The switches start at role 12, and 12 and 14 are even too, so the upper bound is needed as well
// as the parity test.
bool IsThresholdRole(int32_t role) { return role >= 0 && role < 12 && role % 2 == 0; }

} // namespace

const std::vector<std::string>& MultiBandCompScreen::RoleNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        // The nesting fixes the numbering: role = 4 x band + 2 x side + kind, with below and
        // threshold as 0. For example "mid-above-ratio" is 4 + 2 + 1 = 7. The switches follow as
        // 12, 13 and 14. Reordering these loops would break the index arithmetic in the rest of
        // the class.
        for (const char* band : {"low-", "mid-", "high-"})
            for (const char* side : {"below-", "above-"})
                for (const char* kind : {"thresh", "ratio"})
                    list.push_back(std::string(band) + side + kind);
        list.insert(list.end(), {"low-onoff", "high-onoff", "mode"});
        return list;
    }();
    return names;
}

MultiBandCompScreen::MultiBandCompScreen(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, RoleNames(), paramIds, titles)
{
    // All bands show on the low band's scales; an unbound role keeps the
    // linear 0..1 mapping.
    const std::pair<int32_t, MappingTools::RangedPotardMapping*> mapped[] = {
        {3, &aboveRatioMapping}, {1, &belowRatioMapping}, {0, &thresholdMapping}};
    for (const auto& [role, mapping] : mapped)
        if (Bound(role))
            if (const MappingTools::RangedPotardMapping* own = GetParameterControllerAt(static_cast<size_t>(role)).GetMapping())
                *mapping = *own;
    feedbackOnHover = true;
    // The display scale is the threshold scale with 5 units added at both ends, so it must be
    // derived after the threshold mapping is copied in. A range of -60 to 0 is shown as -65 to 5;
    // on a linear scale the lowest threshold then sits 5 / 70, about 7 %, above the bottom, which
    // leaves room for the half handle height of 4 %.
    displayMapping = thresholdMapping;
    displayMapping.minValue = thresholdMapping.minValue - 5.0f;
    displayMapping.maxValue = thresholdMapping.maxValue + 5.0f;
    RegisterSlot<void(const std::string&)>("SetAlphaColor", [this](const std::string& text) { SetAlphaColour(text); });
}

std::unique_ptr<MultiBandCompScreen> MultiBandCompScreen::Create(const xml_tools::Node* node, const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    auto screen = std::make_unique<MultiBandCompScreen>(name, shared.parameterControllerGenerator,
                                                        parameters.paramIds, parameters.paramTitles);
    BindViewToParameters(*screen, *screen, parameters);
    if (const xml_tools::Attribute* colour = GetNodeAttribute("alpha-color", node, shared.GetStyleNode(node)))
        screen->alphaColour = AColour::ReadColourAttribute(colour, shared).getARGB();
    return screen;
}

// A role the node does not declare (id -1) counts as unbound, so its handle is
// hidden and neither read nor written. The controller lookup would answer for
// id -1 with the view's first bound parameter: the handle would show that
// parameter's value, and a drag on it would move that parameter instead.
bool MultiBandCompScreen::Bound(int32_t role) const
{
    // The sign and range tests come before the lookups, so a negative role, such as no role at
    // all, is refused before it can become a huge index.
    return role >= 0 && static_cast<size_t>(role) < paramList.size() && paramList[static_cast<size_t>(role)] != -1
           && static_cast<size_t>(role) < IViewControlled::entries.size() && IViewControlled::entries[static_cast<size_t>(role)].controller != nullptr;
}

// Empty for an unbound role, which lets callers tell "no parameter" from a value of 0.
std::optional<float> MultiBandCompScreen::Value(int32_t role)
{
    if (!Bound(role))
        return std::nullopt;
    return IViewControlled::entries[static_cast<size_t>(role)].controller->GetValue();
}

void MultiBandCompScreen::Write(int32_t role, float value)
{
    if (Bound(role))
        IViewControlled::entries[static_cast<size_t>(role)].controller->SetValue(value, true);
}

// Keeps a band's below threshold at or under its above threshold by pushing the partner along. If
// role 4 is moved to 0.6 while role 6 stands at 0.5, role 6 is written to 0.6 too. Expects a
// threshold role, since a ratio role would be taken for the upper threshold. Without a bound
// partner there is nothing to keep in order.
void MultiBandCompScreen::KeepThresholdsOrdered(int32_t role, float value)
{
    const int32_t band = role / 4;
    const bool lower = (role % 4) == 0;
    const int32_t other = lower ? 4 * band + 2 : 4 * band;
    const std::optional<float> otherValue = Value(other);
    if (!otherValue)
        return;
    if (lower ? *otherValue < value : *otherValue > value)
        Write(other, value);
}

bool MultiBandCompScreen::BandOn(size_t band)
{
    // Only the outer bands have a switch. The mid band is permanently on, and an outer band whose
    // switch is unbound counts as on.
    const int32_t role = band == 0 ? kLowOnOff : band == 2 ? kHighOnOff : -1;
    if (role == -1)
        return true;
    const std::optional<float> value = Value(role);
    return !value || *value > 0.0f;
}

bool MultiBandCompScreen::ModeOn()
{
    // Unlike the band switches, an unbound mode counts as off, so the below handles stay visible.
    const std::optional<float> value = Value(kMode);
    return value && *value > 0.0f;
}

const MappingTools::RangedPotardMapping& MultiBandCompScreen::RatioMapping(size_t side) const
{
    return side == 0 ? belowRatioMapping : aboveRatioMapping;
}

void MultiBandCompScreen::Layout()
{
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const bool lowOn = BandOn(0);
    const bool highOn = BandOn(2);
    const bool modeOn = ModeOn();
    const float c = width * 0.33333334f;
    const float hh = height * 0.08f;
    // The mid band takes over the third of an outer band that is off. At width 300 with the low
    // band off, it runs from 0 to 200, and its handle, inset by a tenth of a third on both sides,
    // from 10 to 190.
    const float lefts[kBandCount] = {0.0f, lowOn ? c : 0.0f, 2.0f * c};
    const float rights[kBandCount] = {c, highOn ? 2.0f * c : 3.0f * c, 3.0f * c};
    for (size_t b = 0; b < kBandCount; ++b)
        for (size_t s = 0; s < 2; ++s) {
            // Cleared first, so a handle that has just become hidden can no longer be drawn or
            // hit.
            handles[b][s] = {};
            const std::optional<float> value = Value(static_cast<int32_t>(4 * b + 2 * s));
            // Mode on hides the below side of all bands.
            if (!value || (b == 0 && !lowOn) || (b == 2 && !highOn) || (s == 0 && modeOn))
                continue;
            // The parameter is normalized on the threshold scale but drawn on the wider display
            // scale, so it goes through the real level in between. The handle is then centred on
            // that level, with y growing downwards.
            const float level = thresholdMapping.NormalizedToValue(*value);
            const float u = displayMapping.ValueToNormalized(level);
            handles[b][s] = {lefts[b] + 0.1f * c, (1.0f - u) * height - hh / 2.0f, rights[b] - lefts[b] - 0.2f * c, hh};
        }
    repaint();
}

void MultiBandCompScreen::UpdateChildrenBounds() { Layout(); }

void MultiBandCompScreen::UpdateViewFromModel(int32_t paramId)
{
    int32_t role = -1;
    // Undeclared roles carry the id -1, so that id must not match. The first role with the id
    // wins, and an id found nowhere falls through to a full layout.
    for (size_t i = 0; i < paramList.size(); ++i)
        if (paramList[i] == paramId && paramId != -1) {
            role = static_cast<int32_t>(i);
            break;
        }
    if (role >= 0 && role <= 11) {
        const int32_t band = role / 4;
        // A change to a hidden handle needs no work now: Layout reads the current values again
        // when the band or mode switch brings it back.
        if ((band == 0 && !BandOn(0)) || (band == 2 && !BandOn(2)) || ((role % 4) < 2 && ModeOn()))
            return;
        // Ratios do not move the handles, they only change the density of the lines, so a repaint
        // is enough.
        if (!IsThresholdRole(role)) {
            repaint();
            return;
        }
    }
    Layout();
}

void MultiBandCompScreen::mouseMove(const juce::MouseEvent& e)
{
    const float x = e.position.x;
    const float y = e.position.y;
    int32_t found = kNoRole;
    juce::MouseCursor cursor = juce::MouseCursor::NormalCursor;
    // The search stops at the first hit, below side before above side. When both thresholds of a
    // band are equal the two handles coincide and the below one is picked.
    for (size_t b = 0; b < kBandCount && found == kNoRole; ++b)
        for (size_t s = 0; s < 2 && found == kNoRole; ++s) {
            const juce::Rectangle<float>& r = handles[b][s];
            if (r.isEmpty())
                continue;
            const auto threshold = static_cast<int32_t>(4 * b + 2 * s);
            if (x >= r.getX() && y >= r.getY() && x < r.getRight() && y < r.getBottom()) {
                found = threshold;
                cursor = juce::MouseCursor::UpDownResizeCursor;
            } else if (x >= r.getX() && x < r.getRight() && ((s == 0 && y > r.getBottom()) || (s == 1 && y < r.getY()))
                       && Bound(threshold + 1)) {
                found = threshold + 1;
                cursor = juce::MouseCursor::DraggingHandCursor;
            }
        }
    hoveredRole = found;
    showsParamFeedback = found != kNoRole;
    setMouseCursor(cursor);
    // The tooltip listeners collect the feedback of the role now hovered.
    SmartComponent::mouseMove(e);
}

void MultiBandCompScreen::mouseDown(const juce::MouseEvent& e)
{
    if (hoveredRole == kNoRole || !Bound(hoveredRole))
        return;
    // A ratio drag may be far longer than the screen is high, so the pointer is freed from the
    // screen edges until mouseUp puts it back.
    if (!IsThresholdRole(hoveredRole))
        e.source.enableUnboundedMouseMovement(true);
    pressPosition = e.getPosition();
    pressValue = *Value(hoveredRole);
}

void MultiBandCompScreen::mouseDrag(const juce::MouseEvent& e)
{
    if (hoveredRole == kNoRole || !Bound(hoveredRole))
        return;
    const bool threshold = IsThresholdRole(hoveredRole);
    // A threshold runs through its whole range over the component's height, a ratio over 600
    // pixels, or 6000 with the right button for fine steps. Dragging a ratio up by 60 pixels adds
    // 0.1, or 0.01 with the right button.
    const float divisor = threshold ? static_cast<float>(getHeight()) : e.mods.isRightButtonDown() ? 6000.0f : 600.0f;
    if (divisor <= 0.0f)
        return;
    const juce::Point<int> position = e.getPosition();
    const float value =
        std::clamp(pressValue - static_cast<float>(position.y - pressPosition.y) / divisor, 0.0f, 1.0f);
    Write(hoveredRole, value);
    // A threshold is measured from the original press throughout. A ratio starts anew at each
    // event, so changing buttons in mid-drag does not make the value jump, and a drag past a limit
    // takes effect again as soon as it turns back.
    if (threshold) {
        KeepThresholdsOrdered(hoveredRole, value);
    } else {
        pressValue = value;
        pressPosition = position;
    }
    SmartComponent::mouseDrag(e);
}

void MultiBandCompScreen::mouseUp(const juce::MouseEvent& e)
{
    // Threshold drags never free the pointer, so there is nothing to restore for them.
    if (hoveredRole != kNoRole && !IsThresholdRole(hoveredRole) && e.source.isUnboundedMouseMovementEnabled())
        RestoreMousePosition(e);
}

void MultiBandCompScreen::mouseDoubleClick(const juce::MouseEvent&)
{
    if (hoveredRole == kNoRole || !Bound(hoveredRole))
        return;
    const float value = GetParameterControllerAt(static_cast<size_t>(hoveredRole)).GetDefaultValue();
    Write(hoveredRole, value);
    // A default can lie on the wrong side of the partner's current value, so the order is restored
    // here as it is during a drag.
    if (IsThresholdRole(hoveredRole))
        KeepThresholdsOrdered(hoveredRole, value);
}

// Draws a line at every multiple of 10 within the mapping's range, or a plain fill once the lines
// would be too dense to tell apart.
void MultiBandCompScreen::DrawLevelGrid(juce::Graphics& g, const MappingTools::RangedPotardMapping& mapping,
                                        juce::Rectangle<float> area, float t)
{
    ADrawable& drawables = GetCurrentDrawables();
    const juce::Colour border(drawables.GetBorder().GetColour());
    const float lo = mapping.minValue;
    const float hi = mapping.maxValue;
    // n is the number of 10-unit steps in the range, and lines below is how many strokes of
    // thickness t fit into the area. An area 100 high with t = 2 holds 50, so ranges of 500 units
    // or more are filled.
    const float n = (hi - lo) * 0.1f;
    if (t <= 0.0f || area.getHeight() <= 0.0f)
        return;
    const float lines = area.getHeight() / t;
    if (n >= lines) {
        // An alpha colour of 0x00FFFFFF means none was set, and the foreground takes its place.
        const juce::Colour blend(alphaColour != 0x00FFFFFFu ? alphaColour : drawables.GetForeground().GetColour());
        const float e = lines / n;
        // At the changeover e is 1 and the fill is the pure border colour, matching lines that
        // just touch. It moves towards the blend colour as density grows: ten times too many steps
        // give 0.9 to the fifth, about 0.59 of the way.
        g.setColour(border.interpolatedWith(blend, std::pow(1.0f - e, 5.0f)));
        g.fillRect(area);
        return;
    }
    g.setColour(border);
    // Starts at the first multiple of 10 inside the range, for example -60 for a lower end of -65.
    for (float v = 10.0f * std::ceil(lo / 10.0f); v <= hi; v += 10.0f) {
        const float y = area.getY() + (1.0f - mapping.ValueToNormalized(v)) * area.getHeight();
        g.drawLine(area.getX(), y, area.getRight(), y, t);
    }
}

void MultiBandCompScreen::PaintDrawables(juce::Graphics& g)
{
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const float t = 2.0f * GetScale();
    ADrawable& drawables = GetCurrentDrawables();
    {
        // The main grid leaves out the zones beyond the handles, which get their own grid below.
        // The saved state must end before that second pass, or the exclusions would clip those
        // grids away.
        juce::Graphics::ScopedSaveState state(g);
        for (size_t b = 0; b < kBandCount; ++b)
            for (size_t s = 0; s < 2; ++s) {
                const juce::Rectangle<float>& r = handles[b][s];
                if (r.isEmpty())
                    continue;
                const float yc = r.getCentreY();
                const juce::Rectangle<float> beyond =
                    s == 0 ? juce::Rectangle<float>(r.getX(), yc, r.getWidth(), height - yc - t)
                           : juce::Rectangle<float>(r.getX(), t, r.getWidth(), yc);
                g.excludeClipRegion(beyond.getSmallestIntegerContainer());
            }
        DrawLevelGrid(g, displayMapping, {0.0f, 0.0f, width, height}, t);
    }
    const juce::Colour fg(drawables.GetForeground().GetColour());
    for (size_t b = 0; b < kBandCount; ++b)
        for (size_t s = 0; s < 2; ++s) {
            const juce::Rectangle<float>& r = handles[b][s];
            if (r.isEmpty())
                continue;
            const std::optional<float> ratio = Value(static_cast<int32_t>(4 * b + 2 * s + 1));
            // An unbound ratio counts as 1, which leaves the zone's scale equal to the main
            // grid's.
            const float m = ratio ? RatioMapping(s).NormalizedToValue(*ratio) : 1.0f;
            const float yc = r.getCentreY();
            // Reverses the placement done in Layout. Hidden handles were skipped above, and at
            // height 0 all handles are empty, so the division is never by zero.
            const float atHandle = displayMapping.NormalizedToValue(1.0f - yc / height);
            MappingTools::RangedPotardMapping region = displayMapping;
            juce::Rectangle<float> area;
            juce::Rectangle<float> outline;
            if (s == 1) {
                region.minValue = atHandle;
                // The zone keeps its size while the range it spans grows with the ratio, so the
                // lines crowd together. With the handle at -15, the top at 5 and a ratio of 4, it
                // covers -15 to 65, 80 units in the space of 20. The below side mirrors this
                // downwards.
                region.maxValue = atHandle + (displayMapping.maxValue - atHandle) * m;
                area = {r.getX(), 0.0f, r.getWidth(), yc};
                // Shifted up by one thickness so that the edge along the component's border falls
                // outside it and is not seen. The below side reaches past the bottom for the same
                // reason.
                outline = {r.getX(), -t, r.getWidth(), yc};
            } else {
                region.maxValue = atHandle;
                region.minValue = atHandle - (atHandle - displayMapping.minValue) * m;
                area = {r.getX(), yc, r.getWidth(), height - yc};
                outline = {r.getX(), yc, r.getWidth(), height - yc + t};
            }
            DrawLevelGrid(g, region, area, t);
            g.setColour(fg);
            g.drawRect(outline, t);
        }
    // Drawn last, over the zones, and half a thickness inside so that the full stroke shows.
    g.setColour(juce::Colour(drawables.GetBorder().GetColour()));
    g.drawLine(0.0f, t / 2.0f, width, t / 2.0f, t);
    g.drawLine(0.0f, height - t / 2.0f, width, height - t / 2.0f, t);
}

std::string MultiBandCompScreen::GetValueText(int32_t paramId)
{
    for (size_t role = 0; role < paramList.size(); ++role)
        if (paramList[role] == paramId && Bound(static_cast<int32_t>(role))) {
            DeclarativeUI::IParameterController& controller = GetParameterControllerAt(role);
            // The text uses the parameter's own mapping and precision, not the low band's scale
            // that the drawing shares. Without a mapping a default one stands in.
            const MappingTools::RangedPotardMapping* own = controller.GetMapping();
            const MappingTools::RangedPotardMapping mapping = own ? *own : MappingTools::RangedPotardMapping();
            return MappingTools::FloatToString(mapping.NormalizedToValue(controller.GetValue()), mapping.precision);
        }
    return {};
}

void MultiBandCompScreen::CollectParamInfo(std::vector<ParamTooltipInfo>& lines)
{
    // Cleared before the test, so with no bound role hovered the caller gets an empty list rather
    // than the previous lines.
    lines.clear();
    if (hoveredRole == kNoRole || !Bound(hoveredRole))
        return;
    const int32_t id = paramList[static_cast<size_t>(hoveredRole)];
    DeclarativeUI::IParameterController& controller = GetParameterControllerAt(static_cast<size_t>(hoveredRole));
    ParamTooltipInfo line;
    line.paramId = id;
    line.title = GetTooltipTitle(id);
    line.text = GetValueText(id);
    // This is the raw normalized value, whereas the text above is mapped to the parameter's units.
    line.valueText = FormatFixedC(controller.GetValue());
    line.name = controller.GetName();
    lines.push_back(line);
}

// The short form for the hovered role: title and name without the current value.
void MultiBandCompScreen::CollectMainParamInfo(std::vector<ParamTooltipInfo>& lines)
{
    lines.clear();
    if (hoveredRole == kNoRole || !Bound(hoveredRole))
        return;
    const int32_t id = paramList[static_cast<size_t>(hoveredRole)];
    ParamTooltipInfo line;
    line.paramId = id;
    line.title = GetTooltipTitle(id);
    line.name = GetParameterControllerAt(static_cast<size_t>(hoveredRole)).GetName();
    lines.push_back(line);
}

std::optional<uint32_t> MultiBandCompScreen::ReadHexColour(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // The prefix is skipped only when a hex digit follows. In "0x" alone the 0 is read as a digit,
    // giving the value 0.
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')
        && std::isxdigit(static_cast<unsigned char>(text[i + 2])))
        i += 2;
    uint64_t value = 0;
    size_t digits = 0;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        value = value * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        // Testing after each digit keeps the 64-bit value from overflowing however long the text
        // is. "FFFFFFFF" is accepted, "100000000" is refused, and text after the last hex digit is
        // ignored.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    // strtoul negates in its 64-bit unsigned long: only -0 fits.
    if (negative && value != 0)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

void MultiBandCompScreen::SetAlphaColour(const std::string& text)
{
    // Text that cannot be read leaves the current colour in place and causes no repaint.
    if (const std::optional<uint32_t> colour = ReadHexColour(text)) {
        alphaColour = *colour;
        repaint();
    }
}

} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon
