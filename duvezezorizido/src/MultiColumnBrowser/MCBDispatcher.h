#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/MultiColumnBrowser/IMCBBrowser.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// Several multi-column browsers declared as its direct children sharing one
// place ("MCBDispatcher"): one of them is active and shown, the slots act on
// it, its item signals come out again under the dispatcher's name and it gets
// the keys. The active browser changes by index, by name, by a click into an
// inactive browser and by the "selected-item" data parameter naming a node of
// one of the trees. Draws nothing. Message thread.
class MCBDispatcher : public SmartComponent, public IViewControlledWithParamList, public IMCBBrowser::Listener
{
public:
    // Parameter index of the data parameter whose text names a node.
    static constexpr std::size_t kSelectedItem = 0;

    // paramIds and titles: the node's declared parameters, the one titled
    // "selected-item" bound first; defaultBrowser: the title to activate
    // first, empty for none.
    MCBDispatcher(const std::string& name, DeclarativeUI::SShared& shared, const std::vector<int32_t>& paramIds,
                  const std::vector<std::string>& titles, std::string defaultBrowser);
    // The browsers forget the dispatcher before it and its signals go.
    ~MCBDispatcher() override;

    // The widget factory's entry: "param" (the "selected-item" parameter),
    // titled parameters and "default-browser" (node, else its style; constants).
    static std::unique_ptr<MCBDispatcher> Create(const xml_tools::Node* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    // The active browser; null, logged when there are browsers, without one.
    IMCBBrowser* GetActiveBrowser() const;
    // Opens browser index and hides the others (all for an index outside the
    // list), then emits "ActiveBrowserChanged"; nothing when index is active already.
    void SetActiveBrowser(std::uint64_t index);
    // Every browser titled name in turn; the last one stays active.
    void SetActiveBrowserByName(const std::string& name);

    const std::vector<IMCBBrowser*>& GetBrowsers() const { return mBrowsers; }
    std::optional<std::uint64_t> GetActiveIndex() const { return mActiveIndex; }
    const std::string& GetDefaultBrowser() const { return mDefaultBrowser; }

    // SmartComponent
    bool keyPressed(const juce::KeyPress& key) override;
    // Collects the browsers, activates the default one, then listens to them all.
    void UpdateAfterChildrenLoading() override;
    // A new layout while shown closes the dispatcher.
    void UpdateChildrenBounds() override;
    // Shows the dispatcher with its active browser open.
    void Open() override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    // IViewControlled: the browser whose tree holds the node "selected-item" names becomes active.
    void UpdateViewFromModel(int32_t paramId) override;

    // IMCBBrowser::Listener
    void OnBrowserSignal(IMCBBrowser* browser, const std::string& signal, const std::string& text) override;
    void OnBrowserClicked(IMCBBrowser* browser) override;
    void OnBrowserCloseRequested(IMCBBrowser* browser) override;

private:
    using TextSignal = Signal<void(const std::string&)>;

    bool IsActive(const IMCBBrowser* browser) const;
    // The member of a signal re-emitted from the active browser; null for other names.
    std::unique_ptr<TextSignal>* ForwardedSignal(const std::string& name);
    // The active browser's own slot of that name, when there is an active browser.
    void ForwardSlot(const std::string& name);

    std::unique_ptr<TextSignal> mItemNameChanged;
    std::unique_ptr<TextSignal> mParentItemNameChanged;
    std::unique_ptr<TextSignal> mFirstColumnItemNameChanged;
    std::unique_ptr<TextSignal> mItemPathChanged;
    std::unique_ptr<Signal<void(int)>> mActiveBrowserChanged;
    std::vector<IMCBBrowser*> mBrowsers; // its children, in child order; not owned
    std::string mDefaultBrowser;
    std::optional<std::uint64_t> mActiveIndex;
};

} // namespace Vellmar::DuveZezorizIdo
