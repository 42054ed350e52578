// The preset commands on the product's controller with its browser on the
// temporary data root: loading by name, listings, saving, import and export,
// stepping through the result list, the current preset, failed writes and
// deletions, and the smooth transition setting.

#include "wrapperlib/src/PresetTestController_test.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/Remote/ConsoleTestSupport_test.h"
#include "wrapperlib/src/ipc/SocketClient_test.h"

#include "duvezezorizido/src/debug/AuthoringMarkers_test.h"
#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetDatabaseStartup.h"
#include "duvezezorizido/src/PresetBrowser/PresetImportExport.h"
#include "duvezezorizido/src/UserPresets/PlaylistController.h"
#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/src/Params/ISamplesManager.h"
#include "wrapperlib/src/Params/SamplesManager.h"

#include "basictools/testing/TestSupport.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

#include "TestPaths.h"

using Vellmar::WrapperLib::RemoteController;

namespace {

// Fixture that types console lines at the product's controller and lets a test compare the reply
// with what really happened to parameters, files and database rows. It starts without a preset
// browser, so a test can first check the refusal and then call CreateBrowser, for result rows it
// writes itself, or CreateBrowserWithBanks, for banks on disk. Model, AddResultRow and
// AddFactoryPreset need a browser to exist. The tests tell presets apart by one parameter, moved
// with SetParam and read back with ParamValue.
struct PresetConsoleFixture : consoletest::ProductConsoleFixture
{
    // The reply the socket carries, a thrown error's included.
    std::string Run(const std::string& line)
    {
        std::string reply;
        RemoteController::OnMessage(line, reply, Console());
        return reply;
    }
    // The browser over a database in the temporary folder.
    void CreateBrowser()
    {
        const std::string database = (std::filesystem::path(runtime.folder.path) / "presets.db").string();
        // The empty list names no instrument and no bank root is set here, which is enough for
        // tests that push their own rows into the model.
        product.controller->CreatePresetBrowserController(database, {});
    }
    // Throws instead of asserting because a fatal GoogleTest assertion needs a function returning
    // void, and this one must return a reference.
    Vellmar::DuveZezorizIdo::PresetBrowserModel& Model()
    {
        auto* browser = product.Manager().FindBrowserController();
        if (browser == nullptr || browser->GetModel() == nullptr)
            throw std::runtime_error("the controller has no browser model");
        return *browser->GetModel();
    }
    // A result row of a preset file written from the current preset under the name.
    void AddResultRow(const std::string& name)
    {
        // The current preset serves as content, so the file is a complete preset and just its name
        // and instrument are replaced. The row goes straight into the result list, without passing
        // through the database. A failing ASSERT leaves this helper but not the calling test.
        Vellmar::DuveZezorizIdo::PresetData preset = product.controller->GetCurrentPresetData();
        preset.id.name = name;
        preset.id.instrumentId = presettest::kProductInstrumentId;
        const std::filesystem::path path = std::filesystem::path(runtime.folder.path)
                                           / (name + product.Manager().FindBrowserController()->GetPresetExtension());
        ASSERT_TRUE(Vellmar::DuveZezorizIdo::PresetData::WritePresetFile(path, preset));
        Vellmar::DuveZezorizIdo::PresetBrowserRow row;
        // The second argument is the row count before the push, so three calls on an empty list
        // number their rows 0, 1 and 2.
        row.Set(preset.id, static_cast<int64_t>(Model().resultRows.size()), path.string(), false, false);
        Model().resultRows.push_back(row);
    }

    // A browser of the product's instrument whose database and banks lie in
    // the temporary folder, as the controller makes it.
    Vellmar::DuveZezorizIdo::PresetBrowserController& CreateBrowserWithBanks()
    {
        namespace Dz = Vellmar::DuveZezorizIdo;
        const std::string database = runtime.folder / "banks.db";
        // The browser is opened for this one instrument name. The load and listing tests rely on
        // it: presets of another instrument can have a database row and still not be found or
        // listed.
        const std::vector<std::string> names = {Dz::GetInstrumentName(Dz::kOwnInstrumentId, true)};
        auto browser = std::make_shared<Dz::PresetBrowserController>(database, product.Manager(), names);
        browser->SetModel(Dz::OpenPresetDatabase(database, names).model);
        Dz::CreatePlaylistController(*browser, product.Manager());
        browser->SetBankRoot(bankRoot());
        // The manager is handed the shared pointer before the function ends; the reference
        // returned below depends on that, as the local pointer is gone by then.
        product.Manager().SetBrowserController(browser);
        // Start comes last, when the model, the playlist controller, the bank root and the
        // manager's link to the browser are all in place.
        browser->Start(false, false, 0);
        return *browser;
    }
    // Used both to set up the browser and to build the expected paths, so the two can't drift
    // apart.
    std::string bankRoot() const { return runtime.folder / "banks"; }
    // Where a user preset must lie: bank root, instrument, "User", bank, then the bare preset name
    // without an extension. Bank "Mine" and name "Keys" give a path ending in User/Mine/Keys.
    std::string UserPresetPath(const std::string& bank, const std::string& name) const
    {
        return (std::filesystem::path(bankRoot()) / "Kestrolyn One" / "User" / bank / name).string();
    }
    // A factory preset of the current sound, registered as the population would.
    void AddFactoryPreset(const std::string& bank, const std::string& name,
                          uint32_t instrument = presettest::kProductInstrumentId)
    {
        // Writes the file first and then adds the database row that points to it. The factory flag
        // is set before both, so the file and the row agree on it, and the instrument decides the
        // id as well as the folder.
        Vellmar::DuveZezorizIdo::PresetData preset = product.controller->GetCurrentPresetData();
        preset.id.name = name;
        preset.id.bankName = bank;
        preset.id.factory = true;
        preset.id.instrumentId = instrument;
        const std::filesystem::path path = std::filesystem::path(bankRoot()) /
                                           Vellmar::DuveZezorizIdo::GetInstrumentName(instrument, true) / "Factory" /
                                           bank / name;
        ASSERT_TRUE(Vellmar::DuveZezorizIdo::PresetData::WritePresetFile(path, preset));
        // A returned 0 means that no row was added, so a test can rely on the preset being
        // registered and not just present on disk.
        ASSERT_NE(product.Manager().GetBrowserController().AddPresetToDatabase(preset.id, path.string(), 0, true), 0);
    }
    // A parameter stored in presets and its normalized value.
    uint32_t Param() { return presettest::PlainPresetParams(1).at(0); }
    // Goes through the console's own "set" command. The name is quoted so that spaces in it don't
    // split the argument, and the suffix "n" marks the number as normalized: 0.25 is sent as
    // "0.250000n".
    void SetParam(double normalized)
    {
        const std::string reply = Run("set \"" + product.Name(Param()) + "\" " + std::to_string(normalized) + "n");
        // Searching backwards from position 0 can match at the start only, so this checks that the
        // reply doesn't begin with "Error"; the word further on would pass.
        ASSERT_EQ(reply.rfind("Error", 0), std::string::npos) << reply;
    }
    // Tests keep this reading as their expected value instead of the number they asked for, so a
    // parameter that rounds its input still compares equal after a load.
    double ParamValue() { return product.Value(Param()); }
};

// One table entry: the line to send and the reply to expect. Some loops compare the whole reply
// and others just its beginning, so look at the loop before adding a row.
struct PresetRow
{
    std::string line;
    std::string reply;
};

} // namespace

