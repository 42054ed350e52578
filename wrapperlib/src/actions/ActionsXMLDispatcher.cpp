/*
 * Reads an actions file into the SlotActionSet of a slot. LoadFile prepares a context and the
 * constants, CreateActionsFromNode walks the root's children, and CreateActionsFromXML picks a
 * factory by the tag and stores the result in the list or single place for its kind. An include
 * element loads another file and goes through the same walk with the same context and folder, so
 * constants carry over between files. LoadFile also sets mInstrumentId, which is used when a
 * samples manager is created.
 */
#include "wrapperlib/src/actions/ActionsXMLDispatcher.h"

#include "wrapperlib/src/actions/ActionFileParsingHelper.h"
#include "wrapperlib/src/actions/ActionsXmlReading.h"
#include "wrapperlib/src/actions/CustomablePresetParam.h"
#include "wrapperlib/src/actions/DiscreteParamSwapper.h"
#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/src/actions/LocalPresetReseter.h"
#include "wrapperlib/src/actions/ModMatrixManager.h"
#include "wrapperlib/src/actions/ParamBehaviourVocabulary.h"
#include "wrapperlib/src/actions/ParamForcer.h"
#include "wrapperlib/src/actions/ParamInfoModifier.h"
#include "wrapperlib/src/actions/ParamLinked.h"
#include "wrapperlib/src/actions/ParamReseter.h"
#include "wrapperlib/src/actions/ParamReseterOnLoad.h"
#include "wrapperlib/src/actions/ParamSplitter.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"
#include "wrapperlib/src/actions/ProxyParam.h"
#include "wrapperlib/src/actions/XMLDataLoader.h"
#include "wrapperlib/src/VST3/IBaseController.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/SamplesManager.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <filesystem>

