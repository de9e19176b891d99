#pragma once
// The file store's roads that open, replace and end: the file-dialog open, new, quit and close
// box, and the stepping between stored prescriptions.
namespace palvex {

// Registers BUTTON17_ON, BUTTON18_ON, BUTTON20_ON, MAINFORM_QUERYCLOSE, BUTTON62_ON, BUTTON63_ON.
void registerFileStoreProcedures();

} // namespace palvex
