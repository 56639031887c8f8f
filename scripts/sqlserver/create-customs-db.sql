-- Customs tables of DoraxDB with Turkish sample rows, for trying the archive front-end on a real
-- SQL Server. Safe to run again: it creates only what is missing and adds only missing rows.
-- The nine attachment columns Pdfpath ... Pdfpath9 are left out on purpose: the application's
-- first start asks for consent and adds them.
--
--   sqlcmd -S host -U sa -P '...' -f 65001 -i scripts/sqlserver/create-customs-db.sql
--   tsql -H host -p 1433 -U sa -P '...' < scripts/sqlserver/create-customs-db.sql

SET NOCOUNT ON;
go

IF DB_ID(N'DoraxDB') IS NULL
    CREATE DATABASE DoraxDB COLLATE Turkish_CI_AS;
go

USE DoraxDB;
go

IF CONVERT(nvarchar(128), DATABASEPROPERTYEX(N'DoraxDB', 'Collation')) <> N'Turkish_CI_AS'
    PRINT N'Uyarı: DoraxDB Turkish_CI_AS ile oluşturulmamış; VARCHAR metinler başka kod sayfasında.';
go

-- Tables ------------------------------------------------------------------------------------

IF OBJECT_ID(N'dbo.DOSYALAR', N'U') IS NULL
    CREATE TABLE dbo.DOSYALAR (
        DOSYAID INT NOT NULL CONSTRAINT PK_DOSYALAR PRIMARY KEY,
        DOSYAYIL INT NOT NULL,
        DOSYANO INT NOT NULL,
        REFERANSNUMARASI NVARCHAR(30) NULL,
        BEYANTURU NVARCHAR(10) NULL,
        EVRAKTARIHI DATETIME NULL,
        TESCILTARIHI DATETIME NULL,
        TESCILNO NVARCHAR(30) NULL,
        TESCILALABILIR BIT NULL,
        GONDERICIADRESID INT NULL,
        ALICIADRESID INT NULL,
        BANKAKODU NVARCHAR(10) NULL,
        CIKISULKEKODU NVARCHAR(3) NULL,
        REJIMKODU NVARCHAR(4) NULL,
        GONDERILENGUMRUKKODU NVARCHAR(8) NULL,
        KAPADEDI INT NULL,
        BRUTAGIRLIK DECIMAL(18, 2) NULL,
        NETAGIRLIK DECIMAL(18, 2) NULL,
        FATURATUTARI DECIMAL(18, 2) NULL,
        FATURADK NVARCHAR(3) NULL
    );
go

IF OBJECT_ID(N'dbo.KALEMLER', N'U') IS NULL
    CREATE TABLE dbo.KALEMLER (
        KALEMID INT NOT NULL CONSTRAINT PK_KALEMLER PRIMARY KEY,
        DOSYAID INT NOT NULL CONSTRAINT FK_KALEMLER_DOSYALAR REFERENCES dbo.DOSYALAR (DOSYAID),
        KALEMNO INT NOT NULL,
        GTIP NVARCHAR(12) NULL,
        KAPESYATANIMI NVARCHAR(250) NULL
    );
go

IF OBJECT_ID(N'dbo.ADRES', N'U') IS NULL
    CREATE TABLE dbo.ADRES (
        ADRESID INT NOT NULL CONSTRAINT PK_ADRES PRIMARY KEY,
        ADI NVARCHAR(150) NULL,
        ADRES NVARCHAR(250) NULL,
        SEHIR NVARCHAR(50) NULL,
        ULKEKODU NVARCHAR(3) NULL,
        VERGINO NVARCHAR(20) NULL
    );

IF OBJECT_ID(N'dbo.BANKALAR', N'U') IS NULL
    CREATE TABLE dbo.BANKALAR (KODU NVARCHAR(10) NOT NULL CONSTRAINT PK_BANKALAR PRIMARY KEY,
                               ADI NVARCHAR(100) NULL);

