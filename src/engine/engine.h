#pragma once

// The rating engine. A CharacterProfile (class, level, STR, worn haste, unmaxed
// skills) and the CalcSettings go in with one Weapon per hand; rateHand turns
// them into a HandRating, whose dpm is the figure the program is about. The
// evaluation of the main window's two hands and the career series build on
// rateHand. Nothing here knows about windows or files.
//
// This is the bottom of core: the plain records (Weapon, CharacterProfile,
// CalcSettings, ReferenceConfig), the shared display texts and the number
// texts sit here with the rules that compute with them. Nothing in this
// folder includes src/data or src/tools; those build on it.

#include "engine/character.h"
#include "engine/evaluation.h"
#include "engine/explanation.h"
#include "engine/labels.h"
#include "engine/rating.h"
#include "engine/reference.h"
#include "engine/settings.h"
#include "engine/text.h"
#include "engine/weapon.h"
