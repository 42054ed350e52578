#pragma once

#include "duvezezorizido/src/widgets/panels/ATopLevelComponent.h"

#include <string>

namespace Vellmar::DuveZezorizIdo {

// The editor's about panel ("aboutpanel", opened by UIBuilder::OpenAboutBox
// under the name "AboutPanel"): a top-level panel that darkens the editor,
// centres itself and closes on Escape, on a click beside it and on a click on
// its content (the child "AboutPanel_Content" or the descendant
// "AboutPanel_ScrollableContent"). The descendants N + "_Version", "_Name",
// "_BuildArch" and "_BuildTime" (N the panel's name) that the XML leaves
// empty get the product's texts. Message thread.
class AboutPanel : public ATopLevelComponent
{
public:
    // Fixed: the node's top-level attributes do not change them.
    static constexpr uint8_t kFlags = kCloseOnClick | kCloseOnEscape | kDarkenParent | kCentreOnOpening;
    static constexpr const char* kVersion = "1.0.6.6366";
    static constexpr const char* kProductName = "Kestrolyn One";
    static constexpr const char* kBuildArchitecture = "x64";
    static constexpr int kBuildNumber = 6366;

    explicit AboutPanel(const std::string& name);
    ~AboutPanel() override;

    // The top-level panel's, then the texts and the content's clicks.
    void UpdateAfterChildrenLoading() override;
    // A click on the content closes; others as the top-level panel.
    void onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(SmartComponent* widget) override;

    // The module's compile time, "Oct  8 2025-14:03:59".
    static std::string BuildTime();

    SmartComponent* GetContent() const { return mContent; }
    SmartComponent* GetScrollableContent() const { return mScrollableContent; }

private:
    SmartComponent* mContent = nullptr;           // non-owning
    SmartComponent* mScrollableContent = nullptr; // non-owning
};

} // namespace Vellmar::DuveZezorizIdo
