/*
 * Scrolls a text that is wider than its label by giving the text drawable a negative left edge, a
 * little further on each timer tick. UpdateTextWidth measures the text and sets mNeedsScrolling,
 * which hovering, ticks and offsets consult. StartScrolling derives the extent and duration from
 * that measurement, so the width has to be current before it runs. timerCallback then turns
 * mElapsed into an offset, and SetScrollOffset applies it. The attribute functions fill the
 * period, delay and direction settings from XML or by value.
 */
#include "duvezezorizido/src/widgets/text/AutoScrollLabel.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The casts are unchecked: the holder must really be an AutoScrollLabel, which holds for the
// description DescribeAttributes applies to its own label.
AutoScrollLabel& ScrollLabelOf(AttributesHolder& holder)
{
    return static_cast<AutoScrollLabel&>(static_cast<SmartComponent&>(holder));
}

const AutoScrollLabel& ScrollLabelOf(const AttributesHolder& holder)
{
    return static_cast<const AutoScrollLabel&>(static_cast<const SmartComponent&>(holder));
}

// The attribute as a number in [low, high]; nothing when absent, not a
// number or out of range.
std::optional<float> ScrollLabelNumber(XmlAttributeReader& read, const char* name, float low, float high, bool& bad)
{
    // Cleared first, so a caller can tell an absent attribute (nothing, bad false) from an
    // unusable one (nothing, bad true).
    bad = false;
    if (!read.Has(name))
        return std::nullopt;
    // Starting from NaN lets a Number call that throws end in the same rejection as a value out of
    // range.
    double value = std::nan("");
    try {
        value = read.Number(name);
    } catch (const std::exception&) {
    }
    // NaN compares false with both limits, so it needs the isfinite test. The limits themselves
    // are accepted: a period of 10 or 1000 passes.
    if (!std::isfinite(value) || value < low || value > high) {
        bad = true;
        return std::nullopt;
    }
    return static_cast<float>(value);
}

void ReadScrollPeriod(AttributesHolder& holder, XmlAttributeReader& read)
{
    AutoScrollLabel& label = ScrollLabelOf(holder);
    bool bad = false;
    if (const auto period = ScrollLabelNumber(read, "scroll-period", AutoScrollLabel::kMinPeriod,
                                              AutoScrollLabel::kMaxPeriod, bad))
        label.SetScrollPeriod(*period);
    // The setter was not called in this case, so the getter still gives the value the label had
    // before, 60 on a new label.
    if (bad)
        CLog::Log("GUI", 3, "Scroll Period for component : ", label.GetComponentName(),
                  " is out of range. Using default value of ", label.GetScrollPeriod());
}

void ReadScrollDelay(AttributesHolder& holder, XmlAttributeReader& read)
{
    AutoScrollLabel& label = ScrollLabelOf(holder);
    bool bad = false;
    if (const auto delay = ScrollLabelNumber(read, "scroll-delay", 0.0f, AutoScrollLabel::kMaxDelay, bad))
        label.SetScrollDelay(*delay);
    if (bad)
        CLog::Log("GUI", 3, "Scroll Delay for component : ", label.GetComponentName(),
                  " is out of range. Using default value of ", label.GetScrollDelay());
}

// The result is shared between labels, so the functions in it take the holder as an argument and
// capture no label.
AttributesDescription BuildAutoScrollLabelDescription(const AutoScrollLabel& any)
{
    AttributesDescription description = WidgetDescription(any, "autoscroll-label");
    DeclareWidgetAttribute(
        description, "scroll-period",
        MakeAttributeEntry(
            kAttributeInt, 60,
            [](const AttributesHolder& h) { return AttributeValue(static_cast<int>(ScrollLabelOf(h).GetScrollPeriod())); },
            [](AttributesHolder& h, const AttributeValue& v) {
                // Setting by value clamps where XML reading rejects: 5 becomes 10 here, while
                // scroll-period="5" leaves the period as it was.
                ScrollLabelOf(h).SetScrollPeriod(std::clamp(static_cast<float>(static_cast<int>(v)),
                                                            AutoScrollLabel::kMinPeriod, AutoScrollLabel::kMaxPeriod));
            }),
        XmlForm::kNumber, AttributeValue(60), ReadScrollPeriod);
    DeclareWidgetAttribute(
        description, "scroll-delay",
        MakeAttributeEntry(
            kAttributeInt, 500,
            [](const AttributesHolder& h) { return AttributeValue(static_cast<int>(ScrollLabelOf(h).GetScrollDelay())); },
            [](AttributesHolder& h, const AttributeValue& v) {
                ScrollLabelOf(h).SetScrollDelay(
                    std::clamp(static_cast<float>(static_cast<int>(v)), 0.0f, AutoScrollLabel::kMaxDelay));
            }),
        XmlForm::kNumber, AttributeValue(500), ReadScrollDelay);
    DeclareWidgetAttribute(
        description, "reverse-scroll",
        MakeAttributeEntry(
            kAttributeBool, true,
            [](const AttributesHolder& h) { return AttributeValue(ScrollLabelOf(h).GetReverseScroll()); },
            [](AttributesHolder& h, const AttributeValue& v) { ScrollLabelOf(h).SetReverseScroll(static_cast<bool>(v)); }),
        XmlForm::kConstantBool, AttributeValue(true), [](AttributesHolder& h, XmlAttributeReader& read) {
            AutoScrollLabel& label = ScrollLabelOf(h);
            label.SetReverseScroll(read.ConstantBool("reverse-scroll", label.GetReverseScroll()));
        });
    return description;
}

} // namespace

