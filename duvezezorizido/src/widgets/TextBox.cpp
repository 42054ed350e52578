/*
 * Implements a text entry component that wraps a JUCE text editor, and a variant that colours
 * code. Attributes are read from XML into a plain struct, the constructor configures the editor
 * from it, and UpdateAfterChildrenLoading later copies over the font, colours and border. The box
 * keeps its own stored text apart from what the editor shows: OnTextValidated filters a new text,
 * stores it and refreshes the editor. Return and loss of focus commit the entry, while Escape puts
 * the stored text back. The mEditorShown flag records whether editing is open and drives the
 * border colours and the choice between editor and drawn text.
 */
#include "duvezezorizido/src/widgets/TextBox.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <type_traits>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Means "no colour given" in the attributes. Its alpha is 0, so it also serves as an invisible
// border colour.
constexpr uint32_t kNotSet = 0x00FFFFFFu; // transparent white
constexpr const char* kTextBoxSource = "duvezezorizido/src/widgets/TextBox";
constexpr const char* kTextBoxAttributeSource = "TextBox::GetTextBoxAttribute";
constexpr const char* kFileNameForbidden = "\\/:*?\"<>|";
constexpr const char* kLimitedCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

// The match is exact and case-sensitive; GetTextBoxAttribute throws for a word that is not listed
// here.
const std::map<std::string, int> kTextBoxDataTypes{{"string", kTextBoxString},
                                                   {"filename", kTextBoxFileName},
                                                   {"limited-string", kTextBoxLimitedString},
                                                   {"dec", kTextBoxDecimal},
                                                   {"hex", kTextBoxHexadecimal}};

// Removes a set of characters and keeps the editor within a length.
class RemoveCharactersFilter : public juce::TextEditor::InputFilter
{
public:
    // A maxLength of 0 or less means no length limit.
    RemoveCharactersFilter(juce::String charactersToRemove, int maxLength)
        : mCharactersToRemove(std::move(charactersToRemove)), mMaxLength(maxLength)
    {
    }

    // The editor calls this with the text about to be inserted, before it goes in.
    juce::String filterNewText(juce::TextEditor& editor, const juce::String& text) override
    {
        juce::String kept = mCharactersToRemove.isEmpty() ? text : text.removeCharacters(mCharactersToRemove);
        // The selection is about to be replaced, so its length counts as free room. With a limit
        // of 10, 8 characters present and 3 of them selected, 10 - (8 - 3) = 5 new characters are
        // kept. The lower bound of 0 covers an editor that already holds more than the limit.
        if (mMaxLength > 0)
            kept = kept.substring(
                0, std::max(0, mMaxLength - (editor.getTotalNumChars() - editor.getHighlightedRegion().getLength())));
        return kept;
    }

    juce::String mCharactersToRemove;
    int mMaxLength;
};

// The characters a data type accepts while typing; empty for any.
const char* AllowedCharacters(int dataType)
{
    switch (dataType) {
    case kTextBoxLimitedString: return kLimitedCharacters;
    case kTextBoxDecimal: return "0123456789";
    // The x is included so that the 0x prefix written by FormatTextBoxNumber can also be typed.
    case kTextBoxHexadecimal: return "0123456789ABCDEFabcdefx";
    default: return "";
    }
}

// Returns kNotSet when neither the node nor its style gives the colour. An explicit colour equal
// to kNotSet throws, because the constructor could not tell it from a missing one.
uint32_t ReadTextBoxColour(const char* name, const xml_tools::Node* node, const xml_tools::Node* style,
                           DeclarativeUI::SShared& shared)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, style);
    if (!attribute)
        return kNotSet;
    const uint32_t colour = AColour::ReadColourAttribute(attribute, shared).getARGB();
    if (colour == kNotSet)
        throw CException("Cannot use transparentwhite colour for attribute " + std::string(name) + " on component "
                             + std::string(node->name(), node->name_size()) + " as it is the default value",
                         kTextBoxAttributeSource, __LINE__);
    return colour;
}

} // namespace

