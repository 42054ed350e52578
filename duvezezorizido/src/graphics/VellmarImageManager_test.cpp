/*
 * Exercises the image manager on small image files written into a temporary resource tree, so that
 * each expected colour and size is known. The helpers build PNG, JPEG and ".astr" content in
 * memory; the fixture points the resource search at the temporary tree and starts each test with a
 * new manager. Most tests run a table of names and compare the resulting path, first pixel or log
 * line, and several go through GUI widgets to cover the way images are set in practice. The last
 * test reads the strips of the source tree instead of generated files.
 */
#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>
#include "TestPaths.h"

namespace Vellmar::DuveZezorizIdo {
namespace {

// Encodes a single-colour image in memory. The string is built with an explicit size because PNG
// data contains zero bytes.
std::string PngBytes(int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream(image, stream);
    return std::string(static_cast<const char*>(stream.getData()), stream.getDataSize());
}

// Uses an RGB image, as JPEG stores no alpha. The picture is plain black, since only its size is
// looked at.
std::string JpegBytes(int width, int height)
{
    juce::Image image(juce::Image::RGB, width, height, true);
    juce::MemoryOutputStream stream;
    juce::JPEGImageFormat().writeImageToStream(image, stream);
    return std::string(static_cast<const char*>(stream.getData()), stream.getDataSize());
}

// Writes the lowest byte first, the order LittleEndian32 reads: 24 becomes 18 00 00 00 in hex.
void Append32(std::string& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// An ".astr" file of the encoded frames, all stated as width x height.
std::string StripBytes(const std::vector<std::string>& frames, uint32_t width, uint32_t height)
{
    std::string bytes = "ASTR";
    Append32(bytes, 0);
    Append32(bytes, static_cast<uint32_t>(frames.size()));
    Append32(bytes, width);
    Append32(bytes, height);
    // Frame data starts behind the 20 header bytes and one 4-byte offset per frame, so three
    // frames put the first one at 20 + 4 * 3 = 32. Each later offset adds the size of the frame
    // before it.
    uint32_t offset = 20 + 4 * static_cast<uint32_t>(frames.size());
    for (const std::string& frame : frames) {
        Append32(bytes, offset);
        offset += static_cast<uint32_t>(frame.size());
    }
    for (const std::string& frame : frames)
        bytes += frame;
    return bytes;
}

// Samples only the top left pixel, which is enough for single-colour images. The null image gives
// 0, a value none of the opaque test colours has, so 0u in the tables below means that nothing was
// loaded.
uint32_t Colour(const juce::Image& image) { return image.isValid() ? image.getPixelAt(0, 0).getARGB() : 0u; }

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF008000u; // juce::Colours::green
constexpr uint32_t kBlue = 0xFF0000FFu;

// A resource tree of its own ("<temp>/res/"), a "Shared" folder beside it and
// a fresh manager; the previous resources folder comes back afterwards.
class ImageManagerTest : public ::testing::Test
{
protected:
    // The initialiser reads the old resources folder before the body replaces it. The manager is
    // destroyed after the switch, so the next GetInstance builds one without folders or cached
    // images from an earlier test.
    ImageManagerTest() : previousResources(Resources::GetInstance().GetResourcesFolder())
    {
        folder.MakeFolder("res");
        folder.MakeFolder("Shared");
        Resources::GetInstance().SetResourcesFolder(res);
        VellmarImageManager::DestroyInstance();
    }
    ~ImageManagerTest() override
    {
        // The manager goes first, so that none is left holding paths of the temporary tree once
        // the old folder is back.
        VellmarImageManager::DestroyInstance();
        Resources::GetInstance().SetResourcesFolder(previousResources);
    }

    // Writes or overwrites a file under "res/" and returns its absolute path, which some tests use
    // directly as a cache key.
    std::string Make(const std::string& relativePath, const std::string& bytes) const
    {
        return folder.MakeFile("res/" + relativePath, bytes);
    }
    static VellmarImageManager& Images() { return VellmarImageManager::GetInstance(); }

    testsupport::TempFolder folder;
    // Ends in a slash because the manager joins folder and name without adding one. It is
    // initialised from folder, so it has to stay declared after it.
    const std::string res = folder / "res/";
    const std::string previousResources;
};

TEST_F(ImageManagerTest, PathsFollowThePlaceholders)
{
    Make("100%/knob.png", PngBytes(10, 10, juce::Colours::red));
    Make("200%/knob.png", PngBytes(20, 20, juce::Colours::blue));
    Images().SetupSharedImageFolders();
    // The manager does not normalise the path, so the ".." stays visible in the results expected
    // below.
    const std::string shared = res + "../Shared";
    EXPECT_EQ(Images().GetSharedFolder(), shared);

    // The rows run in order on one manager, each setting the size folder first. "logo.png" is
    // never created: an absolute path inside the shared folder is returned without a check that
    // the file exists, whereas the missing relative name gives an empty path.
    const struct { const char* size; std::string name; std::string path; } rows[] = {
        {"100%", "__SIZE__/knob.png", res + "100%/knob.png"},
        {"200%", "__SIZE__/knob.png", res + "200%/knob.png"},
        {"200%", "__SIZE__/knob.png[3]", res + "200%/knob.png"},
        {"100%", "__SIZE__", res + "100%"},
        {"100%", "__SHARED__/logo.png", shared + "/logo.png"},
        // Nothing outside the resource and shared folders (the working
        // directory was searched first, and any absolute name taken).
        {"100%", "no/such/file.png", ""},
        {"100%", "/somewhere/else.png", ""},
        {"100%", "__SIZE__/../../outside.png", ""},
        {"100%", res + "100%/knob.png", res + "100%/knob.png"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.size) + " " + row.name);
        Images().SetSizeFolder(row.size);
        EXPECT_EQ(Images().GetSizeFolder(), row.size);
        EXPECT_EQ(Images().GetImagePath(row.name), row.path);
    }
    // Depends on the last row above having left the size folder at "100%". Neither ".astr" file
    // exists, which does not matter, as only the name is converted.
    EXPECT_EQ(Images().GetStripFilePath("__SIZE__/knob.png"), "100%/knob.astr");
    EXPECT_EQ(Images().GetStripFilePath("__SIZE__/knob.astr"), "100%/knob.astr");
}

// Checks that pathOut carries the name unexpanded, with placeholder and "[2]" included, although
// the file behind it was found under "100%".
TEST_F(ImageManagerTest, ResolvingKeepsTheNameAsGiven)
{
    Make("100%/knob.png", PngBytes(10, 10, juce::Colours::red));
    Make("100%/dial1.png", PngBytes(4, 4, juce::Colours::red));
    Make("100%/meter.astr", StripBytes({PngBytes(2, 2, juce::Colours::red)}, 2, 2));
    Images().SetSizeFolder("100%");

    // The two "dial.png" rows differ only in probeStrip. No "dial.png" exists, so it is found
    // solely through "dial1.png", the first file of the series.
    const struct { const char* name; bool probeStrip; bool found; } rows[] = {
        {"__SIZE__/knob.png", false, true},
        {"__SIZE__/knob.png[2]", false, true},
        {"__SIZE__/dial.png", true, true},
        {"__SIZE__/dial.png", false, false},
        {"__SIZE__/meter.astr", true, true},
        {"__SIZE__/missing.png", true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A marker value, which shows that a failed call leaves pathOut untouched.
        std::string path = "unchanged";
        EXPECT_EQ(Images().ResolveImagePath(row.name, path, row.probeStrip, false), row.found);
        EXPECT_EQ(path, row.found ? res + row.name : "unchanged");
    }
}

TEST_F(ImageManagerTest, AWidgetsSetImageSlotReloadsTheImageAsAStrip)
{
    const std::string frame = Make("100%/dial1.png", PngBytes(4, 4, juce::Colours::red));
    Images().SetSizeFolder("100%");
    // Spelled exactly as ResolveImagePath builds it, folder plus unexpanded name. The strip cached
    // here and the one the widget reloads must share this key, or the check at the end would still
    // see the old frame.
    const std::string path = res + "__SIZE__/dial.png";
    ASSERT_EQ(Colour(Images().GetImageFromStrip(path, 1)), kRed);

    SmartComponent widget("W");
    DeclarativeUI::SignalSlotEntry slot;
    // The slot is fetched by name in the way a signal connection would; the any_cast below throws
    // unless the stored function has exactly this signature.
    ASSERT_TRUE(widget.GetSlot("SetImage", slot));
    boost::any_cast<std::function<void(const std::string&)>>(slot.value)("__SIZE__/dial.png");
    EXPECT_TRUE(widget.HasImageAttribute("image"));
    // The strip's frames were dropped: a frame removed since (and gone from
    // JUCE's cache once nothing holds it) is looked for again.
    juce::ImageCache::releaseUnusedImages();
    // The file must go after JUCE's cache was released. A frame still held there under the same
    // path would be returned without touching the disk.
    std::filesystem::remove(frame);
    EXPECT_FALSE(Images().GetImageFromStrip(path, 1).isValid());
}

// Covers both ways of leaving the folders, by ".." and by absolute path, for the path lookup and
// for the widget attribute that is built on it.
TEST_F(ImageManagerTest, OnlyFilesInsideTheImageFoldersResolve)
{
    Make("knob.png", PngBytes(2, 2, juce::Colours::red));
    folder.MakeFile("Shared/logo.png", PngBytes(2, 2, juce::Colours::red));
    folder.MakeFile("outside.png", PngBytes(2, 2, juce::Colours::red));
    // Holds PNG data under a ".txt" name, so a refusal can only come from the extension and not
    // from the content.
    const std::string outsideText = folder.MakeFile("outside.txt", PngBytes(2, 2, juce::Colours::red));
    Images().SetupSharedImageFolders();
    // "../res/knob.png" leaves the resources folder and enters it again; it is accepted because
    // the path is normalised before it is compared with the roots.
    const struct { std::string name; bool found; } rows[] = {
        {"knob.png", true},
        {"__SHARED__/logo.png", true},
        {"../res/knob.png", true},
        {"../outside.png", false},
        {outsideText, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string path = "unchanged";
        EXPECT_EQ(Images().ResolveImagePath(row.name, path, false, false), row.found);
        // pathOut may change only together with a true result.
        EXPECT_EQ(path == "unchanged", !row.found);
        // What a widget's "bg-image" is set through.
        SmartComponent widget("W");
        EXPECT_EQ(widget.SetImageAttribute("bg-image", row.name, true), row.found);
    }
}

// Preset artwork may sit in a user folder: an absolute path to an image file
// loads, while a relative climb out of the folders and a non-image file do not.
TEST_F(ImageManagerTest, AnAbsolutePathToAnImageFileLoads)
{
    // Lies beside "res/", outside every root, since this test does not set up a shared folder.
    // Only the rule for absolute image paths can let it through.
    const std::string artwork = folder.MakeFile("artwork.png", PngBytes(2, 2, juce::Colours::red));
    const std::string text = folder.MakeFile("notes.txt", PngBytes(2, 2, juce::Colours::red));
    EXPECT_EQ(Colour(Images().LoadImage(artwork)), juce::Colours::red.getARGB());
    // The same file as above, but named relative to the resources folder, for which the root check
    // still applies.
    EXPECT_FALSE(Images().LoadImage("../artwork.png").isValid());
    EXPECT_FALSE(Images().LoadImage(text).isValid());
    EXPECT_FALSE(Images().LoadImage(folder / "missing.png").isValid());
}

// A GUI file's or a preset's "bg-image" may name artwork anywhere by its
// absolute path; a missing file, or one of another type, is refused.
TEST_F(ImageManagerTest, AnAbsoluteBackgroundImageLoadsFromAnyFolder)
{
    // A second temporary folder, unrelated to the resource tree, so none of the rows can succeed
    // through the folder search.
    testsupport::TempFolder elsewhere;
    const std::string artwork = elsewhere.MakeFile("art/cover.png", PngBytes(3, 2, juce::Colours::red));
    const std::string notes = elsewhere.MakeFile("art/notes.txt", PngBytes(3, 2, juce::Colours::red));
    const std::string missing = elsewhere.path + "/art/missing.png";
    // The three files share one folder and differ in one respect each: a valid image, an image
    // name without a file, and an existing file with another extension.
    const struct { std::string name; bool loads; } rows[] = {
        {artwork, true},
        {missing, false},
        {notes, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Read from a GUI element as the builder reads it.
        SmartComponent panel("Panel");
        panel.setBounds(0, 0, 200, 100);
        SmartComponent widget("W");
        panel.addAndMakeVisible(widget);
        DeclarativeUI::SShared shared;
        guitest::ZeroLayoutConstants(shared);
        const std::unique_ptr<xml_tools::XmlDocument> document =
            xml_tools::CreateDocumentFromString(R"(<w x="0" y="0" bg-image=")" + row.name + R"("/>)", false);
        // An empty message means that the attributes were read without error; the refused rows
        // must name both the image and the component.
        EXPECT_EQ(guitest::ReadAttributesError(document->root, widget, shared),
                  row.loads ? "" : "Can't find background image " + row.name + " for component W");
        EXPECT_EQ(Colour(widget.GetImageAttribute("bg-image")), row.loads ? kRed : 0u);
        if (row.loads) {
            // The element gives a position but no size, so the bounds come from the image. Width
            // and height differ, which would reveal a swap.
            EXPECT_EQ(widget.getBounds(), juce::Rectangle<int>(0, 0, 3, 2)) << "the image's own size";
        }

        // Set later, as a preset's image is.
        SmartComponent later("L");
        // The same three rules have to hold when the attribute is set directly, without a GUI
        // element being read.
        EXPECT_EQ(later.SetImageAttribute("bg-image", row.name, true), row.loads);
        EXPECT_EQ(Colour(later.GetImageAttribute("bg-image")), row.loads ? kRed : 0u);
    }
}

// Resolving looks at the name and the file's existence, decoding at its content. A text file
// called "late.png" therefore passes the first step and fails the second, which is the state this
// test needs.
TEST_F(ImageManagerTest, AnImageThatDecodesToNothingIsNotReadAgainWhilePainting)
{
    const std::string path = Make("late.png", "not an image yet");
    SmartComponent widget("W");
    ASSERT_TRUE(widget.SetImageAttribute("bg-image", "late.png", true));
    // This first request decodes, fails, and leaves an entry marked as decoded that holds the null
    // image.
    EXPECT_FALSE(widget.GetImageAttribute("bg-image").isValid());
    // The file becomes decodable, but later paints keep the first answer.
    Make("late.png", PngBytes(3, 3, juce::Colours::red));
    EXPECT_FALSE(widget.GetImageAttribute("bg-image").isValid());
    // ReloadImage ignores the mark and reads again. The path returned by Make has to equal the
    // widget's key, otherwise a second entry would be filled and the widget would stay empty.
    Images().ReloadImage(path);
    EXPECT_EQ(Colour(widget.GetImageAttribute("bg-image")), kRed);
}

TEST_F(ImageManagerTest, ResolvedFilesPassTheCaseCheck)
{
    Make("knob.png", PngBytes(2, 2, juce::Colours::red));
    std::string path;
    // Runs with the check still off; the same name must give the same answer after it is switched
    // on below.
    EXPECT_TRUE(Images().ResolveImagePath("../res/knob.png", path, false, true));
    Images().enabled = true;
    EXPECT_TRUE(Images().ResolveImagePath("knob.png", path, false, true));
    // A ".." element passes the check as the file it names.
    EXPECT_TRUE(Images().ResolveImagePath("../res/knob.png", path, false, true));
    // Check is called directly with a wrong spelling, so the message is tested without depending
    // on whether the file system finds "KNOB.png".
    EXPECT_EQ(testsupport::ThrownMessage([&] { Images().Check(res + "KNOB.png"); }),
              "Path " + res + "KNOB.png doesn't have the right case: expected knob.png");
}

// GUI files read by the builder go through the case check of the same manager instance, so the one
// enabled flag governs both.
TEST_F(ImageManagerTest, TheBuildersGuiFilesPassTheSameCheck)
{
    Make("gui/main.xml", "<gui/>");
    UIBuilder builder(nullptr, nullptr, nullptr, 0);
    int version = 0;
    EXPECT_NE(builder.ReadXmlDocument(res + "gui/../gui/main.xml", version), nullptr);
    Images().enabled = true;
    EXPECT_NE(builder.ReadXmlDocument(res + "gui/main.xml", version), nullptr);
    EXPECT_NE(builder.ReadXmlDocument(res + "gui/../gui/main.xml", version), nullptr);
    // The reported path stops at the first element with the wrong case and has its ".." resolved:
    // "gui/../GUI/main.xml" is reported as "GUI", not as the whole file path.
    EXPECT_EQ(testsupport::ThrownMessage([&] { builder.ReadXmlDocument(res + "gui/../GUI/main.xml", version); }),
              "Path " + res + "GUI doesn't have the right case: expected gui");
}

TEST_F(ImageManagerTest, TheSharedFolderFallsBackBesideTheResources)
{
    // Takes away the first candidate, which leaves the program data folder and then the plain
    // fallback. The folder is empty at this point, as remove requires.
    std::filesystem::remove(folder / "Shared");
    Images().SetupSharedImageFolders();
    // Whether this folder exists depends on the machine, so the expected value is worked out in
    // the same order in which the manager chooses.
    const std::string inDataRoot = Resources::GetInstance().GetProgramDataFolder() + "/Vellmar/Shared";
    EXPECT_EQ(Images().GetSharedFolder(),
              std::filesystem::is_directory(inDataRoot) ? inDataRoot : folder.path + "/Shared");
    // Neither the file nor, in the fallback case, the folder has to exist for the path to be
    // formed.
    EXPECT_EQ(Images().GetImagePath("__SHARED__/x.png"), Images().GetSharedFolder() + "/x.png");
}

TEST_F(ImageManagerTest, ASizeChangeReloadsOnlyNamesWithPlaceholders)
{
    // Set up before the first load so that the load messages counted at the end can be captured.
    testsupport::LogCapture log("gui debug\n");
    // The two knobs differ in colour and in size, so a stale picture and a stale cached size would
    // each be noticed.
    Make("100%/knob.png", PngBytes(10, 10, juce::Colours::red));
    Make("200%/knob.png", PngBytes(20, 20, juce::Colours::blue));
    Make("plain.png", PngBytes(3, 3, juce::Colours::green));
    Images().SetSizeFolder("100%");
    Images().ReloadImage("__SIZE__/knob.png");
    Images().ReloadImage("plain.png");
    // Puts an entry into the strip table as well, so that the size change passes through both
    // loops of ReloadAllImages.
    Images().ReloadImageStrip("__SIZE__/knob.png");
    EXPECT_EQ(Colour(Images().GetCachedImage("__SIZE__/knob.png")), kRed);
    EXPECT_EQ(Colour(Images().GetCachedImage("plain.png")), kGreen);

    Images().SetSizeFolder("200%");
    const juce::Image& knob = Images().GetCachedImage("__SIZE__/knob.png");
    EXPECT_EQ(Colour(knob), kBlue);
    EXPECT_EQ(knob.getWidth(), 20);
    int width = 0;
    int height = 0;
    // Answered from the cache entry, whose size must have been replaced together with the image.
    ASSERT_TRUE(Images().GetImageSize("__SIZE__/knob.png", width, height, true));
    EXPECT_EQ(width, 20);
    EXPECT_EQ(Colour(Images().GetCachedImage("plain.png")), kGreen);

    // The same folder again reloads nothing.
    if (testsupport::LogCapture::Active("gui", 1)) {
        // Drops the messages of the loads above so that only those caused by the next calls are
        // counted.
        log.lines.clear();
        Images().SetSizeFolder("200%");
        EXPECT_TRUE(log.Matching(1, "[VellmarImageManager] Load image from file").empty());
        Images().SetSizeFolder("100%");
        // Exactly one load is expected: "plain.png" has no placeholder, and a strip only drops its
        // frames and reads nothing until one is asked for.
        EXPECT_EQ(log.Matching(1, "[VellmarImageManager] Load image from file").size(), 1u);
    }
}

// Checks which file a frame comes from and how it is counted. Every frame in a strip has its own
// colour, so an index that is off by one shows up as a wrong colour.
TEST_F(ImageManagerTest, StripsAreCutByFrame)
{
    Make("knob.astr", StripBytes({PngBytes(2, 2, juce::Colours::red), PngBytes(2, 2, juce::Colours::green),
                                  PngBytes(2, 2, juce::Colours::blue)},
                                 2, 2));
    Make("dial1.png", PngBytes(2, 2, juce::Colours::red));
    Make("dial2.png", PngBytes(2, 2, juce::Colours::green));
    // Red here but blue as frame 2 of "meter.astr", so the colour tells which of the two sources
    // was used.
    Make("meter2.png", PngBytes(2, 2, juce::Colours::red));
    Make("meter.astr", StripBytes({PngBytes(2, 2, juce::Colours::red), PngBytes(2, 2, juce::Colours::blue)}, 2, 2));

    // Bracketed indexes count from 1. The last two rows ask for one more than exists, in the
    // ".astr" file and in the numbered series.
    const struct { const char* name; uint32_t colour; } loads[] = {
        {"knob.astr[1]", kRed},
        {"knob.astr[3]", kBlue},
        {"dial.png[2]", kGreen},
        {"meter.png[2]", kBlue}, // the ".astr" beside the series wins
        {"knob.astr[4]", 0u},
        {"dial.png[3]", 0u},
    };
    for (const auto& row : loads) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Colour(Images().LoadImage(row.name)), row.colour);
    }
    // Green is the second frame: number 1 for this method, which counts from 0, and number 2 for
    // GetImageFromStrip on the next line, which counts from 1.
    EXPECT_EQ(Colour(Images().LoadImageFromStripFile("knob.astr", 1)), kGreen);
    EXPECT_EQ(Colour(Images().GetImageFromStrip("knob.astr", 2)), kGreen);
    EXPECT_EQ(Colour(ReadImageStripEntry(res + "knob.astr", 0)), kRed);

    int width = 0;
    int height = 0;
    EXPECT_TRUE(Images().GetStripImageSize("knob.astr", 1, width, height));
    EXPECT_EQ(width, 2);
    // There is neither a "dial.astr" nor a "dial9.png" to read a size from.
    EXPECT_FALSE(Images().GetStripImageSize("dial.png", 9, width, height));

    // A missing frame is not kept: it is looked for again.
    EXPECT_FALSE(Images().GetImageFromStrip("dial.png", 3).isValid());
    // The file appears only after the first request failed; had that request stored the null
    // image, the next one would not find the new frame.
    Make("dial3.png", PngBytes(2, 2, juce::Colours::blue));
    EXPECT_EQ(Colour(Images().GetImageFromStrip("dial.png", 3)), kBlue);
}

TEST_F(ImageManagerTest, BadStripsGiveTheNullImage)
{
    testsupport::LogCapture log("gui debug\n");
    Make("knob.astr", StripBytes({PngBytes(2, 2, juce::Colours::red)}, 2, 2));
    Make("empty.astr", StripBytes({}, 2, 2));
    // Long enough to hold a whole header, so it is turned down for its magic and not for its
    // length.
    Make("foreign.astr", "ABCD" + std::string(40, '\0'));
    // Converted from a C string, so it ends before the zero byte: the file has 5 bytes, enough for
    // the magic but not for the frame count.
    Make("short.astr", "ASTR\1\0");
    std::string past = StripBytes({PngBytes(2, 2, juce::Colours::red)}, 2, 2);
    // Changes the lowest byte of the offset from 24 to 127. The check holds as long as the encoded
    // frame has at most 103 bytes, so a larger test image would need a larger offset.
    past[20] = '\x7F'; // the first frame's offset, far past the end
    Make("past.astr", past);
    // Each row pairs a failing load with a part of the message it must log; a null text means that
    // nothing may be logged at this level. Index 0 is reported as 4294967295 because subtracting 1
    // wraps around in 32 unsigned bits.
    const struct { std::function<juce::Image()> load; const char* log; } rows[] = {
        {[] { return Images().LoadImage("knob.png]"); },
         "Cannot load specific image from strip file defined as \"knob.png]\" : missing [ "},
        {[] { return Images().LoadImage("knob.astr[x]"); },
         "Cannot load specific image from strip file defined as knob.astr[x]"},
        {[] { return Images().GetImageFromStrip("knob.astr", 0); },
         "Trying to read bad strip index 4294967295 in file '"},
        {[this] { return ReadImageStripEntry(res + "empty.astr", 0); }, "containing 0 images."},
        {[this] { return ReadImageStripEntry(res + "foreign.astr", 0); }, nullptr},
        {[this] { return ReadImageStripEntry(res + "short.astr", 0); }, "': truncated header"},
        {[this] { return ReadImageStripEntry(res + "none.astr", 0); }, "Failed to read image strip file '"},
        {[this] { return ReadImageStripEntry(res + "past.astr", 0); }, "past the end of the file"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.log ? row.log : "no log");
        // Keeps the messages of one row from being counted for the next.
        log.lines.clear();
        EXPECT_FALSE(row.load().isValid());
        if (testsupport::LogCapture::Active("gui", 4)) {
            if (row.log != nullptr) {
                // Counts only the lines containing the row's text, as some of these loads log a
                // second, more general message.
                EXPECT_EQ(log.Matching(4, row.log).size(), 1u);
            } else {
                EXPECT_TRUE(log.Matching(4, "").empty());
            }
        }
    }
}

TEST_F(ImageManagerTest, SizesComeFromTheHeaders)
{
    // The signature takes 6 bytes, the two sizes 4 and the padding 14, which makes exactly the 24
    // bytes the reader demands.
    std::string gif = "GIF89a";
    // Little-endian, width before height: 07 00 is 7 and 05 00 is 5. The explicit length keeps the
    // zero bytes in the string.
    gif += std::string("\x07\x00\x05\x00", 4) + std::string(14, '\0');
    // A JPEG whose C8 segment precedes its start of frame (height 3, width 6).
    std::string jpeg = std::string("\xFF\xD8\xFF\xC8\x00\x04\x00\x00", 8)
                       + std::string("\xFF\xC0\x00\x11\x08\x00\x03\x00\x06\x03", 10) + std::string(20, '\0');
    const std::string png = PngBytes(7, 5, juce::Colours::red);
    // A width of -1 stands for no size. The cut PNG is one byte short of the minimum, and "g.svg"
    // holds a valid PNG but is refused by its name. The strip states 11 x 12 although its frame is
    // 7 x 5, which shows that the strip's own header is read.
    const struct { std::string file; std::string bytes; int width; int height; } rows[] = {
        {"a.png", png, 7, 5},
        {"b.jpg", JpegBytes(9, 4), 9, 4},
        {"c.jpg", jpeg, 6, 3},
        {"d.gif", gif, 7, 5},
        {"e.astr", StripBytes({png}, 11, 12), 11, 12},
        {"f.png", png.substr(0, 23), -1, -1},
        {"g.svg", png, -1, -1},
        {"h.txt", std::string(30, 'x'), -1, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        // Make returns an absolute path, as this function opens the path as given and knows
        // neither placeholders nor resource folders.
        const std::optional<ImageSize> size = ReadImageSizeFromHeader(Make(row.file, row.bytes));
        ASSERT_EQ(size.has_value(), row.width >= 0);
        if (size) {
            EXPECT_EQ(size->width, row.width);
            EXPECT_EQ(size->height, row.height);
        }
    }
    EXPECT_FALSE(ReadImageSizeFromHeader(res + "missing.png").has_value());
}

// Follows one cache entry from a size without a picture, through decoding, to its removal by
// ForgetImage and Clear.
TEST_F(ImageManagerTest, TheSizeCacheHoldsTheNullImageUntilReloaded)
{
    const std::string path = Make("a.png", PngBytes(7, 5, juce::Colours::red));
    int width = 0;
    int height = 0;
    EXPECT_TRUE(Images().GetImageSize(path, width, height, false));
    EXPECT_FALSE(Images().GetImageSize(res + "missing.png", width, height, true));
    EXPECT_TRUE(Images().GetImageSize(path, width, height, true));
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 5);
    // The entry exists because of the size request above, but a header read decodes nothing.
    EXPECT_FALSE(Images().GetCachedImage(path).isValid());
    Images().ReloadImage(path);
    EXPECT_EQ(Colour(Images().GetCachedImage(path)), kRed);

    // ForgetImage drops entries by file name, whatever their folder.
    Images().ReloadImage("a.png");
    // Two entries exist for the file at this point, one under its absolute path and one under
    // "a.png". Both must go, although the folder given here matches neither.
    Images().ForgetImage("/elsewhere/a.png");
    EXPECT_FALSE(Images().GetCachedImage(path).isValid());
    EXPECT_FALSE(Images().GetCachedImage("a.png").isValid());

    // Clear keeps the folders.
    Images().SetSizeFolder("100%");
    Images().ReloadImage("a.png");
    Images().Clear();
    EXPECT_FALSE(Images().GetCachedImage("a.png").isValid());
    EXPECT_EQ(Images().GetTotalLoadingTimeMicroseconds(), 0);
    // Shows that the placeholder folder is a setting and not part of the cached state.
    EXPECT_EQ(Images().GetSizeFolder(), "100%");
}

TEST_F(ImageManagerTest, DrawablesAreReadOnce)
{
    Make("icon.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4">)"
                     R"(<rect width="4" height="4" fill="red"/></svg>)");
    Make("broken.svg", "<html/>");
    juce::Drawable* icon = Images().GetDrawable("icon.svg");
    ASSERT_NE(icon, nullptr);
    // The same pointer proves that the stored drawable was returned and no second one was created.
    EXPECT_EQ(Images().GetDrawable("icon.svg"), icon);
    // Well-formed XML with another root element, so the file is found and parsed but gives no
    // drawable.
    EXPECT_EQ(Images().GetDrawable("broken.svg"), nullptr);
    Make("broken.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)");
    // The file is a valid SVG by now; the answer stays null because the first result was
    // remembered.
    EXPECT_EQ(Images().GetDrawable("broken.svg"), nullptr);
}

TEST(ImageTransparency, OnlyZeroAlphaEverywhereCounts)
{
    juce::Image clear(juce::Image::ARGB, 3, 3, true);
    EXPECT_TRUE(IsImageFullyTransparent(clear));
    EXPECT_TRUE(IsImageFullyTransparent(juce::Image()));
    // The last pixel in scan order gets the smallest alpha above zero, so the scan must reach the
    // end and apply no threshold.
    clear.setPixelAt(2, 2, juce::Colour(0x01000000u));
    EXPECT_FALSE(IsImageFullyTransparent(clear));
    EXPECT_FALSE(IsImageFullyTransparent(juce::Image(juce::Image::RGB, 2, 2, true)));
}

// The knob strip of the product's resources tree, read through its ".astr"
// companion at every resolution: frame 1 shows the pointer at -150 degrees
// (down and to the left), frame 64 at +150 degrees (down and to the right).
TEST(ImageManagerProductImages, TheKnobStripTurnsFromMinus150ToPlus150AtEveryResolution)
{
    const std::string previous = Resources::GetInstance().GetResourcesFolder();
    Resources::GetInstance().SetResourcesFolder(std::string(KESTROLYN_SOURCE_DIR) + "/resources/");
    // A new manager is needed here too, as this test does not use the fixture and an earlier
    // instance could hold other folders.
    VellmarImageManager::DestroyInstance();
    VellmarImageManager& images = VellmarImageManager::GetInstance();
    // The frame size grows with the resolution: 48 * 1.5 = 72 and 48 * 2 = 96.
    const struct { const char* size; int frameSize; } rows[] = {{"100%", 48}, {"150%", 72}, {"200%", 96}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        images.SetSizeFolder(row.size);
        const std::string strip = "images/__SIZE__/knob_64.png";
        // Registers the strip on the first pass; SetSizeFolder has already pointed it at the new
        // folder on the later ones.
        images.ReloadImageStrip(strip);
        int width = 0;
        int height = 0;
        EXPECT_TRUE(images.GetStripImageSize(strip, 1, width, height));
        EXPECT_EQ(width, row.frameSize);
        EXPECT_EQ(height, row.frameSize);
        const juce::Image first = images.GetImageFromStrip(strip, 1);
        const juce::Image last = images.GetImageFromStrip(strip, 64);
        ASSERT_TRUE(first.isValid());
        ASSERT_TRUE(last.isValid());
        EXPECT_EQ(first.getWidth(), row.frameSize);
        // Points 12/48 of the frame from the centre along -150 and +150 degrees.
        const float c = row.frameSize / 2.0f;
        // At 48 pixels c is 24 and r is 12, so the points are x = 18 and x = 30 at y = 34. The
        // factors 0.5 and 0.866 are the sine and cosine amounts for 150 degrees measured from the
        // top, and y grows downwards.
        const float r = row.frameSize * 12.0f / 48.0f;
        const int leftX = static_cast<int>(c - r * 0.5f);
        const int rightX = static_cast<int>(c + r * 0.5f);
        const int y = static_cast<int>(c + r * 0.866f);
        // In each frame the pointer must be bright at its own point and the knob dark at the
        // mirrored one, so a strip that turns the other way fails as well.
        EXPECT_GT(first.getPixelAt(leftX, y).getBrightness(), 0.8f);
        EXPECT_LT(first.getPixelAt(rightX, y).getBrightness(), 0.4f);
        EXPECT_GT(last.getPixelAt(rightX, y).getBrightness(), 0.8f);
        EXPECT_LT(last.getPixelAt(leftX, y).getBrightness(), 0.4f);
    }
    VellmarImageManager::DestroyInstance();
    Resources::GetInstance().SetResourcesFolder(previous);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
