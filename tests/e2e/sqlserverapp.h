#pragma once

// The application started over the scripted SQL Server stand-in: a temporary install whose
// connection file points at the stand-in, the main window, and what the server received.

#include "app/frmanamenu.h"
#include "db/customsschema.h"
#include "list/listpanel.h"
#include "platform/database.h"
#include "platform/resultsetmodel.h"
#include "platform/usersettings.h"
#include "scriptedprompter.h"
#include "sqlservertexts.h"
#include "tdsstandin.h"
#include "testinstall.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include <memory>

namespace e2e {

using namespace Qt::StringLiterals;

using sqlserver::kListHead;

// Any declaration list statement, whatever the filter.
inline const QString kAnyList = u"SELECT DISTINCT dbo\\.DOSYALAR\\.DOSYAID as ID, .*"_s;

inline QString probe(int slot)
{
    return u"SELECT TOP 10 "_s + attachmentColumn(slot) + u" FROM DOSYALAR"_s;
}

inline TdsReply probeAnswer(int slot)
{
    return TdsReply::rows({{attachmentColumn(slot), u"nvarchar(255)"_s}}, {});
}

// All nine attachment columns present.
inline void scriptProbes(TdsStandIn &server)
{
    for (int slot = 1; slot <= 9; ++slot)
        server.reply(probe(slot), probeAnswer(slot));
}

inline QList<TdsColumn> listColumns()
{
    return {{u"ID"_s, u"int"_s},
            {u"Dosya No"_s, u"int"_s},
            {u"Gönderen / İhracatçı"_s, u"nvarchar(150)"_s},
            {u"Alıcı"_s, u"nvarchar(150)"_s},
            {u"B.Tür"_s, u"nvarchar(10)"_s},
            {u"Rej.Kodu"_s, u"nvarchar(4)"_s},
            {u"Evrak Tarih"_s, u"datetime"_s},
            {u"Tesc.Tarih"_s, u"datetime"_s},
            {u"Tescil No"_s, u"nvarchar(30)"_s},
            // A CASE over VARCHAR literals: text in the database's code page (1254).
            {u"Tesc.Durumu"_s, u"varchar(16)"_s},
            {u"Kap.Ad."_s, u"int"_s}};
}

inline QVariantList listRow(int id, int number, const QVariant &status = QVariant())
{
    return {id,
            number,
            u"Anadolu Tekstil Sanayi ve Ticaret A.Ş."_s,
            u"Öztürk Gıda İthalat Ltd. Şti."_s,
            u"IM"_s,
            u"4000"_s,
            QDateTime(QDate(2010, 3, 15), QTime(0, 0)),
            QVariant(),
            u"10340100IM000123"_s,
            status,
            12};
}

inline QList<TdsEvent> ofKind(const QList<TdsEvent> &events, const QString &kind)
{
    QList<TdsEvent> out;
    for (const TdsEvent &event : events) {
        if (event.kind == kind)
            out.append(event);
    }
    return out;
}

// The detail statement as FreeTDS sends it: its key as @P1.
inline const QString kDetail = QString(sqlserver::kDetail).replace(u"?"_s, u"@P1"_s);

// The detail statement's columns as the server describes them.
inline QList<TdsColumn> detailColumns()
{
    QList<TdsColumn> columns{{u"ID"_s, u"int"_s},
                             {u"DOSYAYIL"_s, u"int"_s},
                             {u"DOSYANO"_s, u"int"_s},
                             {u"REFERANSNUMARASI"_s, u"nvarchar(30)"_s},
                             {u"ALICIADRESID"_s, u"int"_s},
                             {u"GONDERICIADRESID"_s, u"int"_s},
                             {u"GONDERICI_ADI"_s, u"nvarchar(150)"_s},
                             {u"ALICI_ADI"_s, u"nvarchar(150)"_s},
                             {u"BRUTAGIRLIK"_s, u"decimal(18,2)"_s},
                             {u"NETAGIRLIK"_s, u"decimal(18,2)"_s},
                             {u"KAPADEDI"_s, u"int"_s},
                             {u"CIKISULKEKODU"_s, u"nvarchar(3)"_s},
                             {u"CIKISULKEADI"_s, u"nvarchar(100)"_s},
                             {u"BANKAKODU"_s, u"nvarchar(10)"_s},
                             {u"BANKAADI"_s, u"nvarchar(100)"_s},
                             {u"REJIMKODU"_s, u"nvarchar(4)"_s},
                             {u"REJIMADI"_s, u"nvarchar(150)"_s},
                             {u"GONDERILENGUMRUKKODU"_s, u"nvarchar(8)"_s},
                             {u"GUMRUKADI"_s, u"nvarchar(100)"_s},
                             {u"BEYANNAMETARIHI"_s, u"datetime"_s},
                             {u"FATURATUTARI"_s, u"decimal(18,2)"_s},
                             {u"FATURADK"_s, u"nvarchar(3)"_s},
                             {u"TESCILNO"_s, u"nvarchar(30)"_s}};
    for (int slot = 1; slot <= 9; ++slot)
        columns.append({attachmentColumn(slot), u"nvarchar(255)"_s});
    columns.append({u"GTIP"_s, u"nvarchar(12)"_s});
    columns.append({u"KAPESYATANIMI"_s, u"nvarchar(250)"_s});
    return columns;
}

// The detail statement for a list of keys, as a pattern: its keys as @P1, @P2, ...
inline const QString kDetailsForMany =
    QRegularExpression::escape(QString(sqlserver::kDetail).chopped(u"= ?"_s.size())) +
    u"IN \\(@P1(?:, @P[0-9]+)*\\)"_s;

// The detail statement for `count` keys, as the server receives it.
inline QString detailsFor(int count)
{
    QStringList markers;
    for (int i = 1; i <= count; ++i)
        markers.append(u"@P"_s + QString::number(i));
    return QString(sqlserver::kDetail).chopped(u"= ?"_s.size()) + u"IN ("_s +
           markers.join(u", "_s) + u')';
}

// Declaration `id`, file 2010/`number` of 15.03.2010, two item lines, `paths` in its first slots.
inline QList<QVariantList> detailRows(const QStringList &paths = {}, int id = 11, int number = 45)
{
    QVariantList head{id,
                      2010,
                      number,
                      u"REF-2010/"_s + QString::number(number),
                      3,
                      1,
                      u"Anadolu Tekstil Sanayi ve Ticaret A.Ş."_s,
                      u"Öztürk Gıda İthalat Ltd. Şti."_s,
                      u"1250.50"_s,
                      u"1180.25"_s,
                      12,
                      u"052"_s,
                      u"Türkiye"_s,
                      u"0012"_s,
                      u"Türkiye İş Bankası"_s,
                      u"4000"_s,
                      u"Serbest dolaşıma giriş"_s,
                      u"340100"_s,
                      u"İzmir Gümrük Müdürlüğü"_s,
                      QDateTime(QDate(2010, 3, 15), QTime(0, 0)),
                      u"48750.00"_s,
                      u"EUR"_s,
                      u"10340100IM000123"_s};
    for (int slot = 1; slot <= 9; ++slot)
        head.append(slot <= paths.size() ? QVariant(paths.at(slot - 1)) : QVariant());
    QVariantList first = head;
    first << u"520812000000"_s << u"Pamuklu dokuma kumaş, ağartılmış"_s;
    QVariantList second = head;
    second << u"600622000000"_s << u"Örme kumaş, boyanmış; çözgü örgülü"_s;
    return {first, second};
}

inline TdsReply detailReply(const QStringList &paths = {}, int id = 11)
{
    return TdsReply::rows(detailColumns(), detailRows(paths, id));
}

// The statement texts received, batches and RPCs alike, in order.
inline QStringList statements(const TdsStandIn &server)
{
    QStringList texts;
    for (const TdsEvent &event : server.received()) {
        if (event.kind == u"batch" || event.kind == u"rpc" || event.kind == u"unscripted")
            texts.append(event.sql);
    }
    return texts;
}

// The application over a stand-in; script the server, then start().
struct SqlServerApp
{
    TdsStandIn server;
    TestInstall install;
    ScriptedPrompter prompter;
    RecordingShell shell;
    Database db;
    std::unique_ptr<FrmAnamenu> window;

    // Each run starts as on a fresh workstation: no filters remembered from an earlier one.
    SqlServerApp() { userSettings()->clear(); }

    // Starts the stand-in, writes the four connection values and runs the start-up sequence.
    bool start(const QString &database = u"DoraxDB"_s, const QString &login = u"sa"_s,
               const QString &password = u"gizli"_s, int loginTimeout = 5)
    {
        if (!server.start()) {
            qWarning("stand-in: %s", qPrintable(server.errorString()));
            return false;
        }
        install.writeConnection(QStringList{server.server(), database, login, password});
        install.writeArchiveLocation(install.archiveRoot());
        window = std::make_unique<FrmAnamenu>(db, prompter, shell, install.paths());
        window->setLoginTimeout(loginTimeout);
        return window->Form_Load();
    }

    ListPanel *list() const { return window->listPanel(); }
    QAbstractItemModel *grid() const { return list()->grid()->model(); }
    QString cell(int row, int column) const
    {
        return grid()->data(grid()->index(row, column)).toString();
    }
    QComboBox *combo(const QString &name) const { return window->findChild<QComboBox *>(name); }
};

} // namespace e2e
