#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"
#include "duvezezorizido/src/graphics/ADrawable.h"
#include "duvezezorizido/src/graphics/ComponentFXStack.h"

#include "basictools/xml/xml_tools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}
class AccessibilityLayer;
class IViewControlled;

// The flex-item settings of a widget, used when its parent is a flex
// container (-1 in a maximum or the grow factor means none).
struct FlexItemAttributes
{
    int flex = -1;
    int order = 0;
    int marginLeft = -1;
    int marginRight = -1;
    int marginTop = -1;
    int marginBottom = -1;
    int minWidth = 0;
    int maxWidth = -1;
    int minHeight = 0;
    int maxHeight = -1;
    int alignSelf = 0;
    bool forceScaleResize = true;
};

// The base of the declarative UI's widgets: a JUCE component with an ordered
// list of owned children laid out in proportion to it, observers, main, hover
// and disabled drawable sets, named images, its own signals and slots, and
// the hooks of the build passes. Everything runs on the message thread.
class SmartComponent : public juce::Component,
                       public ADrawable,
                       public IDrawable::RepaintHandler,
                       public Slots,
                       public Signals
{
public:
    // An owned child with its bounds as proportions of this widget (rel) and
    // at scale 1 (base).
    struct ChildEntry
    {
        std::string name;
        std::unique_ptr<SmartComponent> child;
        double relX = 0.0, relY = 0.0, relW = 0.0, relH = 0.0;
        double baseX = 0.0, baseY = 0.0, baseW = 0.0, baseH = 0.0;
        // False while the proportions could not be computed (this widget had
        // no width or height when they were recorded): the proportional
        // re-layout leaves the child where it is.
        bool proportional = true;
    };

    // The accessibility face of a widget: pressing it is a Return key press.
    // Ordinary widgets have the role "unspecified"; a widget may ask for another.
    class SmartComponentAH : public juce::AccessibilityHandler
    {
    public:
        explicit SmartComponentAH(SmartComponent& widget,
                                  juce::AccessibilityRole role = juce::AccessibilityRole::unspecified);
    };

    // The name is the JUCE component name and the main drawable set's title.
    explicit SmartComponent(const std::string& name);
    ~SmartComponent() override;
    SmartComponent(const SmartComponent&) = delete;
    SmartComponent& operator=(const SmartComponent&) = delete;

    // The attributes every widget shares (class name "smartcomponent"): the
    // main drawable set's, again with the prefixes "hover-" and "disable-"
    // for the hover and disabled sets, and the widget's own, with the steps
    // that read them from XML in their reading order. Built once.
    const AttributesDescription& DescribeAttributes() const override;

    // Reads the attributes every widget shares from its node (and its
    // predefined style): runs the XML steps of SmartComponent's description
    // in order, which set its bounds and behaviour and then run its
    // SetAttributes hook. The widget is attached to its parent. Throws
    // CException; the widget keeps what was applied before.
    static void GetSmartComponentAttribute(const xml_tools::Node* node, SmartComponent& component,
                                           DeclarativeUI::SShared& shared);
    // The flex-item attributes (the description's steps of group
    // kFlexItemSteps, in order), when the parent is a flex container; the
    // record is written as a whole once all are read.
    void ReadFlexItemAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                DeclarativeUI::SShared& shared);
    // A new copy of a graphics drawable; null for null. Throws "Can't copy
    // drawable <title>: Unknown drawable type." for a kind it cannot copy.
    static std::unique_ptr<IDrawable> CopyDrawable(const IDrawable* drawable);
    // Gives the clone copies of this widget's drawable set and extra
    // drawables, repainted by the clone; an extra drawable under this set is
    // put under the clone's. Throws as CopyDrawable.
    void CopyDrawablesTo(SmartComponent& clone) const;
    // The drawables of the element's "graphics" child, in document order.
    const std::vector<std::unique_ptr<IDrawable>>& GetGraphicsDrawables() const { return graphicsDrawables; }
    // Widgets read their own attributes here; nothing in the base.
    virtual void SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                               DeclarativeUI::SShared& shared);
    // Whether the parent lays out its children as a flex container.
    virtual bool IsFlexContainer() const { return false; }

    // The widget's name, as its messages give it.
    const std::string& GetComponentName() const { return GetName(); }
    // Renames the widget and its JUCE component.
    void SetComponentName(const std::string& name);
    bool IsShown() const { return isVisible(); }
    void SetShown(bool shown) { setVisible(shown); }

    // juce::Component
    void setVisible(bool visible) override;
    void enablementChanged() override;
    void resized() override;
    void moved() override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // Disabled: JUCE-disabled, or the JUCE parent is disabled.
    bool IsDisabledForEvents() const;
    // "Component <name> (x:<x>,y:<y>)(w:<w>,h:<h>)" [" Parent <name> (w:,h:)"].
    std::string DescribeGeometry(int x, int y) const;
    // "<event> <geometry> on component <name>" to "gui_event" at level 1.
    void LogGuiEvent(const std::string& event, const juce::MouseEvent& e) const;
    // Ends unbounded movement of the event's source and puts the pointer on
    // the point, else on the event's mouse-down position on the screen.
    static void RestoreMousePosition(const juce::MouseEvent& e, std::optional<juce::Point<int>> screenPoint = {});

    // Hooks JUCE's component lacks, kept by this class (see paint): the area
    // the widget paints in, in its parent's coordinates (its bounds unless
    // widened); the path its children are clipped to (none by default);
    // whether it or an ancestor paints from an image cache; the cache
    // refresh the render loop runs before each frame.
    virtual juce::Rectangle<int> GetPaintBounds() const;
    virtual std::optional<juce::Path> GetChildrenClipPath() const;
    virtual bool IsRenderedFromCache() const;
    virtual void RefreshCachedImage();
    // The widget's look at the scale of the display it is on, for its image
    // cache; the null image when no display holds it. Drawn in software.
    juce::Image RenderToImage();
    // Repaints the paint bounds (through the parent when they exceed the
    // widget's own bounds).
    void RepaintPaintBounds();
    // Paint bounds as fractions of the size; active when w and h are above 0.
    void SetPaintingBounds(double x, double y, double w, double h);

    // IDrawable::RepaintHandler: repaints the area of the own set, one of its
    // sub-drawables or a graphics drawable; ignores any other drawable.
    void OnDrawableChanged(IDrawable& drawable) override;
    // ADrawable: the outline and border paths of the set shown now.
    DrawableShape GetOutlinePath() const override;
    DrawableShape GetBorderPath() const override;
    // ADrawable: a new text goes through OnTextChanged.
    void SetText(std::string_view text) override { OnTextChanged(std::string(text)); }
    // The main set's text hook: stores a new text, signals it and refits.
    virtual void OnTextChanged(const std::string& text);

    // Build passes; nothing in the base.
    virtual void UpdateAfterChildrenLoading() {}
    virtual void InitAfterAllGUILoaded() {}
    virtual void InitAsynchronouslyAtTheEnd() {}
    virtual void BeforePaintDrawables(juce::Graphics&) {}
    virtual void PaintDrawables(juce::Graphics& g);
    // Derived widgets call it: fills the main outline with
    // disabledOverlayColour while disabled.
    virtual void PaintDisabledOverlay(juce::Graphics& g);
    // The highlight (translucent red fill, red 3-pixel outline) when highlighted.
    virtual void PaintHighlightOverlay(juce::Graphics& g);
    // Sets the highlight and passes it to the listeners, to the OpenGL-drawn
    // children and to the overlay (a repaint). Overrides call it first.
    virtual void SetHighlighted(bool on);
    // The debug-selection flag (clickModifierFlags[1]): while the component
    // mover holds the widget, Shift mouse actions belong to it, so widgets
    // leave them to the base handling.
    bool ReservesShiftDrags() const { return clickModifierFlags[1]; }
    // The image stored under the key, decoded on first use; null when absent.
    juce::Image GetImageAttribute(const std::string& key) const;
    // OpenGL render thread; origin is the widget's top-left in root pixels.
    virtual void RenderOpenGL(juce::Point<int> origin);
    // Takes the nearest SmartComponent ancestor's render context.
    virtual void AttachToParentRenderContext();
    virtual void MarkRenderContextUsesOpenGL();
    // Any thread: asks the widget's root for a new OpenGL frame.
    static void TriggerOpenGLRepaint(SmartComponent* widget);
    virtual void RenderOwnOpenGL() {}
    virtual void OnOpenGLContextCreated();
    virtual void OnOpenGLContextClosing();
    virtual bool IsOpenGLRendered() const { return openGLRendered; }
    virtual bool HasOpenGLInSubtree() const;

    // Geometry.
    virtual void UpdateDrawableBounds();
    virtual void UpdateChildrenBounds();
    virtual void OnScaleChanged();
    virtual void SetSize(int width, int height);
    virtual void SetHeight(int height);
    virtual void SetWidth(int width);
    virtual int GetAvailableHeightBelow() const;
    // The render context's scale, 1 without one.
    virtual float GetScale() const;
    float GetDesktopScale() const;
    virtual juce::Rectangle<int> GetScaledBounds() const;
    // Also the scale context of the widget's drawable sets.
    void SetRenderContext(RenderContext* context);
    // The own render context, else the nearest SmartComponent ancestor's.
    RenderContext* GetRenderContext() const;
    // Records new bounds of an owned child without moving it.
    void SetScaledRelativeBounds(SmartComponent* child, float x, float y, float w, float h);
    // Records a new height (vertical) or width of an owned child in its
    // entries, as SetScaledRelativeBounds does, leaving the other fields.
    void SetScaledRelativeLength(SmartComponent* child, float length, bool vertical);
    void SetRotation(float degrees);
    void FitHeightToText(const std::string& text, int extra);
    void FitWidthToText();

    virtual void Open() { setVisible(true); }
    virtual void Close() { setVisible(false); }
    // 1 or more opens (closes), else closes (opens).
    virtual void OpenOrClose(int value);
    virtual void CloseOrOpen(int value);
    virtual void NotifyShowingChanged(bool showing);
    void SetAlphaRecursively(float alpha, bool recursive);

    // The disabled set when disabled (self or parent), else the hover set
    // while hovered, else the main set.
    virtual ADrawable& GetCurrentDrawables();
    virtual std::string GetCurrentImageKey() const;
    // The mouse over the component itself (not its children), or the hover
    // flag set; widgets with a hover of their own override it.
    virtual bool IsHovered() const { return forcedHover || isMouseOver(false); }
    ADrawable& GetHoverSet() { return mHoverSet; }
    const ADrawable& GetHoverSet() const { return mHoverSet; }
    ADrawable& GetDisabledSet() { return mDisabledSet; }
    const ADrawable& GetDisabledSet() const { return mDisabledSet; }
    // The hover set's background; 0x00FFFFFF clears it. A hover colour turns
    // JUCE's repaint on mouse activity on, clearing it turns it off.
    void SetHoverColour(uint32_t argb);
    // JUCE's repaint on mouse activity, which JUCE does not report back.
    void SetRepaintsOnMouseActivity(bool repaint);
    bool GetRepaintsOnMouseActivity() const { return repaintOnMouseActivity; }
    // JUCE's image buffering.
    bool IsBufferedToImage() const { return getCachedComponentImage() != nullptr; }

    // Children. The list owns them; the JUCE hierarchy is kept apart.
    virtual void AddSmartChild(std::unique_ptr<SmartComponent> child);
    // First match in insertion order, then (recursive) depth first.
    SmartComponent* FindChildByName(const std::string& name, bool recursive) const;
    // Throws CException with the message, or "[SmartComponent] Mandatory
    // child <name> not found" when it is empty.
    SmartComponent& GetRequiredChild(const std::string& name, bool recursive, const std::string& message = {}) const;
    // Takes the child out of the list and out of the JUCE hierarchy.
    std::unique_ptr<SmartComponent> RemoveSmartChildByName(const std::string& name, bool recursive);
    // Takes the child out of this widget's list only; the JUCE hierarchy is untouched.
    virtual std::unique_ptr<SmartComponent> ReleaseSmartChild(const std::string& name);
    // Forgets a member child without deleting it.
    virtual void ForgetSmartChild(SmartComponent* child);
    virtual void RemoveAndDeleteSmartChild(SmartComponent* child);
    virtual void DeleteAllSmartChildren();
    SmartComponent* GetSmartChild(size_t index) const;
    const std::vector<ChildEntry>& GetSmartChildren() const { return children; }
    const std::string& GetLastAddedChildName() const { return lastAddedChildName; }

    // Listeners.
    static void AddListener(SmartComponent* widget, ISmartComponentListener* listener);
    static void RemoveListener(SmartComponent* widget, ISmartComponentListener* listener);
    const std::set<ISmartComponentListener*>& GetListeners() const { return listeners; }

    // Image table: key to resolved image path. An empty name stores nothing
    // (false); "NO_IMAGE" is stored as it is; another name is stored once the
    // image manager resolved it (false, nothing stored, when it cannot).
    bool SetImageAttribute(const std::string& key, const std::string& name, bool resourceFlag);
    void RemoveImageAttribute(const std::string& key) { imageNames.erase(key); }
    bool HasImageAttribute(const std::string& key) const { return imageNames.count(key) != 0; }
    // The stored text, "" when absent.
    std::string GetImageAttributeName(const std::string& key) const { return GetAttributeOr(key, std::string()); }
    // The stored path, or the fallback.
    std::string GetAttributeOr(const std::string& key, const std::string& fallback) const;
    // The image's pixel size; false when absent, "NO_IMAGE" or unreadable.
    bool GetImageAttributeSize(const std::string& key, int& width, int& height) const;
    bool SetBackgroundAndHoverImage(const std::string& name);
    // Image strips under a key: the name resolved as a strip (an ".astr"
    // file or the first file of a numbered series) and stored as
    // SetImageAttribute stores an image; false when it cannot be resolved.
    bool SetImageStripAttribute(const std::string& key, const std::string& name, bool resourceFlag);
    // Frame index (from 1) of the strip under the key; the null image when
    // absent, "NO_IMAGE" or missing.
    juce::Image GetImageAttributeFrame(const std::string& key, int index) const;
    // The size of frame index (from 1) of the strip under the key; false
    // when absent, "NO_IMAGE" or unreadable.
    bool GetImageAttributeFrameSize(const std::string& key, int index, int& width, int& height) const;
    void FitSizeToImage(const std::string& key);
    // The image that replaces the drawables (shared; empty clears it). The
    // reset flag is for widgets that keep textures of their images.
    virtual void SetImage(const juce::Image& image, bool resetTextures = false)
    {
        juce::ignoreUnused(resetTextures);
        explicitImage = image;
    }

    const std::string& GetURL() const { return url; }
    // Also gives the widget the pointing-hand cursor.
    void SetURL(const std::string& text);
    bool GetShouldSaveBounds() const { return shouldSaveBounds; }
    void SetShouldSaveBounds(bool save) { shouldSaveBounds = save; }
    void SetReturnKeyClicks(bool clicks) { returnKeyClicks = clicks; }
    virtual std::pair<int, int> GetPopupPosition() const { return popupPosition; }
    virtual void SetAccessibilityTexts(const std::string& title, const std::string& description,
                                       const std::string& help, bool notify);
    void CopyAppearanceFrom(SmartComponent& other);

    // The registries' creation hooks: the built-in signals of every widget,
    // then the names the signal-slot listener knows.
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;
    // "Slot <name> of component <component> failed: <what>" ("gui", 4).
    void ReportSlotFailure(std::string_view slot, std::string_view what) const override;
    // Attribute-setting slot bodies: the attribute named in the description
    // gets the value; an absent or read-only attribute is logged ("gui", 4).
    void SetAttributeFromSlot(const std::string& slotName, const std::string& attribute, const AttributeValue& value);
    // The last step of CreateSlot: "SetAttributeInt", "SetAttributeDouble",
    // "SetAttributeStr", "SetAttributeColor", and "Set<Name>" for a described,
    // writable attribute SlotNameToAttributeName(<Name>).
    bool CreateAttributeSlot(std::string_view name);
    // Resolves the name as an image or strip, has the image manager read it
    // again and stores the resolved path under the key; false (nothing
    // changed) for an empty or unresolvable name.
    bool LoadStateImage(const std::string& key, const std::string& name);
    // Called by the "UpdateOnColorChanged" slot; nothing in the base.
    virtual void UpdateOnColorChanged() {}
    // The mouse signals' emission points, for the mouse handlers: a press
    // (MouseDown, MouseDownVoid, MouseClick 1), a release (MouseUpVoid,
    // MouseClick 0), a double click, the pointer entering (1) or leaving (0),
    // and the end of a drag with the pointer's y in this widget's pixels.
    // What a connected slot raises is logged ("gui", 4) and goes no further.
    void EmitMousePressSignals();
    void EmitMouseReleaseSignals();
    void EmitMouseDoubleClickSignal();
    void EmitMouseHoverSignal(bool entered);
    void EmitDraggedYSignal(int y);

    std::map<std::string, std::string> imageNames;
    double imageMarginX = 0.0;
    double imageMarginY = 0.0;
    bool clipImageToOutline = false;
    std::string tooltip;
    bool reactToMouseWhenDisabled = false;
    std::string url;
    int tooltipDelayMs = 350;
    int tooltipOffsetX = 0;
    int tooltipOffsetXLeft = 0;
    int tooltipOffsetY = 0;
    bool tooltipOnLeft = false;
    SmartComponent* tooltipContainer = nullptr; // non-owning
    bool tooltipParamNameOnly = false;
    bool checkBounds = true;
    bool shouldSaveBounds = true;
    bool noAlphaHitTest = false;
    double alphaHitTestThreshold = 64.0 / 255.0;
    // 0 fixed, 1 resized with its parent, 2 scaled, 3 scaled with the desktop.
    int resizeMode = 1;
    bool fitHeightToText = false;
    bool fitWidthToText = false;
    int fitTextPadding = 0;
    FlexItemAttributes flexItem;
    bool highlighted = false;
    // The keyboard-focus layer the widget is in, set and cleared by the
    // layer. Non-owning.
    AccessibilityLayer* accessibilityLayer = nullptr;
    // Rectangle (x/W, y/H, w/W, h/H) left unpainted; active when w and h > 0.
    float excludedRegion[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Paint bounds as fractions of the size (x, y, w, h); active when w and h > 0.
    double paintingBounds[4] = {0.0, 0.0, 0.0, 0.0};
    juce::Rectangle<int> declaredBounds;
    bool ancestorPaintsFromCache = false;
    bool paintFromCache = false;
    bool cacheDirty = false;
    juce::Image cachedImage;
    juce::Image explicitImage;
    uint32_t disabledOverlayColour = 0xD4555555u;
    uint32_t openGLOverlayColour = 0x00FFFFFFu;
    bool noiseEnabled = false;
    float noiseAlpha = 1.0f;
    float rotationDegrees = 0.0f;
    bool requestedVisible = true;
    bool openGLRendered = false;
    bool forcedHover = false;
    bool clipChildren = false;
    bool clipInsideBorders = false;
    bool clickModifierFlags[2] = {false, false};
    std::pair<int, int> popupPosition{INT_MAX, INT_MAX};
    bool clickOnMouseDown = false;
    bool returnKeyClicks = true;
    IViewControlled* viewController = nullptr; // non-owning
    // Asked for the signal and slot names the component does not know itself;
    // set by the view that controls the component. Non-owning.
    DeclarativeUI::IRegisterSignalSlotListener* signalSlotListener = nullptr;
    int debugFlags = 0;
    // The widget's effects; null when it declares none.
    std::unique_ptr<ComponentFXStack> effectStack;
    bool repaintOnMouseActivity = false;

    // The built-in signals, created on first request (CreateSignal).
    std::unique_ptr<Signal<void(const std::string&)>> componentChanged;
    std::unique_ptr<Signal<void(const std::string&)>> mouseDownSignal;
    std::unique_ptr<Signal<void()>> mouseDownVoid;
    std::unique_ptr<Signal<void()>> mouseUpVoid;
    std::unique_ptr<Signal<void(int)>> mouseClick;
    std::unique_ptr<Signal<void()>> mouseDoubleClickVoid;
    std::unique_ptr<Signal<void(int)>> mouseHover;
    std::unique_ptr<Signal<void()>> isVisibleSignal;
    std::unique_ptr<Signal<void()>> isNotVisibleSignal;
    std::unique_ptr<Signal<void(int)>> visibilityChangedSignal;
    std::unique_ptr<Signal<void()>> switchToVisible;
    std::unique_ptr<Signal<void()>> switchToNotVisible;
    std::unique_ptr<Signal<void(int)>> isShownSignal;
    std::unique_ptr<Signal<void(int)>> enablementChangedSignal;
    std::unique_ptr<Signal<void(int)>> heightChanged;
    std::unique_ptr<Signal<void(int)>> widthChanged;
    std::unique_ptr<Signal<void(int)>> componentDraggedY;
    std::unique_ptr<Signal<void(const std::string&)>> textChanged;
    std::unique_ptr<Signal<void()>> textChangedVoid;
    std::unique_ptr<Signal<void(const std::string&)>> newTooltipMessage;

    // The group of the flex-item steps in the description's reading order.
    static constexpr int32_t kFlexItemSteps = 1;

private:
    // What the reading steps of one GetSmartComponentAttribute call share:
    // the bounds being computed (-1 marks a value not given) and the
    // reference size for "scale".
    struct XmlReadState : XmlAttributeReader
    {
        using XmlAttributeReader::XmlAttributeReader;

        double x = -1.0, y = -1.0, w = -1.0, h = -1.0;
        double referenceW = -1.0, referenceH = -1.0;
        bool centredX = false, centredY = false;
    };

    static AttributesDescription BuildSharedDescription();
    // The reading steps that are not one attribute, in reading order.
    // The parent's size and the previous sibling's edges as constants.
    void ReadParentConstants(XmlReadState& state);
    // Background image, offsets, centres, position and size.
    void ReadGeometry(XmlReadState& state);
    void ReadResizeMode(XmlReadState& state);
    // Position and size within the parent, when the shared context checks them.
    void CheckDeclaredBounds(XmlReadState& state);
    // Sets the computed bounds and THIS_W, THIS_H.
    void ApplyDeclaredBounds(XmlReadState& state);
    void ReadTextFitting(XmlReadState& state);
    // The SetAttributes hook, then THIS_W and THIS_H are removed.
    void ReadOwnAttributes(XmlReadState& state);

    // Stores the resolved path of an image or strip name under the key;
    // "NO_IMAGE" is stored as it is. False for an empty or unresolved name.
    bool StoreImageName(const std::string& key, const std::string& name, bool strip, bool resourceFlag);
    template <typename Signature, typename... Args>
    static void Emit(const std::unique_ptr<Signal<Signature>>& signal, Args&&... args)
    {
        if (signal)
            (*signal)(std::forward<Args>(args)...);
    }
    // Appearance steps of GetSmartComponentAttribute, after the bounds are
    // applied; width and height are the computed, untruncated size.
    void ReadDrawableSets(const xml_tools::Node* node, const xml_tools::Node* styleNode, DeclarativeUI::SShared& shared);
    void ReadImageOptionsAndStateColours(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                         DeclarativeUI::SShared& shared);
    void ReadClipping(const xml_tools::Node* node, const xml_tools::Node* styleNode);
    void ReadNoise(const xml_tools::Node* node, const xml_tools::Node* styleNode, DeclarativeUI::SShared& shared);
    void ReadGraphicsDrawables(const xml_tools::Node* node, DeclarativeUI::SShared& shared, double width,
                               double height);
    // The widget's own "lookandfeel" child (on the node, else on the style
    // node), copied from the look-and-feel in force for the widget.
    void ReadOwnLookAndFeel(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                            DeclarativeUI::SShared& shared);
    // The "fx<n>" effects; a node without them keeps the previous stack.
    void ReadEffects(const xml_tools::Node* node, const xml_tools::Node* styleNode, DeclarativeUI::SShared& shared);
    bool HasEffects() const;
    // Painting bounds or effects reach outside the widget's bounds.
    bool PaintsOutsideBounds() const;
    void UpdatePaintClipping();
    // Records child's proportions of this widget in the entry.
    void RecordProportions(ChildEntry& entry, const juce::Rectangle<int>& bounds) const;
    SmartComponent* FindChildByNameQuiet(const std::string& name, bool recursive) const;
    std::vector<ChildEntry>::iterator FindEntry(const SmartComponent* child);
    // Clips g to what the ancestors' children clip paths leave of this widget.
    void ClipToAncestorPaths(juce::Graphics& g) const;

    // Declared in the reverse order of their destruction.
    ADrawable mHoverSet;
    ADrawable mDisabledSet;
    std::unique_ptr<juce::LookAndFeel> ownLookAndFeel;
    std::vector<std::unique_ptr<IDrawable>> graphicsDrawables;
    std::set<ISmartComponentListener*> listeners;
    std::vector<ChildEntry> children;
    std::string lastAddedChildName;
    RenderContext* mRenderContext = nullptr; // non-owning
};

} // namespace Vellmar::DuveZezorizIdo
