#pragma once
// Main and the windows it wires together: the chart window, and the settings dialog, about
// box and tip dialog, each of which exists at most once.
#include "module1.h"

#include <QObject>
#include <QPointer>

#include <memory>

class AboutBoxOpener;
class ChartWindow;
class TipOfTheDay;
namespace platform {
struct Services;
}

class Program : public QObject {
    Q_OBJECT
  public:
    explicit Program(platform::Services& services);
    ~Program() override;

    // Opens the chart window (its Load shows it) and returns; the program then lives in
    // the windows' handlers.
    void Main();

    ChartWindow* chartWindow() const { return m_chartWindow.get(); }
    TipOfTheDay* tips() const { return m_tips.get(); }
    AboutBoxOpener* about() const { return m_about.get(); }
    Module1& state() { return m_state; }

    // Closes every window of the program and ends the event loop.
    void exitProgram();

    // Whether the tip of the day has been opened (it comes up just after the chart window).
    bool tipsOpened() const { return m_tipsOpened; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void openTips();

    platform::Services& m_services;
    Module1 m_state;
    std::unique_ptr<ChartWindow> m_chartWindow;
    std::unique_ptr<TipOfTheDay> m_tips; // after the chart window: goes first
    std::unique_ptr<AboutBoxOpener> m_about;
    bool m_tipsOpened = false;
};
