/*
 * Drives a MiniPresetManager built from XML elements against an in-memory parameter model, and
 * checks the files it writes, the order of its parameter writes, its popup messages and its undo
 * steps. MiniPresetBuild wires the fakes together, builds the action and calls its slots by name.
 * The generator hands out controllers that share one model and one map of data bytes, so a test
 * sets values there before a slot call and reads the outcome from the same place. The undo fake is
 * reached through the preset manager fake and stores steps for the test to run by hand. Journals
 * record order, so tests clear them just before the call they want to observe.
 */
#include "duvezezorizido/src/actions/minipreset/MiniPresetManager.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/UndoSystemFakes_test.h"
#include "duvezezorizido/src/Preset/IUndoSystem.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Vellmar::DuveZezorizIdo {
namespace {

using MiniPresetJournal = std::vector<std::string>;

// Bytes of the data parameters of the fake model; a text parameter holds a path.
struct MiniPresetData
{
    // Current content, which may be shorter than the declared size: a loaded 12-character path
    // leaves 12 bytes here while size stays 256.
    std::string bytes;
    // Declared capacity reported by GetDataSize; nothing in the fake enforces it, so cutting an
    // overlong value is up to the code under test.
    int32_t size = 0;
    bool text = false;
};

// Declared ahead because the controller refers to the generator and the generator creates
// controllers; the controller's members are therefore defined after both types.
struct MiniPresetFakeGenerator;

// FakeController with data parameters and the loading flag.
struct MiniPresetFakeController : widgettest::FakeController
{
    MiniPresetFakeController(int32_t id, MiniPresetFakeGenerator& owner, IViewControlled* view);
    bool IsDataParameter() const override;
    bool IsTextData() const override;
    int32_t GetDataSize() const override;
    const char* GetData(size_t& size) const override;
    bool SetData(const void* data, size_t size, bool update) override;
    bool IsLoading() const override;

    // Not owned. The generator has to outlive its controllers, which MiniPresetBuild ensures by
    // declaring it before the action.
    MiniPresetFakeGenerator& owner;
};

// Stores the undo and redo functions instead of running them. Steps and enable switches go into
// one journal, so a test can check how they interleave.
class MiniPresetFakeUndo : public undofakes::SwitchableUndoSystem
{
public:
    struct Step
    {
        std::function<bool()> redo;
        std::function<bool()> undo;
        std::string name;
    };
    // The redo function is not called here, so a first load that changes values was carried out by
    // the manager itself.
    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo, const std::string& name) override
    {
        steps.push_back({std::move(redo), std::move(undo), name});
        journal.push_back("step " + name);
    }
    void SetEnabled(bool on) override
    {
        enabled = on;
        journal.push_back(on ? "enabled" : "disabled");
    }
    // Grows with each added step and does not shrink when a test calls a step's undo, since that
    // bypasses this class.
    int32_t GetTransactionCount() const override { return static_cast<int32_t>(steps.size()); }

    std::vector<Step> steps;
    MiniPresetJournal journal;
};

// Link between the generator and the undo fake: the manager gets its undo system by asking the
// generator for the preset manager.
class MiniPresetFakePresetManager : public IPresetManager
{
public:
    IUndoSystem* GetUndoSystem() const override { return undo; }
    IUndoSystem* undo = nullptr;
};

// Backs the controllers with a shared model for plain values and a separate map for data bytes.
// Two controllers for the same id therefore see the same state.
struct MiniPresetFakeGenerator : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled* view) override
    {
        return std::make_unique<MiniPresetFakeController>(id, *this, view);
    }
    IPresetManager* GetPresetManager() const override { return presetManager; }
    // The host (or a preset) writes a data parameter.
    void SetData(int32_t id, const std::string& bytes)
    {
        // The bytes are stored before the notification, so a view that reads the parameter while
        // being notified sees the new content. Unlike a controller's SetData, this adds no journal
        // entry of its own.
        data[id].bytes = bytes;
        model.Notify(id);
    }

    widgettest::FakeModel model;
    // Having an entry here is what makes an id a data parameter; ids without one act as plain
    // values.
    std::map<int32_t, MiniPresetData> data;
    // Reported by each controller's IsLoading; set to true to imitate a parameter change that
    // comes from a full preset load.
    bool loading = false;
    IPresetManager* presetManager = nullptr;
};

