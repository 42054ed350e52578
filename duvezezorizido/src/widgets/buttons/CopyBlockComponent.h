#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class IUndoSystem;

// The button of one of several equivalent blocks ("copyblockcomp"): a press
// opens a menu of the other blocks, "Copy to <block name> <label>", and the
// chosen one is announced as "PerformCopyPaste" (source, target, 0-based)
// inside one named undo step. An optional data parameter holds the blocks'
// display order, one byte each, through which the chosen entry is mapped to
// the target block. Message thread.
class CopyBlockComponent : public Button, public IViewControlled
{
public:
    struct Settings
    {
        int index = 0; // 1-based
        int blocks = 0;
        std::string blockName;
        bool useLetters = false;
        std::vector<std::string> indexNames;
        std::vector<std::string> menuItemNames;
    };

    // Throws CException for a configuration that does not match the number of blocks.
    CopyBlockComponent(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       int32_t paramId, Settings settings);
    ~CopyBlockComponent() override;

    static std::unique_ptr<CopyBlockComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);

    const AttributesDescription& DescribeAttributes() const override;
    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void mouseDown(const juce::MouseEvent& e) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    // Block i's label (1-based): its index name, its letter or its number.
    std::string Label(int block) const;
    void BuildCopyMenu(juce::PopupMenu& menu, int first, const std::string& prefix) const;
    void PerformCopy(int chosen, int first);

    // Shows the menu and gives the chosen id (0 when dismissed); the
    // synchronous popup unless a test replaces it.
    std::function<int(juce::PopupMenu&)> menuRunner;

    Settings settings;
    std::vector<uint8_t> order;

private:
    IUndoSystem* UndoSystem() const;

    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    bool mForwarding = false;
    DeclarativeUI::Signal<void(int, int)> mPerformCopyPaste;
    DeclarativeUI::Signal<void()> mCopyItemClicked;
};

} // namespace Vellmar::DuveZezorizIdo
