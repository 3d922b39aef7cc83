// The real file dialogs (Qt's own QFileDialog), driven while they are open: a timer finds the
// dialog, looks at it and closes it, so no test ever waits on a person.
#include "file_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// A label and its patterns are divided by '|' and the patterns by ';'. The label here lists
// patterns itself and ends in a bracket, and the first test expects it to reach the dialog
// unchanged.
const QString kChartFilter =
    QStringLiteral("Supported Files - *.BMP; *.JPG; *.GIF; *.PDF)|*.BMP; *.JPG; *.GIF; *.PDF");

// Calls `step` every 20 ms until it returns true. Should it never do so within 20 s, every
// open dialog is rejected so that the blocking call returns and the test fails instead of
// hanging.
class DialogDriver : public QObject {
  public:
    // Has to be built before the blocking dialog call: the timer starts here but first fires once
    // the dialog's own event loop runs. Steps capture test locals by reference, so those must be
    // declared before the driver and outlive it.
    explicit DialogDriver(std::function<bool()> step) : m_step(std::move(step)) {
        connect(&m_timer, &QTimer::timeout, this, &DialogDriver::tick);
        m_timer.start(20);
        m_clock.start();
    }
    // Tests check this because a give-up also ends the blocking call, with results that look like
    // a cancelled dialog.
    bool gaveUp = false;

  private:
    void tick() {
        if (m_step()) {
            m_timer.stop();
            return;
        }
        // The clock is never restarted, so the 20 s cover all ticks together, including both
        // phases of a step that handles two dialogs.
        if (m_clock.elapsed() < 20000)
            return;
        gaveUp = true;
        m_timer.stop();
        // A message box can be open on top of a file dialog, so each visible dialog gets its own
        // reject. Queuing lets this handler return before any nested loop is unwound.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                QMetaObject::invokeMethod(d, &QDialog::reject, Qt::QueuedConnection);
    }
    std::function<bool()> m_step;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

// Gives the first visible top-level widget of type T, or nullptr. Null is normal during the first
// ticks, before the dialog is shown; steps answer it with false to be called again.
template <class T> T* visible() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<T*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// The names the dialog's list shows for the folder it is in.
QStringList listedNames(QFileDialog* dialog) {
    QStringList names;
    // "listView" is the object name inside Qt's own dialog, so the lookup depends on the
    // non-native one. Without the view the result is empty, which callers can't tell from an empty
    // folder.
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (!view || !view->model())
        return names;
    // The model is a tree, so rows are counted below the view's root, the current folder. One name
    // is added per row, so a position in the result is also a row number.
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
        names << view->model()->index(row, 0, root).data().toString();
    return names;
}

// Types a file name and accepts from the event loop: accepting may open a message box, whose
// loop must not run inside the driver's timer (a timer does not fire again while its handler
// runs).
void typeAndAcceptLater(QFileDialog* dialog, const QString& typedName) {
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typedName);
    QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
}

