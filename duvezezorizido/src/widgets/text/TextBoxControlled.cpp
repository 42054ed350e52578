/*
 * Keeps a text box and one parameter in step in both directions. Create checks that the parameter
 * fits the data type, binds the box and pulls the first value in through UpdateViewFromModel. An
 * applied text travels the other way through NotifyTextChanged, which can open an edit gesture and
 * then writes bytes or a value from 0 to 1; NotifyEditingFinished closes that gesture. Without a
 * controller the box works as a plain one.
 */
#include "duvezezorizido/src/widgets/text/TextBoxControlled.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/ViewHookForwarding.h"

#include "basictools/CException.h"

#include <algorithm>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kTextBoxControlledSource = "duvezezorizido/src/widgets/TextBox";

bool IsNumericType(int dataType) { return dataType == kTextBoxDecimal || dataType == kTextBoxHexadecimal; }

} // namespace

std::unique_ptr<TextBoxControlled> TextBoxControlled::Create(const xml_tools::Node* node, const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    const TextBoxAttributes attributes = GetTextBoxAttribute(node, shared);
    const ParametersAttributes parameters(node, name, shared, "param");
    auto box = std::make_unique<TextBoxControlled>(name, attributes, parameters.generator, parameters.paramId);
    if (box->HasController()) {
        DeclarativeUI::IParameterController& controller = box->GetParameterController(-1);
        if (!controller.IsDataParameter()) {
            if (!controller.IsDiscrete())
                throw CException(name + ": TextBox parameter must be data or discrete.", kTextBoxControlledSource,
                                 __LINE__);
            if (!IsNumericType(attributes.mDataType))
                throw CException(name + ": TextBox with discrete param must have data-type=\"dec\" or data-type=\"hex\".",
                                 kTextBoxControlledSource, __LINE__);
        }
    }
    ApplyParametersAttributes(node, name, shared, parameters, *box, false);
    MidiAssignable::Init(*box, shared.midiAssignments, box.get());
    BindViewToParameters(*box, *box, parameters);
    box->UpdateViewFromModel(parameters.paramId);
    return box;
}

TextBoxControlled::TextBoxControlled(const std::string& name, const TextBoxAttributes& attributes,
                                     DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId)
    : TextBox(name, attributes), IViewControlled(generator, paramId, this)
{
}

TextBoxControlled::~TextBoxControlled() = default;

