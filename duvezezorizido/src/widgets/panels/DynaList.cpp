/*
 * Builds a list widget from XML and adds or removes its elements at run time by deep-copying a
 * hidden template child. Create reads the attributes and connections first;
 * UpdateAfterChildrenLoading later finds the template and makes the initial elements, so nothing
 * is cloned before the children exist. Resize, EmplaceBack and DeleteBack change the element
 * vector and end in RelayoutFrom, which sets the list's height and, in grid display, the elements'
 * positions. Size changes of an element come back through onSmartComponentResized, and the
 * mRelayouting flag keeps a running layout from starting another one.
 */
#include "duvezezorizido/src/widgets/panels/DynaList.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponentOver.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderUtils.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/panels/Shadower.h"
#include "duvezezorizido/src/widgets/status/ProgressBar.h"
#include "duvezezorizido/src/widgets/status/Spinner.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The most elements a list holds: each is a clone of the template with its children.
constexpr uint64_t kMaxDynaListElements = 4096;

// A coordinate along which a component of that extent is placed, held where
// its far edge is still an int.
int DynaListCoordinate(int64_t value, int extent)
{
    // The upper bound leaves room for the extent: a value of 2147483647 with an extent of 40
    // becomes 2147483607, whose far edge is exactly INT_MAX. A negative extent counts as 0, which
    // keeps the bound itself within int.
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, int64_t{INT_MAX} - std::max(extent, 0)));
}

std::string RequiredText(DeclarativeUI::SShared& shared, const char* attribute, const xml_tools::Node* node,
                         const xml_tools::Node* styleNode, const std::string& context)
{
    return XMLUtils::GetRequiredAttribute(shared, attribute, node, styleNode, context);
}

// Both casts are unchecked, so the holder has to be a DynaList. That holds for the readers below,
// which belong to the dynalist description alone.
DynaList& DynaListOf(AttributesHolder& holder) { return static_cast<DynaList&>(static_cast<SmartComponent&>(holder)); }

const std::map<std::string, int> kDynaListDisplays = {{"vertical", DynaList::kVertical}, {"grid", DynaList::kGrid}};

// Declared in reading order; constants are expanded, the style is read.
AttributesDescription BuildDynaListDescription(const DynaList& any)
{
    AttributesDescription description = WidgetDescription(any, "dynalist");
    DeclareWidgetAttribute(
        description, "padding",
        WidgetAttributeEntry<DynaList>(
            kAttributeInt, AttributeValue(0), [](const DynaList& l) { return AttributeValue(l.padding); },
            [](DynaList& l, const AttributeValue& v) {
                l.padding = static_cast<int>(v);
                // A run-time change moves the elements at once, from the first one on. The XML
                // reader below only stores the value, since no element exists while the attributes
                // are read.
                l.RelayoutFrom(0);
            }),
        XmlForm::kInteger, AttributeValue(0), [](AttributesHolder& holder, XmlAttributeReader& read) {
            DynaListOf(holder).padding = read.Integer("padding", 0);
        });
    // Without a default the attribute is required in XML. The run-time setter changes the text
    // only: mTemplate is looked up from it in UpdateAfterChildrenLoading, so existing elements and
    // the current template stay as they are.
    DeclareWidgetAttribute(
        description, "template-comp",
        WidgetAttributeEntry<DynaList>(
            kAttributeString, AttributeValue(std::string()),
            [](const DynaList& l) { return AttributeValue(l.templateName); },
            [](DynaList& l, const AttributeValue& v) { l.templateName = static_cast<const std::string&>(v); }),
        XmlForm::kText, std::nullopt, [](AttributesHolder& holder, XmlAttributeReader& read) {
            DynaList& list = DynaListOf(holder);
            list.templateName = RequiredText(read.shared, "template-comp", read.node, read.style, list.GetComponentName());
        });
    // Only the number is stored here; the elements are made by Resize once the template has been
    // found.
    description.AddXmlStep(WidgetXmlOnlyStep(
        "initial-nb-elem", XmlForm::kInteger, AttributeValue(0), [](AttributesHolder& holder, XmlAttributeReader& read) {
            // A negative count wraps above the bound and is refused with it.
            DynaListOf(holder).initialCount = XMLUtils::GetAttributeWithMax<uint64_t>(
                "initial-nb-elem", read.node, read.style, 0, read.shared.numericConstants, kMaxDynaListElements);
        }));
    description.AddXmlStep(WidgetXmlOnlyStep(
        "display", XmlForm::kKeyword, AttributeValue(0),
        [](AttributesHolder& holder, XmlAttributeReader& read) {
            // Any other text is the vertical display.
            DynaListOf(holder).display = read.Text("display") == "grid" ? DynaList::kGrid : DynaList::kVertical;
        },
        &kDynaListDisplays));
    return description;
}

} // namespace

