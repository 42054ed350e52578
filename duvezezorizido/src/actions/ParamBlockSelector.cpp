/*
 * Builds an action from an XML element that shifts the parameter ids of its targets by whole
 * blocks when a selector parameter changes. Create parses the block patterns first, because
 * AddTarget matches each bound id against the finished block list. A pattern is expanded with two
 * successive digits, and the distance between the two resolved ids is the block size. Later,
 * UpdateViewFromModel turns the selector's item into a block index and SelectBlock moves the ids
 * by the difference from currentIndex, so that index and the ids the targets hold must stay in
 * step.
 */
#include "duvezezorizido/src/actions/ParamBlockSelector.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/CException.h"
#include "basictools/text/ConstantSubstitution.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The texts of every attribute of that name, split at ",", in order.
std::vector<std::string> ParamBlockSelectorSplit(const xml_tools::Node* node, const char* attribute,
                                                 const std::function<std::string(const std::string&)>& expand)
{
    std::vector<std::string> items;
    for (const xml_tools::Attribute* found = xml_tools::FindAttribute(node, attribute); found;
         found = found->next_attribute(attribute)) {
        // Expansion runs on the whole text before the split, so a comma that comes out of a
        // constant separates items too.
        const std::string text = expand(xml_tools::ValueOf(found));
        size_t begin = 0;
        while (true) {
            const size_t comma = text.find(',', begin);
            // Nothing is trimmed or dropped: "A,,B" gives "A", "" and "B", and an empty text gives
            // one empty item.
            items.push_back(text.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin));
            if (comma == std::string::npos)
                break;
            begin = comma + 1;
        }
    }
    return items;
}

// BLOCK_IDX defined in the build's text constants while it lives.
class ParamBlockSelectorMacro
{
public:
    explicit ParamBlockSelectorMacro(DeclarativeUI::SShared& shared) : shared(shared) {}
    // Erasing in the destructor removes the macro even when an expansion throws. It would also
    // remove a definition made elsewhere, which is why ParamBlockSelectorBlockOf refuses to start
    // when one exists.
    ~ParamBlockSelectorMacro() { shared.constants.erase(ActionNames::kBlockIdx); }
    std::string Expand(const std::string& pattern, char digit)
    {
        // Assignment through the index operator overwrites the digit of an earlier call, so one
        // object can expand the same pattern for several blocks.
        shared.constants[ActionNames::kBlockIdx] = std::string(1, digit);
        return shared.ExpandTextConstants(pattern);
    }
    // The pattern with every other constant replaced and the macro left.
    std::string Lenient(const std::string& pattern)
    {
        // The macro has to be undefined here, otherwise the digit of the last Expand would be
        // filled in and its position in the pattern lost.
        shared.constants.erase(ActionNames::kBlockIdx);
        return shared.bracedConstants ? stlutils::ReplaceKnownConstants(pattern, shared.constants)
                                      : stlutils::ExpandWithMap(pattern, shared.constants);
    }

private:
    DeclarativeUI::SShared& shared;
};

// Counts occurrences that do not overlap. The token must not be empty, because the search advances
// by its length.
size_t ParamBlockSelectorCount(const std::string& text, const std::string& token)
{
    size_t count = 0;
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + token.size()))
        ++count;
    return count;
}

// Gives a name for error texts and for the digit check. Without a generator, for id -1, or when no
// controller comes back, the id itself is returned in decimal.
std::string ParamBlockSelectorNameOf(DeclarativeUI::IParameterControllerGenerator* generator, int32_t id)
{
    // Internal ids are negative; -1 names none.
    if (generator != nullptr && id != -1)
        if (const auto controller = generator->CreateParameterController(id))
            return controller->GetName();
    return std::to_string(id);
}

