#include "platform/VirtualKeys.h"

#include <QSet>
#include <QtTest>

// The one table between stored hotkey values, Qt's key events and X keysyms.
class TestVirtualKeys : public QObject {
    Q_OBJECT

private slots:
    // Every class of key: the stored value, how it is shown, the keysym it is
    // grabbed as, and the Qt key event that records it.
    void keys_data()
    {
        QTest::addColumn<uint>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("keysym");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        using M = Qt::KeyboardModifiers;
        const M none;
        const M ctrl(Qt::ControlModifier), shift(Qt::ShiftModifier), alt(Qt::AltModifier);
        const M pad(Qt::KeypadModifier);
        QTest::newRow("F11 (hotSpeak)") << 122u << "F11" << 0xffc8u << int(Qt::Key_F11) << none;
        QTest::newRow("F12 (hotStop)") << 123u << "F12" << 0xffc9u << int(Qt::Key_F12) << none;
        QTest::newRow("Ctrl+F5 (hotHide)") << 628u << "Ctrl+F5" << 0xffc2u << int(Qt::Key_F5) << ctrl;
        QTest::newRow("Ctrl+F6 (hotShow)") << 629u << "Ctrl+F6" << 0xffc3u << int(Qt::Key_F6) << ctrl;
        QTest::newRow("F1") << 0x70u << "F1" << 0xffbeu << int(Qt::Key_F1) << none;
        QTest::newRow("F24") << 0x87u << "F24" << 0xffd5u << int(Qt::Key_F24) << none;
        QTest::newRow("letter") << 0x0541u << "Shift+Alt+A" << uint('a') << int(Qt::Key_A) << (shift | alt);
        QTest::newRow("letter, all three") << 0x075Au << "Ctrl+Shift+Alt+Z" << uint('z') << int(Qt::Key_Z)
                                           << (ctrl | shift | alt);
        QTest::newRow("digit") << 0x0237u << "Ctrl+7" << uint('7') << int(Qt::Key_7) << ctrl;
        QTest::newRow("shifted digit") << 0x0131u << "Shift+1" << uint('1') << int(Qt::Key_Exclam) << shift;
        QTest::newRow("Ctrl+Insert, extended") << 0x0A2Du << "Ctrl+Insert" << 0xff63u << int(Qt::Key_Insert) << ctrl;
        QTest::newRow("Shift+Delete") << 0x092Eu << "Shift+Delete" << 0xffffu << int(Qt::Key_Delete) << shift;
        QTest::newRow("Home") << 0x0824u << "Home" << 0xff50u << int(Qt::Key_Home) << none;
        QTest::newRow("End") << 0x0A23u << "Ctrl+End" << 0xff57u << int(Qt::Key_End) << ctrl;
        QTest::newRow("Page Up") << 0x0821u << "Page Up" << 0xff55u << int(Qt::Key_PageUp) << none;
        QTest::newRow("Page Down") << 0x0C22u << "Alt+Page Down" << 0xff56u << int(Qt::Key_PageDown) << alt;
        QTest::newRow("Left") << 0x0E25u << "Ctrl+Alt+Left" << 0xff51u << int(Qt::Key_Left) << (ctrl | alt);
        QTest::newRow("Up") << 0x0826u << "Up" << 0xff52u << int(Qt::Key_Up) << none;
        QTest::newRow("Right") << 0x0827u << "Right" << 0xff53u << int(Qt::Key_Right) << none;
        QTest::newRow("Down") << 0x0928u << "Shift+Down" << 0xff54u << int(Qt::Key_Down) << shift;
        QTest::newRow("keypad digit") << 0x0267u << "Ctrl+Num 7" << 0xffb7u << int(Qt::Key_7) << (ctrl | pad);
        QTest::newRow("keypad digit, NumLock off") << 0x0067u << "Num 7" << 0xffb7u << int(Qt::Key_Home) << pad;
        QTest::newRow("keypad 5, NumLock off") << 0x0065u << "Num 5" << 0xffb5u << int(Qt::Key_Clear) << pad;
        QTest::newRow("keypad multiply") << 0x006Au << "Num *" << 0xffaau << int(Qt::Key_Asterisk) << pad;
        QTest::newRow("keypad add") << 0x026Bu << "Ctrl+Num +" << 0xffabu << int(Qt::Key_Plus) << (ctrl | pad);
        QTest::newRow("keypad subtract") << 0x006Du << "Num -" << 0xffadu << int(Qt::Key_Minus) << pad;
        QTest::newRow("keypad decimal") << 0x006Eu << "Num Del" << 0xffaeu << int(Qt::Key_Period) << pad;
        QTest::newRow("keypad divide, extended") << 0x086Fu << "Num /" << 0xffafu << int(Qt::Key_Slash) << pad;
        QTest::newRow("keypad Enter, extended") << 0x0A0Du << "Ctrl+Num Enter" << 0xff8du << int(Qt::Key_Enter)
                                                << (ctrl | pad);
        QTest::newRow("Enter") << 0x020Du << "Ctrl+Enter" << 0xff0du << int(Qt::Key_Return) << ctrl;
        QTest::newRow("Space") << 0x0220u << "Ctrl+Space" << uint(' ') << int(Qt::Key_Space) << ctrl;
        QTest::newRow("Backspace") << 0x0408u << "Alt+Backspace" << 0xff08u << int(Qt::Key_Backspace) << alt;
        QTest::newRow("Tab") << 0x0209u << "Ctrl+Tab" << 0xff09u << int(Qt::Key_Tab) << ctrl;
        QTest::newRow("Esc") << 0x021Bu << "Ctrl+Esc" << 0xff1bu << int(Qt::Key_Escape) << ctrl;
        QTest::newRow("Pause") << 0x0013u << "Pause" << 0xff13u << int(Qt::Key_Pause) << none;
        QTest::newRow("Print Screen") << 0x082Cu << "Print Screen" << 0xff61u << int(Qt::Key_Print) << none;
        QTest::newRow("Scroll Lock") << 0x0091u << "Scroll Lock" << 0xff14u << int(Qt::Key_ScrollLock) << none;
        QTest::newRow("Menu") << 0x085Du << "Menu" << 0xff67u << int(Qt::Key_Menu) << none;
        QTest::newRow("semicolon") << 0x02BAu << "Ctrl+;" << uint(';') << int(Qt::Key_Semicolon) << ctrl;
        QTest::newRow("colon is shifted semicolon") << 0x03BAu << "Ctrl+Shift+;" << uint(';') << int(Qt::Key_Colon)
                                                    << (ctrl | shift);
        QTest::newRow("equal") << 0x02BBu << "Ctrl+=" << uint('=') << int(Qt::Key_Equal) << ctrl;
        QTest::newRow("comma") << 0x02BCu << "Ctrl+," << uint(',') << int(Qt::Key_Comma) << ctrl;
        QTest::newRow("minus") << 0x02BDu << "Ctrl+-" << uint('-') << int(Qt::Key_Minus) << ctrl;
        QTest::newRow("underscore is shifted minus") << 0x01BDu << "Shift+-" << uint('-') << int(Qt::Key_Underscore)
                                                     << shift;
        QTest::newRow("period") << 0x02BEu << "Ctrl+." << uint('.') << int(Qt::Key_Period) << ctrl;
        QTest::newRow("slash") << 0x02BFu << "Ctrl+/" << uint('/') << int(Qt::Key_Slash) << ctrl;
        QTest::newRow("question is shifted slash") << 0x01BFu << "Shift+/" << uint('/') << int(Qt::Key_Question)
                                                   << shift;
        QTest::newRow("grave") << 0x02C0u << "Ctrl+`" << uint('`') << int(Qt::Key_QuoteLeft) << ctrl;
        QTest::newRow("bracket left") << 0x02DBu << "Ctrl+[" << uint('[') << int(Qt::Key_BracketLeft) << ctrl;
        QTest::newRow("backslash") << 0x02DCu << "Ctrl+\\" << uint('\\') << int(Qt::Key_Backslash) << ctrl;
        QTest::newRow("bracket right") << 0x02DDu << "Ctrl+]" << uint(']') << int(Qt::Key_BracketRight) << ctrl;
        QTest::newRow("apostrophe") << 0x04DEu << "Alt+'" << uint('\'') << int(Qt::Key_Apostrophe) << alt;
        QTest::newRow("102nd key") << 0x02E2u << "Ctrl+<" << uint('<') << int(Qt::Key_Less) << ctrl;
        QTest::newRow("media key") << 0x08B3u << "Play/Pause" << 0x1008ff14u << int(Qt::Key_MediaPlay) << none;
        QTest::newRow("volume key") << 0x0AAFu << "Ctrl+Volume Up" << 0x1008ff13u << int(Qt::Key_VolumeUp) << ctrl;
    }
    void keys()
    {
        QFETCH(uint, value);
        QFETCH(QString, text);
        QFETCH(uint, keysym);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);

