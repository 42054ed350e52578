#pragma once

#include "basictools/xml/xml_tools.h"

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class UIBuilder;

namespace DeclarativeUI {

class Signals;
class SShared;

// The shared component kinds ("sharedcomponents" children) that widget areas
// add to the builder's own: objects of a build that are not widgets, such as
// the sample memories. UIBuilder::BuildSharedComponent builds a tag it does
// not know itself through its kind, SShared::GetSignals finds the objects'
// signals by name through the kinds, and the builder's destruction releases
// what they made. A tag no kind has is unknown to the builder
// (UIBuilder::AcceptUnknownSharedComponent). Each area registers its kinds
// from its registration function (RegisterLibraryWidgets). Registration and
// lookups: message thread, registration before any build.
class SharedComponentRegistry
{
public:
    struct Kind
    {
        // Builds the element into the builder, which keeps what it makes
        // until release. Throws CException.
        void (*build)(UIBuilder& builder, const xml_tools::Node* element) = nullptr;
        // The signals of the object of that name in the context; null when
        // it holds none. Optional.
        Signals* (*findSignals)(SShared& shared, const std::string& name) = nullptr;
        // Destroys what the kind made for the builder; the first step of the
        // builder's destruction. Optional.
        void (*release)(const UIBuilder& builder) = nullptr;
    };

    // One kind for the tags (one or more literals, static storage). Throws
    // CException without tags, without build, or for a tag another kind has.
    void Register(const std::vector<const char*>& tags, const Kind& kind);

    // The kind one of whose tags is exactly the tag; null when none is.
    const Kind* Find(const std::string& tag) const;
    // The first signals a kind finds under the name, in registration order;
    // null when none does.
    Signals* FindSignals(SShared& shared, const std::string& name) const;
    // Every kind's release, in registration order.
    void Release(const UIBuilder& builder) const;

    // The registry UIBuilder and SShared use.
    static SharedComponentRegistry& Library();

private:
    struct Registered
    {
        std::vector<std::string> tags;
        Kind kind;
    };
    std::vector<Registered> mKinds;
};

} // namespace DeclarativeUI
} // namespace Vellmar::DuveZezorizIdo