IF OBJECT_ID(N'dbo.ULKELER', N'U') IS NULL
    CREATE TABLE dbo.ULKELER (KODU NVARCHAR(3) NOT NULL CONSTRAINT PK_ULKELER PRIMARY KEY,
                              ADI NVARCHAR(100) NULL);

IF OBJECT_ID(N'dbo.REJIMKODLARI', N'U') IS NULL
    CREATE TABLE dbo.REJIMKODLARI (KODU NVARCHAR(4) NOT NULL CONSTRAINT PK_REJIMKODLARI PRIMARY KEY,
                                   ADI NVARCHAR(150) NULL);

IF OBJECT_ID(N'dbo.GUMRUKLER', N'U') IS NULL
    CREATE TABLE dbo.GUMRUKLER (KODU NVARCHAR(8) NOT NULL CONSTRAINT PK_GUMRUKLER PRIMARY KEY,
                                ADI NVARCHAR(100) NULL);
go

-- Indexes the list and search statements use -----------------------------------------------

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_DOSYALAR_YIL_NO')
    CREATE UNIQUE INDEX IX_DOSYALAR_YIL_NO ON dbo.DOSYALAR (DOSYAYIL, DOSYANO);
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_DOSYALAR_EVRAKTARIHI')
    CREATE INDEX IX_DOSYALAR_EVRAKTARIHI ON dbo.DOSYALAR (EVRAKTARIHI);
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_DOSYALAR_TESCILTARIHI')
    CREATE INDEX IX_DOSYALAR_TESCILTARIHI ON dbo.DOSYALAR (TESCILTARIHI);
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_DOSYALAR_REFERANSNUMARASI')
    CREATE INDEX IX_DOSYALAR_REFERANSNUMARASI ON dbo.DOSYALAR (REFERANSNUMARASI);
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_DOSYALAR_TESCILNO')
    CREATE INDEX IX_DOSYALAR_TESCILNO ON dbo.DOSYALAR (TESCILNO);
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_DOSYALAR_GONDERICI')
    CREATE INDEX IX_DOSYALAR_GONDERICI ON dbo.DOSYALAR (GONDERICIADRESID);
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_DOSYALAR_ALICI')
    CREATE INDEX IX_DOSYALAR_ALICI ON dbo.DOSYALAR (ALICIADRESID);
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_KALEMLER_DOSYA')
    CREATE UNIQUE INDEX IX_KALEMLER_DOSYA ON dbo.KALEMLER (DOSYAID, KALEMNO);
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_KALEMLER_GTIP')
    CREATE INDEX IX_KALEMLER_GTIP ON dbo.KALEMLER (GTIP);
go

-- Lookup tables -------------------------------------------------------------------------------

INSERT INTO dbo.ULKELER (KODU, ADI)
SELECT v.KODU, v.ADI
FROM (VALUES (N'001', N'Fransa'),
             (N'003', N'Hollanda'),
             (N'004', N'Almanya'),
             (N'005', N'İtalya'),
             (N'006', N'Birleşik Krallık'),
             (N'011', N'İspanya'),
             (N'052', N'Türkiye'),
             (N'075', N'Rusya Federasyonu'),
             (N'400', N'Amerika Birleşik Devletleri'),
             (N'720', N'Çin Halk Cumhuriyeti')) AS v (KODU, ADI)
WHERE NOT EXISTS (SELECT 1 FROM dbo.ULKELER u WHERE u.KODU = v.KODU);

INSERT INTO dbo.REJIMKODLARI (KODU, ADI)
SELECT v.KODU, v.ADI
FROM (VALUES (N'1000', N'Kesin ihracat'),
             (N'2100', N'Hariçte işleme rejimi kapsamında geçici ihracat'),
             (N'3151', N'Dahilde işleme rejimi kapsamında ithal edilen eşyanın yeniden ihracı'),
             (N'4000', N'Serbest dolaşıma giriş'),
             (N'5100', N'Dahilde işleme rejimi (şartlı muafiyet sistemi)'),
             (N'7100', N'Antrepo rejimine giriş')) AS v (KODU, ADI)
