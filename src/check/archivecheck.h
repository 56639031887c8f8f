#pragma once

#include "platform/database.h"
#include "platform/failure.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class InstallPaths;

// What the archive check reports, in the order it reports them.
enum class ArchiveFindingKind
{
    MissingFile,    // a recorded path with no file behind it
    UnrecordedFile, // a file under the archive root that no record points at
    SharedPath,     // one file recorded in two slots, or in two declarations
    SlotGap,        // a slot filled while an earlier one is empty
    OutsideArchive, // a recorded path that does not lie under the archive root
};
inline constexpr int kArchiveFindingKinds = 5;

// A slot of a declaration that a finding concerns.
struct ArchivePlace
{
    QString dosyaId;
    QString fileNumber; // "2010/000045"
    int slot = 0;       // 1-9
    QString path;       // as stored, without the blanks around it

    bool operator==(const ArchivePlace &other) const = default;
};

struct ArchiveFinding
{
    ArchiveFindingKind kind = ArchiveFindingKind::MissingFile;
    // The slots concerned, in declaration and slot order: none for an unrecorded file, two or
    // more for a shared path, one otherwise.
    QList<ArchivePlace> places;
    QString path; // the first place's path; for an unrecorded file, the file found
    QString description;
};

struct ArchiveCheck
{
    QString archiveRoot;        // the archive root as the settings name it
    qsizetype declarations = 0; // rows read
    qsizetype recordedPaths = 0;
    qsizetype archiveFiles = 0; // files found under the archive root
    // By kind; within a kind in declaration and slot order, unrecorded files by path.
    QList<ArchiveFinding> findings;
    std::array<qsizetype, kArchiveFindingKinds> counts{};

    qsizetype count(ArchiveFindingKind kind) const { return counts[size_t(kind)]; }
};

// The statement the check reads the records with: the key, DOSYAYIL, DOSYANO and the nine
// attachment columns of every declaration, by key.
Statement archiveSlotsStatement();

// Compares the records of every declaration with the files under the archive root. Reads the
// records in one statement and walks the archive's folders once, following no link to a folder;
// writes nothing. Fails when the settings name no usable archive root (nothing is checked then)
// or the records cannot be read.
Result<ArchiveCheck> checkArchive(const Database &db, const InstallPaths &paths);

bool hasFindings(const ArchiveCheck &check);

// The kind as the window and the report name it: "Kaydı olup dosyası olmayan" ...
QString findingKindTitle(ArchiveFindingKind kind);
// The kind in the first cell of a tab-separated report: "DOSYA_YOK" ...
QString findingKindCode(ArchiveFindingKind kind);
// "Kaydı olup dosyası olmayan: 3   Kaydı olmayan dosya: 2   ..."
QString archiveCountsLine(const ArchiveCheck &check);

// What the check command prints. Readable: a count line per kind, then a line per finding.
// Tab-separated: a header row, then per finding its kind code, DOSYAID, file number, slot, path
// and description; the places of a shared path are listed in their cells separated by commas.
// Tabs and line breaks inside a cell become blanks.
QStringList checkReportLines(const ArchiveCheck &check, bool tsv);
