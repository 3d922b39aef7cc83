// Draws every picture of the application folder and of the program's built-in resources.
//
//   QT_QPA_PLATFORM=offscreen farovane_make_assets <assets folder> [<preview folder>]
//
// writes Charts/, Images/, builtin/, farovane2.png and farovane2.svg into the assets folder. With a
// preview folder it also writes enlarged copies and a mock-up of the chart window and the about box
// there, for looking at the pictures together (the previews are not part of the program).
//
// The pictures the window stretches (background, tabs, buttons) are 24-bit BMPs, as the program's
// design has them; icon and cursors are PNGs with an alpha channel.
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTextStream>
#include <QTransform>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

// The palette shared by every picture: a dark blue-grey instrument panel with cyan and teal.
const QColor kPanelTop(44, 50, 59);
const QColor kPanelBottom(30, 35, 42);
const QColor kRecess(15, 18, 22); // the tab bay and the rim around the chart viewer
const QColor kBevelLight(88, 97, 108);
const QColor kBevelDark(9, 11, 14);
const QColor kCyan(0, 255, 255);
const QColor kTeal(0, 192, 192);
const QColor kDimTeal(0, 110, 115);
const QColor kInk(28, 36, 44);

// Where the chart window puts things, in pixels of its default size (client 485 x 582 for the
// background): the tab bay must lie behind the tabs and the rim around the viewer.
constexpr int kBackgroundWidth = 488;
constexpr int kBackgroundHeight = 582;
const QRectF kViewer(11, 30, 467, 537); // the viewer's rectangle in background pixels
const QRectF kTabBay(66, 7, 376, 24);
const int kTabLeft[4] = {71, 161, 251, 341};
constexpr int kTabTop = 11;
constexpr int kTabShownWidth = 91;

QString g_assets;
QString g_preview;

[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "farovane_make_assets: %s\n", qPrintable(what));
    std::exit(1);
}

void save(const QImage& image, const QString& relative, const char* format) {
    const QString path = g_assets + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).path());
    if (!image.save(path, format))
        fail(QStringLiteral("cannot write ") + path);
    std::printf("wrote %s (%dx%d)\n", qPrintable(relative), image.width(), image.height());
}

// The design's pictures are 24 bits per pixel: RGB888 is the one format Qt writes as a 24-bit BMP.
void saveBmp(const QImage& image, const QString& relative) {
    save(image.convertToFormat(QImage::Format_RGB888), relative, "BMP");
}

void savePng(const QImage& image, const QString& relative) {
    save(image, relative, "PNG");
}

void savePreview(const QImage& image, const QString& name, int scale) {
    if (g_preview.isEmpty())
        return;
    QDir().mkpath(g_preview);
    const QImage big = image.scaled(image.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!big.save(g_preview + QLatin1Char('/') + name, "PNG"))
        fail(QStringLiteral("cannot write preview ") + name);
}

QImage canvas(int w, int h, QColor fill = Qt::transparent) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

