/*
 * Builds a reproducible demo of the customs system: lookup tables, declarations with item lines,
 * archived PDFs and a scan inbox, all drawn from one seeded random engine. fillDemo inserts the
 * lookups, lays out the declarations over the years and describes each one. It then adds a few odd
 * rows, writes DOSYALAR and KALEMLER and, when an archive root is given, writes one sample PDF per
 * filled attachment slot. Every draw goes through the Generator's single Rng in a fixed order, so
 * adding, removing or reordering a draw changes the whole demo for a given seed.
 * prepareDemoInstall builds a full install in a temporary sibling folder whose stored paths
 * already point at the final folder, then renames it into place.
 */
#include "demodata.h"

#include "common/settingsfiles.h"
#include "db/customsschema.h"
#include "mail/mailsettings.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/fileops.h"
#include "archive/archive.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <random>
#include <span>

using namespace Qt::StringLiterals;

namespace {

// The standard distributions differ between standard libraries; the engine does not. Everything
// drawn goes through this, so a seed gives the same demo on every platform.
class Rng
{
public:
    explicit Rng(quint32 seed) : m_engine(seed) {}

    // One 32-bit output of the engine; every other draw is built from this, never from the
    // standard distributions.
    quint32 next() { return quint32(m_engine()); }
    // lo..hi, both included.
    int between(int lo, int hi) { return lo + int((quint64(next()) * quint64(hi - lo + 1)) >> 32); }
    // Divides by 2^32, so the result lies in [0, 1): 0 when next() is 0, and just below 1 at its
    // maximum.
    double unit() { return next() / 4294967296.0; }
    bool chance(double p) { return unit() < p; }
    // Picks an index with probability proportional to its weight. With {48, 44, 8} the draw is
    // 0..99: a draw of 50 passes index 0 (50 - 48 = 2) and stops at index 1 (2 - 44 < 0). Weights
    // need not sum to 100.
    template <typename Weights> int weighted(const Weights &weights)
    {
        int total = 0;
        for (const auto &w : weights)
            total += weightOf(w);
        int draw = between(0, total - 1);
        int index = 0;
        for (const auto &w : weights) {
            draw -= weightOf(w);
            if (draw < 0)
                return index;
            ++index;
        }
        // Reached only if every weight is used up without the draw going below zero; it then
        // returns the last index.
        return index - 1;
    }
    // A Fisher–Yates shuffle from the end, using between() so that the order depends only on the
    // seed.
    template <typename T> void shuffle(QList<T> &list)
    {
        for (qsizetype i = list.size() - 1; i > 0; --i)
            std::swap(list[i], list[between(0, int(i))]);
    }

private:
    // This overload serves plain lists of weights such as QList<int>{50, 25, 15, 10}.
    static int weightOf(int w) { return w; }
    // This overload serves tables of rows that carry a weight field, such as the WeightedCode
    // arrays.
    template <typename T> static int weightOf(const T &item) { return item.weight; }

