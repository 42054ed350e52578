#pragma once

#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include "basictools/math/ArithmeticExpression.h"
#include "basictools/resources/MultiThreadLoader.h"
#include "basictools/xml/xml_tools.h"

#include <tsl/robin_map.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

// Reads the product's content description XML (processors, constants, item
// lists, mapping tables, the vst and internal parameter sections) into the
// process-wide descriptor tables. Runs through MultiThreadLoader::Load, so a
// file is read once per process; later instances get the stored result and
// share the tables. Runs on the thread that initialises the controller;
// allocates freely. Errors in the document throw CException inside the read,
// which ReadContent catches, logs and turns into result 2.
class ContentLoader : public MultiThreadLoader
{
public:
    using Node = xml_tools::Node;
    using Attribute = xml_tools::Attribute;
    using ArithmeticConstants = ArithmeticExpression::HashedConstants;

    // State shared by all readers of one read.
    struct ParseContext
    {
        ParseContext(InstrumentParamDesc* descriptor, ContentLoader* loader);

        tsl::robin_map<std::string, const ItemList*> itemLists;
        ArithmeticConstants arithmeticConstants;
        std::map<std::string, std::string> stringConstants;
        std::map<std::string, std::unique_ptr<xml_tools::XmlDocument>> includeCache;
        std::string currentFile;
        // The included files being read, outermost first (canonical paths).
        std::vector<std::string> includesBeingRead;
        InstrumentParamDesc* descriptor = nullptr;
        ContentLoader* loader = nullptr;
    };

    // What the enclosing blocks hand to the parameter content they hold.
    struct BlockContext
    {
        std::string namePrefix;
        std::string displayPrefix;
        std::string enginePrefix;
        bool underscore = true;
        bool noPrefix = false;
        std::string parentGroup;
        std::string group;
    };

    using Counts = tsl::robin_map<const Node*, uint64_t>;

    // Section state of the parameter readers; one per read.
    class ParametersParsingHelper
    {
    public:
        ParametersParsingHelper(InstrumentParamDesc* descriptor, bool vstSection, bool processors,
                                bool allowAssignableInternal, bool midiAssignableByDefault);
        virtual ~ParametersParsingHelper() = default;
        // Called with each finished descriptor before it is inserted.
        virtual void OnParameterRead(ParamDescriptor& descriptor, const Node& element);

        // Checks the automatable order, gives the descriptor its local id and
        // moves (or, for a template, copies) it into the table.
        uint32_t InsertDescriptor(ParamDescriptor&& descriptor);
        uint32_t InsertDescriptor(const ParamDescriptor& descriptor);
        void MarkFirstMIDIHelper();

        InstrumentParamDesc* descriptor;
        Counts counts;
        bool vstSection;
        bool processors;
        bool previousAutomatable = true;
        bool allowAssignableInternal;
        bool midiAssignableByDefault;
        std::string mainProcessorName;

    private:
        uint32_t PrepareInsertion(ParamDescriptor& descriptor);
    };

    // The 81 attribute names of a param element, in vocabulary order.
    static constexpr size_t kAttributeCount = 81;
    static const std::array<const char*, kAttributeCount>& AttributeNames();
    // Index of an attribute name, or -1. The map is built once per process.
    static int FindAttributeIndex(std::string_view name);

    // instrumentId: the descriptor table to fill; processors: read processor
    // elements and add the MIDI CC helpers; controllerNames: items of the
    // internal parameter "MIDI Controller".
    ContentLoader(uint32_t instrumentId, bool processors, std::vector<std::string> controllerNames);
    ~ContentLoader() override;

    // Hooks for product loaders.
    virtual RangedPotardMapping CreateMappingFromName(const std::string& kind);
    virtual void AfterTablesRead(ParseContext& context);
    virtual void PrepareArithmeticConstants(ArithmeticConstants& constants);
    virtual std::unique_ptr<ParametersParsingHelper> CreateParsingHelper(InstrumentParamDesc* descriptor,
                                                                         bool vstSection, bool processors,
                                                                         bool allowAssignableInternal,
                                                                         bool midiAssignableByDefault);

    // Whether "automatable" 0 keeps the bypass flag alone (the Studio One rule)
    // instead of making the parameter read-only. Set from the host name given to Load.
    void SetHostIsStudioOne(bool isStudioOne) { mHostIsStudioOne = isStudioOne; }

    ParseContext& GetParseContext() { return mContext; }
    uint32_t GetInstrumentId() const { return mInstrumentId; }

