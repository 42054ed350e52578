/*
 * Checks the local preset file format and the manager that uses it, with real files in a temporary
 * folder and fake parameters, undo system and browser. LocalPresetBuild creates the manager from
 * an XML element through the tree's action builder. The fake controllers forward to their
 * generator, which holds the parameter state, so a test can change a value or its bytes directly
 * and then save, load or notify. The undo journal, the loading signals and the browser's list
 * record the order of events. Files a test writes itself are seen in the preset list only after
 * RefreshPresetList.
 */
#include "duvezezorizido/src/actions/LocalPresetManager.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/UndoSystemFakes_test.h"
#include "duvezezorizido/src/actions/LocalPresetFile.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace Vellmar::DuveZezorizIdo {
namespace {

namespace fs = std::filesystem;

// Declared ahead because the controller keeps a reference to the generator, while the generator
// creates the controllers.
struct LocalPresetFakeGenerator;

// Data parameters by id: their bytes and whether they hold a sample path.
struct LocalPresetData
{
    std::string bytes;
    bool samplePath = false;
};

// Keeps no data bytes of its own: data, preference and count queries look up the id in the owner's
// maps at call time. Controllers of the same id therefore agree, and a map changed after binding
// still takes effect.
struct LocalPresetFakeController : widgettest::FakeController
{
    LocalPresetFakeController(int32_t id, LocalPresetFakeGenerator& owner, IViewControlled* view);
    bool IsDataParameter() const override;
    bool IsAudioSamplePath() const override;
    bool IsPartOfPresets() const override;
    const char* GetData(size_t& size) const override;
    bool SetData(const void* data, size_t size, bool update) override;
    int32_t GetNbValues() const override;

    // Not owned; the generator has to outlive each controller it made.
    LocalPresetFakeGenerator& owner;
};

// Records transactions as text, so a test can compare the number, names and order of undo steps in
// one vector.
class LocalPresetFakeUndo : public undofakes::NullUndoSystem
{
public:
    void BeginTransaction(const std::string& name, bool reverse) override
    {
        journal.push_back("begin " + name + (reverse ? " reversed" : ""));
    }
    void EndTransaction(bool) override
    {
        // Runs before "end" is recorded, so the callback sees the parameters as they are while the
        // transaction is still open.
        if (onEnd)
            onEnd();
        journal.push_back("end");
    }
    std::vector<std::string> journal;
    std::function<void()> onEnd;
};

class LocalPresetFakePresetManager : public IPresetManager
{
public:
    IUndoSystem* GetUndoSystem() const override { return undo; }
    // Not owned, and null until LocalPresetBuild sets it.
    IUndoSystem* undo = nullptr;
};

// Holds the shared state behind the fake controllers: the numeric model and the maps by parameter
// id.
struct LocalPresetFakeGenerator : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled* view) override
    {
        return std::make_unique<LocalPresetFakeController>(id, *this, view);
    }
    IPresetManager* GetPresetManager() const override { return presetManager; }

    widgettest::FakeModel model;
    // An id counts as a data parameter exactly when it has an entry here, even if its bytes are
    // empty.
    std::map<int32_t, LocalPresetData> data;
    std::set<int32_t> preferences; // saved in the preferences file only
    std::map<int32_t, int32_t> valueCounts; // values counted beyond the texts
    IPresetManager* presetManager = nullptr;
};

LocalPresetFakeController::LocalPresetFakeController(int32_t id, LocalPresetFakeGenerator& generator,
                                                     IViewControlled* view)
    : FakeController(id, generator.model, view), owner(generator)
{
}
bool LocalPresetFakeController::IsDataParameter() const { return owner.data.count(id) != 0; }
// The membership test must come first: at() throws for an id without an entry.
bool LocalPresetFakeController::IsAudioSamplePath() const { return IsDataParameter() && owner.data.at(id).samplePath; }
bool LocalPresetFakeController::IsPartOfPresets() const { return owner.preferences.count(id) == 0; }
// The pointer refers to the string in the owner's map, so it holds only until those bytes are next
// changed. An id without data makes at() throw.
const char* LocalPresetFakeController::GetData(size_t& size) const
{
    const std::string& bytes = owner.data.at(id).bytes;
    size = bytes.size();
    return bytes.data();
}
int32_t LocalPresetFakeController::GetNbValues() const
{
    const auto found = owner.valueCounts.find(id);
    // A count set by the test wins over the base count, which lets a parameter count more values
    // than it has texts.
    return found != owner.valueCounts.end() ? found->second : FakeController::GetNbValues();
}
bool LocalPresetFakeController::SetData(const void* bytes, size_t size, bool update)
{
    // Replaces the whole string, so the length can change: 256 bytes become 20 after a
    // 20-character path is set. An id that had no entry gains one and becomes a data parameter.
    owner.data[id].bytes.assign(static_cast<const char*>(bytes), size);
    // Listeners hear of the change only when the caller asks for it.
    if (update)
        model.Notify(id);
    return true;
}

