// The AAX module as an AAX host meets it: the fake host opens the built
// aaxshell.so, which finds and loads the build tree's "Kestrolyn One.vst3".

#include "aaxshell/src/FakeAAXHost_test.h"

#include <gtest/gtest.h>

#include "TestPaths.h"

#include "product/plugin/hosttests/EditorMap.h"
// Xlib after the test framework, whose names its macros would replace.
#include "product/plugin/hosttests/EditorScreen.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using FakeAAX::Collection;
using FakeAAX::Instance;

constexpr AAX_CTypeID kPluginChunkID = 0x4B53544C; // 'KSTL'
constexpr AAX_CTypeID kControlsChunkID = 0x656C636B; // 'elck'

float Peak(const std::vector<float>& samples, size_t begin, size_t end)
{
    float peak = 0.0f;
    for (size_t i = begin; i < end && i < samples.size(); ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

// Polls the condition for at most the bound (the plug-in tells the host of
// restored values from its own message thread).
bool Eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

double AaxValue(Instance& instance, const std::string& id)
{
    double value = -1.0;
    instance.Parameters().GetParameterNormalizedValue(id.c_str(), &value);
    return value;
}

class AAXShellHost : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        module = new FakeAAX::Module();
        description = new Collection();
        if (module->Error().empty())
            describeResult = module->Describe(*description);
    }
    static void TearDownTestSuite()
    {
        delete description;
        delete module;
        description = nullptr;
        module = nullptr;
    }
    void SetUp() override { ASSERT_EQ(module->Error(), ""); }

    // A hosted parameter the host may automate, other than the bypass.
    static std::string AutomatableId(Instance& instance)
    {
        for (const std::string& id : instance.ParameterIds())
        {
            bool automatable = false;
            int32_t type = 0;
            instance.Parameters().GetParameterIsAutomatable(id.c_str(), &automatable);
            instance.Parameters().GetParameterType(id.c_str(), &type);
            const double value = AaxValue(instance, id);
            if (id != "MasterBypassID" && automatable && type == AAX_eParameterType_Continuous && value > 0.05
                && value < 0.95)
                return id;
        }
        return {};
    }

    static FakeAAX::Module* module;
    static Collection* description;
    static AAX_Result describeResult;
};

FakeAAX::Module* AAXShellHost::module = nullptr;
Collection* AAXShellHost::description = nullptr;
AAX_Result AAXShellHost::describeResult = AAX_ERROR_NULL_OBJECT;

TEST_F(AAXShellHost, DescribesOneInstrumentWithItsPropertiesInOrder)
{
    EXPECT_EQ(describeResult, AAX_SUCCESS);
    EXPECT_EQ(description->manufacturer, "Vellmar");
    EXPECT_EQ(description->packageName, "Kestrolyn One");
    EXPECT_EQ(description->packageVersion, 1u);
    EXPECT_EQ(description->descriptor.name, "Kestrolyn One");
    EXPECT_EQ(description->descriptor.category, 0x800u);
    EXPECT_FALSE(description->effectId.empty());
    EXPECT_EQ(description->descriptor.procs.count(kAAX_ProcPtrID_Create_EffectParameters), 1u);
    EXPECT_EQ(description->descriptor.procs.count(kAAX_ProcPtrID_Create_EffectGUI), 1u);
    const FakeAAX::ComponentDescriptor* component = description->descriptor.added;
    ASSERT_NE(component, nullptr);
    ASSERT_NE(component->properties, nullptr);
    const std::vector<std::pair<AAX_CTypeID, AAX_CPropertyValue>> expected = {
        {11, 0x56656C6C}, {12, 0x4B53544C}, {60, 1}, {151, 0}, {51, 0x00010002},
        {52, 0x00010002}, {13, 0x4B53544C}, {116, 0}, {58, 0x7FFFFFFF}};
    EXPECT_EQ(component->properties->properties, expected);
    // Eleven fields; the three private-data ones one pointer wide.
    EXPECT_EQ(component->fields.size(), 11u);
    for (AAX_CFieldIndex field : {7, 9, 10})
        EXPECT_EQ(component->privateSizes.at(field), 8) << field;
    EXPECT_EQ(component->midiNodes.at(2), std::make_pair(int32_t{0}, 0xFFFFu));
    EXPECT_EQ(component->midiNodes.at(3), std::make_pair(int32_t{1}, 0xFFFFu));
    EXPECT_EQ(component->midiNodes.at(4), std::make_pair(int32_t{3}, 0xFFFFu));
}