// The attributes are read before the box is constructed, so an exception from a bad attribute
// leaves no half-made box behind.
std::unique_ptr<TextBox> TextBox::Create(const xml_tools::Node* node, const std::string& name,
                                         DeclarativeUI::SShared& shared)
{
    return std::make_unique<TextBox>(name, GetTextBoxAttribute(node, shared));
}

// Reads the settings for both TextBox and CodeBox, looking at the node together with its style
// node. It throws on an unknown data type, a password-char of several characters or a colour equal
// to kNotSet.
TextBoxAttributes TextBox::GetTextBoxAttribute(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    TextBoxAttributes attributes;
    // The name is built with its explicit size, so no terminating null is relied on.
    const std::string element(node->name(), node->name_size());
    if (const xml_tools::Attribute* type = GetNodeAttribute("data-type", node, styleNode)) {
        const std::string word(type->value(), type->value_size());
        const auto found = kTextBoxDataTypes.find(word);
        if (found == kTextBoxDataTypes.end())
            throw CException(element + ": unknown data type '" + word + "'", kTextBoxSource, __LINE__);
        attributes.mDataType = found->second;
    }
    const auto flag = [&](const char* name, bool current) {
        return GetNodeAttributeAsBool(name, node, styleNode, current, shared.numericConstants);
    };
    attributes.mMultiline = flag("multiline", false);
    attributes.mReturnStartsNewLine = flag("return-starts-new-line", false);
    attributes.mForceEmptyText = flag("force-empty-text", false);
    attributes.mDiscreteOffset =
        XMLUtils::GetAttributeWithMax<int32_t>("discrete-offset", node, styleNode, 0, shared.numericConstants, INT32_MAX);
    if (GetNodeAttribute("password-char", node, styleNode)) {
        const juce::String text =
            juce::String::fromUTF8(shared.GetAttributeWithConstants("password-char", node, styleNode, {}).c_str());
        if (text.toUTF16().length() > 1)
            throw CException(element + ": password-char: must be only one unicode character.", kTextBoxSource,
                             __LINE__);
        // An empty value gives 0, which the constructor takes as "no password character".
        attributes.mPasswordChar = text.isEmpty() ? 0 : text[0];
    }
    attributes.mHighlightColour = ReadTextBoxColour("highlight-color", node, styleNode, shared);
    attributes.mHighlightedTextColour = ReadTextBoxColour("highlighted-text-color", node, styleNode, shared);
    attributes.mFocusedBorderColour = ReadTextBoxColour("focused-border-color", node, styleNode, shared);
    attributes.mEditable =
        GetNodeAttributeAsBool("editable", node, styleNode, attributes.mEditable, shared.numericConstants);
    // A box that is not editable does not read the cursor attribute and keeps the default of the
    // struct.
    if (attributes.mEditable)
        attributes.mUseIBeamCursor = flag("use-ibeam-cursor", false);
    attributes.mShowScrollbar = flag("show-scrollbar", false);
    // The default of -1 leaves the editor's scrollbar thickness alone, while 0 asks for the
    // default width of the look and feel.
    attributes.mScrollbarWidth =
        XMLUtils::GetAttributeWithMax<int32_t>("scrollbar-width", node, styleNode, -1, shared.numericConstants, INT32_MAX);
    attributes.mJustifyTextEditor = flag("justify-text-editor", false);
    attributes.mHideEditorIfNotFocused = flag("hide-editor-if-not-focused", false);
    attributes.mDontEditOnSimpleClick = flag("dont-edit-on-simple-click", false);
    attributes.mImmediateTextUpdate = GetNodeAttributeAsBool("immediate-text-update", node, styleNode,
                                                             attributes.mImmediateTextUpdate, shared.numericConstants);
    attributes.mMaxLength =
        XMLUtils::GetAttributeWithMax<int32_t>("max-length", node, styleNode, 0, shared.numericConstants, INT32_MAX);
    attributes.mEmptyText = shared.GetAttributeWithConstants("empty-text", node, styleNode, "");
    return attributes;
}

