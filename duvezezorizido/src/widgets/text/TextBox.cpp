/*
 * Implements a text entry widget built from XML, and a variant of it that shows coloured code. A
 * table of steps first reads the node into a plain record, the box is built from that record, and
 * the same table serves reads and writes on a live box. The box holds a juce editor, passes it
 * mouse and focus by hand, and can swap it for the box's own drawn text. Text set from outside is
 * filtered, stored and announced in OnTextValidated, while Return, focus loss and a click
 * elsewhere end an edit. mEditorShown and the keyboard focus together decide what is on display.
 */
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/HeldTextSignals.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <type_traits>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr uint32_t kNotSet = 0x00FFFFFFu; // transparent white
// Added to the text width of a box that fits its text.
constexpr int kTextBoxFitMargin = 30;
constexpr const char* kTextBoxSource = "duvezezorizido/src/widgets/TextBox";
constexpr const char* kTextBoxAttributeSource = "TextBox::GetTextBoxAttribute";
constexpr const char* kFileNameForbidden = "\\/:*?\"<>|";
constexpr const char* kLimitedCharacters = ActionNames::kNameCharacterSet;

// Serves twice: the data-type step looks the XML word up here, and the same map is handed to that
// step's declaration as its list of keywords.
const std::map<std::string, int> kTextBoxDataTypes{{"string", kTextBoxString},
                                                   {"filename", kTextBoxFileName},
                                                   {"limited-string", kTextBoxLimitedString},
                                                   {"dec", kTextBoxDecimal},
                                                   {"hex", kTextBoxHexadecimal}};

// Removes a set of characters and keeps the editor within a length.
class RemoveCharactersFilter : public juce::TextEditor::InputFilter
{
public:
    // A maxLength of 0 or less means no limit, and an empty set of characters removes nothing.
    RemoveCharactersFilter(juce::String charactersToRemove, int maxLength)
        : mCharactersToRemove(std::move(charactersToRemove)), mMaxLength(maxLength)
    {
    }

    juce::String filterNewText(juce::TextEditor& editor, const juce::String& text) override
    {
        juce::String kept = mCharactersToRemove.isEmpty() ? text : text.removeCharacters(mCharactersToRemove);
        // Selected text is about to be replaced, so it doesn't count against the limit. With a
        // limit of 10, 8 characters present and 3 of them selected, 10 - (8 - 3) leaves room for
        // 5. The max with 0 covers an editor that already holds more than the limit.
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
    // File names fall to the default because they are checked by a list of forbidden characters,
    // not of allowed ones. The x among the hexadecimal characters lets a prefix such as 0x1f be
    // typed, which is also the form FormatTextBoxNumber writes.
    switch (dataType) {
    case kTextBoxLimitedString: return kLimitedCharacters;
    case kTextBoxDecimal: return "0123456789";
    case kTextBoxHexadecimal: return "0123456789ABCDEFabcdefx";
    default: return "";
    }
}

// The record being read before its text box exists.
class TextBoxRecord final : public AttributesHolder
{
public:
    // Keeps references only, so the record and the element name must outlive this holder.
    // GetTextBoxAttribute keeps all three as locals for the length of one read.
    TextBoxRecord(TextBoxAttributes& record, const std::string& element) : record(record), element(element) {}
    const AttributesDescription& DescribeAttributes() const override;

    TextBoxAttributes& record;
    const std::string& element;
};

// The cast is unchecked: a reading step that uses it must be run on a TextBoxRecord, never on a
// TextBox, although both describe themselves with the same steps.
TextBoxRecord& TextBoxRecordOf(AttributesHolder& holder) { return static_cast<TextBoxRecord&>(holder); }
TextBoxAttributes& TextBoxFieldsOf(AttributesHolder& holder) { return TextBoxRecordOf(holder).record; }

bool ReadTextBoxFlag(const char* name, const XmlAttributeReader& read, bool current)
{
    // The field's present value goes in as the fallback, so a default set in TextBoxAttributes
    // holds when neither the node nor its style gives the flag.
    return GetNodeAttributeAsBool(name, read.node, read.style, current, read.shared.numericConstants);
}

int ReadTextBoxInteger(const char* name, const XmlAttributeReader& read, int defaultValue)
{
    return XMLUtils::GetAttributeWithMax<int32_t>(name, read.node, read.style, defaultValue,
                                                  read.shared.numericConstants, INT32_MAX);
}

// An absent attribute gives kNotSet, which the constructor takes as "leave the colour alone". A
// colour written out in the XML that equals kNotSet could not be told from an absent one, so it is
// refused with an exception.
uint32_t ReadTextBoxColour(const char* name, const XmlAttributeReader& read, const std::string& element)
{
    const xml_tools::Attribute* attribute = read.Find(name);
    if (!attribute)
        return kNotSet;
    const uint32_t colour = AColour::ReadColourAttribute(attribute, read.shared).getARGB();
    if (colour == kNotSet)
        throw CException("Cannot use transparentwhite colour for attribute " + std::string(name) + " on component "
                             + element + " as it is the default value",
                         kTextBoxAttributeSource, __LINE__);
    return colour;
}

juce::Colour TextBoxColourOf(const AttributeValue& value) { return value.ToColour(); }

AttributeValue TextBoxColourValue(juce::Colour colour) { return AttributeValue(colour); }

// The box's attributes: the run-time entries with the steps reading the
// record, and the steps of the attributes that have no entry, in reading order.
} // namespace

// The box's members the table reads and writes, with the steps reading the
// record the box is built from.
struct TextBoxFields
{
    static void Declare(AttributesDescription& d);
};

