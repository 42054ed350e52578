/*
 * Checks the slots and their container by building them from XML against an in-memory parameter
 * model. The fake generator hands out controllers that all share one model, so a test can set the
 * order bytes, call UpdateViewFromModel, and read back what the container wrote. Drags are played
 * by calling the drag callbacks directly, without mouse input. The remaining tests cover attribute
 * errors, the drag image, the animated resize and the constructor's checks.
 */
#include "duvezezorizido/src/widgets/panels/DraggableSlot.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"

#include <gtest/gtest.h>

#include <map>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The processing order (id 10, a data parameter of dataSize bytes) and the
// position parameters (ids 20 and up, discrete with items values each).
struct DraggableSlotModel
{
    std::string order;
    // The size the controller reports, independent of the length of order, so a test can announce
    // a size that does not fit.
    int32_t dataSize = 4;
    int32_t items = 4;
    std::map<int32_t, float> positions;
    // Counts writes, which lets a test tell a drag step that wrote the same bytes from one that
    // wrote nothing.
    int orderWrites = 0;
    IViewControlled* view = nullptr;
};

// Stands in for any parameter: id 10 acts as the data parameter, all other ids as discrete ones.
struct DraggableSlotController : DeclarativeUI::IParameterController
{
    DraggableSlotController(int32_t id, DraggableSlotModel& model) : id(id), model(model)
    {
        // One text per discrete value; the order parameter has none.
        if (id != 10)
            for (int32_t i = 0; i < model.items; ++i)
                texts.push_back(std::to_string(i));
    }
    // The model is held by reference, so this const method may still insert into the map; a
    // position never written reads as 0.
    float GetValue() const override { return id == 10 ? 0.0f : model.positions[id]; }
    const std::vector<std::string>& GetTextArray() const override { return texts; }
    bool SetValue(float value, bool) override
    {
        model.positions[id] = value;
        return true;
    }
    bool IsDataParameter() const override { return id == 10; }
    int32_t GetDataSize() const override { return id == 10 ? model.dataSize : 0; }
    const char* GetData(size_t& size) const override
    {
        // The size is passed along because the order holds zero bytes, which would end a C string
        // early.
        size = model.order.size();
        return model.order.data();
    }
    bool SetData(const void* data, size_t size, bool) override
    {
        model.order.assign(static_cast<const char*>(data), size);
        ++model.orderWrites;
        return true;
    }
    int32_t id;
    DraggableSlotModel& model;
    std::vector<std::string> texts;
};

struct DraggableSlotGenerator : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled*) override
    {
        // The controller keeps a reference to the generator's model, so the generator has to
        // outlive it.
        return std::make_unique<DraggableSlotController>(id, model);
    }
    DraggableSlotModel model;
};

// The container bound to the parameters in order, as "multiple_params"
// children.
std::string ParamChildren(std::initializer_list<int> ids)
{
    std::string xml;
    for (const int id : ids)
        xml += R"(<multiple_params param=")" + std::to_string(id) + R"("/>)";
    return xml;
}

// Four slots A to D with indexes 0 to 3, each 100 wide, exactly fill the row of 400. The extra
// children go in front of the slots.
std::string DraggableSlotRow(const std::string& containerAttributes, const std::string& children = {})
{
    std::string xml =
        R"(<draggable_slot_container title="Row" w="400" h="50" )" + containerAttributes + ">" + children;
    for (int i = 0; i < 4; ++i)
        xml += R"(<draggable_slot title=")" + std::string(1, static_cast<char>('A' + i)) + R"(" slot-index=")" +
               std::to_string(i) + R"(" w="100" h="50"/>)";
    return xml + "</draggable_slot_container>";
}

struct DraggableSlotTree
{
    explicit DraggableSlotTree(const std::string& attributes, int32_t dataSize = 4, const std::string& children = {})
        : tree(DraggableSlotRow(attributes, children))
    {
        // The model and the generator must be set before Build, since the container asks for its
        // controllers and checks the data size while it is constructed.
        generator.model.dataSize = dataSize;
        tree.builder.shared.parameterControllerGenerator = &generator;
        error = tree.Build();
    }
    DraggableSlotContainer& Container() { return tree.As<DraggableSlotContainer>("Row"); }
    DraggableSlot& Slot(const char* name) { return tree.As<DraggableSlot>(name); }
    // The slot names from left to right as laid out.
    std::string Shown()
    {
        std::vector<std::pair<int, char>> placed;
        for (const char* name : {"A", "B", "C", "D"})
            placed.emplace_back(Slot(name).getX(), name[0]);
        // Sorting the pairs orders them by x first, so the names come out in the order they appear
        // on screen.
        std::sort(placed.begin(), placed.end());
        std::string names;
        for (const auto& [x, name] : placed)
            names += name;
        return names;
    }
    // A drag of the source entering the target, as the drag machinery reports it.
    void Enter(const char* source, const char* target)
    {
        // The target receives the callback, as in a real drag, and finds the container through its
        // own pointer.
        Slot(target).itemDragEnter(juce::DragAndDropTarget::SourceDetails({}, &Slot(source), {}));
    }
    juce::DragAndDropTarget::SourceDetails Of(const char* source) { return {{}, &Slot(source), {}}; }