MiniPresetFakeController::MiniPresetFakeController(int32_t id, MiniPresetFakeGenerator& generator,
                                                   IViewControlled* view)
    : FakeController(id, generator.model, view), owner(generator)
{
}
bool MiniPresetFakeController::IsDataParameter() const { return owner.data.count(id) != 0; }
// The presence check comes first because at() throws for an id that is not in the map.
bool MiniPresetFakeController::IsTextData() const { return IsDataParameter() && owner.data.at(id).text; }
int32_t MiniPresetFakeController::GetDataSize() const { return IsDataParameter() ? owner.data.at(id).size : 0; }
// Hands out a pointer into the stored string, valid until those bytes are next changed. The size
// is that of the content, not the declared capacity, and the id must be a data parameter.
const char* MiniPresetFakeController::GetData(size_t& size) const
{
    const std::string& bytes = owner.data.at(id).bytes;
    size = bytes.size();
    return bytes.data();
}
// Journals the length, not the content: "12~[4]" is a silent write of four bytes to parameter 12,
// and "=" would replace "~" if an update was requested. Views are not notified from here.
bool MiniPresetFakeController::SetData(const void* bytes, size_t size, bool update)
{
    owner.data[id].bytes.assign(static_cast<const char*>(bytes), size);
    model.journal.push_back(std::to_string(id) + (update ? "=" : "~") + "[" + std::to_string(size) + "]");
    return true;
}
bool MiniPresetFakeController::IsLoading() const { return owner.loading; }

// Parameters: 1 the load path, 2 preset-loading, 10 continuous, 11 discrete
// (item0..item2), 12 four data bytes, 13 a sample path, 20 and 21 conditions.
constexpr const char kMiniPresetElement[] = R"(<mini_preset_manager title="Mini" load="1" preset-loading="2">
    <param key="cutoff" name="10"/>
    <param key="wave" name="11"/>
    <param key="blob" name="12"/>
    <param key="sample" name="13"/>
</mini_preset_manager>)";

// One complete setup per instance, with its own folder, model and undo history, so table-driven
// tests create a new one per row to start from unchanged state.
struct MiniPresetBuild
{
    explicit MiniPresetBuild(const std::string& element = kMiniPresetElement)
        : tree(""), document(xml_tools::CreateDocumentFromString(element, false))
    {
        // Item counts make these ids discrete. Parameter 10 gets none, which the declaration test
        // relies on to have a condition on it rejected.
        for (int32_t id : {11, 20, 21})
            generator.model.params[id].items = 3;
        // The data entries must exist before the action is created, because the constructor throws
        // when the load parameter is not a data parameter.
        generator.data[1] = {"", 256, true};
        generator.data[12] = {std::string(4, '\0'), 4, false};
        generator.data[13] = {"", 256, true};
        generator.model.params[10].defaultValue = 0.5f;
        presetManager.undo = &undo;
        generator.presetManager = &presetManager;
        tree.builder.shared.parameterControllerGenerator = &generator;
        // The popup joins the component tree so that the manager can find it on its first error.
        // The tree owns it, and the responder collects each message for the tests to compare.
        auto popupWidget = std::make_unique<MessagePopup>("MessagePopup");
        popup = popupWidget.get();
        tree.root.AddSmartChild(std::move(popupWidget));
        popup->SetResponder([this](IMessagePopup& shown) { messages.push_back(shown.GetMessage()); });
        try {
            // A bad element makes creation throw; the text is kept and action stays null, so a
            // test can check the failure instead of being ended by it.
            action = tree.builder.CreateAction(document->root, "mini_preset_manager", "Mini");
        } catch (const CException& exception) {
            error = testsupport::MessageOf(exception);
        }
        // Casting a null action gives null, so a null manager covers both a failed build and an
        // action of another type. Tests check it before calling a slot.
        manager = dynamic_cast<MiniPresetManager*>(action.get());
        if (manager)
            manager->SetResourcesFolder(folder.path + "/res");
    }
    // Goes through the registered slot name, as a GUI signal would, so the registration is tested
    // along with the load or save.
    void Slot(const std::string& name, const std::string& path)
    {
        (*manager->GetSlotAs<void(const std::string&)>(name))(path);
    }
    // Binary mode keeps line endings as written, which the exact file comparison needs. A file
    // that cannot be opened reads as an empty string.
    std::string Read(const std::string& path) const
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    widgettest::FakeModel& model() { return generator.model; }

