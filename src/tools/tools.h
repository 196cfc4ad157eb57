#pragma once

// The tools on top of core: they compute with the records of src/engine and
// the files of src/data and draw nothing themselves. The log splitter reads a
// game log as a stream and writes per-skill hit files and statistics.

#include "tools/log_split.h"
