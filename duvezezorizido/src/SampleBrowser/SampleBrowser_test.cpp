/*
 * Builds a real browser from XML over a sample tree in a temporary folder, drives it through its
 * methods, signals, slots, keys and mouse handlers, and checks the lists, the parameter data and
 * the files on disk. The fixture writes the tree and the manager in SetUp; a test then adjusts
 * files, parameters or XML and calls Build, which sets the browser and popup pointers. Choosing a
 * sample ends as a write to parameter 1, read back through Param or the generator's list of
 * writes. A list is read after ShowBankList and RefreshSampleList. After a removal the rows change
 * only once Pump has run the message loop.
 */
#include "duvezezorizido/src/SampleBrowser/SampleBrowser.h"

#include "duvezezorizido/src/SampleBrowser/NewSampleBrowserTestSupport_test.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/LookAndFeelTestSupport_test.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/widgets/samples/MultiSampleMemory.h"
#include "duvezezorizido/src/widgets/samples/SampleFileTestSupport_test.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include "basictools/testing/TestSupport.h"
#include "wrapperlib/src/Params/ISamplesManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace samplebrowser_test {
namespace fs = std::filesystem;

using newsamplebrowsertest::Controller;
using newsamplebrowsertest::Generator;
using newsamplebrowsertest::Params;
using newsamplebrowsertest::RootManager;

// A PCM WAV file of `frames` 16-bit frames.
void WriteWav(const fs::path& path, int channels, int rate, int frames)
{
    // An ofstream does not make folders, so the parents come first. A test can therefore create a
    // new bank just by writing a file into it.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    // The two helpers write integers as they lie in memory, while WAV fields are little-endian, so
    // the files are well formed on a little-endian host.
    const auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // Size of the sample data at two bytes per sample. Two channels and 64 frames, as in F1/b.wav,
    // give 64 * 2 * 2 = 256 bytes.
    const uint32_t bytes = static_cast<uint32_t>(frames * channels * 2);
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the fmt chunk with
    // its header, 8 of the data header, then the samples. For 256 data bytes that is 292.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // A PCM fmt chunk has a body of 16 bytes, and format tag 1 means plain PCM. The fields below
    // must fill exactly those 16 bytes, in this order, or the reader looks for the data chunk in
    // the wrong place.
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame. At 48000 Hz in stereo these are 192000 and 4.
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(bytes);
    // The samples are silence. The tests look at names, places and lengths, so the content is of
    // no matter.
    out << std::string(bytes, '\0');
}

// Build finds this component under the title MessagePopup. It starts hidden, so a visible popup in
// a test means that the browser has asked or reported something. The titles of the parts begin
// with the popup's own title.
const char* const kPopup = R"(<message-popup title="MessagePopup" x="0" y="0" w="200" h="100" hide="1">)"
                           R"(<label title="MessagePopup Title" x="0" y="0" w="10" h="10"/>)"
                           R"(<label title="MessagePopup Message" x="0" y="0" w="10" h="10"/>)"
                           R"(<ibutton title="MessagePopup Buttons 1" x="0" y="0" w="10" h="10"/>)"
                           R"(<ibutton title="MessagePopup Buttons 2" x="0" y="0" w="10" h="10"/></message-popup>)";

// A browser list must have a zoomablecomponent as its parent, otherwise the build throws (see
// ListOutsideAZoomableIsABuildError). The wrapper names the list in attached_comp and takes a
// title derived from it: SB_SampleList gets SB_SampleList_Zoom.
std::string Zoomed(const std::string& list, const std::string& title, int x)
{
    return R"(<zoomablecomponent title=")" + title + R"(_Zoom" x=")" + std::to_string(x)
           + R"(" y="0" w="300" h="100" attached_comp=")" + title + R"(" zooming="0">)" + list
           + "</zoomablecomponent>";
}

// Markup of one browser, "SB", whose children carry titles starting with "SB_". The attributes
// land inside the opening tag. Several tests edit the returned text by searching it, so the order
// of the children matters: the first "ignore-banks" belongs to the factory list, and the first '>'
// closes the samplebrowser tag.
std::string BrowserXml(const std::string& attributes, bool user = true)
{
    // The param="1" here is what ties the browser to generator.params.data[1], which the tests set
    // and Param reads.
    std::string xml = R"(<samplebrowser title="SB" x="0" y="0" w="400" h="300" param="1" default-bank="F1")"
                      R"( default-sample="" default-user-bank="Mine" )"
                      + attributes + ">"
                      + Zoomed(R"(<samplebanklist title="SB_FactoryBankList" x="0" y="0" w="300" h="100")"
                               R"( ignore-banks="Old,Tmp"/>)",
                               "SB_FactoryBankList", 0)
                      + Zoomed(R"(<samplelist title="SB_SampleList" x="0" y="0" w="300" h="100")"
                               R"( wildcard="*.WAV;*.aif"/>)",
                               "SB_SampleList", 0)
                      + R"(<button title="SB_Close" x="0" y="0" w="10" h="10"/>)";
    // The user list and the two import buttons go in together or not at all, because the browser
    // refuses a part of this group (see ChildrenComeAllOrNone).
    if (user)
        xml += Zoomed(R"(<samplebanklist title="SB_UserBankList" x="0" y="0" w="300" h="100")"
                      R"( ignore-banks="Old,Tmp"/>)",
                      "SB_UserBankList", 0)
               + R"(<button title="SB_ImportFolder" x="0" y="0" w="10" h="10"/>)"
                 R"(<button title="SB_ImportSample" x="0" y="0" w="10" h="10"/>)";
    return xml + "</samplebrowser>";
}

// Factory banks F1 {a, b}, F2 {c}, Old {o}, old {p}; user banks A {u1}, Z {z},
// Tmp {t}; the default user bank Mine is made by the browser.
class SampleBrowserTest : public ::testing::Test
{
protected:
    // Build is left to the tests, so that they can add files, set parameter values or change the
    // manager's root before the browser reads them.
    void SetUp() override
    {
        root = folder.path + "/Samples";
        WriteWav(Path("Factory/F1/a.wav"), 1, 44100, 48);
        WriteWav(Path("Factory/F1/b.wav"), 2, 48000, 64);
        WriteWav(Path("Factory/F2/c.wav"), 1, 48000, 48);
        WriteWav(Path("Factory/Old/o.wav"), 1, 44100, 48);
        // This folder differs from the ignored "Old" in case alone. It shows that ignored names
        // are matched exactly, and it needs a file system that tells the two names apart.
        WriteWav(Path("Factory/old/p.wav"), 1, 44100, 48);
        WriteWav(Path("User/A/u1.wav"), 3, 44100, 48);
        WriteWav(Path("User/Z/z.wav"), 1, 44100, 48);
        WriteWav(Path("User/Tmp/t.wav"), 1, 44100, 48);
        manager = std::make_unique<RootManager>(root);
    }

    fs::path Path(const std::string& relative) const { return fs::path(root) / relative; }

