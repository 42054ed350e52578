#include "duvezezorizido/src/widgets/TextBox.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/xml/XMLUtils.h"

#include <climits>
#include <type_traits>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr uint32_t kNotSet = 0x00FFFFFFu; // transparent white

} // namespace

std::unique_ptr<TextBox> TextBox::Create(const xml_tools::Node* node, const std::string& name,
                                         DeclarativeUI::SShared& shared)
{
    return std::make_unique<TextBox>(name, GetTextBoxAttribute(node, shared));
}

TextBoxAttributes TextBox::GetTextBoxAttribute(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    TextBoxAttributes attributes;
    attributes.mEditable =
        GetNodeAttributeAsBool("editable", node, styleNode, attributes.mEditable, shared.numericConstants);
    attributes.mImmediateTextUpdate = GetNodeAttributeAsBool("immediate-text-update", node, styleNode,
                                                             attributes.mImmediateTextUpdate, shared.numericConstants);
    attributes.mMaxLength =
        XMLUtils::GetAttributeWithMax<int32_t>("max-length", node, styleNode, 0, shared.numericConstants, INT32_MAX);
    attributes.mEmptyText = shared.GetAttributeWithConstants("empty-text", node, styleNode, "");
    return attributes;
}

TextBox::TextBox(const std::string& name, const TextBoxAttributes& attributes)
    : SmartComponent(name),
      mEditor(name + " TextEditor"),
      mImmediateTextUpdate(attributes.mImmediateTextUpdate),
      mEmptyText(attributes.mEmptyText)
{
    SetEditable(attributes.mEditable);
    addAndMakeVisible(mEditor);
    mEditor.setPopupMenuEnabled(false);
    mEditor.addListener(this);
    // The box forwards the mouse to the editor and gives it the focus itself.
    mEditor.setInterceptsMouseClicks(false, false);
    mEditor.setWantsKeyboardFocus(false);
    SetInputRestrictions(attributes.mMaxLength, {});
    for (const int id : {juce::TextEditor::backgroundColourId, juce::TextEditor::focusedOutlineColourId,
                         juce::TextEditor::outlineColourId, juce::TextEditor::shadowColourId})
        mEditor.setColour(id, juce::Colours::transparentBlack);
    SetBackgroundColour(0xFF000000u);
    SetTextColour(0xFFFFFFFFu);
    SetBorderColour(0xFFFFFFFFu);
    mEditor.setColour(juce::TextEditor::textColourId, juce::Colour(GetTextColour()));
    // Return and Escape go on to the box and its listeners after the editor.
    mEditor.setEscapeAndReturnKeysConsumed(false);
    SetEditorVisible(false);
    RegisterSignal("TextValidatedSuccessfully", &mTextValidatedSuccessfully);
    if (!mEmptyText.empty())
        SetEmptyText(mEmptyText);
}

TextBox::~TextBox() { mEditor.removeListener(this); }

void TextBox::UpdateAfterChildrenLoading()
{
    SetTextDisplay(false);
    UpdateChildrenBounds();
    mEditor.setColour(juce::TextEditor::textColourId, juce::Colour(GetTextColour()));
    mEditor.applyFontToAllText(GetTextDrawable().GetFont());
    if (!mEmptyText.empty())
        SetEmptyText(mEmptyText);
    if (GetBorderEnabled()) {
        mUnfocusedBorderColour = GetBorderColour();
    } else {
        mUnfocusedBorderColour = kNotSet;
        SetBorderColour(kNotSet);
    }
    // On, so that the focused border can show.
    SetBorderEnabled(true);
    ApplyFocusColours(mEditorShown);
}

void TextBox::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    juce::Rectangle<int> area = GetTextDrawable().GetScaledBounds().toNearestInt();
    if (area.isEmpty())
        area = getLocalBounds();
    mEditor.setBounds(area);
    // One line, centred vertically.
    const juce::Font font = GetTextDrawable().GetFont();
    mEditor.setBorder(juce::BorderSize<int>(0));
    mEditor.setIndents(4, (mEditor.getHeight() - static_cast<int>(font.getHeight())) / 2);
    mEditor.applyFontToAllText(font);
}

void TextBox::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    if (!IsEditable())
        return;
    if (isShowing())
        StartEditing();
    SetEditorVisible(true);
    mEditor.mouseDown(e.getEventRelativeTo(&mEditor));
    repaint();
}

bool TextBox::keyPressed(const juce::KeyPress& key)
{
    // The editor's Return listener applies the entry and then tells the
    // listeners; the box's own Return handling (a click on the box, which
    // starts editing again) must not follow the key.
    if (key.getKeyCode() == juce::KeyPress::returnKey && EditorHasFocus())
        return true;
    return SmartComponent::keyPressed(key);
}

bool TextBox::CreateSignal(const std::string& name)
{
    const auto make = [this, &name](auto& member) {
        using SignalType = typename std::remove_reference_t<decltype(member)>::element_type;
        member = std::make_unique<SignalType>();
        RegisterSignal(name, member.get());
        return true;
    };
    if (name == "ReturnKeyPressed")
        return make(mReturnKeyPressed);
    if (name == "EscapeKeyPressed")
        return make(mEscapeKeyPressed);
    if (name == "TextEditorFocusLost")
        return make(mTextEditorFocusLost);
    if (name == "CurrentlyEditing")
        return make(mCurrentlyEditing);
    return SmartComponent::CreateSignal(name);
}