    // mt19937's output sequence is fixed by the standard, which is what makes a seed give the same
    // demo everywhere.
    std::mt19937 m_engine;
};

// The values index m_goodsBySector and tie parties to the goods they trade; SectorCount sizes that
// array and must stay last.
enum Sector
{
    Textile,
    Food,
    Automotive,
    Metal,
    Machinery,
    Chemicals,
    Furniture,
    SectorCount
};

// A party's sector picks which goods its declarations mostly carry.
struct PartyRow
{
    const char16_t *name;
    const char16_t *address;
    const char16_t *city;
    const char16_t *country;
    int sector;
};

// ADRESIDs are assigned in table order starting at 1, so a party's id is its index plus one. These
// rows are the office's clients, and the earlier ones get the larger client weights.
constexpr PartyRow kTurkishParties[] = {
    {u"Anadolu Tekstil San. ve Tic. A.Ş.", u"Demirtaş OSB Mustafa Karaer Cad. No: 14, Osmangazi",
     u"Bursa", u"TR", Textile},
    {u"Ege Zeytinyağı Ltd. Şti.", u"Atatürk Mah. Zeytinlik Sok. No: 7, Ayvalık", u"Balıkesir",
     u"TR", Food},
    {u"Marmara Otomotiv Yedek Parça A.Ş.", u"Gebze OSB 1600. Sok. No: 1604, Gebze", u"Kocaeli",
     u"TR", Automotive},
    {u"Çukurova Kuru Meyve İhracat Ltd. Şti.", u"Hacı Sabancı OSB Turgut Özal Blv. No: 22",
     u"Adana", u"TR", Food},
    {u"Kapadokya Halı ve Kilim San. Tic. Ltd. Şti.", u"Kayseri OSB 12. Cad. No: 9, Melikgazi",
     u"Kayseri", u"TR", Textile},
    {u"Boğaziçi Elektronik Dış Tic. A.Ş.", u"Maslak Mah. Büyükdere Cad. No: 255, Sarıyer",
     u"İstanbul", u"TR", Machinery},
    {u"Karadeniz Fındık Pazarlama A.Ş.", u"Sanayi Mah. Fındık Cad. No: 31", u"Giresun", u"TR",
     Food},
    {u"Toros Çelik Boru San. A.Ş.", u"Mersin-Tarsus OSB 5. Cad. No: 18, Akdeniz", u"Mersin", u"TR",
     Metal},
    {u"Ankara Makine İmalat Ltd. Şti.", u"OSTİM OSB 1234. Cad. No: 40, Yenimahalle", u"Ankara",
     u"TR", Machinery},
    {u"Denizli Havlu ve Ev Tekstili A.Ş.", u"Denizli OSB 3. Cad. No: 5, Honaz", u"Denizli", u"TR",
     Textile},
    {u"Gaziantep Plastik Ambalaj San. Tic. A.Ş.", u"4. OSB 83410 Nolu Cad. No: 8, Şehitkamil",
     u"Gaziantep", u"TR", Chemicals},
    {u"İnegöl Mobilya Dekorasyon Ltd. Şti.", u"Mahmudiye Mah. Mobilyacılar Sitesi No: 21, İnegöl",
     u"Bursa", u"TR", Furniture},
    {u"Kütahya Seramik Porselen A.Ş.", u"Kütahya OSB 2. Cad. No: 3", u"Kütahya", u"TR", Furniture},
    {u"Malatya Kayısı Tarım Ürünleri Ltd. Şti.", u"Yeşilyurt Mah. Kayısı Pazarı Sok. No: 11",
     u"Malatya", u"TR", Food},
    {u"Akdeniz Kimya Boya San. A.Ş.", u"Aliağa Kimya OSB 2. Sok. No: 6, Aliağa", u"İzmir", u"TR",
     Chemicals},
    {u"Trakya Cam Ev Eşyaları Ltd. Şti.", u"Çerkezköy OSB Fatih Blv. No: 27", u"Tekirdağ", u"TR",
     Furniture},
    {u"Konya Tarım Makineleri A.Ş.", u"Büyükkayacık OSB 101. Sok. No: 14, Selçuklu", u"Konya",
     u"TR", Machinery},
    {u"Efes Deri Konfeksiyon Ltd. Şti.", u"Atatürk OSB 10003. Sok. No: 2, Çiğli", u"İzmir", u"TR",
     Textile},
    {u"Hatay Alüminyum Profil San. A.Ş.", u"İskenderun OSB 8. Cad. No: 4, İskenderun", u"Hatay",
     u"TR", Metal},
    {u"Başkent Medikal Dış Tic. Ltd. Şti.", u"Kızılırmak Mah. 1443. Cad. No: 25, Çankaya",
     u"Ankara", u"TR", Machinery},
    {u"Yıldız Lastik ve Kauçuk San. A.Ş.", u"Dilovası OSB 4. Cad. No: 19, Dilovası", u"Kocaeli",
     u"TR", Automotive},
    {u"Sakarya Oto Aksam San. Tic. Ltd. Şti.", u"Sakarya 1. OSB 3. Cad. No: 12, Arifiye",
     u"Sakarya", u"TR", Automotive},
    {u"Uşak Battaniye ve İplik A.Ş.", u"Uşak OSB 7. Cad. No: 15", u"Uşak", u"TR", Textile},
    {u"Manisa Beyaz Eşya Yan San. A.Ş.", u"Manisa OSB 2. Kısım Ahmet Nazif Zorlu Cad. No: 9",
     u"Manisa", u"TR", Machinery},
};

// These take the ADRESIDs that follow the Turkish rows, in table order; partyName and describe
// both rely on that numbering.
constexpr PartyRow kForeignParties[] = {
    {u"Bremen Handels GmbH", u"Konsul-Smidt-Straße 8", u"Bremen", u"DE", Food},
    {u"Müller Automotive Teile GmbH", u"Industriestraße 42", u"Stuttgart", u"DE", Automotive},
    {u"Hamburger Textilimport KG", u"Großer Burstah 31", u"Hamburg", u"DE", Textile},
    {u"Lyon Textiles SARL", u"12 Rue de la République", u"Lyon", u"FR", Textile},
    {u"Marseille Alimentation SAS", u"45 Boulevard de Paris", u"Marseille", u"FR", Food},
    {u"Milano Moda S.r.l.", u"Via Montenapoleone 18", u"Milano", u"IT", Textile},
    {u"Torino Ricambi S.p.A.", u"Corso Giulio Cesare 290", u"Torino", u"IT", Automotive},
    {u"Shenzhen Bright Electronics Co., Ltd.", u"Nanshan District, Keji Road 88", u"Shenzhen",
     u"CN", Machinery},
    {u"Ningbo Ocean Machinery Co., Ltd.", u"Beilun District, Mingzhou Road 16", u"Ningbo", u"CN",
     Machinery},
    {u"Chicago Industrial Supply Inc.", u"233 S Wacker Dr", u"Chicago", u"US", Metal},
    {u"Texas Food Distributors LLC", u"1200 Main St", u"Houston", u"US", Food},
    {u"Moskva Torgovyi Dom OOO", u"Tverskaya ul. 12", u"Moskva", u"RU", Furniture},
    {u"Novorossiysk Agro Trade LLC", u"Sovetov ul. 40", u"Novorossiysk", u"RU", Food},
    {u"Erbil Trading Company", u"100 Metre Street", u"Erbil", u"IQ", Chemicals},
    {u"Basra General Import Co.", u"Al-Ashar Corniche", u"Basra", u"IQ", Metal},
    {u"Tebriz Bazargani Co.", u"Imam Khomeini St. 55", u"Tebriz", u"IR", Chemicals},
    {u"Manchester Home Goods Ltd.", u"Deansgate 101", u"Manchester", u"GB", Furniture},
    {u"London Fine Foods Ltd.", u"Borough High St 8", u"London", u"GB", Food},
    {u"Rotterdam Logistics B.V.", u"Waalhaven Zuidzijde 19", u"Rotterdam", u"NL", Chemicals},
    {u"Amsterdam Trade Partners B.V.", u"Keizersgracht 221", u"Amsterdam", u"NL", Food},
    {u"Madrid Cerámica S.L.", u"Calle de Alcalá 120", u"Madrid", u"ES", Furniture},
    {u"Sofia Trade EOOD", u"bul. Vitosha 30", u"Sofia", u"BG", Textile},
    {u"Bucuresti Import Export S.R.L.", u"Calea Victoriei 155", u"București", u"RO", Metal},
    {u"Dubai Gulf Trading FZE", u"Jebel Ali Free Zone, LOB 15", u"Dubai", u"AE", Machinery},
    {u"Baku Caspian Commerce MMC", u"Nizami küç. 40", u"Bakı", u"AZ", Food},
    {u"Seoul Hanil Parts Co., Ltd.", u"Gangnam-daero 310", u"Seoul", u"KR", Automotive},
    {u"Warszawa Meble Sp. z o.o.", u"ul. Marszałkowska 84", u"Warszawa", u"PL", Furniture},
    {u"Antwerpen Chemicals NV", u"Haven 1025, Scheldelaan 2", u"Antwerpen", u"BE", Chemicals},
};

struct CodeRow
{
    const char16_t *code;
    const char16_t *name;
};

// Bank codes as in money transfers.
constexpr CodeRow kBanks[] = {
    {u"0010", u"Ziraat Bankası"},
    {u"0012", u"Halkbank"},
    {u"0015", u"VakıfBank"},
    {u"0032", u"Türk Ekonomi Bankası"},
    {u"0046", u"Akbank"},
    {u"0059", u"Şekerbank"},
    {u"0062", u"Garanti BBVA"},
    {u"0064", u"Türkiye İş Bankası"},
    {u"0067", u"Yapı Kredi"},
    {u"0099", u"ING Bank"},
    {u"0111", u"QNB Finansbank"},
    {u"0134", u"DenizBank"},
    {u"0205", u"Kuveyt Türk Katılım Bankası"},
};

constexpr CodeRow kCountries[] = {
    {u"TR", u"Türkiye"},
    {u"DE", u"Almanya"},
    {u"FR", u"Fransa"},
    {u"IT", u"İtalya"},
    {u"CN", u"Çin"},
    {u"US", u"Amerika Birleşik Devletleri"},
    {u"RU", u"Rusya"},
    {u"IQ", u"Irak"},
    {u"IR", u"İran"},
    {u"GB", u"Birleşik Krallık"},
    {u"NL", u"Hollanda"},
    {u"ES", u"İspanya"},
    {u"BG", u"Bulgaristan"},
    {u"RO", u"Romanya"},
    {u"AE", u"Birleşik Arap Emirlikleri"},
    {u"AZ", u"Azerbaycan"},
    {u"KR", u"Güney Kore"},
    {u"PL", u"Polonya"},
    {u"BE", u"Belçika"},
    {u"GE", u"Gürcistan"},
    {u"SA", u"Suudi Arabistan"},
};

// Each regime code drawn from the weighted lists below appears here, so those declarations join to
// a name; the kMissing codes are chosen to be absent.
constexpr CodeRow kRegimes[] = {
    {u"1000", u"Kesin ihracat"},
    {u"2100", u"Geçici ihracat"},
    {u"3151", u"Dahilde işleme rejimi kapsamında ihracat"},
    {u"3171", u"Antrepodan yeniden ihracat"},
    {u"4000", u"Serbest dolaşıma giriş"},
    {u"4051", u"Dahilde işleme rejimi sonrası serbest dolaşıma giriş"},
    {u"4071", u"Antrepodan serbest dolaşıma giriş"},
    {u"5100", u"Dahilde işleme rejimi"},
    {u"5300", u"Geçici ithalat"},
    {u"6121", u"Hariçte işleme sonrası yeniden ithalat"},
    {u"7100", u"Antrepo rejimi"},
    {u"8000", u"Transit rejimi"},
};

constexpr CodeRow kOffices[] = {
    {u"340100", u"İstanbul Gümrük Müdürlüğü"},
    {u"340200", u"İstanbul Atatürk Havalimanı Gümrük Müdürlüğü"},
    {u"341000", u"Ambarlı Gümrük Müdürlüğü"},
    {u"340900", u"Halkalı Gümrük Müdürlüğü"},
    {u"341400", u"İstanbul Havalimanı Gümrük Müdürlüğü"},
    {u"330100", u"Mersin Gümrük Müdürlüğü"},
    {u"220100", u"Kapıkule Gümrük Müdürlüğü"},
    {u"350100", u"İzmir Gümrük Müdürlüğü"},
    {u"350200", u"İzmir Adnan Menderes Havalimanı Gümrük Müdürlüğü"},
    {u"160100", u"Bursa Gümrük Müdürlüğü"},
    {u"060100", u"Ankara Gümrük Müdürlüğü"},
    {u"070100", u"Antalya Gümrük Müdürlüğü"},
    {u"410100", u"Kocaeli Gümrük Müdürlüğü"},
    {u"270100", u"Gaziantep Gümrük Müdürlüğü"},
    {u"310100", u"İskenderun Gümrük Müdürlüğü"},
    {u"730100", u"Habur Gümrük Müdürlüğü"},
    {u"040100", u"Gürbulak Gümrük Müdürlüğü"},
};

// A code with a relative weight for Rng::weighted; only the ratios between weights matter.
struct WeightedCode
{
    const char16_t *code;
    int weight;
};

// The export and import weights each add up to 100, so each weight reads as a percentage.
constexpr WeightedCode kExportRegimes[] = {
    {u"1000", 75}, {u"2100", 8}, {u"3151", 12}, {u"3171", 5}};
constexpr WeightedCode kImportRegimes[] = {{u"4000", 58}, {u"4051", 4}, {u"4071", 12},
                                           {u"5100", 14}, {u"5300", 5}, {u"6121", 2},
                                           {u"7100", 5}};
constexpr WeightedCode kTransitRegimes[] = {{u"8000", 1}};

// Trade offices are drawn for exports and imports; border offices only for transit.
constexpr WeightedCode kTradeOffices[] = {
    {u"341000", 18}, {u"340900", 14}, {u"340200", 6}, {u"341400", 8}, {u"340100", 6},
    {u"330100", 12}, {u"350100", 9},  {u"350200", 3}, {u"160100", 7}, {u"060100", 4},
    {u"070100", 3},  {u"410100", 8},  {u"270100", 5}, {u"310100", 3}, {u"220100", 6},
    {u"730100", 3},  {u"040100", 1}};
constexpr WeightedCode kBorderOffices[] = {
    {u"220100", 40}, {u"730100", 30}, {u"040100", 15}, {u"330100", 15}};

constexpr WeightedCode kCurrencies[] = {{u"USD", 45}, {u"EUR", 40}, {u"TRY", 10}, {u"GBP", 5}};

// Codes that a customs database may hold but its lookup tables lack.
constexpr int kMissingParty = 9001;
constexpr char16_t kMissingBank[] = u"0203";
constexpr char16_t kMissingCountry[] = u"XK";
constexpr char16_t kMissingRegime[] = u"4200";
constexpr char16_t kMissingOffice[] = u"342300";

struct GoodsRow
{
    const char16_t *gtip;
    const char16_t *description;
    int sector;
};

constexpr GoodsRow kGoods[] = {
    {u"610910001000", u"Pamuklu örme tişört", Textile},
    {u"611020109000", u"Pamuklu örme kazak", Textile},
    {u"620342310000", u"Erkek kot pantolon (denim)", Textile},
    {u"620462310000", u"Kadın kot pantolon (denim)", Textile},
    {u"520942000000", u"Denim kumaş", Textile},
    {u"550951000000", u"Poliester iplik", Textile},
    {u"630260000000", u"Pamuklu havlu ve bornoz", Textile},
    {u"570110100000", u"El dokuması yün halı", Textile},
    {u"6302310000", u"Pamuklu nevresim takımı", Textile},
    {u"4203100000", u"Deri ceket", Textile},
    {u"150920000000", u"Sızma zeytinyağı", Food},
    {u"081310000000", u"Kuru kayısı", Food},
    {u"080222000000", u"Kabuğu çıkarılmış fındık", Food},
    {u"080420100000", u"Kuru incir", Food},
    {u"080620300000", u"Çekirdeksiz kuru üzüm", Food},
    {u"200290910000", u"Domates salçası", Food},
    {u"170490710000", u"Lokum", Food},
    {u"190532050000", u"Çikolatalı gofret", Food},
    {u"0902300000", u"Siyah çay", Food},
    {u"040690990000", u"Beyaz peynir", Food},
    {u"870830910000", u"Otomobil yedek parçası – fren balatası", Automotive},
    {u"870880990000", u"Otomobil yedek parçası – amortisör", Automotive},
    {u"870840200000", u"Otomobil yedek parçası – vites kutusu", Automotive},
    {u"840991000000", u"Motor parçası – piston", Automotive},
    {u"401110000000", u"Binek otomobil dış lastiği", Automotive},
    {u"851220000000", u"Far ve stop lambası", Automotive},
    {u"8708299000", u"Otomobil kaporta parçası", Automotive},
    {u"730640800000", u"Paslanmaz çelik boru", Metal},
    {u"721420000000", u"İnşaat demiri", Metal},
    {u"760421000000", u"Alüminyum profil", Metal},
    {u"732393000000", u"Paslanmaz çelik mutfak eşyası", Metal},
    {u"740811000000", u"Bakır tel", Metal},
    {u"7318150000", u"Çelik cıvata ve somun", Metal},
    {u"847130000000", u"Dizüstü bilgisayar", Machinery},
    {u"851713000000", u"Akıllı cep telefonu", Machinery},
    {u"841821100000", u"Buzdolabı", Machinery},
    {u"845011110000", u"Çamaşır makinesi", Machinery},
    {u"850440300000", u"Güç kaynağı", Machinery},
    {u"843229100000", u"Tarım makinesi – kültivatör", Machinery},
    {u"901890840000", u"Tıbbi cihaz – tansiyon aleti", Machinery},
    {u"8471300000", u"Tablet bilgisayar", Machinery},
    {u"390110100000", u"Polietilen granül", Chemicals},
    {u"390210000000", u"Polipropilen granül", Chemicals},
    {u"320890910000", u"Sentetik boya ve vernik", Chemicals},
    {u"340220900000", u"Çamaşır deterjanı", Chemicals},
    {u"392321000000", u"Polietilen ambalaj torbası", Chemicals},
    {u"940360100000", u"Ahşap ofis mobilyası", Furniture},
    {u"940161000000", u"Döşemeli ahşap koltuk", Furniture},
    {u"690721000000", u"Seramik yer karosu", Furniture},
    {u"691110000000", u"Porselen yemek takımı", Furniture},
    {u"701349100000", u"Cam su bardağı", Furniture},
    {u"9403500000", u"Yatak odası mobilyası", Furniture},
};

// Foreign party ids run from kTurkishCount + 1 to kTurkishCount + kForeignCount.
constexpr int kTurkishCount = int(std::size(kTurkishParties));
constexpr int kForeignCount = int(std::size(kForeignParties));

QString text(const char16_t *literal)
{
    // Turns the UTF-16 literals of the tables into QStrings.
    return QString::fromUtf16(literal);
}

double round2(double value)
{
    // Rounds to cents, e.g. 12.3456 becomes 1234.56, rounds to 1235 and gives 12.35.
    return std::round(value * 100.0) / 100.0;
}

QVariant dateValue(const QDate &date)
{
    // Dates are bound as text in this fixed form, with midnight as the time.
    return date.toString(u"yyyy-MM-dd 00:00:00"_s);
}

// The order matches the weights {48, 44, 8} that describe draws, so exports are the most common
// and transit the rarest.
enum Direction
{
    Export,
    Import,
    Transit
};

struct Declaration
{
    int serial = 0; // order of creation, the tie-break that keeps the sort stable
    int year = 0;
    QDate date;
    int number = 0;
    // False for the few undated rows: they get no EVRAKTARIHI, are never archived, and have no
    // registration.
    bool dated = true;
    bool crossYear = false; // documents of late December, filed in the new year
    Direction direction = Export;
    QString kind;   // BEYANTURU
    int sender = 0; // ADRESID
    int recipient = 0;
    int sector = Textile;
    QString bank;
    QString country;
    QString regime;
    QString office;
    QDate registered;
    QString registrationNo;
    // 1 once registered; 0 or, now and then, null when not, so TESCILALABILIR holds all three
    // states.
    QVariant registrable;
    int packages = 0;
    double gross = 0;
    double net = 0;
    double invoice = 0;
    QString currency;
    int items = 0;
    // Index into kGoods of the first item line; the documents name this item.
    int firstGoods = 0;
    int attachments = 0; // archived PDFs, from Pdfpath upwards
    // The first slot is written as an empty string rather than NULL, as a row whose only
    // attachment was removed would look.
    bool emptyFirstSlot = false;
};

// Item lines per declaration: mostly one to three, now and then a long one.
int itemWeight(int count)
{
    // Count 1 weighs 3600/3 + 8 = 1208, count 2 weighs 458, count 3 weighs 248 and count 10 weighs
    // 38, so one to three lines is most common and long declarations stay rare.
    return 3600 / (count * (count + 2)) + 8;
}

// A few of `total`, at least two once there are enough rows for odd ones to make sense.
int fewOf(int total, int perMille)
{
    // With 1000 rows and 10 per mille this gives 10; with 50 rows 0.5 rounds down, so the floor of
    // 2 applies; under 20 rows it gives none.
    return total >= 20 ? std::max(2, total * perMille / 1000) : 0;
}

QString partyName(int id)
{
    // Ids beyond both tables (the extra address-book parties and the missing-party codes) have no
    // name here and give an empty string.
    if (id >= 1 && id <= kTurkishCount)
        return text(kTurkishParties[id - 1].name);
    if (id > kTurkishCount && id <= kTurkishCount + kForeignCount)
        return text(kForeignParties[id - 1 - kTurkishCount].name);
    return QString();
}

// Where the archive keeps a declaration's slot-th PDF: the record page's own naming.
QString archivePath(const QString &root, const Declaration &d, int slot)
{
    // DosyaNo_bicimle gives "year/000037" for number 37, so left(4) is the year and mid(5) is the
    // six-digit number.
    const QString fileNumber = DosyaNo_bicimle(QString::number(d.year), QString::number(d.number));
    // The folders come from the document date, not from the file year. A December document filed
    // in the new year therefore lies in the previous year's folder.
    const ArchiveFolders folders =
        archiveFolders(root, d.date.toString(u"yyyy"_s), d.date.toString(u"MM"_s));
    // The slot is passed less one, so slot 1 is passed as 0.
    return folders.targetFolder + nextArchiveName(fileNumber.left(4), fileNumber.mid(5), slot - 1);
}

QStringList documentLines(const Declaration &d, int slot)
{
    // The Turkish locale writes amounts with a comma for decimals and dots for thousands, as
    // printed forms do.
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const QString fileNo = DosyaNo_bicimle(QString::number(d.year), QString::number(d.number));
    const QString amount = turkish.toString(d.invoice, 'f', 2) + u' ' + d.currency;
    const QString goods = text(kGoods[d.firstGoods].description);
    const QString gtip = text(kGoods[d.firstGoods].gtip);
    // Each slot stands for a document of its own: slot 1 the declaration, 2 the invoice, 3 the
    // packing list. Any higher slot gets the last kind, whose title depends on the direction.
    switch (slot) {
    case 1:
        return {u"GÜMRÜK BEYANNAMESİ"_s,
                u"Dosya No: "_s + fileNo,
                u"Beyan türü: "_s + d.kind,
                u"Tescil No: "_s + d.registrationNo,
                u"Tescil tarihi: "_s + d.registered.toString(u"dd.MM.yyyy"_s),
                u"Gönderici: "_s + partyName(d.sender),
                u"Alıcı: "_s + partyName(d.recipient),
                u"Rejim: "_s + d.regime + u"   Gümrük idaresi: "_s + d.office,
                u"Kap adedi: "_s + QString::number(d.packages),
                u"Brüt / net ağırlık: "_s + turkish.toString(d.gross, 'f', 2) + u" / "_s +
                    turkish.toString(d.net, 'f', 2) + u" kg"_s,
                u"Fatura tutarı: "_s + amount};
    case 2:
        return {u"FATURA"_s,
                u"Fatura tarihi: "_s + d.date.toString(u"dd.MM.yyyy"_s),
                u"Satıcı: "_s + partyName(d.sender),
                u"Alıcı: "_s + partyName(d.recipient),
                u"GTİP "_s + gtip + u"  "_s + goods,
                u"Kalem sayısı: "_s + QString::number(d.items),
                u"Toplam: "_s + amount};
    case 3:
        return {u"ÇEKİ LİSTESİ"_s,
                u"Dosya No: "_s + fileNo,
                u"Kap adedi: "_s + QString::number(d.packages),
                u"Brüt ağırlık: "_s + turkish.toString(d.gross, 'f', 2) + u" kg"_s,
                u"Net ağırlık: "_s + turkish.toString(d.net, 'f', 2) + u" kg"_s,
                u"Eşya: "_s + goods};
    default:
        return {d.direction == Export ? u"MENŞE ŞAHADETNAMESİ"_s : u"CMR TAŞIMA SENEDİ"_s,
                u"Dosya No: "_s + fileNo, u"Gönderici: "_s + partyName(d.sender),
                u"Alıcı: "_s + partyName(d.recipient), u"Eşya: "_s + goods};
    }
}

// The office's address book holds far more parties than its recent declarations name: one for
// about every twenty declarations of a large demo, from the names below, in an order of the seed.
QList<QVariantList> moreParties(int wanted, int firstId, Rng &rng)
{
    static const char16_t *const kNames[] = {
        u"Akdeniz",  u"Altın",  u"Aras",   u"Aydın",  u"Bafra",      u"Başak",   u"Bereket",
        u"Boğaziçi", u"Çağ",    u"Çınar",  u"Deniz",  u"Doğu",       u"Elif",    u"Erciyes",
        u"Ertuğrul", u"Fırat",  u"Gediz",  u"Gök",    u"Güneş",      u"Hisar",   u"Işık",
        u"İpek",     u"Kara",   u"Kartal", u"Kaya",   u"Kızılırmak", u"Köroğlu", u"Lale",
        u"Meriç",    u"Mavi",   u"Nil",    u"Orkide", u"Özgür",      u"Pamuk",   u"Polat",
        u"Selçuk",   u"Sultan", u"Şahin",  u"Toros",  u"Tuna",       u"Uludağ",  u"Vadi",
        u"Yıldız",   u"Yeşil",  u"Zümrüt", u"Ilgaz",  u"Istranca",   u"Umut",    u"Ufuk",
        u"Öncü"};
    static const char16_t *const kTrades[] = {
        u"Tekstil", u"Gıda",       u"Otomotiv", u"Makine",   u"Kimya",
        u"Mobilya", u"Elektronik", u"Plastik",  u"Ambalaj",  u"Tarım Ürünleri",
        u"Metal",   u"Cam",        u"Kağıt",    u"Lojistik", u"Yapı Malzemeleri"};
    static const char16_t *const kForms[] = {u"San. ve Tic. A.Ş.", u"Ltd. Şti.", u"Dış Tic. A.Ş.",
                                             u"İth. İhr. Ltd. Şti."};
    static const char16_t *const kCities[] = {u"İstanbul", u"İzmir", u"Bursa",     u"Ankara",
                                              u"Kocaeli",  u"Konya", u"Gaziantep", u"Mersin"};
    // Every pair of name and trade is combined with every legal form; wanted is capped here so no
    // combination repeats.
    const int combinations = int(std::size(kNames) * std::size(kTrades) * std::size(kForms));
    wanted = std::min(wanted, combinations);
    if (wanted <= 0)
        return {};
    // A stride prime to the number of combinations walks all of them once, from a seeded start.
    const int stride = 2221;
    // Only the starting point depends on the seed; the stride then fixes the rest of the order.
    int at = rng.between(0, combinations - 1);
    QList<QVariantList> rows;
    for (int i = 0; i < wanted; ++i, at = (at + stride) % combinations) {
        // at is read as mixed-radix digits. For at = 1234: name 1234 % 50 = 34, trade (1234 / 50)
        // % 15 = 9, form 1234 / 750 = 1.
        const int name = at % int(std::size(kNames));
        const int trade = (at / int(std::size(kNames))) % int(std::size(kTrades));
        const int form = at / int(std::size(kNames) * std::size(kTrades));
        // City and tax number are drawn on their own, so two parties of one name pattern need not
        // share a city.
        const QString city = text(kCities[rng.between(0, int(std::size(kCities)) - 1)]);
        // First digit 1–9 and nine digits padded with zeros give exactly ten digits, never with a
        // leading zero.
        const QString taxNo = QString::number(rng.between(1, 9)) +
                              QString::number(rng.between(0, 999999999)).rightJustified(9, u'0');
        rows.append({firstId + i,
                     text(kNames[name]) + u' ' + text(kTrades[trade]) + u' ' + text(kForms[form]),
                     u"Organize Sanayi Bölgesi "_s + QString::number(rng.between(1, 40)) +
                         u". Cad. No: "_s + QString::number(rng.between(1, 200)),
                     city, u"TR"_s, taxNo});
    }
    return rows;
}

Status insertLookups(const Database &db, const DemoOptions &options, Rng &rng)
{
    QList<QVariantList> parties;
    int id = 0;
    for (const PartyRow &p : kTurkishParties) {
        // A tax number is ten digits.
        const QString taxNo = QString::number(rng.between(1, 9)) +
                              QString::number(rng.between(0, 999999999)).rightJustified(9, u'0');
        // Ids count up from 1 in table order, the same numbering partyName and describe assume.
        parties.append({++id, text(p.name), text(p.address), text(p.city), text(p.country), taxNo});
    }
    for (const PartyRow &p : kForeignParties) {
        const QString country = text(p.country);
        QVariant taxNo;
        // About three in ten foreign parties have no tax number, leaving VERGINO null.
        if (rng.chance(0.7))
            taxNo = country + QString::number(rng.between(100000000, 999999999));
        parties.append({++id, text(p.name), text(p.address), text(p.city), country, taxNo});
    }
    // Few enough that no id reaches the codes kept for missing parties.
    parties.append(
        moreParties(std::min(options.declarations / 20 - id, kMissingParty - 1 - id), id + 1, rng));
    Status done = db.executeMany(u"INSERT INTO dbo.ADRES (ADRESID, ADI, ADRES, SEHIR, ULKEKODU, "
                                 u"VERGINO) VALUES (?, ?, ?, ?, ?, ?)"_s,
                                 parties);
    if (!done)
        return done;

    // Each lookup table is filled from its code table with the same two-column insert.
    const std::pair<QString, std::span<const CodeRow>> tables[] = {
        {u"BANKALAR"_s, kBanks},
        {u"ULKELER"_s, kCountries},
        {u"REJIMKODLARI"_s, kRegimes},
        {u"GUMRUKLER"_s, kOffices},
    };
    for (const auto &[table, rows] : tables) {
        QList<QVariantList> values;
        for (const CodeRow &row : rows)
            values.append({text(row.code), text(row.name)});
        done =
            db.executeMany(u"INSERT INTO dbo."_s + table + u" (KODU, ADI) VALUES (?, ?)"_s, values);
        if (!done)
            return done;
    }
    return {};
}

// The declarations of each year, with their dates: the current year counts only as far as it
// has gone, and each year before it a little less than the one after (the office grew).
QList<Declaration> layOutDeclarations(const DemoOptions &options, const QDate &today, Rng &rng)
{
    // Negative counts become 0, and fewer than one year becomes one.
    const int total = std::max(0, options.declarations);
    const int years = std::max(1, options.years);
    const int currentYear = today.year();

    QList<double> weights;
    double weight = 1.0;
    // Each older year weighs 0.9 of the year after it: three years weigh 1, 0.9 and 0.81, with
    // index 0 the current year.
    for (int age = 0; age < years; ++age) {
        weights.append(weight);
        weight *= 0.9;
    }
    // The current year counts only the part already gone, with at least 0.08. On day 73 of 365 it
    // weighs 0.2, so a 1000-declaration demo over three years gets counts of 104, 471 and 424.
    weights[0] *= std::max(0.08, double(today.dayOfYear()) / today.daysInYear());
    double sum = 0;
    for (double w : weights)
        sum += w;
    QList<int> counts;
    int assigned = 0;
    for (double w : weights) {
        counts.append(int(total * w / sum));
        assigned += counts.last();
    }
    // Truncation loses a few declarations; they go to the current year, so the counts always add
    // up to total (104 becomes 105 above).
    counts[0] += total - assigned;

    const QDate yearStart(currentYear, 1, 1);
    // The recent window covers the last 60 days and the last-month window the last 30. Both are
    // clamped to the start of the year so the current year's dates stay in the current year.
    const QDate recentStart = std::max(yearStart, today.addDays(-59));
    const QDate lastMonthStart = std::max(yearStart, today.addDays(-29));
    const auto dayBetween = [&rng](const QDate &from, const QDate &to) {
        return from.addDays(rng.between(0, int(from.daysTo(to))));
    };

    QList<Declaration> declarations;
    declarations.reserve(total);
    for (int age = years - 1; age >= 0; --age) {
        const int year = currentYear - age;
        const QDate first(year, 1, 1);
        const QDate last = age == 0 ? today : QDate(year, 12, 31);
        // A year of 471 declarations gets 9 late-December files, and any year under 20 gets none.
        // Because these are the first k of the year and sort before every date of the year itself,
        // number 1 is always one of them when there are any.
        const int crossYear = counts[age] >= 20 ? std::max(1, counts[age] / 50) : 0;
        for (int k = 0; k < counts[age]; ++k) {
            Declaration d;
            d.serial = int(declarations.size());
            d.year = year;
            d.crossYear = k < crossYear;
            // The current year's last declaration always falls in the last 30 days, so the recent
            // view has at least one row.
            if (age == 0 && k == counts[age] - 1)
                d.date = dayBetween(lastMonthStart, today); // the recent view is never empty
            else if (d.crossYear)
                d.date = dayBetween(QDate(year - 1, 12, 22), QDate(year - 1, 12, 31));
            else if (age == 0 && rng.chance(0.35))
                d.date = dayBetween(recentStart, today);
            else
                d.date = dayBetween(first, last);
            declarations.append(d);
        }
    }
    // File numbers run with the document dates within each year.
    std::sort(declarations.begin(), declarations.end(),
              [](const Declaration &a, const Declaration &b) {
                  // Sorting by year, then date, then serial keeps equal dates in creation order,
                  // so the numbering depends only on the seed.
                  if (a.year != b.year)
                      return a.year < b.year;
                  if (a.date != b.date)
                      return a.date < b.date;
                  return a.serial < b.serial;
              });
    // Numbers restart at 1 each year and follow the document dates within it.
    int year = 0;
    int number = 0;
    for (Declaration &d : declarations) {
        if (d.year != year) {
            year = d.year;
            number = 0;
        }
        d.number = ++number;
    }
    return declarations;
}

class Generator
{
public:
    // The Rng is seeded here and shared by everything fillDemo draws, in a fixed order.
    Generator(const DemoOptions &options, const QDate &today) : m_rng(options.seed), m_today(today)
    {
        // The index of each weight is the item count less one, which describe adds back.
        for (int count = 1; count <= std::max(1, options.maxItems); ++count)
            m_itemWeights.append(itemWeight(count));
        // The office's clients, the busier ones first.
        for (int i = 0; i < kTurkishCount; ++i)
            m_clientWeights.append(100 / (i + 2) + 3);
        // Goods indexes are grouped by sector once here so goodsFor can draw within a sector
        // directly.
        for (int g = 0; g < int(std::size(kGoods)); ++g) {
            m_goodsBySector[kGoods[g].sector].append(g);
            m_gtip.append(text(kGoods[g].gtip));
            m_description.append(text(kGoods[g].description));
        }
    }