// Ends the ticks while the label is still whole, since timerCallback uses its width and text
// drawable.
AutoScrollLabel::~AutoScrollLabel() { stopTimer(); }

const AttributesDescription& AutoScrollLabel::DescribeAttributes() const
{
    // Built from the first label that asks and kept for later ones.
    static const AttributesDescription description = BuildAutoScrollLabelDescription(*this);
    return description;
}

std::unique_ptr<AutoScrollLabel> AutoScrollLabel::Create(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    auto label = std::make_unique<AutoScrollLabel>(name);
    label->ReadScrollAttributes(node, shared);
    return label;
}

void AutoScrollLabel::ReadScrollAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    DescribeAttributes().ReadXml(*this, read, kWidgetOwnSteps);
}

void AutoScrollLabel::UpdateTextWidth()
{
    const juce::Font font = GetTextDrawable().GetFont();
    // The added spaces count, so a text that would just fill the label is already too wide.
    mTextWidth = font.getStringWidthFloat(juce::String::fromUTF8(((" " + GetText()) + " ").c_str()));
    mNeedsScrolling = mTextWidth > static_cast<float>(getWidth());
}

void AutoScrollLabel::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    UpdateTextWidth();
}

void AutoScrollLabel::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // The label's width may have changed, so the flag is renewed before it decides whether the
    // offset is kept or returns to 0.
    UpdateTextWidth();
    // The layout puts the text drawable back: keep it at the offset.
    if (mScrollOffset != 0.0f)
        SetScrollOffset(mNeedsScrolling ? mScrollOffset : 0.0f);
}

void AutoScrollLabel::OnTextChanged(const std::string& text)
{
    SmartComponent::OnTextChanged(text);
    // Measures only: a movement under way keeps its extent and duration until StartScrolling runs
    // again, as through RestartScrolling.
    UpdateTextWidth();
}

void AutoScrollLabel::mouseEnter(const juce::MouseEvent& e)
{
    SmartComponent::mouseEnter(e);
    if (mNeedsScrolling)
        StartScrolling();
}

void AutoScrollLabel::mouseExit(const juce::MouseEvent& e)
{
    stopTimer();
    SetScrollOffset(0.0f);
    mElapsed = 0.0f;
    SmartComponent::mouseExit(e);
}

void AutoScrollLabel::StartScrolling()
{
    mDirection = 1.0f;
    // A label 100 wide with a text of 130 gives -30; a text of 80 gives 0, and no timer is
    // started.
    mScrollExtent = std::min(static_cast<float>(getWidth()) - mTextWidth, 0.0f);
    if (mScrollExtent == 0.0f)
        return;
    mElapsed = 0.0f;
    // The extent is negative, so the sign is turned: 30 pixels at 60 ms each take 1800 ms.
    mScrollDuration = -mScrollExtent * mScrollPeriod;
    startTimer(static_cast<int>(mScrollPeriod));
}

void AutoScrollLabel::RestartScrolling()
{
    stopTimer();
    SetScrollOffset(0.0f);
    mElapsed = 0.0f;
    // Without the mouse over it the label stays at the start until the next mouseEnter.
    if (mNeedsScrolling && isMouseOver())
        StartScrolling();
}

// Unlike RestartScrolling, this leaves a hovered label at rest too.
void AutoScrollLabel::StopScrolling()
{
    stopTimer();
    SetScrollOffset(0.0f);
    mElapsed = 0.0f;
}

void AutoScrollLabel::timerCallback()
{
    // Keeps the division below from a zero duration, and leaves the ticks without effect once the
    // text fits.
    if (!mNeedsScrolling || mScrollDuration <= 0.0f)
        return;
    // With a delay of 500 and a duration of 1800, 480 ms clamps to 0, 1400 ms gives 0.5 and 2300
    // ms or more gives 1.
    const float t = std::clamp((mElapsed - mScrollDelay) / mScrollDuration, 0.0f, 1.0f);
    SetScrollOffset(t * mScrollExtent);
    // Time advances by the period per tick, not by the clock, so late ticks slow the text instead
    // of making it jump.
    mElapsed += mDirection * mScrollPeriod;
    // With 500 and 1800 the time turns back past 2550, 250 ms after the end shows, and forwards
    // again at 250 or less. The text thus rests about 500 ms at both ends. Without reverse
    // scrolling the time runs on and the clamp holds the text at its end.
    if (mReverseScroll
        && ((mDirection > 0.0f && mElapsed > 1.5f * mScrollDelay + mScrollDuration)
            || (mDirection < 0.0f && mElapsed <= 0.5f * mScrollDelay)))
        mDirection = -mDirection;
}

void AutoScrollLabel::SetScrollOffset(float x)
{
    // An offset of 0 always passes, so a text that has come to fit can still be put back.
    if (!mNeedsScrolling && x != 0.0f)
        return;
    mScrollOffset = x;
    TextDrawable& text = GetTextDrawable();
    const juce::Rectangle<float> bounds = text.GetBounds();
    // The drawable grows by what it moves left: at -30 in a label 100 wide it is 130 wide, and its
    // right edge stays at the label's.
    text.SetBounds({x, bounds.getY(), std::max(static_cast<float>(getWidth()) - x, 0.0f), bounds.getHeight()});
    repaint();
}

} // namespace Vellmar::DuveZezorizIdo