    // Returns the build's error text, empty on success; an exception from the build passes through
    // to the test. On failure browser and popup keep their former values. A test may call it
    // again: document and builder are replaced, while rootView, generator and manager are used
    // anew.
    std::string Build(const std::string& browserXml)
    {
        document = xml_tools::CreateDocumentFromString(
            std::string(R"(<components x="0" y="0" w="400" h="300">)") + kPopup + browserXml + "</components>",
            false);
        builder = std::make_unique<UIBuilder>(nullptr, nullptr, &rootView, 0);
        rootView.setBounds(0, 0, 400, 300);
        // The widgets' Create functions receive this shared state, so the root component, the
        // generator and the manager have to be in place before BuildAndInit runs.
        builder->shared.rootComponent = &rootView;
        builder->shared.parameterControllerGenerator = &generator;
        builder->shared.samplesManager = manager.get();
        const std::string error = guitest::BuildAndInit(*builder, document->root, rootView);
        if (error.empty()) {
            // The reference casts throw if a component has another type, so a wrongly made widget
            // fails here and not through a null pointer later in a test.
            browser = &dynamic_cast<SampleBrowser&>(*builder->shared.components.at("SB"));
            popup = &dynamic_cast<MessagePopup&>(*builder->shared.components.at("MessagePopup"));
        }
        return error;
    }

    // Collects the texts that the rows display, in list order. They are display names and not
    // paths: c.wav in bank F2 reads as "c".
    std::vector<std::string> Rows(const SampleBrowserList& list) const
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < list.GetRowCount(); ++i)
            names.push_back(list.GetRow(i)->GetTextDrawable().GetText());
        return names;
    }

    std::string Param() { return generator.params.data[1]; }

    // Connects a slot to a browser signal. The signature has to be given explicitly, since it
    // cannot be deduced from a lambda, and it must be the one the signal was registered with, or
    // the lookup gives null. The ASSERT then leaves this helper only: the test goes on, marked as
    // failed.
    template <typename Signature>
    void Record(const std::string& name, std::function<Signature> slot)
    {
        auto* signal = browser->GetSignalAs<Signature>(name);
        ASSERT_NE(signal, nullptr) << name;
        signal->connect(slot);
    }

    // Runs the JUCE message loop for 20 ms so that messages posted by the browser, such as the
    // rebuilding of a list after a removal, are handled before the next check.
    static void Pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(20); }

    // The rows' icon font.
    laftest::FontResources fonts;
    testsupport::TempFolder folder;
    std::string root;
    std::unique_ptr<RootManager> manager;
    Generator generator;
    SmartComponent rootView{"Root"};
    std::unique_ptr<xml_tools::XmlDocument> document;
    // Members are destroyed in reverse order, so the builder goes before rootView, generator and
    // manager, whose addresses Build stored in its shared state. Declaring it above them would
    // leave it with dangling pointers during destruction.
    std::unique_ptr<UIBuilder> builder;
    // Plain pointers to components held by the builder's shared state. They are null until a Build
    // succeeds, and a later Build replaces the builder they come from.
    SampleBrowser* browser = nullptr;
    MessagePopup* popup = nullptr;
};

// Banks come in byte order of their names, capitals before small letters, which puts "old" after
// "F2". The default user bank breaks that order: "Mine" stands before "A". "Old" and "Tmp" are
// dropped by ignore-banks.
TEST_F(SampleBrowserTest, ListsBanksInOrderWithoutIgnoredOnes)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    browser->ShowBankList(true, "F1");
    browser->RefreshSampleList(true, true);
    EXPECT_EQ(Rows(*browser->GetFactoryBankList()), (std::vector<std::string>{"F1", "F2", "old"}));
    browser->ShowBankList(false, "Mine");
    browser->RefreshSampleList(true, true);
    EXPECT_EQ(Rows(*browser->GetUserBankList()), (std::vector<std::string>{"Mine", "A", "Z"}));
    EXPECT_TRUE(fs::is_directory(Path("User/Mine")));
    // Only the default user bank is protected among the user banks.
    EXPECT_TRUE(browser->GetUserBankList()->GetRow(0)->IsProtected());
    // Protection shows in the row itself: the protected row has no remove button at all, whereas
    // its neighbour "A" has one.
    EXPECT_EQ(browser->GetUserBankList()->GetRow(0)->GetRemoveButton(), nullptr);
    EXPECT_NE(browser->GetUserBankList()->GetRow(1)->GetRemoveButton(), nullptr);
    EXPECT_NE(browser->GetFactoryBankList()->GetRow(0)->GetLogo(), nullptr);
}

TEST_F(SampleBrowserTest, BankRowsAreLaidOutFromTheListWidth)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    browser->ShowBankList(true, "F1");
    browser->RefreshSampleList(true, true);
    const SampleBankList& banks = *browser->GetFactoryBankList();
    ASSERT_EQ(banks.GetRowCount(), 3u);
    // Rows follow each other at a pitch of 61 pixels: 51 of height and a gap of 10, so row 1
    // starts at y = 61. The list is 300 wide and the row takes 274 of it.
    EXPECT_EQ(banks.GetRow(1)->getBounds(), juce::Rectangle<int>(0, 61, 274, 51));
    // The height is one pitch more than the three rows need: 4 * 61 = 244, not 183.
    EXPECT_EQ(banks.getHeight(), 4 * 61);
}

// The wildcard "*.WAV;*.aif" lets through .Wav, .WAV, .wav and .aif and drops loop.mp3. The rows
// are sorted by bytes, so "KICK" and "Snare" precede "c" and "pad".
TEST_F(SampleBrowserTest, WildcardAcceptsExtensionsInAnyCase)
{
    WriteWav(Path("Factory/F2/Snare.Wav"), 1, 44100, 48);
    WriteWav(Path("Factory/F2/pad.aif"), 1, 44100, 48);
    WriteWav(Path("Factory/F2/loop.mp3"), 1, 44100, 48);
    WriteWav(Path("Factory/F2/KICK.WAV"), 1, 44100, 48);
    ASSERT_EQ(Build(BrowserXml("")), "");
    browser->ShowBankList(true, "F2");
    browser->RefreshSampleList(true, true);
    EXPECT_EQ(Rows(*browser->GetSampleList()), (std::vector<std::string>{"KICK", "Snare", "c", "pad"}));
    // Each pattern loses its star and is put in lower case. The closing semicolon yields one more,
    // empty piece, which is kept as an empty extension.
    EXPECT_EQ(SampleList::ParseExtensions("*.WAV;*.aif;"), (std::vector<std::string>{".wav", ".aif", ""}));
}

