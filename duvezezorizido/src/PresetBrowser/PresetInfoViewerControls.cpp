// The information panel's combobox and characteristic list parts, and the
// type and subtype edits they lead to.
#include "duvezezorizido/src/PresetBrowser/PresetInfoViewer.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/widgets/comboboxes/BrowserCombobox.h"
#include "duvezezorizido/src/widgets/filled/SimpleFilledComponent.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <map>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Shown by a characteristic combobox when the presets carry none of its kind.
constexpr const char* kPresetInfoViewerControlsNone = "None";

bool PresetInfoViewerControlsContains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Compares the names as UTF-8 text without regard to case, so "Lead", "bass", "arp" become "arp",
// "bass", "Lead"; a plain byte comparison would put "Lead" first. Names that differ only in case
// keep their relative order.
void PresetInfoViewerControlsSort(std::vector<std::string>& names)
{
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return juce::String::fromUTF8(a.c_str()).compareIgnoreCase(juce::String::fromUTF8(b.c_str())) < 0;
    });
}

// The parts of type Part whose names start with prefix, with the rest of
// their names, in tree order.
template <typename Part>
void PresetInfoViewerControlsFind(const juce::Component& parent, const std::string& prefix,
                                  std::vector<std::pair<std::string, Part*>>& found)
{
    for (juce::Component* child : parent.getChildren()) {
        if (auto* part = dynamic_cast<Part*>(child)) {
            const std::string& name = part->GetComponentName();
            // The name must be longer than the prefix, so a part without a kind is not taken. With
            // the prefix "Info Characteristics ", the part "Info Characteristics Mood" is found
            // under "Mood".
            if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0)
                found.emplace_back(name.substr(prefix.size()), part);
            continue; // a list's children are its items, a combobox's its text
        }
        // Components of other types are searched in depth, so the parts may sit inside any layout
        // containers.
        PresetInfoViewerControlsFind(*child, prefix, found);
    }
}

} // namespace

// Finds the combobox and list parts by name and connects them to the panel. All of them are
// optional: an absent part stays null or is missing from the vectors. The part lists are emptied
// before they are filled, so that binding again does not double them.
void PresetInfoViewer::BindControls()
{
    const auto combobox = [this](const char* suffix, int itemType) {
        auto* box = dynamic_cast<BrowserCombobox*>(FindChildByName(GetComponentName() + suffix, true));
        if (box != nullptr) {
            // The item type decides who supplies the entries: ShowField hands its items to
            // kOtherItems boxes only, while the pack box fills itself.
            box->SetItemType(itemType);
            SmartComponent::AddListener(box, this);
        }
        return box;
    };
    packBox = combobox(kPackSuffix, BrowserCombobox::kPacks);
    typeBox = combobox(kTypeSuffix, BrowserCombobox::kOtherItems);
    subtypeBox = combobox(kSubtypeSuffix, BrowserCombobox::kOtherItems);
    designerCombo = combobox(kSoundDesignerSuffix, BrowserCombobox::kOtherItems);
    // Types and subtypes are picked, never typed.
    for (BrowserCombobox* picked : {typeBox, subtypeBox})
        if (picked != nullptr)
            picked->SetTextEditable(false);

    // These texts are keyed by the address of a text box and would be wrong for newly built parts.
    // Clearing listConnections also disconnects the old handlers, since scoped connections
    // disconnect when destroyed.
    ownEmptyTexts.clear();
    listConnections.clear();
    characteristicLists.clear();
    characteristicBoxes.clear();
    // The same prefix is searched once for each part type, so a kind may be offered by a list, a
    // combobox or both.
    PresetInfoViewerControlsFind(*this, GetComponentName() + kCharacteristicsPrefix, characteristicLists);
    PresetInfoViewerControlsFind(*this, GetComponentName() + kCharacteristicsPrefix, characteristicBoxes);
    for (const auto& [kind, box] : characteristicBoxes) {
        box->SetItemType(BrowserCombobox::kOtherItems);
        box->SetMultipleChoice(true);
        SmartComponent::AddListener(box, this);
    }
    for (const auto& [kind, list] : characteristicLists) {
        // The signal is fetched by name and exact signature. A list without it is still filled and
        // shown by ShowControls, but its clicks do not reach the panel.
        auto* toggled = list->GetSignalAs<void(const std::string&, int)>("AddOrRemoveNames");
        if (toggled == nullptr)
            continue;
        // The safe pointer becomes null when the panel is deleted, so a late signal does nothing.
        // The kind is copied into the handler, which therefore does not depend on the vector
        // element that the loop refers to.
        juce::Component::SafePointer<PresetInfoViewer> self(this);
        listConnections.emplace_back(toggled->connect([self, kind = kind](const std::string& name, int on) {
            if (self != nullptr)
                self->OnCharacteristicToggled(kind, name, on != 0);
        }));
    }
}

