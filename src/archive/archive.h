#pragma once

#include "archive/archivelayout.h"
#include "platform/database.h"
#include "platform/failure.h"
#include "platform/fileops.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The archive file name of the next PDF when `stored` PDFs are stored already: year_number.pdf
// for the first, year_number_k.pdf for the k-th.
QString nextArchiveName(const QString &yearPart, const QString &numberPart, int stored);

// The name a scan is given beside itself while it is being archived: still a PDF in the same
// folder, so that after a crash the clerk finds it there, but no longer under the name another
// workstation could take at the same moment.
QString claimedName(const QString &sourcePath);

// Whether a file name is such a claimed name: "<name> (arsivleniyor 1a2b3c).pdf". Such a file
// is another store's, in progress or cut short; it is never taken for a scan of its own.
bool isClaimedName(const QString &fileName);

// The attachment column a store writes, chosen by the number of stored PDFs (0 to 8).
QString storeColumn(int stored);

// The file number of a declaration whose attachment slot records the file at `path`, under any
// spelling (another root, a link, another mount), or "" when none does. A link to a recorded
// PDF, symbolic or hard and of whatever name, is found too.
Result<QString> recordingDeclaration(const Database &db, const QString &path);

// Whether a file that must not be replaced may lie at `path`: one a declaration records (as
// recordingDeclaration finds it), or one of the same name recorded under a folder this
// workstation cannot reach (another workstation's drive letter or share name), which may be it.
Result<bool> mayBeRecorded(const Database &db, const QString &path);

// What "Kaydet" works with: the page's fields as they stand.
struct StoreRequest
{
    QString sourcePath;     // Y: the chosen PDF, trimmed
    QString sourceName;     // A: its file name, trimmed
    QString targetPath;     // KY: the archive path of the next PDF, trimmed
    QString targetName;     // KA: the archive file name, trimmed
    int stored = 0;         // n: stored PDFs of the declaration
    QString yearPart;       // TxtDosyaNo, trimmed
    QString numberPart;     // TxtDosyaNo2, trimmed
    bool hasDate = true;    // the declaration has a date, so a target folder was formed
    QString dosyaId;        // the key, exactly as handed over
    QString archiveRoot;    // the archive location of the page's last fill
    QStringList shownPaths; // the stored paths the page shows, in slot order
    // The source's size and time when it was listed; when set, a source that has changed since
    // (a scanner still writing it) is put back and not stored.
    FileIdentity listedSource;
};

struct StoreOutcome
{
    enum class Kind
    {
        Stored,           // archived, recorded and the source deleted
        StoredSourceKept, // archived and recorded; the source could not be deleted
        LimitReached,     // nine PDFs stored already
        NoFileNumber,     // the page shows no declaration
        NoSourceChosen,
        SourceFolderMissing,
        SourceFileMissing, // also when another workstation took the scan first
        SourceChanging,    // the source changed since it was listed: still being written
        SourceRecorded,    // the chosen PDF is the recorded PDF of a declaration
        AlreadyArchived,   // the chosen PDF holds the bytes of one this declaration has stored
        NoArchiveLocation, // the settings name no usable archive folder
        NoDate,            // the declaration has no date, so no archive folder
        TargetFolderMissing,
        UnsafeName,      // the archive name would leave the archive folder
        PathTooLong,     // the archive path does not fit the column
        Changed,         // the row is no longer what the page shows; nothing done
        TargetBusy,      // a file appeared under the archive name moments ago: another
                         // workstation may be storing it right now
        FileFailure,     // a copy into the archive failed, or a recorded file holds the name
        LeftoverDiffers, // an unrecorded file of other bytes lies under the archive name
        StatementFailed, // the row was not written; what the store created is gone again
        DatabaseFailure, // a check could not be read; nothing has been changed
    };
    Kind kind = Kind::Stored;
    Failure failure;          // FileFailure, DatabaseFailure: what the general failure box shows
    QString sourceKeptReason; // StoredSourceKept: why the source stayed
    QString recordedBy;       // SourceRecorded: the file number of the declaration holding it
    QString archivedAs;       // AlreadyArchived: the stored PDF with the same bytes
    QString readBack;         // StatementFailed: what the slot held instead of the path sent
    bool completedLeftover = false; // Stored: an identical unrecorded copy was recorded
    // Files the store could not clean up after itself, named so the clerk can act:
    QString copyKept;       // a copy left under the archive name
    bool rowUnread = false; // copyKept: the slot could not be read back, so the row may point
                            // at the copy; otherwise the copy could not be removed
    bool rowReportedWritten = false; // rowUnread: the update said it wrote the row
    bool slotKept = false; // readBack: the slot still holds it (not emptied, or not known to be
                           // this store's own text)
    QString sourceNowAt;   // the scan lies under its claimed name, not under its own
};

// Stores the chosen PDF: checks, claims the scan, copies it into the archive under its archive
// name, records the path in the next empty slot, reads the slot back, then deletes the scan. At
// every moment the PDF exists at its source or is archived and recorded; a failed step removes
// what the store created, and what could not be removed is named.
StoreOutcome storePdf(const Database &db, const StoreRequest &request);

// The longest path an attachment column holds.
inline constexpr int kMaxArchivePathLength = 255;

// How long a file under the archive name that no record points at counts as another
// workstation's store in progress, rather than the leftover of one cut short.
inline constexpr int kStoreInProgressSeconds = 120;

// A file that may be deleted: one whose owner may write it, as a read-only file is not forced.
bool mayDelete(const QString &path);
Status deleteUnforced(const QString &path);

// The column the removal clears, from the stored file's name: "PdfPath" + the slot digit of an
// archive name ending in _k.pdf, else "PdfPath".
QString removalColumn(const QString &path);

// One of the nine attachment columns (any case)?
bool isAttachmentColumn(const QString &column);

// What the page showed of a declaration's stored PDFs: the paths in slot order, and what
// identified the last one's file, the one "Sil" removes.
struct ShownPdfs
{
    QStringList paths;
    FileIdentity lastFile;
};

// Whether the row and the last file are still what the page showed: false when another
// workstation stored, removed or replaced a PDF of the declaration since.
Result<bool> stillAsShown(const Database &db, const QString &dosyaId, const ShownPdfs &shown);

struct RemoveOutcome
{
    enum class Kind
    {
        Removed,         // the slot emptied and the file, where it was there, deleted
        Changed,         // the row or the file changed since the page showed them; nothing done
        StatementFailed, // the slot could not be emptied; nothing changed
        FileFailure,     // the file may not or could not be deleted; the slot holds it again
    };
    Kind kind;
    Failure failure;
    QString unrecordedFile; // FileFailure: the file stayed but its slot could not be refilled
};

// Removes the declaration's last stored PDF, the last of `shown`: when the row and the file are
// still as shown, empties the slot its name points to (only where it holds that path), then
// deletes the file. A file that may not be deleted leaves everything as it was; one that fails
// to go gets its slot back.
RemoveOutcome removeStoredPdf(const Database &db, const QString &dosyaId, const ShownPdfs &shown);
