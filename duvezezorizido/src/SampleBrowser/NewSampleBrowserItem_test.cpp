// The rows of the sample browser's lists.
#include "duvezezorizido/src/SampleBrowser/NewSampleBrowserItem.h"

#include "duvezezorizido/src/widgets/buttons/Button.h"

#include "basictools/resources/Resources.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

namespace fs = std::filesystem;

// The sound-designer marker in the test program's data root while it lives.
class ScopedSoundDesignMarker
{
public:
    // No value means no marker file at all, which is a different case from a file with some
    // content.
    explicit ScopedSoundDesignMarker(const std::optional<std::string>& content)
        : path(fs::path(Resources::GetInstance().GetProgramDataFolder()) / "Vellmar/sounddesignmode.txt")
    {
        if (!content)
            return;
        // The stream does not create directories, so the parent has to exist first.
        fs::create_directories(path.parent_path());
        // The temporary stream is closed at the end of this statement, so the content is on disk
        // before the test makes its row.
        std::ofstream(path, std::ios::binary) << *content;
    }
    ~ScopedSoundDesignMarker()
    {
        // With an error code, remove does not throw from the destructor, and a marker that was
        // never written is no error. The created directory stays behind.
        std::error_code error;
        fs::remove(path, error);
    }

private:
    fs::path path;
};

// Stands in for a list and records names, not rows, so the record stays valid after a row is gone.
struct CountingContainer : NewSampleBrowserItem::Container
{
    void RequestItemDeletion(NewSampleBrowserItem& row) override { requested.push_back(row.GetItemName()); }
    std::vector<std::string> requested;
};

// The top byte of an ARGB colour: 0x1A336699 gives 0x1A, that is 26.
uint32_t RowAlpha(uint32_t argb) { return argb >> 24; }

class NewSampleBrowserItemTest : public testing::Test
{
protected:
    // JUCE components need the message manager, so it is created before the first row.
    NewSampleBrowserItemTest() { juce::MessageManager::getInstance(); }

    // The constructor reads file extensions and icons from the fixture's style, so a test sets
    // these before calling this. Colours, offsets and borders arrive only with ApplyStyle.
    std::unique_ptr<NewSampleBrowserItem> Row(const std::string& name, bool factory = false, bool folderLogo = false,
                                              bool isFolder = false, bool explorer = false)
    {
        return std::make_unique<NewSampleBrowserItem>(name, factory, folderLogo, style, false, isFolder, explorer);
    }

    ItemStyle style;
};

TEST_F(NewSampleBrowserItemTest, HasARemoveButtonOutsideFactoryContentOrInTheSoundDesignerModeButNeverInTheTree)
{
    struct Case
    {
        bool factory;
        std::optional<std::string> marker;
        bool explorer;
        bool button;
    };
    // A user row has a button without any marker. A factory row has one with the marker "1" and
    // none with "0" or without a marker. A tree row has none, even with "1".
    for (const Case& c : {Case{false, std::nullopt, false, true}, Case{true, std::nullopt, false, false},
                          Case{true, std::string("1"), false, true}, Case{true, std::string(""), false, true},
                          Case{true, std::string("0"), false, false}, Case{false, std::nullopt, true, false},
                          Case{true, std::string("1"), true, false}}) {
        SCOPED_TRACE(testing::Message() << c.factory << " " << c.marker.value_or("<none>") << " " << c.explorer);
        // Has to stand before the row, whose constructor reads the mode. It is removed at the end
        // of each pass, so no case sees the marker of the one before.
        ScopedSoundDesignMarker marker(c.marker);
        auto row = Row("/s/User/A/kick.wav", c.factory, false, false, c.explorer);
        // Asserted, since the checks below dereference the button.
        ASSERT_EQ(row->GetRemoveButton() != nullptr, c.button);
        if (c.button) {
            EXPECT_EQ(row->GetRemoveButton()->GetComponentName(), "/s/User/A/kick.wav_Remove");
            EXPECT_EQ(row->GetRemoveButton()->GetText(), "\xEE\xA8\x8A");
            // Hidden although it is already a child: no pointer has entered the row.
            EXPECT_FALSE(row->GetRemoveButton()->isVisible());
            EXPECT_EQ(row->GetRemoveButton()->getParentComponent(), row.get());
        }
    }
}