// A browser widget that records what the manager tells it.
class LocalPresetTestBrowser : public SmartComponent, public LocalPresetManager::GuiHandler
{
public:
    LocalPresetTestBrowser() : SmartComponent("Browser") {}
    void CurrentPresetChanged(uint64_t target, const std::string& name) override
    {
        // Target and name are joined in one entry, for example "0:Bright".
        told.push_back(std::to_string(target) + ":" + name);
    }
    std::vector<std::string> told;
};

// Parameters: 1 the first target's preset name (32 bytes), 10 continuous,
// 11 discrete (three items), 12 four data bytes, 13 a sample path; the
// second target holds 10 alone.
constexpr const char kLocalPresetElement[] = R"(<localpresetmanager title="LPM" extension="lpr" path="presets/filter"
        handler="Browser" history-description="Filter">
    <controlled-block preset-name-param="1">
        <controlled param="10"/><controlled param="11"/><controlled param="12"/><controlled param="13"/>
    </controlled-block>
    <controlled-block><controlled param="10"/></controlled-block>
</localpresetmanager>)";

// Sets up a resources folder, parameters, a widget tree and one manager. A refused declaration
// leaves manager null and its message in error, so tests check manager before using it.
struct LocalPresetBuild
{
    explicit LocalPresetBuild(const std::string& element = kLocalPresetElement)
        : tree("", &presetManager), document(xml_tools::CreateDocumentFromString(element, false))
    {
        // Kept for the destructor, because the resources folder belongs to a shared instance. Two
        // builds alive at once nest correctly, since the later one is destroyed first and puts
        // back the earlier one's folder.
        previousResources = Resources::GetInstance().GetResourcesFolder();
        // The last folder must be called "resources": the manager's path is made from the
        // resources folder's parent, "resources" and the path in the XML. Folder() relies on the
        // same layout.
        fs::create_directories(folder.path + "/res/resources");
        Resources::GetInstance().SetResourcesFolder(folder.path + "/res/resources/");
        generator.model.params[11].items = 3;
        // The size is the room for a name; a shorter name is filled up with zeros, as "Warm" is
        // with 28 of them.
        generator.data[1] = {std::string(32, '\0'), false};
        // The length is given explicitly because the second byte is zero and would otherwise end
        // the string. In Base64 these four bytes read "AQD/fw==", the text expected in a saved
        // file.
        generator.data[12] = {std::string("\x01\x00\xff\x7f", 4), false};
        generator.data[13] = {std::string(256, '\0'), true};
        presetManager.undo = &undo;
        generator.presetManager = &presetManager;
        tree.builder.shared.parameterControllerGenerator = &generator;
        auto widget = std::make_unique<LocalPresetTestBrowser>();
        browser = widget.get();
        // Components are registered before CreateAction, which resolves the handler attribute by
        // name. "Root" is there as a component that is not a GuiHandler, for the declaration that
        // must be refused.
        tree.builder.shared.components["Browser"] = browser;
        tree.builder.shared.components["Root"] = &tree.root;
        // The tree now owns the widget; browser stays a plain pointer to it.
        tree.root.AddSmartChild(std::move(widget));
        try {
            action = tree.builder.CreateAction(document->root, "localpresetmanager", "LPM");
        } catch (const CException& exception) {
            // Keeps the message instead of letting the exception leave the constructor, so a test
            // can inspect it.
            error = testsupport::MessageOf(exception);
        }
        // Gives null when creation threw, because action is then still empty.
        manager = dynamic_cast<LocalPresetManager*>(action.get());
        if (manager) {
            manager->SetSamplesRoot("/samples/");
            manager->GetSignalAs<void(int)>("LocalPresetLoading")->connect([this](int on) {
                // Records the signal's value together with the preset manager's loading flag at
                // that moment. "1+" means the flag was already up when the start was signalled,
                // "0-" that it was down again when the end was.
                loadingSignals.push_back(std::to_string(on) + (presetManager.IsLocalPresetLoading() ? "+" : "-"));
            });
        }
    }
    ~LocalPresetBuild()
    {
        // The manager goes first, while the browser, the generator and the signal log it may still
        // reach exist. By plain member order, loadingSignals would be destroyed before it.
        action.reset();
        Resources::GetInstance().SetResourcesFolder(previousResources);
    }
    std::string Folder() const { return folder.path + "/res/resources/presets/filter"; }
    void Put(const std::string& relative, const std::string& text) const
    {
        // Missing parent folders are made, so a test can place a file in a sub-folder such as
        // "Factory/x/y.lpr" directly.
        const fs::path path = fs::path(Folder()) / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string Read(const std::string& relative) const
    {
        // Binary mode keeps line ends as written, for exact comparison. A file that cannot be
        // opened gives an empty string.
        std::ifstream file(fs::path(Folder()) / relative, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Writing through this reference or through Value notifies nobody; call model.Notify when the
    // manager has to learn of the change.
    std::string& Bytes(int32_t id) { return generator.data.at(id).bytes; }
    float& Value(int32_t id) { return generator.model.params[id].value; }

    // Declared first so that it is destroyed last, after everything that works with files inside
    // it.
    testsupport::TempFolder folder;
    std::string previousResources;
    LocalPresetFakeGenerator generator;
    LocalPresetFakeUndo undo;
    LocalPresetFakePresetManager presetManager;
    guitest::Tree tree;
    std::unique_ptr<xml_tools::XmlDocument> document;
    LocalPresetTestBrowser* browser = nullptr;
    std::unique_ptr<ISmartComponentListener> action;
    // Points into action, which owns the object; not to be used after action is reset.
    LocalPresetManager* manager = nullptr;
    std::string error;
    std::vector<std::string> loadingSignals;
};

// A valid file of n numeric values, no ids.
std::string LocalPresetNumbers(const std::vector<std::string>& values, const std::string& flag = "User")
{
    // The announced size is taken from the list, so the file always passes the count check.
    // {"0.1"} gives nb-params="1" and one param element, which without an id takes position 0.
    std::string text = "<rootnode><protection flag=\"" + flag + "\"/><size nb-params=\""
                       + std::to_string(values.size()) + "\"/>";
    for (const std::string& value : values)
        text += "<param value=\"" + value + "\"/>";
    return text + "</rootnode>";
}

} // namespace

TEST(LocalPresetFile, WritesTheDocumentAndChecksWhatItReads)
{
    std::vector<LocalPresetFile::Param> params(2);
    params[0] = {0, LocalPresetFile::NumberText(0.5), "Cutoff", "1200.000000", true};
    params[1] = {3, "AQD/fw==", "Blob", "", false};
    // The plain form leaves out the name and mapped value even though the first entry has both.
    EXPECT_EQ(LocalPresetFile::Write(params, false),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n\t<protection flag=\"User\"/>\n"
              "\t<size nb-params=\"2\"/>\n\t<param id=\"0\" value=\"0.500000\"/>\n"
              "\t<param id=\"3\" value=\"AQD/fw==\"/>\n</rootnode>\n");
    EXPECT_NE(LocalPresetFile::Write(params, true)
                  .find("<param param-name=\"Cutoff\" mapped-value=\"1200.000000\" id=\"0\" value=\"0.500000\"/>"),
              std::string::npos);
    // The root is cut off the front of the path. A path outside the root, or an empty root, gives
    // an empty result.
    EXPECT_EQ(LocalPresetFile::RelativeSamplePath("/samples/Kicks/k1.wav", "/samples/"), "Kicks/k1.wav");
    EXPECT_EQ(LocalPresetFile::RelativeSamplePath("/elsewhere/k1.wav", "/samples/"), "");
    EXPECT_EQ(LocalPresetFile::RelativeSamplePath("/samples/k1.wav", ""), "");

    struct Row
    {
        const char* text;
        const char* fault;
    };
    // An empty fault means the file is valid. The other rows break one rule each: no size element,
    // a size without its count, and a count of two against three elements.
    const Row rows[] = {
        {"<rootnode><size nb-params=\"2\"/><param value=\"0\"/><param value=\"1\"/></rootnode>", ""},
        {"<rootnode><param value=\"0\"/></rootnode>", " Invalid preset : no size node found."},
        {"<rootnode><size/></rootnode>", " Invalid preset : invalid size node format."},
        {"<rootnode><size nb-params=\"2\"/><param value=\"0\"/><param value=\"1\"/><param value=\"2\"/></rootnode>",
         " Invalid preset : inconsistent nb of param between size node and param nodes."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const auto doc = xml_tools::CreateDocumentFromString(row.text, false);
        int32_t count = -1;
        EXPECT_EQ(LocalPresetFile::Validate(doc->root, count), row.fault);
    }

    struct Protection
    {
        const char* text;
        bool factory;
        bool unknown;
    };
    // A missing element or a missing flag means a user file. An unrecognised flag is not factory
    // either, but is reported through unknown.
    const Protection protections[] = {
        {"<rootnode/>", false, false},
        {"<rootnode><protection/></rootnode>", false, false},
        {"<rootnode><protection flag=\"Factory\"/></rootnode>", true, false},
        {"<rootnode><protection flag=\"User\"/></rootnode>", false, false},
        {"<rootnode><protection flag=\"Other\"/></rootnode>", false, true},
    };
    for (const Protection& row : protections) {
        SCOPED_TRACE(row.text);
        const auto doc = xml_tools::CreateDocumentFromString(row.text, false);
        bool unknown = false;
        EXPECT_EQ(LocalPresetFile::IsFactory(doc->root, unknown), row.factory);
        EXPECT_EQ(unknown, row.unknown);
    }

    // Elements without "id" take the next positions; more than announced fail.
    const auto doc = xml_tools::CreateDocumentFromString(
        "<rootnode><param value=\"a\"/><param id=\"5\" value=\"b\"/><param value=\"c\"/></rootnode>", false);
    std::vector<LocalPresetFile::ReadParam> read;
    bool missing = false;
    bool tooMany = false;
    ASSERT_TRUE(LocalPresetFile::ReadParams(doc->root, 3, read, missing, tooMany));
    ASSERT_EQ(read.size(), 3u);
    // An element without an id takes its own place in the file, not the number after the last id:
    // the third element gets 2, although the one before it says 5.
    EXPECT_EQ(read[0].index, 0u);
    EXPECT_EQ(read[1].index, 5u);
    EXPECT_EQ(read[2].index, 2u);
    // The same three elements against an announced two fail, and tooMany tells this cause apart
    // from a missing value.
    EXPECT_FALSE(LocalPresetFile::ReadParams(doc->root, 2, read, missing, tooMany));
    EXPECT_TRUE(tooMany);
}

TEST(LocalPresetManager, ListsFactoryThenUserPresetsInTheirOrder)
{
    LocalPresetBuild built;
    ASSERT_NE(built.manager, nullptr) << built.error;
    EXPECT_TRUE(fs::is_directory(built.Folder() + "/Factory"));
    EXPECT_TRUE(fs::is_directory(built.Folder() + "/User"));
    for (const char* name : {"Factory/b.lpr", "Factory/Default.lpr", "Factory/a.lpr", "Factory/x/y.lpr",
                             "Factory/upper.LPR", "User/Default.lpr", "User/c.lpr"})
        built.Put(name, LocalPresetNumbers({"0.1"}));
    built.manager->RefreshPresetList();
    // The sub-folder's file is left out while sub-folders are off. "upper.LPR" is left out because
    // the extension is compared with its case.
    EXPECT_EQ(built.manager->GetFactoryNames(), (std::vector<std::string>{"Default", "a", "b"}));
    EXPECT_EQ(built.manager->GetUserNames(), (std::vector<std::string>{"Default", "c"}));

    built.manager->SetShowSubfolders(true);
    built.manager->RefreshPresetList();
    EXPECT_EQ(built.manager->GetFactoryNames(), (std::vector<std::string>{"Default", "a", "b", "x/y"}));
    // The name drops the sub-folder that the list entry "x/y" shows, while the path below keeps
    // it.
    EXPECT_EQ(built.manager->GetPresetNameFromIdx(3), "y");
    EXPECT_EQ(built.manager->GetPresetPathFromIdx(3), built.Folder() + "/Factory/x/y.lpr");
    // The four factory names take indices 0 to 3, so user presets start at 4 and 5 is the second
    // one, "c".
    EXPECT_EQ(built.manager->GetPresetPathFromIdx(5), built.Folder() + "/User/c.lpr");
    // 6 equals the number of presets, the first index out of range: the path is empty and the
    // error is set.
    EXPECT_EQ(built.manager->GetPresetPathFromIdx(6), "");
    EXPECT_EQ(built.manager->GetErrorText(), "File not found.");

    for (const char* name : {"Factory/w/z.lpr", "Factory/x/a.lpr", "Factory/w/b.lpr"})
        built.Put(name, LocalPresetNumbers({"0.1"}));
    built.manager->RefreshPresetList();
    EXPECT_EQ(built.manager->GetFactoryNames(),
              (std::vector<std::string>{"Default", "a", "b", "w/b", "w/z", "x/a", "x/y"}))
        << "the sub-folders' names sort together";
}

TEST(LocalPresetManager, SavesATargetAndLoadsItBackAsOneUndoStep)
{
    LocalPresetBuild built;
    ASSERT_NE(built.manager, nullptr) << built.error;
    built.Value(10) = 0.5f;
    built.Value(11) = 0.5f;
    // Overwrites the first 20 of 256 bytes and leaves zeros behind them. The saved value ends at
    // the first zero and loses the samples root, giving "Kicks/k.wav".
    built.Bytes(13).replace(0, 20, "/samples/Kicks/k.wav");
    ASSERT_TRUE(built.manager->SavePreset("Warm", 0, true));
    // The preset-name parameter is bound but not saved.
    EXPECT_EQ(built.Read("User/Warm.lpr"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n\t<protection flag=\"User\"/>\n"
              "\t<size nb-params=\"4\"/>\n\t<param id=\"0\" value=\"0.500000\"/>\n"
              "\t<param id=\"1\" value=\"0.500000\"/>\n\t<param id=\"2\" value=\"AQD/fw==\"/>\n"
              "\t<param id=\"3\" value=\"Kicks/k.wav\"/>\n</rootnode>\n");
    // Saving also makes the new preset the target's current one, writes its name parameter and
    // updates the user list, with no refresh by the caller.
    EXPECT_EQ(built.manager->GetCurrentName(0), "Warm");
    EXPECT_EQ(built.Bytes(1), "Warm" + std::string(28, '\0'));
    EXPECT_EQ(built.manager->GetUserNames(), (std::vector<std::string>{"Warm"}));

    // Values are moved away from what was saved, so the checks after the load can pass only if it
    // writes them back.
    built.Value(10) = 0.9f;
    built.Bytes(12) = std::string(4, '\0');
    built.Bytes(13) = std::string(256, '\0');
    built.Bytes(1) = std::string(32, '\0');
    // The name is written inside the load's undo step.
    std::string nameAtEnd;
    built.undo.onEnd = [&] { nameAtEnd = built.Bytes(1); };
    ASSERT_TRUE(built.manager->LoadPreset(0, 0));
    // The callback refers to nameAtEnd, which is destroyed before built, so it must not stay
    // installed.
    built.undo.onEnd = nullptr;
    EXPECT_EQ(nameAtEnd, "Warm" + std::string(28, '\0'));
    EXPECT_FLOAT_EQ(built.Value(10), 0.5f);
    EXPECT_EQ(built.Bytes(12), std::string("\x01\x00\xff\x7f", 4));
    // The samples root is put back in front of the relative path. There is no zero padding here
    // because the fake's SetData takes the length it is given.
    EXPECT_EQ(built.Bytes(13), "/samples/Kicks/k.wav");
    // One begin and one end in the whole test: the load is a single undo step, named from the
    // history description and the preset, and the save adds none.
    EXPECT_EQ(built.undo.journal, (std::vector<std::string>{"begin Filter Warm", "end"}));
    EXPECT_EQ(built.loadingSignals, (std::vector<std::string>{"1+", "0-"}));
    EXPECT_FALSE(built.manager->IsLoading());

    // The name parameter changed by the host (a restored state) reaches the browser.
    built.Bytes(1) = "Bright" + std::string(26, '\0');
    // The direct write above is silent, so this call is what brings the change to the manager.
    built.generator.model.Notify(1);
    // A single entry also shows that neither the save nor the load before it called
    // CurrentPresetChanged. The name arrives without its zero padding.
    EXPECT_EQ(built.browser->told, (std::vector<std::string>{"0:Bright"}));
    EXPECT_EQ(built.manager->GetCurrentName(0), "Bright");
}

// The verbose file names a discrete parameter's item by its text; an item
// the parameter counts but has no text for is written as its number.
TEST(LocalPresetManager, AVerboseSaveWritesAnItemWithoutTextAsItsNumber)
{
    struct Row
    {
        float value;
        const char* mapped;
    };
    // Five values lie 0.25 apart, so 0.5 is item 2, the last with a text. 0.75 and 1.0 are items 3
    // and 4, beyond the three texts, and are written as numbers.
    const Row rows[] = {{0.0f, "item0"}, {0.5f, "item2"}, {0.75f, "0.750000"}, {1.0f, "1.000000"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        // A new build for each row gives an empty user folder, so saving "Warm" with
        // refuseExisting succeeds every time.
        LocalPresetBuild built(R"(<localpresetmanager title="LPM" extension="lpr" path="presets/filter"
            handler="Browser"><controlled-block><controlled param="11"/></controlled-block>
            </localpresetmanager>)");
        ASSERT_NE(built.manager, nullptr) << built.error;
        built.generator.valueCounts[11] = 5; // three texts
        built.manager->SetVerboseSave(true);
        built.Value(11) = row.value;
        ASSERT_TRUE(built.manager->SavePreset("Warm", 0, true));
        EXPECT_NE(built.Read("User/Warm.lpr").find(std::string("mapped-value=\"") + row.mapped + "\""),
                  std::string::npos)
            << built.Read("User/Warm.lpr");
    }
}

// A parameter kept in the preferences file is no part of a local preset.
TEST(LocalPresetManager, APreferenceIsNotSaved)
{
    LocalPresetBuild built(R"(<localpresetmanager title="LPM" extension="lpr" path="presets/filter"
        handler="Browser"><controlled-block><controlled param="10"/><controlled param="14"/></controlled-block>
        </localpresetmanager>)");
    // Set after the manager was built, yet still in force, because the controller consults this
    // set whenever it is asked.
    built.generator.preferences = {14};
    ASSERT_NE(built.manager, nullptr) << built.error;
    built.Value(10) = 0.5f;
    built.Value(14) = 0.25f;
    ASSERT_TRUE(built.manager->SavePreset("Warm", 0, true));
    // The announced size is 1: a skipped parameter is left out of the count as well, otherwise the
    // file would fail its own check.
    EXPECT_EQ(built.Read("User/Warm.lpr"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n\t<protection flag=\"User\"/>\n"
              "\t<size nb-params=\"1\"/>\n\t<param id=\"0\" value=\"0.500000\"/>\n</rootnode>\n");
}

TEST(LocalPresetManager, ReportsEachFailureWithItsCodeAndEndsTheLoadCleanly)
{
    LocalPresetBuild built;
    ASSERT_NE(built.manager, nullptr) << built.error;
    // The Factory flag inside the file is what the delete at the end of this test runs into.
    built.Put("Factory/good.lpr", LocalPresetNumbers({"0.25"}, "Factory"));
    built.Put("Factory/mismatch.lpr", "<rootnode><size nb-params=\"3\"/><param value=\"0\"/></rootnode>");
    built.Put("Factory/notxml.lpr", "<rootnode><param");
    built.Put("Factory/noroot.lpr", "<other/>");
    built.manager->RefreshPresetList();
    ASSERT_EQ(built.manager->GetFactoryNames(),
              (std::vector<std::string>{"good", "mismatch", "noroot", "notxml"}));

    struct Row
    {
        uint64_t index;
        uint64_t target;
        int32_t error;
    };
    // Index 1 parses but announces three values and holds one. Index 2 has another root element
    // and 3 is malformed, so neither opens. Index 9 is past the list, and target 5 does not exist
    // among the two declared.
    const Row rows[] = {{1, 0, LocalPresetManager::kCorrupted},
                        {2, 0, LocalPresetManager::kCannotOpen},
                        {3, 0, LocalPresetManager::kCannotOpen},
                        {9, 0, LocalPresetManager::kFileNotFound},
                        {0, 5, LocalPresetManager::kCannotLoadSave}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        built.loadingSignals.clear();
        EXPECT_FALSE(built.manager->LoadPreset(row.index, row.target));
        EXPECT_EQ(built.manager->GetLastError(), row.error);
        // Both signals come even when the load fails at once, so a listener that reacted to the
        // start is also told of the end.
        EXPECT_EQ(built.loadingSignals, (std::vector<std::string>{"1+", "0-"}));
        EXPECT_FALSE(built.manager->IsLoading());
    }
    EXPECT_EQ(built.manager->GetCurrentIndex(), 0u);

    // Names: empty, leaving the folder, already used.
    const std::pair<const char*, int32_t> names[] = {
        {"", LocalPresetManager::kInvalidName},
        {"../escape", LocalPresetManager::kInvalidName},
        {"sub/name", LocalPresetManager::kInvalidName},
    };
    for (const auto& [name, code] : names) {
        SCOPED_TRACE(name);
        // refuseExisting is off, so only the rules for names can cause the refusal.
        EXPECT_FALSE(built.manager->SavePreset(name, 0, false));
        EXPECT_EQ(built.manager->GetLastError(), code);
    }
    // "../escape" taken from the User folder would have landed here, beside it.
    EXPECT_FALSE(fs::exists(built.Folder() + "/escape.lpr"));
    ASSERT_TRUE(built.manager->SavePreset("Mine", 1, true));
    EXPECT_FALSE(built.manager->SavePreset("Mine", 1, true));
    EXPECT_EQ(built.manager->GetErrorText(), "Preset already existing. Please choose another name.");
    EXPECT_TRUE(built.manager->SavePreset("Mine", 1, false));

    // A write that fails over an existing preset reports it and keeps the old file whole.
    const std::string before = built.Read("User/Mine.lpr");
    {
        // The limit is far below the length of a preset's text, so the write breaks off part way.
        // The block lifts it again before the files are looked at.
        testsupport::ScopedFileSizeLimit limit(8);
        EXPECT_FALSE(built.manager->SavePreset("Mine", 1, false));
    }
    EXPECT_EQ(built.manager->GetLastError(), LocalPresetManager::kCannotWrite);
    EXPECT_EQ(built.manager->GetErrorText(), "Could not write in file.");
    EXPECT_EQ(built.Read("User/Mine.lpr"), before);
    size_t userFiles = 0;
    // Counts every entry in the folder: a leftover temporary beside "Mine.lpr" would make it 2.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(built.Folder() + "/User"))
        ++userFiles;
    EXPECT_EQ(userFiles, 1u) << "the temporary is removed";
    // A file that cannot be made at all.
    fs::create_directories(built.Folder() + "/User/Blocked.lpr.tmp/inside");
    // A folder that is not empty already holds the temporary's name, so the file cannot be created
    // there. The preset itself must not appear either.
    EXPECT_FALSE(built.manager->SavePreset("Blocked", 1, false));
    EXPECT_EQ(built.manager->GetErrorText(), "Could not create file.");
    EXPECT_FALSE(fs::exists(built.Folder() + "/User/Blocked.lpr"));
    fs::remove_all(built.Folder() + "/User/Blocked.lpr.tmp");

    // A factory-protected file stays; a user file goes.
    EXPECT_FALSE(built.manager->DeletePreset(0));
    EXPECT_EQ(built.manager->GetErrorText(), "Removing factory presets is not allowed.");
    EXPECT_TRUE(fs::exists(built.Folder() + "/Factory/good.lpr"));
    // Four factory names come first, so index 4 is "Mine", the only user preset. The list below is
    // already up to date without a refresh.
    EXPECT_TRUE(built.manager->DeletePreset(4));
    EXPECT_FALSE(fs::exists(built.Folder() + "/User/Mine.lpr"));
    EXPECT_TRUE(built.manager->GetUserNames().empty());
}

TEST(LocalPresetManager, SlotsStepThroughThePresetsAndOnlyASuccessfulLoadMoves)
{
    LocalPresetBuild built;
    ASSERT_NE(built.manager, nullptr) << built.error;
    // Slots are looked up by name and signature, so the registration is tested along with the
    // method behind it.
    const auto slot = [&](const char* name) { (*built.manager->GetSlotAs<void()>(name))(); };
    const auto loadIdx = [&](int index) { (*built.manager->GetSlotAs<void(int)>("LoadIdx"))(index); };

    // No preset: nothing to step to, and no index wraps below zero.
    slot("LoadNext");
    slot("LoadPrevious");
    EXPECT_EQ(built.manager->GetCurrentIndex(), 0u);
    // Even with an empty list a step reports an error, and the index stays at 0.
    EXPECT_EQ(built.manager->GetLastError(), LocalPresetManager::kFileNotFound);

    for (const char* name : {"Factory/f0.lpr", "Factory/f1.lpr", "Factory/f2.lpr", "User/u0.lpr", "User/u1.lpr"})
        built.Put(name, LocalPresetNumbers({"0.5"}));
    built.manager->RefreshPresetList();
    ASSERT_EQ(built.manager->GetPresetCount(), 5u);

    slot("LoadNext"); // from the initial state: index 1
    EXPECT_EQ(built.manager->GetCurrentIndex(), 1u);
    loadIdx(4);
    EXPECT_EQ(built.manager->GetCurrentIndex(), 4u);
    // Stepping wraps at both ends: from 4, the last of five, to 0, and LoadPrevious then goes from
    // 0 back to 4.
    slot("LoadNext");
    EXPECT_EQ(built.manager->GetCurrentIndex(), 0u);
    slot("LoadPrevious");
    EXPECT_EQ(built.manager->GetCurrentIndex(), 4u);
    // 5 is one past the last index and -1 is below the first; neither wraps, unlike a step.
    for (int outside : {5, -1}) {
        loadIdx(outside);
        EXPECT_EQ(built.manager->GetCurrentIndex(), 4u);
    }
    // Puts the index just before f2, so the next step has to load the file damaged below.
    loadIdx(1);
    // A damaged file: the step fails and stays, the next step tries it again.
    built.Put("Factory/f2.lpr", "<rootnode><size nb-params=\"2\"/></rootnode>");
    slot("LoadNext");
    EXPECT_EQ(built.manager->GetCurrentIndex(), 1u);
    // The file keeps its name, so the list needs no refresh. The step goes from 1 to 2 and not on
    // to 3, because the failed one left the index alone.
    built.Put("Factory/f2.lpr", LocalPresetNumbers({"0.5"}));
    slot("LoadNext");
    EXPECT_EQ(built.manager->GetCurrentIndex(), 2u);
}

TEST(LocalPresetManager, RefusesABadDeclarationAndForgetsItsHandlers)
{
    const std::pair<const char*, const char*> rows[] = {
        {R"(<localpresetmanager title="LPM" extension="lpr" path="p"><controlled-block>)"
         R"(<controlled name="A" param="10"/></controlled-block></localpresetmanager>)",
         "LPM: controlled can't have both 'name' and 'param' attribute."},
        {R"(<localpresetmanager title="LPM" extension="lpr" path="p"><controlled-block>)"
         R"(<controlled/></controlled-block></localpresetmanager>)",
         "LPM: controlled requires either 'name' or 'param' attribute."},
        {R"(<localpresetmanager title="LPM" extension="lpr" path="p" handler="Root"/>)",
         "[Local Preset Manager] Mandatory component Root has wrong type. Must be a GuiHandler."},
    };
    for (const auto& [element, message] : rows) {
        SCOPED_TRACE(message);
        // The build catches the exception, so a refusal shows as a null manager and a message.
        LocalPresetBuild built(element);
        EXPECT_EQ(built.manager, nullptr);
        EXPECT_NE(built.error.find(message), std::string::npos) << built.error;
    }

    LocalPresetBuild built;
    ASSERT_NE(built.manager, nullptr) << built.error;
    ASSERT_EQ(built.manager->GetHandlers().size(), 1u);
    EXPECT_EQ(built.browser->manager, built.manager);
    {
        // Leaves scope at the end of the block while still registered; its destructor must take it
        // off the manager's list.
        LocalPresetTestBrowser other;
        built.manager->AddHandler(&other);
    }
    EXPECT_EQ(built.manager->GetHandlers().size(), 1u); // the gone handler left the list
    // The opposite order: the manager goes first and has to clear the pointer in the browser,
    // which the tree keeps alive. built.manager dangles from here on, so only the browser is
    // examined.
    built.action.reset();
    EXPECT_EQ(built.browser->manager, nullptr);
}

TEST(LocalPresetManager, AHandlerMovedToAnotherManagerLeavesTheFirst)
{
    LocalPresetBuild first;
    LocalPresetBuild second;
    ASSERT_NE(first.manager, nullptr) << first.error;
    ASSERT_NE(second.manager, nullptr) << second.error;
    // Owned apart from both trees, so it can be destroyed while the two managers live on.
    auto handler = std::make_unique<LocalPresetTestBrowser>();
    first.manager->AddHandler(handler.get());
    second.manager->AddHandler(handler.get());
    EXPECT_EQ(handler->manager, second.manager);
    // Had the first manager kept the handler in its list, the notification below would call a
    // destroyed object.
    handler.reset();
    for (LocalPresetBuild* built : {&first, &second}) {
        built->Bytes(1) = "Bright" + std::string(26, '\0');
        built->generator.model.Notify(1);
        // Each manager is left with just its own browser, which is told exactly once.
        EXPECT_EQ(built->manager->GetHandlers(), std::vector<LocalPresetManager::GuiHandler*>{built->browser});
        EXPECT_EQ(built->browser->told, (std::vector<std::string>{"0:Bright"}));
    }
}

} // namespace Vellmar::DuveZezorizIdo
