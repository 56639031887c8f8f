#pragma once

class QCoreApplication;

// The program speaks Turkish on every workstation, whatever the machine's locale: Qt's own texts
// (message box buttons, the file dialog) from its Turkish translations, dates and numbers in
// Turkish forms. Returns false when Qt's Turkish translations are not installed; the program then
// runs with Qt's English texts.
bool useTurkish(QCoreApplication &app);