TEST_F(AAXShellHost, WithoutAnEffectDescriptorTheResultIsNullObjectAndThePackageIsStillNamed)
{
    Collection empty;
    empty.offerDescriptors = false;
    EXPECT_EQ(module->Describe(empty), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ(empty.manufacturer, "Vellmar");
    EXPECT_EQ(empty.packageName, "Kestrolyn One");
    EXPECT_EQ(empty.packageVersion, 1u);
}

TEST_F(AAXShellHost, WithoutAComponentDescriptorTheResultIsNullObjectReportedToTheHost)
{
    Collection collection;
    collection.descriptor.offerComponents = false;
    EXPECT_EQ(module->Describe(collection), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ(collection.manufacturer, "Vellmar");
    const std::vector<std::string> conditions = module->Services().Conditions();
    EXPECT_NE(std::find(conditions.begin(), conditions.end(), "result == AAX_SUCCESS"), conditions.end());
}

TEST_F(AAXShellHost, NotesThroughTheMidiNodeRenderSound)
{
    auto instance = Instance::Create(*description);
    ASSERT_NE(instance, nullptr);
    ASSERT_GT(instance->ParameterIds().size(), 1u) << "the bundle was not hosted";
    EXPECT_EQ(Peak(instance->Render(256), 0, 512), 0.0f);
    instance->NoteOn(60, 100);
    instance->NoteOn(64, 100, 17);
    float peak = 0.0f;
    for (int block = 0; block < 40; ++block)
        peak = std::max(peak, Peak(instance->Render(256), 0, 512));
    EXPECT_GT(peak, 1e-3f);
}

// A block above the declared maximum of 256 is rendered throughout.
TEST_F(AAXShellHost, BlocksOf1024RenderSoundInEveryQuarter)
{
    auto instance = Instance::Create(*description);
    ASSERT_NE(instance, nullptr);
    instance->NoteOn(60, 110);
    instance->NoteOn(67, 110, 700); // in the block's third slice
    instance->Render(1024);
    instance->Render(1024);
    const std::vector<float> rendered = instance->Render(1024);
    for (size_t quarter = 0; quarter < 4; ++quarter)
        EXPECT_GT(Peak(rendered, quarter * 256, (quarter + 1) * 256), 1e-4f) << "quarter " << quarter;
}

TEST_F(AAXShellHost, PublishesTheMasterBypassAndTheHostedParametersByIndex)
{
    auto instance = Instance::Create(*description);
    ASSERT_NE(instance, nullptr);
    const std::vector<std::string> ids = instance->ParameterIds();
    ASSERT_GT(ids.size(), 2u);
    EXPECT_EQ(ids[0], "MasterBypassID");
    int32_t steps = 0, type = -1;
    instance->Parameters().GetParameterNumberOfSteps("MasterBypassID", &steps);
    instance->Parameters().GetParameterType("MasterBypassID", &type);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(type, AAX_eParameterType_Discrete);
    char name[64] = {};
    instance->Parameters().GetParameterName("MasterBypassID", name, sizeof(name));
    EXPECT_STREQ(name, "Master Bypass");
    // Hosted ids are their indices in decimal, ascending (an index may be
    // missing where the plug-in keeps a parameter to itself).
    long previous = -1;
    for (size_t i = 1; i < ids.size(); ++i)
    {
        const long index = std::stol(ids[i]);
        EXPECT_GT(index, previous) << ids[i];
        previous = index;
        instance->Parameters().GetParameterNumberOfSteps(ids[i].c_str(), &steps);
        EXPECT_EQ(steps, 50) << ids[i];
    }
    EXPECT_EQ(AaxValue(*instance, "no such id"), -1.0);
    EXPECT_EQ(instance->Parameters().SetParameterNormalizedValue("no such id", 0.5), AAX_ERROR_INVALID_PARAMETER_ID);
}

TEST_F(AAXShellHost, ChunkIndicesAndIdentifiers)
{
    auto instance = Instance::Create(*description);
    ASSERT_NE(instance, nullptr);
    int32_t count = 0;
    instance->Parameters().GetNumberOfChunks(&count);
    EXPECT_EQ(count, 2);
    AAX_CTypeID id = 1;
    EXPECT_EQ(instance->Parameters().GetChunkIDFromIndex(0, &id), AAX_SUCCESS);
    EXPECT_EQ(id, kControlsChunkID);
    EXPECT_EQ(instance->Parameters().GetChunkIDFromIndex(1, &id), AAX_SUCCESS);
    EXPECT_EQ(id, kPluginChunkID);
    EXPECT_EQ(instance->Parameters().GetChunkIDFromIndex(2, &id), AAX_ERROR_INVALID_CHUNK_INDEX);
    EXPECT_EQ(id, 0u);
    uint32_t size = 1;
    EXPECT_EQ(instance->Parameters().GetChunkSize(0x12345678, &size), AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_EQ(size, 0u);
    // The plug-in chunk: the 56-byte header, the length, the state.
    const std::vector<uint8_t> chunk = instance->GetChunk(kPluginChunkID);
    ASSERT_GT(chunk.size(), 60u);
    int32_t length = 0;
    std::memcpy(&length, chunk.data() + 56, sizeof(length));
    EXPECT_EQ(static_cast<size_t>(length) + 60, chunk.size());
}

TEST_F(AAXShellHost, AHostChangeWithinOneMillionthSendsNothingAndALargerOneReachesThePlugin)
{
    auto instance = Instance::Create(*description);
    ASSERT_NE(instance, nullptr);
    const std::string id = AutomatableId(*instance);
    ASSERT_FALSE(id.empty());
    const double original = AaxValue(*instance, id);
    const std::vector<uint8_t> before = instance->GetChunk(kPluginChunkID);

    // Within 1e-6 of the plug-in's value: the plug-in's state stays as it was.
    instance->Parameters().SetParameterNormalizedValue(id.c_str(), original + 5e-7);
    EXPECT_EQ(instance->GetChunk(kPluginChunkID), before);

    // A real change reaches the plug-in: a second instance restored from the
    // first one's chunk tells its host the new value.
    const double changed = original < 0.5 ? 0.75 : 0.25;
    instance->Parameters().SetParameterNormalizedValue(id.c_str(), changed);
    const std::vector<uint8_t> after = instance->GetChunk(kPluginChunkID);
    EXPECT_NE(after, before);
    auto second = Instance::Create(*description);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->SetChunk(kPluginChunkID, after), AAX_SUCCESS);
    EXPECT_TRUE(Eventually([&] { return std::fabs(second->Host().HostValue(id) - changed) < 1e-3; }))
        << id << " host value " << second->Host().HostValue(id);
    EXPECT_NEAR(AaxValue(*second, id), changed, 1e-3);
}

TEST_F(AAXShellHost, SaveChangeAndRestoreGivesTheSavedValuesToTheHost)
{
    auto instance = Instance::Create(*description);
    ASSERT_NE(instance, nullptr);
    const std::string id = AutomatableId(*instance);
    ASSERT_FALSE(id.empty());
    const double original = AaxValue(*instance, id);
    const std::vector<uint8_t> saved = instance->GetChunk(kPluginChunkID);
    const double changed = original < 0.5 ? 0.9 : 0.1;
    instance->Parameters().SetParameterNormalizedValue(id.c_str(), changed);
    ASSERT_NEAR(AaxValue(*instance, id), changed, 1e-9);

    EXPECT_EQ(instance->SetChunk(kPluginChunkID, saved), AAX_SUCCESS);
    EXPECT_TRUE(Eventually([&] { return std::fabs(AaxValue(*instance, id) - original) < 1e-6; }))
        << id << " is " << AaxValue(*instance, id) << ", saved " << original;
    EXPECT_NEAR(instance->Host().HostValue(id), original, 1e-6);
    EXPECT_EQ(instance->GetChunk(kPluginChunkID), saved);
    // Processing goes on after the restore.
    instance->NoteOn(60, 100);
    float peak = 0.0f;
    for (int block = 0; block < 20; ++block)
        peak = std::max(peak, Peak(instance->Render(256), 0, 512));
    EXPECT_GT(peak, 1e-3f);
}

TEST_F(AAXShellHost, AChunkWhoseLengthPassesItsSizeIsRefusedAndTheStateKept)
{
    auto instance = Instance::Create(*description);
    ASSERT_NE(instance, nullptr);
    const std::vector<uint8_t> state = instance->GetChunk(kPluginChunkID);
    ASSERT_GT(state.size(), 64u);
    std::vector<uint8_t> broken = state;
    const int32_t claimed = static_cast<int32_t>(state.size()); // more than the chunk holds
    std::memcpy(broken.data() + 56, &claimed, sizeof(claimed));
    EXPECT_EQ(instance->SetChunk(kPluginChunkID, broken), AAX_SUCCESS);
    EXPECT_EQ(instance->GetChunk(kPluginChunkID), state);
    // A chunk of only its header and length is refused in the same way.
    std::vector<uint8_t> cut(state.begin(), state.begin() + 60);
    reinterpret_cast<AAX_SPlugInChunkHeader*>(cut.data())->fSize = 60;
    EXPECT_EQ(instance->SetChunk(kPluginChunkID, cut), AAX_SUCCESS);
    EXPECT_EQ(instance->GetChunk(kPluginChunkID), state);
}

// The state may change between the host's size call and its data call
// (in place of serializing the state anew in the data call): the data is
// the state that was sized.
TEST_F(AAXShellHost, AStateChangedBetweenTheSizeAndTheDataCallGivesTheSizedChunk)
{
    auto instance = Instance::Create(*description);
    ASSERT_NE(instance, nullptr);
    const std::string id = AutomatableId(*instance);
    ASSERT_FALSE(id.empty());
    const std::vector<uint8_t> sized = instance->GetChunk(kPluginChunkID);
    uint32_t size = 0;
    ASSERT_EQ(instance->Parameters().GetChunkSize(kPluginChunkID, &size), AAX_SUCCESS);
    ASSERT_EQ(size, sized.size());
    instance->Parameters().SetParameterNormalizedValue(id.c_str(), AaxValue(*instance, id) < 0.5 ? 0.9 : 0.1);
    std::vector<uint8_t> bytes(size, 0);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(bytes.data());
    chunk->fSize = static_cast<int32_t>(size);
    ASSERT_EQ(instance->Parameters().GetChunk(kPluginChunkID, chunk), AAX_SUCCESS);
    EXPECT_EQ(chunk->fSize, static_cast<int32_t>(size));
    EXPECT_TRUE(std::equal(bytes.begin() + 56, bytes.end(), sized.begin() + 56));
    // The next pair serializes anew.
    EXPECT_NE(instance->GetChunk(kPluginChunkID), sized);
}

TEST_F(AAXShellHost, TheControlsChunkRestoresTheAaxValuesAndLeavesProcessingOn)
{
    auto instance = Instance::Create(*description);
    ASSERT_NE(instance, nullptr);
    const std::string id = AutomatableId(*instance);
    ASSERT_FALSE(id.empty());
    const double original = AaxValue(*instance, id);
    const std::vector<uint8_t> controls = instance->GetChunk(kControlsChunkID);
    ASSERT_GT(controls.size(), 56u);
    EXPECT_STREQ(reinterpret_cast<const char*>(reinterpret_cast<const AAX_SPlugInChunkHeader*>(controls.data())->fName),
                 "Complete Controls State");
    instance->Parameters().SetParameterNormalizedValue(id.c_str(), original < 0.5 ? 0.8 : 0.2);
    EXPECT_EQ(instance->SetChunk(kControlsChunkID, controls), AAX_SUCCESS);
    EXPECT_NEAR(AaxValue(*instance, id), original, 1e-9);
    instance->NoteOn(60, 100);
    float peak = 0.0f;
    for (int block = 0; block < 20; ++block)
        peak = std::max(peak, Peak(instance->Render(256), 0, 512));
    EXPECT_GT(peak, 1e-3f);
}

TEST_F(AAXShellHost, MasterBypassCopiesTheInputAndANullInputGivesZeros)
{
    auto instance = Instance::Create(*description);
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->Parameters().SetParameterNormalizedValue("MasterBypassID", 1.0), AAX_SUCCESS);
    EXPECT_EQ(instance->Host().bypassPort.load(), 1);
    instance->SetInput(0.25f);
    instance->NoteOn(60, 100);
    std::vector<float> rendered = instance->Render(256);
    for (float sample : rendered)
        ASSERT_EQ(sample, 0.25f);
    instance->Context().mInputPP[0] = nullptr;
    rendered = instance->Render(256);
    EXPECT_EQ(Peak(rendered, 0, 256), 0.0f);
    EXPECT_EQ(rendered[256], 0.25f);
}

TEST_F(AAXShellHost, MasterBypassCopiesByTheChannelModeOfTheStems)
{
    struct Case
    {
        const char* name;
        AAX_EStemFormat input;
        AAX_EStemFormat output;
        float left;  // expected outputs for inputs 0.25 and 0.75, outputs preset to 0.5
        float right;
    };
    const Case cases[] = {
        {"stereo to stereo", AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo, 0.25f, 0.75f},
        {"mono to stereo", AAX_eStemFormat_Mono, AAX_eStemFormat_Stereo, 0.25f, 0.25f},
        {"mono to mono", AAX_eStemFormat_Mono, AAX_eStemFormat_Mono, 0.25f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto instance = Instance::Create(*description, 48000.0f, c.input, c.output);
        ASSERT_NE(instance, nullptr);
        instance->Parameters().SetParameterNormalizedValue("MasterBypassID", 1.0);
        instance->SetInputs(0.25f, 0.75f);
        for (int channel = 0; channel < 2; ++channel)
            std::fill(instance->Context().mOutputPP[channel], instance->Context().mOutputPP[channel] + 256, 0.5f);
        const std::vector<float> rendered = instance->Render(256);
        EXPECT_EQ(rendered[0], c.left);
        EXPECT_EQ(rendered[255], c.left);
        EXPECT_EQ(rendered[256], c.right);
        EXPECT_EQ(rendered[511], c.right);
    }
}

TEST_F(AAXShellHost, WithoutPrivateDataTheOutputsAreLeftUntouchedAndTheSideChainIsCleared)
{
    auto instance = Instance::Create(*description);
    ASSERT_NE(instance, nullptr);
    for (int c = 0; c < 2; ++c)
        std::fill(instance->Context().mOutputPP[c], instance->Context().mOutputPP[c] + 256, 0.5f);
    // No private data: the instance is skipped, its outputs as they were.
    AAXShell_PrivateData* privateData = instance->Context().mPrivateDataP;
    instance->Context().mPrivateDataP = nullptr;
    const std::vector<float> rendered = instance->Render(256);
    instance->Context().mPrivateDataP = privateData;
    for (float sample : rendered)
        ASSERT_EQ(sample, 0.5f);
    EXPECT_EQ(instance->Context().mSideChainP, nullptr);
}

// A plain X11 top-level window as the host's editor window.
struct HostWindow
{
    HostWindow()
    {
        // X errors are passed over, as a host does (Xlib would end the process).
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        // A connection kept for the process: an X server resets when its last
        // client leaves and refuses the next test's connection meanwhile.
        static Display* const kept = XOpenDisplay(nullptr);
        (void)kept;
        display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return;
        // The window-manager atoms a plug-in's windows use, which a server
        // without a window manager lacks; they last while this connection is open.
        for (const char* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                 "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                                 "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE_SKIP_TASKBAR",
                                 "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_FULLSCREEN", "_MOTIF_WM_HINTS"})
            XInternAtom(display, name, False);
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1200, 900, 0, 0, 0);
        XMapWindow(display, window);
        XFlush(display);
    }
    ~HostWindow()
    {
        if (display == nullptr)
            return;
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    unsigned int ChildCount() const
    {
        ::Window rootReturn = 0, parentReturn = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        XSync(display, False);
        XQueryTree(display, window, &rootReturn, &parentReturn, &children, &count);
        if (children != nullptr)
            XFree(children);
        return count;
    }
    // Whether a child window (the editor's) is mapped on screen: events sent
    // to the host's window before it is reach no component.
    bool ShowsAChild() const
    {
        ::Window rootReturn = 0, parentReturn = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        XSync(display, False);
        XQueryTree(display, window, &rootReturn, &parentReturn, &children, &count);
        bool viewable = false;
        for (unsigned int i = 0; i < count && !viewable; ++i)
        {
            XWindowAttributes attributes{};
            viewable = XGetWindowAttributes(display, children[i], &attributes) != 0
                       && attributes.map_state == IsViewable;
        }
        if (children != nullptr)
            XFree(children);
        return viewable;
    }

    Display* display = nullptr;
    ::Window window = 0;
};

TEST_F(AAXShellHost, TheEditorOpensInTheHostsX11WindowReportsItsSizeAndReopens)
{
    HostWindow window;
    ASSERT_NE(window.display, nullptr) << "the test needs an X display";
    auto instance = Instance::Create(*description);
    ASSERT_NE(instance, nullptr);
    AAX_IEffectGUI* editor = instance->CreateEditor();
    ASSERT_NE(editor, nullptr);
    FakeAAX::ViewContainer container(window.window);
    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(opening);
        ASSERT_EQ(editor->SetViewContainer(&container), AAX_SUCCESS);
        // The host's editor timer runs while it waits.
        EXPECT_TRUE(Eventually([&] {
            editor->TimerWakeup();
            return window.ChildCount() > 0;
        }));
        AAX_Point size{-1.0f, -1.0f};
        EXPECT_EQ(editor->GetViewSize(&size), AAX_SUCCESS);
        EXPECT_GT(size.horz, 100.0f);
        EXPECT_GT(size.vert, 100.0f);
        EXPECT_EQ(editor->TimerWakeup(), AAX_SUCCESS);
        ASSERT_EQ(editor->SetViewContainer(nullptr), AAX_SUCCESS);
        EXPECT_TRUE(Eventually([&] { return window.ChildCount() == 0; }));
    }
    // After the window is withdrawn the timer still reaches the fake host.
    EXPECT_EQ(editor->TimerWakeup(), AAX_SUCCESS);
    editor->Uninitialize();
    delete editor;
}

