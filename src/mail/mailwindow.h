#pragma once

#include "mail/mailclient.h"

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>

class Prompter;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;

// Runs `work` (a mail going out) off the interface thread while a window-modal note over `over`
// says so; the windows stay painted and answer. The note's "İptal", Esc or close button sets
// the flag handed to the work, which is to end as soon as it can. Returns what the work returned.
Status whileSending(QWidget *over,
                    const std::function<Status(const std::atomic_bool &cancel)> &work);

// The program's own mail window: the recipients (the address book's names offered as they are
// typed), the subject, the attached files and the body as it will read, to check, change and
// send or save.
class FrmMailGonder : public QWidget
{
    Q_OBJECT

public:
    FrmMailGonder(MailClient &client, const MailItem &item, Prompter &prompter,
                  QWidget *parent = nullptr);

    // The item as the window's fields make it now.
    MailItem item() const;

    void CmdGonder_Click();
    void CmdFarkliKaydet_Click();

signals:
    void sent();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *recipientField(const QString &name, const QStringList &names);
    void showFailure(const Failure &failure);

    MailClient &m_client;
    Prompter &m_prompter;
    MailItem m_item;
    bool m_sending = false;

    QLineEdit *TxtKime = nullptr;
    QLineEdit *TxtBilgi = nullptr;
    QLineEdit *TxtGizli = nullptr;
    QLineEdit *TxtKonu = nullptr;
    QListWidget *LstEkler = nullptr;
    QTextBrowser *TxtIcerik = nullptr;
};

// The mail client of a window: it shows an item in FrmMailGonder, a child of that window.
class WindowMailClient : public MailClient
{
public:
    WindowMailClient(InstallPaths paths, Prompter &prompter, QWidget *window);

    Status display(const MailItem &item) override;
    // The window showing the item made last, while it is open.
    FrmMailGonder *shownWindow() const { return m_shown; }

private:
    Prompter &m_prompter;
    QWidget *m_window;
    QPointer<FrmMailGonder> m_shown;
};

// Tells the clerk about a mail that could not go: one the clerk stopped in a short note, a
// refusal of what was typed or set in a "hata" box, any other failure in the general failure box.
void showMailFailure(Prompter &prompter, const Failure &failure);
