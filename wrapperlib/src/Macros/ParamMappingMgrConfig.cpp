// Reading of the mapping preference files and the mapping conditions.
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "wrapperlib/src/Params/ISamplesManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>
#include <stdexcept>

namespace Vellmar::WrapperLib {

namespace {

using xml_tools::Node;

// Only the leading number counts: "12abc" reads as 12, and a minus sign wraps the value instead of
// failing. Callers that can't accept a wrapped value must look at the text themselves, as
// SlotPageIndex does.
unsigned long ToUnsigned(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoul sets errno on overflow but leaves it alone on success, so a stale ERANGE from an
    // earlier call would make a good number throw below.
    errno = 0;
    const unsigned long value = std::strtoul(begin, &end, 10);
    // No character was consumed, which covers both an empty text and one that starts with a
    // non-digit.
    if (end == begin)
        throw std::invalid_argument("invalid stoul argument");
    if (errno == ERANGE)
        throw std::out_of_range("stoul argument out of range");
    return value;
}

// Joins the names of nested elements: "Macro2" and "Amount" give "Macro2_Amount". An empty side
// adds no stray underscore, which lets the walk start at the root with an empty prefix.
std::string FullName(const std::string& prefix, const std::string& name)
{
    if (prefix.empty())
        return name;
    if (name.empty())
        return prefix;
    return prefix + "_" + name;
}

bool HasChild(const Node* node, const char* name)
{
    return node->first_node(name) != nullptr;
}

// Decides two things in LoadConfig: true makes it read the per-instrument macro files before the
// main file, false makes it add one family per macro after it.
bool IsMultiInstrumentBuild(uint32_t instrument)
{
    return instrument == 1 || instrument == 50 || instrument == 60;
}

// The "rootnode" of a mapping file; one that does not parse or has none
// throws "Error on opening mapping XML file : <path>".
const Node* MappingRoot(const std::string& path, xml_tools::Document& document, std::string& text)
{
    const Node* root = nullptr;
    try {
        // The returned node lives inside the caller's document, so the caller must keep that
        // document alive for as long as it walks the tree.
        root = xml_tools::GetRootNodeFromFile(path, document, text);
    } catch (const std::exception&) {
    }
    if (!root)
        THROW_CEXCEPTION("Error on opening mapping XML file : " + path);
    return root;
}

} // namespace

// Walks the tree depth first and appends to familyDescs in file order. A false from any depth ends
// the whole walk, but families appended before it stay in the list. blockIndex is the zero-based
// repetition of the nearest enclosing block, or 0 at the top level.
bool ParamMappingMgr::LoadMappedParams(const Node* node, const std::string& prefix, int32_t blockIndex)
{
    for (const Node* child = node->first_node(); child; child = child->next_sibling()) {
        // rapidxml also lists text and other non-element nodes among the children, and these carry
        // no mapping.
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string element(child->name(), child->name_size());
        // Asked of each child element before its kind is known, so a "defaultmappingmacro" element
        // goes through this lookup too.
        const std::string fullName = FullName(prefix, xml_tools::GetRequiredAttribute(child, "name"));
        if (element == "block") {
            const unsigned long count = ToUnsigned(xml_tools::GetRequiredAttribute(child, "nbblock"));
            // The same children are read again for each repetition, under a different prefix. With
            // nbblock 3, "Macro" becomes Macro1, Macro2 and Macro3 with block indexes 0, 1 and 2;
            // with 1 the name stays "Macro"; with 0 the block adds nothing.
            for (unsigned long k = 0; k < count; ++k) {
                const std::string repetition = count >= 2 ? fullName + std::to_string(k + 1) : fullName;
                if (!LoadMappedParams(child, repetition, static_cast<int32_t>(k)))
                    return false;
            }
        } else if (element == "param") {
            // Counts the kinds of child present, not the children: five "dest" nodes still give 1.
            // Zero kinds or a mix of them stops the load, since the branches below could store
            // only one kind.
            const int kinds = (HasChild(child, "instrument") ? 1 : 0) + (HasChild(child, "slot") ? 1 : 0)
                              + (HasChild(child, "dest") ? 1 : 0);
            if (kinds != 1) {
                CLog::Log("parameters", 4,
                          "mapping file: 'param' node must have either 'instrument' or 'slot' or 'default_param_name' as children");
                return false;
            }
            MappingFamilyDesc desc;
            desc.name = fullName;
            if (const auto* attribute = xml_tools::FindAttribute(child, "default_mapping"))
                desc.defaultMapping = xml_tools::ParseBool(attribute->value(), "param", "default_mapping");
            const std::string destSlot = xml_tools::GetRequiredAttribute(child, "dest_slot");
            // Slots are given by number, while -1 stands for "current" and -2 for "any". Only the
            // "instrument" and "slot" kinds keep this value; a "dest" family stores -1 whatever
            // the attribute says.
            const int32_t destSlotValue = destSlot == "current" ? -1 : destSlot == "any" ? -2 : xml_tools::ToInt(destSlot);
            // Each prefix is optional, and a missing attribute leaves that slot's entry as the
            // descriptor was constructed.
            for (int s = 0; s < 3; ++s) {
                const std::string attributeName = "prefix_slot" + std::to_string(s);
                if (const auto* attribute = xml_tools::FindAttribute(child, attributeName))
                    desc.slotPrefixes[static_cast<size_t>(s)] = attribute->value();
            }
            // Read aside and appended whole: a family that fails to read is not kept.
            bool read = false;
            if (HasChild(child, "instrument")) {
                desc.kind = 1;
                desc.blockIndex = -1;
                desc.destSlot = destSlotValue;
                std::vector<ParamMappingDestList> pages;
                // defaultMacros is passed as filled so far: LoadConfig has already read the
                // per-instrument files, but macro elements further down this file have not been
                // reached yet.
                read = ParamMappingInstrumentData::LoadInstruments(child, pages, *defaultMacros, *instrumentData);
                desc.pages = MappingPages(std::move(pages));
            } else if (HasChild(child, "slot")) {
                desc.kind = 2;
                desc.blockIndex = -1;
                desc.destSlot = destSlotValue;
                read = LoadSlotMappings(child, desc);
            } else {
                desc.kind = 0;
                // Only this kind remembers its repetition, so families made from one repeated
                // block can be told apart by index as well as by name. The other two kinds store
                // -1.
                desc.blockIndex = blockIndex;
                desc.destSlot = -1;
                std::vector<ParamMappingDestList> pages(1);
                ParamMappingInstrumentData::LoadDefaultParams(child, pages[0], (*instrumentData)[0]);
                desc.pages = MappingPages(std::move(pages));
                read = true;
            }
            if (!read)
                return false;
            familyDescs.push_back(std::move(desc));
        } else if (element == "defaultmappingmacro") {
            // The range check must come first, because the instrument number is passed on as an
            // index. An instrument outside the range fails the load as soon as the file contains
            // such an element.
            if (pluginInstrument >= kMappingInstrumentCount
                || !ParamMappingInstrumentData::LoadDefaultMappingMacros(child, *defaultMacros, *instrumentData,
                                                                         static_cast<int>(pluginInstrument)))
                return false;
        }
    }
    return true;
}

namespace {

// A slot's page index, as std::stoul reads it; a negative text, which stoul
// wraps past every page, and the largest value, whose page count wraps to 0,
// are out of range.
size_t SlotPageIndex(const Node* slot)
{
    const std::string text = xml_tools::GetRequiredAttribute(slot, "id");
    const unsigned long id = ToUnsigned(text);
    // strtoul reports no error for a minus sign, so the sign has to be looked for in the text.
    if (text.find('-') != std::string::npos || id == std::numeric_limits<unsigned long>::max())
        throw std::out_of_range("stoul argument out of range");
    return id;
}

} // namespace

// Works in two passes, because pages are addressed by id and slots may come in any order. Ids 2
// and 0 give three pages, with page 1 left empty. The family receives its pages only once every
// slot has been read.
bool ParamMappingMgr::LoadSlotMappings(const Node* paramNode, MappingFamilyDesc& family)
{
    size_t count = 0;
    // Adding 1 can't overflow here, as SlotPageIndex has already rejected the largest value.
    for (const Node* slot = paramNode->first_node("slot"); slot; slot = slot->next_sibling("slot"))
        count = std::max<size_t>(count, SlotPageIndex(slot) + 1);
    std::vector<ParamMappingDestList> pages(count);
    for (const Node* slot = paramNode->first_node("slot"); slot; slot = slot->next_sibling("slot")) {
        const size_t id = SlotPageIndex(slot);
        if (!ParamMappingInstrumentData::LoadDefaultParams(slot, pages[id], (*instrumentData)[0]))
            return false;
    }
    family.pages = MappingPages(std::move(pages));
    return true;
}

// Reads the macro files, then the main file, then checks the controller names over everything
// collected. The pending slot's macros and controllerNames must be filled beforehand, since both
// are used here. Errors raised while reading are logged and turned into false.
bool ParamMappingMgr::LoadConfig()
{
    std::string resources = Vellmar::Resources::GetInstance().GetResourcesFolder();
    // The size test keeps a bare "/" intact, while "/res//" becomes "/res".
    while (resources.size() > 1 && resources.back() == '/')
        resources.pop_back();
    const std::string path = resources + "/mapping.pref.xml";
    // Having no mapping file is a normal setup: the load succeeds, and the per-macro families
    // further down are not added either.
    if (!std::ifstream(path).is_open()) {
        CLog::Log("parameters", 1, " No param mapping file : ", path);
        return true;
    }
    try {
        if (IsMultiInstrumentBuild(pluginInstrument)) {
            for (uint32_t i = 0; i < kMappingInstrumentCount; ++i) {
                const std::string instrumentPath =
                    resources + "/" + host.GetInstrumentName(i) + "/" + "resources" + "/" + "/mapping.pref.xml";
                // An instrument without its own file is skipped, but a file that exists and can't
                // be parsed throws and fails the whole load.
                if (!std::ifstream(instrumentPath).is_open())
                    continue;
                xml_tools::Document document;
                std::string text;
                const Node* root = MappingRoot(instrumentPath, document, text);
                ParamMappingInstrumentData::LoadDefaultMappingMacros(root->first_node("defaultmappingmacro"),
                                                                     *defaultMacros, *instrumentData,
                                                                     static_cast<int>(i));
            }
        }
        xml_tools::Document document;
        std::string text;
        const Node* root = MappingRoot(path, document, text);
        if (!LoadMappedParams(root, {}, 0))
            THROW_CEXCEPTION("Load mapped parameter failed on file : " + path);
        if (!IsMultiInstrumentBuild(pluginInstrument)) {
            // The clamp keeps the index within 0 to 2 whatever currentSlot holds. The number of
            // families added follows this slot's macro list, so an empty list adds none.
            const MappingSlot& slot = pending.at(static_cast<size_t>(std::clamp(currentSlot, 0, 2)));
            for (size_t i = 0; i < slot.macros.size(); ++i) {
                MappingFamilyDesc desc;
                desc.name = MacroFamilyName(static_cast<int>(i));
                desc.kind = 0;
                // One empty page: the family exists under the macro's name but starts without a
                // destination. Its destSlot of -2 is the value that "any" gets in the file.
                desc.pages = MappingPages(std::vector<ParamMappingDestList>(1));
                desc.defaultMapping = false;
                desc.blockIndex = static_cast<int32_t>(i);
                desc.destSlot = -2;
                familyDescs.push_back(std::move(desc));
            }
        }
        // A set checks each name once however many destinations use it, and its sorted order means
        // the alphabetically first unknown name is the one reported.
        std::set<std::string> used;
        auto collect = [&](const ParamMappingDestList& dests) {
            for (const ParamMappingDest& dest : dests)
                for (const auto& layout : dest.layouts)
                    used.insert(layout.first);
        };
        for (const auto& macros : *defaultMacros)
            for (const DefaultMappingMacro& macro : macros)
                collect(macro.dests);
        for (const MappingFamilyDesc& desc : familyDescs)
            for (const ParamMappingDestList& page : desc.pages)
                collect(page);
        // A single unknown name rejects the configuration, even though the families have already
        // been built by then.
        for (const std::string& name : used)
            if (std::find(controllerNames.begin(), controllerNames.end(), name) == controllerNames.end())
                THROW_CEXCEPTION("Midi Controller name " + name + " used in mapping.pref.xml not existing in controllers.pref.xml");
    } catch (const Vellmar::CException& exception) {
        std::string message = exception.what();
        // Cuts the message at its last opening parenthesis, so "Load failed (abc)" is logged as
        // "Load failed ". Without a parenthesis rfind returns npos and the text stays whole.
        message = message.substr(0, message.rfind('('));
        CLog::Log("parameters", 4, "[XML] Error on parse mapping file ", path, " : ", message);
        return false;
    } catch (const std::exception& exception) {
        CLog::Log("parameters", 4, "[XML] Error on parse mapping file ", path, " : ", exception.what());
        return false;
    } catch (...) {
        CLog::Log("parameters", 4, "[XML] Error on parse mapping file ", path);
        return false;
    }
    return true;
}

// ---- Conditions ----

std::pair<std::string, ParamMappingRange> ParamMappingMgr::ResolveDest(const ParamMappingDest& dest,
                                                                       uint32_t instrument, uint32_t slot) const
{
    // The destination's own name and range are the fallback. Conditions are tried in order and the
    // first one that yields a parameter wins, so their order in the list matters.
    std::pair<std::string, ParamMappingRange> result{dest.name, dest.range};
    auto resolve = [&](const std::string& name) -> std::optional<int32_t> {
        auto local = host.FindParamByName(instrument, name);
        if (!local) {
            CLog::Log("parameters", 4, "ParamMappingMgr: Can't find parameter '", name, "' in slot ", slot);
            return std::nullopt;
        }
        // Moves the instrument's local id into the slot's id range: local 17 in slot 2 becomes 17
        // plus twice the stride.
        return static_cast<int32_t>(*local + slot * kSlotIdStride);
    };
    auto itemsOf = [&](int32_t id) -> size_t {
        const ParamDescriptor* descriptor = DescriptorOf(id);
        return descriptor ? descriptor->GetNbItems() : 0;
    };
    for (const ParamMappingCondition& condition : dest.conditions) {
        // The literal "1" means always true. It returns before any lookup, so the condition's
        // other tests and all later conditions are ignored.
        if (condition.ifParam == "1")
            return {condition.param, condition.range};
        auto tested = resolve(condition.ifParam);
        // An unknown tested parameter ends the search with the fallback; neither the else
        // parameter nor later conditions are tried.
        if (!tested)
            return result;
        const float v = ValueOf(*tested);
        const size_t items = itemsOf(*tested);
        // A test value of -1 means "not set", and only the first one set in the chain below is
        // applied. With none set the condition holds. Both limits are inclusive: greaterThan 0.5
        // holds for a value of exactly 0.5.
        bool holds = true;
        if (condition.sampleActive) {
            const ParamDescriptor* descriptor = DescriptorOf(*tested);
            // Here the default turns to false, so a parameter that is no sample object, or has no
            // data value, counts as having no sample.
            holds = false;
            if (descriptor && descriptor->HasFlag(IsAudioSampleObject)) {
                const auto value = host.GetParamValue(static_cast<uint32_t>(*tested));
                if (value && value->IsData()) {
                    // Built with an explicit size because the record is binary, and zero bytes
                    // inside it would otherwise cut it short.
                    const std::string bytes(reinterpret_cast<const char*>(value->GetData()), value->GetSize());
                    // An encoded record: its archive header is never empty, so
                    // the decoded path says whether a sample is loaded.
                    holds = !DuveZezorizIdo::DecodeAudioSample(bytes).GetZeroTerminatedPath().empty();
                }
            }
        } else if (condition.discreteValue != -1.0f)
            holds = static_cast<float>(MappingItemIndex(items, v)) == condition.discreteValue;
        else if (condition.notDiscreteValue != -1.0f)
            holds = static_cast<float>(MappingItemIndex(items, v)) != condition.notDiscreteValue;
        else if (condition.value != -1.0f)
            holds = v == condition.value;
        else if (condition.greaterThan != -1.0f)
            holds = v >= condition.greaterThan;
        else if (condition.lessThan != -1.0f)
            holds = v <= condition.lessThan;
        // The second test can only narrow the first, never rescue it. If its parameter can't be
        // found, the first result stands and the third test is skipped as well.
        if (!condition.andIf.empty()) {
            if (auto second = resolve(condition.andIf)) {
                const float w = ValueOf(*second);
                const size_t wItems = itemsOf(*second);
                // Limits are looked at before item and exact values here, the reverse of the first
                // test, so a limit wins when several are set.
                if (condition.andGreaterThan != -1.0f)
                    holds = holds && w >= condition.andGreaterThan;
                else if (condition.andLessThan != -1.0f)
                    holds = holds && w <= condition.andLessThan;
                else if (condition.andDiscreteValue != -1.0f)
                    holds = holds && static_cast<float>(MappingItemIndex(wItems, w)) == condition.andDiscreteValue;
                else if (condition.andNotDiscreteValue != -1.0f)
                    holds = holds && static_cast<float>(MappingItemIndex(wItems, w)) != condition.andNotDiscreteValue;
                else if (condition.andValue != -1.0f)
                    holds = holds && w == condition.andValue;
                else if (condition.andNotValue != -1.0f)
                    holds = holds && w != condition.andNotValue;
                // The third parameter is reached only through a resolved second one, and it has
                // equality tests but no limits.
                if (!condition.and2If.empty())
                    if (auto third = resolve(condition.and2If)) {
                        const float u = ValueOf(*third);
                        const size_t uItems = itemsOf(*third);
                        if (condition.and2DiscreteValue != -1.0f)
                            holds = holds && static_cast<float>(MappingItemIndex(uItems, u)) == condition.and2DiscreteValue;
                        else if (condition.and2NotDiscreteValue != -1.0f)
                            holds = holds && static_cast<float>(MappingItemIndex(uItems, u)) != condition.and2NotDiscreteValue;
                        else if (condition.and2Value != -1.0f)
                            holds = holds && u == condition.and2Value;
                        else if (condition.and2NotValue != -1.0f)
                            holds = holds && u != condition.and2NotValue;
                    }
            }
        }
        if (holds)
            return {condition.param, condition.range};
        // An else parameter settles the search, so conditions after it are not tried; without one
        // the loop moves on. With greaterThan 0.5, param X and else Y, a value of 0.6 gives X and
        // 0.4 gives Y, both with the same range.
        if (!condition.elseParam.empty())
            return {condition.elseParam, condition.range};
    }
    // Reached when the list is empty, or when no condition held and none offered an else
    // parameter.
    return result;
}

} // namespace Vellmar::WrapperLib
