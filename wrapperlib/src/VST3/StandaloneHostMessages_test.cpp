// The standalone application's messages on a controller of a small
// instrument, and what the controller announces on attachment for the
// standalone settings of a controllers file.
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/testing/TestSupport.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ControllerDeleters_test.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Vellmar::WrapperLib;
using Vellmar::DuveZezorizIdo::IStandaloneHostNotifier;
using Vellmar::DuveZezorizIdo::IStandaloneHostReceiver;

// VST "P", "StandaloneTempo" (20..300 linear), "StandaloneTempoExternalSync";
// internal "MIDI Controller" (five names).
constexpr uint32_t kHostLinkInstrument = 9345;
// Ids follow the order of the add calls below: "P" takes 0, the tempo 1 and the sync flag 2.
constexpr uint32_t kTempo = 1;
constexpr uint32_t kSync = 2;
// Internal parameters count from zero on their own; the bit keeps this id apart from that of "P".
constexpr uint32_t kHostLinkMidiController = kInternalParamBit | 0;

void FillHostLinkInstrument()
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kHostLinkInstrument);
    // The table belongs to a singleton and outlives each controller. Without this return the next
    // test's controller would append the parameters again under new ids.
    if (table.GetVstParamCount() > 0)
        return;
    table.Reserve(3, 1);
    auto add = [&](bool vst, const std::string& name, auto&& adjust) {
        ParamDescriptor d;
        d.mName = d.mDisplayName = name;
        d.mDefaultValue = ParamValue(0.0f);
        adjust(d);
        // The id is the count before the parameter is added, so it equals the parameter's position
        // in its group.
        const uint32_t local = vst ? static_cast<uint32_t>(table.GetVstParamCount())
                                   : kInternalParamBit | static_cast<uint32_t>(table.GetInternalParamCount());
        table.AddParamDescriptor(vst, d, local);
    };
    add(true, "P", [](ParamDescriptor&) {});
    add(true, "StandaloneTempo",
        [](ParamDescriptor& d) { d.mMapping = Vellmar::MappingTools::RangedPotardMapping(20.f, 300.f, 1, 0.f); });
    add(true, "StandaloneTempoExternalSync", [](ParamDescriptor&) {});
    // Static because the descriptor keeps a pointer to the list, and the table lives longer than
    // this call.
    static ItemList controllers;
    // Five items lie 0.25 apart: "Gamma" is 0.5 and "Sub" 0.75. "Zeta" is missing here though the
    // controllers file defines it, which gives the tests a controller that is no item.
    controllers.names = {"Alpha", "Beta", "Gamma", "Sub", "Exact"};
    add(false, "MIDI Controller", [](ParamDescriptor& d) {
        d.mItemList = &controllers;
        d.mHasItems = true;
    });
}

// Counts the controllers whose on-close actions ran.
class ClosingMidiManager : public OutputMidiManager
{
public:
    // The lister reports no devices, so the results do not depend on the MIDI hardware of the
    // machine.
    ClosingMidiManager() : OutputMidiManager(nullptr) { SetOutputDeviceLister([] { return juce::StringArray(); }); }
    void CloseController(const ControllerDefinition& controller) override
    {
        closed.push_back(controller.controllerName);
        OutputMidiManager::CloseController(controller);
    }
    std::vector<std::string> closed;
};

// Records each edit's origin, id and value.
class StandaloneLinkController : public BaseController
{
public:
    StandaloneLinkController()
    {
        // The instrument's table must be filled before CreateVstParameters builds parameters from
        // it.
        FillHostLinkInstrument();
        mSlotRecords[0].mInstrumentId = kHostLinkInstrument;
        mParameterRegistry->CreateVstParameters(0, static_cast<int32_t>(kHostLinkInstrument));
        mMessageListener = std::make_unique<BaseControllerMessageListener>(this);
        mInitialized = true;
        // Takes the place of the manager pointer's earlier content. Manager() casts to this type
        // without a check, so no other type may be put here.
        mOutputMidiManager = std::make_unique<ClosingMidiManager>();
    }
    bool PerformEdit(int32_t source, uint32_t id, const ::ParamValue& value) override
    {
        // Recorded before the base handles the edit, so an edit that changes nothing is seen as
        // well. to_string writes six decimals, hence texts such as "0 1 0.500000".
        edits.push_back(std::to_string(source) + " " + std::to_string(id) + " " + std::to_string(value.GetFloat()));
        return BaseController::PerformEdit(source, id, value);
    }
    void LoadControllers(const std::string& path)
    {
        mOutputMidiManager->LoadMIDIControllers(path, [](const std::string&) { return -1; });
    }
    ClosingMidiManager& Manager() { return static_cast<ClosingMidiManager&>(*mOutputMidiManager); }
    float Value(uint32_t id) { return GetParamValue(id); }

