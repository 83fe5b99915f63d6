#pragma once
// Horizontal bar gauge: grey fill on the button face, no text of its own.
#include <QWidget>

class TGauge final : public QWidget {
  Q_OBJECT
public:
  explicit TGauge(QWidget* aParent = nullptr);

  int MinValue() const { return FMinValue; }
  int MaxValue() const { return FMaxValue; }
  int Progress() const { return FProgress; }
  void SetMinValue(int aValue);
  void SetMaxValue(int aValue);
  // Kept between the minimum and the maximum.
  void SetProgress(int aValue);
  // Whole part of (progress - min) * 100 / (max - min); 0 when max equals min.
  int PercentDone() const;

protected:
  void paintEvent(QPaintEvent* aEvent) override;

private:
  int FMinValue = 0;
  int FMaxValue = 100;
  int FProgress = 0;
};
