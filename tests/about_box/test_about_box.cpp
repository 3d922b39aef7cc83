// The about box: its design, Load, the one-box rule, closing and the two links.
#include "about_fixture.h"
#include "program_info.h"
#include "twips.h"

#include <QWindow>
#include <QtTest>

using platform::twipsRect;

namespace {

// The labels in the form's own declaration order, for checks that must hold for each of them. A
// label added to the form has to be added here too, or those checks pass over it.
QList<QLabel*> allLabels(frmAbout* box) {
    return {box->lblTitle, box->lblVersion, box->lblDescription, box->Label1, box->Label2,
            box->Label3,   box->Label4,     box->Label5,         box->Label6};
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot of the same name. The tests share no state: each run builds its own AboutFixture,
// so registry file, opener and recorded calls start empty.
class TestAboutBox : public QObject {
    Q_OBJECT
  private slots:
    void designTextsBeforeLoad() {
        AboutFixture f;
        // Built directly and not through the opener, so the box is neither loaded nor shown and
        // still carries the placeholder texts that the next test finds replaced.
        frmAbout box(f.app.services());
        QCOMPARE(box.windowTitle(), QStringLiteral("About MyApp"));
        QCOMPARE(box.lblTitle->text(), QStringLiteral("Application Title"));
        QCOMPARE(box.lblVersion->text(), QStringLiteral("Version"));
        QVERIFY(!box.isVisible());
    }

    void aboutShowsTitleVersionAndTexts() {
        AboutFixture f;
        frmAbout* box = f.about();
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowTitle(), QStringLiteral("About Farovane2"));
        QCOMPARE(box->lblTitle->text(), QStringLiteral("Farovane2"));
        QCOMPARE(box->lblVersion->text(), QStringLiteral("Version 2.0.0"));
        // Typographic single quotes around stand-alone, not straight ones.
        QCOMPARE(box->lblDescription->text(),
                 QStringLiteral(
                     "Farovane 2 is a small \u2018stand-alone\u2019 Windows utility for Flight Simulators "
                     "allowing a number of airport charts to be stored and available on screen whilst "
                     "still flying."));
        QCOMPARE(box->Label4->text(), QStringLiteral("Visit my Website:"));
        QCOMPARE(box->Label5->text(), QStringLiteral("Any Comments Email Me:"));
        QCOMPARE(box->Label3->text(), program_info::kWebSiteAddress);
        // The e-mail label shows the bare address; only its click adds "mailto:".
        QCOMPARE(box->Label6->text(), program_info::kContactEmailAddress);
        QVERIFY(!box->Label6->text().contains(QStringLiteral("mailto")));
        QCOMPARE(box->Label1->text(), program_info::kCreditLine1);
        QCOMPARE(box->Label2->text(), program_info::kCreditLine2);
        QVERIFY(!box->Label1->text().isEmpty() && !box->Label2->text().isEmpty());
        QCOMPARE(box->cmdOK->text(), QStringLiteral("OK"));
        QCOMPARE(box->cmdSysInfo->text(), QStringLiteral("&System Info..."));
        QVERIFY(!box->windowIcon().isNull());
    }

    // Positions in twips, 1440 to the inch. At 96 dpi a pixel is 15 twips, and each number here is
    // a multiple of 15, so nothing needs rounding: Image2 at 240, 240 with side 540 stands at
    // pixel 16, 16 with side 36.
    void controlsStandWhereDesigned_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::newRow("Image2") << "Image2" << QRect(240, 240, 540, 540);
        QTest::newRow("lblTitle") << "lblTitle" << QRect(1050, 240, 3885, 480);
        QTest::newRow("lblVersion") << "lblVersion" << QRect(1050, 780, 3885, 225);
        QTest::newRow("lblDescription") << "lblDescription" << QRect(1050, 1125, 4005, 690);
        QTest::newRow("Label4") << "Label4" << QRect(1080, 1800, 1575, 255);
        QTest::newRow("Label3") << "Label3" << QRect(2640, 1800, 1815, 255);
        QTest::newRow("Label5") << "Label5" << QRect(1080, 2040, 2175, 255);
        QTest::newRow("Label6") << "Label6" << QRect(3240, 2040, 1815, 255);
        QTest::newRow("cmdOK") << "cmdOK" << QRect(4245, 2625, 1260, 345);
        QTest::newRow("Label1") << "Label1" << QRect(240, 2760, 2415, 255);
        QTest::newRow("Label2") << "Label2" << QRect(240, 3000, 2415, 255);
        QTest::newRow("cmdSysInfo") << "cmdSysInfo" << QRect(4260, 3075, 1245, 345);
        QTest::newRow("Image1") << "Image1" << QRect(0, 0, 5820, 3615);
    }
    void controlsStandWhereDesigned() {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        AboutFixture f;
        frmAbout* box = f.about();
        // The lookup goes by object name, so this also proves that each control carries the name
        // in its row. A wrong name gives null and stops at the check below instead of crashing on
        // geometry().
        auto* w = box->findChild<QWidget*>(name);
        QVERIFY(w);
        QCOMPARE(w->geometry(), twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    }

    void labelsAreCyanOverTheBackground() {
        AboutFixture f;
        frmAbout* box = f.about();
        for (QLabel* l : allLabels(box)) {
            QCOMPARE(l->palette().color(QPalette::WindowText), QColor(0, 255, 255));
            // A label that filled its own background would cover the part of Image1 behind it with
            // a plain block.
            QVERIFY2(!l->autoFillBackground(), qPrintable(l->objectName()));
            QVERIFY(l->wordWrap());
            QCOMPARE(l->alignment(), Qt::AlignLeft | Qt::AlignTop);
            QCOMPARE(l->font().pointSizeF(), 8.25);
            // The two headings above the links are the only bold labels. Comparing with the flag
            // also fails when another label turns bold.
            const bool heading = l == box->Label4 || l == box->Label5;
            QCOMPARE(l->font().bold(), heading);
            QCOMPARE(l->font().underline(), false);
        }
    }

    void pictures() {
        AboutFixture f;
        frmAbout* box = f.about();
        // The background stretched over its control; the icon at its own size in a bordered box.
        QVERIFY(box->Image1->hasScaledContents());
        // pixmap() gives the picture as loaded, since scaled contents are stretched only when
        // painted. The size is therefore 488 by 582 although the control is 388 by 241 pixels
        // (5820 by 3615 twips).
        QCOMPARE(box->Image1->pixmap().size(), QSize(488, 582));
        QVERIFY(!box->Image2->hasScaledContents());
        QCOMPARE(box->Image2->pixmap().size(), QSize(32, 32));
        // The control is 36 pixels wide and the icon 32, which leaves 2 pixels on each side,
        // enough for the one-pixel frame.
        QCOMPARE(box->Image2->frameShape(), QFrame::Box);
        QCOMPARE(box->Image2->lineWidth(), 1);
    }

    void etchedRuleIsPainted() {
        AboutFixture f;
        frmAbout* box = f.about();
        // Both lines have the same object name, as elements of one control array, so a lookup by
        // name could not tell them apart. The test goes through the array members instead.
        QCOMPARE(box->Line1[1]->objectName(), QStringLiteral("Line1"));
        QCOMPARE(box->Line1[0]->objectName(), QStringLiteral("Line1"));
        // The grey line fills row 163 and the white one rows 164 and 165, so they touch without
        // overlapping. Both run from x = 6 to x = 377, because 6 + 372 - 1 = 377.
        QCOMPARE(box->Line1[1]->geometry(), QRect(6, 163, 372, 1));
        QCOMPARE(box->Line1[0]->geometry(), QRect(6, 164, 372, 2));
        // What shows on screen: grey above white, across the dialog, over the background.
        const QImage shot = box->grab().toImage();
        // Both end pixels of the rule and one between them. Reading at widget coordinates works as
        // long as the grabbed image has one pixel for each widget pixel.
        for (int x : {6, 100, 377}) {
            QCOMPARE(QColor(shot.pixel(x, 163)), QColor(128, 128, 128));
            QCOMPARE(QColor(shot.pixel(x, 164)), QColor(255, 255, 255));
            QCOMPARE(QColor(shot.pixel(x, 165)), QColor(255, 255, 255));
        }
    }

    void stackingOrderFrontToBack() {
        AboutFixture f;
        frmAbout* box = f.about();
        // Image1 has to come last: it starts at the top left corner and spans 388 by 241 pixels,
        // so a control behind it would be hidden wherever they overlap.
        const QList<QWidget*> frontToBack{box->cmdOK,    box->cmdSysInfo, box->Label6,         box->Label5,
                                          box->Label4,   box->Label3,     box->Image2,         box->Label2,
                                          box->Label1,   box->Line1[1],   box->lblDescription, box->lblTitle,
                                          box->Line1[0], box->lblVersion, box->Image1};
        // Child objects that are no widgets, and child windows, have no place in this order and
        // are left out. The lists are compared whole, so an extra child widget fails the test as
        // much as a wrong order does.
        QList<QWidget*> actual;
        const QObjectList children = box->children(); // back to front
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (auto* w = qobject_cast<QWidget*>(*it); w && !w->isWindow())
                actual << w;
        QCOMPARE(actual, frontToBack);
    }

    void linksShowTheHandPointer() {
        AboutFixture f;
        frmAbout* box = f.about();
        const QImage hand(QStringLiteral(":/farovane/hand.png"));
        for (QLabel* link : {box->Label3, box->Label6}) {
            QCOMPARE(link->cursor().shape(), Qt::BitmapCursor);
            // The hot spot is the pixel of the picture that counts as the mouse position, so a
            // wrong one would make clicks land beside the fingertip.
            QCOMPARE(link->cursor().hotSpot(), QPoint(12, 1));
            // The image taken back from the pixmap may have another pixel format than the file.
            // Converting it first keeps equal pictures from comparing as different.
            QCOMPARE(link->cursor().pixmap().toImage().convertToFormat(hand.format()), hand);
        }
        // WA_SetCursor is set on a widget that was given a cursor of its own. Checking the shape
        // would not be enough, as a label without one reports the cursor it inherits.
        for (QLabel* l : allLabels(box))
            if (l != box->Label3 && l != box->Label6)
                QVERIFY2(!l->testAttribute(Qt::WA_SetCursor), qPrintable(l->objectName()));
    }

    void topMostFixedAndShownWithoutActivation() {
        AboutFixture f;
        frmAbout* box = f.about();
        QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(box->testAttribute(Qt::WA_ShowWithoutActivating));
        // Equal minimum and maximum sizes are what keeps the user from resizing the box.
        QCOMPARE(box->minimumSize(), box->size());
        QCOMPARE(box->maximumSize(), box->size());
        QVERIFY(box->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(!box->isModal()); // the chart window stays usable
    }

    void onlyTheButtonsTakeFocusInTabOrder() {
        AboutFixture f;
        frmAbout* box = f.about();
        // The search goes through nested children as well, so a control inside another one cannot
        // take the focus unnoticed either.
        for (QWidget* w : box->findChildren<QWidget*>())
            if (w != box->cmdOK && w != box->cmdSysInfo)
                QVERIFY2(w->focusPolicy() == Qt::NoFocus, qPrintable(w->objectName()));
        // The box shows itself without activation, so it must be activated here before it can hold
        // the keyboard focus that the following lines read.
        box->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(box));
        QCOMPARE(box->focusWidget(), box->cmdOK);
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(box->focusWidget(), box->cmdSysInfo);
        // The second Tab comes back to cmdOK, which shows that the ring holds just the two
        // buttons.
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(box->focusWidget(), box->cmdOK);
    }

    void aboutTwiceGivesOneBoxAndNoSecondLoad() {
        AboutFixture f;
        frmAbout* first = f.about();
        QPointer<frmAbout> guard(first);
        // What a second Load would undo: the user's move and a changed text.
        first->move(120, 80);
        first->lblVersion->setText(QStringLiteral("changed"));
        frmAbout* second = f.about();
        QCOMPARE(second, first);
        QCOMPARE(first->pos(), QPoint(120, 80));
        QCOMPARE(first->lblVersion->text(), QStringLiteral("changed"));
        int boxes = 0;
        // This looks through the whole application and not only at what the opener knows, so a
        // second box that the opener lost track of is counted too.
        for (QWidget* w : QApplication::topLevelWidgets())
            boxes += qobject_cast<frmAbout*>(w) != nullptr;
        QCOMPARE(boxes, 1);
    }

    // Four ways to close, one body: each must destroy the box, not just hide it.
    void closingUnloadsAndTheNextAboutLoadsAfresh_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK clicked") << "click";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("Enter on OK") << "enter";
        QTest::newRow("close button") << "close";
    }
    void closingUnloadsAndTheNextAboutLoadsAfresh() {
        QFETCH(QString, how);
        AboutFixture f;
        QPointer<frmAbout> box = f.about();
        // The outer frame as Load placed it, taken before the move so that the next box can be
        // compared with it.
        const QRect placed = box->windowHandle()->frameGeometry();
        // The move and the changed text are marks that would still be there if the old box were
        // merely hidden and shown again.
        box->move(120, 80);
        box->lblVersion->setText(QStringLiteral("changed"));
        box->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(box));
        if (how == QLatin1String("click"))
            QTest::mouseClick(box->cmdOK, Qt::LeftButton);
        else if (how == QLatin1String("esc"))
            QTest::keyClick(box, Qt::Key_Escape);
        else if (how == QLatin1String("enter"))
            QTest::keyClick(box->cmdOK, Qt::Key_Return);
        else
            box->close();
        // The deletion may wait for the event loop, so this keeps processing events until the
        // guarded pointer turns null.
        QTRY_VERIFY(box.isNull()); // unloaded: the window is gone
        // The opener must have forgotten the box as well. If it kept the old pointer, the next
        // call would hand out a deleted object.
        QCOMPARE(f.opener->current(), nullptr);
        frmAbout* again = f.about();
        QVERIFY(again);
        QCOMPARE(again->lblVersion->text(), QStringLiteral("Version 2.0.0"));
        QCOMPARE(again->windowHandle()->frameGeometry(), placed); // placed by Load again
        QVERIFY(f.app.messageBoxes().shown.empty());
    }

    void systemInfoKeysRunStartSysInfo_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << "click";
        QTest::newRow("Alt+S") << "alt-s";
        QTest::newRow("Enter while the button has the focus") << "enter";
    }
    void systemInfoKeysRunStartSysInfo() {
        QFETCH(QString, how);
        AboutFixture f;
        f.writeRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\r\n"
                        "\"PATH\"=\"/usr/bin/sysinfo-tool\"\r\n");
        QPointer<frmAbout> box = f.about();
        box->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(box));
        if (how == QLatin1String("click")) {
            QTest::mouseClick(box->cmdSysInfo, Qt::LeftButton);
        } else if (how == QLatin1String("alt-s")) {
            // The access key comes from the ampersand in "&System Info...". It is sent to the box
            // and not to the button, and it needs the active window from above.
            QTest::keyClick(box, Qt::Key_S, Qt::AltModifier);
        } else {
            // The focus starts on cmdOK, where Enter would close the box, so it is moved first.
            box->cmdSysInfo->setFocus();
            QTest::keyClick(box->cmdSysInfo, Qt::Key_Return);
        }
        // An access key clicks its button a moment later, as a click would look.
        QTRY_COMPARE(f.app.programs().started, QStringList{QStringLiteral("/usr/bin/sysinfo-tool")});
        QVERIFY(f.app.messageBoxes().shown.empty());
        QVERIFY(!box.isNull() && box->isVisible()); // the about box stays open
    }

    void linksGoToTheShell_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<bool>("shellAnswer");
        // The expected text is "open " followed by the target, the form in which the test shell
        // records a call.
        QTest::newRow("web site") << "Label3" << QStringLiteral("open ") + program_info::kWebSiteAddress
                                  << true;
        QTest::newRow("e-mail") << "Label6"
                                << QStringLiteral("open mailto:") + program_info::kContactEmailAddress
                                << true;
        QTest::newRow("shell fails: nothing shown")
            << "Label6" << QStringLiteral("open mailto:") + program_info::kContactEmailAddress << false;
    }
    void linksGoToTheShell() {
        QFETCH(QString, link);
        QFETCH(QString, opened);
        QFETCH(bool, shellAnswer);
        AboutFixture f;
        // Set before the click, because the answer is what the link handler gets back from the
        // shell.
        f.app.shell().answer = shellAnswer;
        QPointer<frmAbout> box = f.about();
        auto* label = box->findChild<QLabel*>(link);
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
        // Comparing the whole list also proves that one click opens the link once.
        QCOMPARE(f.app.shell().opened, QStringList{opened});
        // The about box stays open and unchanged, with no message.
        QVERIFY(!box.isNull() && box->isVisible());
        QCOMPARE(box->Label6->text(), program_info::kContactEmailAddress);
        QVERIFY(f.app.messageBoxes().shown.empty());
    }

    void onlyAWholeLeftClickOpensALink() {
        AboutFixture f;
        frmAbout* box = f.about();
        // Pressed on the link, released elsewhere: no click.
        QTest::mousePress(box->Label3, Qt::LeftButton, {}, QPoint(5, 5));
        // Label3 is 121 pixels wide, so x = 500 lies well outside it. The label that took the
        // press still gets the release, so the position has to decide whether this was a click.
        QTest::mouseRelease(box->Label3, Qt::LeftButton, {}, QPoint(500, 5));
        QTest::mouseClick(box->Label3, Qt::RightButton, {}, QPoint(5, 5));
        QTest::mouseClick(box->Label4, Qt::LeftButton, {}, QPoint(5, 5)); // the heading is no link
        QTest::mouseClick(box->lblTitle, Qt::LeftButton, {}, QPoint(5, 5));
        // One check after five gestures: a single entry in the list means that one of them opened
        // something.
        QVERIFY(f.app.shell().opened.isEmpty());
    }
};

// Supplies main() with a QApplication, which widgets need. The include below brings in the
// meta-object code for a Q_OBJECT class that is defined in a source file.
QTEST_MAIN(TestAboutBox)
#include "test_about_box.moc"
