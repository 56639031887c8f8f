#include "commandline.h"

#include "app/demodata.h"
#include "app/startup.h"
#include "common/countline.h"
#include "platform/database.h"
#include "search/searchstatement.h"

#include <QCommandLineParser>
#include <QDir>
#include <QLocale>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

const char *const kCommands[] = {"search"};

void print(std::FILE *stream, const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fputc('\n', stream);
}

// A cell as the grid shows it, kept on its line and in its column.
QString tsvCell(const QString &text)
{
    QString cell = text;
    for (QChar &c : cell) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return cell;
}

// Opens the configured connection, as the program does at start-up but without a dialogue.
Status openConnection(Database &db, const QCommandLineParser &parser, const InstallOptions &options)
{
    InstallPaths paths = InstallPaths::fromCommandLine(parser.value(options.installDir));
    if (parser.isSet(options.demoDir)) {
        const auto built = prepareDemoInstall(parser.value(options.demoDir));
        if (!built)
            return built.failure();
        paths = InstallPaths(built->installDir);
    }
    const auto timeout = options.loginTimeoutFrom(parser);
    if (!timeout)
        return timeout.failure();
    const auto settings = storedConnectionSettings(paths);
    if (!settings)
        return settings.failure();
    return db.open(*settings, *timeout);
}

// The rows printed are the result: a disk that filled up or a reader that went away is a failure.
int finished(std::FILE *out, std::FILE *err)
{
    if (std::fflush(out) != 0 || std::ferror(out)) {
        print(err, u"the output could not be written"_s);
        return 1;
    }
    return 0;
}

int usage(std::FILE *err, const QString &text, const QCommandLineParser &parser)
{
    print(err, text);
    print(err, parser.helpText());
    return 2;
}

int search(const QStringList &arguments, std::FILE *out, std::FILE *err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Lists the declaration files that match one criterion, as the search window does."_s);
    parser.addPositionalArgument(u"search"_s, u"The command."_s);
    parser.addPositionalArgument(u"KIND"_s, u"One of: "_s + searchKinds().join(u", "_s));
    parser.addPositionalArgument(
        u"VALUE"_s, u"The criterion's value, as the search panel writes it "
                    u"(a file number as 2008/000045, a date as yyyymmdd with _ for "
                    u"a part left open: 2008____). A value that begins with - follows --: "
                    u"search NETAGIRLIK -- -5"_s);
    const QCommandLineOption scope(u"scope"_s, u"archived, unarchived or both (default both)."_s,
                                   u"SCOPE"_s, u"both"_s);
    parser.addOption(scope);
    const InstallOptions common;
    common.addTo(parser);
    parser.addHelpOption();
    if (!parser.parse(arguments))
        return usage(err, parser.errorText(), parser);
    if (parser.isSet(u"help"_s)) {
        print(out, parser.helpText());
        return 0;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 3)
        return usage(err, u"search needs KIND and VALUE"_s, parser);
    const QString kind = positional.at(1);
    const QString value = positional.at(2);
    if (!isSearchKind(kind))
        return usage(err, u"unknown KIND: "_s + kind, parser);
    if (Status usable = checkCriterionValue(kind, value); !usable) {
        print(err, usable.failure().description);
        return 2;
    }
    ArchiveScope archiveScope = ArchiveScope::Both;
    const QString scopeText = parser.value(scope);
    if (scopeText == u"archived"_s)
        archiveScope = ArchiveScope::Archived;
    else if (scopeText == u"unarchived"_s)
        archiveScope = ArchiveScope::Unarchived;
    else if (scopeText != u"both"_s)
        return usage(err, u"--scope takes archived, unarchived or both"_s, parser);

    Database db;
    if (Status opened = openConnection(db, parser, common); !opened) {
        print(err, opened.failure().description);
        return 1;
    }
    const auto rows = runSearch(db, kind, value, archiveScope);
    if (!rows) {
        print(err, rows.failure().description);
        return 1;
    }
    print(out, criterionLine(kind, value));
    QStringList titles;
    for (const QString &column : rows->columns())
        titles.append(tsvCell(column.trimmed()));
    print(out, titles.join(u'\t'));
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    for (qsizetype row = 0; row < rows->rowCount(); ++row) {
        QStringList cells;
        for (qsizetype column = 0; column < rows->columnCount(); ++column)
            cells.append(tsvCell(cellText(rows->value(row, column), turkish)));
        print(out, cells.join(u'\t'));
    }
    print(out, countLine(rows->rowCount()));
    return finished(out, err);
}

} // namespace

InstallOptions::InstallOptions()
    : installDir(u"install-dir"_s, u"Install folder of the customs product (holds Arsiv\\)."_s,
                 u"DIR"_s),
      demoDir(u"demo-dir"_s, u"Folder of the demo install (built the first time)."_s, u"DIR"_s),
      loginTimeout(u"login-timeout"_s,
                   u"Seconds to wait for the database server at login (default 15)."_s,
                   u"SECONDS"_s, u"15"_s)
{
}

void InstallOptions::addTo(QCommandLineParser &parser) const
{
    parser.addOptions({installDir, demoDir, loginTimeout});
}

Result<int> InstallOptions::loginTimeoutFrom(const QCommandLineParser &parser) const
{
    bool numeric = false;
    const int seconds = parser.value(loginTimeout).toInt(&numeric);
    if (!numeric || seconds <= 0)
        return Failure{u"--login-timeout: a number of seconds above 0 is needed"_s, 2};
    return seconds;
}

bool isCommand(int argc, char *argv[])
{
    if (argc < 2)
        return false;
    return std::any_of(std::begin(kCommands), std::end(kCommands),
                       [argv](const char *command) { return std::strcmp(argv[1], command) == 0; });
}

bool commandNeedsDemo(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--demo-dir") == 0 ||
            std::strncmp(argv[i], "--demo-dir=", 11) == 0)
            return true;
    }
    return false;
}

int runCommand(const QStringList &arguments, std::FILE *out, std::FILE *err)
{
    const QString command = arguments.value(1);
    if (command == u"search"_s)
        return search(arguments, out, err);
    print(err, u"unknown command: "_s + command);
    return 2;
}
