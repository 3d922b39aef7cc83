// The picture viewer as the user sees it: what a rendering of it shows at each zoom and mode,
// its scroll bars, clicks and drags, and the contract of its members.
#include "scroll_pic.h"

#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <climits>
#include <functional>

using platform::ScrollPic;
using platform::ScrollPicError;

namespace {

// Any two of these colours, and white, differ by more than the default tolerance of near() in at
// least one channel, so a pixel cannot count for two of them.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 200, 0);
const QColor kBlue(0, 0, 255);
const QColor kYellow(255, 255, 0);
// The grey the tests expect as the background of a new viewer, compared exactly wherever the
// tolerance is 0.
const QColor kBack(192, 192, 192);

// White, with a block of its own colour in each corner, a quarter of each side in size.
QImage cornersPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // At least one pixel, so that a very small picture still has its four colours. A 400 x 300
    // picture gets blocks of 100 x 75.
    const int bw = std::max(1, width / 4);
    const int bh = std::max(1, height / 4);
    p.fillRect(0, 0, bw, bh, kRed);
    p.fillRect(width - bw, 0, bw, bh, kGreen);
    p.fillRect(0, height - bh, bw, bh, kBlue);
    p.fillRect(width - bw, height - bh, bw, bh, kYellow);
    return image;
}

// One-pixel black and white squares: smooth downscaling turns them grey, dropping pixels
// leaves black or white.
QImage checkerboard(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // RGB32 keeps each pixel in 32 bits, so a line can be written as an array of QRgb, which
        // is much faster than setting the pixels of a large picture one by one.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
    return image;
}

// White with black lines, one pixel wide, at every fourth column and row.
QImage gridLines(int width, int height) {
    // In each 4 x 4 cell the first column and the first row are black, 7 pixels, and 9 stay white.
    // The average is 255 * 9 / 16, about 143, the grey that the downscaling test looks for.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = x % 4 == 0 || y % 4 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
    return image;
}

// Each channel is compared on its own, so all three must lie within the tolerance. With 0 only the
// very same colour passes.
bool near(const QColor& a, const QColor& b, int tolerance = 24) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The bounds of a QRect are inclusive, so an area of w x h gives at most w * h hits, a number the
// tests compare with. The area must lie within the shot.
int countNear(const QImage& shot, const QRect& area, const QColor& colour, int tolerance = 24) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += near(shot.pixelColor(x, y), colour, tolerance);
    return count;
}

QImage shot(ScrollPic& viewer) {
    // The grab includes the scroll bars, which are children of the viewer. Tests that look only at
    // the picture limit themselves to viewportOf(). One fixed format keeps the pixel comparison
    // independent of the screen.
    return viewer.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The part of the viewer that shows the picture: all of it but the visible scroll bars.
QRect viewportOf(const ScrollPic& viewer) {
    // A visible bar begins where the picture ends, so its position gives the size. This holds only
    // for a viewer that is shown, since the bars of a hidden one do not count as visible.
    const int w = viewer.verticalScrollBar()->isVisible() ? viewer.verticalScrollBar()->x() : viewer.width();
    const int h =
        viewer.horizontalScrollBar()->isVisible() ? viewer.horizontalScrollBar()->y() : viewer.height();
    return QRect(0, 0, w, h);
}

// Which picture pixel lies under a spot of the viewer, at a zoom with both scroll bars shown.
QPointF pictureAt(const ScrollPic& viewer, QPoint spot) {
    // With the bars at 100 and 40, the spot 50,120 at 100 % lies over the picture point 150,160.
    // At 200 % the same bars and spot would give 75,80. A picture smaller than the view is
    // centred, which this does not take into account.
    const double scale = viewer.zoom() / 100.0;
    return QPointF((spot.x() + viewer.horizontalScrollBar()->value()) / scale,
                   (spot.y() + viewer.verticalScrollBar()->value()) / scale);
}

QString describe(const QColor& c) {
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

void sendWheel(ScrollPic& viewer, QPoint angleDelta, Qt::KeyboardModifiers modifiers) {
    const QPointF pos(viewer.width() / 2, viewer.height() / 2);
    // The pixel delta is left empty, so the viewer has to go by the angle, where 120 stands for
    // one notch of a usual wheel.
    QWheelEvent event(pos, viewer.mapToGlobal(pos), QPoint(), angleDelta, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    // The event is delivered before the call returns, so the tests can read the scroll bars right
    // after it.
    QApplication::sendEvent(&viewer, &event);
}

// Counts the paint events the viewer receives.
class PaintCounter : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        // False lets the event go on to the viewer: counting must not keep it from painting.
        return false;
    }
};

} // namespace

// Each test, and each row of a test with data, builds its own viewer, so no zoom, mode or scroll
// position passes from one to the next.
class TestScrollPic : public QObject {
    Q_OBJECT
  private slots:
    void startsEmptyAtItsDesignValues();
    void refusedValuesKeepTheOldOne_data();
    void refusedValuesKeepTheOldOne();
    void acceptsTheWholeZoomRange();
    void mousepointerSwitchesToTheMagnifyingGlass();

