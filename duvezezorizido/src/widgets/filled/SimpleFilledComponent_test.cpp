/*
 * Builds a list component from a small XML document inside a test widget tree, fills it with
 * names, and checks what it shows, where it places its items, which signals it emits and how it
 * handles focus and keys. SimpleFilledComponentGui joins the steps: its constructor composes the
 * XML, Build turns it into components, Record hooks the list's signals into one ordered log, and
 * the tests drive the list through slots, clicks, key presses or direct calls. The order matters:
 * constants, styles and render contexts go in before Build, while Record needs the built list.
 * Tests that must override a virtual method construct a list directly from
 * FilledComponentAttributes instead.
 */
#include "duvezezorizido/src/widgets/filled/SimpleFilledComponent.h"

#include "duvezezorizido/src/LookAndFeelTestSupport_test.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/dialogs/TextInputPopup.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/filled/FilledComponents.h"
#include "duvezezorizido/src/widgets/filled/SmartFilledController.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// One list built from XML into the test tree; the signals it emits recorded.
struct SimpleFilledComponentGui
{
    // The list "L" after the editor's popups (the message popup alone unless given).
    explicit SimpleFilledComponentGui(const std::string& attributes, const std::string& tag = "simplefilledcomponent",
                                      const std::string& popups = guitest::kMessagePopup)
        : tree(popups + "<" + tag + R"( title="L" x="0" y="0" w="300" h="20" )" + attributes + "/>")
    {
        // The JUCE message manager singleton must exist before components are created and used,
        // and the thread that creates it counts as the message thread. Creating it in the
        // constructor body puts it ahead of Build.
        juce::MessageManager::getInstance();
    }
    // Returns the error text of the build, empty on success, so tests compare it with "" or with
    // the expected message. With init false the loading step is left out: a list without a
    // MessagePopup then builds without error, and a test can attach objects before calling
    // tree.Init() itself.
    std::string Build(bool init = true) { return tree.Build(init); }
    SimpleFilledComponent& List() { return tree.As<SimpleFilledComponent>("L"); }
    // The index addresses the list's button pool, which can be longer than the current element
    // count because a shorter Fill keeps its surplus buttons. An index outside the pool, a
    // negative one included, makes at() throw instead of reading past the end.
    EditableButton& Item(int index) { return *List().GetItemButtons().at(static_cast<size_t>(index)); }
    // Records every emission of the named signals in order, as "Name(args)".
    void Record()
    {
        // The signals are grouped by signature because GetSignalAs is asked for one exact function
        // type. The lambdas keep this and the pointer to the name: the names are string literals
        // and live long enough, but the fixture must stay at its address while the list can still
        // emit.
        for (const char* name : {"SelectedNames", "ComponentChanged", "UpdateListenersColor"})
            List().GetSignalAs<void(const std::string&)>(name)->connect(
                [this, name](const std::string& text) { emitted.push_back(std::string(name) + "(" + text + ")"); });
        for (const char* name : {"IsEmpty", "DisablePrevious", "DisableNext", "HideSeeAll"})
            List().GetSignalAs<void(int)>(name)->connect(
                [this, name](int value) { emitted.push_back(std::string(name) + "(" + std::to_string(value) + ")"); });
        List().GetSignalAs<void(const std::string&, int)>("AddOrRemoveNames")
            ->connect([this](const std::string& text, int on) {
                emitted.push_back("AddOrRemoveNames(" + text + "," + std::to_string(on) + ")");
            });
        List().GetSignalAs<void()>("LastAdditionalElementClicked")->connect([this] {
            emitted.push_back("LastAdditionalElementClicked()");
        });
    }
    std::vector<std::string> Emitted(const std::string& prefix) const
    {
        std::vector<std::string> found;
        // rfind with start position 0 can match at the very beginning alone, which makes it a
        // prefix test. "SelectedNames" therefore finds "SelectedNames(B)" but not an entry that
        // merely contains that word later on.
        for (const std::string& entry : emitted)
            if (entry.rfind(prefix, 0) == 0)
                found.push_back(entry);
        return found;
    }
    void Slot(const std::string& name) { (*List().GetSlotAs<void()>(name))(); }
    void Slot(const std::string& name, const std::string& text)
    {
        (*List().GetSlotAs<void(const std::string&)>(name))(text);
    }

    widgettest::Tree tree;
    std::vector<std::string> emitted;
};

// A list whose availability the test decides.
class SimpleFilledComponentTestList : public SimpleFilledComponent
{
public:
    using SimpleFilledComponent::SimpleFilledComponent;
    // Stands in for the availability rule: the one name held in unavailable is refused and other
    // names pass. Setting that field before Fill or UpdateElement is what makes an item count as
    // unmatched.
    bool IsNameAvailable(const std::string& name) const override { return name != unavailable; }
    std::string unavailable;
};

using Names = std::vector<std::string>;

TEST(SimpleFilledComponentAttributes, AnElementWithOnlyItsHeightGetsTheDefaults)
{
    // item-h is the one attribute a list cannot do without, so this is the smallest element that
    // builds. The values checked below are those the attribute reader supplies by itself.
    SimpleFilledComponentGui gui(R"(item-h="20")");
    ASSERT_EQ(gui.Build(), "");
    const FilledComponentAttributes& a = gui.List().GetAttributes();
    EXPECT_EQ(a.itemH, 20);
    EXPECT_EQ(a.elemByRow, 0);
    EXPECT_EQ(a.maxRows, 0);
    EXPECT_EQ(a.itemActiveColor, 0x00FFFFFFu);
    EXPECT_EQ(a.titleTextColor, 0x00FFFFFFu);
    EXPECT_EQ(a.notMatching, FilledComponentAttributes::kObscure);
    EXPECT_EQ(a.imageType, "png");
    EXPECT_TRUE(a.closeOnClick);
    EXPECT_FLOAT_EQ(a.highlightAlpha, 0.6f);
    EXPECT_FLOAT_EQ(a.titleFontsizeRatio, 1.0f);
    EXPECT_EQ(a.titleJustification, 36);
    EXPECT_TRUE(a.multipleSelection);
    // Without max-rows there are no pages, and the first visible index is -1 rather than 0. A list
    // with a row limit starts at 0 instead, which the next test checks row by row.
    EXPECT_EQ(gui.List().GetFirstVisible(), -1);
    EXPECT_TRUE(gui.List().IsShowingAll());
}

TEST(SimpleFilledComponentAttributes, ModesFlagsAndNumbersAreReadAsTheirKinds)
{
    const struct
    {
        const char* xml;
        int notMatching;
        bool separator;
        int maxRows;
    } rows[] = {
        {R"(not-matching="hide")", FilledComponentAttributes::kHide, false, 0},
        {R"(not-matching="show")", FilledComponentAttributes::kShow, false, 0},
        {R"(not-matching="HIDE")", FilledComponentAttributes::kObscure, false, 0},
        {R"(separator="0.5")", FilledComponentAttributes::kObscure, true, 0},
        {R"(separator="0")", FilledComponentAttributes::kObscure, false, 0},
        {R"(separator="-1")", FilledComponentAttributes::kObscure, false, 0},
        {R"(max-rows="TWO")", FilledComponentAttributes::kObscure, false, 2},
        {R"(max-rows="TWO+1" title-bounds="1,2,3")", FilledComponentAttributes::kObscure, false, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.xml);
        SimpleFilledComponentGui gui(std::string(R"(item-h="20" )") + row.xml);
        // The constant has to be registered before Build, since that is when the attribute
        // expressions are evaluated.
        gui.tree.builder.shared.numericConstants["TWO"] = 2.0;
        ASSERT_EQ(gui.Build(), "");
        const FilledComponentAttributes& a = gui.List().GetAttributes();
        EXPECT_EQ(a.notMatching, row.notMatching);
        EXPECT_EQ(a.separator, row.separator);
        EXPECT_EQ(a.maxRows, row.maxRows);
        EXPECT_EQ(gui.List().GetFirstVisible(), row.maxRows > 0 ? 0 : -1);
    }
}

