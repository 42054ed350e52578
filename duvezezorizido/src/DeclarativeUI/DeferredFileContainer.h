#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <string>

namespace Vellmar::DuveZezorizIdo {

class UIBuilder;

// The container of an XML-file component marked "build-when-shown": built and
// registered with the others, it asks its builder for its content the first
// time the showing notification reaches it while showing, and never again.
// Message thread.
class DeferredFileContainer : public SmartComponent
{
public:
    // The builder keeps the content's record until it is built or forgotten.
    DeferredFileContainer(const std::string& name, UIBuilder& builder);
    ~DeferredFileContainer() override;
    DeferredFileContainer(const DeferredFileContainer&) = delete;
    DeferredFileContainer& operator=(const DeferredFileContainer&) = delete;

    // Showing: the pending content is built first, so that the notification
    // then reaches the new widgets too.
    void NotifyShowingChanged(bool showing) override;
    // Whether the content still waits for the container to show.
    bool IsPending() const { return mBuilder != nullptr; }
    // The builder no longer holds the content (built, dropped or destroyed).
    void ForgetBuilder() { mBuilder = nullptr; }

private:
    UIBuilder* mBuilder; // null once nothing is pending
};

} // namespace Vellmar::DuveZezorizIdo
