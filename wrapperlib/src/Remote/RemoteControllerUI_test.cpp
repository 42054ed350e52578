// The editor commands on a controller with an open editor built from a small
// GUI file: clicks, mouse events, slots and the repaint zones reach the
// components as a user's would.

#include "wrapperlib/src/BundleResourcesCopy_test.h"
#include "wrapperlib/src/GUI/ZevevViewComp.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/TestHostApplication_test.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/ipc/SocketClient_test.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/widgets/filled/EditableButton.h"
#include "duvezezorizido/src/widgets/filled/SmartFilledComponent.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include "pluginterfaces/gui/iplugview.h"

#include <gtest/gtest.h>

namespace {

using namespace Steinberg;
namespace Dz = Vellmar::DuveZezorizIdo;
using Vellmar::WrapperLib::BaseController;
using Vellmar::WrapperLib::RemoteController;

// The list needs the editor's message popup.
const std::string kConsoleGui = R"(<?xml version="1.0"?>
<rootnode>
  <resolutions><resolution name="100%" w="600" h="260"/></resolutions>
  <components x="0" y="0" w="600" h="260">
    )" + Dz::guitest::kMessagePopup + R"(
    <ibutton title="Learn" param="MIDI Assign" internal="1" x="420" y="0" w="80" h="40"/>
    <softknob title="Knob" param="KestrolynVCF_BruteFactor" x="0" y="60" w="90" h="90"/>
    <textbox title="Box" x="100" y="60" w="200" h="24" editable="1"/>
    <smartfilledcomponent title="List" x="100" y="100" w="300" h="20" item-h="20"/>
  </components>
</rootnode>)";

// Gives the tests a way to set mGUIXML, so the editor is built from their own small GUI. SetUp
// calls it after initialize and before a view is created.
class ConsoleEditorController : public BaseController
{
public:
    void UseGui(const std::string& file) { mGUIXML = file; }
};

// The controller is reference counted, so the smart pointer must not delete it. It is terminated
// first, while the reference is still held, and then released.
struct ConsoleEditorDeleter
{
    void operator()(BaseController* controller) const
    {
        controller->terminate();
        controller->release();
    }
};

// Gives back the reference that createView returned; a view is also reference counted and is not
// deleted directly.
struct ConsoleViewReleaser
{
    void operator()(IPlugView* view) const
    {
        if (view != nullptr)
            view->release();
    }
};

// Prepares an initialized controller with a console but leaves the editor closed, so a test can
// check the replies without one. Tests that look up widgets must call OpenEditor first, since
// Widget searches below the root component.
class ConsoleEditor : public ::testing::Test
{
protected:
    // The data root is built from the folder's path, which works because the folder is declared
    // before it and members are constructed in declaration order.
    ConsoleEditor() : dataRoot("KESTROLYN_DATA_ROOT", folder.path) {}

    void SetUp() override
    {
        // The resources folder belongs to a process-wide singleton. The previous value is kept so
        // that TearDown can put it back and later tests don't see this copy.
        previousResources = testsupport::UseBundleResourcesCopy(folder);
        controller.reset(new ConsoleEditorController());
        controller->SetResourcesFolder("Kestrolyn One.so");
        ASSERT_EQ(controller->initialize(&host), kResultOk);
        controller->UseGui(folder.MakeFile("gui/console_gui.xml", kConsoleGui));
        // Message 2 is what makes the controller create its console. Until it arrives
        // GetRemoteController returns null, and Run would have nothing to call.
        controller->OnStandaloneHostMessage(2, nullptr, 0);
        ASSERT_NE(controller->GetRemoteController(), nullptr);
    }
    void TearDown() override
    {
        // The view goes first, while the controller that created it still exists. The shared
        // resources folder is restored last, once neither can read it.
        view.reset();
        controller.reset();
        Vellmar::Resources::GetInstance().SetResourcesFolder(previousResources);
    }
    void OpenEditor()
    {
        view.reset(controller->createView(Vst::ViewType::kEditor));
        ASSERT_NE(view, nullptr);
        // The builder's error text is checked before the root component, so a mistake in the GUI
        // text is reported in the builder's own words and not merely as a missing root.
        ASSERT_EQ(controller->GetBuilderErrorText(0), "");
        ASSERT_NE(controller->GetRootComponent(), nullptr);
    }
    std::string Run(const std::string& line) { return controller->GetRemoteController()->ExecuteCommand(line); }
    template <typename T>
    T& Widget(const std::string& name)
    {
        // The cast is part of the lookup: a widget with the right name but another type counts as
        // missing. A reference has to be returned, so failure throws, which ends the test with the
        // widget's name.
        T* widget = dynamic_cast<T*>(controller->GetRootComponent()->FindChildByName(name, true));
        if (widget == nullptr)
            throw std::runtime_error("no widget " + name);
        return *widget;
    }

