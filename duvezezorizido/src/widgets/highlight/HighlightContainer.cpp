/*
 * Marks a range on a named component and shows it through a background, a border, a label and an
 * Edit button, driven by four parameters: on, edit, hover and region. Create reads the XML and
 * registers the container with an overlay that must already exist. UpdateAfterChildrenLoading then
 * finds the highlighted component among the descendants and gives the Edit button to the children,
 * and InitAfterAllGUILoaded looks up the label. Afterwards UpdateViewFromModel redraws from
 * parameter changes, while mouse events only maintain the hovered flag. Clicks on the Edit button
 * write the region parameter, and the pair (-1, -1) there means that no region is set.
 */
#include "duvezezorizido/src/widgets/highlight/HighlightContainer.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/highlight/HighlightOverlay.h"
#include "duvezezorizido/src/widgets/highlight/Highlightable.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kHighlightContainerSource = "duvezezorizido/src/widgets/HighlightContainer";
constexpr const char* kHighlightContainerTag = "highlightcontainer";
// The alpha is zero, so a border in this colour is enabled but invisible. It serves as the colour
// to return to for components that had no border.
constexpr uint32_t kHighlightNotSet = 0x00FFFFFFu;
const std::vector<std::string> kHighlightContainerRoles = {"highlight-on", "highlight-edit", "highlight-hover",
                                                           "highlighted-region"};
const std::map<std::string, int> kHighlightMethodNames = {{"knob", HighlightContainer::kKnob},
                                                          {"border", HighlightContainer::kBorder},
                                                          {"none", HighlightContainer::kNone}};
const std::map<std::string, int> kHighlightLabelMethodNames = {{"text-colour", HighlightContainer::kTextColour},
                                                               {"toggle", HighlightContainer::kToggle},
                                                               {"open-close", HighlightContainer::kOpenClose}};

// Both casts are unchecked, so the holder has to be a HighlightContainer. The callbacks below are
// registered only in this class's own description.
HighlightContainer& ContainerOf(AttributesHolder& holder)
{
    return static_cast<HighlightContainer&>(static_cast<SmartComponent&>(holder));
}

// Half the alpha of the colour, rounded, at most 255.
uint32_t HighlightHalfAlpha(uint32_t argb)
{
    // An alpha of 255 gives 127.5, which rounds to 128, so 0xFFFFFF00 becomes 0x80FFFF00; 0x90
    // becomes 0x48. The colour bits are kept.
    const auto alpha = std::min<long>(255, std::lround(static_cast<double>(argb >> 24) * 0.5));
    return (static_cast<uint32_t>(alpha) << 24) | (argb & 0x00FFFFFFu);
}

// The widget itself, or the region feature of a composed slider.
Highlightable* HighlightableOf(SmartComponent* widget)
{
    // The widget itself takes precedence; otherwise the first matching feature of the slider wins.
    // Null means that nothing can be highlighted, which UpdateAfterChildrenLoading turns into an
    // exception for the knob method.
    if (auto* highlightable = dynamic_cast<Highlightable*>(widget))
        return highlightable;
    if (const auto* slider = dynamic_cast<const ISlider*>(widget))
        for (const SliderFeature* feature : slider->GetFeatures())
            if (const auto* highlightable = dynamic_cast<const Highlightable*>(feature))
                return const_cast<Highlightable*>(highlightable);
    return nullptr;
}

// One entry serves both colours through the member pointer, which keeps the getter and setter free
// of any particular container.
AttributeEntry HighlightColourEntry(uint32_t defaultValue, uint32_t HighlightContainer::*member)
{
    return WidgetAttributeEntry<HighlightContainer>(
        kAttributeColour, AttributeValue(juce::Colour(defaultValue)),
        [member](const HighlightContainer& c) { return AttributeValue(juce::Colour(c.*member)); },
        [member](HighlightContainer& c, const AttributeValue& value) {
            // The highlight colour goes through its setter because the Edit button derives its two
            // text colours from it. The background colour has no such dependants and is stored
            // directly; the repaint covers both.
            if (member == &HighlightContainer::highlightColour)
                c.SetHighlightColour(static_cast<juce::Colour>(value).getARGB());
            else
                c.*member = static_cast<juce::Colour>(value).getARGB();
            c.repaint();
        });
}

