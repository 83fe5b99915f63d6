/*
 * Paints a push button from three settable colours. The setters and the enter, leave and change
 * handlers ask for a repaint, and paintEvent draws everything in layers: outer frame, pressed or
 * raised panel, colour fill, text and focus frame. The pointer handlers flip FShowBackColor, which
 * picks the back or the hover colour for the fill.
 */
#include "console/ColorButton2.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionButton>

// The colours are copied from the palette once, so a later palette change does not reach them.
TColorButton::TColorButton(QWidget* aOwner)
    : QPushButton(aOwner),
      FBackColor(palette().color(QPalette::Button)),
      FForeColor(palette().color(QPalette::ButtonText)),
      FHoverColor(palette().color(QPalette::Button)) {}

TColorButton::~TColorButton() = default;

void TColorButton::SetBackColor(const QColor& aValue) {
  if (FBackColor == aValue) return;
  FBackColor = aValue;
  update();
}

void TColorButton::SetForeColor(const QColor& aValue) {
  if (FForeColor == aValue) return;
  FForeColor = aValue;
  update();
}

void TColorButton::SetHoverColor(const QColor& aValue) {
  if (FHoverColor == aValue) return;
  FHoverColor = aValue;
  update();
}

void TColorButton::enterEvent(QEnterEvent* aEvent) {
  FShowBackColor = false;
  update();
  QPushButton::enterEvent(aEvent);
}

void TColorButton::leaveEvent(QEvent* aEvent) {
  FShowBackColor = true;
  update();
  QPushButton::leaveEvent(aEvent);
}

void TColorButton::changeEvent(QEvent* aEvent) {
  if (aEvent->type() == QEvent::EnabledChange || aEvent->type() == QEvent::FontChange) update();
  QPushButton::changeEvent(aEvent);
}

void TColorButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect area = rect();
  const bool selected = isDown();
  const bool disabled = !isEnabled();
  const bool isDefaultButton = isDefault() || autoDefault();

  if (isDefaultButton || hasFocus()) {
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    // Shrinking the area keeps the fill below from covering the frame just drawn.
    area.adjust(1, 1, -1, -1);
  }
  if (selected) {
    painter.setPen(palette().color(QPalette::Dark));
    painter.setBrush(palette().color(QPalette::Button));
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    area.adjust(1, 1, -1, -1);
    // One pixel right and down makes the fill and text look pushed in.
    area.translate(1, 1);
  } else {
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = area;
    option.state |= disabled ? QStyle::State_None : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
  }

  // Painted over the panel, so only what lies outside this area keeps the style's look.
  painter.fillRect(area, FShowBackColor ? FBackColor : FHoverColor);

  painter.setPen(disabled ? palette().color(QPalette::Disabled, QPalette::ButtonText) : FForeColor);
  if (disabled) painter.drawText(area, Qt::AlignCenter, text());
  else painter.drawText(area.adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, text());

  // Comes last, since the fill would hide it.
  if (isDefaultButton && hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(4, 4, -4, -4);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}
