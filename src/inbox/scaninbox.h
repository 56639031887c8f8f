#pragma once

#include "common/settingsfiles.h"
#include "platform/failure.h"
#include "archive/archive.h"

#include <QList>
#include <QString>

#include <optional>

class Database;

// A file number read off the front of a scan's name.
struct NameNumber
{
    int year = 0;
    int number = 0;
};

// The file number a scan's name begins with: "2026-000123", "2026_000123", "2026-123" or
// "2026_123", followed by anything but another digit ("2026_123 fatura.pdf").
std::optional<NameNumber> fileNumberOfName(const QString &fileName);

// One PDF of the scan inbox and what it would be filed with.
struct InboxScan
{
    enum class State
    {
        Ready,         // its declaration takes it: it would be stored as the next PDF
        NoNumber,      // its name begins with no file number
        NoDeclaration, // no declaration has that file number
        Ambiguous,     // several declarations have it
        NoDate,        // the declaration has no date, so no archive folder
        Full,          // the declaration holds nine PDFs
    };
    QString path;
    QString fileName;
    State state = State::NoNumber;
    QString dosyaId;
    QString fileNumber; // "2026/000123" when the name has one
    QString targetPath; // Ready: where it would be archived
    // Why it cannot be filed, in the clerk's words; empty when Ready.
    QString reason() const;
};

// The PDFs of the folder (by name, case-insensitively ".pdf"; sub-folders are not looked into)
// with the declaration each one matches. Nothing is changed.
Result<QList<InboxScan>> scanInbox(const Database &db, const InstallPaths &paths,
                                   const QString &folder);

// What filing a scan did, and the archive path it was filed under or meant for, as planned when
// it was filed (the list's plan may be stale by then).
struct FiledScan
{
    StoreOutcome outcome;
    QString targetPath;

    enum class Result
    {
        Filed,   // in the archive and recorded
        Skipped, // nothing to do: already archived, or gone from the inbox meanwhile
        Failed,  // it could not be filed; it is where it was
    };
    Result result() const;
    // Whether the database could not be asked: the scans after it would fail alike.
    bool databaseDown() const { return outcome.kind == StoreOutcome::Kind::DatabaseFailure; }
    // What became of it, on one line: "arşivlendi: <path>" or why not.
    QString text() const;
};

// Files the scan as the record page's "Kaydet" does: the declaration's row and archive folders
// read afresh, the next slot, the archive name, the scan deleted last. A scan that is no longer
// ready comes back with the outcome that says why.
FiledScan fileScan(const Database &db, const InstallPaths &paths, const InboxScan &scan);

// "5 taramadan 3 tanesi arşivlendi, 1 tanesi arşivlenemedi, 1 tanesi atlandı"
QString inboxSummaryLine(int total, int filed, int failed, int skipped);
