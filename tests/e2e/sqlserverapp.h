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