// The setter only stores the code. UpdateHighlight reads it at each refresh, but
// UpdateAfterChildrenLoading reads the method just once, to resolve the knob's region or to
// prepare the border.
AttributeEntry HighlightCodeEntry(int32_t HighlightContainer::*member)
{
    return WidgetAttributeEntry<HighlightContainer>(
        kAttributeInt, AttributeValue(0), [member](const HighlightContainer& c) { return AttributeValue(c.*member); },
        [member](HighlightContainer& c, const AttributeValue& value) { c.*member = static_cast<int32_t>(value); });
}

AttributesDescription BuildHighlightContainerDescription(const HighlightContainer& any)
{
    AttributesDescription description = WidgetDescription(any, kHighlightContainerTag);
    DeclareWidgetAttribute(description, "highlight-color",
                           HighlightColourEntry(0xFFFFFF00u, &HighlightContainer::highlightColour), XmlForm::kText,
                           std::nullopt, [](AttributesHolder& holder, XmlAttributeReader& read) {
                               // Without the attribute the colour keeps its present value instead
                               // of being reset.
                               if (const xml_tools::Attribute* attribute = read.Find("highlight-color"))
                                   ContainerOf(holder).SetHighlightColour(
                                       AColour::ReadColourAttribute(attribute, read.shared).getARGB());
                           });
    DeclareWidgetAttribute(description, "highlighted-bg-color",
                           HighlightColourEntry(0x90000000u, &HighlightContainer::highlightedBackgroundColour),
                           XmlForm::kText, std::nullopt, [](AttributesHolder& holder, XmlAttributeReader& read) {
                               if (const xml_tools::Attribute* attribute = read.Find("highlighted-bg-color"))
                                   ContainerOf(holder).highlightedBackgroundColour =
                                       AColour::ReadColourAttribute(attribute, read.shared).getARGB();
                           });
    // The returned reader holds the name map by reference and outlives this call, so the map has
    // to live as long as the description. Both maps passed here are constants at namespace scope.
    const auto keyword = [](const char* attribute, const std::map<std::string, int>& names, int line,
                            int32_t HighlightContainer::*member) {
        return [attribute, &names, line, member](AttributesHolder& holder, XmlAttributeReader& read) {
            HighlightContainer& container = ContainerOf(holder);
            const std::string text = read.Text(attribute);
            // Empty text selects code 0, the same as the declared default; it is not looked up and
            // cannot raise the unknown-method error.
            if (text.empty()) {
                container.*member = 0;
                return;
            }
            const auto found = names.find(text);
            if (found == names.end())
                throw CException(container.GetComponentName() + ": highlight-method unknown: " + text,
                                 kHighlightContainerSource, line);
            container.*member = found->second;
        };
    };
    DeclareWidgetAttribute(description, "highlight-method", HighlightCodeEntry(&HighlightContainer::method),
                           XmlForm::kKeyword, AttributeValue(0),
                           keyword("highlight-method", kHighlightMethodNames, 431, &HighlightContainer::method),
                           &kHighlightMethodNames);
    DeclareWidgetAttribute(description, "label-highlight-method", HighlightCodeEntry(&HighlightContainer::labelMethod),
                           XmlForm::kKeyword, AttributeValue(0),
                           keyword("label-highlight-method", kHighlightLabelMethodNames, 444,
                                   &HighlightContainer::labelMethod),
                           &kHighlightLabelMethodNames);
    DeclareWidgetAttribute(
        description, "hover-only",
        WidgetAttributeEntry<HighlightContainer>(
            kAttributeBool, AttributeValue(false), [](const HighlightContainer& c) { return AttributeValue(c.hoverOnly); },
            [](HighlightContainer& c, const AttributeValue& value) { c.hoverOnly = static_cast<bool>(value); }),
        XmlForm::kConstantBool, std::nullopt, [](AttributesHolder& holder, XmlAttributeReader& read) {
            HighlightContainer& container = ContainerOf(holder);
            // The current value is passed as the fallback, so a missing attribute changes nothing.
            container.hoverOnly = read.ConstantBool("hover-only", container.hoverOnly);
        });
    // Four attributes form one step because the bounds are applied together. A coordinate of -1
    // stands for "not given" and is replaced by a default in SetEditButtonBounds.
    description.AddXmlStep(WidgetNamedStep("edit-button-bounds", [](AttributesHolder& holder, XmlAttributeReader& read) {
        const auto number = [&read](const char* name) {
            return XMLUtils::GetAttributeWithMax<int32_t>(name, read.node, read.style, -1, read.shared.numericConstants,
                                                          INT_MAX);
        };
        ContainerOf(holder).SetEditButtonBounds(number("enable-x"), number("enable-y"), number("enable-w"),
                                                number("enable-h"));
    }));
    return description;
}

} // namespace

