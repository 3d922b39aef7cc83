// The settings dialog driven as a user drives it, on a temporary application folder with the
// real settings file and per-user store; only the file dialogs and message boxes are scripted.
#include "chart_window.h"
#include "click_label.h"
#include "etched_line.h"
#include "scroll_pic.h"
#include "settings_dialog.h"
#include "test_app.h"
#include "view_file.h"
#include "views.h"
#include "wrapping_check_box.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <memory>

namespace {

// The description stands before the bar and the patterns after it. browsingPicksChartFiles
// compares the whole string, so any change to its wording, case or punctuation in the dialog shows
// up there.
const QString kChartFilter =
    QStringLiteral("Supported Files - *.BMP; *.JPG; *.GIF; *.PDF)|*.BMP; *.JPG; *.GIF; *.PDF");

// A started chart window on the test's application folder, as Main leaves it.
struct Chart {
    // The two connections stand in for what Main sets up: the window only signals its wish and the
    // lambdas open the dialog or load a view. The window is also the context object, so the
    // connections end with it and the raw pointer w cannot outlive its target. Load comes last,
    // once the window is wired. A settings file that should affect the start must therefore be
    // written before a Chart is built.
    explicit Chart(TestApp& app) : window(std::make_unique<ChartWindow>(app.services(), state)) {
        QObject::connect(window.get(), &ChartWindow::settingsRequested, window.get(),
                         [w = window.get()] { SettingsDialog::showFor(*w); });
        QObject::connect(window.get(), &ChartWindow::loadViewRequested, window.get(),
                         [w = window.get()] { views::loadViewFromMenu(*w); });
        window->Load();
    }
    ChartWindow* operator->() const { return window.get(); }
    ChartWindow& operator*() const { return *window; }

    // "Settings" from the command menu.
    QPointer<SettingsDialog> settings() {
        // This relies on the menu action reaching showFor through a direct connection, so the
        // dialog exists by the time openDialog is asked for it. The result is a QPointer because
        // it turns null when the dialog is destroyed, which the tests use to wait for a close.
        window->mnusettings->trigger();
        return SettingsDialog::openDialog(*window);
    }