        QCOMPARE(HotkeyText(value), text);
        QCOMPARE(HotkeyFromQtKey(key, modifiers), value);
        const VirtualKey *row = FindVirtualKey(HotkeyVirtualKey(value), HotkeyFlags(value) & HOTKEYF_EXT);
        QVERIFY(row);
        QCOMPARE(uint(row->keysym), keysym);
        const VirtualKey *byKeysym = FindVirtualKeyByKeysym(keysym);
        QVERIFY(byKeysym);
        QCOMPARE(byKeysym, row);
        // The extended flag comes from the key alone.
        QCOMPARE(bool(HotkeyFlags(value) & HOTKEYF_EXT), row->extended);
    }

    // The modifiers RegisterHotKey gets: the swapped Shift and Alt bits,
    // and HOTKEYF_EXT dropped (it marks the key, not a modifier).
    void modifiers_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("Shift") << 1 << 4;
        QTest::newRow("Ctrl") << 2 << 2;
        QTest::newRow("Shift+Ctrl") << 3 << 6;
        QTest::newRow("Alt") << 4 << 1;
        QTest::newRow("Shift+Alt") << 5 << 5;
        QTest::newRow("Ctrl+Alt") << 6 << 3;
        QTest::newRow("all three") << 7 << 7;
        QTest::newRow("extended alone") << 0x08 << 0;
        QTest::newRow("Ctrl+Insert 0x0A") << 0x0A << 2;
        QTest::newRow("Shift, extended") << 0x09 << 4;
        QTest::newRow("Ctrl+Alt, extended") << 0x0E << 3;
        QTest::newRow("bits no flag has") << 0xF2 << 2;
    }
    void modifiers()
    {
        QFETCH(int, flags);
        QFETCH(int, modifiers);
        QCOMPARE(int(HotkeyModifiers(std::uint8_t(flags))), modifiers);
    }

    void valuesWithoutAKey_data()
    {
        QTest::addColumn<uint>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0u << QStringLiteral("Нет");
        QTest::newRow("modifiers without a key") << 0x0600u << QStringLiteral("Нет");
        QTest::newRow("bits above 16 do not count") << 0x3007Au << QStringLiteral("F11");
        QTest::newRow("bits above 16 alone") << 0x10000u << QStringLiteral("Нет");
        QTest::newRow("a code no field gives") << 0x0007u << QStringLiteral("0x07");
        QTest::newRow("with modifiers") << 0x02FFu << QStringLiteral("Ctrl+0xFF");
        QTest::newRow("Enter without the extended flag") << 0x000Du << QStringLiteral("Enter");
        QTest::newRow("Insert without the extended flag") << 0x002Du << QStringLiteral("Insert");
    }
    void valuesWithoutAKey()
    {
        QFETCH(uint, value);
        QFETCH(QString, text);
        QCOMPARE(HotkeyText(value), text);
    }

    void keysThatAreNoHotkey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Ctrl alone") << int(Qt::Key_Control) << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("Shift alone") << int(Qt::Key_Shift) << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("a Cyrillic letter") << 0x0424 << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("unknown") << int(Qt::Key_unknown) << Qt::KeyboardModifiers();
        QTest::newRow("shifted symbol without shift") << int(Qt::Key_Exclam) << Qt::KeyboardModifiers();
        QTest::newRow("keypad key not on the keypad") << int(Qt::Key_Enter) << Qt::KeyboardModifiers();
    }
    void keysThatAreNoHotkey()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QCOMPARE(HotkeyFromQtKey(key, modifiers), std::uint16_t(0));
    }

    void keypadKeysWithNumLockOff()
    {
        const std::pair<std::uint32_t, std::uint8_t> keysyms[] = {
            {0xff9e, 0x60}, {0xff9c, 0x61}, {0xff99, 0x62}, {0xff9b, 0x63}, {0xff96, 0x64}, {0xff9d, 0x65},
            {0xff98, 0x66}, {0xff95, 0x67}, {0xff97, 0x68}, {0xff9a, 0x69}, {0xff9f, 0x6E},
        };
        for (const auto &[keysym, code] : keysyms) {
            const VirtualKey *row = FindVirtualKeyByKeysym(keysym);
            QVERIFY2(row, qPrintable(QString::number(keysym, 16)));
            QCOMPARE(int(row->code), int(code));
        }
        // Upper-case letters are the same keys.
        QCOMPARE(FindVirtualKeyByKeysym('Q'), FindVirtualKeyByKeysym('q'));
        QVERIFY(!FindVirtualKeyByKeysym(0));
        QVERIFY(!FindVirtualKeyByKeysym(0x6c1));   // Cyrillic_a
    }

    // Each row is reached from its code, its keysym and its Qt key, and by no
    // other row's.
    void everyRowRoundTrips()
    {
        QSet<int> codes;
        QSet<std::uint32_t> keysyms;
        for (const VirtualKey &row : VirtualKeyTable()) {
            const QString what = row.name;
            QVERIFY2(!row.name.isEmpty() && row.code != 0, qPrintable(what));
            const int codeKey = row.code | (row.extended ? 0x100 : 0);
            QVERIFY2(!codes.contains(codeKey), qPrintable(what));
            codes.insert(codeKey);
            QVERIFY2(!keysyms.contains(row.keysym), qPrintable(what));
            keysyms.insert(row.keysym);
            QCOMPARE(FindVirtualKey(row.code, row.extended), &row);
            QCOMPARE(FindVirtualKeyByKeysym(row.keysym), &row);
            const Qt::KeyboardModifiers pad = row.keypad ? Qt::KeypadModifier : Qt::NoModifier;
            QCOMPARE(FindVirtualKeyByQtKey(row.key, pad), &row);
            if (row.keyNumLockOff)
                QCOMPARE(FindVirtualKeyByQtKey(row.keyNumLockOff, pad), &row);
            QCOMPARE(HotkeyText(HotkeyValue(row.code, row.extended ? HOTKEYF_EXT : 0)), row.name);
        }
        QVERIFY(VirtualKeyTable().size() > 100);
    }
};

QTEST_APPLESS_MAIN(TestVirtualKeys)
#include "tst_virtualkeys.moc"
