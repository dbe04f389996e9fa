#pragma once
// What the program sets up once at start, after the QApplication exists and
// before the window is built.

class QLocale;

namespace drelvano {

// The process has no standard streams (a desktop program without a console),
// the code page comes from the settings, and the application bears MAINICON
// and the version. Nothing is added to window titles: no application display
// name is set, so Qt appends none to the caption. Qt's own texts (the file
// dialog's) follow the user's locale.
void PrepararAplicativo();

// Qt's own translations for `local`, from Qt's translations folder, in place
// of any loaded before; false when Qt has none for it (English then, as Qt
// is written). The program's own texts are never translated.
bool CarregarTraducoesDoQt(const QLocale& local);

}  // namespace drelvano