    // Declared before window because the window is constructed with a reference to it. Members are
    // destroyed in reverse order, so the state also outlives the window.
    Module1 state;
    std::unique_ptr<ChartWindow> window;
};

// Short lists are allowed: value(i) gives an empty string past the end. For example makeView({"A",
// "B", "C", "D"}, {}) has four captions and four empty paths. toStdString encodes as UTF-8, so
// non-ASCII captions survive.
View makeView(QStringList captions, QStringList paths) {
    View v;
    for (int i = 0; i < 4; ++i) {
        v.captions[i] = captions.value(i).toStdString();
        v.paths[i] = paths.value(i).toStdString();
    }
    return v;
}

// The text comes from view_file::format, so a test's view file follows the program's own format
// without repeating it here.
void writeView(TestApp& app, const QString& path, const View& view) {
    app.writeFile(path, QByteArray::fromStdString(view_file::format(view)));
}

QStringList captionsOf(ChartWindow& w) {
    return {w.Label1->text(), w.Label2->text(), w.Label3->text(), w.Label4->text()};
}

// Takes the state rather than the window: the chart paths live in Module1, the captions in the
// labels.
QStringList pathsOf(Module1& s) {
    return {s.sChartFile1, s.sChartFile2, s.sChartFile3, s.sChartFile4};
}

// The boxes come in pairs, caption then path, for slots 1 to 4. Index 2 is thus the caption of
// slot 2 and index 3 its path, and expected lists must be interleaved in the same way.
QStringList boxesOf(SettingsDialog& d) {
    return {d.Text1->text(), d.Text2->text(), d.Text3->text(), d.Text4->text(),
            d.Text5->text(), d.Text6->text(), d.Text7->text(), d.Text8->text()};
}

// Everything outside the dialog that it could change, as text lines for a readable diff.
QStringList everythingOutside(TestApp& app, Chart& chart) {
    // Per-user values such as the startup view are kept in this file, apart from farovane.ini in
    // the application folder.
    const QString userFile = app.userStoreFolder() + QStringLiteral("/farovane2.ini");
    // Both files go in as hex, so a single changed byte counts, even a line ending or a comment
    // line, and the failure text stays printable. The picture goes in by its size; tests that care
    // about its pixels compare the image itself.
    return QStringList{captionsOf(*chart)} + pathsOf(chart.state) +
           QStringList{QStringLiteral("sIniFile=") + chart.state.sIniFile,
                       QStringLiteral("sTransValue=") + chart.state.sTransValue,
                       QStringLiteral("mnutrans visible=%1").arg(chart->mnutrans->isVisible()),
                       QStringLiteral("mnutrans checked=%1").arg(chart->mnutrans->isChecked()),
                       QStringLiteral("picture=%1x%2")
                           .arg(chart->scrollpic->picture().width())
                           .arg(chart->scrollpic->picture().height()),
                       QStringLiteral("viewer message=") + chart->scrollpic->message(),
                       QStringLiteral("settings file=") +
                           QString::fromLatin1(app.readFile(app.path("farovane.ini")).toHex()),
                       QStringLiteral("user store=") + QString::fromLatin1(app.readFile(userFile).toHex())};
}

// Meant for looking up single entries with contains, which leaves line endings and the order of
// the keys open.
QString settingsFileText(TestApp& app) {
    return QString::fromUtf8(app.readFile(app.path("farovane.ini")));
}

// The tests tell the marked tab from the others by this colour: (0, 255, 255) for the selected one
// and (0, 192, 192) for the rest.
QColor captionColour(ClickLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

} // namespace

// The tests build their own TestApp and Chart, so none depends on another's files or state. Order
// matters inside a test: files come before the Chart if its start should see them, values the
// dialog should show come before settings(), and a scripted file dialog answer is queued before
// the click that uses it. Slots ending in _data feed their rows to the slot of the same name.
class TestSettingsDialog : public QObject {
    Q_OBJECT
  private slots:
    void designState() {
        TestApp app;
        Chart chart(app);
        // Built directly instead of through showFor, so the checks see the state the constructor
        // leaves, before slots and stored options are read in. That is why the caption boxes are
        // empty here, while an opened dialog shows SID in the first one.
        SettingsDialog d(*chart);
        QCOMPARE(d.objectName(), QStringLiteral("Form2"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Settings"));
        QCOMPARE(d.Frame1->title(), QStringLiteral("Views"));
        QCOMPARE(d.Frame2->title(), QStringLiteral("Display"));
        QCOMPARE(d.Check2->text(),
                 QStringLiteral("Allow \"Make Translucent\" option in menu (2000/XP only)"));
        QVERIFY(d.Check2->isChecked());
        QCOMPARE(d.Slider1->value(), 200);
        QVERIFY(d.Slider1->isEnabled());
        QCOMPARE(d.Slider1->orientation(), Qt::Horizontal);
        QCOMPARE(d.Slider1->minimum(), 150);
        QCOMPARE(d.Slider1->maximum(), 255);
        QCOMPARE(d.Slider1->singleStep(), 10);
        QCOMPARE(d.Slider1->pageStep(), 50);
        QCOMPARE(d.Slider1->tickPosition(), QSlider::TicksBelow);
        QCOMPARE(d.Slider1->tickInterval(), 10);
        QCOMPARE(d.Label10->text(), QStringLiteral("Startup View:"));
        // The object name goes into the failure message, since a failure inside a loop would
        // otherwise not tell which box it was.
        for (QLineEdit* box :
             {d.Text1, d.Text2, d.Text3, d.Text4, d.Text5, d.Text6, d.Text7, d.Text8, d.Text9})
            QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
        // Captions can be typed. Paths and the startup view can be changed only by other means,
        // such as the browse buttons, so their boxes are read-only.
        for (QLineEdit* box : {d.Text1, d.Text3, d.Text5, d.Text7})
            QVERIFY2(!box->isReadOnly(), qPrintable(box->objectName()));
        for (QLineEdit* box : {d.Text2, d.Text4, d.Text6, d.Text8, d.Text9})
            QVERIFY2(box->isReadOnly(), qPrintable(box->objectName()));
        // This name is what the next browse dialog offers as its starting file, so a new dialog
        // must begin without one.
        QCOMPARE(d.CommonDialog2.FileName, QString());

        const struct {
            QPushButton* button;
            const char* text;
            const char* tip;
            QWidget* container;
        } buttons[] = {{d.Command9, "OK", "", &d},
                       {d.Command8, "Cancel", "", &d},
                       {d.Command1, "...", "Browse", d.Frame1},
                       {d.Command2, "...", "Browse", d.Frame1},
                       {d.Command3, "...", "Browse", d.Frame1},
                       {d.Command4, "...", "Browse", d.Frame1},
                       {d.Command11, "...", "Browse", d.Frame1},
                       {d.Command10, "Reset to Default", "", d.Frame2},
                       {d.Command7, "SAVE VIEWS", "", d.Frame2},
                       {d.Command6, "LOAD VIEWS", "", d.Frame2}};
        for (const auto& b : buttons) {
            QCOMPARE(b.button->text(), QLatin1String(b.text));
            QCOMPARE(b.button->toolTip(), QLatin1String(b.tip));
            QCOMPARE(b.button->parentWidget(), b.container);
            // No default button, and none becomes one when it takes the focus.
            QVERIFY(!b.button->isDefault());
            // A push button in a QDialog is auto-default unless told otherwise, and Enter in a
            // text box would then click it. enterPressesNothing checks the resulting behaviour.
            QVERIFY(!b.button->autoDefault());
        }
        // Every control lies inside its container (a slip of units would push it out).
        const QList<QWidget*> all = d.findChildren<QWidget*>();
        for (QWidget* w : all) {
            // Windows are skipped because their geometry is not relative to a container, and the
            // inner widgets of line edits and sliders because Qt lays them out itself.
            if (w->isWindow() || w->parentWidget()->inherits("QLineEdit") ||
                w->parentWidget()->inherits("QSlider"))
                continue;
            // geometry() is already in the parent's coordinates, so the parent's area starts at
            // (0, 0). In a frame 340 wide, a control at x 300 and 50 wide would end at 349, past
            // the last column 339, and fail.
            QVERIFY2(QRect(QPoint(0, 0), w->parentWidget()->size()).contains(w->geometry()),
                     qPrintable(w->objectName() + QLatin1Char(' ') + w->metaObject()->className()));
        }
        // A close box and nothing else in the title bar.
        const Qt::WindowFlags flags = d.windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
    }

    void separatorsAreEtched() {
        TestApp app;
        Chart chart(app);
        SettingsDialog d(*chart);
        for (EtchedLine* line : {d.separator1, d.separator2}) {
            const QImage image = line->grab().toImage();
            QCOMPARE(image.height(), 2);
            // The ends and the middle are sampled, so a line that stops short of its width is
            // caught. For a width of 300 the columns are 0, 150 and 299.
            for (int x : {0, image.width() / 2, image.width() - 1}) {
                QCOMPARE(image.pixelColor(x, 0), QColor(128, 128, 128));
                QCOMPARE(image.pixelColor(x, 1), QColor(224, 224, 224));
            }
        }
        QCOMPARE(d.separator1->parentWidget(), d.Frame1);
        QCOMPARE(d.separator2->parentWidget(), d.Frame2);
    }

    void opensOverTheChartWindow() {
        TestApp app;
        Chart chart(app);
        QPointer<SettingsDialog> d = chart.settings();
        QVERIFY(d);
        QVERIFY(d->isVisible());
        // The dialog must not be modal, or the tab selection further down would be out of the
        // user's reach while it is open.
        QVERIFY(!d->isModal());
        QCOMPARE(d->parentWidget(), chart.window.get());
        QVERIFY(d->windowFlags() & Qt::WindowStaysOnTopHint);
        // The outer size needs a window manager (the real-window test); the origin does not.
        QCOMPARE(d->frameGeometry().topLeft(), QPoint(0, 0));
        QCOMPARE(d->minimumSize(), d->maximumSize()); // not resizable
        // The chart window keeps working while the dialog is open.
        chart->SelectTab(2);
        QCOMPARE(captionColour(chart->Label2), QColor(0, 255, 255));
    }

    void openingShowsTheSlotsAsTheyAre() {
        TestApp app;
        Chart chart(app);
        // The slots are changed before the dialog opens, because it takes its copy at that moment.
        // Slot 4 gets an empty caption to show that an empty one is displayed as empty and not
        // replaced by a default.
        chart->setTabCaption(2, QStringLiteral("Arrival"));
        chart->setTabCaption(4, QString());
        chart.state.sChartFile1 = app.scratch(QStringLiteral("sid.jpg"));
        chart.state.sChartFile3 = app.scratch(QStringLiteral("ils 27.pdf"));
        // A wrong value on purpose: opening the dialog has to point sIniFile back to the settings
        // file in the application folder.
        chart.state.sIniFile = QStringLiteral("elsewhere.ini");
        QPointer<SettingsDialog> d = chart.settings();
        // Read in pairs: slot 1 keeps its caption SID and has a file, slot 2 has a new caption and
        // no file, slot 3 keeps APP1 and has a file, slot 4 is empty in both.
        QCOMPARE(boxesOf(*d), (QStringList{QStringLiteral("SID"), chart.state.sChartFile1,
                                           QStringLiteral("Arrival"), QString(), QStringLiteral("APP1"),
                                           chart.state.sChartFile3, QString(), QString()}));
        QCOMPARE(chart.state.sIniFile, app.path(QStringLiteral("farovane.ini")));
        QCOMPARE(d->Text9->text(), QString()); // no startup view stored yet
    }

    // OK without browsing keeps every chart file: the path boxes opened with them.
    void okWithoutBrowsingKeepsTheCharts() {
        TestApp app;
        Chart chart(app);
        chart.state.sChartFile1 = app.scratch(QStringLiteral("sid.jpg"));
        chart.state.sChartFile2 = app.scratch(QStringLiteral("star.pdf"));
        // The snapshot also holds the two empty slots, so a path that appeared from nowhere would
        // fail the comparison as well.
        const QStringList before = pathsOf(chart.state);
        QPointer<SettingsDialog> d = chart.settings();
        d->Check2->setChecked(false);
        d->Command9->click();
        QCOMPARE(pathsOf(chart.state), before);
    }

    // The two keys are judged separately. A value that is missing or no whole number leaves the
    // default, checked or 200, while a whole number outside the slider's range is moved to the
    // nearer end, 150 or 255.
    void openingReadsTheStoredOptions_data() {
        QTest::addColumn<QByteArray>("settingsFile"); // null: no settings file
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("level");
        QTest::newRow("no settings file") << QByteArray() << true << 200;
        QTest::newRow("as OK writes them, off")
            << QByteArray("[SETTINGS]\r\ntranslucent=0\r\ntranslucentvalue=180\r\n") << false << 180;
        QTest::newRow("as OK writes them, on")
            << QByteArray("[SETTINGS]\r\ntranslucent=1\r\ntranslucentvalue=255\r\n") << true << 255;
        QTest::newRow("lowest level")
            << QByteArray("[SETTINGS]\ntranslucent=1\ntranslucentvalue=150\n") << true << 150;
        QTest::newRow("keys missing") << QByteArray("[SETTINGS]\nlocationx=10\n") << true << 200;
        // The keys count only inside [SETTINGS]. The same names in another section must leave both
        // defaults alone.
        QTest::newRow("other section")
            << QByteArray("[OTHER]\ntranslucent=0\ntranslucentvalue=170\n") << true << 200;
        QTest::newRow("empty values")
            << QByteArray("[SETTINGS]\ntranslucent=\ntranslucentvalue=\n") << true << 200;
        QTest::newRow("not numbers") << QByteArray("[SETTINGS]\ntranslucent=no\ntranslucentvalue=dim\n")
                                     << true << 200;
        QTest::newRow("not whole numbers")
            << QByteArray("[SETTINGS]\ntranslucent=0.5\ntranslucentvalue=180.5\n") << true << 200;
        // Spaces around the key and the value are ignored, so " 0 " still unchecks the box and "
        // 170 " still sets the level.
        QTest::newRow("spaces around")
            << QByteArray("[SETTINGS]\ntranslucent = 0 \ntranslucentvalue = 170 \n") << false << 170;
        // 2 is neither off nor on, so the box keeps its default, checked. The valid level 160
        // beside it is still taken: one bad key does not spoil the other.
        QTest::newRow("no check box state")
            << QByteArray("[SETTINGS]\ntranslucent=2\ntranslucentvalue=160\n") << true << 160;
        QTest::newRow("level too low")
            << QByteArray("[SETTINGS]\ntranslucent=1\ntranslucentvalue=100\n") << true << 150;
        // A negative number is still a whole number, so -7 is raised to 150 instead of falling
        // back to 200.
        QTest::newRow("level negative")
            << QByteArray("[SETTINGS]\ntranslucent=0\ntranslucentvalue=-7\n") << false << 150;
        QTest::newRow("level too high")
            << QByteArray("[SETTINGS]\ntranslucent=1\ntranslucentvalue=999\n") << true << 255;
        // Too large for an int, so it counts as unreadable and gives the default 200. Compare 999,
        // which can be read and is therefore lowered to 255.
        QTest::newRow("level beyond int")
            << QByteArray("[SETTINGS]\ntranslucentvalue=99999999999999\n") << true << 200;
    }
    void openingReadsTheStoredOptions() {
        QFETCH(QByteArray, settingsFile);
        QFETCH(bool, checked);
        QFETCH(int, level);
        TestApp app;
        // isNull, not isEmpty, so that a row could also ask for an existing but empty file. The
        // file is written before the Chart, as both its start and the dialog read it.
        if (!settingsFile.isNull())
            app.writeFile(app.path(QStringLiteral("farovane.ini")), settingsFile);
        Chart chart(app);
        QPointer<SettingsDialog> d = chart.settings();
        QCOMPARE(d->Check2->isChecked(), checked);
        QCOMPARE(d->Slider1->value(), level);
        QCOMPARE(d->Slider1->isEnabled(), checked); // a stored "0" leaves the slider disabled
    }

    void okHandsEverythingOver() {
        TestApp app;
        Chart chart(app);
        // The tab and the check mark are set beforehand only to show later that OK leaves both as
        // they are.
        chart->SelectTab(3);
        chart->mnutrans->setChecked(true);
        QPointer<SettingsDialog> d = chart.settings();
        d->Text1->setText(QStringLiteral("Departure 27L"));
        d->Text3->clear(); // empty captions are handed over too
        // Outer spaces, an equals sign, a semicolon and brackets would be easily lost or misread
        // in an INI file. The caption has to reach the tab unchanged.
        d->Text7->setText(QStringLiteral("  ILS = 27R ; [x] "));
        // The answer has to be waiting before the click, because the scripted dialog returns
        // during the click.
        app.fileDialogs().nextAnswers.push_back(app.scratch(QStringLiteral("star.pdf")));
        d->Command2->click();
        // The level is set before the box is unchecked, as a user would have to do it, since
        // unchecking disables the slider. The value must still be stored.
        d->Slider1->setValue(170);
        d->Check2->setChecked(false);
        d->Command9->click();

        QCOMPARE(captionsOf(*chart),
                 (QStringList{QStringLiteral("Departure 27L"), QString(), QStringLiteral("APP1"),
                              QStringLiteral("  ILS = 27R ; [x] ")}));
        // Browsing was done for slot 2 alone, so the other three paths must stay empty.
        QCOMPARE(pathsOf(chart.state),
                 (QStringList{QString(), app.scratch(QStringLiteral("star.pdf")), QString(), QString()}));
        QCOMPARE(chart.state.sTransValue, QStringLiteral("170"));
        QCOMPARE(chart.state.sIniFile, app.path(QStringLiteral("farovane.ini")));
        // The unchecked option hides the menu entry at once, without a restart.
        QVERIFY(!chart->mnutrans->isVisible());
        QVERIFY(chart->mnutrans->isChecked()); // hidden with its check mark
        const QString ini = settingsFileText(app);
        QVERIFY2(ini.contains(QStringLiteral("translucent=0")), qPrintable(ini));
        QVERIFY2(ini.contains(QStringLiteral("translucentvalue=170")), qPrintable(ini));
        // The default chart is in the viewer; the marked tab stays marked.
        QCOMPARE(chart->scrollpic->picture(), QImage(chart->defaultChartPath()));
        QCOMPARE(captionColour(chart->Label3), QColor(0, 255, 255));
        QCOMPARE(captionColour(chart->Label1), QColor(0, 192, 192));
        // The dialog is gone.
        QTRY_VERIFY(d.isNull());
        QVERIFY(!SettingsDialog::openDialog(*chart));
    }

    void okShowsMakeTranslucentAgain() {
        TestApp app;
        // Written before the Chart is built, because Load already decides from it whether the menu
        // entry is visible.
        app.writeFile(app.path(QStringLiteral("farovane.ini")),
                      "[SETTINGS]\ntranslucent=0\ntranslucentvalue=160\n");
        Chart chart(app);
        QVERIFY(!chart->mnutrans->isVisible()); // hidden since the start
        QPointer<SettingsDialog> d = chart.settings();
        QVERIFY(!d->Check2->isChecked());
        QVERIFY(!d->Slider1->isEnabled());
        d->Check2->click();
        QVERIFY(d->Slider1->isEnabled());
        d->Command9->click();
        QVERIFY(chart->mnutrans->isVisible());
        // Nobody touched the slider, so 160 came from the settings file, through the disabled
        // slider, and back out with OK.
        QCOMPARE(chart.state.sTransValue, QStringLiteral("160"));
        QVERIFY(settingsFileText(app).contains(QStringLiteral("translucent=1")));
        QVERIFY(settingsFileText(app).contains(QStringLiteral("translucentvalue=160")));
    }

    void okStillClosesWithoutTheDefaultChart() {
        TestApp app;
        Chart chart(app);
        // Removed after the Chart has loaded, so the start still finds the default chart and only
        // the reload done by OK fails.
        app.remove(app.path(QStringLiteral("Charts/kneeboard.bmp")));
        QPointer<SettingsDialog> d = chart.settings();
        d->Text1->setText(QStringLiteral("DEP"));
        d->Command9->click();
        QTRY_VERIFY(d.isNull());
        QVERIFY(!chart->scrollpic->message().isEmpty()); // the viewer says what is missing
        QCOMPARE(chart->Label1->text(), QStringLiteral("DEP"));
        // The captions and the options are saved although the chart could not be shown. 200 is the
        // default level, as no settings file existed before.
        QVERIFY(settingsFileText(app).contains(QStringLiteral("translucentvalue=200")));
    }

    void checkBoxEnablesTheSlider() {
        TestApp app;
        Chart chart(app);
        QPointer<SettingsDialog> d = chart.settings();
        d->Slider1->setValue(180);
        d->Check2->click();
        QVERIFY(!d->Check2->isChecked());
        QVERIFY(!d->Slider1->isEnabled());
        QCOMPARE(d->Slider1->value(), 180); // a disabled slider keeps its value
        // A click on the caption's second line counts as well.
        QTest::mouseClick(d->Check2, Qt::LeftButton, {},
                          QPoint(d->Check2->width() - 4, d->Check2->height() - 4));
        QVERIFY(d->Check2->isChecked());
        QVERIFY(d->Slider1->isEnabled());
        // The keyboard moves the slider by its small and large change.
        d->Slider1->setValue(200);
        // The key goes straight to the slider, which must be enabled again to react. 200 plus the
        // small change of 10 gives 210.
        QTest::keyClick(d->Slider1, Qt::Key_Right);
        QCOMPARE(d->Slider1->value(), 210);
        // Page Down lowers the value while the Right key raised it: 210 less the large change of
        // 50 is 160, still above the minimum of 150, so no limit blurs the result.
        QTest::keyClick(d->Slider1, Qt::Key_PageDown);
        QCOMPARE(d->Slider1->value(), 160);
        // An unchecked box still stores the slider's value.
        d->Check2->setChecked(false);
        d->Command9->click();
        QVERIFY(settingsFileText(app).contains(QStringLiteral("translucentvalue=160")));
        QCOMPARE(chart.state.sTransValue, QStringLiteral("160"));
    }

    void resetToDefault_data() {
        QTest::addColumn<bool>("checked");
        QTest::newRow("from checked") << true;
        QTest::newRow("from unchecked") << false;
    }
    void resetToDefault() {
        QFETCH(bool, checked);
        TestApp app;
        // The stored level 170 differs from the default, so the 200 checked below can come only
        // from the reset and not from what was loaded.
        app.writeFile(app.path(QStringLiteral("farovane.ini")),
                      "[SETTINGS]\ntranslucent=1\ntranslucentvalue=170\n");
        Chart chart(app);
        QPointer<SettingsDialog> d = chart.settings();
        // In the unchecked row the slider starts out disabled, so the reset also has to enable it
        // again.
        d->Check2->setChecked(checked);
        d->Text1->setText(QStringLiteral("edited"));
        // Both snapshots are taken after the edits and just before the click. The edited caption
        // must survive, because the reset concerns the check box and the slider only.
        const QStringList boxes = boxesOf(*d);
        const QStringList outside = everythingOutside(app, chart);
        d->Command10->click();
        QVERIFY(d->Check2->isChecked());
        QVERIFY(d->Slider1->isEnabled());
        QCOMPARE(d->Slider1->value(), 200);
        QCOMPARE(boxesOf(*d), boxes);
        // A reset is still a pending edit: no file, menu entry or state value changes before OK.
        QCOMPARE(everythingOutside(app, chart), outside);
    }

    void closingOtherwiseThanOkChangesNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << QStringLiteral("Cancel");
        QTest::newRow("Esc") << QStringLiteral("Esc");
        QTest::newRow("close box") << QStringLiteral("close box");
    }
    void closingOtherwiseThanOkChangesNothing() {
        QFETCH(QString, how);
        TestApp app;
        // The comment line and the carriage returns would probably not survive a rewrite of the
        // file, so the hex comparison reveals even a save with unchanged values.
        app.writeFile(app.path(QStringLiteral("farovane.ini")),
                      "; kept as it is\r\n[SETTINGS]\r\ntranslucent=1\r\ntranslucentvalue=210\r\n");
        const QString startup = app.scratch(QStringLiteral("startup.fkv"));
        writeView(app, startup, makeView({"S1", "S2", "S3", "S4"}, {"/a.jpg", "", "", ""}));
        // Stored before the dialog opens, so that there is a startup view which replacing and
        // clearing could damage.
        views::storeStartupView(app.services(), startup);
        const QString other = app.scratch(QStringLiteral("other.fkv"));
        writeView(app, other, makeView({"O1", "O2", "O3", "O4"}, {"/o1.jpg", "/o2.pdf", "", ""}));
        Chart chart(app);
        chart.state.sChartFile4 = QStringLiteral("/charts/app2.gif");
        // Taken before the dialog opens, so that changes made by the mere opening would be noticed
        // too.
        const QStringList before = everythingOutside(app, chart);

        QPointer<SettingsDialog> d = chart.settings();
        d->Text1->setText(QStringLiteral("changed"));
        // The answers are used in the order of the clicks: the picture for Command1, then the view
        // for Command6 and again for Command11. Reset to Default opens no file dialog and takes
        // none.
        app.fileDialogs().nextAnswers = {app.scratch(QStringLiteral("sid.jpg")), other, other};
        d->Command1->click();  // browse
        d->Command6->click();  // LOAD VIEWS
        d->Command11->click(); // another startup view
        d->Command10->click(); // Reset to Default
        d->Check2->setChecked(false);
        d->Slider1->setValue(150);
        QTest::keyClick(d->Text9, Qt::Key_Delete); // and clear the startup view
        // Without a message box both views were accepted, so there really were edits to discard.
        QCOMPARE(app.messageBoxes().shown.size(), size_t(0));

        if (how == QLatin1String("Cancel"))
            d->Command8->click();
        else if (how == QLatin1String("Esc"))
            QTest::keyClick(d->Text3, Qt::Key_Escape);
        else
            d->close();
        // The three ways end alike, with the dialog destroyed. The comparison waits for that, so
        // anything done while closing is included.
        QTRY_VERIFY(d.isNull());
        QCOMPARE(everythingOutside(app, chart), before);

        // The next "Settings" starts afresh from what is stored.
        QPointer<SettingsDialog> again = chart.settings();
        // SID instead of "changed" or O1, the first startup view instead of a cleared box, and 210
        // instead of 150: none of the discarded edits has lingered.
        QCOMPARE(again->Text1->text(), QStringLiteral("SID"));
        QCOMPARE(again->Text9->text(), startup);
        QCOMPARE(again->Slider1->value(), 210);
        QCOMPARE(again->CommonDialog2.FileName, QString());
    }

    void enterPressesNothing() {
        TestApp app;
        Chart chart(app);
        QPointer<SettingsDialog> d = chart.settings();
        // Widgets receive the keyboard focus only in the active window, so without this the
        // setFocus calls below would not take effect.
        QApplication::setActiveWindow(d);
        d->Text1->setText(QStringLiteral("typed"));
        // Also after the focus has passed a button: no button becomes the default one.
        const std::pair<QPushButton*, QLineEdit*> steps[] = {
            {nullptr, d->Text1}, {d->Command1, d->Text2}, {d->Command9, d->Text7}, {d->Command8, d->Text9}};
        // The first step starts in a text box without touching a button. The others focus a button
        // first, OK and Cancel among them, and then move to a box.
        for (auto [button, box] : steps) {
            if (button)
                button->setFocus();
            box->setFocus();
            // Return is the main key and Enter the one on the number pad. Qt reports them as
            // different keys, so both are tried.
            QTest::keyClick(box, Qt::Key_Return);
            QTest::keyClick(box, Qt::Key_Enter);
        }
        QVERIFY(d);
        QVERIFY(d->isVisible());
        QCOMPARE(chart->Label1->text(), QStringLiteral("SID"));
        // No settings file existed at the start and OK writes one, so its absence shows that OK
        // was not pressed.
        QVERIFY(!app.exists(app.path(QStringLiteral("farovane.ini"))));
        QCOMPARE(app.fileDialogs().calls.size(), size_t(0));
    }

    void tabFollowsTheFocusOrder() {
        TestApp app;
        Chart chart(app);
        QPointer<SettingsDialog> d = chart.settings();
        QApplication::setActiveWindow(d);
        d->Text1->setFocus();
        // Focus can arrive a little after the request, so the starting point is awaited before the
        // first Tab is sent.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->Text1));
        QStringList order{QStringLiteral("Text1")};
        // The round has 21 controls, so 21 Tabs give 22 names and end on Text1 again. The slider
        // is among them because without a settings file the box is checked and the slider enabled;
        // a disabled one would be passed over.
        for (int i = 0; i < 21; ++i) {
            // The focus widget is asked for each time, since the previous Tab has moved it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(
            order,
            QString("Text1 Text2 Command1 Text3 Text4 Command2 Text5 Text6 Command3 Text7 Text8 Command4 "
                    "Command8 Command9 Check2 Command10 Slider1 Text9 Command11 Command7 Command6 Text1")
                .split(QLatin1Char(' ')));
    }

    void browsingPicksChartFiles() {
        TestApp app;
        Chart chart(app);
        QPointer<SettingsDialog> d = chart.settings();
        auto& dialogs = app.fileDialogs();
        const QString sid = app.scratch(QStringLiteral("SID.JPG"));
        const QString star = app.scratch(QStringLiteral("star.Pdf"));
        // std::nullopt stands for a cancelled dialog. The mixed-case extensions must come back
        // exactly as given, whatever the case used in the filter.
        dialogs.nextAnswers = {std::nullopt, sid, std::nullopt, star};
        d->Command1->click(); // cancelled: stays empty
        QCOMPARE(d->Text2->text(), QString());
        d->Command1->click();
        QCOMPARE(d->Text2->text(), sid);
        d->Command1->click(); // cancelled: keeps the earlier choice
        QCOMPARE(d->Text2->text(), sid);
        d->Command4->click();
        QCOMPARE(d->Text8->text(), star);
        QCOMPARE(dialogs.calls.size(), size_t(4));
        for (const auto& call : dialogs.calls) {
            QVERIFY(!call.save);
            QCOMPARE(call.filter, kChartFilter);
        }
        // The last chosen file is offered, whichever slot chose it.
        QCOMPARE(dialogs.calls[0].initialFile, QString());
        QCOMPARE(dialogs.calls[1].initialFile, QString());
        QCOMPARE(dialogs.calls[2].initialFile, sid);
        // This call came from slot 4, yet it offers the file chosen for slot 1: the slots share
        // one remembered name.
        QCOMPARE(dialogs.calls[3].initialFile, sid);
        // The four answers are used up, so this click chooses nothing. Slot 3 is still empty after
        // OK.
        d->Command3->click();
        QCOMPARE(dialogs.calls.back().initialFile, star);
        // Nothing reaches the chart window before OK.
        QCOMPARE(pathsOf(chart.state), QStringList(4, QString()));
        d->Command9->click();
        QCOMPARE(pathsOf(chart.state), (QStringList{sid, QString(), QString(), star}));
        // A new opening offers no file.
        QTRY_VERIFY(d.isNull());
        // The pointer can be reused only because the old dialog is gone. While it was open,
        // settings() would have returned the same one again.
        d = chart.settings();
        d->Command2->click();
        QCOMPARE(dialogs.calls.back().initialFile, QString());
    }

    void aFailingFileDialogChangesNothing() {
        // Replaces the scripted dialogs with ones that throw, so the browse code meets an
        // exception instead of a cancelled choice.
        struct FailingDialogs final : platform::FileDialogs {
            std::optional<QString> openFile(QWidget*, const QString&, const QString&) override {
                throw std::runtime_error("no file dialog");
            }
            std::optional<QString> saveFile(QWidget*, const QString&, const QString&) override {
                throw std::runtime_error("no file dialog");
            }
        };
        TestApp app;
        Chart chart(app);
        chart.state.sChartFile1 = QStringLiteral("/charts/sid.jpg");
        QPointer<SettingsDialog> d = chart.settings();
        // Swapped in after the dialog has opened, so the click must fetch the service anew and not
        // use one kept from the opening.
        app.services().fileDialogs = std::make_unique<FailingDialogs>();
        // Qt does not support exceptions passing through its signal handling, so the dialog must
        // catch this one itself. The click returning normally is part of the test.
        d->Command1->click();
        QVERIFY(d);
        QCOMPARE(d->Text2->text(), QStringLiteral("/charts/sid.jpg"));
    }

    void settingsAgainKeepsTheOpenDialog() {
        TestApp app;
        Chart chart(app);
        QPointer<SettingsDialog> d = chart.settings();
        d->Text1->setText(QStringLiteral("mine"));
        d->Slider1->setValue(230);
        app.fileDialogs().nextAnswers.push_back(app.scratch(QStringLiteral("sid.jpg")));
        d->Command1->click();
        // Changes elsewhere are not read again by the open dialog.
        chart->setTabCaption(1, QStringLiteral("other"));
        app.writeFile(app.path(QStringLiteral("farovane.ini")),
                      "[SETTINGS]\ntranslucent=0\ntranslucentvalue=150\n");
        QPointer<SettingsDialog> again = chart.settings();
        // The same object comes back, and the child count below rules out a second dialog hidden
        // behind it.
        QCOMPARE(again, d);
        QCOMPARE(chart->findChildren<SettingsDialog*>().size(), 1);
        QCOMPARE(d->Text1->text(), QStringLiteral("mine"));
        QCOMPARE(d->Text2->text(), app.scratch(QStringLiteral("sid.jpg")));
        QCOMPARE(d->Slider1->value(), 230);
        QVERIFY(d->Check2->isChecked());
        // The remembered file name belongs to the dialog too and must not be reset by asking for
        // the settings again.
        QCOMPARE(d->CommonDialog2.FileName, app.scratch(QStringLiteral("sid.jpg")));
    }

    // A new chart window and dialog on the same application folder, as after a restart.
    void restartRestoresWhatIsStored() {
        TestApp app;
        const QString startup = app.scratch(QStringLiteral("egll.fkv"));
        writeView(app, startup, makeView({"DEP", "ARR", "ILS", "VOR"}, {"/c/dep.jpg", "", "/c/ils.pdf", ""}));
        {
            // The block ends the first window and its dialog before the second ones are built, as
            // leaving the program would.
            Chart chart(app);
            QPointer<SettingsDialog> d = chart.settings();
            d->Text1->setText(QStringLiteral("changed"));
            // The picture answers Command1 and the view answers Command11, in the order of the
            // clicks.
            app.fileDialogs().nextAnswers = {app.scratch(QStringLiteral("sid.jpg")), startup};
            d->Command1->click();
            d->Command11->click();
            d->Check2->setChecked(false);
            d->Slider1->setValue(170);
            d->Command9->click();
        }
        Chart chart(app);
        // The caption "changed" was handed over with OK but is not stored, so the new window shows
        // the built-in captions. Lasting captions need a view file.
        QCOMPARE(captionsOf(*chart), (QStringList{QStringLiteral("SID"), QStringLiteral("STAR"),
                                                  QStringLiteral("APP1"), QStringLiteral("APP2")}));
        QCOMPARE(pathsOf(chart.state), QStringList(4, QString()));
        QVERIFY(!chart->mnutrans->isVisible());
        // The level, the check box and the startup view are what OK stores for the next start, in
        // contrast to captions and paths.
        QCOMPARE(chart.state.sTransValue, QStringLiteral("170"));
        QPointer<SettingsDialog> d = chart.settings();
        QVERIFY(!d->Check2->isChecked());
        QVERIFY(!d->Slider1->isEnabled());
        QCOMPARE(d->Slider1->value(), 170);
        QCOMPARE(d->Text9->text(), startup);
        // The startup view is named in the dialog but was not applied to this window, since
        // nothing here has called applyStartupView yet.
        QCOMPARE(d->Text1->text(), QStringLiteral("SID"));
        // Main applies the startup view after the chart window's Load.
        Chart started(app);
        views::applyStartupView(*started);
        QCOMPARE(captionsOf(*started), (QStringList{QStringLiteral("DEP"), QStringLiteral("ARR"),
                                                    QStringLiteral("ILS"), QStringLiteral("VOR")}));
    }

    // ---- views ----

    void saveViewsWritesTheBoxesAsTheyStand() {
        TestApp app;
        Chart chart(app);
        chart.state.sChartFile2 = QStringLiteral("/charts/star.gif");
        QPointer<SettingsDialog> d = chart.settings();
        // An accented letter, outer spaces, quotes, brackets and a backslash in one caption, so
        // the file format has to keep them apart from its own markup.
        d->Text1->setText(QStringLiteral(" Départ = 27L; \"[A]\" \\ "));
        d->Text5->clear();
        app.fileDialogs().nextAnswers.push_back(app.scratch(QStringLiteral("sid.jpg")));
        d->Command1->click();
        const QString file = app.scratch(QStringLiteral("egll.fkv"));
        app.fileDialogs().nextAnswers.push_back(file);
        d->Command7->click();
        // A reference into the list of calls, so it is read before the next file dialog adds an
        // entry.
        const auto& call = app.fileDialogs().calls.back();
        QVERIFY(call.save);
        QCOMPARE(call.filter, views::fileFilter());
        View saved;
        // Read back with the program's own reader instead of comparing raw text. encodeName turns
        // the path into the platform's file name encoding.
        QCOMPARE(view_file::read(QFile::encodeName(file).toStdString(), saved), view_file::ReadStatus::Ok);
        // The view combines the three sources of box contents: typed or cleared text, a browsed
        // file, and values shown at the opening, such as STAR and the path of slot 2.
        QVERIFY(saved == makeView({d->Text1->text(), "STAR", "", "APP2"},
                                  {app.scratch(QStringLiteral("sid.jpg")), "/charts/star.gif", "", ""}));
        // Saving hands nothing to the chart window; the dialog stays open.
        QVERIFY(d);
        QCOMPARE(chart->Label1->text(), QStringLiteral("SID"));
        QCOMPARE(chart.state.sChartFile1, QString());
        // The next view dialog offers the file just saved.
        d->Command6->click();
        QCOMPARE(app.fileDialogs().calls.back().initialFile, file);
        QCOMPARE(app.messageBoxes().shown.size(), size_t(0));
    }

    // The rows hold texts that a line-based or INI-like format could trim, split, escape wrongly
    // or cut off.
    void viewsRoundTripThroughTheDialog_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("spaces at both ends") << QStringLiteral("  SID  ");
        QTest::newRow("only spaces") << QStringLiteral("   ");
        QTest::newRow("INI look-alike") << QStringLiteral("[SETTINGS] key=value; comment");
        QTest::newRow("quotes and backslashes") << QStringLiteral("\"C:\\Charts\\\" 'x' \\n");
        QTest::newRow("non-ASCII") << QStringLiteral("Zürich – ILS 14 ✈ 東京");
        // The last character is added separately as a QChar, next to the tab and the code 1 in the
        // literal.
        QTest::newRow("control characters") << QStringLiteral("a\tb\x01") + QChar(0x7f);
        QTest::newRow("empty") << QString();
        // A line edit holds 32767 characters unless its limit is raised, so this text also proves
        // that the caption boxes accept more than that.
        QTest::newRow("very long") << QString(100000, QLatin1Char('w'));
    }
    void viewsRoundTripThroughTheDialog() {
        QFETCH(QString, text);
        TestApp app;
        Chart chart(app);
        const QString file = app.scratch(QStringLiteral("view.fkv"));
        QPointer<SettingsDialog> d = chart.settings();
        d->Text3->setText(text);
        // The suffix keeps slot 4 different from slot 2, so mixed-up slots are noticed. It also
        // puts the text in front of more characters, where spaces at its end are no longer at the
        // end of the line.
        d->Text7->setText(text + QStringLiteral("|end"));
        // The first answer is the chart for slot 2, the second the file to save to. The picture
        // does not exist, and picking it only fills the box.
        app.fileDialogs().nextAnswers = {text + QStringLiteral(".jpg"), file};
        d->Command2->click();
        d->Command7->click();
        const QStringList saved = boxesOf(*d);
        QCOMPARE(saved[2], text); // the box holds it as typed
        // Cancel leaves the chart window as it was, so what the next dialog shows after loading
        // can come only from the view file.
        d->Command8->click();
        QTRY_VERIFY(d.isNull());

        d = chart.settings();
        app.fileDialogs().nextAnswers = {file};
        d->Command6->click();
        QCOMPARE(boxesOf(*d), saved);
        d->Command9->click();
        QCOMPARE(chart->Label2->text(), text);
        QCOMPARE(chart.state.sChartFile2, text + QStringLiteral(".jpg"));
        QCOMPARE(app.messageBoxes().shown.size(), size_t(0));
    }

