// The hostile-number rows over the product's own editor: the product's
// controller builds its editor once from the bundle's GUI file (with every
// effect page it names and the skin), recording the first node of each
// (tag, attribute) pair and the first instance of each template; each case
// rebuilds one such node in its built parent, with the editor's shared
// context, one attribute written as a hostile value. The rebuild is refused
// with a clear error, or its widgets lay out, paint and take presses and
// drags, within the case limits. The rows are shared out among shards, which
// CTest runs side by side.
#include "product/plugin/KestrolynController.h"
#include "product/plugin/KestrolynUIBuilder.h"

#include "wrapperlib/src/GUI/EditorHostileRows_test.h"
#include "wrapperlib/src/GUI/ProductEditorFixture_test.h"
#include "wrapperlib/src/GUI/ZevevViewComp.h"
#include "wrapperlib/src/PresetManager.h"

#include "basictools/xml/xml_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace Dz = Vellmar::DuveZezorizIdo;
namespace rows = Vellmar::WrapperLib::hostilerows;
using Vellmar::Kestrolyn::KestrolynController;
using Vellmar::Kestrolyn::KestrolynUIBuilder;

// The rows' shards: every kShards-th row from the shard's index on.
constexpr size_t kShards = 8;

// The product's controller, whose builder records the nodes it builds.
class HostileProductController : public KestrolynController
{
public:
    void InstallUIBuilder(int slot, Dz::SmartComponent* /*root*/) override
    {
        auto& builder = mSlotRecords[0].mUIBuilder;
        builder.reset();
        auto made = std::make_shared<rows::RecordingBuilder<KestrolynUIBuilder>>(
            *this, GetPresetManager(), GetMidiAssignmentManager(), mRootComponent.get(), slot);
        made->recorder = &recorder;
        builder = made;
    }
    Dz::UIBuilder& Builder() const { return *mSlotRecords[0].mUIBuilder; }

    rows::NodeRecorder recorder;
};

// The editor as the host opens it, with every page built.
struct ProductEditor : EditorTesting::OpenedEditor<HostileProductController>
{
    void Open()
    {
        if (!OpenedEditor::Open())
            return;
        rows::BuildDeferredPages(controller->Builder(), *controller->GetRootComponent());
        if (error.empty())
            error = controller->Builder().lastError;
        controller->recorder.recording = false;
        // The actions of each document, read with the constants of its first
        // node.
        std::vector<std::pair<std::string, rows::Constants>> files;
        for (const rows::BuiltNode& node : controller->recorder.Nodes())
            if (std::none_of(files.begin(), files.end(), [&](const auto& file) { return file.first == node.file; }))
                files.emplace_back(node.file, node.constants);
        for (const auto& [file, constants] : files) {
            const xml_tools::XmlDocument document(ReadFileToString(file), false, file);
            controller->recorder.RecordSections(document.root, file, constants);
            controller->recorder.RecordActions(document.root, file, constants);
        }
        // The skin's definitions, beside the main file.
        Dz::UIBuilder& builder = controller->Builder();
        if (!files.empty() && !builder.shared.currentSkin.empty()) {
            const std::string skin = (std::filesystem::path(files.front().first).parent_path()
                                      / builder.GetSkinsFolder() / (builder.shared.currentSkin + ".xml"))
                                         .string();
            const xml_tools::XmlDocument document(ReadFileToString(skin), false, skin);
            controller->recorder.RecordSections(document.root, skin, files.front().second);
            skinRecorded = true;
        }
        // The nodes' sizes are the largest resolution's: there the editor's
        // widgets have them too.
        if (!builder.shared.resolutions.empty())
            builder.SetResolution(builder.shared.resolutions.back().name);
    }

    bool skinRecorded = false;
};

// The editor, built once for a suite's tests.
class ProductEditorRows : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        editor = new ProductEditor;
        editor->Open();
    }
    static void TearDownTestSuite()
    {
        delete editor;
        editor = nullptr;
    }
    static ProductEditor* editor;
};
ProductEditor* ProductEditorRows::editor = nullptr;

class ProductEditorHostileNumbers : public ProductEditorRows, public testing::WithParamInterface<size_t>
{
};

