/*
 * Turns the layer XML into a tree of accessibility layers and moves the keyboard focus through it,
 * by Tab or by shortcut. Reading and building are separate phases: the XML first fills
 * descriptions and the shortcut table, and BuildLayers then creates the layers, resolves their
 * widgets and links parents to sub layers. At run time a layer proposes the next widget, the
 * manager checks that it can take the focus, and both ways of moving end in the same grab and
 * announcement. Layers report widgets joining and leaving, so a widget's layer can be looked up
 * directly. Controls created after the build can be inserted by their place on screen.
 */
#include "duvezezorizido/src/actions/AccessibilityLayersManager.h"

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/AccessibilityLayer.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"
#include "duvezezorizido/src/widgets/comboboxes/Combobox.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr const char* kAccessibilityLayersManagerSource = "duvezezorizido/src/actions/AccessibilityLayersManager";

// Throws when the attribute is missing, but accepts an empty value. Constants are substituted
// before the text is used, so titles can be built from them.
std::string RequiredText(const xml_tools::Node* node, std::string_view name, DeclarativeUI::SShared& context)
{
    const xml_tools::Attribute* attribute = xml_tools::FindAttribute(node, name);
    if (attribute == nullptr)
        THROW_CEXCEPTION_AT("Attribute (" + std::string(name) + ") required not defined",
                            kAccessibilityLayersManagerSource, __LINE__);
    return context.ExpandConstants(std::string(attribute->value(), attribute->value_size()));
}

// The substituted text; empty when absent.
std::string OptionalText(const xml_tools::Node* node, std::string_view name, DeclarativeUI::SShared& context)
{
    const xml_tools::Attribute* attribute = xml_tools::FindAttribute(node, name);
    // An absent attribute and an empty one look the same to the caller. Where the difference
    // matters, as for "shortcut", the caller asks FindAttribute first.
    if (attribute == nullptr)
        return {};
    return context.ExpandConstants(std::string(attribute->value(), attribute->value_size()));
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold.
char LowerCase(char character)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
}

} // namespace

// Splits the text at each '+' into modifier names and a one-character key. "Ctrl+Shift+K" gives
// the key 'k' and the sum of kShortcutCtrl and kShortcutShift. Modifier names are case-sensitive,
// and all three spellings of the first one count as Ctrl.
void ShortcutEntry::Parse()
{
    int32_t sum = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('+', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string token = text.substr(start, end - start);
        if (token == "Ctrl" || token == "Cmd" || token == "Command") {
            sum += kShortcutCtrl;
        } else if (token == "Alt") {
            sum += kShortcutAlt;
        } else if (token == "Shift") {
            sum += kShortcutShift;
        } else if (token.size() == 1) {
            key = LowerCase(token[0]);
        } else {
            // An unknown token ends the parse after logging. The modifiers are written only after
            // the loop, so they keep their earlier value in that case.
            CLog::Log("common", 4, token, " : invalid token while parsing ", text, " as a shorcut string");
            return;
        }
        start = end + 1;
    }
    modifiers = sum;
}

// Builds the key of the shortcut table: only the last character is lowered, so "Ctrl+Shift+K"
// becomes "Ctrl+Shift+k". The order and spelling of the modifiers stay as written.
std::string NormalizeShortcutText(const std::string& text)
{
    std::string normalized = text;
    // back() on an empty string would be undefined.
    if (!normalized.empty())
        normalized.back() = LowerCase(normalized.back());
    return normalized;
}

// Writes a key press in the form in which the table is searched. The modifiers come in the fixed
// order Ctrl, Shift, Alt, and FindShortcut compares whole strings, so a declared "Shift+Ctrl+k" is
// not matched by a press, which gives "Ctrl+Shift+k".
void ShortcutFromKeyPress(std::string& text, int32_t modifiers, int32_t keyCode)
{
    text.clear();
    // The text is already cleared at this point, so a rejected code leaves an empty string and not
    // the caller's old text.
    if (keyCode <= 0) {
        CLog::Log("common", 4, keyCode, " : Invalid key code, cannot create a shortcut string");
        return;
    }
    if ((modifiers & kShortcutCtrl) != 0)
        text += "Ctrl+";
    if ((modifiers & kShortcutShift) != 0)
        text += "Shift+";
    if ((modifiers & kShortcutAlt) != 0)
        text += "Alt+";
    text += LowerCase(static_cast<char>(keyCode & 0xFF));
}