TEST_F(SampleBrowserTest, ParameterMovesTheListsAndSignalsTheName)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    std::vector<std::string> names;
    // One update gives both signals, first the name alone and then the name with its slot. Sharing
    // one vector records that order: "u1" comes before "u1@0".
    Record<void(const std::string&)>("FileNameChanged", [&](const std::string& name) { names.push_back(name); });
    Record<void(const std::string&, int)>("FileNameChangedOnIdx", [&](const std::string& name, int slot) {
        names.push_back(name + "@" + std::to_string(slot));
    });
    // The path is in generic form, with forward slashes. Its parts under the root are read as
    // folder "User", bank "A" and sample "u1", the extension being cut off.
    const std::string path = fs::path(root).generic_string() + "/User/A/u1.wav";
    generator.params.data[1] = path;
    browser->UpdateViewFromModel(1);
    EXPECT_EQ(browser->GetModelFolder(), "User");
    EXPECT_EQ(browser->GetModelBank(), "A");
    EXPECT_EQ(browser->GetModelSample(), "u1");
    EXPECT_EQ(browser->GetCurrentBankList(), browser->GetUserBankList());
    EXPECT_EQ(browser->GetSampleList()->GetSelectedName(), "u1");
    // Outside the root (also a sibling whose name starts like the root): the default factory bank.
    generator.params.data[1] = root + "Other/F1/x.wav";
    browser->UpdateViewFromModel(1);
    EXPECT_EQ(browser->GetModelFolder(), "Factory");
    EXPECT_EQ(browser->GetModelBank(), "F1");
    // Folder and bank fall back to the defaults, yet the sample name is still taken from the end
    // of the foreign path.
    EXPECT_EQ(browser->GetModelSample(), "x");
    // An empty path is reported too, under the name "Empty", so listeners learn that the slot has
    // been cleared.
    generator.params.data[1].clear();
    browser->UpdateViewFromModel(1);
    EXPECT_EQ(names, (std::vector<std::string>{"u1", "u1@0", "x", "x@0", "Empty", "Empty@0"}));
}

// A root written with a doubled separator equals, as a path, a text shorter
// than itself: that text is not under the root (the default factory bank).
class SampleBrowserDoubledSeparatorTest : public SampleBrowserTest
{
protected:
    // Builds with the given root and loads the given text, both relative to the temporary folder.
    // The manager's root has to change before Build. The text is one byte shorter than the root,
    // so code that cuts or indexes it at the root's length would run past its end; hence the check
    // for no exception.
    void ExpectOutside(const std::string& rootText, const std::string& text, const std::string& sample)
    {
        fs::create_directories(folder.path + "/R/S");
        manager->root = folder.path + rootText;
        ASSERT_EQ(Build(BrowserXml("")), "");
        generator.params.data[1] = folder.path + text;
        EXPECT_NO_THROW(browser->UpdateViewFromModel(1));
        EXPECT_EQ(browser->GetModelFolder(), "Factory");
        EXPECT_EQ(browser->GetModelBank(), "F1");
        EXPECT_EQ(browser->GetModelSample(), sample);
    }
};

TEST_F(SampleBrowserDoubledSeparatorTest, AShorterPathIsOutsideTheRoot)
{
    // "/R//S" has five bytes and "/R/S" four, though both name the same folder. The sample is "S",
    // the last component of the text.
    ExpectOutside("/R//S", "/R/S", "S");
}

// With a closing separator the root's last byte would count as the boundary.
TEST_F(SampleBrowserDoubledSeparatorTest, AShorterPathIsOutsideARootEndingInASeparator)
{
    // Here the text ends in a separator, so its last component, and with it the sample name, is
    // empty.
    ExpectOutside("/R//S/", "/R/S/", "");
}

// A preset load gives the paths padded with zeros to the parameters' size.
TEST_F(SampleBrowserTest, AZeroPaddedPathSelectsItsRowAndNamesItsSlot)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    std::vector<std::string> names;
    Record<void(const std::string&)>("FileNameChanged", [&](const std::string& name) { names.push_back(name); });
    std::string padded = fs::path(root).generic_string() + "/User/A/u1.wav";
    // The zeros become part of the string, after ".wav". Unless the browser cuts the text at the
    // first zero, neither the extension nor the name would match, and no row would be selected.
    padded.resize(256, '\0');
    generator.params.data[1] = padded;
    browser->UpdateViewFromModel(1);
    EXPECT_EQ(browser->GetModelFolder(), "User");
    EXPECT_EQ(browser->GetModelBank(), "A");
    EXPECT_EQ(browser->GetModelSample(), "u1");
    EXPECT_EQ(browser->GetSampleList()->GetSelectedName(), "u1");
    EXPECT_EQ(names, std::vector<std::string>{"u1"});
}

TEST_F(SampleBrowserTest, ChosenRowIsWrittenAndComesBack)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    browser->Open();
    browser->ShowBankList(true, "F1");
    browser->RefreshSampleList(true, true);
    // Choosing a bank refills the sample list at once: F1's two rows give way to the single "c" of
    // F2, with no separate refresh.
    browser->BankSelected("F2", true);
    SampleList& samples = *browser->GetSampleList();
    ASSERT_EQ(samples.GetRowCount(), 1u);
    samples.SelectItem(samples.GetRow(0));
    const std::string path = Path("Factory/F2/c.wav").generic_string();
    // A write is recorded as the parameter's index, a colon and the text. There is exactly one, so
    // selecting the bank has written nothing.
    EXPECT_EQ(generator.params.writes, (std::vector<std::string>{"1:" + path}));
    // The test makes no call of UpdateViewFromModel, yet the model names F2: the write itself
    // leads back to the browser. The row must survive this round trip as the selected one.
    EXPECT_EQ(browser->GetModelBank(), "F2");
    EXPECT_EQ(samples.GetSelectedName(), "c");
    EXPECT_EQ(samples.GetSelectedIndex(), 0);
}

// A row, through the parameter, reaches a sample memory bound to it, which
// decodes the file and tells its listener.
TEST_F(SampleBrowserTest, ChosenRowIsDecodedByTheBoundMemory)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    // The function makes a new reader at every call, and it is put into the shared state before
    // the memory is built from its own small document.
    builder->shared.sampleFileReaders = [] { return std::make_unique<samplestest::WavReader>(); };
    const auto memoryDocument = xml_tools::CreateDocumentFromString(
        R"(<multi_sample_memory title="Mem" memory-index="3"><multiple_params param="1" title="sample-path-1"/>)"
        R"(</multi_sample_memory>)",
        false);
    // The memory takes parameter 1 as its first sample path, the same one the browser writes. That
    // parameter is all that connects the two.
    builder->BuildSharedComponent(memoryDocument->root);
    ASSERT_FALSE(builder->shared.sampleMemories.empty());
    MultiSampleMemory& memory = *builder->shared.sampleMemories.back();
    struct Told : MultiSampleMemory::Listener
    {
        void SampleChanged(uint64_t slot) override { slots.push_back(slot); }
        std::vector<uint64_t> slots;
    } listener;
    memory.AddListener(&listener, MultiSampleMemory::kAllSlots);
    browser->ShowBankList(true, "F1");
    browser->RefreshSampleList(true, true);
    SampleList& samples = *browser->GetSampleList();
    ASSERT_EQ(Rows(samples), (std::vector<std::string>{"a", "b"}));
    samples.SelectItem(samples.GetRow(1));
    // Parameter 1 is the memory's first path and so its slot 0. A single entry shows that the
    // listener is told once for one choice.
    EXPECT_EQ(listener.slots, std::vector<uint64_t>{0});
    ASSERT_NE(memory.GetSample(0), nullptr);
    // The length counts frames: b.wav has 64 of them, although it holds 128 samples in two
    // channels and 256 data bytes.
    EXPECT_EQ(memory.GetSample(0)->length, 64);
    EXPECT_EQ(memory.GetSamplePath(0), Path("Factory/F1/b.wav").generic_string());
    // The memory stays in the builder's shared state after this function returns, while the
    // listener is a local, so it has to be taken off the memory before it goes out of scope.
    memory.RemoveListener(&listener, MultiSampleMemory::kAllSlots);
}

