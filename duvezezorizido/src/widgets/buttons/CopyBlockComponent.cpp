/*
 * Offers a menu of target blocks on a press and announces the chosen copy through signals. Create
 * reads the XML into a Settings value, which the constructor checks against the optional data
 * parameter. That parameter's bytes fill the block order, and mouseDown builds the menu and passes
 * the choice to PerformCopy, which maps it through that order. The copying itself is left to the
 * slots connected to "PerformCopyPaste". Block numbers are 1-based in settings, labels and menu,
 * and 0-based in the order and the emitted signal.
 */
#include "duvezezorizido/src/widgets/buttons/CopyBlockComponent.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/IUndoSystem.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kCopyBlockSource = "duvezezorizido/src/widgets/CopyBlockComponent";
// The most blocks a component copies between.
constexpr int32_t kMaxBlocks = 4096;

// Unchecked casts: the holder passed to the attribute entries must really be a CopyBlockComponent.
CopyBlockComponent& CopyBlockOf(AttributesHolder& holder)
{
    return static_cast<CopyBlockComponent&>(static_cast<SmartComponent&>(holder));
}

const CopyBlockComponent& CopyBlockOf(const AttributesHolder& holder)
{
    return static_cast<const CopyBlockComponent&>(static_cast<const SmartComponent&>(holder));
}