    void clickRaisesZoomstepOnceDragDoesNot_data();
    void clickRaisesZoomstepOnceDragDoesNot();
    void dragPans();
    void wheelScrolls_data();
    void wheelScrolls();
    void zoomKeepsTheClickedSpotInPlace();
    void zoomFromCodeKeepsTheViewCentre();

    void bestFitShowsTheWholePicture_data();
    void bestFitShowsTheWholePicture();
    void zoomShowsTopLeftFirstAndScrollsToTheRest_data();
    void zoomShowsTopLeftFirstAndScrollsToTheRest();
    void downscalingIsSmooth_data();
    void downscalingIsSmooth();
    void backgroundShowsAroundASmallPicture();
    void scrollBarsOnlyWhenNeeded_data();
    void scrollBarsOnlyWhenNeeded();
    void newPictureStartsAtItsTopLeft();
    void keepsThePictureShared();

    void messageShowsInsteadOfThePicture();
    void writesRepaintWithoutRedraw();
    void redrawPaintsAtOnce();

  private:
    // A shown viewer of the given size; QVERIFY in the caller on the result.
    bool show(ScrollPic& viewer, QSize size = QSize(200, 200)) {
        // The size is set before showing, so the first layout already has it. The positions and
        // pixel counts in the tests are worked out for 200 x 200.
        viewer.resize(size);
        viewer.show();
        // Waiting matters because the bars report themselves visible, and the viewer receives
        // paint events, only once the window is really shown.
        return QTest::qWaitForWindowExposed(&viewer);
    }
};

void TestScrollPic::startsEmptyAtItsDesignValues() {
    ScrollPic viewer;
    QVERIFY(show(viewer));
    QCOMPARE(viewer.zoom(), 100);
    QCOMPARE(viewer.paintmode(), ScrollPic::kPaintNormal);
    QCOMPARE(viewer.mousepointer(), ScrollPic::kPointerDefault);
    QCOMPARE(viewer.backcolor(), kBack);
    QVERIFY(viewer.picture().isNull());
    QVERIFY(viewer.message().isEmpty());
    QCOMPARE(viewer.cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!viewer.horizontalScrollBar()->isVisible());
    QVERIFY(!viewer.verticalScrollBar()->isVisible());
    const QImage empty = shot(viewer);
    // With tolerance 0 every pixel has to be background, so a frame, a bar or a placeholder text
    // would fail here.
    QCOMPARE(countNear(empty, empty.rect(), kBack, 0), empty.width() * empty.height());
}

// The value before differs from the initial one, so a setter that falls back to its default on a
// bad value is told apart from one that keeps the old value.
void TestScrollPic::refusedValuesKeepTheOldOne_data() {
    QTest::addColumn<QString>("member");
    QTest::addColumn<int>("before"); // an accepted value other than the initial one
    QTest::addColumn<int>("refused");

    QTest::newRow("zoom 0") << "zoom" << 140 << 0;
    QTest::newRow("zoom negative") << "zoom" << 140 << -20;
    // The first value past the top. The two extremes of int further down catch checks that
    // calculate with the number before comparing it.
    QTest::newRow("zoom above the top") << "zoom" << 140 << ScrollPic::kMaxZoom + 1;
    QTest::newRow("zoom lowest int") << "zoom" << 140 << INT_MIN;
    QTest::newRow("zoom highest int") << "zoom" << 140 << INT_MAX;
    QTest::newRow("paintmode 0") << "paintmode" << 4 << 0;
    QTest::newRow("paintmode 3") << "paintmode" << 4 << 3;
    QTest::newRow("paintmode 6") << "paintmode" << 4 << 6;
    QTest::newRow("mousepointer 1") << "mousepointer" << 99 << 1;
    QTest::newRow("mousepointer 98") << "mousepointer" << 99 << 98;
    QTest::newRow("mousepointer 100") << "mousepointer" << 99 << 100;
    QTest::newRow("mousepointer -1") << "mousepointer" << 99 << -1;
}

void TestScrollPic::refusedValuesKeepTheOldOne() {
    QFETCH(QString, member);
    QFETCH(int, before);
    QFETCH(int, refused);

    ScrollPic viewer;
    viewer.setPicture(cornersPicture(400, 300));
    // Setter and getter go by the name in the row, so one test body serves all three members. The
    // lambdas hold the viewer by reference and must not outlive it.
    const std::map<QString, std::pair<std::function<void(int)>, std::function<int()>>> members{
        {"zoom", {[&](int v) { viewer.setZoom(v); }, [&] { return viewer.zoom(); }}},
        {"paintmode", {[&](int v) { viewer.setPaintmode(v); }, [&] { return viewer.paintmode(); }}},
        {"mousepointer", {[&](int v) { viewer.setMousepointer(v); }, [&] { return viewer.mousepointer(); }}},
    };
    const auto& [set, get] = members.at(member);
    set(before);
    // Makes sure the first value was accepted. Otherwise the comparison after the refusal would
    // prove nothing.
    QCOMPARE(get(), before);
    // The cursor follows mousepointer, so it is compared as well: a refused pointer must not have
    // changed the cursor before the exception was thrown.
    const Qt::CursorShape cursorBefore = viewer.cursor().shape();
    QVERIFY_THROWS_EXCEPTION(ScrollPicError, set(refused));
    QCOMPARE(get(), before);
    QCOMPARE(viewer.cursor().shape(), cursorBefore);
}

