/*
 * Runs the program's commands (search, export, mail, inbox and check) without a window, writing
 * results to the out stream and messages to the err stream. runCommand picks the command by its
 * word. The command builds its own QCommandLineParser, adds the shared install options and help
 * through readOptions, and search and export also read a KIND/VALUE criterion. It then resolves
 * the install folder, opens the stored connection and prints lines, tab-separated where there are
 * columns. usage and an unknown command return 2, a failed step returns 1, and finished decides
 * the status once all output is written. isCommand, hasStrayWord and commandNeedsDemo work on the
 * raw argv.
 */
#include "commandline.h"

#include "app/startup.h"
#include "check/archivecheck.h"
#include "common/countline.h"
#include "db/statements.h"
#include "demo/demodata.h"
#include "export/declarationexport.h"
#include "inbox/scaninbox.h"
#include "mail/mailing.h"
#include "platform/database.h"
#include "search/searchstatement.h"

#include <QCommandLineParser>
#include <QDir>
#include <QLocale>

#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Only feeds commandsUsage. runCommand compares the words itself, so a new command needs adding in
// both places.
const char *const kCommands[] = {"search", "export", "mail", "inbox", "check"};

QString commandsUsage()
{
    QStringList commands;
    for (const char *command : kCommands)
        commands.append(QString::fromLatin1(command));
    return u"Usage: tovarmesk-arsiv [options]  (the program's window)\n"
           u"       tovarmesk-arsiv COMMAND [arguments] [options]\n"
           u"Commands: "_s +
           commands.join(u", "_s) + u"\nEach command's options: tovarmesk-arsiv COMMAND --help"_s;
}

// Writes UTF-8 bytes and a newline whatever the locale. Nothing is flushed here; finished flushes
// at the end.
void print(std::FILE *stream, const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fputc('\n', stream);
}

// A cell as the grid shows it, kept on its line and in its column.
QString tsvCell(const QString &text)
{
    // Each tab, LF and CR becomes a space, so "a\tb" becomes "a b" and the cell cannot split its
    // row or column. The length stays the same.
    QString cell = text;
    for (QChar &c : cell) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return cell;
}

// The install folder the options name; --demo-dir builds the demo the first time.
Result<InstallPaths> installPathsFrom(const QCommandLineParser &parser,
                                      const InstallOptions &options)
{
    // When --demo-dir is given it takes precedence, and --install-dir is not read.
    if (!parser.isSet(options.demoDir))
        return InstallPaths::fromCommandLine(parser.value(options.installDir));
    // Builds the demo install the first time; a failure to build is passed up as this function's
    // result.
    const auto built = prepareDemoInstall(parser.value(options.demoDir));
    if (!built)
        return built.failure();
    return InstallPaths(built->installDir);
}

// Opens the configured connection, as the program does at start-up but without a dialogue.
Status openConnection(Database &db, const InstallPaths &paths, const QCommandLineParser &parser,
                      const InstallOptions &options)
{
    // The timeout is checked before the stored settings are read, so a bad --login-timeout is
    // reported without reading the install's connection settings.
    const auto timeout = options.loginTimeoutFrom(parser);
    if (!timeout)
        return timeout.failure();
    const auto settings = storedConnectionSettings(paths);
    if (!settings)
        return settings.failure();
    return db.open(*settings, *timeout);
}

// The install folder the options name, and its connection opened on `db`; a failure is printed.
std::optional<InstallPaths> openInstall(Database &db, const QCommandLineParser &parser,
                                        const InstallOptions &options, std::FILE *err)
{
    // A failure from either step is printed here, so callers only return 1.
    const auto paths = installPathsFrom(parser, options);
    if (!paths) {
        print(err, paths.failure().description);
        return std::nullopt;
    }
    if (Status opened = openConnection(db, *paths, parser, options); !opened) {
        print(err, opened.failure().description);
        return std::nullopt;
    }
    return *paths;
}

// The rows printed are the result: a disk that filled up or a reader that went away is a failure.
int finished(std::FILE *out, std::FILE *err)
{
    // fflush pushes out buffered rows, and ferror also catches a write that failed earlier while
    // rows were printed.
    if (std::fflush(out) != 0 || std::ferror(out)) {
        print(err, u"the output could not be written"_s);
        return 1;
    }
    return 0;
}