// The pieces of the text between separators; empty pieces are dropped.
std::vector<std::string> CopyBlockSplit(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // A missing separator is treated as one at the end of the text, which lets the last piece
    // through and then ends the loop. For example "a;;b" gives "a" and "b": the empty piece at
    // position 2 has end equal to start and is skipped.
    while (start <= text.size()) {
        const size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Strips blanks at both ends and keeps those inside, so " a b " becomes "a b". Text made only of
// blanks gives an empty string, which Create uses to drop such names.
std::string CopyBlockTrimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

AttributeEntry CopyBlockIntEntry(int defaultValue, int CopyBlockComponent::Settings::*field)
{
    // The member pointer is captured by value and applied to the holder of each call, so one entry
    // serves all instances.
    return MakeAttributeEntry(
        kAttributeInt, defaultValue,
        [field](const AttributesHolder& h) { return AttributeValue(CopyBlockOf(h).settings.*field); },
        [field](AttributesHolder& h, const AttributeValue& v) { CopyBlockOf(h).settings.*field = static_cast<int>(v); });
}

// The table of the attributes Create reads before the button exists.
AttributesDescription BuildCopyBlockDescription(const CopyBlockComponent& any)
{
    using Holder = AttributesHolder;
    using Reader = XmlAttributeReader;
    // Qualified so that the base table is taken directly. The virtual call would re-enter the
    // static initialisation that is running this function.
    AttributesDescription description = any.Button::DescribeAttributes();
    description.className = "copyblockcomp";
    DeclareWidgetAttribute(description, "index", CopyBlockIntEntry(0, &CopyBlockComponent::Settings::index),
                           XmlForm::kInteger, AttributeValue(0), [](Holder& h, Reader& read) {
                               CopyBlockOf(h).settings.index = read.Integer("index", 0);
                           });
    DeclareWidgetAttribute(description, "nb-blocks", CopyBlockIntEntry(0, &CopyBlockComponent::Settings::blocks),
                           XmlForm::kInteger, AttributeValue(0), [](Holder& h, Reader& read) {
                               // One menu entry and order slot per block: a count no GUI needs is refused.
                               CopyBlockOf(h).settings.blocks = XMLUtils::GetAttributeWithMax<int32_t>(
                                   "nb-blocks", read.node, read.style, 0, read.shared.numericConstants, kMaxBlocks);
                           });
    DeclareWidgetAttribute(
        description, "block-name",
        MakeAttributeEntry(
            kAttributeString, std::string(),
            [](const Holder& h) { return AttributeValue(CopyBlockOf(h).settings.blockName); },
            [](Holder& h, const AttributeValue& v) {
                CopyBlockOf(h).settings.blockName = static_cast<const std::string&>(v);
            }),
        XmlForm::kText, AttributeValue(std::string()),
        [](Holder& h, Reader& read) { CopyBlockOf(h).settings.blockName = read.Text("block-name"); });
    DeclareWidgetAttribute(
        description, "use-letters",
        MakeAttributeEntry(
            kAttributeBool, false, [](const Holder& h) { return AttributeValue(CopyBlockOf(h).settings.useLetters); },
            [](Holder& h, const AttributeValue& v) { CopyBlockOf(h).settings.useLetters = static_cast<bool>(v); }),
        XmlForm::kConstantBool, AttributeValue(false),
        [](Holder& h, Reader& read) { CopyBlockOf(h).settings.useLetters = read.ConstantBool("use-letters", false); });
    // Checked against the number of blocks: no entry of its own.
    description.AddXmlStep(WidgetXmlOnlyStep("menu-item-names", XmlForm::kText, std::nullopt, [](Holder& h, Reader& read) {
        CopyBlockOf(h).settings.menuItemNames = CopyBlockSplit(read.Text("menu-item-names"), ';');
    }));
    return description;
}

} // namespace

CopyBlockComponent::CopyBlockComponent(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                       int32_t paramId, Settings s)
    : Button(name, false),
      IViewControlled(generator, paramId == -1 ? std::vector<int32_t>{} : std::vector<int32_t>{paramId}, this),
      settings(std::move(s)), mGenerator(generator)
{
    // Empty index names are allowed and make Label generate its text; a list that is present needs
    // exactly one name per block.
    const int n = settings.blocks;
    if (!settings.indexNames.empty() && static_cast<int>(settings.indexNames.size()) != n)
        throw CException("CopyBlockComponent: index names must contain as many indexes as the number of blocks",
                         kCopyBlockSource, __LINE__);
    if (HasController()) {
        DeclarativeUI::IParameterController& controller = GetParameterController(-1);
        if (!controller.IsDataParameter())
            throw CException("CopyBlockComponent: parameter should be a data.", kCopyBlockSource, __LINE__);
        // The order holds one byte per block, so with 4 blocks a parameter of up to 4 bytes is
        // accepted and one of 5 bytes throws.
        if (controller.GetDataSize() > n)
            throw CException("CopyBlockComponent: parameter data size > number of slot. Should be "
                                 + std::to_string(n) + " bytes.",
                             kCopyBlockSource, __LINE__);
    }
    // The slot changes just the stored index. The menu and the copy source read it at the next
    // press, so nothing has to be rebuilt here.
    RegisterSlot<void(int)>("SetIndex", std::function<void(int)>([this](int index) { settings.index = index; }));
    RegisterSignal("PerformCopyPaste", &mPerformCopyPaste);
    RegisterSignal("CopyItemClickedVoid", &mCopyItemClicked);
}

CopyBlockComponent::~CopyBlockComponent() = default;

std::unique_ptr<CopyBlockComponent> CopyBlockComponent::Create(const xml_tools::Node* node, const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    std::optional<ParametersAttributes> parameters;
    // The parameter is optional: without a "param" on the node or its style, the button works with
    // no controller and no order.
    if (GetNodeAttribute("param", node, style) != nullptr)
        parameters.emplace(node, name, shared, "param");
    const ButtonToggleAttributes toggleAttributes = GetToggleAttribute(node, shared);

    // The settings are read before the checks the constructor makes.
    CopyBlockComponent reader(name, nullptr, -1, {});
    XmlAttributeReader read(node, style, shared);
    // The temporary component exists to receive the attributes. Its empty settings and the id -1
    // pass the constructor's checks, and its filled settings are then copied for the real button.
    reader.DescribeAttributes().ReadXml(reader, read, kWidgetOwnSteps);
    Settings settings = reader.settings;
    // Names come from a child element, separated by commas. "Low, Mid, ,High" gives three names,
    // since the blank piece is trimmed to nothing and dropped. Their count is checked later, by
    // the constructor.
    if (const xml_tools::Node* names = node->first_node("index-names"); names != nullptr)
        for (const std::string& part : CopyBlockSplit(std::string(names->value(), names->value_size()), ','))
            if (std::string name = CopyBlockTrimmed(part); !name.empty())
                settings.indexNames.push_back(std::move(name));
    if (!settings.menuItemNames.empty() && static_cast<int>(settings.menuItemNames.size()) != settings.blocks)
        throw CException("The number of item names (" + std::to_string(settings.menuItemNames.size())
                             + ") must be the same than the number of block (" + std::to_string(settings.blocks) + ")",
                         "Vellmar::DuveZezorizIdo::CopyBlockComponent::Create", __LINE__);

    auto button = std::make_unique<CopyBlockComponent>(
        name, parameters ? parameters->generator : shared.parameterControllerGenerator,
        parameters ? parameters->paramId : -1, std::move(settings));
    button->SetToggleAttributes(toggleAttributes);
    if (parameters) {
        ApplyParametersAttributes(node, name, shared, *parameters, *button, false);
        BindViewToParameters(*button, *button, *parameters);
    }
    return button;
}

const AttributesDescription& CopyBlockComponent::DescribeAttributes() const
{
    static const AttributesDescription description = BuildCopyBlockDescription(*this);
    return description;
}

void CopyBlockComponent::UpdateAfterChildrenLoading()
{
    if (HasController()) {
        // Starts with the identity order, for example 0, 1, 2, 3 for four blocks, until
        // UpdateViewFromModel brings the parameter's own bytes.
        order.resize(static_cast<size_t>(std::max(settings.blocks, 0)));
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<uint8_t>(i);
    }
    Button::UpdateAfterChildrenLoading();
}

void CopyBlockComponent::UpdateViewFromModel(int32_t)
{
    if (!HasController())
        return;
    size_t size = 0;
    // The data replaces the whole order, so its length follows the parameter and may be smaller
    // than the number of blocks. When there is no data, the previous order is kept.
    const char* data = GetParameterController(-1).GetData(size);
    if (data == nullptr)
        return;
    order.assign(reinterpret_cast<const uint8_t*>(data), reinterpret_cast<const uint8_t*>(data) + size);
}

std::string CopyBlockComponent::Label(int block) const
{
    // Given names win over letters, and letters over numbers. A block outside the names gives an
    // empty text. With letters, block 1 is "A" and 26 is "Z", while anything outside 1 to 26 gives
    // "0".
    if (!settings.indexNames.empty())
        return block >= 1 && block <= static_cast<int>(settings.indexNames.size())
                   ? settings.indexNames[static_cast<size_t>(block - 1)]
                   : std::string();
    if (settings.useLetters)
        return block >= 1 && block <= 26 ? std::string(1, static_cast<char>('A' + block - 1)) : std::string("0");
    return std::to_string(block);
}

void CopyBlockComponent::BuildCopyMenu(juce::PopupMenu& menu, int first, const std::string& prefix) const
{
    for (int i = 1; i <= settings.blocks; ++i) {
        // The current block is no target for itself. Index 0 matches no block, so then the menu
        // lists them all.
        if (i == settings.index)
            continue;
        // A list set by "SetMenuItemNames" may be short: the generated text stands in.
        const bool named = static_cast<size_t>(i) <= settings.menuItemNames.size();
        const std::string text = named ? settings.menuItemNames[static_cast<size_t>(i - 1)]
                                       : prefix + settings.blockName + " " + Label(i);
        // The id depends on the block and not on the row, so skipping the current block does not
        // shift it. With first at 1 and index 2, the entries of four blocks have the ids 1, 3 and
        // 4.
        menu.addItem(i + first - 1, juce::String::fromUTF8(text.c_str()));
    }
}

IUndoSystem* CopyBlockComponent::UndoSystem() const
{
    // Yields null when there is no generator, preset manager or undo system; PerformCopy then
    // copies without an undo step.
    IPresetManager* presets = mGenerator ? mGenerator->GetPresetManager() : nullptr;
    return presets ? presets->GetUndoSystem() : nullptr;
}

void CopyBlockComponent::PerformCopy(int chosen, int first)
{
    const int n = settings.blocks;
    // A dismissed menu returns 0, which is below first, so nothing is emitted and no undo step is
    // opened.
    if (chosen < first || chosen >= first + n)
        return;
    // The GUI XML is expected to set the index: the default 0 emits the source -1.
    const int e = settings.index;
    // From here t is the 1-based target. With the block name "Slot", index 1 and t 3, the step is
    // called "Copy Slot 1 into Slot 3".
    const int t = chosen - first + 1;
    const std::string stepName =
        "Copy " + settings.blockName + " " + Label(e) + " into " + settings.blockName + " " + Label(t);
    IUndoSystem* undo = UndoSystem();
    // A transaction that is already open is left to its owner: this method ends just the one it
    // began itself.
    const bool opened = undo != nullptr && !undo->IsTransactionOpen();
    if (opened)
        undo->BeginTransaction(stepName, false);

    const int source = e - 1;
    int target = chosen - first;
    // Without a controller the target is simply the chosen block, 0-based. With one, the current
    // block is taken out of the order and the choice indexes what remains. For the order 0, 1, 2,
    // 3, index 2 and choice 3, p is 1, the shortened list is 0, 2, 3 and the target is 2.
    if (HasController()) {
        // The chosen block's position among the other blocks.
        const int p = e >= 1 && e <= n && t > e ? t - 2 : t - 1;
        std::vector<uint8_t> shortened;
        for (uint8_t block : order)
            if (block != static_cast<uint8_t>(e - 1))
                shortened.push_back(block);
        // The bounds matter because the order can be shorter than the number of blocks and the
        // index can be 0. The position itself is then emitted as the target.
        target = p >= 0 && p < static_cast<int>(shortened.size()) && e >= 1 && e - 1 < static_cast<int>(order.size())
                     ? shortened[static_cast<size_t>(p)]
                     : p;
    }
    // Connected slots run before the call returns, so the changes they make fall inside the
    // transaction. The signal without arguments follows once the copy has been announced.
    mPerformCopyPaste(source, target);
    mCopyItemClicked();
    if (opened)
        undo->EndTransaction(false);
}

void CopyBlockComponent::mouseDown(const juce::MouseEvent& e)
{
    // The base handles the press before the check, so it also sees presses that this component
    // then ignores.
    Button::mouseDown(e);
    if (!AcceptsMouse())
        return;
    GuardCallback(*this, "mouseDown", [&] {
        juce::PopupMenu menu;
        menu.setLookAndFeel(&getLookAndFeel());
        BuildCopyMenu(menu, 1, "Copy to ");
        // A set menuRunner replaces the real menu and supplies the chosen id. The real menu blocks
        // here until the user picks an entry or dismisses it.
        const int chosen = menuRunner ? menuRunner(menu) : menu.showAt(this);
        PerformCopy(chosen, 1);
    });
    // The release and exit are passed to the base directly once the menu has closed, whatever was
    // chosen, so the button does not stay pressed or hovered.
    Button::mouseUp(e);
    Button::mouseExit(e);
}

bool CopyBlockComponent::CreateSignal(const std::string& name)
{
    if (mForwarding)
        return IViewControlled::CreateSignal(name);
    // Both bases can create signals by name. Button is asked first, and while it runs the flag
    // sends any nested call of this override to IViewControlled instead of back to Button. The
    // setter restores the flag on every way out.
    const juce::ScopedValueSetter<bool> forwarding(mForwarding, true);
    return Button::CreateSignal(name);
}

bool CopyBlockComponent::CreateSlot(const std::string& name)
{
    if (mForwarding)
        return IViewControlled::CreateSlot(name);
    // Created on demand when something asks for it by name. The new list is not checked against
    // the number of blocks, unlike the one from XML, and BuildCopyMenu copes with a shorter one.
    if (name == "SetMenuItemNames") {
        RegisterSlot<void(const std::string&)>(name, std::function<void(const std::string&)>([this](const std::string& v) {
                                                   settings.menuItemNames = CopyBlockSplit(v, ';');
                                               }));
        return true;
    }
    const juce::ScopedValueSetter<bool> forwarding(mForwarding, true);
    return Button::CreateSlot(name);
}

} // namespace Vellmar::DuveZezorizIdo
