// Text quoted from a file in a message: control characters spelt out, everything else kept.
#include "core/PrintableText.h"

#include <QtTest>

class TestPrintableText : public QObject
{
    Q_OBJECT

private slots:
    void controlsSpeltOut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("printed");
        QTest::newRow("plain") << "Main Wing" << "Main Wing";
        QTest::newRow("accents and signs") << QString::fromUtf8("Aile \u00e9 \u00b0 \u00b1") << QString::fromUtf8("Aile \u00e9 \u00b0 \u00b1");
        QTest::newRow("escape sequence") << QString::fromLatin1("W\x1b[2J") << "W\\e[2J";
        QTest::newRow("nul") << QString::fromLatin1("W\0tail", 6) << "W\\x00tail";
        QTest::newRow("line ends and tab") << "a\nb\r\tc" << "a\\nb\\r\\tc";
        QTest::newRow("bell and delete") << QString::fromLatin1("\a\x7f") << "\\x07\\x7f";
        QTest::newRow("C1 control") << QString(QChar(0x9b)) + "31m" << "\\x9b31m";
    }
    void controlsSpeltOut()
    {
        QFETCH(QString, text);
        QFETCH(QString, printed);
        QCOMPARE(Printable(text), printed);
        // Printing twice changes nothing more: messages may pass a quoted name on.
        QCOMPARE(Printable(printed), printed);
    }
};

QTEST_GUILESS_MAIN(TestPrintableText)
#include "test_printabletext.moc"