    void loadViewsFillsTheBoxesUntilOk() {
        TestApp app;
        Chart chart(app);
        const QString file = app.scratch(QStringLiteral("lfpg.fkv"));
        writeView(
            app, file,
            makeView({"LFPG SID", "", "ILS 09L", "VOR"}, {"/c/sid.pdf", "/c/star.jpg", "", "/c/v.gif"}));
        const QStringList before = everythingOutside(app, chart);
        QPointer<SettingsDialog> d = chart.settings();
        d->Slider1->setValue(220);
        // First a cancelled dialog, then the file, so the same button is seen both keeping and
        // replacing the boxes.
        app.fileDialogs().nextAnswers = {std::nullopt, file};
        d->Command6->click(); // cancelled: nothing changes
        QCOMPARE(d->Text1->text(), QStringLiteral("SID"));
        d->Command6->click();
        // The two lists of the view appear interleaved. The empty second caption replaces STAR: an
        // empty entry in a view is a value, not a request to keep the old one.
        QCOMPARE(boxesOf(*d), (QStringList{"LFPG SID", "/c/sid.pdf", "", "/c/star.jpg", "ILS 09L", "", "VOR",
                                           "/c/v.gif"}));
        QCOMPARE(d->Slider1->value(), 220); // a view holds only the slots
        QCOMPARE(app.fileDialogs().calls.back().filter, views::fileFilter());
        QVERIFY(!app.fileDialogs().calls.back().save);
        QCOMPARE(everythingOutside(app, chart), before); // until OK
        d->Command9->click();
        // After OK the view has reached the tabs and the state, including the empty caption and
        // the empty path.
        QCOMPARE(captionsOf(*chart), (QStringList{"LFPG SID", "", "ILS 09L", "VOR"}));
        QCOMPARE(pathsOf(chart.state), (QStringList{"/c/sid.pdf", "/c/star.jpg", "", "/c/v.gif"}));
    }

