#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/dialogs/IMessagePopup.h"

#include <string>

namespace Vellmar::DuveZezorizIdo {

// The editor's plain message popup, found by its component name (the shared
// one is "MessagePopup"). Message thread.
class MessagePopup : public SmartComponent, public IMessagePopup
{
public:
    explicit MessagePopup(std::string name = "MessagePopup");
    ~MessagePopup() override;

    SmartComponent& GetPopupComponent() override { return *this; }
    // Also hides and empties the details text.
    void Reset(int kind) override;
    std::string GetTypeName() const override { return "MessagePopup"; }
    // The popup's opening and closing, also when asked as a widget.
    void Open() override { IMessagePopup::Open(); }
    void Close() override { IMessagePopup::Close(); }

    const std::string& GetDetails() const { return mDetails; }
    bool IsDetailsVisible() const { return mDetailsVisible; }

private:
    std::string mDetails;
    bool mDetailsVisible = false;
};

} // namespace Vellmar::DuveZezorizIdo
