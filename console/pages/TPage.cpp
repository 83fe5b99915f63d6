/*
 * Stores the window pointer and caption, and names the page widget.
 */
#include "console/pages/TPage.h"

TPage::TPage(TfrmMain* aMain, const QString& aTabName, const QString& aCaption) : FMain(aMain), FCaption(aCaption) {
  setObjectName(aTabName);
}
