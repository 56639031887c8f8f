#pragma once

#include "mail/mailwindow.h"

#include <QObject>

#include <memory>

class FrmMenuGuncelleme;
class Prompter;

// The mail area of a record page: its address lists filled from the address book, and the
// declaration's stored PDFs mailed with a summary of it, shown, sent or both.
class PageMail : public QObject
{
    Q_OBJECT

public:
    PageMail(FrmMenuGuncelleme &page, Prompter &prompter, const InstallPaths &paths);
    ~PageMail() override;

    void CmdMailAdresDoldur_Click();
    void CmdMailAt_Click();
    void CmdMailAyarlari_Click();

    // The page's mail client, made on its first use.
    WindowMailClient &client();

private:
    FrmMenuGuncelleme &m_page;
    Prompter &m_prompter;
    InstallPaths m_paths;
    std::unique_ptr<WindowMailClient> m_client;
};
