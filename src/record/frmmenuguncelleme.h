#pragma once

#include "common/declarationbody.h"
#include "common/settingsfiles.h"
#include "archive/archive.h"

#include <QMap>
#include <QWidget>

class Database;
class HandOff;
class PdfPreview;
class Prompter;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class Shell;

// One declaration file: its details, its item lines, its stored PDFs, and where the next PDF
// will be archived. PDFs are attached, opened, inspected and the last one removed from here.
class FrmMenuGuncelleme : public QWidget
{
    Q_OBJECT

public:
    // The page takes the declaration's key from the hand-off pair once, when it is opened, and
    // keeps it: a later hand-off (another page, a search) never changes what this page acts on.
    FrmMenuGuncelleme(const HandOff &handOff, Database &db, Prompter &prompter, Shell &shell,
                      const InstallPaths &paths, QWidget *parent = nullptr);

    void Form_Load();
    void sayfa_doldur();

    void CmdDosyaSec_Click();
    void cmdkaydetTasi_Click();
    void Cmdsil_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

    // The page values of the last fill.
    QString ArsivKlasoru() const { return m_arsivKlasoru; }
    QString HedefKlasor() const { return m_hedefKlasor; }
    QString DosyaNoTam() const { return m_dosyaNoTam; }
    // The DOSYAID this page shows, exactly as it was handed over.
    QString dosyaId() const { return m_dosyaId; }

    // The caption of the label with the given index.
    QString fieldLabel(int index) const;

    // The mail area: recipients, subject, what to do with the mail, and its buttons.
    struct MailArea
    {
        QComboBox *to = nullptr;
        QComboBox *cc = nullptr;
        QComboBox *bcc = nullptr;
        QPlainTextEdit *subject = nullptr;
        QCheckBox *show = nullptr;
        QCheckBox *send = nullptr;
        QPushButton *fillAddresses = nullptr;
        QPushButton *mail = nullptr;
        QPushButton *settings = nullptr;
    };
    const MailArea &mailArea() const { return m_mail; }
    // The stored paths as the page lists them, one per line, as stored.
    QStringList storedPathLines() const;
    // The declaration as the page's boxes and lists hold it now.
    DeclarationSummary summary() const;
    // While held, the page does not close: work that waits for an answer runs on it.
    void holdOpen(bool held) { m_heldOpen = held; }
    bool isHeldOpen() const { return m_heldOpen; }
    // The file chosen to be stored and not stored yet; "" when none is.
    QString unsavedChoice() const;

signals:
    void closed();
    // A store or a removal changed the declaration's row: the main list may show it stale.
    void archiveChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // A file dropped anywhere on the page, fields included, lands here: the fields take none.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildFields(QWidget *area);
    void buildAttachmentArea(QWidget *area);
    void buildMailArea(QWidget *area);
    QLineEdit *field(const QString &name, bool readOnly, QWidget *parent);
    void choose(const QString &path);
    void restorePlace();
    void keepPlace();
    void showStoreOutcome(const StoreOutcome &outcome, const StoreRequest &request);
    QString selectedStoredPath() const;
    ShownPdfs shownPdfs() const;
    // Refills the page and tells the clerk that the record changed elsewhere.
    void showChangedElsewhere();
    void openDocument(const QString &path);
    // The preview beside the page, shown or put away with "Önizleme".
    void showPreview(bool shown);
    // Previews the stored PDF selected in the list, else the chosen file, else nothing.
    void followPage();
    void previewFile(const QString &path);
    // While held the preview lets go of its file, so that the archive can move, copy or remove
    // it; let go, it shows what the page points at by then.
    void holdPreview(bool held);

    const QString m_dosyaId;
    Database &m_db;
    Prompter &m_prompter;
    Shell &m_shell;
    InstallPaths m_paths;

    QString m_arsivKlasoru;
    QString m_hedefKlasor;
    QString m_beyanYili;
    QString m_beyanAyi;
    QString m_beyanGunu;
    QString m_dosyaNoTam;
    bool m_hasDate = false;
    QStringList m_shownPaths;     // the stored paths as the last fill read them
    FileIdentity m_shownLastFile; // and what identified the last one's file then
    QString m_lastChoice;         // the file dialog remembers the file chosen last on this page
    bool m_placed = false;        // put where the last page was, at its first showing

    QMap<int, QLabel *> lblFieldLabel;
    QMap<QString, QLineEdit *> m_fields; // record fields by the result column they show

    QLineEdit *txtID = nullptr;
    QLineEdit *TxtDosyaNo = nullptr;
    QLineEdit *TxtDosyaNo2 = nullptr;
    QLineEdit *txtBEYANNAME_TARIHI = nullptr;
    QListWidget *LstKAPESYATANIMI = nullptr;
    QListWidget *LstGTIP = nullptr;

    QPlainTextEdit *txtDokumanYer = nullptr;
    QPlainTextEdit *txtKaydedilecekDokumanYer = nullptr;
    QLineEdit *txtDokumanAdi = nullptr;
    QLineEdit *txtKaydedilecekDokumanAdi = nullptr;
    QListWidget *LstPath = nullptr;

    QPlainTextEdit *TxtMailBaslik = nullptr;
    MailArea m_mail;
    bool m_heldOpen = false;

    QSize m_designSize;
    QSize m_leastSize; // the design size, bounded by the room on the screen
    PdfPreview *m_preview = nullptr;
    QPushButton *m_previewButton = nullptr;
    int m_widthWithoutPreview = 0; // the page's width before the preview was shown
    int m_widthWithPreview = -1;   // and the width the preview gave it
    QString m_previewPath;         // what the preview shows, or would show if it were out
    bool m_previewHeld = false;
};