WHERE NOT EXISTS (SELECT 1 FROM dbo.REJIMKODLARI r WHERE r.KODU = v.KODU);

INSERT INTO dbo.GUMRUKLER (KODU, ADI)
SELECT v.KODU, v.ADI
FROM (VALUES (N'060100', N'Ankara Gümrük Müdürlüğü'),
             (N'160100', N'Bursa Gümrük Müdürlüğü'),
             (N'270100', N'Gaziantep Gümrük Müdürlüğü'),
             (N'330100', N'Mersin Gümrük Müdürlüğü'),
             (N'340100', N'Halkalı Gümrük Müdürlüğü'),
             (N'340300', N'Ambarlı Gümrük Müdürlüğü'),
             (N'341500', N'İstanbul Havalimanı Gümrük Müdürlüğü'),
             (N'350100', N'İzmir Gümrük Müdürlüğü')) AS v (KODU, ADI)
WHERE NOT EXISTS (SELECT 1 FROM dbo.GUMRUKLER g WHERE g.KODU = v.KODU);

INSERT INTO dbo.BANKALAR (KODU, ADI)
SELECT v.KODU, v.ADI
FROM (VALUES (N'0010', N'T.C. Ziraat Bankası A.Ş.'),
             (N'0012', N'Türkiye Halk Bankası A.Ş.'),
             (N'0015', N'Türkiye Vakıflar Bankası T.A.O.'),
             (N'0046', N'Akbank T.A.Ş.'),
             (N'0062', N'Türkiye Garanti Bankası A.Ş.'),
             (N'0064', N'Türkiye İş Bankası A.Ş.'),
             (N'0067', N'Yapı ve Kredi Bankası A.Ş.')) AS v (KODU, ADI)
WHERE NOT EXISTS (SELECT 1 FROM dbo.BANKALAR b WHERE b.KODU = v.KODU);

INSERT INTO dbo.ADRES (ADRESID, ADI, ADRES, SEHIR, ULKEKODU, VERGINO)
SELECT v.ADRESID, v.ADI, v.ADRES, v.SEHIR, v.ULKEKODU, v.VERGINO
FROM (VALUES
    (1, N'Anadolu Tekstil Sanayi ve Ticaret A.Ş.', N'Organize Sanayi Bölgesi 4. Cadde No:12 Nilüfer', N'Bursa', N'052', N'0680123456'),
    (2, N'Ege Zeytinyağı İhracat Ltd. Şti.', N'Atatürk Caddesi No:215 Konak', N'İzmir', N'052', N'3250987654'),
    (3, N'Çukurova Makine ve Yedek Parça A.Ş.', N'Mersin Serbest Bölgesi 2. Kısım Parsel 14', N'Mersin', N'052', N'2140556677'),
    (4, N'Öztürk Gıda İthalat ve Pazarlama Ltd. Şti.', N'İkitelli OSB Mah. Çevre Sok. No:8 Başakşehir', N'İstanbul', N'052', N'6620334455'),
    (5, N'Karadeniz Fındık İşleme A.Ş.', N'Sahil Yolu Üzeri No:41 Bulancak', N'Giresun', N'052', N'5470221100'),
    (6, N'Bremen Handels GmbH', N'Überseestraße 14', N'Bremen', N'004', N'DE811234567'),
    (7, N'Rotterdam Logistics B.V.', N'Waalhaven Zuidzijde 21', N'Rotterdam', N'003', N'NL812345678B01'),
    (8, N'Milano Tessuti S.p.A.', N'Via Giuseppe Verdi 8', N'Milano', N'005', N'IT01234567890'),
    (9, N'Shenzhen Huaxin Electronics Co. Ltd.', N'Futian District, Shennan Road 6009', N'Shenzhen', N'720', N'91440300MA5D1'),
    (10, N'Lyon Équipements Industriels SARL', N'12 Rue de la République', N'Lyon', N'001', N'FR40123456789')
) AS v (ADRESID, ADI, ADRES, SEHIR, ULKEKODU, VERGINO)
WHERE NOT EXISTS (SELECT 1 FROM dbo.ADRES a WHERE a.ADRESID = v.ADRESID);
go

