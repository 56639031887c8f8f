/*
 * Tests ResultSetModel, a table model over a ResultSet, and SortedResultModel, which sorts a view
 * of it while the rows keep their order. Cells are checked for Turkish date and number forms under
 * several machine locales. appendRows is checked to add later parts below the current rows with
 * one rowsInserted signal, and none for an empty part. Sorting is checked per value type,
 * ascending and descending.
 */
#include "platform/resultsetmodel.h"

#include "turkishorder.h"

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
        // setDefault changes the locale for the whole process, so each row passes only if the
        // model formats with its own Turkish forms.
        QLocale::setDefault(machine);
        ResultSetModel model;
        model.setResult(ResultSet(
            {u"Evrak Tarih"_s, u"Tesc.Tarih"_s, u"Ağırlık"_s, u"ID"_s},
            {QDate(2026, 12, 13), QDateTime(QDate(2026, 3, 5), QTime(14, 30)), 1250.5, 123456}));
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells.append(model.data(model.index(0, column)).toString());
        // The date-time shows only its date, the decimal uses a comma, and the integer is not
        // grouped into thousands.
        QCOMPARE(cells, (QStringList{u"13.12.2026"_s, u"05.03.2026"_s, u"1250,5"_s, u"123456"_s}));
    }

    // Later rows of a list that is still filling go below the rows shown, each cell kind intact
    // (text kept in one block and variants by index, both of which the rows shown already use).
    void laterRowsAreAddedBelow()
    {
        // Builds a one-row part: an integer ID, the name added as UTF-8 text, a date added as text
        // with the last argument true, and a variant that is null for even ids.
        const auto part = [](const QString &name, int id) {
            ResultSetBuilder rows({u"ID"_s, u"Alıcı"_s, u"Evrak Tarih"_s, u"Tescil No"_s});
            rows.addInteger(id);
            const QByteArray utf8 = name.toUtf8();
            rows.addText(utf8.constData(), utf8.size(), false);
            const QByteArray date = QByteArrayLiteral("2010-03-15");
            rows.addText(date.constData(), date.size(), true);
            rows.addVariant(id % 2 ? QVariant(u"10340100IM%1"_s.arg(id)) : QVariant());
            return rows.take();
        };
        ResultSetModel model;
        model.setResult(part(u"Öztürk Gıda"_s, 11));
        QList<std::pair<int, int>> inserted;
        connect(&model, &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex &, int first, int last) { inserted.append({first, last}); });
        ResultSet more = part(u"Çağlar İplik"_s, 12);
        more.append(part(u"İğdır Şubesi"_s, 13));
        // `more` holds ids 12 and 13, so the model grows from one row to three.
        model.appendRows(std::move(more));
        // An empty part must add no rows, so `inserted` still holds a single pair.
        model.appendRows(ResultSet());

        // The first and last rows are inclusive: 1 and 2 are the two added rows.
        QCOMPARE(inserted, (QList<std::pair<int, int>>{{1, 2}}));
        QStringList cells;
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column)
                cells.append(model.text(row, column));
        }
        // Id 12's null variant shows as an empty string, and every part's date text shows as
        // 15.03.2010.
        QCOMPARE(cells, (QStringList{u"11"_s, u"Öztürk Gıda"_s, u"15.03.2010"_s,
                                     u"10340100IM11"_s, u"12"_s, u"Çağlar İplik"_s,
                                     u"15.03.2010"_s, u""_s, u"13"_s, u"İğdır Şubesi"_s,
                                     u"15.03.2010"_s, u"10340100IM13"_s}));
    }

    // A column sorted by its title orders its values as a clerk reads them, not as the texts
    // the grid shows: each row's values are given in statement order and expected sorted.
    void valuesSortAsWhatTheyAre_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QVariantList>("sorted");
        QTest::newRow("Turkish alphabet, case aside")
            << QVariantList{u"Zeytin"_s, u"şeker"_s, u"Çelik"_s, u"İpek"_s, u"Ördek"_s,
                            u"ılık"_s, u"Su"_s, u"Cam"_s, u"Orman"_s, u"ihlamur"_s}
            << QVariantList{u"Cam"_s,    u"Çelik"_s, u"ılık"_s, u"ihlamur"_s, u"İpek"_s,
                            u"Orman"_s, u"Ördek"_s, u"Su"_s,   u"şeker"_s,  u"Zeytin"_s};
        // 13.12.2026 would come after 01.02.2027 as text.
        QTest::newRow("dates, with and without a time")
            << QVariantList{QDate(2027, 2, 1), QDateTime(QDate(2026, 12, 13), QTime(9, 30)),
                            QDate(2026, 12, 13), QDate(2008, 3, 5)}
            << QVariantList{QDate(2008, 3, 5), QDate(2026, 12, 13),
                            QDateTime(QDate(2026, 12, 13), QTime(9, 30)), QDate(2027, 2, 1)};
        // 9007199254740992 is 2^53, and one more cannot be held exactly as a double; compared as
        // doubles the two would tie, so the expected order needs integer comparison. 10.5 between
        // 2 and 100 mixes whole and decimal values.
        QTest::newRow("numbers by value, whole and decimal")
            << QVariantList{100, 2, 10.5, qlonglong(9007199254740993), qlonglong(9007199254740992)}
            << QVariantList{2, 10.5, 100, qlonglong(9007199254740992), qlonglong(9007199254740993)};
        // Digit runs compare by value, so 45 comes before 100 under the same 2008 prefix.
        QTest::newRow("digits within text by value")
            << QVariantList{u"2008/100"_s, u"2008/45"_s, u"2007/900"_s}
            << QVariantList{u"2007/900"_s, u"2008/45"_s, u"2008/100"_s};
        // A NULL sorts before every value in ascending order.
        QTest::newRow("NULL first") << QVariantList{5, QVariant(), 1}
                                    << QVariantList{QVariant(), 1, 5};
    }
    void valuesSortAsWhatTheyAre()
    {
        QFETCH(QVariantList, values);
        QFETCH(QVariantList, sorted);
        // Only the alphabet row relies on Turkish collation, so only it goes through the skip
        // check.
        if (QByteArray(QTest::currentDataTag()).startsWith("Turkish"))
            SKIP_WITHOUT_TURKISH_COLLATION();
        ResultSetModel rows;
        rows.setResult(ResultSet({u"Değer"_s}, values));
        SortedResultModel view(&rows);
        view.sort(0, Qt::AscendingOrder);
        QVariantList ascending;
        for (int row = 0; row < view.rowCount(); ++row)
            ascending.append(rows.result().value(view.mapToSource(view.index(row, 0)).row(), 0));
        QCOMPARE(ascending, sorted);

        view.sort(0, Qt::DescendingOrder);
        QVariantList descending;
        for (int row = 0; row < view.rowCount(); ++row)
            descending.prepend(rows.result().value(view.mapToSource(view.index(row, 0)).row(), 0));
        QCOMPARE(descending, sorted);
        // The rows themselves keep the statement's order.
        QCOMPARE(rows.result().value(0, 0), values.first());
    }
};

QTEST_GUILESS_MAIN(TestResultSetModel)
#include "tst_resultsetmodel.moc"
