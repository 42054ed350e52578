// The param element: its 81-attribute vocabulary read in a fixed order.

#include "wrapperlib/src/Params/ContentLoader.h"

#include "wrapperlib/src/Params/ContentLoaderSupport.h"
#include "wrapperlib/src/Params/ISamplesManager.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"

#include "basictools/log/CLog.h"
#include "basictools/text/stlutils.h"

#include <cmath>
#include <cstring>

namespace Vellmar::WrapperLib {

using namespace ContentReading;

namespace {

// Attribute indexes of the vocabulary.
enum Attr : int
{
    // Each position must equal the index that FindAttributeIndex returns for that attribute and
    // its place in AttributeNames. The assertion below checks just the total, so two swapped
    // entries would still compile.
    aName, aDisplayName, aShortDisplayName, aGroupName, aParentGroupName, aTextDesc, aProcessorInstance,
    aProcessorParamname, aUnit, aResetable, aResetValNorm, aDefaultValNorm, aDefaultValNormEval, aDefaultValMapped,
    aDefaultItem, aMidiAssignable, aMidiPrefixName, aMappable, aMappingParam, aNbMapping, aMappedSlot, aMapAssignable,
    aIsMappingParam, aIsMappingAmountParam, aIsMappingAmountEnvParam, aIsMappingBaseValueParam,
    aIsMappingTotalValueParam, aIsMappingMinValueParam, aIsMappingMaxValueParam, aMappableParam, aMappingIndex,
    aIsMacroNameParam, aIgnoreOnLoad, aResetOnLoad, aNotSetModified, aSendAtEndLoading, aSingleId, aEngineListener,
    aCanLoseMessage, aStream, aOptimizeSave, aOptimizeLoad, aOptimizeSaveLoad, aHideOnMono, aDataSize, aVariableSize,
    aDataInitVal, aDataInitType, aVstNoFlag, aBypass, aAutomatable, aMidiCC, aIsMeterValue, aIsProgramChange,
    aSavedInState, aSavedInPreset, aSavedInPrefFile, aSavedInPresetIfUserChangeMacro, aTransmittedToProcessor,
    aUpdatePresetChangeFromEngine, aHistoryIgnoreFromUI, aHistoryIgnoreFromProcessor, aIsFileIndexer,
    aIndexerMaxPathsCount, aIsAudioSampleObject, aDefaultSamplePath, aIsAudioSamplePath, aRpnScaleFactor,
    aRealtimeMidi, aMapping, aMappingMin, aMappingMax, aMappingPrecision, aMappingPrecisionFinetune, aMappingFlipped,
    aMappingTable, aParamTransferTarget, aPreprocessor, aSharedByPreAndProcessor, aSendToPreproDuringTransition,
    aTriggerTransition,
};
// aDefaultItem is read with the items, the seven mapping attributes by ReadParameterMappings.
static_assert(aTriggerTransition + 1 == ContentLoader::kAttributeCount);

using Attributes = std::array<const Attribute*, ContentLoader::kAttributeCount>;

// Adds no backticks itself; they are part of the texts passed in as rest.
std::string Backticked(const std::string& name, const char* rest)
{
    return name + ": " + rest;
}

} // namespace

// One param element being read: the descriptor it fills, its attributes by
// vocabulary index (the last of a name counts) and the enclosing context.
struct ContentLoader::ParamNode
{
    // The node refers to the caller's objects and to the loader's context, so it must not outlive
    // the ReadParameterNode call that created it.
    ParamDescriptor& d;
    const Node* element;
    const ParametersParsingHelper& helper;
    const BlockContext& block;
    ParseContext& context;
    // An entry is null when the element lacks that attribute.
    Attributes at;
    // Between a prefix and the name that follows it.
    std::string separator;