TEST_F(SampleBrowserTest, PathOf256BytesIsWrittenAndOf257Refused)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    // Fills the path up to exactly 256 bytes. With a root of 40 bytes, one separator and 256 - 40
    // - 1 = 215 letters are added. The root itself must be shorter than 256 bytes.
    const std::string longest = root + "/" + std::string(256 - root.size() - 1, 'k');
    // No such file exists. The path is written all the same, so this call checks the length and
    // not the presence of the file.
    browser->SampleSelected(longest, false);
    EXPECT_EQ(Param(), longest);
    EXPECT_FALSE(popup->isVisible());
    // One byte more is refused before any write: the parameter keeps the earlier path, and the
    // popup gives the reason.
    browser->SampleSelected(longest + "k", false);
    EXPECT_EQ(Param(), longest);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetTitle(), "Loading failed");
    EXPECT_EQ(popup->GetMessage(), "Failed to load sample: Sample path is too long.");
}

// The order walked is F1/a, F1/b, F2/c, old/p. A step forward from p, the last, goes to a, the
// first, and three steps back from c pass b and a and end at p. The ignored bank "Old" is skipped,
// and the user banks are not entered.
TEST_F(SampleBrowserTest, LoadNextAndPreviousWrapAcrossBanks)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    std::vector<std::string> banks;
    generator.params.data[1] = Path("Factory/old/p.wav").generic_string();
    browser->UpdateViewFromModel(1);
    browser->Open();
    browser->LoadStep(1);
    EXPECT_EQ(Param(), Path("Factory/F1/a.wav").generic_string());
    browser->LoadStep(1);
    EXPECT_EQ(Param(), Path("Factory/F1/b.wav").generic_string());
    browser->LoadStep(1);
    EXPECT_EQ(Param(), Path("Factory/F2/c.wav").generic_string());
    browser->LoadStep(-1);
    browser->LoadStep(-1);
    browser->LoadStep(-1);
    EXPECT_EQ(Param(), Path("Factory/old/p.wav").generic_string());
}

TEST_F(SampleBrowserTest, LoadInSampleRootTakesBankAndSampleOnly)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    // Accepted is a text of exactly two plain components. One component, three, or a "." or ".."
    // in either place leaves the parameter as it was. Of "F2/c" the parameter receives the second
    // part, "c".
    const struct
    {
        const char* text;
        const char* written;
    } cases[] = {
        {"F2", ""},  {"F2/c/x", ""}, {"../c", ""}, {"F2/..", ""}, {"./c", ""},
        {"F2/c", "c"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.text);
        // Cleared in every round, so that a refused text shows as an empty parameter and not as
        // the value of an earlier case.
        generator.params.data[1].clear();
        browser->LoadInSampleRoot(entry.text);
        EXPECT_EQ(Param(), entry.written);
    }
}

TEST_F(SampleBrowserTest, ImportedNamesNeverReplaceFiles)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    // Both "kick" and "kick(1)" are taken in the bank, so the import has to count on to "kick(2)".
    // Stopping at the first number would replace a file.
    WriteWav(Path("User/A/kick.wav"), 1, 44100, 48);
    WriteWav(Path("User/A/kick(1).wav"), 1, 44100, 48);
    WriteWav(fs::path(folder.path) / "in/kick.wav", 1, 44100, 48);
    WriteWav(fs::path(folder.path) / "Drums/d.wav", 1, 44100, 48);
    WriteWav(fs::path(folder.path) / "Drums/D2.WAV", 1, 44100, 48);
    WriteWav(fs::path(folder.path) / "Drums/notes.txt", 1, 44100, 48);
    // An empty folder is enough to occupy the name: the imported folder becomes the bank
    // "Drums(1)" and is not merged into "Drums".
    fs::create_directories(Path("User/Drums"));
    browser->ShowBankList(false, "A");
    browser->AddSample(folder.path + "/in/kick.wav", true, true);
    EXPECT_TRUE(fs::exists(Path("User/A/kick(2).wav")));
    EXPECT_EQ(Param(), Path("User/A/kick(2).wav").generic_string());
    browser->AddFolder(folder.path + "/Drums", true);
    EXPECT_TRUE(fs::exists(Path("User/Drums(1)/d.wav")));
    // A folder import filters by the sample wildcard without regard to case, so D2.WAV is copied
    // and notes.txt is left behind. File names keep their own case.
    EXPECT_TRUE(fs::exists(Path("User/Drums(1)/D2.WAV")));
    EXPECT_FALSE(fs::exists(Path("User/Drums(1)/notes.txt")));
    // The import also moves the view to the new bank, which makes it the place where the next
    // added sample goes.
    EXPECT_EQ(browser->GetViewBank(), "Drums(1)");
    EXPECT_EQ(browser->GetViewFolder(), "User");
}

// The source file does not exist, so the copy fails. The parameter must then stay unwritten, or it
// would name a file that is not there, and no stub may remain in the bank.
TEST_F(SampleBrowserTest, FailedCopyIsNotLoaded)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    browser->ShowBankList(false, "A");
    browser->AddSample(folder.path + "/missing.wav", true, true);
    EXPECT_TRUE(generator.params.writes.empty());
    EXPECT_FALSE(fs::exists(Path("User/A/missing.wav")));
}

TEST_F(SampleBrowserTest, AddingToAFactoryBankGoesToTheDefaultUserBank)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    WriteWav(fs::path(folder.path) / "in/snare.wav", 1, 44100, 48);
    browser->ShowBankList(true, "F1");
    browser->Open();
    // Makes sure that a factory bank is still in view after Open; without that, the redirection to
    // the default user bank would not be tested.
    ASSERT_EQ(browser->GetViewFolder(), "Factory");
    browser->AddSample(folder.path + "/in/snare.wav", true, true);
    EXPECT_TRUE(fs::exists(Path("User/Mine/snare.wav")));
    // The view follows the file. Otherwise the sample just added would not be among the rows
    // shown.
    EXPECT_EQ(browser->GetViewFolder(), "User");
    EXPECT_EQ(browser->GetCurrentBankList(), browser->GetUserBankList());
}

TEST_F(SampleBrowserTest, AddMultipleSamplesMakesABankAndSelectsTheLastPiece)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    WriteWav(fs::path(folder.path) / "Loops/l.wav", 1, 44100, 48);
    WriteWav(fs::path(folder.path) / "in/one.wav", 1, 44100, 48);
    WriteWav(fs::path(folder.path) / "in/two.wav", 1, 44100, 48);
    // The pieces are separated by semicolons. The folder comes first and becomes the bank "Loops"
    // with its l.wav; the two files then go into that same bank.
    browser->AddMultipleSamples(folder.path + "/Loops;" + folder.path + "/in/one.wav;" + folder.path
                                + "/in/two.wav");
    EXPECT_TRUE(fs::exists(Path("User/Loops/one.wav")));
    // One write for three pieces: "one" is copied without being loaded, and the parameter goes
    // straight to the last piece, two.wav.
    EXPECT_EQ(generator.params.writes, (std::vector<std::string>{"1:" + Path("User/Loops/two.wav").generic_string()}));
    EXPECT_EQ(Rows(*browser->GetSampleList()), (std::vector<std::string>{"l", "one", "two"}));
}