    Rng &rng() { return m_rng; }
    const QString &gtip(int goods) const { return m_gtip.at(goods); }
    const QString &description(int goods) const { return m_description.at(goods); }

    // Mostly what the client's trade is about, now and then something else.
    int goodsFor(const Declaration &d)
    {
        // 85 percent of items come from the declaration's own sector; the rest come from all
        // goods.
        if (m_rng.chance(0.85)) {
            const QList<int> &own = m_goodsBySector[d.sector];
            return own.at(m_rng.between(0, int(own.size()) - 1));
        }
        return m_rng.between(0, int(m_gtip.size()) - 1);
    }

    void describe(Declaration &d);

private:
    Rng m_rng;
    QDate m_today;
    QList<int> m_itemWeights;
    QList<int> m_clientWeights;
    QList<int> m_goodsBySector[SectorCount];
    QList<QString> m_gtip;
    QList<QString> m_description;
    // Keyed by two-digit registration year plus office code, so each office's numbers rise through
    // a year and start afresh in the next.
    QHash<QString, int> m_registrations; // last registration number per year and office
};

void Generator::describe(Declaration &d)
{
    d.direction = Direction(m_rng.weighted(QList<int>{48, 44, 8}));
    // The weighted index is zero-based, and ADRESIDs start at 1.
    const int client = m_rng.weighted(m_clientWeights) + 1;
    const int foreign = kTurkishCount + m_rng.between(1, kForeignCount);
    // The foreign row is looked up by the same offset partyName uses.
    const auto &foreignRow = kForeignParties[foreign - kTurkishCount - 1];
    switch (d.direction) {
    case Export:
        d.kind = u"EX"_s;
        d.sender = client;
        d.recipient = foreign;
        d.country = u"TR"_s;
        d.regime = text(kExportRegimes[m_rng.weighted(kExportRegimes)].code);
        d.office = text(kTradeOffices[m_rng.weighted(kTradeOffices)].code);
        d.sector = kTurkishParties[client - 1].sector;
        break;
    case Import:
        d.kind = u"IM"_s;
        d.sender = foreign;
        d.recipient = client;
        d.country = text(foreignRow.country);
        d.regime = text(kImportRegimes[m_rng.weighted(kImportRegimes)].code);
        d.office = text(kTradeOffices[m_rng.weighted(kTradeOffices)].code);
        d.sector = kTurkishParties[client - 1].sector;
        break;
    case Transit: {
        d.kind = u"TR"_s;
        d.sender = foreign;
        // The draw covers one fewer id, and ids at or above the sender move up one. For sender 30,
        // a draw of 30 becomes 31 and 29 stays 29, so the recipient is any other foreign party,
        // never the sender.
        int other = kTurkishCount + m_rng.between(1, kForeignCount - 1);
        if (other >= foreign)
            ++other;
        d.recipient = other;
        d.country = text(foreignRow.country);
        d.regime = text(kTransitRegimes[0].code);
        d.office = text(kBorderOffices[m_rng.weighted(kBorderOffices)].code);
        // Transit goods follow the foreign sender's trade, since no client is involved.
        d.sector = foreignRow.sector;
        break;
    }
    }
    // Transit declarations never name a bank, and about one other declaration in twelve has none
    // either; an empty bank is written as null.
    if (d.direction != Transit && m_rng.chance(0.92))
        d.bank = text(kBanks[m_rng.between(0, int(std::size(kBanks)) - 1)].code);

    const double u = m_rng.unit();
    // Cubing skews the draw to small counts: u = 0.5 gives 1 + 300 = 301 packages, and only u near
    // 1 comes close to 2401.
    d.packages = 1 + int(u * u * u * 2400);
    const double v = m_rng.unit();
    // Net weight is at least 5 kg and is skewed to small loads in the same way; gross is 1 to 15
    // percent above it.
    d.net = round2(5 + v * v * v * 24000 + m_rng.unit() * 50);
    d.gross = round2(d.net * (1.01 + 0.14 * m_rng.unit()));
    d.currency = text(kCurrencies[m_rng.weighted(kCurrencies)].code);
    // Invoice value per kilo ranges from 0.8 to 30.8, never below 150. Lira invoices are then
    // scaled up by 34 so they stay in proportion to the other currencies.
    double amount = std::max(150.0, d.net * (0.8 + m_rng.unit() * 30));
    if (d.currency == u"TRY"_s)
        amount *= 34;
    d.invoice = round2(amount);

    // Registration follows the documents by a few days; the newest files are often still open.
    const bool recent = d.date.daysTo(m_today) < 14;
    // Files less than 14 days old are registered only half the time; older files 96 percent of the
    // time.
    if (m_rng.chance(recent ? 0.5 : 0.96)) {
        // Registration comes 0 to 5 days after the documents but never after today.
        d.registered = std::min(m_today, d.date.addDays(m_rng.between(0, 5)));
        const QString key = d.registered.toString(u"yy"_s) + d.office;
        int &counter = m_registrations[key];
        // The first number for a year and office starts at a random point, then each next one is 1
        // to 25 higher. The number is padded to six digits after the key and the kind, e.g.
        // counter 4518 with office 341000 and kind EX gives key + "EX004518".
        counter = counter == 0 ? m_rng.between(100, 4000) : counter + m_rng.between(1, 25);
        d.registrationNo = key + d.kind + QString::number(counter).rightJustified(6, u'0');
        d.registrable = 1;
    } else {
        // An unregistered file is mostly 0; about one in twelve leaves the column null.
        d.registrable = m_rng.chance(0.08) ? QVariant() : QVariant(0);
    }

    // The weighted index is zero-based, so the smallest count is one line; the odd rows get zero
    // lines later.
    d.items = 1 + m_rng.weighted(m_itemWeights);
    d.firstGoods = goodsFor(d);
}

QVariant nullable(const QString &value)
{
    // Empty text is written as NULL, not as an empty string.
    return value.isEmpty() ? QVariant() : QVariant(value);
}

QList<int> someOf(Rng &rng, QList<int> candidates, int count)
{
    // candidates is a copy, so the caller's list keeps its order; count above the list size takes
    // all of it.
    rng.shuffle(candidates);
    candidates.resize(std::min<qsizetype>(count, candidates.size()));
    return candidates;
}

// The stored paths lie under options.archiveRoot; the PDFs are written under writeRoot (the
// same folder, except while a demo install is built elsewhere and moved into place).
Status fillDemo(const Database &db, const DemoOptions &options, const QString &writeRoot)
{
    // Dates are taken relative to Clock::today, so each run's demo is current; the same seed gives
    // the same layout relative to the day.
    const QDate today = Clock::today();
    Generator generator(options, today);
    Rng &rng = generator.rng();

    // The lookups draw from the same Rng before the declarations, so changing the address book
    // changes every later draw as well.
    const Status lookups = insertLookups(db, options, rng);
    if (!lookups)
        return lookups;

    QList<Declaration> declarations = layOutDeclarations(options, today, rng);
    for (Declaration &d : declarations)
        generator.describe(d);
    const int count = int(declarations.size());

    // The odd rows that real data has and the windows must cope with.
    QList<int> all;
    // Only files at least 30 days old and not cross-year can lose their date. The recent view
    // keeps its rows, and the archived year opener keeps a date.
    QList<int> older; // not in the last 30 days, so the recent view keeps its rows
    for (int i = 0; i < count; ++i) {
        all.append(i);
        if (declarations[i].date.daysTo(today) >= 30 && !declarations[i].crossYear)
            older.append(i);
    }
    // About one in a hundred declarations gets no item lines, which tests a detail query that
    // finds a header without items.
    for (int i : someOf(rng, all, fewOf(count, 10)))
        declarations[i].items = 0;
    // Undated files lose their registration too, since a registration without a document date does
    // not occur.
    for (int i : someOf(rng, older, fewOf(count, 10))) {
        Declaration &d = declarations[i];
        d.dated = false;
        d.registered = QDate();
        d.registrationNo.clear();
        d.registrable = 0;
    }
    // At least three dangling references once there are 20 rows, else one per 200. k % 6 cycles
    // through the six kinds, so even three cover the sender, recipient and bank.
    const QList<int> dangling = someOf(rng, all, count >= 20 ? std::max(3, count / 200) : 0);
    for (int k = 0; k < dangling.size(); ++k) {
        Declaration &d = declarations[dangling[k]];
        switch (k % 6) {
        case 0:
            d.sender = kMissingParty;
            break;
        case 1:
            // The recipient uses the next code after the sender's, so both kinds of dangling party
            // are present.
            d.recipient = kMissingParty + 1;
            break;
        case 2:
            d.bank = text(kMissingBank);
            break;
        case 3:
            d.country = text(kMissingCountry);
            break;
        case 4:
            d.regime = text(kMissingRegime);
            break;
        default:
            d.office = text(kMissingOffice);
            break;
        }
    }

    // Archived: from Pdfpath upwards, without gaps. A file can only be archived with its date.
    // The first file of each year holds December documents and is archived, so the archive
    // shows a file whose folder year is not its file year.
    QList<int> archived;
    for (int i = 0; i < count; ++i) {
        Declaration &d = declarations[i];
        // The first file of a year is always a cross-year December file, and it is always archived
        // when dated.
        const bool yearOpener = d.crossYear && d.number == 1;
        if (d.dated && (rng.chance(0.30) || yearOpener)) {
            // One to four attachments, with weights 50:25:15:10; the slots fill from Pdfpath
            // upwards.
            d.attachments = 1 + rng.weighted(QList<int>{50, 25, 15, 10});
            // The year opener is kept out of the list, so it never becomes one of the emptied
            // files below.
            if (!yearOpener)
                archived.append(i);
        }
    }
    // Left so by removing the only attachment.
    for (int i : someOf(rng, archived, fewOf(int(archived.size()), 30))) {
        // Attachments 0 means no PDF is written for this file, though its first slot is written as
        // an empty string.
        declarations[i].attachments = 0;
        declarations[i].emptyFirstSlot = true;
    }

    // Without an archive root the stored paths are relative, under "arsiv", and no PDF is written.
    const QString storeRoot = options.archiveRoot.isEmpty() ? u"arsiv"_s : options.archiveRoot;
    // Only the first four attachment columns are written; the schema's other columns stay null,
    // matching the weights above, which allow at most four attachments.
    constexpr int kSlots = 4;
    QList<QVariantList> files;
    files.reserve(count);
    QList<QVariantList> items;
    items.reserve(qsizetype(count) * 4);
    for (int i = 0; i < count; ++i) {
        const Declaration &d = declarations[i];
        const int id = i + 1;
        QVariantList row;
        row.reserve(20 + kSlots);
        // The order of these values must match the column list below, one for one.
        row << id << d.year << d.number
            << u"ANT-"_s + QString::number(d.year) + u'-' +
                   QString::number(d.number).rightJustified(5, u'0')
            << d.kind << (d.dated ? dateValue(d.date) : QVariant())
            << (d.registered.isValid() ? dateValue(d.registered) : QVariant())
            << nullable(d.registrationNo) << d.registrable << d.sender << d.recipient
            << nullable(d.bank) << d.country << d.regime << d.office << d.packages << d.gross
            << d.net << d.invoice << d.currency;
        for (int slot = 1; slot <= kSlots; ++slot) {
            // An emptied slot is an empty string, a slot past the attachments is null; the two are
            // kept apart on purpose.
            if (slot == 1 && d.emptyFirstSlot)
                row << QVariant(QString(u""_s));
            else if (slot <= d.attachments)
                row << archivePath(storeRoot, d, slot);
            else
                row << QVariant();
        }
        files.append(std::move(row));

        for (int item = 1; item <= d.items; ++item) {
            // The first item is the one the documents name; the rest are drawn as each line is
            // written.
            const int goods = item == 1 ? d.firstGoods : generator.goodsFor(d);
            items.append({id, item, generator.gtip(goods), generator.description(goods)});
        }
    }

    // Twenty columns plus the four attachment columns must match the values of each row.
    QStringList columns = {u"DOSYAID"_s,          u"DOSYAYIL"_s,     u"DOSYANO"_s,
                           u"REFERANSNUMARASI"_s, u"BEYANTURU"_s,    u"EVRAKTARIHI"_s,
                           u"TESCILTARIHI"_s,     u"TESCILNO"_s,     u"TESCILALABILIR"_s,
                           u"GONDERICIADRESID"_s, u"ALICIADRESID"_s, u"BANKAKODU"_s,
                           u"CIKISULKEKODU"_s,    u"REJIMKODU"_s,    u"GONDERILENGUMRUKKODU"_s,
                           u"KAPADEDI"_s,         u"BRUTAGIRLIK"_s,  u"NETAGIRLIK"_s,
                           u"FATURATUTARI"_s,     u"FATURADK"_s};
    for (int slot = 1; slot <= kSlots; ++slot)
        columns.append(attachmentColumn(slot));
    // One placeholder per column, e.g. "?, ?, ?".
    const QString marks = QStringList(columns.size(), u"?"_s).join(u", "_s);
    Status done = db.executeMany(u"INSERT INTO dbo.DOSYALAR ("_s + columns.join(u", "_s) +
                                     u") VALUES ("_s + marks + u')',
                                 files);
    if (!done)
        return done;
    // The file rows are no longer needed once written, so their memory is freed before the items
    // go in.
    files.clear();
    done = db.executeMany(u"INSERT INTO dbo.KALEMLER (DOSYAID, KALEMNO, GTIP, KAPESYATANIMI) "
                          u"VALUES (?, ?, ?, ?)"_s,
                          items);
    if (!done)
        return done;
    const auto tell = [&options](const QString &what) {
        if (options.progress)
            options.progress(what);
    };
    tell(QString::number(count) + u" declarations written"_s);

    // A null archive root stops here, after the database is filled, since no folder was given for
    // the PDFs.
    if (options.archiveRoot.isEmpty())
        return {};
    int pdfs = 0;
    for (const Declaration &d : declarations)
        pdfs += d.attachments;
    int written = 0;
    QSet<QString> folders;
    for (const Declaration &d : declarations) {
        for (int slot = 1; slot <= d.attachments; ++slot) {
            // Progress is reported before the 1st, 251st, 501st PDF and so on, then once at the
            // end.
            if (written % 250 == 0)
                tell(QString::number(written) + u" of "_s + QString::number(pdfs) +
                     u" archived PDFs written"_s);
            ++written;
            // Files are written under writeRoot, while the database holds the same relative path
            // under the stored root.
            const QString path = archivePath(writeRoot, d, slot);
            const QString folder = QFileInfo(path).path();
            // Each folder is created once; mkpath succeeds if the folder already exists.
            if (!folders.contains(folder)) {
                if (!QDir().mkpath(folder))
                    return pathNotFound(folder);
                folders.insert(folder);
            }
            const Status pdf = writeSamplePdf(path, documentLines(d, slot));
            if (!pdf)
                return pdf;
        }
    }
    tell(QString::number(pdfs) + u" archived PDFs written"_s);
    return {};
}

// A sheet from the document feeder: off-white, a little skewed, with specks, form boxes and a
// stamp.
void drawScannedPage(QPainter &painter, const QSizeF &page, const QStringList &lines, quint32 grain)
{
    // The off-white fill is painted before the rotation, so the paper itself is not skewed.
    painter.fillRect(QRectF(QPointF(0, 0), page), QColor(246, 244, 236));
    // A separate engine seeded by grain keeps the specks and the skew from drawing on the demo's
    // Rng, and makes them depend on the page's text.
    std::mt19937 specks(grain);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(150, 150, 150));
    for (int i = 0; i < 90; ++i) {
        // Each coordinate is one of 10000 steps across the page.
        const double x = specks() % 10000 / 10000.0 * page.width();
        const double y = specks() % 10000 / 10000.0 * page.height();
        const double r = 0.6 + specks() % 100 / 60.0;
        painter.drawEllipse(QPointF(x, y), r, r);
    }

