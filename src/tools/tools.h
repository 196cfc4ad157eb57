#pragma once

// The tools on top of core: their logic as plain functions of the engine's
// records, so every figure and every position they show is computed, and
// tested, without a window.

#include "tools/career_graph.h"