// A message of the system on the terminal: its CR LF line ends as the terminal's.
void say(std::FILE *stream, const QString &text)
{
    // Only CR LF pairs are changed; a lone CR is left as it is.
    print(stream, QString(text).replace(u"\r\n"_s, u"\n"_s));
}

// Prints the reason and then the full help to err, and returns 2, the status of a command line not
// understood.
int usage(std::FILE *err, const QString &text, const QCommandLineParser &parser)
{
    print(err, text);
    print(err, parser.helpText());
    return 2;
}

// What both the search and the export take: KIND VALUE and --scope.
struct Criterion
{
    QCommandLineOption scope{u"scope"_s, u"archived, unarchived or both (default both)."_s,
                             u"SCOPE"_s, u"both"_s};
    QString kind;
    QString value;
    ArchiveScope archiveScope = ArchiveScope::Both;

    void addTo(QCommandLineParser &parser, const QString &command) const
    {
        // The parser drops only the program name, so positionalArguments starts with the command
        // word. KIND and VALUE therefore end up at indexes 1 and 2.
        parser.addPositionalArgument(command, u"The command."_s);
        parser.addPositionalArgument(u"KIND"_s, u"One of: "_s + searchKinds().join(u", "_s));
        parser.addPositionalArgument(
            u"VALUE"_s, u"The criterion's value, as the search panel writes it "
                        u"(a file number as 2008/000045, a date as yyyymmdd with _ for "
                        u"a part left open: 2008____). A value that begins with - follows --: "_s +
                            command + u" NETAGIRLIK -- -5"_s);
        parser.addOption(scope);
    }

    // 0 when the criterion can be searched for; else the status of a command not understood,
    // after saying why.
    int read(const QCommandLineParser &parser, std::FILE *err)
    {
        const QStringList positional = parser.positionalArguments();
        // "search NETAGIRLIK" gives two positionals and is refused as "search needs KIND and
        // VALUE".
        if (positional.size() != 3)
            return usage(err, positional.value(0) + u" needs KIND and VALUE"_s, parser);
        kind = positional.at(1);
        value = positional.at(2);
        if (!isSearchKind(kind))
            return usage(err, u"unknown KIND: "_s + kind, parser);
        // The value is checked against its kind here, before any connection is opened.
        if (Status usable = checkCriterionValue(kind, value); !usable) {
            print(err, usable.failure().description);
            return 2;
        }
        // Matching is exact and case-sensitive, so "Archived" is refused.
        const QString scopeText = parser.value(scope);
        if (scopeText == u"archived"_s)
            archiveScope = ArchiveScope::Archived;
        else if (scopeText == u"unarchived"_s)
            archiveScope = ArchiveScope::Unarchived;
        else if (scopeText == u"both"_s)
            archiveScope = ArchiveScope::Both;
        else
            return usage(err, u"--scope takes archived, unarchived or both"_s, parser);
        return 0;
    }
};

// Reads the command line of a command, its own options already added, with the install options
// and help. Gives the exit status when the command ends here (help shown, or the line not
// understood).
std::optional<int> readOptions(QCommandLineParser &parser, const QStringList &arguments,
                               const InstallOptions &common, std::FILE *out, std::FILE *err)
{
    common.addTo(parser);
    parser.addHelpOption();
    // parse rather than process: errors come back here instead of ending the process, and help is
    // handled by hand so it goes to out with status 0.
    if (!parser.parse(arguments))
        return usage(err, parser.errorText(), parser);
    if (parser.isSet(u"help"_s)) {
        print(out, parser.helpText());
        return 0;
    }
    return std::nullopt;
}

// The same for a command that searches: the criterion is read too.
std::optional<int> readCommandLine(QCommandLineParser &parser, const QStringList &arguments,
                                   const InstallOptions &common, Criterion &criterion,
                                   std::FILE *out, std::FILE *err)
{
    if (const auto ended = readOptions(parser, arguments, common, out, err))
        return ended;
    // The criterion is read only once the options parsed and help was not asked for. A non-zero
    // result is the status to exit with.
    if (const int refused = criterion.read(parser, err))
        return refused;
    return std::nullopt;
}