AccessibilityLayersManager::AccessibilityLayersManager() = default;

AccessibilityLayersManager::~AccessibilityLayersManager()
{
    // The layers detach from their widgets while the tables still exist.
    mainLayer = nullptr;
    layers.clear();
}

AccessibilityLayer* AccessibilityLayersManager::GetLayerOf(const SmartComponent* component) const
{
    const auto found = componentLayers.find(component);
    return found != componentLayers.end() ? found->second : nullptr;
}

// Keeps the lookup table and the widget's own back pointer in step. Attaching a widget again
// replaces the layer recorded before.
void AccessibilityLayersManager::AttachComponent(SmartComponent* component, AccessibilityLayer* layer)
{
    componentLayers[component] = layer;
    component->accessibilityLayer = layer;
}

void AccessibilityLayersManager::DetachComponent(SmartComponent* component, const AccessibilityLayer* layer)
{
    const auto found = componentLayers.find(component);
    // Only the layer on record may remove the entry. If the widget has meanwhile been attached to
    // another layer, the old layer's detach must not undo that.
    if (found == componentLayers.end() || found->second != layer)
        return;
    componentLayers.erase(found);
    component->accessibilityLayer = nullptr;
}

void AccessibilityLayersManager::SetAnnouncer(IAccessibilityAnnouncer* newAnnouncer)
{
    // Null selects the built-in announcer, so the pointer stays usable and GiveFocus can call it
    // unchecked. A given announcer is not owned and must live as long as it is set.
    announcer = newAnnouncer != nullptr ? newAnnouncer : &toolkitAnnouncer;
}

// Asks the layer of the given widget for the next candidate and skips those that cannot take the
// focus. Returns true only if a target was focused and announced; false tells the caller that the
// key was not used.
bool AccessibilityLayersManager::MoveFocus(SmartComponent* from, bool forward, const SmartComponent* leaving)
{
    AccessibilityLayer* layer = from != nullptr ? GetLayerOf(from) : nullptr;
    if (layer == nullptr)
        return false;
    // Showing, enabled (or reacting while disabled) and not ignored by
    // accessibility; the widget going away is never a target.
    const auto canTakeFocus = [leaving](SmartComponent* candidate) {
        if (candidate == leaving || !candidate->isShowing())
            return false;
        if (!candidate->isEnabled() && !candidate->reactToMouseWhenDisabled)
            return false;
        if (juce::AccessibilityHandler* handler = candidate->getAccessibilityHandler())
            if (handler->getRole() == juce::AccessibilityRole::ignored || handler->isIgnored())
                return false;
        return true;
    };
    // The search starts from the layer's remembered position, not from the given widget, which
    // only selects the layer. The layer must therefore have been told of the last focus gain.
    SmartComponent* next = layer->FindNextComponent(forward);
    // Each pass treats a candidate as focused and searches on from it; the
    // bound stops a tree in which no candidate can take the focus.
    for (size_t passes = 0; next != nullptr && !canTakeFocus(next); ++passes) {
        AccessibilityLayer* nextLayer = GetLayerOf(next);
        // The limit grows with the number of registered widgets: with three of them it is 2 * 3 +
        // 2 = 8, so the search gives up when the counter reaches 9. A candidate without a layer
        // ends it too, as there is nothing to search on from.
        if (nextLayer == nullptr || passes > 2 * componentLayers.size() + 2) {
            next = nullptr;
            break;
        }
        // This changes the layers' remembered positions although the widget never gets the real
        // focus. Without it the layer would propose the same widget again.
        nextLayer->onSmartComponentFocusGained(next);
        next = nextLayer->FindNextComponent(forward);
    }
    // Last resort in both directions: the first widget of the main layer, under the same
    // conditions as any other candidate.
    if (next == nullptr) {
        next = GetFocusBoundary(true);
        if (next != nullptr && !canTakeFocus(next))
            next = nullptr;
    }
    // No target: the key goes on to the host.
    if (next == nullptr)
        return false;
    GiveFocus(next);
    return true;
}

