#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/ReferencePosition.h"
#include "duvezezorizido/src/graphics/OpenGLRenderedSmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}
class AccessibilityLayersManager;

// A panel that opens above the rest of the editor inside the plug-in window:
// a full-size transparent panel inserted into the parent may darken it and
// catch outside clicks; opening centres the panel or places it at its
// reference, takes the keyboard focus and may capture every key; closing
// (Escape, outside click, Close) gives the focus back. Message thread.
class ATopLevelComponent : public OpenGLRenderedSmartComponent,
                           public ISmartComponentListener,
                           public ReferencePositionHandler
{
public:
    enum Flag : uint8_t
    {
        kCloseOnClick = 1,
        kCloseOnEscape = 2,
        kDarkenParent = 8,
        kCentreOnOpening = 16,
        kCaptureAllKeys = 32,
    };
    static constexpr uint32_t kDefaultDarkening = 0x80000000u;

    // The "toplevel" widget: flags kCentreOnOpening, then SetAttributesFromXML.
    static std::unique_ptr<ATopLevelComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);

    ATopLevelComponent(const std::string& name, uint8_t initialFlags);
    ~ATopLevelComponent() override;

    // The flag attributes, the darkening colour (read only when darkening is
    // on), the reference names with their position attributes and the overlay
    // switch, in that order, from the node or its style. Keeps the build's
    // root for InitAfterAllGUILoaded. Throws the readers' CException.
    virtual void SetAttributesFromXML(const xml_tools::Node* node, const std::string& name,
                                      DeclarativeUI::SShared& shared);

    // SmartComponent
    bool keyPressed(const juce::KeyPress& key) override;
    // Throws CException when the parent is not a SmartComponent.
    void UpdateAfterChildrenLoading() override;
    // Resolves the references (mandatory descendants of the root) and places
    // the panel at its reference; their errors propagate.
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    void Open() override;
    void Close() override;

    // Centres the panel or places it at the reference in use.
    void UpdatePosition();
    // Body of the "SetReferencePosition" slot; lasts until the next Close.
    void SetReferencePosition(const std::string& referenceName);

    // ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentResized(SmartComponent* widget) override;
    void onSmartComponentDeleted(SmartComponent* widget) override;

    // "OpenFinished" and "SetReferencePosition", then the widget's vocabulary.
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    bool HasFlag(Flag flag) const { return (flags & flag) != 0; }
    uint8_t GetFlags() const { return flags; }
    SmartComponent* GetParentSmartComponent() const { return parent; }
    SmartComponent* GetRememberedFocus() const { return rememberedFocus; }
    SmartComponent& GetTransparentPanel() { return transparentPanel; }
    const ReferencePosition& GetCurrentPosition() const { return currentPosition; }

    uint8_t flags;
    uint32_t darkeningColour = kDefaultDarkening; // ARGB
    bool overlayDisabled = false;
    // Where Close sends the focus when no remembered widget is left: the
    // building editor's layers. Non-owning, may be null.
    AccessibilityLayersManager* accessibilityLayers = nullptr;

protected:
    void ForgetRememberedFocus();

private:
    // The configured position is ReferencePositionHandler::position.
    ReferencePosition currentPosition;
    bool positionComputed = false;
    SmartComponent* parent = nullptr;          // non-owning
    SmartComponent* rememberedFocus = nullptr; // non-owning
    SmartComponent* guiRoot = nullptr;         // non-owning, the build's root
    SmartComponent transparentPanel;
    std::unique_ptr<Signal<void()>> openFinished;
};

} // namespace Vellmar::DuveZezorizIdo
