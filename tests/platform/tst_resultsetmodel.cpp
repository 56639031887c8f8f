#include "platform/resultsetmodel.h"

#include <QDateTime>
#include <QTest>

using namespace Qt::StringLiterals;

class TestResultSetModel : public QObject
{
    Q_OBJECT

private slots:
    // Whatever the machine's locale, the grids show Turkish forms.
    void cellsShowTurkishForms_data()
    {
        QTest::addColumn<QLocale>("machine");
        QTest::newRow("C") << QLocale::c();
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
    }
    void cellsShowTurkishForms()
    {
        QFETCH(QLocale, machine);
        QLocale::setDefault(machine);
        ResultSetModel model;
        model.setResult(ResultSet(
            {u"Evrak Tarih"_s, u"Tesc.Tarih"_s, u"Ağırlık"_s, u"ID"_s},
            {QDate(2026, 12, 13), QDateTime(QDate(2026, 3, 5), QTime(14, 30)), 1250.5, 123456}));
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells.append(model.data(model.index(0, column)).toString());
        QCOMPARE(cells, (QStringList{u"13.12.2026"_s, u"05.03.2026"_s, u"1250,5"_s, u"123456"_s}));
    }
};

QTEST_GUILESS_MAIN(TestResultSetModel)
#include "tst_resultsetmodel.moc"