TEST_F(PresetConsoleFixture, NextAndPrevWrapAroundTheResultListAndRefuseAnEmptyOne)
{
    EXPECT_EQ(Run("next"), "Error: The preset Browser Controller hasn't been created yet");
    CreateBrowser();
    // Cleared explicitly, so the empty case doesn't depend on what a new browser puts into its
    // list.
    Model().resultRows.clear();
    // Replaces the modulo by a zero count the loader would divide by.
    EXPECT_EQ(Run("next"), "Error: no preset in the list");
    EXPECT_EQ(Run("prev"), "Error: no preset in the list");

    AddResultRow("First Step");
    AddResultRow("Second Step");
    AddResultRow("Third Step");
    // Starts on the last of three rows to force the wrap at once. The index then goes 2 to 0 on
    // next, 0 to 2 on prev, 2 to 0 on next and 0 to 1 on the last next.
    Model().currentIndex = 2;
    EXPECT_EQ(Run("next"), "Loaded preset: First Step");
    EXPECT_EQ(product.controller->GetCurrentPresetData().id.name, "First Step");
    // Each step goes on from the row it loaded.
    EXPECT_EQ(Run("prev"), "Loaded preset: Third Step");
    // Words after the command are ignored and don't turn the step into an error.
    EXPECT_EQ(Run("next extra words"), "Loaded preset: First Step");
    EXPECT_EQ(Run("next"), "Loaded preset: Second Step");
    EXPECT_EQ(Model().currentIndex, 1);
}

TEST_F(PresetConsoleFixture, PresetRepliesReportTheRealOutcome)
{
    const std::filesystem::path notAFolder = std::filesystem::path(runtime.folder.path) / "plain-file";
    // A plain file stands where the path below needs a folder. Writing there fails whatever rights
    // the test runs with, which a read-only folder would not guarantee.
    std::ofstream(notAFolder) << "x";
    const std::string unwritable = (notAFolder / "Preset.kpreset").string();
    CreateBrowser();
    // Taken before any command runs, as the expected answer of get_preset: name on the first line,
    // bank on the second.
    const auto current = product.controller->GetCurrentPresetData().id;
    const std::vector<PresetRow> rows = {
        // Each replaced a reply that claimed success whatever happened.
        {"saveto \"" + unwritable + "\"", "Error: couldn't write the preset to " + unwritable},
        {"saveto", "Error: missing argument for command 'saveto'.\nusage: saveto filepath"},
        {"deletebank Nowhere", "Error: bank Nowhere not deleted"},
        {"deletebank", "Error: incorrect number of arguments in command 'deletebank'.\n"},
        {"get_preset", current.name + "\n" + current.bankName},
        {"get_preset extra", "Error: You don't need to provide arguments to this command.\n"},
        {"is_loading_preset", "false"},
        {"smooth_preset_transition maybe", "Error: invalid parameter, please use 'on' or 'off'"},
    };
    for (const PresetRow& row : rows)
    {
        SCOPED_TRACE(row.line);
        // Compares the beginning only, since some of these errors go on with a usage text. A reply
        // shorter than the expected text still fails.
        EXPECT_EQ(Run(row.line).substr(0, row.reply.size()), row.reply);
    }
    EXPECT_EQ(Run("get_preset2"), "") << "the current preset has no parts";
    EXPECT_EQ(Run("is_loading_preset"), "false");
    EXPECT_FALSE(std::filesystem::exists(unwritable));
    // The counterpart of the refused path above: with a target that can be written, saveto replies
    // nothing and the file exists.
    const std::string saved = (std::filesystem::path(runtime.folder.path) / "Saved.kpreset").string();
    EXPECT_EQ(Run("saveto \"" + saved + "\""), "");
    EXPECT_TRUE(std::filesystem::exists(saved));
}

