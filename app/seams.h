#pragma once
// Link seams: what the main program does through the system that tests must control. The
// program calls these plain functions; PALVEX_02 links their definitions from app/seams/ (the
// real behaviour), the tests link stand-ins from tests/appsupport/seams/ instead.

namespace palvex::seam {

// ---- store
// The local time of day, which names a second file.
struct TimeOfDay {
    int hours = 0, minutes = 0, seconds = 0;
};
TimeOfDay timeOfDay();

} // namespace palvex::seam