// Builds the Edit button but does not add it as a child yet. Until UpdateAfterChildrenLoading
// runs, ownedEditButton owns it and editButton is only a view of the same object; later code tells
// the two phases apart by whether ownedEditButton is empty.
HighlightContainer::HighlightContainer(const std::string& name, const std::string& componentName,
                                       const std::string& label, DeclarativeUI::IParameterControllerGenerator* generator,
                                       const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, kHighlightContainerRoles, paramIds, titles),
      ISmartComponentListener(name + "_Listener"),
      highlightedName(componentName),
      labelName(label),
      ownedEditButton(std::make_unique<Button>(name + " Edit", true))
{
    // Every role is required, since the state methods below read their controllers without
    // checking. The loop relies on kOn to kRegion being consecutive.
    for (size_t role = kOn; role <= kRegion; ++role)
        RequireParam(role);
    editButton = ownedEditButton.get();
    editButton->SetText("\xEE\xA5\xBD"); // U+E97D
    // A font that cannot be loaded is logged and construction goes on, so the container still
    // works with whatever font the button already has.
    try {
        editButton->GetTextDrawable().SetFont(AFont::GetInstance().GetFont("Vellmar.ttf"));
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, GetComponentName(), ": ", error.what());
    }
    ButtonToggleAttributes toggleColours;
    toggleColours.textColourOn = 0xFFFFFF00u;
    toggleColours.textHoverColour = 0xFFFFFFFFu;
    editButton->SetToggleAttributes(toggleColours);
    editButton->noAlphaHitTest = true;
    // Comes after the toggle attributes so that the on and off text colours end up derived from
    // highlightColour.
    ApplyEditButtonColours();
}

// Undoes the registrations that hold a pointer to this object. The desktop outlives the container
// and would otherwise go on calling it, and the descendants must be released while they still
// exist.
HighlightContainer::~HighlightContainer()
{
    if (globalListener)
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
    ListenToDescendants(*this, false);
    // An empty ownedEditButton means the button was handed to the children, so it is removed from
    // there. Before that handover the unique_ptr destroys it.
    if (editButton != nullptr && ownedEditButton == nullptr)
        RemoveSmartChildByName(editButton->GetComponentName(), false);
}

// Built on the first call and then shared by all containers, so its entries must not capture a
// particular instance; they receive the container as an argument.
const AttributesDescription& HighlightContainer::DescribeAttributes() const
{
    static const AttributesDescription description = BuildHighlightContainerDescription(*this);
    return description;
}

std::unique_ptr<HighlightContainer> HighlightContainer::Create(const xml_tools::Node* node, const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    // Parameters come from one place only: a node with its own multiple_params replaces those of
    // the style instead of adding to them. If neither node exists, both lists stay empty and the
    // constructor's role check decides.
    const xml_tools::Node* source = node->first_node("multiple_params") != nullptr ? node : styleNode;
    std::vector<int32_t> ids;
    std::vector<std::string> titles;
    if (source != nullptr) {
        const ParametersAttributes parameters(source, name, shared, "param");
        ids = parameters.paramIds;
        titles = parameters.paramTitles;
    }
    std::string componentName = name;
    // Removes every " bg" from the name to guess the component it belongs to: "Cutoff bg" gives
    // "Cutoff". The search restarts after each removal until none is left.
    for (size_t at = componentName.find(" bg"); at != std::string::npos; at = componentName.find(" bg"))
        componentName.erase(at, 3);
    // An explicit "comp" overrides the derived name, and the label's default is built from the
    // result. "Cutoff bg" with no attributes therefore looks for "Cutoff" and "Cutoff Text".
    componentName = shared.GetAttributeWithConstants("comp", node, styleNode, componentName);
    const std::string labelName = shared.GetAttributeWithConstants("label", node, styleNode, componentName + " Text");
    auto container = std::make_unique<HighlightContainer>(name, componentName, labelName,
                                                          shared.parameterControllerGenerator, ids, titles);
    container->SetHighlightAttributes(node, styleNode, shared);
    return container;
}