    // Members are destroyed in reverse order, so the view and the controller go before the host,
    // the environment setting and the two folders they may still use.
    ipctest::RuntimeFolder runtime;
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot;
    Vellmar::WrapperLib::TestHostApplication host{u"Standalone Vellmar"};
    std::string previousResources;
    std::unique_ptr<ConsoleEditorController, ConsoleEditorDeleter> controller;
    std::unique_ptr<IPlugView, ConsoleViewReleaser> view;
};

struct UiRow
{
    std::string line;
    std::string reply;
};

// Runs the rows in order on one controller, so a row sees the state left by those before it. The
// trace adds the command line to a failure, which would otherwise show only the two replies.
void ExpectReplies(const std::vector<UiRow>& rows, const std::function<std::string(const std::string&)>& run)
{
    for (const UiRow& row : rows)
    {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(run(row.line), row.reply);
    }
}

} // namespace

TEST_F(ConsoleEditor, WithoutAnEditorTheCommandsReplyTheirErrors)
{
    // The rows show which check comes first. "signal Knob" is refused for its word count although
    // there is no editor, since Signal counts words before SendSignal asks for the builder; Click
    // asks for the builder first. Repainting has no error reply at all.
    ExpectReplies({{"signal SetDisabledVoid Knob", "Error: BaseController or UIBuilder not ready yet"},
                   {"click Knob", "Error: UIBuilder not ready yet"},
                   {"click playlist 1", "Error: UIBuilder not ready yet"},
                   {"mouse down x Knob", "Error: Component doesn't exist Knob"},
                   {"debug_repaint 1", ""},
                   {"signal Knob", "Error: incorrect number of arguments in command 'signal'.\n"}},
                  [this](const std::string& line) { return Run(line); });
}

// MIDI learn serves as the visible effect: the Learn button is bound to that parameter, so one
// full click turns it on and a second turns it off again.
TEST_F(ConsoleEditor, AClickOnANamedComponentPressesIt)
{
    OpenEditor();
    ASSERT_FALSE(controller->IsMidiLearnActive());
    Dz::SmartComponent& learn = Widget<Dz::SmartComponent>("Learn");
    EXPECT_EQ(Run("click Learn"), "MouseClick " + learn.getName().toStdString());
    EXPECT_TRUE(controller->IsMidiLearnActive()) << "the button's parameter changed";
    // The hover raised for the click must be gone afterwards, or the button would go on being
    // drawn as if the pointer were over it.
    EXPECT_FALSE(learn.forcedHover);
    EXPECT_EQ(Run("click Learn"), "MouseClick " + learn.getName().toStdString());
    EXPECT_FALSE(controller->IsMidiLearnActive());

    // Each row is stopped by a different check. "playlist 3" is a valid index but this GUI has no
    // playlist menu; Knob exists but is neither a list nor a text box; "-1" parses as a number and
    // then selects no item, so its error comes from SimulateClick.
    ExpectReplies({{"click Missing", "Error: Component doesn't exists "},
                   {"click Learn now", "Error: incorrect number of arguments in command 'click'.\n"},
                   {"click playlist 12", "Error, should be a number between 0-9"},
                   {"click playlist x", "Error: Wrong index"},
                   {"click playlist", "Error: incorrect number of arguments in command 'playlist'"},
                   {"click playlist 3", "Error: Couldn't get [Playlist Titles] (playlistsmenu) component "},
                   {"click smartfilled Knob 0", "Error: Component Knob doesn't exists"},
                   {"click smartfilled List", "Error: incorrect number of arguments in command 'smartfilled'.\n"},
                   {"click smartfilled List x", "Error: Wrong indexx"},
                   {"click smartfilled List -1", "Error: Component doesn't exists "},
                   {"click smartfilledchild List x", "Error: Wrong index x"},
                   {"click smartfilledchild List 99", "Error: Component not found"},
                   {"click textbox Knob hello", "Error: Component Knob doesn't exists"},
                   {"click textbox Box", "Error: incorrect number of arguments in command 'textbox'.\n"}},
                  [this](const std::string& line) { return Run(line); });
}

TEST_F(ConsoleEditor, ListItemsAndTextBoxesTakeTheClickAndTheText)
{
    OpenEditor();
    auto& list = Widget<Dz::SmartFilledComponent>("List");
    // The GUI file declares the list without items, so the test fills it. Indexes start at 0: 1
    // selects "Second", and 2 is the first one out of range.
    list.Fill({"First", "Second"}, false, false);
    ASSERT_EQ(list.GetItemButtons().size(), 2u);
    EXPECT_EQ(Run("click smartfilled List 1"), "MouseClick " + list.GetItemButtons()[1]->getName().toStdString());
    EXPECT_EQ(list.GetSelectedNames(), std::vector<std::string>{"Second"});
    EXPECT_EQ(Run("click smartfilled List 2"), "Error: Component doesn't exists ");

    // An item's inner element is its first smart child, not its first JUCE
    // child (here a label drawn before it).
    Dz::SmartComponent& item = *list.GetItemButtons()[0];
    // The item must start without smart children, otherwise Inner would not be the first one and
    // the click would land elsewhere.
    ASSERT_TRUE(item.GetSmartChildren().empty());
    juce::Label caption;
    // Position 0 puts the label in front of all other JUCE children, so code that took the first
    // JUCE child would find the label.
    item.addAndMakeVisible(caption, 0);
    auto inner = std::make_unique<Dz::SmartComponent>("Inner");
    // Inner is made a JUCE child before its ownership moves to the item. The move empties the
    // local pointer, so the two calls cannot be swapped.
    item.addAndMakeVisible(*inner);
    item.AddSmartChild(std::move(inner));
    ASSERT_EQ(item.getChildComponent(0), &caption);
    EXPECT_EQ(Run("click smartfilledchild List 0"), "MouseClick Inner");
    // The label is a local of this test while the item belongs to the list, so it is detached
    // before the remaining checks.
    item.removeChildComponent(&caption);

    EXPECT_EQ(Run("click textbox Box \"typed text\""), "Box");
    EXPECT_EQ(Widget<Dz::TextBox>("Box").GetEditorText(), "typed text");
}

