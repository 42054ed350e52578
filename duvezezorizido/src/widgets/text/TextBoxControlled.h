#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A text box bound to one parameter ("textbox" with "param"): a data
// parameter stores the text, or a 4-byte little-endian number for the
// numeric data types; a discrete parameter stores the typed index (shown
// with the discrete offset). One edit gesture spans one edit. Message thread.
class TextBoxControlled : public TextBox, public IViewControlled
{
public:
    // Throws CException for a parameter that is neither data nor discrete, or
    // a discrete one without a numeric data type.
    static std::unique_ptr<TextBoxControlled> Create(const xml_tools::Node* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    TextBoxControlled(const std::string& name, const TextBoxAttributes& attributes,
                      DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);
    ~TextBoxControlled() override;

    // The bytes a text is stored as; no bytes for a number without digits.
    std::string EncodeText(const std::string& text, int dataType);

    void UpdateViewFromModel(int32_t paramId) override;
    // "TextUpdated" (string), then the box's and the view's.
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    bool IsEditGestureOpen() const { return mEditGestureOpen; }

protected:
    void NotifyTextChanged() override;
    void NotifyEditingFinished(bool validated) override;

private:
    bool mEditGestureOpen = false;
    std::unique_ptr<Signal<void(const std::string&)>> mTextUpdated;
};

} // namespace Vellmar::DuveZezorizIdo
