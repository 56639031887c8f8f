#include "platform/twips.h"

#include <QApplication>
#include <QTest>

class TestTwips : public QObject
{
    Q_OBJECT

    const QFont m_font = QApplication::font();

private slots:
    void initTestCase()
    {
        qInfo("%s, %d px: %.3f times as wide as 8-point MS Sans Serif",
              qPrintable(QFontInfo(m_font).family()), QFontInfo(m_font).pixelSize(),
              fontWidthRatio());
    }
    void cleanup() { QApplication::setFont(m_font); }

    // A font twice as large gets twice the room, in single sizes and in rectangles alike.
    void sizesFollowTheFont()
    {
        QFont font = m_font;
        font.setPixelSize(12);
        QApplication::setFont(font);
        const int normal = twips(14400);
        QVERIFY(normal > 960); // 14400 twips are 960 pixels at 96 dpi in the original font
        QCOMPARE(twipsRect(1440, 720, 14400, 2880),
                 QRect(twips(1440), twips(720), normal, twips(2880)));
        font.setPixelSize(24);
        QApplication::setFont(font);
        // Within 5 %: a hinted face (Windows hints its fonts) rounds each letter's advance to
        // whole pixels, which weighs more at the smaller size.
        QVERIFY2(qAbs(twips(14400) - 2 * normal) <= 2 * normal * 5 / 100,
                 qPrintable(QString::number(twips(14400)) + u" for "_qs + QString::number(normal)));
    }
};

QTEST_MAIN(TestTwips)
#include "tst_twips.moc"
