#include "about_box_opener.h"

#include "about_box.h"

AboutBoxOpener::AboutBoxOpener(platform::Services& services) : m_services(services) {}

AboutBoxOpener::~AboutBoxOpener() {
    delete m_box.data();
}

frmAbout* AboutBoxOpener::show() {
    if (m_box) {
        // Already open: no second box and no second Load; it keeps the place the user gave it.
        m_box->raise();
        m_box->activateWindow();
        return m_box;
    }
    m_box = new frmAbout(m_services);
    m_box->Load();
    return m_box;
}
