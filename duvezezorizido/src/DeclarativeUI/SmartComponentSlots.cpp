/*
 * Creates the slots of a component on demand from their names. CreateSlot tries the fixed names
 * first, then the effect switches, the view controller, the listener and finally the attributes;
 * the first match ends the search. The slots built here go through Register, which stores a
 * callable under the requested name. Those callables hold a plain pointer to the component, so
 * they must not run after it is destroyed. Attribute slots turn the slot name into a hyphenated
 * attribute name and call the setter found for it.
 */
#include "duvezezorizido/src/DeclarativeUI/SmartComponentSlots.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include "basictools/log/CLog.h"

#include <cctype>
#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

// Lowers each capital and puts a hyphen before one that starts a word, which is a capital after a
// non-capital or the last of a run before a non-capital. "BgImageHover" gives "bg-image-hover",
// "URLText" gives "url-text" and "TextID" gives "text-id". Digits count as non-capitals, so "XY2"
// gives "x-y2". An empty name stays empty.
std::string SlotNameToAttributeName(std::string_view name)
{
    std::string attribute(name);
    if (attribute.empty())
        return attribute;
    const auto isCapital = [](char c) { return c >= 'A' && c <= 'Z'; };
    const auto lower = [](char c) { return static_cast<char>(c - 'A' + 'a'); };
    bool previousCapital = isCapital(attribute[0]);
    if (previousCapital)
        attribute[0] = lower(attribute[0]);
    for (std::size_t j = 1; j < attribute.size(); ++j) {
        if (!isCapital(attribute[j])) {
            previousCapital = false;
            continue;
        }
        // The next character still has its original case here, because the loop has lowered
        // nothing beyond j.
        const bool nextNotCapital = j + 1 < attribute.size() && !isCapital(attribute[j + 1]);
        attribute[j] = lower(attribute[j]);
        if (!previousCapital || nextNotCapital) {
            // The insertion moves the lowered letter to j + 1, and the extra step skips it.
            // Visited again, it would count as a non-capital and split the run: "MyURL" would give
            // "my-u-rl" instead of "my-url".
            attribute.insert(j, 1, '-');
            ++j;
        }
        previousCapital = true;
    }
    return attribute;
}

// Both component pointers are null, the position and times are defaults and the click count is 0.
// A mouse handler reached with this event must not follow its component pointers.
juce::MouseEvent MakeSimulatedMouseEvent()
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys(), 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, nullptr, nullptr, juce::Time(), {}, juce::Time(), 0, false);
}

// Unlike the event above, this one names the widget as both event component and originator and
// counts as one click without a drag. The centre is computed in whole pixels before the
// conversion: a widget of 101 by 41 gives (50, 20). Press and event share one time, so the press
// has no duration.
juce::MouseEvent MakeSimulatedClickEvent(juce::Component& widget)
{
    const juce::Point<float> centre = widget.getLocalBounds().getCentre().toFloat();
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), centre, juce::ModifierKeys(), 0.0f,
                            0.0f, 0.0f, 0.0f, 0.0f, &widget, &widget, now, centre, now, 1, false);
}

// The widget is dereferenced for its name and must not be null.
void LogSlotFailure(const SmartComponent* widget, std::string_view slot, std::string_view what)
{
    CLog::Log("gui", 4, "Slot ", slot, " of component ", widget->GetComponentName(), " failed: ", what);
}

// Goes through LogSlotFailure so that failures reported by a component read the same as those
// logged by a direct call.
void SmartComponent::ReportSlotFailure(std::string_view slot, std::string_view what) const
{
    LogSlotFailure(this, slot, what);
}

namespace {

// The body is wrapped in a std::function of exactly the given signature, which fixes the type the
// slot is registered with. The result is a constant true, so that callers can register and report
// success in one return statement.
template <typename Signature, typename Body>
bool Register(SmartComponent& widget, const std::string& name, Body body)
{
    widget.RegisterSlot<Signature>(name, std::function<Signature>(std::move(body)));
    return true;
}

using VoidSlot = void();
using IntSlot = void(int);
using TextSlot = void(const std::string&);

} // namespace

