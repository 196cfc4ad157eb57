#pragma once

// The Windows API for the few places that need it, without the macros
// (min, max) and the rarely used parts that windows.h brings by default.
#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif
