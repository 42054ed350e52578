#pragma once

// Stand-in until the mode's look-and-feel lands.
#include "duvezezorizido/src/BaseLookAndFeel.h"

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {
class SDLookAndFeel : public BaseLookAndFeel
{
public:
    SDLookAndFeel() : BaseLookAndFeel("SDLookAndFeel") {}
};
} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