void TestScrollPic::acceptsTheWholeZoomRange() {
    ScrollPic viewer;
    QVERIFY(show(viewer));
    viewer.setPicture(cornersPicture(400, 400));
    // Both ends of the range are in the list, because they must be accepted themselves.
    for (int zoom : {ScrollPic::kMinZoom, 20, 100, 120, ScrollPic::kMaxZoom}) {
        viewer.setZoom(zoom);
        QCOMPARE(viewer.zoom(), zoom);
    }
    // At the top zoom the red corner block fills the view.
    viewer.horizontalScrollBar()->setValue(0);
    // Changing the zoom moves the scroll position, so the bars go back to the corner before pixels
    // are read. The red block is 100 pixels wide at 100 %, so the spot 150,150 is red only at more
    // than 150 %.
    viewer.verticalScrollBar()->setValue(0);
    const QImage top = shot(viewer);
    QVERIFY(near(top.pixelColor(10, 10), kRed));
    QVERIFY(near(top.pixelColor(150, 150), kRed));
    viewer.setZoom(ScrollPic::kMinZoom);
    // At the bottom the picture is 4 x 4 pixels in the middle of the background.
    const QImage bottom = shot(viewer);
    // 400 pixels at the lowest zoom leave 4 a side, and these 16 are all that may differ from the
    // background in a view of 200 x 200.
    QCOMPARE(countNear(bottom, bottom.rect(), kBack, 0), 200 * 200 - 16);
}

void TestScrollPic::mousepointerSwitchesToTheMagnifyingGlass() {
    ScrollPic viewer;
    viewer.setPicture(cornersPicture(400, 400));
    viewer.setMousepointer(ScrollPic::kPointerCustom);
    QCOMPARE(viewer.cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(viewer.cursor().pixmap().size(), QSize(32, 32));
    QCOMPARE(viewer.cursor().hotSpot(), QPoint(ScrollPic::kMouseIconHotX, ScrollPic::kMouseIconHotY));
    // Over the scroll bars the pointer stays an arrow.
    QCOMPARE(viewer.verticalScrollBar()->cursor().shape(), Qt::ArrowCursor);
    // Switching back and forth shows that the custom cursor can be chosen again after it was
    // replaced, not just once.
    viewer.setMousepointer(ScrollPic::kPointerDefault);
    QCOMPARE(viewer.cursor().shape(), Qt::ArrowCursor);
    viewer.setMousepointer(ScrollPic::kPointerCustom);
    QCOMPARE(viewer.cursor().shape(), Qt::BitmapCursor);
}

void TestScrollPic::clickRaisesZoomstepOnceDragDoesNot_data() {
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QList<QPoint>>("moves");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<int>("zoomsteps");

    const QSize big(400, 400);
    const QPoint at(80, 90);
    QTest::newRow("click") << big << Qt::LeftButton << at << QList<QPoint>{} << at << 1;
    // The pointer strays at most 2 pixels from the press, which must still count as a click.
    QTest::newRow("hand shaking by 2 px")
        << big << Qt::LeftButton << at << QList<QPoint>{{81, 91}, {82, 90}} << QPoint(81, 90) << 1;
    QTest::newRow("drag") << big << Qt::LeftButton << at << QList<QPoint>{{90, 100}, {120, 130}}
                          << QPoint(120, 130) << 0;
    // The release is on the very spot of the press, but the pointer was 40 pixels away in between.
    // That the button press became a drag has to be remembered, not judged from the two end
    // points.
    QTest::newRow("drag and back") << big << Qt::LeftButton << at << QList<QPoint>{{120, 130}} << at << 0;
    // No move event comes before the release, so the distance must be checked at the release too.
    QTest::newRow("release far away")
        << big << Qt::LeftButton << at << QList<QPoint>{} << QPoint(150, 160) << 0;
    QTest::newRow("right button") << big << Qt::RightButton << at << QList<QPoint>{} << at << 0;
    QTest::newRow("middle button") << big << Qt::MiddleButton << at << QList<QPoint>{} << at << 0;
    // A 50 x 50 picture is centred in the 200 x 200 viewer and covers 75 to 124 both ways: 100,100
    // is on it and 20,20 in the row below is not.
    QTest::newRow("on a small picture")
        << QSize(50, 50) << Qt::LeftButton << QPoint(100, 100) << QList<QPoint>{} << QPoint(100, 100) << 1;
    QTest::newRow("on the background")
        << QSize(50, 50) << Qt::LeftButton << QPoint(20, 20) << QList<QPoint>{} << QPoint(20, 20) << 0;
    // A default QSize is invalid, which the test reads as "set no picture at all".
    QTest::newRow("no picture") << QSize() << Qt::LeftButton << at << QList<QPoint>{} << at << 0;
}

void TestScrollPic::clickRaisesZoomstepOnceDragDoesNot() {
    QFETCH(QSize, pictureSize);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, press);
    QFETCH(QList<QPoint>, moves);
    QFETCH(QPoint, release);
    QFETCH(int, zoomsteps);

    ScrollPic viewer;
    QVERIFY(show(viewer));
    if (pictureSize.isValid())
        viewer.setPicture(cornersPicture(pictureSize.width(), pictureSize.height()));
    // The spy starts before the press, so a signal sent too early, at the press, is counted as
    // well.
    QSignalSpy spy(&viewer, &ScrollPic::zoomstep);
    QTest::mousePress(&viewer, button, {}, press);
    for (QPoint to : moves)
        QTest::mouseMove(&viewer, to);
    QTest::mouseRelease(&viewer, button, {}, release);
    // The exact count matters: one click must not raise the signal at both press and release.
    QCOMPARE(spy.count(), zoomsteps);
}

