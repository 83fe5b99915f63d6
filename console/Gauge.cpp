/*
 * Keeps a progress value within a range and paints it as a bar whose width is its share of that
 * range.
 */
#include "console/Gauge.h"

#include <QPainter>
#include <algorithm>

TGauge::TGauge(QWidget* aParent) : QWidget(aParent) {}

void TGauge::SetMinValue(int aValue) {
  FMinValue = aValue;
  if (FMaxValue < FMinValue) FMaxValue = FMinValue;
  // Setting the same progress again clamps it to the new range and repaints.
  SetProgress(FProgress);
}

void TGauge::SetMaxValue(int aValue) {
  FMaxValue = std::max(aValue, FMinValue);
  SetProgress(FProgress);
}

void TGauge::SetProgress(int aValue) {
  FProgress = std::clamp(aValue, FMinValue, FMaxValue);
  update();
}

int TGauge::PercentDone() const {
  if (FMaxValue == FMinValue) return 0;
  // 64-bit arithmetic avoids int overflow; range 0 to 3 at 2 gives 200 / 3 = 66.
  return int((qint64(FProgress) - FMinValue) * 100 / (qint64(FMaxValue) - FMinValue));
}

void TGauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  if (FMaxValue > FMinValue) {
    const int width = int(qint64(rect().width()) * (qint64(FProgress) - FMinValue) / (qint64(FMaxValue) - FMinValue));
    painter.fillRect(QRect(0, 0, width, rect().height()), QColor(177, 177, 177));
  }
}