// One block-start pattern: the first ids of blocks 0 and 1 give the block.
ParamBlock ParamBlockSelectorBlockOf(const std::string& pattern, const std::string& name, char startDigit,
                                     DeclarativeUI::SShared& shared)
{
    const std::string prefix = name + ": ";
    // The bare macro name is searched in both syntaxes, since the braced form contains it as well.
    const size_t macros = ParamBlockSelectorCount(pattern, ActionNames::kBlockIdx);
    if (macros == 0)
        THROW_CEXCEPTION(prefix + ActionNames::kBlockStartParam + " attribute MUST contain the "
                         + ActionNames::kBlockIdx + " macro. It's required to compute the block size.");
    // With two macros the digit would stand at two places in the name, while the check further
    // down looks at a single offset.
    if (macros > 1)
        THROW_CEXCEPTION(prefix + ActionNames::kBlockStartParam + " attribute must contain the "
                         + ActionNames::kBlockIdx + " macro ONLY ONCE.");
    if (shared.constants.count(ActionNames::kBlockIdx) != 0)
        THROW_CEXCEPTION(prefix + "macro " + ActionNames::kBlockIdx
                         + " is already defined. Can't use param_block_selector :(");

    std::string firstName, secondName, lenient;
    {
        // The inner scope ends the macro's life before any id is resolved or any later error is
        // thrown, so the constants are back to their former state by then.
        ParamBlockSelectorMacro macro(shared);
        firstName = macro.Expand(pattern, startDigit);
        // The next digit is made by character arithmetic, which is right only while startDigit is
        // at most '8'. Create enforces that.
        secondName = macro.Expand(pattern, static_cast<char>(startDigit + 1));
        lenient = macro.Lenient(pattern);
    }
    bool internal = false;
    const int32_t first = ResolveParamId(name, shared, firstName, internal);
    const int32_t second = ResolveParamId(name, shared, secondName, internal);
    if (first == -1 || second == -1)
        THROW_CEXCEPTION(prefix + "Param id not found " + (first == -1 ? firstName : secondName));
    // Equal ids are refused as well, so a returned block has a size of at least 1. Ids 300 for
    // block 0 and 200 for block 1 end here.
    if (first >= second)
        THROW_CEXCEPTION(prefix + "bad parameter. '" + firstName + "' is greater than '" + secondName + "'");

    // The last parameter before block 1 must still carry block 0's digit.
    const std::string token = shared.bracedConstants ? ActionNames::kBlockIdxReference : ActionNames::kBlockIdx;
    // The text before the macro is the same in the lenient pattern and in the real names, so the
    // macro's offset is also the digit's offset. For "EnvBLOCK_IDX Attack" that is 3.
    const size_t offset = lenient.find(token);
    const std::string lastOfFirst = ParamBlockSelectorNameOf(shared.parameterControllerGenerator, second - 1);
    // With blocks at 100 and 112, id 111 is "Env1 P11" and has '1' at offset 3, so the pattern
    // passes. Had the pattern named the second parameter, the ids would be 101 and 113, and id
    // 112, "Env2 Attack", would show '2' and be refused. The offset is compared with the name's
    // length first, as the name can be short or a plain number.
    if (offset == std::string::npos || offset >= lastOfFirst.size() || lastOfFirst[offset] != startDigit)
        THROW_CEXCEPTION(prefix + ActionNames::kBlockStartParam + " '" + pattern
                         + "' is not the first param of the block. There's at least one parameter before: '"
                         + ParamBlockSelectorNameOf(shared.parameterControllerGenerator, first - 1) + "'");
    return {first, second - first};
}

std::string ParamBlockSelectorTitle(const xml_tools::Node* child, const std::string& name,
                                    DeclarativeUI::SShared& shared)
{
    const xml_tools::Attribute* title = xml_tools::FindAttribute(child, ActionNames::kTitle);
    if (!title)
        THROW_CEXCEPTION(name + ": Attribute (" + ActionNames::kTitle + ") required not defined");
    // The title is expanded before the caller looks it up, so constants can be used in it.
    return shared.ExpandTextConstants(xml_tools::ValueOf(title));
}

// The component and, depth first in child order, its descendants that are
// bound views, an excluded name skipping its whole subtree.
void ParamBlockSelectorWalk(SmartComponent& component, const std::vector<std::string>& exclude,
                            const std::function<void(IViewControlled&, const std::string&)>& add)
{
    for (juce::Component* child : component.getChildren()) {
        auto* smart = dynamic_cast<SmartComponent*>(child);
        // A child that is not a SmartComponent ends the descent on that branch.
        if (smart == nullptr)
            continue;
        const std::string& childName = smart->GetComponentName();
        if (std::find(exclude.begin(), exclude.end(), childName) != exclude.end())
            continue;
        // A component that is not bound is not added, but its children are still visited, so plain
        // panels can group bound widgets.
        if (auto* view = dynamic_cast<IViewControlled*>(smart))
            add(*view, childName);
        ParamBlockSelectorWalk(*smart, exclude, add);
    }
}

} // namespace