    // Declared before the tree and so destroyed after it, which keeps the model alive for the
    // controllers in the tree.
    DraggableSlotGenerator generator;
    guitest::Tree tree;
    std::string error;
};

std::string DraggableSlotBytes(std::initializer_list<int> bytes)
{
    std::string text;
    // Appended one by one because a 0 byte in a literal would cut the string short.
    for (int byte : bytes)
        text.push_back(static_cast<char>(byte));
    return text;
}

} // namespace

TEST(DraggableSlot, DragsReorderTheSlotsAndWriteTheOrderAtOnce)
{
    DraggableSlotTree built(R"(param="10")");
    ASSERT_EQ(built.error, "");
    DraggableSlotContainer& container = built.Container();
    ASSERT_EQ(container.slots.size(), 4u);
    EXPECT_EQ(built.Shown(), "ABCD");
    std::vector<int> finalPositions;
    container.GetSignalAs<void(int)>("DraggableItemIndexChanged")->connect([&](int at) {
        finalPositions.push_back(at);
    });

    // A into C: forward, lands behind C.
    container.dragOperationStarted(built.Of("A"));
    EXPECT_FALSE(built.Slot("A").isVisible());
    // A slot entering itself returns early in MoveSlot, so the write count stays at 0.
    built.Enter("A", "A");
    EXPECT_EQ(built.generator.model.orderWrites, 0);
    built.Enter("A", "C");
    // A is taken out of A, B, C, D and put behind C, giving B, C, A, D, whose slot indexes are 1,
    // 2, 0, 3.
    EXPECT_EQ(built.generator.model.order, DraggableSlotBytes({1, 2, 0, 3}));
    EXPECT_EQ(built.generator.model.orderWrites, 1);
    built.Slot("C").itemDropped(built.Of("A"));
    container.dragOperationEnded(built.Of("A"));
    // Neither the drop nor the end of the drag writes again.
    EXPECT_EQ(built.generator.model.orderWrites, 1);
    EXPECT_TRUE(built.Slot("A").isVisible());
    EXPECT_EQ(built.Shown(), "BCAD");
    // The signal fired once, with A at position 2 counted from 0.
    EXPECT_EQ(finalPositions, std::vector<int>{2});

    // D into B: backward, lands in front of B.
    built.Enter("D", "B");
    // Taking D out of B, C, A, D and putting it before B gives D, B, C, A. No drag start is
    // needed, as entering alone moves the slot.
    EXPECT_EQ(built.Shown(), "DBCA");
    EXPECT_EQ(built.generator.model.order, DraggableSlotBytes({3, 1, 2, 0}));
}

TEST(DraggableSlot, AnOrderFromThePluginRearrangesTheSlotsAndSetsThePositions)
{
    DraggableSlotTree built("", 4, ParamChildren({10, 20, 21, 22, 23}));
    ASSERT_EQ(built.error, "");
    DraggableSlotContainer& container = built.Container();
    // The first id after the order is the base to which slot indexes are added.
    ASSERT_EQ(container.firstPositionParamId, 20);
    built.generator.model.order = DraggableSlotBytes({3, 2, 1, 0});
    container.UpdateViewFromModel(10);
    EXPECT_EQ(built.Shown(), "DCBA");
    // Slot 3 stands first, so id 23 gets 0; slot 0 stands last, so id 20 gets 3/3; slot 2 stands
    // second, so id 22 gets 1/3.
    EXPECT_FLOAT_EQ(built.generator.model.positions[23], 0.0f);
    EXPECT_FLOAT_EQ(built.generator.model.positions[20], 1.0f);
    EXPECT_NEAR(built.generator.model.positions[22], 1.0f / 3.0f, 1e-6);

    // Not a permutation: rewritten to the identity, the slots stay.
    for (const std::string& invalid : {DraggableSlotBytes({0, 1, 2, 7}), DraggableSlotBytes({0, 0, 1, 2})}) {
        built.generator.model.order = invalid;
        container.UpdateViewFromModel(10);
        EXPECT_EQ(built.generator.model.order, DraggableSlotBytes({0, 1, 2, 3}));
        EXPECT_EQ(built.Shown(), "DCBA");
    }
    // The parameter now holds the identity written by the previous call, so this update passes the
    // check and rearranges the slots.
    container.UpdateViewFromModel(10);
    EXPECT_EQ(built.Shown(), "ABCD");
}

