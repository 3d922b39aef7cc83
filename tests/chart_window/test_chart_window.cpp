// The chart window's start-up, layouts, window buttons and command menu.
#include "chart_fixture.h"
#include "chart_rules.h"
#include "twips.h"

#include <QMenu>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

using platform::twipsToPixels;

namespace {
// Checks the chart window from loading to exit: stored options, start state, layout arithmetic,
// button pictures and the command menu. Most tests prepare the temporary folder through the
// callback of ChartFixture::load, which runs before the window is built, then drive the loaded
// window by triggering actions, clicking or resizing. Results are read back from the widgets, the
// shared Module1 state, the user store, the recorded shell calls and the files on disk. Layout is
// tested twice, once as plain twips from chart_rules and once as pixels on the real window.
QByteArray settingsFileWith(const QByteArray& lines) {
    return "[SETTINGS]\r\n" + lines;
}

// Flattens one menu level into strings in display order, such as "mnumin:Minimise", with "-" for a
// separator, so a single comparison covers names, captions and order. It does not descend into
// submenus: Help appears as one entry and its contents need a call of their own.
QStringList menuEntries(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + QLatin1Char(':') + a->text());
    return out;
}
} // namespace

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name ending
// in _data, whose rows it then receives one at a time through QFETCH.
class TestChartWindow : public QObject {
    Q_OBJECT
  private slots:
    void loadReadsTipsAtStartup_data() {
        QTest::addColumn<QString>("stored"); // null: nothing stored
        QTest::addColumn<bool>("checked");
        // A null string, unlike an empty one, makes the test skip SaveSetting altogether, so this
        // row covers a first start.
        QTest::newRow("nothing stored") << QString() << true;
        QTest::newRow("0") << QStringLiteral("0") << false;
        QTest::newRow("1") << QStringLiteral("1") << true;
        // Only 0 clears the mark in these rows. A number that is neither 0 nor 1 leaves the entry
        // checked, as it was designed.
        QTest::newRow("5 leaves the design mark") << QStringLiteral("5") << true;
        QTest::newRow("no whole number counts as 1") << QStringLiteral("yes") << true;
    }
    void loadReadsTipsAtStartup() {
        QFETCH(QString, stored);
        QFETCH(bool, checked);
        ChartFixture f;
        f.load([&](TestApp& app) {
            if (!stored.isNull())
                app.services().userStore->SaveSetting(QStringLiteral("farovane2"), QStringLiteral("Options"),
                                                      QStringLiteral("Show Tips at Startup"), stored);
        });
        QCOMPARE(f.w().mnutips->isChecked(), checked);
    }

    void loadReadsTranslucencyOptions_data() {
        QTest::addColumn<QByteArray>("ini"); // empty: no settings file
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QString>("transValue");
        // The expected value is a null QString, which compares equal to an empty one, so these
        // rows do not tell an absent value from an empty one.
        QTest::newRow("no settings file") << QByteArray() << true << QString();
        QTest::newRow("0 hides") << settingsFileWith("translucent=0\r\n") << false << QString();
        QTest::newRow("1 shows") << settingsFileWith("translucent=1\r\ntranslucentvalue=180\r\n") << true
                                 << QStringLiteral("180");
        // The option is compared as text. Read as a number, "00" would equal 0 and hide the entry.
        QTest::newRow("00 is not 0") << settingsFileWith("translucent=00\r\n") << true << QString();
        QTest::newRow("empty shows") << settingsFileWith("translucent=\r\ntranslucentvalue=\r\n") << true
                                     << QString();
        // The fraction must survive: converting to a number and back could turn "200.4" into
        // "200".
        QTest::newRow("value kept as text")
            << settingsFileWith("translucentvalue=200.4\r\n") << true << QStringLiteral("200.4");
    }
    void loadReadsTranslucencyOptions() {
        QFETCH(QByteArray, ini);
        QFETCH(bool, offered);
        QFETCH(QString, transValue);
        ChartFixture f;
        f.load([&](TestApp& app) {
            // Writing nothing for an empty row keeps the file absent, which the last check of this
            // test relies on.
            if (!ini.isEmpty())
                app.writeFile(app.path(QStringLiteral("farovane.ini")), ini);
        });
        QCOMPARE(f.w().mnutrans->isVisible(), offered);
        QCOMPARE(f.state.sTransValue, transValue);
        QCOMPARE(f.state.sIniFile, f.app.path(QStringLiteral("farovane.ini")));
        // Reading never creates the file.
        QCOMPARE(f.app.exists(f.app.path(QStringLiteral("farovane.ini"))), !ini.isEmpty());
    }

