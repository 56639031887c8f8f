/*
 * Builds the shared layout of the picker and results windows and the wiring each subclass reuses.
 * The constructor stacks the criterion line, the framed DataGrid, the count label and the button
 * row in m_layout; subclasses extend it by index or through m_buttons. Clicking Tamam and
 * activating a grid row both reach the subclass's CmdTamam_Click. showResult loads a query result
 * into the grid's model, currentText reads trimmed cells of the current row, and any close,
 * whether by Kapat, Esc or the window frame, emits closed.
 */
#include "gridwindow.h"
#include "platform/pictures.h"

#include "common/countline.h"
#include "platform/busycursor.h"
#include "platform/datagrid.h"
#include "platform/ownedwindow.h"
#include "platform/prompter.h"
#include "platform/resultsetmodel.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

GridWindow::GridWindow(const QString &objectName, const QString &caption, const QList<int> &widths,
                       const QString &widthsKey, Prompter &prompter, QWidget *parent)
    : QWidget(parent, kOwnedWindowFlags & ~Qt::WindowMaximizeButtonHint), m_prompter(prompter)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowIcon(standardPicture(QStyle::SP_FileDialogContentsView));

    Label1 = new QLabel(u"Seçim Kriterleri:"_s, this);
    Label1->setObjectName(u"Label1"_s);
    TxtSecimKriteri = new QLineEdit(this);
    TxtSecimKriteri->setObjectName(u"TxtSecimKriteri"_s);
    TxtSecimKriteri->setEnabled(false);
    QFont bold = TxtSecimKriteri->font();
    bold.setBold(true);
    TxtSecimKriteri->setFont(bold);
    // Disabled, as only the window writes it, yet to be read at a glance.
    QPalette readable = TxtSecimKriteri->palette();
    // The disabled text colour is set to the active one, so the greyed box still shows its text at
    // full strength.
    readable.setColor(QPalette::Disabled, QPalette::Text,
                      readable.color(QPalette::Active, QPalette::Text));
    TxtSecimKriteri->setPalette(readable);
    auto *criterion = new QHBoxLayout;
    criterion->addWidget(Label1);
    criterion->addWidget(TxtSecimKriteri, 1);

    FrameDosyaArastir = new QFrame(this);
    FrameDosyaArastir->setObjectName(u"FrameDosyaArastir"_s);
    FrameDosyaArastir->setFrameShape(QFrame::StyledPanel);
    fg1 = new DataGrid(u"fg1"_s, widths, widthsKey, FrameDosyaArastir);
    auto *frame = new QVBoxLayout(FrameDosyaArastir);
    frame->setContentsMargins(4, 4, 4, 4);
    frame->addWidget(fg1);

    LblCount = countLabel(this);

    const auto pictureButton = [this](const QString &name, const QString &text,
                                      QStyle::StandardPixmap picture) {
        auto *button = new QPushButton(standardPicture(picture), text, this);
        button->setObjectName(name);
        button->setIconSize(QSize(24, 24));
        return button;
    };
    // The captions begin with nineteen blanks, room for the picture.
    CmdTamam =
        pictureButton(u"CmdTamam"_s, u"                   Tamam"_s, QStyle::SP_DialogOkButton);
    CmdKapat =
        pictureButton(u"CmdKapat"_s, u"                   Kapat"_s, QStyle::SP_DialogCloseButton);
    m_buttons = new QHBoxLayout;
    m_buttons->addWidget(CmdTamam);
    m_buttons->addWidget(CmdKapat);
    m_buttons->addStretch();

    m_layout = new QVBoxLayout(this);
    m_layout->addLayout(criterion);
    // Stretch factor 1 gives all extra height to the grid frame, not to the lines or buttons.
    m_layout->addWidget(FrameDosyaArastir, 1);
    m_layout->addWidget(LblCount);
    m_layout->addLayout(m_buttons);

    connect(CmdTamam, &QPushButton::clicked, this, [this] { CmdTamam_Click(); });
    // The lambdas call the virtual CmdTamam_Click, so each subclass's own version runs for the
    // button and for a row alike.
    connect(fg1, &DataGrid::rowActivated, this, [this] { CmdTamam_Click(); });
    connect(CmdKapat, &QPushButton::clicked, this, &QWidget::close);
}

void GridWindow::showResult(Result<ResultSet> rows, const QStringList &titles)
{
    // On failure the grid is first reset to an empty result under the given titles and the count
    // cleared, so no earlier rows remain when the failure box appears.
    if (!rows) {
        fg1->resultModel()->setResult(ResultSet(titles, {}));
        LblCount->clear();
        m_prompter.showFailure(rows.failure());
        return;
    }
    // The count is read before the result is moved into the model, since rows is no longer usable
    // after the move.
    LblCount->setText(countLine(rows->rowCount()));
    fg1->resultModel()->setResult(std::move(rows).value());
}

QString GridWindow::currentText(int column) const
{
    const int row = fg1->currentRow();
    // A negative row means no current row; the model is not touched then.
    return row < 0 ? QString() : fg1->resultModel()->text(row, column).trimmed();
}

void GridWindow::closeEvent(QCloseEvent *event)
{
    // Every close reaching here is accepted, then closed is emitted, so the owner hears of it by
    // any route: Kapat, Esc or the frame.
    event->accept();
    emit closed();
}

void GridWindow::keyPressEvent(QKeyEvent *event)
{
    // Only a plain Esc closes; Esc with a modifier and all other keys go on to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QWidget::keyPressEvent(event);
}
