/*
 * Turns mouse gestures and typed text into normalized values for the slider, and decides which
 * points of it can be hit. A press opens an edit gesture on the active controller and records the
 * pointer position and value that the following drag steps build on; the release closes the
 * gesture. Press, drag, release and double click share pressClaimed, so a press the controller
 * consumed stays without effect on the value until the next one. Typed text goes through the modal
 * value editor and ends in the same SetValue as the mouse. The layout methods at the end prepare
 * the colours, font and reference height that editing and painting use.
 */
#include "duvezezorizido/src/widgets/sliders/legacy/Slider.h"

#include "duvezezorizido/src/widgets/sliders/SliderDrag.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/text/CNumberText.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <optional>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Styles where the height of a press picks the value directly. The rotary knob and the draggable
// text are not listed, so a press on them leaves the value alone and only a drag changes it.
bool IsVerticalJumpStyle(SliderStyle style)
{
    return style == SliderStyle::kVerticalFader || style == SliderStyle::kVerticalBar
           || style == SliderStyle::kVerticalFaderAndBar || style == SliderStyle::kDraggableIcon;
}

// A float read from the start of the text, as the standard conversion does,
// but without throwing: nothing when no number starts the text.
std::optional<float> LeadingFloat(const std::string& text)
{
    // Cleared first because a successful conversion leaves errno as it was, and an old ERANGE
    // would reject a good number.
    errno = 0;
    char* end = nullptr;
    const float value = ParseFloatC(text.c_str(), &end);
    // Text after the number is ignored, so "12.5 dB" gives 12.5, while "dB" leaves end at the
    // start and gives nothing.
    if (end == text.c_str() || errno == ERANGE || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<long> LeadingInt(const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // On platforms where long is wider than int, strtol alone would accept more than an int holds.
    // It also stops at a decimal point, so "3.7" gives 3.
    if (end == text.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return value;
}

} // namespace

bool Slider::IsActiveForMouse() const { return isEnabled() || reactToMouseWhenDisabled; }

// Selects the axis for drags, handle travel and ghosts. The knob, text and icon styles count as
// vertical here.
bool Slider::IsHorizontal() const
{
    return style == SliderStyle::kHorizontalFader || style == SliderStyle::kHorizontalBar
           || style == SliderStyle::kHorizontalFaderAndBar;
}

// ---- Sensitivity

float Slider::GetSensitivity(const juce::MouseEvent& e)
{
    // The text and icon styles never follow the pointer, whatever followMouse says.
    const bool follows = followMouse && style != SliderStyle::kDraggableText && style != SliderStyle::kDraggableIcon;
    switch (SliderDrag::ChooseMode(follows, fineTune, e.mods)) {
    case SliderDragMode::kFollowMouse:
        fineMode = false;
        // The slider's own length is the distance for the whole range, which keeps the value level
        // with the pointer: on a width of 200, 50 pixels are a quarter of the range.
        return static_cast<float>(IsHorizontal() ? getWidth() : getHeight());
    case SliderDragMode::kFine:
        fineMode = true;
        return 4000.0f;
    case SliderDragMode::kNormal:
        break;
    }
    fineMode = false;
    // A stepped vertical fader needs twice its height for the full range, for example 300 pixels
    // of travel at a height of 150.
    if (stepCount > 0 && style == SliderStyle::kVerticalFader)
        return 2.0f * static_cast<float>(getHeight());
    return 250.0f;
}

// ---- Mouse

void Slider::mouseDown(const juce::MouseEvent& e)
{
    if (!IsActiveForMouse())
        return;
    bool claimed = false;
    Guarded("mouseDown", [&] {
        DeclarativeUI::IParameterController& controller = ActiveController();
        // A second press before the release must not begin another edit, since mouseUp ends just
        // one.
        if (!gestureOpen) {
            controller.BeginEdit();
            gestureOpen = true;
        }
        // Taken before the controller sees the press and before any jump, so it belongs to the
        // value held at that moment.
        precisionOffset = PrecisionOffsetOf(mapping.NormalizedToValue(GetViewValue()));
        // When the controller claims the press, the drag anchor and the base class call are
        // skipped. The edit is already open by then and is still closed in mouseUp.
        pressClaimed = controller.HandleMouseDown(e.mods.isRightButtonDown(), 0);
        if (pressClaimed) {
            claimed = true;
            return;
        }
        lastX = e.position.x;
        lastY = e.position.y;

        const float v = GetViewValue();
        // The handle size is given for the reference height and grows with the slider: size 20 at
        // a reference of 100 becomes 40 at a height of 200.
        const float scaledCursor = referenceHeight > 0
                                       ? static_cast<float>(getHeight()) / static_cast<float>(referenceHeight)
                                             * static_cast<float>(faderCursorSize)
                                       : static_cast<float>(faderCursorSize);
        if (IsVerticalJumpStyle(style) && getHeight() > 0) {
            // Measured from the bottom: at a height of 200, a press at y 50 gives 0.75.
            const float k = std::clamp(1.0f - e.position.y / static_cast<float>(getHeight()), 0.0f, 1.0f);
            // With jumpOnlyOutsideHandle, a press within half a handle of the current value does
            // not jump. For a handle of 40 on a height of 200 the limit is 0.1, so at a value of
            // 0.5 a press at 0.58 stays and one at 0.65 jumps. A handle size of 0 then means no
            // jump at all.
            if (!jumpOnlyOutsideHandle
                || (scaledCursor > 0.0f && std::abs(k - v) > scaledCursor * 0.5f / static_cast<float>(getHeight())))
                SetValue(k);
        } else if (IsHorizontal() && getWidth() > 0) {
            const float k = e.position.x / static_cast<float>(getWidth());
            if (!jumpOnlyOutsideHandle
                || (scaledCursor > 0.0f && std::abs(k - v) > scaledCursor * 0.5f / static_cast<float>(getWidth())))
                SetValue(k);
        }
        // Read again after the jump, so the drag starts from the value where the press left the
        // slider.
        dragValue = GetViewValue();
        if (unboundedDrag && e.source.isMouse())
            e.source.enableUnboundedMouseMovement(true);
    });
    if (!claimed)
        SmartComponent::mouseDown(e);
}

void Slider::mouseDrag(const juce::MouseEvent& e)
{
    if (!IsActiveForMouse())
        return;
    // These drags go to the base class only; the anchor and dragValue stay as they are.
    if (pressClaimed || dragIgnore || (ReservesShiftDrags() && e.mods.isShiftDown())) {
        SmartComponent::mouseDrag(e);
        return;
    }
    bool ended = false;
    Guarded("mouseDrag", [&] {
        // Asked anew for each step, because the modifier keys can change during a drag and switch
        // fine mode on or off.
        const float sensitivity = GetSensitivity(e);
        const SliderDrag drag =
            SliderDrag::PixelsPerRange(sensitivity, circular ? SliderWrap::kCircular : SliderWrap::kNone);
        const float offset = IsHorizontal() ? SliderDrag::AxisOffset(lastX, e.position.x, true)
                                            : SliderDrag::AxisOffset(lastY, e.position.y, false);
        // Stays set until the release, so a drag that returns to its start is still not taken for
        // a click.
        if (!moved)
            moved = offset != 0.0f;
        const float g = drag.Movement(offset);
        float h = dragValue + g;
        const auto log = [&] {
            CLog::Log("gui_event", 2, "Slider::MouseDrag mGuiOldValueNormalized=", dragValue,
                      " - mParamFloatValue=", GetViewValue(), "\n[LOG] ## sensitivity = ", sensitivity,
                      "\n[LOG] ## mouseDiff = ", g, "\n[LOG] ## offset = ", offset);
        };
        if (discretizationSteps != -1) {
            if (std::abs(g) < 0.1f) {
                // The pointer position stays: small movements add up.
                log();
                // Besides keeping the anchor, this withholds the small movement from the base
                // class.
                ended = true;
                return;
            }
            const int n = discretizationSteps;
            // One event moves one step at most, however far the pointer went. With 5 steps and a
            // dragValue of 0.5 the current step is 2, and moving up gives 3 / 4 = 0.75. The clamp
            // matters at 1.0, where 5 * 1.0 would name a sixth step.
            const int current = n <= 0 ? 0 : std::clamp(static_cast<int>(n * dragValue), 0, n - 1);
            const int next = g > 0.0f ? current + 1 : current - 1;
            // A single step has no range to divide by, so it is fixed at 0.
            h = n == 1 ? 0.0f : std::clamp(static_cast<float>(next) / static_cast<float>(n - 1), 0.0f, 1.0f);
        }
        h = drag.Wrap(h);
        // With an unbounded pointer the overshoot is cut off, so turning back acts at once.
        // Otherwise what the wrap lets past an end stays in dragValue and has to be dragged back
        // first, while SetValue gets the clamped value.
        if (unboundedDrag)
            h = std::clamp(h, 0.0f, 1.0f);
        dragValue = h;
        lastX = e.position.x;
        lastY = e.position.y;
        SetValue(std::clamp(h, 0.0f, 1.0f));
        log();
    });
    if (!ended)
        SmartComponent::mouseDrag(e);
}

// Finds the local point that belongs to a value, for putting the pointer back after an unbounded
// drag.
juce::Point<int> Slider::PointerRestorePosition(float v)
{
    const int width = getWidth();
    const int height = getHeight();
    const auto vertical = [&](int m) {
        // The margin m is kept free at both ends. For height 200, m 10 and v 0.75 this is 200 -
        // (135 + 10) = 55.
        return juce::Point<int>(width / 2, height - (static_cast<int>((height - 2 * m) * v) + m));
    };
    const auto horizontal = [&](int m) {
        return juce::Point<int>(m + static_cast<int>((width - 2 * m) * v), height / 2);
    };
    const bool singleImage = imageCount == 0 && HasImageAttribute("image");
    switch (style) {
    case SliderStyle::kVerticalFader:
    case SliderStyle::kVerticalFaderAndBar:
        // Uses the same rectangle as the painting, so the pointer comes back on the middle of the
        // drawn handle.
        if (singleImage)
            return GetCursorBounds(GetImageAttribute("image"), v).getCentre();
        return vertical(static_cast<int>(std::max(faderCursorSize * 0.5, height * 0.05)));
    case SliderStyle::kVerticalBar:
    case SliderStyle::kDraggableIcon:
        return vertical(static_cast<int>(height * 0.05));
    case SliderStyle::kHorizontalFader:
    case SliderStyle::kHorizontalFaderAndBar:
        if (singleImage)
            return GetCursorBounds(GetImageAttribute("image"), v).getCentre();
        return horizontal(static_cast<int>(std::max(faderCursorSize * 0.5, width * 0.05)));
    case SliderStyle::kHorizontalBar:
        return horizontal(static_cast<int>(width * 0.05));
    default:
        return {width / 2, height / 2};
    }
}

void Slider::mouseUp(const juce::MouseEvent& e)
{
    if (!IsActiveForMouse())
        return;
    Guarded("mouseUp", [&] {
        if (gestureOpen) {
            // Cleared before the call, so that a failing EndEdit cannot keep the next press from
            // opening a new edit.
            gestureOpen = false;
            ActiveController().EndEdit();
        }
        // A press the controller consumed (HandleMouseDown answered true) is
        // ignored as a whole click: it toggles nothing.
        if (discretizationSteps == 2 && !moved && !pressClaimed)
            SetValue(GetViewValue() > 0.0f ? 0.0f : 1.0f);
        if (unboundedDrag && e.source.isMouse() && moved)
            RestoreMousePosition(e, localPointToGlobal(PointerRestorePosition(GetViewValue())));
    });
    // Must follow the block above, where both the two-step toggle and the pointer restore read it.
    moved = false;
    SmartComponent::mouseUp(e);
    Guarded("reset", [&] { resetTimer.Start(GetViewValue()); });
}

// Resets to the default value, or opens the value editor for the text style. The text style resets
// only if the parameter can be reset and typeValue is off.
void Slider::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (pressClaimed)
        return;
    bool handled = true;
    Guarded("mouseDoubleClick", [&] {
        DeclarativeUI::IParameterController& controller = ActiveController();
        const bool resettable = controller.IsResetable();
        if (style != SliderStyle::kDraggableText || (resettable && !typeValue)) {
            if (!resettable)
                return;
            float target = controller.GetDefaultValue();
            // With Ctrl the slider goes to the value the controller holds now instead of the
            // default.
            if (e.mods.isCtrlDown()) {
                fineMode = false;
                target = controller.GetValue();
            }
            // Cleared for a reset to the default too, which then lands exactly on it.
            precisionOffset = 0.0f;
            SetValue(GetDisplayPosition(target));
            return;
        }
        if (!IsActiveForMouse()) {
            // A slider that is inactive for the mouse opens no editor and keeps the double click
            // from the base class as well.
            handled = false;
            return;
        }
        ShowValueEditor(true);
    });
    if (handled)
        SmartComponent::mouseDoubleClick(e);
}

// Lets clicks through where the current image frame is nearly transparent. Without a usable frame
// the whole rectangle counts.
bool Slider::hitTest(int x, int y)
{
    if (noAlphaHitTest || (style != SliderStyle::kRotaryKnob && style != SliderStyle::kVerticalFader))
        return true;
    const juce::Image frame = GetImageAttributeFrame("image", currentFrame);
    if (!frame.isValid() || getWidth() <= 0 || getHeight() <= 0)
        return true;
    // Scales the point to image pixels: x 10 on a width of 64 is pixel 20 of a frame 128 wide.
    const int px = static_cast<int>(static_cast<float>(frame.getWidth()) / static_cast<float>(getWidth()) * x);
    if (px >= frame.getWidth() || px < 0)
        return false;
    const int py = static_cast<int>(static_cast<float>(frame.getHeight()) / static_cast<float>(getHeight()) * y);
    if (py >= frame.getHeight() || py < 0)
        return false;
    return frame.getPixelAt(px, py).getAlpha() > 63;
}

// ---- Value editor

void Slider::ShowValueEditor(bool show)
{
    if (!valueEditor)
        return;
    // Fully transparent white stands for a colour that was not set.
    const bool focusedColourSet = focusedBackgroundColour != 0x00FFFFFFu;
    if (show) {
        if (focusedColourSet)
            valueEditor->setColour(juce::TextEditor::backgroundColourId, juce::Colour(focusedBackgroundColour));
        valueEditor->setText(juce::String::fromUTF8(GetValueText(GetActiveParamId()).c_str()), true);
        valueEditor->setVisible(true);
        valueEditor->addListener(this);
        // While the slider is modal, clicks elsewhere reach inputAttemptWhenModal, which closes
        // the editor. The focus is not taken here because the editor itself grabs it next.
        if (juce::Component::getCurrentlyModalComponent() != this)
            enterModalState(false);
        valueEditor->grabKeyboardFocus();
        valueEditor->setCaretVisible(true);
        return;
    }
    if (focusedColourSet)
        valueEditor->setColour(juce::TextEditor::backgroundColourId, juce::Colour(GetBackgroundColour()));
    // Closing may run twice, as hiding a focused editor can report a lost focus and lead back
    // here; the check leaves the modal state once.
    if (isCurrentlyModal(false))
        exitModalState(0);
    valueEditor->setVisible(false);
    valueEditor->setCaretVisible(false);
}

void Slider::ApplyTypedValue(const std::string& text)
{
    // A typed number is what the parameter is to hold: the style-reverse
    // mirror that SetValue applies to view values is undone here.
    const auto unmirrored = [this](float normalized) { return styleReverse ? 1.0f - normalized : normalized; };
    // A typed number is exact: the fine residue of the press that opened the editor does not apply.
    precisionOffset = 0.0f;
    if (stepCount < 1) {
        const std::optional<float> plain = LeadingFloat(text);
        if (!plain)
            return;
        SetValue(unmirrored(mapping.ValueToNormalized(*plain)));
        return;
    }
    const std::optional<long> typed = LeadingInt(text);
    if (!typed)
        return;
    // With an offset of 1 and 5 steps, typing 3 gives index 2 and the fraction 2 / 4 = 0.5.
    // Numbers below the offset land on the first step, numbers beyond the last one on 1.0.
    const long index = std::max(0L, *typed - discreteValueOffset);
    const float fraction =
        stepCount == 1 ? 0.0f : std::min(1.0f, static_cast<float>(index) / static_cast<float>(stepCount - 1));
    SetValue(unmirrored(fraction));
}

void Slider::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    Guarded("value editor", [&] {
        // Only the return key applies the text; escape, lost focus and a click outside close the
        // editor and drop it.
        ApplyTypedValue(editor.getText().toStdString());
        ShowValueEditor(false);
    });
}