    // Members are initialised in declaration order, and the environment override below takes its
    // value from this folder's path, so the folder has to come first.
    testsupport::TempFolder folder;
    // The data root is the temporary folder for this test only.
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    MiniPresetFakeGenerator generator;
    MiniPresetFakeUndo undo;
    MiniPresetFakePresetManager presetManager;
    guitest::Tree tree;
    MessagePopup* popup = nullptr;
    std::unique_ptr<xml_tools::XmlDocument> document;
    // Declared after the generator, the undo fake and the tree, so it is destroyed before them and
    // the manager never outlives what it points to.
    std::unique_ptr<ISmartComponentListener> action;
    // Borrowed from action; it must not be used once a test has reset action.
    MiniPresetManager* manager = nullptr;
    std::string error;
    MiniPresetJournal messages;
};

// Wraps parameter lines in the exact frame a save produces, so it serves both as expected output
// and as load input. The lines passed in bring their own tab and newline.
std::string MiniPresetFile(const std::string& params)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n\t<instrument_version value=\"1.0.6.6366\"/>\n"
           + params + "</rootnode>\n\n";
}

} // namespace

TEST(MiniPresetManager, SavesEveryKindAndLoadsItBack)
{
    MiniPresetBuild built;
    ASSERT_NE(built.manager, nullptr) << built.error;
    built.model().params[10].value = 0.25f;
    // 0.7 lies on item2 but not at its exact position. Loading goes by the item name, so the value
    // comes back as 1.0 although the file also holds normalized 0.700000.
    built.model().params[11].value = 0.7f;
    // The length is given explicitly because the second byte is zero and would otherwise end the
    // string there.
    built.generator.data[12].bytes = std::string("\x01\x00\xff\x7f", 4);
    // 12 characters plus 244 zeros fill the 256-byte capacity. The saved text stops at the first
    // zero, so loading writes just 12 bytes, seen below as "13~[12]".
    built.generator.data[13].bytes = std::string("Kicks/k1.wav") + std::string(244, '\0');
    const std::string path = built.folder.path + "/minis/one.mini";
    built.Slot("SavePreset", path);
    EXPECT_TRUE(built.messages.empty());
    EXPECT_EQ(built.Read(path),
              MiniPresetFile("\t<param key=\"cutoff\" value=\"0.250000\" normalized=\"0.250000\"/>\n"
                             "\t<param key=\"wave\" value=\"item2\" normalized=\"0.700000\"/>\n"
                             "\t<param key=\"blob\" value=\"AQD/fw==\"/>\n"
                             "\t<param key=\"sample\" value=\"Kicks/k1.wav\"/>\n"));

    // Values are moved away from the saved ones, so the checks below can pass only if the load
    // wrote them back.
    built.model().params[10].value = 0.9f;
    built.model().params[11].value = 0.0f;
    built.generator.data[12].bytes = std::string(4, 'x');
    built.model().journal.clear();
    built.Slot("LoadPreset", path);
    EXPECT_TRUE(built.messages.empty());
    EXPECT_FLOAT_EQ(built.model().Value(10), 0.25f);
    EXPECT_FLOAT_EQ(built.model().Value(11), 1.0f);
    EXPECT_EQ(built.generator.data[12].bytes, std::string("\x01\x00\xff\x7f", 4));
    EXPECT_EQ(built.generator.data[13].bytes, "Kicks/k1.wav");
    // preset-loading brackets the reset and the values, all written silently.
    EXPECT_EQ(built.model().journal,
              (MiniPresetJournal{"2~1", "10~0.5", "11~0", "12~[0]", "13~[0]", "10~0.25", "11~1", "12~[4]", "13~[12]",
                                 "2~0"}));
    EXPECT_EQ(built.manager->GetLastLoadedPath(), path);
}

