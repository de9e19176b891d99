#pragma once
// Clicks on the painted captions of the main window's picture: a release over a caption acts
// like a click on the control it belongs to.
namespace palvex {

// The caption region holding the point, 1 to 11 in the order they are tested, 0 for none.
// Regions are open rectangles: a point on a bound lies outside.
int clickRegionAt(double x, double y);

// The main window's mouse-up procedure, for a release of any button with any shift state.
void MAINFORM_MOUSEUP(int button, int shift, double x, double y);

void registerBodyClickProcedures();

} // namespace palvex
