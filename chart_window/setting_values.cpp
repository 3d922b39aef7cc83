/*
 * Parses trimmed text into numbers, with a fallback for text that does not parse.
 */
#include "setting_values.h"

#include <QLocale>

#include <cmath>

namespace setting_values {

unsigned char translucencyLevel(const QString& sTransValue) {
    bool ok = false;
    const double value = QLocale::c().toDouble(sTransValue.trimmed(), &ok);
    if (!ok || std::isnan(value))
        return kDefaultTranslucencyLevel;
    // Clamping before rounding keeps the final cast within 0 to 255, infinities included.
    if (value <= 0.0)
        return 0;
    if (value >= 255.0)
        return 255;
    double whole = std::floor(value);
    const double fraction = value - whole;
    // For 1.5, whole is 1 and odd, giving 2; 2.5 stays 2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0; // halves go to the even neighbour
    return static_cast<unsigned char>(whole);
}

int wholeNumberOr(const QString& text, int fallback) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : fallback;
}

} // namespace setting_values