TEST_F(PresetConsoleFixture, SmoothPresetTransitionSetsThePlugInsManagerAndRefusesWithoutOne)
{
    ASSERT_NE(product.controller->GetPlugInsManager(), nullptr);
    auto& manager = *product.controller->GetPlugInsManager();
    // Slot 0's engine cache decides which kind "on" selects. A cache with a nonzero kind gives
    // that kind; no cache, or a cache of kind 0, gives 3. A cache of kind 2 would thus make the
    // test expect 2.
    const auto& cache = product.controller->GetSlotRecord(0, false).mEngineCache;
    const uint32_t expectedKind =
        cache && cache->GetTransitionKind() != 0 ? static_cast<uint32_t>(cache->GetTransitionKind()) : 3u;
    EXPECT_EQ(Run("smooth_preset_transition on"), "Successfully enabled smooth preset transition");
    EXPECT_EQ(manager.mTransitionKind.load(), expectedKind);
    EXPECT_EQ(Run("smooth_preset_transition off"), "Successfully disabled smooth preset transition");
    // Kind 0 is the disabled state, which is why a cache reporting 0 can't be used as the kind for
    // "on".
    EXPECT_EQ(manager.mTransitionKind.load(), 0u);
    EXPECT_FALSE(manager.mWaitForAsyncLoad.load());

    // Replaces the success reply given without a plug-ins manager.
    RemoteController& console = Console();
    // The manager is taken out for a single command and put back before the reply is checked. The
    // console is fetched beforehand, while the controller is still complete, and the command goes
    // to it directly instead of through Run.
    auto saved = std::move(product.controller->mPlugInsManager);
    const std::string reply = console.ExecuteCommand("smooth_preset_transition on");
    product.controller->mPlugInsManager = std::move(saved);
    EXPECT_EQ(reply, "Error: no plug-ins manager, preset transitions can't be changed");
}

// A controller without a preset manager: the commands that need one say so.
TEST_F(PresetConsoleFixture, PresetCommandsWithoutAPresetManagerAnswerAnError)
{
    RemoteController& console = Console();
    const std::vector<PresetRow> rows = {
        {"saveas Mine Keys", "Error: no preset manager"},
        {"import \"" + (runtime.folder / "Bank.kpreset") + "\"", "Error: no preset manager"},
        {"export Mine \"" + (runtime.folder / "Mine.bank") + "\"", "Error: no preset manager"},
        {"is_loading_preset", "Error: no access to preset manager."},
    };
    // All replies are collected while the preset manager is out and are compared after it is back,
    // so nothing but the commands themselves runs against the incomplete controller.
    auto saved = std::move(product.controller->mPresetManager);
    std::vector<std::string> replies;
    for (const PresetRow& row : rows)
        replies.push_back(console.ExecuteCommand(row.line));
    product.controller->mPresetManager = std::move(saved);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(rows[i].line);
        EXPECT_EQ(replies[i], rows[i].reply);
    }
    // The export was refused before it created its target file.
    EXPECT_FALSE(std::filesystem::exists(runtime.folder / "Mine.bank"));
}

TEST_F(PresetConsoleFixture, LoadByNameAppliesTheOnePresetOfThatNameAndRefusesTheRest)
{
    EXPECT_EQ(Run("load Saw"), "Error: The preset Browser Controller hasn't been created yet");
    CreateBrowserWithBanks();
    // Two presets share the name "Saw" in different banks and differ in the parameter's value, so
    // the value after a load tells which of them was applied.
    SetParam(0.25);
    const double first = ParamValue();
    ASSERT_EQ(Run("saveas \"Bank A\" Saw"), "saved");
    SetParam(0.75);
    const double second = ParamValue();
    // Without two distinct readings the checks below would pass whichever preset was loaded.
    ASSERT_NE(first, second);
    ASSERT_EQ(Run("saveas \"Bank B\" Saw"), "saved");
    ASSERT_EQ(Run("saveas \"Bank B\" Pad"), "saved");

    // A third value, so that the first load has to change the parameter to pass.
    SetParam(0.5);
    EXPECT_EQ(Run("load Saw \"Bank A\""), "");
    EXPECT_NEAR(ParamValue(), first, 1e-5);
    EXPECT_EQ(product.controller->GetCurrentPresetData().id.bankName, "Bank A");
    EXPECT_EQ(Run("load Saw \"Bank B\" \"Kestrolyn One\""), "");
    EXPECT_NEAR(ParamValue(), second, 1e-5);

    // An ambiguous name is answered with the paths of the candidates in normalized form, Bank A
    // before Bank B, so the expected paths are normalized the same way.
    const std::string pathA = Vellmar::DuveZezorizIdo::NormalizePath(UserPresetPath("Bank A", "Saw"), true);
    const std::string pathB = Vellmar::DuveZezorizIdo::NormalizePath(UserPresetPath("Bank B", "Saw"), true);
    // The instrument can be given by this key as well as by its display name, which the load just
    // above uses.
    const std::string key = Vellmar::DuveZezorizIdo::GetInstrumentEntry(presettest::kProductInstrumentId)->key;
    // An empty bank argument means any bank: with "" and the right instrument, "Saw" stays
    // ambiguous. An unknown bank or instrument gets its own message instead of "not found", and
    // load1 shows its own name in the usage line.
    const std::vector<PresetRow> rows = {
        {"load Saw", "Error: ambiguous preset. Could be:\n" + pathA + "\n" + pathB},
        {"load Saw \"\" \"" + key + "\"", "Error: ambiguous preset. Could be:\n" + pathA + "\n" + pathB},
        {"load Saw Nowhere", "Error: unknown bank Nowhere"},
        {"load Saw \"\" Foo", "Error: unknown instrument Foo"},
        {"load Nothing", "Error: preset not found."},
        {"load \"\"", "Error: preset not found."},
        {"load ../Saw", "Error: preset not found."},
        {"load", "Error: incorrect number of arguments in command 'load'.\nusage: load preset [bank] [instrument]"},
        {"load1", "Error: incorrect number of arguments in command 'load1'.\nusage: load1 preset [bank] [instrument]"},
        {"load a b c d", "Error: incorrect number of arguments in command 'load'.\nusage: load preset [bank] [instrument]"},
    };
    for (const PresetRow& row : rows)
    {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(Run(row.line), row.reply);
        // Bank B's "Saw" was the last preset loaded, so its value must survive each refused line.
        EXPECT_NEAR(ParamValue(), second, 1e-5) << "nothing is loaded";
    }
    // "Pad" was saved in Bank B alone, so the name is enough without a bank.
    EXPECT_EQ(Run("load Pad"), "");
    EXPECT_EQ(product.controller->GetCurrentPresetData().id.name, "Pad");

    // A preset of an instrument the browser does not list is never found, even
    // when that instrument is named.
    namespace Dz = Vellmar::DuveZezorizIdo;
    // The helper checks that the file and the database row were made, so the refusals below can't
    // come from a missing preset.
    AddFactoryPreset("Multis", "Stack", Dz::kMultiHostInstrumentId);
    const std::string multi = "\"" + Dz::GetInstrumentEntry(Dz::kMultiHostInstrumentId)->key + "\"";
    EXPECT_EQ(Run("load2 Stack \"\" " + multi), "Error: preset not found.");
    EXPECT_EQ(Run("load1 Stack Multis " + multi), "Error: preset not found.");
    EXPECT_EQ(Run("load Stack Multis " + multi), "Error: preset not found.");
    EXPECT_EQ(Run("load Stack"), "Error: preset not found.");
    // After four refused loads, through load, load1 and load2, the current preset is still the one
    // loaded before.
    EXPECT_EQ(product.controller->GetCurrentPresetData().id.name, "Pad");
    // An empty request for a part empties it, whatever the loader answers.
    EXPECT_EQ(Run("load1 \"\""), "");

    // Completion narrows by the other words, ignoring those that name nothing yet.
    const std::vector<PresetRow> completions = {
        {"load --complete 1", "Pad\nSaw"},
        {"load s --complete 1", "Saw"},
        {"load S \"Bank A\" --complete 1", "Saw"},
        {"load P Nowhere --complete 1", "Pad"},
        {"load %a --complete 1", ""},
        {"load Saw --complete 2", "Bank A\nBank B"},
        {"load Pad --complete 2", "Bank B"},
        {"load Sa --complete 2", "Bank A\nBank B"},
        {"load Saw \"Bank A\" K --complete 3", "Kestrolyn One"},
        {"load Saw \"Bank A\" X --complete 3", ""},
        {"load Saw \"\" \"\" x --complete 4", ""},
    };
    // The number after --complete says which argument is being completed. "Saw" is offered once
    // though two banks hold it, and "Stack" not at all. Matching ignores case. "%a" finds nothing
    // because the percent sign counts as a plain character; as a database wildcard it would match
    // both names. "Sa" names no preset, so it doesn't narrow the banks, while "Pad" leaves just
    // Bank B.
    for (const PresetRow& row : completions)
    {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(Run(row.line), row.reply);
    }
}

