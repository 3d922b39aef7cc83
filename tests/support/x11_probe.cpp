/*
 * Runs xprop and xwininfo as child processes and picks the values out of their text output. A tool
 * that cannot start gives empty text, which ends as 0 or an empty rectangle and not as an error.
 */
#include "x11_probe.h"

#include <QProcess>
#include <QRegularExpression>

namespace x11_probe {

namespace {
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // Waits at most five seconds, then takes whatever output has arrived.
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

int field(const QString& text, const QString& name) {
    // The sign is optional because a window's left or top edge can lie off the screen. No match
    // counts as 0.
    const QRegularExpression re(QRegularExpression::escape(name) + QStringLiteral(":\\s*(-?\\d+)"));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}
} // namespace

QString xprop(unsigned long window, const QString& property) {
    QStringList args;
    if (window)
        args << QStringLiteral("-id") << QString::number(window);
    else
        args << QStringLiteral("-root");
    args << property;
    return run(QStringLiteral("xprop"), args).trimmed();
}

QRect outerGeometry(unsigned long window) {
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    const QRect client(field(info, QStringLiteral("Absolute upper-left X")),
                       field(info, QStringLiteral("Absolute upper-left Y")),
                       field(info, QStringLiteral("Width")), field(info, QStringLiteral("Height")));
    // The property lists left, right, top, bottom. With 1, 1, 24, 1 a client area of 361 x 218 at
    // (100, 100) becomes 363 x 243 at (99, 76). Without the property the client area is the
    // answer.
    const QString extents = xprop(window, QStringLiteral("_NET_FRAME_EXTENTS"));
    const QRegularExpression re(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"));
    const auto m = re.match(extents);
    if (!m.hasMatch())
        return client;
    const int left = m.captured(1).toInt(), right = m.captured(2).toInt(), top = m.captured(3).toInt(),
              bottom = m.captured(4).toInt();
    return client.adjusted(-left, -top, right, bottom);
}

unsigned long activeWindow() {
    const QString s = xprop(0, QStringLiteral("_NET_ACTIVE_WINDOW"));
    const auto m = QRegularExpression(QStringLiteral("window id # (0x[0-9a-fA-F]+)")).match(s);
    return m.hasMatch() ? m.captured(1).toULong(nullptr, 16) : 0;
}

} // namespace x11_probe