    bool Has(Attr index) const { return at[index] != nullptr; }
    std::string Text(Attr index) const { return ValueOf(at[index]); }
    // The text with each "IDX_<block>" replaced by that block's repetition number plus offset.
    std::string IndexedText(Attr index, int32_t offset = 0) const
    {
        return ReplaceBlockIndices(Text(index), block.namePrefix, offset);
    }
    // Bool sees just the attribute, while ConstantBool also gets the context, for flags that may
    // be given through it.
    bool Bool(Attr index) const { return ContentReading::Bool(at[index], "param"); }
    bool ConstantBool(Attr index) const { return ContentReading::ConstantBool(at[index], "param", context); }
};

// Fills a descriptor from one param element in stages that build on each other: later stages check
// or overwrite what earlier ones stored in d. The order is therefore part of the behaviour, and
// moving a stage can change which attribute wins or make a check look at a value that is not set
// yet.
void ContentLoader::ReadParameterNode(ParamDescriptor& d, const Node* element, const ParametersParsingHelper& helper,
                                      const BlockContext& block)
{
    ParamNode node = StartParamNode(d, element, helper, block);
    ReadParamNames(node);
    ReadParamProcessor(node);
    // A parameter kept from the processor needs no engine name, so its processor_paramname is not
    // looked at.
    if (ReadParamTransmission(node))
        ReadParamEngineName(node);
    // Settles the final transmission, on which the item lists, variablesize and audio sample
    // checks rely.
    ReadParamPreProcessorTransmission(node);
    // Decides between float and data value. The macro name check in ReadParamMappingRoles depends
    // on that.
    if (ReadParamValueStorage(node))
        ReadParamVariableSize(node);
    ReadParamMidiAssignment(node);
    ReadParamMappable(node);
    ReadParamMappingRoles(node);
    // Comes after the items, whose versions it continues, and before the default, which may be
    // converted through the mapping.
    ReadParamMapping(node);
    // Runs after the items, so an explicit default replaces the one from default_item.
    ReadParamDefaultValue(node);
    ReadParamVstFlags(node);
    // Runs after the VST flags, so an explicit saved attribute can switch back on what a meter
    // value has switched off.
    ReadParamStorageFlags(node);
    // Needs the IgnoreOnLoad flag from the previous stage for its conflict check.
    ReadParamLoadSaveOptions(node);
    ReadParamAudioSample(node);
    ReadParamMidiScaleAndTransfer(node);
}

// Resets the descriptor, so a reused one carries nothing over, and indexes the attributes in a
// single pass. Attributes outside the vocabulary get a negative index and are skipped without an
// error.
ContentLoader::ParamNode ContentLoader::StartParamNode(ParamDescriptor& d, const Node* element,
                                                       const ParametersParsingHelper& helper,
                                                       const BlockContext& block)
{
    d = ParamDescriptor();
    Attributes at{};
    for (const Attribute* a = element->first_attribute(); a; a = a->next_attribute()) {
        const int index = FindAttributeIndex({a->name(), a->name_size()});
        if (index >= 0)
            at[static_cast<size_t>(index)] = a;
    }
    return ParamNode{d, element, helper, block, mContext, at, block.underscore ? "_" : ""};
}

void ContentLoader::ReadParamNames(ParamNode& node)
{
    ParamDescriptor& d = node.d;
    const BlockContext& block = node.block;
    // The attribute must be there but may be empty; the parameter then takes the bare block prefix
    // as its name.
    if (!node.Has(aName))
        ThrowRequired("name");
    const std::string rawName = node.Text(aName);
    // Prefix "Osc2" and name "Vol" give "Osc2_Vol", or "Osc2Vol" when the block turns the
    // underscore off. An empty name adds no trailing separator.
    d.mName = block.namePrefix.empty() ? rawName
                                       : block.namePrefix + (rawName.empty() ? "" : node.separator + rawName);
    // Falls back to the raw name, not the prefixed one, because the display prefix is added next.
    // That join uses a space whatever the block's underscore setting.
    const std::string display = node.Has(aDisplayName) ? node.IndexedText(aDisplayName) : rawName;
    d.mDisplayName = block.displayPrefix.empty()
                         ? display
                         : block.displayPrefix + (display.empty() ? "" : " " + display);
    if (node.Has(aShortDisplayName))
        d.mShortDisplayName = node.IndexedText(aShortDisplayName);
    d.mGroupName = node.Text(aGroupName);
    // An empty attribute counts as missing, so a param cannot clear the group it inherits from its
    // block.
    if (d.mGroupName.empty())
        d.mGroupName = block.group;
    d.mParentGroupName = node.Text(aParentGroupName);
    if (d.mParentGroupName.empty())
        d.mParentGroupName = block.parentGroup;
    d.mTextDesc = node.Text(aTextDesc);
}

// Resolves the processor that owns the parameter: its own processor_instance if given, else the
// main processor of the helper. It is an error to have neither.
void ContentLoader::ReadParamProcessor(ParamNode& node)
{
    const std::string& mainProcessor = node.helper.mainProcessorName;
    std::string instance = node.Has(aProcessorInstance) ? node.Text(aProcessorInstance) : mainProcessor;
    if (!node.Has(aProcessorInstance) && mainProcessor.empty())
        ThrowRequired("processor_instance");
    const ProcessorDescriptor& processor = ProcessorDescriptors::GetInstance().Find(instance);
    // An unknown instance shows up as a descriptor with an empty instance name.
    if (processor.mProcessorInstanceName.empty())
        CONTENT_THROW("Processor name not defined " + instance);
    node.d.mProcessorInstanceId = static_cast<uint32_t>(processor.mProcessorId);
}

// Returns false just when transmission is explicitly switched off. In the other case the
// descriptor keeps its initial transmission, which the preprocessor stage may still change.
bool ContentLoader::ReadParamTransmission(ParamNode& node)
{
    if (node.Has(aTransmittedToProcessor) && !node.Bool(aTransmittedToProcessor)) {
        node.d.mTransmission = Transmission::NotTransmitted;
        return false;
    }
    return true;
}

// Derives the name used towards the processor. Without processor_paramname it is the full
// parameter name, and the engine prefix plays no part. With it, the first usable prefix is put in
// front: the block's engine prefix, then the name prefix unless noPrefix is set, then none. "vol"
// under engine prefix "osc1" becomes "osc1_vol".
void ContentLoader::ReadParamEngineName(ParamNode& node)
{
    ParamDescriptor& d = node.d;
    const BlockContext& block = node.block;
    if (!node.Has(aProcessorParamname)) {
        d.mProcessorParamName = d.mName;
    } else {
        const std::string t = node.Text(aProcessorParamname);
        // An empty processor_paramname leaves the prefix alone, without a trailing separator.
        const std::string tail = t.empty() ? "" : node.separator + t;
        if (!block.enginePrefix.empty())
            d.mProcessorParamName = block.enginePrefix + tail;
        else if (!block.noPrefix && !block.namePrefix.empty())
            d.mProcessorParamName = block.namePrefix + tail;
        else
            d.mProcessorParamName = t;
    }
    if (node.Has(aUpdatePresetChangeFromEngine))
        d.mUpdatePresetChangeFromEngine = node.Bool(aUpdatePresetChangeFromEngine);
}

// Redirects a transmitted parameter to the preprocessor, or to both it and the processor. On an
// untransmitted parameter the mere presence of either attribute is an error, whatever its value.
void ContentLoader::ReadParamPreProcessorTransmission(ParamNode& node)
{
    ParamDescriptor& d = node.d;
    const bool notTransmitted = d.mTransmission == Transmission::NotTransmitted;
    if (node.Has(aPreprocessor)) {
        if (notTransmitted)
            CONTENT_THROW(Backticked(d.mName, "`preprocessor` param MUST have transmittedtoprocessor=\"1\""));
        if (node.Bool(aPreprocessor))
            d.mTransmission = Transmission::ToPreProcessor;
    }
    if (node.Has(aSharedByPreAndProcessor)) {
        if (notTransmitted)
            CONTENT_THROW(
                Backticked(d.mName, "`shared_by_pre_and_processor` param MUST have transmittedtoprocessor=\"1\""));
        if (node.Bool(aSharedByPreAndProcessor)) {
            // Transmission is a single value and cannot hold both targets, so asking for both is
            // refused rather than letting the later one win.
            if (d.mTransmission == Transmission::ToPreProcessor)
                CONTENT_THROW(Backticked(
                    d.mName, "`shared_by_pre_and_processor=\"1\"` and `processor=\"1\"` are exclusive"));
            d.mTransmission = Transmission::SharedByPreAndProcessor;
        }
    }
    if (node.Has(aSendToPreproDuringTransition)) {
        // Checked after both attributes above have been applied, so it sees the final target.
        if (d.mTransmission != Transmission::ToPreProcessor && d.mTransmission != Transmission::SharedByPreAndProcessor)
            CONTENT_THROW(Backticked(d.mName, "`send_to_prepro_during_transition=\"1\"` requires to have "
                                              "`preprocessor=\"1\"` or `shared_by_pre_and_processor=\"1\"`"));
        d.mSendToPreProDuringTransition = true;
    }
    if (node.Has(aTriggerTransition)) {
        if (d.mTransmission == Transmission::NotTransmitted)
            CONTENT_THROW(
                Backticked(d.mName, "`trigger_transition=\"1\"` requires to be sent to processor or preprocessor"));
        d.mTriggerTransition = true;
    }
}

// True for a data parameter, the only kind whose variablesize is read.
bool ContentLoader::ReadParamValueStorage(ParamNode& node)
{
    ParamDescriptor& d = node.d;
    const bool hasItemChild = FirstChild(node.element, "item") || FirstChild(node.element, "item_list");
    const std::string initType = node.Has(aDataInitType) ? node.Text(aDataInitType) : "float";
    // A string brings its own length, so datasize is not consulted here.
    if (initType == "string") {
        // Parameters of the VST section carry a float value, hence no data in either form.
        if (node.helper.vstSection)
            CONTENT_THROW("Param Data not allowed in vst params " + d.mName);
        const std::string init = node.Text(aDataInitVal);
        d.mDefaultValue.SetData(init.data(), init.size());
    } else if (!node.Has(aDataSize)) {
        // Item children are read just for float parameters, since an item choice is stored as a
        // normalized float.
        if (hasItemChild)
            ReadParameterItems(node.element, d);
        return false;
    } else {
        ReadParamSizedData(node, initType);
    }
    return true;
}

// Builds a default value of exactly datasize bytes and fills it from datainitval according to
// initType: one float repeated, one byte repeated, or a comma-separated byte list. With datasize
// 8, the float text "0.5" is stored twice.
void ContentLoader::ReadParamSizedData(ParamNode& node, const std::string& initType)
{
    ParamDescriptor& d = node.d;
    if (node.helper.vstSection)
        CONTENT_THROW("Param Data not allowed in vst params " + d.mName);
    const double sizeValue = Expression(node.Text(aDataSize), node.context);
    const auto size = Truncated<int32_t>(sizeValue, d.mName + ": datasize", node.Text(aDataSize));
    // Must precede the vector, as a negative size cast to size_t would ask for an enormous buffer.
    // Zero is allowed and gives empty data.
    if (size < 0)
        CONTENT_THROW(d.mName + ": datasize must be 0 or more.");
    // Zero-filled, so data without datainitval starts as all zeros.
    std::vector<uint8_t> bytes(static_cast<size_t>(size), 0);
    if (node.Has(aDataInitVal)) {
        const std::string init = node.Text(aDataInitVal);
        if (initType == "float") {
            // The loop below copies four bytes at a time; with size 6 its second copy would write
            // bytes 4 to 7, past the end.
            if (size % 4 != 0)
                CONTENT_THROW(d.mName + ": When using datainitval, the datasize should be a multiple of 4");
            const float value = static_cast<float>(Decimal(init));
            for (int32_t i = 0; i < size; i += 4)
                std::memcpy(bytes.data() + i, &value, sizeof value);
        } else if (initType == "byte") {
            // The unsigned cast lets one comparison catch both ends: -1 becomes 4294967295 and
            // fails the test against 255.
            const auto value = static_cast<uint32_t>(Integer(init));
            if (value > 255)
                CONTENT_THROW(d.mName + ": byte datainitval must be between 0 and 255.");
            std::fill(bytes.begin(), bytes.end(), static_cast<uint8_t>(value));
        } else if (initType == "bytes") {
            const std::vector<std::string> pieces = stlutils::Split(init, ",");
            // One entry per byte is required, which also keeps the index below inside the buffer:
            // "1,2,3" needs datasize 3.
            if (pieces.size() != static_cast<size_t>(size))
                CONTENT_THROW(d.mName +
                              ": you need to provide as many values as there are bytes in the data. Expected `" +
                              std::to_string(size) + "` but found `" + std::to_string(pieces.size()) + "`");
            for (size_t i = 0; i < pieces.size(); ++i) {
                const auto value = static_cast<uint32_t>(Integer(pieces[i]));
                if (value > 255)
                    CONTENT_THROW(d.mName + ": bytes datainitval must be between 0 and 255.");
                bytes[i] = static_cast<uint8_t>(value);
            }
        } else {
            CONTENT_THROW(d.mName + ": unknown value `" + initType + "` for attribute `datainittype`");
        }
    }
    d.mDefaultValue.SetData(bytes.data(), bytes.size());
}

// Allows a data parameter to change its size, provided it is not transmitted to the processor.
// ReadParameterNode calls this for data parameters alone, so on others the attribute has no
// effect.
void ContentLoader::ReadParamVariableSize(ParamNode& node)
{
    ParamDescriptor& d = node.d;
    if (node.Has(aVariableSize) && node.Bool(aVariableSize)) {
        if (d.mTransmission != Transmission::NotTransmitted)
            CONTENT_THROW(d.mName + ": variablesize param MUST have transmittedtoprocessor=\"0\"");
        d.SetFlag(VariableSize, true);
    }
}

void ContentLoader::ReadParamMidiAssignment(ParamNode& node)
{
    ParamDescriptor& d = node.d;
    // The offset -1 turns block numbers that count from 1 into ids that count from 0: "IDX_Osc" in
    // Osc3 gives 2.
    if (node.Has(aSingleId))
        d.mSingleId = Integer(node.IndexedText(aSingleId, -1));
    if (node.helper.vstSection || node.helper.allowAssignableInternal) {
        if (node.Has(aMidiAssignable))
            d.SetFlag(MidiAssignable, node.Bool(aMidiAssignable));
    } else {
        // For an internal parameter the attribute is refused even with a false value, and the flag
        // is forced off.
        if (node.Has(aMidiAssignable))
            CONTENT_THROW("An internal parameter cannot be midiassignable : " + d.mName);
        d.SetFlag(MidiAssignable, false);
    }
    // The section's default applies when the attribute is missing. If that default is on, the flag
    // keeps the state set so far.
    if (!node.Has(aMidiAssignable) && !node.helper.midiAssignableByDefault)
        d.SetFlag(MidiAssignable, false);
    d.mMidiPrefixName = node.Text(aMidiPrefixName);
}

// Reads the settings of a parameter that can be the target of a mapping. They all hang on the
// mappable attribute: without it the others are not looked at, and with it mapping_param is
// required even if the value is false.
void ContentLoader::ReadParamMappable(ParamNode& node)
{
    ParamDescriptor& d = node.d;
    if (!node.Has(aMappable))
        return;
    d.SetMappingFlag(Mappable, node.Bool(aMappable));
    if (!node.Has(aMappingParam))
        ThrowRequired("mapping_param");
    d.mMappingParam = node.IndexedText(aMappingParam);
    if (node.Has(aNbMapping)) {
        const std::string text = node.Text(aNbMapping);
        const double count = Expression(text, node.context);
        // The floor comparison rejects fractions and also NaN, which is unequal to everything,
        // itself included.
        if (count < 0 || count != std::floor(count))
            CONTENT_THROW(d.mName + ": nb_mapping must be a whole number of at least 0.");
        d.mNbMapping = Truncated<uint64_t>(count, d.mName + ": nb_mapping", text);
    }
    if (node.Has(aMappedSlot))
        d.mMappedSlot = Integer(node.IndexedText(aMappedSlot));
    // Being mappable implies map_assignable unless the attribute says otherwise.
    d.SetMappingFlag(MapAssignable, node.Has(aMapAssignable) ? node.Bool(aMapAssignable) : true);
}

// Marks parameters that hold part of a mapping, such as its amount or limits, and links them to
// the parameter they act on. is_mapping_param has to be read first, because the other roles are
// checked against its flag.
void ContentLoader::ReadParamMappingRoles(ParamNode& node)
{
    ParamDescriptor& d = node.d;
    if (node.Has(aIsMappingParam)) {
        const bool on = node.Bool(aIsMappingParam);
        d.SetMappingFlag(IsMappingParam, on);
        if (on) {
            d.SetFlag(SavedInState, true);
            d.SetFlag(SavedInPreset, true);
            // The default is data, four bytes holding the integer -1, so the parameter is no
            // longer a float one.
            const int32_t none = -1;
            d.mDefaultValue.SetData(&none, sizeof none);
        }
        if (!node.Has(aMappableParam))
            ThrowRequired("mappable_param");
        d.mMappableParam = node.IndexedText(aMappableParam);
    }
    ReadMappingRoleAttribute(node, aIsMappingAmountParam, IsMappingAmountParam);
    ReadMappingRoleAttribute(node, aIsMappingAmountEnvParam, IsMappingAmountEnvParam);
    ReadMappingRoleAttribute(node, aIsMappingBaseValueParam, IsMappingBaseValueParam);
    ReadMappingRoleAttribute(node, aIsMappingTotalValueParam, IsMappingTotalValueParam);
    ReadMappingRoleAttribute(node, aIsMappingMinValueParam, IsMappingMinValueParam);
    ReadMappingRoleAttribute(node, aIsMappingMaxValueParam, IsMappingMaxValueParam);
    if (node.Has(aIsMacroNameParam)) {
        d.SetMappingFlag(IsMacroNameParam, node.Bool(aIsMacroNameParam));
        // Works on the flags stored above, so a conflict is reported just for roles that are
        // really switched on.
        if (d.HasMappingFlag(IsMacroNameParam) &&
            (d.HasMappingFlag(IsMappingParam) || d.HasMappingFlag(IsMappingAmountParam)))
            CONTENT_THROW("Param " + d.mName +
                          " can't have is_macro_name_param and is_mapping_param or is_mapping_amount_param at the "
                          "same time.");
        // Relies on the value storage having been read. It applies whenever the attribute is
        // present, even with a false value.
        if (d.mDefaultValue.IsFloat())
            CONTENT_THROW("Parameter with is_macro_name_param must be a data parameter. (requires attribute datasize)");
    }
}

// Handles one role flag. mappable_param and mapping_index are required as soon as the attribute is
// present, on or off. A param may have several of these roles, and they then share one
// mMappableParam and one mMappingIndex. The index arrives as an int because Attr exists just
// inside this source file.
void ContentLoader::ReadMappingRoleAttribute(ParamNode& node, int attributeIndex, MappingFlag bit)
{
    ParamDescriptor& d = node.d;
    const auto index = static_cast<Attr>(attributeIndex);
    if (!node.Has(index))
        return;
    const bool on = node.Bool(index);
    d.SetMappingFlag(bit, on);
    if (on && d.HasMappingFlag(IsMappingParam))
        CONTENT_THROW("Param " + d.mName + " can't have is_mapping_param and " + AttributeNames()[index] +
                      " at the same time.");
    if (!node.Has(aMappableParam))
        ThrowRequired("mappable_param");
    d.mMappableParam = node.IndexedText(aMappableParam);
    if (!node.Has(aMappingIndex))
        ThrowRequired("mapping_index");
    // Block numbers are filled in before the expression is evaluated, so arithmetic is possible:
    // "IDX_Lfo - 1" in Lfo3 becomes "3 - 1". The space is needed to end the block name.
    const std::string mappingIndex = node.IndexedText(aMappingIndex);
    d.mMappingIndex = Truncated<int32_t>(Expression(mappingIndex, node.context), d.mName + ": mapping_index", mappingIndex);
}

void ContentLoader::ReadParamMapping(ParamNode& node)
{
    const Attributes& at = node.at;
    // The order has to be that of MappingAttr, which indexes this array.
    const std::array<const Attribute*, 7> mappingAttributes = {at[aMapping],          at[aMappingMin],
                                                                at[aMappingMax],       at[aMappingPrecision],
                                                                at[aMappingPrecisionFinetune], at[aMappingFlipped],
                                                                at[aMappingTable]};
    ReadParameterMappings(node.element, mappingAttributes, node.d);
}

// Applies an explicit default given in one of three exclusive forms: a normalized number, a
// normalized expression, or a value in mapped units that is converted back through d.mMapping.
void ContentLoader::ReadParamDefaultValue(ParamNode& node)
{
    ParamDescriptor& d = node.d;
    if (node.Has(aDefaultValNorm) && node.Has(aDefaultValNormEval))
        CONTENT_THROW("Param " + d.mName + ": can't have both defaultvalnorm and defaultvalnormeval.");
    if ((node.Has(aDefaultValNorm) || node.Has(aDefaultValNormEval)) && node.Has(aDefaultValMapped))
        CONTENT_THROW("Param " + d.mName + ": can't have both defaultvalnorm and defaultvalmapped.");
    std::optional<float> defaultValue;
    if (node.Has(aDefaultValNorm))
        defaultValue = static_cast<float>(Decimal(node.Text(aDefaultValNorm)));
    else if (node.Has(aDefaultValNormEval))
        defaultValue = static_cast<float>(Expression(node.Text(aDefaultValNormEval), node.context));
    else if (node.Has(aDefaultValMapped))
        defaultValue = ParameterDescriptors::ValueToNormalized(
            d.mMapping, static_cast<float>(Decimal(node.Text(aDefaultValMapped))));
    // With none of the forms present, the default from the items or the data stays. Otherwise the
    // reset value follows the default, and resetvalnorm, read last, can still set it apart.
    if (defaultValue) {
        d.mDefaultValue.SetFloat(*defaultValue);
        d.mResetValue = *defaultValue;
    }
    if (node.Has(aResetable))
        d.mResetable = node.Bool(aResetable);
    if (node.Has(aResetValNorm))
        d.mResetValue = static_cast<float>(Decimal(node.Text(aResetValNorm)));
}

// Translates the VST attributes into mVstFlags. At most one may claim a flag; the branches then
// run in a fixed order, and most of them assign the whole flag set rather than add to it.
void ContentLoader::ReadParamVstFlags(ParamNode& node)
{
    ParamDescriptor& d = node.d;
    int flagCount = 0;
    for (Attr index : {aVstNoFlag, aBypass, aMidiCC, aIsMeterValue, aIsProgramChange})
        flagCount += node.Has(index) ? 1 : 0;
    // Only the exact text "1" counts towards the exclusive flags, so automatable="0" may stand
    // beside one of the others.
    if (node.Has(aAutomatable) && node.Text(aAutomatable) == "1")
        ++flagCount;
    if (flagCount > 1)
        CONTENT_THROW("Attributes vstnoflag, bypass, automatable, midicc, and isprogramchange are exclusive.");
    if (!node.helper.vstSection) {
        if (flagCount > 0)
            CONTENT_THROW("Internal parameter " + d.mName + " can't have vst flags.");
        d.mVstFlags = VstFlags::None;
    }
    if (node.Has(aVstNoFlag)) {
        if (node.Text(aVstNoFlag) != "1")
            CONTENT_THROW("Useless parameters vstnoflag");
        d.mVstFlags = VstFlags::None;
    }
    if (node.Has(aBypass)) {
        if (node.Text(aBypass) != "1")
            CONTENT_THROW("Useless parameters bypass");
        d.mVstFlags = VstFlags::Bypass;
    }
    if (node.Has(aAutomatable)) {
        const auto value = Truncated<int64_t>(Expression(node.Text(aAutomatable), node.context),
                                              d.mName + ": automatable", node.Text(aAutomatable));
        // A nonzero value leaves the flags as they are and is just logged. For zero, the
        // host-specific branch removes the single CanAutomate bit, while the other replaces all
        // flags with ReadOnly.
        if (value != 0)
            CLog::Log("description", 2, "Useless parameters CanAutomate for param ", d.mName);
        else if (mHostIsStudioOne)
            d.mVstFlags &= ~VstFlags::CanAutomate;
        else
            d.mVstFlags = VstFlags::ReadOnly;
    }
    if (node.Has(aMidiCC)) {
        if (node.Text(aMidiCC) == "0")
            CONTENT_THROW("Useless parameters IsMidiCCHelper");
        d.mVstFlags = VstFlags::MidiCCHelper;
    }
    if (node.Has(aIsMeterValue)) {
        if (node.Text(aIsMeterValue) == "0")
            CONTENT_THROW("Useless parameters metervalue");
        // A meter shows output, so its changes neither mark the state as modified nor get saved,
        // unless ReadParamStorageFlags is told otherwise.
        d.mVstFlags = VstFlags::MeterValue;
        d.SetFlag(NotSetModified, true);
        d.SetFlag(SavedInState, false);
        d.SetFlag(SavedInPreset, false);
    }
    if (node.Has(aIsProgramChange) && node.Bool(aIsProgramChange))
        d.mVstFlags = VstFlags::ProgramChange;
}

// Reads the unit and the flags for saving, history and loading. Broad switches come first and the
// specific ones after them, so the specific ones win.
void ContentLoader::ReadParamStorageFlags(ParamNode& node)
{
    ParamDescriptor& d = node.d;
    if (node.Has(aUnit)) {
        d.mUnit = node.Text(aUnit);
        // "noUnit" is the written form of an empty unit.
        if (d.mUnit == "noUnit")
            d.mUnit.clear();
    }
    if (node.Has(aSavedInPrefFile)) {
        // Going to the preference file takes the parameter out of state and preset. A false value
        // clears its own flag and does not bring those two back.
        if (node.ConstantBool(aSavedInPrefFile)) {
            d.SetFlag(SavedInPrefFile, true);
            d.SetFlag(NotSetModified, true);
            d.SetFlag(SavedInState, false);
            d.SetFlag(SavedInPreset, false);
        } else {
            d.SetFlag(SavedInPrefFile, false);
        }
    }
    if (node.Has(aNotSetModified)) {
        if (node.ConstantBool(aNotSetModified)) {
            d.SetFlag(NotSetModified, true);
            d.SetFlag(SavedInState, false);
            d.SetFlag(SavedInPreset, false);
        } else {
            d.SetFlag(NotSetModified, false);
        }
    }
    // Applied after the two switches above: a param with NotSetModified on that also sets
    // SavedInState to true ends up saved in the state but not in the preset.
    static constexpr std::pair<Attr, ParamFlag> constantFlags[] = {
        {aSavedInState, SavedInState},
        {aSavedInPreset, SavedInPreset},
        {aSavedInPresetIfUserChangeMacro, SavedInPresetIfUserChangeMacro},
        {aHistoryIgnoreFromUI, HistoryIgnoreFromUI},
        {aHistoryIgnoreFromProcessor, HistoryIgnoreFromProcessor}};
    for (const auto& [index, flag] : constantFlags)
        if (node.Has(index))
            d.SetFlag(flag, node.ConstantBool(index));
    if (node.Has(aIgnoreOnLoad))
        d.SetFlag(IgnoreOnLoad, node.Bool(aIgnoreOnLoad));
    if (node.Has(aResetOnLoad))
        d.SetFlag(ResetOnLoad, node.Bool(aResetOnLoad));
    if (node.Has(aEngineListener))
        d.mEngineListener = node.Bool(aEngineListener);
    if (node.Has(aCanLoseMessage))
        d.mCanLoseMessageFromProcessor = node.Bool(aCanLoseMessage);
}

// Reads the optimization flags. The combined attribute sets both flags to one value and excludes
// the two single ones, so it cannot be contradicted within the same element.
void ContentLoader::ReadParamLoadSaveOptions(ParamNode& node)
{
    ParamDescriptor& d = node.d;
    if (node.Has(aOptimizeSaveLoad) && (node.Has(aOptimizeSave) || node.Has(aOptimizeLoad)))
        CONTENT_THROW(d.mName + ": Can't have " + (node.Has(aOptimizeSave) ? "optimizesave" : "optimizeload") +
                      " if optimizesaveload is present.");
    // The conflict concerns loading, so optimizesave alone may be combined with IgnoreOnLoad. It
    // is the presence of the attributes that counts here, not their value.
    if (d.HasFlag(IgnoreOnLoad) && (node.Has(aOptimizeSaveLoad) || node.Has(aOptimizeLoad)))
        CONTENT_THROW(d.mName + ": Can't have optimizeload and ignoreonload on a parameter.");
    if (node.Has(aOptimizeSaveLoad)) {
        const bool on = node.Bool(aOptimizeSaveLoad);
        d.SetFlag(OptimizeSave, on);
        d.SetFlag(OptimizeLoad, on);
    } else {
        if (node.Has(aOptimizeSave))
            d.SetFlag(OptimizeSave, node.Bool(aOptimizeSave));
        if (node.Has(aOptimizeLoad))
            d.SetFlag(OptimizeLoad, node.Bool(aOptimizeLoad));
    }
    if (node.Has(aStream)) {
        // Presence is recorded apart from the stream number.
        d.mHasStream = true;
        d.mStream = Integer(node.Text(aStream));
    }
    if (node.Has(aHideOnMono))
        d.SetFlag(HideOnMono, node.Bool(aHideOnMono));
}

// Gives audio sample parameters their data default. An object stores an encoded AudioSample, a
// path parameter stores plain data. If both attributes are on, the object branch is taken. Either
// default replaces whatever earlier stages put in mDefaultValue.
void ContentLoader::ReadParamAudioSample(ParamNode& node)
{
    ParamDescriptor& d = node.d;
    if (node.Has(aIsAudioSampleObject) && node.Bool(aIsAudioSampleObject)) {
        using Sample = Vellmar::DuveZezorizIdo::ISamplesManager::AudioSample;
        const bool hasPath = node.Has(aDefaultSamplePath);
        Sample sample = hasPath ? Sample(node.Text(aDefaultSamplePath), 0) : Sample();
        sample.folderIndex = -1;
        // Without a default path there is nothing to load, which the sample's state records.
        if (!hasPath)
            sample.state = -1;
        const std::string encoded = Vellmar::DuveZezorizIdo::EncodeAudioSample(sample);
        d.SetFlag(IsAudioSampleObject, true);
        // The encoded length depends on the sample's contents, so the size is marked variable
        // here. The check below then enforces the rule of ReadParamVariableSize, that such data is
        // not transmitted.
        d.SetFlag(VariableSize, true);
        if (d.mTransmission != Transmission::NotTransmitted)
            CONTENT_THROW(d.mName +
                          ": audio sample object param MUST have processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"");
        d.mDefaultValue.SetData(encoded.data(), encoded.size());
    } else if (node.Has(aIsAudioSamplePath) && node.Bool(aIsAudioSamplePath)) {
        // The default path belongs to the object; on a path parameter it is refused rather than
        // dropped unnoticed.
        if (node.Has(aDefaultSamplePath))
            CONTENT_THROW(d.mName +
                          ": default_sample_path must be on the audio_sample_object, not on the audio_sample_path.");
        d.SetFlag(IsAudioSamplePath, true);
        d.mDefaultValue.SetData(nullptr, 260);
    }
}

void ContentLoader::ReadParamMidiScaleAndTransfer(ParamNode& node)
{
    ParamDescriptor& d = node.d;
    if (node.Has(aRpnScaleFactor)) {
        const auto scale = static_cast<float>(Decimal(node.Text(aRpnScaleFactor)));
        // A zero factor is ignored, and the descriptor's initial factor stays in place.
        if (scale != 0.0f)
            d.mRpnScaleFactor = scale;
    }
    if (node.Has(aRealtimeMidi))
        d.SetFlag(RealtimeMidi, node.ConstantBool(aRealtimeMidi));
    if (node.Has(aParamTransferTarget))
        d.SetFlag(ParamTransferTarget, node.ConstantBool(aParamTransferTarget));
}

// Builds a program change parameter in code, without a param element. It is neither transmitted,
// saved nor MIDI assignable, and loading ignores it. Its choices are the 128 MIDI programs, named
// "0" to "127", and channel just makes the name distinct: 3 gives "VST_ProgramChange_3".
void ContentLoader::MakeProgramChangeDescriptor(ParamDescriptor& d, InstrumentParamDesc& table, int channel)
{
    d = ParamDescriptor();
    d.mDefaultValue.SetFloat(0.0f);
    d.mVstFlags = VstFlags::ProgramChange;
    d.mTransmission = Transmission::NotTransmitted;
    d.SetFlag(SavedInState, false);
    d.SetFlag(SavedInPreset, false);
    d.SetFlag(MidiAssignable, false);
    d.SetFlag(IgnoreOnLoad, true);
    d.mHasItems = true;
    // The list is created in the table and d keeps just a pointer to it, so the list must live as
    // long as the descriptor is used.
    ItemList& items = table.CreateItemList();
    items.names.reserve(128);
    for (int program = 0; program < 128; ++program)
        items.names.push_back(std::to_string(program));
    d.mItemList = &items;
    d.mName = "VST_ProgramChange_" + std::to_string(channel);
    d.mDisplayName = d.mName;
}

} // namespace Vellmar::WrapperLib
