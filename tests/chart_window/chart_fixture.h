#pragma once
// A loaded chart window on a temporary application folder, and small picture fixtures.
#include "chart_window.h"
#include "click_label.h"
#include "pdf_viewer.h"
#include "scroll_pic.h"
#include "test_app.h"

#include <QAction>
#include <QImage>
#include <QPainter>

#include <memory>

struct ChartFixture {
    TestApp app;
    Module1 state;
    std::unique_ptr<ChartWindow> window;

    // Creates and loads the window; `before` runs first to prepare the folder.
    template <typename F> void load(F before) {
        before(app);
        window = std::make_unique<ChartWindow>(app.services(), state);
        window->Load();
    }
    void load() {
        load([](TestApp&) {});
    }
    ChartWindow& w() { return *window; }
};

// A picture of one colour, saved in `format` ("BMP", "JPG", "GIF") at `path`.
inline QImage solidPicture(const QColor& colour, int width = 40, int height = 30) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

inline void savePicture(const QImage& img, const QString& path, const char* format) {
    if (!img.save(path, format))
        qFatal("cannot save fixture %s", qPrintable(path));
}

inline QColor captionColour(QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}