void TestScrollPic::dragPans() {
    ScrollPic viewer;
    QVERIFY(show(viewer));
    viewer.setPicture(cornersPicture(800, 800));
    viewer.setMousepointer(ScrollPic::kPointerCustom);
    // The bars start at 0, so only a pull to the left and up can move them from here.
    QTest::mousePress(&viewer, Qt::LeftButton, {}, QPoint(150, 150));
    QTest::mouseMove(&viewer, QPoint(130, 140));
    QTest::mouseMove(&viewer, QPoint(100, 120));
    // Checked while the button is still down, as the closed hand belongs to the drag and goes with
    // it.
    QCOMPARE(viewer.cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseRelease(&viewer, Qt::LeftButton, {}, QPoint(100, 120));
    // The picture follows the pointer: from 150 to 100 is 50 to the left and from 150 to 120 is 30
    // up, so the bars move on by the same amounts. The move in between must not be added twice.
    QCOMPARE(viewer.horizontalScrollBar()->value(), 50);
    QCOMPARE(viewer.verticalScrollBar()->value(), 30);
    // After the drag the pointer is the one the program chose.
    QCOMPARE(viewer.cursor().shape(), Qt::BitmapCursor);
    // Dragging beyond the picture's edge stops at the edge.
    QTest::mousePress(&viewer, Qt::LeftButton, {}, QPoint(20, 20));
    // 160 pixels back from 50 and 30 would give -110 and -130. The bars must stop at 0.
    QTest::mouseMove(&viewer, QPoint(180, 180));
    QTest::mouseRelease(&viewer, Qt::LeftButton, {}, QPoint(180, 180));
    QCOMPARE(viewer.horizontalScrollBar()->value(), 0);
    QCOMPARE(viewer.verticalScrollBar()->value(), 0);
}

void TestScrollPic::wheelScrolls_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QPoint>("angleDelta");
    QTest::addColumn<bool>("vertical");

    // A negative angle goes towards the end of the picture.
    QTest::newRow("wheel") << Qt::KeyboardModifiers() << QPoint(0, -120) << true;
    // Shift turns the same vertical notch into a horizontal one, so the delta equals that of the
    // first row and only the modifier differs.
    QTest::newRow("shift and wheel") << Qt::KeyboardModifiers(Qt::ShiftModifier) << QPoint(0, -120) << false;
    QTest::newRow("sideways wheel") << Qt::KeyboardModifiers() << QPoint(-120, 0) << false;
}

void TestScrollPic::wheelScrolls() {
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QPoint, angleDelta);
    QFETCH(bool, vertical);

    ScrollPic viewer;
    QVERIFY(show(viewer));
    viewer.setPicture(cornersPicture(800, 800));
    // One bar must move and the other stay at 0, which also catches a wheel that scrolls both ways
    // at once.
    QScrollBar* moved = vertical ? viewer.verticalScrollBar() : viewer.horizontalScrollBar();
    QScrollBar* kept = vertical ? viewer.horizontalScrollBar() : viewer.verticalScrollBar();
    sendWheel(viewer, angleDelta, modifiers);
    QVERIFY(moved->value() > 0);
    QCOMPARE(kept->value(), 0);
    const int down = moved->value();
    // The opposite notch has to undo the first one completely.
    sendWheel(viewer, -angleDelta, modifiers);
    QCOMPARE(moved->value(), 0);
    QVERIFY(down < moved->maximum()); // a notch is a step, not the whole way
}

void TestScrollPic::zoomKeepsTheClickedSpotInPlace() {
    ScrollPic viewer;
    QVERIFY(show(viewer));
    viewer.setPicture(cornersPicture(800, 800));
    viewer.horizontalScrollBar()->setValue(100);
    viewer.verticalScrollBar()->setValue(40);
    // As the chart window does in zoom-in mode.
    connect(&viewer, &ScrollPic::zoomstep, &viewer, [&viewer] { viewer.setZoom(viewer.zoom() + 20); });
    // The spot lies away from the centre of the view. A viewer that kept its centre in place
    // instead would shift this point and fail.
    const QPoint spot(50, 120);
    const QPointF before = pictureAt(viewer, spot);
    // The slot runs during this call, so the new zoom is set while the click is still being
    // handled, and the viewer has to know the clicked spot by then.
    QTest::mouseClick(&viewer, Qt::LeftButton, {}, spot);
    QCOMPARE(viewer.zoom(), 120);
    const QPointF after = pictureAt(viewer, spot);
    // The point under the spot is 150,160. At 120 % it lies at 180,192, so the bars must go to
    // about 130 and 72. They hold whole numbers, hence the tolerance of one picture pixel.
    QVERIFY2(std::abs(after.x() - before.x()) <= 1 && std::abs(after.y() - before.y()) <= 1,
             qPrintable(QStringLiteral("picture point %1,%2 moved to %3,%4")
                            .arg(before.x())
                            .arg(before.y())
                            .arg(after.x())
                            .arg(after.y())));
}

