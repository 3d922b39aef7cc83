#pragma once
// A temporary application folder for the about box, whose registry is a file of the test's own
// (never the machine's), and the opener the chart window's "About" uses.
#include "about_box.h"
#include "about_box_opener.h"
#include "registry.h"
#include "test_app.h"

#include <QLabel>
#include <QPushButton>

#include <memory>

struct AboutFixture {
    TestApp app;
    platform::FileRegistry* registry = nullptr;
    std::unique_ptr<AboutBoxOpener> opener;

    AboutFixture() {
        auto r = std::make_unique<platform::FileRegistry>(registryPath().toStdString());
        registry = r.get();
        app.services().registry = std::move(r);
        opener = std::make_unique<AboutBoxOpener>(app.services());
    }

    QString registryPath() const { return app.scratch(QStringLiteral("registry.reg")); }

    // Writes the registry file: the version 5 header and `body`.
    void writeRegistry(const QByteArray& body) {
        app.writeFile(registryPath(), "Windows Registry Editor Version 5.00\r\n\r\n" + body);
    }

    frmAbout* about() { return opener->show(); }
};