    void loadShowsStartState() {
        ChartFixture f;
        f.load();
        ChartWindow& w = f.w();
        QCOMPARE(w.windowTitle(), QStringLiteral("Farovane 2"));
        QCOMPARE(w.objectName(), QStringLiteral("Form1"));
        const QStringList captions{w.Label1->text(), w.Label2->text(), w.Label3->text(), w.Label4->text()};
        QCOMPARE(captions, (QStringList{"SID", "STAR", "APP1", "APP2"}));
        // The casts give the braced list the single element type that captionColour() takes.
        for (QLabel* l : {static_cast<QLabel*>(w.Label1), static_cast<QLabel*>(w.Label2),
                          static_cast<QLabel*>(w.Label3), static_cast<QLabel*>(w.Label4)})
            QCOMPARE(captionColour(l), QColor(0, 192, 192));
        // The default chart is in the picture viewer, in front of the PDF viewer.
        QCOMPARE(w.scrollpic->picture(), QImage(f.app.path(QStringLiteral("Charts/kneeboard.bmp"))));
        QVERIFY(w.scrollpic->isVisible());
        QVERIFY(w.Pdf1->isVisible());
        const QList<QObject*> kids = w.children();
        // Among overlapping sibling widgets, the one later in the child list is painted on top.
        // Both viewers are visible and share one place, so this order alone decides that the
        // picture is the one seen.
        QVERIFY(kids.indexOf(w.scrollpic) > kids.indexOf(w.Pdf1));
        QVERIFY(f.state.sChartFile1.isEmpty() && f.state.sChartFile2.isEmpty() &&
                f.state.sChartFile3.isEmpty() && f.state.sChartFile4.isEmpty());
        QVERIFY(!w.mnutitle->isChecked());
        QVERIFY(w.Timer1->isActive());
        QCOMPARE(w.Timer1->interval(), 300);
        QCOMPARE(w.Command1->text(), QStringLiteral("Menu"));
        QCOMPARE(w.Command1->toolTip(), QStringLiteral("Click Here For Menu Options"));
        QCOMPARE(w.Image1->toolTip(), QStringLiteral("Exit"));
        QCOMPARE(w.Image2->toolTip(), QStringLiteral("Minimize"));
        QCOMPARE(w.Label3->toolTip(), QStringLiteral("Tab 3"));
        QCOMPARE(w.Label1->font().bold(), true);
        QCOMPARE(w.Label1->font().pointSizeF(), 8.25);
        // Design places that no layout moves.
        QCOMPARE(w.Command1->geometry(), platform::twipsRect(195, 180, 765, 225));
        QCOMPARE(w.Image6->geometry(), platform::twipsRect(5115, 165, 1365, 270));
        QCOMPARE(w.Label4->geometry(), platform::twipsRect(5280, 225, 945, 165));
    }

    void missingDefaultChartStillStarts() {
        ChartFixture f;
        // The file is removed before the window is built, so loading meets the gap at start-up.
        // The window must still show, with a message in the viewer that names the missing chart.
        f.load([](TestApp& app) { app.remove(app.path(QStringLiteral("Charts/kneeboard.bmp"))); });
        QVERIFY(f.w().isVisible());
        QVERIFY(f.w().scrollpic->message().contains(QStringLiteral("kneeboard.bmp")));
    }