void TestScrollPic::zoomFromCodeKeepsTheViewCentre() {
    ScrollPic viewer;
    QVERIFY(show(viewer));
    viewer.setPicture(cornersPicture(800, 800));
    viewer.horizontalScrollBar()->setValue(300);
    viewer.verticalScrollBar()->setValue(200);
    // The centre of the part that shows the picture, not of the whole viewer, which is a little
    // larger because of the bars.
    const QPoint centre = viewportOf(viewer).center();
    const QPointF before = pictureAt(viewer, centre);
    // Without a click there is no spot to hold on to. At double zoom a centre c under a bar at 300
    // needs the bar at 600 + c, so leaving or merely doubling its value would move the view.
    viewer.setZoom(200);
    const QPointF after = pictureAt(viewer, centre);
    QVERIFY(std::abs(after.x() - before.x()) <= 1 && std::abs(after.y() - before.y()) <= 1);
}

void TestScrollPic::bestFitShowsTheWholePicture_data() {
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<qint64>("copyLimit");

    const qint64 normal = ScrollPic::kDefaultSmoothCopyLimit;
    QTest::newRow("wide, shrunk") << QSize(800, 400) << normal;
    QTest::newRow("tall, shrunk") << QSize(300, 900) << normal;
    // A limit of 1 is too small for a scaled copy of the whole picture, which sends the same
    // picture down the other way of drawing. Both must look the same.
    QTest::newRow("tall, a copy of the part in view") << QSize(300, 900) << qint64(1);
    QTest::newRow("slightly larger") << QSize(260, 240) << normal;
    // Best fit also enlarges: 40 x 20 grows by 5 to 200 x 100.
    QTest::newRow("small, enlarged") << QSize(40, 20) << normal;
    QTest::newRow("big chart") << QSize(4000, 5000) << normal;
}

void TestScrollPic::bestFitShowsTheWholePicture() {
    QFETCH(QSize, pictureSize);
    QFETCH(qint64, copyLimit);

    ScrollPic viewer;
    QVERIFY(show(viewer));
    viewer.setSmoothCopyLimit(copyLimit);
    viewer.setPicture(cornersPicture(pictureSize.width(), pictureSize.height()));
    viewer.setPaintmode(ScrollPic::kPaintBestFit);
    QVERIFY(!viewer.horizontalScrollBar()->isVisible());
    QVERIFY(!viewer.verticalScrollBar()->isVisible());

    // Where the picture must be: as large as fits, centred.
    const double scale = std::min(200.0 / pictureSize.width(), 200.0 / pictureSize.height());
    // For 800 x 400 the scale is the smaller of 0.25 and 0.5, so 200 x 100 is shown, starting at
    // 0,50. Its spot 0.1,0.1 is then the viewer pixel 20,60.
    const QSizeF shown = QSizeF(pictureSize) * scale;
    const QPointF origin((200 - shown.width()) / 2, (200 - shown.height()) / 2);
    auto spot = [&](double fx, double fy) {
        return (origin + QPointF(fx * shown.width(), fy * shown.height())).toPoint();
    };
    const QImage image = shot(viewer);
    // The blocks take the outer quarter of each side, so 0.1 and 0.9 lie well inside them and 0.5
    // lies on the white between. That leaves room for edges blurred by scaling.
    const struct {
        QPoint at;
        QColor colour;
    } expected[] = {
        {spot(0.1, 0.1), kRed},    {spot(0.9, 0.1), kGreen},    {spot(0.1, 0.9), kBlue},
        {spot(0.9, 0.9), kYellow}, {spot(0.5, 0.5), Qt::white},
    };
    for (const auto& e : expected)
        QVERIFY2(near(image.pixelColor(e.at), e.colour),
                 qPrintable(QStringLiteral("at %1,%2: %3")
                                .arg(e.at.x())
                                .arg(e.at.y())
                                .arg(describe(image.pixelColor(e.at)))));
    // The background shows beside or above and below, where the picture leaves room.
    if (shown.width() < 198)
        QCOMPARE(image.pixelColor(0, 100), kBack);
    // Less than 198 means more than one free pixel on each side, so the outermost row is pure
    // background, with no mixed edge in it.
    if (shown.height() < 198)
        QCOMPARE(image.pixelColor(100, 0), kBack);
    // Turning best fit off goes back to the zoom, from the top-left.
    viewer.setPaintmode(ScrollPic::kPaintNormal);
    // The zoom was left at 100 %, so the bars return exactly when a side of the picture is longer
    // than the 200 pixels of the viewer. The 40 x 20 picture gets none.
    const bool larger = pictureSize.width() > 200 || pictureSize.height() > 200;
    QCOMPARE(viewer.verticalScrollBar()->isVisible() || viewer.horizontalScrollBar()->isVisible(), larger);
}

