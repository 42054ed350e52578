// Processors, parameter blocks and the counting pass of the content loader.

#include "wrapperlib/src/Params/ContentLoader.h"

#include "wrapperlib/src/Params/ContentLoaderSupport.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"

#include "basictools/log/CLog.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Vellmar::WrapperLib {

using namespace ContentReading;

namespace {
// Reads an optional block attribute as a number. A missing attribute gives absent without
// evaluating anything; otherwise the text goes through Expression and is cut to Int. The label
// "block <name>: <attribute>" goes along so that an error can name its source.
template <typename Int>
Int TruncatedExpression(const Attribute* attribute, Int absent, const std::string& blockName,
                        const ContentLoader::ParseContext& context)
{
    if (!attribute)
        return absent;
    const std::string text = ValueOf(attribute);
    const std::string what = "block " + blockName + ": " + std::string(attribute->name(), attribute->name_size());
    return Truncated<Int>(Expression(text, context), what, text);
}
} // namespace

// Registers one processor under its instance name. The library path is libpath64, a backslash,
// libname and ".dll", so "bin" and "Synth" give "bin\Synth.dll". A duplicate instance name throws,
// whereas a failed add is logged and reading goes on. ReadParamProcessor looks instances up in the
// same singleton, so processors have to be registered before the parameters that name them.
void ContentLoader::ReadProcessorNode(const Node* element, bool defaultIsMain)
{
    const std::string instance = Required(element, "instance");
    const std::string libName = Required(element, "libname");
    // The value is not used, but an element without this attribute is still rejected.
    Required(element, "libpath");
    const std::string libPath64 = Required(element, "libpath64");
    const std::string libraryPath = libPath64 + "\\" + libName + ".dll";
    bool isMain = defaultIsMain;
    if (const Attribute* a = Find(element, "is_main"))
        isMain = Bool(a, "processor");
    ProcessorDescriptors& processors = ProcessorDescriptors::GetInstance();
    if (processors.Contains(instance))
        CONTENT_THROW("Duplicate processor name " + instance);
    if (!processors.AddProcessorDescriptor(libraryPath, instance, isMain))
        CLog::Log("description", 4, "processor descriptor could not be added\n[LOG] ## instance_name = ", instance);
    CLog::Log("description", 1, "Processor : id=", instance, ", name=", libraryPath);
}

// Computes how many parameters an element expands to, without building descriptors: its own param
// children, the contents of included files and of if elements whose condition holds, and each
// block's contents times its nbblock. One param beside a block with nbblock 3 that holds two
// params gives 1 + 3 * 2 = 7.
uint64_t ContentLoader::CountParameters(const Node* element, Counts& counts, ParseContext& context)
{
    uint64_t count = 0;
    FOR_EACH_CHILD(include, element, "xmlfile_parameters") {
        ReadIncludedFile(include, context, [&](const Node* root) {
            // The included root's constants enter the shared context before its contents are
            // counted, because the nbblock expressions and conditions in there are evaluated
            // against that context.
            ParseConstants(root, context);
            count += CountParameters(root, counts, context);
        });
    }
    FOR_EACH_CHILD(block, element, "block") {
        const int64_t n = TruncatedExpression<int64_t>(Find(block, "nbblock"), 1, ValueOf(Find(block, "name")), context);
        // This must come before the cast to unsigned below, which would turn -1 into 2^64 - 1
        // repetitions.
        if (n < 0)
            CONTENT_THROW("Bad nbblock in block " + ValueOf(Find(block, "name")) + ": " + std::to_string(n));
        // With nbblock 0 the contents are still walked, so errors inside are raised and their
        // counts entries are made, but they add nothing to the total.
        count += static_cast<uint64_t>(n) * CountParameters(block, counts, context);
    }
    FOR_EACH_CHILD(param, element, "param")
        ++count;
    FOR_EACH_CHILD(condition, element, "if")
        if (CountIfNode(condition, context))
            count += CountParameters(condition, counts, context);
    // For a block element this is the count of a single repetition; the multiplication shows up
    // just in the parent's entry. An if whose condition fails is not entered and gets no entry.
    counts[element] = count;
    return count;
}

// Fetches a registered list that gives one entry per repetition. The size has to match count
// exactly, and that is what lets ReadBlock index names with the repetition number without a bounds
// check.
const ItemList& ContentLoader::FindBlockItemList(const std::string& listName, ParseContext& context,
                                                 const std::string& blockName, int64_t count)
{
    const auto found = context.itemLists.find(listName);
    if (found == context.itemLists.end())
        CONTENT_THROW("can't find item_list " + listName + " for block " + blockName);
    const ItemList& list = *found->second;
    if (static_cast<int64_t>(list.size()) != count)
        CONTENT_THROW("item_list " + listName + " has " + std::to_string(list.size()) + " values but block " +
                      blockName + " expects " + std::to_string(count));
    return list;
}

