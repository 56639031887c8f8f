/*
 * Starts the program either as a terminal command or as the desktop archive window. A command, or
 * a stray word, goes to runCommandLine, which creates a console-only Qt application, or a GUI one
 * on the offscreen platform when a demo must be built, and passes the arguments to runCommand.
 * Otherwise it parses the window's options and may build a demo install whose folder replaces the
 * install paths. It then creates the database, prompter and shell that the main window uses, shows
 * the window and runs the event loop, optionally saving a screenshot and exiting.
 */
#include "app/commandline.h"
#include "app/frmanamenu.h"
#include "demo/demodata.h"
#include "platform/database.h"
#include "platform/qtprompter.h"
#include "platform/turkish.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// A terminal command: no window, no display. Building a demo writes sample PDFs, which needs
// Qt's GUI classes; they run on the offscreen platform then.
int runCommandLine(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    // The commands write UTF-8; a console window shows it as such only when told so, and gets
    // its own code page back when the command ends. Pipes and files get the bytes as they are.
    struct ConsoleUtf8
    {
        // Read as the object is built. A 0 (no code page could be read) or a console already on
        // UTF-8 leaves the console alone both ways, so the destructor restores only a page the
        // constructor changed.
        UINT before = GetConsoleOutputCP();
        ConsoleUtf8()
        {
            if (before != 0 && before != CP_UTF8)
                SetConsoleOutputCP(CP_UTF8);
        }
        ~ConsoleUtf8()
        {
            if (before != 0 && before != CP_UTF8)
                SetConsoleOutputCP(before);
        }
    } console;
#endif
    std::unique_ptr<QCoreApplication> app;
    // The demo writes PDFs with Qt's GUI classes. An existing QT_QPA_PLATFORM is kept as set, and
    // only an unset one becomes "offscreen".
    if (commandNeedsDemo(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The same name and version as the window path below, so QStandardPaths, which Qt derives from
    // the application name, gives both paths the same folders.
    QCoreApplication::setApplicationName(u"TovarmeskArsiv"_s);
    QCoreApplication::setApplicationVersion(u"3.7"_s);
    // The returned number becomes the process's exit status.
    return runCommand(QCoreApplication::arguments(), stdout, stderr);
}

} // namespace

int main(int argc, char *argv[])
{
    // A stray word takes the terminal path as well, rather than opening the window.
    if (isCommand(argc, argv) || hasStrayWord(argc, argv))
        return runCommandLine(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(u"TovarmeskArsiv"_s);
    QApplication::setApplicationVersion(u"3.7"_s);
    // A false result only costs Qt's own texts; the program goes on.
    if (!useTurkish(app))
        std::fprintf(stderr, "Qt's Turkish translations (qt6-translations-l10n) are not "
                             "installed: Qt's own texts stay English\n");

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Tovarmesk Arşiv Otomasyonu"_s);
    parser.addHelpOption();
    parser.addVersionOption();
    // The install options join the parser through addTo, before process() runs, so that process()
    // does not reject them as unknown.
    const InstallOptions install;
    const QCommandLineOption demo(
        u"demo"_s, u"Build (the first time) and open the demo install on a sample database."_s);
    const QCommandLineOption demoSize(
        u"demo-size"_s, u"Declarations in a newly built demo database (default 400)."_s, u"N"_s,
        u"400"_s);
    const QCommandLineOption demoSeed(
        u"demo-seed"_s, u"Seed of a newly built demo database's sample data (default 2010)."_s,
        u"N"_s, u"2010"_s);
    const QCommandLineOption screenshot(
        u"screenshot"_s, u"Save the main window to FILE once start-up is done, then exit."_s,
        u"FILE"_s);
    install.addTo(parser);
    parser.addOptions({demo, demoSize, demoSeed, screenshot});
    // process() handles --help and --version and unknown options itself and ends the program on
    // them.
    parser.process(app);

    // Taken from the install-dir option; a demo build below replaces these paths.
    InstallPaths paths = InstallPaths::fromCommandLine(parser.value(install.installDir));
    // Either option leads to a demo install; without the demo-dir value the folder is "demo" under
    // the application's local data location.
    if (parser.isSet(demo) || parser.isSet(install.demoDir)) {
        const QString folder =
            parser.isSet(install.demoDir)
                ? parser.value(install.demoDir)
                : QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                      .filePath(u"demo"_s);
        DemoOptions options;
        // Flushed after each line so progress shows at once, even when stdout is a pipe.
        options.progress = [](const QString &what) {
            std::printf("demo: %s\n", qPrintable(what));
            std::fflush(stdout);
        };
        bool sizeOk = false;
        bool seedOk = false;
        options.declarations = parser.value(demoSize).toInt(&sizeOk);
        options.seed = parser.value(demoSeed).toUInt(&seedOk);
        // "--demo-size 0" or "--demo-size x" ends with status 2, as a usage error; the seed only
        // has to read as an unsigned number.
        if (!sizeOk || options.declarations <= 0 || !seedOk) {
            std::fprintf(stderr, "--demo-size and --demo-seed take whole numbers above 0\n");
            return 2;
        }
        const auto built = prepareDemoInstall(folder, options);
        // A failed build exits with 1, apart from the 2 of a wrongly typed option.
        if (!built) {
            std::fprintf(stderr, "demo: %s\n", qPrintable(built.failure().description));
            return 1;
        }
        paths = InstallPaths(built->installDir);
        std::printf("demo: %s\n", qPrintable(QDir::toNativeSeparators(built->folder)));
    }

    QtPrompter prompter;
    DesktopShell shell;
    Database db;
    // The window takes db, prompter, shell and paths; being declared earlier, they are destroyed
    // after it.
    FrmAnamenu window(db, prompter, shell, paths);
    // An invalid login timeout option ends with status 2, like the demo options.
    const auto timeout = install.loginTimeoutFrom(parser);
    if (!timeout) {
        std::fprintf(stderr, "%s\n", qPrintable(timeout.failure().description));
        return 2;
    }
    window.setLoginTimeout(*timeout);
    QObject::connect(&window, &FrmAnamenu::exitRequested, &app, [] { QApplication::exit(0); });

    // When Form_Load returns false, the program returns 0 without showing the window or entering
    // the event loop.
    if (!window.Form_Load())
        return 0;
    window.show();

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        // Half a second after show() so the window has been laid out and painted; the lambda may
        // hold &window because the window lives until app.exec() returns. The exit status is 0
        // when the file was written, 1 otherwise.
        QTimer::singleShot(500, &window, [&window, file] {
            const bool saved = window.grab().save(file);
            std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "saved" : "could not save",
                         qPrintable(file));
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}
