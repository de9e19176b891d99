#pragma once
// The main program as a whole: every folder's procedures, and the run from process start to
// the main loop. Above all folders of app/, so it is the one place that knows them all.

namespace palvex {

// Registers every event procedure of the main program by name, once at start, and installs
// the main window reset's steps that live above core.
void registerAllProcedures();

// The whole module body: creates the main window, runs the start-up steps, enters MAIN_LOOP.
// Needs a QApplication. Returns only in tests (when the exit hook lets the program end).
void runMainProgram();

} // namespace palvex