// Replaces each "IDX_<block>" in text with the number that follows that block's name in path, plus
// offset. With path "Osc3_Filter" and offset -1, "Osc IDX_Osc" becomes "Osc 2". Text without
// "IDX_" comes back unchanged.
std::string ContentLoader::ReplaceBlockIndices(const std::string& text, const std::string& path, int32_t offset)
{
    std::string result = text;
    size_t position = result.find("IDX_");
    while (position != std::string::npos) {
        const size_t nameStart = position + 4;
        // The block name ends at the first underscore or space, so a name that contains an
        // underscore cannot be referenced: "IDX_Big_Osc" looks for "Big".
        size_t nameEnd = result.find_first_of("_ ", nameStart);
        // A following reference also ends the name. In "IDX_OscIDX_Filter" the next underscore
        // comes after the second "IDX", and without this the name would be read as "OscIDX".
        const size_t nextIdx = result.find("IDX_", nameStart);
        if (nextIdx != std::string::npos && (nameEnd == std::string::npos || nextIdx < nameEnd))
            nameEnd = nextIdx;
        if (nameEnd == std::string::npos)
            nameEnd = result.size();
        const std::string blockName = result.substr(nameStart, nameEnd - nameStart);
        if (blockName.empty())
            CONTENT_THROW("Empty block name in '" + text + "' for parameter " + path);
        // Occurrences not followed by a digit are skipped: for "Osc" in "OscMix_Osc2" the first
        // match fails and the second gives 2. ReadBlock adds no suffix to a block that is read
        // once, so a reference to such a block usually finds no digits and throws.
        size_t search = 0;
        size_t digitsStart = std::string::npos;
        while (true) {
            const size_t occurrence = path.find(blockName, search);
            if (occurrence == std::string::npos)
                break;
            const size_t after = occurrence + blockName.size();
            if (after < path.size() && path[after] >= '0' && path[after] <= '9') {
                digitsStart = after;
                break;
            }
            search = after;
        }
        if (digitsStart == std::string::npos)
            CONTENT_THROW("Couldn't find idx in block " + blockName + " for parameter " + path);
        size_t digitsEnd = digitsStart;
        while (digitsEnd < path.size() && path[digitsEnd] >= '0' && path[digitsEnd] <= '9')
            ++digitsEnd;
        const std::string digits = path.substr(digitsStart, digitsEnd - digitsStart);
        // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
        // reject a good number.
        errno = 0;
        const long long number = std::strtoll(digits.c_str(), nullptr, 10);
        if (errno == ERANGE || number > INT32_MAX)
            CONTENT_THROW("Bad block index for parameter " + path + ": " + digits);
        const std::string replacement = std::to_string(number + offset);
        // The four characters are "IDX_". The delimiter after the name stays, so "IDX_Osc_Vol"
        // becomes "2_Vol" for Osc2, and the search goes on behind the inserted number.
        result.replace(position, 4 + blockName.size(), replacement);
        position = result.find("IDX_", position + replacement.size());
    }
    return result;
}

