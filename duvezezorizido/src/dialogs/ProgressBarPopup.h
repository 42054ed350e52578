#pragma once

#include "duvezezorizido/src/dialogs/IMessagePopup.h"
#include "duvezezorizido/src/widgets/panels/ATopLevelComponent.h"

#include <functional>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class IStatusBar;

// The popup that reports a long operation (an export): a progress bar, the
// descendant IStatusBar named N + " ProgressBar" (N the popup's name), that
// the caller drives, and button 1 as "Cancel". Cancel sets the cancelled
// flag, which stays set until the caller resets it, runs the cancel action
// and closes the popup. Message thread.
class ProgressBarPopup : public ATopLevelComponent, public IMessagePopup
{
public:
    static constexpr uint8_t kInitialFlags = kDarkenParent;

    // The widget: the initial flags, scaled bounds, then the top-level attributes.
    static std::unique_ptr<ProgressBarPopup> Create(const xml_tools::Node* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    explicit ProgressBarPopup(const std::string& name);
    ~ProgressBarPopup() override;

    SmartComponent& GetPopupComponent() override { return *this; }
    std::string GetTypeName() const override { return "ProgressBarPopup"; }
    void Open() override { IMessagePopup::Open(); }
    void Close() override { IMessagePopup::Close(); }
    // The top-level panel's, the parts, the bar and the Cancel button.
    // Throws CException "Missing mandatory ProgressBar in ProgressBarPopup".
    void UpdateAfterChildrenLoading() override;
    // Nothing while the popup lays itself out; afterwards measures the fixed height again.
    void UpdateChildrenBounds() override;

    // ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;

    // Run by Cancel after the flag is set; empty: none.
    void SetCancelAction(std::function<void()> action) { mCancelAction = std::move(action); }
    IStatusBar* GetProgressBar() const { return mProgressBar; }
    bool IsCancelled() const { return mCancelled; }
    void ResetCancelled() { mCancelled = false; }

protected:
    ISmartComponentListener* GetButtonListener() override { return this; }
    void ShowPopupComponent(bool shown) override;

private:
    bool Cancel();

    IStatusBar* mProgressBar = nullptr; // non-owning, a descendant
    bool mCancelled = false;
};

} // namespace Vellmar::DuveZezorizIdo