    void savingThatFailsSaysSo() {
        TestApp app;
        Chart chart(app);
        QPointer<SettingsDialog> d = chart.settings();
        // The folder is missing, so the file cannot be created. The message has to name the full
        // path.
        const QString noFolder = app.scratch(QStringLiteral("no such folder/view.fkv"));
        app.fileDialogs().nextAnswers = {noFolder};
        d->Command7->click();
        QCOMPARE(app.messageBoxes().shown.size(), size_t(1));
        QVERIFY(app.messageBoxes().shown[0].text.contains(noFolder));
        QVERIFY(!app.exists(noFolder));
        // A view too big to be read back is not written: the old file stays.
        const QString existing = app.scratch(QStringLiteral("old.fkv"));
        writeView(app, existing, makeView({"A", "B", "C", "D"}, {}));
        const QByteArray old = app.readFile(existing);
        // The caption alone has as many bytes as a view file may have, and the rest of the format
        // comes on top, so the result is over the limit. The cast is needed because the QString
        // constructor takes an int here.
        d->Text1->setText(QString(int(view_file::kMaxBytes), QLatin1Char('x')));
        app.fileDialogs().nextAnswers = {existing};
        d->Command7->click();
        QCOMPARE(app.messageBoxes().shown.size(), size_t(2));
        QVERIFY(app.messageBoxes().shown[1].text.contains(existing));
        // The refusal must come before the target is touched. Opening it for writing first would
        // already have emptied the old view.
        QCOMPARE(app.readFile(existing), old);
        QVERIFY(d);
    }

