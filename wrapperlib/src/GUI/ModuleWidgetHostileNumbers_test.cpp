// The hostile-number rows over the plug-in module's own widgets, which only
// the module's builder makes and which need its controller: an initialised
// controller carrying the product's description builds an editor of them,
// and each name their reading looks up, on the element and on the nodes it
// reads itself, is in turn each hostile value in a rebuild of that element.
// The build refuses it with a clear error, or the widget lays out, paints and
// takes presses and drags, within the case limits.
#include "wrapperlib/src/GUI/EditorHostileRows_test.h"
#include "wrapperlib/src/GUI/ProductEditorFixture_test.h"
#include "wrapperlib/src/GUI/ZevevUIBuilder.h"
#include "wrapperlib/src/PresetManager.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/widgets/results/ResultListTestSupport_test.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace Dz = Vellmar::DuveZezorizIdo;
namespace rows = Vellmar::WrapperLib::hostilerows;
using Vellmar::WrapperLib::BaseController;
using Vellmar::WrapperLib::ZevevUIBuilder;

// The module's tags, with the alias its builder gives the MIDI configuration
// toolbar.
const std::vector<std::string> kModuleTags = {"macro-content-panel",      "param-selector",
                                              "toolbar_midiconfig",       "toolbarmidiconfig",
                                              "midiassignmentresultlist", "midiassignmentresultlistheader"};

// The macro area with its knobs, names and add button, and the macro panel
// with one row per destination of a macro page, its first destination chosen
// by a parameter selector.
std::string MacroPanelXml()
{
    std::string xml = R"(<smartcomponent title="macroPanel" x="0" y="560" w="900" h="40">)";
    for (int i = 1; i <= 8; ++i) {
        const std::string n = std::to_string(i);
        xml += R"(<softknob title="Macro )" + n + R"( Knob" param="__Macro)" + n + R"(" x="0" y="0" w="10" h="10"/>)";
    }
    xml += R"(<button title="Panel Macro Add Destination" x="0" y="0" w="10" h="10"/></smartcomponent>)";
    xml += R"(<macro-content-panel title="MacroContent" x="16" y="600" w="900" h="180">)";
    for (int i = 1; i <= 16; ++i) {
        const std::string n = std::to_string(i);
        xml += R"(<button title="Macro Container )" + n + R"(" x="0" y="0" w="100" h="10">)"
               + R"(<softknob title="Macro Min )" + n + R"( Knob" param="Macro1_Min)" + n
               + R"(" x="0" y="0" w="10" h="10"/><softknob title="Macro Max )" + n + R"( Knob" param="Macro1_Max)"
               + n + R"(" x="0" y="0" w="10" h="10"/></button><softknob title="Macro Envelope )" + n
               + R"( Macro View" param="__Macro1" x="0" y="0" w="10" h="10"/><multisegment title="Macro Envelope )"
               + n + R"( Editor" param="Macro1_Env)" + n
               + R"(_0" x="0" y="0" w="10" h="10" segment-color="FFFFFFFF" max-points="2" has-tension="0"/>)";
    }
    return xml + R"(<param-selector title="Macro 1 Destination 1" param="__Macro1" mapping-index="0" show-popup="1")"
                 R"( show-prefix="1" indirection="0" x="120" y="4" w="400" h="40" arrow-color="FF808080"/>)"
                 "</macro-content-panel>";
}

