/*
 * A button whose caption can be edited in place and which can carry extra children: an icon, a
 * delete cross, a second button and a wide element. A mouse release on an editable button opens a
 * text box over the caption. Return and focus loss store the typed text as the caption, Escape
 * drops it, and all three finish through EndEditing. UpdateChildrenBounds lays out whatever
 * children exist, so the methods that add one call it afterwards. The mouse group callbacks show
 * and hide the children that appear on hover.
 */
#include "duvezezorizido/src/widgets/filled/EditableButton.h"

#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/ALookAndFeel.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include "basictools/math/SaturatedInt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr uint32_t kEditableButtonDefaultTextColour = 0xFFFFFFFFu;
// The glyph of the small cross, drawn smaller than the other glyphs.
constexpr const char* kEditableButtonSmallCross = "\xEE\xA4\x85"; // U+E905
// What a name typed into a declared button may hold.
constexpr int kEditableButtonDeclaredMaxLength = 32;
constexpr const char* kEditableButtonDeclaredCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

} // namespace

EditableButton::EditableButton(const std::string& name, bool editable)
    : Button(name, true), MouseEnterGroup(static_cast<juce::Component&>(*this)), editable(editable)
{
}

EditableButton::EditableButton(const std::string& name, const std::string& item, bool editable)
    : EditableButton(name, editable)
{
    SetCaption(item);
}

std::unique_ptr<EditableButton> EditableButton::Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    auto button = std::make_unique<EditableButton>(name, true);
    button->SetToggleAttributes(GetToggleAttribute(node, shared));
    // The limits are set before any editor exists, because CreateTextEditor reads them once when
    // it builds the box.
    button->maxLength = kEditableButtonDeclaredMaxLength;
    button->allowedCharacters = kEditableButtonDeclaredCharacters;
    // There is no editor yet, so this call just marks the button as editable; the box opens on a
    // later mouse release.
    button->SetEditing(true);
    return button;
}

EditableButton::~EditableButton()
{
    auxiliary.reset();
    deleteCross.reset();
    secondButton.reset();
    wideElement.reset();
    leadingIcon.reset();
    if (textEditor) {
        // The button is registered as a listener on the editor, so it unregisters before the box
        // is freed.
        textEditor->GetEditor().removeListener(this);
        removeChildComponent(textEditor.get());
        textEditor.reset();
    }
}

// ---- Caption

void EditableButton::OnTextChanged(const std::string& text)
{
    // While this flag is set, GetText returns the base class's text, so code that asks during the
    // change sees the caption as displayed and not the full one.
    settingCaption = true;
    if (captionLimit <= 0) {
        Button::OnTextChanged(text);
    } else {
        fullCaption = text;
        // Counted in characters, so that a cut never splits one. Limits below
        // 5 keep no head: "..." and the last four characters (or fewer).
        const juce::String whole = juce::String::fromUTF8(text.c_str());
        const int length = whole.length();
        // With a limit of 10, "Grand Piano Soft" (16 characters) keeps the first 6 and the last 4
        // and becomes "Grand ...Soft". The dots come on top of the limit.
        if (length > captionLimit)
            Button::OnTextChanged((whole.substring(0, std::max(captionLimit - 4, 0)) + "..."
                                   + whole.substring(std::max(length - 4, 0)))
                                      .toStdString());
        else
            Button::OnTextChanged(text);
    }
    settingCaption = false;
}

const std::string& EditableButton::GetText() const
{
    // Callers get the full caption even when a shortened one is on display.
    if (captionLimit > 0 && !settingCaption)
        return fullCaption;
    return Button::GetText();
}

uint32_t EditableButton::GetTextColour() const
{
    // The colour for the current state comes first, with transparent white meaning unset. Next
    // comes the caption's own colour, where 0 means unset, and last opaque white.
    if (textColoursSet) {
        const uint32_t explicitColour = state ? textColourOn : textColourOff;
        if (explicitColour != kTransparentWhite)
            return explicitColour;
    }
    const uint32_t caption = GetTextDrawable().GetTextColour();
    return caption != 0u ? caption : kEditableButtonDefaultTextColour;
}

// ---- Editing

bool EditableButton::IsEditing() const { return textEditor && textEditor->isVisible(); }