const AttributesDescription& DynaList::DescribeAttributes() const
{
    // Built once, by whichever list asks first, and then shared by all of them, so no entry may
    // capture the state of that one instance.
    static const AttributesDescription description = BuildDynaListDescription(*this);
    return description;
}

DynaList::DynaList(const std::string& name) : Flex(name) {}

// The slots made in CreateSlot capture this, so the disconnecting is done here, while mElements
// and the other members they use still exist.
DynaList::~DynaList() { DisconnectAll(); }

std::unique_ptr<DynaList> DynaList::Create(const xml_tools::Node* node, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    auto list = std::make_unique<DynaList>(name);
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    // This has to come before the flex settings below, which depend on the display it reads.
    list->DescribeAttributes().ReadXml(*list, read, kWidgetOwnSteps);
    // The connections may come from the builder's loops and templates.
    if (const xml_tools::Node* signals = node->first_node("signals"))
        DeclarativeUI::ForEachChildNode(
            signals, shared, "connect",
            [&](const xml_tools::Node* connect) {
                // The names are kept as written in the template; EmplaceBack puts the element's
                // index before them. The braces evaluate their members in order, so when several
                // attributes are missing the first of src, signal, dest and slot is the one
                // reported.
                list->connections.push_back({RequiredText(shared, "src", connect, nullptr, "connect"),
                                             RequiredText(shared, "signal", connect, nullptr, "connect"),
                                             RequiredText(shared, "dest", connect, nullptr, "connect"),
                                             RequiredText(shared, "slot", connect, nullptr, "connect")});
            },
            DeclarativeUI::DefineNumbers);
    const int32_t display = list->display;
    if (display == kVertical) {
        list->SetDirection(static_cast<int32_t>(juce::FlexBox::Direction::column));
        list->flexBox.alignContent = juce::FlexBox::AlignContent::stretch;
        list->flexBox.alignItems = juce::FlexBox::AlignItems::stretch;
        list->flexBox.justifyContent = juce::FlexBox::JustifyContent::spaceAround;
        // Each element takes the list's width.
        list->fullWidth = true;
    } else {
        // The flex layout keeps the elements' own heights; the grid places them.
        list->flexBox.alignItems = juce::FlexBox::AlignItems::flexStart;
    }
    return list;
}

void DynaList::UpdateAfterChildrenLoading()
{
    Flex::UpdateAfterChildrenLoading();
    mTemplate = FindChildByName(templateName, false);
    if (mTemplate == nullptr)
        THROW_CEXCEPTION(GetComponentName() + ": can't find template_comp '" + templateName
                         + "'. Must be a direct child of " + GetComponentName() + ".");
    mTemplate->setVisible(false);
    // initialCount is a public field and can be set without passing the XML bound. Taking the
    // minimum before the cast keeps a huge value from turning negative, which Resize would read as
    // 0.
    Resize(static_cast<int64_t>(std::min<uint64_t>(initialCount, kMaxDynaListElements)));
}

// Each slot body runs inside GuardCallback, so a refusal such as Resize(5000) does not reach
// whoever emitted the signal, while a direct call of the method throws. Names not handled here are
// left to Flex.
bool DynaList::CreateSlot(const std::string& name)
{
    if (name == "Resize") {
        RegisterSlot<void(int)>(name, [this](int count) { GuardCallback(*this, "Resize", [&] { Resize(count); }); });
        return true;
    }
    if (name == "EmplaceBack") {
        RegisterSlot<void()>(name, [this] { GuardCallback(*this, "EmplaceBack", [this] { EmplaceBack(); }); });
        return true;
    }
    if (name == "DeleteBack") {
        RegisterSlot<void()>(name, [this] { GuardCallback(*this, "DeleteBack", [this] { DeleteBack(); }); });
        return true;
    }
    return Flex::CreateSlot(name);
}