// Returns false and leaves the image stored under the key as it was when the name is empty or
// cannot be resolved. What is stored is the resolved path, not the name that was passed in.
bool SmartComponent::LoadStateImage(const std::string& key, const std::string& name)
{
    if (name.empty())
        return false;
    std::string path;
    if (!VellmarImageManager::GetInstance().ResolveImagePath(name, path, true, true))
        return false;
    // Done before the path is recorded, so if loading throws, the key keeps its previous image.
    VellmarImageManager::GetInstance().ReloadImageStrip(path);
    imageNames[key] = path;
    return true;
}

// Names are compared exactly, including case. The order is part of the behaviour: a name handled
// here hides the same name in the view controller, the listener or the attributes. False means
// that none of them knew the name.
bool SmartComponent::CreateSlot(const std::string& name)
{
    SmartComponent& self = *this;
    // The mouse handlers by virtual call (the member signals shadow some of their names).
    juce::Component* const handlers = this;
    // Builds the slot body for one image attribute. The inner lambda copies the key, because the
    // parameter is gone by the time the slot runs. An empty text removes the attribute instead of
    // setting an empty one.
    const auto setImage = [this](const std::string& key) {
        return [this, key](const std::string& text) {
            if (text.empty())
                RemoveImageAttribute(key);
            else
                SetImageAttribute(key, text, true);
            repaint();
        };
    };

    // clang-format off
    if (name == "SetImage") return Register<TextSlot>(self, name, [this](const std::string& text) { LoadStateImage("image", text); });
    if (name == "SetBackgroundImage") return Register<TextSlot>(self, name, setImage("bg-image"));
    if (name == "SetBackgroundImageHover") return Register<TextSlot>(self, name, setImage("bg-image-hover"));
    if (name == "SetBackgroundAndHoverImages")
        return Register<TextSlot>(self, name, [this](const std::string& text) {
            if (text.empty()) {
                RemoveImageAttribute("bg-image");
                RemoveImageAttribute("bg-image-hover");
            } else {
                SetBackgroundAndHoverImage(text);
            }
        });
    if (name == "UpdateOnColorChanged") return Register<VoidSlot>(self, name, [this] { UpdateOnColorChanged(); });
    if (name == "SetText") return Register<TextSlot>(self, name, [this](const std::string& text) { OnTextChanged(text); });
    if (name == "SetTextUpperCase")
        return Register<TextSlot>(self, name, [this](const std::string& text) {
            std::string upper = text;
            // The cast to unsigned char is needed because toupper is undefined for negative
            // values, which a plain char can hold for bytes above 127.
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            OnTextChanged(upper);
        });
    if (name == "SetTextColor")
        return Register<TextSlot>(self, name, [this](const std::string& text) { SetTextColour(ParseHexColour(text)); repaint(); });
    if (name == "SetTextDisableColor")
        return Register<TextSlot>(self, name, [this](const std::string& text) { GetDisabledSet().SetTextColour(ParseHexColour(text)); repaint(); });
    if (name == "SetBackgroundColor")
        return Register<TextSlot>(self, name, [this](const std::string& text) { SetBackgroundColour(ParseHexColour(text)); repaint(); });
    if (name == "SetBorderColor")
        return Register<TextSlot>(self, name, [this](const std::string& text) { SetBorderColour(ParseHexColour(text)); repaint(); });
    if (name == "DisplayBorder") return Register<IntSlot>(self, name, [this](int value) { SetBorderEnabled(value > 0); repaint(); });
    if (name == "SetForegroundColor")
        return Register<TextSlot>(self, name, [this](const std::string& text) { GetForeground().SetColour(ParseHexColour(text)); repaint(); });
    // The text is ignored; the parameter is there so that a string signal such as MouseDown can
    // drive the slot.
    if (name == "OpenComponent") return Register<TextSlot>(self, name, [this](const std::string&) { Open(); });
    if (name == "CloseComponent") return Register<TextSlot>(self, name, [this](const std::string&) { Close(); });
    if (name == "OpenComponentVoid") return Register<VoidSlot>(self, name, [this] { Open(); });
    if (name == "CloseComponentVoid") return Register<VoidSlot>(self, name, [this] { Close(); });
    // Visibility is read when the slot runs, not when it is created: a visible component passes 1
    // and is closed, a hidden one passes 0 and is opened.
    if (name == "OpenOrCloseVoid") return Register<VoidSlot>(self, name, [this] { CloseOrOpen(isVisible() ? 1 : 0); });
    if (name == "OpenOrClose") return Register<IntSlot>(self, name, [this](int value) { OpenOrClose(value); });
    if (name == "CloseOrOpen") return Register<IntSlot>(self, name, [this](int value) { CloseOrOpen(value); });
    if (name == "SetHeight") return Register<IntSlot>(self, name, [this](int value) { SetHeight(value); });
    if (name == "SetWidth") return Register<IntSlot>(self, name, [this](int value) { SetWidth(value); });
    // Press and release get the same event object, and calling through the juce::Component pointer
    // reaches the handlers a derived class overrides.
    if (name == "SimulateMouseClick")
        return Register<VoidSlot>(self, name, [handlers] {
            const juce::MouseEvent event = MakeSimulatedMouseEvent();
            handlers->mouseDown(event);
            handlers->mouseUp(event);
        });
    if (name == "SimulateMouseDown") return Register<VoidSlot>(self, name, [handlers] { handlers->mouseDown(MakeSimulatedMouseEvent()); });
    if (name == "SimulateMouseUp") return Register<VoidSlot>(self, name, [handlers] { handlers->mouseUp(MakeSimulatedMouseEvent()); });
    if (name == "SimulateMouseHover")
        return Register<IntSlot>(self, name, [this, handlers](int value) {
            if (value > 0)
                handlers->mouseEnter(MakeSimulatedMouseEvent());
            else
                handlers->mouseExit(MakeSimulatedMouseEvent());
            // Set after the handler has run, so an enter or exit handler still sees the previous
            // value.
            forcedHover = value > 0;
            if (repaintOnMouseActivity)
                repaint();
        });
    if (name == "SetEnabled") return Register<IntSlot>(self, name, [this](int value) { setEnabled(value > 0); });
    // The exact inverse of SetEnabled: 1 disables, while 0 and negative values enable.
    if (name == "SetDisabled") return Register<IntSlot>(self, name, [this](int value) { setEnabled(value < 1); });
    if (name == "SetEnabledVoid") return Register<VoidSlot>(self, name, [this] { setEnabled(true); });
    if (name == "SetDisabledVoid") return Register<VoidSlot>(self, name, [this] { setEnabled(false); });
    // Maps the range 0 to 255 onto 0 to 1, so 128 becomes about 0.502.
    if (name == "SetAlpha")
        return Register<IntSlot>(self, name, [this](int value) { SetAlphaRecursively(static_cast<float>(value) * (1.0f / 255.0f), false); });
    // The second argument of setInterceptsMouseClicks governs the children. Here 0 shuts off the
    // component and its children together, while the two slots below keep the children clickable
    // whatever the value.
    if (name == "SetInterceptMouseClick")
        return Register<IntSlot>(self, name, [this](int value) { setInterceptsMouseClicks(value > 0, value > 0); });
    if (name == "SetInterceptMouseClickAllowClickOnChildren")
        return Register<IntSlot>(self, name, [this](int value) { setInterceptsMouseClicks(value > 0, true); });
    // Inverted, and tested against zero exactly: 0 makes the component take clicks, and any other
    // value, negative ones included, makes it let them through.
    if (name == "SetNotInterceptMouseClickAllowClickOnChildren")
        return Register<IntSlot>(self, name, [this](int value) { setInterceptsMouseClicks(value == 0, true); });
    if (name == "SetUnderlined")
        return Register<IntSlot>(self, name, [this](int value) { GetTextDrawable().SetUnderline(value > 0); repaint(); });
    // clang-format on

    // "ActivateComponentFX_<n>" switches effect n, counted from 1.
    if (effectStack != nullptr)
        for (std::size_t n = 1; n <= effectStack->effects.size(); ++n)
            if (name == "ActivateComponentFX_" + std::to_string(n))
                return Register<IntSlot>(self, name, [this, index = n - 1](int value) {
                    // The name was matched against the effects present when the slot was created,
                    // so stack and index are checked again on each call. The index counts from 0:
                    // "ActivateComponentFX_1" drives effects[0].
                    if (effectStack != nullptr && index < effectStack->effects.size()) {
                        IComponentFX& effect = *effectStack->effects[index];
                        // The cache is dropped only on the change from off to on, so that the
                        // effect does not resume with what it cached before it was switched off.
                        // Enabling it again while it is on keeps the cache.
                        if (value > 0 && !effect.enabled)
                            effect.DropCache();
                        effect.enabled = value > 0;
                    }
                    repaint();
                });
    if (name == "TooltipDisplayOnlyParamName")
        return Register<IntSlot>(self, name, [this](int value) { tooltipParamNameOnly = value > 0; });

    // The view controller is asked before the listener, so it wins for a name that both could
    // create.
    if (viewController != nullptr && viewController->CreateSlot(name))
        return true;
    if (signalSlotListener != nullptr && signalSlotListener->CreateSlotFor(this, name))
        return true;
    // Has to come last: it logs any name starting with "Set" that has no matching attribute, and
    // would report names that the steps above handle.
    return CreateAttributeSlot(name);
}