void TestScrollPic::zoomShowsTopLeftFirstAndScrollsToTheRest_data() {
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<qint64>("copyLimit");

    const qint64 normal = ScrollPic::kDefaultSmoothCopyLimit;
    QTest::newRow("at 100 %") << QSize(800, 800) << 100 << normal;
    QTest::newRow("enlarged") << QSize(300, 300) << 300 << normal;
    // At 60 % the picture is 600 wide with blocks of 150, the smallest of these rows. The white
    // between two blocks is 300 wide, more than the view, so no row can show two corners at once.
    QTest::newRow("at 60 %") << QSize(1000, 1000) << 60 << normal;
    QTest::newRow("at 40 %, whole copy") << QSize(2000, 2000) << 40 << normal;
    QTest::newRow("at 40 %, copy of the part in view") << QSize(2000, 2000) << 40 << qint64(1);
}

void TestScrollPic::zoomShowsTopLeftFirstAndScrollsToTheRest() {
    QFETCH(QSize, pictureSize);
    QFETCH(int, zoom);
    QFETCH(qint64, copyLimit);

    ScrollPic viewer;
    QVERIFY(show(viewer));
    viewer.setSmoothCopyLimit(copyLimit);
    // The zoom is set while there is no picture yet and must apply to the one that follows.
    viewer.setZoom(zoom);
    viewer.setPicture(cornersPicture(pictureSize.width(), pictureSize.height()));
    const QRect view = viewportOf(viewer);
    // The bars must sit flush with the right and bottom edges, so that the view and the bars
    // together fill the viewer.
    QCOMPARE(view.size(),
             QSize(200 - viewer.verticalScrollBar()->width(), 200 - viewer.horizontalScrollBar()->height()));

    QImage image = shot(viewer);
    QVERIFY(near(image.pixelColor(10, 10), kRed));
    for (const QColor& other : {kGreen, kBlue, kYellow})
        QCOMPARE(countNear(image, view, other), 0);

    // At its maximum each bar must show the last column or row, so the yellow corner lies just
    // inside the far edges of the view.
    viewer.horizontalScrollBar()->setValue(viewer.horizontalScrollBar()->maximum());
    viewer.verticalScrollBar()->setValue(viewer.verticalScrollBar()->maximum());
    image = shot(viewer);
    // Ten pixels in from the edge keeps the check away from pixels mixed at the border.
    QVERIFY2(near(image.pixelColor(view.right() - 10, view.bottom() - 10), kYellow),
             qPrintable(describe(image.pixelColor(view.right() - 10, view.bottom() - 10))));
    for (const QColor& other : {kRed, kGreen, kBlue})
        QCOMPARE(countNear(image, view, other), 0);
    // The picture reaches the viewport's edges: no background shows when scrolled to the end.
    QCOMPARE(countNear(image, view, kBack, 0), 0);
}

void TestScrollPic::downscalingIsSmooth_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("zoom"); // 0 for best fit
    QTest::addColumn<qint64>("copyLimit");
    QTest::addColumn<int>("grey"); // what every pixel must come close to

    // Lines one pixel wide, four apart, like a chart's grid: averaged they give 9/16 white;
    // filtering only the neighbours of each sample gives lines or blank paper instead.
    const qint64 normal = ScrollPic::kDefaultSmoothCopyLimit;
    QTest::newRow("best fit") << "lines" << 0 << normal << 143;
    // At 10 % the 2400 pixels become 240, the closest any zoom here comes to the 200 of the
    // viewer, so grey must still fill the view.
    QTest::newRow("10 %") << "lines" << 10 << normal << 143;
    QTest::newRow("25 %") << "lines" << 25 << normal << 143;
    // The limit of 1 forces the copy of just the visible part, which must average as many source
    // pixels as the copy of the whole picture does.
    QTest::newRow("25 %, copy of the part in view") << "lines" << 25 << qint64(1) << 143;
    QTest::newRow("best fit, copy of the part in view") << "lines" << 0 << qint64(1) << 143;
    // At half size the picture itself is filtered: black and white squares become grey.
    QTest::newRow("50 %") << "squares" << 50 << normal << 128;
}

void TestScrollPic::downscalingIsSmooth() {
    QFETCH(QString, pattern);
    QFETCH(int, zoom);
    QFETCH(qint64, copyLimit);
    QFETCH(int, grey);

    ScrollPic viewer;
    QVERIFY(show(viewer));
    viewer.setSmoothCopyLimit(copyLimit);
    // Large enough to fill the viewer at every zoom here.
    viewer.setPicture(pattern == QLatin1String("lines") ? gridLines(2400, 2400) : checkerboard(2400, 2400));
    if (zoom)
        viewer.setZoom(zoom);
    else
        viewer.setPaintmode(ScrollPic::kPaintBestFit);
    const QImage image = shot(viewer);
    // Two pixels are cut from each side, since scaling can mix those at the border with what lies
    // outside.
    const QRect inside = viewportOf(viewer).adjusted(2, 2, -2, -2);
    const int pixels = inside.width() * inside.height();
    // Around 143 the tolerance of 30 accepts 113 to 173. Black, white and the background at 192
    // all fall outside, so a line or blank paper that survived the scaling is not counted.
    const int close = countNear(image, inside, QColor(grey, grey, grey), 30);
    QVERIFY2(close == pixels, qPrintable(QStringLiteral("%1 of %2 pixels grey").arg(close).arg(pixels)));
}