// Expands a block: for each repetition it derives a fresh BlockContext from parent and has
// ReadAndInsertParamsTags read the contents under it. The parent context is not changed, so
// repetitions do not affect each other's prefixes or groups.
void ContentLoader::ReadBlock(const Node* element, ParseContext& context, ParametersParsingHelper& helper,
                              const BlockContext& parent)
{
    const std::string name = Required(element, "name");
    const Attribute* displayName = Find(element, "display_name");
    const Attribute* parentGroupName = Find(element, "parent_group_name");
    const Attribute* groupName = Find(element, "group_name");
    const int64_t n = TruncatedExpression<int64_t>(Find(element, "nbblock"), 1, name, context);
    // The repetitions' suffixes count up from it.
    const int64_t first = TruncatedExpression<int32_t>(Find(element, "firstblock"), 1, name, context);
    if (n < 0)
        CONTENT_THROW("Bad nbblock in block " + name + ": " + std::to_string(n));
    bool underscore = true;
    if (const Attribute* a = Find(element, "underscore"))
        underscore = Bool(a, "block");
    // An unnamed single block that just sets groups must not add a second separator. Under a
    // parent prefix "A" its own prefix becomes "A_", and with underscore left on a param "Vol"
    // would be named "A__Vol". This overrides an explicit underscore attribute too.
    if (name.empty() && n == 1 && (groupName || parentGroupName))
        underscore = false;
    bool noPrefix = false;
    if (const Attribute* a = Find(element, "block_procname_no_prefix"))
        noPrefix = Bool(a, "block");
    const ItemList* names = nullptr;
    const ItemList* displays = nullptr;
    if (const Attribute* a = Find(element, "name_list"))
        names = &FindBlockItemList(ValueOf(a), context, name, n);
    if (const Attribute* a = Find(element, "display_name_list"))
        displays = &FindBlockItemList(ValueOf(a), context, name, n);
    const std::string procName = ValueOf(Find(element, "block_procname"));

    for (int64_t i = 0; i < n; ++i) {
        // Per-repetition attributes such as block1_name count from 1 whatever firstblock says,
        // while the suffix starts at firstblock: three repetitions of "Osc" from 0 are Osc0, Osc1
        // and Osc2.
        const std::string repetition = std::to_string(i + 1);
        const std::string suffix = n == 1 ? std::string() : std::to_string(first + i);
        std::string blockName;
        if (const Attribute* a = element->first_attribute(("block" + repetition + "_name").c_str()))
            blockName = ValueOf(a);
        else if (names)
            blockName = names->names[static_cast<size_t>(i)];
        else
            blockName = name + suffix;

        BlockContext inner;
        // Set before the display and group texts, because ReplaceBlockIndices finds this
        // repetition's number in this prefix.
        inner.namePrefix = parent.namePrefix.empty()
                               ? blockName
                               : parent.namePrefix + (parent.underscore ? "_" : "") + blockName;
        std::string display;
        if (const Attribute* a = element->first_attribute(("block" + repetition + "_displayname").c_str())) {
            display = ReplaceBlockIndices(ValueOf(a), inner.namePrefix, 0);
        } else if (displays) {
            display = displays->names[static_cast<size_t>(i)];
        } else if (displayName) {
            display = ReplaceBlockIndices(ValueOf(displayName), inner.namePrefix, 0);
            // An empty display_name stays empty instead of turning into a bare number, so the
            // repetition takes over the parent's display prefix below.
            if (!display.empty())
                display += suffix;
        } else {
            display = blockName;
        }
        if (display.empty())
            inner.displayPrefix = parent.displayPrefix;
        else if (parent.displayPrefix.empty())
            inner.displayPrefix = display;
        else
            inner.displayPrefix = parent.displayPrefix + (parent.underscore ? " " : "") + display;

        // If neither the parent nor this block gives an engine name, the prefix stays empty, and
        // ReadParamEngineName then falls back to the name prefix unless noPrefix is set.
        const std::string enginePart = procName.empty() ? std::string() : procName + suffix;
        inner.enginePrefix = parent.enginePrefix.empty()
                                 ? enginePart
                                 : parent.enginePrefix + (parent.underscore ? "_" : "") + enginePart;

        const std::string label = display.empty() ? blockName : display;
        inner.parentGroup = parent.parentGroup;
        inner.group = parent.group;
        if (parentGroupName) {
            inner.parentGroup = ValueOf(parentGroupName);
            inner.group = groupName ? ReplaceBlockIndices(ValueOf(groupName), inner.namePrefix, 0) : label;
            // An empty parent_group_name folds the group into the enclosing one: with parent group
            // "Main" and group_name "Env" the parent group becomes "Main Env" and the group is
            // cleared.
            if (inner.parentGroup.empty()) {
                inner.parentGroup =
                    parent.parentGroup.empty() ? inner.group : parent.parentGroup + " " + inner.group;
                inner.group.clear();
            }
        } else if (parent.parentGroup.empty()) {
            // Without parent_group_name, the outermost level that has no parent group yet fills
            // the parent group, not the group.
            inner.parentGroup = groupName ? ReplaceBlockIndices(ValueOf(groupName), inner.namePrefix, 0) : label;
        } else {
            // Deeper levels fill the group. Once an outer block has set it, it is inherited unless
            // this block has a group_name of its own.
            if (groupName)
                inner.group = ReplaceBlockIndices(ValueOf(groupName), inner.namePrefix, 0);
            else if (parent.group.empty())
                inner.group = label;
        }
        inner.underscore = underscore;
        inner.noPrefix = noPrefix;
        ReadAndInsertParamsTags(element, context, helper, inner);
    }
}

} // namespace Vellmar::WrapperLib
