#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// The characters a text box accepts and how it writes numbers ("data-type").
enum TextBoxDataType : int
{
    kTextBoxString = 0,        // "string": any
    kTextBoxFileName = 1,      // "filename": any but \ / : * ? " < > |
    kTextBoxLimitedString = 2, // "limited-string": letters, digits and ._- (){}[]&'
    kTextBoxDecimal = 3,       // "dec": an unsigned 32-bit number
    kTextBoxHexadecimal = 4,   // "hex": the same, written 0x...
};

// What the "textbox" element sets on a text box.
struct TextBoxAttributes
{
    int mDataType = kTextBoxString;   // "data-type"
    bool mEditable = false;           // "editable"
    bool mImmediateTextUpdate = true; // "immediate-text-update": every keystroke is applied at once
    int mMaxLength = 0;               // "max-length": characters, 0 without limit
    std::string mEmptyText;           // "empty-text": placeholder of an empty editor
    bool mForceEmptyText = false;     // "force-empty-text": an empty entry becomes the placeholder
    int mDiscreteOffset = 0;          // "discrete-offset": added to a shown discrete index
    bool mMultiline = false;          // "multiline"
    bool mReturnStartsNewLine = false; // "return-starts-new-line"
    juce::juce_wchar mPasswordChar = 0; // "password-char"
    uint32_t mHighlightColour = 0x00FFFFFFu;       // "highlight-color"
    uint32_t mHighlightedTextColour = 0x00FFFFFFu; // "highlighted-text-color"
    uint32_t mFocusedBorderColour = 0x00FFFFFFu;   // "focused-border-color"
    bool mUseIBeamCursor = false;        // "use-ibeam-cursor", read when editable
    bool mShowScrollbar = false;         // "show-scrollbar": also passes the wheel to the editor
    int mScrollbarWidth = -1;            // "scrollbar-width": -1 keeps the editor's
    bool mJustifyTextEditor = false;     // "justify-text-editor": the text's justification
    bool mHideEditorIfNotFocused = false; // "hide-editor-if-not-focused"
    bool mDontEditOnSimpleClick = false; // "dont-edit-on-simple-click"
    bool mFitToText = false;             // "fit-to-text": the width follows the text
};

class TextBox;

// Ends a text box's editing when the user clicks elsewhere in the
// application: registered with the desktop for the box's lifetime.
class GlobalMouseHandler : public juce::MouseListener
{
public:
    explicit GlobalMouseHandler(TextBox& owner);
    ~GlobalMouseHandler() override;
    GlobalMouseHandler(const GlobalMouseHandler&) = delete;
    GlobalMouseHandler& operator=(const GlobalMouseHandler&) = delete;

    void mouseUp(const juce::MouseEvent& e) override;

private:
    juce::Component::SafePointer<juce::Component> mOwner;
    TextBox& mBox;
};

// The editor's text field, one line or several: the component text is
// shown by a child juce::TextEditor, which the box gives the keyboard focus
// when editing starts (a mouse-down, a double click, keyboard focus, the
// "OpenEditor" slot or an owner). Return applies the entry and validates it;
// Escape restores the text; a click elsewhere validates on the focus loss
// that follows. Listeners hear onTextBoxTextChanged,
// onTextBoxEditingFinished and, for Return, onSmartComponentReturnPressed.
// A text drawable with its ellipsize flag shows long texts cut with "...".
// Message thread.
class TextBox : public SmartComponent, public juce::TextEditor::Listener
{
public:
    // "textbox" without a parameter: the attributes, then the box.
    static std::unique_ptr<TextBox> Create(const xml_tools::Node* node, const std::string& name,
                                           DeclarativeUI::SShared& shared);
    // Throws CException for a malformed attribute, an unknown data type or a
    // password character that is not one character.
    static TextBoxAttributes GetTextBoxAttribute(const xml_tools::Node* node, DeclarativeUI::SShared& shared);

    TextBox(const std::string& name, const TextBoxAttributes& attributes);
    ~TextBox() override;

