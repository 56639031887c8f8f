// The terminal command "search": the same search as the window, printed as tab-separated rows,
// run as a separate process without a display.

#include "customsfixture.h"
#include "testinstall.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Run
{
    int status = -1;
    QStringList out;
    QString err;
};

Run run(const QStringList &arguments, const QProcessEnvironment &extra = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.remove(u"QT_QPA_PLATFORM"_s);
    environment.remove(u"TOVARMESK_HOME"_s);
    for (const QString &key : extra.keys())
        environment.insert(key, extra.value(key));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ARSIV_APP), arguments);
    Run result;
    if (!process.waitForFinished(60000))
        return result;
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
    if (result.out.last().isEmpty())
        result.out.removeLast();
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// An install whose connection points at a small customs database.
struct Office
{
    CustomsFixture customs;
    TestInstall install;

    explicit Office(int attachmentColumns = 9) : customs(attachmentColumns)
    {
        customs.addLookups();
        QVariantMap archived{{u"REFERANSNUMARASI"_s, u"O'NEIL-7"_s},
                             {u"TESCILNO"_s, u"08340100IM000123"_s},
                             {u"TESCILALABILIR"_s, 1},
                             {u"GONDERICIADRESID"_s, 1},
                             {u"ALICIADRESID"_s, 2},
                             {u"REJIMKODU"_s, u"4000"_s}};
        if (attachmentColumns > 0)
            archived.insert(u"Pdfpath"_s, u"/arsiv/2008_000045.pdf"_s);
        customs.addDeclaration(21, 2008, 45, sqlDate(QDate(2008, 3, 5)), 3, archived);
        customs.addDeclaration(22, 2008, 46, sqlDate(QDate(2020, 8, 15)), 1);
        install.writeConnection(customs.settings());
    }
    QStringList at() const { return {u"--install-dir"_s, install.installDir()}; }
};

const QString kTitles = u"ID\tDosya No\tGönderen / İhracatçı\tAlıcı\tB.Tür\tRej.Kodu\tEvrak "
                        u"Tarih\tTesc.Tarih\tTescil No\tTesc.Durumu\tKap.Ad."_s;
const QString kRow21 = u"21\t45\tAnadolu Tekstil A.Ş.\tZeytin Gıda Ltd. Şti.\tIM\t4000\t05.03.2008"
                       u"\t\t08340100IM000123\tTescil Edildi\t10"_s;

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void searchPrintsWhatTheWindowShows()
    {
        Office office;
        // A declaration with three item lines is printed once; the August 2020 one is not of
        // 2008.
        Run result =
            run(QStringList{u"search"_s, u"BEYANNAME_TARIHI"_s, u"2008____"_s} + office.at());
        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, (QStringList{u"( BEYANNAME_TARIHI = 2008____ )"_s, kTitles, kRow21,
                                          u"1 Kayıt bulundu !!!"_s}));

        // The install folder from the environment; an apostrophe in the value; no rows.
        QProcessEnvironment home;
        home.insert(u"TOVARMESK_HOME"_s, office.install.installDir());
        result = run(
            {u"search"_s, u"REFERANSNUMARASI"_s, u"O'NEIL"_s, u"--scope"_s, u"unarchived"_s}, home);
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, (QStringList{u"( REFERANSNUMARASI = O'NEIL )"_s, kTitles,
                                          u"0 Kayıt bulundu !!!"_s}));
        result = run({u"search"_s, u"REFERANSNUMARASI"_s, u"O'NEIL"_s, u"--scope"_s, u"archived"_s},
                     home);
        QCOMPARE(result.out.value(2), kRow21);
    }

    void failuresGoToStandardError_data()
    {
        QTest::addColumn<int>("attachmentColumns");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("told");

        QTest::newRow("failing statement")
            << 0
            << QStringList{u"search"_s, u"GTIP"_s, u"8471300000"_s, u"--scope"_s, u"archived"_s}
            << 1 << u"no such column: Pdfpath"_s;
        QTest::newRow("unknown kind")
            << 9 << QStringList{u"search"_s, u"ADRES"_s, u"x"_s} << 2 << u"unknown KIND: ADRES"_s;
        QTest::newRow("value not of its kind")
            << 9 << QStringList{u"search"_s, u"KAPADEDI"_s, u"12,5"_s} << 2 << u"tam sayı"_s;
        QTest::newRow("unknown scope")
            << 9 << QStringList{u"search"_s, u"GTIP"_s, u"1"_s, u"--scope"_s, u"all"_s} << 2
            << u"--scope"_s;
    }

    void failuresGoToStandardError()
    {
        QFETCH(int, attachmentColumns);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, told);

        Office office(attachmentColumns);
        const Run result = run(arguments + office.at());
        QCOMPARE(result.status, status);
        QVERIFY2(result.err.contains(told), qPrintable(result.err));
        QVERIFY(result.out.isEmpty());
    }

    void noConnectionSettingsIsAFailure()
    {
        TestInstall install;
        const Run result =
            run({u"search"_s, u"GTIP"_s, u"1"_s, u"--install-dir"_s, install.installDir()});
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains(u"Dosya bulunamadı"_s), qPrintable(result.err));
    }
};

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
