#pragma once

// The tools built on the rating and the weapon list, without widgets: their
// windows read the controls into plain values, call these, and show what
// comes back.
//
// This is the top of core: it builds on src/engine and src/data; nothing
// there includes this folder.

#include "tools/finder_filter.h"
#include "tools/finder_lines.h"
#include "tools/finder_search.h"