int search(const QStringList &arguments, std::FILE *out, std::FILE *err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Lists the declaration files that match one criterion, as the search window does."_s);
    Criterion criterion;
    criterion.addTo(parser, u"search"_s);
    const InstallOptions common;
    if (const auto ended = readCommandLine(parser, arguments, common, criterion, out, err))
        return *ended;

    Database db;
    if (!openInstall(db, parser, common, err))
        return 1;
    // The same search function whatever the scope, so the rows follow the KIND, VALUE and --scope
    // read above.
    const auto rows = runSearch(db, criterion.kind, criterion.value, criterion.archiveScope);
    if (!rows) {
        print(err, rows.failure().description);
        return 1;
    }
    // Output order: the criterion line, a title row, one row per match, and then the count line.
    print(out, criterionLine(criterion.kind, criterion.value));
    QStringList titles;
    for (const QString &column : rows->columns())
        titles.append(tsvCell(column.trimmed()));
    print(out, titles.join(u'\t'));
    // Cells are formatted with the Turkish locale whatever the system locale is.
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

// The batch export of the search window, over the rows the same search finds.
int exportDeclarations(const QStringList &arguments, std::FILE *out, std::FILE *err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Writes the report and copies of the PDFs of each declaration file that matches one "
        u"criterion into one folder, as the search window's batch export does. Prints a line per "
        u"declaration: file number, report name, PDFs copied, PDFs missing, and HATA when its "
        u"export failed."_s);
    Criterion criterion;
    criterion.addTo(parser, u"export"_s);
    const QCommandLineOption to(u"to"_s, u"The existing folder that receives the files."_s,
                                u"DIR"_s);
    const QCommandLineOption nameBy(
        u"name-by"_s,
        u"dosyano: report names begin with the file number, tarih: with the declaration date "
        u"(default dosyano)."_s,
        u"NAMING"_s, u"dosyano"_s);
    parser.addOptions({to, nameBy});
    const InstallOptions common;
    if (const auto ended = readCommandLine(parser, arguments, common, criterion, out, err))
        return *ended;
    // A blank or whitespace-only --to is refused in the same way as a missing one.
    if (parser.value(to).trimmed().isEmpty())
        return usage(err, u"export needs --to DIR"_s, parser);
    ReportNaming naming = ReportNaming::ByFileNumber;
    // Only the exact words tarih and dosyano are accepted; any other value is refused.
    if (parser.value(nameBy) == u"tarih"_s)
        naming = ReportNaming::ByDeclarationDate;
    else if (parser.value(nameBy) != u"dosyano"_s)
        return usage(err, u"--name-by takes dosyano or tarih"_s, parser);

    const auto paths = installPathsFrom(parser, common);
    if (!paths) {
        print(err, paths.failure().description);
        return 1;
    }
    Database db;
    // The batch holds db before it is opened; the connection is opened later on that same object.
    BatchExport batch(db, *paths, parser.value(to), naming);
    // Before the login: a mistyped folder is told at once, and nothing is exported into it.
    if (Status usable = batch.checkFolder(); !usable) {
        say(err, usable.failure().description);
        return 1;
    }
    if (Status opened = openConnection(db, *paths, parser, common); !opened) {
        print(err, opened.failure().description);
        return 1;
    }
    const auto rows = runSearch(db, criterion.kind, criterion.value, criterion.archiveScope);
    if (!rows) {
        print(err, rows.failure().description);
        return 1;
    }

    // The archive notice is printed only when there is something to export.
    if (const QString notice = batch.archiveNotice(); !notice.isEmpty() && rows->rowCount() > 0)
        say(err, notice);
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    // The keys are the first column of every row. They are all handed to plan before any
    // declaration is exported.
    QStringList keys;
    for (qsizetype row = 0; row < rows->rowCount(); ++row)
        keys.append(cellText(rows->value(row, 0), turkish));
    batch.plan(keys);
    int failed = 0;
    for (qsizetype row = 0; row < rows->rowCount(); ++row) {
        const QString key = keys.at(row);
        const DeclarationExport done = batch.Dosya_Pdf_Cikart(key);
        // A notice may not name its declaration ("Invalid use of Null").
        const QString whose = done.fileNumber.isEmpty() ? u"ID "_s + key : done.fileNumber;
        for (const ExportNotice &notice : done.notices)
            say(err, whose + u": "_s + notice.text);
        // The four fields are the file number, the report name, the count of PDFs copied and the
        // count of PDFs missing.
        QStringList fields{tsvCell(done.fileNumber), tsvCell(done.reportName),
                           QString::number(done.copied.size()),
                           QString::number(done.missing.size())};
        if (done.failed) {
            fields.append(u"HATA"_s);
            ++failed;
        }
        print(out, fields.join(u'\t'));
        // Each line as its declaration is done, also through a pipe.
        std::fflush(out);
        // Once the server is gone the loop stops and the rest count as failed. With 10 rows and
        // the server lost at index 3, 6 more are added.
        if (done.serverGone) {
            failed += int(rows->rowCount() - row - 1); // not exported
            break;
        }
    }
    const qsizetype total = rows->rowCount();
    // The summary line reports the total, total minus failed, and failed.
    print(out, QString::number(total) + u" dosyadan "_s + QString::number(total - failed) +
                   u" tanesi çıkartıldı, "_s + QString::number(failed) + u" hatalı"_s);
    const int written = finished(out, err);
    // Any failed declaration gives 1 even when all output was written.
    return failed > 0 ? 1 : written;
}

