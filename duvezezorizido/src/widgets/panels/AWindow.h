#pragma once

#include "duvezezorizido/src/widgets/panels/ATopLevelComponent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A top-level panel drawn as a small window: a title bar with its text, an
// optional separator under it and a square close button in its right
// corner. The title bar keeps its share of the height it had when loaded.
// Message thread.
class AWindow : public ATopLevelComponent
{
public:
    // The window attributes, defaults first (ARGB colours).
    struct Attributes
    {
        std::string title;
        int32_t titleHeight = 26; // pixels at load time
        bool showCloseButton = true;
        uint32_t titleBackgroundColour = 0;
        uint32_t titleTextColour = 0;
        uint32_t separatorColour = 0;
        float titleTextX = -1.0f; // unscaled pixels; negative centres the title
        uint32_t closeButtonHoverColour = 0x00FFFFFFu;
        int32_t closeButtonSize = 0; // 0: max(title height - 10, 40)
    };

    // The colour defaults come from the colour table. Throws CException for
    // a missing "window-title", a value above its bound and a bad colour.
    static Attributes ReadAttributes(const xml_tools::Node* node, const std::string& name,
                                     DeclarativeUI::SShared& shared);
    // The "window" widget: ReadAttributes, construction, SetAttributesFromXML.
    static std::unique_ptr<AWindow> Create(const xml_tools::Node* node, const std::string& name,
                                           DeclarativeUI::SShared& shared);

    AWindow(const std::string& name, const Attributes& attributes);
    ~AWindow() override;

    // SmartComponent
    void UpdateAfterChildrenLoading() override;
    void PaintDrawables(juce::Graphics& g) override;

    // ISmartComponentListener: the close button closes the window.
    void onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e) override;

    // Body of the "CloseOrOpenCloseButton" slot: 0 shows the button, any
    // other value hides it.
    void CloseOrOpenCloseButton(int value);

    const Attributes& GetAttributes() const { return attributes; }
    float GetTitleBarRatio() const { return titleBarRatio; }
    // Owned by the window once registered as its smart child.
    SmartComponent& GetCloseButton() const { return *closeButton; }

private:
    Attributes attributes;
    float titleBarRatio = 0.0f; // title height / window height, 0 until loaded
    SmartComponent* closeButton = nullptr;
    std::unique_ptr<SmartComponent> ownedCloseButton; // until registered as a smart child
};

} // namespace Vellmar::DuveZezorizIdo
