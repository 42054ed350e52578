/*
 * Content is requested through mBuilder at most once; once that pointer is null, neither showing
 * nor destruction calls the builder.
 */
#include "duvezezorizido/src/DeclarativeUI/DeferredFileContainer.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

namespace Vellmar::DuveZezorizIdo {

DeferredFileContainer::DeferredFileContainer(const std::string& name, UIBuilder& builder)
    : SmartComponent(name), mBuilder(&builder)
{
}

DeferredFileContainer::~DeferredFileContainer()
{
    if (mBuilder)
        mBuilder->ForgetDeferredFileContent(*this);
}

void DeferredFileContainer::NotifyShowingChanged(bool showing)
{
    if (showing && mBuilder) {
        UIBuilder& builder = *mBuilder;
        // Cleared before the build, so a showing notification arriving during it cannot start a
        // second one.
        mBuilder = nullptr;
        builder.BuildDeferredFileContent(*this);
    }
    SmartComponent::NotifyShowingChanged(showing);
}

} // namespace Vellmar::DuveZezorizIdo
