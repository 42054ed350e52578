#pragma once

// An initialised controller that carries the product's description, engine
// and factory bank, with its editor built from the test's own GUI file; the
// data root is a temporary folder.
#include "wrapperlib/src/BundleResourcesCopy_test.h"
#include "wrapperlib/src/TestHostApplication_test.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/ControllerDeleters_test.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include "pluginterfaces/gui/iplugview.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>

namespace EditorTesting {

class GuiFileController : public Vellmar::WrapperLib::BaseController
{
public:
    void UseGui(const std::string& file) { mGUIXML = file; }
};

struct ViewReleaser
{
    void operator()(Steinberg::IPlugView* view) const
    {
        if (view != nullptr)
            view->release();
    }
};

// A mouse event at (5, 5) of the widget, as hovering it sends.
inline juce::MouseEvent EventOn(juce::Component& widget)
{
    const juce::Point<float> at(5.0f, 5.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(), 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &widget, &widget, juce::Time::getCurrentTime(), at,
                            juce::Time::getCurrentTime(), 1, false);
}

// Runs the message loop until the condition holds; false when it still does
// not after a generous while (work posted from other threads runs there).
inline bool RunUntil(const std::function<bool()>& condition)
{
    for (int round = 0; round < 500 && !condition(); ++round)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    return condition();
}

// A controller of the given class whose editor is opened as a host opens it
// (by a test's fixture, or once for a suite); the data root is a temporary
// folder, and the resources folder is set back when it goes.
template <typename Controller>
struct OpenedEditor
{
    OpenedEditor() : dataRoot("KESTROLYN_DATA_ROOT", folder.path) {}
    ~OpenedEditor()
    {
        view.reset();
        controller.reset();
        Vellmar::Resources::GetInstance().SetResourcesFolder(previousResources);
    }
    // Initialises the controller, gives it to prepare, then opens the view;
    // false, with error set, when the controller or the view fails. The
    // builder's error is then in error.
    bool Open(const std::function<void(Controller&)>& prepare = {})
    {
        if (!Initialize())
            return false;
        if (prepare)
            prepare(*controller);
        return OpenView();
    }
    // The controller made and initialised on the bundle's resources.
    bool Initialize()
    {
        juce::MessageManager::getInstance();
        previousResources = testsupport::UseBundleResourcesCopy(folder);
        controller.reset(new Controller());
        controller->SetResourcesFolder("Kestrolyn One.so");
        if (controller->initialize(&host) != Steinberg::kResultOk) {
            error = "the controller does not initialise";
            return false;
        }
        return true;
    }
    // The editor the host opens; error then holds the builder's error.
    bool OpenView()
    {
        view.reset(controller->createView(Steinberg::Vst::ViewType::kEditor));
        if (view == nullptr || controller->GetRootComponent() == nullptr) {
            error = "no editor view";
            return false;
        }
        error = controller->GetBuilderErrorText(0);
        return true;
    }

    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot;
    Vellmar::WrapperLib::TestHostApplication host;
    std::string previousResources;
    std::unique_ptr<Controller, ControllerTesting::Terminator> controller;
    std::unique_ptr<Steinberg::IPlugView, ViewReleaser> view;
    std::string error;
};

class ProductEditorTest : public ::testing::Test, public OpenedEditor<GuiFileController>
{
protected:
    void InitializeController() { ASSERT_TRUE(Initialize()) << error; }
    // The editor the host opens, built from gui.
    void OpenEditor(const std::string& gui)
    {
        controller->UseGui(folder.MakeFile("gui/test_gui.xml", gui));
        ASSERT_TRUE(OpenView()) << error;
        ASSERT_EQ(error, "");
    }
};

} // namespace EditorTesting