// The bound is checked before anything changes, so a refused count leaves the list as it was.
// Elements are taken from and added to the end only, which keeps the rule that element i carries
// the prefix i.
void DynaList::Resize(int64_t count)
{
    if (count > static_cast<int64_t>(kMaxDynaListElements))
        THROW_CEXCEPTION(GetComponentName() + ": can't resize to " + std::to_string(count) + " elements (max "
                         + std::to_string(kMaxDynaListElements) + ")");
    const auto target = static_cast<size_t>(std::max<int64_t>(count, 0));
    if (mElements.size() > target) {
        while (mElements.size() > target) {
            SmartComponent* last = mElements.back();
            // The pointer leaves mElements before the component is deleted, so a callback during
            // the removal cannot meet a dangling element.
            mElements.pop_back();
            RemoveAndDeleteSmartChild(last);
        }
        // Gives the index of the last element left, or 0 for an empty list: shrinking from 5 to 3
        // relays out from 2, and shrinking to 0 selects the empty case of RelayoutFrom. One layout
        // serves the whole removal.
        RelayoutFrom(std::max<size_t>(mElements.size(), 1) - 1);
        return;
    }
    mElements.reserve(target);
    while (mElements.size() < target)
        EmplaceBack();
}

void DynaList::DeleteBack()
{
    if (!mElements.empty()) {
        SmartComponent* last = mElements.back();
        mElements.pop_back();
        RemoveAndDeleteSmartChild(last);
    }
    // On an already empty list this still runs, with index 0, and sets the height to the padding.
    RelayoutFrom(std::max<size_t>(mElements.size(), 1) - 1);
}

std::unique_ptr<SmartComponent> DynaList::CloneCustom(const SmartComponent&, const std::string&) { return nullptr; }

// Copies the source and, recursively, its children, with the same prefix at each level: for prefix
// 1, Row and Label become 1Row and 1Label. Children are attached and initialised here; the
// returned root is neither, because EmplaceBack first applies the attributes to it.
std::unique_ptr<SmartComponent> DynaList::Clone(const SmartComponent& source, const std::string& prefix)
{
    const std::string name = prefix + source.GetComponentName();
    std::unique_ptr<SmartComponent> clone;
    // The first matching kind wins, so a kind derived from another one in this chain has to be
    // tested before it. CloneCustom is asked only when none matches; a component derived from
    // Flex, a nested DynaList included, is therefore cloned as a plain Flex.
    if (const auto* shadower = dynamic_cast<const Shadower*>(&source)) {
        // Its settings are fractions of its height: the clone divides them again.
        const auto height = static_cast<float>(source.getHeight());
        // With a height of 20, a stored radius of 0.1 is passed as 2.
        clone = std::make_unique<Shadower>(name, shadower->radius * height, shadower->offsetX * height,
                                           shadower->offsetY * height, shadower->alpha, false);
    } else if (const auto* button = dynamic_cast<const Button*>(&source))
        clone = std::make_unique<Button>(name, button->IsToggle());
    else if (dynamic_cast<const ProgressBar*>(&source) != nullptr)
        clone = std::make_unique<ProgressBar>(name);
    else if (const auto* spinner = dynamic_cast<const Spinner*>(&source))
        clone = std::make_unique<Spinner>(name, spinner->GetPeriodSeconds()); // refuses a period of 0 or below
    else if (dynamic_cast<const SmartComponentMouseGroup*>(&source) != nullptr)
        clone = std::make_unique<SmartComponentMouseGroup>(name);
    else if (dynamic_cast<const Flex*>(&source) != nullptr)
        clone = std::make_unique<Flex>(name);
    else if (!(clone = CloneCustom(source, name)))
        clone = std::make_unique<SmartComponent>(name);
    clone->setBounds(source.getBounds());
    source.CopyDrawablesTo(*clone);
    clone->SetComponentName(name);
    const ADrawable& sourceSet = source;
    for (const SmartComponent::ChildEntry& entry : source.GetSmartChildren()) {
        if (!entry.child)
            continue;
        std::unique_ptr<SmartComponent> child = Clone(*entry.child, prefix);
        // The reference outlives the move into AddSmartChild below, since only the ownership
        // changes hands.
        SmartComponent& added = *child;
        // A child drawn under the template's set is drawn under the clone's.
        if (added.GetParent() == &sourceSet)
            added.SetParent(static_cast<ADrawable*>(clone.get()));
        added.setVisible(entry.child->isVisible());
        // addChildComponent, unlike addAndMakeVisible, leaves the visibility alone, so a child
        // hidden in the template stays hidden in the element.
        clone->addChildComponent(added);
        clone->AddSmartChild(std::move(child));
        InitialiseClone(added);
    }
    // A cloned flex container starts its layout only here, when its children are in place.
    if (auto* flex = dynamic_cast<Flex*>(clone.get()))
        flex->InitAfterAllGUILoaded();
    return clone;
}

