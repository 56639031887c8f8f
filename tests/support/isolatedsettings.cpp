// Linked into every test program: the user's settings of a test run live in a folder of their
// own, removed when the program ends, so that nothing a test remembers (filters, widths, window
// places) reaches another test or the clerk's own settings.

#include <QTemporaryDir>
#include <QtGlobal>

namespace {

struct IsolatedSettings
{
    QTemporaryDir home;
    IsolatedSettings() { qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit()); }
};

const IsolatedSettings isolated;

} // namespace