// The order matters in places: mMaxLength is set before the file name filter that takes it, and
// the text colour before the editor and the placeholder that copy it. The optional signals do not
// exist yet, so closing the editor here emits nothing.
TextBox::TextBox(const std::string& name, const TextBoxAttributes& attributes)
    : SmartComponent(name),
      mEditor(name + " TextEditor"),
      mDataType(attributes.mDataType),
      mForceEmptyText(attributes.mForceEmptyText),
      mDiscreteOffset(attributes.mDiscreteOffset),
      mShowScrollbar(attributes.mShowScrollbar),
      mJustifyTextEditor(attributes.mJustifyTextEditor),
      mHideEditorIfNotFocused(attributes.mHideEditorIfNotFocused),
      mDontEditOnSimpleClick(attributes.mDontEditOnSimpleClick),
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
    mMaxLength = attributes.mMaxLength;
    // File names are restricted by what they may not contain, the other types by what they may
    // contain. The editor owns the filter, as the second argument tells it to delete the object.
    if (mDataType == kTextBoxFileName)
        mEditor.setInputFilter(new RemoveCharactersFilter(kFileNameForbidden, mMaxLength), true);
    else
        SetInputRestrictions(attributes.mMaxLength, AllowedCharacters(mDataType));
    if (attributes.mPasswordChar != 0 && attributes.mPasswordChar != mEditor.getPasswordCharacter())
        mEditor.setPasswordCharacter(attributes.mPasswordChar);
    // The editor draws no background, outline or shadow of its own, so those of the box show
    // through.
    for (const int id : {juce::TextEditor::backgroundColourId, juce::TextEditor::focusedOutlineColourId,
                         juce::TextEditor::outlineColourId, juce::TextEditor::shadowColourId})
        mEditor.setColour(id, juce::Colours::transparentBlack);
    // Starting colours, as alpha, red, green, blue: opaque black behind opaque white text and
    // border.
    SetBackgroundColour(0xFF000000u);
    SetTextColour(0xFFFFFFFFu);
    SetBorderColour(0xFFFFFFFFu);
    mEditor.setColour(juce::TextEditor::textColourId, juce::Colour(GetTextColour()));
    if (attributes.mHighlightColour != kNotSet)
        mEditor.setColour(juce::TextEditor::highlightColourId, juce::Colour(attributes.mHighlightColour));
    if (attributes.mHighlightedTextColour != kNotSet)
        mEditor.setColour(juce::TextEditor::highlightedTextColourId, juce::Colour(attributes.mHighlightedTextColour));
    if (attributes.mFocusedBorderColour != kNotSet)
        mFocusedBorderColour = attributes.mFocusedBorderColour;
    mEditor.setScrollbarsShown(mShowScrollbar);
    if (attributes.mScrollbarWidth != -1)
        mEditor.setScrollBarThickness(attributes.mScrollbarWidth > 0 ? attributes.mScrollbarWidth
                                                                     : getLookAndFeel().getDefaultScrollbarWidth());
    // The second argument is word wrap, which is on only for a multiline box.
    mEditor.setMultiLine(attributes.mMultiline, attributes.mMultiline);
    mEditor.setReturnKeyStartsNewLine(attributes.mReturnStartsNewLine);
    // Return and Escape go on to the box and its listeners after the editor.
    mEditor.setEscapeAndReturnKeysConsumed(false);
    SetEditorVisible(false);
    // This signal is a plain member registered for every box, unlike those that CreateSignal makes
    // on request, so it is emitted without a null check.
    RegisterSignal("TextValidatedSuccessfully", &mTextValidatedSuccessfully);
    if (attributes.mUseIBeamCursor)
        setMouseCursor(juce::MouseCursor::IBeamCursor);
    if (!mEmptyText.empty())
        SetEmptyText(mEmptyText);
}

// The listener is removed while the box is still whole, so the editor's own destruction cannot
// call back into it.
TextBox::~TextBox() { mEditor.removeListener(this); }