void EditableButton::SetEditing(bool editing)
{
    if (textEditor) {
        // Whether an edit was open decides below, before the editor hides.
        const bool wasEditing = textEditor->isVisible();
        if (!editing) {
            juce::TextEditor& editor = textEditor->GetEditor();
            // The selection collapses to the caret so that no highlighted text is left behind.
            editor.setHighlightedRegion({editor.getCaretPosition(), editor.getCaretPosition()});
            if (editor.hasKeyboardFocus(true))
                editor.giveAwayKeyboardFocus();
        }
        textEditor->setVisible(editing);
        textEditor->repaint();
        // Closing this way drops the typed text: EndEditing empties the editor, and neither the
        // caption nor the state is set here.
        if (!editing && wasEditing)
            EndEditing();
    }
    editable = editing;
}

void EditableButton::CreateTextEditor()
{
    // Font, colours and input limits are copied from the button as it is now. OpenEditor renews
    // just the text colour, so the others must be in place before the first edit.
    textEditor = std::make_unique<TextBox>(GetComponentName() + "_textEditor", TextBoxAttributes{});
    TextBox& box = *textEditor;
    box.mStartEditingWhenShown = false;
    box.mEditOnFocusGain = false;
    box.setVisible(false);
    box.setEnabled(false);
    box.SetFont(GetTextDrawable().GetFont(), true);
    juce::TextEditor& editor = box.GetEditor();
    editor.setColour(juce::TextEditor::highlightColourId, juce::Colour(textColourOff));
    editor.setColour(juce::TextEditor::highlightedTextColourId, juce::Colour(GetTextColour()).withAlpha(0.8f));
    box.mFocusedBorderColour = textColourOff;
    box.SetBackgroundColour(backgroundColourOff);
    editor.setColour(juce::TextEditor::backgroundColourId, juce::Colour(backgroundColourOff));
    box.SetTextColour(GetTextColour());
    box.SetInputRestrictions(maxLength, allowedCharacters);
    box.SetEditable(editable);
    // The button hears the editor and passes each notification on to the box first.
    editor.removeListener(&box);
    // If the box stayed registered too, it would hear each notification twice, once directly and
    // once through the button.
    editor.addListener(this);
    addChildComponent(box, 0);
    box.setLookAndFeel(&getLookAndFeel());
    UpdateChildrenBounds();
}

void EditableButton::OpenEditor()
{
    if (!respectTextDisplay)
        SetTextDisplay(false);
    // The box is built on the first edit and then kept for later ones.
    if (!textEditor)
        CreateTextEditor();
    TextBox& box = *textEditor;
    box.SetEditable(true);
    box.setVisible(true);
    box.setEnabled(true);
    // The box starts at the caption's left edge, so the typed text takes the caption's place. A
    // caption that starts at 30 in a button 120 wide leaves 90; one that starts past the right
    // edge leaves 0.
    const int left = static_cast<int>(GetTextDrawable().GetScaledBounds().getX());
    box.setBounds(left, 0, std::max(0, getWidth() - left), getHeight());
    box.SetEditorVisible(true);
    box.SetTextColour(GetTextColour());
    // Comes last, because the box has to be visible and enabled before it can take the keyboard
    // focus.
    box.StartEditing();
    repaint();
}

void EditableButton::EndEditing()
{
    // With respectTextDisplay set, the caption's display setting is left as it is; otherwise the
    // caption that OpenEditor hid comes back.
    if (!respectTextDisplay)
        SetTextDisplay(true);
    else if (!GetTextDisplay())
        GetTextDrawable().SetText("");
    if (textEditor) {
        textEditor->setVisible(false);
        juce::TextEditor& editor = textEditor->GetEditor();
        // Clears the text without telling the listeners. A caller that wants to keep the typed
        // text must read it before calling EndEditing.
        editor.setText({}, false);
        editor.setHighlightedRegion({0, 0});
    }
    UpdateChildrenBounds();
    repaint();
}

void EditableButton::textEditorTextChanged(juce::TextEditor& editor)
{
    if (textEditor)
        textEditor->textEditorTextChanged(editor);
}

void EditableButton::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    if (!textEditor)
        return;
    textEditor->textEditorReturnKeyPressed(editor);
    // The caption is taken before EndEditing empties the editor.
    SetCaption(editor.getText().toStdString());
    EndEditing();
    SetState(stateAfterReturn);
}

void EditableButton::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    if (!textEditor)
        return;
    textEditor->textEditorEscapeKeyPressed(editor);
    // The box handles the key first and may already have closed itself; then there is nothing left
    // to end.
    if (!textEditor->isVisible())
        return;
    EndEditing();
    SetState(false);
}

