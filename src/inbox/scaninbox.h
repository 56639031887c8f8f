#pragma once

#include "archive/archive.h"
#include "common/settingsfiles.h"
#include "platform/failure.h"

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
// "2026_123", followed by anything but another digit ("2026_123 fatura.pdf"). A name that begins
// with a date gives none.
std::optional<NameNumber> fileNumberOfName(const QString &fileName);

// Whether the name begins with a date as scanners write it: "2025-06-10 093512", "2025_12_05",
// "2025.12.05", or "20251205" followed by a separator.
bool beginsWithDate(const QString &fileName);

// How long a scan must lie unchanged before it is taken for finished, when the inbox settings
// name no other time.
inline constexpr int kDefaultSettleSeconds = 10;

// One PDF of the scan inbox and what it would be filed with.
struct InboxScan
{
    enum class State
    {
        Ready,         // its declaration takes it: it would be stored as the next PDF
        NoNumber,      // its name begins with no file number
        DateName,      // its name begins with a date, not a file number
        Claimed,       // a claimed name: another store has taken the scan
        Link,          // a link to a file elsewhere, not a scan of its own
        Recorded,      // the file is a declaration's recorded PDF (reached through a link)
        Writing,       // changed within the settling time: still being written
        Empty,         // a file of no bytes
        NotPdf,        // no PDF, or one cut short: no "%PDF-" at its start or no "%%EOF" at its end
        NoDeclaration, // no declaration has that file number
        Ambiguous,     // several declarations have it
        NoDetails,     // the declaration's details cannot be read (it has no item lines)
        NoDate,        // the declaration has no date, so no archive folder
        SlotGap,       // the declaration's slots have a gap that the next store cannot fill past
        Full,          // the declaration holds nine PDFs
    };
    QString path;
    QString fileName;
    State state = State::NoNumber;
    QString dosyaId;
    QString fileNumber;  // "2026/000123" when the name has one
    QString targetPath;  // Ready: where it would be archived
    QString detail;      // what the reason names: the link's target, the declaration holding the
                         // file, the gap
    FileIdentity listed; // its size and time when listed
    // Why it cannot be filed, in the clerk's words; empty when Ready.
    QString reason() const;
};

// The PDFs of the folder (by name, case-insensitively ".pdf"; sub-folders are not looked into)
// with the declaration each one matches. Only whole, finished scans are ready: not empty, a
// "%PDF-" at the start and a "%%EOF" within the last KiB, and unchanged for the settling time of
// the inbox settings on the project's clock. Nothing is changed.
Result<QList<InboxScan>> scanInbox(const Database &db, const InstallPaths &paths,
                                   const QString &folder);

// What filing a scan did, and the archive path it was filed under or meant for, as planned when
// it was filed (the list's plan may be stale by then).
struct FiledScan
{
    StoreOutcome outcome;
    QString targetPath;
    QString notPlanned; // why no store was tried: the declaration cannot be read as listed

    enum class Result
    {
        Filed,   // in the archive and recorded
        Skipped, // nothing to do now: already archived, gone from the inbox meanwhile, or still
                 // being written
        Failed,  // it could not be filed; it is where it was
    };
    Result result() const;
    // Whether the database could not be asked: the scans after it would fail alike.
    bool databaseDown() const
    {
        return notPlanned.isEmpty() && outcome.kind == StoreOutcome::Kind::DatabaseFailure;
    }
    // What became of it, on one line: "arşivlendi: <path>" or why not.
    QString text() const;
};

// Files the scan as the record page's "Kaydet" does: the declaration's row and archive folders
// read afresh, the next slot, the archive name, the scan deleted last. A scan that changed since
// it was listed is put back. A slot lost to another workstation's store at the same moment is
// tried again with the next one. A scan that is no longer ready comes back with the outcome that
// says why.
FiledScan fileScan(const Database &db, const InstallPaths &paths, const InboxScan &scan);

// "5 taramadan 3 tanesi arşivlendi, 1 tanesi arşivlenemedi, 1 tanesi atlandı"
QString inboxSummaryLine(int total, int filed, int failed, int skipped);
// What a dry run would do: "5 taramadan 3 tanesi arşivlenecek, 2 tanesi atlanacak"
QString inboxPlanLine(int total, int ready);