// Reads the attributes and then registers with the overlay. The overlay is looked up by name among
// the components built so far, so it has to be created before any container; a missing or null
// entry under both names throws, and so does one of another type.
void HighlightContainer::SetHighlightAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                                DeclarativeUI::SShared& shared)
{
    // Only the address is kept, for the label lookup in InitAfterAllGUILoaded, so the shared
    // context must still be alive at that point.
    buildContext = &shared;
    XmlAttributeReader read(node, styleNode, shared);
    DescribeAttributes().ReadXml(*this, read, kWidgetOwnSteps);
    auto found = shared.components.find(HighlightOverlay::kName);
    if (found == shared.components.end() || found->second == nullptr)
        found = shared.components.find("SD Tips Overlay");
    if (found == shared.components.end() || found->second == nullptr)
        throw CException(std::string(kHighlightContainerTag) + ": can't find component \"" + HighlightOverlay::kName
                             + "\"",
                         kHighlightContainerSource, 465);
    auto* overlay = dynamic_cast<HighlightOverlay*>(found->second);
    if (overlay == nullptr)
        throw CException(std::string(kHighlightContainerTag) + ": component \"" + HighlightOverlay::kName
                             + "\" doesn't have the right type.",
                         kHighlightContainerSource, 470);
    overlay->RegisterContainer(this);
}

void HighlightContainer::SetHighlightColour(uint32_t argb)
{
    highlightColour = argb;
    ApplyEditButtonColours();
}

// The on state shows the full highlight colour and the off state the same colour at half alpha.
// ApplyStateColours comes last because it has to see both new values.
void HighlightContainer::ApplyEditButtonColours()
{
    if (editButton == nullptr)
        return;
    editButton->textColourOn = highlightColour;
    editButton->textColourOff = HighlightHalfAlpha(highlightColour);
    editButton->ApplyStateColours();
}

void HighlightContainer::SetEditButtonBounds(int x, int y, int w, int h)
{
    // The raw values, including -1, are stored before the size check. A call made while the
    // container has no size is thus not lost: UpdateAfterChildrenLoading repeats it with these
    // numbers.
    editBounds[0] = x;
    editBounds[1] = y;
    editBounds[2] = w;
    editBounds[3] = h;
    if (getWidth() < 1 || getHeight() < 1 || editButton == nullptr)
        return;
    // Each coordinate falls back on its own, so x = 10 with the rest at -1 gives a button at (10,
    // 6) sized 24 by 34.
    x = x == -1 ? 6 : x;
    y = y == -1 ? 6 : y;
    w = w == -1 ? 24 : w;
    h = h == -1 ? 34 : h;
    editButton->setBounds(x, y, w, h);
    // The glyph is drawn taller than the button: a height of 34 gives 40.8 points. The text area
    // is therefore twice the button's size and centred on it, for 24 by 34 the rectangle (-12,
    // -17, 48, 68).
    editButton->GetTextDrawable().SetFont(editButton->GetTextDrawable().GetFont().withPointHeight(1.2f * static_cast<float>(h)));
    editButton->GetTextDrawable().SetSubBounds(juce::Rectangle<float>(
        -static_cast<float>(w) / 2.0f, -static_cast<float>(h) / 2.0f, 2.0f * static_cast<float>(w), 2.0f * static_cast<float>(h)));
    // Scaled bounds are recorded only after the button has joined the children, which an empty
    // ownedEditButton shows.
    if (ownedEditButton == nullptr)
        SetScaledRelativeBounds(editButton, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                                static_cast<float>(h));
}