void TestScrollPic::backgroundShowsAroundASmallPicture() {
    ScrollPic viewer;
    QVERIFY(show(viewer));
    QImage red(50, 50, QImage::Format_RGB32);
    red.fill(kRed);
    viewer.setPicture(red);
    QImage image = shot(viewer);
    QCOMPARE(image.pixelColor(100, 100), kRed);
    // The last spot, 70,100, is just 5 pixels left of the picture, which begins at 75. The others
    // are the corners of the viewer.
    for (QPoint corner : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 199), QPoint(199, 199), QPoint(70, 100)})
        QCOMPARE(image.pixelColor(corner), kBack);
    // At 100 % each picture pixel is one screen pixel, so exactly 2500 are red and none is blended
    // at the edges.
    QCOMPARE(countNear(image, image.rect(), kRed, 0), 50 * 50);
    QVERIFY(!viewer.horizontalScrollBar()->isVisible());
    QVERIFY(!viewer.verticalScrollBar()->isVisible());

    // At 200 % the picture covers 50 to 149, so 60,60 has become red while 40,40 is still
    // background.
    viewer.setZoom(200);
    image = shot(viewer);
    QCOMPARE(countNear(image, image.rect(), kRed, 0), 100 * 100);
    QCOMPARE(image.pixelColor(60, 60), kRed);
    QCOMPARE(image.pixelColor(40, 40), kBack);
}

void TestScrollPic::scrollBarsOnlyWhenNeeded_data() {
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("paintmode");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");

    const int normal = ScrollPic::kPaintNormal;
    QTest::newRow("fits") << QSize(150, 150) << 100 << normal << false << false;
    // The limit itself: a picture of the same size as the viewer fits, and a bar appears only
    // beyond that.
    QTest::newRow("exactly the viewer's size") << QSize(200, 200) << 100 << normal << false << false;
    QTest::newRow("wide") << QSize(400, 100) << 100 << normal << true << false;
    QTest::newRow("tall") << QSize(100, 400) << 100 << normal << false << true;
    QTest::newRow("both") << QSize(400, 400) << 100 << normal << true << true;
    // 195 fits into 200, but the horizontal bar takes more than the 5 spare pixels, so the
    // vertical one is needed as well. Deciding about each bar alone would miss it.
    QTest::newRow("wide, and too tall once the bar is there")
        << QSize(400, 195) << 100 << normal << true << true;
    QTest::newRow("tall, and too wide once the bar is there")
        << QSize(195, 400) << 100 << normal << true << true;
    QTest::newRow("small picture zoomed in") << QSize(100, 100) << 400 << normal << true << true;
    // 400 pixels at 25 % are 100, so the need for bars must be worked out from the zoomed size.
    QTest::newRow("big picture zoomed out") << QSize(400, 400) << 25 << normal << false << false;
    QTest::newRow("best fit") << QSize(4000, 300) << 100 << int(ScrollPic::kPaintBestFit) << false << false;
    // At 800 % this picture would be 800 pixels wide and need both bars.
    QTest::newRow("best fit ignores the zoom")
        << QSize(100, 100) << 800 << int(ScrollPic::kPaintBestFit) << false << false;
}

void TestScrollPic::scrollBarsOnlyWhenNeeded() {
    QFETCH(QSize, pictureSize);
    QFETCH(int, zoom);
    QFETCH(int, paintmode);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);

    ScrollPic viewer;
    QVERIFY(show(viewer));
    viewer.setPicture(cornersPicture(pictureSize.width(), pictureSize.height()));
    // Zoom and mode are set after the picture, and the bars are read with no event loop in
    // between, so each write has to update them at once.
    viewer.setZoom(zoom);
    viewer.setPaintmode(paintmode);
    QCOMPARE(viewer.horizontalScrollBar()->isVisible(), horizontal);
    QCOMPARE(viewer.verticalScrollBar()->isVisible(), vertical);
    // The bars follow the viewer's size too.
    viewer.resize(4000, 4000);
    QVERIFY(!viewer.horizontalScrollBar()->isVisible());
    QVERIFY(!viewer.verticalScrollBar()->isVisible());
}

void TestScrollPic::newPictureStartsAtItsTopLeft() {
    ScrollPic viewer;
    QVERIFY(show(viewer));
    viewer.setPicture(cornersPicture(800, 800));
    // Scrolling to the far corner first makes the reset visible: without it the bars would be at 0
    // anyway.
    viewer.horizontalScrollBar()->setValue(viewer.horizontalScrollBar()->maximum());
    viewer.verticalScrollBar()->setValue(viewer.verticalScrollBar()->maximum());
    viewer.setPicture(cornersPicture(1000, 1000));
    QCOMPARE(viewer.horizontalScrollBar()->value(), 0);
    QCOMPARE(viewer.verticalScrollBar()->value(), 0);
    // The range must fit the new picture: what is left to scroll is its 1000 pixels less the part
    // in view.
    QCOMPARE(viewer.horizontalScrollBar()->maximum(), 1000 - viewportOf(viewer).width());
    QVERIFY(near(shot(viewer).pixelColor(10, 10), kRed));
}