TEST(SimpleFilledComponentAttributes, NumbersNoIntHoldsAreRefused)
{
    for (const char* name : {"elem-by-row", "max-rows", "padding", "item-h"}) {
        SCOPED_TRACE(name);
        // When item-h itself is under test it must not be supplied a second time, because XML
        // forbids the same attribute twice in one element. For the other names it is added, so
        // that the build gets as far as the attribute in question.
        const std::string numbers = std::string(name) == "item-h" ? "" : R"(item-h="20" )";
        // The division by zero yields a value no int can hold. The build must report the attribute
        // by name rather than convert the value, as casting a non-finite or out-of-range double to
        // int is undefined behaviour in C++.
        SimpleFilledComponentGui gui(numbers + name + R"(="1/0")");
        EXPECT_EQ(gui.Build(), std::string("attribute ") + name + " is not finite or out of the integer range.");
    }
}

TEST(SimpleFilledComponentAttributes, TheElementWinsOverItsPredefinedStyle)
{
    // The element carries no item-h of its own, so the build succeeds just because the style
    // supplies 30. padding is given in both places, 7 here and 3 in the style, and the element's 7
    // has to win, while elem-by-row 4 comes through from the style untouched.
    SimpleFilledComponentGui gui(R"(predefined-style="Filter" padding="7")");
    const auto style =
        xml_tools::CreateDocumentFromString(R"(<style item-h="30" padding="3" elem-by-row="4"/>)", false);
    gui.tree.builder.shared.predefinedStyles["Filter"] = style->root;
    ASSERT_EQ(gui.Build(), "");
    EXPECT_EQ(gui.List().GetAttributes().itemH, 30);
    EXPECT_EQ(gui.List().GetAttributes().elemByRow, 4);
    EXPECT_EQ(gui.List().GetAttributes().padding, 7);
}

TEST(SimpleFilledComponentAttributes, BrokenAttributesStopTheBuild)
{
    const struct
    {
        const char* xml;
        const char* error;
        const char* source; // the stated source; empty when none is stated
    } rows[] = {
        {R"(padding="2")", "Attribute (item-h) required not defined",
         "duvezezorizido/src/PresetBrowser/SmartFilledComponent"},
        {R"(item-h="20" close-on-click="maybe")",
         "Invalid argument for attribute close-on-click in node close-on-click: required one of 0, false, 1, true "
         "instead of : maybe",
         ""},
        {R"(item-h="20" padding="2 $")", "Unknown character or missing operator in expression:\n2 $\n  ^\n", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.xml);
        SimpleFilledComponentGui gui(row.xml);
        EXPECT_EQ(gui.Build(), row.error);
        // The source is compared only for rows that state one. An empty string in the table means
        // that the row makes no claim about the source, not that the source must be empty.
        if (*row.source != '\0') {
            EXPECT_EQ(testsupport::SourceNameOf(gui.tree.thrownSource), row.source);
        }
    }
}

// Every kind of list takes the editor's popups once the GUI is loaded: the
// message popup is required, the text input popup taken when there is one.
TEST(SimpleFilledComponentLoading, EveryKindTakesTheEditorsPopupsOnceTheGuiIsLoaded)
{
    for (const char* tag : {"simplefilledcomponent", "smartfilledcomponent", "smartfilledwithimage", "smartfilledicon",
                            "activefilterscomponent", "editablesmartfilledcomponent", "smartfilledtypes",
                            "smartfilledbanklist", "smartfilledbankimage"}) {
        SCOPED_TRACE(tag);
        // Each tag goes through five builds. Without popups the first passes because loading is
        // skipped and the second fails because loading looks for the message popup. The third
        // finds the title on a label and reports the wrong type, which differs from not finding
        // it. The last two load with a proper message popup.
        SimpleFilledComponentGui unloaded(R"(item-h="20")", tag, "");
        EXPECT_EQ(unloaded.Build(false), "");
        SimpleFilledComponentGui missing(R"(item-h="20")", tag, "");
        EXPECT_EQ(missing.Build(), "[L] Mandatory component MessagePopup not found.");
        SimpleFilledComponentGui wrong(R"(item-h="20")", tag, R"(<label title="MessagePopup"/>)");
        EXPECT_EQ(wrong.Build(), "[L] Mandatory component MessagePopup has wrong type.");

        SimpleFilledComponentGui both(R"(item-h="20")", tag, guitest::kMessageAndTextInputPopups);
        ASSERT_EQ(both.Build(), "");
        EXPECT_EQ(both.List().GetMessagePopup(), &both.tree.As<MessagePopup>("MessagePopup"));
        EXPECT_EQ(both.List().GetTextInputPopup(), &both.tree.As<TextInputPopup>("TextInputPopup"));
        SimpleFilledComponentGui plainTextInput(R"(item-h="20")", tag,
                                                guitest::kMessagePopup + R"(<label title="TextInputPopup"/>)");
        ASSERT_EQ(plainTextInput.Build(), "");
        EXPECT_EQ(plainTextInput.List().GetMessagePopup(), &plainTextInput.tree.As<MessagePopup>("MessagePopup"));
        // A component titled TextInputPopup that is not of that type is treated like an absent
        // one: the pointer stays null and the build still succeeds. Code that uses
        // GetTextInputPopup must therefore be ready for null, unlike a missing message popup,
        // which ends the load with an error.
        EXPECT_EQ(plainTextInput.List().GetTextInputPopup(), nullptr);
    }
}

TEST(SimpleFilledComponentItems, FillShowsTheNamesAndTheLastElement)
{
    SimpleFilledComponentGui gui(R"(item-h="20" last-element="1" last-element-name="More")");
    ASSERT_EQ(gui.Build(), "");
    // Recording starts before Fill here, since the IsEmpty signal checked below is sent by Fill
    // itself.
    gui.Record();
    gui.List().Fill({}, false, true);
    ASSERT_EQ(gui.List().GetElementCount(), 1);
    EXPECT_EQ(gui.Item(0).GetItem(), "More");
    EXPECT_TRUE(gui.Item(0).isVisible());
    EXPECT_EQ(gui.Item(0).GetComponentName(), "L filters button 0");
    // No names were given, yet the list reports that it is not empty: the extra last element
    // counts as content, so the value is 0 and the element count is 1.
    EXPECT_EQ(gui.Emitted("IsEmpty"), Names({"IsEmpty(0)"}));
    // Its click announces itself and selects nothing.
    gui.emitted.clear();
    gui.List().onSmartComponentClicked(&gui.Item(0), widgettest::EventOn(gui.Item(0)));
    EXPECT_EQ(gui.emitted, Names({"LastAdditionalElementClicked()"}));
}

