#pragma once

#include <string>

namespace rv {

// GLUT display callback: one frame at the current viewport's size, then the
// notice and the keys overlay over it when shown. The first frame prints the
// hint for the keys on standard error.
void displayFrame();
// GLUT reshape callback; a zero size (a minimised window) keeps the old viewport.
void reshapeWindow(int width, int height);
// Saves the software, OpenGL and difference pictures of the window's current
// size and view, as 's' asks, and reports them on standard error; returns the
// window's notice of it. Draws into the back buffer without swapping: the
// window keeps showing its picture.
std::string saveShownView();

// Turns the model to its next up axis (x, y, z, -x, -y, -z and round), building the scene again from the model as
// imported; returns the notice that says which axis is up now.
std::string turnModelUp();
// Draws both renderers' pictures of the current view, as 's' does, with the
// software frame's records, and keeps what each has at the pixel (x, y) in
// GLUT's coordinates (row 0 at the top) as the viewer's probe, reported on
// standard error in window coordinates (row 0 at the bottom). Draws into the
// back buffer without swapping.
void probePixel(int x, int y);
// One-shot idle callback: draws a frame and disarms itself until input re-arms it.
void idleRedraw();

} // namespace rv
