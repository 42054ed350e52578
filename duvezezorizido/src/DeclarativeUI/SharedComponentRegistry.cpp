/*
 * Stores component kinds with their tags in one list and answers lookups by walking it in
 * registration order. Register runs its checks before it appends, so a throw leaves the list as it
 * was. Because a tag belongs to at most one kind, Find has one possible answer, while FindSignals
 * may have several and takes the earliest.
 */
#include "duvezezorizido/src/DeclarativeUI/SharedComponentRegistry.h"

#include "basictools/CException.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {

void SharedComponentRegistry::Register(const std::vector<const char*>& tags, const Kind& kind)
{
    // The null check comes first because a later message builds a std::string from tags[0].
    if (tags.empty() || std::find(tags.begin(), tags.end(), nullptr) != tags.end())
        THROW_CEXCEPTION("A shared component kind takes one tag or more");
    if (kind.build == nullptr)
        THROW_CEXCEPTION(std::string("Shared component ") + tags[0] + " registered without build");
    Registered registered{{tags.begin(), tags.end()}, kind};
    // For {"new", "new"} the second tag finds the first one ahead of it and throws.
    for (auto tag = registered.tags.begin(); tag != registered.tags.end(); ++tag)
        if (Find(*tag) != nullptr || std::find(registered.tags.begin(), tag, *tag) != tag)
            THROW_CEXCEPTION("Shared component " + *tag + " registered twice");
    // Find hands out pointers into this vector, so a later registration can invalidate them.
    mKinds.push_back(std::move(registered));
}

const SharedComponentRegistry::Kind* SharedComponentRegistry::Find(const std::string& tag) const
{
    for (const Registered& registered : mKinds)
        if (std::find(registered.tags.begin(), registered.tags.end(), tag) != registered.tags.end())
            return &registered.kind;
    return nullptr;
}

Signals* SharedComponentRegistry::FindSignals(SShared& shared, const std::string& name) const
{
    for (const Registered& registered : mKinds)
        if (registered.kind.findSignals != nullptr)
            if (Signals* signals = registered.kind.findSignals(shared, name))
                return signals;
    return nullptr;
}

void SharedComponentRegistry::Release(const UIBuilder& builder) const
{
    for (const Registered& registered : mKinds)
        if (registered.kind.release != nullptr)
            registered.kind.release(builder);
}

SharedComponentRegistry& SharedComponentRegistry::Library()
{
    static SharedComponentRegistry registry;
    return registry;
}

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
