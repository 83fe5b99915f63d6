#pragma once
// The window's status bar: three panels drawn by the window itself (white background, bold
// "Roboto", dark red text).
#include <QStringList>
#include <QVector>
#include <QWidget>

class TStatusBarPanels final : public QWidget {
  Q_OBJECT
public:
  explicit TStatusBarPanels(QWidget* aParent = nullptr);

  int PanelCount() const { return int(FTexts.size()); }
  QString PanelText(int aIndex) const { return FTexts.value(aIndex); }
  void SetPanelText(int aIndex, const QString& aText);
  void SetPanelWidths(const QVector<int>& aWidths);
  // Left offset of each text inside its panel: the main window font's point size in pixels.
  void SetTextIndent(int aPixels);

protected:
  void paintEvent(QPaintEvent* aEvent) override;

private:
  QStringList FTexts;
  QVector<int> FWidths;
  int FTextIndent = 8;
};