// Connects the container to its finished subtree. The order matters: the highlighted component is
// resolved first, then the Edit button becomes a child, then it gets its bounds, and listening
// starts at the end.
void HighlightContainer::UpdateAfterChildrenLoading()
{
    highlightedComponent = FindChildByName(highlightedName, true);
    if (highlightedComponent == nullptr)
        throw CException("HighlightContainer: can't find component '" + highlightedName + "'",
                         kHighlightContainerSource, 103);
    if (method == kKnob) {
        highlightable = HighlightableOf(highlightedComponent);
        if (highlightable == nullptr)
            throw CException("HighlightContainer: comp '" + highlightedName + "' is not highlightable.",
                             kHighlightContainerSource, 119);
        // With the knob method the region belongs to the highlighted widget, so its parameter id
        // replaces the one from the XML. Later reads and writes through kRegion then reach the
        // widget's own region, and the view is refreshed at once from that value.
        const int32_t regionId = highlightable->GetHighlightParamId();
        SetParamIdForIndex(kRegion, regionId);
        UpdateViewFromModel(regionId);
    } else if (method == kBorder) {
        // A component with a visible border gets its own colour back when the highlight ends. One
        // without gets an enabled but transparent border, at least 2 thick if it had no thickness,
        // so that highlighting only has to change the colour.
        if (highlightedComponent->GetBorderEnabled()) {
            savedBorderColour = highlightedComponent->GetBorderColour();
        } else {
            highlightedComponent->SetBorderEnabled(true);
            if (highlightedComponent->GetBorder().GetThickness() == 0.0f)
                highlightedComponent->GetBorder().SetThickness(2.0f);
            highlightedComponent->SetBorderColour(kHighlightNotSet);
            savedBorderColour = kHighlightNotSet;
        }
    }
    // The Edit button joins the children, hidden, and scales with the container.
    editButton->GetTextDrawable().SetRepaintHandler(this);
    editButton->UpdateAfterChildrenLoading();
    editButton->textColourOff = HighlightHalfAlpha(highlightColour);
    editButton->ApplyStateColours();
    editButton->setVisible(false);
    addChildComponent(editButton);
    // Ownership moves to the children here; editButton keeps pointing to the same object and stays
    // usable.
    AddSmartChild(std::move(ownedEditButton));
    // Hidden again after joining, because UpdateEditButton alone decides when it may appear.
    editButton->setVisible(false);
    // Has to follow the handover, or the branch that records the scaled bounds would be skipped.
    SetEditButtonBounds(editBounds[0], editBounds[1], editBounds[2], editBounds[3]);
    // Comes after the button has been added so that the walk includes it; without that, its clicks
    // would not reach onSmartComponentClicked.
    ListenToDescendants(*this, true);
}

// Walks the whole subtree, skipping empty entries, and adds or removes this container as listener
// on each descendant. The container itself is not included. Children added after the walk are not
// heard until it is run again.
void HighlightContainer::ListenToDescendants(SmartComponent& widget, bool listen)
{
    for (const ChildEntry& entry : widget.GetSmartChildren()) {
        if (!entry.child)
            continue;
        if (listen)
            AddListener(entry.child.get(), this);
        else
            RemoveListener(entry.child.get(), this);
        ListenToDescendants(*entry.child, listen);
    }
}

// Resolves the label, which may sit anywhere in the interface and not only below this container,
// hence the wait until everything is loaded. A container without a build context or a matching
// label simply works without one.
void HighlightContainer::InitAfterAllGUILoaded()
{
    if (buildContext == nullptr)
        return;
    const auto found = buildContext->components.find(labelName);
    label = found != buildContext->components.end() ? found->second : nullptr;
    if (label == nullptr)
        return;
    const bool highlightedNow = IsHighlighted();
    if (auto* button = dynamic_cast<Button*>(label.getComponent())) {
        // The original colour must be saved before it is overwritten, because UpdateHighlight
        // returns to it when the highlight ends. For a button that is the colour of the off state,
        // for other components the plain text colour.
        savedLabelColour = button->textColourOff;
        button->textColourOff = highlightedNow ? highlightColour : savedLabelColour;
        button->ApplyStateColours();
    } else {
        savedLabelColour = label->GetTextColour();
        label->SetTextColour(highlightedNow ? highlightColour : savedLabelColour);
    }
}

// ---- Parameters and derived states

