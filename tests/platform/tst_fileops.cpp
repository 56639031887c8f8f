/*
 * Tests the helpers from platform/fileops.h against real temporary folders. The helpers covered
 * are replacing writes, copies and renames that refuse to overwrite, file identity keys, content
 * comparison and owner-only permissions. One case runs every helper through a folder path over 300
 * characters of non-ASCII names. The other checks that a private write over a readable file leaves
 * one owner-only file and nothing beside it.
 */
#include "platform/fileops.h"
#include "owneronly.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestFileOps : public QObject
{
    Q_OBJECT

private slots:
    // An archive deep in a share: paths past Windows' 260 characters, which its own file
    // functions refuse unless told otherwise.
    void longPaths()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QString folder = root.path();
        // Each pass adds a 28-character folder name until the path reaches 300, so the depth
        // depends on how long the temporary root is.
        while (folder.size() < 300)
            folder += u"/Gümrük Beyannameleri Arşivi"_s;
        QVERIFY(QDir().mkpath(folder));
        const QString first = folder + u"/2010_000045.pdf"_s;
        const QString second = folder + u"/2010_000045_1.pdf"_s;

        QVERIFY(writeFileReplacing(first, "%PDF-1.4 ilk"));
        // The second write replaces the first file's contents in place, which the read-back after
        // the rename confirms.
        QVERIFY(writeFileReplacing(first, "%PDF-1.4 yeni"));
        QVERIFY(copyFileNew(first, second));
        // A second copy onto an existing name has to fail with FileAlreadyExists rather than
        // overwrite it.
        QCOMPARE(copyFileNew(first, second).failure().number, FailureCode::FileAlreadyExists);
        QVERIFY(fileKey(first).valid);
        QVERIFY(!fileKey(first).sameAs(fileKey(second)));
        QVERIFY(fileKey(folder).valid);

        const QString moved = folder + u"/taşındı.pdf"_s;
        QVERIFY(renameWithoutReplacing(first, moved));
        // Renaming onto a taken name fails with FileAlreadyExists; renaming `first` again fails
        // with FileNotFound because the first rename already moved it.
        QCOMPARE(renameWithoutReplacing(second, moved).failure().number,
                 FailureCode::FileAlreadyExists);
        QCOMPARE(renameWithoutReplacing(first, second).failure().number,
                 FailureCode::FileNotFound);
        // Both files hold the replaced contents, since `second` was copied after the second write.
        QVERIFY(sameContents(moved, second));
        QFile read(moved);
        QVERIFY(read.open(QIODevice::ReadOnly));
        QCOMPARE(read.readAll(), QByteArray("%PDF-1.4 yeni"));

        QVERIFY(restrictToOwner(moved));
        VERIFY_OWNER_ONLY(moved);
    }

    // A secret's file is its owner's alone, also where it replaces one that anyone could read.
    void privateFiles()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString file = root.filePath(u"mailpdf.fle"_s);
        QVERIFY(writeFileReplacing(file, "herkese açık"));
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QVERIFY(writePrivateFileReplacing(file, "şifre"));
        VERIFY_OWNER_ONLY(file);
        QFile read(file);
        QVERIFY(read.open(QIODevice::ReadOnly));
        QCOMPARE(read.readAll(), QByteArray("şifre"));
        // Hidden entries are listed too, so a leftover temporary file from the private write would
        // fail this.
        QCOMPARE(QDir(root.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"mailpdf.fle"_s});
    }
};

QTEST_MAIN(TestFileOps)
#include "tst_fileops.moc"