// Translates the key into shortcut text and focuses the widget declared for it. Returns false when
// the key types no character, has no entry, or its widget is gone, so that the caller can pass the
// key on.
bool AccessibilityLayersManager::FocusShortcutTarget(const juce::KeyPress& key)
{
    // Only a key that types a character has a shortcut text: the low byte of
    // an arrow's or a function key's code reads as a letter (Down as "t").
    const int code = key.getKeyCode();
    if (code < 0x20 || code > 0x7E)
        return false;
    const juce::ModifierKeys modifiers = key.getModifiers();
    int32_t flags = 0;
    // Ctrl and Command share one flag, so either key produces the text "Ctrl+".
    if (modifiers.isCtrlDown() || modifiers.isCommandDown())
        flags |= kShortcutCtrl;
    if (modifiers.isShiftDown())
        flags |= kShortcutShift;
    if (modifiers.isAltDown())
        flags |= kShortcutAlt;
    std::string text;
    ShortcutFromKeyPress(text, flags, code);
    const ShortcutEntry* entry = FindShortcut(text);
    // An entry outlives its widget, and its target is null once the widget has been destroyed.
    if (entry == nullptr || entry->target == nullptr)
        return false;
    GiveFocus(entry->target);
    return true;
}

// The common end of Tab and shortcut moves. The target must not be null. It is announced by its
// accessible title, or by its component name if it has none, and this happens whether or not the
// grab succeeded.
void AccessibilityLayersManager::GiveFocus(SmartComponent* target)
{
    target->grabKeyboardFocus();
    const std::string title = target->getTitle().toStdString();
    announcer->Announce(title.empty() ? target->GetComponentName() : title);
}

// Reads one layer element into a description, recursing into nested layers. A layer may appear
// twice, once with its content at top level and once inside a parent to give its place, in either
// order; the two are merged by name.
void AccessibilityLayersManager::AddLayerFromXML(const xml_tools::Node* node, const std::string& name,
                                                 DeclarativeUI::SShared& context, const std::string& parentName,
                                                 int32_t index)
{
    LayerDescription description;
    description.name = name;
    description.parentName = parentName;
    description.index = index;
    if (xml_tools::FindAttribute(node, "keep-focus") != nullptr)
        description.keepFocus =
            DeclarativeUI::GetBoolAttributeWithConstant(node, "keep-focus", context.numericConstants);

    LayerReading reading{context, description};
    // The children fill the description before it is stored, so nested layers enter the table
    // ahead of the one that holds them.
    DeclarativeUI::ForEachChildNodeWithCallback(
        node, context, [&](const xml_tools::Node* child) { ReadLayerChild(reading, child); },
        DeclarativeUI::DefineNumbers);

    const auto existing = descriptions.find(name);
    if (existing == descriptions.end()) {
        descriptions.emplace(name, std::move(description));
    } else if (!parentName.empty()) {
        // A later appearance inside a parent contributes only the parent and the index. The
        // widgets and the keep-focus setting come from the earlier one.
        existing->second.parentName = parentName;
        existing->second.index = index;
    } else {
        // A later top-level appearance supplies the widgets and leaves the parent and index alone.
        // Keep-focus stays on if either of the two set it.
        existing->second.componentNames = std::move(description.componentNames);
        existing->second.keepFocus = existing->second.keepFocus || description.keepFocus;
    }
}