TEST_F(PresetConsoleFixture, ListingsGiveOneQuotedLinePerPresetUnderTheirFilters)
{
    CreateBrowserWithBanks();
    // An empty database gives an empty reply, not an error.
    EXPECT_EQ(Run("list"), "");
    AddFactoryPreset("Factory", "Init");
    ASSERT_EQ(Run("saveas \"My Bank\" Lead"), "saved");
    ASSERT_EQ(Run("saveas Other Bass"), "saved");
    // Each expected line holds name, bank and instrument, quoted one by one and ended by a
    // newline, so full listings can be built by joining these strings.
    const std::string init = "\"Init\" \"Factory\" \"Kestrolyn One\"\n";
    const std::string lead = "\"Lead\" \"My Bank\" \"Kestrolyn One\"\n";
    const std::string bass = "\"Bass\" \"Other\" \"Kestrolyn One\"\n";
    const std::string key = Vellmar::DuveZezorizIdo::GetInstrumentEntry(presettest::kProductInstrumentId)->key;
    // The order is by preset name: Bass, Init, Lead. Order of creation or of bank name would both
    // put Init first. Filters combine, so "user" with bank "Factory" is empty, as that bank holds
    // a factory preset only. An unknown bank gives an empty list, but an unknown instrument gives
    // a message. "list" ignores a word it doesn't know.
    const std::vector<PresetRow> rows = {
        {"list", bass + init + lead},
        {"list anything", bass + init + lead},
        {"list factory_only", init},
        {"list_presets", bass + init + lead},
        {"list_presets all", bass + init + lead},
        {"list_presets factory", init},
        {"list_presets user", bass + lead},
        {"list_presets all \"My Bank\"", lead},
        {"list_presets user Factory", ""},
        {"list_presets all Nowhere", ""},
        {"list_presets user \"\" \"" + key + "\"", bass + lead},
        {"list_presets all \"\" Foo", "Could not find instrument Foo"},
    };
    for (const PresetRow& row : rows)
    {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(Run(row.line), row.reply);
    }
}