bool TextBox::CreateSlot(const std::string& name)
{
    if (name == "SetTextBoxText") {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) { SetTextBoxText(text); });
        return true;
    }
    if (name == "SetEditable") {
        RegisterSlot<void(int)>(name, [this](int value) { SetEditable(value != 0); });
        return true;
    }
    if (name == "OpenEditor") {
        RegisterSlot<void(int)>(name, [this](int value) { SetEditorVisible(value != 0); });
        return true;
    }
    return SmartComponent::CreateSlot(name);
}

void TextBox::OnTextValidated(const std::string& text)
{
    const std::string previous = GetText();
    if (text != previous) {
        // The whole text passes the rules typing obeys.
        juce::String filtered = juce::String::fromUTF8(text.c_str());
        if (mAllowedCharacters.isNotEmpty())
            filtered = filtered.retainCharacters(mAllowedCharacters);
        if (mMaxLength > 0)
            filtered = filtered.substring(0, mMaxLength);
        SetText(filtered.toStdString());
    }
    // The user's typing is not rewritten while they edit.
    const std::string& shown = IsEditable() && EditorHasFocus() ? text : GetText();
    mEditor.setText(juce::String::fromUTF8(shown.c_str()), false);
    if (GetText() != previous)
        repaint();
}

void TextBox::SetTextBoxText(const std::string& text)
{
    OnTextValidated(text);
    tooltip = GetText();
}

void TextBox::SetEditorVisible(bool show)
{
    mEditorShown = show;
    ApplyFocusColours(show);
    if (mStartEditingWhenShown && show)
        StartEditing();
    EmitCurrentlyEditing(show);
}

void TextBox::StartEditing()
{
    const auto notified = GetListeners();
    for (ISmartComponentListener* listener : notified)
        listener->onSmartComponentFocusGained(this);
    mEditor.setTitle(juce::String::fromUTF8(GetText().c_str()));
    mEditor.setWantsKeyboardFocus(true);
    mEditor.grabKeyboardFocus();
    mEditor.setWantsKeyboardFocus(false);
    mEditor.newTransaction();
    mEditor.setHighlightedRegion({0, mEditor.getTotalNumChars()});
}

void TextBox::MoveCaretToEnd()
{
    if (IsEditable()) {
        mEditor.newTransaction();
        mEditor.moveCaretToEnd();
    }
    repaint();
}

void TextBox::ApplyFocusColours(bool focused)
{
    if (focused) {
        SetBorderColour(mFocusedBorderColour);
        const uint32_t caret = mFocusedBorderColour == kNotSet ? GetTextColour() : mFocusedBorderColour;
        mEditor.setColour(juce::CaretComponent::caretColourId, juce::Colour(caret));
    } else {
        SetBorderColour(mUnfocusedBorderColour);
    }
    repaint();
}

void TextBox::SetEmptyText(const std::string& text)
{
    mEmptyText = text;
    mEditor.setTextToShowWhenEmpty(juce::String::fromUTF8(text.c_str()),
                                   juce::Colour(GetTextColour()).withAlpha(static_cast<juce::uint8>(178)));
}

void TextBox::SetEditable(bool editable)
{
    if (!editable) {
        CommitEditorText();
        SetEditorVisible(false);
    }
    mEditor.setEnabled(editable);
    mEditable = editable;
}

bool TextBox::IsEditable() const { return mEditable && (!IsDisabledForEvents() || reactToMouseWhenDisabled); }

void TextBox::SetInputRestrictions(int maxLength, const std::string& allowedCharacters)
{
    mMaxLength = maxLength;
    mAllowedCharacters = juce::String::fromUTF8(allowedCharacters.c_str());
    mEditor.setInputRestrictions(maxLength, mAllowedCharacters);
}

void TextBox::textEditorTextChanged(juce::TextEditor&)
{
    if (mImmediateTextUpdate)
        CommitEditorText();
}

void TextBox::textEditorReturnKeyPressed(juce::TextEditor&)
{
    if (!mEditor.isEnabled() || IsDisabledForEvents() || mEditor.getReturnKeyStartsNewLine())
        return;
    CommitEditorText();
    SetEditorVisible(false);
    if (mReturnKeyPressed)
        (*mReturnKeyPressed)();
    NotifyEditingFinished(true);
    const auto notified = GetListeners();
    for (ISmartComponentListener* listener : notified)
        listener->onSmartComponentReturnPressed(this);
}

void TextBox::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    if (!mEditor.isEnabled() || IsDisabledForEvents())
        return;
    mEditor.setText(juce::String::fromUTF8(GetText().c_str()), false);
    SetEditorVisible(false);
    if (mEscapeKeyPressed)
        (*mEscapeKeyPressed)();
    NotifyEditingFinished(false);
}

void TextBox::textEditorFocusLost(juce::TextEditor&)
{
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != this && focused != &mEditor) {
        mEditorShown = false;
        EmitCurrentlyEditing(false);
    }
    CommitEditorText();
    if (mTextEditorFocusLost)
        (*mTextEditorFocusLost)();
}

bool TextBox::EditorHasFocus() const
{
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && (focused == &mEditor || mEditor.isParentOf(focused));
}

void TextBox::NotifyEditingFinished(bool validated)
{
    if (validated)
        mTextValidatedSuccessfully(GetText());
}

void TextBox::EmitCurrentlyEditing(bool editing)
{
    if (mCurrentlyEditing)
        (*mCurrentlyEditing)(editing ? 1 : 0);
}

} // namespace Vellmar::DuveZezorizIdo
