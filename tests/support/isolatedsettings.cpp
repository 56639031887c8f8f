// Linked into every test program: the user's settings of a test run live in a folder of their
// own, removed when the program ends, so that nothing a test remembers (filters, widths, window
// places) reaches another test or the clerk's own settings.

#include <QSettings>
#include <QTemporaryDir>
#include <QtGlobal>

namespace {

struct IsolatedSettings
{
    QTemporaryDir home;
    IsolatedSettings()
    {
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        // On Windows the user's settings would be the registry, shared by every run.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
    }
};

const IsolatedSettings isolated;

} // namespace
