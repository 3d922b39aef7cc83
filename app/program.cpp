#include "program.h"

#include "about_box.h"
#include "about_box_opener.h"
#include "chart_window.h"
#include "services.h"
#include "settings_dialog.h"
#include "tip_of_the_day.h"
#include "views.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

Program::Program(platform::Services& services) : m_services(services) {}

Program::~Program() = default;

void Program::Main() {
    m_chartWindow = std::make_unique<ChartWindow>(m_services, m_state);
    m_about = std::make_unique<AboutBoxOpener>(m_services);
    ChartWindow& chart = *m_chartWindow;
    connect(&chart, &ChartWindow::exitRequested, this, &Program::exitProgram);
    connect(&chart, &ChartWindow::settingsRequested, this, [&chart] { SettingsDialog::showFor(chart); });
    connect(&chart, &ChartWindow::aboutRequested, this, [this] { m_about->show(); });
    connect(&chart, &ChartWindow::loadViewRequested, this, [&chart] { views::loadViewFromMenu(chart); });
    chart.Load();
    views::applyStartupView(chart);
    // The tip of the day comes up once at start, beside the chart window, without blocking it;
    // it closes itself when tips at startup are off. It waits for the chart window's first paint,
    // so that the chart is on screen as early as it can be (or half a second, should no paint
    // come, as for a window that starts minimised).
    m_tips = std::make_unique<TipOfTheDay>(m_services, m_chartWindow->mnutips);
    chart.installEventFilter(this);
    QTimer::singleShot(500, this, &Program::openTips);
}

bool Program::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_chartWindow.get() && event->type() == QEvent::Paint && !m_tipsOpened)
        QTimer::singleShot(0, this, &Program::openTips);
    return QObject::eventFilter(watched, event);
}

void Program::openTips() {
    if (m_tipsOpened)
        return;
    m_tipsOpened = true;
    m_chartWindow->removeEventFilter(this);
    m_tips->open();
}

void Program::exitProgram() {
    m_tipsOpened = true; // a tip that has not come up yet stays away
    // Every window of the program closes with the chart window; nothing is written.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        if (w->isVisible())
            w->close();
    QCoreApplication::quit();
}
