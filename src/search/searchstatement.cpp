/*
 * Builds the parameterised SQL for the archive search and for the code pickers from two fixed
 * tables. kCriteria gives each of the fifteen search kinds a column and a match rule, and
 * kCodeTables holds the statement pieces for the six code kinds. searchStatement() first runs
 * checkCriterionValue(), so a refused value never reaches SQL. It then appends the criterion's
 * condition to the declaration list head, with numbers rewritten by normalisedNumber(). Dates
 * arrive already composed by composeDateCriterion(). In every statement built here the value is
 * bound as a parameter, and criterionLine() renders a kind and value for display.
 */
#include "searchstatement.h"

#include "db/statements.h"
#include "platform/sqldialect.h"

using namespace Qt::StringLiterals;

namespace {

// How a criterion compares its column with the value.
enum class Match
{
    // The value is split at the slash: the year binds to DOSYAYIL and the rest binds to the
    // column.
    FileNumber, // DOSYANO and DOSYAYIL from "yyyy/nnnnnn"
    Equal,
    Prefix,   // LIKE value%
    Anywhere, // LIKE %value%
    Date,     // the yyyymmdd text LIKE the composed pattern
    Decimal,  // a number with at most two decimals
    Whole     // a whole number
};

// One search row holds the kind name used by the panel and the command line, the fully qualified
// column it tests, and how it compares. The pointers refer to string literals, so the table needs
// no construction at run time.
struct Criterion
{
    const char16_t *kind;
    const char16_t *column;
    Match match;
};

// In the order of the search panel's rows.
const Criterion kCriteria[] = {
    {u"DOSYANO", u"dbo.DOSYALAR.DOSYANO", Match::FileNumber},
    {u"REFERANSNUMARASI", u"dbo.DOSYALAR.REFERANSNUMARASI", Match::Prefix},
    {u"TESCILNO", u"dbo.DOSYALAR.TESCILNO", Match::Anywhere},
    {u"GONDERICIADRESID", u"dbo.DOSYALAR.GONDERICIADRESID", Match::Equal},
    {u"ALICIADRESID", u"dbo.DOSYALAR.ALICIADRESID", Match::Equal},
    {u"BANKAKODU", u"dbo.DOSYALAR.BANKAKODU", Match::Equal},
    {u"CIKISULKEKODU", u"dbo.DOSYALAR.CIKISULKEKODU", Match::Equal},
    {u"REJIMKODU", u"dbo.DOSYALAR.REJIMKODU", Match::Equal},
    {u"GONDERILENGUMRUKKODU", u"dbo.DOSYALAR.GONDERILENGUMRUKKODU", Match::Equal},
    {u"BEYANNAME_TARIHI", u"dbo.DOSYALAR.EVRAKTARIHI", Match::Date},
    {u"TESCIL_TARIHI", u"dbo.DOSYALAR.TESCILTARIHI", Match::Date},
    {u"FATURATUTARI", u"dbo.DOSYALAR.FATURATUTARI", Match::Decimal},
    {u"KAPADEDI", u"dbo.DOSYALAR.KAPADEDI", Match::Whole},
    {u"NETAGIRLIK", u"dbo.DOSYALAR.NETAGIRLIK", Match::Decimal},
    {u"GTIP", u"dbo.KALEMLER.GTIP", Match::Equal},
};

// A linear scan of the fifteen rows by exact, case-sensitive kind. It returns null for anything
// else, which isSearchKind() and checkCriterionValue() use to refuse unknown kinds. The pointer
// points into the static table.
const Criterion *criterionOf(const QString &kind)
{
    for (const Criterion &criterion : kCriteria) {
        if (kind == QStringView(criterion.kind))
            return &criterion;
    }
    return nullptr;
}

// The form explanation appended to every date refusal, whether it comes from one box in
// composeDateCriterion() or from a whole pattern in checkCriterionValue().
const QString kDateForm =
    u"Tarih gg / aa / yyyy biçiminde yazılmalıdır: gün 1-31, ay 1-12, yıl dört rakam."_s;

// Names the refused part and quotes it as typed. For example, part "Ay" with text "13" gives Ay
// "13" geçersiz. followed by the form. The code is TypeMismatch, like every value refusal in this
// file.
Failure badDate(const QString &part, const QString &text)
{
    return {part + u" \""_s + text + u"\" geçersiz. "_s + kDateForm, FailureCode::TypeMismatch};
}

// Only the ASCII digits 0-9 count, and there must be at least one, so an empty view is false.
// Callers that allow an empty part test for emptiness first.
bool allDigits(QStringView text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A day or month part: "" stays "__", else a number in [1, last] written with two digits.
Result<QString> datePart(const QString &text, int last, const QString &name)
{
    // An empty day or month becomes the two-character wildcard, so the LIKE matches any day or
    // month.
    if (text.isEmpty())
        return u"__"_s;
    // The size test comes first, so toInt() only ever sees one or two digits. For a month, "7"
    // passes and becomes "07", while "00" and "13" are refused.
    if (text.size() > 2 || !allDigits(text) || text.toInt() < 1 || text.toInt() > last)
        return badDate(name, text);
    return text.rightJustified(2, u'0');
}

// The yyyymmdd pattern: each part all digits (a valid one) or all underscores, not all three
// underscores.
bool isDatePattern(const QString &value)
{
    // Exactly eight characters are required. An all-underscore pattern would match every date and
    // is refused, so a search always narrows by at least one part.
    if (value.size() != 8 || value == u"________"_s)
        return false;
    // A part is accepted if it is all underscores or all digits within [first, last]. A mix such
    // as "2_" fails both tests.
    const auto part = [&value](int from, int size, int first, int last) {
        const QStringView text = QStringView(value).mid(from, size);
        if (text == QString(size, u'_'))
            return true;
        return allDigits(text) && text.toInt() >= first && text.toInt() <= last;
    };
    // The year may be any four digits, the month 1-12 and the day 1-31. Each part is checked on
    // its own.
    return part(0, 4, 0, 9999) && part(4, 2, 1, 12) && part(6, 2, 1, 31);
}

// The display label for the numeric kinds. Any kind other than the first two falls through to the
// package count label; here it is reached only through badNumber() for the three Decimal and Whole
// kinds.
QString numberLabel(const QString &kind)
{
    if (kind == u"FATURATUTARI"_s)
        return u"Fatura tutarı"_s;
    if (kind == u"NETAGIRLIK"_s)
        return u"Net ağırlık"_s;
    return u"Kap adedi"_s;
}

// Points grouping thousands: 1.234 or 12.345.678.
bool groupedThousands(const QString &digits)
{
    // The text is split at points. There must be at least two groups, the first of one to three
    // digits.
    const QStringList groups = digits.split(u'.');
    if (groups.size() < 2 || groups.first().isEmpty() || groups.first().size() > 3)
        return false;
    return std::all_of(groups.begin(), groups.end(), [&groups](const QString &group) {
        // Every later group must be exactly three digits. The address comparison singles out the
        // first group, because all_of walks the list's own elements. So "1.234" passes, "1234.5"
        // fails on its four-digit first group, and "12.34" fails on its two-digit second group.
        return allDigits(group) && (&group == &groups.first() || group.size() == 3);
    });
}

// The number the clerk typed, as the database reads a number. Typed the Turkish way, a comma
// is the decimal separator and points group thousands ("1.234,50", "10.000"); a single point
// that groups no thousands is read as the decimal point ("1234.5"), as the text was always
// compared. Empty when it is not a number.
QString normalisedNumber(const QString &typed, bool whole)
{
    // The sign is set aside, so "-1.234,50" is parsed as "1.234,50" and gets its minus back at the
    // end.
    QString text = typed.trimmed();
    QString sign;
    if (text.startsWith(u'-')) {
        sign = u"-"_s;
        text.remove(0, 1);
    }
    QString integer = text;
    QString fraction;
    // A comma always marks the decimal part. Text after it must be non-empty digits, so "12," and
    // "1,2,3" are refused.
    if (const qsizetype comma = text.indexOf(u','); comma >= 0) {
        integer = text.left(comma);
        fraction = text.mid(comma + 1);
        if (fraction.isEmpty() || !allDigits(fraction))
            return {};
    } else if (!groupedThousands(text)) {
        // A point is a decimal point only when the text is not a thousands grouping. So "1.234"
        // stays one thousand two hundred thirty-four, while "1.2345" is read as 1.2345.
        if (const qsizetype point = text.indexOf(u'.'); point >= 0) {
            integer = text.left(point);
            fraction = text.mid(point + 1);
            if (fraction.isEmpty() || !allDigits(fraction))
                return {};
        }
    }
    // Points still in the integer part come from the comma form or from a grouping, and they must
    // group correctly. "1.234,5" gives 1234 but "12.34,5" is refused.
    if (integer.contains(u'.')) {
        if (!groupedThousands(integer))
            return {};
        integer.remove(u'.');
    }
    // This also refuses an empty integer part, so ",5" and a bare "-" are not numbers.
    if (!allDigits(integer))
        return {};
    // Trailing fraction zeros and leading integer zeros are dropped, keeping one zero: "007,500"
    // becomes "7.5" and "0,0" becomes "0".
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    while (integer.size() > 1 && integer.startsWith(u'0'))
        integer.remove(0, 1);
    // For a package count, any fraction left after trimming refuses the value, so "12,0" gives
    // "12" and "12,5" is refused. The ten-digit test keeps toLongLong() within range before the
    // int limit is checked.
    if (whole) {
        // The column is an int: up to 2147483647.
        if (!fraction.isEmpty() || integer.size() > 10 || integer.toLongLong() > 2147483647)
            return {};
        return sign + integer;
    }
    // More digits than any DECIMAL holds cannot be stored, and are refused.
    if (integer.size() + fraction.size() > 38)
        return {};
    // The result uses a point and no grouping; for example "-1.234,50" gives "-1234.5". This is
    // the text searchStatement() binds.
    return sign + integer + (fraction.isEmpty() ? QString() : u'.' + fraction);
}

// The package count gets a whole-number message with its own example. Invoice amount and net
// weight share one message that names their label.
Failure badNumber(const QString &kind)
{
    if (kind == u"KAPADEDI"_s)
        return {u"Kap adedi bir tam sayı olmalıdır, örneğin 12."_s, FailureCode::TypeMismatch};
    return {numberLabel(kind) + u" bir sayı olmalıdır, örneğin 1234,50 ya da 1.234,50."_s,
            FailureCode::TypeMismatch};
}

// The statement pieces of one picker kind. The bound '?' goes between a head and its tail, and
// dialect.nameOrder() completes the ORDER BY that each tail or the whole-table text ends with.
struct CodeTable
{
    const char16_t *kind;
    // The lookup by code, split where the code stands; the whole table; the name filter, split
    // where the filter text stands. The system's texts, blanks included.
    const char16_t *lookupHead;
    const char16_t *lookupTail;
    const char16_t *whole;
    const char16_t *filterHead;
    const char16_t *filterTail;
    // The first column title in the picker; pickerTitles() always adds ADI as the second.
    const char16_t *codeTitle;
};

// Six rows, looked up by kind in codeTableOf() and isPickerKind(). The two address kinds read
// ADRES keyed by ADRESID; the others read their own table keyed by KODU.
const CodeTable kCodeTables[] = {
    {u"GONDERICIADRESID", u"SELECT ADRESID,ADI FROM ADRES WHERE ADRESID = ", u"  ORDER BY ",
     u"SELECT ADRESID,ADI FROM ADRES ORDER BY ", u"SELECT ADRESID,ADI FROM ADRES WHERE ADI LIKE ",
     u"  ORDER BY ", u"ADRESID"},
    {u"ALICIADRESID", u"SELECT ADRESID,ADI FROM ADRES WHERE ADRESID = ", u"  ORDER BY ",
     u"SELECT ADRESID,ADI FROM ADRES  ORDER BY ", u"SELECT ADRESID,ADI FROM ADRES WHERE ADI LIKE ",
     u"  ORDER BY ", u"ADRESID"},
    {u"BANKAKODU", u"SELECT KODU,ADI FROM BANKALAR WHERE KODU = ", u" ORDER BY ",
     u"SELECT KODU,ADI FROM BANKALAR  ORDER BY ", u"SELECT KODU,ADI FROM BANKALAR WHERE ADI LIKE ",
     u" ORDER BY ", u"KODU"},
    {u"CIKISULKEKODU", u"SELECT KODU,ADI  FROM ULKELER WHERE KODU = ", u" ORDER BY ",
     u"SELECT KODU,ADI  FROM ULKELER  ORDER BY ", u"SELECT KODU,ADI  FROM ULKELER WHERE ADI LIKE ",
     u" ORDER BY ", u"KODU"},
    {u"REJIMKODU", u"SELECT KODU,ADI  FROM REJIMKODLARI WHERE KODU = ", u" ORDER BY ",
     u"SELECT KODU,ADI  FROM REJIMKODLARI  ORDER BY ",
     u"SELECT KODU,ADI  FROM REJIMKODLARI WHERE ADI LIKE ", u" ORDER BY ", u"KODU"},
    {u"GONDERILENGUMRUKKODU", u"SELECT KODU,ADI  FROM GUMRUKLER WHERE KODU  = ", u" ORDER BY ",
     u"SELECT KODU,ADI  FROM GUMRUKLER  ORDER BY ",
     u"SELECT KODU,ADI  FROM GUMRUKLER WHERE ADI  LIKE ", u" ORDER BY ", u"KODU"},
};

// isPickerKind() tests the same kinds this function accepts. For any other kind, a debug build
// stops at the assertion and a release build falls back to the first row.
const CodeTable &codeTableOf(const QString &kind)
{
    for (const CodeTable &table : kCodeTables) {
        if (kind == QStringView(table.kind))
            return table;
    }
    Q_ASSERT_X(false, "codeTableOf", "not a code kind");
    return kCodeTables[0];
}

} // namespace

// Table order, which the panel's rows follow.
QStringList searchKinds()
{
    QStringList kinds;
    for (const Criterion &criterion : kCriteria)
        kinds.append(QString::fromUtf16(criterion.kind));
    return kinds;
}

bool isSearchKind(const QString &kind)
{
    return criterionOf(kind) != nullptr;
}

// A valid date pattern is printed day first, with open parts left out. "2024____" gives "(
// BEYANNAME_TARIHI = 2024 )" and "20240305" gives "05.03.2024". A pattern that fails
// isDatePattern(), and every other kind, is printed as given.
QString criterionLine(const QString &kind, const QString &value)
{
    // A date as the clerk typed it, "gg.aa.yyyy" with the parts left open left out, rather than
    // the pattern the statement matches ("2024____").
    const Criterion *criterion = criterionOf(kind);
    if (criterion && criterion->match == Match::Date && isDatePattern(value)) {
        QStringList parts;
        // Day, month, year order: the slices are taken from the end of yyyymmdd backwards, so
        // "____0305" prints as "05.03".
        for (const QStringView part : {QStringView(value).mid(6, 2), QStringView(value).mid(4, 2),
                                       QStringView(value).left(4)}) {
            if (!part.contains(u'_'))
                parts.append(part.toString());
        }
        return u"( "_s + kind + u" = "_s + parts.join(u'.') + u" )"_s;
    }
    return u"( "_s + kind + u" = "_s + value + u" )"_s;
}

// The year is checked before the month and the month before the day, so with several bad boxes
// only the year is named. For example, day "5", month "3" and an empty year give "____0305".
Result<QString> composeDateCriterion(const QString &day, const QString &month, const QString &year)
{
    // An empty value rather than "________". The header documents this as the all-empty result,
    // and isDatePattern() would refuse it as a search value.
    if (day.isEmpty() && month.isEmpty() && year.isEmpty())
        return QString();
    QString yearPart = u"____"_s;
    if (!year.isEmpty()) {
        if (year.size() != 4 || !allDigits(year))
            return badDate(u"Yıl"_s, year);
        yearPart = year;
    }
    const auto monthPart = datePart(month, 12, u"Ay"_s);
    if (!monthPart)
        return monthPart.failure();
    const auto dayPart = datePart(day, 31, u"Gün"_s);
    if (!dayPart)
        return dayPart.failure();
    return yearPart + *monthPart + *dayPart;
}

Status checkCriterionValue(const QString &kind, const QString &value)
{
    const Criterion *criterion = criterionOf(kind);
    if (!criterion)
        return Failure{u"Bilinmeyen arama türü: "_s + kind, FailureCode::TypeMismatch};
    switch (criterion->match) {
    // The slash must be at index 4, the first four characters must be digits, and at least one
    // digit must follow. "2026/123" passes; "2026/" and "2026-123" fail.
    case Match::FileNumber: {
        // "yyyy/nnnnnn": a year of two digits ("26/123") would reach the server as "26/0".
        const qsizetype slash = value.indexOf(u'/');
        if (slash != 4 || !allDigits(QStringView(value).left(4)) ||
            !allDigits(QStringView(value).mid(5)) || value.size() < 6)
            return Failure{u"Dosya No \""_s + value +
                               u"\" geçersiz: yıl dört rakamla (örneğin 2026), numara rakamlarla "
                               u"yazılmalıdır."_s,
                           FailureCode::TypeMismatch};
        break;
    }
    case Match::Date:
        if (!isDatePattern(value))
            return Failure{u"\""_s + value + u"\" geçersiz. "_s + kDateForm,
                           FailureCode::TypeMismatch};
        break;
    case Match::Decimal:
    case Match::Whole:
        // The normalised form is built here only to test it; searchStatement() builds it again to
        // bind it.
        if (normalisedNumber(value, criterion->match == Match::Whole).isEmpty())
            return badNumber(kind);
        break;
    // Equal, Prefix and Anywhere take any text, an empty one included.
    default:
        break;
    }
    return {};
}

Result<Statement> searchStatement(const SqlDialect &dialect, const QString &kind,
                                  const QString &value, ArchiveScope scope)
{
    if (Status usable = checkCriterionValue(kind, value); !usable)
        return usable.failure();
    // checkCriterionValue() has already refused an unknown kind, so criterionOf() finds a row
    // here.
    const Criterion &criterion = *criterionOf(kind);
    const QString column = QString::fromUtf16(criterion.column);

    Statement statement;
    QString &sql = statement.sql;
    // Every condition below is joined to the shared declaration list head, so the rows have the
    // same columns whatever the criterion.
    sql = declarationListHead(dialect) + u" WHERE "_s;
    switch (criterion.match) {
    case Match::FileNumber:
        // "yyyy/nnnnnn": the year is the first four characters, the number from the sixth on.
        sql += column + u" = ? AND dbo.DOSYALAR.DOSYAYIL = ?"_s;
        // "2026/000123" binds "000123" to DOSYANO and "2026" to DOSYAYIL. Both are bound as text,
        // leading zeros kept.
        statement.values = {value.mid(5), value.left(4)};
        break;
    case Match::Equal:
        sql += column + u" = ?"_s;
        statement.values = {value};
        break;
    case Match::Prefix:
        sql += column + u" LIKE ?"_s;
        // A reference search is a prefix match: "REF-2" finds "REF-21" and "REF-23".
        statement.values = {value + u'%'};
        break;
    case Match::Anywhere:
        sql += column + u" LIKE ?"_s;
        statement.values = {u'%' + value + u'%'};
        break;
    case Match::Date:
        // The dialect turns the date column into its yyyymmdd text, and each underscore in the
        // pattern matches one character of it.
        sql += dialect.dateText(column) + u" like ?"_s;
        statement.values = {value};
        break;
    case Match::Decimal:
    case Match::Whole:
        sql += column + u" = ?"_s;
        statement.values = {normalisedNumber(value, criterion.match == Match::Whole)};
        break;
    }
    // The scope tests the first attachment column only; Both adds no condition.
    if (scope == ArchiveScope::Archived)
        sql += u" and not Pdfpath is null"_s;
    else if (scope == ArchiveScope::Unarchived)
        sql += u" and Pdfpath is null"_s;
    sql += u" ORDER BY dbo.DOSYALAR.DOSYANO "_s;
    return statement;
}

// A refused value returns its failure before any query reaches the connection.
Result<ResultSet> runSearch(const Database &db, const QString &kind, const QString &value,
                            ArchiveScope scope)
{
    const auto statement = searchStatement(db.dialect(), kind, value, scope);
    if (!statement)
        return statement.failure();
    return db.query(*statement);
}

bool isPickerKind(const QString &kind)
{
    return std::any_of(std::begin(kCodeTables), std::end(kCodeTables),
                       [&kind](const CodeTable &table) { return kind == QStringView(table.kind); });
}

// With no code, the whole table is listed with nothing bound; with a code, only that code's row is
// looked up, with the code bound in place of '?'.
Statement pickerLookupStatement(const SqlDialect &dialect, const QString &kind, const QString &code)
{
    const CodeTable &table = codeTableOf(kind);
    const QString order = dialect.nameOrder(u"ADI"_s);
    if (code.isEmpty()) {
        // The last table's whole-table text ends in a blank of its own.
        QString sql = QString::fromUtf16(table.whole) + order;
        if (kind == u"GONDERILENGUMRUKKODU"_s)
            sql += u' ';
        return {sql, {}};
    }
    return {QString::fromUtf16(table.lookupHead) + u'?' + QString::fromUtf16(table.lookupTail) +
                order,
            {code}};
}

// A prefix filter on the name: "Ist" binds "Ist%".
Statement pickerFilterStatement(const SqlDialect &dialect, const QString &kind, const QString &text)
{
    const CodeTable &table = codeTableOf(kind);
    return {QString::fromUtf16(table.filterHead) + u'?' + QString::fromUtf16(table.filterTail) +
                dialect.nameOrder(u"ADI"_s),
            {text + u'%'}};
}

QStringList pickerTitles(const QString &kind)
{
    return {QString::fromUtf16(codeTableOf(kind).codeTitle), u"ADI"_s};
}
