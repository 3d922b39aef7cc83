#pragma once
// Turning the texts the chart window gets from the settings file and the application state
// into the numbers it applies; rules that need no window.
#include <QString>

namespace setting_values {

// The level used when sTransValue is no number: the settings dialog's default.
constexpr unsigned char kDefaultTranslucencyLevel = 200;

// The alpha value for a translucency level text: a decimal number rounded to the nearest
// whole number, halves to the even one (200.5 -> 200, 201.5 -> 202), then clamped into
// 0..255. Empty text or text that is no number gives kDefaultTranslucencyLevel.
unsigned char translucencyLevel(const QString& sTransValue);

// The text as a 32-bit whole number (surrounding blanks allowed), or `fallback` when it is
// empty or no whole number in that range.
int wholeNumberOr(const QString& text, int fallback);

} // namespace setting_values