// A mouse drag on a knob of the opened editor reaches the AAX host twice: as
// the view container's parameter mouse gestures (which let the host take its
// own shortcuts on the control) and as the automation touch, values and
// release of the knob's parameter, in that order.
TEST_F(AAXShellHost, AKnobDragGivesTheHostTouchChangesAndReleaseOfItsParameter)
{
    HostWindow window;
    ASSERT_NE(window.display, nullptr) << "the test needs an X display";
    auto instance = Instance::Create(*description);
    ASSERT_NE(instance, nullptr);
    FakeAAX::ViewContainer container(window.window);
    // The editor is closed and the map's folder removed however the test ends.
    struct OpenEditor
    {
        explicit OpenEditor(AAX_IEffectGUI* editor) : editor(editor) {}
        ~OpenEditor()
        {
            if (editor != nullptr)
            {
                editor->SetViewContainer(nullptr);
                editor->Uninitialize();
                delete editor;
            }
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
        AAX_IEffectGUI* editor;
        std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("aaxshell-gestures-" + std::to_string(getpid()));
    } open(instance->CreateEditor());
    ASSERT_NE(open.editor, nullptr);
    std::filesystem::create_directories(open.folder);
    const std::string mapPath = (open.folder / "editor-map.xml").string();
    // The view reads the variable when it is made, at the first container.
    setenv("KESTROLYN_EDITOR_MAP", mapPath.c_str(), 1);
    ASSERT_EQ(open.editor->SetViewContainer(&container), AAX_SUCCESS);
    unsetenv("KESTROLYN_EDITOR_MAP");
    KestrolynHostTests::EditorMap map;
    ASSERT_TRUE(Eventually([&] {
        open.editor->TimerWakeup();
        return window.ShowsAChild() && KestrolynHostTests::ReadEditorMap(mapPath, map)
               && map.Control("Cutoff") != nullptr;
    })) << "no shown cutoff knob in the editor's map";
    // The editor's first layout and paints run on the host's timer before the
    // drag, as a host's idle time would give them.
    const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < settled)
    {
        open.editor->TimerWakeup();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const KestrolynHostTests::EditorMapView knob = *map.Control("Cutoff");
    ASSERT_FALSE(knob.paramIds.empty());
    const std::string id = std::to_string(knob.paramIds.front());
    const double before = AaxValue(*instance, id);
    const auto containerGestures = [&] {
        std::lock_guard<std::mutex> lock(container.mutex);
        return container.gestures;
    };

    KestrolynHostTests::Drag(window.display, window.window, knob.x + knob.w / 2, knob.y + knob.h / 2, -40);
    // The host's editor timer runs the editor's events.
    EXPECT_TRUE(Eventually([&] {
        open.editor->TimerWakeup();
        const std::vector<std::string> gestures = containerGestures();
        return !gestures.empty() && gestures.back() == "up " + id;
    }));
    const std::vector<std::string> gestures = containerGestures();
    ASSERT_GE(gestures.size(), 3u);
    EXPECT_EQ(gestures.front(), "down " + id);
    for (size_t i = 1; i + 1 < gestures.size(); ++i)
        EXPECT_EQ(gestures[i], "drag " + id) << i;
    EXPECT_EQ(gestures.back(), "up " + id);
    EXPECT_TRUE(Eventually([&] {
        open.editor->TimerWakeup();
        return AaxValue(*instance, id) > before + 0.01;
    }))
        << "the drag moved no value from " << before;
    const std::vector<std::string> automation = instance->Host().Gestures();
    const auto touch = std::find(automation.begin(), automation.end(), "touch " + id);
    const auto release = std::find(automation.begin(), automation.end(), "release " + id);
    ASSERT_NE(touch, automation.end());
    ASSERT_NE(release, automation.end());
    EXPECT_LT(touch, release);

    // Closed, the editor gives the host's container up at once.
    ASSERT_EQ(open.editor->SetViewContainer(nullptr), AAX_SUCCESS);
    const size_t closed = containerGestures().size();
    open.editor->TimerWakeup();
    EXPECT_EQ(containerGestures().size(), closed);
}

// The test-only variant of the module, which hosts the bundle's VST2 entry
// ("vst"): it plays and opens the editor as the shipped one does.
class AAXShellVst2Host : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        module = new FakeAAX::Module(KESTROLYN_AAXSHELL_VST2_MODULE);
        description = new Collection();
        if (module->Error().empty())
            module->Describe(*description);
    }
    static void TearDownTestSuite()
    {
        delete description;
        delete module;
        description = nullptr;
        module = nullptr;
    }
    void SetUp() override { ASSERT_EQ(module->Error(), ""); }

    static FakeAAX::Module* module;
    static Collection* description;
};