TEST_F(NewSampleBrowserItemTest, ShowsTheFileNameWithOrWithoutItsLastExtension)
{
    struct Case
    {
        const char* name;
        bool extensions;
        const char* shown;
    };
    // Only the last extension goes, so "a.b.c.wav" becomes "a.b.c", and the directory part is
    // dropped either way. The dot names have to survive the cut whole.
    for (const Case& c : {Case{"/s/Kick 01.wav", true, "Kick 01.wav"}, Case{"/s/Kick 01.wav", false, "Kick 01"},
                          Case{"/s/a.b.c.wav", false, "a.b.c"}, Case{"Mine", false, "Mine"},
                          Case{"..", false, ".."}, Case{".", false, "."}}) {
        SCOPED_TRACE(c.name);
        // Set before the row is made; a change afterwards would not alter its text.
        style.showFileExtensions = c.extensions;
        EXPECT_EQ(Row(c.name)->GetText(), c.shown);
    }
}

TEST_F(NewSampleBrowserItemTest, IconsFollowTheRowKindAndTheFolderLogoChoice)
{
    // Plain letters, so that a glyph taken from the style cannot be mistaken for one of the fixed
    // folder glyphs.
    style.folderIcon = "F";
    style.sampleIcon = "S";
    struct Case
    {
        bool factory, folderLogo, isFolder;
        const char* logo;
    };
    // The factory flag picks the glyph only for a folder with the folder logo. A file shows the
    // sample icon, and a folder without the logo shows the style's icon.
    for (const Case& c : {Case{false, false, false, "S"}, Case{true, true, true, "\xEE\xA4\x80"},
                          Case{false, true, true, "\xEE\xAA\x82"}, Case{false, false, true, "F"}}) {
        SCOPED_TRACE(c.logo);
        auto row = Row("/s/x", c.factory, c.folderLogo, c.isFolder);
        ASSERT_NE(row->GetLogo(), nullptr);
        EXPECT_EQ(row->GetLogo()->GetComponentName(), "/s/x_Logo");
        EXPECT_EQ(row->GetLogo()->GetText(), c.logo);
        EXPECT_TRUE(row->GetLogo()->isVisible());
        // The logo keeps its clicks.
        bool children = false;
        bool self = false;
        // Fills in whether the component itself and its children take clicks. The value checked
        // starts out as the opposite of what is expected, so a call that wrote nothing would fail
        // the test.
        row->GetLogo()->getInterceptsMouseClicks(self, children);
        EXPECT_TRUE(self);
        EXPECT_EQ(row->GetExplorerIcon(), nullptr);
        EXPECT_EQ(row->GetFolderIcon(), nullptr);
    }

    // A folder in the tree has the two tree icons in place of the logo, and it starts out
    // collapsed.
    auto folder = Row("/s/Loops", false, false, true, true);
    ASSERT_NE(folder->GetExplorerIcon(), nullptr);
    ASSERT_NE(folder->GetFolderIcon(), nullptr);
    EXPECT_EQ(folder->GetLogo(), nullptr);
    EXPECT_EQ(folder->GetExplorerIcon()->GetComponentName(), "/s/Loops_ExplorerIcon");
    EXPECT_EQ(folder->GetFolderIcon()->GetComponentName(), "/s/Loops_FolderIcon");
    EXPECT_EQ(folder->GetExplorerIcon()->GetText(), "F");
    EXPECT_EQ(folder->GetFolderIcon()->GetText(), "\xEE\xA9\x88");
    bool self = true;
    bool children = false;
    // The icon lets clicks through, so they reach the row beneath it.
    folder->GetFolderIcon()->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    // A file in the tree has both icon components too, but its explorer icon is the sample icon.
    auto file = Row("/s/kick.wav", false, false, false, true);
    EXPECT_EQ(file->GetExplorerIcon()->GetText(), "S");
    EXPECT_EQ(file->GetFolderIcon()->GetText(), "");

    // Switching the icons off leaves the remove button alone, as the constructor makes it before
    // it looks at this setting.
    style.displayIcons = false;
    auto plain = Row("/s/kick.wav");
    EXPECT_EQ(plain->GetLogo(), nullptr);
    EXPECT_NE(plain->GetRemoveButton(), nullptr);
}

TEST_F(NewSampleBrowserItemTest, ChildrenArePlacedInSquaresOfTheRowHeight)
{
    auto folder = Row("/s/Loops", false, false, true, true);
    // Setting the bounds is enough to place the children; ApplyStyle is not needed for it.
    folder->setBounds(0, 0, 200, 30);
    // Half the row height, 30 / 2 = 15, so the icon overlaps the expand glyph's square.
    EXPECT_EQ(folder->GetExplorerIcon()->getBounds(), juce::Rectangle<int>(15, 0, 30, 30));
    EXPECT_EQ(folder->GetFolderIcon()->getBounds(), juce::Rectangle<int>(0, 0, 30, 30));
    // 30 x 0.4; the other glyphs use 30 x 0.6 = 18.
    EXPECT_FLOAT_EQ(folder->GetFolderIcon()->GetTextDrawable().GetFontSize(), 12.0f);
    auto file = Row("/s/kick.wav");
    file->setBounds(0, 0, 200, 30);
    // Flush with the right edge: 200 - 30 = 170.
    EXPECT_EQ(file->GetRemoveButton()->getBounds(), juce::Rectangle<int>(170, 0, 30, 30));
    EXPECT_EQ(file->GetLogo()->getBounds(), juce::Rectangle<int>(0, 0, 30, 30));
    EXPECT_FLOAT_EQ(file->GetLogo()->GetTextDrawable().GetFontSize(), 18.0f);
}

