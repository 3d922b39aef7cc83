/*
 * Starts xcompmgr and polls Desktop every 20 ms, for up to about 5 s, until the compositing
 * selection has an owner or the process ends. The destructor asks the process to terminate and
 * kills it after 3 s.
 */
#include "compositor.h"

#include "desktop.h"

#include <QDeadlineTimer>
#include <QTest>

Compositor::Compositor(const Desktop& desktop) {
    m_process.start(QStringLiteral("xcompmgr"), {});
    if (!m_process.waitForStarted(5000))
        return;
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running && !desktop.compositorRunning())
        QTest::qWait(20);
    m_running = desktop.compositorRunning();
}

Compositor::~Compositor() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}