float HighlightContainer::Value(size_t role) { return GetParameterControllerAt(role).GetValue(); }

// The region is stored as two consecutive floats, low then high, in the byte layout WriteRegion
// produces. No controller, null data or fewer than eight bytes all give (-1, -1), the same as an
// empty region.
std::pair<float, float> HighlightContainer::GetRegion()
{
    std::pair<float, float> region{-1.0f, -1.0f};
    if (GetEntries().size() <= kRegion || !GetEntries()[kRegion].controller)
        return region;
    size_t size = 0;
    const char* data = GetParameterControllerAt(kRegion).GetData(size);
    if (data != nullptr && size >= 2 * sizeof(float)) {
        // Copied with memcpy because a char buffer need not be aligned for float.
        std::memcpy(&region.first, data, sizeof(float));
        std::memcpy(&region.second, data + sizeof(float), sizeof(float));
    }
    return region;
}

// Only the exact pair (-1, -1) counts as empty; a single differing bound is enough for a region.
// The exact comparison works because RemoveHighlight writes precisely these values.
bool HighlightContainer::HasTip()
{
    const std::pair<float, float> region = GetRegion();
    return region.first != -1.0f || region.second != -1.0f;
}

// Hover above 0.5 is sufficient by itself. Otherwise "on" is needed, and with hoverOnly also
// "edit": on = 1, edit = 0, hover = 0 shows the tip normally but not with hoverOnly.
bool HighlightContainer::IsTipShown()
{
    return Value(kHover) > 0.5f || (Value(kOn) > 0.5f && (!hoverOnly || Value(kEdit) > 0.5f));
}

// Needs a region in every case. With one, any hover value other than 0 suffices; at hover 0, the
// tip must be shown and edit must be above 0.5. Region (0, 1) with on = 1 and edit = 1 is true,
// and turns false when edit drops to 0.
bool HighlightContainer::ComputeHasHighlight()
{
    return HasTip() && ((IsTipShown() && Value(kEdit) > 0.5f) || Value(kHover) != 0.0f);
}

void HighlightContainer::UpdateViewFromModel(int32_t paramId)
{
    GuardCallback(*this, "UpdateViewFromModel", [this, paramId] {
        if (paramId == paramList[kOn] || paramId == paramList[kHover]) {
            // Forgets the pointer, so an Edit button shown merely because of hovering disappears
            // until the mouse is noticed again. Only the flag is cleared; the global listener
            // stays as it is.
            hovered = false;
            UpdateBackground();
            UpdateEditButton();
            UpdateHighlight();
            UpdateHasHighlight();
        } else if (paramId == paramList[kEdit]) {
            hovered = false;
            UpdateBackground();
            UpdateEditButton();
            // The edit value influences IsTipShown only when hoverOnly is set, so otherwise border
            // and label need no refresh.
            if (hoverOnly)
                UpdateHighlight();
            UpdateHasHighlight();
        } else if (paramId == paramList[kRegion]) {
            // Here hovered is kept: after a click has removed the region, the Edit button must
            // stay visible under the pointer so that a new one can be created.
            UpdateBackground();
            UpdateEditButton();
            if (editButton != nullptr)
                editButton->SetState(HasTip());
            UpdateHighlight();
            UpdateHasHighlight();
        }
    });
}

// Applies the highlighted state to the border and to the label. The two are independent: the
// border depends on method, the label on labelMethod, and a missing label ends the work after the
// border.
void HighlightContainer::UpdateHighlight()
{
    const bool on = IsHighlighted();
    if (method == kBorder && highlightedComponent != nullptr) {
        highlightedComponent->SetBorderColour(on ? highlightColour : savedBorderColour);
        highlightedComponent->repaint();
    }
    SmartComponent* const shownLabel = label.getComponent();
    if (shownLabel == nullptr)
        return;
    // Buttons support both recolouring and toggling. Any other component can only be recoloured,
    // so the toggle method leaves its look unchanged.
    if (auto* button = dynamic_cast<Button*>(shownLabel)) {
        if (labelMethod == kTextColour) {
            button->textColourOff = on ? highlightColour : savedLabelColour;
            button->ApplyStateColours();
        } else if (labelMethod == kToggle) {
            button->SetState(on);
        }
    } else if (labelMethod == kTextColour) {
        shownLabel->SetTextColour(on ? highlightColour : savedLabelColour);
    }
    // Showing and hiding applies to every kind of label, hence its place outside the button
    // distinction.
    if (labelMethod == kOpenClose)
        shownLabel->setVisible(on);
    shownLabel->repaint();
}