// The editor: the module's widgets as the product lays them out, with the
// shared popups and the parts their readings ask for by name.
std::string ModuleGui()
{
    return R"(<?xml version="1.0"?>
<rootnode syntax_version="2">
  <resolutions><resolution name="100%" w="1000" h="800"/></resolutions>
  <components x="0" y="0" w="1000" h="800">)"
           + Dz::guitest::kMessageAndTextInputPopups + R"(
    <toolbar_midiconfig title="MidiConfigToolbar" x="16" y="44" w="488" h="120" extension="kmidi">
      <label title="Toolbar_MidiConfig_ConfigName" x="0" y="0" w="488" h="48" text-fontsize="24"/>
      <ibutton title="Toolbar_MidiConfig_MidiMenu" x="0" y="64" w="488" h="48" text="MENU" monostable="1"/>
    </toolbar_midiconfig>
    <label title="MidiSavePopup" x="140" y="194" w="720" h="340" hide="1">
      <label title="MidiConfig_Save Title" x="32" y="16" w="656" h="56" text="Save"/>
      <label title="Save MidiConfig Name Label" x="32" y="96" w="144" h="56" text="Name"/>
      <textbox title="Save MidiConfig Name Editor" x="184" y="96" w="504" h="56" editable="1" max-length="64"/>
      <ibutton title="MidiConfig Save Buttons Ok" x="528" y="252" w="160" h="56" monostable="1" text="SAVE"/>
      <ibutton title="MidiConfig Save Buttons Cancel" x="348" y="252" w="160" h="56" monostable="1" text="CANCEL"/>
      <ibutton title="MidiConfig Save Buttons Discard" x="168" y="252" w="160" h="56" monostable="1" text="DISCARD"/>
    </label>
    <button title="Midi Assign From List" param="MIDI Assign" internal="1" x="520" y="44" w="120" h="48"/>
    <midiassignmentresultlistheader title="MidiAssignmentHeader" x="16" y="180" w="700" h="56" )"
           + Dz::resultlisttest::kStyle + R"(/>
    <midiassignmentresultlist title="MidiAssignmentList" x="16" y="240" w="700" h="300" slider-margin="6"
        slider-border-thickness="2" slider-background-transparency="0" )"
           + Dz::resultlisttest::kStyle + R"(/>
    )" + MacroPanelXml() + R"(
  </components>
</rootnode>)";
}

// The module's controller over the bundle's resources, whose editor builder
// records the nodes it builds.
class HostileModuleController : public EditorTesting::GuiFileController
{
public:
    HostileModuleController()
        : recorder([] {
              rows::RecordingChoice choice;
              choice.tags = std::set<std::string>(kModuleTags.begin(), kModuleTags.end());
              choice.candidates = Dz::hostiletest::CandidateNames({"duvezezorizido/src", "wrapperlib/src"});
              choice.shared = rows::SharedNames(choice.candidates);
              return choice;
          }())
    {
    }

    void InstallUIBuilder(int slot, Dz::SmartComponent* root) override
    {
        auto builder = std::make_shared<rows::RecordingBuilder<ZevevUIBuilder>>(
            *this, GetPresetManager(), GetMidiAssignmentManager(), root, slot);
        builder->shared.standaloneHost = IsStandaloneHost();
        builder->shared.hostKind = GetHostFamily();
        // The names the readings look up are the rows.
        builder->shared.checkAttributeReads = true;
        builder->recorder = &recorder;
        Vellmar::WrapperLib::SlotRecord& record = mSlotRecords[static_cast<size_t>(slot)];
        record.mUIBuilder.reset();
        record.mUIBuilder = builder;
    }
    Dz::UIBuilder& Builder() const { return *mSlotRecords[0].mUIBuilder; }

    rows::NodeRecorder recorder;
};

// The editor, built once for the program's rows.
class ModuleWidgetHostileNumbers : public testing::TestWithParam<std::string>
{
protected:
    static void SetUpTestSuite()
    {
        editor = new Editor;
        editor->Open();
    }
    static void TearDownTestSuite()
    {
        delete editor;
        editor = nullptr;
    }