-- Declarations, dated backwards from today so that the default list ("Son 30 gün") shows some.
-- 118: no item line (never listed); 119: no document date; 120: a regime code with no name.

DECLARE @bugun DATE = CAST(GETDATE() AS DATE);

INSERT INTO dbo.DOSYALAR (DOSYAID, DOSYAYIL, DOSYANO, REFERANSNUMARASI, BEYANTURU, EVRAKTARIHI,
                          TESCILTARIHI, TESCILNO, TESCILALABILIR, GONDERICIADRESID, ALICIADRESID,
                          BANKAKODU, CIKISULKEKODU, REJIMKODU, GONDERILENGUMRUKKODU, KAPADEDI,
                          BRUTAGIRLIK, NETAGIRLIK, FATURATUTARI, FATURADK)
SELECT v.DOSYAID,
       YEAR(COALESCE(DATEADD(day, -v.GUN, @bugun), @bugun)),
       v.DOSYANO,
       v.REFERANS,
       v.TUR,
       DATEADD(day, -v.GUN, @bugun),
       CASE WHEN v.TESCIL = 1 THEN DATEADD(day, 2 - v.GUN, @bugun) END,
       CASE WHEN v.TESCIL = 1 THEN RIGHT(CONVERT(nvarchar(4), YEAR(DATEADD(day, -v.GUN, @bugun))), 2)
                                   + v.GUMRUK + v.TUR + RIGHT(N'000000' + CONVERT(nvarchar(6), v.DOSYANO), 6) END,
       v.TESCIL,
       v.GONDEREN,
       v.ALICI,
       v.BANKA,
       v.ULKE,
       v.REJIM,
       v.GUMRUK,
       v.KAP,
       v.BRUT,
       v.NET,
       v.FATURA,
       v.DOVIZ