// Takes over the font, justification, colours and border that were not final in the constructor.
// The placeholder is set again because its colour is derived from the text colour.
void TextBox::UpdateAfterChildrenLoading()
{
    SetTextDisplay(false);
    UpdateChildrenBounds();
    mEditor.setColour(juce::TextEditor::textColourId, juce::Colour(GetTextColour()));
    mEditor.applyFontToAllText(GetTextDrawable().GetFont());
    if (mJustifyTextEditor)
        mEditor.setJustification(juce::Justification(GetTextDrawable().GetJustification()));
    if (!mEmptyText.empty())
        SetEmptyText(mEmptyText);
    // The configured border becomes the unfocused look. A box without a border gets a transparent
    // one instead, since the border is then switched on in both cases.
    if (GetBorderEnabled()) {
        mUnfocusedBorderColour = GetBorderColour();
    } else {
        mUnfocusedBorderColour = kNotSet;
        SetBorderColour(kNotSet);
    }
    // On, so that the focused border can show.
    SetBorderEnabled(true);
    ApplyFocusColours(mEditorShown);
    if (mHideEditorIfNotFocused && !mEditorShown)
        ShowEditorOrText(false);
}

// Lays the editor over the scaled text area, or over the whole box when that area is empty.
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
    // The height is read after setBounds, so it is the new one. A 30 pixel editor with a font
    // height of 14 gets a top indent of (30 - 14) / 2 = 8. The border is 0 so that it adds nothing
    // to this offset.
    mEditor.setIndents(4, (mEditor.getHeight() - static_cast<int>(font.getHeight())) / 2);
    mEditor.applyFontToAllText(font);
}

// The editor does not intercept the mouse, so clicks arrive here and are passed on in the editor's
// coordinates.
void TextBox::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    if (!IsEditable())
        return;
    // JUCE can give the keyboard focus only to a component that is showing.
    if (isShowing())
        StartEditing();
    // With mDontEditOnSimpleClick set, a click does not open a closed editor but leaves an open
    // one open.
    SetEditorVisible(!mDontEditOnSimpleClick || mEditorShown);
    mEditor.mouseDown(e.getEventRelativeTo(&mEditor));
    repaint();
}

// JUCE hands a wheel event that a component does not use to its parent. The editor's parent is
// this box, so without the flag the two could call each other endlessly. The scoped setter lowers
// the flag on every way out.
void TextBox::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (mInWheelEvent)
        return;
    const juce::ScopedValueSetter<bool> inWheel(mInWheelEvent, true);
    juce::Component::mouseWheelMove(e, wheel);
    if (mShowScrollbar)
        mEditor.mouseWheelMove(e.getEventRelativeTo(&mEditor), wheel);
}