QFont font(qreal pixels, int weight = QFont::Normal, const char* family = "DejaVu Sans") {
    QFont f{QString::fromLatin1(family)};
    // Pixel sizes keep the pictures independent of the screen's dpi.
    f.setPixelSize(qMax(1, int(std::lround(pixels))));
    f.setWeight(QFont::Weight(weight));
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// ---------------------------------------------------------------------------------------------
// Vector shapes drawn both with QPainter (PNG) and as SVG, so the icon has one source.

struct Shape {
    QPainterPath path;
    QColor fill;   // invalid: no fill
    QColor stroke; // invalid: no stroke
    qreal width = 0;
    bool dashed = false;
};

QString svgColour(const QColor& c) {
    return c.isValid() ? c.name(QColor::HexRgb) : QStringLiteral("none");
}

// A subpath that ends where it began is closed ("Z"); an open one, such as a line, stays open.
QString svgPathData(const QPainterPath& path) {
    QString d;
    QTextStream out(&d);
    out.setRealNumberPrecision(2);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    QPointF start, last;
    auto endSubpath = [&](int index) {
        if (index > 0 && last == start)
            out << "Z ";
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            endSubpath(i);
            start = last = e;
            out << "M" << e.x << ' ' << e.y << ' ';
            break;
        case QPainterPath::LineToElement:
            last = e;
            out << "L" << e.x << ' ' << e.y << ' ';
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            last = end;
            out << "C" << e.x << ' ' << e.y << ' ' << c2.x << ' ' << c2.y << ' ' << end.x << ' ' << end.y
                << ' ';
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    endSubpath(path.elementCount());
    return d.trimmed();
}

QPen shapePen(const Shape& s, qreal scale) {
    if (!s.stroke.isValid())
        return Qt::NoPen;
    QPen pen(s.stroke, s.width * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (s.dashed)
        pen.setDashPattern({2.0, 1.6});
    return pen;
}

void paintShapes(QPainter& p, const std::vector<Shape>& shapes, qreal scale) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (const Shape& s : shapes) {
        p.setPen(shapePen(s, scale));
        p.setBrush(s.fill.isValid() ? QBrush(s.fill) : Qt::NoBrush);
        p.drawPath(QTransform::fromScale(scale, scale).map(s.path));
    }
    p.restore();
}

QString svgFromShapes(const std::vector<Shape>& shapes, int size) {
    QString svg;
    QTextStream out(&svg);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << size << "\" height=\"" << size
        << "\" viewBox=\"0 0 " << size << ' ' << size << "\">\n"
        << "  <title>Farovane 2</title>\n";
    for (const Shape& s : shapes) {
        out << "  <path d=\"" << svgPathData(s.path) << "\" fill=\"" << svgColour(s.fill) << "\"";
        if (s.stroke.isValid()) {
            out << " stroke=\"" << svgColour(s.stroke) << "\" stroke-width=\"" << s.width
                << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
            if (s.dashed)
                out << " stroke-dasharray=\"" << 2.0 * s.width << ' ' << 1.6 * s.width << "\"";
        }
        out << "/>\n";
    }
    out << "</svg>\n";
    return svg;
}

// A top view of a small aircraft pointing up, centred on the origin, about 2 units long.
QPainterPath aircraft() {
    const QPointF half[] = {{0, -1.0},    {0.13, -0.86}, {0.15, -0.34}, {0.96, 0.08}, {0.96, 0.3},
                            {0.15, 0.16}, {0.11, 0.6},   {0.42, 0.8},   {0.42, 0.98}, {0.0, 0.9}};
    QPolygonF outline;
    for (const QPointF& p : half)
        outline << p;
    for (int i = int(std::size(half)) - 2; i >= 1; --i)
        outline << QPointF(-half[i].x(), half[i].y());
    QPainterPath path;
    path.addPolygon(outline);
    path.closeSubpath();
    return path;
}

// The program's icon on a 256-unit grid: a kneeboard (clipboard) with an approach chart on it and
// a small aircraft, cyan and teal on dark.
std::vector<Shape> iconShapes() {
    std::vector<Shape> shapes;
    auto rounded = [](QRectF r, qreal radius) {
        QPainterPath p;
        p.addRoundedRect(r, radius, radius);
        return p;
    };
    auto circle = [](QPointF c, qreal r) {
        QPainterPath p;
        p.addEllipse(c, r, r);
        return p;
    };
    auto line = [](QPointF a, QPointF b) {
        QPainterPath p;
        p.moveTo(a);
        p.lineTo(b);
        return p;
    };
    // Board with a cyan edge.
    shapes.push_back({rounded({34, 22, 188, 226}, 24), QColor(36, 46, 56), kTeal, 12});
    // The chart sheet, dark like a night chart.
    shapes.push_back({rounded({56, 62, 144, 166}, 8), QColor(12, 18, 24), QColor(0, 120, 124), 6});
    // Faint chart grid.
    for (qreal g : {104.0, 152.0})
        shapes.push_back({line({g, 68}, {g, 222}), QColor(), QColor(0, 64, 68), 4});
    for (qreal g : {112.0, 170.0})
        shapes.push_back({line({62, g}, {194, g}), QColor(), QColor(0, 64, 68), 4});
    // A runway at the foot of the sheet.
    QTransform runway;
    runway.translate(128, 196);
    QPainterPath strip;
    strip.addRect(-11, -26, 22, 52);
    shapes.push_back({runway.map(strip), QColor(170, 190, 196), QColor(12, 18, 24), 4});
    shapes.push_back({line(runway.map(QPointF(0, -20)), runway.map(QPointF(0, 20))), QColor(),
                      QColor(40, 52, 60), 4, true});
    // The aircraft, just departed.
    QTransform plane;
    plane.translate(128, 112);
    plane.scale(50, 50);
    shapes.push_back({plane.map(aircraft()), kCyan, QColor(12, 18, 24), 5});
    // The clip.
    shapes.push_back({rounded({84, 8, 88, 42}, 12), QColor(150, 168, 178), QColor(20, 26, 32), 6});
    shapes.push_back({circle({128, 24}, 8), QColor(20, 26, 32), QColor(), 0});
    return shapes;
}

void makeIcon() {
    const std::vector<Shape> shapes = iconShapes();
    for (int size : {256, 32}) {
        QImage image = canvas(size, size);
        QPainter p(&image);
        paintShapes(p, shapes, size / 256.0);
        p.end();
        if (size == 256)
            savePng(image, QStringLiteral("farovane2.png"));
        else
            savePng(image, QStringLiteral("builtin/icon.png"));
        savePreview(image, QStringLiteral("icon%1.png").arg(size), size == 32 ? 8 : 1);
    }
    QFile svg(g_assets + QStringLiteral("/farovane2.svg"));
    if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        fail(QStringLiteral("cannot write farovane2.svg"));
    svg.write(svgFromShapes(shapes, 256).toUtf8());
    std::printf("wrote farovane2.svg\n");
}

// ---------------------------------------------------------------------------------------------
// The chart window's pictures.

void drawScrew(QPainter& p, QPointF c, qreal r, qreal slotAngle) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28)); // the countersink's lit lower edge
    p.drawEllipse(c + QPointF(0.4, 0.5), r + 0.9, r + 0.9);
    p.setBrush(kBevelDark);
    p.drawEllipse(c, r + 0.6, r + 0.6);
    QRadialGradient head(c - QPointF(r * 0.35, r * 0.35), r * 1.6);
    head.setColorAt(0, QColor(150, 158, 168));
    head.setColorAt(1, QColor(56, 62, 70));
    p.setBrush(head);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor(20, 23, 28), qMax(1.0, r * 0.32), Qt::SolidLine, Qt::FlatCap));
    const QPointF d(std::cos(slotAngle) * r * 0.8, std::sin(slotAngle) * r * 0.8);
    p.drawLine(c - d, c + d);
    p.restore();
}