TEST(SimpleFilledComponentItems, ItemsShortenTheirCaptionsFromTheListsLimit)
{
    for (const char* limit : {"", R"( nb-char-before-ellipsize="10")"}) {
        SCOPED_TRACE(limit);
        SimpleFilledComponentGui gui(std::string(R"(item-h="20")") + limit);
        ASSERT_EQ(gui.Build(), "");
        gui.List().Fill({"ABCDEFGHIJKLMNOPQRST", "Short"}, false, true);
        ASSERT_EQ(gui.List().GetElementCount(), 2);
        const bool limited = *limit != '\0';
        EXPECT_EQ(gui.Item(0).captionLimit, limited ? 10 : 0);
        // With a limit of 10 the 20-letter name keeps ten of its letters, six from the front and
        // four from the end, with the dots placed between them. Only the drawn text is cut.
        // GetItem still returns the full name, which matters because selection and signals work
        // with names. "Short" has five letters and stays whole.
        EXPECT_EQ(gui.Item(0).GetTextDrawable().GetText(), limited ? "ABCDEF...QRST" : "ABCDEFGHIJKLMNOPQRST");
        EXPECT_EQ(gui.Item(0).GetItem(), "ABCDEFGHIJKLMNOPQRST");
        EXPECT_EQ(gui.Item(1).GetTextDrawable().GetText(), "Short");
    }
}

TEST(SimpleFilledComponentItems, SelectionKeepsOnlyNamesThatAreShown)
{
    SimpleFilledComponentGui gui(R"(item-h="20" last-element="1" last-element-name="More")");
    ASSERT_EQ(gui.Build(), "");
    gui.Record();
    // After this the buttons are A at 0, B at 1, " + " at 2 and the extra element "More" at 3. The
    // name " + " marks the additional element, which can look selected without being reported as a
    // selected name.
    gui.List().Fill({"A", "B", " + "}, false, true);
    // C has no item, so it is dropped from the selection and from the signal as well. Listeners
    // receive "B" alone, and a selection can be passed in without checking first which names are
    // shown.
    gui.List().SetSelectedNames({"B", "C"}, true);
    EXPECT_EQ(gui.List().GetSelectedNames(), Names({"B"}));
    EXPECT_EQ(gui.Emitted("SelectedNames"), Names({"SelectedNames(B)"}));
    // The additional and last elements never count as selected.
    gui.List().SetSelectedNames({"A", " + ", "More"}, false);
    EXPECT_TRUE(gui.Item(2).IsSelected());
    EXPECT_TRUE(gui.Item(3).IsSelected());
    EXPECT_EQ(gui.List().GetSelectedNames(), Names({"A"}));
}

TEST(SimpleFilledComponentItems, ClicksAnnounceTheStateTheItemsOwnClickSet)
{
    SimpleFilledComponentGui gui(R"(item-h="20")");
    ASSERT_EQ(gui.Build(), "");
    gui.Record();
    gui.List().Fill({"A", "B"}, false, true);
    gui.emitted.clear();
    // A click toggles the item button itself, then tells the list (which
    // replaces the former double toggle that left the item unchanged).
    const auto click = [&gui](int index) {
        gui.Item(index).SetSelected(!gui.Item(index).IsSelected());
        gui.List().onSmartComponentClicked(&gui.Item(index), widgettest::EventOn(gui.Item(index)));
    };
    click(1);
    click(0);
    click(1);
    // The trace is B on, A on, B off. Each click gives two signals, first the name that changed
    // with 1 or 0, then the whole selection. After the second click the selection reads "A,B"
    // although B was clicked first, so names are joined in item order and not in click order.
    EXPECT_EQ(gui.emitted, Names({"AddOrRemoveNames(B,1)", "SelectedNames(B)", "AddOrRemoveNames(A,1)",
                                  "SelectedNames(A,B)", "AddOrRemoveNames(B,0)", "SelectedNames(A)"}));
    gui.emitted.clear();
    // Neither an empty text nor the additional element's " + " is a name that can be selected.
    // Toggling them must stay silent, or listeners would receive a name that has no meaning for
    // them.
    gui.List().OnElementToggled(true, "", false, true);
    gui.List().OnElementToggled(true, " + ", false, true);
    EXPECT_TRUE(gui.emitted.empty());
}

TEST(SimpleFilledComponentItems, FillWithNamesDropsEmptyPiecesAndSelectsAll)
{
    SimpleFilledComponentGui gui(R"(item-h="20")");
    ASSERT_EQ(gui.Build(), "");
    // The slot takes one comma-separated string. "Bass,,Lead" splits into three pieces, the empty
    // middle one is discarded, and the two remaining names become items that start out selected.
    gui.Slot("FillWithNames", "Bass,,Lead");
    EXPECT_EQ(gui.List().GetElementCount(), 2);
    EXPECT_EQ(gui.List().GetSelectedNames(), Names({"Bass", "Lead"}));
    gui.Slot("SelectedNames", "Lead");
    EXPECT_EQ(gui.List().GetSelectedNames(), Names({"Lead"}));
    gui.Slot("ClearSelection");
    EXPECT_TRUE(gui.List().GetSelectedNames().empty());
}

TEST(SimpleFilledComponentItems, ShrinkingHidesItemsAndGrowingShowsThemAgain)
{
    SimpleFilledComponentGui gui(R"(item-h="20")");
    ASSERT_EQ(gui.Build(), "");
    gui.List().Fill({"1", "2", "3", "4", "5"}, false, true);
    // Buttons are kept and reused. After this call the list shows two elements but still owns five
    // buttons, the last three hidden. The number of buttons is thus no measure of the number of
    // elements, and a later Fill has to make the reused ones visible again and give them their new
    // texts.
    gui.List().Fill({"a", "b"}, false, true);
    ASSERT_EQ(gui.List().GetItemButtons().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gui.Item(i).isVisible(), i < 2);
    }
    gui.List().Fill({"v", "w", "x", "y", "z"}, false, true);
    EXPECT_EQ(gui.List().GetItemButtons().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(gui.Item(i).isVisible());
        EXPECT_EQ(gui.Item(i).GetItem(), std::string(1, static_cast<char>('v' + i)));
    }
    // Five buttons have the indices 0 to 4, so 5 is the first index out of range. It has to throw
    // and must not create a new element.
    EXPECT_THROW(gui.List().SetElementText(5, "q"), std::out_of_range);
    try {
        gui.List().UpdateElement(9);
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "SmartFilledComponent: index out of range");
    }
}

