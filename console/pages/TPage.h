#pragma once
// Base of the main window's tab pages: one page widget per maintenance tool. The window
// creates the pages in page order, asks each for its initial values when it is created and
// shown, and lets each release its own state when it closes.
#include <QString>
#include <QWidget>

class TfrmMain;

class TPage : public QWidget {
  Q_OBJECT
public:
  // aTabName: the tab's control name (object name); aCaption: the tab caption of the menus.
  TPage(TfrmMain* aMain, const QString& aTabName, const QString& aCaption);

  TfrmMain* Main() const { return FMain; }
  const QString& Caption() const { return FCaption; }

  // Whether the tab is among the page control's visible tabs (a hidden tab has no menu entry).
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool aValue) { FTabVisible = aValue; }

  // Initial values of the tab's controls, while the window is created.
  virtual void EvFormCreate() {}
  // Once, when the window is first shown.
  virtual void EvFormShow() {}
  // While the window closes: release the tab's result tables and lists.
  virtual void EvFormClose() {}

private:
  TfrmMain* FMain;
  QString FCaption;
  bool FTabVisible = true;
};
