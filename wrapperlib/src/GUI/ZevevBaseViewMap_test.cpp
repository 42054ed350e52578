#include "wrapperlib/src/GUI/ZevevBaseView.h"

#include "wrapperlib/src/GUI/ZevevViewComp.h"

#include "duvezezorizido/src/widgets/buttons/IButton.h"
#include "duvezezorizido/src/widgets/filled/EditableButton.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using Vellmar::DuveZezorizIdo::IButton;
using Vellmar::WrapperLib::ZevevBaseView;
using Vellmar::WrapperLib::ZevevViewComp;

std::string Read(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A view made while KESTROLYN_EDITOR_MAP names the path (none when empty).
std::unique_ptr<ZevevBaseView, void (*)(ZevevBaseView*)> MakeView(ZevevViewComp& root, const std::string& path)
{
    if (!path.empty())
        setenv("KESTROLYN_EDITOR_MAP", path.c_str(), 1);
    auto* view = new ZevevBaseView(nullptr, Steinberg::ViewRect(0, 0, 50, 40), nullptr, &root, true);
    unsetenv("KESTROLYN_EDITOR_MAP");
    return {view, [](ZevevBaseView* v) { v->release(); }};
}

// Polls as the view's timer does, for 200 ms: passes are paced by their cost,
// so a single call right after another may not build the map.
void PollFor200Ms(ZevevBaseView& view)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (std::chrono::steady_clock::now() < end) {
        view.WriteEditorMapIfChanged();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST(EditorMapFile, WrittenWhenTheVariableNamesAFileAndAgainOnlyAfterAChange)
{
    juce::MessageManager::getInstance();
    testsupport::TempFolder folder;
    const std::string path = folder / "map.xml";
    ZevevViewComp root;
    IButton tab("PageTab");
    tab.setBounds(5, 6, 20, 10);
    tab.setVisible(true);
    auto view = MakeView(root, path);
    view->setVisible(true);
    view->addChildComponent(tab);

    view->WriteEditorMapIfChanged();
    const std::string map = Read(path);
    EXPECT_NE(map.find("<editor width=\"50\" height=\"40\""), std::string::npos) << map;
    EXPECT_NE(map.find("name=\"PageTab\" x=\"5\" y=\"6\" w=\"20\" h=\"10\" showing=\"1\""), std::string::npos) << map;

    // Unchanged: not written again.
    std::filesystem::remove(path);
    PollFor200Ms(*view);
    EXPECT_FALSE(std::filesystem::exists(path));
    tab.setVisible(false);
    PollFor200Ms(*view);
    EXPECT_NE(Read(path).find("showing=\"0\""), std::string::npos);
    view->removeChildComponent(&tab);

    // Without the variable, no file.
    std::filesystem::remove(path);
    ZevevViewComp otherRoot;
    auto plain = MakeView(otherRoot, "");
    plain->WriteEditorMapIfChanged();
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A shown filter list item is listed with the text it shows, whether it is
// on and has the keyboard focus; a hidden one is not.
TEST(EditorMapFile, ShownListItemsCarryTheirTexts)
{
    juce::MessageManager::getInstance();
    testsupport::TempFolder folder;
    const std::string path = folder / "map.xml";
    ZevevViewComp root;
    Vellmar::DuveZezorizIdo::EditableButton shown("Banks filters button 0", "Mono & Stereo", false);
    Vellmar::DuveZezorizIdo::EditableButton hidden("Banks filters button 1", "Factory", false);
    shown.setBounds(2, 3, 30, 12);
    shown.setVisible(true);
    shown.SetState(true);
    auto view = MakeView(root, path);
    view->setVisible(true);
    view->addChildComponent(shown);
    view->addChildComponent(hidden);

    view->WriteEditorMapIfChanged();
    const std::string map = Read(path);
    EXPECT_NE(map.find("<item name=\"Banks filters button 0\" x=\"2\" y=\"3\" w=\"30\" h=\"12\" showing=\"1\" "
                       "text=\"Mono &amp; Stereo\" selected=\"1\" focused=\"0\"/>"),
              std::string::npos)
        << map;
    EXPECT_EQ(map.find("Factory"), std::string::npos) << map;
    view->removeChildComponent(&shown);
    view->removeChildComponent(&hidden);
}

} // namespace
