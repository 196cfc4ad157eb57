#pragma once

// The window layer: one modal QDialog subclass per window, each laid out by a
// Designer form in forms/ whose numbered controls carry their number as the
// "controlId" property (control_id.h finds them). A window copies the data it
// is given into its controls when it opens, calls core (src/engine, src/data)
// for every figure and rule, writes the results back into its controls, and
// hands edits back only on OK. MainDialog owns the settings, the character and
// the reference for the whole run and is the parent of every other window.
//
// platform/ stands in for the desktop facilities: every message box and file
// chooser goes through prompter.h (tests install a scripted one), and the wait
// cursor and the help window live there too.
//
// Texts of the data files are 8-bit in the Western Windows character set and
// cross into Qt through data_text.h, so every byte of a weapon or haste item
// name comes back unchanged; file paths cross in the file system's own
// encoding.

#include "ui/control_id.h"
#include "ui/main_dialog.h"
#include "ui/platform/prompter.h"