// Attributes that can change on a live box are declared with a getter, a setter and a reading
// step; the others get a reading step alone. The order of the declarations matters, since a step
// may depend on a field that an earlier step has filled.
void TextBoxFields::Declare(AttributesDescription& d)
{
    using Read = XmlAttributeReader;
    // The returned step keeps the name as a bare pointer and lives as long as the description, so
    // the name has to be a string literal or something equally long-lived.
    const auto flagStep = [](const char* name, bool TextBoxAttributes::*field) {
        return [name, field](AttributesHolder& holder, Read& read) {
            TextBoxAttributes& record = TextBoxFieldsOf(holder);
            record.*field = ReadTextBoxFlag(name, read, record.*field);
        };
    };
    // Captures by reference, which works because it is called only inside this method; the step it
    // adds comes from flagStep, which captures by value.
    const auto flagOnly = [&](const char* name, bool TextBoxAttributes::*field) {
        d.AddXmlStep(WidgetXmlOnlyStep(name, XmlForm::kConstantBool, std::nullopt, flagStep(name, field)));
    };
    const auto colourStep = [](const char* name, uint32_t TextBoxAttributes::*field) {
        return [name, field](AttributesHolder& holder, Read& read) {
            TextBoxFieldsOf(holder).*field = ReadTextBoxColour(name, read, TextBoxRecordOf(holder).element);
        };
    };

    d.AddXmlStep(WidgetXmlOnlyStep(
        "data-type", XmlForm::kKeyword, std::nullopt,
        [](AttributesHolder& holder, Read& read) {
            // A missing attribute keeps the record's default type, while a word that isn't in the
            // map throws with the element's name in the message.
            const xml_tools::Attribute* type = read.Find("data-type");
            if (!type)
                return;
            const std::string word(type->value(), type->value_size());
            const auto found = kTextBoxDataTypes.find(word);
            if (found == kTextBoxDataTypes.end())
                throw CException(TextBoxRecordOf(holder).element + ": unknown data type '" + word + "'",
                                 kTextBoxSource, __LINE__);
            TextBoxFieldsOf(holder).mDataType = found->second;
        },
        &kTextBoxDataTypes));
    // The run-time write goes through SetEditable instead of the field, so switching editing off
    // also commits the pending text and closes the editor.
    DeclareWidgetAttribute(
        d, "editable",
        WidgetAttributeEntry<TextBox>(
            kAttributeBool, AttributeValue(false), [](const TextBox& box) { return AttributeValue(box.IsEditable()); },
            [](TextBox& box, const AttributeValue& v) { box.SetEditable(static_cast<bool>(v)); }),
        XmlForm::kConstantBool, std::nullopt, flagStep("editable", &TextBoxAttributes::mEditable));
    // Only an editable box shows the I-beam.
    d.AddXmlStep(WidgetXmlOnlyStep("use-ibeam-cursor", XmlForm::kConstantBool, std::nullopt,
                                   [](AttributesHolder& holder, Read& read) {
                                       // Relies on the editable step having run before it. On a
                                       // box that isn't editable the attribute is not even read,
                                       // and the record keeps its default.
                                       TextBoxAttributes& record = TextBoxFieldsOf(holder);
                                       if (record.mEditable)
                                           record.mUseIBeamCursor = ReadTextBoxFlag("use-ibeam-cursor", read, false);
                                   }));
    // Stored only: the scroll bars keep their construction setting.
    DeclareWidgetAttribute(
        d, "show-scrollbar",
        WidgetAttributeEntry<TextBox>(
            kAttributeBool, AttributeValue(false),
            [](const TextBox& box) { return AttributeValue(box.mShowScrollbar); },
            [](TextBox& box, const AttributeValue& v) { box.mShowScrollbar = static_cast<bool>(v); }),
        XmlForm::kConstantBool, std::nullopt, flagStep("show-scrollbar", &TextBoxAttributes::mShowScrollbar));
    d.AddXmlStep(WidgetXmlOnlyStep("scrollbar-width", XmlForm::kInteger, std::nullopt,
                                   [](AttributesHolder& holder, Read& read) {
                                       // The fallback of -1 tells the constructor to leave the
                                       // scroll bar thickness as it is. A given width of 0 means
                                       // something else: the look and feel's default width.
                                       TextBoxFieldsOf(holder).mScrollbarWidth =
                                           ReadTextBoxInteger("scrollbar-width", read, -1);
                                   }));
    DeclareWidgetAttribute(
        d, "multiline",
        WidgetAttributeEntry<TextBox>(
            kAttributeBool, AttributeValue(false),
            [](const TextBox& box) { return AttributeValue(box.mEditor.isMultiLine()); },
            [](TextBox& box, const AttributeValue& v) {
                // The second argument is word wrap, so lines wrap exactly when the box is
                // multiline. The constructor makes the same call.
                const bool multiline = static_cast<bool>(v);
                box.mEditor.setMultiLine(multiline, multiline);
            }),
        XmlForm::kConstantBool, std::nullopt, flagStep("multiline", &TextBoxAttributes::mMultiline));
    DeclareWidgetAttribute(
        d, "return-starts-new-line",
        WidgetAttributeEntry<TextBox>(
            kAttributeBool, AttributeValue(false),
            [](const TextBox& box) { return AttributeValue(box.mEditor.getReturnKeyStartsNewLine()); },
            [](TextBox& box, const AttributeValue& v) { box.mEditor.setReturnKeyStartsNewLine(static_cast<bool>(v)); }),
        XmlForm::kConstantBool, std::nullopt,
        flagStep("return-starts-new-line", &TextBoxAttributes::mReturnStartsNewLine));
    DeclareWidgetAttribute(
        d, "immediate-text-update",
        WidgetAttributeEntry<TextBox>(
            kAttributeBool, AttributeValue(true),
            [](const TextBox& box) { return AttributeValue(box.mImmediateTextUpdate); },
            [](TextBox& box, const AttributeValue& v) { box.mImmediateTextUpdate = static_cast<bool>(v); }),
        XmlForm::kConstantBool, std::nullopt,
        flagStep("immediate-text-update", &TextBoxAttributes::mImmediateTextUpdate));
    d.AddXmlStep(WidgetXmlOnlyStep(
        "password-char", XmlForm::kText, std::nullopt, [](AttributesHolder& holder, Read& read) {
            if (!read.Has("password-char"))
                return;
            const juce::String text = juce::String::fromUTF8(
                read.shared.GetAttributeWithConstants("password-char", read.node, read.style, {}).c_str());
            // The length counts characters, not bytes, so a bullet that takes three bytes in UTF-8
            // is accepted. An empty value passes too and is stored as 0, which the constructor
            // reads as no password character.
            if (text.toUTF16().length() > 1)
                throw CException(TextBoxRecordOf(holder).element + ": password-char: must be only one unicode character.",
                                 kTextBoxSource, __LINE__);
            TextBoxFieldsOf(holder).mPasswordChar = text.isEmpty() ? 0 : text[0];
        }));
    d.AddXmlStep(WidgetXmlOnlyStep("max-length", XmlForm::kInteger, std::nullopt,
                                   [](AttributesHolder& holder, Read& read) {
                                       TextBoxFieldsOf(holder).mMaxLength = ReadTextBoxInteger("max-length", read, 0);
                                   }));
    // The editor itself holds this colour, with no copy in the box, so a read before any write
    // returns what the look and feel supplies. The highlighted text colour works the same way.
    DeclareWidgetAttribute(
        d, "highlight-color",
        WidgetAttributeEntry<TextBox>(
            kAttributeColour, TextBoxColourValue(juce::Colour(kNotSet)),
            [](const TextBox& box) {
                return TextBoxColourValue(box.mEditor.findColour(juce::TextEditor::highlightColourId));
            },
            [](TextBox& box, const AttributeValue& v) {
                box.mEditor.setColour(juce::TextEditor::highlightColourId, TextBoxColourOf(v));
            }),
        XmlForm::kText, std::nullopt, colourStep("highlight-color", &TextBoxAttributes::mHighlightColour));
    DeclareWidgetAttribute(
        d, "highlighted-text-color",
        WidgetAttributeEntry<TextBox>(
            kAttributeColour, TextBoxColourValue(juce::Colour(kNotSet)),
            [](const TextBox& box) {
                return TextBoxColourValue(box.mEditor.findColour(juce::TextEditor::highlightedTextColourId));
            },
            [](TextBox& box, const AttributeValue& v) {
                box.mEditor.setColour(juce::TextEditor::highlightedTextColourId, TextBoxColourOf(v));
            }),
        XmlForm::kText, std::nullopt, colourStep("highlighted-text-color", &TextBoxAttributes::mHighlightedTextColour));
    // A run-time write only stores the colour. It reaches the border and the caret the next time
    // ApplyFocusColours(true) runs.
    DeclareWidgetAttribute(
        d, "focused-border-color",
        WidgetAttributeEntry<TextBox>(
            kAttributeColour, TextBoxColourValue(juce::Colour(kNotSet)),
            [](const TextBox& box) { return TextBoxColourValue(juce::Colour(box.mFocusedBorderColour)); },
            [](TextBox& box, const AttributeValue& v) { box.mFocusedBorderColour = TextBoxColourOf(v).getARGB(); }),
        XmlForm::kText, std::nullopt, colourStep("focused-border-color", &TextBoxAttributes::mFocusedBorderColour));
    DeclareWidgetAttribute(
        d, "empty-text",
        WidgetAttributeEntry<TextBox>(
            kAttributeString, AttributeValue(std::string()),
            [](const TextBox& box) { return AttributeValue(box.mEmptyText); },
            [](TextBox& box, const AttributeValue& v) { box.SetEmptyText(static_cast<const std::string&>(v)); }),
        XmlForm::kText, std::nullopt, [](AttributesHolder& holder, Read& read) {
            TextBoxFieldsOf(holder).mEmptyText =
                read.shared.GetAttributeWithConstants("empty-text", read.node, read.style, "");
        });
    flagOnly("force-empty-text", &TextBoxAttributes::mForceEmptyText);
    // A flag at run time: 1 for true, 0 for false.
    DeclareWidgetAttribute(
        d, "discrete-offset",
        WidgetAttributeEntry<TextBox>(
            kAttributeBool, AttributeValue(false),
            [](const TextBox& box) { return AttributeValue(box.mDiscreteOffset != 0); },
            [](TextBox& box, const AttributeValue& v) { box.mDiscreteOffset = static_cast<bool>(v) ? 1 : 0; }),
        XmlForm::kInteger, std::nullopt, [](AttributesHolder& holder, Read& read) {
            // The XML number is kept as it stands, but the run-time entry sees only zero or
            // non-zero. An XML value of 5 reads back as true, and writing true then replaces the 5
            // with 1.
            TextBoxFieldsOf(holder).mDiscreteOffset = ReadTextBoxInteger("discrete-offset", read, 0);
        });
    flagOnly("justify-text-editor", &TextBoxAttributes::mJustifyTextEditor);
    flagOnly("hide-editor-if-not-focused", &TextBoxAttributes::mHideEditorIfNotFocused);
    flagOnly("dont-edit-on-simple-click", &TextBoxAttributes::mDontEditOnSimpleClick);
    flagOnly("fit-to-text", &TextBoxAttributes::mFitToText);
}