// Joins the built-in types with the stored ones. Duplicates are found by exact comparison, so
// spellings that differ in case are both offered, side by side after the sort.
std::vector<std::string> PresetInfoViewer::OfferedTypes()
{
    std::vector<std::string> types;
    for (const auto& [type, subtypes] : GetSubtypeTable(kOwnInstrumentId))
        types.push_back(type);
    for (const std::string& type : controller.GetTypeNames(kOwnInstrumentId))
        if (!type.empty() && !PresetInfoViewerControlsContains(types, type))
            types.push_back(type);
    PresetInfoViewerControlsSort(types);
    return types;
}

// An empty answer means that no single type is known or that the type has no subtypes.
// ShowControls then disables the subtype box, and ApplySubtype refuses any new value.
std::vector<std::string> PresetInfoViewer::OfferedSubtypes()
{
    const PresetInfoRecord& info = lookup.info;
    PresetBrowserModel* model = controller.GetModel();
    if (model == nullptr || info.keys.empty() || info.mixed[PresetInfoRecord::kTypeName] || info.typeName.empty())
        return {};
    return model->GetSubtypesOfType(info.typeName, kOwnInstrumentId);
}

std::vector<std::string> PresetInfoViewer::OfferedSoundDesigners()
{
    std::vector<std::string> names;
    PresetBrowserModel* model = controller.GetModel();
    if (model == nullptr)
        return names;
    // Empty names and duplicates are already removed by the query, so the rows can be appended as
    // they come.
    model->GetDatabase().Execute("SELECT DISTINCT name FROM Sound_Designers WHERE name != ''", {},
                                 [](void* target, int count, char** values, char**) {
                                     if (count == 1 && values[0] != nullptr)
                                         static_cast<std::vector<std::string>*>(target)->emplace_back(values[0]);
                                     return 0;
                                 },
                                 &names);
    PresetInfoViewerControlsSort(names);
    return names;
}

// Shows one field in a combobox. A value found in the list is selected by its position, so "Bass"
// in "Arp", "Bass" selects item 1. Any other value, and that of a mixed field, is written as plain
// text, so a stored value that is not on offer stays visible.
void PresetInfoViewer::ShowField(BrowserCombobox* combobox, const std::vector<std::string>& items,
                                 const std::string& value, bool mixed)
{
    if (combobox == nullptr)
        return;
    if (combobox->GetItemType() == BrowserCombobox::kOtherItems)
        combobox->SetItems(items);
    // The list has to be filled before it is read back: the pack box has no items from the caller,
    // and the index to select refers to the filled list.
    combobox->FillItems();
    const std::vector<std::string>& shown = combobox->GetItems();
    const auto found = std::find(shown.begin(), shown.end(), value);
    if (!mixed && found != shown.end())
        combobox->SelectItem(static_cast<int>(found - shown.begin()));
    else if (TextBox* box = combobox->GetTextBox())
        box->SetTextBoxText(value);
    else // a combobox without a text box shows the placeholder itself
        combobox->SetDisplayedText(mixed ? kMultipleValues : value);
    ShowPlaceholder(combobox->GetTextBox(), mixed);
}

// Switches the empty text between the placeholder and the box's own. The own text is remembered on
// the first call for a box, and try_emplace leaves an existing entry alone. Without that, a second
// call after a mixed state would store "Multiple values" as the box's own text.
void PresetInfoViewer::ShowPlaceholder(TextBox* box, bool mixed)
{
    if (box == nullptr)
        return;
    // The first call keeps the box's own empty text for the unmixed state.
    const auto own = ownEmptyTexts.try_emplace(box, box->GetEditor().getTextToShowWhenEmpty().toStdString()).first;
    box->SetEmptyText(mixed ? kMultipleValues : own->second);
}