ParamBlockSelector::ParamBlockSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                       int32_t selectorParamId, std::vector<ParamBlock> declared, bool firstNone,
                                       bool outside)
    : ISmartComponentListener(name),
      IViewControlled(generator, selectorParamId, nullptr),
      blocks(std::move(declared)),
      firstItemNone(firstNone),
      ignoreOutside(outside)
{
    // The base class has set up the entries by now. Without a controller for the selector the
    // count is 0 and the size check below passes for every block.
    const int64_t items =
        GetEntries().empty() || GetEntries()[0].controller == nullptr ? 0 : GetEntries()[0].controller->GetNbValues();
    // Reads the member and not the parameter, which has been moved from. The product is formed in
    // 64 bits, so that an overflow of int32 can be seen instead of happening.
    for (const ParamBlock& block : blocks)
        if (items * static_cast<int64_t>(block.size) > INT32_MAX)
            THROW_CEXCEPTION(name + ": Block size is way too big, there must be a problem in the parameters you gave.");
    // Registration by name is what lets onAllGUILoaded, and other listeners, find the signals
    // through their text names.
    RegisterSignal(ActionNames::kBlockUpdated, &blockUpdated);
    RegisterSignal(ActionNames::kBlockUpdating, &blockUpdating);
}

ParamBlockSelector::~ParamBlockSelector() = default;

std::unique_ptr<ParamBlockSelector> ParamBlockSelector::Create(const xml_tools::Node* node, const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, ActionNames::kParam);

    const int32_t start = XMLUtils::GetAttributeWithMax<int32_t>(ActionNames::kStartValue, node, nullptr, 1,
                                                                 shared.numericConstants, INT32_MAX);
    if (start < 0)
        THROW_CEXCEPTION(name + ": invalid start value.");
    // Blocks 0 and 1 are each written with one character. A start of 8 gives '8' and '9'; a start
    // of 9 would need a second digit.
    if (start > 8)
        THROW_CEXCEPTION(name + ": can't have a start value greater than 8 (the code needs to be changed).");
    const char startDigit = static_cast<char>('0' + start);

    std::vector<ParamBlock> blocks;
    // The patterns are passed through unexpanded, because the macro in them must still be there
    // when ParamBlockSelectorBlockOf expands it with each digit. An attribute on the element can
    // list several patterns separated by commas.
    for (const std::string& pattern :
         ParamBlockSelectorSplit(node, ActionNames::kBlockStartParam, [](const std::string& text) { return text; }))
        blocks.push_back(ParamBlockSelectorBlockOf(pattern, name, startDigit, shared));
    for (const xml_tools::Node* child = node->first_node(ActionNames::kBlock); child;
         child = child->next_sibling(ActionNames::kBlock)) {
        const xml_tools::Attribute* pattern = xml_tools::FindAttribute(child, ActionNames::kBlockStartParam);
        if (!pattern)
            THROW_CEXCEPTION(name + ": Attribute (" + ActionNames::kBlockStartParam + ") required not defined");
        // A pattern in a child element is taken whole, so a comma in it does not split it.
        blocks.push_back(ParamBlockSelectorBlockOf(xml_tools::ValueOf(pattern), name, startDigit, shared));
    }
    if (blocks.empty())
        THROW_CEXCEPTION(name + ": param_block_selector needs at least one " + ActionNames::kBlockStartParam
                         + " attribute.");

    const XmlAttributeReader read(node, nullptr, shared);
    const bool firstItemNone = read.ConstantBool(ActionNames::kParamFirstItemNone, false);
    const bool ignoreOutside = read.ConstantBool(ActionNames::kIgnoreParamsOutsideBlockRange, false);

    // The block list is complete at this point and is handed over. The targets added below keep
    // pointers into the selector's copy, so blocks must not be added or removed afterwards.
    auto selector = std::make_unique<ParamBlockSelector>(name, parameters.generator, parameters.paramId,
                                                         std::move(blocks), firstItemNone, ignoreOutside);

    const int32_t maxBlock = XMLUtils::GetAttributeWithMax<int32_t>(ActionNames::kMaxBlock, node, nullptr, 0,
                                                                    shared.numericConstants, INT32_MAX);
    // The attribute is a count and the limit is a 0-based index: 4 allows indices 0 to 3. With 0
    // or less the limit stays at -1.
    if (maxBlock > 0)
        selector->SetMaxIndex(maxBlock - 1);

    const auto expand = [&shared](const std::string& text) { return shared.ExpandTextConstants(text); };
    // Child elements that declare blocks match neither branch here, as they were read above.
    DeclarativeUI::ForEachChildNodeWithCallback(
        node, shared,
        [&](const xml_tools::Node* child) {
            const std::string_view childName(child->name(), child->name_size());
            if (childName == ActionNames::kSmartcomponent) {
                const std::string title = ParamBlockSelectorTitle(child, name, shared);
                // The lookup happens now and not on first use, so the component must already be
                // registered when the selector is created.
                const auto found = shared.components.find(title);
                if (found == shared.components.end() || found->second == nullptr)
                    THROW_CEXCEPTION(name + ": smartcomponent " + title + " not found.");
                std::vector<std::string> exclude;
                for (const std::string& item : ParamBlockSelectorSplit(child, ActionNames::kExclude, expand))
                    exclude.push_back(expand(item));
                const bool includeChildren =
                    XmlAttributeReader(child, nullptr, shared).ConstantBool(ActionNames::kIncludeChildren, false);
                SmartComponent& component = *found->second;
                auto* view = dynamic_cast<IViewControlled*>(&component);
                if (!includeChildren) {
                    if (view == nullptr)
                        THROW_CEXCEPTION(name + ": if include-children is false, smartcomponent \"" + title
                                         + "\" must be a IViewControlled.");
                    // The exclude list is only consulted while walking children, so it is refused
                    // where no walk takes place.
                    if (!exclude.empty())
                        THROW_CEXCEPTION(name + ": exclude is accepted only if include-children is true");
                    selector->AddTarget(*view, title);
                    return;
                }
                // The named component is added itself if it is bound, even when its own name is in
                // the exclude list. If it is not bound it merely serves as the root of the walk.
                if (view != nullptr)
                    selector->AddTarget(*view, title);
                ParamBlockSelectorWalk(component, exclude, [&](IViewControlled& target, const std::string& targetName) {
                    selector->AddTarget(target, targetName);
                });
            } else if (childName == ActionNames::kAction) {
                const std::string title = ParamBlockSelectorTitle(child, name, shared);
                const auto found = shared.actions.find(title);
                if (found == shared.actions.end() || found->second == nullptr)
                    THROW_CEXCEPTION(name + ": action " + title + " not found.");
                auto* view = dynamic_cast<IViewControlled*>(found->second);
                if (view == nullptr)
                    THROW_CEXCEPTION(name + ": action \"" + title + "\" is not a IViewControlled.");
                // The presence of the attribute is enough for the error, whatever its value,
                // because an action has no child components to walk.
                if (xml_tools::FindAttribute(child, ActionNames::kIncludeChildren) != nullptr)
                    THROW_CEXCEPTION(name + ": include-children is not accepted on actions.");
                selector->AddTarget(*view, title);
            }
        },
        0);
    return selector;
}