// Only the files directly in the folder are copied: a folder holding the
// sample root imports its own files, never the root.
TEST_F(SampleBrowserTest, AFolderHoldingTheSampleRootImportsItsOwnFiles)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    WriteWav(fs::path(folder.path) / "top.wav", 1, 44100, 48);
    browser->AddFolder(folder.path, true);
    // The bank takes its name from the last component of the imported folder, here the temporary
    // folder's own name.
    const fs::path bank = Path("User/" + fs::path(folder.path).filename().string());
    std::vector<std::string> copied;
    for (const auto& entry : fs::directory_iterator(bank))
        copied.push_back(entry.path().filename().string());
    EXPECT_EQ(copied, std::vector<std::string>{"top.wav"});
    // The root holds nothing but the folders Factory and User, so the new bank "Samples" stays
    // without them. A recursive copy would put User/Samples into itself.
    browser->AddFolder(root, true);
    EXPECT_TRUE(fs::is_directory(Path("User/Samples")));
    EXPECT_FALSE(fs::exists(Path("User/Samples/User")));
}

TEST_F(SampleBrowserTest, FolderImportCopiesTheFilesOfLinks)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    WriteWav(fs::path(folder.path) / "secret.wav", 1, 44100, 48);
    WriteWav(fs::path(folder.path) / "Kit/k.wav", 1, 44100, 48);
    fs::create_symlink(fs::path(folder.path) / "secret.wav", fs::path(folder.path) / "Kit/link.wav");
    // The target does not exist, so this link points to nothing and there is no content to copy.
    fs::create_symlink(fs::path(folder.path) / "gone.wav", fs::path(folder.path) / "Kit/dangling.wav");
    browser->AddFolder(folder.path + "/Kit", false);
    EXPECT_TRUE(fs::exists(Path("User/Kit/k.wav")));
    // symlink_status looks at the entry itself and does not follow it. A regular file therefore
    // means that the content was copied and not the link.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Path("User/Kit/link.wav"))));
    // A plain exists would follow a dangling link and report false even if the link had been
    // copied. Asking symlink_status rules out the link as well.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("User/Kit/dangling.wav"))));
}

TEST_F(SampleBrowserTest, RemovingASampleRefreshesAfterwards)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    std::vector<std::string> removed;
    Record<void(const std::string&)>("RemovedSample", [&](const std::string& path) { removed.push_back(path); });
    browser->ShowBankList(false, "A");
    browser->RefreshSampleList(true, true);
    ASSERT_EQ(Rows(*browser->GetSampleList()), std::vector<std::string>{"u1"});
    const std::string path = Path("User/A/u1.wav").generic_string();
    // The file is deleted and the signal given before this call returns; the rebuilding of the
    // rows is merely posted.
    browser->RemoveSample(path);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(removed, std::vector<std::string>{path});
    // The list is rebuilt when the posted message is handled.
    EXPECT_EQ(browser->GetSampleList()->GetRowCount(), 1u);
    Pump();
    EXPECT_EQ(browser->GetSampleList()->GetRowCount(), 0u);
}

// None of the three paths may be deleted, though two of them start with the root as text: one
// climbs out again through "..", the other passes through a linked folder whose real place is
// outside. A check of the text alone would let both through.
TEST_F(SampleBrowserTest, RemovalStaysInsideTheRootAndLogsItsFailureOnly)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    std::vector<std::string> removed;
    Record<void(const std::string&)>("RemovedSample", [&](const std::string& path) { removed.push_back(path); });
    WriteWav(fs::path(folder.path) / "outside/keep.wav", 1, 44100, 48);
    fs::create_directory_symlink(fs::path(folder.path) / "outside", Path("User/Linked"));
    const std::string cases[] = {
        folder.path + "/outside/keep.wav",
        root + "/User/../../outside/keep.wav",
        root + "/User/Linked/keep.wav",
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        testsupport::LogCapture log("sample error\n");
        // Closed in every round, so that a visible popup can come only from the removal under
        // test.
        popup->Close();
        browser->RemoveSample(path);
        // Handles whatever the call may have posted before the checks, so that a popup opened late
        // would be seen too.
        Pump();
        EXPECT_TRUE(fs::exists(fs::path(folder.path) / "outside/keep.wav"));
        EXPECT_FALSE(popup->isVisible());
        // The line can be looked for only if this category is logged at level 4; otherwise the
        // rest of the checks must do.
        if (testsupport::LogCapture::Active("sample", 4)) {
                EXPECT_EQ(log.Matching(4, "Cannot remove " + path + ": ").size(), 1u);
        }
    }
    EXPECT_TRUE(removed.empty());
}

TEST_F(SampleBrowserTest, RemovingTheLoadedBankKeepsTheParameter)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    std::vector<std::string> folders;
    Record<void(const std::string&)>("RemovedFolder", [&](const std::string& path) { folders.push_back(path); });
    const std::string path = Path("User/A/u1.wav").generic_string();
    generator.params.data[1] = path;
    browser->UpdateViewFromModel(1);
    browser->Open();
    ASSERT_EQ(browser->GetViewBank(), "A");
    // Not while the factory banks are shown.
    browser->ShowBankList(true, "F1");
    browser->RemoveBank("A");
    EXPECT_TRUE(fs::exists(Path("User/A")));
    // With the user banks in view the same call takes effect. The signal's path ends in a
    // separator, unlike the one for a removed sample.
    browser->ShowBankList(false, "A");
    browser->RemoveBank("A");
    EXPECT_FALSE(fs::exists(Path("User/A")));
    EXPECT_EQ(folders, std::vector<std::string>{root + "/User/A/"});
    // View and model fall back to different places: the view to the default user bank "Mine", the
    // model to the default factory bank with no sample.
    EXPECT_EQ(browser->GetViewBank(), "Mine");
    EXPECT_EQ(browser->GetModelFolder(), "Factory");
    EXPECT_EQ(browser->GetModelBank(), "F1");
    EXPECT_EQ(browser->GetModelSample(), "");
    // The parameter still names the deleted file. Removing a bank changes what the browser shows
    // and does not write to the parameter.
    EXPECT_EQ(Param(), path);
    Pump();
    EXPECT_EQ(Rows(*browser->GetUserBankList()), (std::vector<std::string>{"Mine", "Z"}));
}

