#pragma once
// The main window's reset: a blank prescription with the clinic's defaults. MAINFORM_START is
// the window's first event and the routine the open, clear, load, print and delete paths call.
#include <functional>
#include <string>
#include <vector>

#include "runtime/forms/control_def.h"
#include "runtime/paint/picture.h"

namespace palvex {

void MAINFORM_START();

// The reset's steps that belong to the folders above core, in the places the reset runs them.
// The program installs them with its procedures; until then each does nothing.
struct ResetSteps {
    // First of the painted labels: the refill caption (entry).
    void (*paintRefillLabel)() = [] {};
    // The auto-issue-date option's caption button, pressed or raised as read (entry).
    void (*paintIssueDateOption)(bool on) = [](bool) {};
    // The clinic's defaults into their boxes, lists and tables (master); returns the validity days.
    std::string (*clinicDefaults)() = [] { return std::string(); };
    // The issue date, the validity notice and this terminal's options (entry).
    void (*datesAndOptions)(const std::string& days) = [](const std::string&) {};
};
void installResetSteps(const ResetSteps& steps);

// One statement under the reset's own trap: a failing one is skipped and the sequence goes on.
void resetStatement(const std::function<void()>& f);

// The trimmed text of an option file; a missing file is created empty and gives `dflt`.
std::string readOption(const std::string& path, const std::string& dflt);

// A raised or engraved caption group in the current font size.
using RaisedItem = rt::PlacedText;
inline void RAISED_TEXT(rt::Picture& p, const std::vector<RaisedItem>& items, rt::Rgb colour)
{
    rt::engravedText(p, items, colour);
}

// The two-line validity notice beside the issue date on a fresh background, the days in blue.
void VALIDITY_NOTICE(const std::string& days);

// The insured-person category block painted over (its circle marks too) with its four raised
// captions, and the print-size caption; in the current font face.
void paintCategoryCaptions(rt::Picture& p);
void paintPrintSizeCaption(rt::Picture& p);

// The refill caption in raised black, size 16, in the current font face; and the strike-through
// it wears while refill is not allowed.
void paintRefillCaption(rt::Picture& p);
void paintRefillStrike(rt::Picture& p);

// The outline around the issue date in a colour: red marks an issue date set to today, the
// background colour takes the mark away.
void paintIssueDateFrame(rt::Picture& p, rt::Rgb colour);

// LIST2 emptied and refilled with the names of the files in SYO_DATA. A folder that cannot be
// listed throws and leaves LIST2 empty.
void refillFileList();

void registerMainformStartProcedures();

} // namespace palvex
