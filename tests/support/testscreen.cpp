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
    useOffscreenScreens(size, 1);
}

void useOffscreenScreens(const QSize &size, int count)
{
    // Only where the tests run offscreen, as CTest has them.
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        return;
    QStringList screens;
    for (int i = 0; i < count; ++i)
        screens.append(QStringLiteral(R"({"name": "%1", "x": %2, "y": 0, "width": %3,
            "height": %4, "logicalDpi": 96})")
                           .arg(QChar(u'A' + i))
                           .arg(i * size.width())
                           .arg(size.width())
                           .arg(size.height()));
    const QString config = configFolder().filePath(QStringLiteral("screen.json"));
    QFile file(config);
    const QString settings =
        QStringLiteral(R"({"screens": [)") + screens.join(u',') + QStringLiteral("]}");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(settings.toUtf8()) < 0)
        qFatal("cannot write the screen settings %s", qPrintable(config));
#ifdef Q_OS_WIN
    const QString named = QDir().relativeFilePath(config);
#else
    const QString &named = config;
#endif
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + named.toLocal8Bit());
}