std::string ParamBlockSelector::ParamNameOf(int32_t id) { return ParamBlockSelectorNameOf(generator, id); }

// Lists every block as an alternative. The upper end is first + size, the first parameter past the
// block: a block of 12 at 100 is reported as ending at id 112.
std::string ParamBlockSelector::BadParameterText(const std::string& title, int32_t id)
{
    std::string ranges;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0)
            ranges += "  or ";
        const int32_t first = blocks[i].first;
        const int32_t end = first + blocks[i].size;
        ranges += "between " + ParamNameOf(first) + " (id " + std::to_string(first) + ") and " + ParamNameOf(end)
                  + " (id " + std::to_string(end) + ").\n";
    }
    return "ParamBlockSelector '" + GetListenerName() + "': Bad parameter in target \"" + title + "\":\n  Got param "
           + ParamNameOf(id) + " (id " + std::to_string(id) + ").\n  But expected a param " + ranges
           + "  You might want to add \"" + title + "\" to the exclude list, or check the "
           + ActionNames::kBlockStartParam + " attributes.\n";
}

// Keeps a pointer to the view, which must therefore outlive any later SelectBlock. The target is
// stored only after all entries have been checked, so an exception leaves the list unchanged.
void ParamBlockSelector::AddTarget(IViewControlled& view, const std::string& title)
{
    BlockTarget target;
    target.view = &view;
    target.title = title;
    for (const ParamEntry& entry : view.GetEntries()) {
        const int32_t id = entry.paramId;
        const ParamBlock* holder = nullptr;
        // An entry with id -1 is bound to nothing. It gets no block and is not an error, even when
        // outside parameters are refused.
        if (id != -1) {
            for (const ParamBlock& block : blocks) {
                // The range is half open, so a block of 12 at 100 holds 100 to 111. The end is
                // computed in 64 bits because it can pass INT32_MAX.
                if (id < block.first || static_cast<int64_t>(id) >= static_cast<int64_t>(block.first) + block.size)
                    continue;
                // The search goes on after a match so that a second holder is noticed. An entry in
                // two blocks would have two possible strides.
                if (holder != nullptr)
                    THROW_CEXCEPTION(GetListenerName()
                                     + ": blocks managed by the same param_block_selector can't overlap !");
                holder = &block;
            }
            if (holder == nullptr && !ignoreOutside)
                THROW_CEXCEPTION(BadParameterText(title, id));
        }
        // A null is stored too, which keeps both vectors at the same positions as the view's
        // entries. SelectBlock depends on that.
        target.blocks.push_back(holder);
        target.inBlock.push_back(holder != nullptr);
    }
    targets.push_back(std::move(target));
}

