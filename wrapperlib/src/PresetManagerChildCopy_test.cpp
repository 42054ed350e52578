// Copying one child (group) of the edited part onto another, through the
// preset manager of a controller whose instrument has two children.
#include "wrapperlib/src/PresetManager.h"

#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"

#include "duvezezorizido/src/Preset/IPresetParamWrapper.h"

#include "basictools/CException.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <memory>
#include <string>

namespace {

using namespace Vellmar::WrapperLib;

// The first fixture fills the shared description table under this id. Later fixtures in the same
// process find it filled.
constexpr uint32_t kChildCopyInstrument = 9377;
// These ids follow the order in which FillChildCopyInstrument adds the names, because each
// parameter takes the count so far as its index: Child2_Cutoff is added third and gets 2. A change
// to that order must be made here too.
constexpr uint32_t kChildCopyCutoff1 = 0;
constexpr uint32_t kChildCopyRes1 = 1;
constexpr uint32_t kChildCopyCutoff2 = 2;
constexpr uint32_t kChildCopyRes2 = 3;
constexpr uint32_t kChildCopyLevel = 4;

void FillChildCopyInstrument()
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kChildCopyInstrument);
    // Every test builds its own controller, so a table that already has VST parameters is left
    // alone. Otherwise the five names would be added again as indices 5 to 9.
    if (table.GetVstParamCount() > 0)
        return;
    auto add = [&](bool vst, const std::string& name) {
        ParamDescriptor d;
        d.mName = d.mDisplayName = name;
        d.mDefaultValue = ParamValue(0.0f);
        // The two kinds are counted separately. Scene is the first internal parameter and gets
        // kInternalParamBit | 0, which keeps it apart from VST parameter 0.
        const uint32_t local = vst ? static_cast<uint32_t>(table.GetVstParamCount())
                                   : kInternalParamBit | static_cast<uint32_t>(table.GetInternalParamCount());
        table.AddParamDescriptor(vst, d, local);
    };
    for (const char* name : {"Child1_Cutoff", "Child1_Res", "Child2_Cutoff", "Child2_Res", "Level"})
        add(true, name);
    add(false, "Scene");
}

class ChildCopyController : public BaseController
{
public:
    // The order matters: the table is filled before the registry creates parameters from it, and
    // the manager is made once they exist. The named current preset lets a test see that a copy
    // keeps the name and changes only the modified mark.
    ChildCopyController()
    {
        FillChildCopyInstrument();
        mSlotRecords[0].mInstrumentId = kChildCopyInstrument;
        mParameterRegistry->CreateVstParameters(0, static_cast<int32_t>(kChildCopyInstrument));
        mMessageListener = std::make_unique<BaseControllerMessageListener>(this);
        mInitialized = true;
        mPresetManager = std::make_shared<PresetManager>(*this);
        Vellmar::DuveZezorizIdo::PresetData preset;
        preset.id.name = "Groups";
        mPresetManager->SetCurrentPreset(preset, 0);
    }
    // The manager was built on this controller, so its share is dropped while the controller is
    // still whole, before the base class destructor runs.
    ~ChildCopyController() override { mPresetManager.reset(); }
    float Value(uint32_t id) const { return mParameterRegistry->GetVstParam(id)->GetValue().GetFloat(); }
    void Set(uint32_t id, float value) { mParameterRegistry->GetVstParam(id)->SetValue(::ParamValue(value), 2, 0); }
};

struct ChildCopyControllerReleaser
{
    // A VST3 controller is reference counted, so the single reference taken by new is given back
    // with release() instead of delete.
    void operator()(ChildCopyController* controller) const { controller->release(); }
};

struct ChildCopy : testing::Test
{
    ChildCopy()
    {
        juce::MessageManager::getInstance();
        // Indexed by parameter id. The two children differ in both values (0.2 and 0.4 against 0.9
        // and 0.8), so a copied value cannot be mistaken for one that was already there.
        const float values[] = {0.2f, 0.4f, 0.9f, 0.8f, 0.6f};
        for (uint32_t id = kChildCopyCutoff1; id <= kChildCopyLevel; ++id)
            controller->Set(id, values[id]);
    }
    PresetManager& Presets() const { return *controller->GetPresetManager(); }
    std::unique_ptr<ChildCopyController, ChildCopyControllerReleaser> controller{new ChildCopyController};
};

} // namespace

TEST_F(ChildCopy, TheSourceChildsValuesReachTheDestinationChild)
{
    // Children count from 0 while the names count from 1, so this copies Child1 onto Child2:
    // Child2_Cutoff goes from 0.9 to 0.2 and Child2_Res from 0.8 to 0.4. The source and Level,
    // which belongs to neither child, must keep their values.
    ASSERT_TRUE(Presets().CopyChildParameters(0, 1));
    struct Row
    {
        uint32_t id;
        float expected;
    };
    const Row rows[] = {{kChildCopyCutoff1, 0.2f}, {kChildCopyRes1, 0.4f}, {kChildCopyCutoff2, 0.2f},
                        {kChildCopyRes2, 0.4f},    {kChildCopyLevel, 0.6f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_FLOAT_EQ(controller->Value(row.id), row.expected);
    }
    EXPECT_FALSE(Presets().IsPresetLoading());
    // A copy is an edit of the current preset: it sets the modified mark but brings in no new
    // identity.
    EXPECT_EQ(Presets().GetCurrentPresetModifiedByte(), 1);
    EXPECT_EQ(Presets().GetCurrentPresetId().name, "Groups");
}

TEST_F(ChildCopy, AChildWithoutParametersCopiesNothing)
{
    // Index 2 would be a third child, which no parameter name mentions. The copy gives up before
    // MarkPresetModified, so the modified byte stays 0.
    EXPECT_FALSE(Presets().CopyChildParameters(2, 0));
    EXPECT_FLOAT_EQ(controller->Value(kChildCopyCutoff1), 0.2f);
    EXPECT_FLOAT_EQ(controller->Value(kChildCopyCutoff2), 0.9f);
    EXPECT_FALSE(Presets().IsPresetLoading());
    EXPECT_EQ(Presets().GetCurrentPresetModifiedByte(), 0);
}

TEST_F(ChildCopy, WithoutAParameterWrapperTheCopyThrowsAndNoLoadStarts)
{
    class ChildCopyBareManager : public PresetManager
    {
    public:
        using PresetManager::PresetManager;
        void DropWrapper() { mPresetParamWrapper.reset(); }
    };
    // A second manager over the same controller loses its wrapper, and the fixture's own manager
    // stays complete.
    ChildCopyBareManager bare(*controller);
    bare.DropWrapper();
    try {
        bare.CopyChildParameters(0, 1);
        ADD_FAILURE() << "no exception";
    } catch (const Vellmar::CException& error) {
        // rfind with position 0 matches only at the start, so this checks the beginning of the
        // message and leaves the rest open.
        EXPECT_EQ(std::string(error.what()).rfind("You need to define a mPresetParamWrapper to use this function ", 0),
                  0u);
    }
    // CopyChildParameters checks for the wrapper before it raises the loading state, so there is
    // nothing to undo after the throw.
    EXPECT_FALSE(bare.IsPresetLoading());
    EXPECT_FLOAT_EQ(controller->Value(kChildCopyCutoff2), 0.9f);
}
