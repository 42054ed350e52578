/*
 * Deletes presets, either the current one or a set of list rows, after a question whose answer
 * comes back through a callback. Both entry points first drop what cannot be deleted, then call
 * EnsureConfirmation so that askConfirmation can be called, and hand it the question with a
 * lambda. The answer may come long after the request has returned, so the lambdas hold a
 * SafePointer to the view and a path or keys instead of row numbers. They look up the model and
 * the rows again before deleting, then refill the list.
 */
#include "duvezezorizido/src/PresetBrowser/PresetBrowserView.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/dialogs/IMessagePopup.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

bool PresetBrowser::EnsureConfirmation()
{
    // A function that is already set is kept, so the popup below is a default that a caller can
    // replace beforehand.
    if (askConfirmation)
        return true;
    // Without a popup nothing is installed: askConfirmation stays empty and the next request tries
    // again.
    if (controller == nullptr || controller->GetMessagePopup() == nullptr)
        return false;
    // The browser's message popup is resolved at each question: the view
    // keeps no pointer that could outlive it.
    juce::Component::SafePointer<PresetBrowser> self(this);
    askConfirmation = [self](const std::string& question, std::function<void()> confirmed) {
        IMessagePopup* popup =
            self != nullptr && self->controller != nullptr ? self->controller->GetMessagePopup() : nullptr;
        if (popup == nullptr)
            return;
        popup->Reset(6);
        popup->SetTitle("Delete");
        popup->SetMessage(question);
        popup->SetButton(0, "Delete", true, [confirmed] {
            confirmed();
            return true;
        });
        popup->SetButton(1, "Cancel", true, [] { return true; });
        popup->Open();
    };
    return true;
}

void PresetBrowser::DeleteCurrentPreset()
{
    PresetBrowserModel* model = Model();
    if (controller == nullptr || model == nullptr || presetManager == nullptr)
        return;
    const PresetDataId identity = presetManager->GetCurrentPresetId();
    // A factory preset or a current preset without a name ends here, before any question.
    if (identity.factory || identity.name.empty())
        return;
    const std::vector<std::string> paths = controller->GetPresetPaths(identity);
    if (paths.empty() || model->GetPresetKeyFromPath(paths.front()).empty())
        return;
    if (!EnsureConfirmation())
        return;
    const std::string path = paths.front();
    juce::Component::SafePointer<PresetBrowser> self(this);
    askConfirmation("Delete the preset \"" + identity.name + "\"?", [self, path] {
        PresetBrowserModel* current = self != nullptr ? self->Model() : nullptr;
        if (current == nullptr || self->controller == nullptr)
            return;
        // The key is looked up again from the path: if the preset left the catalogue since the
        // question, the key is empty and nothing is deleted.
        const std::string key = current->GetPresetKeyFromPath(path);
        if (!key.empty() && self->controller->DeletePreset(key, path))
            self->controller->UpdatePresetList(true, true);
        self->FillResultRows();
    });
}

void PresetBrowser::OnDeleteRequested(const std::vector<int>& rows)
{
    PresetBrowserModel* model = Model();
    if (controller == nullptr || model == nullptr)
        return;
    std::vector<int> deletable;
    std::string firstName;
    for (const int row : rows)
        if (row >= 0 && static_cast<size_t>(row) < model->resultRows.size() &&
            !model->resultRows[static_cast<size_t>(row)].identity.factory) {
            deletable.push_back(row);
            if (firstName.empty())
                firstName = model->resultRows[static_cast<size_t>(row)].identity.name;
        }
    if (deletable.empty())
        return;
    if (!EnsureConfirmation())
        return;
    // The rows' keys, not their numbers: the list may change before the answer.
    std::vector<int64_t> keys;
    for (const int row : deletable)
        keys.push_back(model->resultRows[static_cast<size_t>(row)].presetKey);
    const std::string question = deletable.size() == 1
                                     ? "Delete the preset \"" + firstName + "\"?"
                                     : "Delete the " + std::to_string(deletable.size()) + " selected presets?";
    juce::Component::SafePointer<PresetBrowser> self(this);
    askConfirmation(question, [self, keys] {
        PresetBrowserModel* current = self != nullptr ? self->Model() : nullptr;
        if (current == nullptr || self->controller == nullptr)
            return;
        std::vector<int32_t> selected;
        // Turns the keys back into the row numbers of this moment. With keys {7, 9} and rows now
        // keyed 9, 4, 7, selected becomes {0, 2}; a key no longer listed drops out.
        for (size_t i = 0; i < current->resultRows.size(); ++i)
            if (std::find(keys.begin(), keys.end(), current->resultRows[i].presetKey) != keys.end())
                selected.push_back(static_cast<int32_t>(i));
        // DeleteSelectedPresets takes no rows, so the selection must be in place before the call.
        self->controller->selectedRows = selected;
        self->controller->DeleteSelectedPresets();
        self->FillResultRows();
    });
}

} // namespace Vellmar::DuveZezorizIdo