TEST(SimpleFilledComponentItems, UnmatchedItemsAreHiddenOrDimmedByMode)
{
    juce::MessageManager::getInstance();
    for (const int mode : {FilledComponentAttributes::kHide, FilledComponentAttributes::kObscure}) {
        SCOPED_TRACE(mode);
        FilledComponentAttributes attributes;
        attributes.itemH = 20;
        attributes.notMatching = mode;
        // This list is made without XML, hence the attributes and bounds set by hand and the
        // message manager created at the top of the test. Height is the one value besides the mode
        // that must be filled in.
        SimpleFilledComponentTestList list("L", attributes);
        list.setBounds(0, 0, 300, 20);
        // Items take their text colour from the list. Setting a recognisable one before Fill lets
        // the dimmed colour below be compared channel by channel.
        list.GetTextDrawable().SetTextColour(0xFF112233u);
        list.unavailable = "B";
        list.Fill({"A", "B"}, false, true);
        list.SetSelectedNames({"B"}, false);
        // Availability is judged again when an element is updated. In hide mode this must also
        // remove the selection B was just given, otherwise an item the user cannot see would
        // remain selected.
        list.UpdateElement(1);
        EditableButton& item = *list.GetItemButtons()[1];
        if (mode == FilledComponentAttributes::kHide) {
            EXPECT_FALSE(item.isVisible());
            EXPECT_FALSE(item.IsSelected());
        } else {
            list.SetSelectedNames({}, false);
            list.UpdateElement(1);
            EXPECT_TRUE(item.isVisible());
            EXPECT_FALSE(item.isEnabled());
            // The red, green and blue parts are those of the list's colour and only the alpha
            // differs: 0x66 is 102, which is 0.4 of 255. ApplyStateColours recomputes the button's
            // colours, so the dimming has to be part of what it works from and not a colour set
            // once.
            EXPECT_EQ(item.GetTextDrawable().GetTextColour(), 0x66112233u);
            item.ApplyStateColours();
            EXPECT_EQ(item.GetTextDrawable().GetTextColour(), 0x66112233u) << "the dimming outlives a state change";
        }
    }
}

// The list's "item-disable-color" is the overlay a dimmed item is painted with.
TEST(SimpleFilledComponentItems, ADimmedItemIsOverlaidWithTheItemDisableColour)
{
    juce::MessageManager::getInstance();
    FilledComponentAttributes attributes;
    attributes.itemH = 20;
    attributes.notMatching = FilledComponentAttributes::kObscure;
    // The colour is fully opaque, so the painted pixel can be compared exactly, with nothing of
    // the background mixed in.
    attributes.itemDisableColor = 0xFF20C040u;
    SimpleFilledComponentTestList list("L", attributes);
    list.setBounds(0, 0, 300, 20);
    list.unavailable = "B";
    list.Fill({"A", "B"}, false, true);
    list.UpdateElement(1);
    EditableButton& item = *list.GetItemButtons()[1];
    ASSERT_FALSE(item.isEnabled());
    item.setBounds(0, 0, 40, 20);
    juce::Image image(juce::Image::ARGB, item.getWidth(), item.getHeight(), true);
    {
        // The inner block ends the life of the Graphics object before the pixel is read, so that
        // the drawing has been completed in the image. The image starts out cleared to
        // transparent, which means a colour found in it was put there by the overlay.
        juce::Graphics g(image);
        item.PaintDisabledOverlay(g);
    }
    // The middle of the item is sampled because rounded corners or smoothed edges could change the
    // colour near the border.
    EXPECT_EQ(image.getPixelAt(item.getWidth() / 2, item.getHeight() / 2).getARGB(), 0xFF20C040u);
}

// Both accessibility handlers press the list as its Return key does.
TEST(SimpleFilledComponentKeys, TheAccessibilityPressSendsReturn)
{
    juce::MessageManager::getInstance();
    struct KeyList : SimpleFilledComponent
    {
        using SimpleFilledComponent::SimpleFilledComponent;
        // Catches the key where the list would normally act on it. Returning true marks it as
        // handled, and the stored keys show exactly what the accessibility action sent.
        bool keyPressed(const juce::KeyPress& key) override
        {
            keys.push_back(key);
            return true;
        }
        std::vector<juce::KeyPress> keys;
    };
    FilledComponentAttributes attributes;
    attributes.itemH = 20;
    for (const bool arrowKeys : {true, false}) {
        SCOPED_TRACE(arrowKeys ? "arrow keys" : "tab");
        // A new list for each mode keeps the key count at exactly one press. Arrow-key navigation
        // decides the role offered to screen readers, button or ignored, but the press action has
        // to work in both cases.
        KeyList list("L", attributes);
        list.SetArrowKeyNavigation(arrowKeys);
        const std::unique_ptr<juce::AccessibilityHandler> handler = list.createAccessibilityHandler();
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(handler->getRole(),
                  arrowKeys ? juce::AccessibilityRole::button : juce::AccessibilityRole::ignored);
        EXPECT_TRUE(handler->getActions().invoke(juce::AccessibilityActionType::press));
        ASSERT_EQ(list.keys.size(), 1u);
        EXPECT_EQ(list.keys[0], juce::KeyPress(juce::KeyPress::returnKey));
    }
}

TEST(SimpleFilledComponentItems, TitleColourFollowsTheSelection)
{
    // Three distinct colours are in play, so the result shows which one was taken. The title's own
    // FF123456 is sent while nothing is selected and the red title-text-selected-color once A is
    // selected. The green text-color-active must not appear in this signal.
    SimpleFilledComponentGui gui(R"(item-h="20" text-color-active="FF00FF00" title-text-selected-color="FFFF0000")");
    ASSERT_EQ(gui.Build(), "");
    gui.List().GetTextDrawable().SetTextColour(0xFF123456u);
    gui.Record();
    gui.List().Fill({"A"}, false, true);
    gui.List().SetSelectedNames({"A"}, false);
    gui.List().UpdateListenersColor();
    EXPECT_EQ(gui.Emitted("UpdateListenersColor"),
              Names({"UpdateListenersColor(FF123456)", "UpdateListenersColor(FFFF0000)"}));
}

TEST(SimpleFilledComponentLayout, GridSpreadsSparePixelsOverTheGaps)
{
    SimpleFilledComponentGui gui(R"(item-h="20" elem-by-row="3" padding="10")");
    ASSERT_EQ(gui.Build(), "");
    gui.List().Fill({"a", "b", "c", "d"}, false, true);
    // The list is 300 pixels wide. Two gaps of 10 leave 280 for three cells, 93.3 each, cut to 93.
    // The cells then fill 279 and the remaining 21 pixels make two gaps of 10.5, so the cells
    // start at 0, 103.5 and 207, cut to 103 in the second case. The right edge of the third cell
    // thus meets the list's edge.
    EXPECT_EQ(gui.Item(0).getBounds(), juce::Rectangle<int>(0, 0, 93, 20));
    EXPECT_EQ(gui.Item(1).getX(), 103);
    EXPECT_EQ(gui.Item(2).getX(), 207);
    EXPECT_EQ(gui.Item(3).getBounds(), juce::Rectangle<int>(0, 30, 93, 20));
    EXPECT_EQ(gui.List().GetRowCount(), 2);
    // (2 x 21 + 3 x 10) at zoom 1.
    EXPECT_EQ(gui.List().getHeight(), 72);
}

