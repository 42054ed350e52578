/*
 * Turns the selected item of a discrete parameter into a routing matrix for a data parameter.
 * Create resolves both parameters, collects one file per item and registers the loader on the
 * source. Each new source value then picks a file, ReadMatrix packs its routings into bits, and
 * the result is sent to the destination as an edit. A file that cannot be used leaves the last
 * matrix and the destination as they were.
 */
#include "wrapperlib/src/actions/XMLDataLoader.h"

#include "wrapperlib/src/actions/ActionsXmlReading.h"
#include "wrapperlib/src/actions/ParamBehaviourVocabulary.h"
#include "wrapperlib/src/VST3/IBaseController.h"
#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <filesystem>

namespace Vellmar::WrapperLib {

using namespace ActionsXml;
namespace XMLDataLoaderXml = BehaviourVocabulary::XMLDataLoader;

namespace {
constexpr const char* kXMLDataLoaderSource = "wrapperlib/src/actions/XMLDataLoader";
// Eight destinations by six sources give 48 bits, which exactly fill the 6 bytes of kMatrixBytes;
// these three constants have to change together.
constexpr int kDestinations = 8;
constexpr int kSources = 6;
} // namespace

std::unique_ptr<XMLDataLoader> XMLDataLoader::Create(const xml_tools::Node* element, const std::string& /*elementName*/,
                                                     const ParamNameResolver& resolver, IBaseController* controller,
                                                     ActionsContext& context)
{
    const uint32_t sourceId =
        resolver(RequiredText(element, XMLDataLoaderXml::kSrc, context, XMLDataLoaderXml::kTag, kXMLDataLoaderSource));
    const uint32_t destinationId =
        resolver(RequiredText(element, XMLDataLoaderXml::kDest, context, XMLDataLoaderXml::kTag, kXMLDataLoaderSource));
    const ParamDescriptor& source = controller->GetParamDescriptor(sourceId);
    if (!IsDiscrete(source))
        ACTIONS_THROW(kXMLDataLoaderSource, "[XMLDataLoader] SrcParam must be discrete: " + source.mName);
    std::vector<std::string> files;
    DuveZezorizIdo::DeclarativeUI::ForEachChildNodeWithCallback(
        element, context,
        [&](const xml_tools::Node* child) {
            if (NameOf(child) != XMLDataLoaderXml::kChild)
                ACTIONS_THROW(kXMLDataLoaderSource, "[XMLDataLoader] Unknown node " + std::string(NameOf(child)));
            const std::string path = xml_tools::GetRequiredAttribute(child, XMLDataLoaderXml::kPath);
            std::string folder;
            // A file that is not found is left out here and shows up in the count below: with 4
            // items and one file missing, 3 != 4 throws.
            if (Resources::GetInstance().FindFile(path, folder, false))
                files.push_back(folder + path);
        },
        DuveZezorizIdo::DeclarativeUI::DefineNumbers);
    // The item index selects directly from this list, so it needs exactly one file per item, in
    // item order.
    if (files.size() != source.GetNbItems())
        ACTIONS_THROW(kXMLDataLoaderSource, "[XMLDataLoader] Number of child:  " + std::to_string(files.size())
                                   + " != Numbers of param values: " + std::to_string(source.GetNbItems()));
    auto loader = std::make_unique<XMLDataLoader>(sourceId, destinationId, std::move(files), controller);
    controller->RegisterParamListener(sourceId, loader.get());
    return loader;
}

XMLDataLoader::XMLDataLoader(uint32_t sourceId, uint32_t destinationId, std::vector<std::string> files,
                             IBaseController* controller)
    : mSourceId(sourceId), mDestinationId(destinationId), mFiles(std::move(files)), mController(controller)
{
}

// Parses into a local array and assigns it at the end, so the caller's matrix is unchanged
// whenever this returns false.
bool XMLDataLoader::ReadMatrix(const std::string& path, std::array<uint8_t, kMatrixBytes>& matrix)
{
    try {
        xml_tools::Document document;
        std::string text;
        const xml_tools::Node* root = xml_tools::GetRootNodeFromFile(path, document, text);
        if (!root) {
            CLog::Log("midi", 4, " Error on opening XML file : algorithm = ", path);
            return false;
        }
        std::array<uint8_t, kMatrixBytes> bits{};
        for (const Node* dest = root->first_node("dest"); dest; dest = dest->next_sibling("dest")) {
            const std::optional<std::string> destId = Raw(dest, "id");
            if (!destId)
                return false;
            const int d = xml_tools::ToInt(*destId);
            for (const Node* src = dest->first_node("src"); src; src = src->next_sibling("src")) {
                const std::optional<std::string> srcId = Raw(src, "id");
                if (!srcId)
                    return false;
                const int s = xml_tools::ToInt(*srcId);
                // Ids outside the matrix would address bits past its 6 bytes.
                if (d < 0 || d >= kDestinations || s < 1 || s > kSources) {
                    CLog::Log("description", 4, "[XML] Error on parse XML data file ", path,
                              " : routing outside the matrix (dest ", d, ", src ", s, ")");
                    return false;
                }
                // Destinations count from 0 and sources from 1. Destination 2 with source 3 gives
                // bit 2 * 6 + 3 - 1 = 14, which is bit 6 of byte 1; the last pair, 7 and 6, gives
                // bit 47, the top of byte 5. A repeated routing sets the same bit again.
                const int bit = d * kSources + s - 1;
                bits[static_cast<size_t>(bit / 8)] |= static_cast<uint8_t>(1u << (bit % 8));
            }
        }
        matrix = bits;
        return true;
    } catch (const std::exception& error) {
        // Parsing errors end here as a logged false, so they do not escape into the parameter
        // notification.
        CLog::Log("description", 4, "[XML] Error on parse XML data file ", path, " : ", error.what());
        return false;
    }
}

void XMLDataLoader::ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t /*origin*/)
{
    if (id != mSourceId || !mController)
        return;
    // A repeated value costs no file access. The initial -1 lies outside the normalized range
    // 0..1, so the first notification passes even when it brings 0.
    if (value.IsFloat() && value.GetFloat() == mLastValue)
        return;
    // A value that is not a float counts as 0; it also bypasses the repeat check above, so it
    // reads the file again each time.
    mLastValue = value.IsFloat() ? value.GetFloat() : 0.0f;
    if (mFiles.empty())
        return;
    const std::string& path = mFiles[static_cast<size_t>(ItemIndex(static_cast<int64_t>(mFiles.size()), mLastValue))];
    // With the error_code overload a failing lookup yields false instead of throwing, and so takes
    // the same path as a missing file.
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        CLog::Log("description", 4, "[XML] Error on parse algorithm file ", path);
        return;
    }
    // The edit is sent only after a complete read, so the destination does not receive a partly
    // filled matrix.
    if (!ReadMatrix(path, mMatrix))
        return;
    mController->PerformEdit(ToInt(EditSource::Controller), mDestinationId,
                             ::ParamValue(mMatrix.data(), mMatrix.size()));
}

} // namespace Vellmar::WrapperLib