void EditableButton::textEditorFocusLost(juce::TextEditor& editor)
{
    if (!textEditor)
        return;
    textEditor->textEditorFocusLost(editor);
    // This guard protects the caption. Once an edit has ended, the box is hidden and its text is
    // empty, so a focus loss arriving late would otherwise overwrite the new caption with nothing.
    if (!textEditor->isVisible())
        return;
    SetCaption(editor.getText().toStdString());
    EndEditing();
    SetState(false);
}

// ---- Children

void EditableButton::SetSecondButton(std::unique_ptr<Button> button)
{
    // The old child is detached before the assignment below destroys it. Passing null just removes
    // it.
    if (secondButton)
        removeChildComponent(secondButton.get());
    secondButton = std::move(button);
    // The button is added hidden; mouseEnterGroup shows it and mouseExitGroup hides it again. The
    // icon and the wide element, by contrast, are visible from the start.
    if (secondButton)
        addChildComponent(*secondButton, 0);
    UpdateChildrenBounds();
}

void EditableButton::SetIcon(std::unique_ptr<juce::Component> component)
{
    if (leadingIcon)
        removeChildComponent(leadingIcon.get());
    leadingIcon = std::move(component);
    if (leadingIcon)
        addAndMakeVisible(*leadingIcon, 0);
    UpdateChildrenBounds();
}

void EditableButton::SetWideElement(std::unique_ptr<juce::Component> component)
{
    if (wideElement)
        removeChildComponent(wideElement.get());
    wideElement = std::move(component);
    if (wideElement)
        addAndMakeVisible(*wideElement, 0);
    UpdateChildrenBounds();
}

void EditableButton::AddDeleteCross(const std::string& glyph)
{
    // A second call changes nothing, not even the glyph; RemoveDeleteCross has to come first.
    if (deleteCross)
        return;
    deleteCross = std::make_unique<Button>(GetComponentName() + " delete", false);
    Button& cross = *deleteCross;
    cross.icon.fontName = "Vellmar.ttf";
    cross.icon.font = AFont::GetInstance().GetFont(cross.icon.fontName);
    cross.SetFont(ALookAndFeel::GetInstance().GetTextFont(), false);
    cross.SetTextColour(textHoverColour);
    const int width = getWidth();
    // ConfigureChildButton reads this size, so it is set before that call. A width of 100 gives
    // 0.02; a button without a width takes 2 undivided.
    icon.fontSize = width > 0 ? 2.0f / static_cast<float>(width) : 2.0f;
    UpdateIconLayout();
    const float scale = glyph == kEditableButtonSmallCross ? 0.6f : 1.0f;
    ConfigureChildButton(cross, glyph, scale);
    cross.setVisible(!crossOnHoverOnly);
    UpdateChildrenBounds();
}

void EditableButton::RemoveDeleteCross()
{
    if (!deleteCross)
        return;
    removeChildComponent(deleteCross.get());
    deleteCross.reset();
    repaint();
}

void EditableButton::ConfigureChildButton(Button& child, const std::string& caption, float scale)
{
    child.icon.iconText = caption;
    child.icon.iconOn = !caption.empty();
    child.UpdateIconLayout();
    const int width = getWidth();
    // Converts the icon size from this button's width to the child's. With a width of 100, a size
    // of 0.02 and a scale of 0.6 the factor is 1.2; a child 15 wide then gets 0.08, while one
    // without a width keeps 1.2.
    float factor = width > 0 ? icon.fontSize * static_cast<float>(width) * scale : icon.fontSize * scale;
    if (child.getWidth() > 0)
        factor /= static_cast<float>(child.getWidth());
    child.icon.fontSize = factor;
    child.UpdateIconLayout();
    child.SetBackgroundColour(0x00000000u);
    child.SetTextColour(textHoverColour);
    child.textColoursSet = true;
    // At rest the child has the button's hover colour, and under the mouse its on colour. Both are
    // copied at this point, so later changes to the button's colours do not reach the child.
    child.textColourOff = textHoverColour;
    child.textColourOn = textColourOn;
    child.textHoverColour = textColourOn;
    child.textHoverColourOn = textColourOn;
    if (child.getParentComponent() != this)
        addChildComponent(child, 0);
    child.repaint();
}

// ---- SmartComponent

void EditableButton::UpdateAfterChildrenLoading() { Button::UpdateAfterChildrenLoading(); }

// Three quarters of the height, taken in 64 bits: a height near int's limit overflows nothing.
int EditableButton::GetIconSide() const
{
    return iconSize == -1 ? static_cast<int>(int64_t{getHeight()} * 3 / 4) : iconSize;
}

