/*
 * Turns a parameter XML file into the descriptor table of one instrument. ReadContent runs the
 * stages in a fixed order: versions and switches, processors, constants, item lists and mapping
 * tables, then the parameter sections; each stage leaves its results in mContext or in members for
 * the later ones. The sections are walked recursively through conditions, blocks and included
 * files, and a parsing helper numbers each parameter from the table's current count, so reading
 * order decides the identifiers. Parsing errors are thrown, and ReadContent turns them into a
 * return code.
 */
#include "wrapperlib/src/Params/ContentLoader.h"

#include "wrapperlib/src/Params/ContentLoaderSupport.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"

#include "basictools/log/CLog.h"
#include "basictools/math/mapping/PotardMappingVariant.h"
#include "basictools/text/ConstantSubstitution.h"
#include "basictools/timing/CTiming.h"
#include "basictools/text/CNumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace Vellmar::WrapperLib {

using namespace ContentReading;

namespace ContentReading {

// The context goes in front of the message: a missing constant on an if node gives "if: Attribute
// (constant) required not defined".
[[noreturn]] void ThrowRequired(const char* name, std::string_view context)
{
    std::string message = "Attribute (" + std::string(name) + ") required not defined";
    if (!context.empty())
        message = std::string(context) + ": " + message;
    CONTENT_THROW(message);
}

// Tests presence alone: an attribute that is there but empty does not throw, so callers that need
// text check it themselves.
std::string Required(const Node* node, const char* name, std::string_view context)
{
    const Attribute* attribute = Find(node, name);
    if (!attribute)
        ThrowRequired(name, context);
    return ValueOf(attribute);
}

double Decimal(const std::string& text)
{
    return Vellmar::ParseDoubleC(text.c_str());
}

int32_t Integer(const std::string& text)
{
    return xml_tools::ToInt(text);
}

// Sees the arithmetic constants defined so far, so a constant can build on earlier ones but not on
// later ones.
double Expression(const std::string& text, const ContentLoader::ParseContext& context)
{
    return ArithmeticExpression::Evaluate(text, context.arithmeticConstants);
}

bool Bool(const Attribute* attribute, std::string_view nodeName)
{
    return xml_tools::GetBoolAttribute(attribute, nodeName);
}

// Accepts a literal boolean, a bare constant name or "${name}". A null attribute is left to
// GetBoolAttribute, as in Bool.
bool ConstantBool(const Attribute* attribute, std::string_view nodeName, const ContentLoader::ParseContext& context)
{
    if (!attribute)
        return xml_tools::GetBoolAttribute(attribute, nodeName);
    const std::string text = ValueOf(attribute);
    std::string key = text;
    // "${ON}" has 5 characters, so 2 are taken from position 2, giving "ON". The size test keeps
    // "${}" from becoming an empty key.
    if (text.size() > 3 && text.compare(0, 2, "${") == 0 && text.back() == '}')
        key = text.substr(2, text.size() - 3);
    const auto found = context.arithmeticConstants.find(key);
    const std::string_view attributeName(attribute->name(), attribute->name_size());
    // The constant is a double, so it is rounded to a whole number before it is parsed as text:
    // 0.6 becomes "1" and 0.4 becomes "0".
    if (found != context.arithmeticConstants.end())
        return xml_tools::ParseBool(std::to_string(std::llround(found->second)), nodeName, attributeName);
    // No such constant: the original text is parsed, with its braces if it had them.
    return xml_tools::ParseBool(text, nodeName, attributeName);
}

Version ReadExpandedVersion(const std::string& text, const ContentLoader::ParseContext& context)
{
    return ParseVersion(stlutils::ExpandWithMap(text, context.stringConstants));
}

} // namespace ContentReading