// Shows either the editor or the drawn text, so the two never overlap. An empty editor stays
// visible even when not editing, because it is what draws the placeholder.
void TextBox::ShowEditorOrText(bool editing)
{
    const bool visible = editing || mEditor.isEmpty();
    mEditor.setVisible(visible);
    SetTextDisplay(!visible);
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

// Creates the optional signals on demand. One that nobody asks for stays null, and the emitting
// code tests for that. Names not known here go to the base class.
bool TextBox::CreateSignal(const std::string& name)
{
    const auto make = [this, &name](auto& member) {
        using SignalType = typename std::remove_reference_t<decltype(member)>::element_type;
        // The member keeps ownership and RegisterSignal receives a raw pointer, so the object must
        // exist before it is registered.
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

// The integer slots treat 0 as false and any other value as true.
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

// Stores a new text after filtering and brings the editor in line with it. Listeners are told only
// if the stored text really changed: in a decimal box holding "7", the input "007" is filtered to
// "7" and causes no notification.
void TextBox::OnTextValidated(const std::string& text)
{
    // A copy, because SetText changes the stored text before the comparison at the end.
    const std::string previous = GetText();
    if (text != previous)
        SetText(FilterInputText(text, mDataType));
    // The user's typing is not rewritten while they edit.
    const std::string& shown = IsEditable() && EditorHasFocus() ? text : GetText();
    // The false suppresses the change message, which would otherwise reach textEditorTextChanged
    // and could start another commit.
    mEditor.setText(juce::String::fromUTF8(shown.c_str()), false);
    // Makes the same choice as ShowEditorOrText, but judged by the stored text instead of the
    // editor's content.
    if (mHideEditorIfNotFocused && !mEditorShown) {
        const bool empty = GetText().empty();
        mEditor.setVisible(empty);
        SetTextDisplay(!empty);
    }
    if (GetText() != previous) {
        repaint();
        NotifyTextChanged();
    }
}

// Reads the leading number and ignores what follows it: "12ab" gives 12 as decimal, and "0x1F"
// gives 31 as hexadecimal. Returns nullopt when there is no number at the start.
std::optional<uint32_t> TextBox::ParseTextBoxNumber(const std::string& text, int dataType)
{
    const bool hex = dataType == kTextBoxHexadecimal;
    const char* start = text.c_str();
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would be
    // mistaken for a new one.
    errno = 0;
    const unsigned long long value = std::strtoull(start, &end, hex ? 16 : 10);
    if (end == start) {
        CLOG_TRACE("gui", 4, "the text entered in textbox is non ", hex ? "hexa" : "", "decimal : ", text);
        return std::nullopt;
    }
    // Too large a number is clamped, not refused: 4294967296 becomes 4294967295. The second test
    // is needed because the parsed type is wider than 32 bits.
    if (errno == ERANGE || value > 0xFFFFFFFFull) {
        CLog::Log("gui", 3, "the integer entered in textbox is too big : ", text, ".");
        return 0xFFFFFFFFu;
    }
    return static_cast<uint32_t>(value);
}

std::string TextBox::FormatTextBoxNumber(uint32_t value, int dataType)
{
    if (dataType != kTextBoxHexadecimal)
        return std::to_string(value);
    // The longest result, "0xffffffff", takes 10 characters and the terminating null, so 16 are
    // enough.
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

// Turns a whole text into the form that is stored. Numbers are parsed and written back, so "0x1F"
// in a hexadecimal box becomes "0x1f" and text without a leading number becomes empty. Other types
// pass through the filter that also guards typing.
std::string TextBox::FilterInputText(const std::string& text, int dataType)
{
    if (text.empty())
        return {};
    if (dataType == kTextBoxDecimal || dataType == kTextBoxHexadecimal) {
        const std::optional<uint32_t> value = ParseTextBoxNumber(text, dataType);
        return value ? FormatTextBoxNumber(*value, dataType) : std::string();
    }
    juce::TextEditor::InputFilter* filter = mEditor.getInputFilter();
    if (filter == nullptr)
        return text;
    // The rules of typing, applied to the whole text in an empty editor.
    juce::TextEditor fresh;
    // The filter subtracts the length of the editor it is given. With a limit of 5 and 5
    // characters in the real editor, it would keep nothing of the new text; the empty one leaves
    // room for all 5.
    return filter->filterNewText(fresh, juce::String::fromUTF8(text.c_str())).toStdString();
}

void TextBox::SetTextBoxText(const std::string& text)
{
    OnTextValidated(text);
    // Read back from the box, so the tooltip shows the filtered text and not the argument.
    tooltip = GetText();
}

// Opens or closes editing. The editor itself is hidden only with mHideEditorIfNotFocused;
// otherwise the call changes the state and the border colours. The signal goes out at each call,
// even if the state was already the same.
void TextBox::SetEditorVisible(bool show)
{
    mEditorShown = show;
    ApplyFocusColours(show);
    if (mHideEditorIfNotFocused) {
        ShowEditorOrText(show);
        // After closing, the editor is still visible only when it is empty. Hiding a component
        // takes its focus away, but one that stays visible has to give it up explicitly.
        if (!show && mEditor.isVisible() && EditorHasFocus())
            mEditor.giveAwayKeyboardFocus();
    }
    if (mStartEditingWhenShown && show)
        StartEditing();
    EmitCurrentlyEditing(show);
}

// Tells the listeners, then gives the editor the focus with all its text selected, so that typing
// replaces it.
void TextBox::StartEditing()
{
    // A copy of the list, so a listener may add or remove listeners during the callback without
    // upsetting the loop.
    const auto notified = GetListeners();
    for (ISmartComponentListener* listener : notified)
        listener->onSmartComponentFocusGained(this);
    mEditor.setTitle(juce::String::fromUTF8(GetText().c_str()));
    // The editor normally refuses the focus, which keeps keyboard traversal from landing on it. It
    // accepts it just for this grab.
    mEditor.setWantsKeyboardFocus(true);
    mEditor.grabKeyboardFocus();
    mEditor.setWantsKeyboardFocus(false);
    // Starts a new undo step, so undo does not merge this edit with the one before.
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

// Without a focused border colour the border turns invisible and the caret takes the text colour,
// so it can still be seen. Losing the focus leaves the caret colour as it is.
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

// The placeholder uses the current text colour at about 70% opacity (178 of 255). The colour is
// fixed at this call, so call it again after the text colour changes.
void TextBox::SetEmptyText(const std::string& text)
{
    mEmptyText = text;
    mEditor.setTextToShowWhenEmpty(juce::String::fromUTF8(text.c_str()),
                                   juce::Colour(GetTextColour()).withAlpha(static_cast<juce::uint8>(178)));
}

// Turning editing off first commits what was typed and closes the editor. mEditable changes last,
// so IsEditable still gives the old answer during the commit. mOpenGestureOnWrite is false for
// that time and true again afterwards.
void TextBox::SetEditable(bool editable)
{
    mOpenGestureOnWrite = false;
    if (!editable) {
        CommitEditorText();
        SetEditorVisible(false);
    }
    mOpenGestureOnWrite = true;
    mEditor.setEnabled(editable);
    mEditable = editable;
}

// A box disabled for events still counts as editable if it is set to react to the mouse when
// disabled.
bool TextBox::IsEditable() const { return mEditable && (!IsDisabledForEvents() || reactToMouseWhenDisabled); }

// Replaces the editor's current input filter, including the one the constructor installs for file
// names.
void TextBox::SetInputRestrictions(int maxLength, const std::string& allowedCharacters)
{
    mMaxLength = maxLength;
    mAllowedCharacters = juce::String::fromUTF8(allowedCharacters.c_str());
    mEditor.setInputRestrictions(maxLength, mAllowedCharacters);
}

// Without mImmediateTextUpdate, typed text waits for Return, loss of focus or the end of
// editability.
void TextBox::textEditorTextChanged(juce::TextEditor&)
{
    if (mImmediateTextUpdate)
        CommitEditorText();
}

// The text is committed and the editor closed before anyone is told, so signal handlers and
// listeners find the new text in place. Nothing happens when Return is meant to insert a new line.
void TextBox::textEditorReturnKeyPressed(juce::TextEditor&)
{
    if (!mEditor.isEnabled() || IsDisabledForEvents() || mEditor.getReturnKeyStartsNewLine())
        return;
    // An empty entry is replaced by the placeholder text, which then becomes the real content and
    // is committed.
    if (mForceEmptyText && mEditor.isEmpty())
        mEditor.setText(juce::String::fromUTF8(mEmptyText.c_str()), true);
    CommitEditorText();
    SetEditorVisible(false);
    if (mReturnKeyPressed)
        (*mReturnKeyPressed)();
    NotifyEditingFinished(true);
    const auto notified = GetListeners();
    for (ISmartComponentListener* listener : notified)
        listener->onSmartComponentReturnPressed(this);
}

// Puts the stored text back into the editor without committing what was typed.
// NotifyEditingFinished receives false, so no validation signal follows.
void TextBox::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    if (!mEditor.isEnabled() || IsDisabledForEvents())
        return;
    mEditor.setText(juce::String::fromUTF8(GetText().c_str()), false);
    NotifyTextChanged();
    SetEditorVisible(false);
    if (mEscapeKeyPressed)
        (*mEscapeKeyPressed)();
    NotifyEditingFinished(false);
}

void TextBox::textEditorFocusLost(juce::TextEditor&)
{
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // Focus that only moves between the box and its editor does not end the editing. The commit
    // below runs in either case.
    if (focused != this && focused != &mEditor) {
        mEditorShown = false;
        EmitCurrentlyEditing(false);
    }
    if (mForceEmptyText && mEditor.isEmpty())
        mEditor.setText(juce::String::fromUTF8(mEmptyText.c_str()), false);
    CommitEditorText();
    if (mTextEditorFocusLost)
        (*mTextEditorFocusLost)();
}

bool TextBox::EditorHasFocus() const
{
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // JUCE may give the focus to a component inside the editor, so its children count too.
    return focused != nullptr && (focused == &mEditor || mEditor.isParentOf(focused));
}

void TextBox::NotifyEditingFinished(bool validated)
{
    if (validated)
        mTextValidatedSuccessfully(GetText());
}

// Sends 1 when editing opens and 0 when it closes, if the signal was created.
void TextBox::EmitCurrentlyEditing(bool editing)
{
    if (mCurrentlyEditing)
        (*mCurrentlyEditing)(editing ? 1 : 0);
}

// ---- CodeBox

std::unique_ptr<CodeBox> CodeBox::Create(const xml_tools::Node* node, const std::string& name,
                                         DeclarativeUI::SShared& shared)
{
    return std::make_unique<CodeBox>(name, GetTextBoxAttribute(node, shared));
}

CodeBox::CodeBox(const std::string& name, const TextBoxAttributes& attributes) : TextBox(name, attributes) {}

// Splits the text into coloured pieces that, joined in order, give back the input. If the
// parentheses are special characters, a("b") yields a as plain, ( as special, "b" with its quotes
// as a string and ) as special. Special characters inside a string are not split off.
std::vector<std::pair<std::string, uint32_t>> CodeBox::ColourRuns(const std::string& text) const
{
    std::vector<std::pair<std::string, uint32_t>> runs;
    std::string plain;
    const auto flush = [&runs, &plain] {
        if (!plain.empty())
            runs.emplace_back(std::move(plain), kPlainColour);
        // A moved-from string has an unspecified content, so it is cleared before being filled
        // again.
        plain.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            flush();
            const size_t close = text.find('"', i + 1);
            // An unterminated string runs to the end.
            const size_t end = close == std::string::npos ? text.size() : close + 1;
            runs.emplace_back(text.substr(i, end - i), kStringColour);
            // The loop adds 1, so the scan goes on just after the string. With quotes at 2 and 4,
            // end is 5, i becomes 4 and the next character read is at 5.
            i = end - 1;
        } else if (mSpecialCharacters.count(c) != 0) {
            flush();
            runs.emplace_back(std::string(1, c), kSpecialColour);
        } else {
            plain += c;
        }
    }
    flush();
    return runs;
}

// JUCE gives inserted text the colour in force at that moment, so each piece sets its colour first
// and goes in at the end.
void CodeBox::SetCode(const std::string& text)
{
    mEditor.clear();
    for (const auto& [piece, colour] : ColourRuns(text)) {
        mEditor.moveCaretToEnd();
        mEditor.setColour(juce::TextEditor::textColourId, juce::Colour(colour));
        mEditor.insertTextAtCaret(juce::String::fromUTF8(piece.c_str()));
    }
    // The text is stored directly and not through OnTextValidated, whose setText call would
    // replace the coloured pieces with text of one colour.
    SetText(text);
    // Text typed afterwards starts in the plain colour, not in that of the last piece.
    mEditor.setColour(juce::TextEditor::textColourId, juce::Colour(kPlainColour));
}

} // namespace Vellmar::DuveZezorizIdo