void EditableButton::AddDecoration(std::unique_ptr<IDrawable> drawable)
{
    if (!drawable)
        return;
    // The decoration loses its own repaint handler; the button repaints itself instead.
    drawable->SetRepaintHandler(nullptr);
    drawable->SetBounds(getLocalBounds().toFloat());
    decorations.push_back(std::move(drawable));
    repaint();
}

void EditableButton::PaintDrawables(juce::Graphics& g)
{
    // Decorations are drawn after the button's own content and therefore on top of it, in the
    // order they were added.
    Button::PaintDrawables(g);
    for (const auto& decoration : decorations)
        decoration->Draw(g);
}

void EditableButton::UpdateChildrenBounds()
{
    Button::UpdateChildrenBounds();
    const int height = getHeight();
    const int width = getWidth();
    for (const auto& decoration : decorations)
        decoration->SetBounds(getLocalBounds().toFloat());
    // In doubles held within int's range: a height near int's limit overflows nothing.
    const int side = GetIconSide();
    // In a button 200 x 40 the side is 30 and the margin 5. An icon size larger than the height
    // would make the margin negative, so it stops at 0.
    const int margin = std::max(0, SaturatedInt((static_cast<double>(height) - side) / 2));
    if (leadingIcon) {
        leadingIcon->setBounds(iconX == -1 ? margin / 2 : iconX, margin, side, side);
        // With an automatic position the caption's left edge moves to side + margin, 35 in the
        // example, and its right edge stays. A fixed iconX leaves the caption alone. This happens
        // before the editor is placed, because the editor starts at the caption's left edge.
        if (iconX == -1) {
            juce::Rectangle<float> caption = GetTextDrawable().GetBounds();
            caption.setLeft(static_cast<float>(static_cast<double>(side) + margin));
            GetTextDrawable().SetBounds(caption);
        }
    }
    if (textEditor) {
        const int left = static_cast<int>(GetTextDrawable().GetScaledBounds().getX());
        textEditor->setBounds(left, 0, std::max(0, width - left), height);
    }
    // In the example the cross gets x 159 and y 6, and the second button x 124, which leaves a gap
    // of 5 between them.
    if (deleteCross)
        deleteCross->setBounds(SaturatedInt(width - std::trunc(1.2 * side) - margin), SaturatedInt(margin + 1.0), side,
                               side);
    if (secondButton)
        secondButton->setBounds(SaturatedInt(width - std::trunc(2.2 * side) - 2.0 * margin), margin, side, side);
    if (wideElement) {
        // Here f is 30 and g is 5, so the element is 60 x 30 at x 60 and ends at 120, just left of
        // the second button.
        const int f = wideElementHeight == -1 ? side : wideElementHeight;
        const int g = SaturatedInt((static_cast<double>(height) - f) / 2);
        wideElement->setBounds(SaturatedInt(width - 4.0 * (static_cast<double>(f) + g)), g, SaturatedInt(2.0 * f), f);
    }
    repaint();
}

void EditableButton::mouseUp(const juce::MouseEvent& e)
{
    // Button handles the release first; the editor opens on top of the result.
    Button::mouseUp(e);
    if (editable)
        OpenEditor();
}

void EditableButton::mouseExit(const juce::MouseEvent& e)
{
    if (IsHovered()) {
        ApplyStateColours();
        repaint();
    }
    Button::mouseExit(e);
}

// ---- MouseEnterGroup

void EditableButton::mouseEnterGroup(const juce::MouseEvent& e)
{
    if (deleteCross || secondButton) {
        // The cross is touched only when it is meant for hovering, whereas the second button
        // appears each time.
        if (deleteCross && crossOnHoverOnly)
            deleteCross->setVisible(true);
        if (secondButton)
            secondButton->setVisible(true);
        repaint();
    }
    Button::mouseEnter(e);
}

void EditableButton::mouseExitGroup(const juce::MouseEvent& e)
{
    if (deleteCross || secondButton) {
        // The background goes back to the colour for the current state, then the remaining state
        // colours are applied.
        SetBackgroundColour(state ? backgroundColourOn : backgroundColourOff);
        ApplyStateColours();
        if (deleteCross && crossOnHoverOnly)
            deleteCross->setVisible(false);
        if (secondButton)
            secondButton->setVisible(false);
    }
    ApplyStateColours();
    repaint();
    Button::mouseExit(e);
}

} // namespace Vellmar::DuveZezorizIdo