    // The rotation is made about the page centre, so the skew does not push the content off one
    // edge.
    painter.translate(page.width() / 2, page.height() / 2);
    // The skew lies between -0.6 and +0.6 degrees, e.g. grain % 13 = 2 gives -0.4.
    painter.rotate((int(grain % 13) - 6) / 10.0);
    painter.translate(-page.width() / 2, -page.height() / 2);

    // A margin of a twelfth of the width on each side leaves five sixths for the boxes.
    const double margin = page.width() / 12;
    const double width = page.width() - 2 * margin;
    const QColor ink(38, 38, 44);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink, 2.5));

    QFont heading = painter.font();
    heading.setBold(true);
    heading.setPointSizeF(17);
    const QRectF titleBox(margin, margin, width, page.height() / 14);
    painter.drawRect(titleBox);
    painter.setFont(heading);
    painter.drawText(titleBox, Qt::AlignCenter, lines.value(0));

    QFont body = painter.font();
    body.setBold(false);
    body.setPointSizeF(10);
    painter.setFont(body);
    // Each line gets a box a thirtieth of the page high, spaced 1.15 boxes apart.
    const double row = page.height() / 30;
    double top = titleBox.bottom() + row / 2;
    const double tableTop = page.height() * 0.72;
    painter.setPen(QPen(ink, 1.5));
    for (qsizetype i = 1; i < lines.size() && top + row <= tableTop; ++i) {
        const QRectF box(margin, top, width, row);
        painter.drawRect(box);
        painter.drawText(box.adjusted(row / 3, 0, -row / 3, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         lines.at(i));
        top += row * 1.15;
    }

    // An empty goods table at the foot of the page.
    const QRectF table(margin, tableTop, width * 0.62, page.height() * 0.18);
    // Five inner lines make six rows, and three columns split at fixed fractions of the table
    // width.
    painter.drawRect(table);
    for (int r = 1; r < 6; ++r)
        painter.drawLine(QPointF(table.left(), table.top() + table.height() * r / 6),
                         QPointF(table.right(), table.top() + table.height() * r / 6));
    for (double c : {0.12, 0.55, 0.78})
        painter.drawLine(QPointF(table.left() + table.width() * c, table.top()),
                         QPointF(table.left() + table.width() * c, table.bottom()));

    const QColor stampInk(40, 70, 160, 170);
    // The stamp sits to the right of the table, beside its middle.
    const QPointF centre(margin + width * 0.84, tableTop + page.height() * 0.09);
    const double radius = page.width() / 11;
    painter.setPen(QPen(stampInk, 4));
    painter.drawEllipse(centre, radius, radius);
    painter.drawEllipse(centre, radius * 0.8, radius * 0.8);
    // save and restore confine the stamp's translation and rotation to its text.
    painter.save();
    painter.translate(centre);
    painter.rotate(-14);
    QFont stamp = body;
    stamp.setBold(true);
    stamp.setPointSizeF(8);
    painter.setFont(stamp);
    painter.drawText(QRectF(-radius, -radius, 2 * radius, 2 * radius), Qt::AlignCenter,
                     u"GÜMRÜK\nMÜŞAVİRLİĞİ\nASLI GİBİDİR"_s);
    painter.restore();
}