// Called after the clone has been attached to its parent. Its own children are already complete by
// then, because Clone builds them before it returns.
void DynaList::InitialiseClone(SmartComponent& clone)
{
    clone.UpdateAfterChildrenLoading();
    clone.SetRenderContext(GetRenderContext());
}

// Assignments run in order, so a later one for the same attribute wins. EmplaceBack calls this
// before the element joins the list: when a missing component throws, the clone is simply
// destroyed and the list is unchanged.
void DynaList::ApplyElementAttributes(SmartComponent& element, const std::string& prefix,
                                      const std::vector<ElementAttribute>& attributes)
{
    for (const ElementAttribute& assignment : attributes) {
        SmartComponent* target = &element;
        if (!assignment.component.empty()) {
            const std::string name = prefix + assignment.component;
            // The element's own name is compared first because the search covers its descendants
            // only; for element 1, the component Row thus means the element itself and Label means
            // 1Label.
            target = name == element.GetComponentName() ? &element : element.FindChildByName(name, true);
            if (target == nullptr)
                THROW_CEXCEPTION(GetComponentName() + ": can't find element component " + name);
        }
        const AttributeEntry* entry = target->DescribeAttributes().FindAttribute(assignment.attribute);
        if (entry == nullptr || !entry->setter || (entry->flags & kAttributeReadOnly) != 0) {
            CLog::Log("gui", 4, GetComponentName(), ": attribute '", assignment.attribute,
                      "' cannot be set on element component ", target->GetComponentName());
            continue;
        }
        entry->setter(*target, assignment.value);
    }
}

// Does nothing until the template has been found. The order matters: the attributes are applied
// while the clone is still detached, and the wiring waits until the element has been added and
// initialised.
void DynaList::EmplaceBack(const std::vector<ElementAttribute>& attributes)
{
    if (mTemplate == nullptr)
        return;
    const size_t index = mElements.size();
    // The index is also the number of elements before this one, so names are reused after a
    // removal: with elements 0 and 1, deleting the last and adding one makes a new 1Row.
    const std::string prefix = std::to_string(index);
    std::unique_ptr<SmartComponent> clone = Clone(*mTemplate, prefix);
    SmartComponent& element = *clone;
    ApplyElementAttributes(element, prefix, attributes);
    // The template is hidden and Clone does not set the visibility of its root, so the element has
    // to be shown explicitly.
    element.setVisible(true);
    // Stored before the listener is added and the component attached, so that a resize reported in
    // between finds the element in mElements.
    mElements.push_back(&element);
    SmartComponent::AddListener(&element, this);
    addChildComponent(element);
    // The list owns the element from here on; mElements and the local reference only point to it.
    AddSmartChild(std::move(clone));
    InitialiseClone(element);

    for (const Connection& connection : connections) {
        // The search never leaves the new element, which is what keeps one element's signals from
        // driving another's components.
        const auto find = [&](const std::string& name) {
            return name == element.GetComponentName() ? &element : element.FindChildByName(name, true);
        };
        SmartComponent* source = find(prefix + connection.source);
        if (source == nullptr)
            THROW_CEXCEPTION(GetComponentName() + ": can't find signal src " + prefix + connection.source);
        SmartComponent* destination = find(prefix + connection.destination);
        if (destination == nullptr)
            THROW_CEXCEPTION(GetComponentName() + ": can't find signal dest " + prefix + connection.destination);
        DeclarativeUI::SignalConnector(source, destination).Connect(connection.signal, connection.slot);
    }
    RelayoutFrom(index);
}