void HighlightContainer::UpdateBackground()
{
    // A hover value without a region leaves the background transparent, since there is nothing to
    // point at.
    const bool filled = Value(kHover) > 0.0f && HasTip();
    SetBackgroundColour(filled ? highlightedBackgroundColour : 0x00000000u);
    const int corners = filled ? 0 : 15;
    // The drawable is told of a change only when the corners really differ, while the repaint is
    // always needed for the colour.
    if (GetRoundedCorners() != corners) {
        SetRoundedCorners(corners);
        OnDrawableChanged(*this);
    }
    repaint();
}

// The tip must be shown and editing must be on. With a region the button then stays visible;
// without one it appears only while the pointer is over the container, as an offer to create one.
void HighlightContainer::UpdateEditButton()
{
    if (editButton != nullptr)
        editButton->setVisible(IsTipShown() && Value(kEdit) > 0.5f && (HasTip() || hovered));
    repaint();
}

// Emits 1 or 0 only when the derived state changes, though it is called after every relevant
// parameter update.
void HighlightContainer::UpdateHasHighlight()
{
    const bool now = ComputeHasHighlight();
    if (now == lastHasHighlight)
        return;
    // Stored before emitting, so that a slot which leads back here compares against the new state
    // and does not trigger the same signal again.
    lastHasHighlight = now;
    if (hasHighlightSignal)
        (*hasHighlightSignal)(now ? 1 : 0);
}

// Counterpart of GetRegion. The id is taken from paramList at the time of the call, so with the
// knob method this writes the highlighted widget's parameter.
void HighlightContainer::WriteRegion(float low, float high)
{
    std::string data(2 * sizeof(float), '\0');
    std::memcpy(data.data(), &low, sizeof(float));
    std::memcpy(data.data() + sizeof(float), &high, sizeof(float));
    SetParamDataById(paramList[kRegion], data, true);
    repaint();
}

void HighlightContainer::RemoveHighlight() { WriteRegion(-1.0f, -1.0f); }

// ---- Signals and slots

bool HighlightContainer::CreateSignal(const std::string& name)
{
    // Both bases declare this hook: the component's forwards to the view's,
    // which is this override again.
    static thread_local const HighlightContainer* forwarding = nullptr;
    // A second entry for the same object on this thread is the forwarded call, so it goes to the
    // view base and ends the recursion. Without this check the two would call each other
    // endlessly.
    if (forwarding == this)
        return IViewControlled::CreateSignal(name);
    if (name == "HasHighlight") {
        // Repeated requests reuse the one signal. Until the first request the pointer is empty and
        // UpdateHasHighlight merely tracks the state.
        if (!hasHighlightSignal) {
            hasHighlightSignal = std::make_unique<DeclarativeUI::Signal<void(int)>>();
            RegisterSignal(name, hasHighlightSignal.get());
        }
        return true;
    }
    // The previous value is restored afterwards, so a nested request on another container does not
    // disturb the outer one.
    const HighlightContainer* previous = forwarding;
    forwarding = this;
    const bool made = SmartComponent::CreateSignal(name);
    forwarding = previous;
    return made;
}

bool HighlightContainer::CreateSlot(const std::string& name)
{
    // Same recursion guard as in CreateSignal, but with a variable of its own, so creating a slot
    // and creating a signal do not affect each other.
    static thread_local const HighlightContainer* forwarding = nullptr;
    if (forwarding == this)
        return IViewControlled::CreateSlot(name);
    if (name == "RemoveHighlight") {
        RegisterSlot<void()>(name, [this] { RemoveHighlight(); });
        return true;
    }
    const HighlightContainer* previous = forwarding;
    forwarding = this;
    const bool made = SmartComponent::CreateSlot(name);
    forwarding = previous;
    return made;
}

// ---- Edit button and hover