namespace {

AttributesDescription BuildTextBoxDescription(const TextBox& any)
{
    AttributesDescription description = WidgetDescription(any, "textbox");
    TextBoxFields::Declare(description);
    return description;
}

// The same declarations without the shared table: reading a node needs no box.
const AttributesDescription& TextBoxReading()
{
    // Built once, on first use, and shared by every node read afterwards. The steps hold no box
    // and no record; both come in as arguments on each run.
    static const AttributesDescription reading = [] {
        AttributesDescription list("textbox");
        TextBoxFields::Declare(list);
        return list;
    }();
    return reading;
}

const AttributesDescription& TextBoxRecord::DescribeAttributes() const { return TextBoxReading(); }

} // namespace

const AttributesDescription& TextBox::DescribeAttributes() const
{
    // Built from the first text box that asks and then shared by all of them, so nothing in it may
    // depend on the state of that one box.
    static const AttributesDescription description = BuildTextBoxDescription(*this);
    return description;
}

std::unique_ptr<TextBox> TextBox::Create(const xml_tools::Node* node, const std::string& name,
                                         DeclarativeUI::SShared& shared)
{
    // The whole record is read before the box exists, so a bad attribute throws without leaving a
    // half-built widget behind.
    return std::make_unique<TextBox>(name, GetTextBoxAttribute(node, shared));
}