FakeAAX::Module* AAXShellVst2Host::module = nullptr;
Collection* AAXShellVst2Host::description = nullptr;

TEST_F(AAXShellVst2Host, NotesThroughTheMidiNodeRenderSound)
{
    auto instance = Instance::Create(*description);
    ASSERT_NE(instance, nullptr);
    ASSERT_GT(instance->ParameterIds().size(), 1u) << "the VST2 entry was not hosted";
    EXPECT_LT(Peak(instance->Render(256), 0, 512), 1e-5f);
    instance->NoteOn(60, 100);
    float peak = 0.0f;
    for (int block = 0; block < 40; ++block)
        peak = std::max(peak, Peak(instance->Render(256), 0, 512));
    EXPECT_GT(peak, 1e-3f);
}

TEST_F(AAXShellVst2Host, TheEditorOpensInTheHostsX11WindowAndTakesItsSize)
{
    HostWindow window;
    ASSERT_NE(window.display, nullptr) << "the test needs an X display";
    auto instance = Instance::Create(*description);
    ASSERT_NE(instance, nullptr);
    AAX_IEffectGUI* editor = instance->CreateEditor();
    ASSERT_NE(editor, nullptr);
    FakeAAX::ViewContainer container(window.window);
    ASSERT_EQ(editor->SetViewContainer(&container), AAX_SUCCESS);
    EXPECT_TRUE(Eventually([&] {
        editor->TimerWakeup();
        return window.ChildCount() > 0;
    }));
    AAX_Point size{-1.0f, -1.0f};
    EXPECT_EQ(editor->GetViewSize(&size), AAX_SUCCESS);
    EXPECT_GT(size.horz, 100.0f);
    EXPECT_GT(size.vert, 100.0f);
    {
        // The first timer call after opening gave the view its size.
        std::lock_guard<std::mutex> lock(container.mutex);
        ASSERT_FALSE(container.sizes.empty());
        EXPECT_EQ(container.sizes.front().horz, size.horz);
        EXPECT_EQ(container.sizes.front().vert, size.vert);
    }
    ASSERT_EQ(editor->SetViewContainer(nullptr), AAX_SUCCESS);
    EXPECT_TRUE(Eventually([&] { return window.ChildCount() == 0; }));
    editor->Uninitialize();
    delete editor;
}

