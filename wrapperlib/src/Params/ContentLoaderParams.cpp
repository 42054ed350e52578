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
static_assert(aTriggerTransition + 1 == ContentLoader::kAttributeCount);

using Attributes = std::array<const Attribute*, ContentLoader::kAttributeCount>;

std::string Backticked(const std::string& name, const char* rest)
{
    return name + ": " + rest;
}

} // namespace

void ContentLoader::ReadParameterNode(ParamDescriptor& d, const Node* element, const ParametersParsingHelper& helper,
                                      const BlockContext& block)
{
    ParseContext& context = mContext;
    // 1. Defaults, then every attribute by vocabulary index (the last of a name counts).
    d = ParamDescriptor();
    Attributes at{};
    for (const Attribute* a = element->first_attribute(); a; a = a->next_attribute()) {
        const int index = FindAttributeIndex({a->name(), a->name_size()});
        if (index >= 0)
            at[static_cast<size_t>(index)] = a;
    }
    auto has = [&](Attr index) { return at[index] != nullptr; };
    auto text = [&](Attr index) { return ValueOf(at[index]); };
    auto boolean = [&](Attr index) { return Bool(at[index], "param"); };
    auto constantBool = [&](Attr index) { return ConstantBool(at[index], "param", context); };
    const std::string separator = block.underscore ? "_" : "";

    // 2. Names.
    if (!has(aName))
        ThrowRequired("name");
    const std::string rawName = text(aName);
    d.mName = block.namePrefix.empty() ? rawName
                                       : block.namePrefix + (rawName.empty() ? "" : separator + rawName);
    const std::string display =
        has(aDisplayName) ? ReplaceBlockIndices(text(aDisplayName), block.namePrefix, 0) : rawName;
    d.mDisplayName = block.displayPrefix.empty()
                         ? display
                         : block.displayPrefix + (display.empty() ? "" : " " + display);
    if (has(aShortDisplayName))
        d.mShortDisplayName = ReplaceBlockIndices(text(aShortDisplayName), block.namePrefix, 0);
    d.mGroupName = text(aGroupName);
    if (d.mGroupName.empty())
        d.mGroupName = block.group;
    d.mParentGroupName = text(aParentGroupName);
    if (d.mParentGroupName.empty())
        d.mParentGroupName = block.parentGroup;
    d.mTextDesc = text(aTextDesc);

    // 3. Processor.
    std::string instance = has(aProcessorInstance) ? text(aProcessorInstance) : helper.mainProcessorName;
    if (!has(aProcessorInstance) && helper.mainProcessorName.empty())
        ThrowRequired("processor_instance");
    const ProcessorDescriptor& processor = ProcessorDescriptors::GetInstance().Find(instance);
    if (processor.mProcessorInstanceName.empty())
        CONTENT_THROW("Processor name not defined " + instance);
    d.mProcessorInstanceId = static_cast<uint32_t>(processor.mProcessorId);

    // 4, 5. Transmission and the engine's parameter name.
    if (has(aTransmittedToProcessor) && !boolean(aTransmittedToProcessor)) {
        d.mTransmission = Transmission::NotTransmitted;
    } else {
        if (!has(aProcessorParamname)) {
            d.mProcessorParamName = d.mName;
        } else {
            const std::string t = text(aProcessorParamname);
            const std::string tail = t.empty() ? "" : separator + t;
            if (!block.enginePrefix.empty())
                d.mProcessorParamName = block.enginePrefix + tail;
            else if (!block.noPrefix && !block.namePrefix.empty())
                d.mProcessorParamName = block.namePrefix + tail;
            else
                d.mProcessorParamName = t;
        }
        if (has(aUpdatePresetChangeFromEngine))
            d.mUpdatePresetChangeFromEngine = boolean(aUpdatePresetChangeFromEngine);
    }

    // 6. Pre-processor transmission.
    const bool notTransmitted = d.mTransmission == Transmission::NotTransmitted;
    if (has(aPreprocessor)) {
        if (notTransmitted)
            CONTENT_THROW(Backticked(d.mName, "`preprocessor` param MUST have transmittedtoprocessor=\"1\""));
        if (boolean(aPreprocessor))
            d.mTransmission = Transmission::ToPreProcessor;
    }
    if (has(aSharedByPreAndProcessor)) {
        if (notTransmitted)
            CONTENT_THROW(
                Backticked(d.mName, "`shared_by_pre_and_processor` param MUST have transmittedtoprocessor=\"1\""));
        if (boolean(aSharedByPreAndProcessor)) {
            if (d.mTransmission == Transmission::ToPreProcessor)
                CONTENT_THROW(Backticked(
                    d.mName, "`shared_by_pre_and_processor=\"1\"` and `processor=\"1\"` are exclusive"));
            d.mTransmission = Transmission::SharedByPreAndProcessor;
        }
    }
    if (has(aSendToPreproDuringTransition)) {
        if (d.mTransmission != Transmission::ToPreProcessor && d.mTransmission != Transmission::SharedByPreAndProcessor)
            CONTENT_THROW(Backticked(d.mName, "`send_to_prepro_during_transition=\"1\"` requires to have "
                                              "`preprocessor=\"1\"` or `shared_by_pre_and_processor=\"1\"`"));
        d.mSendToPreProDuringTransition = true;
    }
    if (has(aTriggerTransition)) {
        if (d.mTransmission == Transmission::NotTransmitted)
            CONTENT_THROW(
                Backticked(d.mName, "`trigger_transition=\"1\"` requires to be sent to processor or preprocessor"));
        d.mTriggerTransition = true;
    }

    // 7. Value storage.
    const bool hasItemChild = FirstChild(element, "item") || FirstChild(element, "item_list");
    const std::string initType = has(aDataInitType) ? text(aDataInitType) : "float";
    bool itemsRead = false;
    if (initType == "string") {
        if (helper.vstSection)
            CONTENT_THROW("Param Data not allowed in vst params " + d.mName);
        const std::string init = text(aDataInitVal);
        d.mDefaultValue.SetData(init.data(), init.size());
    } else if (!has(aDataSize)) {
        if (hasItemChild) {
            ReadParameterItems(element, d);
            itemsRead = true;
        }
    } else {
        if (helper.vstSection)
            CONTENT_THROW("Param Data not allowed in vst params " + d.mName);
        const double sizeValue = Expression(text(aDataSize), context);
        const auto size = static_cast<int32_t>(std::trunc(sizeValue));
        if (size < 0)
            CONTENT_THROW(d.mName + ": datasize must be 0 or more.");
        std::vector<uint8_t> bytes(static_cast<size_t>(size), 0);
        if (has(aDataInitVal)) {
            const std::string init = text(aDataInitVal);
            if (initType == "float") {
                if (size % 4 != 0)
                    CONTENT_THROW(d.mName + ": When using datainitval, the datasize should be a multiple of 4");
                const float value = static_cast<float>(Decimal(init));
                for (int32_t i = 0; i < size; i += 4)
                    std::memcpy(bytes.data() + i, &value, sizeof value);
            } else if (initType == "byte") {
                const auto value = static_cast<uint32_t>(Integer(init));
                if (value > 255)
                    CONTENT_THROW(d.mName + ": byte datainitval must be between 0 and 255.");
                std::fill(bytes.begin(), bytes.end(), static_cast<uint8_t>(value));
            } else if (initType == "bytes") {
                const std::vector<std::string> pieces = stlutils::Split(init, ",");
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
    (void)itemsRead;

    // 8. Variable size.
    if (has(aVariableSize) && boolean(aVariableSize)) {
        if (d.mTransmission != Transmission::NotTransmitted)
            CONTENT_THROW(d.mName + ": variablesize param MUST have transmittedtoprocessor=\"0\"");
        d.SetFlag(VariableSize, true);
    }

    // 9. Single id, MIDI assignment.
    if (has(aSingleId))
        d.mSingleId = Integer(ReplaceBlockIndices(text(aSingleId), block.namePrefix, -1));
    if (helper.vstSection || helper.allowAssignableInternal) {
        if (has(aMidiAssignable))
            d.SetFlag(MidiAssignable, boolean(aMidiAssignable));
    } else {
        if (has(aMidiAssignable))
            CONTENT_THROW("An internal parameter cannot be midiassignable : " + d.mName);
        d.SetFlag(MidiAssignable, false);
    }
    if (!has(aMidiAssignable) && !helper.midiAssignableByDefault)
        d.SetFlag(MidiAssignable, false);
    d.mMidiPrefixName = text(aMidiPrefixName);

    // 10. Mappable.
    if (has(aMappable)) {
        d.SetMappingFlag(Mappable, boolean(aMappable));
        if (!has(aMappingParam))
            ThrowRequired("mapping_param");
        d.mMappingParam = ReplaceBlockIndices(text(aMappingParam), block.namePrefix, 0);
        if (has(aNbMapping)) {
            const double count = Expression(text(aNbMapping), context);
            if (count < 0 || count != std::floor(count))
                CONTENT_THROW(d.mName + ": nb_mapping must be a whole number of at least 0.");
            d.mNbMapping = static_cast<uint64_t>(count);
        }
        if (has(aMappedSlot))
            d.mMappedSlot = Integer(ReplaceBlockIndices(text(aMappedSlot), block.namePrefix, 0));
        d.SetMappingFlag(MapAssignable, has(aMapAssignable) ? boolean(aMapAssignable) : true);
    }

    // 11. Mapping roles.
    if (has(aIsMappingParam)) {
        const bool on = boolean(aIsMappingParam);
        d.SetMappingFlag(IsMappingParam, on);
        if (on) {
            d.SetFlag(SavedInState, true);
            d.SetFlag(SavedInPreset, true);
            const int32_t none = -1;
            d.mDefaultValue.SetData(&none, sizeof none);
        }
        if (!has(aMappableParam))
            ThrowRequired("mappable_param");
        d.mMappableParam = ReplaceBlockIndices(text(aMappableParam), block.namePrefix, 0);
    }
    static constexpr std::pair<Attr, MappingFlag> roles[] = {
        {aIsMappingAmountParam, IsMappingAmountParam},       {aIsMappingAmountEnvParam, IsMappingAmountEnvParam},
        {aIsMappingBaseValueParam, IsMappingBaseValueParam}, {aIsMappingTotalValueParam, IsMappingTotalValueParam},
        {aIsMappingMinValueParam, IsMappingMinValueParam},   {aIsMappingMaxValueParam, IsMappingMaxValueParam}};
    for (const auto& [index, bit] : roles) {
        if (!has(index))
            continue;
        const bool on = boolean(index);
        d.SetMappingFlag(bit, on);
        if (on && d.HasMappingFlag(IsMappingParam))
            CONTENT_THROW("Param " + d.mName + " can't have is_mapping_param and " + AttributeNames()[index] +
                          " at the same time.");
        if (!has(aMappableParam))
            ThrowRequired("mappable_param");
        d.mMappableParam = ReplaceBlockIndices(text(aMappableParam), block.namePrefix, 0);
        if (!has(aMappingIndex))
            ThrowRequired("mapping_index");
        d.mMappingIndex = static_cast<int32_t>(
            std::trunc(Expression(ReplaceBlockIndices(text(aMappingIndex), block.namePrefix, 0), context)));
    }
    if (has(aIsMacroNameParam)) {
        d.SetMappingFlag(IsMacroNameParam, boolean(aIsMacroNameParam));
        if (d.HasMappingFlag(IsMacroNameParam) &&
            (d.HasMappingFlag(IsMappingParam) || d.HasMappingFlag(IsMappingAmountParam)))
            CONTENT_THROW("Param " + d.mName +
                          " can't have is_macro_name_param and is_mapping_param or is_mapping_amount_param at the "
                          "same time.");
        if (d.mDefaultValue.IsFloat())
            CONTENT_THROW("Parameter with is_macro_name_param must be a data parameter. (requires attribute datasize)");
    }

    // 12. Mapping.
    const std::array<const Attribute*, 7> mappingAttributes = {at[aMapping],          at[aMappingMin],
                                                                at[aMappingMax],       at[aMappingPrecision],
                                                                at[aMappingPrecisionFinetune], at[aMappingFlipped],
                                                                at[aMappingTable]};
    ReadParameterMappings(element, mappingAttributes, d);

    // 13. Default value.
    if (has(aDefaultValNorm) && has(aDefaultValNormEval))
        CONTENT_THROW("Param " + d.mName + ": can't have both defaultvalnorm and defaultvalnormeval.");
    if ((has(aDefaultValNorm) || has(aDefaultValNormEval)) && has(aDefaultValMapped))
        CONTENT_THROW("Param " + d.mName + ": can't have both defaultvalnorm and defaultvalmapped.");
    std::optional<float> defaultValue;
    if (has(aDefaultValNorm))
        defaultValue = static_cast<float>(Decimal(text(aDefaultValNorm)));
    else if (has(aDefaultValNormEval))
        defaultValue = static_cast<float>(Expression(text(aDefaultValNormEval), context));
    else if (has(aDefaultValMapped))
        defaultValue =
            ParameterDescriptors::ValueToNormalized(d.mMapping, static_cast<float>(Decimal(text(aDefaultValMapped))));
    if (defaultValue) {
        d.mDefaultValue.SetFloat(*defaultValue);
        d.mResetValue = *defaultValue;
    }
    if (has(aResetable))
        d.mResetable = boolean(aResetable);
    if (has(aResetValNorm))
        d.mResetValue = static_cast<float>(Decimal(text(aResetValNorm)));

    // 14. Host flags.
    int flagCount = 0;
    for (Attr index : {aVstNoFlag, aBypass, aMidiCC, aIsMeterValue, aIsProgramChange})
        flagCount += has(index) ? 1 : 0;
    if (has(aAutomatable) && text(aAutomatable) == "1")
        ++flagCount;
    if (flagCount > 1)
        CONTENT_THROW("Attributes vstnoflag, bypass, automatable, midicc, and isprogramchange are exclusive.");
    if (!helper.vstSection) {
        if (flagCount > 0)
            CONTENT_THROW("Internal parameter " + d.mName + " can't have vst flags.");
        d.mVstFlags = VstFlags::None;
    }
    if (has(aVstNoFlag)) {
        if (text(aVstNoFlag) != "1")
            CONTENT_THROW("Useless parameters vstnoflag");
        d.mVstFlags = VstFlags::None;
    }
    if (has(aBypass)) {
        if (text(aBypass) != "1")
            CONTENT_THROW("Useless parameters bypass");
        d.mVstFlags = VstFlags::Bypass;
    }
    if (has(aAutomatable)) {
        const auto value = static_cast<int64_t>(std::trunc(Expression(text(aAutomatable), context)));
        if (value != 0)
            CLog::Log("description", 2, "Useless parameters CanAutomate for param ", d.mName);
        else if (mHostIsStudioOne)
            d.mVstFlags &= ~VstFlags::CanAutomate;
        else
            d.mVstFlags = VstFlags::ReadOnly;
    }
    if (has(aMidiCC)) {
        if (text(aMidiCC) == "0")
            CONTENT_THROW("Useless parameters IsMidiCCHelper");
        d.mVstFlags = VstFlags::MidiCCHelper;
    }
    if (has(aIsMeterValue)) {
        if (text(aIsMeterValue) == "0")
            CONTENT_THROW("Useless parameters metervalue");
        d.mVstFlags = VstFlags::MeterValue;
        d.SetFlag(NotSetModified, true);
        d.SetFlag(SavedInState, false);
        d.SetFlag(SavedInPreset, false);
    }
    if (has(aIsProgramChange) && boolean(aIsProgramChange))
        d.mVstFlags = VstFlags::ProgramChange;

    // 15. Unit and storage flags, in this order.
    if (has(aUnit)) {
        d.mUnit = text(aUnit);
        if (d.mUnit == "noUnit")
            d.mUnit.clear();
    }
    if (has(aSavedInPrefFile)) {
        if (constantBool(aSavedInPrefFile)) {
            d.SetFlag(SavedInPrefFile, true);
            d.SetFlag(NotSetModified, true);
            d.SetFlag(SavedInState, false);
            d.SetFlag(SavedInPreset, false);
        } else {
            d.SetFlag(SavedInPrefFile, false);
        }
    }
    if (has(aNotSetModified)) {
        if (constantBool(aNotSetModified)) {
            d.SetFlag(NotSetModified, true);
            d.SetFlag(SavedInState, false);
            d.SetFlag(SavedInPreset, false);
        } else {
            d.SetFlag(NotSetModified, false);
        }
    }
    if (has(aSavedInState))
        d.SetFlag(SavedInState, constantBool(aSavedInState));
    if (has(aSavedInPreset))
        d.SetFlag(SavedInPreset, constantBool(aSavedInPreset));
    if (has(aSavedInPresetIfUserChangeMacro))
        d.SetFlag(SavedInPresetIfUserChangeMacro, constantBool(aSavedInPresetIfUserChangeMacro));
    if (has(aHistoryIgnoreFromUI))
        d.SetFlag(HistoryIgnoreFromUI, constantBool(aHistoryIgnoreFromUI));
    if (has(aHistoryIgnoreFromProcessor))
        d.SetFlag(HistoryIgnoreFromProcessor, constantBool(aHistoryIgnoreFromProcessor));
    if (has(aIgnoreOnLoad))
        d.SetFlag(IgnoreOnLoad, boolean(aIgnoreOnLoad));
    if (has(aResetOnLoad))
        d.SetFlag(ResetOnLoad, boolean(aResetOnLoad));
    if (has(aEngineListener))
        d.mEngineListener = boolean(aEngineListener);
    if (has(aCanLoseMessage))
        d.mCanLoseMessageFromProcessor = boolean(aCanLoseMessage);

    // 16. Save and load optimisation, stream, mono.
    if (has(aOptimizeSaveLoad) && (has(aOptimizeSave) || has(aOptimizeLoad)))
        CONTENT_THROW(d.mName + ": Can't have " + (has(aOptimizeSave) ? "optimizesave" : "optimizeload") +
                      " if optimizesaveload is present.");
    if (d.HasFlag(IgnoreOnLoad) && (has(aOptimizeSaveLoad) || has(aOptimizeLoad)))
        CONTENT_THROW(d.mName + ": Can't have optimizeload and ignoreonload on a parameter.");
    if (has(aOptimizeSaveLoad)) {
        const bool on = boolean(aOptimizeSaveLoad);
        d.SetFlag(OptimizeSave, on);
        d.SetFlag(OptimizeLoad, on);
    } else {
        if (has(aOptimizeSave))
            d.SetFlag(OptimizeSave, boolean(aOptimizeSave));
        if (has(aOptimizeLoad))
            d.SetFlag(OptimizeLoad, boolean(aOptimizeLoad));
    }
    if (has(aStream)) {
        d.mHasStream = true;
        d.mStream = Integer(text(aStream));
    }
    if (has(aHideOnMono))
        d.SetFlag(HideOnMono, boolean(aHideOnMono));

    // 17. Audio samples.
    if (has(aIsAudioSampleObject) && boolean(aIsAudioSampleObject)) {
        using Sample = Vellmar::DuveZezorizIdo::ISamplesManager::AudioSample;
        Sample sample = has(aDefaultSamplePath) ? Sample(text(aDefaultSamplePath), 0) : Sample();
        sample.folderIndex = -1;
        if (!has(aDefaultSamplePath))
            sample.state = -1;
        const std::string encoded = Vellmar::DuveZezorizIdo::EncodeAudioSample(sample);
        d.SetFlag(IsAudioSampleObject, true);
        d.SetFlag(VariableSize, true);
        if (d.mTransmission != Transmission::NotTransmitted)
            CONTENT_THROW(d.mName +
                          ": audio sample object param MUST have processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"");
        d.mDefaultValue.SetData(encoded.data(), encoded.size());
    } else if (has(aIsAudioSamplePath) && boolean(aIsAudioSamplePath)) {
        if (has(aDefaultSamplePath))
            CONTENT_THROW(d.mName +
                          ": default_sample_path must be on the audio_sample_object, not on the audio_sample_path.");
        d.SetFlag(IsAudioSamplePath, true);
        d.mDefaultValue.SetData(nullptr, 260);
    }

    // 18. RPN scale, real-time MIDI, transfer target.
    if (has(aRpnScaleFactor)) {
        const auto scale = static_cast<float>(Decimal(text(aRpnScaleFactor)));
        if (scale != 0.0f)
            d.mRpnScaleFactor = scale;
    }
    if (has(aRealtimeMidi))
        d.SetFlag(RealtimeMidi, constantBool(aRealtimeMidi));
    if (has(aParamTransferTarget))
        d.SetFlag(ParamTransferTarget, constantBool(aParamTransferTarget));

    // default_item is read with the items (step 7); keep the index in the vocabulary.
    (void)aDefaultItem;
}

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
    ItemList& items = table.CreateItemList();
    items.names.reserve(128);
    for (int program = 0; program < 128; ++program)
        items.names.push_back(std::to_string(program));
    d.mItemList = &items;
    d.mName = "VST_ProgramChange_" + std::to_string(channel);
    d.mDisplayName = d.mName;
}

} // namespace Vellmar::WrapperLib