    struct Editor : EditorTesting::OpenedEditor<HostileModuleController>
    {
        void Open()
        {
            const bool opened = OpenedEditor::Open([this](HostileModuleController& made) {
                made.UseGui(folder.MakeFile("gui/hostile_module_gui.xml", ModuleGui()));
            });
            if (!opened)
                return;
            controller->recorder.recording = false;
            // The alias builds the same widget: its rows are the toolbar's
            // node under the other tag.
            for (const rows::BuiltNode& node : controller->recorder.Nodes())
                if (node.tag == "toolbar_midiconfig") {
                    alias = std::make_unique<rows::BuiltNode>(node);
                    alias->tag = "toolbarmidiconfig";
                    for (const char* const marker : {"<toolbar_midiconfig", "</toolbar_midiconfig"})
                        if (const size_t at = alias->text.find(marker); at != std::string::npos)
                            alias->text.replace(at, std::string(marker).size(),
                                                marker[1] == '/' ? "</toolbarmidiconfig" : "<toolbarmidiconfig");
                }
        }

        std::unique_ptr<rows::BuiltNode> alias;
    };
    static Editor* editor;
};
ModuleWidgetHostileNumbers::Editor* ModuleWidgetHostileNumbers::editor = nullptr;

// Each row of the tag's nodes: every case refused with a clear error or
// worked without a fault.
TEST_P(ModuleWidgetHostileNumbers, Rows)
{
    const std::string& tag = GetParam();
    if (!Dz::hostiletest::TagChosen(tag))
        GTEST_SKIP() << "not among KESTROLYN_HOSTILE_TAGS";
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->error, "");
    HostileModuleController& controller = *editor->controller;
    const Dz::hostiletest::ScopedWorkingFolder working;
    rows::RowRunner runner(controller.Builder(), controller.recorder, rows::Refusals::kBuildErrors);
    rows::RowsResult result;
    std::set<std::string> names;
    const auto run = [&](const rows::BuiltNode& node) {
        // The rebuild of the node as written builds.
        rows::RowsResult asWritten;
        runner.RunAsWritten(node, asWritten);
        EXPECT_EQ(asWritten.built, 1) << (asWritten.refusals.empty() ? "" : asWritten.refusals.front());
        result.faults.insert(result.faults.end(), asWritten.faults.begin(), asWritten.faults.end());
        for (const rows::Row& row : node.rows) {
            names.insert(row.name);
            runner.Run(node, row, result);
        }
    };
    for (const rows::BuiltNode& node : controller.recorder.Nodes())
        if (node.tag == tag)
            run(node);
    if (tag == "toolbarmidiconfig" && editor->alias)
        run(*editor->alias);
    EXPECT_GT(result.cases, 0) << "no row of " << tag;
    // The rows come from the widget's own reading, present or not.
    static const std::map<std::string, std::vector<std::string>> kOwnNames = {
        {"macro-content-panel", {"w", "h"}},
        {"param-selector", {"mapping-index", "indirection", "show-popup", "show-prefix", "arrow-color"}},
        {"toolbar_midiconfig", {"extension"}},
        {"toolbarmidiconfig", {"extension"}},
        {"midiassignmentresultlist",
         {"slider-margin", "slider-border-thickness", "slider-background-transparency", "controller-edit-mode",
          "slider-fill-color", "row-height"}},
        {"midiassignmentresultlistheader", {"row-height", "title-color", "scrollbar-width"}},
    };
    for (const std::string& own : kOwnNames.at(tag))
        EXPECT_EQ(names.count(own), 1u) << own << " is no row of " << tag;
    for (const std::string& fault : result.faults)
        ADD_FAILURE() << fault;
    std::string listed;
    for (const std::string& name : names)
        listed += " " + name;
    RecordProperty("rows", listed);
    const char* verbose = std::getenv("KESTROLYN_HOSTILE_VERBOSE");
    if (verbose != nullptr)
        std::printf("%s: %d cases, %zu refused, %d built; rows:%s\n", tag.c_str(), result.cases,
                    result.refusals.size(), result.built, listed.c_str());
    if (verbose != nullptr && std::string(verbose) == "2")
        for (const std::string& refusal : result.refusals)
            std::printf("  refused %s\n", refusal.c_str());
}

INSTANTIATE_TEST_SUITE_P(Module, ModuleWidgetHostileNumbers, testing::ValuesIn(kModuleTags),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             for (const char c : info.param)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

} // namespace