// Sends a declaration's stored PDFs as the record page's "Mail at" does with sending ticked and
// showing not: the same checks, the same body, the same mail settings.
int mailDeclaration(const QStringList &arguments, std::FILE *out, std::FILE *err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Mails the stored PDFs of one declaration file with a summary of it, through the mail "
        u"settings of the install folder. Recipients are addresses or address book names, "
        u"separated by ; or ,."_s);
    parser.addPositionalArgument(u"mail"_s, u"The command."_s);
    parser.addPositionalArgument(u"DOSYAID"_s, u"The declaration file's ID."_s);
    const QCommandLineOption to(u"to"_s, u"The recipients."_s, u"TEXT"_s);
    const QCommandLineOption cc(u"cc"_s, u"The copy recipients."_s, u"TEXT"_s);
    const QCommandLineOption bcc(u"bcc"_s, u"The blind copy recipients."_s, u"TEXT"_s);
    const QCommandLineOption subject(
        u"subject"_s,
        u"The subject (default \"yyyy/nnnnnn   Dosya Numaralı Arşiv Bilgisi !!!\")."_s, u"TEXT"_s);
    parser.addOptions({to, cc, bcc, subject});
    const InstallOptions common;
    if (const auto ended = readOptions(parser, arguments, common, out, err))
        return *ended;
    const QStringList positional = parser.positionalArguments();
    // Exactly the command word and DOSYAID are accepted.
    if (positional.size() != 2)
        return usage(err, u"mail needs DOSYAID"_s, parser);
    if (!parser.isSet(to))
        return usage(err, u"mail needs --to TEXT"_s, parser);
    const QString id = positional.at(1);

    Database db;
    const auto paths = openInstall(db, parser, common, err);
    if (!paths)
        return 1;
    const auto detail = db.query(detailStatement(db.dialect(), id));
    if (!detail) {
        print(err, detail.failure().description);
        return 1;
    }
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    // No row and a row with an empty ID are both reported as the record not found.
    if (detail->isEmpty() || cellText(detail->value(0, u"ID"), turkish).isEmpty()) {
        say(err, id.trimmed() + u" ID numaralı kaydın detay bilgilerine ulaşılamadı.."_s);
        return 1;
    }

    MailRequest request;
    request.summary = pageSummary(*detail);
    request.storedPaths = request.summary.paths;
    request.to = parser.value(to);
    request.cc = parser.value(cc);
    request.bcc = parser.value(bcc);
    // Without --subject, the subject is built from the record's DOSYAYIL and DOSYANO cells.
    request.subject =
        parser.isSet(subject)
            ? parser.value(subject)
            : declarationSubject(DosyaNo_bicimle(cellText(detail->value(0, u"DOSYAYIL"), turkish),
                                                 cellText(detail->value(0, u"DOSYANO"), turkish)));
    request.show = false;
    request.send = true;
    // The request is checked before any mail client is made, so a refusal sends nothing.
    if (const QString refusal = mailRefusal(request); !refusal.isEmpty()) {
        say(err, refusal);
        return 1;
    }
    MailClient client(*paths);
    const auto item = composeMail(client, request);
    if (!item) {
        say(err, item.failure().description);
        return 1;
    }
    QString copyProblem;
    // A send that succeeds with copyProblem set still counts as sent; mailSentMessage receives the
    // problem text.
    if (Status sent = client.send(**item, &copyProblem); !sent) {
        say(err, sent.failure().description);
        return 1;
    }
    say(out, mailSentMessage(copyProblem));
    return finished(out, err);
}

