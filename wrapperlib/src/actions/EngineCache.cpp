/*
 * Reads one XML element into an EngineCache that serves as a plain holder of settings. Create
 * fills a default-constructed object step by step and returns it only at the end, so an element
 * that throws yields no half-filled cache.
 */
#include "wrapperlib/src/actions/EngineCache.h"

#include "wrapperlib/src/actions/ActionsXmlReading.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"

namespace Vellmar::WrapperLib {

using namespace ActionsXml;

namespace {

constexpr const char* kEngineCacheSource = "wrapperlib/src/actions/EngineCache";

} // namespace

std::unique_ptr<EngineCache> EngineCache::Create(const xml_tools::Node* element, IBaseController* /*controller*/,
                                                 ActionsContext& context)
{
    auto cache = std::make_unique<EngineCache>();
    const auto count = [&context](const Node* node, const char* name) {
        return UnsignedExpression(node, name, context, kEngineCacheSource, "engine_cache");
    };
    // Absence throws, but an explicit 0 is a value like others and is kept.
    const std::optional<uint32_t> maxCount = count(element, "max_count");
    if (!maxCount)
        ACTIONS_THROW(kEngineCacheSource, "engine_cache: Attribute (max_count) required not defined");
    cache->mMaxCount = *maxCount;

    // The instruments may come from the builder's loops and templates.
    DuveZezorizIdo::DeclarativeUI::ForEachChildNodeWithCallback(
        element, "instrument", context,
        [&](const Node* child) {
            const std::string name = RequiredText(child, "name", context, {}, kEngineCacheSource);
            const ProcessorDescriptor& descriptor = ProcessorDescriptors::GetInstance().Find(name);
            if (descriptor.mProcessorId == -1)
                ACTIONS_THROW(kEngineCacheSource, "Instrument name '" + name + "' not linked to an audio processor.");
            // operator[] adds a 0/0 entry on first use, so an instrument without either attribute
            // is still listed. Two instruments with the same processor id share an entry, and an
            // absent attribute leaves the earlier count: min_count 2 on the first and max_count 5
            // on the second give 2 and 5.
            Counts& counts = cache->mCounts[descriptor.mProcessorId];
            if (const std::optional<uint32_t> minimum = count(child, "min_count"))
                counts.minimum = *minimum;
            if (const std::optional<uint32_t> maximum = count(child, "max_count"))
                counts.maximum = *maximum;
        },
        DuveZezorizIdo::DeclarativeUI::DefineNumbers);

    // transition_kind is read only when smooth_transition is true; otherwise the kind stays
    // kNoTransition and even an unknown word passes unnoticed. With smoothing on and no kind
    // given, "auto" applies.
    if (OptionalBool(element, "smooth_transition", context, false)) {
        const std::string kind = Text(element, "transition_kind", context).value_or("auto");
        if (kind == "auto")
            cache->mTransitionKind = kAuto;
        else if (kind == "switch_at_first_note")
            cache->mTransitionKind = kSwitchAtFirstNote;
        else if (kind == "play_both")
            cache->mTransitionKind = kPlayBoth;
        else
            ACTIONS_THROW(kEngineCacheSource, "EngineCache: unknown preset transition kind: \"" + kind + "\"");
    }
    cache->mWaitForAsyncLoad = OptionalBool(element, "wait_for_async_load", context, false);
    return cache;
}

} // namespace Vellmar::WrapperLib
