// Tab selection: marks the tab and shows its chart in the picture viewer or the PDF viewer.
#include "chart_rules.h"
#include "chart_window.h"
#include "click_label.h"
#include "pdf_viewer.h"
#include "scroll_pic.h"
#include "services.h"

namespace {
const QColor kCyan(0, 255, 255);
const QColor kTeal(0, 192, 192);

void setCaptionColour(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}
} // namespace

void ChartWindow::SelectTab(int slot) {
    // 1. The selected caption cyan, the others teal.
    setCaptionColour(captionLabel(slot), kCyan);
    for (int other = 1; other <= 4; ++other)
        if (other != slot)
            setCaptionColour(captionLabel(other), kTeal);

    // 2. Tab pictures, read from disk at every selection. A tab picture file that is missing or
    // no picture gives that tab its built-in design picture, and the selection goes on.
    const QImage builtinTab(QStringLiteral(":/farovane/tab.bmp"));
    auto tabImage = [&](const char* file) {
        const QImage picture = loadOrEmpty(QStringLiteral("Images/") + QLatin1String(file));
        return picture.isNull() ? builtinTab : picture;
    };
    tabPicture(slot)->setPicture(tabImage("tabdown.bmp"));
    for (int other : {3, 2, 4, 1})
        if (other != slot)
            tabPicture(other)->setPicture(tabImage("tab.bmp"));

    // 3. The chart kind.
    const QString path = m_state.chartFile(slot);
    if (!chart_rules::isPdfChart(path)) {
        // 4. Picture branch, with its failure path armed to the end of the selection.
        try {
            const QImage picture =
                m_services.pictures->LoadPicture(path.isEmpty() ? defaultChartPath() : path);
            scrollpic->setPicture(picture);
            for (QAction* a : {mnuzoomin, mnuzoomout, mnuzoomreset, mnubest})
                a->setEnabled(true);
            scrollpic->show();
            Pdf1->hide();
            scrollpic->redraw(); // 6.
        } catch (...) {
            // The previous chart stays shown; only the zoom goes back to 100.
            try {
                scrollpic->setZoom(100);
                scrollpic->redraw();
            } catch (...) {
                // A failure inside the failure path ends the selection as it stands.
            }
        }
        return;
    }
    // 5. PDF branch. It has no failure path: the PDF viewer shows its own message for a file it
    // cannot show, and anything else that fails here ends the selection with the window usable.
    try {
        for (QAction* a : {mnuzoomin, mnuzoomout, mnuzoomreset, mnubest})
            a->setEnabled(false);
        scrollpic->hide();
        Pdf1->show();
        Pdf1->loadfile(path);
        scrollpic->redraw(); // 6.
    } catch (...) {
    }
}
