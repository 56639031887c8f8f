#pragma once

// The statements as the office's SQL Server receives them, written out once for the tests that
// check what the application sends.

#include <QString>

namespace sqlserver {

using namespace Qt::StringLiterals;

// The joins shared by the list, record and export statements.
inline const QString kJoins =
    u"FROM         dbo.ULKELER RIGHT OUTER JOIN "
    u"dbo.REJIMKODLARI RIGHT OUTER JOIN "
    u"dbo.KALEMLER INNER JOIN "
    u"dbo.DOSYALAR ON dbo.KALEMLER.DOSYAID = dbo.DOSYALAR.DOSYAID LEFT OUTER JOIN "
    u"dbo.ADRES ON dbo.DOSYALAR.GONDERICIADRESID = dbo.ADRES.ADRESID LEFT OUTER JOIN "
    u"dbo.BANKALAR ON dbo.DOSYALAR.BANKAKODU = dbo.BANKALAR.KODU ON dbo.REJIMKODLARI.KODU = "
    u"dbo.DOSYALAR.REJIMKODU ON "
    u"dbo.ULKELER.KODU = dbo.DOSYALAR.CIKISULKEKODU LEFT OUTER JOIN "
    u"dbo.GUMRUKLER ON dbo.DOSYALAR.GONDERILENGUMRUKKODU = dbo.GUMRUKLER.KODU LEFT OUTER JOIN "
    u"dbo.ADRES ADRES_1 ON dbo.DOSYALAR.ALICIADRESID = ADRES_1.ADRESID "_s;

// The declaration list statement up to its WHERE.
inline const QString kListHead =
    u"SELECT DISTINCT dbo.DOSYALAR.DOSYAID as ID,  dbo.DOSYALAR.DOSYANO AS [Dosya No], "
    u"dbo.ADRES.ADI AS [Gönderen / İhracatçı], ADRES_1.ADI AS Alıcı, "
    u"dbo.DOSYALAR.BEYANTURU as [B.Tür],dbo.DOSYALAR.REJIMKODU as [Rej.Kodu],"
    u"dbo.DOSYALAR.EVRAKTARIHI as [Evrak Tarih],dbo.DOSYALAR.TESCILTARIHI as [Tesc.Tarih],"
    u"dbo.DOSYALAR.TESCILNO as [Tescil No],"
    u"[Tesc.Durumu]=case dbo.DOSYALAR.TESCILALABILIR when 0 then 'Tescil Edilmemiş' when 1 then "
    u"'Tescil Edildi' end ,"
    u"dbo.DOSYALAR.KAPADEDI as [Kap.Ad.]"_s +
    kJoins;

// The record page's detail statement, its key as "?".
inline const QString kDetail =
    u"SELECT dbo.DOSYALAR.DOSYAID AS ID, dbo.DOSYALAR.DOSYAYIL,dbo.DOSYALAR.DOSYANO, "
    u"dbo.DOSYALAR.REFERANSNUMARASI, dbo.DOSYALAR.ALICIADRESID, dbo.DOSYALAR.GONDERICIADRESID,"
    u" dbo.ADRES.ADI AS GONDERICI_ADI, ADRES_1.ADI AS ALICI_ADI, dbo.DOSYALAR.BRUTAGIRLIK, "
    u"dbo.DOSYALAR.NETAGIRLIK,"
    u" dbo.DOSYALAR.KAPADEDI, dbo.DOSYALAR.CIKISULKEKODU, dbo.ULKELER.ADI AS CIKISULKEADI, "
    u"dbo.DOSYALAR.BANKAKODU,"
    u" dbo.BANKALAR.ADI AS BANKAADI, dbo.DOSYALAR.REJIMKODU, dbo.REJIMKODLARI.ADI AS REJIMADI, "
    u"dbo.DOSYALAR.GONDERILENGUMRUKKODU,"
    u" dbo.GUMRUKLER.ADI AS GUMRUKADI, dbo.DOSYALAR.EVRAKTARIHI AS BEYANNAMETARIHI, "
    u"dbo.DOSYALAR.FATURATUTARI,"
    u" dbo.DOSYALAR.FATURADK ,dbo.DOSYALAR.TESCILNO, "
    u"dbo.DOSYALAR.Pdfpath,dbo.DOSYALAR.Pdfpath2,dbo.DOSYALAR.Pdfpath3,dbo.DOSYALAR.Pdfpath4,"
    u"dbo.DOSYALAR.Pdfpath5,dbo.DOSYALAR.Pdfpath6,dbo.DOSYALAR.Pdfpath7,dbo.DOSYALAR.Pdfpath8,"
    u"dbo.DOSYALAR.Pdfpath9, dbo.KALEMLER.GTIP, dbo.KALEMLER.KAPESYATANIMI "_s +
    kJoins + u" WHERE dbo.DOSYALAR.DOSYAID = ?"_s;

} // namespace sqlserver