struct InboxDocument
{
    QString name;
    QStringList lines;
};

// Sample scans waiting in the inbox, with names as scanners and clerks give them. Their dates,
// years and registration prefixes are taken from today, so they always look recent.
QList<InboxDocument> inboxDocuments(const QDate &today)
{
    const QString year = QString::number(today.year());
    const QString yy = today.toString(u"yy"_s);
    const QString day = today.toString(u"dd.MM.yyyy"_s);
    return {
        {u"Tarama_0001.pdf"_s,
         {u"GÜMRÜK BEYANNAMESİ"_s, u"Tescil No: "_s + yy + u"341000EX004518"_s,
          u"Gönderici: Anadolu Tekstil San. ve Tic. A.Ş."_s, u"Alıcı: Lyon Textiles SARL"_s,
          u"Eşya: Pamuklu örme tişört"_s}},
        {u"Tarama_0002.pdf"_s,
         {u"FATURA"_s, u"Fatura No: AT"_s + year + u"000871"_s, u"Tarih: "_s + day,
          u"Toplam: 48.320,00 EUR"_s}},
        {u"Tarama_0003.pdf"_s,
         {u"ÇEKİ LİSTESİ"_s, u"Kap adedi: 36 koli"_s, u"Brüt ağırlık: 812,40 kg"_s,
          u"Net ağırlık: 776,15 kg"_s}},
        {u"fatura-ege-zeytin.pdf"_s,
         {u"FATURA"_s, u"Satıcı: Ege Zeytinyağı Ltd. Şti."_s, u"Alıcı: Bremen Handels GmbH"_s,
          u"Eşya: Sızma zeytinyağı, 1.200 teneke"_s, u"Toplam: 21.600,00 EUR"_s}},
        {u"Çeki listesi "_s + year + u"-0123.pdf"_s,
         {u"ÇEKİ LİSTESİ"_s, u"Dosya No: "_s + year + u"/000123"_s,
          u"Eşya: Kuru kayısı, 18 palet"_s, u"Brüt ağırlık: 14.250,00 kg"_s}},
        {u"Menşe şahadetnamesi A.TR.pdf"_s,
         {u"A.TR DOLAŞIM BELGESİ"_s, u"İhracatçı: Marmara Otomotiv Yedek Parça A.Ş."_s,
          u"Alıcı: Müller Automotive Teile GmbH"_s,
          u"Eşya: Otomobil yedek parçası – fren balatası"_s}},
        {u"CMR Bremen Handels.pdf"_s,
         {u"CMR TAŞIMA SENEDİ"_s, u"Gönderici: Karadeniz Fındık Pazarlama A.Ş."_s,
          u"Alıcı: Bremen Handels GmbH"_s, u"Çıkış gümrüğü: Kapıkule Gümrük Müdürlüğü"_s}},
        {u"scan_"_s + today.toString(u"yyyyMMdd"_s) + u"_093512.pdf"_s,
         {u"GÜMRÜK BEYANNAMESİ"_s, u"Tescil No: "_s + yy + u"330100IM002231"_s,
          u"Gönderici: Shenzhen Bright Electronics Co., Ltd."_s,
          u"Alıcı: Boğaziçi Elektronik Dış Tic. A.Ş."_s}},
        {u"İhracat faturası 0457.pdf"_s,
         {u"FATURA"_s, u"Fatura No: TK"_s + year + u"000457"_s,
          u"Satıcı: Toros Çelik Boru San. A.Ş."_s, u"Eşya: Paslanmaz çelik boru"_s}},
        {u"Konşimento MSKU7384512.pdf"_s,
         {u"KONŞİMENTO"_s, u"Konteyner: MSKU7384512"_s, u"Yükleme limanı: Mersin"_s,
          u"Boşaltma limanı: Rotterdam"_s}},
        {u"Sigorta poliçesi.pdf"_s,
         {u"NAKLİYAT SİGORTA POLİÇESİ"_s, u"Sigortalı: Denizli Havlu ve Ev Tekstili A.Ş."_s,
          u"Sigorta bedeli: 65.000,00 USD"_s}},
        {u"Gözetim belgesi.pdf"_s,
         {u"GÖZETİM BELGESİ"_s, u"İthalatçı: Başkent Medikal Dış Tic. Ltd. Şti."_s,
          u"Eşya: Tıbbi cihaz – tansiyon aleti"_s, u"Düzenleme tarihi: "_s + day}},
    };
}

