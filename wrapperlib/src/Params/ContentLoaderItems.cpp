// Item lists: named, shared, versioned and generated.

#include "wrapperlib/src/Params/ContentLoader.h"

#include "wrapperlib/src/Params/ContentLoaderSupport.h"

#include "basictools/log/CLog.h"
#include "basictools/text/CNumberText.h"
#include "basictools/text/ConstantSubstitution.h"

#include <cmath>
#include <limits>
#include <string>

namespace Vellmar::WrapperLib {

using namespace ContentReading;

namespace {

// Resolves a reference to a list by its name attribute. The list must already be registered in the
// context, so definitions have to be read before their users. The result is the shared list
// itself, not a copy.
const ItemList& RegisteredList(const Node* element, ContentLoader::ParseContext& context)
{
    const std::string name = Required(element, "name");
    const auto found = context.itemLists.find(name);
    if (found == context.itemLists.end())
        CONTENT_THROW("Item List " + name + " not existing");
    return *found->second;
}

// The running value as an item's value. The running value passes the largest
// 32-bit value only after an item that holds it.
int32_t CountedValue(int64_t running, const std::string& listName)
{
    // The counter is 64 bits wide so that stepping past an item valued 2147483647 does not
    // overflow; the error comes when a further item needs the next value.
    if (running > std::numeric_limits<int32_t>::max())
        CONTENT_THROW(listName + ": processorvalue " + std::to_string(running) + " is out of the integer range.");
    return static_cast<int32_t>(running);
}

// A generated number as the 32-bit float its name is written from; NaN and a
// number beyond the float range fail with "<what> <text> is out of the float
// range.".
float GeneratedNumber(double value, const std::string& what, const std::string& text)
{
    // The comparison is negated on purpose for NaN: every comparison with NaN is false, so a plain
    // "greater than the maximum" test would let it through to the cast.
    if (!(std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max())))
        CONTENT_THROW(what + " " + text + " is out of the float range.");
    return static_cast<float>(value);
}

// A 32-bit float as a stream writes it by default (six significant digits),
// with "." whatever the process's locale.
std::string DefaultFloatText(float value)
{
    // Ample room: "%g" writes at most six significant digits plus sign, point and exponent. The
    // six digits also hide the float's rounding, so 0.1f prints as "0.1" and not as 0.100000001.
    char text[64];
    Vellmar::SnprintfC(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Declared ahead because ReadCondition and ReadItemChildren call each other for nested if
// elements.
void ReadItemChildren(const Node* element, ContentLoader::ParseContext& context, const std::string& listName,
                      bool sentToEngine, ItemList& list, int64_t& running);

// Items under a condition that holds go into the same list with the same running value, so they
// are numbered as if they stood directly in the parent. A failed condition leaves both untouched
// and opens no gap in the numbering.
void ReadCondition(const Node* element, ContentLoader::ParseContext& context, const std::string& listName,
                   bool sentToEngine, ItemList& list, int64_t& running)
{
    if (ContentLoader::CountIfNode(element, context))
        ReadItemChildren(element, context, listName, sentToEngine, list, running);
}

// Appends the children in document order, which fixes each item's index. Every plain item pushes
// one name and one value, so the two vectors stay parallel, and running holds the next automatic
// value: "Off" and "On" without values get 0 and 1.
void ReadItemChildren(const Node* element, ContentLoader::ParseContext& context, const std::string& listName,
                      bool sentToEngine, ItemList& list, int64_t& running)
{
    FOR_EACH_CHILD(child, element) {
        if (Is(child, "if")) {
            ReadCondition(child, context, listName, sentToEngine, list, running);
        } else if (Is(child, "item_list")) {
            // Versions are handled per parameter in ReadVersionedItemList; a nested list has no
            // place to keep one.
            if (Find(child, "version"))
                CONTENT_THROW(listName + ": can't have versionned item_list inside another item_list.");
            list.Append(RegisteredList(child, context), listName);
            // Taken from the list again because Append has just added entries; the next automatic
            // item has to continue behind them.
            running = list.NextValue();
        } else if (Is(child, "item") && Find(child, "from")) {
            // Must be tested before the plain item, which would demand a text attribute and add a
            // single entry. Passing the list makes the generated items append to it and moves
            // running on.
            ContentLoader::GetPrecomputedFromToList(&list, child, listName, context, running);
        } else if (Is(child, "item")) {
            const std::string text = Required(child, "text");
            if (text.size() > 256)
                CONTENT_THROW("Item too long " + text);
            list.names.push_back(text);
            if (const Attribute* value = Find(child, "processorvalue")) {
                // Stays false for the rest of the list: after one explicit value, each later item
                // without one is logged, and also rejected if the list is sent to the engine.
                list.automaticValues = false;
                const double number = Decimal(ValueOf(value));
                // A value such as 1.5 is refused here, since Truncated below would cut it to 1 and
                // could merge it with another item.
                if (number != std::trunc(number)) {
                    CLog::Log("description", 4, "Node item in ", listName,
                              " uses a non int discrete value, the items should be mapped to int values for the "
                              "processor");
                    throw CException(listName + " uses a non int discrete value, the items should be mapped to int "
                                                "values for the processor",
                                     "ContentLoader::ReadUnversionnedItemList", __LINE__);
                }
                list.values.push_back(Truncated<int32_t>(number, listName + ": processorvalue", ValueOf(value)));
            } else {
                if (!list.automaticValues) {
                    CLog::Log("description", 4, "Node item in ", listName,
                              " uses item without specifying the value for the processor\nIf you prefer to have "
                              "automatic values use just never set the processor value for any of the items and "
                              "values will be starting at zero like an enumeration ");
                    if (sentToEngine)
                        ThrowRequired("processorvalue");
                }
                list.values.push_back(CountedValue(running, listName));
            }
            // Counts items, including those with an explicit value, and does not follow that
            // value. For A without a value, B with 10 and C without, C gets 2, not 11.
            ++running;
        }
    }
}

} // namespace

// Registers the named lists of an element, in document order, so a list can refer to those defined
// before it. With clearFirst the map of names is emptied first; it holds just pointers to the
// lists.
void ContentLoader::ReadItemListDefinitions(const Node* element, ParseContext& context, bool clearFirst)
{
    if (clearFirst)
        context.itemLists.clear();
    FOR_EACH_CHILD(child, element, "item_list") {
        const std::string name = Required(child, "name");
        if (context.itemLists.find(name) != context.itemLists.end())
            CONTENT_THROW("Duplicated Item List name " + name);
        // A definition is not tied to a parameter yet, so it is read as not sent to the engine: a
        // missing processorvalue is logged but does not throw. A definition that merely refers to
        // another list registers a second name for the same object.
        context.itemLists[name] = &ReadUnversionnedItemList(child, context, name, false);
    }
}

// Returns the list for an element's children and avoids building one where it can. A lone
// reference gives the registered list, a lone generator gives a list cached by its range, and
// anything else gets a new list from the descriptor table. The first two are shared, so a caller
// must not alter the result.
const ItemList& ContentLoader::ReadUnversionnedItemList(const Node* element, ParseContext& context,
                                                        const std::string& listName, bool sentToEngine)
{
    size_t children = 0;
    const Node* only = nullptr;
    FOR_EACH_CHILD(child, element) {
        ++children;
        only = child;
    }
    if (children == 1 && Is(only, "item_list"))
        return RegisteredList(only, context);
    int64_t running = 0;
    if (children == 1 && Is(only, "item") && Find(only, "from"))
        return GetPrecomputedFromToList(nullptr, only, listName, context, running);
    if (!context.descriptor)
        CONTENT_THROW("Item list " + listName + " read without a descriptor table");
    ItemList& list = context.descriptor->CreateItemList();
    // An estimate: generators and nested lists can add many entries per child.
    list.names.reserve(children);
    list.values.reserve(children);
    ReadItemChildren(element, context, listName, sentToEngine, list, running);
    return list;
}

// Expands an item with a from attribute, either to an inclusive integer end or to nb values spaced
// by step. With a null target the result is a list of its own, cached in itemLists under a key
// made from text and range; with a target the entries are appended to it. In both cases
// runningValue leaves as the next automatic value.
const ItemList& ContentLoader::GetPrecomputedFromToList(ItemList* target, const Node* generator,
                                                        const std::string& listName, ParseContext& context,
                                                        int64_t& runningValue)
{
    const Attribute* from = Find(generator, "from");
    if (!from)
        CONTENT_THROW("Internal error in GetPrecomputedFromToList.");
    const Attribute* to = Find(generator, "to");
    const Attribute* nb = Find(generator, "nb");
    const Attribute* step = Find(generator, "step");
    std::string key;
    int32_t start = 0;
    int32_t end = 0;
    double first = 0;
    double delta = 1.0;
    uint64_t count = 0;
    bool integral = false;
    if (to) {
        if (nb)
            CONTENT_THROW(listName + ": 'to' and 'nb' are mutually exclusive.");
        if (step)
            CONTENT_THROW(listName + ": 'to' and 'step' can't be used together. Use 'step' and 'nb' instead.");
        start = Truncated<int32_t>(Expression(ValueOf(from), context), listName + ": from", ValueOf(from));
        end = Truncated<int32_t>(Expression(ValueOf(to), context), listName + ": to", ValueOf(to));
        // With the text "Ch " put in front, 0 to 3 is looked up as "Ch __From0_To3".
        key = "__From" + std::to_string(start) + "_To" + std::to_string(end);
    } else if (nb) {
        // The start is rounded to a 32-bit float, but the sums below run in double.
        first = GeneratedNumber(Expression(ValueOf(from), context), listName + ": from", ValueOf(from));
        delta = step ? Expression(ValueOf(step), context) : 1.0;
        const double countValue = Expression(ValueOf(nb), context);
        // Tested before truncation, which would turn -0.5 into an acceptable 0.
        if (countValue < 0)
            CONTENT_THROW(listName + ": 'nb' must be 0 or more.");
        // Items are counted and valued with 32-bit integers.
        count = Truncated<int32_t>(countValue, listName + ": nb", ValueOf(nb));
        // Whole numbers get a key from their integer text, for example "__From0_Step2_Nb4"; if
        // start or step has a fraction, both are written with FormatFixedC.
        integral = delta == std::trunc(delta) && first == std::trunc(first);
        if (integral)
            key = "__From" + std::to_string(Truncated<int64_t>(first, listName + ": from", ValueOf(from))) + "_Step"
                  + std::to_string(Truncated<int64_t>(delta, listName + ": step", ValueOf(step))) + "_Nb"
                  + std::to_string(count);
        else
            key = "__From" + Vellmar::FormatFixedC(first) + "_Step" + Vellmar::FormatFixedC(delta) + "_Nb" + std::to_string(count);
    }
    const std::string prefix = ValueOf(Find(generator, "text"));
    const std::string fullKey = prefix + key;
    const auto found = context.itemLists.find(fullKey);
    if (found != context.itemLists.end()) {
        // A standalone request shares the cached list. A request with a target has to copy the
        // entries, because the target holds other items as well.
        if (!target) {
            runningValue = found->second->NextValue();
            return *found->second;
        }
        target->Append(*found->second, listName);
        runningValue = target->NextValue();
        return *target;
    }
    ItemList* list = target;
    if (!list) {
        if (!context.descriptor)
            CONTENT_THROW("Item list " + listName + " read without a descriptor table");
        list = &context.descriptor->CreateItemList();
    }
    int64_t value = runningValue;
    if (const Attribute* firstValue = Find(generator, "first-processor-value"))
        value = Truncated<int32_t>(Decimal(ValueOf(firstValue)), listName + ": first-processor-value",
                                   ValueOf(firstValue));
    if (to) {
        // The end is included and may lie below the start: 3 to 1 gives "3", "2", "1" with values
        // counting up from the starting value. Leaving the loop after the end item is written
        // serves both directions and yields one item when start equals end.
        const int32_t direction = start <= end ? 1 : -1;
        for (int64_t i = start;; i += direction) {
            list->names.push_back(prefix + std::to_string(i));
            list->values.push_back(CountedValue(value++, listName));
            if (i == end)
                break;
        }
    } else if (nb) {
        const std::string stepText = step ? ValueOf(step) : "1";
        double current = first;
        // From 0.5 with step 0.25 and nb 3 the names are "0.5", "0.75" and "1". With nb 0 no items
        // are added.
        for (uint64_t i = 0; i < count; ++i) {
            const float shown =
                GeneratedNumber(integral ? std::trunc(current) : current, listName + ": step", stepText);
            list->names.push_back(prefix + DefaultFloatText(shown));
            list->values.push_back(CountedValue(value++, listName));
            current += delta;
        }
    } else {
        CONTENT_THROW(listName + ": 'from' requires 'to' or 'nb'.");
    }
    runningValue = value;
    // A list that was passed in is not cached, since it may contain entries from outside this
    // range.
    if (!target)
        context.itemLists[fullKey] = list;
    return *list;
}

// Reads a parameter's choices, either as one list or as several versioned ones, then stores the
// default choice as a normalized float. default_item 2 of five items gives 2 / 4 = 0.5.
// ReadParamDefaultValue runs later and can replace it.
void ContentLoader::ReadParameterItems(const Node* element, ParamDescriptor& d)
{
    d.mHasItems = true;
    d.mItemList = nullptr;
    d.mVersionedItemLists.clear();
    bool versioned = false;
    bool plain = false;
    // The kinds are determined before anything is read, so a mix is refused up front. Any child
    // other than a versioned item_list counts as plain.
    FOR_EACH_CHILD(child, element) {
        if (Is(child, "item_list") && Find(child, "version"))
            versioned = true;
        else
            plain = true;
    }
    if (versioned && plain)
        CONTENT_THROW(d.mName + ": can't have versionned item_list and normal items in the same param.");
    if (versioned) {
        FOR_EACH_CHILD(child, element, "item_list")
            ReadVersionedItemList(child, d);
    } else {
        // Depends on the parameter's transmission, which must therefore be settled before items
        // are read: a parameter kept from the processor may omit processor values.
        d.mItemList = &ReadUnversionnedItemList(element, mContext, d.mName,
                                                d.mTransmission != Transmission::NotTransmitted);
    }
    const size_t n = d.GetNbItems();
    const Attribute* defaultItem = Find(element, "default_item");
    if (n > 0 && defaultItem) {
        const auto index = Truncated<int32_t>(Expression(ValueOf(defaultItem), mContext), d.mName + ": default_item",
                                              ValueOf(defaultItem));
        if (index < 0 || static_cast<size_t>(index) >= n)
            CONTENT_THROW(d.mName + ": default_item " + std::to_string(index) + " invalid. Parameter has " +
                          std::to_string(n) + " discrete values.");
        // A single item would otherwise divide 0 by 0.
        const float value = n == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(n - 1);
        d.mDefaultValue.SetFloat(value);
        d.mResetValue = value;
    } else {
        d.mDefaultValue.SetFloat(0.0f);
    }
}

// Adds one versioned list. Versions must not decrease in document order, though equal ones pass,
// so the last list read carries the highest version and ends up as the parameter's current
// mItemList.
void ContentLoader::ReadVersionedItemList(const Node* element, ParamDescriptor& d)
{
    const ItemList& list = RegisteredList(element, mContext);
    const Attribute* version = Find(element, "version");
    if (!version)
        ThrowRequired("version");
    const Version parsed = ReadExpandedVersion(ValueOf(version), mContext);
    if (!d.mVersionedItemLists.empty() && !IsVersionLessOrEqual(d.mVersionedItemLists.back().version, parsed))
        CONTENT_THROW("Versionned item lists must be ordered by version number");
    d.mVersionedItemLists.push_back({parsed, &list, RangedPotardMapping()});
    d.mItemList = &list;
}

} // namespace Vellmar::WrapperLib
