#pragma once

// The tools on top of core: their logic as plain functions of the engine's
// records, so every figure and every position they show is computed, and
// tested, without a window. Their windows read the controls into plain
// values, call these, and show what comes back. The log splitter reads a
// game log as a stream and writes per-skill hit files and statistics. The
// finder's era and owned-weapon limits choose its candidates in front of the
// search itself.

#include "tools/career_graph.h"
#include "tools/finder_candidates.h"
#include "tools/finder_filter.h"
#include "tools/finder_lines.h"
#include "tools/finder_search.h"
#include "tools/hit_histogram.h"
#include "tools/log_compare.h"
#include "tools/log_split.h"