FROM (VALUES
    (101, 101, N'ANT-2401-IM',  N'IM', 2,    1,    8, 4,  N'0064', N'004', N'4000', N'340300', 24,  1840.50, 1712.00,  48750.00, N'EUR'),
    (102, 102, N'EGE-ZY-118',   N'EX', 3,    1,    2, 6,  N'0010', N'052', N'1000', N'350100', 120, 2280.00, 2100.00,  19800.00, N'EUR'),
    (103, 103, N'CKM-0456',     N'EX', 5,    0,    3, 10, N'0062', N'052', N'1000', N'330100', 6,   3450.75, 3300.00,  61200.00, N'EUR'),
    (104, 104, N'OZT-2024-77',  N'IM', 7,    1,    9, 4,  N'0046', N'720', N'4000', N'341500', 40,  612.30,  580.10,   35400.00, N'USD'),
    (105, 105, N'KFI-IH-009',   N'EX', 9,    1,    5, 6,  N'0015', N'052', N'1000', N'160100', 800, 20160.00, 20000.00, 182000.00, N'EUR'),
    (106, 106, N'ANT-2402-IM',  N'IM', 12,   NULL, 8, 1,  N'0064', N'005', N'5100', N'160100', 18,  950.00,  902.40,   27300.00, N'EUR'),
    (107, 107, N'EGE-ZY-119',   N'EX', 15,   1,    2, 7,  N'0010', N'052', N'1000', N'350100', 96,  1820.00, 1680.00,  15900.00, N'EUR'),
    (108, 108, N'CKM-0457',     N'EX', 18,   1,    3, 8,  N'0062', N'052', N'2100', N'330100', 3,   1280.00, 1200.00,  22000.00, N'EUR'),
    (109, 109, N'OZT-2024-81',  N'IM', 21,   0,    6, 4,  N'0046', N'004', N'4000', N'340100', 55,  4120.00, 3890.00,  41250.00, N'EUR'),
    (110, 110, N'ANT-2403-EX',  N'EX', 25,   1,    1, 8,  N'0064', N'052', N'1000', N'160100', 210, 5230.40, 4980.00,  73640.00, N'EUR'),
    (111, 111, N'LYN-IM-33',    N'IM', 28,   1,    10, 3, N'0067', N'001', N'4000', N'330100', 2,   2650.00, 2500.00,  88000.00, N'EUR'),
    (112, 112, N'KFI-IH-010',   N'EX', 34,   1,    5, 7,  N'0015', N'052', N'1000', N'160100', 640, 16128.00, 16000.00, 148800.00, N'EUR'),
    (113, 113, N'EGE-ZY-120',   N'EX', 41,   1,    2, 9,  N'0010', N'052', N'1000', N'350100', 150, 2860.00, 2640.00,  24750.00, N'USD'),
    (114, 114, N'OZT-2024-90',  N'IM', 47,   1,    9, 4,  N'0046', N'720', N'7100', N'341500', 75,  1130.00, 1065.50,  52100.00, N'USD'),
    (115, 115, N'CKM-0460',     N'EX', 55,   0,    3, 10, N'0062', N'052', N'1000', N'330100', 4,   2210.00, 2150.00,  39600.00, N'EUR'),
    (116, 116, N'ANT-2404-IM',  N'IM', 70,   1,    8, 1,  N'0064', N'005', N'4000', N'340300', 30,  1510.00, 1420.00,  36900.00, N'EUR'),
    (117, 117, N'KFI-IH-011',   N'EX', 120,  1,    5, 6,  N'0015', N'052', N'3151', N'160100', 400, 10080.00, 10000.00, 93000.00, N'EUR'),
    (118, 118, N'BOS-DOSYA-01', N'IM', 4,    NULL, 7, 4,  N'0046', N'003', N'4000', N'340300', NULL, NULL, NULL, NULL, NULL),
    (119, 119, N'TARIHSIZ-01',  N'EX', NULL, NULL, 1, 6,  N'0064', N'052', N'1000', N'160100', 12,  480.00,  450.00,   9600.00,  N'EUR'),
    (120, 120, N'OZT-2024-95',  N'IM', 6,    0,    7, 4,  N'0046', N'003', N'4071', N'340300', 14,  760.00,  712.00,   18300.00, N'EUR')
) AS v (DOSYAID, DOSYANO, REFERANS, TUR, GUN, TESCIL, GONDEREN, ALICI, BANKA, ULKE, REJIM, GUMRUK,
        KAP, BRUT, NET, FATURA, DOVIZ)
WHERE NOT EXISTS (SELECT 1 FROM dbo.DOSYALAR d WHERE d.DOSYAID = v.DOSYAID);
go