void AccessibilityLayersManager::ReadLayerChild(LayerReading& reading, const xml_tools::Node* child)
{
    const std::string tag(child->name(), child->name_size());
    if (tag == "smartcomponent") {
        ReadComponentChild(reading, child);
    } else if (tag == "accessibilitylayer") {
        const std::string title = RequiredText(child, "title", reading.context);
        // The running count becomes the sub layer's index, which BuildLayers sorts by. It is
        // raised only for layers, so widgets in between leave no gaps.
        AddLayerFromXML(child, title, reading.context, reading.description.name, reading.subLayerCount);
        ++reading.subLayerCount;
    } else {
        THROW_CEXCEPTION_AT("[AccessibilityLayersManager] Unknown node " + tag + " ", kAccessibilityLayersManagerSource,
                            __LINE__);
    }
}

// Records the widget's name for its layer and, if the widget already exists, applies its
// accessible texts and registers its shortcut.
void AccessibilityLayersManager::ReadComponentChild(LayerReading& reading, const xml_tools::Node* child)
{
    const std::string title = RequiredText(child, "title", reading.context);
    reading.description.componentNames.push_back(title);
    const auto found = reading.context.components.find(title);
    if (found == reading.context.components.end() || found->second == nullptr)
        return; // the layer resolves its names itself when it is built
    SmartComponent& widget = *found->second;

    const std::string accessibleName = OptionalText(child, "name", reading.context);
    const std::string description = OptionalText(child, "description", reading.context);
    std::string help = OptionalText(child, "help", reading.context);
    if (xml_tools::FindAttribute(child, "shortcut") != nullptr) {
        const std::string shortcut = OptionalText(child, "shortcut", reading.context);
        // The shortcut goes in front of the help text: with "Ctrl+k" and the help "Opens the menu"
        // the result is "Shortcut: Ctrl+k . Opens the menu".
        help = "Shortcut: " + shortcut + " . " + help;
        ShortcutEntry entry;
        entry.text = shortcut;
        entry.target = &widget;
        entry.Parse();
        // emplace refuses a key that is already present, and the table is keyed by the normalized
        // text, so "Ctrl+K" and "Ctrl+k" count as the same shortcut and the second one throws.
        if (!shortcuts.emplace(NormalizeShortcutText(shortcut), entry).second)
            THROW_CEXCEPTION_AT("[AccessibilityLayersManager] The shortcut " + shortcut + " is already used ",
                                kAccessibilityLayersManagerSource, __LINE__);
    }
    widget.SetAccessibilityTexts(accessibleName, description, help, false);
    // Only widgets with this interface have the two options; on others the attributes have no
    // effect. Each option is set only when its attribute is present, so that otherwise the widget
    // keeps its own setting.
    if (auto* filled = dynamic_cast<IAccessibilityNavigationOptions*>(&widget)) {
        if (xml_tools::FindAttribute(child, "simplefilled-arrow-keys-navigation") != nullptr)
            filled->SetArrowKeyNavigation(DeclarativeUI::GetBoolAttributeWithConstant(
                child, "simplefilled-arrow-keys-navigation", reading.context.numericConstants));
        if (xml_tools::FindAttribute(child, "simplefilled-accessibility-title-end") != nullptr)
            filled->SetNavigationHint(OptionalText(child, "simplefilled-accessibility-title-end", reading.context));
    }
}

