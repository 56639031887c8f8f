#pragma once

#include "platform/database.h"
#include "platform/failure.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The attachment paths stored for a declaration: the non-empty slots in slot order, as stored.
QStringList storedPaths(const ResultSet &detail);

// The archive file name of the next PDF when `stored` PDFs are stored already: year_number.pdf
// for the first, year_number_k.pdf for the k-th.
QString nextArchiveName(const QString &yearPart, const QString &numberPart, int stored);

// The archive folders of a declaration date: root\yyyy\ and root\yyyy\yyyy_MM\ .
struct ArchiveFolders
{
    QString yearFolder;   // ends with a separator
    QString targetFolder; // ends with a separator
};
ArchiveFolders archiveFolders(const QString &archiveRoot, const QString &year,
                              const QString &month);
// Creates the year folder and then the month folder where they are missing.
Status createArchiveFolders(const ArchiveFolders &folders);

// True when `path` names a file somewhere below `folder` (links resolved).
bool isInsideFolder(const QString &path, const QString &folder);

// True when the name could leave its folder: a separator or "..".
bool isUnsafeFileName(const QString &name);

// The attachment column a store writes, chosen by the number of stored PDFs (0 to 8).
QString storeColumn(int stored);

// What "Kaydet" works with: the page's fields as they stand.
struct StoreRequest
{
    QString sourcePath;  // Y: the chosen PDF, trimmed
    QString sourceName;  // A: its file name, trimmed
    QString targetPath;  // KY: the archive path of the next PDF, trimmed
    QString targetName;  // KA: the archive file name, trimmed
    int stored = 0;      // n: stored PDFs of the declaration
    QString yearPart;    // TxtDosyaNo, trimmed
    QString numberPart;  // TxtDosyaNo2, trimmed
    bool hasDate = true; // the declaration has a date, so a target folder was formed
    QString dosyaId;     // the key, exactly as handed over
    QString archiveRoot; // a source below it is an archived PDF, never taken again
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
        SourceFileMissing,
        SourceInArchive, // the chosen PDF lies in the archive already
        NoDate,          // the declaration has no date, so no archive folder
        TargetFolderMissing,
        UnsafeName,      // the archive name would leave the archive folder
        PathTooLong,     // the archive path does not fit the column
        FileFailure,     // a copy into the archive failed, or a file of the name is there
        StatementFailed, // the row was not written; the copy has been removed
    };
    Kind kind;
    Failure failure;          // FileFailure: what the general failure box shows
    QString sourceKeptReason; // StoredSourceKept: why the source stayed
    QString copyKept;         // StatementFailed: the copy left in the archive, when the row
                              // could not be read back to know whether it points there
};

// Stores the chosen PDF: checks, copies it into the archive under its archive name, records the
// path in the next empty slot, then deletes the source. At every moment the PDF exists at its
// source or is archived and recorded; a failed step removes what the store created.
StoreOutcome storePdf(const Database &db, const StoreRequest &request);

// The longest path an attachment column holds.
inline constexpr int kMaxArchivePathLength = 255;

// A file that may be deleted: one whose owner may write it, as a read-only file is not forced.
bool mayDelete(const QString &path);
Status deleteUnforced(const QString &path);

// The column the removal clears, from the stored file's name: "PdfPath" + the slot digit of an
// archive name ending in _k.pdf, else "PdfPath".
QString removalColumn(const QString &path);

// One of the nine attachment columns (any case)?
bool isAttachmentColumn(const QString &column);

struct RemoveOutcome
{
    enum class Kind
    {
        Removed,         // the slot emptied and the file, where it was there, deleted
        StatementFailed, // the slot could not be emptied; nothing changed
        FileFailure,     // the file may not or could not be deleted; the slot holds it again
    };
    Kind kind;
    Failure failure;
};

// Removes a declaration's last stored PDF: empties the slot its name points to, where that slot
// holds exactly `storedPath`, then deletes the file when there is one. A file that may not be
// deleted leaves everything as it was; one that fails to go gets its slot back.
RemoveOutcome removeStoredPdf(const Database &db, const QString &dosyaId,
                              const QString &storedPath);