TEST(DraggableSlot, SlotsReadTheirIndexAndHandlesAndAMissingHandleFailsTheBuild)
{
    guitest::Tree tree(R"(<draggable_slot title="S" slot-index="1+2" drag-handles="Grip"><smartcomponent title="Grip"/></draggable_slot>)");
    ASSERT_EQ(tree.Build(), "");
    auto& slot = tree.As<DraggableSlot>("S");
    // The attribute is an expression, and 1+2 is stored as 3.
    EXPECT_EQ(slot.slotIndex, 3);
    ASSERT_EQ(slot.handles.size(), 1u);
    EXPECT_EQ(slot.handles[0], &tree.Widget("Grip"));
    EXPECT_EQ(slot.dragStyle, nullptr);
    // Without a container nothing starts.
    slot.mouseDrag(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                    0.0f, 0.0f, &slot, &slot, juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_FALSE(slot.dragging);

    guitest::Tree missing(R"(<draggable_slot title="S" slot-index="0" drag-handles="Nowhere"/>)");
    EXPECT_EQ(missing.Build(), "[DraggableSlot] component Nowhere not found");
    // Searching backwards from position 0 can only match at the start, so this is a prefix test
    // that does not depend on the source line number that follows the colon.
    EXPECT_EQ(missing.thrownSource.rfind("(duvezezorizido/src/widgets/DraggableSlot:", 0), 0u) << missing.thrownSource;
    guitest::Tree unnumbered(R"(<draggable_slot title="S"/>)");
    EXPECT_EQ(unnumbered.Build(), "Attribute (slot-index) required not defined");
    // The first value is not a number and the second is far above the int range; both have to fail
    // before the cast to int.
    for (const char* index : {"0/0", "10^20"}) {
        SCOPED_TRACE(index);
        guitest::Tree unheld(std::string(R"(<draggable_slot title="S" slot-index=")") + index + R"("/>)");
        EXPECT_EQ(unheld.Build(), "S: slot-index is not finite or out of the integer range.");
    }
}

// A "multi-param" range binds the container as it binds any view: the order
// first, then the slots' positions.
TEST(DraggableSlot, ARangeBindingGivesTheOrderAndThePositions)
{
    DraggableSlotGenerator generator;
    guitest::Tree tree(DraggableSlotRow(R"(multi-param="1PARAM_IDX" param-idx-min="0" param-idx-max="4")"));
    // With the constant running from 0 to 4, the pattern yields the ids 10 to 14: the order and
    // four positions.
    tree.builder.shared.AddStringConstant("PARAM_IDX", "0", false);
    tree.builder.shared.parameterControllerGenerator = &generator;
    ASSERT_EQ(tree.Build(), "");
    DraggableSlotContainer& container = tree.As<DraggableSlotContainer>("Row");
    EXPECT_EQ(container.firstPositionParamId, 11);
    generator.model.order = DraggableSlotBytes({3, 2, 1, 0});
    container.UpdateViewFromModel(10);
    // Slot 0 is shown last, so id 11 + 0 gets 1; slot 3 is shown first, so id 11 + 3 gets 0.
    EXPECT_FLOAT_EQ(generator.model.positions[11], 1.0f);
    EXPECT_FLOAT_EQ(generator.model.positions[14], 0.0f);
}

TEST(DraggableSlot, ASingleSlotGetsPositionZero)
{
    DraggableSlotGenerator generator;
    // One byte, one discrete value and two ids are what the constructor accepts for a single slot.
    generator.model.dataSize = 1;
    generator.model.items = 1;
    guitest::Tree tree(R"(<draggable_slot_container title="Row" nb-slots="1"><multiple_params param="10"/><multiple_params param="20"/>)"
                       R"(<draggable_slot title="A" slot-index="0"/></draggable_slot_container>)");
    tree.builder.shared.parameterControllerGenerator = &generator;
    ASSERT_EQ(tree.Build(), "");
    generator.model.order = DraggableSlotBytes({0});
    // Starts away from 0 so that the check below proves a write, and that the value did not come
    // from dividing by zero.
    generator.model.positions[20] = 0.5f;
    tree.As<DraggableSlotContainer>("Row").UpdateViewFromModel(10);
    EXPECT_FLOAT_EQ(generator.model.positions[20], 0.0f);
}

// The drag shows the slot in its drag style, which is hidden again after
// the snapshot.
TEST(DraggableSlot, TheDragImageShowsTheSlotInItsDragStyle)
{
    guitest::Tree tree(R"(<draggable_slot title="S" slot-index="0" w="100" h="50">)"
                       R"(<smartcomponent title="S_Drag_and_Drop_Style" w="100" h="50" bg-color="FF0000FF"/>)"
                       R"(</draggable_slot><draggable_slot title="P" slot-index="1" w="100" h="50"/>)");
    ASSERT_EQ(tree.Build(), "");
    auto& styled = tree.As<DraggableSlot>("S");
    ASSERT_EQ(styled.dragStyle, &tree.Widget("S_Drag_and_Drop_Style"));
    // Hidden beforehand, so its colour can only appear in the image if CreateDragImage shows it.
    styled.dragStyle->setVisible(false);

    const juce::ScaledImage image = styled.CreateDragImage();
    if (!image.getImage().isValid())
        GTEST_SKIP() << "no display to take the snapshot at";
    // The scaled bounds are in the slot's own units, so the check holds at any display scale.
    EXPECT_EQ(image.getScaledBounds().toNearestInt(), juce::Rectangle<int>(0, 0, 100, 50));
    const juce::Image& pixels = image.getImage();
    // Opaque blue, the background of the style component.
    EXPECT_EQ(pixels.getPixelAt(pixels.getWidth() / 2, pixels.getHeight() / 2).getARGB(), 0xFF0000FFu);
    EXPECT_FALSE(styled.dragStyle->isVisible());

    // Without a style the slot is drawn as it is.
    const juce::ScaledImage plain = tree.As<DraggableSlot>("P").CreateDragImage();
    ASSERT_TRUE(plain.getImage().isValid());
    // The plain slot has no background, so its pixels stay fully transparent.
    EXPECT_EQ(plain.getImage().getPixelAt(10, 10).getAlpha(), 0u);
}

// A slot container is a flex container: under a root view it animates its
// fitting as one made by the flex creation does.
TEST(DraggableSlot, AContainerThatFitsItsSlotsAnimatesUnderARootView)
{
    DraggableSlotGenerator generator;
    ViewComp root("Root");
    root.setBounds(0, 0, 600, 300);
    UIBuilder builder(nullptr, nullptr, &root, 0);
    builder.shared.parameterControllerGenerator = &generator;
    // Four slots of 100 in a container of 300 that fits them.
    std::string row = DraggableSlotRow(R"(param="10" adapt-to-children-length="1" animate-resize="1")");
    // Swaps the seven characters of the width attribute, making the row narrower than its slots so
    // that it has to grow.
    row.replace(row.find(R"(w="400")"), 7, R"(w="300")");
    const auto document =
        xml_tools::CreateDocumentFromString(guitest::Placed("<components>" + row + "</components>"), false);
    // The root has to be part of the build, as the animation is expected only under a root view.
    ASSERT_EQ(guitest::BuildAndInit(builder, document->root, root), "");
    auto& container = dynamic_cast<DraggableSlotContainer&>(*builder.shared.components.at("Row"));
    ASSERT_TRUE(container.IsAnimating());
    EXPECT_EQ(container.getWidth(), 300);
    // The slots' length and the pixel every fitting container adds.
    EXPECT_EQ(container.animationTarget, 401);
    // A frame past the duration ends it at the slots' length.
    container.animationLastMs -= 10000;
    container.timerCallback();
    EXPECT_FALSE(container.IsAnimating());
    EXPECT_EQ(container.getWidth(), 401);
}

TEST(DraggableSlot, ConstructionChecksTheParameters)
{
    // The cases follow the order of the constructor's checks, and each passes the checks before
    // the one it is meant to fail. The last has 6 ids for 5 slots and a fitting data size, but its
    // position parameters have only 4 values.
    const struct
    {
        const char* attributes;
        int32_t dataSize;
        std::string children;
        const char* message;
    } cases[] = {
        {"", 4, "", "DraggableSlotContainer: missing mandatory parameter (processing order)."},
        {R"(param="10")", 5, "", "DraggableSlotContainer: data size > number of slot. Should be 4 bytes."},
        {"", 4, ParamChildren({10, 20, 21, 22}),
         "DraggableSlotContainer: the number of slot defined in the xml attribute (4) is different than the number "
         "of parameters( 4)."},
        {R"(nb-slots="5")", 4, ParamChildren({10, 20, 21, 22, 23, 24}),
         "DraggableSlotContainer: wrong discrete value nb for part size."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.attributes + row.children);
        DraggableSlotTree built(row.attributes, row.dataSize, row.children);
        // A substring search, so text around the message does not matter.
        EXPECT_NE(built.error.find(row.message), std::string::npos) << built.error;
        EXPECT_EQ(built.tree.thrownSource.rfind("(duvezezorizido/src/widgets/DraggableSlotContainer:", 0), 0u)
            << built.tree.thrownSource;
    }
}

} // namespace Vellmar::DuveZezorizIdo
