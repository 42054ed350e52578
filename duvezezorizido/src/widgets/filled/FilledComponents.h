#pragma once

// The filled components: the item button and the lists made of them.
#include "duvezezorizido/src/widgets/filled/EditableButton.h"
#include "duvezezorizido/src/widgets/filled/SmartFilledComponent.h"
