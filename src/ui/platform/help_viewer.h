#pragma once

class QWidget;

namespace hiltmark::ui {

// "&Using Hiltmark...": opens the program's help text (bundled as a resource)
// in a help window of its own; a second call brings the same window forward.
void showHelp(QWidget* parent);

// Closes the help window if it is open (the main window calls it on closing).
void closeHelp();

// Registers the program's bundled resources (help text). The window layer is a
// static library, so this must run once before a resource is used; showHelp
// does it itself, and calling it again does nothing.
void initResources();

} // namespace hiltmark::ui