// The index is the first element that may have to move. The grid keeps the positions before it and
// continues from there; the vertical display uses it only to check that there is something to lay
// out, and sums up all the elements again.
void DynaList::RelayoutFrom(size_t index)
{
    // Nothing to lay out before the children are built.
    if (mTemplate == nullptr)
        return;
    // Wide: a padding near the int limits, added once per element.
    const int64_t pad = SaturatedInt(static_cast<double>(padding) * GetScale());
    // A list with elements is at least 1 high, even if a negative padding brings the sum to 0 or
    // below; the empty list just below may have height 0.
    const auto height = [](int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, 1, INT_MAX)); };
    if (mElements.empty() && index == 0) {
        setSize(getWidth(), static_cast<int>(std::clamp<int64_t>(pad, 0, INT_MAX)));
        return;
    }
    // The size and position changes below can call back into this method through the resize
    // handlers; the flag turns those nested calls into no-ops.
    if (mRelayouting || index >= mElements.size())
        return;
    mRelayouting = true;
    if (display == kVertical) {
        // One padding goes above the first element and one below each visible one. A hidden
        // element adds neither: with padding 5 and three elements of 20, one of them hidden, the
        // sum is 5 + 2 × 25 = 55.
        int64_t total = pad;
        for (const SmartComponent* element : mElements)
            if (element->isVisible())
                total += element->getHeight() + pad;
        setSize(getWidth(), height(total));
        Relayout();
    } else {
        // The columns are spaced by the template's width, whatever width an element has taken
        // since, so they stay aligned.
        const int64_t templateWidth = mTemplate != nullptr ? mTemplate->getWidth() : 0;
        int64_t x = pad;
        int64_t y = pad;
        if (index > 0) {
            const SmartComponent& previous = *mElements[index - 1];
            x = previous.getX() + templateWidth + pad;
            y = previous.getY();
        }
        for (size_t i = index; i < mElements.size(); ++i) {
            SmartComponent& element = *mElements[i];
            // With a list width of 100, a template of 40 × 20 and padding 5, x runs 5, 50, 95; 95
            // + 40 exceeds 100, so the third element goes to x 5 and y 25 + 5 = 30. The first
            // element never wraps, even in a list narrower than the template.
            if (x + templateWidth > getWidth() && i != 0) {
                x = pad;
                y = int64_t{mElements[i - 1]->getBottom()} + pad;
            }
            // x is not advanced, so a hidden element leaves no gap in the row.
            if (!element.isVisible())
                continue;
            const juce::Point<int> position(DynaListCoordinate(x, element.getWidth()),
                                            DynaListCoordinate(y, element.getHeight()));
            if (element.getPosition() != position)
                element.setTopLeftPosition(position);
            x = element.getX() + templateWidth + pad;
        }
        setSize(getWidth(), height(int64_t{mElements.back()->getBottom()} + pad));
    }
    mRelayouting = false;
}

void DynaList::onSmartComponentResized(SmartComponent* child)
{
    // The grid is laid out here alone.
    if (display == kVertical)
        Flex::onSmartComponentResized(child);
    // Resizes caused by a running layout are ignored. Otherwise the elements from the resized one
    // on are placed again; a child that is not an element, such as the template, starts no layout
    // here.
    if (mRelayouting)
        return;
    const auto found = std::find(mElements.begin(), mElements.end(), child);
    if (found != mElements.end())
        RelayoutFrom(static_cast<size_t>(found - mElements.begin()));
}

void DynaList::UpdateChildrenBounds()
{
    if (display == kVertical) {
        Flex::UpdateChildrenBounds();
        RelayoutFrom(0);
        return;
    }
    // The layout can change the list's height, so it comes before the drawables are fitted and
    // before the signals report the size.
    RelayoutFrom(0);
    UpdateDrawableBounds();
    if (heightChanged)
        (*heightChanged)(getHeight());
    if (widthChanged)
        (*widthChanged)(getWidth());
}

void DynaList::InitAfterAllGUILoaded()
{
    if (display == kVertical) {
        Flex::InitAfterAllGUILoaded();
        return;
    }
    // The flex layout never starts: the grid places the elements itself.
    SmartComponent::InitAfterAllGUILoaded();
    RelayoutFrom(0);
}

} // namespace Vellmar::DuveZezorizIdo
