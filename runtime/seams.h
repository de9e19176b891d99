#pragma once
// Link seams: what the runtime does through the system that tests must control. The runtime
// calls these plain functions; the programs link their definitions from runtime/seams/ (the
// real behaviour), the tests link stand-ins from tests/support/seams/ instead.
#include <cstddef>

#include <sys/types.h>

class QPrinter;
class QWidget;

namespace rt {
class DialogProvider;
class Form;
struct Date;
}

namespace rt::seam {

// ---- files
// Whether `n` more bytes fit on the disk (as room taken ahead would); false with errno ENOSPC.
bool roomFor(size_t n);
// pwrite, within that room.
ssize_t roomedPwrite(int fd, const void* buf, size_t n, off_t at);

// ---- forms
// The wait of rt::pause: `ms` in the window system's wait (nothing for 0 or less).
void pauseSleep(int ms);
// Whether a loop that found nothing to do blocks in the window system's wait.
bool idleWaits();
// The end of the process, with its exit code.
[[noreturn]] void endProcess(int code);
// A modal form's loop: once the form is shown, and after each pass that left it open.
void modalShown(Form& form);
void modalPassed(Form& form);
// Whether the key (a virtual-key code) is held at this moment.
bool keyDown(int vk);
// Who shows message and input boxes.
DialogProvider& dialogs();

// ---- paint
// The print dialog on a printer preset to the job; false when cancelled. `paperChosen`: the
// user picked the paper himself (otherwise the job keeps the paper it was preset to).
bool printDialog(QPrinter& printer, QWidget* parent, bool& paperChosen);
// Whether the print system has a printer at all.
bool printerInstalled();

// ---- system
// The local date.
Date today();

} // namespace rt::seam