// Numbers become four bytes, low byte first: "258" in decimal is stored as 2, 1, 0, 0.
// UpdateViewFromModel reads them in the same order, so the two must change together.
std::string TextBoxControlled::EncodeText(const std::string& text, int dataType)
{
    if (!IsNumericType(dataType))
        return text;
    const std::optional<uint32_t> value = ParseTextBoxNumber(text, dataType);
    if (!value)
        return {};
    std::string bytes(4, '\0');
    for (size_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((*value >> (8 * i)) & 0xFFu);
    return bytes;
}

void TextBoxControlled::UpdateViewFromModel(int32_t)
{
    if (!HasController())
        return;
    DeclarativeUI::IParameterController& controller = GetParameterController(-1);
    std::string text;
    if (controller.IsDataParameter()) {
        size_t size = 0;
        const char* data = controller.GetData(size);
        const std::string bytes = data ? std::string(data, size) : std::string();
        if (IsNumericType(mDataType)) {
            // Fewer than four stored bytes leave the high ones zero. The cast to unsigned char
            // keeps a byte such as 0xFF from being sign-extended over the others.
            uint32_t value = 0;
            for (size_t i = 0; i < 4 && i < bytes.size(); ++i)
                value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
            text = FormatTextBoxNumber(value, mDataType);
        } else {
            // The stored text ends at its first zero byte, or at the data size when it fills the
            // whole block and find returns npos.
            text = bytes.substr(0, std::min(bytes.size(), bytes.find('\0')));
        }
    } else {
        const int n = controller.GetNbValues();
        const float v = std::clamp(controller.GetValue(), 0.0f, 1.0f);
        // NotifyTextChanged writes index / (n - 1), and truncating n * v gives the index back:
        // with 8 values, 1/7 gives 1.14 and so 1. At v = 1 the product is 8, which the clamp
        // brings down to 7.
        const int index = n <= 0 ? 0 : std::clamp(static_cast<int>(static_cast<float>(n) * v), 0, n - 1);
        text = FormatTextBoxNumber(static_cast<uint32_t>(index + mDiscreteOffset), mDataType);
    }
    // The placeholder is not put in while the user has the editor open.
    if (text.empty() && mForceEmptyText && !IsEditorShown())
        text = mEmptyText;
    if (text != GetText()) {
        SetText(text);
        if (GetTextDrawable().GetEllipsize())
            mFullText = text;
        // False keeps the editor from sending a text change for a value that came from the model.
        mEditor.setText(juce::String::fromUTF8(text.c_str()), false);
        if (mHideEditorIfNotFocused && !IsEditorShown()) {
            mEditor.setVisible(text.empty());
            SetTextDisplay(!text.empty());
        }
        repaint();
    }
    // Emitted even when the text stayed the same, once the signal has been created.
    if (mTextUpdated)
        (*mTextUpdated)(GetText());
}

void TextBoxControlled::NotifyTextChanged()
{
    TextBox::NotifyTextChanged();
    if (!HasController())
        return;
    DeclarativeUI::IParameterController& controller = GetParameterController(-1);
    if (!mEditGestureOpen && mOpenGestureOnWrite) {
        controller.BeginEdit();
        mEditGestureOpen = true;
    }
    // Only a corrected entry asks for the notification that shows it again:
    // the box already shows what it wrote.
    bool notify = false;
    if (controller.IsDataParameter()) {
        std::string bytes = EncodeText(GetText(), mDataType);
        // The block is padded with zeros or cut to the parameter's size. A number without digits
        // encodes to no bytes and so is stored as all zeros.
        bytes.resize(static_cast<size_t>(std::max(controller.GetDataSize(), 0)), '\0');
        controller.SetData(bytes.data(), bytes.size(), notify);
        return;
    }
    const std::string& text = GetText();
    // Nine characters at most keep strtol within a 32-bit long. A longer or empty entry writes
    // nothing and the parameter's value is shown again.
    if (text.empty() || text.size() > 9) {
        UpdateViewFromModel(-1);
        return;
    }
    const int n = controller.GetNbValues();
    // With 8 values and offset 1, "9" gives index 8, is limited to 7 and written as 1.0 with
    // notification, so the box shows "8".
    long index = std::strtol(text.c_str(), nullptr, mDataType == kTextBoxHexadecimal ? 16 : 10) - mDiscreteOffset;
    if (index >= n) {
        index = n - 1;
        notify = true;
    } else if (index < 0) {
        index = 0;
        notify = true;
    }
    const float value = n <= 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(n - 1);
    SetNotifiedParamsValue(value, notify);
}

void TextBoxControlled::NotifyEditingFinished(bool validated)
{
    TextBox::NotifyEditingFinished(validated);
    if (mEditGestureOpen && HasController()) {
        GetParameterController(-1).EndEdit();
        mEditGestureOpen = false;
    }
}

bool TextBoxControlled::CreateSignal(const std::string& name)
{
    const auto own = [this, &name] {
        if (name != "TextUpdated")
            return false;
        mTextUpdated = std::make_unique<Signal<void(const std::string&)>>();
        RegisterSignal(name, mTextUpdated.get());
        return true;
    };
    return ForwardViewHook<ViewHook::kSignal>(
        this, [&] { return own() || TextBox::CreateSignal(name); }, [&] { return IViewControlled::CreateSignal(name); });
}

bool TextBoxControlled::CreateSlot(const std::string& name)
{
    return ForwardViewHook<ViewHook::kSlot>(
        this, [&] { return TextBox::CreateSlot(name); }, [&] { return IViewControlled::CreateSlot(name); });
}

} // namespace Vellmar::DuveZezorizIdo