// A bad element costs only itself: the load carries on, then reports once that the content is
// corrupted.
TEST(MiniPresetManager, EveryFailedElementIsReportedAndTheOthersStillApply)
{
    struct Row
    {
        const char* params;
        float cutoff; // expected afterwards
    };
    // The rows are a missing key, a missing value, undecodable data and an unreadable number. In
    // the second, cutoff stays at its reset value 0.5; in the fourth, the first cutoff entry has
    // set 0.4 and the failing duplicate leaves it there.
    const Row rows[] = {
        {"\t<param value=\"0.1\"/>\n\t<param key=\"cutoff\" value=\"0.2\"/>\n", 0.2f},
        {"\t<param key=\"cutoff\"/>\n\t<param key=\"wave\" value=\"item1\"/>\n", 0.5f},
        {"\t<param key=\"blob\" value=\"***\"/>\n\t<param key=\"cutoff\" value=\"0.3\"/>\n", 0.3f},
        {"\t<param key=\"cutoff\" value=\"0.4\"/>\n\t<param key=\"cutoff\" value=\"fast\"/>\n", 0.4f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.params);
        MiniPresetBuild built;
        ASSERT_NE(built.manager, nullptr) << built.error;
        const std::string path = built.folder.MakeFile("bad.mini", MiniPresetFile(row.params));
        built.Slot("LoadPreset", path);
        EXPECT_FLOAT_EQ(built.model().Value(10), row.cutoff);
        EXPECT_EQ(built.messages,
                  MiniPresetJournal{"An error occured when loading file " + path + ". File content is corrupted."});
        // The loading flag has to drop even after a failed element, or the GUI would stay in its
        // loading state.
        EXPECT_FLOAT_EQ(built.model().Value(2), 0.0f);
    }
}

TEST(MiniPresetManager, AFileThatCannotBeOpenedChangesNothing)
{
    // A null body stands for a file that is not created. The others are an empty file, a wrong
    // root element, cut-off XML and a valid preset without entries.
    const char* bodies[] = {nullptr, "", "<other/>", "<rootnode><param key=", "<rootnode/>"};
    for (const char* body : bodies) {
        SCOPED_TRACE(body ? body : "(missing)");
        MiniPresetBuild built;
        ASSERT_NE(built.manager, nullptr) << built.error;
        const std::string path = body ? built.folder.MakeFile("x.mini", body) : built.folder.path + "/none.mini";
        built.model().params[10].value = 0.9f;
        built.model().journal.clear();
        built.Slot("LoadPreset", path);
        if (body && std::string(body) == "<rootnode/>") {
            // An empty preset is a valid one: the reset applies.
            EXPECT_TRUE(built.messages.empty());
            EXPECT_FLOAT_EQ(built.model().Value(10), 0.5f);
            continue;
        }
        EXPECT_EQ(built.messages,
                  MiniPresetJournal{"An error occured when loading file " + path + ". File could not be opened."});
        // Only the loading flag was written: the file is opened and checked before the reset, so
        // parameter 10 keeps its 0.9.
        EXPECT_EQ(built.model().journal, (MiniPresetJournal{"2~1", "2~0"}));
    }
}

TEST(MiniPresetManager, DontReloadSkipsTheSamePathOnly)
{
    MiniPresetBuild built(R"(<mini_preset_manager title="Mini" load="1" dont-reload="true">
        <param key="cutoff" name="10"/></mini_preset_manager>)");
    ASSERT_NE(built.manager, nullptr) << built.error;
    EXPECT_TRUE(built.manager->GetDontReload());
    const std::string a = built.folder.MakeFile("a.mini", MiniPresetFile("\t<param key=\"cutoff\" value=\"0.1\"/>\n"));
    const std::string b = built.folder.MakeFile("b.mini", MiniPresetFile("\t<param key=\"cutoff\" value=\"0.2\"/>\n"));
    // Each applied load resets parameter 10 to 0.5 exactly once, and neither file contains 0.5, so
    // counting this entry counts the loads that were not skipped.
    const auto loads = [&built] {
        return std::count(built.model().journal.begin(), built.model().journal.end(), "10~0.5");
    };
    built.Slot("LoadPreset", a);
    // The same path with backslashes must count as the same file, so the count stays at 1.
    std::string backslashed = a;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    built.Slot("LoadPreset", backslashed);
    EXPECT_EQ(loads(), 1);
    // Only the latest path is remembered: after b, loading a is no longer a repeat, which brings
    // the count from 1 to 3.
    built.Slot("LoadPreset", b);
    built.Slot("LoadPreset", a);
    EXPECT_EQ(loads(), 3);
    EXPECT_FLOAT_EQ(built.model().Value(10), 0.1f);

    // A preset load that changes the load parameter only remembers the path.
    built.generator.loading = true;
    built.generator.SetData(1, b);
    built.generator.loading = false;
    EXPECT_EQ(built.manager->GetLastLoadedPath(), b);
    EXPECT_EQ(loads(), 3);
    // Skipped because b is the remembered path, even though its values were never applied;
    // parameter 10 still holds 0.1 from a.
    built.Slot("LoadPreset", b);
    EXPECT_EQ(loads(), 3);
    // Outside a preset load the parameter applies its file.
    built.generator.SetData(1, a + std::string(3, '\0'));
    EXPECT_EQ(loads(), 4);
}