TEST_F(SampleBrowserTest, ChildrenComeAllOrNone)
{
    const std::string xml = BrowserXml("", false);
    // Takes markup without the user group, cuts off the closing tag and adds one of the three user
    // children, which makes the group incomplete.
    const std::string partial =
        xml.substr(0, xml.size() - std::string("</samplebrowser>").size())
        + R"(<button title="SB_ImportFolder" x="0" y="0" w="10" h="10"/></samplebrowser>)";
    // rfind with position 0 matches at the start of the text only, so a result of 0 means that the
    // message begins with this sentence, whatever follows it.
    EXPECT_EQ(Build(partial).rfind("SampleBrowser : To support user sample, define all children SB_UserBankList, "
                                   "SB_ImportFolder, SB_ImportSample. Define none of them to support only Factory "
                                   "samples",
                                   0),
              0u);
}

TEST_F(SampleBrowserTest, DefaultsAreRequired)
{
    for (const char* attribute : {"default-bank", "default-sample", "default-user-bank"}) {
        SCOPED_TRACE(attribute);
        std::string xml = BrowserXml("");
        // The leading space and the '=' make the match exact, so the attribute name is not found
        // as part of a longer one.
        const size_t at = xml.find(std::string(" ") + attribute + "=");
        // Erases from that space up to the closing quote. The inner find gives the opening quote,
        // the outer one the closing quote, and + 1 - at turns this into a length. For
        // default-bank="F1" with its space that is 18 characters. An empty value works as well,
        // its two quotes being neighbours.
        xml.erase(at, xml.find('"', xml.find('"', at) + 1) + 1 - at);
        EXPECT_EQ(Build(xml), std::string("Attribute (") + attribute + ") required not defined");
    }
}

TEST_F(SampleBrowserTest, FactoryOnlyBrowserWorksWithoutUserChildren)
{
    ASSERT_EQ(Build(BrowserXml("", false)), "");
    browser->Open();
    // There is no user list to switch to, so the request leaves the factory list in place instead
    // of making the current list null.
    browser->ShowBankList(false, "A");
    EXPECT_EQ(browser->GetCurrentBankList(), browser->GetFactoryBankList());
}

TEST_F(SampleBrowserTest, ConstructionChecksParametersAndRoot)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    std::string source;
    // Tries one construction and returns either the number of slots or the message of the
    // exception. The settings come by value, so each call starts from what the test has set so
    // far. The place the exception came from is kept in source for the last check.
    const auto error = [this, &source](SampleBrowser::Settings settings) -> std::string {
        try {
            SampleBrowser made("X", builder->shared, settings);
            return "slots " + std::to_string(made.GetSlotCount());
        } catch (const CException& failure) {
            source = testsupport::SourceNameOf(testsupport::SourceOf(failure));
            return testsupport::MessageOf(failure);
        }
    };
    SampleBrowser::Settings settings;
    settings.sampleRoot = root;
    // With additional parameters the ids are the slot selector, then one path for each slot, then
    // one additional parameter for each slot. Five ids make (5 - 1) / 2 = 2 slots.
    settings.paramIds = {0, 1, 2, 3, 4};
    settings.additionalParameters = true;
    generator.params.slots = 2;
    generator.params.numbers = {3, 4};
    EXPECT_EQ(error(settings), "slots 2");
    // The selector now has three values for two samples, so the counts disagree and the
    // construction is refused.
    generator.params.slots = 3;
    EXPECT_EQ(error(settings), "SampleBrowser : Invalid correspondance between current slot discrete values and nb of "
                               "samples.");
    generator.params.slots = 0;
    // A lone id means one slot without a selector. Id 3 was listed among the numeric parameters
    // above, so it cannot hold a path.
    settings.paramIds = {3};
    EXPECT_EQ(error(settings), "SampleBrowser : Sample path param must be a data.");
    settings.paramIds = {1};
    settings.sampleRoot.clear();
    EXPECT_EQ(error(settings), "SampleBrowser : sample root folder not defined.");
    // source holds the place of the latest failure, the one for the empty root.
    EXPECT_EQ(source, "duvezezorizido/src/SampleBrowser/SampleBrowser");
}

