#pragma once

#include "common/settingsfiles.h"
#include "platform/failure.h"
#include "platform/prompter.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class Database;

// How report files are named: by the file number first ("DosyaNo (Beyanname Tarihi)") or by
// the declaration date first ("Beyanname Tarihi (DosyaNo)").
enum class ReportNaming
{
    ByFileNumber,
    ByDeclarationDate
};

// One box the clerk is shown about a declaration's export (the window), or one line on the
// standard error (the command).
struct ExportNotice
{
    QString text;
    QString title;
    Icon icon = Icon::None;
};

// What the export of one declaration did.
struct DeclarationExport
{
    QString id;
    QString fileNumber;  // "2010/000045"; empty when the details could not be read
    QString reportName;  // the report's file name in the folder; empty when none was written
    QStringList copied;  // the names the PDFs were given in the folder, in slot order
    QStringList missing; // stored paths with no file behind them
    bool failed = false; // the export ended early: no report, or not every copy
    bool serverGone = false; // the link to the server was lost and could not be restored
    QList<ExportNotice> notices;
};

// A declaration's details as the export reads them from the detail statement.
struct ExportDetails
{
    QString id;
    QString fileNumber;       // year "/" number with six digits
    QString fileYear;         // its first four characters
    QString fileNo;           // from its sixth character on
    QStringList values;       // the fourteen report values, in label order
    QString day, month, year; // of the declaration date; empty when it has none
    QStringList paths;        // the stored paths, as stored, in slot order
    QStringList descriptions;
    QStringList tariffCodes;

    // "yyyy/nnnnnn   Dosya Numaralı Arşiv Bilgisi !!!"
    QString subject() const;
    // The report's name without ".htm", by the naming chosen.
    QString reportName(ReportNaming naming) const;
};

// Reads the details of the declaration `id`. No row, an empty id and a NULL where the report
// needs a value are failures whose text is what the clerk is shown; the first two come as
// notices in `notice`.
Result<ExportDetails> Dosya_Detay_Oku(const Database &db, const QString &id,
                                      ExportNotice *notice = nullptr);

// The report document: a header block as a saved mail has it (subject, attached files), then the
// declaration's summary. UTF-8, its character set declared.
QByteArray reportDocument(const ExportDetails &details, const QStringList &attachedNames,
                          const QStringList &missingPaths);

// One run of the batch export into one folder: each declaration's report and the copies of its
// stored PDFs. Within a run no file the run wrote is replaced, nor ever a file that a
// declaration records: such a name gets " (2)", " (3)"... before its extension.
class BatchExport
{
public:
    BatchExport(const Database &db, const InstallPaths &paths, const QString &folder,
                ReportNaming naming);

    // The folder exists, takes files, and is neither in the archive nor in the scan inbox; the
    // failure is the clerk's one message for the run.
    Status checkFolder() const;
    // What the clerk is told once before the run when the settings name no usable archive
    // folder: the run goes on, making no archive folders. "" when the archive folder is there.
    QString archiveNotice() const;

    // The keys the run will export, in its order: their details are then read for many
    // declarations per request, from the declaration at hand on, instead of one request each.
    void plan(const QStringList &ids);

    DeclarationExport Dosya_Pdf_Cikart(const QString &id);

private:
    struct ReadAhead
    {
        Result<ExportDetails> details;
        ExportNotice notice;
    };
    // The details of `id`: read ahead with the planned keys after it, or alone.
    Result<ExportDetails> details(const QString &id, ExportNotice *notice);
    void readAhead(qsizetype from);

    // A name in the folder that this run has not written yet, nor given to one of `taken`.
    QString freeName(const QString &name, const QStringList &taken) const;

    const Database &m_db;
    QString m_archiveRoot;
    QString m_inbox;
    bool m_archiveUsable = false;
    QSet<QString> m_madeFolders; // "yyyy_MM" of the archive folders this run has made
    QString m_folder;
    ReportNaming m_naming;
    QSet<QString> m_written;
    QStringList m_planned;
    qsizetype m_position = 0;
    QSet<QString> m_asked;              // the keys of the last read ahead
    QHash<QString, ReadAhead> m_ahead;  // what it found, until each is exported
};

// "Toplu Pdf Çıkartma işlemi tamamlandı !!!"; for a run the clerk stopped, or one where some
// declaration failed, also how many of the declarations were exported.
QString completionMessage(int exported, int total, bool stopped);
