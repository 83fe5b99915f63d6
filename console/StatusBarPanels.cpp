/*
 * Paints a row of text panels from two parallel lists, texts and widths, which the setters change
 * before asking for a repaint.
 */
#include "console/StatusBarPanels.h"

#include <QPainter>

TStatusBarPanels::TStatusBarPanels(QWidget* aParent) : QWidget(aParent), FTexts(3), FWidths{250, 150, 100} {
  setFixedHeight(20);
}

void TStatusBarPanels::SetPanelText(int aIndex, const QString& aText) {
  if (aIndex < 0 || aIndex >= FTexts.size()) return;
  FTexts[aIndex] = aText;
  update();
}

void TStatusBarPanels::SetPanelWidths(const QVector<int>& aWidths) {
  // Texts grow with the widths but do not shrink: after a shorter list the extra panels remain and
  // fall back to a width of 100.
  FWidths = aWidths;
  while (FTexts.size() < FWidths.size()) FTexts.append(QString());
  update();
}

void TStatusBarPanels::SetTextIndent(int aPixels) {
  FTextIndent = aPixels;
  update();
}

void TStatusBarPanels::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  QFont font(QStringLiteral("Roboto"));
  font.setPixelSize(11);
  font.setBold(true);
  painter.setFont(font);
  // With the starting widths on a 600 pixel bar, panels begin at 0, 250 and 400 and the last is
  // 200 wide. The white boxes are 2 pixels narrower, which leaves a gap.
  int left = 0;
  for (int i = 0; i < FTexts.size(); ++i) {
    // The last panel takes the rest of the bar.
    const int width = i + 1 < FTexts.size() ? FWidths.value(i, 100) : std::max(FWidths.value(i, 100), rect().width() - left);
    const QRect panel(left, 1, width - 2, rect().height() - 2);
    painter.fillRect(panel, Qt::white);
    painter.setPen(QColor(160, 27, 27));
    painter.drawText(panel.adjusted(FTextIndent, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, FTexts.at(i));
    left += width;
  }
}