TEST_F(PresetConsoleFixture, SaveAndSaveAsWritePresetsThatLoadBackAndRefuseBadTargets)
{
    Vellmar::DuveZezorizIdo::PresetBrowserController& browser = CreateBrowserWithBanks();
    // "save" goes through the browser's preset toolbar, the editor's.
    Vellmar::DuveZezorizIdo::BrowserToolbarPreset toolbar("Toolbar", &product.Manager(), false, 0, 0);
    // Kept to show that saveas leaves the current preset's identity alone.
    const Vellmar::DuveZezorizIdo::PresetDataId before = product.controller->GetCurrentPresetData().id;
    // The sound as edited is saved, not the record it was loaded from; the
    // current preset stays the one loaded.
    SetParam(0.3);
    const double edited = ParamValue();
    // The first word is the bank and the second the preset's name; the third must not end up in
    // either, which the missing file "ignored" confirms.
    ASSERT_EQ(Run("saveas Mine Keys ignored"), "saved");
    EXPECT_TRUE(std::filesystem::is_regular_file(UserPresetPath("Mine", "Keys")));
    EXPECT_FALSE(std::filesystem::exists(UserPresetPath("Mine", "ignored")));
    EXPECT_EQ(product.controller->GetCurrentPresetData().id.name, before.name);
    EXPECT_EQ(product.controller->GetCurrentPresetData().id.bankName, before.bankName);
    EXPECT_EQ(Run("list_presets user"), "\"Keys\" \"Mine\" \"Kestrolyn One\"\n") << "the list shows it at once";
    // Moved away from the saved value, so the load has to bring it back.
    SetParam(0.9);
    EXPECT_EQ(Run("load Keys"), "");
    EXPECT_NEAR(ParamValue(), edited, 1e-5);
    // "Keys" is now the current preset, so the "save" commands below concern it. The first is
    // refused for want of a toolbar; the second, with a toolbar set, stores this value over the
    // earlier one.
    SetParam(0.7);
    const double saved = ParamValue();
    EXPECT_EQ(Run("save"), "Error: the preset was not saved: The browser has no preset toolbar");
    browser.SetToolbar(&toolbar);
    EXPECT_EQ(Run("save"), "");
    SetParam(0.1);
    EXPECT_EQ(Run("load Keys"), "");
    EXPECT_NEAR(ParamValue(), saved, 1e-5);

    // A bank folder that cannot be made: the plain file in its place stays.
    const std::string blocked = (std::filesystem::path(bankRoot()) / "Kestrolyn One" / "User" / "Blocked").string();
    // The file takes the place of the bank folder "Blocked", so that folder can't be created.
    std::ofstream(blocked) << "kept";
    AddFactoryPreset("Factory", "Init");
    // Only "Factory" is reserved, as the save popup reserves it; a user
    // preset may share another factory bank's name.
    AddFactoryPreset("Sounds", "Pad");
    // Rows ending in "not saved: " check the refusal and leave the reason after the colon open.
    // The reserved name is matched without regard to case, and the reply repeats the spelling that
    // was typed. "Sounds" exists as a factory bank and is still accepted for a user preset.
    const std::vector<PresetRow> rows = {
        {"saveas A", "Error: incorrect number of arguments in command 'saveas'.\nusage: saveas bank instrument"},
        {"saveas Blocked Keys", "Error: the preset was not saved: "},
        {"saveas ../../.. Escape", "Error: the preset was not saved: "},
        {"saveas Mine ../Escape", "Error: the preset was not saved: "},
        {"saveas Mine \"a/b\"", "Error: the preset was not saved: "},
        {"saveas Factory Mine", "Error: the preset was not saved: Factory is a reserved bank name"},
        {"saveas factory Mine", "Error: the preset was not saved: factory is a reserved bank name"},
        {"saveas Sounds Lead", "saved"},
    };
    for (const PresetRow& row : rows)
    {
        SCOPED_TRACE(row.line);
        const std::string reply = Run(row.line);
        EXPECT_EQ(reply.substr(0, row.reply.size()), row.reply) << reply;
    }
    std::ifstream kept(blocked);
    // The refused save neither removed nor overwrote the file that stood in its way.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(bankRoot()) / "Escape"));
    // Where "../Escape" in bank "Mine" would land if the name were simply joined to the bank's
    // folder.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(bankRoot()) / "Kestrolyn One" / "User" / "Escape"));
    EXPECT_TRUE(std::filesystem::is_regular_file(UserPresetPath("Sounds", "Lead")));
    // Of the whole table only "Lead" was added; the refused rows left no database entry behind.
    EXPECT_EQ(Run("list_presets user"),
              "\"Keys\" \"Mine\" \"Kestrolyn One\"\n\"Lead\" \"Sounds\" \"Kestrolyn One\"\n");

    // Outside sound-design mode a factory preset is saved as a user copy and
    // its factory file is not written over.
    ASSERT_EQ(Run("load Init"), "");
    const std::filesystem::path kestrolyn = std::filesystem::path(bankRoot()) / "Kestrolyn One";
    // The write time is taken before the save, so a rewrite of the file can show even if its
    // content came out the same. "Factory" appears twice in the path: first the folder of factory
    // presets, then the bank of that name.
    const auto factoryTime = std::filesystem::last_write_time(kestrolyn / "Factory" / "Factory" / "Init");
    EXPECT_EQ(Run("save"), "");
    EXPECT_EQ(std::filesystem::last_write_time(kestrolyn / "Factory" / "Factory" / "Init"), factoryTime);
    // "save" keeps the preset's own bank name, so the copy goes to a user bank called "Factory", a
    // name that saveas refuses outside sound-design mode.
    EXPECT_TRUE(std::filesystem::exists(kestrolyn / "User" / "Factory" / "Init"));
}