INSERT INTO dbo.KALEMLER (KALEMID, DOSYAID, KALEMNO, GTIP, KAPESYATANIMI)
SELECT v.KALEMID, v.DOSYAID, v.KALEMNO, v.GTIP, v.TANIM
FROM (VALUES
    (1001, 101, 1, N'520812960000', N'Pamuklu dokuma kumaş, ağartılmamış, 120 g/m²'),
    (1002, 101, 2, N'540752000000', N'Sentetik filament iplikten dokunmuş kumaş, boyanmış'),
    (1003, 102, 1, N'150920000000', N'Natürel sızma zeytinyağı, 5 litrelik teneke ambalajda'),
    (1004, 102, 2, N'200570000000', N'Salamura siyah zeytin, cam kavanozda'),
    (1005, 103, 1, N'848180819000', N'Sanayi tipi küresel vana, paslanmaz çelik'),
    (1006, 103, 2, N'848190000000', N'Vana aksam ve parçaları'),
    (1007, 103, 3, N'730890980000', N'Çelik konstrüksiyon aksamı, montaja hazır'),
    (1008, 104, 1, N'847130000000', N'Taşınabilir bilgisayar, 14 inç ekranlı'),
    (1009, 104, 2, N'851713000000', N'Akıllı cep telefonu, çift hatlı'),
    (1010, 105, 1, N'080222000000', N'Kabuksuz fındık içi, kavrulmamış, 50 kg çuvalda'),
    (1011, 106, 1, N'520942000000', N'Denim kumaş, indigo boyalı'),
    (1012, 106, 2, N'960622000000', N'Metal düğme, tekstil kaplamasız'),
    (1013, 107, 1, N'150920000000', N'Natürel sızma zeytinyağı, 1 litrelik cam şişede'),
    (1014, 108, 1, N'870830910000', N'Fren balatası, binek otomobiller için'),
    (1015, 108, 2, N'848210900000', N'Bilyalı rulman, iç çapı 50 mm''yi geçmeyen'),
    (1016, 109, 1, N'841810209000', N'Kombine buzdolabı-dondurucu, A++ enerji sınıfı'),
    (1017, 109, 2, N'392330100000', N'Plastik şişe, 1 litreden küçük'),
    (1018, 109, 3, N'481910000000', N'Oluklu mukavva kutu'),
    (1019, 110, 1, N'610910000000', N'Pamuklu örme tişört, erkek'),
    (1020, 110, 2, N'620342110000', N'Erkek pantolonu, denimden'),
    (1021, 110, 3, N'611020100000', N'Pamuklu örme kazak, kadın'),
    (1022, 111, 1, N'846229100000', N'CNC büküm presi, hidrolik'),
    (1023, 112, 1, N'080222000000', N'Kabuksuz fındık içi, kavrulmuş, vakumlu ambalajda'),
    (1024, 112, 2, N'200819190000', N'Fındık ezmesi, kakaosuz'),
    (1025, 113, 1, N'150920000000', N'Natürel sızma zeytinyağı, 17 litrelik teneke'),
    (1026, 114, 1, N'852852910000', N'Bilgisayar monitörü, 27 inç'),
    (1027, 114, 2, N'847160700000', N'Klavye ve fare takımı, kablosuz'),
    (1028, 115, 1, N'843149200000', N'İş makinesi kepçe dişi, dövme çelik'),
    (1029, 116, 1, N'540752000000', N'Polyester dokuma kumaş, baskılı'),
    (1030, 116, 2, N'580631000000', N'Pamuklu şerit, dokunmuş'),
    (1031, 117, 1, N'080222000000', N'Kabuksuz fındık içi, beyazlatılmış'),
    (1032, 119, 1, N'630260000000', N'Havlu, pamuklu, bukleli'),
    (1033, 120, 1, N'080510220000', N'Taze portakal, Washington Navel'),
    (1034, 120, 2, N'080550100000', N'Taze limon, Enterdonat')
) AS v (KALEMID, DOSYAID, KALEMNO, GTIP, TANIM)
WHERE NOT EXISTS (SELECT 1 FROM dbo.KALEMLER k WHERE k.KALEMID = v.KALEMID);
go

-- A login for the application (uncomment and choose a password). SELECT on the seven tables;
-- UPDATE and, for the first start's attachment-column check, ALTER on DOSYALAR.
--
-- USE master;
-- CREATE LOGIN arsiv WITH PASSWORD = N'...', DEFAULT_DATABASE = DoraxDB, CHECK_POLICY = ON;
-- USE DoraxDB;
-- CREATE USER arsiv FOR LOGIN arsiv;
-- GRANT SELECT ON dbo.DOSYALAR TO arsiv;     GRANT SELECT ON dbo.KALEMLER TO arsiv;
-- GRANT SELECT ON dbo.ADRES TO arsiv;        GRANT SELECT ON dbo.BANKALAR TO arsiv;
-- GRANT SELECT ON dbo.ULKELER TO arsiv;      GRANT SELECT ON dbo.REJIMKODLARI TO arsiv;
-- GRANT SELECT ON dbo.GUMRUKLER TO arsiv;
-- GRANT UPDATE, ALTER ON dbo.DOSYALAR TO arsiv;