    std::vector<std::string> edits;
};

using StandaloneLinkControllerPtr = std::unique_ptr<StandaloneLinkController, ControllerTesting::Releaser>;

// Each message as "<kind>" or "<kind> <payload>".
class StandaloneAnnouncements : public IStandaloneHostReceiver
{
public:
    // The kind decides how the untyped data is read. The text is built during the call, so the
    // payload need not outlive it. A message without data is recorded as its kind alone.
    void receive(int kind, const void* data) override
    {
        std::string entry = std::to_string(kind);
        if (data != nullptr)
        {
            const auto* bytes = static_cast<const uint8_t*>(data);
            entry += " ";
            if (kind == 1 || kind == 2 || kind == 5 || kind == 6)
                entry += static_cast<const char*>(data);
            else if (kind == 4)
                entry += std::to_string(bytes[0]);
            else if (kind == 8)
                entry += std::to_string(bytes[0]) + "," + std::to_string(bytes[1]);
            else if (kind == 16)
            {
                // The payload is a count and a pointer to that many 32-bit numbers: 5 and 6 become
                // "16 5,6".
                const auto& list = *static_cast<const IStandaloneHostNotifier::CountedList*>(data);
                for (uint64_t i = 0; i < list.count; ++i)
                    entry += (i == 0 ? "" : ",") + std::to_string(static_cast<const uint32_t*>(list.elements)[i]);
            }
            else if (kind == 17 || kind == 18)
            {
                int32_t number = 0;
                // Copied out because an untyped pointer promises no alignment for an integer.
                std::memcpy(&number, data, sizeof(number));
                entry += std::to_string(number);
            }
        }
        heard.push_back(entry);
    }
    std::vector<std::string> heard;
};

// A controllers file with the controllers the tests name and the given
// standalone node (none when empty).
std::string ControllersFile(const testsupport::TempFolder& folder, const std::string& standalone)
{
    // "Alpha" is the default and so the current controller at the start. "Sub" alone carries the
    // substring flag; "Exact" has the same shape without it, so the two show both match rules.
    return folder.MakeFile("controllers.prefmidi.xml",
                           "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode version=\"2\">\n"
                           "<defaultcontroller name=\"Alpha\"/>\n" +
                               standalone +
                               "<controller name=\"Alpha\" midiname=\"Alpha Out\" inputname=\"Alpha In\" "
                               "openoutput=\"0\"/>\n"
                               "<controller name=\"Gamma\" midiname=\"Gamma Port\" openoutput=\"0\"/>\n"
                               "<controller name=\"Zeta\" midiname=\"Zeta Port\" openoutput=\"0\"/>\n"
                               "<controller name=\"Sub\" midiname=\"Sub\" substr=\"1\" openoutput=\"0\"/>\n"
                               "<controller name=\"Exact\" midiname=\"Exact\" openoutput=\"0\"/>\n"
                               "</rootnode>\n");
}

StandaloneLinkControllerPtr MakeLinkController(const std::string& standalone)
{
    // Creates JUCE's message manager on the test's thread, which becomes the message thread. This
    // has to happen before the controller exists.
    juce::MessageManager::getInstance();
    StandaloneLinkControllerPtr controller(new StandaloneLinkController());
    // The folder lasts until this function returns, so the file has to be loaded here.
    const testsupport::TempFolder folder;
    controller->LoadControllers(ControllersFile(folder, standalone));
    return controller;
}

void SendPort(BaseController& controller, int32_t type, const std::string& port)
{
    // The extra byte is the terminator; a size without it would be refused.
    controller.OnStandaloneHostMessage(type, port.c_str(), port.size() + 1);
}

void SendTempo(BaseController& controller, float tempo, uint8_t sync)
{
    // Laid out by hand like the application's message, with the float in bytes 0 to 3 and the flag
    // in byte 4.
    char bytes[5];
    std::memcpy(bytes, &tempo, sizeof(tempo));
    bytes[4] = static_cast<char>(sync);
    controller.OnStandaloneHostMessage(3, bytes, sizeof(bytes));
}

} // namespace

