#pragma once

// The rating engine. A CharacterProfile (class, level, STR, worn haste, unmaxed
// skills) and the CalcSettings go in with one Weapon per hand; rateHand turns
// them into a HandRating, whose dpm is the figure the program is about. The
// evaluation of the main window's two hands and the career series build on
// rateHand. Nothing here knows about windows or files.

#include "engine/character.h"
#include "engine/evaluation.h"
#include "engine/rating.h"
#include "engine/settings.h"
