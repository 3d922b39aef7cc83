#pragma once
// Keeps the about box to one window: "About" loads a new box only when none is open and
// otherwise brings the open one forward as it is.
#include <QPointer>

class frmAbout;

namespace platform {
struct Services;
}

class AboutBoxOpener {
  public:
    explicit AboutBoxOpener(platform::Services& services);
    ~AboutBoxOpener(); // closes a box still open: it uses the services
    AboutBoxOpener(const AboutBoxOpener&) = delete;
    AboutBoxOpener& operator=(const AboutBoxOpener&) = delete;

    // What "About" does. Returns the box.
    frmAbout* show();

    // The open box, or null when it is closed.
    frmAbout* current() const { return m_box.data(); }

  private:
    platform::Services& m_services;
    QPointer<frmAbout> m_box; // cleared when the box deletes itself on closing
};