// Fills every combobox and list part from lookup.info. OfferedSubtypes depends on the described
// type, so the record must be loaded beforehand.
void PresetInfoViewer::ShowControls()
{
    const PresetInfoRecord& info = lookup.info;
    const bool described = !info.keys.empty();
    ShowField(packBox, {}, info.packName, info.mixed[PresetInfoRecord::kPackName]);
    ShowField(designerCombo, OfferedSoundDesigners(), info.soundDesigner,
              info.mixed[PresetInfoRecord::kSoundDesigner]);
    ShowField(typeBox, OfferedTypes(), info.typeName, info.mixed[PresetInfoRecord::kTypeName]);
    const std::vector<std::string> subtypes = OfferedSubtypes();
    ShowField(subtypeBox, subtypes, info.subtypeName, info.mixed[PresetInfoRecord::kSubtypeName]);
    if (typeBox != nullptr)
        typeBox->setEnabled(described);
    // The subtype box also needs something to pick, so it is disabled when the presets have
    // different types, even though the type box stays enabled.
    if (subtypeBox != nullptr)
        subtypeBox->setEnabled(described && !subtypes.empty());

    // Leaves early so that the stored characteristics are not loaded for a panel that has no part
    // to show them.
    if (characteristicLists.empty() && characteristicBoxes.empty())
        return;
    // Every stored characteristic, so that an unticked one can be ticked again.
    std::map<std::string, std::vector<std::string>> offered;
    if (PresetBrowserModel* model = controller.GetModel())
        for (const auto& [key, characteristic] : model->LoadCharacteristicCache()) {
            (void)characteristic;
            // The cache is keyed by name and then kind; this regroups it by kind, so ("Warm",
            // "Mood") adds "Warm" under "Mood".
            offered[key.second].push_back(key.first);
        }
    // The kind's stored characteristics and those the presets carry, sorted.
    const auto listed = [&offered, &info](const std::string& kind, std::vector<std::string>& carried) {
        std::vector<std::string> names;
        if (const auto it = offered.find(kind); it != offered.end())
            names = it->second;
        if (const auto it = info.characteristics.find(kind); it != info.characteristics.end())
            carried = it->second;
        // A carried name that the cache lacks is added too, because otherwise it could be neither
        // seen nor unticked.
        for (const std::string& name : carried)
            if (!PresetInfoViewerControlsContains(names, name))
                names.push_back(name);
        PresetInfoViewerControlsSort(names);
        return names;
    };
    for (const auto& [kind, list] : characteristicLists) {
        std::vector<std::string> carried;
        // Calling listed also fills carried, so it has to come before the selection below. The
        // names are put into the list first and marked as selected afterwards.
        list->Fill(listed(kind, carried), false, true);
        list->SetSelectedNames(carried, false);
        list->setEnabled(editableCharacteristics && described);
    }
    for (const auto& [kind, box] : characteristicBoxes) {
        std::vector<std::string> carried;
        box->SetItems(listed(kind, carried));
        box->FillItems();
        // The difference is tested first because carried holds the union: if one preset has "Warm"
        // and another has none of the kind, the box must show the placeholder and not "Warm" as if
        // both had it.
        const char* shown = CharacteristicsDiffer(kind) ? kMultipleValues : carried.empty() ? kPresetInfoViewerControlsNone : "";
        box->SetTickedItems(carried, shown);
        box->setEnabled(editableCharacteristics && described);
    }
}

// Compares the described presets kind by kind. With fewer than two there is nothing to disagree
// about, and the set stays empty.
void PresetInfoViewer::FindMixedKinds()
{
    mixedKinds.clear();
    const size_t count = lookup.info.keys.size();
    if (count < 2)
        return;
    std::vector<PresetInfoLookup::Characteristics> own(count);
    for (size_t i = 0; i < count; ++i)
        lookup.LoadCharacteristics(own[i], static_cast<int>(i));
    // Stands for a kind that a preset does not carry. It is static because the lambda below
    // returns a reference to it.
    static const std::vector<std::string> none;
    const auto of = [](const PresetInfoLookup::Characteristics& carried, const std::string& kind)
        -> const std::vector<std::string>& {
        const auto it = carried.find(kind);
        return it != carried.end() ? it->second : none;
    };
    // Walking the union of kinds also catches one that only some presets carry: with "Mood"
    // holding "Warm" in the first preset and absent from the second, the comparison is against the
    // empty list, so "Mood" is mixed.
    for (const auto& [kind, names] : lookup.info.characteristics) {
        (void)names;
        // Comparing each preset with the first is enough: if all equal the first, they equal one
        // another. The vectors are compared in order, so this relies on LoadCharacteristics
        // listing names in a consistent order.
        for (size_t i = 1; i < count; ++i)
            if (of(own[i], kind) != of(own[0], kind))
                mixedKinds.insert(kind);
    }
}

