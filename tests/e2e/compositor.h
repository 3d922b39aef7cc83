#pragma once
// A compositing manager (xcompmgr) running for as long as this lives: per-window opacity
// takes effect on the screen only while one runs. Started and stopped by its own process id.
#include <QProcess>

class Desktop;

class Compositor {
  public:
    explicit Compositor(const Desktop& desktop);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // True once it owns the compositing selection of the screen (bounded wait).
    bool running() const { return m_running; }

  private:
    QProcess m_process;
    bool m_running = false;
};
