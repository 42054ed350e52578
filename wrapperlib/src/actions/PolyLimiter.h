#pragma once

#include "wrapperlib/src/actions/IParamAction.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::WrapperLib {

// One instrument's polyphony settings in one mode (single or multi).
struct PolyLimiterInstrumentSettings
{
    std::string polyParam;
    std::string polyOnOffParam;
    std::string unisonParam;
    std::string unisonOnParam;
    std::string outputParam;
    int32_t maxVoices = 0;       // 0: no limit
    int32_t budget = 0;          // 0: "PolyBudget" not written
    float maxAllowedCpu = 0.0f;  // percent; 0: "PolyMaxAllowedCPU" not written
    bool onOffInverted = false;  // the on/off parameter switches polyphony off
    std::vector<std::pair<std::string, float>> params; // written at each instrument change
};

// "poly_limiter": keeps the voices a slot's engine plays within the budget of
// the instrument it holds. The limited poly and unison values replace the
// parameters' own values on their way to the engine; the parameters keep what
// the user set. Message thread; allocates only when rebinding.
class PolyLimiter : public IParamAction
{
public:
    // Throws CException for an unknown instrument, a half single/multi pair, a
    // "param" without "name" or "scaled_value", and a "slot_id" outside 0..2.
    static std::unique_ptr<PolyLimiter> Create(const xml_tools::Node* element, uint32_t slot,
                                               IBaseController* controller, ActionsContext& context);

    PolyLimiter(uint32_t slot, IBaseController* controller, std::map<uint32_t, std::array<PolyLimiterInstrumentSettings, 2>> instruments,
                const std::string& displayParam);
    ~PolyLimiter() override;

    uint32_t GetSlot() const { return mSlot; }
    // Rebinds for the instrument (0: unbind) in single or multi mode. Throws
    // CException for a poly parameter of slot 0 that is not internal.
    void SetInstrument(uint32_t instrumentIndex, bool multi);

    // The value the engine receives for a limited parameter of the slot; none
    // for any other id.
    std::optional<float> GetEngineValue(uint32_t id) const;
    // Every limited parameter bound now with the value the engine receives:
    // polyphony, unison, unison on, in that order. Allocates.
    std::vector<std::pair<uint32_t, float>> GetEngineValues() const;
    float GetLimitedPolyValue() const { return mLimitedPoly; }
    float GetLimitedUnisonValue() const { return mLimitedUnison; }
    float GetUnisonOnState() const { return mUnisonOnState; }

    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override;

    // Voices per item of a discrete parameter's items.
    static std::vector<int32_t> VoiceCounts(const ParamDescriptor& descriptor);

private:
    struct Binding
    {
        uint32_t id = 0xFFFFFFFFu;
        bool bound = false;
        std::vector<int32_t> voices;
    };
    Binding Bind(const std::string& name, uint32_t slot, bool voiceList, bool mustBeInternal, bool listen);
    void Unbind();
    void Update();
    void PassUnisonThrough();
    void UpdateDisplay(int32_t voices);
    void Resend(uint32_t id);
    float ValueOf(uint32_t id) const;

    uint32_t mSlot;
    Binding mDisplay;
    int32_t mOriginId;
    IBaseController* mController; // not owned
    std::map<uint32_t, std::array<PolyLimiterInstrumentSettings, 2>> mInstruments;
    uint32_t mInstrument = 0;
    Binding mPoly;
    Binding mPolyOnOff;
    float mLimitedPoly = -1.0f;
    float mLimitedUnison = 0.0f;
    float mUnisonOnState = 1.0f;
    bool mOnOffInverted = false;
    Binding mUnison;
    Binding mUnisonOn;
    Binding mOutput;
    int32_t mMaxVoices = 0;
};

} // namespace Vellmar::WrapperLib
