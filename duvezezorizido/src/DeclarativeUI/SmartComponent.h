#pragma once

#include "duvezezorizido/src/graphics/ADrawable.h"

#include <cstdint>
#include <map>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// The flex-item settings of a widget, used when its parent is a flex
// container (-1 in a maximum or the grow factor means none).
struct FlexItemAttributes
{
    int flex = -1;
    int order = 0;
    int marginLeft = 0;
    int marginRight = 0;
    int marginTop = 0;
    int marginBottom = 0;
    int minWidth = 0;
    int maxWidth = -1;
    int minHeight = 0;
    int maxHeight = -1;
    int alignSelf = 0;
    bool forceScaleResize = true;
};

// The base of the declarative UI's widgets: a component known by its name
// (the title of its main drawable set), shown or hidden, with its hover and
// disabled drawable sets, its image table and the settings its attributes
// describe. The editor's widgets extend it with their place in the JUCE
// component tree. Message thread.
class SmartComponent : public ADrawable
{
public:
    explicit SmartComponent(std::string name) : ADrawable(name), mHoverSet(name), mDisabledSet(name) {}
    ~SmartComponent() override = default;
    SmartComponent(const SmartComponent&) = delete;
    SmartComponent& operator=(const SmartComponent&) = delete;

    // The attributes every widget shares (class name "smartcomponent"): the
    // main drawable set's, again with the prefixes "hover-" and "disable-"
    // for the hover and disabled sets, and the widget's own. Built once.
    const AttributesDescription& DescribeAttributes() const override;

    const std::string& GetComponentName() const { return GetDrawableTitle(); }
    bool IsShown() const { return mShown; }
    void SetShown(bool shown) { mShown = shown; }
    // 1 closes (hides), 0 opens (shows).
    void CloseOrOpen(int close) { SetShown(close == 0); }

    ADrawable& GetHoverSet() { return mHoverSet; }
    const ADrawable& GetHoverSet() const { return mHoverSet; }
    ADrawable& GetDisabledSet() { return mDisabledSet; }
    const ADrawable& GetDisabledSet() const { return mDisabledSet; }

    // Image table: key to resolved image path. An empty name stores nothing
    // (false); "NO_IMAGE" is stored as it is; another name is stored once the
    // image manager resolved it (false, nothing stored, when it cannot).
    bool SetImageAttribute(const std::string& key, const std::string& name, bool resourceFlag);
    void RemoveImageAttribute(const std::string& key) { imageNames.erase(key); }
    bool HasImageAttribute(const std::string& key) const { return imageNames.count(key) != 0; }
    // The stored path, or the fallback.
    std::string GetAttributeOr(const std::string& key, const std::string& fallback) const;

    const std::string& GetURL() const { return url; }
    void SetURL(const std::string& text) { url = text; }
    bool GetShouldSaveBounds() const { return shouldSaveBounds; }
    void SetShouldSaveBounds(bool save) { shouldSaveBounds = save; }

    std::map<std::string, std::string> imageNames;
    double imageMarginX = 0.0;
    double imageMarginY = 0.0;
    bool clipImageToOutline = false;
    std::string tooltip;
    bool reactToMouseWhenDisabled = false;
    std::string url;
    int tooltipDelayMs = 350;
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

private:
    ADrawable mHoverSet;
    ADrawable mDisabledSet;
    bool mShown = false;
};

} // namespace Vellmar::DuveZezorizIdo