// Compares the whole sequence, so a message that is missing, repeated or out of place fails the
// row. Each row gets a fresh controller with its own standalone node.
TEST(StandaloneHostMessages, AttachmentAnnouncesTheStandaloneSettingsInOrder)
{
    struct Row
    {
        const char* what;
        std::string standalone;
        std::vector<std::string> expected;
    };
    // The rows also show what is left out: an open-all flag suppresses the list of its own
    // direction and leaves the other, and without lists no output port is announced.
    const std::vector<Row> rows = {
        {"lists",
         "<standalone enablemidioutput=\"1\" midiinputs=\"In A,In B\" midioutputs=\"Out A,Out B\" "
         "excludedmidiinputs=\"X1,X2,X3\" excludedmidioutputs=\"Y1\"/>\n",
         {"5 X1", "5 X2", "5 X3", "6 Y1", "4 1", "1 In A", "1 In B", "2 Out A", "2 Out B", "16 5,6", "17 44100",
          "18 384000"}},
        {"open all inputs",
         "<standalone openallinputs=\"1\" midiinputs=\"In A\" midioutputs=\"Out A\"/>\n",
         {"8 1,0", "2 Out A", "16 5,6", "17 44100", "18 384000"}},
        {"open all outputs, which enables the output",
         "<standalone openalloutputs=\"1\" midiinputs=\"In A\" midioutputs=\"Out A\"/>\n",
         {"4 1", "8 0,1", "1 In A", "16 5,6", "17 44100", "18 384000"}},
        {"no lists: the current controller's input, then its output",
         "",
         {"1 Alpha In", "1 Alpha Out", "16 5,6", "17 44100", "18 384000"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        StandaloneLinkControllerPtr controller = MakeLinkController(row.standalone);
        // Sent while no listener is attached, so the numbers are stored. Attachment delivers them
        // as "16 5,6" and leaves the store empty, which is checked below.
        controller->SendNumbers16({5, 6});
        StandaloneAnnouncements app;
        controller->AttachListener(&app);
        EXPECT_EQ(app.heard, row.expected);
        EXPECT_TRUE(controller->GetStoredNumbers().empty());
        // The receiver is declared after the controller and destroyed before it, so it has to be
        // detached while it still exists.
        controller->DetachListener();
    }
}

// Attaching null runs the whole announcement with nobody listening. The second attachment, with a
// real receiver, then shows which messages were kept and which were lost.
TEST(StandaloneHostMessages, AttachingNullKeepsOrdinarySendsAndDropsPortNamesAndNumbers)
{
    StandaloneLinkControllerPtr controller = MakeLinkController(
        "<standalone midiinputs=\"In A\" midioutputs=\"Out A\" excludedmidiinputs=\"X1\"/>\n");
    controller->SendNumbers16({5, 6});
    controller->AttachListener(nullptr);
    // The null attachment has already used up the stored numbers, so the receiver attached later
    // cannot get them.
    EXPECT_TRUE(controller->GetStoredNumbers().empty());

    StandaloneAnnouncements app;
    controller->AttachListener(&app);
    // Kept: "5 X1" and the range, once each before the new announcements.
    EXPECT_EQ(std::count(app.heard.begin(), app.heard.end(), "5 X1"), 2);
    // One of the two comes from the null attachment, the other from the real one.
    EXPECT_EQ(std::count(app.heard.begin(), app.heard.end(), "17 44100"), 2);
    // Port names are sent only to an attached listener, so the null attachment left none behind
    // and this is the one just announced.
    EXPECT_EQ(std::count(app.heard.begin(), app.heard.end(), "1 In A"), 1);
    EXPECT_EQ(std::count(app.heard.begin(), app.heard.end(), "2 Out A"), 1);
    EXPECT_EQ(std::count_if(app.heard.begin(), app.heard.end(),
                            [](const std::string& message) { return message.starts_with("16"); }),
              0);
    controller->DetachListener();
}

TEST(StandaloneHostMessages, AnOpenedPortWritesItsControllersItemWithTheHostsOrigin)
{
    StandaloneLinkControllerPtr controller = MakeLinkController("");
    // The leading 0 is the host's edit source. "Gamma" has index 2 of five items, and 2 / 4 gives
    // 0.5.
    const std::string gamma = "0 " + std::to_string(kHostLinkMidiController) + " 0.500000";
    struct Row
    {
        const char* what;
        std::string port;
        std::vector<std::string> edits;
    };
    // The rows run in order on one controller: the second repeats the first to show that an
    // unchanged value is still written. "Zeta Port" fits a controller, but its name is not among
    // the items, so no edit follows.
    const Row rows[] = {
        {"the third of five items", "Gamma Port", {gamma}},
        {"written again though unchanged", "Gamma Port", {gamma}},
        {"a port no controller names", "Some Keyboard", {}},
        {"a controller that is no item", "Zeta Port", {}},
        {"an empty name", "", {}},
        {"a substring of a controller's input", "My Sub Keyboard",
         {"0 " + std::to_string(kHostLinkMidiController) + " 0.750000"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Clears the record alone; the parameter keeps its value from row to row.
        controller->edits.clear();
        SendPort(*controller, 0, row.port);
        EXPECT_EQ(controller->edits, row.edits);
    }
    EXPECT_FLOAT_EQ(controller->Value(kHostLinkMidiController), 0.75f);

    // Buffers the name does not fit are refused before any byte past them is read.
    controller->edits.clear();
    const std::string gammaPort = "Gamma Port";
    // The name has ten characters and the size says ten, so the terminator lies just outside.
    controller->OnStandaloneHostMessage(0, gammaPort.data(), gammaPort.size());
    // Eleven would be the right size for this name, so it is the null pointer that causes the
    // refusal.
    controller->OnStandaloneHostMessage(0, nullptr, 11);
    controller->OnStandaloneHostMessage(0, gammaPort.data(), 0);
    EXPECT_TRUE(controller->edits.empty());
}

// Each row first opens a port to make a controller current, then closes one and looks at which
// controllers were closed.
TEST(StandaloneHostMessages, AClosedPortRunsTheCurrentControllersOnCloseActionsByItsMatchRule)
{
    StandaloneLinkControllerPtr controller = MakeLinkController("");
    ClosingMidiManager& manager = controller->Manager();
    struct Row
    {
        const char* what;
        std::string opened;
        std::string closed;
        std::vector<std::string> ran;
        bool terminated = true; // false: the size stops short of the terminator
    };
    // "My Exact Keyboard" contains "Exact", yet that controller has no substring flag and needs
    // the equal name. "Gamma Port" belongs to a controller that is not current. The last row
    // repeats the matching name with a size one byte short, so only the terminator check can stop
    // it.
    const Row rows[] = {
        {"substring flag: the port contains the input name", "My Sub Keyboard", "Your Sub Pad", {"Sub"}},
        {"no substring flag: a containing port is not the controller's", "Exact", "My Exact Keyboard", {}},
        {"no substring flag: the equal name", "Exact", "Exact", {"Exact"}},
        {"a port of another controller than the current one", "Exact", "Gamma Port", {}},
        {"a name that would be read past its buffer", "Exact", "Exact", {}, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        SendPort(*controller, 0, row.opened);
        // A closed port is compared with the current controller alone, so the row means nothing
        // unless the opening has selected the expected one.
        ASSERT_EQ(manager.GetCurrentControllerName(), row.opened == "Exact" ? "Exact" : "Sub");
        // Drops whatever the selection itself may have recorded, so that only the closing counts.
        manager.closed.clear();
        if (row.terminated)
            SendPort(*controller, 1, row.closed);
        else
            controller->OnStandaloneHostMessage(1, row.closed.data(), row.closed.size());
        EXPECT_EQ(manager.closed, row.ran);
    }
    // "Exact" is still current here, so an empty record shows that the payloads were turned away.
    manager.closed.clear();
    controller->OnStandaloneHostMessage(1, nullptr, 6);
    SendPort(*controller, 1, "");
    EXPECT_TRUE(manager.closed.empty());
}

TEST(StandaloneHostMessages, TempoAndSyncAreWrittenOnlyWhenTheyChange)
{
    StandaloneLinkControllerPtr controller = MakeLinkController("");
    const std::string tempo = "0 " + std::to_string(kTempo) + " ";
    const std::string sync = "0 " + std::to_string(kSync) + " ";
    // 160 in the range 20 to 300 is 140 / 280 = 0.5. The sync flag is already at its default of 0,
    // so the tempo is the only edit.
    SendTempo(*controller, 160.0f, 0);
    EXPECT_EQ(controller->edits, (std::vector<std::string>{tempo + "0.500000"}));
    EXPECT_FLOAT_EQ(controller->Value(kTempo), 0.5f);

    controller->edits.clear();
    // The tempo is unchanged and is not written again. The flag byte 2 arrives as 1.0, not as 2.
    SendTempo(*controller, 160.0f, 2);
    EXPECT_EQ(controller->edits, (std::vector<std::string>{sync + "1.000000"}));
    EXPECT_FLOAT_EQ(controller->Value(kSync), 1.0f);

    controller->edits.clear();
    // Far above 300, so the value ends at 1. The sync flag is already on and gives no second edit.
    SendTempo(*controller, 1000.0f, 1);
    EXPECT_EQ(controller->edits, (std::vector<std::string>{tempo + "1.000000"})) << "clamped into the range";

    // Short or missing payloads are refused before a byte past them is read.
    controller->edits.clear();
    char bytes[5] = {};
    // Four bytes would hold the whole tempo, but the flag is missing, so neither value is written.
    controller->OnStandaloneHostMessage(3, bytes, 4);
    controller->OnStandaloneHostMessage(3, nullptr, 5);
    EXPECT_TRUE(controller->edits.empty());
    // Still the clamped value: an accepted payload of zero bytes would have moved the tempo to the
    // bottom of its range.
    EXPECT_FLOAT_EQ(controller->Value(kTempo), 1.0f);
}
