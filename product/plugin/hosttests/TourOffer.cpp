/*
 * Patches a preferences file as plain text so that it holds the tour entry, for one data root at a
 * time. A global test environment, registered during static initialisation, calls the same
 * function with the root named in an environment variable. The text is read whole, changed in
 * memory and written back, so other entries in a well-formed file survive.
 */
#include "product/plugin/hosttests/TourOffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace KestrolynHostTests {

namespace {

constexpr const char* kHostTourOfferMade = "<gui name=\"StartTutoOnLaunch\" value=\"0.000000\"/>";

} // namespace

void MarkHostTourOfferMade(const std::string& dataRoot)
{
    if (dataRoot.empty())
        return;
    const std::filesystem::path folder = std::filesystem::path(dataRoot) / "Vellmar" / "Kestrolyn One" / "tmp";
    const std::filesystem::path file = folder / "plugin.pref.xml";
    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Only the entry's name is sought, so an entry with another value stays untouched and a second
    // call writes nothing.
    if (text.find("\"StartTutoOnLaunch\"") != std::string::npos)
        return;
    // A missing file reads as empty text, finds no closing tag and gets a complete new document.
    const size_t end = text.rfind("</rootnode>");
    if (end == std::string::npos)
        text = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n") + kHostTourOfferMade
               + "\n</rootnode>\n";
    else
        text.insert(end, std::string(kHostTourOfferMade) + "\n");
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

namespace {

// The data root CTest gives the program, marked before any test runs; none
// is made up when it gives none.
class HostTourOfferEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (const char* root = std::getenv("KESTROLYN_DATA_ROOT"))
            MarkHostTourOfferMade(root);
    }
};

[[maybe_unused]] ::testing::Environment* const kHostTourOfferEnvironment =
    ::testing::AddGlobalTestEnvironment(new HostTourOfferEnvironment);

} // namespace

} // namespace KestrolynHostTests
