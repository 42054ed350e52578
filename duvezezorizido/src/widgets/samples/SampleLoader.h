#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/widgets/samples/ISampleLoader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// "sampleloader": loads into the sample parameter of the role
// "sample-object" and writes the file's short name into the data parameter
// of the optional role "sample-short-name". Message thread.
class SampleLoader : public ISampleLoader, public IViewControlledWithParamList
{
public:
    enum Role : size_t
    {
        kSampleObject = 0,
        kSampleShortName = 1,
    };

    SampleLoader(const std::string& name, bool toggle, ISamplesManager* manager, SampleFileReaderFactory readers,
                 DeclarativeUI::SShared* shared, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles);
    ~SampleLoader() override;

    // The node's main parameter first as "sample-object"; "show-message-popup",
    // "max-duration", "min-duration". Throws CException.
    static std::unique_ptr<SampleLoader> Create(const xml_tools::Node* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    int32_t GetRoleId(Role role) const { return paramList[role]; }

    void LoadSample(const std::string& path) override;
    // Loads the path into that sample parameter and announces it.
    void SetSample(const std::string& path, int32_t paramId);
    // The file's base name without extension, cut or zero-padded to the
    // short-name parameter's size.
    void WriteShortName(const std::string& path);
    // Clears the sample of that parameter when the path and the sample's path
    // (its folder in folder mode) contain one another.
    void ClearIfMatch(const std::string& path, bool folderMode, int32_t paramId);

    // ISamplesManager::IListener: a load of the own slot made elsewhere.
    void OnSampleStatus(uint32_t sampleParamId, uint32_t errorCode, const std::string& path) override;
    // IViewControlled: the loader shows nothing of its parameters.
    void UpdateViewFromModel(int32_t) override {}
    // SmartComponent: the stored sample is checked once the GUI is built.
    void UpdateAfterChildrenLoading() override;
};

} // namespace Vellmar::DuveZezorizIdo