TEST(MiniPresetManager, ConditionsChooseWhatIsSaved)
{
    MiniPresetBuild built(R"(<mini_preset_manager title="Mini">
        <param key="always" name="10"/>
        <condition param="20" value1="item1">
            <param key="one" name="11"/>
            <condition param="21" value="item0" value1="ignored" value2="item2">
                <param key="both" name="12"/>
            </condition>
        </condition>
    </mini_preset_manager>)");
    ASSERT_NE(built.manager, nullptr) << built.error;
    const auto& params = built.manager->GetParams();
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(params[2].conditions.size(), 2u);
    // "value" takes the place of "value1" when both are given, so "ignored" is dropped without
    // being checked against the item names.
    EXPECT_EQ(params[2].conditions[1].values, (std::vector<std::string>{"item0", "item2"}));
    struct Row
    {
        float condition20;
        float condition21;
        const char* keys;
    };
    // With three items, 0.0 is item0, 0.5 is item1 and 0.9 is item2. In the last row parameter 21
    // meets the inner condition, but 20 fails the outer one, so both nested entries are left out.
    const Row rows[] = {
        {0.0f, 0.0f, "always"},
        {0.5f, 0.5f, "always one"},
        {0.5f, 0.0f, "always one both"},
        {0.5f, 0.9f, "always one both"},
        {0.9f, 0.9f, "always"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys);
        built.model().params[20].value = row.condition20;
        built.model().params[21].value = row.condition21;
        const std::string path = built.folder.path + "/c.mini";
        built.Slot("SavePreset", path);
        const std::string text = built.Read(path);
        std::string keys;
        for (const char* key : {"always", "one", "both"})
            if (text.find(std::string("key=\"") + key + "\"") != std::string::npos)
                keys += (keys.empty() ? "" : " ") + std::string(key);
        EXPECT_EQ(keys, row.keys);
    }
    // Loading a file without an entry leaves it at its reset value.
    built.model().params[11].value = 0.9f;
    built.Slot("LoadPreset", built.folder.path + "/c.mini");
    EXPECT_FLOAT_EQ(built.model().Value(11), 0.0f);
}

