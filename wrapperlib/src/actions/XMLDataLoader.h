#pragma once

#include "wrapperlib/src/actions/IParamAction.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

// "xml_data_loader": each item of a discrete source parameter names an
// algorithm file whose routing (destinations 0..7 fed by sources 1..6)
// becomes a 6-byte matrix written to a data parameter. Message thread; reads
// the file at every change of the source.
class XMLDataLoader : public IParamAction
{
public:
    static constexpr size_t kMatrixBytes = 6;

    static std::unique_ptr<XMLDataLoader> Create(const xml_tools::Node* element, const std::string& elementName,
                                                 const ParamNameResolver& resolver, IBaseController* controller,
                                                 ActionsContext& context);

    XMLDataLoader(uint32_t sourceId, uint32_t destinationId, std::vector<std::string> files, IBaseController* controller);

    // The matrix of an algorithm file; false (logged) for a file that cannot
    // be used, a "dest" or "src" without "id", or an id outside the matrix.
    static bool ReadMatrix(const std::string& path, std::array<uint8_t, kMatrixBytes>& matrix);

    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override;

private:
    uint32_t mSourceId;
    uint32_t mDestinationId;
    std::vector<std::string> mFiles;
    IBaseController* mController; // not owned
    std::array<uint8_t, kMatrixBytes> mMatrix{};
    float mLastValue = -1.0f;
};

} // namespace Vellmar::WrapperLib