void TestScrollPic::keepsThePictureShared() {
    // A chart can take hundreds of megabytes: the viewer shares it, also while it paints it
    // at any zoom, rather than keeping a converted copy of its own.
    const QImage chart = cornersPicture(2000, 1500).convertToFormat(QImage::Format_RGB888);
    ScrollPic viewer;
    QVERIFY(show(viewer));
    viewer.setPicture(chart);
    // Shrinking, one to one and enlarging may each be painted differently, so each gets its turn.
    for (int zoom : {20, 60, 100, 300}) {
        viewer.setZoom(zoom);
        // Painting happens within this call, so a conversion made while painting would already
        // show in the next comparison.
        viewer.redraw();
        // The same address means the same pixel buffer. constBits() is used on both sides because
        // bits() could itself make a separate copy of a shared image.
        QCOMPARE(viewer.picture().constBits(), chart.constBits());
    }
    viewer.setPaintmode(ScrollPic::kPaintBestFit);
    viewer.redraw();
    QCOMPARE(viewer.picture().constBits(), chart.constBits());
}

void TestScrollPic::messageShowsInsteadOfThePicture() {
    ScrollPic viewer;
    QVERIFY(show(viewer));
    viewer.setPicture(cornersPicture(800, 800));
    viewer.showMessage(QStringLiteral("The chart could not be shown"));
    QCOMPARE(viewer.message(), QStringLiteral("The chart could not be shown"));
    // The message takes the place of the picture, which is let go, so its scroll bars go too.
    QVERIFY(viewer.picture().isNull());
    QVERIFY(!viewer.horizontalScrollBar()->isVisible());
    QVERIFY(!viewer.verticalScrollBar()->isVisible());
    QImage image = shot(viewer);
    // Dark letters across the middle, nothing of the picture.
    QVERIFY(countNear(image, QRect(0, 80, 200, 40), Qt::black, 80) > 20);
    // The top 60 rows must be untouched background, so the text stays near the middle and nothing
    // of the large picture is left.
    QCOMPARE(countNear(image, QRect(0, 0, 200, 60), kBack, 0), 200 * 60);
    QCOMPARE(countNear(image, image.rect(), kRed), 0);
    // A click on a message is no zoom step.
    QSignalSpy spy(&viewer, &ScrollPic::zoomstep);
    // The click falls on the middle of the viewer, where the picture was before.
    QTest::mouseClick(&viewer, Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(spy.count(), 0);

    // The other direction: a new picture removes the message without a separate call.
    viewer.setPicture(cornersPicture(100, 100));
    QVERIFY(viewer.message().isEmpty());
    image = shot(viewer);
    // No colour of this picture has all three channels at 80 or below, so any hit would be a
    // leftover letter.
    QCOMPARE(countNear(image, image.rect(), Qt::black, 80), 0);
    QVERIFY(countNear(image, image.rect(), kRed, 0) > 0);
}

void TestScrollPic::writesRepaintWithoutRedraw() {
    ScrollPic viewer;
    QVERIFY(show(viewer));
    viewer.setPicture(cornersPicture(800, 800));
    PaintCounter counter;
    // Installed after the first picture is set and on the viewer alone, so the paints of the
    // scroll bars do not count.
    viewer.installEventFilter(&counter);
    // The order matters: going back to normal is a change only after best fit was set. Each entry
    // changes something, so each one has a reason to repaint.
    const std::vector<std::pair<const char*, std::function<void()>>> writes{
        {"zoom", [&] { viewer.setZoom(140); }},
        {"paintmode", [&] { viewer.setPaintmode(ScrollPic::kPaintBestFit); }},
        {"paintmode back", [&] { viewer.setPaintmode(ScrollPic::kPaintNormal); }},
        {"picture", [&] { viewer.setPicture(cornersPicture(300, 300)); }},
        {"message", [&] { viewer.showMessage(QStringLiteral("No chart")); }},
    };
    for (const auto& [what, write] : writes) {
        QCoreApplication::processEvents(); // paints still due from the previous write
        const int before = counter.paints;
        write();
        // A repaint may be put off until the event loop runs. The macro keeps it running and
        // checks again until the count rises or the time is up, and a failure names the write.
        QTRY_VERIFY2(counter.paints > before, what);
    }
}

void TestScrollPic::redrawPaintsAtOnce() {
    ScrollPic viewer;
    QVERIFY(show(viewer));
    viewer.setPicture(cornersPicture(400, 400));
    PaintCounter counter;
    viewer.installEventFilter(&counter);
    // No events have been handled since the filter was installed, so a paint still due from
    // setPicture cannot be mistaken for the one that redraw() makes.
    const int before = counter.paints;
    viewer.redraw(); // no event loop between
    QVERIFY(counter.paints > before);
}

// Widgets and cursors need a full QApplication, so unlike the registry tests these use the main
// function with a GUI.
QTEST_MAIN(TestScrollPic)
#include "test_scroll_pic.moc"
