#pragma once
// The unsaved-changes prompt that opens every road which throws the prescription on the main
// window away: the file-dialog open, new, the close box and the quit button.
namespace palvex {

enum class PromptButtons { YesNo, YesNoCancel };

// What the calling procedure does next.
enum class AfterPrompt {
    GoOn,   // nothing unsaved, or the user declined the save
    Stop,   // the save ran (whatever it wrote), or the user cancelled
};

// Asks only while CHANGE_COUNT is above 0. Yes runs the save and gives the main window the
// focus; the caller's own action never follows a save in the same click.
AfterPrompt UNSAVED_CHANGES_PROMPT(PromptButtons buttons);

} // namespace palvex