TextBoxAttributes TextBox::GetTextBoxAttribute(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    TextBoxAttributes attributes;
    const std::string element(node->name(), node->name_size());
    // The element name is kept for the error messages, and the holder lets the steps write
    // straight into the local record that is returned below.
    TextBoxRecord holder(attributes, element);
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    TextBoxReading().ReadXml(holder, read, kWidgetOwnSteps);
    return attributes;
}

// ---- GlobalMouseHandler

GlobalMouseHandler::GlobalMouseHandler(TextBox& owner) : mOwner(&owner), mBox(owner)
{
    // A global listener hears mouse events on any component of the application, which is how the
    // box learns of a click outside itself. The destructor must take it off again, or the desktop
    // would call a dead object.
    juce::Desktop::getInstance().addGlobalMouseListener(this);
}

GlobalMouseHandler::~GlobalMouseHandler() { juce::Desktop::getInstance().removeGlobalMouseListener(this); }

void GlobalMouseHandler::mouseUp(const juce::MouseEvent& e)
{
    if (mOwner == nullptr)
        return;
    // A drag that selected text in the editor is the editor's.
    if (e.mouseWasDraggedSinceMouseDown() && !mBox.mEditor.getHighlightedRegion().isEmpty())
        return;
    // A release inside the box is handled by the box's own mouse methods, so only one outside its
    // screen bounds ends the edit.
    if (mBox.getScreenBounds().contains(e.getScreenPosition()))
        return;
    if (mBox.EditorHasFocus() || mBox.mEditorShown) {
        // Has to come before the editor is closed: closing can take the focus away, and
        // textEditorFocusLost looks at this flag to decide whether to report the edit as finished
        // and validated.
        mBox.SetValidateOnFocusLoss(true);
        mBox.SetEditorVisible(false);
    }
}

// ---- TextBox

namespace {

// The box's accessibility face: editable text, pressed as Return.
class TextBoxAH : public juce::AccessibilityHandler
{
public:
    // The press action goes through the box's keyPressed. With the editor focused, the key is
    // swallowed there; otherwise the base class handles it as a Return on the box, which starts
    // editing.
    explicit TextBoxAH(TextBox& box)
        : juce::AccessibilityHandler(box, juce::AccessibilityRole::editableText,
                                     juce::AccessibilityActions().addAction(
                                         juce::AccessibilityActionType::press,
                                         [&box] { box.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)); }))
    {
    }
};

} // namespace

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
      mFitToText(attributes.mFitToText),
      mEditable(attributes.mEditable),
      mImmediateTextUpdate(attributes.mImmediateTextUpdate),
      mEmptyText(attributes.mEmptyText),
      mMaxLength(attributes.mMaxLength)
{
    // Taken before SetEditable, because that calls enablementChanged, which paints the box with
    // this colour. UpdateAfterChildrenLoading takes it again once the final background is known.
    mNormalBackgroundColour = GetBackgroundColour();
    SetEditable(attributes.mEditable);
    addAndMakeVisible(mEditor);
    mEditor.setPopupMenuEnabled(false);
    // Added after SetEditable, so the calls made there can't come back through the editor's
    // listener methods.
    mEditor.addListener(this);
    // The box forwards the mouse to the editor and gives it the focus itself.
    mEditor.setInterceptsMouseClicks(false, false);
    mEditor.setWantsKeyboardFocus(false);
    // A file name needs characters removed, which the editor's own restrictions can't do, so it
    // gets a filter of its own. The second argument hands that filter to the editor, which deletes
    // it.
    if (mDataType == kTextBoxFileName)
        mEditor.setInputFilter(new RemoveCharactersFilter(kFileNameForbidden, mMaxLength), true);
    else
        SetInputRestrictions(attributes.mMaxLength, AllowedCharacters(mDataType));
    if (attributes.mPasswordChar != 0 && attributes.mPasswordChar != mEditor.getPasswordCharacter())
        mEditor.setPasswordCharacter(attributes.mPasswordChar);
    // With these parts of the editor transparent, the background and the border that show are the
    // box's own, and those are the ones that change with focus and enablement.
    for (const int id : {juce::TextEditor::backgroundColourId, juce::TextEditor::focusedOutlineColourId,
                         juce::TextEditor::outlineColourId, juce::TextEditor::shadowColourId})
        mEditor.setColour(id, juce::Colours::transparentBlack);
    mEditor.setScrollbarsShown(mShowScrollbar);
    // Three cases: -1 changes nothing, a positive width is used as given, and anything else, such
    // as 0, takes the look and feel's width.
    if (attributes.mScrollbarWidth != -1)
        mEditor.setScrollBarThickness(attributes.mScrollbarWidth > 0 ? attributes.mScrollbarWidth
                                                                     : getLookAndFeel().getDefaultScrollbarWidth());
    SetBackgroundColour(0xFF000000u);
    SetTextColour(0xFFFFFFFFu);
    SetBorderColour(0xFFFFFFFFu);
    // kNotSet means that the XML gave no colour, so the editor keeps the one from its look and
    // feel.
    if (attributes.mHighlightColour != kNotSet)
        mEditor.setColour(juce::TextEditor::highlightColourId, juce::Colour(attributes.mHighlightColour));
    if (attributes.mHighlightedTextColour != kNotSet)
        mEditor.setColour(juce::TextEditor::highlightedTextColourId, juce::Colour(attributes.mHighlightedTextColour));
    if (attributes.mFocusedBorderColour != kNotSet)
        mFocusedBorderColour = attributes.mFocusedBorderColour;
    mEditor.setMultiLine(attributes.mMultiline, attributes.mMultiline);
    mEditor.setReturnKeyStartsNewLine(attributes.mReturnStartsNewLine);
    // Puts the box in its resting state. CreateSignal has not made the CurrentlyEditing signal
    // yet, so nothing is emitted here.
    SetEditorVisible(false);
    // Return and Escape go on to the box and its listeners after the editor.
    mEditor.setEscapeAndReturnKeysConsumed(false);
    // This signal is a plain member and is there from the start. The others are null until
    // CreateSignal makes them, which is why they are tested before each use.
    RegisterSignal("TextValidatedSuccessfully", &mTextValidatedSuccessfully);
    if (attributes.mUseIBeamCursor)
        setMouseCursor(juce::MouseCursor::IBeamCursor);
    if (!mEmptyText.empty())
        SetEmptyText(mEmptyText);
    // Made last, so the box is fully set up by the time clicks elsewhere can start to close it.
    mGlobalMouseHandler = std::make_unique<GlobalMouseHandler>(*this);
}