TEST_F(SampleBrowserTest, ArrowKeysWrapAroundTheBanks)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    browser->ShowBankList(true, "F1");
    browser->RefreshSampleList(true, true);
    SampleBankList& banks = *browser->GetFactoryBankList();
    ASSERT_EQ(banks.GetSelectedIndex(), 0);
    // There are three banks. Up from index 0 wraps to 2, and down from 2 wraps to 0. The view
    // follows the selection both times.
    EXPECT_TRUE(banks.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(banks.GetSelectedIndex(), 2);
    EXPECT_EQ(browser->GetViewBank(), "old");
    EXPECT_TRUE(banks.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(banks.GetSelectedIndex(), 0);
    EXPECT_EQ(browser->GetViewBank(), "F1");
    // An unrelated key gives false, which tells JUCE that it was not used and may be offered to
    // other components.
    EXPECT_FALSE(banks.keyPressed(juce::KeyPress('a')));
    // Return without a selected sample is handled and writes nothing.
    SampleList& samples = *browser->GetSampleList();
    samples.ClearSelection();
    EXPECT_TRUE(samples.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_TRUE(generator.params.writes.empty());
}

TEST_F(SampleBrowserTest, SlotChangeFollowsTheSlotsAdditionalParameter)
{
    // Two slots: parameter 0 selects, 1 and 2 hold the paths, 3 and 4 are the additional
    // parameters. All values are set before Build, because the browser already shows the current
    // slot's bank when it is built.
    generator.params.slots = 2;
    generator.params.numbers = {3, 4};
    generator.params.data[1] = Path("Factory/F2/c.wav").generic_string();
    generator.params.data[2] = Path("User/A/u1.wav").generic_string();
    generator.params.values[3] = 1.0f;
    std::string xml = BrowserXml(R"(additional-parameters="1")");
    const std::string params = R"(<multiple_params param="0"/><multiple_params param="1"/><multiple_params param="2"/>)"
                               R"(<multiple_params param="3"/><multiple_params param="4"/>)";
    // The first '>' ends the opening samplebrowser tag, so the parameters become its first
    // children, in the order of their ids.
    xml.insert(xml.find('>') + 1, params);
    ASSERT_EQ(Build(xml), "");
    ASSERT_EQ(browser->GetSlotCount(), 2);
    EXPECT_EQ(browser->GetModelBank(), "F2");
    std::vector<std::string> names;
    Record<void(const std::string&, int)>("FileNameChangedOnIdx", [&](const std::string& name, int slot) {
        names.push_back(name + "@" + std::to_string(slot));
    });
    // Slot 1, whose additional parameter is 0: the default factory bank, no name.
    generator.params.values[0] = 0.75f;
    browser->UpdateViewFromModel(0);
    EXPECT_EQ(browser->GetModelFolder(), "Factory");
    EXPECT_EQ(browser->GetModelBank(), "F1");
    EXPECT_TRUE(names.empty());
    // Once the additional parameter of slot 1 is 1, the same update follows its path to bank A and
    // reports the name.
    generator.params.values[4] = 1.0f;
    browser->UpdateViewFromModel(0);
    EXPECT_EQ(browser->GetModelBank(), "A");
    // Another slot's path only reports its name.
    browser->UpdateViewFromModel(1);
    // The update for parameter 1 concerns slot 0 while slot 1 is current. It adds "c@0" and leaves
    // the bank at "A".
    EXPECT_EQ(names, (std::vector<std::string>{"u1@1", "c@0"}));
    EXPECT_EQ(browser->GetModelBank(), "A");
}

TEST_F(SampleBrowserTest, AdditionalElementComesFirstAmongFactoryBanks)
{
    std::string xml = BrowserXml("");
    // The first "ignore-banks" in the text is in the factory list's tag, so this list alone gets
    // the extra row.
    xml.insert(xml.find("ignore-banks"), R"(additional-element-name="Factory" )");
    ASSERT_EQ(Build(xml), "");
    browser->ShowBankList(true, "F1");
    browser->RefreshSampleList(true, true);
    // "Factory" would sort after "F1" and "F2" by bytes; its first place shows that it is put in
    // front and not sorted among the banks.
    EXPECT_EQ(Rows(*browser->GetFactoryBankList()), (std::vector<std::string>{"Factory", "F1", "F2", "old"}));
    EXPECT_TRUE(browser->GetFactoryBankList()->GetRow(0)->IsProtected());
}

// After the question's "Ok", a removal that cannot be made leaves the popup
// closed, the list as it was and no signal.
TEST_F(SampleBrowserTest, FailedRemovalAfterTheQuestionShowsNothing)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    std::vector<std::string> removed;
    Record<void(const std::string&)>("RemovedSample", [&](const std::string& path) { removed.push_back(path); });
    WriteWav(fs::path(folder.path) / "outside/keep.wav", 1, 44100, 48);
    fs::create_directory_symlink(fs::path(folder.path) / "outside", Path("User/Linked"));
    // The linked folder is listed like any other bank, so the removal can be asked for from its
    // row although the file lies outside the root.
    browser->ShowBankList(false, "Linked");
    browser->RefreshSampleList(true, true);
    SampleList& samples = *browser->GetSampleList();
    ASSERT_EQ(Rows(samples), std::vector<std::string>{"keep"});
    samples.RemoveRequested(*samples.GetRow(0));
    // Button 0 is "Ok". The removal is tried now and refused, because the real path leads out of
    // the root.
    popup->OnButtonClicked(0);
    Pump();
    EXPECT_TRUE(fs::exists(fs::path(folder.path) / "outside/keep.wav"));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(Rows(samples), std::vector<std::string>{"keep"});
    EXPECT_TRUE(removed.empty());
}

TEST_F(SampleBrowserTest, RemoveButtonAsksBeforeRemovingTheBank)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    browser->ShowBankList(false, "Mine");
    browser->RefreshSampleList(true, true);
    SampleBankList& banks = *browser->GetUserBankList();
    ASSERT_EQ(Rows(banks), (std::vector<std::string>{"Mine", "A", "Z"}));
    // Row 2 is "Z". The request opens the question and nothing more; the removal waits for the
    // popup's answer.
    banks.RemoveRequested(*banks.GetRow(2));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetMessage(), banks.GetRemoveConfirmationText("Z"));
    EXPECT_TRUE(fs::exists(Path("User/Z")));
    // Cancel keeps it, Ok removes it.
    popup->OnButtonClicked(1);
    EXPECT_TRUE(fs::exists(Path("User/Z")));
    // The question has to be asked anew after a cancel. The rows have not been rebuilt in between,
    // so index 2 is still "Z".
    banks.RemoveRequested(*banks.GetRow(2));
    popup->OnButtonClicked(0);
    // The folder is gone as soon as the answer is handled, whereas the row stays until the posted
    // refresh has run.
    EXPECT_FALSE(fs::exists(Path("User/Z")));
    Pump();
    EXPECT_EQ(Rows(banks), (std::vector<std::string>{"Mine", "A"}));
}

TEST(SampleBrowserItemTest, ShowsTheLastPathComponent)
{
    // Cuts at the last separator, be it '/' or a backslash, and removes one extension at most:
    // "Pad 1.5.wav" becomes "Pad 1.5", the inner dot staying in place.
    const struct
    {
        const char* name;
        bool extension;
        const char* shown;
    } cases[] = {
        {"/a/b/Pad 1.5.wav", false, "Pad 1.5"},
        {"/a/b/Pad 1.5.wav", true, "Pad 1.5.wav"},
        {"C:\\x\\Kick.WAV", false, "Kick"},
        {"Drums", true, "Drums"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(SampleBrowserItem::DisplayName(entry.name, entry.extension), entry.shown);
    }
}

TEST_F(SampleBrowserTest, ClickSelectsARowOnceAndTellsTheAdditionalElement)
{
    std::string xml = BrowserXml("");
    xml.insert(xml.find("ignore-banks"), R"(additional-element-name="Factory" )");
    ASSERT_EQ(Build(xml), "");
    browser->ShowBankList(true, "F1");
    browser->RefreshSampleList(true, true);
    SampleBankList& banks = *browser->GetFactoryBankList();
    std::vector<int> clicks;
    banks.GetSignalAs<void(int)>("IsAdditionalElementClick")->connect([&](int value) { clicks.push_back(value); });
    // Calls the list's click handler directly with a hand-made event of one click, so neither a
    // window nor a real pointer is needed.
    const auto click = [&banks](size_t index) {
        SampleBrowserItem& row = *banks.GetRow(index);
        const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                     0.0f, 0.0f, &row, &row, juce::Time(), {}, juce::Time(), 1, false);
        banks.onSmartComponentClicked(&row, event);
    };
    // The row is selected already, so the click gives no signal.
    click(1); // F1, selected already
    EXPECT_TRUE(clicks.empty());
    click(0);
    click(2);
    // The additional row reports 1 and an ordinary bank 0, so a listener can tell when the
    // additional element is left again.
    EXPECT_EQ(clicks, (std::vector<int>{1, 0}));
    EXPECT_EQ(browser->GetViewBank(), "F2");
    EXPECT_EQ(banks.GetSelectedName(), "F2");
}

// A row's text starts after the offset and the logo and ends before the
// remove button; an offset near int's limit leaves it no width.
TEST_F(SampleBrowserTest, ARowsTextFitsBetweenItsOffsetAndItsRemoveButton)
{
    // The row stands alone here, without Build, as it needs no more than a path and a style.
    SampleBrowserItemStyle style;
    style.textOffsetX = 5;
    SampleBrowserItem row("/s/kick.wav", false, false, style, false);
    row.setBounds(0, 0, 100, 30);
    row.ApplyStyle(style);
    // A row may come without a remove button; its width then counts as 0.
    const int removeWidth = row.GetRemoveButton() != nullptr ? row.GetRemoveButton()->getWidth() : 0;
    juce::Rectangle<float> text = row.GetTextDrawable().GetScaledBounds();
    EXPECT_FLOAT_EQ(text.getX(), 5.0f);
    // Of the 100 pixels the offset takes 5, and the button its own width, if there is one.
    EXPECT_FLOAT_EQ(text.getWidth(), static_cast<float>(95 - removeWidth));
    // Adding to this offset in int would overflow, and the space left is far below zero. The row
    // must report a width of 0 instead, while x keeps the offset.
    style.textOffsetX = 2147483647;
    row.ApplyStyle(style);
    text = row.GetTextDrawable().GetScaledBounds();
    EXPECT_FLOAT_EQ(text.getX(), 2147483647.0f);
    EXPECT_FLOAT_EQ(text.getWidth(), 0.0f);
}