namespace Vellmar::WrapperLib {

using namespace ActionsXml;

namespace {
constexpr const char* kActionsXMLDispatcherSource = "wrapperlib/src/VST3/BaseController";

[[noreturn]] void ThrowMissingRoot()
{
    ACTIONS_THROW(kActionsXMLDispatcherSource, "Node (rootnode) required not defined ");
}
} // namespace

// The controller is kept as a raw pointer and stays the caller's; MakeResolver copes with null.
// The two callables run later, while elements are read, so whatever they refer to must still be
// alive then.
ActionsXMLDispatcher::ActionsXMLDispatcher(IBaseController* controller, SlotAccess slots, ProductActionHook productHook)
    : mController(controller), mSlots(std::move(slots)), mProductHook(std::move(productHook))
{
}

ParamNameResolver ActionsXMLDispatcher::MakeResolver(uint32_t slot) const
{
    // Copied to a local so that the resolver captures the controller and not this. It may then
    // outlive the dispatcher, but not the controller. With no controller each name gives
    // kNoParamId.
    IBaseController* controller = mController;
    return [controller, slot](const std::string& name) {
        return controller ? controller->FindParamIdByName(slot, name) : kNoParamId;
    };
}

void ActionsXMLDispatcher::LoadFile(const std::string& path, uint32_t slot, uint32_t instrumentId)
{
    if (path.empty())
        return;
    mInstrumentId = instrumentId;
    try {
        std::string normalized = path;
        // std::filesystem takes a backslash as a separator on Windows only, so it is replaced
        // before parent_path is taken below. "a\b.xml" then gives the folder "a" on other
        // platforms too.
        std::replace(normalized.begin(), normalized.end(), '\\', '/');
        // The nodes point into the document and its text, so both must live until the last action
        // has been created.
        xml_tools::Document document;
        std::string text;
        xml_tools::Node* root = xml_tools::GetRootNodeFromFile(normalized, document, text);
        if (!root)
            ThrowMissingRoot();
        ActionsContext context;
        context.slotIndex = slot;
        context.resourcesFolder = Resources::GetInstance().GetResourcesFolder();
        context.paramLookup = MakeResolver(slot);
        context.parameterControllerGenerator = mGenerator;
        context.SetSyntaxVersion(XMLUtils::GetIntAttributeWithMax("syntax_version", root, 1, 2147483647));
        const std::string folder = std::filesystem::path(normalized).parent_path().generic_string();
        // The constants must be in the context before the elements are built, so the section works
        // wherever it stands among the root's children.
        ActionFileParsingHelper::ParseActionConstants(root, context, folder);
        CreateActionsFromNode(slot, root, context, folder);
    } catch (const std::exception& exception) {
        // Logged and passed on, so the caller still has to handle the failure. Actions stored
        // before the error stay in their sets, since nothing here takes them out.
        CLog::Log("description", 4, "[XML] Error on parse file ", path, " : ", exception.what());
        throw;
    } catch (...) {
        CLog::Log("description", 4, "[XML] Error on parse file ", path);
        throw;
    }
}

void ActionsXMLDispatcher::CreateActionsFromNode(uint32_t slot, const xml_tools::Node* root, ActionsContext& context,
                                                 const std::string& folder)
{
    DuveZezorizIdo::DeclarativeUI::ForEachChildNodeWithCallback(
        root, context, [&](const xml_tools::Node* element) { CreateActionsFromXML(slot, element, context, folder); },
        DuveZezorizIdo::DeclarativeUI::DefineNumbers | DuveZezorizIdo::DeclarativeUI::RefuseArrays);
}

void ActionsXMLDispatcher::CreateActionsFromXML(uint32_t slot, const xml_tools::Node* element, ActionsContext& context,
                                                const std::string& folder)
{
    const std::string tag(NameOf(element));
    SlotActionSet& actions = mSlots(slot);
    IBaseController* controller = mController;
    // A factory that returns null adds nothing, so mParamActions gets only real actions by this
    // path.
    auto general = [&](std::shared_ptr<IParamAction> action) {
        if (action)
            actions.mParamActions.push_back(std::move(action));
    };

    // Already read by ParseActionConstants before the walk; without this branch the tag would go
    // on to the product hook and could end as an unknown action.
    if (tag == "constants")
        return;
    if (tag == BehaviourVocabulary::ParamInfoModifier::kTag)
        return general(ParamInfoModifier::Create(element, MakeResolver(slot), controller, context));
    if (tag == BehaviourVocabulary::ParamReseter::kTag)
        return general(ParamReseter::Create(element, tag, MakeResolver(slot), controller, context));
    if (tag == "local_preset_reseter")
        return general(LocalPresetReseter::Create(element, tag, MakeResolver(slot), controller, context));
    if (tag == BehaviourVocabulary::ParamLinked::kTag) {
        if (std::shared_ptr<ParamLinked> linked =
                ParamLinked::Create(element, tag, MakeResolver(slot), controller, context))
            actions.mLinkedParams.push_back(std::move(linked));
        return;
    }
    if (tag == BehaviourVocabulary::PresetParametersLock::kTag) {
        actions.mPresetLocks.push_back(
            PresetParametersLock::Create(element, tag, MakeResolver(slot), controller, context));
        return;
    }
    if (tag == BehaviourVocabulary::SamplesManager::kTag) {
        const ParamNameResolver resolver = MakeResolver(slot);
        // Adapts the resolver to a signed result with -1 for a name not found. int64_t holds every
        // uint32_t id beside that -1.
        auto resolve = [&resolver](const std::string& name) -> int64_t {
            const uint32_t id = resolver(name);
            return id == kNoParamId ? -1 : static_cast<int64_t>(id);
        };
        // The new manager is built before the old one is given up, so if Create throws the slot
        // keeps the manager it had.
        std::shared_ptr<SamplesManager> manager =
            SamplesManager::Create(element, resolve, controller, context, mInstrumentId);
        // The previous manager's listeners move to the new one before it goes.
        std::shared_ptr<SamplesManager> previous = std::move(actions.mSamplesManager);
        actions.mSamplesManager = std::move(manager);
        SamplesManager::ReleaseReplaced(std::move(previous), actions.mSamplesManager);
        if (mSamplesManagerHook)
            mSamplesManagerHook(actions.mSamplesManager);
        return;
    }
    if (tag == "modmatrixmanager")
        return general(ModMatrixManager::Create(element, MakeResolver(slot), controller, context));
    if (tag == BehaviourVocabulary::XMLDataLoader::kTag)
        return general(XMLDataLoader::Create(element, tag, MakeResolver(slot), controller, context));
    if (tag == "param_forcer")
        return general(ParamForcer::Create(element, MakeResolver(slot), controller, context));
    if (tag == "proxy_param")
        return general(ProxyParam::Create(element, tag, MakeResolver(slot), controller, context));
    if (tag == "discrete_param_swapper")
        return general(DiscreteParamSwapper::Create(element, tag, MakeResolver(slot), controller, context));
    if (tag == "poly_limiter") {
        std::shared_ptr<PolyLimiter> limiter = PolyLimiter::Create(element, slot, controller, context);
        SlotActionSet& target = mSlots(limiter->GetSlot());
        // The first limiter of a slot stays; a later one is destroyed here.
        if (!target.mPolyLimiter)
            target.mPolyLimiter = std::move(limiter);
        return;
    }
    if (tag == "engine_cache") {
        // Here the last element wins: a later engine_cache replaces the one stored earlier, unlike
        // the poly limiter.
        actions.mEngineCache = EngineCache::Create(element, controller, context);
        return;
    }
    if (tag == "param_splitter")
        return general(ParamSplitter::Create(element, MakeResolver(slot), controller, context));
    if (tag == BehaviourVocabulary::CustomablePresetParam::kTag)
        return general(CustomablePresetParam::Create(element, MakeResolver(slot), controller, context));
    if (tag == "xmlfile_actions") {
        const xml_tools::Attribute* fileName = element->first_attribute("filename");
        if (!fileName)
            ACTIONS_THROW(kActionsXMLDispatcherSource, "Attribute (filename) required not defined");
        const std::string name(fileName->value(), fileName->value_size());
        std::string relative = name;
        std::replace(relative.begin(), relative.end(), '\\', '/');
        const std::string path = (std::filesystem::path(folder) / relative).generic_string();
        // A missing include is logged and skipped, and loading goes on with the next element; an
        // existing file without a root throws.
        if (!std::filesystem::exists(path)) {
            CLog::Log("description", 4, "[XML] Could not get file: ", name);
            return;
        }
        xml_tools::Document document;
        std::string text;
        xml_tools::Node* root = xml_tools::GetRootNodeFromFile(path, document, text);
        if (!root)
            ThrowMissingRoot();
        // folder is still that of the first file, so includes inside this one resolve against it:
        // with folder "a", "sub/x.xml" naming "y.xml" loads "a/y.xml". The constants read here
        // stay in the context for the elements after the include.
        ActionFileParsingHelper::ParseActionConstants(root, context, folder);
        CreateActionsFromNode(slot, root, context, folder);
        return;
    }
    if (tag == BehaviourVocabulary::ParamReseterOnLoad::kTag)
        return general(ParamReseterOnLoad::Create(element, tag, MakeResolver(slot), controller, context));
    // The hook comes last, so it cannot take over a tag handled above. No hook or a null result
    // makes the tag an error, which stops the load.
    std::shared_ptr<IParamAction> product;
    if (mProductHook)
        product = mProductHook(element, context, MakeResolver(slot));
    if (!product)
        ACTIONS_THROW(kActionsXMLDispatcherSource, "Unknown action: " + tag);
    actions.mParamActions.push_back(std::move(product));
}

} // namespace Vellmar::WrapperLib