void HighlightContainer::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    if (widget != editButton || editButton == nullptr)
        return;
    if (!editButton->GetState()) {
        RemoveHighlight();
        return;
    }
    // A highlightable widget picks its own default range; the other methods start with the full
    // range from 0 to 1.
    if (method == kKnob && highlightable != nullptr) {
        highlightable->CreateDefaultHighlight();
        return;
    }
    WriteRegion(0.0f, 1.0f);
}

// While the pointer is inside, the container also listens to the whole desktop, so that it notices
// the pointer leaving over any other component. The button is refreshed even when the flag has not
// changed.
void HighlightContainer::SetHovered(bool on)
{
    if (on != hovered) {
        hovered = on;
        // The registration has its own flag because UpdateViewFromModel can clear hovered without
        // ending it. Checking that flag prevents a second registration.
        if (on && !globalListener)
            juce::Desktop::getInstance().addGlobalMouseListener(this);
        else if (!on && globalListener)
            juce::Desktop::getInstance().removeGlobalMouseListener(this);
        globalListener = on;
    }
    UpdateEditButton();
}

// Works from the screen position, because events may come from other components with their own
// coordinates. The inset shrinks the area on all sides: with a width of 100 and an inset of 1, x
// must lie between 1 and 98.
bool HighlightContainer::Contains(const juce::MouseEvent& e, int inset) const
{
    const juce::Point<int> at = getLocalPoint(nullptr, e.getScreenPosition());
    return at.x >= inset && at.x < getWidth() - inset && at.y >= inset && at.y < getHeight() - inset;
}

// Once hovered, enter events of foreign components arrive too, so the event alone proves nothing
// and the position decides.
void HighlightContainer::OnEnter(const juce::MouseEvent& e)
{
    if (!hovered)
        SetHovered(true);
    else
        SetHovered(Contains(e, 0));
}

// An exit is no proof of leaving either: moving onto a child also ends the hover of the parent.
// The position is checked in both states, and a pointer still at least one pixel inside even turns
// hovering on.
void HighlightContainer::OnExit(const juce::MouseEvent& e)
{
    if (hovered)
        SetHovered(Contains(e, 0));
    else if (Contains(e, 1))
        SetHovered(true);
}

void HighlightContainer::onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent&) { SetHovered(true); }

void HighlightContainer::onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent& e)
{
    const juce::Component* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    // Another highlight container under the pointer takes over, even when its area overlaps this
    // one. If nothing is under the pointer, the cast gives null and the position decides below.
    if (under != this && dynamic_cast<const HighlightContainer*>(under) != nullptr) {
        SetHovered(false);
        return;
    }
    // The inset of 1 counts a pointer on the outermost pixels as gone.
    SetHovered(Contains(e, 1));
}

void HighlightContainer::mouseEnter(const juce::MouseEvent& e)
{
    OnEnter(e);
    // The hover logic takes every event, but the base class may see only the container's own.
    // Events of other components reach this method through the listener registrations.
    if (e.eventComponent == this)
        SmartComponent::mouseEnter(e);
}

void HighlightContainer::mouseExit(const juce::MouseEvent& e)
{
    OnExit(e);
    if (e.eventComponent == this)
        SmartComponent::mouseExit(e);
}

void HighlightContainer::mouseDown(const juce::MouseEvent& e)
{
    // Without this check, a press anywhere on the desktop would be handled as a press on the
    // container while the global listener is active.
    if (e.eventComponent == this)
        SmartComponent::mouseDown(e);
}

void HighlightContainer::mouseUp(const juce::MouseEvent& e)
{
    if (e.eventComponent == this)
        SmartComponent::mouseUp(e);
}

void HighlightContainer::mouseDrag(const juce::MouseEvent& e)
{
    // A drag that began on another component, such as a slider inside the container, stays with
    // that component.
    if (e.eventComponent == this)
        SmartComponent::mouseDrag(e);
}

void HighlightContainer::mouseMove(const juce::MouseEvent& e)
{
    if (e.eventComponent == this)
        SmartComponent::mouseMove(e);
}

void HighlightContainer::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (e.eventComponent == this)
        SmartComponent::mouseDoubleClick(e);
}

} // namespace Vellmar::DuveZezorizIdo
