#pragma once
// What the program sets up once at start, after the QApplication exists and
// before the window is built.

namespace drelvano {

// The process has no standard streams (a desktop program without a console),
// the code page comes from the settings, and the application bears MAINICON
// and the version. Nothing is added to window titles: no application display
// name is set, so Qt appends none to the caption.
void PrepararAplicativo();

}  // namespace drelvano
