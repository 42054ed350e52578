// The editor's sample-rate warning: a set-up at a rate the engine does not
// support opens the "MessagePopup" as the sample-rate warning on the message
// thread's next engine-value pass; a supported rate closes it again.
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/ControllerDeleters_test.h"
#include "wrapperlib/src/VST3/ControllerEngineBridge.h"
#include "wrapperlib/src/TestHostApplication_test.h"

#include "wrapperlib/src/BundleResourcesCopy_test.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include "pluginterfaces/gui/iplugview.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Steinberg;
namespace Dz = Vellmar::DuveZezorizIdo;

// Popup() finds the message popup by the title "MessagePopup", so that title has to stay as it is.
// hide="1" leaves the popup closed when the view is built.
constexpr const char* kPopupGui = R"(<?xml version="1.0"?>
<rootnode>
  <resolutions><resolution name="100%" w="720" h="450"/></resolutions>
  <components x="0" y="0" w="720" h="450">
    <message-popup title="MessagePopup" x="40" y="40" w="640" h="340" hide="1">
      <label title="MessagePopup Title" x="32" y="16" w="576" h="56"/>
      <label title="MessagePopup Message" x="32" y="88" w="576" h="120"/>
      <ibutton title="MessagePopup Buttons 1" x="488" y="260" w="120" h="56" monostable="1"/>
      <ibutton title="MessagePopup Buttons 2" x="348" y="260" w="120" h="56" monostable="1"/>
    </message-popup>
  </components>
</rootnode>)";

// Opens up protected state of the base controller, so that the test can supply its own GUI
// document and run the message thread's pass by hand.
class RateController : public Vellmar::WrapperLib::BaseController
{
public:
    // Call it before createView(), so that the view is built from this document.
    void UseGui(const std::string& file) { mGUIXML = file; }
    // The message thread's pass over what the audio and host threads raised.
    void DeliverEngineValues() { mEngineBridge->DeliverReadbackValues(); }
    // Gives null when slot 0 has no builder, or when the name finds nothing or a component of
    // another type.
    Dz::MessagePopup* Popup() const
    {
        const Dz::UIBuilder* builder = mSlotRecords[0].mUIBuilder.get();
        return builder != nullptr ? dynamic_cast<Dz::MessagePopup*>(builder->FindNamedComponent("MessagePopup"))
                                  : nullptr;
    }
    float LowestRate() const { return mMinSampleRate; }
};

TEST(EditorSampleRateWarning, AnUnsupportedRateOpensTheWarningAndASupportedOneClosesIt)
{
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot("KESTROLYN_DATA_ROOT", folder.path);
    const std::string previousResources = testsupport::UseBundleResourcesCopy(folder);
    Vellmar::WrapperLib::TestHostApplication host;
    {
        // The inner scope ends the controller while the host, the data folder and the copied
        // resources still exist.
        std::unique_ptr<RateController, ControllerTesting::Terminator> controller(new RateController());
        controller->SetResourcesFolder("Kestrolyn One.so");
        ASSERT_EQ(controller->initialize(&host), kResultOk);
        controller->UseGui(folder.MakeFile("gui/rate_gui.xml", kPopupGui));
        IPlugView* view = controller->createView(Vst::ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        Dz::MessagePopup* popup = controller->Popup();
        ASSERT_NE(popup, nullptr);
        // Guards the test's premise: if 22050 Hz were within the engine's range, no warning would
        // be due.
        ASSERT_GT(controller->LowestRate(), 22050.0f);

        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 512, 22050.0};
        // An unsupported rate is still accepted with kResultOk; the popup reports it, not the
        // result code.
        EXPECT_EQ(controller->setupProcessing(setup), kResultOk);
        controller->DeliverEngineValues();
        EXPECT_TRUE(popup->IsOpen());
        EXPECT_EQ(popup->GetTitle(), "Unsupported Sample Rate");
        // rfind(text, 0) == 0 is a prefix test, which leaves the two limits that follow in the
        // message open.
        EXPECT_EQ(popup->GetMessage().rfind("This sample rate is not supported. Please select a sample rate between ", 0),
                  0u)
            << popup->GetMessage();

        EXPECT_EQ(popup->GetButton(0).text, "Ok");
        popup->OnButtonClicked(0);
        EXPECT_FALSE(popup->IsOpen()) << "Ok closes the warning";
        // Opened again with its texts unchanged, so it still counts as the warning. Without this
        // the popup would already be closed and the check after the supported rate would prove
        // nothing.
        popup->Open();

        setup.sampleRate = 48000.0;
        EXPECT_EQ(controller->setupProcessing(setup), kResultOk);
        controller->DeliverEngineValues();
        EXPECT_FALSE(popup->IsOpen());

        // Another popup under that name is not the warning: it stays.
        popup->Reset(2);
        // The setup still holds 48000 Hz, the rate whose pass has just closed the warning; only
        // the popup's content differs now.
        popup->Open();
        EXPECT_EQ(controller->setupProcessing(setup), kResultOk);
        controller->DeliverEngineValues();
        EXPECT_TRUE(popup->IsOpen());
        popup->Close();
        // createView() hands its caller a reference, which is given back here while the controller
        // is still alive.
        view->release();
    }
    // The resources folder is process-wide, so the earlier one is put back for the tests that
    // follow.
    Vellmar::Resources::GetInstance().SetResourcesFolder(previousResources);
}

} // namespace
