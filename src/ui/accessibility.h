#pragma once

class QWidget;

namespace hiltmark::ui {

// Readies one of the program's windows for the keyboard and for screen
// readers: every control a person can reach gets an accessible name where it
// has none of its own, the text of the label beside it without the mnemonic
// marker; a control inside a titled box also gets the box's title as its
// description, since "Min:" or "Name:" alone does not say which hand it is;
// and the tab order follows the reading order, box by box, each row left to
// right, top to bottom.
void makeAccessible(QWidget* window);

// Has every window of the program made accessible when it is first shown
// (the program's own dialogs, not the system's file and message dialogs).
// Safe to call more than once.
void makeWindowsAccessible();

} // namespace hiltmark::ui