TextBox::~TextBox()
{
    // The handler holds a reference to the box and reads its editor, so it goes first, while both
    // are still whole.
    mGlobalMouseHandler.reset();
    mEditor.removeListener(this);
}

std::unique_ptr<juce::AccessibilityHandler> TextBox::createAccessibilityHandler()
{
    return std::make_unique<TextBoxAH>(*this);
}

void TextBox::SetAccessibilityTexts(const std::string& title, const std::string& description, const std::string& help,
                                    bool notify)
{
    // The texts go to the editor as well as to the box, since the focus, and with it a screen
    // reader, can be on either one.
    mEditor.setTitle(juce::String::fromUTF8(title.c_str()));
    mEditor.setDescription(juce::String::fromUTF8(description.c_str()));
    mEditor.setHelpText(juce::String::fromUTF8(help.c_str()));
    if (notify)
        if (juce::AccessibilityHandler* handler = mEditor.getAccessibilityHandler())
            handler->notifyAccessibilityEvent(juce::AccessibilityEvent::titleChanged);
    SmartComponent::SetAccessibilityTexts(title, description, help, notify);
}

// StartEditing calls this, so the title given by SetAccessibilityTexts lasts on the editor only
// until the next edit begins.
void TextBox::SetEditorTitleFromText() { mEditor.setTitle(juce::String::fromUTF8(GetText().c_str())); }

void TextBox::SetTextColour(uint32_t argb)
{
    SmartComponent::SetTextColour(argb);
    mEditor.setColour(juce::TextEditor::textColourId, juce::Colour(GetTextColour()));
    // The hint's colour is worked out from the text colour when it is set, so it has to be set
    // again after a change.
    if (!mEmptyText.empty())
        SetEmptyText(mEmptyText);
    // The text already there takes the new colour.
    const juce::String text = mEditor.getText();
    // The editor stores a colour with each stretch of text, so the text must be put in again to
    // change. Clearing first is needed because setText does nothing when given the text already
    // there, and false keeps the listeners from hearing of an edit that didn't happen.
    mEditor.clear();
    mEditor.setText(text, false);
    repaint();
}

void TextBox::SetFont(const juce::Font& font, bool setSize)
{
    SmartComponent::SetFont(font, setSize);
    ApplyFontToEditor();
}

void TextBox::UpdateAfterChildrenLoading()
{
    SetTextDisplay(false);
    // The drawn text stands in for the editor when the editor is hidden, so it has to break into
    // lines as the editor does.
    if (mEditor.isMultiLine() && GetTextDrawable().GetFitting() == TextDrawable::kSingleLine)
        GetTextDrawable().SetFitting(TextDrawable::kMultiLine);
    UpdateChildrenBounds();
    mEditor.setColour(juce::TextEditor::textColourId, juce::Colour(GetTextColour()));
    ApplyFontToEditor();
    if (mJustifyTextEditor)
        mEditor.setJustification(juce::Justification(GetTextDrawable().GetJustification()));
    if (!mEmptyText.empty())
        SetEmptyText(mEmptyText);
    // The border is used to show focus even on a box declared without one. Such a box gets a
    // transparent unfocused colour, so its border is invisible until ApplyFocusColours switches to
    // the focused colour.
    if (GetBorderEnabled()) {
        mUnfocusedBorderColour = GetBorderColour();
    } else {
        mUnfocusedBorderColour = kNotSet;
        SetBorderColour(kNotSet);
    }
    // On, so that the focused border can show.
    SetBorderEnabled(true);
    // Needs the unfocused colour settled just above; run earlier, it would paint the border with
    // an old value.
    ApplyFocusColours(mEditorShown);
    if (mHideEditorIfNotFocused && !mEditorShown)
        ShowEditorOrText(false);
    // Must precede enablementChanged, which may put the disabled colour over the background. Taken
    // afterwards, that disabled colour would be remembered as the normal one.
    mNormalBackgroundColour = GetBackgroundColour();
    enablementChanged();
    // A text the XML gave shows in the editor too.
    if (!GetText().empty() && mEditor.isEmpty())
        OnTextValidated(GetText());
}

void TextBox::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    juce::Rectangle<int> area = GetTextDrawable().GetScaledBounds().toNearestInt();
    // Before the drawn text has any area of its own, the editor fills the whole box.
    if (area.isEmpty())
        area = getLocalBounds();
    mEditor.setBounds(area);
    const juce::Font font = GetTextDrawable().GetFont();
    if (!mEditor.isMultiLine()) {
        // One line, centred vertically.
        mEditor.setBorder(juce::BorderSize<int>(0));
        // The top indent is half the space left over: an editor 30 high with a font 16 high gets
        // (30 - 16) / 2 = 7. The left indent is always 4.
        mEditor.setIndents(4, (mEditor.getHeight() - static_cast<int>(font.getHeight())) / 2);
    }
    mEditor.applyFontToAllText(font);
}

void TextBox::enablementChanged()
{
    const bool enabled = isEnabled() && !IsDisabledForEvents();
    // A box that merely can't be edited looks disabled as well, not just one that is switched off.
    // reactToMouseWhenDisabled overrides both, and the normal background stays.
    const bool looksDisabled = (!mEditable || !enabled) && !reactToMouseWhenDisabled;
    SetBackgroundColour(looksDisabled ? disabledOverlayColour : mNormalBackgroundColour);
    SmartComponent::enablementChanged();
}

void TextBox::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    if (!IsEditable())
        return;
    // Comes before the text is put back whole. Once the editor has the focus, OnTextValidated
    // shows the text as given; without it, the text would be shortened again.
    if (isShowing())
        StartEditing();
    // The whole text is edited, not its shortened form.
    if (GetTextDrawable().GetEllipsize())
        OnTextValidated(mFullText);
    // With mDontEditOnSimpleClick set, a click doesn't open a closed editor but leaves an open one
    // open. A double click opens it in either case.
    SetEditorVisible(!mDontEditOnSimpleClick || mEditorShown);
    // The editor doesn't take clicks itself, so the event is passed on in its own coordinates to
    // place the caret. It comes after StartEditing, which selects everything.
    mEditor.mouseDown(e.getEventRelativeTo(&mEditor));
    repaint();
}

