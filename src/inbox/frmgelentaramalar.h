#pragma once

#include "common/settingsfiles.h"
#include "inbox/scaninbox.h"

#include <QHash>
#include <QSet>
#include <QWidget>

class Database;
class Prompter;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

// The scan inbox: the PDFs the office scanned into its inbox folder, each with the declaration
// its name gives, ticked when it can be filed. "Arşivle" files the ticked ones through the same
// store as the record page's "Kaydet", one after another.
class FrmGelenTaramalar : public QWidget
{
    Q_OBJECT

public:
    FrmGelenTaramalar(Database &db, Prompter &prompter, const InstallPaths &paths,
                      QWidget *parent = nullptr);

    // Reads the inbox folder and the declarations again.
    void Yenile();
    void CmdArsivle_Click();

    const QList<InboxScan> &scans() const { return m_scans; }
    // Whether the row of the scan is ticked.
    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    // Whether "Arşivle" is at work.
    bool isFiling() const { return m_filing; }
    // The program is ending: the filing stops after the scan at hand, telling nothing.
    void endRun() { m_closeAsked = m_filing; }

signals:
    // Scans were filed: the declarations' rows changed.
    void archiveChanged();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Database &m_db;
    Prompter &m_prompter;
    InstallPaths m_paths;
    QList<InboxScan> m_scans;
    QSet<QString> m_unticked;          // paths of ready scans the clerk left out
    QHash<QString, QString> m_lastRun; // what the last run did, by path
    bool m_filing = false;
    bool m_closeAsked = false; // the program ends during the filing
    QTimer *m_stillWriting = nullptr; // looks again once scans being written may have settled

    QLabel *LblKlasor = nullptr;
    QTableWidget *LstTaramalar = nullptr;
    QPushButton *CmdArsivle = nullptr;
};