    // "textbox": the shared table and the ten run-time entries of the box.
    const AttributesDescription& DescribeAttributes() const override;

    // juce::Component
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void enablementChanged() override;
    void focusGained(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    // Editable text, pressed as Return.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // SmartComponent
    // The same texts go to the editor.
    void SetAccessibilityTexts(const std::string& title, const std::string& description, const std::string& help,
                               bool notify) override;
    // The editor shows the new colour and font too.
    void SetTextColour(uint32_t argb) override;
    void SetFont(const juce::Font& font, bool setSize) override;
    // The editor takes over the drawn text, in the text drawable's bounds, font and colour.
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    // Return while the editor has the focus is the editor's (reported once,
    // after the text is applied); other keys as SmartComponent.
    bool keyPressed(const juce::KeyPress& key) override;
    // "ReturnKeyPressed", "EscapeKeyPressed", "TextEditorFocusLost",
    // "CurrentlyEditing" (int) and "TextValidatedSuccessfully" (string).
    bool CreateSignal(const std::string& name) override;
    // "SetTextBoxText" (string), "SetEditable" (int), "OpenEditor" (int).
    bool CreateSlot(const std::string& name) override;

    // Applies a text to the component (the only way it changes); the editor
    // shows it unless the user is typing into it.
    void OnTextValidated(const std::string& text);
    virtual void SetTextBoxText(const std::string& text);
    void CommitEditorText() { OnTextValidated(GetEditorText()); }
    // Applies the text and tells the listeners it was validated, as Return does.
    void ValidateText(const std::string& text)
    {
        OnTextValidated(text);
        NotifyEditingFinished(true);
    }
    // Applies the entry when the editor has the focus, else puts the caret at the end.
    void CommitIfFocused();
    // The next focus loss of the editor counts as a validation.
    void SetValidateOnFocusLoss(bool validate) { mValidateOnFocusLoss = validate; }
    bool GetValidateOnFocusLoss() const { return mValidateOnFocusLoss; }
    // The editor's accessible title is the component text.
    void SetEditorTitleFromText();
    // A state flag owners keep on the box.
    virtual void SetStateFlag(bool flag) { mStateFlag = flag; }
    bool GetStateFlag() const { return mStateFlag; }
    // The text before "..." shortened it; whether the shown text is shortened.
    const std::string& GetFullText() const { return mFullText; }
    bool IsEllipsized() const { return mIsEllipsized; }
    // Enters (shown) or leaves the editing state; entering starts editing
    // when mStartEditingWhenShown.
    void SetEditorVisible(bool show);
    // Gives the editor the keyboard focus and selects the whole text.
    void StartEditing();
    void MoveCaretToEnd();
    // Border and caret in the focused border colour while focused.
    void ApplyFocusColours(bool focused);
    void SetEmptyText(const std::string& text);
    void SetEditable(bool editable);
    // Editable and enabled (or reacting to the mouse while disabled).
    bool IsEditable() const;
    // At most maxLength characters (0: any number), only those of
    // allowedCharacters (empty: any).
    void SetInputRestrictions(int maxLength, const std::string& allowedCharacters);

    // The display form of a text under a data type: the filter's characters
    // for texts, the unsigned decimal or 0x hexadecimal form for numbers
    // ("" without digits, 4294967295 beyond 32 bits).
    std::string FilterInputText(const std::string& text, int dataType);
    // An unsigned 32-bit number in base 10 or 16 as the C library reads it;
    // nothing without digits (logged).
    static std::optional<uint32_t> ParseTextBoxNumber(const std::string& text, int dataType);
    static std::string FormatTextBoxNumber(uint32_t value, int dataType);
    int GetDataType() const { return mDataType; }

    bool IsEditorShown() const { return mEditorShown; }
    std::string GetEditorText() const { return mEditor.getText().toStdString(); }
    juce::TextEditor& GetEditor() { return mEditor; }
    // The desktop-wide listener that ends editing on a click elsewhere.
    juce::MouseListener& GetGlobalMouseHandler() { return *mGlobalMouseHandler; }

    // juce::TextEditor::Listener (JUCE calls them asynchronously, after the key).
    void textEditorTextChanged(juce::TextEditor&) override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;
    void textEditorFocusLost(juce::TextEditor&) override;

    bool mStartEditingWhenShown = true;
    // Gaining the keyboard focus starts editing.
    bool mEditOnFocusGain = true;
    // A bound box's write opens an edit gesture first; owners clear it
    // around their own commits.
    bool mOpenGestureOnWrite = true;
    uint32_t mFocusedBorderColour = 0x00FFFFFFu;   // ARGB; transparent white: not set
    uint32_t mUnfocusedBorderColour = 0x00FFFFFFu; // ARGB

protected:
    friend class GlobalMouseHandler;
    friend struct TextBoxFields;

    bool EditorHasFocus() const;
    // Editing ended; validated: by Return or a validating focus loss.
    virtual void NotifyEditingFinished(bool validated);
    // The component text changed (or Escape restored it).
    virtual void NotifyTextChanged();
    // Drops characters until the text fits the editor's width, then three
    // more for "...".
    std::string Ellipsize(const std::string& text);
    // The width becomes the text's, plus a margin and the fit padding.
    void FitWidthToShownText(const std::string& shown);
    // The text drawable's font on all the editor's text.
    void ApplyFontToEditor() { mEditor.applyFontToAllText(GetTextDrawable().GetFont()); }
    void EmitCurrentlyEditing(bool editing);
    // With hide-editor-if-not-focused: the editor shows while editing or empty,
    // the drawn text otherwise.
    void ShowEditorOrText(bool editing);

    // Opens its undo transactions to the box.
    struct Editor : juce::TextEditor
    {
        using juce::TextEditor::newTransaction;
        using juce::TextEditor::TextEditor;
    };

    Editor mEditor;
    int mDataType = kTextBoxString;
    bool mForceEmptyText = false;
    int mDiscreteOffset = 0;
    bool mShowScrollbar = false;
    bool mJustifyTextEditor = false;
    bool mHideEditorIfNotFocused = false;
    bool mDontEditOnSimpleClick = false;
    bool mFitToText = false;
    bool mInWheelEvent = false;
    bool mValidateOnFocusLoss = false;
    bool mStateFlag = false;
    std::string mFullText;
    bool mIsEllipsized = false;
    uint32_t mNormalBackgroundColour = 0xFF000000u;
    bool mEditable = false;
    bool mImmediateTextUpdate = true;
    std::string mEmptyText;
    bool mEditorShown = false;
    int mMaxLength = 0;
    juce::String mAllowedCharacters; // empty: any

    std::unique_ptr<Signal<void()>> mReturnKeyPressed;
    std::unique_ptr<Signal<void()>> mEscapeKeyPressed;
    std::unique_ptr<Signal<void()>> mTextEditorFocusLost;
    std::unique_ptr<Signal<void(int)>> mCurrentlyEditing;
    Signal<void(const std::string&)> mTextValidatedSuccessfully;
    // Last: registered once the box is whole, removed first.
    std::unique_ptr<GlobalMouseHandler> mGlobalMouseHandler;
};

// A text box showing code in three colours ("codebox"): strings, the special
// characters and the rest. Message thread.
class CodeBox : public TextBox
{
public:
    static constexpr uint32_t kPlainColour = 0xFFADD8E6u;   // light blue
    static constexpr uint32_t kStringColour = 0xFFFF8C00u;  // dark orange
    static constexpr uint32_t kSpecialColour = 0xFF808080u; // grey

    static std::unique_ptr<CodeBox> Create(const xml_tools::Node* node, const std::string& name,
                                           DeclarativeUI::SShared& shared);
    CodeBox(const std::string& name, const TextBoxAttributes& attributes);

    // The text in runs of one colour each, in order.
    std::vector<std::pair<std::string, uint32_t>> ColourRuns(const std::string& text) const;
    void SetCode(const std::string& text);

    std::set<char> mSpecialCharacters{'<', '>', '/', '='};
};

} // namespace Vellmar::DuveZezorizIdo