// At zoom 1.25 padding 10 is a gap of 12.5 pixels: it is truncated only where
// a flow row advances, never in a cell width or a row offset.
TEST(SimpleFilledComponentLayout, TheGapIsNotTruncatedAtAFractionalZoom)
{
    RenderContext context;
    context.scale = 1.25f;

    SimpleFilledComponentGui grid(R"(item-h="20" elem-by-row="3" padding="10")");
    // The scale has to be known before the build. The later resize together with OnScaleChanged
    // then makes the list lay itself out again from its stored design values.
    grid.tree.root.SetRenderContext(&context);
    ASSERT_EQ(grid.Build(), "");
    grid.List().Fill({"a", "b", "c", "d"}, false, true);
    // The editor grown with its scale: the list's 300 pixels become 375.
    grid.tree.root.setBounds(0, 0, 500, 375);
    grid.tree.root.OnScaleChanged();
    ASSERT_EQ(grid.List().getWidth(), 375);
    // Cells of (375 - 2 x 12.5) / 3 = 116, the 27 spare pixels spread as gaps of 13.5.
    const juce::Rectangle<int> cells[] = {{0, 0, 116, 25}, {129, 0, 116, 25}, {259, 0, 116, 25}, {0, 38, 116, 25}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // With a gap of 13.5 the second cell starts at 116 + 13.5 = 129.5 and the third at 259.
        // The second row starts at 25 + 13.5 = 38.5. The fraction is dropped at the end of each
        // sum, giving 129 and 38.
        EXPECT_EQ(grid.Item(i).getBounds(), cells[i]);
    }

    // Chips of twice the item height (50), six to a row.
    SimpleFilledComponentGui flow(R"(item-h="20" padding="10")");
    flow.tree.root.SetRenderContext(&context);
    ASSERT_EQ(flow.Build(), "");
    flow.List().Fill({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m"}, false, true);
    flow.tree.root.setBounds(0, 0, 500, 375);
    flow.tree.root.OnScaleChanged();
    ASSERT_EQ(flow.List().getWidth(), 375);
    const struct
    {
        int item;
        juce::Rectangle<int> bounds;
    } chips[] = {{1, {62, 0, 50, 25}}, {5, {310, 0, 50, 25}}, {6, {0, 37, 50, 25}}, {12, {0, 75, 50, 25}}};
    for (const auto& chip : chips) {
        SCOPED_TRACE(chip.item);
        EXPECT_EQ(flow.Item(chip.item).getBounds(), chip.bounds);
    }
    EXPECT_EQ(flow.List().GetRowCount(), 3);
}

// A grid row's offset adds the unrounded item height: item-h 21 at zoom 1.25
// is 26.25 pixels, so the fourth row starts at 3 x 26.25 + 3 x 13.5 = 119.25.
// An item height at int's limit lays out within int's range.
TEST(SimpleFilledComponentLayout, AGridRowOffsetTakesTheUnroundedItemHeight)
{
    RenderContext context;
    context.scale = 1.25f;
    SimpleFilledComponentGui grid(R"(item-h="21" elem-by-row="3" padding="10")");
    grid.tree.root.SetRenderContext(&context);
    ASSERT_EQ(grid.Build(), "");
    grid.List().Fill({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, false, true);
    grid.tree.root.setBounds(0, 0, 500, 375);
    grid.tree.root.OnScaleChanged();
    ASSERT_EQ(grid.List().getWidth(), 375);
    // The fourth item opens the second row at 26.25 + 13.5 = 39.75, cut to 39. Had the item height
    // been cut to 26 first, the fourth row would start at 3 x 26 + 3 x 13.5 = 118.5 and land on
    // 118 instead of 119.
    EXPECT_EQ(grid.Item(3).getBounds(), juce::Rectangle<int>(0, 39, 116, 26));
    EXPECT_EQ(grid.Item(9).getBounds(), juce::Rectangle<int>(0, 119, 116, 26));

    for (const char* attributes : {R"(item-h="2147483647" elem-by-row="3" padding="10")",
                                   R"(item-h="2147483647" padding="2147483647" bottom-padding="1")"}) {
        SCOPED_TRACE(attributes);
        SimpleFilledComponentGui huge(attributes);
        huge.tree.root.SetRenderContext(&context);
        ASSERT_EQ(huge.Build(), "");
        huge.List().Fill({"a", "b", "c", "d"}, false, true);
        huge.tree.root.setBounds(0, 0, 500, 375);
        huge.tree.root.OnScaleChanged();
        // Scaling 2147483647 by 1.25 goes past what int can hold, and adding rows and padding goes
        // further still. Both heights must stop at the largest int, in the grid layout as well as
        // in the flow layout, since an overflow could turn them negative.
        EXPECT_EQ(huge.Item(0).getHeight(), std::numeric_limits<int>::max());
        EXPECT_EQ(huge.List().getHeight(), std::numeric_limits<int>::max());
    }
}

TEST(SimpleFilledComponentLayout, ARefillBeforeTheParentsLayoutKeepsThePlaceTheParentGives)
{
    SimpleFilledComponentGui gui(R"(item-h="20" elem-by-row="2" padding="4")");
    ASSERT_EQ(gui.Build(), "");
    gui.List().Fill({"a", "b"}, false, true);
    // A refill that comes while the list still has its place of an earlier
    // size (as during a change of the editor's scale) records only the rows'
    // height: the next layout gives the list its width in the new parent.
    gui.tree.root.setBounds(0, 0, 800, 600);
    gui.List().setBounds(0, 0, 300, gui.List().getHeight());
    gui.List().Fill({"a", "b", "c"}, false, true);
    // This is the parent's layout pass. The list takes 300 of a design width of 400, so in a
    // parent of 800 it becomes 600 wide. With one gap of 4, each of the two columns gets (600 - 4)
    // / 2 = 298. Had the refill stored the old width of 300, the list would have stayed narrow.
    gui.tree.root.UpdateChildrenBounds();
    EXPECT_EQ(gui.List().getWidth(), 600);
    EXPECT_EQ(gui.Item(0).getWidth(), 298);
    EXPECT_EQ(gui.List().GetRowCount(), 2);
}

TEST(SimpleFilledComponentLayout, HeightsOfBottomPaddingAndOfNoRows)
{
    SimpleFilledComponentGui gui(R"(item-h="20" elem-by-row="2" padding="4" bottom-padding="1")");
    ASSERT_EQ(gui.Build(), "");
    gui.List().Fill({"a", "b", "c", "d"}, false, true);
    EXPECT_EQ(gui.List().getHeight(), 76);
    gui.List().Fill({}, false, true);
    // With no rows left the list keeps a height of one pixel and does not collapse to zero.
    EXPECT_EQ(gui.List().getHeight(), 1);
}

TEST(SimpleFilledComponentLayout, FlowWrapsItemsThatDoNotFit)
{
    SimpleFilledComponentGui gui(R"(item-h="40" padding="5")");
    // The fixture's own XML fixes the list at 300 by 20, and repeating w or h in the attributes
    // would make the XML invalid. The whole document is therefore replaced, which has to happen
    // before Build reads it.
    gui.tree.document = xml_tools::CreateDocumentFromString(
        "<components>" + guitest::kMessagePopup
            + R"(<simplefilledcomponent title="L" x="0" y="0" w="200" h="40" item-h="40" padding="5"/></components>)",
        false);
    ASSERT_EQ(gui.Build(), "");
    gui.List().Fill({"A", "B", "C"}, false, true);
    // Short texts take twice the item height: 80 pixels.
    EXPECT_EQ(gui.Item(0).getBounds(), juce::Rectangle<int>(0, 0, 80, 40));
    EXPECT_EQ(gui.Item(1).getBounds(), juce::Rectangle<int>(85, 0, 80, 40));
    // The second chip ends at 85 + 80 = 165. A third would start at 170 and end at 250, past the
    // list's 200 pixels, so it begins a new row at 40 + 5 = 45.
    EXPECT_EQ(gui.Item(2).getBounds(), juce::Rectangle<int>(0, 45, 80, 40));
    EXPECT_EQ(gui.List().GetRowCount(), 2);
}

TEST(SimpleFilledComponentLayout, FlowItemsMakeRoomForTheListsRoundedCorners)
{
    const std::string caption = "A rather long item caption";
    SimpleFilledComponentGui square(R"(item-h="10" item-rounded-corners-size="12")");
    SimpleFilledComponentGui rounded(R"(item-h="10" item-rounded-corners-size="12" rounded-corners="1")");
    ASSERT_EQ(square.Build(), "");
    ASSERT_EQ(rounded.Build(), "");
    square.List().Fill({caption}, false, true);
    rounded.List().Fill({caption}, false, true);
    // Short captions get a minimum width of twice the item height, here 20. The comparison needs a
    // caption whose own width decides the result, because the minimum could hide the 12 pixels
    // that the rounded corners add.
    ASSERT_GT(square.Item(0).getWidth(), 20) << "wider than twice the item height";
    EXPECT_EQ(rounded.Item(0).getWidth(), square.Item(0).getWidth() + 12);
}

TEST(SimpleFilledComponentLayout, PagingStepsByOneLessThanARow)
{
    SimpleFilledComponentGui gui(R"(item-h="20" elem-by-row="3" max-rows="1")");
    ASSERT_EQ(gui.Build(), "");
    gui.List().Fill({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, false, true);
    gui.Record();
    const struct
    {
        bool forward;
        int first;
        // Pages hold three items and move by two, so one item of the old page stays in view.
        // Forward from 0 gives 2, 4, 6, then 7 instead of 8, because 10 - 3 is the last start with
        // a full page, and a further step stays there. Backward from 1 stops at 0 and not at -1.
        // The value 1 is sent when the end in that direction is reached.
        int disabled; // DisableNext forward, DisablePrevious backward
    } steps[] = {{true, 2, 0}, {true, 4, 0}, {true, 6, 0}, {true, 7, 1}, {true, 7, 1},
                 {false, 5, 0}, {false, 3, 0}, {false, 1, 0}, {false, 0, 1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.first);
        gui.emitted.clear();
        gui.Slot(step.forward ? "ScrollNext" : "ScrollPrevious");
        EXPECT_EQ(gui.List().GetFirstVisible(), step.first);
        const std::string name = step.forward ? "DisableNext" : "DisablePrevious";
        EXPECT_EQ(gui.Emitted(name), Names({name + "(" + std::to_string(step.disabled) + ")"}));
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(gui.Item(i).isVisible(), i >= step.first && i < step.first + 3) << i;
    }
    // "ShowAll" lays out every item, 0 returns to the page.
    (*gui.List().GetSlotAs<void(int)>("ShowAll"))(1);
    // Ten items at three to a row need four rows once the row limit is lifted. Passing 0 brings
    // the limit of one row back.
    EXPECT_EQ(gui.List().GetRowCount(), 4);
    (*gui.List().GetSlotAs<void(int)>("ShowAll"))(0);
    EXPECT_EQ(gui.List().GetRowCount(), 1);
}

TEST(SimpleFilledComponentLayout, OneItemPerRowPagesDoNotMove)
{
    SimpleFilledComponentGui gui(R"(item-h="20" elem-by-row="1" max-rows="2")");
    ASSERT_EQ(gui.Build(), "");
    gui.List().Fill({"0", "1", "2", "3"}, false, true);
    gui.Slot("ScrollNext");
    // A page moves by one less than the items in a row, which is zero when a row holds a single
    // item. ScrollNext therefore leaves the first visible item at 0, although two more items lie
    // below.
    EXPECT_EQ(gui.List().GetFirstVisible(), 0);
}

TEST(SimpleFilledComponentKeys, ArrowsHomeEndAndTabMoveTheFocus)
{
    SimpleFilledComponentGui gui(R"(item-h="20" elem-by-row="4")");
    ASSERT_EQ(gui.Build(), "");
    // Keyboard focus in JUCE goes to components that are showing on screen, so the tree must be
    // shown before focus can be grabbed or tested.
    gui.tree.Show();
    SimpleFilledComponent& list = gui.List();
    list.Fill({"a", "b", "c"}, false, true);
    const auto press = [&list](int code) { return list.keyPressed(juce::KeyPress(code)); };
    list.GrabOwnFocus();
    ASSERT_TRUE(list.hasKeyboardFocus(false));
    // The first arrow from the list itself enters at item 0 and does not skip to item 1. Only from
    // there does a further press move on by one.
    EXPECT_TRUE(press(juce::KeyPress::rightKey));
    EXPECT_TRUE(gui.Item(0).hasKeyboardFocus(false));
    EXPECT_TRUE(press(juce::KeyPress::rightKey));
    EXPECT_TRUE(gui.Item(1).hasKeyboardFocus(false));
    EXPECT_TRUE(press(juce::KeyPress::endKey));
    EXPECT_TRUE(gui.Item(2).hasKeyboardFocus(false));
    // Right on the last item keeps the focus there.
    EXPECT_TRUE(press(juce::KeyPress::rightKey));
    EXPECT_TRUE(gui.Item(2).hasKeyboardFocus(false));
    EXPECT_EQ(list.GetFocusIndex(), 2);
    EXPECT_TRUE(press(juce::KeyPress::homeKey));
    EXPECT_TRUE(gui.Item(0).hasKeyboardFocus(false));
    // A hidden item is stepped over.
    gui.Item(1).setVisible(false);
    EXPECT_TRUE(press(juce::KeyPress::downKey));
    EXPECT_TRUE(gui.Item(2).hasKeyboardFocus(false));
    // Tab from an item gives the focus back to the list.
    EXPECT_TRUE(press(juce::KeyPress::tabKey));
    EXPECT_TRUE(list.hasKeyboardFocus(false));
    EXPECT_EQ(list.GetFocusIndex(), 0);
    // Modified arrows are not the list's.
    EXPECT_FALSE(list.keyPressed(juce::KeyPress(juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0)));
}

// A Tab listener on the list, which moves the focus past it.
struct TabKeysOfTheFocusOrder : juce::KeyListener
{
    bool keyPressed(const juce::KeyPress& key, juce::Component*) override
    {
        // Counts Tab presses and takes them by returning true, so that the key goes no further.
        // Other keys return false and pass on to the list's own keyPressed.
        heard += key.getKeyCode() == juce::KeyPress::tabKey ? 1 : 0;
        return key.getKeyCode() == juce::KeyPress::tabKey;
    }
    int heard = 0;
};

TEST(SimpleFilledComponentKeys, TabOnAFocusedItemGivesTheFocusBackToTheListBeforeTheFocusOrderMovesOn)
{
    SimpleFilledComponentGui gui(R"(item-h="20" elem-by-row="4")");
    ASSERT_EQ(gui.Build(), "");
    gui.tree.Show();
    SimpleFilledComponent& list = gui.List();
    list.Fill({"a", "b"}, false, true);
    TabKeysOfTheFocusOrder order;
    list.addKeyListener(&order);
    list.GrabOwnFocus();
    list.keyPressed(juce::KeyPress(juce::KeyPress::rightKey));
    list.keyPressed(juce::KeyPress(juce::KeyPress::rightKey));
    ASSERT_TRUE(gui.Item(1).hasKeyboardFocus(false));
    juce::ComponentPeer* peer = gui.tree.root.getPeer();
    ASSERT_NE(peer, nullptr);
    // The key goes through the window's peer and not straight to the list, because the order of
    // delivery is what is tested. JUCE starts at the focused component and moves up through its
    // parents, and asks a component's key listeners before its keyPressed. The item's Tab has to
    // be used up before it reaches the listener on the list.
    EXPECT_TRUE(peer->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey)));
    EXPECT_TRUE(list.hasKeyboardFocus(false));
    EXPECT_EQ(list.GetFocusIndex(), 0);
    EXPECT_EQ(order.heard, 0) << "the focus order moved on from an item";
    // From the list itself, Tab is the focus order's.
    EXPECT_TRUE(peer->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey)));
    EXPECT_EQ(order.heard, 1);
    // JUCE keeps a plain pointer to the listener. The local object is destroyed before the list
    // is, so it has to be taken off first.
    list.removeKeyListener(&order);
}