TEST_F(NewSampleBrowserItemTest, TheRemoveGlyphRestsFaintAndShowsInFullWhileHovered)
{
    style.textColour = 0xFF336699u;
    auto row = Row("/s/kick.wav");
    row->setBounds(0, 0, 200, 30);
    row->ApplyStyle(style);
    Button& remove = *row->GetRemoveButton();
    // The style's colour with its alpha replaced by 26, which is 0x1A.
    EXPECT_EQ(remove.GetTextColour(), 0x1A336699u);
    EXPECT_EQ(remove.GetHoverSet().GetTextColour(), 0xFF336699u);
    EXPECT_TRUE(remove.noAlphaHitTest);

    // Recolouring the row rests the glyph at alpha 178, stronger than the 26 of ApplyStyle, while
    // hovering still shows the full colour.
    row->SetForegroundColour(0xFF00FF00u);
    EXPECT_EQ(RowAlpha(remove.GetTextColour()), 178u);
    EXPECT_EQ(remove.GetHoverSet().GetTextColour(), 0xFF00FF00u);
    EXPECT_EQ(row->GetTextColour(), 0xFF00FF00u);
    EXPECT_EQ(row->GetLogo()->GetTextColour(), 0xFF00FF00u);
}

// The rows of a selection take other text colours; their ".svg" images keep
// the style's.
TEST_F(NewSampleBrowserItemTest, SvgImagesAreTintedWithTheStylesTextColour)
{
    style.textColour = 0xFF336699u;
    auto row = Row("/s/kick.wav");
    row->setBounds(0, 0, 200, 30);
    // The constructor sets no tint; the first ApplyStyle does.
    EXPECT_EQ(row->GetImageTintColour(), std::nullopt);
    row->ApplyStyle(style);
    EXPECT_EQ(row->GetImageTintColour(), 0xFF336699u);
    // Colours the row as a selection would: the text changes, the tint does not.
    row->SetItemColours(0xFF00FF00u, kTransparentWhite, 0xFF000000u, kTransparentWhite);
    EXPECT_EQ(row->GetTextColour(), 0xFF00FF00u);
    EXPECT_EQ(row->GetImageTintColour(), 0xFF336699u);
    // A new style colour reaches the tint only through another ApplyStyle.
    style.textColour = 0xFF102030u;
    row->ApplyStyle(style);
    EXPECT_EQ(row->GetImageTintColour(), 0xFF102030u);
}

TEST_F(NewSampleBrowserItemTest, AnOverColourOfTransparentWhiteKeepsTheNormalBackground)
{
    auto row = Row("/s/kick.wav");
    row->setBounds(0, 0, 200, 30);
    style.overColour = 0xFF112233u;
    row->ApplyStyle(style);
    EXPECT_TRUE(row->GetRepaintsOnMouseActivity());
    EXPECT_EQ(row->GetHoverSet().GetBackground().GetColour(), 0xFF112233u);
    // Applied to the same row, so the hover colour set above really has to be cleared, not merely
    // left unset.
    style.overColour = kTransparentWhite;
    row->ApplyStyle(style);
    EXPECT_FALSE(row->GetRepaintsOnMouseActivity());
    EXPECT_FALSE(row->GetHoverSet().GetBackground().HasOwnColour());
}