    void layoutMovesFollowTheTable_data() {
        QTest::addColumn<bool>("titleOff");
        QTest::addColumn<int>("backgroundHeightCut");
        QTest::addColumn<int>("viewerHeightCut");
        // For the height of 9135 used below, these cuts give a background of 8730 twips and
        // viewers of 8055. With the title off they give 9035 and 8435.
        QTest::newRow("title on") << false << 405 << 1080;
        QTest::newRow("title off") << true << 100 << 700;
    }
    void layoutMovesFollowTheTable() {
        QFETCH(bool, titleOff);
        QFETCH(int, backgroundHeightCut);
        QFETCH(int, viewerHeightCut);
        // No window is needed here, since the rule is plain arithmetic on an outer size in twips.
        // The entries come in a fixed order: background, the two viewers, the exit button, then
        // the minimise button. At a width of 7410 the buttons land at 6915 and 6645.
        const auto moves = chart_rules::layoutMoves(7410, 9135, titleOff);
        QCOMPARE(moves[0].width, 7410 - 130);
        QCOMPARE(moves[0].height, 9135 - backgroundHeightCut);
        QCOMPARE(moves[1].width, 7410 - 450);
        QCOMPARE(moves[1].height, 9135 - viewerHeightCut);
        QCOMPARE(moves[2].height, 9135 - viewerHeightCut);
        QCOMPARE(moves[3].left, 7410 - 495);
        QCOMPARE(moves[4].left, 7410 - 765);
        // The button moves carry a position only, so a layout must leave the size of the buttons
        // alone.
        QVERIFY(!moves[3].sizes && !moves[4].sizes);
    }

    void layoutAfterStart() {
        ChartFixture f;
        f.load();
        ChartWindow& w = f.w();
        // The layout starts from the outer size, frame included, so the client size of the widget
        // would give wrong expectations on a platform that draws a frame.
        const QRect outer = w.windowHandle()->frameGeometry();
        // One pixel counts as 15 twips here, so an outer width of 600 pixels becomes 9000 twips.
        const int W = outer.width() * 15, H = outer.height() * 15;
        QCOMPARE(w.Image7->geometry(), QRect(0, 0, twipsToPixels(W - 130), twipsToPixels(H - 405)));
        QCOMPARE(w.scrollpic->geometry(), QRect(11, 30, twipsToPixels(W - 450), twipsToPixels(H - 1080)));
        QCOMPARE(w.Pdf1->geometry(), w.scrollpic->geometry());
        QCOMPARE(w.Image1->pos(), QPoint(twipsToPixels(W - 495), 10));
        QCOMPARE(w.Image2->pos(), QPoint(twipsToPixels(W - 765), 10));
        QCOMPARE(w.Image1->size(), QSize(14, 14));
    }

    void resizeSkipsOnlyTheMovesThatCannotBeDone() {
        ChartFixture f;
        f.load();
        ChartWindow& w = f.w();
        const QRect viewerBefore = w.scrollpic->geometry();
        const QMargins frame = w.windowHandle()->frameMargins();
        // An outer height of 900 twips.
        w.resize(600 - frame.left() - frame.right(), 60 - frame.top() - frame.bottom());
        // Confirms that the platform granted the requested size, because the fixed numbers below
        // hold for that size only.
        QCOMPARE(w.windowHandle()->frameGeometry().size(), QSize(600, 60));
        // H - 1080 is below zero: both viewers stay as they were ...
        QCOMPARE(w.scrollpic->geometry(), viewerBefore);
        QCOMPARE(w.Pdf1->geometry(), viewerBefore);
        // ... while the background and the buttons are still placed.
        QCOMPARE(w.Image7->geometry(), QRect(0, 0, twipsToPixels(9000 - 130), twipsToPixels(495)));
        // 600 pixels are 9000 twips, so the exit button belongs at 8505 twips, or 567 pixels, and
        // the minimise button at 8235 twips, or 549 pixels.
        QCOMPARE(w.Image1->pos(), QPoint(twipsToPixels(9000 - 495), 10));
        QCOMPARE(w.Image2->pos(), QPoint(twipsToPixels(9000 - 765), 10));
        // A later size change lays everything out again.
        w.resize(500 - frame.left() - frame.right(), 700 - frame.top() - frame.bottom());
        // 700 pixels are 10500 twips. Less 1080 this leaves 9420, or 628 pixels, which shows that
        // a skipped move is tried again at the next resize.
        QCOMPARE(w.scrollpic->height(), twipsToPixels(700 * 15 - 1080));
    }