void TextBox::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    if (!IsEditable())
        return;
    // A visible caret stands for an edit in progress; without one, a drag across the box must not
    // select text.
    if (mEditor.isEnabled() && !mEditor.isReadOnly() && mEditor.isCaretVisible())
        mEditor.mouseDrag(e.getEventRelativeTo(&mEditor));
}

void TextBox::mouseDoubleClick(const juce::MouseEvent& e)
{
    SmartComponent::mouseDoubleClick(e);
    if (!IsEditable())
        return;
    // Opens the editor without asking mDontEditOnSimpleClick, which is how a box with that flag is
    // edited by mouse.
    mEditorShown = true;
    ApplyFocusColours(true);
    if (mHideEditorIfNotFocused) {
        mEditor.setVisible(true);
        SetTextDisplay(false);
    }
    if (mStartEditingWhenShown)
        StartEditing();
    EmitCurrentlyEditing(true);
    // From the start of the caret's line to the end of the text.
    const juce::String text = mEditor.getText();
    const int caret = mEditor.getCaretPosition();
    // For the text "ab", a newline and "cd", with the caret at 4, the newline is found at 2 and
    // the line starts at 3, so 3 to 5 is selected. With no newline the search gives -1 and the
    // line starts at 0. This runs after StartEditing, whose selection of the whole text would
    // otherwise replace it.
    const int lineStart = text.substring(0, caret).lastIndexOfChar('\n') + 1;
    mEditor.setHighlightedRegion({lineStart, mEditor.getTotalNumChars()});
    repaint();
}

void TextBox::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The editor hands a wheel move it can't use up to its parent, which is this box. The guard
    // stops that from going round in a loop, and the setter below clears it on every way out.
    if (mInWheelEvent)
        return;
    const juce::ScopedValueSetter<bool> inWheel(mInWheelEvent, true);
    juce::Component::mouseWheelMove(e, wheel);
    if (mShowScrollbar)
        mEditor.mouseWheelMove(e.getEventRelativeTo(&mEditor), wheel);
}

void TextBox::focusGained(FocusChangeType cause)
{
    if (IsEditable() && mEditOnFocusGain) {
        // Skipped when the editor is already open and focused, so CurrentlyEditing isn't sent a
        // second time for the same edit.
        if (mHideEditorIfNotFocused && !(mEditor.isVisible() && EditorHasFocus())) {
            mEditorShown = true;
            EmitCurrentlyEditing(true);
            mEditor.setVisible(true);
            SetTextDisplay(false);
        }
        StartEditing();
    }
    SmartComponent::focusGained(cause);
}

void TextBox::focusOfChildComponentChanged(FocusChangeType)
{
    if (IsEditable() && EditorHasFocus()) {
        ApplyFocusColours(true);
    } else {
        ApplyFocusColours(false);
        // An empty range at the caret drops the selection, so none stays visible in a box that
        // isn't being edited.
        mEditor.setHighlightedRegion({mEditor.getCaretPosition(), mEditor.getCaretPosition()});
    }
}

void TextBox::ShowEditorOrText(bool editing)
{
    // An empty editor stays visible even when nobody is editing, because the hint text is drawn by
    // the editor and would vanish with it.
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

bool TextBox::CreateSignal(const std::string& name)
{
    // The signal's type is taken from the member passed in, so one lambda serves signals with
    // different arguments. The member owns the signal, and only its address is registered.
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
        // Slots carry an int for a flag, and any value other than 0 counts as true.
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
        // The text's own signals wait until the listeners, and with them a
        // bound parameter, hold the new text (below).
        const std::string filtered = FilterInputText(text, mDataType);
        const HeldTextSignals held(*this);
        SetText(filtered);
    }
    // The user's typing is not rewritten while they edit.
    std::string shown;
    // The editor can differ from the stored text for a while. Typing 1f in a hexadecimal box
    // stores 0x1f but leaves 1f in the focused editor; a call without the focus shows 0x1f.
    if (IsEditable() && EditorHasFocus()) {
        shown = text;
    } else {
        shown = GetText();
        mIsEllipsized = false;
        // The whole text is saved before it is shortened, since mouseDown puts mFullText back when
        // the next edit starts.
        if (GetTextDrawable().GetEllipsize()) {
            // Kept whole for the next edit.
            mFullText = shown;
            shown = Ellipsize(shown);
        }
    }
    // Sent without notification; otherwise the editor would report the text as typed and
    // textEditorTextChanged would handle it again.
    mEditor.setText(juce::String::fromUTF8(shown.c_str()), false);
    if (mHideEditorIfNotFocused && !mEditorShown) {
        const bool empty = GetText().empty();
        mEditor.setVisible(empty);
        SetTextDisplay(!empty);
    }
    // Compares the stored texts, not the one passed in. Entering 1f when 0x1f is already stored
    // filters to the same value, so nobody is notified.
    if (GetText() != previous) {
        repaint();
        NotifyTextChanged();
        if (textChanged)
            (*textChanged)(GetText());
        if (textChangedVoid)
            (*textChangedVoid)();
    }
    if (mFitToText)
        FitWidthToShownText(shown);
}

void TextBox::FitWidthToShownText(const std::string& shown)
{
    const int textWidth = static_cast<int>(std::ceil(GetTextBoundingBox(shown).getWidth()));
    // The margin is added once and the padding on both sides. A text 41.2 wide rounds up to 42,
    // and with a padding of 4 the box becomes 42 + 30 + 8 = 80 wide.
    const int fitted = textWidth + kTextBoxFitMargin + 2 * fitTextPadding;
    if (auto* ancestor = findParentComponentOfClass<SmartComponent>())
        ancestor->SetScaledRelativeBounds(this, static_cast<float>(getX()), static_cast<float>(getY()),
                                          static_cast<float>(fitted), static_cast<float>(getHeight()));
    SetWidth(fitted);
}