// The folder layout of a demo install: the install folder, the database file, the archive root and
// the scan inbox, all inside `folder`.
DemoInstall demoLayout(const QString &folder)
{
    const QDir dir(folder);
    return {folder, dir.filePath(u"Tovarmesk"_s), dir.filePath(u"DoraxDB.sqlite"_s),
            dir.filePath(u"Arsiv"_s), dir.filePath(u"Gelen Taramalar"_s)};
}

// Everything of a demo install, made in `staging` but pointing at `target`. The connection file
// comes last: it is what marks the demo as complete.
Status buildDemoInstall(const DemoInstall &staging, const DemoInstall &target,
                        const DemoOptions &options)
{
    // The settings files are written into the staging folder, while what they hold names target
    // paths.
    const InstallPaths paths(staging.installDir);
    // The settings, archive and inbox folders must exist before any file is written into them.
    for (const QString &folder : {paths.settingsDir(), staging.archiveRoot, staging.inbox}) {
        if (!QDir().mkpath(folder))
            return permissionDenied(folder);
    }

    // A staging folder is new, so the database file cannot exist yet; createCustomsDatabaseFile
    // would refuse it otherwise.
    const Status created = createCustomsDatabaseFile(staging.databasePath);
    if (!created)
        return created;
    {
        // The block closes the connection before the install is moved.
        Database db(u"demo-install-"_s + staging.databasePath);
        const Status opened = db.open({u"SQLITE"_s, staging.databasePath, {}, {}}, 0);
        if (!opened)
            return opened;
        DemoOptions fill = options;
        // The database stores paths under the final archive root in native form, as the record
        // page would store them.
        fill.archiveRoot = QDir::toNativeSeparators(target.archiveRoot);
        // The PDFs themselves go under the staging archive root.
        const Status filled = fillDemo(db, fill, staging.archiveRoot);
        if (!filled)
            return filled;
    }

    // The inbox files are written in the staging inbox under their own names.
    for (const InboxDocument &document : inboxDocuments(Clock::today())) {
        const Status written =
            writeSamplePdf(QDir(staging.inbox).filePath(document.name), document.lines);
        if (!written)
            return written;
    }

    // An address book to pick recipients from; sending needs an office's SMTP server, which the
    // clerk sets in "Mail Ayarları".
    const QByteArray book =
        u"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ayşe Yılmaz (Anadolu Tekstil)\r\n"
        u"EMAIL;TYPE=INTERNET,PREF:ayse.yilmaz@anadolutekstil.example\r\nEND:VCARD\r\n"
        u"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bora Kaya (Ege Lojistik)\r\n"
        u"EMAIL:operasyon@egelojistik.example\r\nEND:VCARD\r\n"
        u"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Çiğdem Öztürk\r\n"
        u"EMAIL:cigdem.ozturk@tovarmesk.example\r\nEND:VCARD\r\n"_s.toUtf8();
    const QString bookName = u"Adres Defteri.vcf"_s;
    if (Status written = writeFileReplacing(QDir(staging.folder).filePath(bookName), book);
        !written)
        return written;
    MailSettings mail;
    mail.senderName = u"Tovarmesk Gümrük Müşavirliği"_s;
    mail.senderAddress = u"arsiv@tovarmesk.example"_s;
    // The mail settings name the address book at its final place, not in staging.
    mail.addressBook = QDir::toNativeSeparators(QDir(target.folder).filePath(bookName));
    if (Status written = writeMailSettings(paths, mail); !written)
        return written;

    // The archive location and the inbox are likewise stored as target paths.
    const Status location = ArsivYeri_yaz(paths, QDir::toNativeSeparators(target.archiveRoot));
    if (!location)
        return location;
    if (Status inbox = writeInboxFolder(paths, QDir::toNativeSeparators(target.inbox)); !inbox)
        return inbox;
    // An empty placeholder file is written as part of the settings.
    const Status placeholder = writeSettingsLines(paths.placeholderFile(), {});
    if (!placeholder)
        return placeholder;
    // The connection file is written last and readable by its owner only. Its presence marks a
    // demo install as complete, so a build that fails earlier never looks finished.
    return writeSettingsLines(
        paths.connectionFile(),
        connectionSettingsLines(
            {u"SQLITE"_s, QDir::toNativeSeparators(target.databasePath), QString(), QString()}),
        true);
}

} // namespace