// Files the scans of the inbox folder as the "Gelen Taramalar" window does with every ready scan
// ticked: one line per scan, then how many were filed.
int fileInbox(const QStringList &arguments, std::FILE *out, std::FILE *err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Files each PDF of the scan inbox whose name begins with a file number (2026_123, "
        u"2026-000123 ...) into its declaration's archive, as the record page's Kaydet does. "
        u"Prints a line per PDF: its name, the file number, and what became of it."_s);
    parser.addPositionalArgument(u"inbox"_s, u"The command."_s);
    const QCommandLineOption folder(
        u"folder"_s, u"The inbox folder (default: the one set on the settings panel)."_s, u"DIR"_s);
    const QCommandLineOption dryRun(u"dry-run"_s,
                                    u"Only tell what would be filed where; change nothing."_s);
    parser.addOptions({folder, dryRun});
    const InstallOptions common;
    if (const auto ended = readOptions(parser, arguments, common, out, err))
        return *ended;
    // Only the command word may stand as a positional argument.
    if (parser.positionalArguments().size() != 1)
        return usage(err, u"inbox takes no arguments but its options"_s, parser);

    Database db;
    const auto paths = openInstall(db, parser, common, err);
    if (!paths)
        return 1;
    // --folder overrides the inbox folder from the install's settings.
    const QString inbox = parser.isSet(folder) ? parser.value(folder) : inboxFolder(*paths);
    const auto scans = scanInbox(db, *paths, inbox);
    if (!scans) {
        say(err, scans.failure().description);
        return 1;
    }
    int filed = 0;
    int failed = 0;
    bool databaseDown = false;
    for (const InboxScan &scan : *scans) {
        QString what;
        // Cases are tried in order: a scan that is not ready is skipped, a dry run never files,
        // and once the database is down no further scan is tried. Each scan gets one line.
        if (scan.state != InboxScan::State::Ready) {
            what = u"atlandı: "_s + scan.reason();
        } else if (parser.isSet(dryRun)) {
            what = u"arşivlenecek: "_s + scan.targetPath;
        } else if (databaseDown) {
            what = u"denenmedi: veri tabanına ulaşılamadı"_s;
        } else {
            const FiledScan outcome = fileScan(db, *paths, scan);
            switch (outcome.result()) {
            case FiledScan::Result::Filed:
                ++filed;
                what = outcome.text();
                break;
            case FiledScan::Result::Skipped:
                what = u"atlandı: "_s + outcome.text();
                break;
            case FiledScan::Result::Failed:
                ++failed;
                what = u"arşivlenemedi: "_s + outcome.text();
                break;
            }
            // Without the database every later scan would wait for it in turn.
            databaseDown = outcome.databaseDown();
        }
        print(out, tsvCell(scan.fileName) + u'\t' + scan.fileNumber + u'\t' + tsvCell(what));
        std::fflush(out);
    }
    // total counts every scan listed, ready or not.
    const int total = int(scans->size());
    if (parser.isSet(dryRun)) {
        const auto ready = std::count_if(scans->cbegin(), scans->cend(), [](const InboxScan &s) {
            return s.state == InboxScan::State::Ready;
        });
        print(out, inboxPlanLine(total, int(ready)));
    } else {
        // The last figure covers all that was neither filed nor failed: with 10 scans, 6 filed and
        // 1 failed, it is 3.
        print(out, inboxSummaryLine(total, filed, failed, total - filed - failed));
    }
    const int written = finished(out, err);
    // Any failed scan gives 1 even when all output was written.
    return failed > 0 ? 1 : written;
}