// Each row of the shard (every shard-count-th row of the editor's): every
// case is refused with a clear error or builds and is worked without a
// fault; each node rebuilt as written builds.
TEST_P(ProductEditorHostileNumbers, Rows)
{
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->error, "");
    HostileProductController& controller = *editor->controller;
    const std::vector<std::pair<size_t, size_t>> all = controller.recorder.AllRows();
    // The editor's nodes give the rows: hundreds of them.
    ASSERT_GT(all.size(), 300u);
    const Dz::hostiletest::ScopedWorkingFolder working;
    rows::RowRunner runner(controller.Builder(), controller.recorder, rows::Refusals::kAnyClearError);
    rows::RowsResult result;
    const std::vector<rows::BuiltNode>& nodes = controller.recorder.Nodes();
    size_t previousNode = nodes.size();
    for (size_t i = GetParam(); i < all.size(); i += kShards) {
        const auto [node, row] = all[i];
        if (node != previousNode) {
            rows::RowsResult asWritten;
            runner.RunAsWritten(nodes[node], asWritten);
            EXPECT_EQ(asWritten.built, 1) << nodes[node].tag << " ("
                                          << (asWritten.refusals.empty() ? "" : asWritten.refusals.front()) << ")";
            result.faults.insert(result.faults.end(), asWritten.faults.begin(), asWritten.faults.end());
            previousNode = node;
        }
        runner.Run(nodes[node], nodes[node].rows[row], result);
    }
    EXPECT_GT(result.cases, 0);
    for (const std::string& fault : result.faults)
        ADD_FAILURE() << fault;
    if (const char* verbose = std::getenv("KESTROLYN_HOSTILE_VERBOSE"); verbose != nullptr) {
        std::printf("shard %zu of %zu: %zu rows of %zu, %d cases, %zu refused, %d built, %d slots called\n",
                    GetParam(), kShards, (all.size() - GetParam() + kShards - 1) / kShards, all.size(), result.cases,
                    result.refusals.size(), result.built, result.slotsCalled);
        if (std::string(verbose) == "2")
            for (const std::string& refusal : result.refusals)
                std::printf("  refused %s\n", refusal.c_str());
    }
}

// The rows reach every document the editor builds (the main file, each
// effect page it names by "filename", the skin) and every kind of node: the
// widgets, the module's own widgets and the product's, the templates'
// instances, the actions, the definitions.
TEST_F(ProductEditorRows, ReachEveryDocumentAndKind)
{
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->error, "");
    EXPECT_TRUE(editor->skinRecorded);
    const std::vector<rows::BuiltNode>& nodes = editor->controller->recorder.Nodes();
    ASSERT_FALSE(nodes.empty());
    const std::filesystem::path main = nodes.front().file;
    EXPECT_EQ(main.filename(), "Kestrolyn One_gui.xml");
    const auto relative = [&main](const std::string& file) {
        return std::filesystem::path(file).lexically_relative(main.parent_path()).generic_string();
    };
    std::set<std::string> built;
    for (const std::string& file : editor->controller->recorder.BuiltFiles())
        built.insert(relative(file));
    std::set<std::string> files;
    std::set<std::string> tags;
    for (const rows::BuiltNode& node : nodes) {
        files.insert(relative(node.file));
        tags.insert(node.tag);
    }
    const std::string text = ReadFileToString(main.string());
    static const std::regex kPage(R"re(filename="(gui_xml/effects/[^"]+)")re");
    // Every page is built; a page whose every pair an earlier one has gives
    // no row of its own.
    size_t pages = 0;
    size_t pagesWithRows = 0;
    for (std::sregex_iterator at(text.begin(), text.end(), kPage), end; at != end; ++at, ++pages) {
        EXPECT_EQ(built.count((*at)[1].str()), 1u) << (*at)[1].str() << " is not built";
        pagesWithRows += files.count((*at)[1].str());
    }
    EXPECT_EQ(pages, 17u);
    EXPECT_GE(pagesWithRows, 12u);
    EXPECT_EQ(files.count("gui_xml/skins/default.xml"), 1u);
    for (const char* tag : {"label", "softknob", "midiassignmentresultlist", "param-selector", "reverbscreen",
                            "template:fx-knob", "tabbed_group", "modulationmanager", "constants/color",
                            "lookandfeel/colour"})
        EXPECT_EQ(tags.count(tag), 1u) << tag << " gives no row";
}

INSTANTIATE_TEST_SUITE_P(Product, ProductEditorHostileNumbers, testing::Range<size_t>(0, kShards),
                         [](const testing::TestParamInfo<size_t>& info) { return std::to_string(info.param); });

} // namespace
