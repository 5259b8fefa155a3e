#pragma once
// The system's font configuration and font list, read ahead of the first text the window draws.

namespace seatrush::ui {

// Reads fontconfig's configuration and its cache of the installed fonts, which Qt otherwise
// reads on the user-interface thread the first time a text is measured. Needs neither a display
// nor a Qt application, so it can run on another thread while Qt connects to the window system.
// Safe to call more than once and from any thread.
void preloadSystemFonts();

}  // namespace seatrush::ui