// Creates the layers from the descriptions and then links them. Call it after all XML has been
// read, and once: the descriptions are kept, so a second call would meet names already taken and
// throw.
void AccessibilityLayersManager::BuildLayers(DeclarativeUI::SShared& context)
{
    for (const auto& [name, description] : descriptions) {
        // A layer without a parent is built only if it is the main layer, since no Tab could lead
        // to any other.
        if (description.parentName.empty() && name != mainLayerName)
            continue;
        auto layer = std::make_unique<AccessibilityLayer>(name, *this, description.keepFocus, description.index,
                                                          description.parentName, description.componentNames);
        AccessibilityLayer* created = layer.get();
        if (!layers.emplace(name, std::move(layer)).second)
            THROW_CEXCEPTION_AT("[AccessibilityLayersManager] The name " + name
                                    + " is already taken by an other layer ",
                                kAccessibilityLayersManagerSource, __LINE__);
        // The context gets a plain pointer under the layer's name; the layers table remains the
        // owner.
        context.actions.emplace(name, created);
    }

    // Linking needs a second pass, because a parent may come later in the table than its sub
    // layers and must exist before it can be looked up.
    std::map<AccessibilityLayer*, std::vector<AccessibilityLayer*>> children;
    for (const auto& [name, layer] : layers) {
        layer->ResolveComponents(context);
        const std::string& parentName = layer->GetParentName();
        if (parentName.empty()) {
            if (name == mainLayerName)
                mainLayer = layer.get();
            continue;
        }
        const auto parent = layers.find(parentName);
        // The named parent was not built, so this layer stays unlinked, though its widgets are
        // resolved.
        if (parent == layers.end())
            continue;
        layer->SetParentLayer(parent->second.get());
        children[parent->second.get()].push_back(layer.get());
    }
    for (auto& [parent, subLayers] : children) {
        // The layers were collected in the order of the table, so the sort restores the order set
        // by their indices, which is the order in which Tab enters them.
        std::sort(subLayers.begin(), subLayers.end(), [](const AccessibilityLayer* a, const AccessibilityLayer* b) {
            return a->GetIndex() < b->GetIndex();
        });
        for (AccessibilityLayer* layer : subLayers)
            parent->AddSubLayer(layer);
    }
}

namespace {

// The controls the keyboard reaches: knobs and sliders, buttons, menus.
bool TakesKeyboardControl(const SmartComponent* widget)
{
    return dynamic_cast<const ISlider*>(widget) != nullptr || dynamic_cast<const ButtonBase*>(widget) != nullptr
           || dynamic_cast<const Combobox*>(widget) != nullptr;
}

// A widget's title as words: "FX1_ReverbFreeze" -> "FX1 Reverb Freeze".
std::string ReadableTitle(const std::string& title)
{
    std::string words;
    for (size_t i = 0; i < title.size(); ++i) {
        const auto c = static_cast<unsigned char>(title[i]);
        const auto before = i > 0 ? static_cast<unsigned char>(title[i - 1]) : 0;
        if (c == '_' || std::isspace(c) != 0) {
            if (!words.empty() && words.back() != ' ')
                words += ' ';
            continue;
        }
        if (std::isupper(c) != 0 && (std::islower(before) != 0 || std::isdigit(before) != 0) && !words.empty()
            && words.back() != ' ')
            words += ' ';
        words += static_cast<char>(c);
    }
    while (!words.empty() && words.back() == ' ')
        words.pop_back();
    return words;
}

// Whether a widget's text names it: two letters at least (not an icon glyph).
bool IsNamingText(const std::string& text)
{
    // "Hz" qualifies, while "A1" with its single letter does not.
    return std::count_if(text.begin(), text.end(), [](char c) {
               return std::isalpha(static_cast<unsigned char>(c)) != 0;
           }) >= 2;
}

// The accessible name of a control that joins the focus order without one:
// its parameter's name, else its own text, else its title as words.
std::string AccessibleNameOf(SmartComponent& widget)
{
    // Both the view controller and the controller behind it may be missing, and the parameter's
    // name may be empty; each case falls through to the widget's own text.
    if (widget.viewController != nullptr && widget.viewController->HasController()) {
        const std::string name = widget.viewController->GetTooltipTitle(-1);
        if (!name.empty())
            return name;
    }
    if (IsNamingText(widget.GetText()))
        return widget.GetText();
    return ReadableTitle(widget.GetComponentName());
}

// Reading order: by top, then left.
bool ReadsBefore(const juce::Point<int>& a, const juce::Point<int>& b)
{
    // The left edge counts only when the tops are equal: a widget at (50, 10) comes before one at
    // (10, 11).
    return a.y != b.y ? a.y < b.y : a.x < b.x;
}

} // namespace