// Offers two kinds of slot. The four general ones receive the attribute name with each call, so a
// wrong name cannot show when the slot is created. "Set" followed by a name is bound to one
// attribute, which must exist and be writable at creation.
bool SmartComponent::CreateAttributeSlot(std::string_view name)
{
    SmartComponent& self = *this;
    // The lambdas need a string of their own, because the view is only good for the duration of
    // this call while the slots live on.
    const std::string slotName(name);
    if (name == "SetAttributeInt")
        return Register<void(const std::string&, int)>(self, slotName, [this, slotName](const std::string& attribute,
                                                                                          int value) {
            SetAttributeFromSlot(slotName, attribute, AttributeValue(value));
        });
    if (name == "SetAttributeDouble")
        return Register<void(const std::string&, double)>(
            self, slotName, [this, slotName](const std::string& attribute, double value) {
                SetAttributeFromSlot(slotName, attribute, AttributeValue(value));
            });
    if (name == "SetAttributeStr")
        return Register<void(const std::string&, const std::string&)>(
            self, slotName, [this, slotName](const std::string& attribute, const std::string& text) {
                SetAttributeFromSlot(slotName, attribute, AttributeValue::Referencing(text));
            });
    if (name == "SetAttributeColor")
        return Register<void(const std::string&, const std::string&)>(
            self, slotName, [this, slotName](const std::string& attribute, const std::string& text) {
                SetAttributeFromSlot(slotName, attribute, AttributeValue(juce::Colour(ParseHexColour(text))));
            });
    // At least one character must follow "Set"; the bare word and names without the prefix are
    // refused without a log line.
    if (name.size() <= 3 || name.substr(0, 3) != "Set")
        return false;

    // "SetCornerSize" looks for the attribute "corner-size".
    const std::string attribute = SlotNameToAttributeName(name.substr(3));
    const AttributeEntry* entry = DescribeAttributes().FindAttribute(attribute);
    if (entry == nullptr) {
        CLog::Log("gui", 3, "Slot ", slotName, ": attribute '", attribute, "' not found in component '",
                  GetComponentName(), "'");
        return false;
    }
    // A read-only attribute is refused at creation, so no slot is registered that could write to
    // it.
    if ((entry->flags & kAttributeReadOnly) != 0) {
        CLog::Log("gui", 4, "Slot ", slotName, ": attribute '", attribute, "' is read only in component '",
                  GetComponentName(), "'");
        return false;
    }
    // The description is built once per class: the setter is taken now.
    const AttributeEntry::Setter setter = entry->setter;
    // The kind of the attribute decides the signature of the slot, and so which signals fit it. A
    // colour attribute takes text and parses it as a hex colour on each call.
    switch (entry->kind) {
    case kAttributeDouble:
        return Register<void(double)>(self, slotName,
                                      [this, setter](double value) { setter(*this, AttributeValue(value)); });
    case kAttributeString:
        return Register<TextSlot>(self, slotName, [this, setter](const std::string& text) {
            setter(*this, AttributeValue::Referencing(text));
        });
    case kAttributeColour:
        return Register<TextSlot>(self, slotName, [this, setter](const std::string& text) {
            setter(*this, AttributeValue(juce::Colour(ParseHexColour(text))));
        });
    default:
        // Every kind other than double, string and colour takes an int.
        return Register<IntSlot>(self, slotName, [this, setter](int value) { setter(*this, AttributeValue(value)); });
    }
}

} // namespace Vellmar::DuveZezorizIdo