namespace {

// 64-bit FNV-1a: each byte is mixed in by exclusive or before the multiplication, and the product
// wraps modulo 2^64.
constexpr uint64_t Fnv1a(std::string_view text)
{
    uint64_t hash = 14695981039346656037ull;
    for (char c : text) {
        // Without the cast, a byte above 127 would be sign-extended where char is signed, and the
        // hash would differ between platforms.
        hash ^= static_cast<uint8_t>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

struct FnvHash
{
    size_t operator()(std::string_view text) const { return static_cast<size_t>(Fnv1a(text)); }
};

// Accepts both separators, so "a/b\\c.xml" gives "c.xml"; a path without one comes back whole.
std::string FileNameOf(const std::string& path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// The position in this list is the index that FindAttributeIndex returns, so inserting a name in
// the middle shifts the indexes after it. kAttributeCount must match the list: a larger count
// would leave null pointers at the end, which the lookup map cannot turn into keys.
const std::array<const char*, ContentLoader::kAttributeCount>& ContentLoader::AttributeNames()
{
    static const std::array<const char*, kAttributeCount> names = {
        "name", "display_name", "short_display_name", "group_name", "parent_group_name", "text_desc",
        "processor_instance", "processor_paramname", "unit", "resetable", "resetvalnorm", "defaultvalnorm",
        "defaultvalnormeval", "defaultvalmapped", "default_item", "midiassignable", "midiprefixname", "mappable",
        "mapping_param", "nb_mapping", "mapped_slot", "map_assignable", "is_mapping_param", "is_mapping_amount_param",
        "is_mapping_amount_env_param", "is_mapping_basevalue_param", "is_mapping_totalvalue_param",
        "is_mapping_minvalue_param", "is_mapping_maxvalue_param", "mappable_param", "mapping_index",
        "is_macro_name_param", "ignoreonload", "resetonload", "notsetmodified", "sendatendloading", "singleid",
        "enginelistener", "can-lose-message-from-processor", "stream", "optimizesave", "optimizeload",
        "optimizesaveload", "hide-on-mono", "datasize", "variablesize", "datainitval", "datainittype", "vstnoflag",
        "bypass", "automatable", "midicc", "ismetervalue", "isprogramchange", "savedinstate", "savedinpreset",
        "savedinpreffile", "savedinpresetifuserchangemacro", "transmittedtoprocessor", "updatepresetchangefromengine",
        "historyignorefromUI", "historyignorefromprocessor", "is_file_indexer", "indexer_max_paths_count",
        "is_audio_sample_object", "default_sample_path", "is_audio_sample_path", "rpnscalefactor", "realtimemidi",
        "mapping", "mapping-min", "mapping-max", "mapping-precision", "mapping-precision-finetune", "mapping-flipped",
        "mapping-table", "param-transfer-target", "preprocessor", "shared_by_pre_and_processor",
        "send_to_prepro_during_transition", "trigger_transition"};
    return names;
}

// Returns -1 for an unknown name. The keys view the string literals of AttributeNames, which live
// as long as the program, so the map copies no text.
int ContentLoader::FindAttributeIndex(std::string_view name)
{
    // Built once, thread-safely, on first use.
    static const tsl::robin_map<std::string_view, int, FnvHash> indexes = [] {
        tsl::robin_map<std::string_view, int, FnvHash> map;
        map.reserve(kAttributeCount);
        const auto& names = AttributeNames();
        for (size_t i = 0; i < names.size(); ++i)
            map.emplace(names[i], static_cast<int>(i));
        return map;
    }();
    const auto found = indexes.find(name);
    return found == indexes.end() ? -1 : found->second;
}

ContentLoader::ParseContext::ParseContext(InstrumentParamDesc* inDescriptor, ContentLoader* inLoader)
    : descriptor(inDescriptor), loader(inLoader)
{
}

ContentLoader::ParametersParsingHelper::ParametersParsingHelper(InstrumentParamDesc* inDescriptor, bool inVstSection,
                                                                bool inProcessors, bool inAllowAssignableInternal,
                                                                bool inMidiAssignableByDefault)
    : descriptor(inDescriptor), vstSection(inVstSection), processors(inProcessors),
      allowAssignableInternal(inAllowAssignableInternal), midiAssignableByDefault(inMidiAssignableByDefault)
{
    // Sized ahead for the names that CountParameters enters, which saves rehashing while the
    // sections are counted.
    counts.max_load_factor(1.0f);
    counts.reserve(100);
}

// Does nothing here. It is called for each param tag after its attributes are read and before
// insertion, while the descriptor can still be changed.
void ContentLoader::ParametersParsingHelper::OnParameterRead(ParamDescriptor&, const Node&)
{
}

// Completes the descriptor and returns the identifier it is about to get, which is the number of
// descriptors already in its section. With 3 present, a VST parameter gets 3 and an internal one
// kInternalParamBit | 3. The descriptor must therefore be added before the next call, or two would
// share an identifier.
uint32_t ContentLoader::ParametersParsingHelper::PrepareInsertion(ParamDescriptor& d)
{
    if (d.mDisplayName.empty())
        d.mDisplayName = d.mName;
    // Automatable VST parameters have to form one unbroken run at the start. After the sequence
    // automatable, automatable, not automatable, a further automatable one throws. Internal
    // parameters are not checked.
    if (vstSection) {
        const bool automatable = (d.mVstFlags & VstFlags::CanAutomate) != 0;
        if (!previousAutomatable && automatable)
            CONTENT_THROW("Parameter " + d.mName +
                          " can't be automatable because the previous parameter  is non automatable.");
        if (previousAutomatable && !automatable)
            previousAutomatable = false;
        return static_cast<uint32_t>(descriptor->GetVstParamCount());
    }
    return kInternalParamBit | static_cast<uint32_t>(descriptor->GetInternalParamCount());
}

uint32_t ContentLoader::ParametersParsingHelper::InsertDescriptor(ParamDescriptor&& d)
{
    // Done before the move, since the display name and the automatable flag are read from the
    // descriptor.
    const uint32_t localId = PrepareInsertion(d);
    descriptor->AddParamDescriptor(vstSection, std::move(d), localId);
    return localId;
}

uint32_t ContentLoader::ParametersParsingHelper::InsertDescriptor(const ParamDescriptor& twin)
{
    // Works on a copy, so the caller's twin keeps an empty display name if it had one and can be
    // inserted again.
    ParamDescriptor d = twin;
    const uint32_t localId = PrepareInsertion(d);
    descriptor->AddParamDescriptor(vstSection, std::move(d), localId);
    return localId;
}

// Records the identifier that the next VST parameter will get, so it has to be called just before
// the first helper is inserted.
void ContentLoader::ParametersParsingHelper::MarkFirstMIDIHelper()
{
    descriptor->mFirstMIDIHelper = static_cast<uint32_t>(descriptor->GetVstParamCount());
}

ContentLoader::ContentLoader(uint32_t instrumentId, bool processors, std::vector<std::string> controllerNames)
    : mInstrumentId(instrumentId), mProcessors(processors), mControllerNames(std::move(controllerNames)),
      mContext(nullptr, this)
{
    // Picks up a table that already exists for this instrument; otherwise the descriptor stays
    // null until ReadContent sets it.
    InstrumentParamDescArray& array = InstrumentParamDescArray::GetInstance();
    if (array.Contains(instrumentId))
        mContext.descriptor = &array.Find(instrumentId);
}

ContentLoader::~ContentLoader() = default;

RangedPotardMapping ContentLoader::CreateMappingFromName(const std::string& kind)
{
    RangedPotardMapping mapping;
    mapping.variant = MappingTools::CreatePotardMappingByName(kind);
    mapping.Bind();
    return mapping;
}

// Called once per read, when item lists and mapping tables are complete and no parameter of the
// sections has been read yet.
void ContentLoader::AfterTablesRead(ParseContext&)
{
}

// Called after the constants node is read, so entries added or changed here are seen by the
// expressions and if conditions that follow.
void ContentLoader::PrepareArithmeticConstants(ArithmeticConstants&)
{
}

std::unique_ptr<ContentLoader::ParametersParsingHelper>
ContentLoader::CreateParsingHelper(InstrumentParamDesc* descriptor, bool vstSection, bool processors,
                                   bool allowAssignableInternal, bool midiAssignableByDefault)
{
    return std::make_unique<ParametersParsingHelper>(descriptor, vstSection, processors, allowAssignableInternal,
                                                     midiAssignableByDefault);
}

// Returns 1 on success and 2 on failure. hostName must point to a std::string or be null; null
// leaves the host flag as it was.
int ContentLoader::ReadContent(void* hostName)
{
    if (hostName)
        mHostIsStudioOne = static_cast<const std::string*>(hostName)->find("Studio One") != std::string::npos;
    mContext.currentFile = path;
    Vellmar::CTiming timing("Read Parameter XML " + FileNameOf(path), 1, "timing", true);
    // Created before the path is checked and outside the try block. After a failure nothing here
    // takes the table back out, so it can hold part of the parameters; callers go by the return
    // code.
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(mInstrumentId);
    if (path.empty()) {
        CLog::Log("description", 2, "[XML] File not initialized, unlock and exit.");
        return 2;
    }
    CLog::Log("description", 2, "Parsing processor contents file ", path);
    try {
        xml_tools::Document document;
        std::string text;
        // Stays null both when the file cannot be parsed and when it has no rootnode, so both
        // cases end in the same error.
        const Node* root = nullptr;
        if (xml_tools::ParseXMLFile(path, document, text))
            root = document.first_node("rootnode");
        if (!root)
            CONTENT_THROW("Node (rootnode) required not defined ");
        // Points into the local document, which ends with the try block, so every way out of the
        // block sets mRoot back to null.
        mRoot = root;

        int major = 0;
        int minor = 0;
        int bugfix = 0;
        xml_tools::ReadVersionAttribute(root, major, minor, bugfix);
        // 127 itself is accepted and 128 is refused; the same holds for the minor and bugfix
        // numbers. The check comes before the narrowing to 8 bits below.
        if (major > 127)
            CONTENT_THROW("Version major should be inferior to 127");
        if (minor > 127)
            CONTENT_THROW("Version minor should be inferior to 127");
        if (bugfix > 127)
            CONTENT_THROW("Version bugfix should be inferior to 127");
        table.mVersionMajor = static_cast<uint8_t>(major);
        table.mVersionMinor = static_cast<uint8_t>(minor);
        table.mVersionBugfix = static_cast<uint8_t>(bugfix);
        table.mInstrumentVersion = ValueOf(Find(root, "instrument_version_generated"));
        // An absent switch leaves the member at the value it had, here and for the two that
        // follow.
        if (const Attribute* a = Find(root, "morvelt_params"))
            mMorveltParams = Bool(a, "rootnode");
        if (const Attribute* a = Find(root, "allow-assignable-internal-param"))
            mAllowAssignableInternal = Bool(a, "rootnode");
        if (const Attribute* a = Find(root, "midi-assignable-by-default"))
            mMidiAssignableByDefault = Bool(a, "rootnode");

        const Node* firstProcessor = FirstChild(root, "processor");
        const Node* lastProcessor = nullptr;
        FOR_EACH_CHILD(processor, root, "processor")
            lastProcessor = processor;
        // First and last being the same node means exactly one processor; with none, the null test
        // makes this false.
        const bool singleProcessor = firstProcessor && firstProcessor == lastProcessor;
        if (mProcessors)
            FOR_EACH_CHILD(processor, root, "processor")
                ReadProcessorNode(processor, singleProcessor);
        // A single processor is the main one without a registry lookup. Otherwise the registry
        // decides, and finding none there is logged and leaves the name empty but does not fail
        // the read.
        if (singleProcessor) {
            mMainProcessorName = Required(firstProcessor, "instance");
        } else if (const ProcessorDescriptor* main = ProcessorDescriptors::GetInstance().FindMain()) {
            mMainProcessorName = main->mProcessorInstanceName;
        } else {
            CLog::Log("description", 4, "ProcessorDescriptors: main processor not found.");
            mMainProcessorName.clear();
        }

        // Constants come before item lists, tables and sections, because expressions in those can
        // refer to them by name.
        mContext.arithmeticConstants.clear();
        if (!ParseConstants(root, mContext))
            CONTENT_THROW("[Param XML] Couldn't parse constants node.");
        PrepareArithmeticConstants(mContext.arithmeticConstants);
        // The sections add their parameters through this pointer, which is still null if the
        // instrument had no table when the loader was built.
        mContext.descriptor = &table;
        mContext.itemLists.clear();
        ReadItemListDefinitions(root, mContext, true);
        ReadMappingTableDefinitions(root, mContext);
        AfterTablesRead(mContext);

        ReadParameterSections();
        mRoot = nullptr;
    } catch (const std::exception& error) {
        CLog::Log("description", 4, "[XML] Error on parse file ", path, " : ", error.what());
        mRoot = nullptr;
        // The cache owns the parsed include files; it is emptied on each return from here on, so a
        // later read loads them from disk again.
        mContext.includeCache.clear();
        return 2;
    } catch (...) {
        CLog::Log("description", 4, "[XML] Error on parse file ", path);
        mRoot = nullptr;
        mContext.includeCache.clear();
        return 2;
    }

    CLog::Log("description", 1, "[XML] Check Internal Params Mandatory.");
    // Can run only after all sections are in the table, since parameters may come from the XML or
    // from the loader itself.
    if (!CheckVellmarMandatoryParameterDescriptors()) {
        CLog::Log("description", 2, "[XML] CheckVellmarMandatoryParameterDescriptors failed, exit.", path);
        mContext.includeCache.clear();
        return 2;
    }
    mContext.includeCache.clear();
    return 1;
}

// Reads the constants child of the element in document order. Having no such child is a success; a
// child of an unsupported kind returns false, and bad names or duplicates throw.
bool ContentLoader::ParseConstants(const Node* element, ParseContext& context)
{
    const Node* constants = FirstChild(element, "constants");
    if (!constants)
        return true;
    FOR_EACH_CHILD(child, constants) {
        if (Is(child, "xmlfile")) {
            // The included file needs its own constants node under its root, because the call
            // looks for one there. Its entries go into the same maps.
            ReadIncludedFile(child, context, [&](const Node* root) { ParseConstants(root, context); });
            continue;
        }
        const std::string name = Required(child, "name");
        if (name.empty() || name[0] == '-' || (name[0] >= '0' && name[0] <= '9'))
            CONTENT_THROW("Constants can't begin with a '-' or a number: " + name);
        // Just the text "1" switches this on; "true" does not.
        const bool ignoreIfExists = ValueOf(Find(child, "ignore-if-exists")) == "1";
        if (Is(child, "double")) {
            // Tested before the value is read, so a skipped constant may even lack a value. This
            // lets a file give defaults for constants that were set earlier.
            if (ignoreIfExists && context.arithmeticConstants.count(name))
                continue;
            const double value = Expression(Required(child, "value"), context);
            // Such characters would split the name inside an expression: "a-b" would read as a
            // subtraction.
            if (name.find_first_of(" ()*/\\%+-<>=!&|") != std::string::npos)
                CONTENT_THROW("Invalid arithmetic constant name \"" + name +
                              "\": contains reserved characters ( ()*/\\%+-<>=!&|)");
            // emplace leaves the first value in place on a duplicate, and the false result raises
            // the error.
            if (!context.arithmeticConstants.emplace(name, value).second)
                CONTENT_THROW("Arithmetic constant \"" + name + "\" already exists !");
        } else if (Is(child, "string")) {
            if (ignoreIfExists && context.stringConstants.count(name))
                continue;
            const std::string value = stlutils::ExpandWithMap(Required(child, "value"), context.stringConstants);
            for (const auto& [other, unused] : context.stringConstants) {
                (void)unused;
                // Refused in either order: "Path" after "PathUser" as well as "PathUser" after
                // "Path". A name is also a substring of itself, so this catches a plain duplicate
                // too.
                if (other.find(name) != std::string::npos || name.find(other) != std::string::npos)
                    CONTENT_THROW("Conflict in constant names (one is a substring of the other): " + name + " vs " +
                                  other + " ");
            }
            context.stringConstants.emplace(name, value);
        } else {
            CLOG_TRACE("gui", 4, "[XML] Constants Node not supported in param xml: ", NameOf(child), " title = ", name);
            return false;
        }
    }
    return true;
}

// Gives the parsed file and its canonical path in outPath. The cache in the context owns the
// document, so the reference must not be kept once that cache is cleared.
xml_tools::XmlDocument& ContentLoader::LoadIncludedFile(const Node* element, ParseContext& context,
                                                         std::string& outPath)
{
    const std::string fileName = Required(element, "filename");
    namespace fs = std::filesystem;
    // Resolved against the folder of the file being read, not the working directory: "sub/a.xml"
    // inside "/p/main.xml" means "/p/sub/a.xml".
    const fs::path full = fs::path(context.currentFile).parent_path() / fs::path(fileName);
    std::error_code error;
    if (!fs::exists(full, error))
        CONTENT_THROW("xml file '" + full.string() + "' not found.");
    // One file can be written in several ways, through ".." or symbolic links. The canonical form
    // gives it one cache key and lets ReadIncludedFile recognise it.
    outPath = fs::canonical(fs::absolute(full), error).string();
    if (error)
        CONTENT_THROW("xml file '" + full.string() + "' not found.");
    // The lookup itself creates an empty entry, so each failure below erases it again before
    // throwing.
    auto& cached = context.includeCache[outPath];
    if (!cached) {
        std::string text = ReadFileToString(outPath);
        // An empty file and a failed read look the same here and both are errors.
        if (text.empty()) {
            context.includeCache.erase(outPath);
            CONTENT_THROW("Failed to parse xml file '" + outPath + "'");
        }
        try {
            cached = std::make_unique<xml_tools::XmlDocument>(std::move(text), false, outPath);
        } catch (...) {
            context.includeCache.erase(outPath);
            throw;
        }
    }
    if (!cached->root)
        CONTENT_THROW("xml file '" + outPath + "' has no root node.");
    return *cached;
}

// Calls read on the included root while currentFile names the included file, so that nested
// includes resolve against its folder.
void ContentLoader::ReadIncludedFile(const Node* element, ParseContext& context,
                                     const std::function<void(const Node* root)>& read)
{
    std::string includedPath;
    const xml_tools::XmlDocument& document = LoadIncludedFile(element, context, includedPath);
    // Read again inside itself, a file would be read until the stack runs out.
    std::vector<std::string>& reading = context.includesBeingRead;
    // With a.xml including b.xml and b.xml including a.xml, the second a.xml throws. Including
    // a.xml twice in a row is allowed, since the first one has left the list by then.
    if (std::find(reading.begin(), reading.end(), includedPath) != reading.end())
        CONTENT_THROW(std::string(NameOf(element)) + ": File " + includedPath + " includes itself");
    const std::string previous = context.currentFile;
    context.currentFile = includedPath;
    reading.push_back(includedPath);
    // Nested includes have removed their own entries by now, so the last entry is this file's. It
    // has to run on a throw too, or later relative names would resolve against the wrong folder.
    const auto restore = [&] {
        reading.pop_back();
        context.currentFile = previous;
    };
    try {
        read(document.root);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// The order of the steps fixes the identifiers: VST parameters from the XML, reserved ones, then
// internal, added and appended ones. Moving a step renumbers what follows it in the same section.
void ContentLoader::ReadParameterSections()
{
    const Node* vst = FirstChild(mRoot, "vst");
    if (!vst)
        CONTENT_THROW("Node (vst) required not defined ");
    if (NextSibling(vst, "vst"))
        CONTENT_THROW("Only one vst node is allowed");
    const Node* internal = FirstChild(mRoot, "internal");
    if (!internal)
        CONTENT_THROW("Node (internal) required not defined ");
    if (NextSibling(internal, "internal"))
        CONTENT_THROW("Only one internal node is allowed");
    // Internal parameters read after the ones the loader adds: declaring a new
    // one there moves no identifier that states, presets and mappings hold.
    const Node* appended = FirstChild(mRoot, "internal_appended");
    if (appended && NextSibling(appended, "internal_appended"))
        CONTENT_THROW("Only one internal_appended node is allowed");

    InstrumentParamDesc& table = *mContext.descriptor;
    std::unique_ptr<ParametersParsingHelper> helper =
        CreateParsingHelper(&table, true, mProcessors, mAllowAssignableInternal, mMidiAssignableByDefault);
    helper->mainProcessorName = mMainProcessorName;

    // A first pass over all sections fills the helper's counts before any parameter is read.
    const uint64_t vstCount = CountParameters(vst, helper->counts, mContext);
    const uint64_t internalCount = CountParameters(internal, helper->counts, mContext) +
                                   (appended ? CountParameters(appended, helper->counts, mContext) : 0);
    // Capacity alone, beyond the counted parameters, for descriptors the loader adds. With 100
    // counted and mProcessors set, room for 2274 more is asked for; exceeding it costs a
    // reallocation but no error.
    const size_t vstReserve = vstCount + (mProcessors ? 2174 : 94);
    const size_t internalReserve = internalCount + 63;
    table.Reserve(table.GetVstParamCount() + vstReserve, table.GetInternalParamCount() + internalReserve);

    ReadAndInsertParamsTags(vst, mContext, *helper, BlockContext{});

    if (mProcessors && CLog::GetInstance().IsActive("parameters", 1)) {
        std::string list = "VST Parameters:\n";
        // Can stop at the first parameter that is not automatable, because PrepareInsertion allows
        // none after it.
        for (size_t i = 0; i < table.mVstParamDescriptors.size() && table.mVstParamDescriptors[i].IsAutomatable(); ++i)
            list += std::to_string(i) + ": " + table.mVstParamDescriptors[i].mDisplayName + "\n";
        CLog::Log("parameters", 1, list);
    }

    // Controller numbers in MIDI end at 127; 128 and 129 are the values VST3 adds for aftertouch
    // and pitch bend.
    static const std::pair<const char*, int32_t> controllers[] = {
        {"VST3_PitchBend", 129},         {"VST3_AfterTouch", 128},        {"VST3_CtrlSustainOnOff", 64},
        {"VST3_CtrlSustenutoOnOff", 66}, {"VST3_CtrlSoftPedalOnOff", 67}, {"VST3_CtrlExpression", 11},
        {"VST3_CtrlModWheel", 1},        {"VST3_CtrlBreath", 2},          {"VST3_CtrlAllNotesOff", 123},
        {"VST3_CtrlAllSoundsOff", 120},  {"VST3_CtrlOmniModeOff", 124},   {"VST3_CtrlOmniModeOn", 125},
        {"VST3_CtrlPolyModeOnOff", 126}, {"VST3_CtrlPolyModeOn", 127}};
    for (const auto& [name, controller] : controllers)
        table.RegisterMidiControllerParam(name, controller);

    CLog::Log("description", 1, "[XML] Init Vst Reserved parameters.");
    InitVstReservedParameters(*helper, mProcessors);
    CLog::Log("description", 1, "[XML] Init Vst Reserved parameters done.");

    // The same helper goes on, so counts and main processor name carry over. Without this switch
    // the internal parameters would land in the VST list and get VST identifiers.
    helper->vstSection = false;
    helper->previousAutomatable = true;
    ReadAndInsertParamsTags(internal, mContext, *helper, BlockContext{});
    AddInternalParameters(*helper);
    if (appended)
        ReadAndInsertParamsTags(appended, mContext, *helper, BlockContext{});
}

// Handles the children in document order. The block context is passed on unchanged through
// conditions and included files, so parameters there are treated as if written in the enclosing
// block.
void ContentLoader::ReadAndInsertParamsTags(const Node* element, ParseContext& context,
                                            ParametersParsingHelper& helper, const BlockContext& block)
{
    if (CLog::GetInstance().IsActive("description", 1))
        CLog::Log("description", 1, "ReadAndInsertParamsTags ", NameOf(element), ", inBlockNodeName:",
                  block.namePrefix);
    FOR_EACH_CHILD(child, element) {
        if (Is(child, "if")) {
            ReadIfNode(child, context, helper, block);
        } else if (Is(child, "param")) {
            ParamDescriptor descriptor;
            ReadParameterNode(descriptor, child, helper, block);
            // Logged but still inserted, so older files keep loading.
            if (descriptor.mName == "PluginEnabled")
                CLog::Log("description", 3,
                          "Deprecated mandatory parameter PluginEnabled found in xml parameters file, consider "
                          "removing it.");
            helper.OnParameterRead(descriptor, *child);
            // Last use of the descriptor: its content is moved into the table.
            helper.InsertDescriptor(std::move(descriptor));
        } else if (Is(child, "block")) {
            ReadBlock(child, context, helper, block);
        } else if (Is(child, "xmlfile_parameters")) {
            ReadIncludedFile(child, context, [&](const Node* root) {
                // The file's own item lists and mapping tables are read first, so that its
                // parameters can refer to them.
                ReadItemListDefinitions(root, context, false);
                ReadMappingTableDefinitions(root, context);
                ReadAndInsertParamsTags(root, context, helper, block);
            });
        } else if (Is(child, "constants") || Is(child, "item_list") || Is(child, "mapping-table")) {
            continue;
        } else {
            CONTENT_THROW("Node not enabled " + std::string(NameOf(child)) + " under parent " +
                          std::string(NameOf(element)));
        }
    }
}

// Expands string constants first, then evaluates the result with the arithmetic ones. It reads no
// parameters, so it can be used for counting as well as for reading.
bool ContentLoader::CountIfNode(const Node* element, ParseContext& context)
{
    const std::string constant = Required(element, "constant", "if");
    const double value = Expression(stlutils::ExpandWithMap(constant, context.stringConstants), context);
    // Compared before any cast: a value out of every integer range fails too.
    const double truncated = std::trunc(value);
    if (truncated == 1.0)
        return true;
    if (truncated == 0.0)
        return false;
    CONTENT_THROW("<if>: constant must evaluate to 0 or 1.");
}

// A false condition skips the whole subtree and uses up no identifiers, so the parameters after it
// in the section get lower ones than they would with a true condition.
void ContentLoader::ReadIfNode(const Node* element, ParseContext& context, ParametersParsingHelper& helper,
                               const BlockContext& block)
{
    if (CountIfNode(element, context))
        ReadAndInsertParamsTags(element, context, helper, block);
}

} // namespace Vellmar::WrapperLib