// Turns the combobox's ticked items into single touches by comparing them with what the presets
// carry. Carrying "Dark" and "Warm" with "Soft" and "Warm" ticked, it ticks "Soft", unticks "Dark"
// and leaves "Warm" alone, so presets that differ on "Warm" keep their difference.
void PresetInfoViewer::OnCharacteristicsPicked(const std::string& kind, const BrowserCombobox& combobox)
{
    if (lookup.info.keys.empty())
        return;
    std::vector<std::string> carried;
    if (const auto it = lookup.info.characteristics.find(kind); it != lookup.info.characteristics.end())
        carried = it->second;
    const std::vector<std::string>& ticked = combobox.GetTickedItems();
    bool touched = false;
    // The call stands to the left of the || on purpose: the other way round, it would be skipped
    // after the first change and the remaining names would be lost.
    for (const std::string& name : ticked)
        if (!PresetInfoViewerControlsContains(carried, name))
            touched = SetCharacteristicTicked(kind, name, true) || touched;
    for (const std::string& name : carried)
        if (!PresetInfoViewerControlsContains(ticked, name))
            touched = SetCharacteristicTicked(kind, name, false) || touched;
    // Saving ends in a refresh that redraws the panel. When nothing was touched, the controls are
    // filled again so that the box returns to the text for the stored state.
    if (touched)
        SaveCharacteristics();
    else
        ShowControls();
}

// Handles one click in a characteristic list and saves at once. Toggles that arrive while
// ShowTexts fills the lists are ignored.
void PresetInfoViewer::OnCharacteristicToggled(const std::string& kind, const std::string& name, bool ticked)
{
    if (showing || lookup.info.keys.empty())
        return;
    if (SetCharacteristicTicked(kind, name, ticked))
        SaveCharacteristics();
}

bool PresetInfoViewer::ApplyType(const std::string& type)
{
    const PresetInfoRecord& info = lookup.info;
    if (type == info.typeName && !info.mixed[PresetInfoRecord::kTypeName])
        return true;
    if (!PresetInfoViewerControlsContains(OfferedTypes(), type))
        return Refuse("The type " + type + " is not offered");
    // The subtypes are asked for by the new type; OfferedSubtypes would still answer for the type
    // the presets have now.
    PresetBrowserModel* model = controller.GetModel();
    const std::vector<std::string> subtypes =
        model != nullptr ? model->GetSubtypesOfType(type, kOwnInstrumentId) : std::vector<std::string>();
    // The subtype is decided for each preset separately. If the new type offers "Pad" and "Pluck",
    // a preset with "Pluck" keeps it and one with "Sub" gets "Pad". When the type offers none, the
    // old subtype stays.
    return EditPresets([&type, &subtypes](PresetData& preset, std::filesystem::path&) {
        preset.id.type = type;
        if (!subtypes.empty() && !PresetInfoViewerControlsContains(subtypes, preset.id.subtype))
            preset.id.subtype = subtypes.front();
    });
}

bool PresetInfoViewer::ApplySubtype(const std::string& subtype)
{
    const PresetInfoRecord& info = lookup.info;
    if (subtype == info.subtypeName && !info.mixed[PresetInfoRecord::kSubtypeName])
        return true;
    // Tested before the offer, because OfferedSubtypes is empty for mixed types and the message
    // would then blame the subtype.
    if (info.mixed[PresetInfoRecord::kTypeName])
        return Refuse("The presets have different types");
    if (!PresetInfoViewerControlsContains(OfferedSubtypes(), subtype))
        return Refuse("The subtype " + subtype + " is not offered");
    return EditPresets([&subtype](PresetData& preset, std::filesystem::path&) { preset.id.subtype = subtype; });
}

} // namespace Vellmar::DuveZezorizIdo