    void badViewFilesAreRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // null: not created
        QTest::addColumn<QString>("says");
        // A valid view from which the "wrong header", "truncated" and "ten megabytes" rows are
        // made, so each differs from a good file in one respect.
        const QByteArray good =
            QByteArray::fromStdString(view_file::format(makeView({"A", "B", "C", "D"}, {})));
        // The length is given because the bytes include zeros, and without it the array would end
        // at the first one.
        QTest::newRow("garbage") << "garbage.fkv" << QByteArray("\x89PNG\r\n\x1a\n\0\0\xff", 11)
                                 << "is not a view file";
        QTest::newRow("wrong header")
            << "header.fkv" << QByteArray(good).replace("Farovane view", "Other view")
            << "is not a view file";
        QTest::newRow("truncated") << "truncated.fkv" << good.left(good.size() - 20) << "is not a view file";
        // It starts with a complete, valid view, so a good beginning must not be enough to accept
        // a file that goes on far too long.
        QTest::newRow("ten megabytes")
            << "huge.fkv" << good + QByteArray(10 * 1024 * 1024, 'x') << "is not a view file";
        QTest::newRow("settings file")
            << "farovane.ini" << QByteArray("[SETTINGS]\ntranslucent=1\n") << "is not a view file";
        // The bytes are null, so no file is written. The test recognises the name and creates a
        // folder instead.
        QTest::newRow("a folder") << "folder.fkv" << QByteArray() << "is not a view file";
        // Also null, but nothing is created at all. A missing file gets a message of its own.
        QTest::newRow("missing") << "missing.fkv" << QByteArray() << "does not exist";
    }
    void badViewFilesAreRefused() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        TestApp app;
        const QString file = app.scratch(name);
        if (!bytes.isNull())
            app.writeFile(file, bytes);
        else if (name == QLatin1String("folder.fkv"))
            QDir().mkpath(file);
        const QString startup = app.scratch(QStringLiteral("startup.fkv"));
        writeView(app, startup, makeView({"S1", "S2", "S3", "S4"}, {}));
        // A valid startup view is in place, so it can be seen that a refused file does not replace
        // it.
        views::storeStartupView(app.services(), startup);
        Chart chart(app);
        chart.state.sChartFile1 = QStringLiteral("/charts/sid.jpg");
        auto& shown = app.messageBoxes().shown;
        // Expects exactly one message that names the file in quotes and gives the row's reason. It
        // then empties the list, so the next action is counted from zero again.
        auto saysIt = [&](const char* where) {
            QVERIFY2(shown.size() == 1, where);
            QVERIFY2(shown[0].text.contains(QLatin1Char('"') + file + QLatin1Char('"')),
                     qPrintable(shown[0].text));
            QVERIFY2(shown[0].text.contains(says), qPrintable(shown[0].text));
            shown.clear();
        };