// A bevelled recess: dark inside, shadow on its upper-left rim and light on its lower-right rim.
void drawRecess(QPainter& p, const QPainterPath& shape) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 36));
    p.drawPath(shape.translated(1, 1));
    p.setBrush(kBevelDark);
    p.drawPath(shape.translated(-1, -1));
    p.setBrush(kRecess);
    p.drawPath(shape);
    p.restore();
}

QImage makeBackground() {
    QImage image = canvas(kBackgroundWidth, kBackgroundHeight);
    QPainter p(&image);
    QLinearGradient panel(0, 0, 0, kBackgroundHeight);
    panel.setColorAt(0, kPanelTop);
    panel.setColorAt(1, kPanelBottom);
    p.fillRect(image.rect(), panel);
    p.end();

    // A fine, even grain, like a painted metal panel; seeded so every run gives the same picture.
    QRandomGenerator grain(2);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(grain.bounded(5)) - 2;
            const QColor c(line[x]);
            line[x] = qRgb(qBound(0, c.red() + n, 255), qBound(0, c.green() + n, 255),
                           qBound(0, c.blue() + n, 255));
        }
    }

    p.begin(&image);
    // The panel's raised outer edge.
    p.setPen(kBevelLight);
    p.drawLine(0, 0, kBackgroundWidth - 1, 0);
    p.drawLine(0, 0, 0, kBackgroundHeight - 1);
    p.setPen(QColor(66, 74, 84));
    p.drawLine(1, 1, kBackgroundWidth - 2, 1);
    p.drawLine(1, 1, 1, kBackgroundHeight - 2);
    p.setPen(kBevelDark);
    p.drawLine(0, kBackgroundHeight - 1, kBackgroundWidth - 1, kBackgroundHeight - 1);
    p.drawLine(kBackgroundWidth - 1, 0, kBackgroundWidth - 1, kBackgroundHeight - 1);
    p.setPen(QColor(18, 21, 26));
    p.drawLine(1, kBackgroundHeight - 2, kBackgroundWidth - 2, kBackgroundHeight - 2);
    p.drawLine(kBackgroundWidth - 2, 1, kBackgroundWidth - 2, kBackgroundHeight - 2);

    // One recess holds the chart viewer and, above it, the bay the four tabs stand in.
    QPainterPath well;
    well.addRoundedRect(kViewer.adjusted(-3, -3, 3, 3), 3, 3);
    QPainterPath bay;
    bay.addRoundedRect(kTabBay.adjusted(0, 0, 0, 6), 4, 4);
    drawRecess(p, well.united(bay).simplified());

    // A thin teal rule under the bay's lip, the one coloured line of the panel.
    p.setPen(QColor(0, 96, 100));
    p.drawLine(QPointF(kTabBay.left() + 4, kTabBay.top() + 1.5),
               QPointF(kTabBay.right() - 4, kTabBay.top() + 1.5));

    // Four panel screws in the corners that the controls leave free.
    drawScrew(p, {6.5, 6.5}, 3.2, 0.6);
    drawScrew(p, {kBackgroundWidth - 6.5, 5.5}, 3.0, 2.1);
    drawScrew(p, {6.0, kBackgroundHeight - 6.0}, 3.0, 1.2);
    drawScrew(p, {kBackgroundWidth - 6.0, kBackgroundHeight - 6.0}, 3.0, 2.6);

    p.end();
    return image;
}

