/*
 * Checks the form of the configured database key and supplies the handler that connections run
 * before connecting. Execute keeps the key name but only validates the value, which ActiveKeyValue
 * reads from the settings again at each call. The handler itself does nothing, yet it goes through
 * Guard like one that could fail.
 */
#include "foundation/Quarlink.DataBase.Crypto.h"

#include "foundation/Settings.h"
#include "platform/Error.h"
#include "platform/db/Charset.h"

#include <QStringList>

namespace {

const QString kKeyError = QStringLiteral("Key value must be 32byte length (ANSI string) or 32bytes array of int");

// Decimal, or hexadecimal with a "$" or "0X" prefix (the item is trimmed and upper-cased).
bool IsInteger(const QString& aItem) {
  QString item = aItem.trimmed().toUpper();
  int base = 10;
  if (item.startsWith(u'$')) {
    item = item.mid(1);
    base = 16;
  } else if (item.startsWith(QLatin1String("0X"))) {
    item = item.mid(2);
    base = 16;
  }
  // A sign is refused after a hexadecimal prefix. The ranges differ too: "$FFFFFFFF" passes as
  // unsigned, while decimal 4294967295 exceeds the signed limit and fails.
  if (item.isEmpty() || (base == 16 && (item.startsWith(u'-') || item.startsWith(u'+')))) return false;
  bool ok = false;
  if (base == 16) item.toUInt(&ok, 16);
  else item.toInt(&ok, 10);
  return ok;
}

}  // namespace

std::shared_ptr<iCrypto> TQuarlinkCrypto::New() { return std::make_shared<TQuarlinkCrypto>(); }

void TQuarlinkCrypto::CheckKeyValue(const QString& aValue) {
  const QString value = aValue.trimmed();
  // The two forms cannot be confused: 32 non-empty items with 31 commas take at least 63
  // characters.
  if (value.size() == 32) {
    if (db::charset::toWin1252(value).size() != 32) throw platform::Error(kKeyError);
    return;
  }
  const QStringList items = value.split(u',');
  if (items.size() != 32) throw platform::Error(kKeyError);
  for (const QString& item : items)
    if (!IsInteger(item)) throw platform::Error(kKeyError);
}

iCrypto& TQuarlinkCrypto::Execute() {
  FActiveKeyName = db::charset::toWin1252(Settings::DbKeyName().trimmed());
  CheckKeyValue(Settings::DbKeyValue());
  return *this;
}

TEvBeforeConnect TQuarlinkCrypto::BeforeConnect() {
  if (!FEvBeforeConnect) {
    // The databases are not encrypted: the key is not handed to the server at connect.
    FEvBeforeConnect = Guard([](db::Connection&) {});
  }
  return FEvBeforeConnect;
}

QByteArray TQuarlinkCrypto::ActiveKeyName() { return FActiveKeyName; }

QByteArray TQuarlinkCrypto::ActiveKeyValue() { return db::charset::toWin1252(Settings::DbKeyValue()); }

TEvBeforeConnect TQuarlinkCrypto::Guard(TEvBeforeConnect aInner) {
  // The handler owns inner, so it stays usable after the object that made it is gone.
  return [inner = std::move(aInner)](db::Connection& Sender) {
    try {
      inner(Sender);
    } catch (const std::exception& e) {
      throw platform::Error(QStringLiteral("BeforeConnect error:") + platform::errorText(e));
    }
  };
}