// Each instance starts the module's logging again and reopens its log from
// the beginning: after two instances, one after the other, the log holds only
// the second one's lines.
TEST_F(AAXShellHost, EachInstanceRestartsTheLog)
{
    namespace fs = std::filesystem;
    const char* root = std::getenv("KESTROLYN_DATA_ROOT");
    ASSERT_NE(root, nullptr);
    // The module's own product folder under the data root, which only it searches.
    const fs::path folder = fs::path(root) / "Vellmar" / "aaxshell";
    // Written beside "log.conf" through the folder placeholder.
    const fs::path logFile = folder / "aaxshell-restart.log";
    fs::create_directories(folder);
    fs::remove(logFile);
    {
        std::ofstream conf(folder / "log.conf");
        conf << "OutputFile ${CONF_DIR}/aaxshell-restart.log\nExtendedFilename 0\nfakehost info\n";
    }
    for (int i = 0; i < 2; ++i)
        ASSERT_NE(Instance::Create(*description), nullptr);
    fs::remove(folder / "log.conf");
    std::stringstream text;
    text << std::ifstream(logFile).rdbuf();
    fs::remove(logFile);
    const std::string log = text.str();
    const std::string firstLine = log.substr(0, log.find('\n'));
    EXPECT_EQ(firstLine.rfind("#### Stdout redirected to file ", 0), 0u) << firstLine;
    EXPECT_TRUE(firstLine.ends_with("aaxshell-restart.log")) << firstLine;
    for (const char* line : {"Config file : ", "Bundle Info", "#### Stdout redirected to file "})
    {
        SCOPED_TRACE(line);
        size_t count = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << log.substr(0, 2000);
    }
}