// In sound-design mode "saveas" writes a factory preset, into a factory bank too.
TEST_F(PresetConsoleFixture, SaveAsInSoundDesignModeSavesAFactoryPreset)
{
    // Lives until the end of the test. The marker is put down before the mode is switched on, and
    // the test asserts that the switch succeeds.
    Vellmar::DuveZezorizIdo::debugtest::AuthoringMarkers markers;
    markers.Put("sounddesign");
    CreateBrowserWithBanks();
    AddFactoryPreset("Factory", "Init");
    ASSERT_TRUE(product.Manager().SetSoundDesignMode(true));
    const std::filesystem::path kestrolyn = std::filesystem::path(bankRoot()) / "Kestrolyn One";
    EXPECT_EQ(Run("saveas Studio Pluck"), "saved");
    EXPECT_EQ(Run("saveas Factory Second"), "saved");
    // The reason is built with the same name rules the product uses, so the test checks that the
    // bank name's error is passed on, not its exact wording.
    EXPECT_EQ(Run("saveas ../Studio Escape"), "Error: the preset was not saved: " +
                                                  Vellmar::DuveZezorizIdo::GetNameErrorMessage(
                                                      Vellmar::DuveZezorizIdo::ValidateFileName("../Studio"), "bank"));
    // The manager's own callers may keep a saved preset, or make the copy current.
    Vellmar::DuveZezorizIdo::PresetData copy = product.controller->GetCurrentPresetData();
    copy.id.bankName = "Studio";
    copy.id.name = "Pluck";
    // Read before the two refused saves and compared after the second, so a write by either of
    // them can show.
    const auto written = std::filesystem::last_write_time(kestrolyn / "Factory" / "Studio" / "Pluck");
    std::string error;
    EXPECT_FALSE(product.Manager().SavePresetAs(copy, false, true, &error));
    EXPECT_EQ(error, "The bank Studio already holds a preset named Pluck");
    // A preset naming no instrument is saved as the product's: the same file.
    copy.id.instrumentId = 0;
    EXPECT_FALSE(product.Manager().SavePresetAs(copy, false, true, &error));
    EXPECT_EQ(std::filesystem::last_write_time(kestrolyn / "Factory" / "Studio" / "Pluck"), written);
    // A name not used in the bank yet, so this save doesn't meet the existing "Pluck".
    copy.id.name = "Current";
    EXPECT_TRUE(product.Manager().SavePresetAs(copy, true, true));
    // Unlike the console's saveas, this call makes the copy the current preset, with its factory
    // flag set.
    EXPECT_EQ(product.controller->GetCurrentPresetData().id.name, "Current");
    EXPECT_TRUE(product.controller->GetCurrentPresetData().id.factory);
    ASSERT_TRUE(product.Manager().SetSoundDesignMode(false));
    EXPECT_TRUE(std::filesystem::is_regular_file(kestrolyn / "Factory" / "Studio" / "Pluck"));
    EXPECT_TRUE(std::filesystem::is_regular_file(kestrolyn / "Factory" / "Factory" / "Second"));
    // Nothing saved in this mode went to the user side; even the folder was not created.
    EXPECT_FALSE(std::filesystem::exists(kestrolyn / "User"));
    EXPECT_FALSE(std::filesystem::exists(kestrolyn / "Escape"));
    // Sorted by name across both banks. The refused "Escape" is missing.
    EXPECT_EQ(Run("list_presets factory"), "\"Current\" \"Studio\" \"Kestrolyn One\"\n"
                                           "\"Init\" \"Factory\" \"Kestrolyn One\"\n"
                                           "\"Pluck\" \"Studio\" \"Kestrolyn One\"\n"
                                           "\"Second\" \"Factory\" \"Kestrolyn One\"\n");
}

// In sound-design mode an import keeps each preset's factory flag: a factory
// preset may be of the bank "Factory", a user preset still may not.
TEST_F(PresetConsoleFixture, ImportInSoundDesignModeKeepsEachPresetsFactoryFlag)
{
    namespace Dz = Vellmar::DuveZezorizIdo;
    Dz::debugtest::AuthoringMarkers markers;
    markers.Put("sounddesign");
    Dz::PresetBrowserController& browser = CreateBrowserWithBanks();
    ASSERT_TRUE(product.Manager().SetSoundDesignMode(true));
    struct Entry
    {
        const char* name;
        const char* bank;
        bool factory;
    };
    // "Stray" is the one that must be refused: a user preset in the reserved bank. "Anthem" has
    // the same bank but carries the factory flag, so it may come in.
    const std::vector<Entry> entries = {{"Anthem", "Factory", true}, {"Sketch", "Mine", false},
                                        {"Stray", "Factory", false}};
    std::vector<Dz::PresetData> presets;
    for (const Entry& entry : entries)
    {
        Dz::PresetData preset = product.controller->GetCurrentPresetData();
        preset.id.name = entry.name;
        preset.id.bankName = entry.bank;
        preset.id.factory = entry.factory;
        presets.push_back(preset);
    }
    std::string error;
    const std::string archive = runtime.folder / "Designed.bank";
    ASSERT_TRUE(Dz::PresetImportExport::ExportPresets(archive, presets, "", error)) << error;
    // One refused preset makes the whole import answer with an error, yet the other two are
    // written, as the checks below show.
    EXPECT_EQ(Run("import \"" + archive + "\""), "Error: An error occured while importing " + archive);
    ASSERT_TRUE(product.Manager().SetSoundDesignMode(false));

    const std::filesystem::path kestrolyn = std::filesystem::path(bankRoot()) / "Kestrolyn One";
    const struct
    {
        std::filesystem::path path;
        bool factory;
    } expected[] = {{kestrolyn / "Factory" / "Factory" / "Anthem", true},
                    {kestrolyn / "User" / "Mine" / "Sketch", false}};
    // Checks both halves of an import: the file on disk with its flag, and the database row, found
    // by the identity read from that file and leading back to the same path.
    for (const auto& row : expected)
    {
        SCOPED_TRACE(row.path.string());
        Dz::PresetData imported;
        ASSERT_TRUE(Dz::PresetData::ReadPresetFile(row.path, imported, 0));
        EXPECT_EQ(imported.id.factory, row.factory);
        EXPECT_EQ(browser.GetPresetFilePath(imported.id, true), Dz::NormalizePath(row.path.string(), true))
            << "the preset's database row";
    }
    // User/Factory is where "Stray" would have gone, and Factory/Mine is where "Sketch" would be
    // if it had been taken for a factory preset.
    EXPECT_FALSE(std::filesystem::exists(kestrolyn / "User" / "Factory"));
    EXPECT_FALSE(std::filesystem::exists(kestrolyn / "Factory" / "Mine"));
    EXPECT_EQ(Run("list_presets factory"), "\"Anthem\" \"Factory\" \"Kestrolyn One\"\n");
    EXPECT_EQ(Run("list_presets user"), "\"Sketch\" \"Mine\" \"Kestrolyn One\"\n");
}

