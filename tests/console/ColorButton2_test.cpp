// The colour button: its default colours, the hover state and the repaint on a change.
#include "console/ColorButton2.h"
#include "tests/console/ConsoleTestEnv.h"

#include <QEnterEvent>

TEST(TColorButton, DefaultsHoverAndColours) {
  // Qt needs the application object before the first widget is built.
  consoletest::app();
  TColorButton button;
  EXPECT_EQ(button.BackColor(), button.palette().color(QPalette::Button));
  EXPECT_EQ(button.ForeColor(), button.palette().color(QPalette::ButtonText));
  EXPECT_EQ(button.HoverColor(), button.palette().color(QPalette::Button));
  EXPECT_TRUE(button.ShowBackColor());

  // sendEvent delivers at once, so the hover state can be checked without a real pointer or an
  // event loop.
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QCoreApplication::sendEvent(&button, &enter);
  EXPECT_FALSE(button.ShowBackColor());
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&button, &leave);
  EXPECT_TRUE(button.ShowBackColor());

  // Set by name to cover the declared property too; an undeclared name would only create a dynamic
  // property and leave BackColor() unchanged.
  button.setProperty("BackColor", QColor(Qt::red));
  button.SetHoverColor(Qt::yellow);
  EXPECT_EQ(button.BackColor(), QColor(Qt::red));
  EXPECT_EQ(button.HoverColor(), QColor(Qt::yellow));
  button.setText(QStringLiteral("Gravar"));
  button.resize(80, 25);
  // grab() renders the widget, so painting runs without showing a window.
  EXPECT_FALSE(button.grab().isNull());
}
