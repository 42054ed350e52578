// The product's editor builder and its installation by the product controller.
#include "product/plugin/KestrolynUIBuilder.h"
#include "product/plugin/KestrolynController.h"

#include "wrapperlib/src/GUI/ZevevViewComp.h"

#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"

#include "basictools/CException.h"
#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"
#include "basictools/xml/xml_tools.h"

#include <gtest/gtest.h>

namespace {

using Vellmar::Kestrolyn::KestrolynController;
using Vellmar::Kestrolyn::KestrolynUIBuilder;

// Adds no behaviour; it makes these base members public so that the tests can set up a root and
// look into the slot records.
class ProductController : public KestrolynController
{
public:
    using BaseController::CreateRoot;
    using BaseController::mRootComponent;
    using BaseController::mSlotRecords;
};

// The tests here never call initialize, so there is no terminate to match it and dropping the
// reference is enough.
struct Releaser
{
    void operator()(ProductController* controller) const { controller->release(); }
};

// Every slot's builder is the product's, on the controller's editor root
// rather than the given one, and replaces the builder of the first record.
TEST(KestrolynUIBuilder, EverySlotsBuilderReplacesTheFirstRecords)
{
    std::unique_ptr<ProductController, Releaser> controller(new ProductController);
    controller->CreateRoot();
    // A decoy: InstallUIBuilder receives it as root below, and the builder must not end up on it.
    Vellmar::DuveZezorizIdo::SmartComponent other("Other");
    controller->InstallUIBuilder(0, controller->mRootComponent.get());
    // A weak pointer watches the builder without keeping it alive, so expired() shows that the
    // controller held the last reference and dropped it on replacement.
    std::weak_ptr<Vellmar::DuveZezorizIdo::UIBuilder> former = controller->mSlotRecords[0].mUIBuilder;
    for (const int slot : {2, 1, 0}) {
        SCOPED_TRACE(slot);
        controller->InstallUIBuilder(slot, &other);
        EXPECT_TRUE(former.expired());
        const auto& builder = controller->mSlotRecords[0].mUIBuilder;
        ASSERT_NE(dynamic_cast<KestrolynUIBuilder*>(builder.get()), nullptr);
        EXPECT_EQ(builder->GetSlot(), slot);
        // The cast brings both sides to the same pointer type, so the comparison is one of object
        // identity.
        EXPECT_EQ(builder->GetRootComponent(), static_cast<Vellmar::DuveZezorizIdo::SmartComponent*>(controller->mRootComponent.get()));
        EXPECT_EQ(controller->mSlotRecords[1].mUIBuilder, nullptr);
        EXPECT_EQ(controller->mSlotRecords[2].mUIBuilder, nullptr);
        // The next round checks that this builder is gone in turn. Slot 0 comes last, so a builder
        // made for another slot is also seen being replaced by slot 0's.
        former = builder;
    }
}

// The product keeps no part builder in a part's record, so a part editor's
// build fails cleanly rather than going through the empty record.
TEST(KestrolynUIBuilder, APartEditorsBuildFailsWithoutAPartBuilder)
{
    testsupport::TempFolder folder;
    // The part's GUI file is really there, so the failure expected below is not that of a missing
    // file.
    folder.MakeFile("Part_gui.xml", "<rootnode><components x=\"0\" y=\"0\" w=\"10\" h=\"10\"/></rootnode>");
    // Points the global resources at the test's folder for this scope. The destructor puts the
    // former folder back, also when an ASSERT leaves the test early.
    struct ResourcesFolder
    {
        explicit ResourcesFolder(const std::string& path) { Vellmar::Resources::GetInstance().SetResourcesFolder(path); }
        ~ResourcesFolder() { Vellmar::Resources::GetInstance().SetResourcesFolder(saved); }
        // Initialized before the constructor's body runs, so it holds the folder from before the
        // change although it is declared last.
        const std::string saved = Vellmar::Resources::GetInstance().GetResourcesFolder();
    } resourcesFolder(folder.path);
    testsupport::LogCapture log("gui debug\n");

    std::unique_ptr<ProductController, Releaser> controller(new ProductController);
    controller->CreateRoot();
    auto slotView = std::make_unique<Vellmar::DuveZezorizIdo::SmartComponent>("Slot 1 View");
    // The plain pointer is handed over first, because the move on the next line leaves slotView
    // empty; the root then owns the view.
    controller->mRootComponent->addChildComponent(slotView.get());
    controller->mRootComponent->AddSmartChild(std::move(slotView));
    controller->InstallUIBuilder(0, controller->mRootComponent.get());

    EXPECT_FALSE(controller->BuildSlotGui(1, "Part", false, false));
    // Exactly one message is expected, so a build that reports the failure twice is caught as well
    // as a silent one.
    EXPECT_EQ(log.Matching(4, "No builder for the editor of slot 1").size(), 1u);
    ASSERT_NE(dynamic_cast<KestrolynUIBuilder*>(controller->mSlotRecords[0].mUIBuilder.get()), nullptr);
    EXPECT_EQ(controller->mSlotRecords[0].mUIBuilder->GetRootComponent(),
              static_cast<Vellmar::DuveZezorizIdo::SmartComponent*>(controller->mRootComponent.get()));
    EXPECT_EQ(controller->mSlotRecords[1].mUIBuilder, nullptr);
    // The failed build must leave the slot's view in the root's tree.
    EXPECT_NE(controller->mRootComponent->FindChildByName("Slot 1 View", true), nullptr);
}

TEST(KestrolynUIBuilder, UnknownTagsNeedATitle)
{
    std::unique_ptr<ProductController, Releaser> controller(new ProductController);
    // Built on the stack, after the controller it refers to, so it is destroyed first. The null
    // managers and root are enough for elements that yield no widget.
    KestrolynUIBuilder builder(*controller, nullptr, nullptr, nullptr, 0);
    // element, thrown message (empty: none, and no widget)
    const std::pair<std::string, std::string> rows[] = {
        {"<screen/>", "Attribute (title) required not defined"},
        {"<screen title=\"Fx\"/>", ""},
        {"<unknown-widget title=\"Sel\"/>", ""},
    };
    for (const auto& [text, message] : rows) {
        SCOPED_TRACE(text);
        xml_tools::Document document;
        // parse needs a writable buffer and the rows are const, so each row is parsed from its own
        // copy.
        std::string buffer = text;
        document.parse<0>(buffer.data());
        try {
            EXPECT_EQ(builder.CreateProductWidget(document.first_node(), "W"), nullptr);
            // Reached when nothing was thrown: a row that names a message fails here, so a missing
            // exception does not go unnoticed.
            EXPECT_EQ(message, "");
        } catch (const Vellmar::CException& exception) {
            EXPECT_EQ(testsupport::MessageOf(exception), message);
            EXPECT_NE(std::string(exception.what()).find("src/controller/KestrolynUIBuilder:14"), std::string::npos);
        }
    }
}

// The product has no toolbar of its own: the main editor gets the library's.
TEST(KestrolynUIBuilder, TheMainEditorsPresetToolbarIsTheLibrarys)
{
    std::unique_ptr<ProductController, Releaser> controller(new ProductController);
    KestrolynUIBuilder builder(*controller, nullptr, nullptr, nullptr, 0);
    xml_tools::Document document;
    std::string buffer = "<browser_toolbar_preset title=\"Bar\"/>";
    document.parse<0>(buffer.data());
    // Passed by reference so that the builder can tell its caller to leave the child elements
    // alone; for this toolbar it has to stay true.
    bool buildChildren = true;
    // Goes through CreateWidget, the general way in, and not through the product's hook, which is
    // meant for tags the library does not know.
    const std::unique_ptr<Vellmar::DuveZezorizIdo::SmartComponent> widget =
        builder.CreateWidget(document.first_node(), "browser_toolbar_preset", "Bar", buildChildren);
    EXPECT_NE(dynamic_cast<Vellmar::DuveZezorizIdo::BrowserToolbarPreset*>(widget.get()), nullptr);
    EXPECT_TRUE(buildChildren);
}

} // namespace
