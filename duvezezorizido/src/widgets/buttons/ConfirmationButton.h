#pragma once

#include "duvezezorizido/src/widgets/buttons/ButtonControlled.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class MessagePopup;

// A parameter button whose press must be confirmed ("confirmationbutton"):
// the press opens the editor's "MessagePopup" as a warning with the
// "info-text" and "Ok" / "Cancel"; only "Ok" replays the press and release
// on the parameter. It always acts on mouse-down. Message thread.
class ConfirmationButton : public ButtonControlled
{
public:
    ConfirmationButton(const std::string& name, bool toggle, DeclarativeUI::IParameterControllerGenerator* generator,
                       int32_t paramId, DeclarativeUI::SShared& shared);
    ~ConfirmationButton() override;

    static std::unique_ptr<ConfirmationButton> Create(const xml_tools::Node* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);

    const AttributesDescription& DescribeAttributes() const override;
    // Throws the shared lookup's CException when "MessagePopup" is missing or
    // not a message popup.
    void InitAfterAllGUILoaded() override;
    // Acting on mouse-down stays forced whatever the XML says.
    void UpdateAfterChildrenLoading() override;
    void mouseDown(const juce::MouseEvent& e) override;

    // The popup's "Ok": the stored press and release, as the button's own.
    bool Confirm();

    MessagePopup* GetPopup() const { return mPopup; }
    bool IsWaiting() const { return mPendingEvent != nullptr; }

    std::string infoText;

private:
    DeclarativeUI::SShared& mShared;
    MessagePopup* mPopup = nullptr; // non-owning
    std::unique_ptr<juce::MouseEvent> mPendingEvent;
};

} // namespace Vellmar::DuveZezorizIdo
