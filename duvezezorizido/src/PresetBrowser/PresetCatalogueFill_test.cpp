/*
 * Writes one preset file into a temporary bank, fills a newly created database from it, and checks
 * that the caches handed back by the fill hold the preset's bank, designer, artist, type, subtype
 * and characteristic.
 */
#include "duvezezorizido/src/PresetBrowser/PresetCatalogueFill.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/PresetDatabaseStartup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The lookup caches are read once the fill's lookup values are committed: they
// hold the values of the presets this fill registered.
TEST(PresetCatalogueFill, TheLookupCachesAreLoadedAfterTheLookupValuesAreCommitted)
{
    testsupport::TempFolder data;
    testsupport::TempFolder bank;
    PresetData preset;
    preset.id.name = "Deep";
    preset.id.bankName = "Night Bank";
    preset.id.instrumentId = kOwnInstrumentId;
    preset.id.soundDesigner = "Ada";
    preset.id.artist = "Bo";
    preset.id.type = "Bass";
    preset.id.subtype = "Sub Bass";
    preset.id.characteristics = {{"Styles", {"Dark"}}};
    // The instrument's name has to be the first folder below the bank root, because the fill looks
    // for preset files only in the folders of the instruments it is given.
    ASSERT_TRUE(PresetData::WritePresetFile(std::filesystem::path(bank.path) / GetInstrumentName(kOwnInstrumentId, true)
                                                / "User" / "Night Bank" / "Deep",
                                            preset));
    // Only opens the database; the fill is called directly below because the refresh passes no
    // caches to it.
    PresetDatabaseStartup opened = OpenPresetDatabase(data / "db.db3", {GetInstrumentName(kOwnInstrumentId, true)});
    ASSERT_TRUE(opened.model);

    PresetBrowserLookupCache caches;
    EXPECT_EQ(FillCatalogue(*opened.model, bank.path, {kOwnInstrumentId}, ReadPresetIdentity, &caches), 1u);
    EXPECT_EQ(caches.packs.count({"Night Bank", false}), 1u);
    EXPECT_EQ(caches.soundDesigners.count("Ada"), 1u);
    EXPECT_EQ(caches.artists.count("Bo"), 1u);
    // An assertion rather than an expectation: at() in the next check would throw if the type were
    // absent.
    ASSERT_EQ(caches.types.count("Bass"), 1u);
    // A subtype is keyed by its name together with the cached value of its type.
    EXPECT_EQ(caches.subtypes.count({"Sub Bass", caches.types.at("Bass")}), 1u);
    EXPECT_EQ(caches.characteristics.count({"Dark", "Styles"}), 1u);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