// A failing QVERIFY returns from this helper only: the failure is recorded, but the calling test
// runs on.
void touch(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

class TestFileDialogs : public QObject {
    Q_OBJECT
  private slots:
    void openListsChartsInAnyLetterCase() {
        QTemporaryDir dir;
        // Needs a case-sensitive file system. Otherwise "CHART.JPG" reopens the existing
        // "chart.jpg", the listing never holds both names, and the driver gives up after 20 s.
        for (const char* name : {"chart.jpg", "CHART.JPG", "Chart.Pdf", "map.gif", "area.Bmp", "notes.txt",
                                 "chart.png", "chartjpg"})
            touch(dir.filePath(QLatin1String(name)));
        QDir(dir.path()).mkdir(QStringLiteral("maps"));
        // Kept in QStringList::sort() order, which puts capitals before small letters and
        // "map.gif" before "maps" ('.' sorts before 's'). The folder "maps" belongs here because
        // name filters don't hide folders.
        const QStringList expected{QStringLiteral("CHART.JPG"), QStringLiteral("Chart.Pdf"),
                                   QStringLiteral("area.Bmp"),  QStringLiteral("chart.jpg"),
                                   QStringLiteral("map.gif"),   QStringLiteral("maps")};

        QStringList filters, listed, selectedAtStart;
        QString comboText, folder;
        bool nonNative = false, existingOnly = false;
        DialogDriver driver([&] {
            QFileDialog* d = visible<QFileDialog>();
            if (!d)
                return false;
            listed = listedNames(d);
            for (const QString& name : expected)
                if (!listed.contains(name))
                    return false; // the folder is still being read
            filters = d->nameFilters();
            comboText = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
            // Must be read before the click below, which changes the selection from chart.jpg to
            // Chart.Pdf.
            selectedAtStart = d->selectedFiles();
            folder = d->directory().absolutePath();
            nonNative = d->testOption(QFileDialog::DontUseNativeDialog);
            existingOnly =
                d->fileMode() == QFileDialog::ExistingFile && d->acceptMode() == QFileDialog::AcceptOpen;
            // The user clicks Chart.Pdf in the list, then accepts.
            auto* view = d->findChild<QListView*>(QStringLiteral("listView"));
            // The loop above has made sure Chart.Pdf is listed, so indexOf can't give -1 here.
            const QModelIndex item =
                view->model()->index(int(listed.indexOf(QStringLiteral("Chart.Pdf"))), 0, view->rootIndex());
            // visualRect() is in viewport coordinates, so the click goes to the viewport, not to
            // the view.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
            QMetaObject::invokeMethod(d, &QDialog::accept, Qt::QueuedConnection);
            return true;
        });
        const std::optional<QString> chosen = platform::QtFileDialogs().openFile(
            nullptr, kChartFilter, dir.filePath(QStringLiteral("chart.jpg")));
        QVERIFY(!driver.gaveUp);
        QCOMPARE(chosen, std::optional<QString>(dir.filePath(QStringLiteral("Chart.Pdf"))));
        // The label stays whole and the patterns follow in brackets, parted by spaces: "*.BMP;
        // *.JPG" becomes "(*.BMP *.JPG".
        const QString qtFilter =
            QStringLiteral("Supported Files - *.BMP; *.JPG; *.GIF; *.PDF) (*.BMP *.JPG *.GIF *.PDF)");
        QCOMPARE(filters, QStringList{qtFilter});
        QCOMPARE(comboText, qtFilter);
        listed.sort();
        QCOMPARE(listed, expected); // notes.txt, chart.png and chartjpg are filtered out
        QCOMPARE(selectedAtStart, QStringList{dir.filePath(QStringLiteral("chart.jpg"))});
        QCOMPARE(folder, QDir(dir.path()).absolutePath());
        QVERIFY(nonNative);
        QVERIFY(existingOnly);
    }

    void cancelChoosesNothing() {
        // Never shown; it only lends its window flag to the dialog opened with it as parent.
        QWidget topMost;
        topMost.setWindowFlag(Qt::WindowStaysOnTopHint);
        bool aboveParent = false;
        DialogDriver driver([&] {
            QFileDialog* d = visible<QFileDialog>();
            if (!d)
                return false;
            aboveParent = d->windowFlags() & Qt::WindowStaysOnTopHint;
            QMetaObject::invokeMethod(d, &QDialog::reject, Qt::QueuedConnection);
            return true;
        });
        QCOMPARE(platform::QtFileDialogs().openFile(&topMost, kChartFilter, QString()), std::nullopt);
        // Giving up rejects the dialog too and would also yield nullopt, so the comparison above
        // proves nothing without this.
        QVERIFY(!driver.gaveUp);
        QVERIFY(aboveParent); // a file dialog of a top-most window must not open behind it
    }

    // Qt Test runs filtersBecomeQtEntries once for each row here. Column names and types must
    // match its QFETCH lines.
    void filtersBecomeQtEntries_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("view files") << QStringLiteral("Farovane Views|*.fkv")
                                    << QStringList{QStringLiteral("Farovane Views (*.fkv)")};
        // Labels and patterns alternate, so four fields make two entries.
        QTest::newRow("two entries") << QStringLiteral("Pictures|*.bmp;*.jpg|All Files|*")
                                     << QStringList{QStringLiteral("Pictures (*.bmp *.jpg)"),
                                                    QStringLiteral("All Files (*)")};
    }
    void filtersBecomeQtEntries() {
        QFETCH(QString, filter);
        QFETCH(QStringList, entries);
        QStringList filters;
        DialogDriver driver([&] {
            QFileDialog* d = visible<QFileDialog>();
            if (!d)
                return false;
            filters = d->nameFilters();
            QMetaObject::invokeMethod(d, &QDialog::reject, Qt::QueuedConnection);
            return true;
        });
        platform::QtFileDialogs().openFile(nullptr, filter, QString());
        QVERIFY(!driver.gaveUp);
        QCOMPARE(filters, entries);
    }

    void saveAsksBeforeReplacing() {
        QTemporaryDir dir;
        touch(dir.filePath(QStringLiteral("old.fkv")));
        QString question;
        bool saving = false;
        // 0 means the name is still to be typed, 1 that the question is awaited. The file dialog
        // stays visible under the message box, so without this the next tick would type and accept
        // again.
        int phase = 0;
        DialogDriver driver([&] {
            if (phase == 0) {
                QFileDialog* d = visible<QFileDialog>();
                if (!d)
                    return false;
                saving = d->acceptMode() == QFileDialog::AcceptSave;
                typeAndAcceptLater(d, QStringLiteral("old")); // the filter's extension is added
                phase = 1;
                return false;
            }
            QMessageBox* box = visible<QMessageBox>();
            if (!box)
                return false;
            question = box->text();
            box->button(QMessageBox::Yes)->click();
            return true;
        });
        // The start path sets the folder, so the typed "old" becomes old.fkv there. That file
        // exists, which brings up the question; new.fkv does not.
        const std::optional<QString> chosen = platform::QtFileDialogs().saveFile(
            nullptr, QStringLiteral("Farovane Views|*.fkv"), dir.filePath(QStringLiteral("new.fkv")));
        QVERIFY(!driver.gaveUp);
        QVERIFY(saving);
        QVERIFY2(question.contains(QStringLiteral("old.fkv")), qPrintable(question));
        QCOMPARE(chosen, std::optional<QString>(dir.filePath(QStringLiteral("old.fkv"))));
    }

    void saveGivesNewFilesTheFilterExtension() {
        QTemporaryDir dir;
        bool askedSomething = false;
        DialogDriver driver([&] {
            if (visible<QMessageBox>())
                askedSomething = true;
            QFileDialog* d = visible<QFileDialog>();
            if (!d)
                return false;
            // With no start path given, a full path keeps the result independent of the folder the
            // dialog opens in.
            typeAndAcceptLater(d, dir.filePath(QStringLiteral("departure")));
            return true;
        });
        const std::optional<QString> chosen =
            platform::QtFileDialogs().saveFile(nullptr, QStringLiteral("Farovane Views|*.fkv"), QString());
        QVERIFY(!driver.gaveUp);
        QVERIFY(!askedSomething);
        QCOMPARE(chosen, std::optional<QString>(dir.filePath(QStringLiteral("departure.fkv"))));
    }
};

// Supplies main() and runs the private slots. As the Q_OBJECT class sits in a .cpp file, its moc
// output has to be included below.
QTEST_MAIN(TestFileDialogs)
#include "test_file_dialogs.moc"