// A tab is a folder tab standing in the tab bay: 120 x 18, shown stretched to 91 x 18.
QImage makeTab(bool selected) {
    QImage image = canvas(120, 18, kRecess);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.moveTo(0.5, 18.5);
    shape.lineTo(5.5, 3.5);
    shape.quadTo(6.5, 0.5, 10, 0.5);
    shape.lineTo(110, 0.5);
    shape.quadTo(113.5, 0.5, 114.5, 3.5);
    shape.lineTo(119.5, 18.5);
    QLinearGradient face(0, 0, 0, 18);
    if (selected) {
        face.setColorAt(0, QColor(22, 88, 96));
        face.setColorAt(1, QColor(10, 48, 54));
    } else {
        face.setColorAt(0, QColor(60, 68, 79));
        face.setColorAt(1, QColor(38, 44, 52));
    }
    p.setPen(QPen(selected ? QColor(0, 214, 214) : QColor(98, 110, 122), 1));
    p.setBrush(face);
    p.drawPath(shape);
    // A soft highlight along the top, brighter on the selected tab.
    p.setPen(QPen(selected ? QColor(90, 200, 204, 170) : QColor(255, 255, 255, 40), 1));
    p.drawLine(QPointF(10, 1.5), QPointF(110, 1.5));
    if (!selected) {
        // Tabs behind the chart sit on a dark line; the selected one opens into the chart.
        p.setPen(QPen(QColor(12, 14, 18), 1));
        p.drawLine(QPointF(0, 17.5), QPointF(120, 17.5));
    }
    p.end();
    return image;
}

// The window buttons: 9 x 9, shown stretched to 14 x 14. Normal: a dark key with a teal symbol;
// hover: the key lights up cyan with a dark symbol.
QImage makeButton(bool exitSymbol, bool hover) {
    QImage image = canvas(9, 9);
    QPainter p(&image);
    const QColor face = hover ? QColor(0, 214, 214) : QColor(40, 46, 54);
    const QColor rim = hover ? QColor(170, 255, 255) : QColor(104, 116, 128);
    const QColor shadow = hover ? QColor(0, 110, 116) : QColor(12, 14, 18);
    const QColor symbol = hover ? QColor(8, 24, 28) : kTeal;
    p.fillRect(image.rect(), face);
    p.setPen(rim);
    p.drawLine(0, 0, 8, 0);
    p.drawLine(0, 0, 0, 8);
    p.setPen(shadow);
    p.drawLine(1, 8, 8, 8);
    p.drawLine(8, 1, 8, 8);
    if (!exitSymbol)
        p.fillRect(QRect(2, 5, 5, 2), symbol);
    p.end();
    // The cross is set pixel by pixel: a symbol this small stays crisp only on whole pixels.
    if (exitSymbol) {
        for (int i = 2; i <= 6; ++i) {
            image.setPixelColor(i, i, symbol);
            image.setPixelColor(8 - i, i, symbol);
        }
    }
    return image;
}

// ---------------------------------------------------------------------------------------------
// The default chart: a kneeboard page the pilot can also print and fill in.

