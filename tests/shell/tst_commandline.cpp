/*
 * Checks how program arguments become actions and how those actions travel as short text messages.
 * Arguments are parsed against a fixed working directory, and each resulting action is written out
 * as its message or as a marker, so a row can compare plain strings. The message rows go the other
 * way: an accepted message must come back byte for byte after decoding and encoding, and a
 * malformed one must give no action. The last test opens the real help box and reads it from
 * inside its own modal loop.
 */
#include "shell/CommandLine.h"
#include "shell/CommandLineHelp.h"
#include "shell/CommandLineMessage.h"

#include <QMessageBox>
#include <QTimer>
#include <QtTest>

namespace {

// An action as its hand-over message, or a marker for those that never travel.
QString Describe(const CommandLineAction &a)
{
    // The two kinds of help differ only in value: the rows below get 1 from --help and the box
    // from -h.
    if (a.kind == CommandLineAction::Help)
        return a.value == 1 ? QStringLiteral("<help on stdout>") : QStringLiteral("<help box>");
    if (a.kind == CommandLineAction::Version)
        return QStringLiteral("<version>");
    // An action the encoder refuses shows up as text in the failed comparison, instead of an empty
    // optional being read.
    return QString::fromUtf8(EncodeCommandLineMessage(a).value_or("<not sendable>"));
}

QStringList DescribeAll(const std::vector<CommandLineAction> &actions)
{
    // The order is kept, so a row also checks that actions come out in the order of their
    // arguments.
    QStringList out;
    for (const auto &a : actions)
        out << Describe(a);
    return out;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("expected");
        // Longer than the 4096 characters an argument may hold. The row that uses it expects no
        // open action, and the switch after it still read.
        const QString longName(5000, u'n');

        QTest::newRow("capitals match") << QStringList{"-S", "200", "-Read", "-READBUF", "-sToP"}
                                        << QStringList{"speed 200", "command 16", "command 17", "command 18"};
        // A number out of range is still consumed: 300 must not come back as the name of a file to
        // open.
        QTest::newRow("-v 300 skips its number") << QStringList{"-v", "300", "-read"} << QStringList{"command 16"};
        QTest::newRow("-v abc skips its number") << QStringList{"-v", "abc", "-read"} << QStringList{"command 16"};
        QTest::newRow("-v last") << QStringList{"-read", "-v"} << QStringList{"command 16"};
        // The element after -v is taken whatever it looks like, so -read is used up as a bad
        // number and no action is left.
        QTest::newRow("-v takes a switch as its number") << QStringList{"-v", "-read"} << QStringList{};
        // Only the upper end is refused here. A negative number passes the parser and goes into
        // the message as it is.
        QTest::newRow("-v -5 is sent negative") << QStringList{"-v", "-5"} << QStringList{"volume -5"};
        QTest::newRow("-v $FF") << QStringList{"-v", "$FF"} << QStringList{"volume 255"};
        // Hex fills 32 bits and is then read as signed: 0x1f is 16 + 15 = 31, while $FFFFFFFF
        // becomes -1, which is not above 255 and so passes.
        QTest::newRow("hex forms") << QStringList{"-p", "0x1f", "-p", "X1F", "-p", "x0", "-s", "$FFFFFFFF"}
                                   << QStringList{"pitch 31", "pitch 31", "pitch 0", "speed -1"};
        QTest::newRow("hex takes no sign") << QStringList{"-p", "-$5", "-p", "-0x5"} << QStringList{};
        // A leading zero does not mean octal: 0255 is 255.
        QTest::newRow("leading blanks, sign") << QStringList{"-s", "  12", "-s", "+7", "-s", "0255"}
                                              << QStringList{"speed 12", "speed 7", "speed 255"};
        QTest::newRow("nothing may follow the number")
            << QStringList{"-s", "12 ", "-s", "1e2", "-s", "0x", "-s", "$", "-s", "-", "-s", "0x1G"}
            << QStringList{};
        // Three of the four drop out: 256 is one above the limit, 2147483648 one above the largest
        // signed 32-bit number, and $100000000 needs 33 bits. The lowest 32-bit number still fits.
        QTest::newRow("256 and beyond 32 bits")
            << QStringList{"-s", "256", "-s", "2147483648", "-s", "$100000000", "-s", "-2147483648"}
            << QStringList{"speed -2147483648"};
        // Both the empty string and the bare pair of quotes vanish before -v looks for its number,
        // so it finds 5.
        QTest::newRow("empty elements are no arguments") << QStringList{"-v", "", "\"\"", "5"}
                                                          << QStringList{"volume 5"};
        // Help ends the pass but does not undo it: a.txt before it is still opened, b.txt after it
        // is not.
        QTest::newRow("a.txt -h b.txt") << QStringList{"a.txt", "-h", "b.txt"}
                                        << QStringList{"open /home/u/docs/a.txt", "<help box>"};
        QTest::newRow("-h ends the pass") << QStringList{"-H", "-exit"} << QStringList{"<help box>"};
        QTest::newRow("GNU aliases") << QStringList{"-read", "--help", "-exit"}
                                     << QStringList{"command 16", "<help on stdout>"};
        QTest::newRow("--version") << QStringList{"--VERSION", "-read"} << QStringList{"<version>"};
        QTest::newRow("path with blanks is one name")
            << QStringList{"my file.txt", "-read"} << QStringList{"open /home/u/docs/my file.txt", "command 16"};
        QTest::newRow("quotes are dropped") << QStringList{"\"my file\".txt"}
                                            << QStringList{"open /home/u/docs/my file.txt"};
        // Names are resolved against the /home/u/docs that parse() passes in: ".." leads to
        // /home/u, "./" disappears, and "sub/" loses its final slash.
        QTest::newRow("relative names become absolute")
            << QStringList{"../books/./kniga.txt", "/abs/книга.RTF", "sub/"}
            << QStringList{"open /home/u/books/kniga.txt", "open /abs/книга.RTF", "open /home/u/docs/sub"};
        // The Е of "-Еxit" is Cyrillic. Case is ignored for Latin letters, but a look-alike does
        // not match the switch, so the element counts as a file name.
        QTest::newRow("a switch with a non-Latin capital is a name")
            << QStringList{"-rEAD", "-Еxit"} << QStringList{"command 16", "open /home/u/docs/-Еxit"};
        QTest::newRow("-exit") << QStringList{"-EXIT", "-read"} << QStringList{"exit", "command 16"};
        QTest::newRow("name too long for a path is skipped") << QStringList{longName, "-read"}
                                                             << QStringList{"command 16"};
        QTest::newRow("name with a line end is skipped") << QStringList{"a\nb.txt", "-stop"}
                                                         << QStringList{"command 18"};
    }

