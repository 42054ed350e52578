#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponentOver.h"

#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class Button;

// What every row of a classic sample list copies from its list. Colours are
// ARGB; 0x00FFFFFF stands for no colour.
struct SampleBrowserItemStyle
{
    static constexpr uint32_t kNoColour = 0x00FFFFFFu;

    juce::Font font;
    uint32_t textColour = 0xFFFFFFFFu;
    uint32_t selectedTextColour = 0xFFFFFFFFu;
    int justification = juce::Justification::left;
    int textOffsetX = 0;           // pixels
    uint32_t backgroundColour = kNoColour;
    float borderThickness = 0.0f;  // pixels, 0: no border
    uint32_t borderColour = kNoColour;
    uint32_t selectedBorderColour = kNoColour;
    float roundedCornerSize = 0.0f; // pixels at the current scale
    bool showFileExtensions = true;
};

// One row of a classic sample list: a bank folder name or a sample file path
// (the row's name), shown as the path's last component. A removable row has
// a remove button, shown while the pointer is over the row; a protected row
// may show a logo glyph. Message thread.
class SampleBrowserItem : public SmartComponent, public ISmartComponentListener, public MouseEnterGroup
{
public:
    // Told when the user clicked a row's remove button.
    class Container
    {
    public:
        virtual ~Container() = default;
        virtual void RemoveRequested(SampleBrowserItem& row) = 0;
    };

    // The icon font and its glyphs (UTF-8).
    static constexpr const char* kIconFont = "Vellmar.ttf";
    static constexpr const char* kLogoGlyph = "\xEE\xA4\x80";   // U+E900
    static constexpr const char* kRemoveGlyph = "\xEE\xA8\x8A"; // U+EA0A

    SampleBrowserItem(const std::string& name, bool isProtected, bool showLogo, const SampleBrowserItemStyle& style,
                      bool isDefault);
    ~SampleBrowserItem() override;

    // The text of a row of that name: the last path component, without its
    // extension unless the style shows extensions.
    static std::string DisplayName(const std::string& name, bool showExtension);

    void ApplyStyle(const SampleBrowserItemStyle& style);
    void SetColours(uint32_t textColour, uint32_t borderColour);

    void SetContainer(Container* owner) { container = owner; }
    Container* GetContainer() const { return container; }
    bool IsProtected() const { return isProtected; }
    bool IsDefault() const { return isDefault; }
    Button* GetRemoveButton() const { return removeButton; }
    SmartComponent* GetLogo() const { return logo; }

    // Takes the keyboard focus unless it has it, saving its wants-focus flag.
    void TakeKeyboardFocus();

    // SmartComponent
    void UpdateChildrenBounds() override;
    void focusLost(FocusChangeType cause) override;
    // MouseEnterGroup
    void mouseEnterGroup(const juce::MouseEvent& e) override;
    void mouseExitGroup(const juce::MouseEvent& e) override;
    // ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(SmartComponent* widget) override;

private:
    bool savedWantsFocus = false;
    bool isProtected;
    bool isDefault;
    bool justificationSet = false;
    Button* removeButton = nullptr;   // owned as a child
    SmartComponent* logo = nullptr;   // owned as a child
    Container* container = nullptr;   // not owned
};

} // namespace Vellmar::DuveZezorizIdo