void fieldBox(QPainter& p, const QRectF& r, const QString& label) {
    p.setPen(QPen(QColor(150, 160, 168), 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QColor(70, 84, 92));
    p.setFont(font(9.5, QFont::Bold));
    p.drawText(r.adjusted(5, 3, -4, 0), Qt::AlignLeft | Qt::AlignTop, label);
}

qreal sectionHeading(QPainter& p, qreal y, const QString& title, qreal left = 24, qreal right = 576) {
    p.setFont(font(12.5, QFont::Bold));
    p.setPen(QColor(0, 104, 110));
    p.drawText(QRectF(left, y, right - left, 18), Qt::AlignLeft | Qt::AlignVCenter, title);
    const qreal textEnd = left + QFontMetricsF(p.font()).horizontalAdvance(title) + 8;
    p.setPen(QPen(QColor(0, 150, 156), 1.5));
    p.drawLine(QPointF(textEnd, y + 9.5), QPointF(right, y + 9.5));
    return y + 22;
}

void fieldRow(QPainter& p, qreal y, qreal h, qreal left, qreal right, const QStringList& labels) {
    const qreal w = (right - left) / labels.size();
    for (int i = 0; i < labels.size(); ++i)
        fieldBox(p, QRectF(left + i * w, y, w, h), labels[i]);
}

QImage makeKneeboard() {
    constexpr int kWidth = 600;
    constexpr int kHeight = 800;
    QImage image = canvas(kWidth, kHeight, QColor(250, 249, 244));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal left = 24, right = kWidth - 24;

    // Header band with the title.
    p.fillRect(QRectF(0, 0, kWidth, 56), kInk);
    p.fillRect(QRectF(0, 56, kWidth, 3), kTeal);
    p.setFont(font(23, QFont::Bold));
    p.setPen(kCyan);
    p.drawText(QRectF(left, 0, 440, 56), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("FAROVANE 2 KNEEBOARD"));
    QTransform plane;
    plane.translate(kWidth - 50, 28);
    plane.rotate(45);
    plane.scale(16, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kTeal);
    p.drawPath(plane.map(aircraft()));

    // How to get one's own charts onto the tabs, where it is seen at once at 100 percent.
    const QRectF note(left, 72, 410, 50);
    p.setPen(QPen(QColor(0, 150, 156), 1.2));
    p.setBrush(QColor(226, 244, 244));
    p.drawRoundedRect(note, 5, 5);
    p.setBrush(QColor(0, 150, 156));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(note.left() + 22, note.center().y()), 11, 11);
    p.setPen(Qt::white);
    p.setFont(font(15, QFont::Bold, "DejaVu Serif"));
    p.drawText(QRectF(note.left() + 11, note.center().y() - 11, 22, 22), Qt::AlignCenter,
               QStringLiteral("i"));
    p.setPen(QColor(16, 48, 54));
    p.setFont(font(13.5));
    p.drawText(note.adjusted(44, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               QStringLiteral("Choose Settings in the Menu to put your charts on the four tabs."));

    // Departure.
    qreal y = sectionHeading(p, 136, QStringLiteral("DEPARTURE"));
    fieldRow(p, y, 42, left, right,
             {QStringLiteral("ATIS"), QStringLiteral("WIND"), QStringLiteral("VIS / CLOUD"),
              QStringLiteral("TEMP / DEW"), QStringLiteral("QNH")});
    y += 42;
    fieldRow(p, y, 42, left, right,
             {QStringLiteral("RUNWAY"), QStringLiteral("SID"), QStringLiteral("INITIAL ALT"),
              QStringLiteral("SQUAWK"), QStringLiteral("TAKE-OFF TIME")});
    y += 52;

    // Clearance, in the order it is read back.
    y = sectionHeading(p, y, QStringLiteral("CLEARANCE"));
    const QStringList craft = {QStringLiteral("Clearance limit"), QStringLiteral("Route"),
                               QStringLiteral("Altitude"), QStringLiteral("Frequency"),
                               QStringLiteral("Transponder")};
    for (int i = 0; i < craft.size(); ++i) {
        const qreal rowY = y + i * 24;
        p.setFont(font(14, QFont::Bold));
        p.setPen(QColor(0, 120, 126));
        p.drawText(QRectF(left, rowY, 20, 22), Qt::AlignCenter, craft[i].left(1));
        p.setFont(font(10.5));
        p.setPen(QColor(70, 84, 92));
        p.drawText(QRectF(left + 26, rowY, 110, 22), Qt::AlignLeft | Qt::AlignVCenter, craft[i]);
        p.setPen(QPen(QColor(170, 178, 184), 1, Qt::DotLine));
        p.drawLine(QPointF(left + 136, rowY + 17.5), QPointF(right, rowY + 17.5));
    }
    y += craft.size() * 24 + 12;

    // Frequencies, two columns.
    y = sectionHeading(p, y, QStringLiteral("FREQUENCIES"));
    const QStringList freqs = {QStringLiteral("ATIS"),      QStringLiteral("DELIVERY"),
                               QStringLiteral("GROUND"),    QStringLiteral("TOWER"),
                               QStringLiteral("DEPARTURE"), QStringLiteral("APPROACH"),
                               QStringLiteral("CENTRE"),    QStringLiteral("UNICOM")};
    const qreal colW = (right - left) / 2;
    for (int i = 0; i < freqs.size(); ++i) {
        const int col = i / 4, row = i % 4;
        const QRectF cell(left + col * colW, y + row * 26, colW, 26);
        p.setPen(QPen(QColor(150, 160, 168), 1));
        p.setBrush(row % 2 ? QColor(255, 255, 255) : QColor(240, 245, 246));
        p.drawRect(cell);
        p.setFont(font(10.5, QFont::Bold));
        p.setPen(QColor(70, 84, 92));
        p.drawText(cell.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, freqs[i]);
        p.setPen(QPen(QColor(170, 178, 184), 1, Qt::DotLine));
        p.drawLine(QPointF(cell.left() + 100, cell.bottom() - 6.5),
                   QPointF(cell.right() - 10, cell.bottom() - 6.5));
    }
    y += 4 * 26 + 14;

    // Arrival.
    y = sectionHeading(p, y, QStringLiteral("ARRIVAL"));
    fieldRow(p, y, 42, left, right,
             {QStringLiteral("ATIS"), QStringLiteral("WIND"), QStringLiteral("QNH"), QStringLiteral("RUNWAY"),
              QStringLiteral("STAR / APP")});
    y += 42;
    fieldRow(p, y, 42, left, right,
             {QStringLiteral("TRANSITION"), QStringLiteral("MINIMUMS"), QStringLiteral("MISSED APP"),
              QStringLiteral("TAXI TO"), QStringLiteral("LANDING TIME")});
    y += 52;

    // Notes: ruled lines down to the footer.
    y = sectionHeading(p, y, QStringLiteral("NOTES"));
    p.setPen(QPen(QColor(190, 198, 204), 1));
    for (qreal lineY = y + 20.5; lineY < kHeight - 40; lineY += 22)
        p.drawLine(QPointF(left, lineY), QPointF(right, lineY));

    // Footer.
    p.fillRect(QRectF(0, kHeight - 28, kWidth, 28), kInk);
    p.setFont(font(10.5));
    p.setPen(QColor(150, 200, 204));
    p.drawText(
        QRectF(left, kHeight - 28, right - left, 28), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Menu > Best Fit shows the whole chart.  Menu > Zoom In, then click the chart."));
    p.end();
    return image;
}

// ---------------------------------------------------------------------------------------------
// Pointers and the tip dialog's light bulb, 32 x 32 with transparency.

// The magnifying glass the viewer shows in a zoom mode; its lens is centred on the hot spot (12, 12).
QImage makeMagnifier() {
    QImage image = canvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(12.5, 12.5);
    const qreal r = 8.0;
    // Handle: black with a white edge, from the rim outwards at 45 degrees.
    const QPointF from = centre + QPointF(r + 1.5, r + 1.5) / std::sqrt(2.0);
    const QPointF to(28.5, 28.5);
    p.setPen(QPen(Qt::white, 7.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    p.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    // Glass: a faint tint so the lens reads as glass on any chart.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 240, 255, 60));
    p.drawEllipse(centre, r, r);
    // Rim: white between two black lines, seen on dark and on light charts alike.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 4.2));
    p.drawEllipse(centre, r, r);
    p.setPen(QPen(Qt::white, 2.0));
    p.drawEllipse(centre, r, r);
    // A glint on the glass.
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(centre.x() - 5, centre.y() - 5, 10, 10), 100 * 16, 60 * 16);
    p.end();
    return image;
}

// The pointing hand over the about box's links; the index fingertip is the hot spot (12, 1).
QImage makeHand() {
    QImage image = canvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath hand;
    // Index finger, tip at the top of pixel (12, 1).
    hand.moveTo(10, 14);
    hand.lineTo(10, 3.5);
    hand.cubicTo(10, 0.8, 15, 0.8, 15, 3.5);
    hand.lineTo(15, 11);
    // Three folded fingers, each a knuckle a little lower.
    hand.cubicTo(15, 9, 19, 9, 19, 11.5);
    hand.cubicTo(19, 9.8, 23, 9.8, 23, 12.5);
    hand.cubicTo(23, 11, 27, 11, 27, 13.5);
    // Palm and wrist.
    hand.lineTo(27, 21);
    hand.cubicTo(27, 24, 25.5, 26, 24, 27);
    hand.lineTo(24, 30.5);
    hand.lineTo(12, 30.5);
    hand.lineTo(12, 27.5);
    // Thumb, bent in from the left.
    hand.cubicTo(9, 25, 6, 21, 4, 17.5);
    hand.cubicTo(2.6, 15, 5.2, 13.2, 7, 14.8);
    hand.lineTo(10, 18);
    hand.closeSubpath();
    p.setPen(QPen(Qt::black, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    // Creases between the folded fingers and the wrist cuff.
    p.setPen(QPen(Qt::black, 0.9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 11), QPointF(15, 15.5));
    p.drawLine(QPointF(19, 11.5), QPointF(19, 15.5));
    p.drawLine(QPointF(23, 12.5), QPointF(23, 15.5));
    p.drawLine(QPointF(12, 27.5), QPointF(24, 27.5));
    p.end();
    return image;
}

// The tip dialog's light bulb, drawn for its white picture box.
QImage makeLightBulb() {
    QImage image = canvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(16, 11.5);
    // Rays.
    p.setPen(QPen(QColor(240, 170, 0), 1.6, Qt::SolidLine, Qt::RoundCap));
    for (int a : {-150, -120, -90, -60, -30}) {
        const qreal rad = a * std::numbers::pi / 180;
        const QPointF dir(std::cos(rad), std::sin(rad));
        p.drawLine(c + dir * 10.6, c + dir * 13.4);
    }
    // Glass: a round bulb narrowing into the neck.
    QPainterPath glass;
    glass.moveTo(12.5, 21);
    glass.cubicTo(12.5, 18, 8, 16, 8, 11.5);
    glass.cubicTo(8, 6.8, 11.8, 3.5, 16, 3.5);
    glass.cubicTo(20.2, 3.5, 24, 6.8, 24, 11.5);
    glass.cubicTo(24, 16, 19.5, 18, 19.5, 21);
    glass.closeSubpath();
    QRadialGradient light(QPointF(14, 9), 11);
    light.setColorAt(0, QColor(255, 255, 220));
    light.setColorAt(0.5, QColor(255, 232, 90));
    light.setColorAt(1, QColor(240, 180, 20));
    p.setPen(QPen(QColor(120, 84, 0), 1.1));
    p.setBrush(light);
    p.drawPath(glass);
    // Filament.
    p.setPen(QPen(QColor(200, 90, 0), 0.9));
    p.setBrush(Qt::NoBrush);
    QPainterPath filament;
    filament.moveTo(14, 20);
    filament.lineTo(14, 13);
    filament.cubicTo(14.5, 11.5, 15.2, 14, 16, 12.5);
    filament.cubicTo(16.8, 11, 17.5, 13.5, 18, 13);
    filament.lineTo(18, 20);
    p.drawPath(filament);
    // Screw base with its threads and contact.
    p.setPen(QPen(QColor(60, 64, 70), 1));
    QLinearGradient metal(12, 0, 20, 0);
    metal.setColorAt(0, QColor(140, 146, 152));
    metal.setColorAt(0.4, QColor(225, 228, 232));
    metal.setColorAt(1, QColor(120, 126, 132));
    p.setBrush(metal);
    p.drawRoundedRect(QRectF(12, 21, 8, 6), 1.2, 1.2);
    p.drawLine(QPointF(12.3, 23), QPointF(19.7, 23.8));
    p.drawLine(QPointF(12.3, 25), QPointF(19.7, 25.8));
    p.setBrush(QColor(60, 64, 70));
    p.drawRoundedRect(QRectF(13.8, 27, 4.4, 2.2), 1, 1);
    p.end();
    return image;
}

// ---------------------------------------------------------------------------------------------
// Previews: the pictures as the program puts them together.

void drawCaption(QPainter& p, QRectF r, const QString& text, QColor colour) {
    p.setFont(font(11, QFont::Bold)); // 8.25 pt at 96 dpi
    p.setPen(colour);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void makePreviews(const QImage& background, const QImage& tab, const QImage& tabDown, const QImage& min,
                  const QImage& exitDown, const QImage& kneeboard, const QImage& icon,
                  const QImage& magnifier, const QImage& hand, const QImage& bulb) {
    if (g_preview.isEmpty())
        return;
    // The chart window at its start size: client 485 x 582 plus nothing else.
    QImage window = canvas(485, 582, Qt::black);
    QPainter p(&window);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, 485, 582), background);
    const QStringList captions = {QStringLiteral("SID"), QStringLiteral("STAR"), QStringLiteral("APP1"),
                                  QStringLiteral("APP2")};
    const QRectF labels[4] = {{83, 15, 75, 11}, {170, 15, 75, 11}, {264, 15, 63, 11}, {352, 15, 63, 11}};
    // Stacking order as in the window: tab 1 in front, then tab 2, and tab 4 in front of tab 3.
    for (int i : {2, 3, 1, 0}) {
        p.drawImage(QRectF(kTabLeft[i], kTabTop, kTabShownWidth, 18), i == 0 ? tabDown : tab);
        drawCaption(p, labels[i], captions[i], i == 0 ? kCyan : kTeal);
    }
    p.drawImage(QRectF(443, 10, 14, 14), min);
    p.drawImage(QRectF(461, 10, 14, 14), exitDown);
    // The Menu button, roughly as the widget style draws it.
    p.setPen(QColor(120, 120, 120));
    p.setBrush(QColor(239, 239, 239));
    p.drawRoundedRect(QRectF(13.5, 12.5, 50, 14), 2, 2);
    p.setPen(Qt::black);
    p.setFont(font(10));
    p.drawText(QRectF(13, 12, 51, 15), Qt::AlignCenter, QStringLiteral("Menu"));
    // The viewer at 100 percent, scroll bars on the right and at the bottom.
    const QRect viewer(11, 30, 464, 537);
    p.fillRect(viewer, QColor(192, 192, 192));
    p.drawImage(viewer.adjusted(0, 0, -14, -14), kneeboard,
                QRect(0, 0, viewer.width() - 14, viewer.height() - 14));
    p.fillRect(QRect(viewer.right() - 13, viewer.top(), 14, viewer.height()), QColor(225, 225, 225));
    p.fillRect(QRect(viewer.left(), viewer.bottom() - 13, viewer.width(), 14), QColor(225, 225, 225));
    p.drawImage(QPointF(200, 200), magnifier);
    p.end();
    savePreview(window, QStringLiteral("chart_window.png"), 2);

    // The same window in the zoom mode off, with Best Fit: the whole kneeboard.
    QImage fitted = window.copy();
    p.begin(&fitted);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(viewer, QColor(192, 192, 192));
    const QSizeF fit = QSizeF(kneeboard.size()).scaled(viewer.size(), Qt::KeepAspectRatio);
    p.drawImage(
        QRectF(viewer.left() + (viewer.width() - fit.width()) / 2, viewer.top(), fit.width(), fit.height()),
        kneeboard);
    p.end();
    savePreview(fitted, QStringLiteral("chart_window_best_fit.png"), 2);

    // The about box: the background squeezed to 388 x 241 with cyan texts and the icon.
    QImage about = canvas(388, 241, Qt::black);
    p.begin(&about);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, 388, 241), background);
    p.drawImage(QPointF(18, 18), icon);
    p.setPen(kCyan);
    p.setFont(font(16, QFont::Bold));
    p.drawText(QRectF(70, 16, 259, 32), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Farovane2"));
    p.setFont(font(11));
    p.drawText(QRectF(70, 52, 259, 15), Qt::AlignLeft, QStringLiteral("Version 2.0.0"));
    p.setFont(font(10));
    p.drawText(
        QRectF(70, 75, 267, 46), Qt::AlignLeft | Qt::TextWordWrap,
        QStringLiteral("Farovane 2 is a small \u2018stand-alone\u2019 Windows utility for Flight Simulators "
                       "allowing a number of airport charts to be stored and available on screen whilst "
                       "still flying."));
    p.setFont(font(11, QFont::Bold));
    p.drawText(QRectF(72, 120, 105, 17), Qt::AlignLeft, QStringLiteral("Visit my Website:"));
    p.drawImage(QPointF(200, 118), hand);
    p.end();
    savePreview(about, QStringLiteral("about_box.png"), 2);

    // Pointers and bulb on a light and a dark chart, enlarged.
    QImage pointers = canvas(3 * 32 + 4 * 8, 2 * 32 + 3 * 8, Qt::white);
    p.begin(&pointers);
    p.fillRect(QRect(0, pointers.height() / 2, pointers.width(), pointers.height() / 2), QColor(24, 30, 36));
    for (int row = 0; row < 2; ++row) {
        const int y = 8 + row * 40;
        p.drawImage(QPoint(8, y), magnifier);
        p.drawImage(QPoint(48, y), hand);
        p.drawImage(QPoint(88, y), bulb);
    }
    p.end();
    savePreview(pointers, QStringLiteral("pointers.png"), 6);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: farovane_make_assets <assets folder> [<preview folder>]\n");
        return 2;
    }
    g_assets = args.at(1);
    if (!QFileInfo(g_assets + QStringLiteral("/CMakeLists.txt")).exists())
        fail(QStringLiteral("not the assets folder: ") + g_assets);
    if (args.size() == 3)
        g_preview = args.at(2);

    const QImage background = makeBackground();
    saveBmp(background, QStringLiteral("builtin/background.bmp"));
    savePreview(background, QStringLiteral("background.png"), 2);

    const QImage tab = makeTab(false);
    const QImage tabDown = makeTab(true);
    saveBmp(tab, QStringLiteral("Images/tab.bmp"));
    saveBmp(tab, QStringLiteral("builtin/tab.bmp"));
    saveBmp(tabDown, QStringLiteral("Images/tabdown.bmp"));
    savePreview(tab, QStringLiteral("tab.png"), 6);
    savePreview(tabDown, QStringLiteral("tabdown.png"), 6);

    const QImage exit = makeButton(true, false);
    const QImage exitDown = makeButton(true, true);
    const QImage min = makeButton(false, false);
    const QImage minDown = makeButton(false, true);
    saveBmp(exit, QStringLiteral("Images/exit.bmp"));
    saveBmp(exit, QStringLiteral("builtin/exit.bmp"));
    saveBmp(exitDown, QStringLiteral("Images/exitdown.bmp"));
    saveBmp(min, QStringLiteral("Images/min.bmp"));
    saveBmp(min, QStringLiteral("builtin/min.bmp"));
    saveBmp(minDown, QStringLiteral("Images/mindown.bmp"));
    QImage buttons = canvas(4 * 9 + 5, 9, kPanelTop);
    QPainter bp(&buttons);
    int x = 0;
    for (const QImage* b : {&exit, &exitDown, &min, &minDown}) {
        bp.drawImage(x, 0, *b);
        x += 10;
    }
    bp.end();
    savePreview(buttons, QStringLiteral("buttons.png"), 12);

    const QImage kneeboard = makeKneeboard();
    saveBmp(kneeboard, QStringLiteral("Charts/kneeboard.bmp"));
    savePreview(kneeboard, QStringLiteral("kneeboard.png"), 1);

    makeIcon();
    const QImage icon(g_assets + QStringLiteral("/builtin/icon.png"));

    const QImage magnifier = makeMagnifier();
    const QImage hand = makeHand();
    const QImage bulb = makeLightBulb();
    savePng(magnifier, QStringLiteral("builtin/magnifier.png"));
    savePng(hand, QStringLiteral("builtin/hand.png"));
    savePng(bulb, QStringLiteral("builtin/lightbulb.png"));

    makePreviews(background, tab, tabDown, min, exitDown, kneeboard, icon, magnifier, hand, bulb);
    return 0;
}