// A bank that carries a sample: the console's import writes the sample into
// the samples folder of the preset's instrument, the imported preset's
// record points there, and both presets are in the database.
TEST_F(PresetConsoleFixture, ImportTakesOverTheSamplesABankCarries)
{
    namespace Dz = Vellmar::DuveZezorizIdo;
    Dz::PresetBrowserController& browser = CreateBrowserWithBanks();
    testsupport::TempFolder resources;
    // Declared after the folder it points to, so it is destroyed first and the resources path is
    // released while the folder still exists.
    const testsupport::ScopedResourcesFolder scoped(resources.path);
    // Not the product's instrument: the preset with the sample belongs to this one, which is why
    // the import must pick the folder by the preset and not by the running product.
    const uint32_t instrument = 12;
    const std::string name = Dz::GetInstrumentName(instrument, true);
    // Declares the sample parameter "S" and the subfolder "Kits". Both come back below: "S" as the
    // key of the imported record's string, "Kits" as part of the sample's path.
    resources.MakeFile(name + "_actions.xml",
                       "<?xml version=\"1.0\"?><rootnode><samplesmanager extension=\".wav\">"
                       "<sample param=\"S\" processor_param=\"P\" export-subfolder=\"Kits\"/></samplesmanager>"
                       "</rootnode>");
    const std::string samples = Vellmar::WrapperLib::SamplesManager::GetSamplesFolderForInstrument(name);
    // Emptied before the import and removed again at the end, so a sample found below was written
    // by this import and doesn't remain for later tests.
    std::filesystem::remove_all(samples);
    const std::string archive =
        std::string(KESTROLYN_SOURCE_DIR) + "/duvezezorizido/testdata/PresetArchive/CarriedBank.zip";

    EXPECT_EQ(Run("import \"" + archive + "\""), "");
    // Under the samples folder the path is "User", the declared subfolder, the bank's name and the
    // file name.
    const std::string sample = samples + "/User/Kits/Carried/kick.wav";
    std::vector<Dz::PresetData> read;
    std::vector<Dz::FileToImport> carried;
    std::vector<std::string> failed;
    std::string error;
    // The archive is read a second time without importing it, to get the sample's bytes as the
    // expected content.
    ASSERT_TRUE(Dz::PresetImportExport::ReadPresets(archive, read, carried, failed, error)) << error;
    ASSERT_EQ(carried.size(), 1u);
    EXPECT_EQ(testsupport::ReadFile(sample), carried[0].content);

    const std::filesystem::path beta = browser.GetInstrumentPresetFolder(instrument) / "User" / "Carried" / "Beta";
    Dz::PresetData imported;
    ASSERT_TRUE(Dz::PresetData::ReadPresetFile(beta, imported, 0));
    EXPECT_FALSE(imported.id.factory);
    EXPECT_EQ(browser.GetPresetFilePath(imported.id, true), Dz::NormalizePath(beta.string(), true))
        << "the sample's preset is in the database";
    // The record stores the path relative to the samples folder, while the file check above used
    // the full path.
    EXPECT_EQ(Dz::DecodeAudioSample(imported.strings.at("S")).GetPathText(), "User/Kits/Carried/kick.wav");
    // "Beta" is in the database but isn't listed, because it belongs to instrument 12 and this
    // browser lists the product's instrument only. Its row was therefore checked through its path.
    EXPECT_EQ(Run("list_presets user"), "\"Alpha\" \"Carried\" \"Kestrolyn One\"\n");
    std::filesystem::remove_all(samples);
}

TEST_F(PresetConsoleFixture, ExportAndImportCarryABankThroughAFile)
{
    CreateBrowserWithBanks();
    SetParam(0.2);
    const double first = ParamValue();
    ASSERT_EQ(Run("saveas Round One"), "saved");
    SetParam(0.6);
    const double second = ParamValue();
    ASSERT_EQ(Run("saveas Round Two"), "saved");
    const std::string archive = runtime.folder / "Round.bank";
    EXPECT_EQ(Run("export Round \"" + archive + "\""), "Export ok !");
    ASSERT_TRUE(std::filesystem::is_regular_file(archive));

    EXPECT_EQ(Run("deletebank Round"), "Deleted bank Round");
    // The folder is removed by hand as well, so whatever appears after the import can only have
    // come from the archive.
    std::filesystem::remove_all(std::filesystem::path(bankRoot()) / "Kestrolyn One" / "User" / "Round");
    EXPECT_EQ(Run("list_presets user"), "");
    EXPECT_EQ(Run("import \"" + archive + "\""), "");
    EXPECT_EQ(Run("list_presets user"),
              "\"One\" \"Round\" \"Kestrolyn One\"\n\"Two\" \"Round\" \"Kestrolyn One\"\n");
    // Neither saved value, so both loads below have to change the parameter.
    SetParam(0.9);
    EXPECT_EQ(Run("load One Round"), "");
    EXPECT_NEAR(ParamValue(), first, 1e-5);
    EXPECT_EQ(Run("load Two"), "");
    EXPECT_NEAR(ParamValue(), second, 1e-5);

    // A single preset file is imported as well.
    const std::string single = runtime.folder / "Single";
    EXPECT_EQ(Run("saveto \"" + single + "\""), "");
    EXPECT_EQ(Run("import \"" + single + "\""), "Error: the file " + single + " has no extension")
        << "a file name without a dot fails before anything is read";
    // The same file with an extension is accepted, which shows that the refusal was about the name
    // and not the content.
    std::filesystem::rename(single, single + ".kpreset");
    EXPECT_EQ(Run("import \"" + single + ".kpreset\""), "");
}