TEST(SimpleFilledComponentKeys, HighlightMarksOneItemAtATime)
{
    SimpleFilledComponentGui gui(R"(item-h="20")");
    ASSERT_EQ(gui.Build(), "");
    gui.List().Fill({"a", "b"}, false, true);
    // An index beyond the end does not throw here, unlike UpdateElement. The return value for 7 is
    // 2, the number of items in the list.
    EXPECT_EQ(gui.List().HighlightElement(7, 0.0f), 2);
    gui.List().HighlightElement(0, 0.0f);
    gui.List().HighlightElement(1, 0.0f);
    EXPECT_FALSE(gui.Item(0).highlighted);
    EXPECT_TRUE(gui.Item(1).highlighted);
    gui.List().ClearHighlight();
    EXPECT_FALSE(gui.Item(1).highlighted);
    EXPECT_EQ(gui.List().GetHighlightIndex(), -1);
}

// The highlight plays the pointer: the list's listeners hear the new item
// entered, the previous one left, and the cleared one left.
TEST(SimpleFilledComponentKeys, MovingTheHighlightEntersTheItemAndLeavesThePreviousOne)
{
    SimpleFilledComponentGui gui(R"(item-h="20")");
    ASSERT_EQ(gui.Build(), "");
    gui.List().Fill({"a", "b"}, false, true);
    struct Listener : ISmartComponentListener
    {
        explicit Listener(SimpleFilledComponentGui& g) : ISmartComponentListener("Probe"), gui(g) {}
        std::string ItemOf(const juce::MouseEvent& e) const
        {
            // The list passes itself on as the source, so the item concerned has to be read from
            // the event's component. The "?" makes an event on some other component show up as a
            // mismatch.
            return e.eventComponent == &gui.Item(0) ? "a" : e.eventComponent == &gui.Item(1) ? "b" : "?";
        }
        void onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent& e) override
        {
            seen.push_back("enter " + ItemOf(e));
        }
        void onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent& e) override
        {
            seen.push_back("exit " + ItemOf(e));
        }
        SimpleFilledComponentGui& gui;
        std::vector<std::string> seen;
    } probe(gui);
    SmartComponent::AddListener(&gui.List(), &probe);
    gui.List().HighlightElement(0, 0.0f);
    gui.List().HighlightElement(1, 0.0f);
    gui.List().ClearHighlight();
    gui.List().ClearHighlight();
    SmartComponent::RemoveListener(&gui.List(), &probe);
    // Entering b comes before leaving a, so a listener briefly sees two items entered. One that
    // resets its state on exit has to check which item is being left. The second ClearHighlight
    // finds nothing highlighted and sends no event.
    EXPECT_EQ(probe.seen, Names({"enter a", "enter b", "exit a", "exit b"}));
}