// Cuts characters off the end until the text fits the editor, then drops three more to make room
// for the dots. If 15 of 20 characters fit, the result is 12 characters and "...". When fewer than
// three fit, they are all kept and the dots are added. The result is not measured again.
std::string TextBox::Ellipsize(const std::string& text)
{
    const juce::Font font = mEditor.getFont();
    const float width = static_cast<float>(mEditor.getWidth());
    juce::String shortened = juce::String::fromUTF8(text.c_str());
    const int length = shortened.length();
    while (shortened.isNotEmpty() && std::ceil(font.getStringWidthFloat(shortened)) > width)
        shortened = shortened.dropLastCharacters(1);
    // An equal length means nothing was cut, so the text goes back untouched and mIsEllipsized
    // keeps the false its caller has just set.
    if (shortened.length() == length)
        return text;
    shortened = shortened.length() >= 3 ? shortened.dropLastCharacters(3) : shortened;
    mIsEllipsized = true;
    return (shortened + "...").toStdString();
}

std::optional<uint32_t> TextBox::ParseTextBoxNumber(const std::string& text, int dataType)
{
    const bool hex = dataType == kTextBoxHexadecimal;
    const char* start = text.c_str();
    char* end = nullptr;
    // strtoull sets errno on overflow but never clears it, so an old ERANGE would make a good
    // number look too big.
    errno = 0;
    const unsigned long long value = std::strtoull(start, &end, hex ? 16 : 10);
    // No digit was read at all. Digits followed by something else do count: "12ab" read as decimal
    // gives 12, since reading stops at the first character that doesn't fit.
    if (end == start) {
        CLOG_TRACE("gui", 4, "the text entered in textbox is non ", hex ? "hexa" : "", "decimal : ", text);
        return std::nullopt;
    }
    // Too large a number is cut to the largest 32-bit value rather than refused, so 4294967296
    // becomes 4294967295. The second test is needed because strtoull works in 64 bits, where such
    // a number is no overflow.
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
    // The longest result is 0xffffffff, ten characters and the closing zero, so 16 is enough.
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

std::string TextBox::FilterInputText(const std::string& text, int dataType)
{
    // Empty input stays empty and doesn't turn into 0, so a number box can be cleared.
    if (text.empty())
        return {};
    // Numbers are rewritten in one standard form, so equal values become equal texts: 007 is
    // stored as 7 and FF as 0xff. Text with no number in it becomes empty. The editor's filter,
    // and with it the maximum length, is not applied on this path.
    if (dataType == kTextBoxDecimal || dataType == kTextBoxHexadecimal) {
        const std::optional<uint32_t> value = ParseTextBoxNumber(text, dataType);
        return value ? FormatTextBoxNumber(*value, dataType) : std::string();
    }
    juce::TextEditor::InputFilter* filter = mEditor.getInputFilter();
    if (filter == nullptr)
        return text;
    // The rules of typing, applied to the whole text in an empty editor.
    juce::TextEditor fresh;
    // The filter works out the room left from the editor it is given. The live editor may still
    // hold the old text, which would use up room meant for the new one.
    return filter->filterNewText(fresh, juce::String::fromUTF8(text.c_str())).toStdString();
}

void TextBox::SetTextBoxText(const std::string& text)
{
    OnTextValidated(text);
    // OnTextValidated saves the whole text only when the editor lacks the focus, so it is saved
    // here for the other case.
    if (GetTextDrawable().GetEllipsize())
        mFullText = text;
    // The caret goes to the start of its line.
    const juce::String shown = mEditor.getText();
    const int caret = mEditor.getCaretPosition();
    mEditor.setCaretPosition(shown.substring(0, caret).lastIndexOfChar('\n') + 1);
    // The tooltip gets the stored text, so a shortened box still shows it in full on hover.
    tooltip = GetText();
}

void TextBox::CommitIfFocused()
{
    // The commit comes before the close, so listeners told of the close find the new text. Without
    // the focus there is no edit to end, and only the caret moves.
    if (EditorHasFocus()) {
        CommitEditorText();
        SetEditorVisible(false);
    } else {
        mEditor.moveCaretToEnd();
    }
}

void TextBox::SetEditorVisible(bool show)
{
    // Set first, because the methods called from here on may read it. If the editor isn't hidden
    // between edits, closing changes this flag and the colours but leaves the focus where it is.
    mEditorShown = show;
    ApplyFocusColours(show);
    if (mHideEditorIfNotFocused) {
        ShowEditorOrText(show);
        // ShowEditorOrText leaves an empty editor visible, so it could keep the focus after the
        // edit is closed unless it is made to give it up.
        if (!show && mEditor.isVisible() && EditorHasFocus())
            mEditor.giveAwayKeyboardFocus();
    }
    if (mStartEditingWhenShown && show)
        StartEditing();
    EmitCurrentlyEditing(show);
}

void TextBox::StartEditing()
{
    // Walks a copy of the list, so a listener may add or remove listeners while it is being
    // called.
    const auto notified = GetListeners();
    for (ISmartComponentListener* listener : notified)
        listener->onSmartComponentFocusGained(this);
    SetEditorTitleFromText();
    // Focus can be grabbed only by a component that wants it. The wish is switched on just for the
    // grab, so that Tab and clicks still go to the box and editing starts through here.
    mEditor.setWantsKeyboardFocus(true);
    mEditor.grabKeyboardFocus();
    mEditor.setWantsKeyboardFocus(false);
    // Starts a new undo step, so undoing this edit doesn't reach into the one before. With
    // everything selected next, the first key typed replaces the old text.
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
        // A caret in the kNotSet colour would be transparent, so it takes the text colour when no
        // focused border colour was given.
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
    // An alpha of 178 out of 255 is about 70 percent, so the hint looks fainter than real text.
    // The colour is fixed at this moment, which is why a new text colour means calling this again.
    mEditor.setTextToShowWhenEmpty(juce::String::fromUTF8(text.c_str()),
                                   juce::Colour(GetTextColour()).withAlpha(static_cast<juce::uint8>(178)));
}

void TextBox::SetEditable(bool editable)
{
    mOpenGestureOnWrite = false;
    // The open edit is committed and closed while the box still counts as editable; the editor is
    // disabled only after that. mOpenGestureOnWrite is off just for this part and is on when the
    // method ends, whatever it was before.
    if (!editable) {
        CommitEditorText();
        SetEditorVisible(false);
    }
    mOpenGestureOnWrite = true;
    mEditor.setEnabled(editable);
    mEditable = editable;
    enablementChanged();
}

bool TextBox::IsEditable() const { return mEditable && (!IsDisabledForEvents() || reactToMouseWhenDisabled); }

void TextBox::SetInputRestrictions(int maxLength, const std::string& allowedCharacters)
{
    mMaxLength = maxLength;
    mAllowedCharacters = juce::String::fromUTF8(allowedCharacters.c_str());
    // Installs a new input filter in the editor, so calling this on a file name box replaces the
    // filter its constructor set.
    mEditor.setInputRestrictions(maxLength, mAllowedCharacters);
}

void TextBox::textEditorTextChanged(juce::TextEditor&)
{
    // A shortened box keeps track of the whole text even when commits wait. Without immediate
    // updates, the typed text is committed only when the edit ends.
    if (mImmediateTextUpdate || GetTextDrawable().GetEllipsize())
        mFullText = GetEditorText();
    if (mImmediateTextUpdate)
        CommitEditorText();
}

void TextBox::textEditorReturnKeyPressed(juce::TextEditor&)
{
    // In a box where Return starts a new line, the key is plain input and must not end the edit.
    if (!mEditor.isEnabled() || IsDisabledForEvents() || mEditor.getReturnKeyStartsNewLine())
        return;
    if (mForceEmptyText && mEditor.isEmpty())
        mEditor.setText(juce::String::fromUTF8(mEmptyText.c_str()), true);
    // The text is committed before anything is announced, so a listener that asks for the text
    // gets the new one. The order after that is close, signal, edit finished, then the Return
    // notification.
    CommitEditorText();
    SetEditorVisible(false);
    if (mReturnKeyPressed)
        (*mReturnKeyPressed)();
    NotifyEditingFinished(true);
    // The text box's Return notification.
    const auto notified = GetListeners();
    for (ISmartComponentListener* listener : notified)
        listener->onSmartComponentReturnPressed(this);
}

void TextBox::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    if (!mEditor.isEnabled() || IsDisabledForEvents())
        return;
    // Goes back to the last stored text. The editor is told to keep quiet about the change, so the
    // listeners are notified by hand on the next line.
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
    // Focus that passes between the box and its editor is still the same edit, so it doesn't count
    // as leaving.
    if (focused != this && focused != &mEditor) {
        mEditorShown = false;
        EmitCurrentlyEditing(false);
    }
    if (mForceEmptyText && mEditor.isEmpty())
        mEditor.setText(juce::String::fromUTF8(mEmptyText.c_str()), false);
    CommitEditorText();
    if (mValidateOnFocusLoss) {
        // Cleared before the listeners are called, so each request leads to one report even if a
        // listener moves the focus again. Losing the focus without a request commits the text but
        // reports no finished edit.
        mValidateOnFocusLoss = false;
        NotifyEditingFinished(true);
    }
    if (mTextEditorFocusLost)
        (*mTextEditorFocusLost)();
}