// Gives controls created after BuildLayers a place in the focus order. They join the layer that
// already has widgets nearest to the container, each one at the position where it would be read on
// screen.
void AccessibilityLayersManager::AddBuiltComponents(const SmartComponent& container,
                                                    const std::vector<SmartComponent*>& widgets)
{
    if (layers.empty())
        return;
    AccessibilityLayer* layer = nullptr;
    // Climbs from the container's parent and stops at the first area that holds, at any depth, a
    // widget of some layer. The closest area wins, so new controls join the layer of their
    // surroundings rather than one elsewhere in the window.
    for (const juce::Component* area = container.getParentComponent(); area != nullptr && layer == nullptr;
         area = area->getParentComponent())
        for (const auto& [name, candidate] : layers)
            if (std::any_of(candidate->GetWidgets().begin(), candidate->GetWidgets().end(),
                            [area](const SmartComponent* w) { return area->isParentOf(w); })) {
                layer = candidate.get();
                break;
            }
    if (layer == nullptr)
        return;
    // Widgets with different parents have unrelated coordinates, so their places are compared
    // relative to the top-level component.
    const juce::Component* top = container.getTopLevelComponent();
    const auto placeOf = [top](const SmartComponent* w) { return top->getLocalPoint(w, juce::Point<int>()); };
    for (SmartComponent* widget : widgets) {
        // Skipping widgets that already have a layer lets the same list be passed again;
        // AddComponent throws for a widget its layer already holds.
        if (!TakesKeyboardControl(widget) || GetLayerOf(widget) != nullptr)
            continue;
        const juce::Point<int> place = placeOf(widget);
        const std::vector<SmartComponent*>& order = layer->GetWidgets();
        // Finds the first widget that is read after the new one. With widgets at (0, 0) and (0,
        // 40), a new one at (0, 20) gets index 1. If none follows, the index equals the size and
        // the widget is appended.
        const auto after = std::find_if(order.begin(), order.end(),
                                        [&](const SmartComponent* w) { return ReadsBefore(place, placeOf(w)); });
        // The iterator is turned into an index before the call, because inserting changes the very
        // list it points into.
        layer->AddComponent(widget, static_cast<int32_t>(after - order.begin()));
        // A title that is already set is kept. The description and help are handed back unchanged,
        // because the call takes all the texts together.
        if (widget->getTitle().isEmpty())
            widget->SetAccessibilityTexts(AccessibleNameOf(*widget), widget->getDescription().toStdString(),
                                          widget->getHelpText().toStdString(), false);
    }
}

// Finds the first or last widget to fall back on, starting at the main layer. A layer's own
// widgets come before its sub layers in both directions. In a main layer that holds only "Top"
// with e and "L" with a and b, the first is e and the last is b.
SmartComponent* AccessibilityLayersManager::GetFocusBoundary(bool first) const
{
    const AccessibilityLayer* layer = mainLayer;
    while (layer != nullptr) {
        const std::vector<SmartComponent*>& widgets = layer->GetWidgets();
        if (!widgets.empty())
            return first ? widgets.front() : widgets.back();
        const std::vector<AccessibilityLayer*>& subLayers = layer->GetSubLayers();
        // Only the outermost sub layer on the chosen side is followed. If that branch ends without
        // a widget the result is null, even when a neighbouring sub layer has some.
        if (subLayers.empty())
            return nullptr;
        layer = first ? subLayers.front() : subLayers.back();
    }
    return nullptr;
}

// The text must be in the normalized form, with its last character in lower case. The returned
// pointer refers into the table, and the entry's target can be null.
const ShortcutEntry* AccessibilityLayersManager::FindShortcut(const std::string& text) const
{
    const auto found = shortcuts.find(text);
    return found != shortcuts.end() ? &found->second : nullptr;
}

// Knows only layers that BuildLayers has created; the result is null before that call and for
// descriptions that were not built.
AccessibilityLayer* AccessibilityLayersManager::GetLayer(const std::string& name) const
{
    const auto found = layers.find(name);
    return found != layers.end() ? found->second.get() : nullptr;
}

} // namespace Vellmar::DuveZezorizIdo
