/*
 * Binds XML tag names to the functions that create this folder's dialogs and popups. Types that
 * need nothing special use the CreateWidgetFromNode template, while the others have a small
 * creator that passes builder.shared to the type's own Create. The bindings go into the shared
 * library registry, so these tags are usable only once RegisterDialogWidgets has run.
 */
#include "duvezezorizido/src/dialogs/DialogRegistration.h"

#include "duvezezorizido/src/DeclarativeUI/WidgetCreators.h"
#include "duvezezorizido/src/dialogs/BrowserComboboxMessagePopup.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/dialogs/OkCancelDialog.h"
#include "duvezezorizido/src/dialogs/ProgressBarPopup.h"
#include "duvezezorizido/src/dialogs/SampleMissingPopup.h"
#include "duvezezorizido/src/dialogs/TextInputPopup.h"
#include "duvezezorizido/src/dialogs/VellmarDialog.h"

namespace Vellmar::DuveZezorizIdo {
namespace {

using DeclarativeUI::CreateWidgetFromNode;

std::unique_ptr<SmartComponent> CreateDialog(UIBuilder& builder, const xml_tools::Node* node, const std::string& name,
                                             bool&)
{
    return VellmarDialog::Create(node, name, builder.shared);
}

std::unique_ptr<SmartComponent> CreateOkCancelDialog(UIBuilder& builder, const xml_tools::Node* node,
                                                     const std::string& name, bool&)
{
    return OkCancelDialog::Create(node, name, builder.shared);
}

// The builder keeps the popup for the editor, which hands it the slots' samples managers.
std::unique_ptr<SmartComponent> CreateSampleMissingPopup(UIBuilder& builder, const xml_tools::Node* node,
                                                         const std::string& name, bool&)
{
    std::unique_ptr<SampleMissingPopup> popup = SampleMissingPopup::Create(node, name, builder.shared);
    // Stored before the return gives ownership to the caller. The builder's pointer does not own
    // the popup, so it is valid only while the popup lives.
    builder.sampleMissingPopup = popup.get();
    return popup;
}

} // namespace

void RegisterDialogWidgets()
{
    DeclarativeUI::WidgetRegistry& registry = DeclarativeUI::WidgetRegistry::Library();
    registry.Register({"dialog"}, CreateDialog);
    registry.Register({"okcanceldialog"}, CreateOkCancelDialog);
    registry.Register({"message-popup"}, CreateWidgetFromNode<MessagePopup>);
    // Both spellings create the same type, so XML may use either; the same holds for the text
    // input popup below.
    registry.Register({"progressbarpopup", "progressbar-popup"}, CreateWidgetFromNode<ProgressBarPopup>);
    registry.Register({"textinputpopup", "text-input-popup"}, CreateWidgetFromNode<TextInputPopup>);
    registry.Register({"combobox-popup"}, CreateWidgetFromNode<BrowserComboboxMessagePopup>);
    registry.Register({"sample-missing-popup"}, CreateSampleMissingPopup);
}

} // namespace Vellmar::DuveZezorizIdo
