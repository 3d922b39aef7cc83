// Zoom modes: the check marks of mnuzoomin, mnuzoomout and mnubest are the mode.
#include "chart_window.h"
#include "scroll_pic.h"

#include <QAction>

#include <limits>

using platform::ScrollPic;

// Switching a mode on clears the other two marks, so the modes exclude each other. Switching it
// off leaves the zoom value and the paint mode as they are; only the pointer and this mark change.
void ChartWindow::mnuzoomin_Click() {
    if (mnuzoomin->isChecked()) {
        scrollpic->setMousepointer(ScrollPic::kPointerDefault);
        mnuzoomin->setChecked(false);
        return;
    }
    mnuzoomin->setChecked(true);
    mnuzoomout->setChecked(false);
    mnubest->setChecked(false);
    scrollpic->setMousepointer(ScrollPic::kPointerCustom);
    scrollpic->setPaintmode(ScrollPic::kPaintNormal);
}

void ChartWindow::mnuzoomout_Click() {
    if (mnuzoomout->isChecked()) {
        scrollpic->setMousepointer(ScrollPic::kPointerDefault);
        mnuzoomout->setChecked(false);
        return;
    }
    mnuzoomout->setChecked(true);
    mnuzoomin->setChecked(false);
    mnubest->setChecked(false);
    scrollpic->setMousepointer(ScrollPic::kPointerCustom);
    scrollpic->setPaintmode(ScrollPic::kPaintNormal);
}

void ChartWindow::mnubest_Click() {
    if (mnubest->isChecked()) {
        mnubest->setChecked(false);
        scrollpic->setMousepointer(ScrollPic::kPointerCustom);
        scrollpic->setPaintmode(ScrollPic::kPaintNormal);
        return;
    }
    mnubest->setChecked(true);
    scrollpic->setMousepointer(ScrollPic::kPointerDefault);
    mnuzoomout->setChecked(false);
    mnuzoomin->setChecked(false);
    scrollpic->setPaintmode(ScrollPic::kPaintBestFit);
}

// Clears all three marks so that a later zoom step finds no mode and leaves the zoom at 100.
void ChartWindow::mnuzoomreset_Click() {
    mnuzoomin->setChecked(false);
    mnuzoomout->setChecked(false);
    mnubest->setChecked(false);
    scrollpic->setPaintmode(ScrollPic::kPaintNormal);
    scrollpic->setZoom(100);
    scrollpic->setMousepointer(ScrollPic::kPointerDefault);
}

// One step adds or subtracts 20 according to the checked mark: from 100, mnuzoomin gives 120 and
// mnuzoomout gives 80. With neither mark set the zoom stays and only the pointer goes back to the
// default.
void ChartWindow::scrollpic_zoomstep() {
    bool haveZoom = false;
    int previous = 0;
    try {
        auto step = [&](long long delta) {
            scrollpic->setMousepointer(ScrollPic::kPointerCustom);
            previous = scrollpic->zoom();
            haveZoom = true;
            // The sum is formed in 64 bits because an int addition could overflow: 2147483640 + 20
            // gives 2147483660, above the int maximum 2147483647, and throws before setZoom is
            // reached.
            const long long next = static_cast<long long>(previous) + delta;
            if (next > std::numeric_limits<int>::max() || next < std::numeric_limits<int>::min())
                throw std::overflow_error("zoom out of range");
            scrollpic->setZoom(static_cast<int>(next));
        };
        if (mnuzoomin->isChecked())
            step(20);
        else if (mnuzoomout->isChecked())
            step(-20);
        else
            scrollpic->setMousepointer(ScrollPic::kPointerDefault);
    } catch (...) {
        // A refused step leaves the zoom where the user was: at the value read at the start
        // of this step, or untouched when the failure came before it was read.
        if (haveZoom) {
            // Putting the old zoom back can throw as well; swallowing that keeps the exception
            // from leaving the handler.
            try {
                if (scrollpic->zoom() != previous)
                    scrollpic->setZoom(previous);
            } catch (...) {
            }
        }
    }
}
