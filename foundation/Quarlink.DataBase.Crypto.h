#pragma once
// Database-key holder of the main and document databases: reads and checks the configured
// key and supplies the before-connect handler their connections install.
#include "foundation/Quarlink.Types.h"

#include <QByteArray>
#include <QString>
#include <memory>

class iCrypto {
public:
  virtual ~iCrypto() = default;
  // Reads the key name and value of the settings and checks the value's form; fails with
  // "Key value must be 32byte length (ANSI string) or 32bytes array of int".
  virtual iCrypto& Execute() = 0;
  // Handler to install as a connection's before-connect event; what fails inside it is
  // raised again as "BeforeConnect error:" + the inner text.
  virtual TEvBeforeConnect BeforeConnect() = 0;
  virtual QByteArray ActiveKeyName() = 0;   // empty before Execute
  virtual QByteArray ActiveKeyValue() = 0;  // the configured value text, single-byte code page
};

class TQuarlinkCrypto final : public iCrypto {
public:
  static std::shared_ptr<iCrypto> New();
  TQuarlinkCrypto() = default;

  iCrypto& Execute() override;
  TEvBeforeConnect BeforeConnect() override;
  QByteArray ActiveKeyName() override;
  QByteArray ActiveKeyValue() override;

  // The form check of Execute on a given value text (the settings' value in Execute).
  static void CheckKeyValue(const QString& aValue);
  // A before-connect handler running aInner; what aInner throws is raised again as
  // "BeforeConnect error:" + its text.
  static TEvBeforeConnect Guard(TEvBeforeConnect aInner);

private:

  TEvBeforeConnect FEvBeforeConnect;
  QByteArray FActiveKeyName;
};