// Checks the archive against the database and prints what does not agree; changes nothing.
int checkArchiveCommand(const QStringList &arguments, std::FILE *out, std::FILE *err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Checks the whole archive against the database, changing nothing: recorded paths with "
        u"no file, files no record points at, a path recorded twice, a gap in a declaration's "
        u"slots, a path outside the archive folder. Exit status 0 when nothing was found, 1 "
        u"when something was or the check failed."_s);
    parser.addPositionalArgument(u"check"_s, u"The command."_s);
    const QCommandLineOption tsv(u"tsv"_s, u"Tab-separated rows with a title row."_s);
    parser.addOption(tsv);
    const InstallOptions common;
    if (const auto ended = readOptions(parser, arguments, common, out, err))
        return *ended;
    if (parser.positionalArguments().size() != 1)
        return usage(err, u"check takes no arguments but its options"_s, parser);

    Database db;
    const auto paths = openInstall(db, parser, common, err);
    if (!paths)
        return 1;
    const auto check = checkArchive(db, *paths);
    if (!check) {
        say(err, check.failure().description);
        return 1;
    }
    // --tsv picks the tab-separated form with a title row.
    for (const QString &line : checkReportLines(*check, parser.isSet(tsv)))
        print(out, line);
    const int written = finished(out, err);
    // Findings give 1 even when all output was written.
    return hasFindings(*check) ? 1 : written;
}

} // namespace

// --login-timeout defaults to "15"; the other two options have no default.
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
    // "abc" is not numeric, and "0" or "-3" fail the check above 0. Either way a Failure is
    // returned.
    const int seconds = parser.value(loginTimeout).toInt(&numeric);
    if (!numeric || seconds <= 0)
        return Failure{u"--login-timeout: a number of seconds above 0 is needed"_s, 2};
    return seconds;
}

// "prog --install-dir X" is not a command. "prog serach" is, and runCommand refuses it as unknown.
bool isCommand(int argc, char *argv[])
{
    // The windowed program takes options only: any other first word is a command, known or not,
    // and an unknown one is refused rather than opening a window a script would wait on.
    return argc >= 2 && argv[1][0] != '-';
}

namespace {

// Where the windowed program's arguments (the program's name first) hold a word that is no
// option's value; -1 when they hold none.
qsizetype strayWord(const QStringList &arguments)
{
    // The window's options that take a value, Qt's own among them; the others are flags.
    static const QStringList withValue{
        u"--install-dir"_s, u"--demo-dir"_s,    u"--login-timeout"_s, u"--demo-size"_s,
        u"--demo-seed"_s,   u"--screenshot"_s,  u"-platform"_s,       u"-style"_s,
        u"-stylesheet"_s,   u"-display"_s,      u"-geometry"_s,       u"-qwindowgeometry"_s,
        u"-title"_s,        u"-qwindowtitle"_s, u"-platformtheme"_s,  u"-plugin"_s};
    // Starts after the program name. An option listed in withValue and written without '=' takes
    // the next word as its value, so "prog --install-dir D foo" gives index 3, while
    // "--install-dir=D" takes nothing.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Any argument starting with '-', even a lone "-", counts as an option here.
        if (!argument.startsWith(u'-'))
            return i;
        if (!argument.contains(u'=') && withValue.contains(argument))
            ++i;
    }
    return -1;
}

} // namespace

bool hasStrayWord(int argc, char *argv[])
{
    QStringList arguments;
    // Converted with the local 8-bit encoding before the scan.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return strayWord(arguments) >= 0;
}

bool commandNeedsDemo(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        // Matches both "--demo-dir DIR" and "--demo-dir=DIR". The 11 is the length of
        // "--demo-dir=", so "--demo-dirs" does not match.
        if (std::strcmp(argv[i], "--demo-dir") == 0 ||
            std::strncmp(argv[i], "--demo-dir=", 11) == 0)
            return true;
    }
    return false;
}

int runCommand(const QStringList &arguments, std::FILE *out, std::FILE *err)
{
    QString command = arguments.value(1);
    // The window's options with a word among them: that word is the command refused.
    if (command.startsWith(u'-'))
        command = arguments.value(strayWord(arguments));
    // Command words match exactly and case-sensitively.
    if (command == u"search"_s)
        return search(arguments, out, err);
    if (command == u"export"_s)
        return exportDeclarations(arguments, out, err);
    if (command == u"mail"_s)
        return mailDeclaration(arguments, out, err);
    if (command == u"inbox"_s)
        return fileInbox(arguments, out, err);
    if (command == u"check"_s)
        return checkArchiveCommand(arguments, out, err);
    print(err, u"unknown command: "_s + command);
    print(err, commandsUsage());
    return 2;
}