TEST(MiniPresetManager, DeclarationErrorsStopTheBuildWithTheirText)
{
    struct Row
    {
        const char* element;
        const char* error;
    };
    // Covers a duplicate key, a condition without values, one on a parameter without items, an
    // item name that does not exist, a load parameter without data, and missing required
    // attributes. The texts are compared in full, so rewording a message means updating its row.
    const Row rows[] = {
        {R"(<mini_preset_manager title="Mini"><param key="a" name="10"/><param key="a" name="11"/>)"
         R"(</mini_preset_manager>)",
         "[MiniPresetManager] Key: a already found. [Mini]"},
        {R"(<mini_preset_manager title="Mini"><condition param="20"/></mini_preset_manager>)",
         "[MiniPresetManager] Condition values are undefined. Make sure to define them as value=\"MyFirstValue\" (or "
         "value1=\"MyFirstValue\") value2=\"MySecondValue\" etc."},
        {R"(<mini_preset_manager title="Mini"><condition param="10" value="x"/></mini_preset_manager>)",
         "[MiniPresetManager] Condition parameter must be discrete: 10 [Mini]"},
        {R"(<mini_preset_manager title="Mini"><condition param="20" value="item7"/></mini_preset_manager>)",
         "[MiniPresetManager] Condition value item7 not valid for parameter 20 [Mini]"},
        {R"(<mini_preset_manager title="Mini" load="10"/>)",
         "[MiniPresetManager] Load param should be a data representing a file path. [Mini]"},
        {R"(<mini_preset_manager title="Mini"><param name="10"/></mini_preset_manager>)",
         "Attribute (key) required not defined"},
        {R"(<mini_preset_manager title="Mini"><condition value="item0"/></mini_preset_manager>)",
         "Attribute (param) required not defined"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        MiniPresetBuild built(row.element);
        EXPECT_EQ(built.manager, nullptr);
        EXPECT_EQ(built.error, row.error);
    }
}

TEST(MiniPresetManager, ALoadIsOneUndoStepAlsoWhenSkippedOrFailed)
{
    MiniPresetBuild built(R"(<mini_preset_manager title="Mini" undo-redo-transaction="1" dont-reload="1">
        <param key="cutoff" name="10"/><param key="wave" name="11"/></mini_preset_manager>)");
    ASSERT_NE(built.manager, nullptr) << built.error;
    const std::string path = built.folder.MakeFile(
        "Lead One.mini",
        MiniPresetFile("\t<param key=\"cutoff\" value=\"0.1\"/>\n\t<param key=\"wave\" value=\"item1\"/>\n"));
    built.model().params[10].value = 0.8f;
    built.model().params[11].value = 0.9f;
    built.Slot("LoadPreset", path);
    // The step is recorded first, then undo is switched off while the load runs, so its parameter
    // writes do not add steps of their own. The step name is the file name without folder and
    // extension.
    EXPECT_EQ(built.undo.journal, (MiniPresetJournal{"step Load Lead One", "disabled", "enabled"}));
    EXPECT_FLOAT_EQ(built.model().Value(10), 0.1f);
    ASSERT_EQ(built.undo.steps.size(), 1u);
    // Undo restores the values (reversed order), redo applies the file again.
    built.model().journal.clear();
    EXPECT_TRUE(built.undo.steps[0].undo());
    // Parameter 11 is restored before 10, the reverse of their declaration. It returns as 1, the
    // position of item2, rather than the 0.9 it held.
    EXPECT_EQ(built.model().journal, (MiniPresetJournal{"11~1", "10~0.8"}));
    // Redo must apply the file despite dont-reload being on: parameter 10 goes from the restored
    // 0.8 back to 0.1.
    EXPECT_TRUE(built.undo.steps[0].redo());
    EXPECT_FLOAT_EQ(built.model().Value(10), 0.1f);

    // A load that dont-reload skips, and one whose file is missing, change
    // nothing but are steps all the same; undoing them restores what was.
    struct Row
    {
        const char* what;
        std::string path;
        std::string step;
    };
    // The order matters: the first row is a repeat only while path is still the last file loaded,
    // so it has to run before any other path.
    const Row rows[] = {
        {"the same file again", path, "step Load Lead One"},
        {"a missing file", built.folder.path + "/missing.mini", "step Load missing"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        built.undo.journal.clear();
        const size_t before = built.undo.steps.size();
        built.Slot("LoadPreset", row.path);
        EXPECT_EQ(built.undo.journal, (MiniPresetJournal{row.step, "disabled", "enabled"}));
        ASSERT_EQ(built.undo.steps.size(), before + 1);
        EXPECT_FLOAT_EQ(built.model().Value(10), 0.1f);
        // The snapshot of this step was taken with parameter 10 already at 0.1, so undoing it
        // leaves 0.1 and does not return to the 0.8 from before the first load.
        EXPECT_TRUE(built.undo.steps.back().undo());
        EXPECT_FLOAT_EQ(built.model().Value(10), 0.1f);
    }

    // The history outlives the editor: its steps then change nothing.
    built.action.reset();
    built.model().journal.clear();
    EXPECT_TRUE(built.undo.steps[0].undo());
    EXPECT_TRUE(built.undo.steps[0].redo());
    EXPECT_TRUE(built.model().journal.empty());
}

TEST(MiniPresetManager, FolderSlotsJoinTheirFolderAndStayInsideIt)
{
    MiniPresetBuild built;
    ASSERT_NE(built.manager, nullptr) << built.error;
    EXPECT_EQ(built.manager->GetSamplesFolder(), "");
    const std::string file = MiniPresetFile("\t<param key=\"cutoff\" value=\"0.3\"/>\n");
    built.folder.MakeFile("res/minis/r.mini", file);
    // The backslash in the relative path is treated as a folder separator, so this finds
    // res/minis/r.mini.
    built.Slot("LoadPresetFromResourcesFolder", "minis\\r.mini");
    EXPECT_TRUE(built.messages.empty());
    EXPECT_FLOAT_EQ(built.model().Value(10), 0.3f);
    // An empty samples folder leaves the path unchanged.
    const std::string plain =
        built.folder.MakeFile("s.mini", MiniPresetFile("\t<param key=\"cutoff\" value=\"0.6\"/>\n"));
    built.Slot("LoadPresetFromSampleFolder", plain);
    EXPECT_TRUE(built.messages.empty());
    EXPECT_FLOAT_EQ(built.model().Value(10), 0.6f);
    // With a folder, the path is joined to it directly and must stay inside.
    built.manager->SetSamplesFolder(built.folder.path + "/res/");
    built.Slot("LoadPresetFromSampleFolder", "minis/r.mini");
    EXPECT_TRUE(built.messages.empty());
    EXPECT_FLOAT_EQ(built.model().Value(10), 0.3f);
    // The same absolute path loaded a moment ago, when the samples folder was empty; now that a
    // folder is set it is refused with one message.
    built.Slot("LoadPresetFromSampleFolder", plain);
    EXPECT_EQ(built.messages.size(), 1u);
    // Three ways out of the folder: straight to the parent, through a subfolder and back up past
    // the root, and an absolute path. The message shows the path as it was passed in, not the
    // joined one.
    for (const char* outside : {"../x.mini", "minis/../../x.mini", "/etc/hosts"}) {
        SCOPED_TRACE(outside);
        built.messages.clear();
        built.Slot("LoadPresetFromResourcesFolder", outside);
        EXPECT_EQ(built.messages,
                  MiniPresetJournal{std::string("An error occured when loading file ") + outside
                                    + ". File could not be opened."});
    }
}

TEST(MiniPresetManager, TextValuesAreCutAndSavesIntoMissingFoldersAreReported)
{
    MiniPresetBuild built;
    ASSERT_NE(built.manager, nullptr) << built.error;
    built.manager->SetSamplesFolder(built.folder.path + "/s/");
    // A sample below the samples folder is saved relative to it, so only "Kicks/k1.wav" reaches
    // the file.
    built.generator.data[13].bytes = built.folder.path + "/s/Kicks/k1.wav";
    const std::string one = built.folder.path + "/new/one.mini";
    built.Slot("SavePreset", one);
    EXPECT_NE(built.Read(one).find("value=\"Kicks/k1.wav\""), std::string::npos);

    // On loading, the samples folder is put in front of the 300 characters and the result is cut
    // to the capacity of 256. The folder prefix therefore survives and the end of the name is
    // lost.
    const std::string longName(300, 'n');
    const std::string path = built.folder.MakeFile(
        "long.mini", MiniPresetFile("\t<param key=\"sample\" value=\"" + longName + "\"/>\n"));
    built.Slot("LoadPreset", path);
    EXPECT_EQ(built.generator.data[13].bytes.size(), 256u);
    EXPECT_EQ(built.generator.data[13].bytes.substr(0, built.folder.path.size()), built.folder.path);

    // Two folder levels are missing here, against one for "new" above. A save creates only the
    // last folder of its path, so this one fails and is reported.
    const std::string deep = built.folder.path + "/a/b/two.mini";
    built.Slot("SavePreset", deep);
    EXPECT_EQ(built.messages,
              MiniPresetJournal{"An error occured when saving file " + deep + ". File could not be written on disk."});
}

} // namespace Vellmar::DuveZezorizIdo