TEST(SimpleFilledComponentController, DefaultSelectedIsOneNameAndClicksGoToTheController)
{
    SimpleFilledComponentGui gui(R"(item-h="20" default-selected="A,B")", "smartfilledcomponent");
    // Loading is held back so that the controller is in place when tree.Init() applies
    // default-selected. The value "A,B" stays one name with a comma in it, in contrast to the
    // FillWithNames slot, which splits its text at commas.
    ASSERT_EQ(gui.Build(false), "");
    SmartFilledController controller;
    gui.List().SetFilterController(&controller);
    gui.tree.Init();
    EXPECT_EQ(controller.GetSelection(), std::set<std::string>({"A,B"}));
    EXPECT_EQ(gui.List().GetSelectedNames(), Names({"A,B"}));
    gui.List().Fill({"A", "B"}, false, true);
    gui.List().onSmartComponentClicked(&gui.Item(1), widgettest::EventOn(gui.Item(1)));
    EXPECT_EQ(controller.GetSelection(), std::set<std::string>({"B"}));
    // The probe replaces the real keyboard state. Without the command key, the click on B replaced
    // the whole selection. With it held, the click on A adds to the selection, and the controller
    // ends up with both names.
    gui.List().SetCommandKeyProbe([] { return true; });
    gui.List().onSmartComponentClicked(&gui.Item(0), widgettest::EventOn(gui.Item(0)));
    EXPECT_EQ(controller.GetSelection(), std::set<std::string>({"A", "B"}));
    gui.List().ClearSelection(false);
    EXPECT_TRUE(controller.GetSelection().empty());
    // The controller is declared after the gui and so is destroyed before it. Detaching it here
    // keeps the list from holding a pointer to an object that no longer exists.
    gui.List().SetFilterController(nullptr);
}

TEST(SimpleFilledComponentLayout, OutsideTitlesFollowTheirItems)
{
    SimpleFilledComponentGui gui(
        R"(item-h="20" elem-by-row="2" display-title-out-of-element="1" title-bounds="5,20,50,10")");
    ASSERT_EQ(gui.Build(), "");
    gui.List().Fill({"A", "B"}, false, true);
    // The title is looked up through its item but is a child of the list, so that it can lie
    // outside the item's bounds. Its position is therefore in list coordinates, the item's left
    // edge plus 5 from title-bounds.
    SmartComponent* title = gui.Item(1).FindChildByName("L title B", false);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getParentComponent(), &gui.List());
    EXPECT_EQ(title->GetText(), "B");
    EXPECT_EQ(title->getBounds(), juce::Rectangle<int>(gui.Item(1).getX() + 5, 20, 50, 10));
    // A title button's click toggles its name.
    SimpleFilledComponentGui buttons(
        R"(item-h="20" display-title-out-of-element="1" is-title-button="1" title-bounds="0,20,50,10")");
    ASSERT_EQ(buttons.Build(), "");
    buttons.List().Fill({"A"}, false, true);
    buttons.Record();
    auto* titleButton = dynamic_cast<Button*>(buttons.Item(0).FindChildByName("L title A", false));
    ASSERT_NE(titleButton, nullptr);
    // As with the items, a click is reported after the button has changed its own state. Setting
    // the state first is what makes the signal carry 1.
    titleButton->SetState(true);
    buttons.List().onSmartComponentClicked(titleButton, widgettest::EventOn(*titleButton));
    EXPECT_EQ(buttons.Emitted("AddOrRemoveNames"), Names({"AddOrRemoveNames(A,1)"}));
    // A new text replaces the title.
    gui.List().Fill({"A", "C"}, false, true);
    EXPECT_EQ(gui.Item(1).FindChildByName("L title B", false), nullptr);
    EXPECT_NE(gui.Item(1).FindChildByName("L title C", false), nullptr);
}