TEST_F(NewSampleBrowserItemTest, TextStartsAfterTheIconAndNeverGetsANegativeWidth)
{
    style.textOffsetX = 5;
    style.borderThickness = 2.0f;
    style.roundedCornerSize = 4.0f;
    auto row = Row("/s/kick.wav");
    row->setBounds(0, 0, 100, 30);
    row->ApplyStyle(style);
    // Logo 30 x 0.4 = 12, remove button 30.
    juce::Rectangle<float> text = row->GetTextDrawable().GetScaledBounds();
    EXPECT_FLOAT_EQ(text.getX(), 17.0f);
    // 100 wide, less 12 for the logo, 30 for the button and 5 for the offset.
    EXPECT_FLOAT_EQ(text.getWidth(), 53.0f);
    EXPECT_TRUE(row->GetBorderEnabled());
    EXPECT_FLOAT_EQ(row->GetBorder().GetThickness(), 2.0f);
    EXPECT_EQ(row->GetRoundedCorners(), 15);
    EXPECT_FLOAT_EQ(row->GetRoundedCornersSize(), 4.0f);

    auto folder = Row("/s/Loops", false, true, true);
    folder->setBounds(0, 0, 40, 30);
    folder->ApplyStyle(style);
    text = folder->GetTextDrawable().GetScaledBounds();
    EXPECT_FLOAT_EQ(text.getX(), 32.0f); // 5 + 30 x 0.9
    // 40 - 27 - 30 - 5 is -22, which is held at 0.
    EXPECT_FLOAT_EQ(text.getWidth(), 0.0f);

    // An offset near int's limit: the text starts past it, with no width.
    style.textOffsetX = 2147483647;
    row->ApplyStyle(style);
    text = row->GetTextDrawable().GetScaledBounds();
    // The sum 2147483647 + 12 would overflow an int. As floats, this value and the expected one
    // both round to 2147483648.
    EXPECT_FLOAT_EQ(text.getX(), 2147483659.0f);
    EXPECT_FLOAT_EQ(text.getWidth(), 0.0f);
}

// The row on the desktop, reached by real pointer events.
class NewSampleBrowserItemOnScreen : public NewSampleBrowserItemTest
{
protected:
    // The row sits at the root's origin, so positions given to Send are also positions in the row.
    // Bounds come before ApplyStyle, which measures the row, and the peer exists only once the
    // root is on the desktop. The root does not own the row.
    void Show(NewSampleBrowserItem& row)
    {
        root.setBounds(0, 0, 300, 100);
        root.addAndMakeVisible(row);
        row.setBounds(0, 0, 200, 30);
        row.ApplyStyle(style);
        root.addToDesktop(0);
        root.setVisible(true);
        peer = root.getPeer();
        // The real pointer out of every window: the window system then
        // reports nothing of its own between the test's events.
        juce::Desktop::setMousePosition({1270, 1010});
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    }
    // Feeds one pointer event to the window. With held it presses the left button; without, it
    // releases the button or just moves. Each event is stamped 50 later than the last, so time
    // never stands still or runs back.
    void Send(juce::Point<float> at, bool held)
    {
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at,
                               held ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               time += 50);
    }
    // Runs the message loop briefly; the tests call it after a move, before they look at the hover
    // state.
    static void Pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(20); }

    SmartComponent root{"Root"};
    // Belongs to the root's desktop window and is valid only while the root is on the desktop.
    juce::ComponentPeer* peer = nullptr;
    int64_t time = 1000;
};

TEST_F(NewSampleBrowserItemOnScreen, TheRemoveButtonShowsWhileThePointerIsOverTheRowAndAsksItsContainer)
{
    auto row = Row("/s/kick.wav");
    CountingContainer container;
    row->container = &container;
    Show(*row);
    Send({50.0f, 15.0f}, false);
    Pump();
    EXPECT_TRUE(row->GetRemoveButton()->isVisible());
    EXPECT_TRUE(row->forcedHover);
    // Onto the button: still inside the group.
    Send({185.0f, 15.0f}, false);
    Pump();
    ASSERT_TRUE(row->GetRemoveButton()->isVisible());
    Send({185.0f, 15.0f}, true);
    Send({185.0f, 15.0f}, false);
    // Checked without a Pump: the request arrives while the release is being handled.
    EXPECT_EQ(container.requested, (std::vector<std::string>{"/s/kick.wav"}));
    // Outside the 200 x 30 row but still inside the 300 x 100 root, so the window sees the pointer
    // leave the row.
    Send({250.0f, 60.0f}, false);
    Pump();
    EXPECT_FALSE(row->GetRemoveButton()->isVisible());
    EXPECT_FALSE(row->forcedHover);
    // The row is a local and is destroyed before the fixture's root, so it is taken out first.
    root.removeChildComponent(row.get());
}

TEST_F(NewSampleBrowserItemOnScreen, ARowWithoutContainerIgnoresItsRemoveButton)
{
    auto row = Row("/s/kick.wav");
    Show(*row);
    // The pointer has to enter first: a hidden button could not be clicked.
    Send({185.0f, 15.0f}, false);
    Pump();
    ASSERT_TRUE(row->GetRemoveButton()->isVisible());
    Send({185.0f, 15.0f}, true);
    // The click completes on the button, and the row has to cope with having no container.
    Send({185.0f, 15.0f}, false);
    EXPECT_EQ(row->container, nullptr);
    root.removeChildComponent(row.get());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
