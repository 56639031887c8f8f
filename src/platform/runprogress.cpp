/*
 * Shows a run's progress in a window-modal dialog that never closes or resets by itself. Callers
 * step() before each item, settle() after it, poll stopAsked(), and close() at the end. The
 * destructor repeats close() harmlessly because the QPointer is null by then.
 */
#include "runprogress.h"

#include <QCoreApplication>

RunProgress::RunProgress(QWidget *parent, const QString &objectName, const QString &title,
                         int total)
    : m_dialog(new QProgressDialog(parent))
{
    m_dialog->setObjectName(objectName);
    m_dialog->setWindowTitle(title);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setRange(0, total);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    // Qt made this connection by name; it can only be undone by name.
    QObject::disconnect(m_dialog, SIGNAL(canceled()), m_dialog, SLOT(cancel()));
    // Cancel only records the request. The null button text hides the button, so it cannot be
    // pressed a second time.
    QObject::connect(m_dialog, &QProgressDialog::canceled, m_dialog, [this] {
        m_stopAsked = true;
        m_dialog->setCancelButtonText(QString());
    });
}

RunProgress::~RunProgress()
{
    close();
}

void RunProgress::close()
{
    delete m_dialog.data();
}

void RunProgress::step(int done, const QString &label)
{
    if (!m_dialog)
        return;
    m_dialog->setLabelText(label);
    m_dialog->setValue(done);
    m_dialog->show();
    QCoreApplication::processEvents();
}

void RunProgress::settle()
{
    QCoreApplication::processEvents();
}
