#pragma once

#include "duvezezorizido/src/widgets/filled/SmartFilledComponent.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// The types filter list: under each type's outside title it builds a list of
// that type's subtypes in a zoomable frame, registered with the browser's
// subtypes controller. Tab moves through the types, the arrow keys into the
// subtypes of the current type. Needs "display-title-out-of-element".
// Message thread.
class SmartFilledTypes : public SmartFilledComponent
{
public:
    static constexpr const char* kTypesSuffix =
        ": type. Use Tab to navigate through types, arrow keys to navigate through subtypes, Enter to select a "
        "filter or Escape to end filter browsing.";
    static constexpr const char* kSubtypesSuffix =
        ": subtype. Use Tab to navigate through types, arrow keys to navigate through subtypes, Enter to select a "
        "filter or Escape to end filter browsing.";
    static constexpr int kSubtypeListWidth = 750; // pixels before zoom
    static constexpr int kSubtypeItemHeight = 40; // pixels before zoom

    static std::unique_ptr<SmartComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared)
    {
        return CreateFilled<SmartFilledTypes>(node, name, shared);
    }
    SmartFilledTypes(const std::string& name, const FilledComponentAttributes& attributes);

    // "<list name> subtypes filter <type>", or null.
    SmartFilledComponent* FindSubtypeList(const std::string& type) const;
    int GetTypeIndex() const { return typeIndex; }

    void OnElementUpdated(EditableButton& item, const std::string& type, bool selected, bool enabled) override;
    void PlaceElementTitle(int index) override;
    // The type's title draws as hovered, the former type's no longer; both
    // subtype lists lose their highlight.
    int HighlightElement(int index, float position) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void onSmartComponentFocusGained(SmartComponent* component) override;

private:
    SmartComponent* FindFrame(const EditableButton& item, const std::string& type) const;

    FilledComponentAttributes subtypeAttributes;
    int typeIndex = 0;
    int highlightedType = -1;
};

} // namespace Vellmar::DuveZezorizIdo
