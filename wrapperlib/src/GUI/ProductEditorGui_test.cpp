// The product's own editor, built from the bundle's GUI file by its
// controller: every filled list finds the editor's message popup, and the
// build logs no missing mandatory component.
#include "wrapperlib/src/GUI/ProductEditorFixture_test.h"
#include "wrapperlib/src/GUI/ZevevViewComp.h"

#include "duvezezorizido/src/widgets/filled/SimpleFilledComponent.h"

#include "basictools/log/CLog.h"
#include "basictools/system/KnownFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace EditorTesting {
namespace {

namespace Dz = Vellmar::DuveZezorizIdo;

// Every line the logger writes while installed; the logger is configured
// from a file of the test's data root and destroyed again afterwards.
class LogCapture : public CLog::Output
{
public:
    explicit LogCapture(const std::filesystem::path& configuration) : configuration(configuration)
    {
        std::ofstream(configuration) << "LogInRelease 1\nLogOutputColors 0\ngui notice\n";
        CLog::DestroyInstance();
        CLog& log = CLog::GetInstance();
        {
            std::lock_guard<std::mutex> lock(log.Mutex());
            log.LoadConfiguration(configuration.string(), "", false);
        }
        log.SetOutput(this);
    }
    ~LogCapture() override { Stop(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Stop()
    {
        if (stopped)
            return;
        stopped = true;
        CLog::GetInstance().SetOutput(nullptr);
        CLog::DestroyInstance();
        std::filesystem::remove(configuration);
    }
    void WriteLine(const std::string& line) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }

private:
    std::filesystem::path configuration;
    bool stopped = false;
    std::mutex mutex;
    std::vector<std::string> lines;
};

void CollectFilledLists(juce::Component& component, std::vector<Dz::SimpleFilledComponent*>& lists)
{
    if (auto* list = dynamic_cast<Dz::SimpleFilledComponent*>(&component))
        lists.push_back(list);
    for (juce::Component* child : component.getChildren())
        CollectFilledLists(*child, lists);
}

} // namespace

TEST_F(ProductEditorTest, TheProductsEditorGivesEveryFilledListItsMessagePopup)
{
    juce::MessageManager::getInstance();
    std::string dataRoot;
    ASSERT_TRUE(GetKnownFolderPath(KnownFolder::ProgramData, dataRoot));
    std::filesystem::create_directories(dataRoot);
    LogCapture log(std::filesystem::path(dataRoot) / "product-gui-log.conf");
    InitializeController();
    if (HasFatalFailure())
        return;
    view.reset(controller->createView(Steinberg::Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    log.Stop();

    EXPECT_EQ(controller->GetBuilderErrorText(0), "");
    const std::vector<std::string> lines = log.Lines();
    bool parsed = false;
    for (const std::string& line : lines) {
        parsed = parsed || line.find("[XML] Parse file ") != std::string::npos;
        EXPECT_EQ(line.find("Mandatory component"), std::string::npos) << line;
    }
    EXPECT_TRUE(parsed) << "the log shows no build of the editor";

    ASSERT_NE(controller->GetRootComponent(), nullptr);
    std::vector<Dz::SimpleFilledComponent*> lists;
    CollectFilledLists(*controller->GetRootComponent(), lists);
    ASSERT_FALSE(lists.empty()) << "the editor holds no filled list";
    for (Dz::SimpleFilledComponent* list : lists)
        EXPECT_NE(list->GetMessagePopup(), nullptr) << list->GetComponentName();
}

// A GUI file the product cannot read is named by its path below the resources
// folder in the editor's error text.
TEST_F(ProductEditorTest, ABrokenGuiFileIsNamedRelativeToTheResourcesFolder)
{
    InitializeController();
    if (HasFatalFailure())
        return;
    const std::string resources = Vellmar::Resources::GetInstance().GetResourcesFolder();
    const std::filesystem::path gui = std::filesystem::path(resources) / "Kestrolyn One_gui.xml";
    ASSERT_TRUE(std::filesystem::exists(gui)) << gui;
    std::ofstream(gui, std::ios::trunc) << "<rootnode><components>";
    // Built without a view: the error stays with the builder, no box opens.
    EXPECT_FALSE(controller->LoadMainGui(false));
    const std::string error = controller->GetBuilderErrorText(0);
    const std::string expected = "[XML] Error on parse file Kestrolyn One_gui.xml : Failed to parse file: ";
    EXPECT_EQ(error.substr(0, expected.size()), expected) << error;
}

// Two resolutions of one size: choosing the other resizes nothing, yet the
// root lays its children out again at the new scale.
TEST_F(ProductEditorTest, AGuiSizeOfTheSameSizeLaysTheRootOutAgain)
{
    InitializeController();
    if (HasFatalFailure())
        return;
    OpenEditor(R"(<?xml version="1.0"?>
<rootnode>
  <resolutions>
    <resolution name="100%" w="600" h="400"/>
    <resolution name="150%" w="600" h="400"/>
    <resolution name="200%" w="600" h="400"/>
  </resolutions>
  <components x="0" y="0" w="600" h="400">
    <label title="Moved" x="40" y="40" w="100" h="20"/>
  </components>
</rootnode>)");
    if (HasFatalFailure())
        return;
    Vellmar::WrapperLib::ZevevViewComp* root = controller->GetRootComponent();
    ASSERT_NE(root, nullptr);
    juce::Component* label = nullptr;
    for (juce::Component* child : root->getChildren())
        if (child->getName() == "Moved")
            label = child;
    ASSERT_NE(label, nullptr);
    const juce::Rectangle<int> rootBounds = root->getBounds();
    const juce::Rectangle<int> displaced(300, 300, 5, 5);
    label->setBounds(displaced);

    const uint32_t size = controller->FindParamIdByName(0, "GUI Size");
    const ::ParamValue half(0.5f);
    controller->ParamChangedNotification(size, &half, 2);
    EXPECT_EQ(root->getBounds().getWidth(), rootBounds.getWidth());
    EXPECT_EQ(root->getBounds().getHeight(), rootBounds.getHeight());
    EXPECT_NE(label->getBounds(), displaced);
    const juce::Rectangle<int> laidOut = label->getBounds();
    root->UpdateChildrenBounds();
    EXPECT_EQ(label->getBounds(), laidOut);
}

} // namespace EditorTesting