// Fills an open database; PDFs are written under the same root the paths are stored under.
Status fillDemoCustomsData(const Database &db, const DemoOptions &options)
{
    return fillDemo(db, options, options.archiveRoot);
}

Status writeSamplePdf(const QString &path, const QStringList &lines)
{
    // A missing application, or one without a GUI, gives a file access error rather than a crash
    // while painting.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return pathFileAccessError(path); // fonts and painting need the GUI application
    const QFileInfo info(path);
    if (!info.dir().exists())
        return pathNotFound(path);

    // The page is rendered into memory first, so a failed render never leaves a partial file at
    // `path`.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 150 dots per inch, writer.width() and height() are A4 in device pixels; all drawing
        // sizes are fractions of them.
        writer.setResolution(150);
        writer.setTitle(lines.value(0));
        writer.setCreator(u"Tarayıcı"_s);
        QPainter painter;
        if (!painter.begin(&writer))
            return pathFileAccessError(path);
        // With the fixed seed 0 the grain depends only on the text, so the same lines give the
        // same specks and skew.
        drawScannedPage(painter, QSizeF(writer.width(), writer.height()), lines,
                        qHash(lines.join(u'\n'), 0));
        painter.end();
    }

    // QSaveFile writes to a temporary file and replaces the target only on commit.
    QSaveFile file(path);
    // If the path names a folder, it is reported as already existing; any other open failure is
    // reported as denied permission.
    if (!file.open(QIODevice::WriteOnly))
        return info.isDir() ? fileAlreadyExists(path) : permissionDenied(path);
    // A short write or failed commit discards the temporary file and leaves any earlier file at
    // `path` in place.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return pathFileAccessError(path);
    return {};
}