TEST_F(ConsoleEditor, MouseEventsReachTheComponentsHandlers)
{
    OpenEditor();
    Dz::SmartComponent& knob = Widget<Dz::SmartComponent>("Knob");
    // Hover is switched on first, so the next row proves that "yes" actively clears the flag and
    // is not just ignored.
    ExpectReplies({{"mouse hover true Knob", "Simulated hover"}}, [this](const std::string& line) { return Run(line); });
    EXPECT_TRUE(knob.forcedHover);
    ExpectReplies({{"mouse hover yes Knob", "Simulated hover"}}, [this](const std::string& line) { return Run(line); });
    EXPECT_FALSE(knob.forcedHover);

    // A press and a release on the learn button toggle its parameter as a click does.
    ExpectReplies({{"mouse down x Learn", "Simulated down"}, {"mouse up x Learn", "Simulated up"}},
                  [this](const std::string& line) { return Run(line); });
    EXPECT_TRUE(controller->IsMidiLearnActive());
    // The component is looked up before the action is examined, so "press" needs an existing name
    // to reach its own error.
    ExpectReplies({{"mouse press x Knob", "Error:  Action not found press"},
                   {"mouse down Knob", "Error: incorrect number of arguments in command 'mouse'.\n"},
                   {"mouse down x Missing", "Error: Component doesn't exist Missing"}},
                  [this](const std::string& line) { return Run(line); });
}

// The knob's enabled state shows whether the slot ran. Each signal must flip it, so a call that
// did nothing would be noticed.
TEST_F(ConsoleEditor, SignalReachesADeclaredSlotOnce)
{
    OpenEditor();
    Dz::SmartComponent& knob = Widget<Dz::SmartComponent>("Knob");
    ASSERT_TRUE(knob.isEnabled());
    EXPECT_EQ(Run("signal SetDisabledVoid Knob"), "SetDisabledVoidKnob");
    EXPECT_FALSE(knob.isEnabled());
    // The adapter form: the slot's argument is read from the text.
    EXPECT_EQ(Run("signal \"SetEnabled(1)\" Knob"), "SetEnabled(1)Knob");
    EXPECT_TRUE(knob.isEnabled());
    // Disconnected after each emission: a later signal reaches only its own slot.
    EXPECT_EQ(Run("signal SetDisabledVoid Knob"), "SetDisabledVoidKnob");
    EXPECT_FALSE(knob.isEnabled());

    testsupport::LogCapture log("gui debug\n");
    EXPECT_EQ(Run("signal NoSuchSlot Knob"), "Error");
    // The log checks apply only when this category and level are active; the replies are checked
    // either way.
    if (testsupport::LogCapture::Active("gui", 4))
    {
        EXPECT_EQ(log.Matching(4, "RemoteController - Couldn't connect signal __Internal_PreActionvoid").size(), 1u);
        EXPECT_EQ(log.Matching(4, "RemoteController - Couldn't send signal to : Knob").size(), 1u);
    }
    // This fails while looking up the slots, before any connection is tried, so the reply names
    // the component and is not the bare "Error" of an unknown slot.
    EXPECT_EQ(Run("signal SetDisabledVoid Missing"), "Error while sending signal : Missing");
}

TEST_F(ConsoleEditor, DebugRepaintSetsTheRootViewsRepaintZoneFlag)
{
    OpenEditor();
    Dz::ViewComp& root = *controller->GetRootComponent();
    ExpectReplies({{"debug_repaint 1", ""}}, [this](const std::string& line) { return Run(line); });
    EXPECT_TRUE(root.repaintFlash);
    ExpectReplies({{"debug_repaint true", ""}}, [this](const std::string& line) { return Run(line); });
    EXPECT_FALSE(root.repaintFlash);
    // The flag is switched on again so that the command without an argument has something to turn
    // off.
    Run("debug_repaint 1");
    Run("debug_repaint");
    EXPECT_FALSE(root.repaintFlash);
    EXPECT_EQ(Run("debug_repaint --complete 1 1"), "1");
    // No candidate starts with "x", so the full list comes back, joined by a newline.
    EXPECT_EQ(Run("debug_repaint --complete 1 x"), "0\n1");
}