    void parse()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, expected);
        // The directory is given, not taken from the process, so the expected paths hold wherever
        // the test runs.
        QCOMPARE(DescribeAll(ParseCommandLine(args, "/home/u/docs")), expected);
    }

    void argumentsHoldAtMost4096Characters()
    {
        QCOMPARE(CommandLineArgument(QString(5000, u'a'))->size(), MaxArgumentLength);
        QCOMPARE(*CommandLineArgument(" -read "), QStringLiteral(" -read "));   // blanks belong to it
    }

    void messagesTravelUnchanged_data()
    {
        QTest::addColumn<QString>("message");
        for (const char *m : {"command 16", "command 17", "command 18", "speed 200", "volume -5", "pitch 0",
                              "speed -2147483648", "exit", "activate", "open /home/u/my file.txt",
                              "open /книги/Война и мир.rtf"})
            QTest::newRow(m) << QString::fromUtf8(m);
    }

    void messagesTravelUnchanged()
    {
        QFETCH(QString, message);
        // Each message has one spelling only. If the decoder accepted a second one, encoding would
        // give back different bytes.
        const auto action = DecodeCommandLineMessage(message.toUtf8());
        QVERIFY(action);
        QCOMPARE(EncodeCommandLineMessage(*action), message.toUtf8());
    }

    void malformedMessagesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("message");
        // Numbers must be in the form the encoder writes, so "+5", "05" and a doubled blank are
        // refused although their value is clear. Paths must be absolute and already normalized.
        // The length 13 is given because the text holds a zero byte, at which a plain literal
        // would end. The long path is one byte over the limit, counting its slash.
        const QByteArray cases[] = {
            "", " ", "EXIT", "exit now", "activate ", "speed", "speed ", "speed 256", "speed +5", "speed 05",
            "speed  5", "speed 5 ", "speed 0x10", "speed 99999999999", "command 30", "command 8",
            "command 16 ", "read", "open", "open ", "open relative.txt", "open /a/../b.txt", "open /a//b",
            "open /tmp/a\rb", QByteArray("open /tmp/a\0b", 13), "open /tmp/\xff\xfe.txt",
            "open /" + QByteArray(MaxHandedPathBytes, 'a'), QByteArray("\0\0\0", 3), "\x01\x02garbage"};
        // Percent encoding makes control and invalid bytes printable in the row's name, and the
        // cut keeps the longest path readable.
        for (const QByteArray &m : cases)
            QTest::newRow(m.toPercentEncoding().left(40).constData()) << m;
    }

    void malformedMessagesAreRefused()
    {
        QFETCH(QByteArray, message);
        QVERIFY(!DecodeCommandLineMessage(message));
    }

    void helpBoxHasItsCaptionAndText()
    {
        QString title, text;
        // Queued before the box opens, because ShowCommandLineHelp() returns only after the box is
        // closed. The timer fires in the box's own event loop, copies what is shown and accepts
        // it. If another widget is modal, both strings stay empty and the comparisons fail.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            title = box->windowTitle();
            text = box->text();
            box->accept();
        });
        ShowCommandLineHelp();
        QCOMPARE(title, QStringLiteral("Командная строка Ondravelix"));
        QCOMPARE(text, CommandLineHelpText());
        QVERIFY(!text.contains(u'\r'));
        const QStringList lines = text.split(u'\n');
        QCOMPARE(lines.size(), 15);
        QCOMPARE(lines[0], QStringLiteral("Ondravelix [-read -stop -readbuf -s n -v n -p n -h -exit] [filename]"));
        QCOMPARE(lines[2], QStringLiteral("-read\t\tЧтение загруженного файла;"));
        QCOMPARE(lines[14], QStringLiteral("Путь, содержащий пробелы, заключается в двойные кавычки."));
    }
};

// Creates a QApplication, which the message box needs. The moc file is included below because the
// Q_OBJECT class lives in this source file.
QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