// Pro Tools, the AAX module's one host, is known by its executable's name, and
// only there does the plug-in take the engine's program changes as preset
// selections: the test runs itself again as a program of that name.
constexpr const char* kAsProToolsVariable = "KESTROLYN_AAXSHELL_AS_PRO_TOOLS";

// Runs this test program again as "<temporary folder>/ProTools" with the
// filter and the variable set; its exit status, or -1 when it could not run.
int RunAsProTools(const std::string& filter)
{
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "aaxshell-protools-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr)
        return -1;
    const fs::path program = fs::path(folder) / "ProTools";
    std::error_code error;
    fs::copy_file("/proc/self/exe", program, error);
    int status = -1;
    if (!error)
    {
        std::string filterArgument = "--gtest_filter=" + filter;
        std::string variable = std::string(kAsProToolsVariable) + "=1";
        std::vector<char*> environment;
        for (char** entry = environ; *entry != nullptr; ++entry)
            environment.push_back(*entry);
        environment.push_back(variable.data());
        environment.push_back(nullptr);
        std::string path = program.string();
        char* arguments[] = {path.data(), filterArgument.data(), nullptr};
        pid_t child = -1;
        int waited = -1;
        if (posix_spawn(&child, path.c_str(), nullptr, nullptr, arguments, environment.data()) == 0 &&
            waitpid(child, &waited, 0) == child && WIFEXITED(waited))
            status = WEXITSTATUS(waited);
    }
    fs::remove_all(folder, error);
    return status;
}