Result<DemoInstall> prepareDemoInstall(const QString &folder, const DemoOptions &options)
{
    // The path is made absolute and cleaned so that the stored paths and the marker check use one
    // spelling.
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const DemoInstall install = demoLayout(absolute);
    // An existing connection file means a complete demo is already there, and it is reused as it
    // is.
    const QString marker = InstallPaths(install.installDir).connectionFile();
    if (QFileInfo::exists(marker))
        return install;

    const QFileInfo target(absolute);
    const QString parent = target.path();
    // The parent must exist because the staging folder is created beside the target.
    if (!QDir().mkpath(parent))
        return pathNotFound(parent);
    // An empty folder (made by hand, say) may be taken over; anything else is not ours to fill.
    if (target.exists() &&
        (!target.isDir() || !QDir(absolute).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                    QDir::Hidden | QDir::System)))
        return fileAlreadyExists(absolute);

    // The staging folder is a sibling of the target in the same parent, so the final rename moves
    // a folder within one directory.
    QTemporaryDir staging(QDir(parent).filePath(target.fileName() + u".hazirlaniyor-XXXXXX"_s));
    if (!staging.isValid())
        return permissionDenied(parent);
    if (options.progress)
        options.progress(u"building the demo in "_s + QDir::toNativeSeparators(absolute) + u" ("_s +
                         QString::number(options.declarations) + u" declarations)"_s);
    // The staging layout supplies where files are written and `install` supplies what they point
    // to. A failure leaves the staging folder to QTemporaryDir, which removes it.
    const Status built = buildDemoInstall(demoLayout(staging.path()), install, options);
    if (!built)
        return built.failure();
    // A temporary folder is private; the demo folder is an ordinary one.
    QFile::setPermissions(staging.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther);

    // An empty target folder is removed first, since the rename needs a free name.
    if (target.exists())
        QDir().rmdir(absolute);
    // Renaming the finished folder puts the whole install in place in one step.
    if (!QDir().rename(staging.path(), absolute)) {
        // Another first run may have finished in the meantime.
        if (QFileInfo::exists(marker))
            return install;
        return pathFileAccessError(absolute);
    }
    // Auto-remove is turned off because the staging path no longer holds the staging folder.
    staging.setAutoRemove(false);
    return install;
}
