#pragma once

#include <QColor>

namespace vialdex {

class Form1;

// The contrast ratio of two colours as the Web Content Accessibility
// Guidelines define it, from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);

// The least contrast of a value with its background on a dark theme.
constexpr double kReadableContrast = 4.5;

// The colour a value is shown in on a background: the written colour on a
// light background (one on which black reads better than white), whatever
// its contrast; on a dark one, the written colour lightened toward white
// just enough to reach kReadableContrast.
QColor readableValueColor(const QColor &written, const QColor &background);

// Keeps the values of the main window readable on any desktop theme: the
// record boxes, the link host boxes and the coloured labels (record number,
// order, window mode) show their written colours, lightened on a dark
// background. Follows every change of the theme and of a box's background
// (the window modes colour the boxes).
void keepValuesReadable(Form1 &form);

} // namespace vialdex
