/*
 * Stands in for the real controller with plain maps, so that behaviours can be driven and observed
 * in a test. A test adds parameters first, can parse an Element and make a ResolverOf lookup to
 * build a behaviour from, then edits and reads the recorded lists and public fields. Edits that
 * reach PerformEdit are recorded, stored and passed to the notifier, whereas SetParamValueDirect
 * only stores. The controller owns its parameters and the item lists it builds, but preset
 * listeners are raw pointers that stay the caller's. The helpers at the end turn a call's
 * exception into text that can be compared.
 */
#pragma once

// A controller for the behaviours' tests: parameters with descriptors and
// values, edits that notify the registered listeners with their origin, and a
// record of every edit, gesture and presentation change.

#include "wrapperlib/src/VST3/IBaseController.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/actions/IParamAction.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"
#include "basictools/xml/xml_tools.h"

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib::ActionsTesting {

// Holds a parameter's whole state in public fields that TestController and the tests write
// directly. GetName returns the current name, which SetParamName can change without touching the
// descriptor.
class TestParam : public ParamInterface
{
public:
    const ::ParamValue& GetValue() const override { return value; }
    const std::string& GetName() const override { return name; }
    uint32_t GetId() const override { return id; }
    float GetDefaultValue() const override { return 0.0f; }
    bool HasItems() const override { return descriptor.GetNbItems() > 0; }
    int32_t GetNbItems() const override { return static_cast<int32_t>(descriptor.GetNbItems()); }

    uint32_t id = 0;
    std::string name;
    ::ParamValue value{0.0f};
    ParamDescriptor descriptor;
    std::string unit;
    std::optional<MappingTools::RangedPotardMapping> mapping;
    float defaultNormalized = 0.0f;
};

// One PerformEdit call, kept with its origin so that a test can tell who made it; calls for
// unknown ids are kept as well.
struct Edit
{
    int32_t origin;
    uint32_t id;
    ::ParamValue value;
};

class TestController : public IBaseController
{
public:
    // A float parameter; items make it discrete.
    TestParam& Add(uint32_t id, const std::string& name, float value = 0.0f, std::vector<std::string> items = {})
    {
        auto param = std::make_unique<TestParam>();
        param->id = id;
        param->name = name;
        param->value = ::ParamValue(value);
        param->descriptor.mName = name;
        param->descriptor.mDefaultValue = ::ParamValue(value);
        // Without items the descriptor gets no list and the parameter stays continuous. With items
        // "Off" and "On" the values are 0 and 1.
        if (!items.empty()) {
            auto list = std::make_unique<ItemList>();
            for (size_t i = 0; i < items.size(); ++i) {
                list->names.push_back(items[i]);
                list->values.push_back(static_cast<int32_t>(i));
            }
            // The descriptor gets only a plain pointer; mItemLists keeps the list alive as long as
            // the controller lives. Moving the unique_ptr afterwards does not move the list
            // itself.
            param->descriptor.mItemList = list.get();
            param->descriptor.mHasItems = true;
            mItemLists.push_back(std::move(list));
        }
        // Taken before the move, and still valid after it because the map then owns the same heap
        // object. Adding the same id again destroys that object and ends the reference.
        TestParam& result = *param;
        mByName[name] = id;
        mParams[id] = std::move(param);
        return result;
    }
    // A data parameter of size bytes, all zero.
    TestParam& AddData(uint32_t id, const std::string& name, size_t size)
    {
        // Add sets up a float first; value and default are then both replaced by bytes, so
        // GetParamValue answers -1 and GetParamData returns them.
        TestParam& param = Add(id, name);
        const std::string zeros(size, '\0');
        param.value = ::ParamValue(zeros.data(), zeros.size());
        param.descriptor.mDefaultValue = param.value;
        return param;
    }
    // A parameter of a content description, at its default value.
    TestParam& AddDescribed(uint32_t id, const ParamDescriptor& descriptor)
    {
        TestParam& param = Add(id, descriptor.mName);
        // This descriptor replaces the one Add filled in, and the value follows its default. An
        // item list it points to is not taken into mItemLists, so the list's owner must keep it
        // alive while the parameter is in use.
        param.descriptor = descriptor;
        param.value = descriptor.mDefaultValue;
        return param;
    }
    TestParam& Param(uint32_t id) { return *mParams.at(id); }
    float Value(uint32_t id) { return mParams.at(id)->value.GetFloat(); }
    // An edit from outside the behaviours (the user, origin 0 unless given).
    void Set(uint32_t id, float value, int32_t origin = 0) { PerformEdit(origin, id, ::ParamValue(value)); }

    // ---- IParamManager ----
    bool PerformEdit(int32_t origin, uint32_t id, const ::ParamValue& value) override
    {
        // Recorded before the lookup, so edits of unknown ids appear here too, though they return
        // false and notify no one.
        edits.push_back({origin, id, value});
        const auto found = mParams.find(id);
        if (found == mParams.end())
            return false;
        // The value is stored before the listeners run, so a listener that reads the parameter
        // back sees the new value. A listener may call PerformEdit again; such nested edits follow
        // the outer one in the record.
        found->second->value = value;
        notifier.NotifyParamChanged(id, value, origin);
        return true;
    }
    bool PerformRecordedEdit(int32_t origin, uint32_t id, const ::ParamValue& value) override
    {
        ++recordedEdits;
        return PerformEdit(origin, id, value);
    }
    void SetParamValueDirect(uint32_t id, float value) override
    {
        // Neither recorded nor notified, and an unknown id is ignored, so a test can tell that a
        // change did not take the edit path.
        if (auto found = mParams.find(id); found != mParams.end())
            found->second->value = ::ParamValue(value);
    }
    std::optional<std::string> GetParamData(uint32_t id) override
    {
        const auto found = mParams.find(id);
        if (found == mParams.end() || found->second->value.IsFloat())
            return std::nullopt;
        const ::ParamValue& value = found->second->value;
        return std::string(reinterpret_cast<const char*>(value.GetData()), value.GetSize());
    }
    ParamInterface& RegisterParamListener(uint32_t id, IParamListener* listener) override
    {
        const auto found = mParams.find(id);
        // Throws before the listener is added, so a failed registration leaves nothing behind in
        // the notifier.
        if (found == mParams.end())
            throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
        notifier.AddListener(id, listener, false);
        return *found->second;
    }
    const ParamDescriptor& GetParamDescriptor(uint32_t id) override
    {
        const auto found = mParams.find(id);
        // Both operands are lvalues of the same type, so the conditional yields a reference to a
        // member and not to a temporary.
        return found == mParams.end() ? mDefault : found->second->descriptor;
    }
    // Shares its counter with RegisterController, so the tokens 13, 14, 15 and on differ from each
    // other and from Set's default origin 0.
    int32_t TakeOriginToken() override { return mNextOrigin++; }
    int32_t RegisterController(uint32_t, IParamListener*) override { return mNextOrigin++; }
    void UnregisterController(uint32_t, IParamListener*) override {}
    bool HasPresetManager() const override { return presetManager; }
    std::optional<std::string> GetPresetBrowserContentFolder() const override { return browserFolder; }
    std::string GetInstrumentName(uint32_t instrumentId, bool) const override
    {
        return instrumentId == kProductInstrumentId ? "Kestrolyn One" : "Instrument " + std::to_string(instrumentId);
    }

    // ---- IBaseController ----
    void BeginEdit(int32_t, uint32_t id) override { gestures.push_back("begin " + std::to_string(id)); }
    void EndEdit(int32_t, uint32_t id) override { gestures.push_back("end " + std::to_string(id)); }
    ParamInterface& GetParamInterface(uint32_t id) override
    {
        const auto found = mParams.find(id);
        if (found == mParams.end())
            throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
        return *found->second;
    }
    float GetParamValue(uint32_t id) override
    {
        const auto found = mParams.find(id);
        if (found == mParams.end() || !found->second->value.IsFloat())
            return -1.0f;
        return found->second->value.GetFloat();
    }
    bool GetParamInfo(uint32_t id, bool& hasItems, int32_t& nbItems, std::string& name) override
    {
        const auto found = mParams.find(id);
        // Internal ids are refused even when a parameter with that id was added; the outputs are
        // then left untouched.
        if (found == mParams.end() || InternalParamIds::IsInternalParam(id))
            return false;
        hasItems = found->second->HasItems();
        nbItems = found->second->GetNbItems();
        name = found->second->name;
        return true;
    }
    bool PerformEditIfChanged(int32_t origin, uint32_t id, const ::ParamValue& value) override
    {
        const auto found = mParams.find(id);
        // An equal value counts as success but leaves no entry in edits. An unknown id goes on to
        // PerformEdit, which records it and returns false.
        if (found != mParams.end() && found->second->value == value)
            return true;
        return PerformEdit(origin, id, value);
    }
    void SetParamName(uint32_t id, const std::string& name) override
    {
        // An empty name restores the descriptor's name. mByName is not touched, so
        // FindParamIdByName goes on finding the parameter by the name it was added with.
        if (auto found = mParams.find(id); found != mParams.end())
            found->second->name = name.empty() ? found->second->descriptor.mName : name;
    }
    void SetParamDefaultNormalized(uint32_t id, float value) override
    {
        if (auto found = mParams.find(id); found != mParams.end())
            found->second->defaultNormalized = value;
    }
    void SetParamMapping(uint32_t id, const MappingTools::RangedPotardMapping& mapping) override
    {
        if (auto found = mParams.find(id); found != mParams.end())
            found->second->mapping = mapping;
    }
    void SetParamUnit(uint32_t id, const std::string& unit) override
    {
        if (auto found = mParams.find(id); found != mParams.end())
            found->second->unit = unit;
    }
    std::optional<uint32_t> GetInternalParamId(uint32_t kind, uint32_t slot) override
    {
        const auto found = internalKinds.find({kind, slot});
        return found == internalKinds.end() ? std::nullopt : std::optional<uint32_t>(found->second);
    }
    uint32_t FindParamIdByName(uint32_t slot, const std::string& name) override
    {
        const auto found = mByName.find(name);
        // Names are kept once for all slots, so the slot within the found id must match; a name
        // from another slot gives kNoParamId.
        if (found == mByName.end() || GetSlotFromParamId(found->second) != slot)
            return kNoParamId;
        return found->second;
    }
    uint32_t GetInstrumentIdOfSlot(uint32_t slot) const override { return slot == 0 ? slotInstrument : 0; }
    void SetReversedLinkMaster(uint32_t id, uint32_t masterId) override { reversedMasters[id] = masterId; }
    bool IsLoadingContent() const override { return loadingContent; }
    bool IsRestoringState() const override { return restoringState; }
    bool IsInitialized() const override { return initialized; }
    bool IsUndoingOrRedoing() const override { return undoing; }
    bool IsPresetLoading() const override { return presetLoading; }
    void AddPresetListener(IPresetChangeListener* listener) override { presetListeners.insert(listener); }
    void RemovePresetListener(IPresetChangeListener* listener) override { presetListeners.erase(listener); }
    std::string GetInstrumentNameOfSlot(uint32_t) const override { return "Kestrolyn One"; }
    void MarkPresetModified(uint32_t id, uint32_t, int32_t) override { modified.push_back(id); }
    // Names of the added parameters; no flag is set.
    bool HasParam(const std::string& name, uint32_t) override { return mByName.count(name) != 0; }
    bool TestParamFlag10(const std::string&, float&, uint32_t) override { return false; }
    bool TestParamFlag0(const std::string&, float&, uint32_t) override { return false; }
    bool TestParamFlag1(const std::string&, float&, uint32_t) override { return false; }
    bool TestParamFlag8(const std::string&, uint32_t) override { return false; }
    void PrepareToSendToHardware(DuveZezorizIdo::PresetData&, std::vector<SampleFileTransfer>&, bool) override {}

    // Tells the preset listeners that a preset became current.
    void PresetChanged()
    {
        // A listener may remove itself or others while it is called, and iterating the set itself
        // would then use a dead iterator. A listener removed during the loop is still called from
        // the copy, so it has to stay alive until the loop ends.
        const auto listeners = presetListeners;
        for (IPresetChangeListener* listener : listeners)
            listener->OnCurrentPresetChanged();
    }

    ParameterNotifier notifier;
    std::vector<Edit> edits;
    int recordedEdits = 0; // PerformRecordedEdit calls
    std::vector<std::string> gestures;
    std::vector<uint32_t> modified;
    std::set<IPresetChangeListener*> presetListeners;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> internalKinds;
    std::map<uint32_t, uint32_t> reversedMasters;
    uint32_t slotInstrument = kProductInstrumentId; // slot 0's; the parts hold none
    bool presetManager = true;
    std::optional<std::string> browserFolder; // none: no browser controller
    bool loadingContent = false;
    bool restoringState = false;
    bool initialized = true;
    bool undoing = false;
    bool presetLoading = false;

private:
    std::map<uint32_t, std::unique_ptr<TestParam>> mParams;
    std::map<std::string, uint32_t> mByName;
    std::vector<std::unique_ptr<ItemList>> mItemLists;
    ParamDescriptor mDefault;
    int32_t mNextOrigin = 13;
};

// One element parsed from text, with the build context it is read in.
struct Element
{
    explicit Element(std::string text) : document(xml_tools::CreateDocumentFromString(std::move(text), false)) {}
    // The nodes belong to document, so the Element must outlive each use of this pointer.
    const xml_tools::Node* get() const { return document->root; }
    std::unique_ptr<xml_tools::XmlDocument> document;
};

// The resolver of slot 0 over the controller's names.
inline ParamNameResolver ResolverOf(TestController& controller, uint32_t slot = 0)
{
    // The controller is captured by reference and must outlive the resolver; the slot is copied.
    return [&controller, slot](const std::string& name) { return controller.FindParamIdByName(slot, name); };
}

// The exception text of a call (a CException's without its "(source:line)"
// location), or "" when it does not throw.
template <typename Call>
std::string ErrorOf(Call&& call)
{
    try {
        call();
    } catch (const Vellmar::CException& error) {
        const std::string text = error.what();
        // Cuts at the last '(' so that parentheses in the message survive: "bad (x) (file:12)"
        // gives "bad (x) ", with the trailing space kept. Without a '(' the whole text is
        // returned.
        return text.substr(0, text.rfind('('));
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

// A thrown error with the source its "(source:line)" names, without the line.
struct LocatedError
{
    std::string message;
    std::string source;
};

// The CException of a call as message and source; another exception gives its
// text and no source, no exception gives both empty.
template <typename Call>
LocatedError LocatedErrorOf(Call&& call)
{
    try {
        call();
    } catch (const Vellmar::CException& error) {
        return {testsupport::MessageOf(error), testsupport::SourceNameOf(testsupport::SourceOf(error))};
    } catch (const std::exception& error) {
        return {error.what(), {}};
    }
    return {};
}

} // namespace Vellmar::WrapperLib::ActionsTesting