TEST(SimpleFilledComponentLayout, CrossedFlowChipsMoveTheirCaptionLeftOfTheCrossAndTheLastEntryHasNone)
{
    // The font resources are set up before the list is built, and being declared first they also
    // outlive it.
    laftest::FontResources fonts;
    SimpleFilledComponentGui gui(R"(item-h="20" cross="1" last-element="1" last-element-name="Clear")",
                                 "activefilterscomponent");
    ASSERT_EQ(gui.Build(), "");
    gui.List().Fill({"A rather long filter name", "B"}, false, true);
    const int count = gui.List().GetElementCount();
    ASSERT_EQ(count, 3);
    // The loop stops one short because the third element is the extra "Clear" entry. It gets no
    // cross, and its caption must stay at 0, while the two filter chips have theirs moved 24
    // pixels to the left with the width unchanged.
    for (int index = 0; index + 1 < count; ++index) {
        SCOPED_TRACE(index);
        EditableButton& chip = gui.Item(index);
        EXPECT_NE(chip.GetDeleteCross(), nullptr);
        const juce::Rectangle<float> caption = chip.GetTextDrawable().GetScaledBounds();
        EXPECT_FLOAT_EQ(caption.getX(), -24.0f);
        EXPECT_FLOAT_EQ(caption.getWidth(), static_cast<float>(chip.getWidth()));
    }
    EditableButton& last = gui.Item(count - 1);
    EXPECT_EQ(last.GetDeleteCross(), nullptr);
    EXPECT_FLOAT_EQ(last.GetTextDrawable().GetScaledBounds().getX(), 0.0f);
}

TEST(SimpleFilledComponentLayout, TitleButtonsAreOutlinedInTheActiveBorderColour)
{
    SimpleFilledComponentGui gui(R"(item-h="20" display-title-out-of-element="1" is-title-button="1" )"
                                 R"(title-bounds="0,20,50,10" border="1" border-thickness="2" )"
                                 R"(border-color-active="FF00FF00" item-bg-color="FF101010" item-active-color="FF202020")");
    ASSERT_EQ(gui.Build(), "");
    gui.List().Fill({"A"}, false, true);
    auto* title = dynamic_cast<Button*>(gui.Item(0).FindChildByName("L title A", false));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->borderColourOn, 0xFF00FF00u);
    // The hover colour is the active border colour with its alpha lowered: 0x99 is 153, which is
    // 0.6 of 255. The colour channels stay the same.
    EXPECT_EQ(title->borderHoverColour, 0x9900FF00u);
    EXPECT_TRUE(title->GetBorderEnabled());
    EXPECT_FLOAT_EQ(title->GetBorder().GetThickness(), 2.0f);
    // The item colours of the list.
    EXPECT_EQ(title->backgroundColourOff, 0xFF101010u);
    EXPECT_EQ(title->backgroundColourOn, 0xFF202020u);
}

TEST(SimpleFilledComponentLayout, ResizedElementsAreFullyRoundedAndLetteredAsTheList)
{
    SimpleFilledComponentGui gui(R"(item-h="20" element-resize="1" element-bounds="0,0,30,30" text-fontsize="17" )"
                                 R"(border="1" border-thickness="3")");
    ASSERT_EQ(gui.Build(), "");
    gui.List().Fill({"A"}, false, true);
    EditableButton& item = gui.Item(0);
    // A corner size of 200 is far more than half of the 30-pixel element, so the corners meet and
    // the element looks round whatever its exact size.
    EXPECT_FLOAT_EQ(item.GetRoundedCornersSize(), 200.0f);
    EXPECT_FLOAT_EQ(item.GetBorder().GetThickness(), 3.0f);
    EXPECT_FLOAT_EQ(item.GetTextDrawable().GetFontSize(), 17.0f);
}

TEST(SimpleFilledComponentItems, MouseNotificationsOfTheItemsReachTheListsListeners)
{
    struct Listener : ISmartComponentListener
    {
        Listener() : ISmartComponentListener("Probe") {}
        void onSmartComponentMouseEnter(SmartComponent* source, const juce::MouseEvent&) override
        {
            // Here the source argument is recorded. The pointer enters the item, but the expected
            // name is "L": listeners of the list are told about the list and do not need to
            // register with its buttons.
            seen.push_back("enter " + source->GetComponentName());
        }
        void onSmartComponentMouseExit(SmartComponent* source, const juce::MouseEvent&) override
        {
            seen.push_back("exit " + source->GetComponentName());
        }
        std::vector<std::string> seen;
    };
    SimpleFilledComponentGui gui(R"(item-h="20")");
    ASSERT_EQ(gui.Build(), "");
    gui.List().Fill({"A"}, false, true);
    Listener probe;
    SmartComponent::AddListener(&gui.List(), &probe);
    gui.Item(0).mouseEnter(widgettest::EventOn(gui.Item(0)));
    gui.Item(0).mouseExit(widgettest::EventOn(gui.Item(0)));
    SmartComponent::RemoveListener(&gui.List(), &probe);
    EXPECT_EQ(probe.seen, Names({"enter L", "exit L"}));
}

TEST(SimpleFilledComponentController, PreviewClicksSelectNothingAndFindTheirRowEdges)
{
    SimpleFilledComponentGui gui(R"(item-h="20" elem-by-row="4" preview-panel="1")", "smartfilledcomponent");
    ASSERT_EQ(gui.Build(), "");
    SmartFilledController controller;
    auto& list = dynamic_cast<SmartFilledComponent&>(gui.List());
    list.Fill({"0", "1", "2", "3", "4", "5", "6", "7", "8"}, false, true);
    list.SetFilterController(&controller);
    list.onSmartComponentClicked(&gui.Item(7), widgettest::EventOn(gui.Item(7)));
    EXPECT_TRUE(controller.GetSelection().empty());
    const struct
    {
        const char* text;
        bool first;
        bool last;
    } rows[] = {{"7", false, true}, {"0", true, false}, {"4", true, false}, {"5", false, false}, {"x", false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(list.GetRowEdges(row.text).first, row.first);
        EXPECT_EQ(list.GetRowEdges(row.text).last, row.last);
    }
    list.SetFilterController(nullptr);
}

TEST(SimpleFilledComponentIcon, AnImageFileSetsTheWidthAnyOtherTextClearsTheImage)
{
    guitest::ResourcesFolder resources;
    const std::string png = resources.folder / "wide.png";
    {
        // The stream lives in its own block so that it is closed and its data written out before
        // the list opens the file.
        juce::FileOutputStream out{juce::File(png)};
        juce::PNGImageFormat().writeImageToStream(juce::Image(juce::Image::ARGB, 30, 10, true), out);
    }
    SimpleFilledComponentGui gui(R"(item-h="20")", "smartfilledicon");
    ASSERT_EQ(gui.Build(), "");
    gui.List().Fill({png}, false, true);
    EXPECT_TRUE(gui.Item(0).HasImageAttribute("bg-image"));
    // The item height is 20 and the image measures 30 by 10. Keeping that ratio gives a width of
    // 20 x 30 / 10 = 60.
    EXPECT_EQ(gui.Item(0).getWidth(), 60);
    // The same button is reused for the new text, so the image set for the earlier one has to be
    // removed explicitly, or the item would go on showing the old picture.
    gui.List().Fill({"no such file"}, false, true);
    EXPECT_FALSE(gui.Item(0).HasImageAttribute("bg-image"));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