void Slider::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    Guarded("value editor", [&] { ShowValueEditor(false); });
}

void Slider::textEditorFocusLost(juce::TextEditor&)
{
    Guarded("value editor", [&] { ShowValueEditor(false); });
}

void Slider::inputAttemptWhenModal()
{
    if (valueEditor && valueEditor->isVisible())
        Guarded("value editor", [&] { ShowValueEditor(false); });
}

// ---- Layout

void Slider::UpdateAfterChildrenLoading()
{
    if (valueEditor) {
        const bool backgroundSet = focusedBackgroundColour != 0x00FFFFFFu;
        if (backgroundSet || focusedBorderColour != 0x00FFFFFFu) {
            // Selected text takes the background colour on a highlight in the border colour, so it
            // reads as inverted.
            const juce::Colour highlight(backgroundSet ? focusedBackgroundColour : GetBackgroundColour());
            valueEditor->setColour(juce::TextEditor::highlightedTextColourId, highlight);
            const juce::Colour border(focusedBorderColour);
            valueEditor->setColour(juce::TextEditor::outlineColourId, border);
            valueEditor->setColour(juce::TextEditor::focusedOutlineColourId, border);
            valueEditor->setColour(juce::CaretComponent::caretColourId, border);
            valueEditor->setColour(juce::TextEditor::highlightColourId, border);
            valueEditor->setColour(juce::TextEditor::textColourId, juce::Colour(GetTextColour()));
        }
        valueEditor->setFont(GetTextDrawable().GetFont());
    }
    // The baseline for scaling the handle size, shift and cropping after later resizes; where it
    // is 0 they are used unscaled.
    referenceHeight = getHeight();
    const int styleValue = static_cast<int>(style);
    // The hit test stretches the frame over the whole slider, but a single picture covers only the
    // handle or the filled part, so its alpha would say nothing about the point clicked.
    if (styleValue >= 1 && styleValue <= 6 && imageCount < 2 && !noAlphaHitTest) {
        CLog::Log("gui", 4, "The Fader/Bar slider ", GetComponentName(),
                  " with only one image should have the attribute alpha-hit-test to 0. The fader/bar is not "
                  "supported in the hittest.");
        noAlphaHitTest = true;
    }
}

void Slider::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (!valueEditor)
        return;
    valueEditor->setBounds(getLocalBounds());
    const juce::Font font = GetTextDrawable().GetFont();
    // Starts from the drawable's font each time, so a larger slider gets its full size back. A
    // font of 20 in an editor 14 high is cut to 16.
    valueEditor->setFont(font.withHeight(std::min(font.getHeight(), static_cast<float>(valueEditor->getHeight() + 2))));
}

} // namespace Vellmar::DuveZezorizIdo
