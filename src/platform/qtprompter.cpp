#include "qtprompter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>
#include <QUrl>

namespace {

// This program's windows, the one active last at the end.
QList<QPointer<QWidget>> &activatedWindows()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

void followActiveWindow()
{
    static bool following = false;
    if (following || !qApp)
        return;
    following = true;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow *window) {
        QList<QPointer<QWidget>> &windows = activatedWindows();
        windows.removeAll(nullptr);
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = widget->windowType();
            if (widget->windowHandle() == window && type != Qt::Popup && type != Qt::ToolTip) {
                windows.removeAll(widget);
                windows.append(widget);
            }
        }
    });
}

// The window a box belongs to, so that the window system keeps the box in front of it: the
// active one. Between two windows (one just closed, the next not yet active), or while another
// program is in front, the window of this program that was active last and still shows.
QWidget *parentWindow()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    const QList<QPointer<QWidget>> &windows = activatedWindows();
    for (auto window = windows.crbegin(); window != windows.crend(); ++window) {
        if (*window && (*window)->isVisible())
            return window->data();
    }
    return nullptr;
}

QMessageBox::StandardButton standard(Button button)
{
    switch (button) {
    case Button::Ok:
        return QMessageBox::Ok;
    case Button::Yes:
        return QMessageBox::Yes;
    case Button::No:
        return QMessageBox::No;
    case Button::Cancel:
        return QMessageBox::Cancel;
    case Button::None:
        break;
    }
    return QMessageBox::NoButton;
}

} // namespace

QtPrompter::QtPrompter()
{
    followActiveWindow();
}

Button QtPrompter::showMessage(const QString &text, const QString &title, Icon icon,
                               Buttons buttons, Button defaultButton)
{
    QMessageBox box(parentWindow());
    box.setWindowTitle(title);
    // A path or value holding "<" is shown as it is, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    QMessageBox::StandardButtons standardButtons;
    for (Button button : {Button::Ok, Button::Yes, Button::No, Button::Cancel}) {
        if (buttons.testFlag(button))
            standardButtons |= standard(button);
    }
    box.setStandardButtons(standardButtons ? standardButtons : QMessageBox::Ok);
    if (defaultButton != Button::None)
        box.setDefaultButton(standard(defaultButton));
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Button::Ok;
    case QMessageBox::Yes:
        return Button::Yes;
    case QMessageBox::No:
        return Button::No;
    case QMessageBox::Cancel:
        return Button::Cancel;
    default:
        return buttons.testFlag(Button::No) ? Button::No : Button::Ok;
    }
}

QString QtPrompter::input(const QString &prompt, const QString &title, const QString &defaultText,
                          bool secret)
{
    bool accepted = false;
    const QString text = QInputDialog::getText(parentWindow(), title, prompt,
                                               secret ? QLineEdit::Password : QLineEdit::Normal,
                                               defaultText, &accepted);
    return accepted ? text : QString();
}

QString QtPrompter::openFile(const QString &title, const QString &filter, const QString &lastChoice)
{
    // Qt's own dialog matches a filter without regard to case, so "*.PDF" lists "scan.pdf" too;
    // the GTK dialog of a Linux desktop would hide it. Windows' own dialog ignores case.
#ifdef Q_OS_WIN
    const QFileDialog::Options options;
#else
    const QFileDialog::Options options = QFileDialog::DontUseNativeDialog;
#endif
    return QFileDialog::getOpenFileName(parentWindow(), title, lastChoice, filter, nullptr,
                                        options);
}

QString QtPrompter::saveFile(const QString &title, const QString &filter, const QString &start)
{
    return QFileDialog::getSaveFileName(parentWindow(), title, start, filter);
}

QString QtPrompter::chooseFolder(const QString &title, const QString &startFolder)
{
    return QFileDialog::getExistingDirectory(parentWindow(), title, startFolder);
}

bool DesktopShell::openDocument(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