bool TextBox::EditorHasFocus() const
{
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // The editor is made of child components, and focus on one of them counts as well.
    return focused != nullptr && (focused == &mEditor || mEditor.isParentOf(focused));
}

void TextBox::NotifyEditingFinished(bool validated)
{
    const auto notified = GetListeners();
    for (ISmartComponentListener* listener : notified)
        listener->onTextBoxEditingFinished(this, validated);
    // A cancelled edit, as after Escape, reaches the listeners with false but doesn't fire this
    // signal.
    if (validated)
        mTextValidatedSuccessfully(GetText());
}

void TextBox::NotifyTextChanged()
{
    const auto notified = GetListeners();
    for (ISmartComponentListener* listener : notified)
        listener->onTextBoxTextChanged(this);
}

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

// Splits the text into coloured pieces that, joined in order, give the text back. If = and ; are
// special, a="b"; becomes a plain, = special, "b" string and ; special. Special characters inside
// quotes keep the string colour, and a backslash doesn't escape a quote, so a string ends at the
// next one.
std::vector<std::pair<std::string, uint32_t>> CodeBox::ColourRuns(const std::string& text) const
{
    std::vector<std::pair<std::string, uint32_t>> runs;
    std::string plain;
    const auto flush = [&runs, &plain] {
        if (!plain.empty())
            runs.emplace_back(std::move(plain), kPlainColour);
        // A moved-from string has no defined content, so it is emptied before the next run is
        // collected.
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
            // The loop adds one, so the scan goes on just after the closing quote, or stops if the
            // string ran to the end.
            i = end - 1;
        } else if (mSpecialCharacters.count(c) != 0) {
            flush();
            runs.emplace_back(std::string(1, c), kSpecialColour);
        } else {
            plain += c;
        }
    }
    // Adds the plain text after the last string or special character, which nothing in the loop
    // would otherwise flush.
    flush();
    return runs;
}

void CodeBox::SetCode(const std::string& text)
{
    mEditor.clear();
    for (const auto& [piece, colour] : ColourRuns(text)) {
        mEditor.moveCaretToEnd();
        // The editor colours text as it is inserted, so the colour has to be set before each piece
        // goes in. Moving the caret to the end first keeps the pieces in order.
        mEditor.setColour(juce::TextEditor::textColourId, juce::Colour(colour));
        mEditor.insertTextAtCaret(juce::String::fromUTF8(piece.c_str()));
    }
    // Stores the code directly instead of through OnTextValidated, which would put the text back
    // into the editor in one piece and lose the colours. It also means that onTextBoxTextChanged
    // isn't called from here.
    SetText(text);
    // Without this, text typed afterwards would take the colour of the last piece.
    mEditor.setColour(juce::TextEditor::textColourId, juce::Colour(kPlainColour));
}

} // namespace Vellmar::DuveZezorizIdo
