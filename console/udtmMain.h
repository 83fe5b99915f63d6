#pragma once
// The console's data module: it holds nothing; the entry creates it between the connection
// data module and the main window.
#include <QObject>

class TdtmMain final : public QObject {
  Q_OBJECT
public:
  explicit TdtmMain(QObject* aParent = nullptr) : QObject(aParent) { setObjectName(QStringLiteral("dtmMain")); }
};
