// Linked into every test program: the offscreen platform's own screen (800×600) is smaller than
// the windows' design sizes, which are then bounded by it. Tests run on an office's 1920×1200
// unless a program asks for another screen (the clerk's, two side by side) before its
// application is made.

#include "testscreen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QTemporaryDir &configFolder()
{
#ifdef Q_OS_WIN
    // The platform's options are separated by ":", so the file is named without its drive: by a
    // path relative to the folder the test starts in.
    static QTemporaryDir folder(QStringLiteral("testscreen-XXXXXX"));
#else
    static QTemporaryDir folder;
#endif
    return folder;
}

struct OfficeScreen
{
    OfficeScreen() { useOffscreenScreen({1920, 1200}); }
};

const OfficeScreen office;

} // namespace

void useOffscreenScreen(const QSize &size)
{
    // Only where the tests run offscreen, as CTest has them.
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        return;
    const QString config = configFolder().filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QStringLiteral(R"({"screens": [{"name": "test", "x": 0, "y": 0,
            "width": %1, "height": %2, "logicalDpi": 96}]})")
                       .arg(size.width())
                       .arg(size.height())
                       .toUtf8()) < 0)
        qFatal("cannot write the screen settings %s", qPrintable(config));
#ifdef Q_OS_WIN
    const QString named = QDir().relativeFilePath(config);
#else
    const QString &named = config;
#endif
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + named.toLocal8Bit());
}
