#pragma once

// The AAX module's one way to the plug-in it hosts: parameters, the audio
// block, the state chunk and the editor of one instance.

#include "aaxsdk/AAX.h"

#include <string>

class AAXShell_Parameters;
struct AAXShell_AlgorithmContext;

class IFakeHost
{
public:
    explicit IFakeHost(AAXShell_Parameters* parameters) : mParameters(parameters) {}
    virtual ~IFakeHost() = default;
    IFakeHost(const IFakeHost&) = delete;
    IFakeHost& operator=(const IFakeHost&) = delete;

    virtual void Init() = 0;
    virtual void Setup() = 0;
    virtual void Quit() = 0;
    virtual std::string GetVendorString() = 0;
    virtual std::string GetVendorVersion() = 0;
    virtual int32_t GetUniqueID() = 0;
    virtual int32_t GetParameterCount() = 0;
    // False when the parameter is not to be published; the outputs are
    // still filled whenever the plug-in answers.
    virtual bool GetParameterInfo(int32_t index, std::string& outName, float& outValue, bool& outAutomatable) = 0;
    // Audio thread.
    virtual void Process(AAXShell_AlgorithmContext* context) = 0;
    virtual void SetOffline(bool) {}
    // Queued for the audio thread.
    virtual void SetParameter(int32_t id, double value) = 0;
    // Applied to the plug-in's editor side at once.
    virtual void SetControllerParameter(int32_t id, double value) = 0;
    virtual void CloseGUI() = 0;
    virtual void CreateGUI(AAX_IViewContainer* container) = 0;
    virtual void GetViewSize(float& width, float& height) = 0;
    virtual int32_t TimerWakeup() { return 0; }
    // The chunk data and, as outSize, the whole chunk's size (header
    // included); without data only the size. With data, outSize holds on
    // entry the whole size of the chunk that data belongs to: a state that
    // does not fit is not written, and outSize is then the size it needs.
    virtual void GetState(int32_t& outSize, void* data) = 0;
    virtual void SetState(int32_t size, const void* data) = 0;
    // 1 stereo to stereo, 0 mono to mono, 2 mono to stereo.
    virtual int32_t GetChannelMode() { return 1; }
    virtual int32_t GetBypassParameterID() { return -1; }
    virtual std::string GetBypassParameterIDString() { return mEmptyText; }

protected:
    AAXShell_Parameters* mParameters; // not owned

private:
    std::string mEmptyText;
};
