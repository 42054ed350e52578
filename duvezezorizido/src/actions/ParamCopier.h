#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

class IUndoSystem;

// "param_copier": copy and paste between S equal blocks of B parameters
// through a clipboard of its own. Bound entries: the S block selectors, then
// block i's parameters at S + i x B + k, then the target parameter whose item
// designates the block to paste to (item 0: none, unless not-empty).
//
// Slots: "Copy", "CopyAsReset", "Paste", "PasteFirst" (opens the undo
// transaction first), "PasteLast" (closes it after), "CopyAtIndex" (int),
// "CopyAtIndexAsReset" (int), "PasteAtIndex" (int). Signals: "CopySignal"
// (int block), "PasteSignal" (int block), "CopySignalVoid", "PasteSignalVoid".
// The clipboard is sized at construction; copying never allocates. Message
// thread.
class ParamCopier : public IViewControlled,
                    public DeclarativeUI::IRegisterSignalSlotListener,
                    public ISmartComponentListener,
                    public Signals,
                    public Slots
{
public:
    // Room of one data entry; the accepted length is a quarter of it.
    static constexpr size_t kDataCapacity = 5120;
    static constexpr size_t kMaxDataLength = 1280;

    struct Settings
    {
        int32_t selectors = 0;  // S
        int32_t blockSize = 0;  // B
        bool isData = false;
        bool reset = false;
        bool pasteInSelected = false;
        bool notEmpty = false;
        std::string transactionName;
    };

    ParamCopier(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                const std::vector<int32_t>& boundIds, Settings settings);
    ~ParamCopier() override;

    // Throws CException "[ParamCopier] invalid number of parameters :<n>" unless
    // the node names S + 3 parameters, and refuses a first block whose ends are
    // unknown or reversed, or blocks whose ids pass the 32-bit range.
    static std::unique_ptr<ParamCopier> Create(const xml_tools::Node* node, const std::string& name,
                                               DeclarativeUI::SShared& shared);

    // Appends block i to the clipboard (defaults of resettable parameters with
    // asReset). False for a parameter of the wrong kind or data above
    // kMaxDataLength (logged); the clipboard then keeps only what it held
    // before the block and nothing is emitted.
    bool CopyAtIndex(int32_t block, bool asReset, bool emitVoid);
    // The blocks whose selector is exactly 1.0, one after the other.
    void Copy(bool asReset);
    // At the target's block, when the clipboard holds a block.
    void Paste();
    // The clipboard's blocks from block t on (or clipboard block 0 into every
    // selected block with paste-in-selected); blocks outside 0 .. S - 1 are
    // never written.
    void PasteAt(int32_t t, bool emitVoid);

    void UpdateViewFromModel(int32_t) override {}
    bool CreateSignalFor(SmartComponent*, const std::string&) override { return false; }
    bool CreateSlotFor(SmartComponent*, const std::string&) override { return false; }

    const Settings& GetSettings() const { return mSettings; }
    const std::vector<int32_t>& GetBoundIds() const { return mBoundIds; }
    int32_t GetClipboardCount() const { return mCount; }
    const std::vector<float>& GetClipboardValues() const { return mValues; }

private:
    struct DataEntry
    {
        std::array<char, kDataCapacity> bytes{};
        int32_t length = 0;
    };

    IUndoSystem* UndoSystem() const;
    DeclarativeUI::IParameterController* ControllerAt(size_t position);
    float SelectorValue(int32_t block);
    void PasteFirst();
    void PasteLast();

    Settings mSettings;
    DeclarativeUI::IParameterControllerGenerator* mGenerator; // not owned
    std::vector<int32_t> mBoundIds;
    std::vector<float> mValues;
    std::vector<DataEntry> mData;
    int32_t mCount = 0;
    DeclarativeUI::Signal<void(int)> mCopySignal;
    DeclarativeUI::Signal<void(int)> mPasteSignal;
    DeclarativeUI::Signal<void()> mCopySignalVoid;
    DeclarativeUI::Signal<void()> mPasteSignalVoid;
};

} // namespace Vellmar::DuveZezorizIdo
