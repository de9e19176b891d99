#pragma once
// The runtime's seams as tests control them (tests/support/seams/ defines them in place of
// runtime/seams/), and entry points only tests call. Each setter's empty value gives the
// programs' behaviour back.
#include <functional>
#include <optional>
#include <string>

#include "runtime/paint/printer.h"
#include "runtime/system/system.h"

class QPrinter;
class QWidget;

namespace rt {

class Control;
class DialogProvider;
class Form;

// ---- files
// The room a disk has left for this process's file data, in bytes. Each byte written takes
// one; a write that finds no room fails as on a full disk (ENOSPC) after what fit. Nothing:
// the disk's own room.
void setWriteRoomForTests(std::optional<long long> bytes);

// Called after each write of file data, with the path of the file written (as /proc names
// it): a test stops a terminal there to end it in the middle of a write. Empty: nothing.
void setAfterWriteForTests(std::function<void(const std::string& path)> afterWrite);

// ---- forms
// rt::endProgram calls the hook instead of exiting; when the hook returns, ProgramEnded is
// thrown so that nothing after the call runs.
struct ProgramEnded {
    int code = 0;
};
void setExitHook(std::function<void(int)> hook);

// Replaces the sleep of rt::pause (to count pauses instead of waiting); while one is set, a
// loop with nothing to do does not block either.
void setPauseHook(std::function<void(int)> hook);

// Drives modal forms: the driver runs once when a modal form's loop starts. A form it leaves
// open for 1000 passes fails the test.
void setModalDriver(std::function<void(Form&)> driver);

// Holds or releases a key as if the user did; clearKeys releases all, the program's own too.
void setKeyDown(int vk, bool down);
void clearKeys();

// Message and input boxes shown by `provider` (not owned) instead of Qt's; nullptr: Qt's.
void setDialogProvider(DialogProvider* provider);

// A running timer falls due now, as if its interval had just passed.
void timerFallsDue(Control& timer);

// ---- paint
// The print dialog, replaceable: tests put one in that prints to a PDF file without asking.
class PrintDialogProvider {
public:
    virtual ~PrintDialogProvider() = default;
    // Shown on a printer preset to the default printer, the paper and portrait; false: cancel.
    virtual bool exec(QPrinter& printer, QWidget* parent) = 0;
    // After an accepted exec: whether the user picked the paper himself. Otherwise the job
    // keeps the paper it was preset to, whatever the dialog left on the printer.
    virtual bool paperChosen() const { return false; }
    // What printerInstalled() answers while this dialog stands in for Qt's; by default the
    // print system's answer.
    virtual bool printerInstalled() const;
};

// nullptr puts Qt's print dialog back.
void setPrintDialogProvider(PrintDialogProvider* provider);

// A dialog that answers at once: OK sends the job to `path` as PDF (with the printable
// area `margin` thousandths of an inch inside each edge; PDF keeps whole points, so 250 is
// exact where 200 is not), or it cancels.
class PdfPrintDialog : public PrintDialogProvider {
public:
    explicit PdfPrintDialog(std::string path, int margin = 250) : path_(std::move(path)), margin_(margin) {}
    bool exec(QPrinter& printer, QWidget* parent) override;
    bool printerInstalled() const override { return printers; }

    bool cancel = false;
    bool printers = true;               // what printerInstalled() answers
    int shown = 0;                      // how often the dialog was asked for
    Paper lastPaper = Paper::A4;        // the paper it was preset to
    bool lastPortrait = false;
    const std::string& path() const { return path_; }
    int margin() const { return margin_; }

private:
    std::string path_;
    int margin_;
};

// ---- system
// Pins the local date; nothing: the clock's.
void pinToday(std::optional<Date> date);

} // namespace rt