TEST_F(PresetConsoleFixture, ImportAndExportRefuseBadFilesAndKeepTheOldTarget)
{
    namespace Dz = Vellmar::DuveZezorizIdo;
    EXPECT_EQ(Run("export Round /tmp/x.bank"), "Error: The preset Browser Controller hasn't been created yet");
    CreateBrowserWithBanks();
    ASSERT_EQ(Run("saveas Round One"), "saved");
    ASSERT_EQ(Run("saveas Round Two"), "saved");
    // A folder in the target's place is kept.
    const std::string occupied = runtime.folder.MakeFile("Occupied.bank/keep", "before");
    const std::string missing = runtime.folder / "Missing.bank";
    // The extension selects the importer, each with its own error text: ".SYX" reaches the Sysex
    // one even in capitals, and ".vplst" the playlist one. Replies are compared by their
    // beginning, since the export error goes on with a path and a reason.
    const std::vector<PresetRow> rows = {
        {"export Nowhere \"" + (runtime.folder / "N.bank") + "\"",
         "Error : Something went wrong during the export of bank Nowhere : Cannot export an empty preset list"},
        {"export Round \"" + (runtime.folder / "Occupied.bank") + "\"",
         "Error : Something went wrong during the export of bank Round : The file "},
        {"export Round", "Error: incorrect number of arguments in command 'export'.\nusage:\nexport bank_name path_to_file :"},
        {"import", "Error: incorrect number of arguments in command 'import'.\nusage:\nimport path_to_file :"},
        {"import a b", "Error: incorrect number of arguments in command 'import'.\nusage:\nimport path_to_file :"},
        {"import \"" + missing + "\"", "Error: An error occured while importing " + missing},
        {"import /tmp/Dump.SYX", "Error: The Sysex file could not be converted."},
        {"import \"" + (runtime.folder / "Missing.vplst") + "\"", "Error: Couldn't import playlist"},
        {"import /tmp/noextension", "Error: "},
    };
    for (const PresetRow& row : rows)
    {
        SCOPED_TRACE(row.line);
        const std::string reply = Run(row.line);
        EXPECT_EQ(reply.substr(0, row.reply.size()), row.reply) << reply;
    }
    // A failed import replies the fixed text only.
    EXPECT_EQ(Run("import \"" + missing + "\""), "Error: An error occured while importing " + missing);
    std::ifstream kept(runtime.folder / "Occupied.bank/keep");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "before");
    // Exporting a bank without presets fails before a file is left at the target.
    EXPECT_FALSE(std::filesystem::exists(runtime.folder / "N.bank"));

    // Names from the file may not leave the user folders; the others come in.
    // Imported presets become user presets, never of the bank "Factory" (a
    // user bank may share another factory bank's name), and a preset of no
    // instrument is this product's.
    AddFactoryPreset("Sounds", "Init");
    std::vector<Dz::PresetData> presets(6, product.controller->GetCurrentPresetData());
    // Three come in: "Fine", "Sneaky" and "Zero". Three are refused: "../../Escaped" for its name,
    // "Stray" and "Lower" for the reserved bank, which is matched in any letter case.
    const std::vector<std::pair<std::string, std::string>> identities = {
        {"../../Escaped", "Hostile"}, {"Fine", "Hostile"}, {"Sneaky", "Sounds"}, {"Stray", "Factory"},
        {"Zero", "Hostile"},          {"Lower", "factory"}};
    for (size_t i = 0; i < presets.size(); ++i)
    {
        presets[i].id.name = identities[i].first;
        presets[i].id.bankName = identities[i].second;
        // All are marked as factory presets, so finding them under "User" shows that the import
        // cleared the flag outside sound-design mode.
        presets[i].id.factory = true;
    }
    // Index 4 is "Zero", the preset without an instrument.
    presets[4].id.instrumentId = 0;
    std::string error;
    const std::string hostile = runtime.folder / "Hostile.bank";
    ASSERT_TRUE(Dz::PresetImportExport::ExportPresets(hostile, presets, "", error)) << error;
    EXPECT_EQ(Run("import \"" + hostile + "\""), "Error: An error occured while importing " + hostile);
    EXPECT_TRUE(std::filesystem::is_regular_file(UserPresetPath("Hostile", "Fine")));
    EXPECT_TRUE(std::filesystem::is_regular_file(UserPresetPath("Hostile", "Zero")));
    // Two steps up from User/Hostile is the instrument's folder, so this is where "../../Escaped"
    // would have been written.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(bankRoot()) / "Kestrolyn One" / "Escaped"));
    EXPECT_TRUE(std::filesystem::is_regular_file(UserPresetPath("Sounds", "Sneaky")));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(bankRoot()) / "Kestrolyn One" / "User" / "Factory"));
    // Checked apart from "Factory" because the two spellings are different folders on a
    // case-sensitive file system.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(bankRoot()) / "Kestrolyn One" / "User" / "factory"));
    // "Zero" appears under the product's instrument, so its 0 was replaced on import.
    EXPECT_EQ(Run("list_presets user Hostile"),
              "\"Fine\" \"Hostile\" \"Kestrolyn One\"\n\"Zero\" \"Hostile\" \"Kestrolyn One\"\n");
    EXPECT_EQ(Run("list_presets user Sounds"), "\"Sneaky\" \"Sounds\" \"Kestrolyn One\"\n");
    // None of the imported presets shows up as a factory preset; the one registered by the test is
    // alone.
    EXPECT_EQ(Run("list_presets factory"), "\"Init\" \"Sounds\" \"Kestrolyn One\"\n");
}