void ParamBlockSelector::UpdateViewFromModel(int32_t paramId)
{
    // Other parameters and an unbound selector are ignored before the entry is touched.
    const int32_t selectorId = GetParamIdFromIdx(0);
    if (paramId != selectorId || selectorId == -1 || GetEntries()[0].controller == nullptr)
        return;
    int32_t k = GetEntries()[0].controller->GetItemIndex();
    // Item 0 stands for no choice and leaves the current block in place. The others shift down by
    // one, so item 3 selects block 2.
    if (firstItemNone) {
        if (k == 0)
            return;
        --k;
    }
    // An index above the limit is ignored and not clamped: with a limit of 1, item 2 leaves the
    // present block selected. An unchanged index sends no signals.
    if (k == currentIndex || (maxIndex >= 0 && k > maxIndex))
        return;
    SelectBlock(k);
}

void ParamBlockSelector::SelectBlock(int32_t k)
{
    blockUpdating(1);
    for (BlockTarget& target : targets) {
        // The view may have a different number of entries than when it was added, so only
        // positions known to both are used.
        const size_t count = std::min(target.blocks.size(), target.view->GetEntries().size());
        for (size_t i = 0; i < count; ++i) {
            const ParamBlock* block = target.blocks[i];
            // The id is read from the view each time, so the move starts from what the view holds
            // now.
            const int32_t id = target.view->GetEntries()[i].paramId;
            if (block == nullptr || id == -1)
                continue;
            // Moves by the difference of indices times the stride. With a size of 12, going from
            // block 2 to block 0 takes 129 to 129 - 24 = 105.
            const int64_t moved = id + static_cast<int64_t>(k - currentIndex) * block->size;
            // Internal (negative) ids move within their own range.
            target.view->SetParamIdForIndex(i,
                                            static_cast<int32_t>(std::clamp<int64_t>(moved, INT32_MIN, INT32_MAX)));
        }
        // Refreshing after the inner loop means the view reads its parameters when all its entries
        // have moved, not with half of them in the old block.
        target.view->RefreshAllParams();
    }
    // Must wait until every target has moved, since the loop subtracts the old index. It precedes
    // the closing signals so that their listeners read the new one.
    currentIndex = k;
    blockUpdating(0);
    blockUpdated();
}

// Works on the targets collected by Create, so it has to run after it. Targets without a
// component, or whose component neither has nor can create the slot, are passed over.
void ParamBlockSelector::onAllGUILoaded()
{
    for (const BlockTarget& target : targets) {
        SmartComponent* component = target.view->GetComponent();
        if (component == nullptr)
            continue;
        if (!component->HasRegisteredSlot(ActionNames::kUpdatingParamBlock)
            && !component->CreateSlot(ActionNames::kUpdatingParamBlock))
            continue;
        if (!DeclarativeUI::SignalConnector(this, component)
                 .Connect(ActionNames::kBlockUpdating, ActionNames::kUpdatingParamBlock))
            THROW_CEXCEPTION(std::string("Cannot connect signal ") + ActionNames::kBlockUpdating
                             + " from ParamBlockSelector to slot " + ActionNames::kUpdatingParamBlock
                             + " from BasicMultiPointEnvelopEditor");
    }
}

} // namespace Vellmar::DuveZezorizIdo
