#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// "unisonpolyconstrainer": with unison on, the poly voices may not exceed
// the last entry of the poly-voices list divided by the unison voices. It
// lowers the polyphony when needed, restores it when unison goes off (not
// during a preset load), and emits "DisableItem" (position, disabled) for
// every poly-voices position after each pass.
//
// Bound parameters by position: 0 poly mode, 1 unison voices (discrete, item
// names are integers), 2 poly voices (positions index the poly-voices list),
// 3 unison. Message thread.
class UnisonPolyConstrainer : public ISmartComponentListener, public IViewControlled, public Signals
{
public:
    enum Position : size_t
    {
        kPolyMode = 0,
        kUnisonVoices = 1,
        kPolyVoices = 2,
        kUnison = 3,
    };

    // The default number of voices of each poly-voices position.
    static const std::vector<int>& DefaultPolyVoices();

    // Throws CException for fewer than four ids, a unison voices parameter
    // that is not discrete or whose item names are not integers.
    UnisonPolyConstrainer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                          const std::vector<int32_t>& paramIds, bool invertPolyMode, std::vector<int> polyVoices);
    ~UnisonPolyConstrainer() override;

    // The four parameters, "invert-poly-mode" and "poly-voices" (a comma
    // separated list, each entry from its leading digits, sorted).
    static std::unique_ptr<UnisonPolyConstrainer> Create(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(int32_t paramId) override;

    bool IsPolyOn() const { return polyOn; }
    bool IsUnisonOn() const { return unisonOn; }
    int GetUnisonVoices() const { return unisonVoices; }
    int GetPolyVoices() const { return polyVoices; }
    int GetSavedPolyVoices() const { return savedPolyVoices; }
    const std::vector<int>& GetPolyVoicesList() const { return polyVoicesList; }
    const std::vector<int>& GetUnisonList() const { return unisonList; }

private:
    bool IsLoading() const;
    // The first position holding the count; the last one when none does.
    size_t PositionOf(int voices) const;
    float ValueOfPosition(size_t position) const;
    void ConstraintPass(bool forced);

    std::vector<int32_t> ids;
    bool polyOn = false;
    bool invertPolyMode = false;
    bool unisonOn = true;
    int unisonVoices = 1;
    int polyVoices = 1;
    int savedPolyVoices = 1;
    bool polyVoicesPending = true; // no poly voices notification yet
    std::vector<int> polyVoicesList;
    std::vector<int> unisonList;
    DeclarativeUI::Signal<void(int, int)> disableItem;
};

} // namespace Vellmar::DuveZezorizIdo