    // Document pieces, usable on their own (tests, product loaders).
    static bool ParseConstants(const Node* element, ParseContext& context);
    static xml_tools::XmlDocument& LoadIncludedFile(const Node* element, ParseContext& context, std::string& outPath);
    // Calls read with the root of the file the include element names, while
    // that file is the current one. A file that includes itself, directly or
    // through others, fails with "<tag>: File <path> includes itself".
    static void ReadIncludedFile(const Node* element, ParseContext& context,
                                 const std::function<void(const Node* root)>& read);
    static uint64_t CountParameters(const Node* element, Counts& counts, ParseContext& context);
    static bool CountIfNode(const Node* element, ParseContext& context);
    // Each "IDX_<block>" replaced by that block's repetition number in path, plus offset.
    static std::string ReplaceBlockIndices(const std::string& text, const std::string& path, int32_t offset);
    static const ItemList& FindBlockItemList(const std::string& listName, ParseContext& context,
                                             const std::string& blockName, int64_t count);
    static void ReadItemListDefinitions(const Node* element, ParseContext& context, bool clearFirst);
    static void ReadMappingTableDefinitions(const Node* element, ParseContext& context);
    // The seven mapping attributes of the element; empty without mapping information.
    static std::optional<RangedPotardMapping> ReadMappingAttributes(const Node* element, const std::string& name,
                                                                    ParseContext& context);
    static std::optional<RangedPotardMapping> BuildMappingFromAttributes(const std::array<const Attribute*, 7>& attributes,
                                                                         const std::string& name, ParseContext& context);
    static const ItemList& ReadUnversionnedItemList(const Node* element, ParseContext& context,
                                                    const std::string& listName, bool sentToEngine);
    static const ItemList& GetPrecomputedFromToList(ItemList* target, const Node* generator, const std::string& listName,
                                                    ParseContext& context, int64_t& runningValue);
    static void MakeProgramChangeDescriptor(ParamDescriptor& descriptor, InstrumentParamDesc& table, int channel);

    void ReadParameterNode(ParamDescriptor& descriptor, const Node* element, const ParametersParsingHelper& helper,
                           const BlockContext& block);
    void ReadAndInsertParamsTags(const Node* element, ParseContext& context, ParametersParsingHelper& helper,
                                 const BlockContext& block);
    bool CheckVellmarMandatoryParameterDescriptors();

protected:
    int ReadContent(void* hostName) override;

private:
    void ReadProcessorNode(const Node* element, bool defaultIsMain);
    void ReadParameterSections();
    void ReadBlock(const Node* element, ParseContext& context, ParametersParsingHelper& helper,
                   const BlockContext& parent);
    void ReadIfNode(const Node* element, ParseContext& context, ParametersParsingHelper& helper,
                    const BlockContext& block);
    // The steps of ReadParameterNode, in its reading order: later steps
    // overwrite what earlier ones set, and the first failing check throws.
    struct ParamNode;
    ParamNode StartParamNode(ParamDescriptor& descriptor, const Node* element, const ParametersParsingHelper& helper,
                             const BlockContext& block);
    void ReadParamNames(ParamNode& node);
    void ReadParamProcessor(ParamNode& node);
    // False, with the parameter marked not transmitted, when the engine never sees it.
    bool ReadParamTransmission(ParamNode& node);
    void ReadParamEngineName(ParamNode& node);
    void ReadParamPreProcessorTransmission(ParamNode& node);
    bool ReadParamValueStorage(ParamNode& node);
    void ReadParamSizedData(ParamNode& node, const std::string& initType);
    void ReadParamVariableSize(ParamNode& node);
    void ReadParamMidiAssignment(ParamNode& node);
    void ReadParamMappable(ParamNode& node);
    void ReadParamMappingRoles(ParamNode& node);
    // One is_mapping_*_param attribute (vocabulary index) and the mapping flag bit it sets.
    void ReadMappingRoleAttribute(ParamNode& node, int attributeIndex, MappingFlag bit);
    void ReadParamMapping(ParamNode& node);
    void ReadParamDefaultValue(ParamNode& node);
    void ReadParamVstFlags(ParamNode& node);
    void ReadParamStorageFlags(ParamNode& node);
    void ReadParamLoadSaveOptions(ParamNode& node);
    void ReadParamAudioSample(ParamNode& node);
    void ReadParamMidiScaleAndTransfer(ParamNode& node);
    void ReadParameterItems(const Node* element, ParamDescriptor& descriptor);
    void ReadVersionedItemList(const Node* element, ParamDescriptor& descriptor);
    void ReadParameterMappings(const Node* element, const std::array<const Attribute*, 7>& attributes,
                               ParamDescriptor& descriptor);
    bool InitVstReservedParameters(ParametersParsingHelper& helper, bool processors);
    bool AddInternalParameters(ParametersParsingHelper& helper);

    uint32_t mInstrumentId;
    bool mProcessors;
    std::vector<std::string> mControllerNames;
    ParseContext mContext;
    const Node* mRoot = nullptr;
    std::string mMainProcessorName;
    bool mMorveltParams = true;
    bool mAllowAssignableInternal = false;
    bool mMidiAssignableByDefault = true;
    bool mHostIsStudioOne = false;
};

} // namespace Vellmar::WrapperLib
