/*
 * Declares a push button that replaces the style's painting with its own and exposes its three
 * colours as Qt properties, with the pointer handlers choosing which fill is shown.
 */
#pragma once
// Push button drawn by itself with settable back, text and hover colours.
#include <QColor>
#include <QPushButton>

class TColorButton final : public QPushButton {
  Q_OBJECT
  Q_PROPERTY(QColor BackColor READ BackColor WRITE SetBackColor)
  Q_PROPERTY(QColor ForeColor READ ForeColor WRITE SetForeColor)
  Q_PROPERTY(QColor HoverColor READ HoverColor WRITE SetHoverColor)
public:
  explicit TColorButton(QWidget* aOwner = nullptr);
  ~TColorButton() override;

  QColor BackColor() const { return FBackColor; }
  QColor ForeColor() const { return FForeColor; }
  QColor HoverColor() const { return FHoverColor; }
  void SetBackColor(const QColor& aValue);
  void SetForeColor(const QColor& aValue);
  void SetHoverColor(const QColor& aValue);

  // False between enterEvent and leaveEvent, while HoverColor is the fill.
  bool ShowBackColor() const { return FShowBackColor; }

protected:
  void enterEvent(QEnterEvent* aEvent) override;
  void leaveEvent(QEvent* aEvent) override;
  void changeEvent(QEvent* aEvent) override;
  void paintEvent(QPaintEvent* aEvent) override;

private:
  bool FShowBackColor = true;  // the pointer is not over the button
  // Starts, like the other two colours, from the palette in the constructor.
  QColor FBackColor;
  QColor FForeColor;
  QColor FHoverColor;
};