    void hoverPicturesAndTimer() {
        ChartFixture f;
        // Plain, clearly different colours let an image comparison tell which file a button is
        // showing.
        const QImage normal = solidPicture(Qt::darkGreen, 9, 9), hover = solidPicture(Qt::red, 9, 9);
        f.load([&](TestApp& app) {
            savePicture(normal, app.path(QStringLiteral("Images/exit.bmp")), "BMP");
            savePicture(hover, app.path(QStringLiteral("Images/exitdown.bmp")), "BMP");
            savePicture(normal, app.path(QStringLiteral("Images/min.bmp")), "BMP");
            savePicture(hover, app.path(QStringLiteral("Images/mindown.bmp")), "BMP");
        });
        ChartWindow& w = f.w();
        // Sends the event straight to the widget, so the test does not depend on where the real
        // pointer is.
        auto moveOver = [](QWidget* target) {
            QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), target->mapToGlobal(QPointF(3, 3)),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(target, &move);
        };
        // The wait lets a timer tick bring in the picture from the folder. The conversion is
        // needed because QImage equality also compares the pixel format, and a bitmap read from
        // disk may not come back as RGB32.
        QTRY_COMPARE(w.Image1->picture().convertToFormat(QImage::Format_RGB32), normal);
        // With the timer running, a tick could restore the normal pictures between the moves and
        // the checks.
        w.Timer1->stop();
        moveOver(w.Image2);
        moveOver(w.Image1);
        QCOMPARE(w.Image1->picture().convertToFormat(QImage::Format_RGB32), hover);
        // Moving on to the exit button does not reset the minimise button. Both keep their hover
        // picture until the next tick.
        QCOMPARE(w.Image2->picture().convertToFormat(QImage::Format_RGB32), hover);
        // The next tick puts both normal pictures back, read from disk again.
        const QImage changed = solidPicture(Qt::blue, 9, 9);
        // A new colour is needed here: with the old file, a picture kept in memory would pass just
        // as well as one read again.
        savePicture(changed, f.app.path(QStringLiteral("Images/exit.bmp")), "BMP");
        w.Timer1->start();
        QTRY_COMPARE(w.Image1->picture().convertToFormat(QImage::Format_RGB32), changed);
        QCOMPARE(w.Image2->picture().convertToFormat(QImage::Format_RGB32), normal);
    }

    void missingButtonPicturesKeepTheButtonsUsable() {
        ChartFixture f;
        f.load([](TestApp& app) {
            app.remove(app.path(QStringLiteral("Images/exit.bmp")));
            app.remove(app.path(QStringLiteral("Images/exitdown.bmp")));
        });
        ChartWindow& w = f.w();
        // The handlers are called directly, so both the hover and the tick path meet the missing
        // files without waiting for the timer.
        w.Image1_MouseMove();
        w.Timer1_Timer();
        QVERIFY(!w.Image1->picture().isNull());
        // With neither file in the folder, the button must end up with the built-in picture and
        // not go blank.
        QCOMPARE(w.Image1->picture(), QImage(QStringLiteral(":/farovane/exit.bmp")));
    }

    void commandMenuTreeAndStates() {
        ChartFixture f;
        f.load();
        ChartWindow& w = f.w();
        QCOMPARE(
            menuEntries(w.menu),
            (QStringList{"mnumin:Minimise", "mnusettings:Settings", "mnutrans:Make Translucent",
                         "mnutitle:Toggle Title Bar off", "-", "mnuload:Load View", "-", "mnuzoomin:Zoom In",
                         "mnuzoomout:Zoom Out", "mnuzoomreset:Zoom Reset", "mnubest:Best Fit", "-",
                         "mnuhelp:Help", "-", "mnutips:Tips on Startup", "mnuexit1:Exit"}));
        QCOMPARE(menuEntries(w.mnuhelp),
                 (QStringList{"mnugeneral:General Help", "mnuonlinehelp:Farovane Online", "mnuabout:About"}));
        for (QAction* a : w.menu->actions()) {
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
            QVERIFY(a->shortcut().isEmpty());
            // Nothing is stored in this fixture, so the tips entry starts with its mark and is the
            // only checked one at this level.
            QCOMPARE(a->isChecked(), a == w.mnutips);
        }
        QVERIFY(!w.menu->isVisible()); // no menu bar: only ever a pop-up
    }

    void menuButtonPopsTheMenuUpAtThePointer() {
        ChartFixture f;
        f.load();
        ChartWindow& w = f.w();
        // The pointer is placed before the click, since the menu is expected to open where the
        // pointer is at that moment.
        QCursor::setPos(w.mapToGlobal(QPoint(40, 40)));
        w.Command1->click();
        QTRY_VERIFY(w.menu->isVisible());
        QCOMPARE(w.menu->pos(), QCursor::pos());
        // The menu opens right under the pointer, yet no entry may be selected in advance.
        QVERIFY(w.menu->activeAction() == nullptr);
        // An open pop-up takes mouse and keyboard input, so it is closed before the test ends.
        w.menu->close();
    }

    void tipsOnStartupTogglesTheStoredValue() {
        ChartFixture f;
        f.load();
        ChartWindow& w = f.w();
        w.mnutips->trigger();
        QVERIFY(!w.mnutips->isChecked());
        QCOMPARE(f.app.userValue(QStringLiteral("Options"), QStringLiteral("Show Tips at Startup")),
                 QStringLiteral("0"));
        w.mnutips->trigger();
        QVERIFY(w.mnutips->isChecked());
        QCOMPARE(f.app.userValue(QStringLiteral("Options"), QStringLiteral("Show Tips at Startup")),
                 QStringLiteral("1"));
        // The entry looks at its own mark: a stored "1" with the mark off still writes "1".
        w.clearTipsCheck();
        // An entry that flipped the stored value instead of its own mark would write "0" here.
        w.mnutips->trigger();
        QVERIFY(w.mnutips->isChecked());
        QCOMPARE(f.app.userValue(QStringLiteral("Options"), QStringLiteral("Show Tips at Startup")),
                 QStringLiteral("1"));
    }

    void helpEntriesOpenWithTheShell() {
        ChartFixture f;
        f.load();
        f.w().mnugeneral->trigger();
        f.w().mnuonlinehelp->trigger();
        QCOMPARE(f.app.shell().opened, (QStringList{"open " + f.app.path(QStringLiteral("readme.htm")),
                                                    "open " + ChartWindow::onlinePageAddress()}));
        // A missing help page is handed over all the same and changes nothing.
        f.app.remove(f.app.path(QStringLiteral("readme.htm")));
        // Makes the shell report failure from here on. The request still has to reach it, which is
        // why the count below grows from two to three.
        f.app.shell().answer = false;
        f.w().mnugeneral->trigger();
        QCOMPARE(f.app.shell().opened.size(), 3);
        QVERIFY(f.w().isVisible());
    }

    void minimiseFromMenuAndButton() {
        // The first pass uses the menu and the second the button. The fixture is created inside
        // the loop, so the second pass starts from a fresh window and folder.
        for (int viaButton = 0; viaButton < 2; ++viaButton) {
            ChartFixture f;
            f.load();
            if (viaButton)
                QTest::mouseClick(f.w().Image2, Qt::LeftButton);
            else
                f.w().mnumin->trigger();
            // Minimising goes through the window system and may take effect later, hence the wait.
            QTRY_VERIFY(f.w().windowState() & Qt::WindowMinimized);
            // The timer must keep running while minimised, and minimising must not write a
            // settings file.
            QVERIFY(f.w().Timer1->isActive());
            QVERIFY(!f.app.exists(f.app.path(QStringLiteral("farovane.ini"))));
        }
    }

    void exitButtonAndMenuAskToEnd() {
        for (int viaButton = 0; viaButton < 2; ++viaButton) {
            ChartFixture f;
            f.load();
            // The spy has to be connected before the click or trigger, or it would miss the
            // signal.
            QSignalSpy exit(&f.w(), &ChartWindow::exitRequested);
            if (viaButton)
                QTest::mouseClick(f.w().Image1, Qt::LeftButton);
            else
                f.w().mnuexit1->trigger();
            // Exactly one request is expected by either route, and the window must already be
            // hidden when the call returns. The window only asks to end, so the test process keeps
            // running.
            QCOMPARE(exit.count(), 1);
            QVERIFY(!f.w().isVisible());
        }
    }
};

QTEST_MAIN(TestChartWindow)
#include "test_chart_window.moc"
