#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponentListeners.h"

#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include "basictools/log/CLog.h"

namespace Vellmar::DuveZezorizIdo {

// ---- Construction and destruction

SmartComponent::SmartComponent(const std::string& name)
    : juce::Component(juce::String::fromUTF8(name.c_str())), ADrawable(name), mHoverSet(name), mDisabledSet(name)
{
    SetRepaintsOnMouseActivity(false);
    SetRepaintHandler(this);
    mHoverSet.SetParent(this);
    mDisabledSet.SetParent(this);
}

SmartComponent::~SmartComponent()
{
    // The slot functions use this widget: no signal may reach them from here on.
    DisconnectAll();
    // A listener may remove itself, or another one, while it is told: only
    // those still registered are told, and touched after.
    const auto notified = listeners;
    for (ISmartComponentListener* listener : notified) {
        if (listeners.count(listener) == 0)
            continue;
        listener->onSmartComponentDeleted(this);
        if (listeners.erase(listener) > 0)
            listener->listenedWidgets.erase(this);
    }
    for (ISmartComponentListener* listener : listeners)
        listener->listenedWidgets.erase(this);
    listeners.clear();
    if (ownLookAndFeel && &getLookAndFeel() == ownLookAndFeel.get())
        setLookAndFeel(nullptr);
    // The built-in signals go last declared first.
    newTooltipMessage.reset();
    textChangedVoid.reset();
    textChanged.reset();
    componentDraggedY.reset();
    widthChanged.reset();
    heightChanged.reset();
    enablementChangedSignal.reset();
    isShownSignal.reset();
    switchToNotVisible.reset();
    switchToVisible.reset();
    visibilityChangedSignal.reset();
    isNotVisibleSignal.reset();
    isVisibleSignal.reset();
    mouseHover.reset();
    mouseDoubleClickVoid.reset();
    mouseClick.reset();
    mouseUpVoid.reset();
    mouseDownVoid.reset();
    mouseDownSignal.reset();
    componentChanged.reset();
    lastAddedChildName.clear();
    // In list order, each still a JUCE child of this widget.
    for (ChildEntry& entry : children)
        entry.child.reset();
    children.clear();
}

void SmartComponent::SetComponentName(const std::string& name)
{
    SetName(name);
    setName(juce::String::fromUTF8(name.c_str()));
}

void SmartComponent::SetAttributes(const xml_tools::Node*, const xml_tools::Node*, DeclarativeUI::SShared&) {}

// ---- Listeners

ISmartComponentListener::~ISmartComponentListener()
{
    beingDestroyed = true;
    const auto widgets = listenedWidgets;
    for (SmartComponent* widget : widgets)
        SmartComponent::RemoveListener(widget, this);
}

void SmartComponent::AddListener(SmartComponent* widget, ISmartComponentListener* listener)
{
    CLog::Log("gui", 0, "Add Listeners for widget ", widget->GetComponentName(), " : ", listener->GetListenerName());
    listener->listenedWidgets.insert(widget);
    widget->listeners.insert(listener);
}

void SmartComponent::RemoveListener(SmartComponent* widget, ISmartComponentListener* listener)
{
    if (widget->listeners.count(listener) != 0) {
        CLog::Log("gui", 0, "Remove Listeners for widget ", widget->GetComponentName(), " : ",
                  listener->GetListenerName());
        widget->listeners.erase(listener);
    }
    if (listener != nullptr && !listener->beingDestroyed)
        listener->listenedWidgets.erase(widget);
}

void SmartComponent::focusGained(FocusChangeType)
{
    TellRegistered(*this, [&](ISmartComponentListener* listener) { listener->onSmartComponentFocusGained(this); });
}

void SmartComponent::focusLost(FocusChangeType)
{
    TellRegistered(*this, [&](ISmartComponentListener* listener) { listener->onSmartComponentFocusLost(this); });
}

void SmartComponent::moved()
{
    TellRegistered(*this, [&](ISmartComponentListener* listener) { listener->onSmartComponentMoved(this); });
}

// ---- Visibility and enablement

void SmartComponent::setVisible(bool visible)
{
    const bool wasVisible = isVisible();
    requestedVisible = visible;
    bool accepted = true;
    if (!TellRegistered(*this, [&](ISmartComponentListener* listener) {
            accepted = listener->onSmartComponentVisibilityChanged(this, visible) && accepted;
        }))
        return;
    if (accepted) {
        juce::Component::setVisible(visible);
        NotifyShowingChanged(isShowing());
        for (ChildEntry& entry : children)
            entry.child->visibilityChanged();
    }
    Emit(visibilityChangedSignal, visible ? 1 : 0);
    if (visible) {
        Emit(isVisibleSignal);
        if (!wasVisible)
            Emit(switchToVisible);
    } else {
        Emit(isNotVisibleSignal);
        if (wasVisible)
            Emit(switchToNotVisible);
    }
}

void SmartComponent::NotifyShowingChanged(bool showing)
{
    if (!TellRegistered(*this,
                        [&](ISmartComponentListener* listener) { listener->onSmartComponentShowingChanged(this, showing); }))
        return;
    for (ChildEntry& entry : children)
        if (entry.child->isVisible())
            entry.child->NotifyShowingChanged(showing);
    Emit(isShownSignal, showing ? 1 : 0);
}

void SmartComponent::OpenOrClose(int value)
{
    if (value >= 1)
        Open();
    else
        Close();
}

void SmartComponent::CloseOrOpen(int value)
{
    if (value >= 1)
        Close();
    else
        Open();
}

void SmartComponent::SetAlphaRecursively(float alpha, bool recursive)
{
    // JUCE stores 255 minus the opacity and tells alphaChanged when it changes.
    setAlpha(static_cast<float>(juce::jlimit(0, 255, juce::roundToInt(alpha * 255.0f))) / 255.0f);
    if (recursive)
        for (ChildEntry& entry : children)
            entry.child->SetAlphaRecursively(alpha, true);
}

void SmartComponent::enablementChanged()
{
    Emit(enablementChangedSignal, isEnabled() ? 1 : 0);
    repaint();
}

ADrawable& SmartComponent::GetCurrentDrawables()
{
    const bool parentDisabled = getParentComponent() != nullptr && !getParentComponent()->isEnabled();
    if (!isEnabled() || parentDisabled)
        return mDisabledSet;
    if (IsHovered())
        return mHoverSet;
    return *this;
}

std::string SmartComponent::GetCurrentImageKey() const
{
    const bool parentDisabled = getParentComponent() != nullptr && !getParentComponent()->isEnabled();
    if ((!isEnabled() || parentDisabled) && HasImageAttribute("disable-bg-image"))
        return "disable-bg-image";
    if (IsHovered() && HasImageAttribute("bg-image-hover"))
        return "bg-image-hover";
    return "bg-image";
}

void SmartComponent::SetHoverColour(uint32_t argb)
{
    if (argb == kTransparentWhite) {
        mHoverSet.GetBackground().ClearColour();
        SetRepaintsOnMouseActivity(false);
        return;
    }
    mHoverSet.SetBackgroundColour(argb);
    SetRepaintsOnMouseActivity(true);
}

void SmartComponent::SetRepaintsOnMouseActivity(bool repaint)
{
    repaintOnMouseActivity = repaint;
    setRepaintsOnMouseActivity(repaint);
}

// ---- Images

bool SmartComponent::SetImageAttribute(const std::string& key, const std::string& name, bool resourceFlag)
{
    return StoreImageName(key, name, false, resourceFlag);
}

bool SmartComponent::StoreImageName(const std::string& key, const std::string& name, bool strip, bool resourceFlag)
{
    if (name.empty())
        return false;
    if (name == "NO_IMAGE") {
        imageNames[key] = name;
        return true;
    }
    std::string path;
    if (!VellmarImageManager::GetInstance().ResolveImagePath(name, path, strip, resourceFlag))
        return false;
    imageNames[key] = path;
    return true;
}

std::string SmartComponent::GetAttributeOr(const std::string& key, const std::string& fallback) const
{
    const auto found = imageNames.find(key);
    return found == imageNames.end() ? fallback : found->second;
}

bool SmartComponent::GetImageAttributeSize(const std::string& key, int& width, int& height) const
{
    const auto found = imageNames.find(key);
    if (found == imageNames.end() || found->second == "NO_IMAGE")
        return false;
    VellmarImageManager& images = VellmarImageManager::GetInstance();
    return images.GetImageSize(images.GetImagePath(found->second), width, height, true);
}

bool SmartComponent::SetBackgroundAndHoverImage(const std::string& name)
{
    if (!SetImageAttribute("bg-image", name, true))
        return false;
    return SetImageAttribute("bg-image-hover", name, true);
}

void SmartComponent::FitSizeToImage(const std::string& key)
{
    int width = 0;
    int height = 0;
    if (!GetImageAttributeSize(key, width, height))
        return;
    setBounds(getX(), getY(), getWidth() > 0 ? getWidth() : width, getHeight() > 0 ? getHeight() : height);
}

void SmartComponent::SetURL(const std::string& text)
{
    url = text;
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void SmartComponent::SetAccessibilityTexts(const std::string& title, const std::string& description,
                                           const std::string& help, bool notify)
{
    setTitle(juce::String::fromUTF8(title.c_str()));
    setDescription(juce::String::fromUTF8(description.c_str()));
    setHelpText(juce::String::fromUTF8(help.c_str()));
    if (notify)
        if (juce::AccessibilityHandler* handler = getAccessibilityHandler())
            handler->notifyAccessibilityEvent(juce::AccessibilityEvent::titleChanged);
}

SmartComponent::SmartComponentAH::SmartComponentAH(SmartComponent& widget, juce::AccessibilityRole role)
    : juce::AccessibilityHandler(widget, role,
                                 juce::AccessibilityActions().addAction(
                                     juce::AccessibilityActionType::press,
                                     [&widget] { widget.keyPressed(juce::KeyPress(13)); }))
{
}

std::unique_ptr<juce::AccessibilityHandler> SmartComponent::createAccessibilityHandler()
{
    return std::make_unique<SmartComponentAH>(*this);
}

// ---- Attribute-setting slots

void SmartComponent::SetAttributeFromSlot(const std::string& slotName, const std::string& attribute,
                                          const AttributeValue& value)
{
    const AttributeEntry* entry = DescribeAttributes().FindAttribute(attribute);
    if (entry == nullptr) {
        CLog::Log("gui", 4, "Slot ", slotName, ": attribute '", attribute, "' not found in component ",
                  GetComponentName());
        return;
    }
    if ((entry->flags & kAttributeReadOnly) != 0) {
        CLog::Log("gui", 4, "Slot ", slotName, ": attribute '", attribute, "' is read only in component ",
                  GetComponentName());
        return;
    }
    entry->setter(*this, value);
}

// ---- Built-in signals

bool SmartComponent::CreateSignal(const std::string& name)
{
    const auto make = [this, &name](auto& member) {
        using SignalType = typename std::remove_reference_t<decltype(member)>::element_type;
        member = std::make_unique<SignalType>();
        RegisterSignal(name, member.get());
        return true;
    };
    if (name == "ComponentChanged") return make(componentChanged);
    if (name == "MouseDown") return make(mouseDownSignal);
    if (name == "MouseDownVoid") return make(mouseDownVoid);
    if (name == "MouseUpVoid") return make(mouseUpVoid);
    if (name == "MouseClick") return make(mouseClick);
    if (name == "MouseDoubleClickVoid") return make(mouseDoubleClickVoid);
    if (name == "MouseHover") return make(mouseHover);
    if (name == "IsVisible") return make(isVisibleSignal);
    if (name == "IsNotVisible") return make(isNotVisibleSignal);
    if (name == "VisibilityChanged") return make(visibilityChangedSignal);
    if (name == "SwitchToVisible") return make(switchToVisible);
    if (name == "SwitchToNotVisible") return make(switchToNotVisible);
    if (name == "IsShown") return make(isShownSignal);
    if (name == "EnablementChanged") return make(enablementChangedSignal);
    if (name == "HeightChanged") return make(heightChanged);
    if (name == "WidthChanged") return make(widthChanged);
    if (name == "ComponentDraggedY") return make(componentDraggedY);
    if (name == "TextChanged") return make(textChanged);
    if (name == "TextChangedVoid") return make(textChangedVoid);
    if (name == "NewTooltipMessage") return make(newTooltipMessage);
    if (viewController != nullptr && viewController->CreateSignal(name))
        return true;
    return signalSlotListener != nullptr && signalSlotListener->CreateSignalFor(this, name);
}

// ---- OpenGL

void SmartComponent::OnOpenGLContextCreated()
{
    for (juce::Component* child : getChildren())
        if (auto* widget = dynamic_cast<SmartComponent*>(child))
            widget->OnOpenGLContextCreated();
}

void SmartComponent::OnOpenGLContextClosing()
{
    for (juce::Component* child : getChildren())
        if (auto* widget = dynamic_cast<SmartComponent*>(child))
            widget->OnOpenGLContextClosing();
}

bool SmartComponent::HasOpenGLInSubtree() const
{
    if (IsOpenGLRendered())
        return true;
    for (const ChildEntry& entry : children)
        if (entry.child->isVisible() && entry.child->HasOpenGLInSubtree())
            return true;
    return false;
}

} // namespace Vellmar::DuveZezorizIdo