        // "Load View" in the command menu.
        const QStringList before = everythingOutside(app, chart);
        // The same answer is queued anew for each of the three ways, as an answer serves one
        // dialog only.
        app.fileDialogs().nextAnswers = {file};
        chart->mnuload->trigger();
        saysIt("Load View");
        QCOMPARE(everythingOutside(app, chart), before);

        // LOAD VIEWS and the startup view's browse button.
        QPointer<SettingsDialog> d = chart.settings();
        d->Text1->setText(QStringLiteral("typed"));
        // Includes the typed caption, so a refused view must not fill even a part of the boxes.
        const QStringList boxes = boxesOf(*d);
        app.fileDialogs().nextAnswers = {file};
        d->Command6->click();
        saysIt("LOAD VIEWS");
        QCOMPARE(boxesOf(*d), boxes);
        app.fileDialogs().nextAnswers = {file};
        d->Command11->click();
        saysIt("startup view");
        QCOMPARE(d->Text9->text(), startup);
        // A refused file is not offered next time.
        d->Command6->click();
        // The dialog offers the stored startup view instead of the file just refused, so a bad
        // choice leaves no trace in the remembered name.
        QCOMPARE(app.fileDialogs().calls.back().initialFile, startup);
        QVERIFY(d);
        QCOMPARE(everythingOutside(app, chart), before);
    }

    void startupViewIsChosenKeptAndCleared() {
        TestApp app;
        Chart chart(app);
        const QString first = app.scratch(QStringLiteral("first.fkv"));
        const QString second = app.scratch(QStringLiteral("second.fkv"));
        writeView(app, first, makeView({"F1", "F2", "F3", "F4"}, {}));
        writeView(app, second, makeView({"S1", "S2", "S3", "S4"}, {}));
        auto& dialogs = app.fileDialogs();

        QPointer<SettingsDialog> d = chart.settings();
        dialogs.nextAnswers = {first};
        d->Command11->click();
        QCOMPARE(d->Text9->text(), first);
        QVERIFY(d->Text9->isReadOnly());
        QCOMPARE(dialogs.calls.back().filter, views::fileFilter());
        // Choosing fills the box only; the store is still empty until OK.
        QCOMPARE(views::storedStartupView(app.services()), QString()); // not before OK
        d->Command9->click();
        // Read by section and key rather than through views, which pins down where the value is
        // kept for later starts.
        QCOMPARE(app.userValue(QStringLiteral("Options"), QStringLiteral("Startup View")), first);
        QCOMPARE(chart->Label1->text(), QStringLiteral("SID")); // choosing it applies nothing now

        // Shown when the dialog opens; a cancelled browse keeps it; OK keeps it.
        QTRY_VERIFY(d.isNull());
        d = chart.settings();
        QCOMPARE(d->Text9->text(), first);
        dialogs.nextAnswers = {std::nullopt};
        d->Command11->click();
        QCOMPARE(dialogs.calls.back().initialFile, first);
        QCOMPARE(d->Text9->text(), first);
        d->Command9->click();
        QCOMPARE(views::storedStartupView(app.services()), first);

        // Another one, then cleared with the Delete key.
        QTRY_VERIFY(d.isNull());
        d = chart.settings();
        dialogs.nextAnswers = {second};
        d->Command11->click();
        QCOMPARE(d->Text9->text(), second);
        // A read-only line edit ignores Delete by itself, so the dialog has to handle the key for
        // this box.
        QTest::keyClick(d->Text9, Qt::Key_Delete);
        QCOMPARE(d->Text9->text(), QString());
        d->Command9->click();
        QCOMPARE(views::storedStartupView(app.services()), QString());

        // Cleared from the box's context menu.
        views::storeStartupView(app.services(), second);
        QTRY_VERIFY(d.isNull());
        d = chart.settings();
        // The signal is emitted by hand in place of a right click, which keeps the test
        // independent of how the platform delivers one.
        emit d->Text9->customContextMenuRequested(QPoint(3, 3));
        QMenu* menu = nullptr;
        // The assignment sits inside the awaited condition, so the menu is looked up again on each
        // try until it exists and is visible.
        QTRY_VERIFY((menu = d->Text9->findChild<QMenu*>(QStringLiteral("Text9Menu"))) && menu->isVisible());
        QAction* clear = menu->findChild<QAction*>(QStringLiteral("clearStartupView"));
        QVERIFY(clear);
        QVERIFY(clear->isEnabled());
        QCOMPARE(clear->text(), QStringLiteral("Clear Startup View"));
        clear->trigger();
        // trigger runs the action without a click in the menu, so the menu stays open and has to
        // be closed here.
        menu->close();
        QCOMPARE(d->Text9->text(), QString());
        d->Command9->click();
        QCOMPARE(views::storedStartupView(app.services()), QString());
        QCOMPARE(app.messageBoxes().shown.size(), size_t(0));
    }

    void startupViewIsAppliedAtStart() {
        TestApp app;
        // The accent in the file name checks that the path survives the per-user store and the
        // opening of the file.
        const QString file = app.scratch(QStringLiteral("Départ EGLL.fkv"));
        writeView(app, file,
                  makeView({"DEP", "", " ARR ", "ILS 27"}, {"/c/dep.jpg", "/c/x.pdf", "", "/c/ils.PDF"}));
        views::storeStartupView(app.services(), file);
        Chart chart(app);
        views::applyStartupView(*chart);
        QCOMPARE(captionsOf(*chart), (QStringList{"DEP", "", " ARR ", "ILS 27"}));
        QCOMPARE(pathsOf(chart.state), (QStringList{"/c/dep.jpg", "/c/x.pdf", "", "/c/ils.PDF"}));
        // No tab is marked and the default chart stays on view.
        for (ClickLabel* label : {chart->Label1, chart->Label2, chart->Label3, chart->Label4})
            QCOMPARE(captionColour(label), QColor(0, 192, 192));
        QCOMPARE(chart->scrollpic->picture(), QImage(chart->defaultChartPath()));
        QCOMPARE(app.messageBoxes().shown.size(), size_t(0));
        // A new path shows when its tab is selected.
        chart->SelectTab(2);
        QVERIFY(!chart->mnuzoomin->isEnabled());
    }

    void aStartupViewThatHasGoneChangesNothing_data() {
        QTest::addColumn<QByteArray>("bytes"); // null: the file is gone
        QTest::newRow("gone") << QByteArray();
        QTest::newRow("no longer a view file") << QByteArray("overwritten by something else");
        // The header and the first entry are right, but the rest is missing. DEP must not appear
        // on the tab: a view is applied whole or not at all.
        QTest::newRow("cut short") << QByteArray("Farovane view 1\ntab1.caption=DEP\n");
    }
    void aStartupViewThatHasGoneChangesNothing() {
        QFETCH(QByteArray, bytes);
        TestApp app;
        const QString file = app.scratch(QStringLiteral("startup.fkv"));
        if (!bytes.isNull())
            app.writeFile(file, bytes);
        views::storeStartupView(app.services(), file);
        Chart chart(app);
        // Taken after the window's start, so the comparison covers applyStartupView alone.
        const QStringList before = everythingOutside(app, chart);
        views::applyStartupView(*chart);
        QCOMPARE(everythingOutside(app, chart), before);
        QCOMPARE(captionsOf(*chart), (QStringList{"SID", "STAR", "APP1", "APP2"}));
        QCOMPARE(app.messageBoxes().shown.size(), size_t(0)); // the program starts as usual
        // The dialog still names it, so the user sees what is set.
        QCOMPARE(chart.settings()->Text9->text(), file);
    }

    void loadViewFromTheMenuApplies() {
        TestApp app;
        const QString startup = app.scratch(QStringLiteral("startup.fkv"));
        writeView(app, startup, makeView({"S1", "S2", "S3", "S4"}, {}));
        views::storeStartupView(app.services(), startup);
        const QString file = app.scratch(QStringLiteral("klax.fkv"));
        writeView(app, file, makeView({"KLAX", "", "ILS 24R", "RNAV"}, {"/c/sid.jpg", "", "/c/ils.pdf", ""}));
        Chart chart(app);
        chart->SelectTab(1);
        // An old path in a slot that is empty in the view: it must survive the cancelled dialog
        // and be gone after the load.
        chart.state.sChartFile2 = QStringLiteral("/c/old.jpg");
        // A copy of the picture on view, compared later to show that loading a view does not
        // change the chart.
        const QImage shown = chart->scrollpic->picture();

        app.fileDialogs().nextAnswers = {std::nullopt};
        chart->mnuload->trigger(); // cancelled
        QCOMPARE(captionsOf(*chart), (QStringList{"SID", "STAR", "APP1", "APP2"}));
        QCOMPARE(chart.state.sChartFile2, QStringLiteral("/c/old.jpg"));
        // A reference into the list of calls, read completely before the second trigger adds
        // another.
        const auto& call = app.fileDialogs().calls.back();
        QVERIFY(!call.save);
        QCOMPARE(call.filter, views::fileFilter());
        // No view has been chosen in this run yet, so the stored startup view is offered.
        QCOMPARE(call.initialFile, startup);

        app.fileDialogs().nextAnswers = {file};
        chart->mnuload->trigger();
        QCOMPARE(captionsOf(*chart), (QStringList{"KLAX", "", "ILS 24R", "RNAV"}));
        QCOMPARE(pathsOf(chart.state), (QStringList{"/c/sid.jpg", "", "/c/ils.pdf", ""}));
        // Like OK's hand-over: the marked tab and the chart on view stay as they are.
        QCOMPARE(captionColour(chart->Label1), QColor(0, 255, 255));
        QCOMPARE(chart->scrollpic->picture(), shown);
        QCOMPARE(app.messageBoxes().shown.size(), size_t(0));
        // Loading a view by hand applies it now but does not make it the startup view.
        QCOMPARE(views::storedStartupView(app.services()), startup);
    }
};

// Supplies main with a QApplication, which the widgets need, and runs the slots. The generated moc
// file is included afterwards because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(TestSettingsDialog)
#include "test_settings_dialog.moc"
