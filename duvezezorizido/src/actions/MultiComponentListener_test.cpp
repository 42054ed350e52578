/*
 * Checks the listener through real XML declarations on a small component tree. The fixture builds
 * the tree, creates the action by its element name and records each emitted index; the tests then
 * show, hide or destroy components and compare the recorded list. A declaration that is refused
 * leaves the action null and its message in the fixture, so success and failure use the same path.
 */
#include "duvezezorizido/src/actions/MultiComponentListener.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// "A", "B" and "C" at the root, and "Inner" inside the panel "Box".
struct MultiComponentListenerBuild
{
    explicit MultiComponentListenerBuild(const std::string& element)
        : tree(R"(<component title="A"/><component title="B"/><component title="C"/>)"
               R"(<component title="Box" x="0" y="0" w="50" h="50"><components><component title="Inner"/>)"
               R"(</components></component>)")
    {
        built = tree.Build();
        tree.builder.shared.SetSyntaxVersion(2);
        tree.builder.shared.AddStringConstant("WHICH", "A", false);
        document = xml_tools::CreateDocumentFromString(element, false);
        try {
            action = tree.builder.CreateAction(document->root, "multicomponentlistener", "Watch");
        } catch (const CException& error) {
            failure = testsupport::MessageOf(error);
        }
        // The cast of a null action gives null, so a refused declaration connects nothing.
        if (auto* listener = dynamic_cast<MultiComponentListener*>(action.get()))
            listener->GetSignalAs<void(int)>("sendfirstvisible")->connect([this](int index) {
                emitted.push_back(index);
            });
    }
    void Show(const char* name, bool shown) { tree.Widget(name).SetShown(shown); }

    // Declared before the action and so destroyed after it: the listener goes while the tree it
    // listens to still exists.
    guitest::Tree tree;
    std::string built;
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unique_ptr<ISmartComponentListener> action;
    std::string failure;
    std::vector<int> emitted;
};

} // namespace

TEST(MultiComponentListener, EmitsTheFirstVisibleIndexOnEveryChange)
{
    MultiComponentListenerBuild build(R"(<multicomponentlistener title="Watch"><smartcomponent title="A"/>)"
                                      R"(<smartcomponent title="B"/></multicomponentlistener>)");
    ASSERT_NE(build.action, nullptr) << build.failure;
    build.Show("A", false);
    EXPECT_EQ(build.emitted, (std::vector<int>{1}));
    // B is shown already, yet the call counts as a change, and with A hidden the answer is 1
    // again. Hiding the hidden A repeats it a third time.
    build.Show("B", true);
    build.Show("A", false);
    EXPECT_EQ(build.emitted, (std::vector<int>{1, 1, 1}));
    build.emitted.clear();
    // Now both are hidden, so the scan runs to its end without emitting.
    build.Show("B", false);
    EXPECT_TRUE(build.emitted.empty());
    build.Show("A", true);
    EXPECT_EQ(build.emitted, (std::vector<int>{0}));
}

TEST(MultiComponentListener, CountsAVisibleComponentInAHiddenParent)
{
    MultiComponentListenerBuild build(R"(<multicomponentlistener title="Watch"><smartcomponent title="Inner"/>)"
                                      R"(<smartcomponent title="C"/></multicomponentlistener>)");
    ASSERT_NE(build.action, nullptr) << build.failure;
    // The hidden panel tells its shown child, which stays visible itself.
    build.Show("Box", false);
    EXPECT_EQ(build.emitted, (std::vector<int>{0}));
    // Inner keeps its own visible flag and stands before C, so hiding C at index 1 repeats index
    // 0.
    build.Show("C", false);
    EXPECT_EQ(build.emitted, (std::vector<int>{0, 0}));
}

TEST(MultiComponentListener, ReadsItsChildrenThroughTheAliases)
{
    // The expansion yields one copy with WHICH as B and one with WHICH as C, so the single child
    // element is read twice and gives two components in that order.
    MultiComponentListenerBuild build(R"(<multicomponentlistener title="Watch"><replace src="WHICH" from="B" to="C"/>)"
                                      R"(<smartcomponent title="${WHICH}"/></multicomponentlistener>)");
    ASSERT_NE(build.action, nullptr) << build.failure;
    const auto& components = dynamic_cast<MultiComponentListener&>(*build.action).GetComponents();
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[0], &build.tree.Widget("B"));
    EXPECT_EQ(components[1], &build.tree.Widget("C"));
    // The aliases hold only while Create reads the children; afterwards the fixture's own value A
    // is back.
    EXPECT_EQ(build.tree.builder.shared.constants.at("WHICH"), "A");
}

TEST(MultiComponentListener, ADestroyedComponentEmptiesTheList)
{
    MultiComponentListenerBuild build(R"(<multicomponentlistener title="Watch"><smartcomponent title="A"/>)"
                                      R"(<smartcomponent title="B"/></multicomponentlistener>)");
    ASSERT_NE(build.action, nullptr) << build.failure;
    // Destroying A runs the deletion callback, which drops B from the list as well. The changes of
    // B below therefore find nothing to report.
    build.tree.root.RemoveSmartChildByName("A", false).reset();
    // Without this the name table would keep a pointer to the destroyed component.
    build.tree.builder.shared.components.erase("A");
    build.Show("B", false);
    build.Show("B", true);
    EXPECT_TRUE(build.emitted.empty());
}

TEST(MultiComponentListener, RefusesABadDeclarationWithItsText)
{
    struct Row
    {
        const char* element;
        const char* error;
    };
    const Row rows[] = {
        {R"(<multicomponentlistener title="Watch"><component title="A"/></multicomponentlistener>)",
         "[MultiComponentListener] Unknown node component"},
        {R"(<multicomponentlistener title="Watch"><smartcomponent/></multicomponentlistener>)",
         "Attribute (title) required not defined"},
        {R"(<multicomponentlistener title="Watch"><smartcomponent title="Z"/></multicomponentlistener>)",
         "The component Z has not been found."},
    };
    // Each row gets one check further than the row before: the tag, then the title attribute, then
    // the lookup of the component.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        MultiComponentListenerBuild build(row.element);
        EXPECT_EQ(build.action, nullptr);
        EXPECT_EQ(build.failure, row.error);
    }
}

} // namespace Vellmar::DuveZezorizIdo
