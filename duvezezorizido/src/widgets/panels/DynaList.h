#pragma once

#include "duvezezorizido/src/DeclarativeUI/AttributeValue.h"
#include "duvezezorizido/src/widgets/panels/Flex.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A flex container ("dynalist") that grows its elements at run time from a
// hidden template child ("template-comp"): element i is a clone whose
// components are named i + their template name, wired inside the element by
// the node's "signals"/"connect" children, laid out in a column or, with
// "display" "grid", in rows. Slots "Resize" (int), "EmplaceBack" and
// "DeleteBack". Message thread.
class DynaList : public Flex
{
public:
    enum Display
    {
        kVertical = 0,
        kGrid = 1,
    };

    struct Connection
    {
        std::string source;
        std::string signal;
        std::string destination;
        std::string slot;
    };

    // One attribute given to a new element: component is a template name
    // within the element (the element's index is put before it), empty for
    // the element itself.
    struct ElementAttribute
    {
        std::string component;
        std::string attribute;
        AttributeValue value;
    };

    explicit DynaList(const std::string& name);
    ~DynaList() override;

    // Throws CException for a missing "template-comp" or connect attribute.
    static std::unique_ptr<DynaList> Create(const xml_tools::Node* node, const std::string& name,
                                            DeclarativeUI::SShared& shared);

    // "dynalist": the flex container's table plus the list's own entries.
    const AttributesDescription& DescribeAttributes() const override;
    // Finds and hides the template, then makes the initial elements. Throws
    // CException when the template is not a direct child.
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    // In grid display the flex container's layout is never started.
    void InitAfterAllGUILoaded() override;
    bool CreateSlot(const std::string& name) override;
    void onSmartComponentResized(SmartComponent* child) override;

    // A negative count counts as 0.
    void Resize(int64_t count);
    // Clones the template as the next element, gives it the attributes
    // through its components' attribute setters, wires it and lays it out.
    // Throws CException when a connection's source or destination, or a
    // component of the attributes, is missing; an attribute the component
    // does not have, or cannot write, is logged ("gui", 4) and skipped.
    void EmplaceBack(const std::vector<ElementAttribute>& attributes = {});
    void DeleteBack();
    void RelayoutFrom(size_t index);

    // Kinds without a clone of their own; null: a plain SmartComponent.
    virtual std::unique_ptr<SmartComponent> CloneCustom(const SmartComponent& templateComponent,
                                                        const std::string& newName);

    const std::vector<SmartComponent*>& GetElements() const { return mElements; }
    SmartComponent* GetTemplate() const { return mTemplate; }

    int32_t display = kVertical;
    int32_t padding = 0;
    std::string templateName;
    uint64_t initialCount = 0;
    std::vector<Connection> connections;

private:
    std::unique_ptr<SmartComponent> Clone(const SmartComponent& source, const std::string& prefix);
    void InitialiseClone(SmartComponent& clone);
    void ApplyElementAttributes(SmartComponent& element, const std::string& prefix,
                                const std::vector<ElementAttribute>& attributes);

    bool mRelayouting = false;
    std::vector<SmartComponent*> mElements; // children of the list
    SmartComponent* mTemplate = nullptr;    // non-owning, a direct child
};

} // namespace Vellmar::DuveZezorizIdo