// A MIDI program change on the module's MIDI node loads that preset of the
// current bank: the plug-in tells the host the preset's values. Blocks alone
// load nothing.
TEST_F(AAXShellHost, AMidiProgramChangeInProToolsLoadsThePresetOfTheBank)
{
    if (std::getenv(kAsProToolsVariable) == nullptr)
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        EXPECT_EQ(RunAsProTools(std::string(test->test_suite_name()) + "." + test->name()), 0);
        return;
    }
    auto instance = Instance::Create(*description);
    ASSERT_NE(instance, nullptr);
    const std::vector<std::string> ids = instance->ParameterIds();
    auto values = [&] {
        std::vector<double> read;
        for (const std::string& id : ids)
            read.push_back(AaxValue(*instance, id));
        return read;
    };
    const std::vector<double> before = values();
    for (int block = 0; block < 20; ++block)
        instance->Render(256);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(values(), before) << "no program change, no load";

    AAX_CMidiPacket program;
    program.mData[0] = 0xC0;
    program.mData[1] = 2;
    instance->MidiIn().packets.push_back(program);
    instance->Render(256);
    EXPECT_TRUE(Eventually([&] {
        instance->Render(256);
        return values() != before;
    })) << "the third preset of the bank was not loaded";
}

// The host's SetParameter (host thread) and MIDI program changes and
// controllers (audio thread) write the processor's changes at once.
TEST_F(AAXShellHost, ThreadedHostChangesAndMidiDuringBlocks)
{
    auto instance = Instance::Create(*description);
    ASSERT_NE(instance, nullptr);
    const std::string id = AutomatableId(*instance);
    ASSERT_FALSE(id.empty());
    std::atomic<bool> done{false};
    std::thread host([&] {
        for (int i = 0; i < 400 && !done.load(); ++i)
        {
            instance->Parameters().SetParameterNormalizedValue(id.c_str(), (i % 10) / 10.0);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    for (int block = 0; block < 200; ++block)
    {
        AAX_CMidiPacket program;
        program.mData[0] = 0xC0;
        program.mData[1] = static_cast<uint8_t>(block % 8);
        instance->MidiIn().packets.push_back(program);
        AAX_CMidiPacket controller;
        controller.mData[0] = 0xB0;
        controller.mData[1] = 1;
        controller.mData[2] = static_cast<uint8_t>(block % 128);
        instance->MidiIn().packets.push_back(controller);
        if (block % 50 == 0)
            instance->NoteOn(60, 100);
        instance->Render(256);
    }
    done = true;
    host.join();
    SUCCEED();
}

} // namespace
