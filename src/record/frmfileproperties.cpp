/*
 * Builds a small modal window that shows one file's name, type, location, size, times and
 * attribute bits, and fills it from readFileProperties. GetFileProperties is the entry point. It
 * checks that the path is a file and reads the properties under a busy cursor. A missing file or a
 * failed read goes to the Prompter and no window opens. Otherwise it builds a window on the stack,
 * fills it, centres it on its screen and runs it with exec. The constructor creates the labels and
 * the four check boxes that fill and ShowFileAttributes write into, so it must run first.
 */
#include "frmfileproperties.h"
#include "platform/pictures.h"

#include "platform/busycursor.h"
#include "platform/prompter.h"
#include "platform/twips.h"
#include "record/fileproperties.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QFrame *separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLabel *valueLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Values can be selected with the mouse so they can be copied, and word wrap lets a long
    // location take more lines.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

} // namespace

frmFileProperties::frmFileProperties(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmFileProperties"_s);
    setModal(true);
    // The window lives on the stack in GetFileProperties, so deleting it on close would delete a
    // stack object.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(u"TabStrip1"_s);
    auto *page = new QFrame(tabs);
    page->setFrameShape(QFrame::NoFrame);
    tabs->addTab(page, u"&General"_s);

    auto *grid = new QGridLayout(page);
    auto *icon = new QLabel(page);
    icon->setPixmap(standardPicture(QStyle::SP_FileIcon).pixmap(32, 32));
    lblName = valueLabel(u"lblName"_s, page);
    lblType = valueLabel(u"lblType"_s, page);
    lblLocation = valueLabel(u"lblLocation"_s, page);
    lblSize = valueLabel(u"lblSize"_s, page);
    lblShortName = valueLabel(u"lblShortName"_s, page);
    lblCreated = valueLabel(u"lblCreated"_s, page);
    lblModified = valueLabel(u"lblModified"_s, page);
    lblAccessed = valueLabel(u"lblAccessed"_s, page);

    int row = 0;
    grid->addWidget(icon, row, 0);
    // The icon and the name share row 0; only then does the row count move on.
    grid->addWidget(lblName, row++, 1);
    grid->addWidget(separator(page), row++, 0, 1, 2);
    const auto addRow = [&](const QString &caption, QLabel *value) {
        grid->addWidget(new QLabel(caption, page), row, 0);
        grid->addWidget(value, row++, 1);
    };
    addRow(u"Type:"_s, lblType);
    addRow(u"Location:"_s, lblLocation);
    addRow(u"Size:"_s, lblSize);
    grid->addWidget(separator(page), row++, 0, 1, 2);
    addRow(u"MS-DOS name: name:"_s, lblShortName);
    addRow(u"Created:"_s, lblCreated);
    addRow(u"Modified: "_s, lblModified);
    addRow(u"Accessed:"_s, lblAccessed);
    grid->addWidget(separator(page), row++, 0, 1, 2);

    // Index order: Read-Only, Archive, Hidden, System; shown Read-Only and Hidden above,
    // Archive and System below.
    const QStringList captions = {u"Read-Only"_s, u"Archive"_s, u"Hidden"_s, u"System"_s};
    for (int index = 0; index < captions.size(); ++index) {
        auto *box = new QCheckBox(captions.at(index), page);
        // The names chkAttr_0 to chkAttr_3 follow index order, not the order on screen.
        box->setObjectName(u"chkAttr_"_s + QString::number(index));
        box->setEnabled(false);
        chkAttr.append(box);
    }
    auto *attributes = new QGridLayout;
    attributes->addWidget(chkAttr.at(0), 0, 0);
    attributes->addWidget(chkAttr.at(2), 0, 1);
    attributes->addWidget(chkAttr.at(1), 1, 0);
    attributes->addWidget(chkAttr.at(3), 1, 1);
    grid->addWidget(new QLabel(u"Attributes:"_s, page), row, 0, Qt::AlignTop);
    grid->addLayout(attributes, row++, 1);
    // The empty row after the attributes takes any extra height, so the rows stay packed at the
    // top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    // It may be enlarged for a long location, never made smaller than its design.
    const QSize designSize(twips(4830), twips(5460));
    setMinimumSize(designSize);
    resize(designSize);
}

void frmFileProperties::fill(const QString &path, const FileProperties &properties)
{
    // The default locale formats both the times and the grouped size.
    const QLocale locale;
    setWindowTitle(properties.name + u" Properties"_s);
    lblName->setText(properties.name);
    lblShortName->setText(properties.shortName);
    lblLocation->setText(QDir::toNativeSeparators(path));
    lblCreated->setText(formatFileTime(properties.created, locale));
    lblModified->setText(formatFileTime(properties.modified, locale));
    lblAccessed->setText(formatFileTime(properties.accessed, locale));
    lblSize->setText(formatFileSize(properties.size, locale));
    lblType->setText(properties.type);
    // Boxes are only ever checked, never cleared, so this relies on a freshly built window whose
    // boxes start unchecked.
    ShowFileAttributes(properties.attributes);
}

void frmFileProperties::ShowFileAttributes(int attributes)
{
    // The bits follow the same index order as the captions: attributes 33 (ReadOnly 1 + Archive
    // 32) checks index 0 and index 1.
    const int bits[] = {FileAttribute::ReadOnly, FileAttribute::Archive, FileAttribute::Hidden,
                        FileAttribute::System};
    for (int index = 0; index < chkAttr.size(); ++index) {
        if (attributes & bits[index])
            chkAttr.at(index)->setChecked(true);
    }
}

void frmFileProperties::GetFileProperties(const QString &path, Prompter &prompter, QWidget *parent)
{
    // A missing path gets the plain not-found box before any reading starts.
    if (!QFileInfo(path).isFile()) {
        showFileNotFound(prompter);
        return;
    }
    // The lambda scopes the busy cursor, so the normal cursor is back before any failure box
    // appears.
    const auto properties = [&path] {
        const BusyCursor busy;
        return readFileProperties(path);
    }();
    if (!properties) {
        prompter.showFailure(properties.failure());
        return;
    }
    frmFileProperties window(parent);
    window.fill(path, *properties);
    // Centres on the screen's full geometry, not its free area. For example, a screen 1920 wide at
    // x 0 and a window 400 wide gives x 760. With no screen, the window keeps its default place.
    if (const QScreen *screen = window.screen()) {
        const QRect area = screen->geometry();
        window.move(area.x() + (area.width() - window.width()) / 2,
                    area.y() + (area.height() - window.height()) / 2);
    }
    window.exec();
}