TEST_F(SampleBrowserTest, ListOutsideAZoomableIsABuildError)
{
    std::string xml = BrowserXml("", false);
    // Has to equal the text made by Zoomed character for character. The ASSERT below stops the
    // test if the two drift apart.
    const std::string zoomStart = R"(<zoomablecomponent title="SB_SampleList_Zoom" x="0" y="0" w="300" h="100" )"
                                  R"(attached_comp="SB_SampleList" zooming="0">)";
    const size_t at = xml.find(zoomStart);
    ASSERT_NE(at, std::string::npos);
    xml.erase(at, zoomStart.size());
    // After the first erase, at points to the bare samplelist tag, so the next closing tag found
    // from there is the one that belonged to it. The markup stays well formed.
    xml.erase(xml.find("</zoomablecomponent>", at), std::string("</zoomablecomponent>").size());
    try {
        Build(xml);
        // Reached only if Build returns. This error has to arrive as an exception, not as the
        // returned text.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Parent of SampleBrowserList \"SB_SampleList\" should be a zoomablecomponent");
    }
}

TEST_F(SampleBrowserTest, SlotsReachTheBrowser)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    std::vector<int> switched;
    Record<void(int)>("SwitchedToFactoryBankList", [&](int factory) { switched.push_back(factory); });
    WriteWav(fs::path(folder.path) / "in/one.wav", 1, 44100, 48);
    WriteWav(fs::path(folder.path) / "in/two.txt", 1, 44100, 48);
    browser->ShowBankList(false, "A");
    // The lookup gives an optional, empty if no slot has this name and signature, so it is checked
    // before the call.
    const auto addSamples = browser->GetSlotAs<void(const std::string&)>("AddSamples");
    ASSERT_TRUE(addSamples.has_value());
    // Several pieces are copied whatever their extension, none is loaded.
    (*addSamples)(folder.path + "/in/one.wav;" + folder.path + "/in/two.txt");
    EXPECT_TRUE(fs::exists(Path("User/A/one.wav")));
    EXPECT_TRUE(fs::exists(Path("User/A/two.txt")));
    EXPECT_TRUE(generator.params.writes.empty());
    const auto viewFactory = browser->GetSlotAs<void(int)>("ViewFactoryBankList");
    ASSERT_TRUE(viewFactory.has_value());
    (*viewFactory)(1);
    // The argument 1 chooses the factory list, and the view goes to its default bank F1 instead of
    // staying at the user bank "A".
    EXPECT_EQ(browser->GetCurrentBankList(), browser->GetFactoryBankList());
    EXPECT_EQ(browser->GetViewBank(), "F1");
    generator.params.data[1] = Path("Factory/F1/a.wav").generic_string();
    browser->UpdateViewFromModel(1);
    const auto next = browser->GetSlotAs<void()>("LoadNext");
    ASSERT_TRUE(next.has_value());
    (*next)();
    EXPECT_EQ(Param(), Path("Factory/F1/b.wav").generic_string());
    // The user list gives 0 and the factory list 1. Two 1s in a row show that the signal is
    // repeated although the factory list was in view already.
    EXPECT_EQ(switched, (std::vector<int>{0, 1, 1}));
}

TEST_F(SampleBrowserTest, RemoveButtonShowsWhileThePointerIsOverItsRow)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    browser->ShowBankList(false, "Mine");
    browser->RefreshSampleList(true, true);
    // Mouse moves are delivered through a window peer, which exists only while the component is on
    // the desktop.
    rootView.addToDesktop(0);
    rootView.setVisible(true);
    juce::ComponentPeer* peer = rootView.getPeer();
    ASSERT_NE(peer, nullptr);
    newsamplebrowsertest::PointerOutOfTheWindows();
    // Every move gets a later time, 50 after the one before, so the events arrive in order.
    int64_t time = 1000;
    const auto move = [&](float x, float y) {
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {x, y}, juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               time += 50);
        Pump();
    };
    SampleBrowserItem& row = *browser->GetUserBankList()->GetRow(1);
    ASSERT_EQ(row.GetComponentName(), "A");
    Button* remove = row.GetRemoveButton();
    ASSERT_NE(remove, nullptr);
    // The peer takes positions within the window, so points chosen inside the row and the button
    // are converted to rootView's coordinates.
    const juce::Point<int> text = rootView.getLocalPoint(&row, juce::Point<int>(20, row.getHeight() / 2));
    const juce::Point<int> button = rootView.getLocalPoint(remove, juce::Point<int>(remove->getWidth() / 2, 10));
    move(static_cast<float>(text.x), static_cast<float>(text.y));
    EXPECT_TRUE(remove->isVisible());
    // The button lies within the row. Moving onto it must not count as leaving the row, or it
    // would vanish just before it could be clicked.
    move(static_cast<float>(button.x), static_cast<float>(button.y));
    EXPECT_TRUE(remove->isVisible());
    // This point is inside the 400 by 300 root but outside the lists, which cover 300 by 100.
    move(390.0f, 290.0f);
    EXPECT_FALSE(remove->isVisible());
    rootView.removeFromDesktop();
}

TEST_F(SampleBrowserTest, DoubleClickOrReturnOnASampleClosesTheBrowser)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    browser->ShowBankList(true, "F1");
    browser->Open();
    ASSERT_TRUE(browser->isVisible());
    SampleList& samples = *browser->GetSampleList();
    // A single selection leaves the browser open; the Return key below is what closes it.
    samples.SelectItem(samples.GetRow(0));
    // The list with its lines and a selected row paints.
    (void)rootView.createComponentSnapshot(rootView.getLocalBounds());
    EXPECT_TRUE(samples.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_FALSE(browser->isVisible());
    browser->Open();
    SampleBrowserItem& row = *samples.GetRow(1);
    // The click count of 2 marks the event as a double click, and the handler is called directly.
    const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &row, &row, juce::Time(), {}, juce::Time(), 2, false);
    samples.onSmartComponentDoubleClicked(&row, event);
    EXPECT_FALSE(browser->isVisible());
}

TEST_F(SampleBrowserTest, RemovalQuestionsNameTheType)
{
    ASSERT_EQ(Build(BrowserXml("")), "");
    // The name need not be an existing bank: the text is composed from it as it stands. The sample
    // list reduces the path it gets to the display name, so "/x/Drums/Kick.wav" is asked about as
    // "Kick".
    EXPECT_EQ(browser->GetFactoryBankList()->GetRemoveConfirmationText("Drums"),
              "Are you sure you want to delete bank Drums ? All presets using samples coming from this bank will be "
              "affected.\nIf any samples of this bank were used in the current preset, they will be removed from "
              "their slots.");
    EXPECT_EQ(browser->GetSampleList()->GetRemoveConfirmationText("/x/Drums/Kick.wav"),
              "Are you sure you want to delete sample Kick ? This will affect all presets using this sample.\nIf this "
              "sample was used in the current preset, it will be removed as well.");
}

} // namespace samplebrowser_test
} // namespace Vellmar::DuveZezorizIdo
