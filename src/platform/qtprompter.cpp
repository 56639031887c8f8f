#include "qtprompter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTreeView>
#include <QPointer>
#include <QWindow>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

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

// Room for the title in the box's title bar: the window manager cuts what its width cannot
// hold ("Silme ...lümü"). The bar's font is larger and bolder than the box's, and beside the
// title stand the window's icon and buttons.
int titleWidth(const QString &title, const QWidget &box)
{
    QFont font = box.font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    const int wanted = QFontMetrics(font).horizontalAdvance(title) + 160;
    const QScreen *screen = box.screen();
    return screen ? std::min(wanted, screen->availableGeometry().width() - 40) : wanted;
}

// Qt's own file dialog, as large as its texts need within the screen, with no column cut.
void fitFileDialog(QFileDialog &dialog)
{
    if (const QScreen *screen = dialog.screen()) {
        const QRect room = screen->availableGeometry();
        dialog.resize(std::min(880, room.width() - 40), std::min(520, room.height() - 40));
    }
    for (QTreeView *view : dialog.findChildren<QTreeView *>()) {
        QHeaderView *header = view->header();
        if (header->count() < 2)
            continue;
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

QFileDialog::Options dialogOptions()
{
    // Qt's own dialog matches a filter without regard to case, so "*.PDF" lists "scan.pdf" too;
    // the GTK dialog of a Linux desktop would hide it. Windows' own dialog ignores case.
#ifdef Q_OS_WIN
    return {};
#else
    return QFileDialog::DontUseNativeDialog;
#endif
}

// Runs the dialog; the chosen path, or "" when cancelled.
QString chosenIn(QFileDialog &dialog)
{
    dialog.setOptions(dialog.options() | dialogOptions());
    if (dialog.testOption(QFileDialog::DontUseNativeDialog))
        fitFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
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
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(
            new QSpacerItem(titleWidth(title, box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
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
    QFileDialog dialog(parentWindow(), title, lastChoice, filter);
    dialog.setObjectName(u"DosyaSec"_s);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return chosenIn(dialog);
}

QString QtPrompter::saveFile(const QString &title, const QString &filter, const QString &start)
{
    QFileDialog dialog(parentWindow(), title, start, filter);
    dialog.setObjectName(u"FarkliKaydet"_s);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return chosenIn(dialog);
}

QString QtPrompter::chooseFolder(const QString &title, const QString &startFolder)
{
    QFileDialog dialog(parentWindow(), title, startFolder);
    dialog.setObjectName(u"KlasorSec"_s);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return chosenIn(dialog);
}

bool DesktopShell::openDocument(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
